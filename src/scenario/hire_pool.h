// The hire pool: the guard and IT support candidates of the scenario, kept
// as the user section read them, for the hiring screen.
#pragma once
#include <cstdint>

enum {
    MAX_SIZE_HIRE_POOL = 32,
    USER_PARSE_NAME_SIZE = 64,
    USER_PARSE_DESCRIPTION_SIZE = 2048,
    USER_PARSE_GROUPS = 5,
    USER_PARSE_GOALS = 10,
    USER_PARSE_BLOCKED_ZONES = 10,
};

// Everything one "USER:" block says.
struct UserParseRecord {
    char Name[USER_PARSE_NAME_SIZE];
    char Dept[USER_PARSE_NAME_SIZE];
    char secrecyClearance[USER_PARSE_NAME_SIZE];
    char integrityClearance[USER_PARSE_NAME_SIZE];
    char groups[USER_PARSE_GROUPS][USER_PARSE_NAME_SIZE];
    char defaultGroup[USER_PARSE_NAME_SIZE];
    char goals[USER_PARSE_GOALS][USER_PARSE_NAME_SIZE];
    char blockedZones[USER_PARSE_BLOCKED_ZONES][USER_PARSE_NAME_SIZE];
    int32_t goalUsage[USER_PARSE_GOALS];
    int32_t goalHappiness[USER_PARSE_GOALS];        // percent
    int32_t goalProductivity[USER_PARSE_GOALS];     // percent
    int32_t goalCount;
    int32_t Skill;
    int32_t Cost;
    int32_t Trustworthiness;
    int32_t Happiness;
    int32_t Productivity;
    int32_t HWSupportSkill;
    int32_t SWSupportSkill;
    int32_t HISupportSkill;
    int32_t DaysTillAvailable;
    int32_t groupCount;
    int32_t blockedZoneCount;
    char UserDescription[USER_PARSE_DESCRIPTION_SIZE];
    int32_t InitialTraining;
    int32_t PosIndex;
    int32_t StartIndex;
    int32_t sex;
    uint8_t Wander;
    uint8_t Stay;
    char Visiting[USER_PARSE_NAME_SIZE];
    char VisitingComputer[USER_PARSE_NAME_SIZE];
    int32_t ZoneEntering;
    int32_t CheckPointFail;
    int32_t CheckPointFailCount;
    int32_t Good2Go;
    int32_t AlternateTexture;
    float StartX, StartY, Angle;
    int32_t AIHI_MODE;
    int32_t ANIM_MODE;
    int32_t AIdest;
    int32_t nextAIHImode;
    int32_t nextDestX;
    int32_t nextDestY;
    int32_t waitingForUser;
};

extern UserParseRecord HirePool[MAX_SIZE_HIRE_POOL];
extern int NumberInHirePool;

// Empties the pool (every load).
void HirePoolReset();
// Inserts the candidate at the front (the others move back) or appends it;
// a full pool is fatal ("NumberInHirePool < MAX_SIZE_HIRE_POOL").
void HirePoolInsertFront(const UserParseRecord *candidate);
void HirePoolAppend(const UserParseRecord *candidate);
// Removes every candidate of that name (without regard to case); the later
// ones move up.
void HirePoolRemoveName(const char *name);
