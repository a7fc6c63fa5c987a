// The users: staff, visitors and the pseudo-users (source "game\user").
// A slot is taken from its creation to its removal; its name is empty
// until the creator names it. exists 0 marks a hidden user that keeps its
// slot.
#pragma once
#include <cstdint>

#include "model/enterprise.h"

struct Character;   // a user's character is its entity in the office
struct Clearance;
struct Computer;
struct Entity;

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
    USER_COMPLAINT_SIZE = 256,
    USER_TABLE_START_SIZE = 64,
    USER_GOAL_ACCESS_START = 4,
    USER_GOAL_WHY_SIZE = 96,
};

// What a user does for one asset goal.
struct UserAssetUsage {
    int32_t goalId;
    int32_t TargetUsage;           // percent of the user's time
    float happinessWeight;
    float productivityWeight;
};

// The goal check's access level and report stamps of one asset goal.
struct UserGoalAccess {
    int32_t goalId;
    int32_t access;                // 4 at creation
    uint64_t stamps[2];
    char why[USER_GOAL_WHY_SIZE];  // why the last check failed it, in a few words
};

struct User {
    uint8_t exists;
    uint8_t slotTaken;             // the slot belongs to a user, named or not
    float tickerHours;
    int32_t PosIndex;              // workspace of the post, -1 none
    int32_t StartIndex;            // -1: the post
    char Name[USER_NAME_SIZE];
    char Dept[USER_NAME_SIZE];
    char UserDescription[USER_DESCRIPTION_SIZE];
    uint16_t jobDesc;
    int32_t sex;
    IDSet *DACGroups;
    Character *character;          // none for job 9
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
    UserAssetUsage *assetUsages;
    int32_t assetUsageCount;
    int32_t assetUsageCapacity;
    int32_t goalReachPercent;
    int32_t Happiness;
    int32_t baseHappiness;
    int32_t Productivity;
    int32_t baseProductivity;
    int32_t HWSupportSkill;
    int32_t SWSupportSkill;
    int32_t HISupportSkill;
    int32_t DaysTillAvailable;      // -1 present
    // The bubble queue: slots fill from the last towards the first.
    char *bubbleText[USER_BUBBLE_COUNT];   // "Game" pool copies, none when free
    int32_t bubbleWeight[USER_BUBBLE_COUNT];
    int32_t bubbleCategory[USER_BUBBLE_COUNT];
    int32_t bubbleComputer[USER_BUBBLE_COUNT];
    int32_t bubbleTrigger[USER_BUBBLE_COUNT];   // the trigger index + 1 that queued it, 0 none
    int32_t bubbleShown;            // -1 none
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
    UserGoalAccess *goalAccess;
    int32_t goalAccessCount;
    int32_t goalAccessCapacity;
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
    int32_t lastBlock;              // the device that last blocked one of the user's routes, INVALID_ID none
    int32_t lastBlockType;          // the service type it blocked
    int32_t lastBlockNetwork;       // the network it blocked it on
    IDSet *triggerAssets;
    // --- access (begin)
    // --- access (end)
    Entity *marker;
};

void UsersAlloc(int capacity);
void UsersFree();
// The slot, even when it is free (callers test exists or the name).
User *UserGetById(int id);
int UserGetId(const User *user);
int UserFind(const char *name);      // -1 when none; hidden users are found
// A new user in the first free slot (or a new one); every field starts
// afresh, the user is in "Public" and has its character.
User *UserCreate(int jobDesc, int sex, int cellX, int cellY, float facing, float offsetX, float offsetY,
                 float offsetZ, int guardMode, int alternateTexture);
// Removes the user and every reference to its id.
void UserRemove(int id);
// The same as UserRemove.
void UserDelete(int id);
// Resets the activity fields of a pseudo-user.
void UserClearPseudoFields(User *user);
const char *UserJobName(int jobDesc);

bool UserIsWorker(const User *user);
bool UserIsWorkerOrAttacker(const User *user);
bool UserIdIsWorker(int userId);
bool UserIsEmailServer(const User *user);   // "Email Server", exactly
bool UserIsWebServer(const User *user);     // "Web Server", exactly
int UsersCountLive(IDSet *set);
// Asserts the range of every live id.
void UsersCheckIds();
Clearance *UserGetClearanceOfKind(User *user, int kind);

// Asset goals.
// Adds the goal with its weights (the scenario reader); the goal's user
// set and the goal access entry follow.
void UserAddAssetUsage(User *user, int goalId, int targetUsage, float happinessWeight, float productivityWeight);
UserAssetUsage *UserGetAssetUsage(User *user, int goalId);
int UserActiveGoalCount(User *user);
int UserGetGoalAccess(User *user, int goalId);
UserGoalAccess *UserFindGoalAccess(User *user, int goalId);
int UserGetGoalComputer(User *user, int goalId);   // INVALID_ID none
int UserGetVisitingUser(User *user);               // -1 unknown, INVALID_ID none
int UserGetVisitingComputer(User *user);

int UserGetDomain(User *user);
void UserUpdateTrust(User *user);

// Logins and access.
bool UserCanLogInLocally(User *user, int computerId);
bool UserCanLogInRemotely(User *user, int serverId, int clientId);
bool UserHasAssetRight(int userId, int computerId, int assetId, int mask);
// where: 1 remote; local 0 the user's own computer, 2 in the user's post
// zone, 3 elsewhere. A failure may leave a text in the user's complaint.
bool UserCheckServerAccess(User *user, int assetId, int mask, int clientId, int assetGoalId, bool *authenticated,
                           int *where, bool *oneTimeToken);

// User-level settings carried between a computer and its assigned user.
void ComputerSaveUserSettings(Computer *computer);
void ComputerSyncUserSettings(Computer *computer);

// Characters and speech.
void UserHideCharacter(User *user);
void CharacterGetTileInfo(Character *character, int *x, int *y);
// Speaks the text (at most 4095 characters); mode above 1: for mode
// seconds; 1: no time limit, pausing the game and following the user.
void UserSpeak(User *user, const char *text, int mode, bool show);
void UserPostTicker(User *user, const char *text);
void UserAssignWorkspace(User *user, int workspaceIndex, bool force);
// The number of UserSpeak calls so far.
int UserSpeechCount();
