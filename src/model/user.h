// The users: staff, visitors and the pseudo-users (source "game\user").
// A slot is free exactly when its name is empty; exists 0 marks a hidden
// user that keeps its slot.
#pragma once
#include <cstdint>

#include "model/enterprise.h"

enum {
    USERJOB_SECURITY = 0,
    USERJOB_TECH = 1,
    USERJOB_RECEPTIONIST = 2,
    USERJOB_ENGINEER = 3,
    USERJOB_ADMIN = 4,
    USERJOB_MARKETING = 5,
    USERJOB_VISITOR = 6,
    USERJOB_ATTACKER = 7,
    USERJOB_ZONE = 8,
    USERJOB_SERVER = 9,
    USERJOB_MAXJOBS = 10,
    USER_MALE = 0,
    USER_FEMALE = 1,
    USER_NAME_SIZE = 64,
    USER_DESCRIPTION_SIZE = 2048,
    USER_BUBBLE_COUNT = 5,
    USER_BUBBLE_TEXT_SIZE = 256,
    USER_COMPLAINT_SIZE = 256,
    USER_TABLE_START_SIZE = 64,
};

struct User {
    uint8_t exists;
    float tickerHours;
    int32_t PosIndex;
    int32_t StartIndex;
    char Name[USER_NAME_SIZE];
    char Dept[USER_NAME_SIZE];
    char UserDescription[USER_DESCRIPTION_SIZE];
    uint16_t jobDesc;
    int32_t sex;
    IDSet *DACGroups;
    void *character;
    uint16_t AIHI_MODE;
    int32_t AIdest;
    uint16_t nextAIHImode;
    int32_t nextDestX;
    int32_t nextDestY;
    int32_t waitingForUser;
    int32_t ZoneEntering;
    int32_t CheckPointFail;
    int32_t CheckPointFailCount;
    int32_t Good2Go;
    IDSet *clearanceSet;
    void *assetUsages;
    int32_t goalReachPercent;
    int32_t Happiness;
    int32_t baseHappiness;
    int32_t Productivity;
    int32_t baseProductivity;
    int32_t HWSupportSkill;
    int32_t SWSupportSkill;
    int32_t HISupportSkill;
    int32_t DaysTillAvailable;      // -1 present
    char bubbleText[USER_BUBBLE_COUNT][USER_BUBBLE_TEXT_SIZE];
    float bubbleWeight[USER_BUBBLE_COUNT];
    int32_t bubbleCategory[USER_BUBBLE_COUNT];
    int32_t bubbleComputer[USER_BUBBLE_COUNT];
    int32_t bubbleShown;
    int32_t bubbleCount;
    uint8_t failedWhilePaused;
    int32_t Skill;
    int32_t Trustworthiness;
    int32_t InitialTraining;
    int32_t computer;               // assigned computer, INVALID_ID none
    int32_t postZone;               // INVALID_ID none
    int32_t Cost;
    int32_t backgroundCheck;
    int32_t effectiveTrust;
    IDSet *failedGoals;
    IDSet *goalWork;
    IDSet *zoneSet;
    int32_t officeIndex;
    int32_t guardZone;
    void *goalAccess;
    IDSet *assetGoals;
    IDSet *reachableComputers;
    IDSet *loginComputers;
    IDSet *matrixSet;
    IDSet *userSettings;
    IDSet *usedAssets;
    uint8_t Wander;
    uint8_t Stay;
    char Visiting[USER_NAME_SIZE];
    char VisitingComputer[USER_NAME_SIZE];
    IDSet *BlockedZone;
    int32_t AlternateTexture;
    int32_t speechCounter;
    int32_t tickerId;
    int32_t DefaultDAC;
    char complaint[USER_COMPLAINT_SIZE];
    IDSet *triggerAssets;
    void *pkiApps[4];
    void *marker;
};

void UsersAlloc(int capacity);
void UsersFree();
// The slot, even when it is free (callers test exists or the name).
User *UserGetById(int id);
int UserGetId(const User *user);
int UserFind(const char *name);      // -1 when none; hidden users are found
User *UserCreate(int jobDesc, int sex, int cellX, int cellY, int facing, float offsetX, float offsetY,
                 float offsetZ, int guardMode, int alternateTexture);
// Empties a slot: the name, exists, the id and every group membership.
void UserDelete(int id);
// Resets the activity fields of a pseudo-user.
void UserClearPseudoFields(User *user);
// Asserts the range of every live id.
void UsersCheckIds();
