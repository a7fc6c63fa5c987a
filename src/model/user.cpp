// The user table.
#include "model/user.h"

#include <cstddef>
#include <cstring>

#include "base/check.h"
#include "base/idset.h"
#include "base/textstr.h"
#include "model/access_matrix.h"
#include "model/group.h"
#include "model/table.h"

static const char *const USER_SOURCE = "game\\user";

void UsersAlloc(int capacity)
{
    Enterprise.users = (User *)TableAlloc(capacity, sizeof(User));
    Enterprise.totalUsers = capacity;
    Enterprise.numUsers = 0;
    Enterprise.userIds = IDSetCreate(capacity);
}

void UsersFree()
{
    TableFree((void **)&Enterprise.users, &Enterprise.numUsers, &Enterprise.totalUsers);
}

User *UserGetById(int id)
{
    OV_CHECK(id >= 0, "id >= 0", USER_SOURCE, 1308);
    OV_CHECK(id < Enterprise.totalUsers, "id < Enterprise.totalUsers", USER_SOURCE, 1309);
    return &Enterprise.users[id];
}

int UserGetId(const User *user)
{
    OV_CHECK(Enterprise.users != nullptr, "Enterprise.users != NULL", USER_SOURCE, __LINE__);
    return (int)(user - Enterprise.users);
}

int UserFind(const char *name)
{
    if (!name)
        return -1;
    for (int id = 0; id < Enterprise.totalUsers; id++) {
        const User *user = &Enterprise.users[id];
        if (user->Name[0] && textStrCompareNoCase(user->Name, name) == 0)
            return id;
    }
    return -1;
}

User *UserCreate(int jobDesc, int sex, int cellX, int cellY, int facing, float offsetX, float offsetY,
                 float offsetZ, int guardMode, int alternateTexture)
{
    int oldTotal = Enterprise.totalUsers;
    int id = TableCreateSlot((void **)&Enterprise.users, &Enterprise.numUsers, &Enterprise.totalUsers,
                             sizeof(User), offsetof(User, Name), true);
    OV_CHECK(id >= 0, "newUserPtr != NULL", USER_SOURCE, __LINE__);
    if (Enterprise.totalUsers != oldTotal)
        AccessMatrixAlloc();
    IDSetAdd(Enterprise.userIds, id);
    User *user = &Enterprise.users[id];
    IDSet **sets[] = {&user->DACGroups, &user->clearanceSet, &user->failedGoals, &user->goalWork,
                      &user->zoneSet, &user->assetGoals, &user->reachableComputers, &user->loginComputers,
                      &user->matrixSet, &user->userSettings, &user->usedAssets, &user->BlockedZone,
                      &user->triggerAssets};
    for (IDSet **set : sets)
        TableResetSet(set);
    user->exists = 1;
    user->jobDesc = (uint16_t)jobDesc;
    user->Trustworthiness = 0;
    user->backgroundCheck = 0;
    user->Happiness = 0;
    user->Productivity = 0;
    memset(user->bubbleText, 0, sizeof user->bubbleText);
    memset(user->bubbleWeight, 0, sizeof user->bubbleWeight);
    memset(user->bubbleCategory, 0, sizeof user->bubbleCategory);
    memset(user->bubbleComputer, 0, sizeof user->bubbleComputer);
    user->bubbleShown = 0;
    user->bubbleCount = 0;
    user->tickerId = 0;
    user->officeIndex = 0;
    user->guardZone = -1;
    user->computer = INVALID_ID;
    user->waitingForUser = INVALID_ID;
    user->ZoneEntering = INVALID_ID;
    user->Good2Go = INVALID_ID;
    user->CheckPointFail = 0;
    user->CheckPointFailCount = 0;
    user->AlternateTexture = INVALID_ID;
    user->DefaultDAC = INVALID_ID;
    for (void *&list : user->pkiApps)
        list = nullptr;

    int publicId = GroupFind("PUBLIC");
    if (publicId < 0) {
        Group *created = GroupCreate();
        strcpy(created->name, "Public");
        publicId = GroupGetId(created);
    }
    GroupAddUser(GroupGetById(publicId), id);

    OV_CHECK(jobDesc >= 0, "jobDesc >= 0", USER_SOURCE, 1484);
    OV_CHECK(jobDesc < USERJOB_MAXJOBS, "jobDesc < USERJOB_MAXJOBS", USER_SOURCE, 1485);
    OV_CHECK(sex == USER_MALE || sex == USER_FEMALE, "sex == USER_MALE || sex == USER_FEMALE", USER_SOURCE, 1486);
    if (jobDesc == USERJOB_SERVER)
        return user;
    user->sex = (jobDesc >= USERJOB_RECEPTIONIST && jobDesc <= USERJOB_VISITOR) ? sex : USER_MALE;
    return user;
}

void UserDelete(int id)
{
    OV_CHECK(Enterprise.numUsers, "Enterprise.numUsers", USER_SOURCE, __LINE__);
    User *user = UserGetById(id);
    if (!user->Name[0] && !user->exists)
        return;
    for (int i = 0; i < IDSetSize(Enterprise.groupIds); i++) {
        Group *group = GroupGetById(IDSetGet(Enterprise.groupIds, i));
        if (group && IDSetIsMember(group->members, id))
            GroupRemoveUser(group, id);
    }
    user->exists = 0;
    user->Name[0] = '\0';
    Enterprise.numUsers--;
    IDSetRemove(Enterprise.userIds, id);
    AccessMatrixAlloc();
}

void UserClearPseudoFields(User *user)
{
    user->computer = INVALID_ID;
    user->postZone = INVALID_ID;
    user->PosIndex = 0;
    user->StartIndex = 0;
    user->AIHI_MODE = 0;
    user->AIdest = 0;
    user->nextAIHImode = 0;
    user->nextDestX = 0;
    user->nextDestY = 0;
    user->officeIndex = 0;
    user->DaysTillAvailable = -1;
}

void UsersCheckIds()
{
    for (int i = 0; i < IDSetSize(Enterprise.userIds); i++) {
        int id = IDSetGet(Enterprise.userIds, i);
        OV_CHECK(id >= 0, "id >= 0", USER_SOURCE, 1308);
        OV_CHECK(id < Enterprise.totalUsers, "id < Enterprise.totalUsers", USER_SOURCE, 1309);
    }
}
