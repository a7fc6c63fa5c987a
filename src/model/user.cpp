// The user table: creation, removal, lookups, goals, trust, domains,
// settings carried between computers, speech and workspaces.
#include "model/user.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "base/check.h"
#include "base/debug.h"
#include "base/idset.h"
#include "base/mem.h"
#include "base/textstr.h"
#include "model/access_matrix.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/clearance.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/domains.h"
#include "model/game_clock.h"
#include "model/group.h"
#include "model/network.h"
#include "model/policy.h"
#include "model/recipe.h"
#include "model/rights.h"
#include "model/software.h"
#include "model/ssl_asset_auth.h"
#include "model/table.h"
#include "model/user_thoughts.h"
#include "model/pki_records.h"
#include "model/vpn_blocks.h"
#include "model/zones.h"
#include "office/characters.h"
#include "base/office_calls.h"
#include "office/office.h"
#include "office/workspace_table.h"
#include "base/screen_calls.h"
#include "sim/economy.h"
#include "sim/email_goal_kinds.h"

// Keeps the user table in Enterprise.users, where a user's id is the index of its slot, so ids
// stay put while record addresses may move when the table grows. UserCreate takes a slot, resets
// it and attaches a character; UserRemove first clears references to the id from the other tables
// and then frees the slot for reuse. The queries in between resolve goals, domain, trust and login
// rights from those records and from the user's groups, clearances and computers. The last part
// carries settings between computers and drives speech and seating, and a change of seat or a
// removal rebuilds the access matrix.
static const char *const USER_SOURCE = "game\\user";

namespace {

// The two behaviour values are written to a user's AIHI_MODE by UserAssignWorkspace; the panel
// mode is what UserSpeak hands to InfoPanelSelect.
enum { BEHAVIOUR_UNPLACED = 3, BEHAVIOUR_WALK_TO_POST = 5, USER_INFO_PANEL_MODE = 1 };

// One running number for all users. UserSpeak raises it and stores it in the speaker, so a larger
// speechCounter means a later speech.
int speechCount = 0;

// Character models by job 2..8 and sex.
const char *WorkerModel(int jobDesc, int sex)
{
    // From USERJOB_ATTACKER upward the sex is ignored, and the same model serves both.
    if (jobDesc >= USERJOB_ATTACKER)
        return "worker.htb";
    return sex == USER_FEMALE ? "fworker.htb" : "worker.htb";
}

// The texts belong to the record and are freed here. The pointers are nulled, so a second call on
// the same record does nothing harmful; UserRemove and a later ResetRecord of the same slot rely
// on that.
void FreeBubbles(User *user)
{
    for (char *&text : user->bubbleText) {
        if (text)
            memFree(text);
        text = nullptr;
    }
    user->bubbleCount = 0;
    user->bubbleShown = -1;
}

// Every field afresh; the record's sets are kept (emptied) for reuse. The
// access block between the trigger assets and the PKI lists is left to its
// own module.
void ResetRecord(User *user)
{
    // These sets outlive the user that held the slot. Their pointers are put aside before the
    // record is zeroed and put back afterwards; a set field missing from this list but lying in a
    // zeroed range would lose its set at each reuse of the slot.
    IDSet **sets[] = {&user->DACGroups, &user->clearanceSet, &user->failedGoals, &user->goalWork,
                      &user->zoneSet, &user->assetGoals, &user->reachableComputers, &user->loginComputers,
                      &user->matrixSet, &user->userSettings, &user->usedAssets, &user->BlockedZone,
                      &user->triggerAssets};
    enum { SET_COUNT = sizeof sets / sizeof sets[0] };
    IDSet *kept[SET_COUNT];
    for (int i = 0; i < SET_COUNT; i++)
        kept[i] = *sets[i];
    // The two growing arrays are kept with their capacities, so the next user of the slot fills
    // the old memory. Array and capacity have to travel together, because UserAddAssetUsage
    // decides from the capacity whether there is room.
    UserAssetUsage *usages = user->assetUsages;
    int usageCapacity = user->assetUsageCapacity;
    UserGoalAccess *access = user->goalAccess;
    int accessCapacity = user->goalAccessCapacity;
    // Has to come before the memset, which would wipe the only pointers to the bubble texts.
    FreeBubbles(user);
    char *record = (char *)user;
    // Zeroing is split in two: from the start through triggerAssets, and from marker to the end.
    // What lies between them survives, so where a new field is placed in User decides whether it
    // is reset here.
    size_t headEnd = offsetof(User, triggerAssets) + sizeof user->triggerAssets;
    size_t tailStart = offsetof(User, marker);
    memset(record, 0, headEnd);
    memset(record + tailStart, 0, sizeof(User) - tailStart);
    for (int i = 0; i < SET_COUNT; i++)
        *sets[i] = kept[i];
    user->assetUsages = usages;
    user->assetUsageCapacity = usageCapacity;
    user->goalAccess = access;
    user->goalAccessCapacity = accessCapacity;
    // A slot used before has its sets emptied, while a slot fresh from the table has null pointers
    // here and gets new sets.
    for (IDSet **set : sets)
        TableResetSet(set);
    // FreeBubbles set this already, but the memset made it 0, which would name the first bubble.
    user->bubbleShown = -1;
}

// The first slot that no user holds, or a new one; -1 never.
int TakeSlot()
{
    // The table grows only when all slots are taken, and then the total changes. The access matrix
    // is allocated anew in that case alone; reusing a free slot leaves it as it is. Growth may
    // also move the table, so User pointers fetched earlier must be fetched again.
    int oldTotal = Enterprise.totalUsers;
    int id = TableCreateSlot((void **)&Enterprise.users, &Enterprise.numUsers, &Enterprise.totalUsers,
                             sizeof(User), offsetof(User, slotTaken), true);
    OV_CHECK(id >= 0, "newUserPtr != NULL", USER_SOURCE, __LINE__);
    if (Enterprise.totalUsers != oldTotal)
        AccessMatrixAlloc();
    return id;
}

// Clears the user's own entry, the don't-care entry and the exclusion, and updates the list once
// after all three. A null list is accepted, since an asset need not have each of its lists.
void RemoveFromRights(Rights *rights, int userId)
{
    if (!rights)
        return;
    RightsRemoveUser(rights, userId);
    RightsRemoveUserDontCare(rights, userId);
    RightsUnexcludeUser(rights, userId);
    RightsUpdate(rights);
}

void RemoveFromRecipe(Recipe *recipe, int userId)
{
    if (!recipe)
        return;
    RecipeRemoveUser(recipe, userId);
    RecipeRemoveUserDontCare(recipe, userId);
}

// Every table forgets the user.
void ForgetUserEverywhere(int id)
{
    // Ids are slot indices and the table hands out the first free slot, so a reference left behind
    // would silently belong to the next user created. A new field elsewhere that stores a user id
    // needs its clearing added in this function.
    for (int i = 0; i < IDSetSize(Enterprise.groupIds); i++) {
        Group *group = GroupGetById(IDSetGet(Enterprise.groupIds, i));
        if (group && IDSetIsMember(group->members, id))
            GroupRemoveUser(group, id);
    }
    for (int i = 0; i < IDSetSize(Enterprise.clearanceIds); i++) {
        Clearance *clearance = ClearanceGetById(IDSetGet(Enterprise.clearanceIds, i));
        if (clearance && IDSetIsMember(clearance->holders, id))
            ClearanceRemoveUser(clearance, id);
    }
    for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
        Computer *computer = ComputerGetById(IDSetGet(Enterprise.computerIds, i));
        if (!computer)
            continue;
        // Walks the whole capacity of the access entries, not a count of those in use; a computer
        // without the array is skipped by the test in the loop condition.
        Rights *entries = (Rights *)computer->accessEntries;
        for (int e = 0; entries && e < computer->maxAccesses; e++)
            RemoveFromRights(&entries[e], id);
        IDSetRemove(computer->localUsers, id);
        RemoveFromRecipe((Recipe *)computer->recipe, id);
        if (computer->assignedUser == id)
            computer->assignedUser = INVALID_ID;
        // Runs backwards because a removal shifts the later entries down by one, and those have
        // been checked already. With users 7, 3, 7 and id 7, the last entry is dropped, 3 is kept,
        // then the first is dropped and 3 moves to the front, leaving a count of 1. The order of
        // the remaining entries is preserved.
        for (int u = computer->usageCount - 1; u >= 0; u--) {
            if (computer->usageEntries[u].userId != id)
                continue;
            for (int k = u; k + 1 < computer->usageCount; k++)
                computer->usageEntries[k] = computer->usageEntries[k + 1];
            computer->usageCount--;
        }
        IDSetRemove(computer->usageUsers, id);
    }
    for (int i = 0; i < IDSetSize(Enterprise.assetIds); i++) {
        Asset *asset = AssetGetById(IDSetGet(Enterprise.assetIds, i));
        if (!asset)
            continue;
        RemoveFromRights(asset->AccessList, id);
        RemoveFromRights(asset->rights, id);
        RemoveFromRights(asset->ActualAccessList, id);
        IDSetRemove(asset->unreachableUsers, id);
        AssetForgetCostUser(asset, id);
    }
    for (int i = 0; i < IDSetSize(Enterprise.zoneIds); i++) {
        Zone *zone = ZoneGetById(IDSetGet(Enterprise.zoneIds, i));
        if (!zone)
            continue;
        ZoneRemoveUser(zone, id);
        IDSetRemove(zone->PermittedUsers, id);
        IDSetRemove(zone->allowedUsers, id);
        RemoveFromRecipe(&zone->recipe, id);
        // The posted flag goes together with the guard, so that no zone counts a guard as posted
        // without naming one.
        if (zone->doorGuard == id) {
            zone->doorGuard = INVALID_ID;
            zone->doorGuardPosted = 0;
        }
        if (zone->patrolGuard == id) {
            zone->patrolGuard = INVALID_ID;
            zone->patrolGuardPosted = 0;
        }
        if (zone->zoneUser == id)
            zone->zoneUser = INVALID_ID;
    }
    // Goals are walked by index up to numAssetGoals, not through an id set as the other tables
    // are.
    for (int g = 0; g < Enterprise.numAssetGoals; g++)
        if (AssetGoal *goal = AssetGoalGetById(g))
            IDSetRemove(goal->users, id);
    for (int i = 0; i < IDSetSize(Enterprise.userIds); i++) {
        User *other = UserGetById(IDSetGet(Enterprise.userIds, i));
        if (other->waitingForUser == id)
            other->waitingForUser = INVALID_ID;
    }
    for (int w = 0; w < WorkspaceCount(); w++)
        if (WorkspaceAt(w)->userId == id)
            ClearWorkspaceUser(w);
    for (int i = 0; i < IDSetSize(Enterprise.networkIds); i++)
        if (Network *network = NetworkGetById(IDSetGet(Enterprise.networkIds, i)))
            NetworkRouteListForget(network, INVALID_ID, INVALID_ID, id);
}

// The client and the server authenticate at the same server.
bool SameAuthServer(Computer *client, int clientId, Computer *server, int serverId)
{
    // A computer with no authentication server counts as its own. Client 4 without one and server
    // 9 that uses computer 4 both come to 4 and match; computers 4 and 9 with none set come to 4
    // and 9 and do not.
    int serverAuth = server->authServer != INVALID_ID ? server->authServer : serverId;
    int clientAuth = client->authServer != INVALID_ID ? client->authServer : clientId;
    return serverAuth == clientAuth;
}

// The client's login profile admits the user and its ID device reads his card.
bool ProfileWithCard(Computer *client, int userId)
{
    // A null client gives false, so callers may pass on a client they could not find.
    return client && ComputerEffectiveProfileAdmitsUser(client, userId) && ComputerIdDeviceReadsCards(client);
}

void SetComplaint(User *user, const char *text)
{
    // Text longer than the field is cut, and a later complaint replaces the earlier one.
    snprintf(user->complaint, sizeof user->complaint, "%s", text);
}

}  // namespace

// ---------------------------------------------------------------------------
// The table

void UsersAlloc(int capacity)
{
    // With capacity 0 the table has no memory yet; the first UserCreate then grows it from
    // nothing.
    Enterprise.users = (User *)TableAlloc(capacity, sizeof(User));
    Enterprise.totalUsers = capacity;
    Enterprise.numUsers = 0;
    Enterprise.userIds = IDSetCreate(capacity);
}

void UsersFree()
{
    // Characters are removed while the table still exists, since it holds the only pointers used
    // here to find them. All slots are walked because live users may be scattered among free ones;
    // a removed user's character pointer is null.
    if (Enterprise.users)
        for (int id = 0; id < Enterprise.totalUsers; id++)
            if (Enterprise.users[id].character)
                RemoveCharacter(Enterprise.users[id].character);
    TableFree((void **)&Enterprise.users, &Enterprise.numUsers, &Enterprise.totalUsers);
}

// Checks only that the id lies within the table. A free slot or a hidden user is returned too, so
// a caller that cares must look at slotTaken or exists. The address is good until the next user is
// created, as the table may move then.
User *UserGetById(int id)
{
    OV_CHECK(id >= 0, "id >= 0", USER_SOURCE, 1308);
    OV_CHECK(id < Enterprise.totalUsers, "id < Enterprise.totalUsers", USER_SOURCE, 1309);
    return &Enterprise.users[id];
}

// Works by pointer difference, so the record must lie in the present table. A copy of a User, or
// an address from before the table moved, gives a meaningless id.
int UserGetId(const User *user)
{
    OV_CHECK(Enterprise.users != nullptr, "Enterprise.users != NULL", USER_SOURCE, __LINE__);
    return (int)(user - Enterprise.users);
}

// Ignores case and returns the lowest matching id, or -1 for a null or unknown name. Removed users
// cannot match because UserRemove empties the name, but hidden users still do, since exists is not
// tested.
int UserFind(const char *name)
{
    if (!name)
        return -1;
    // Asked for the attacker at the start of many searches.
    size_t n = strlen(name);
    for (int id = 0; id < Enterprise.totalUsers; id++) {
        const User *user = &Enterprise.users[id];
        if (user->Name[0] && textStrEqualsNoCaseInArray(user->Name, sizeof user->Name, name, n))
            return id;
    }
    return -1;
}

// The record is complete in its table and in the Public group before the character is made, so the
// character functions can already look the user up by id. The returned address holds until the
// next creation.
User *UserCreate(int jobDesc, int sex, int cellX, int cellY, float facing, float offsetX, float offsetY,
                 float offsetZ, int guardMode, int alternateTexture)
{
    int id = TakeSlot();
    User *user = &Enterprise.users[id];
    ResetRecord(user);
    user->slotTaken = 1;
    IDSetAdd(Enterprise.userIds, id);

    // exists and slotTaken are separate: slotTaken reserves the slot, while exists says the user
    // is present. UserHideCharacter clears only exists.
    user->exists = 1;
    user->jobDesc = (uint16_t)jobDesc;
    // ResetRecord left zeros, but 0 is a valid index or id in these fields, so each one that can
    // be empty is set to its own mark for none.
    user->PosIndex = -1;
    user->StartIndex = -1;
    user->bubbleShown = -1;
    user->guardZone = -1;
    user->computer = INVALID_ID;
    user->postZone = INVALID_ID;
    user->waitingForUser = INVALID_ID;
    user->ZoneEntering = INVALID_ID;
    user->Good2Go = INVALID_ID;
    user->AlternateTexture = INVALID_ID;
    user->DefaultDAC = INVALID_ID;
    user->DaysTillAvailable = -1;
    user->goalReachPercent = 100;
    user->lastBlock = INVALID_ID;
    user->lastBlockType = INVALID_ID;
    user->lastBlockNetwork = INVALID_ID;

    // The group is made on first need, so a user can be created before any group has been.
    int publicId = GroupFind("PUBLIC");
    if (publicId < 0) {
        Group *created = GroupCreate();
        strcpy(created->name, "Public");
        publicId = GroupGetId(created);
    }
    GroupAddUser(GroupGetById(publicId), id);
    user = UserGetById(id);

    OV_CHECK(jobDesc >= 0, "jobDesc >= 0", USER_SOURCE, 1484);
    OV_CHECK(jobDesc < USERJOB_MAXJOBS, "jobDesc < USERJOB_MAXJOBS", USER_SOURCE, 1485);
    OV_CHECK(sex == USER_MALE || sex == USER_FEMALE, "sex == USER_MALE || sex == USER_FEMALE", USER_SOURCE, 1486);

    Character *character = nullptr;
    switch (jobDesc) {
    case USERJOB_SECURITY:
        character = CreateGuardAt("guard.htb", cellX, cellY, facing, guardMode);
        break;
    case USERJOB_TECH:
        character = CreateITWorkerAt("mitworker.htb", cellX, cellY, facing);
        break;
    case USERJOB_ATTACKER:
    case USERJOB_ZONE:
        // Attackers and zone users always get the male model and are hidden with their behaviour
        // switched off: they hold a character without showing up in the office.
        character = CreateWorkerAt(WorkerModel(jobDesc, USER_MALE), cellX, cellY, facing, offsetX, offsetY, offsetZ,
                                   alternateTexture);
        if (character) {
            CharacterSetHidden(character, true);
            character->behaviourOn = false;
        }
        user->AIHI_MODE = 0;
        break;
    case USERJOB_SERVER:
        // Server users get no character at all, so code that takes a user's character must allow
        // for null.
        return user;
    default:
        character = CreateWorkerAt(WorkerModel(jobDesc, sex), cellX, cellY, facing, offsetX, offsetY, offsetZ,
                                   alternateTexture);
        break;
    }
    user->character = character;
    if (character) {
        // Links the character back to its user. This comes before CharacterResetBehaviour, which
        // is handed only the character.
        character->userId = id;
        CharacterResetBehaviour(character);
        // a new character starts its day at work (attackers and zone users
        // stay away)
        if (jobDesc != USERJOB_ATTACKER && jobDesc != USERJOB_ZONE)
            user->AIHI_MODE = 2;
    }
    if (jobDesc == USERJOB_SECURITY)
        HideLightBeam(id);
    // The sex asked for is kept only for jobs from receptionist through visitor; any other job
    // that gets here is recorded as male, whatever was passed.
    user->sex = (jobDesc >= USERJOB_RECEPTIONIST && jobDesc <= USERJOB_VISITOR) ? sex : USER_MALE;
    return user;
}

// A slot that is already free is left alone, so removing twice does not lower the count twice. The
// record's sets and growing arrays stay allocated for the next user of the slot.
void UserRemove(int id)
{
    OV_CHECK(Enterprise.numUsers, "Enterprise.numUsers", USER_SOURCE, __LINE__);
    User *user = UserGetById(id);
    if (!user->slotTaken)
        return;
    // Done while the user is still in userIds and the slot is taken, so the other modules called
    // here still find a valid record.
    ForgetUserEverywhere(id);
    user = UserGetById(id);
    user->exists = 0;
    user->Name[0] = '\0';
    // From here on the slot may be handed out again; this is the byte that TableCreateSlot tests.
    user->slotTaken = 0;
    FreeBubbles(user);
    Enterprise.numUsers--;
    if (user->character)
        RemoveCharacter(user->character);
    user->character = nullptr;
    if (user->marker)
        RemoveEntity(user->marker->id);
    user->marker = nullptr;
    IDSetRemove(Enterprise.userIds, id);
    // The matrix is allocated again and then filled, in that order, after the id has left userIds,
    // so the removed user is no longer listed when it is built.
    AccessMatrixAlloc();
    AccessMatrixBuild();
}

void UserDelete(int id)
{
    UserRemove(id);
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

const char *UserJobName(int jobDesc)
{
    OV_CHECK(jobDesc >= 0, "jobDesc >= 0", USER_SOURCE, __LINE__);
    OV_CHECK(jobDesc < USERJOB_MAXJOBS, "jobDesc < USERJOB_MAXJOBS", USER_SOURCE, __LINE__);
    // Names cover jobs 0 to 5 only. Job 3 gives "Engineer"; job 6 and above, up to the last valid
    // job, give an empty string and never null.
    static const char *const names[] = {"Security", "Tech", "Receptionist", "Engineer", "Admin", "Marketing"};
    return jobDesc < 6 ? names[jobDesc] : "";
}

// Tests a range, so it depends on the worker jobs being numbered without a gap from engineer to
// marketing. A null or hidden user is not a worker.
bool UserIsWorker(const User *user)
{
    return user && user->exists && user->jobDesc >= USERJOB_ENGINEER && user->jobDesc <= USERJOB_MARKETING;
}

bool UserIsWorkerOrAttacker(const User *user)
{
    return UserIsWorker(user) || (user && user->exists && user->jobDesc == USERJOB_ATTACKER);
}

bool UserIdIsWorker(int userId)
{
    return UserIsWorker(UserGetById(userId));
}

bool UserIsEmailServer(const User *user)
{
    // Compares exactly, with case, unlike UserFind.
    return user && strcmp(user->Name, "Email Server") == 0;
}

bool UserIsWebServer(const User *user)
{
    return user && strcmp(user->Name, "Web Server") == 0;
}

int UsersCountLive(IDSet *set)
{
    int count = 0;
    for (int i = 0; i < IDSetSize(set); i++)
        if (UserGetById(IDSetGet(set, i))->exists)
            count++;
    return count;
}

// Applies the bounds that UserGetById demands to each listed id, without fetching the records.
void UsersCheckIds()
{
    for (int i = 0; i < IDSetSize(Enterprise.userIds); i++) {
        int id = IDSetGet(Enterprise.userIds, i);
        OV_CHECK(id >= 0, "id >= 0", USER_SOURCE, 1308);
        OV_CHECK(id < Enterprise.totalUsers, "id < Enterprise.totalUsers", USER_SOURCE, 1309);
    }
}

Clearance *UserGetClearanceOfKind(User *user, int kind)
{
    if (!user || !user->clearanceSet)
        return nullptr;
    for (int i = 0; i < IDSetSize(user->clearanceSet); i++) {
        Clearance *clearance = ClearanceGetById(IDSetGet(user->clearanceSet, i));
        if (clearance && clearance->type == kind)
            return clearance;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Asset goals

void UserAddAssetUsage(User *user, int goalId, int targetUsage, float happinessWeight, float productivityWeight)
{
    // Safe to repeat for the same goal: targets and weights are overwritten, while an existing
    // access entry keeps its value and stamps. The link is stored on both sides, in the user's
    // assetGoals and the goal's users.
    OV_CHECK(user != nullptr, "user != NULL", USER_SOURCE, __LINE__);
    UserAssetUsage *usage = UserGetAssetUsage(user, goalId);
    if (!usage) {
        if (user->assetUsageCount == user->assetUsageCapacity) {
            // Room grows 4, 8, 16 and so on. Growing may move the array, so a UserAssetUsage
            // pointer obtained earlier must not be used after another goal is added.
            int capacity = user->assetUsageCapacity ? user->assetUsageCapacity * 2 : 4;
            size_t bytes = sizeof(UserAssetUsage) * (size_t)capacity;
            user->assetUsages = (UserAssetUsage *)(user->assetUsages ? GameRealloc(user->assetUsages, bytes)
                                                                     : GameAlloc(bytes));
            user->assetUsageCapacity = capacity;
        }
        usage = &user->assetUsages[user->assetUsageCount++];
        usage->goalId = goalId;
    }
    usage->TargetUsage = targetUsage;
    usage->happinessWeight = happinessWeight;
    usage->productivityWeight = productivityWeight;
    IDSetAdd(user->assetGoals, goalId);
    if (AssetGoal *goal = AssetGoalGetById(goalId))
        IDSetAdd(goal->users, UserGetId(user));
    if (!UserFindGoalAccess(user, goalId)) {
        if (user->goalAccessCount == user->goalAccessCapacity) {
            int capacity = user->goalAccessCapacity ? user->goalAccessCapacity * 2 : 4;
            size_t bytes = sizeof(UserGoalAccess) * (size_t)capacity;
            user->goalAccess = (UserGoalAccess *)(user->goalAccess ? GameRealloc(user->goalAccess, bytes)
                                                                   : GameAlloc(bytes));
            user->goalAccessCapacity = capacity;
        }
        UserGoalAccess &entry = user->goalAccess[user->goalAccessCount++];
        entry.goalId = goalId;
        entry.access = USER_GOAL_ACCESS_START;
        entry.stamps[0] = 0;
        entry.stamps[1] = 0;
        entry.why[0] = '\0';
    }
}

// A user without any usage gives null quietly; one that has usages but not this goal also leaves a
// debug line, which UserAddAssetUsage therefore causes for each further goal.
UserAssetUsage *UserGetAssetUsage(User *user, int goalId)
{
    if (!user || user->assetUsageCount == 0)
        return nullptr;
    for (int i = 0; i < user->assetUsageCount; i++)
        if (user->assetUsages[i].goalId == goalId)
            return &user->assetUsages[i];
    debugPrint("UserGetAssetUsage: Cannot find assetGoalId %d in user %s\n", goalId, user->Name);
    return nullptr;
}

int UserActiveGoalCount(User *user)
{
    int count = 0;
    // Goals with a target of 0 stay in the list but do not count as active.
    for (int i = 0; i < user->assetUsageCount; i++)
        if (user->assetUsages[i].TargetUsage > 0)
            count++;
    return count;
}

UserGoalAccess *UserFindGoalAccess(User *user, int goalId)
{
    for (int i = 0; i < user->goalAccessCount; i++)
        if (user->goalAccess[i].goalId == goalId)
            return &user->goalAccess[i];
    return nullptr;
}

int UserGetGoalAccess(User *user, int goalId)
{
    // A failed goal reports the starting value even when its entry holds another one; the entry
    // itself is not changed.
    if (IDSetIsEmpty(user->assetGoals) || IDSetIsMember(user->failedGoals, goalId))
        return USER_GOAL_ACCESS_START;
    if (IDSetIsMember(user->assetGoals, goalId))
        if (UserGoalAccess *entry = UserFindGoalAccess(user, goalId))
            return entry->access;
    AssetGoal *goal = AssetGoalGetById(goalId);
    debugPrint("Warning: Testing for access of an asset goal %s that this user %s doesn't have\n",
               goal ? goal->name : "", user->Name);
    return USER_GOAL_ACCESS_START;
}

// Searches the usage entries of the computers and returns the first match in the order of
// computerIds, so a goal worked on at two computers yields just one of them.
int UserGetGoalComputer(User *user, int goalId)
{
    int userId = UserGetId(user);
    for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
        int computerId = IDSetGet(Enterprise.computerIds, i);
        Computer *computer = ComputerGetById(computerId);
        if (!computer)
            continue;
        for (int u = 0; u < computer->usageCount; u++)
            if (computer->usageEntries[u].userId == userId && computer->usageEntries[u].goalId == goalId)
                return computerId;
    }
    return INVALID_ID;
}

// The visited user is stored by name and looked up at each call, so no id can go stale; a name
// that no longer exists gives UserFind's -1.
int UserGetVisitingUser(User *user)
{
    return user->Visiting[0] ? UserFind(user->Visiting) : INVALID_ID;
}

int UserGetVisitingComputer(User *user)
{
    return user->VisitingComputer[0] ? ComputerFind(user->VisitingComputer) : INVALID_ID;
}

// ---------------------------------------------------------------------------
// Domain and trust

int UserGetDomain(User *user)
{
    if (!UserIsWorker(user))
        return INVALID_ID;
    // Without a default group, or with Public as the default, the user's post decides the domain.
    if (user->DefaultDAC == INVALID_ID || user->DefaultDAC == GroupFind("Public"))
        return ZoneGetDomain(user->postZone);
    // The range test keeps a bad group id away from GroupGetById. Such an id, or a group that
    // names no domain, falls back to the domain of no zone, not to that of the user's post.
    Group *group = user->DefaultDAC >= 0 && user->DefaultDAC < Enterprise.totalGroups
                       ? GroupGetById(user->DefaultDAC)
                       : nullptr;
    if (!group || !group->Domain[0])
        return ZoneGetDomain(INVALID_ID);
    return DomainFind(group->Domain);
}

void UserUpdateTrust(User *user)
{
    // The highest background check among the user's clearances and groups counts; they do not add
    // up. The result is stored, so this has to run again after either set changes.
    int level = 0;
    for (int i = 0; i < IDSetSize(user->clearanceSet); i++) {
        Clearance *clearance = ClearanceGetById(IDSetGet(user->clearanceSet, i));
        if (clearance && clearance->InitialBackGroundCheck > level)
            level = clearance->InitialBackGroundCheck;
    }
    for (int i = 0; i < IDSetSize(user->DACGroups); i++) {
        Group *group = GroupGetById(IDSetGet(user->DACGroups, i));
        if (group && group->InitialBackGroundCheck > level)
            level = group->InitialBackGroundCheck;
    }
    user->backgroundCheck = level;
    // In 64 bits and held to the 32-bit range: a scenario's trust may be
    // as large as its reader allows.
    int64_t t = user->Trustworthiness, trust;
    // A trust of 50 becomes 50, 100, 250 or 650 for levels 0, 1, 2 and 3 or more. At level 3 a
    // trust of 500000000 would give 2500000400 and is held to 2147483647.
    switch (level) {
    case 0: trust = t; break;
    case 1: trust = t + 50; break;
    case 2: trust = 3 * t + 100; break;
    default: trust = 5 * t + 400; break;
    }
    user->effectiveTrust = (int32_t)(trust > INT32_MAX ? INT32_MAX : trust < INT32_MIN ? INT32_MIN : trust);
}

// ---------------------------------------------------------------------------
// Logins and access

bool UserCanLogInLocally(User *user, int computerId)
{
    Computer *computer = ComputerGetById(computerId);
    if (!computer)
        return false;
    // Without the LocalAuthentication setting anybody may log in; with it only an account on this
    // computer helps, and neither profile nor card is considered.
    return ComputerHasLocalUser(computer, UserGetId(user)) || !ComputerHasSetting(computer, "LocalAuthentication:");
}

bool UserCanLogInRemotely(User *user, int serverId, int clientId)
{
    if (user->jobDesc == USERJOB_ZONE)
        return true;
    int userId = UserGetId(user);
    Computer *server = ComputerGetById(serverId);
    if (!server)
        return false;
    Computer *client = clientId >= 0 ? ComputerGetById(clientId) : nullptr;
    // With the setting, an account on the server is enough, even when no client is known.
    // Otherwise both computers must share an authentication server before the client's profile and
    // card are looked at.
    if (ComputerHasSetting(server, "RemoteAuthentication:")) {
        if (ComputerHasLocalUser(server, userId))
            return true;
        if (!client || !SameAuthServer(client, clientId, server, serverId))
            return false;
    } else {
        // Without the setting a client is required even for a user who has an account on the
        // server, but an account on either of the two computers will do.
        if (!client)
            return false;
        if (ComputerHasLocalUser(server, userId) || ComputerHasLocalUser(client, userId))
            return true;
    }
    return ProfileWithCard(client, userId);
}

bool UserHasAssetRight(int userId, int computerId, int assetId, int mask)
{
    // Such masks are granted before the asset is looked up, so the result is true even for an
    // asset that has no access list.
    if (mask >= 16)
        return true;
    Asset *asset = AssetGetById(assetId);
    if (!asset || !asset->ActualAccessList)
        return false;
    const Rights *list = asset->ActualAccessList;
    int explicitMask = RightsGetUserMask(list, userId);
    if ((explicitMask & mask) == mask)
        return true;
    // An explicit entry decides alone, except for the rights it marks don't
    // care: those are left to the groups, as in the effective rights.
    if (explicitMask != 0) {
        // With mask 3 and an explicit entry of 1, the missing part is 2. The groups are asked only
        // if the don't-care mask contains that 2; otherwise the answer is no.
        int missing = mask & ~explicitMask;
        if ((RightsGetUserDontCareMask(list, userId) & missing) != missing)
            return false;
    }
    User *user = UserGetById(userId);
    Computer *computer = computerId >= 0 ? ComputerGetById(computerId) : nullptr;
    // A group counts only where the computer has it as a local group. A negative computerId skips
    // this loop and leaves only the Public group below.
    for (int i = 0; computer && i < IDSetSize(user->DACGroups); i++) {
        int groupId = IDSetGet(user->DACGroups, i);
        if (ComputerHasLocalGroup(computer, groupId) && (RightsGetGroupMask(list, groupId) & mask))
            return true;
    }
    int publicId = GroupFind("Public");
    return publicId >= 0 && (RightsGetGroupMask(list, publicId) & mask) != 0;
}

// Decides by the first case that fits: local use, web goal, e-mail goal, server with remote
// authentication, any other server. The order matters, because a web or e-mail goal never reaches
// the server's RemoteAuthentication test. Refusals may leave a complaint in the user.
bool UserCheckServerAccess(User *user, int assetId, int mask, int clientId, int assetGoalId, bool *authenticated,
                           int *where, bool *oneTimeToken)
{
    static const char *const NO_ACCOUNT = "The server wants a password?  Do I have an account?";
    static const char *const ACL_PROBLEM = "Is there a problem with the ACL?";
    *authenticated = true;
    *oneTimeToken = false;
    // Returns before *where is written, so a caller must not read it for such a user.
    if (user->jobDesc == USERJOB_ZONE)
        return true;
    int userId = UserGetId(user);
    Asset *asset = AssetGetById(assetId);
    if (!asset || asset->computerId == INVALID_ID)
        return false;
    int serverId = asset->computerId;
    Computer *server = ComputerGetById(serverId);
    Computer *client = clientId >= 0 ? ComputerGetById(clientId) : nullptr;
    int publicId = GroupFind("Public");
    // All bits of the mask are needed: with mask 3, a Public entry of 1 gives 1 and not 3, so it
    // does not open the asset.
    bool publicOK = asset->ActualAccessList && publicId >= 0 &&
                    (RightsGetGroupMask(asset->ActualAccessList, publicId) & mask) == mask;
    AssetGoal *goal = assetGoalId >= 0 ? AssetGoalGetById(assetGoalId) : nullptr;
    bool ok = false;
    bool remote = clientId != serverId;

    if (!remote) {
        // Public access on a computer without local authentication needs no login, which is why it
        // succeeds and still reports not authenticated.
        if (!ComputerHasSetting(server, "LocalAuthentication:") && publicOK) {
            *authenticated = false;
            ok = true;
        } else if (!ComputerHasLocalUser(server, userId) && !ProfileWithCard(server, userId)) {
            *authenticated = false;
        } else if (UserHasAssetRight(userId, serverId, assetId, mask)) {
            ok = true;
        } else {
            *authenticated = false;
        }
    } else if (goal && AssetGoalUsesSoftwareType(goal, 0, assetId)) {
        if (SSLAssetNeedsUserAuth(assetId)) {
            *authenticated = false;
            // Tokens count as used only if the server asks for them and its web software can take
            // them. If the server asks and the software cannot, even a user with the right is
            // refused. The token flag is set before the rights are tested, so it may be true
            // although access fails.
            bool tokenInUse = ComputerHasSetting(server, "UseOneTimePasswordToken:");
            int webSoftware = ComputerGetSoftwareOfType(server, 0);
            bool softwareTakesTokens = webSoftware >= 0 && !SoftwareGetById(webSoftware)->no1TimePW;
            if (!ComputerHasLocalUser(server, userId) && !ProfileWithCard(client, userId)) {
                SetComplaint(user, NO_ACCOUNT);
            } else {
                *oneTimeToken = tokenInUse && softwareTakesTokens;
                if (!UserHasAssetRight(userId, serverId, assetId, mask)) {
                    // fails
                } else if (tokenInUse && !softwareTakesTokens) {
                    SetComplaint(user, "The web server says it can't work with a one-time password generator.");
                } else {
                    *authenticated = true;
                    ok = true;
                }
            }
        } else {
            *authenticated = false;
            // With no login the visitor has no identity of his own, so the asset opens either
            // through Public or through the rights of the user named "Web Server".
            int webServer = UserFind("Web Server");
            ok = publicOK || (webServer >= 0 && UserHasAssetRight(webServer, serverId, assetId, mask));
        }
    } else if (goal && AssetGoalIsEmailGoal(goal)) {
        // E-mail goals pass here without a look at accounts or the asset's access list.
        ok = true;
    } else if (ComputerHasSetting(server, "RemoteAuthentication:")) {
        // The same account rule as in UserCanLogInRemotely for a server with this setting.
        bool account = ComputerHasLocalUser(server, userId) ||
                       (client && SameAuthServer(client, clientId, server, serverId) && ProfileWithCard(client, userId));
        if (!account) {
            SetComplaint(user, NO_ACCOUNT);
            *authenticated = false;
        } else if (UserHasAssetRight(userId, serverId, assetId, mask)) {
            ok = true;
        } else {
            SetComplaint(user, ACL_PROBLEM);
            *authenticated = false;
        }
    } else {
        // Public access is tried first, so it works without a client and is reported as not
        // authenticated even for a user who has an account.
        if (publicOK) {
            *authenticated = false;
            ok = true;
        } else if (!client) {
            ok = false;
        } else if (ComputerHasLocalUser(server, userId) || ComputerHasLocalUser(client, userId) ||
                   ProfileWithCard(client, userId)) {
            if (UserHasAssetRight(userId, serverId, assetId, mask))
                ok = true;
            else
                SetComplaint(user, ACL_PROBLEM);
        } else {
            *authenticated = false;
        }
    }
    // *where is 1 for remote access, 0 on the user's own computer, 2 on another computer in the
    // zone of the user's post and 3 elsewhere. After a refusal it keeps whatever the caller had in
    // it.
    if (ok) {
        if (remote)
            *where = 1;
        else if (server->assignedUser == userId)
            *where = 0;
        else
            *where = (server->zone != INVALID_ID && server->zone == user->postZone) ? 2 : 3;
    }
    return ok;
}

// ---------------------------------------------------------------------------
// Settings carried between computers

void ComputerSaveUserSettings(Computer *computer)
{
    // Must run while the computer still names its user; without one there is nobody to save for.
    if (!computer || computer->assignedUser == INVALID_ID)
        return;
    User *user = UserGetById(computer->assignedUser);
    // Emptied first, so a setting switched off since the last save is not carried along.
    IDSetClear(user->userSettings);
    for (int i = 0; i < IDSetSize(computer->settings); i++) {
        int settingId = IDSetGet(computer->settings, i);
        if (PolicyIsUserLevel(settingId))
            IDSetAdd(user->userSettings, settingId);
    }
    // The user's e-mail client profile, with its certificate, goes along
    // and replaces what the record held.
    UserPKIClear(computer->assignedUser);
    PKIAppCopyUserEntries(computer->assignedUser, PKI_HOLDER_USER, computer->assignedUser, PKI_HOLDER_COMPONENT,
                          ComputerGetId(computer), false);
}

void ComputerSyncUserSettings(Computer *computer)
{
    if (!computer || computer->assignedUser == INVALID_ID)
        return;
    User *user = UserGetById(computer->assignedUser);
    // An empty set leaves the computer's settings as they are. Otherwise the user-level settings
    // are made to match exactly: with 2 and 5 saved and 5 and 6 on the computer, 2 is added and 6
    // removed. Settings that are not user level stay with the computer.
    if (!IDSetIsEmpty(user->userSettings)) {
        for (int settingId = 0; settingId < POLICY_COUNT; settingId++) {
            if (!PolicyIsUserLevel(settingId))
                continue;
            if (IDSetIsMember(user->userSettings, settingId))
                IDSetAdd(computer->settings, settingId);
            else
                IDSetRemove(computer->settings, settingId);
        }
    }
    // The destination holder comes before the source, the reverse of the copy in
    // ComputerSaveUserSettings.
    PKIAppCopyUserEntries(computer->assignedUser, PKI_HOLDER_COMPONENT, ComputerGetId(computer), PKI_HOLDER_USER,
                          computer->assignedUser, false);
}

// ---------------------------------------------------------------------------
// Characters and speech

void UserHideCharacter(User *user)
{
    // Only the presence is cleared. The slot stays taken and the id stays in userIds, so the
    // record is not reused, but UserIsWorker and UsersCountLive no longer count the user.
    user->exists = 0;
    if (user->character) {
        user->character->behaviourOn = false;
        CharacterSetHidden(user->character, true);
    }
}

void CharacterGetTileInfo(Character *character, int *x, int *y)
{
    *x = 0;
    *y = 0;
    // A character with no workspace gives 0, 0, which a caller cannot tell from the cell with
    // those coordinates.
    Workspace workspace;
    if (character && GetWorkspace(character->workspace, &workspace)) {
        *x = workspace.cellX;
        *y = workspace.cellY;
    }
}

int UserSpeechCount()
{
    return speechCount;
}

void UserSpeak(User *user, const char *text, int mode, bool show)
{
    // Counted before the character is looked at, so a user without one still gets a new speech
    // number.
    speechCount++;
    user->speechCounter = speechCount;
    Character *character = user->character;
    if (!character)
        return;
    CharacterSetSpeech(character, text);
    character->speaking = true;
    character->speechStart = GetViewClock();
    int entityId = character->id;
    // A mode above 1 is the duration in seconds, so 5 shows the text for five seconds. Mode 1
    // selects the speaker and pauses the game, with a duration of 0. Below that the duration is
    // left as it was, and show decides whether the camera and panel turn to the speaker.
    if (mode > 1) {
        character->speechSeconds = mode;
    } else if (mode == 1) {
        character->speechSeconds = 0;
        SelectCameraUser(UserGetId(user), 1);
        InfoPanelSelect(USER_INFO_PANEL_MODE, entityId);
        GamePause(true);
        CameraState.cameraUserSel = true;
        CameraState.currentSelCameraUser = UserGetId(user);
    } else if (show) {
        SelectCameraUser(UserGetId(user), 1);
        InfoPanelSelect(USER_INFO_PANEL_MODE, entityId);
    }
}

void UserPostTicker(User *user, const char *text)
{
    // One ticker message per user at a time: while tickerId is set, further texts are dropped. A
    // post that returns no positive id leaves it 0, so the next call may try again.
    if (user->tickerId != 0)
        return;
    int id = TickerPostText(text);
    if (id > 0)
        user->tickerId = id;
}

void UserAssignWorkspace(User *user, int workspaceIndex, bool force)
{
    int userId = UserGetId(user);
    // The old seat is given up before the new one is taken; the other way round, assigning the
    // same workspace again would wipe the new assignment.
    if (user->PosIndex >= 0)
        ClearWorkspaceUser(user->PosIndex);
    Workspace workspace;
    if (workspaceIndex < 0 || !GetWorkspace(workspaceIndex, &workspace)) {
        user->AIHI_MODE = BEHAVIOUR_UNPLACED;
    } else {
        AssignUserToWorkspace(workspaceIndex, userId, false);
        user->PosIndex = workspaceIndex;
        // Cells are 3 units wide, so cell 5 lies at 15.0 in the world.
        Zone *zone = ZoneAtPosition((float)workspace.cellX * 3.0f, 0.0f, (float)workspace.cellY * 3.0f);
        int office = zone ? ZoneGetOffsiteOffice(ZoneGetId(zone)) : INVALID_ID;
        // Shifted by one so that 0 can mean no offsite office: office 0 is stored as 1.
        int officeIndex = office == INVALID_ID ? 0 : office + 1;
        // A user cannot walk between offices, so a change of office, like force, puts the
        // character straight on the seat; within the same office it walks.
        if (force || officeIndex != user->officeIndex) {
            CharacterMoveToSeat(userId, workspaceIndex);
        } else if (workspace.furnished) {
            user->AIHI_MODE = BEHAVIOUR_WALK_TO_POST;
        } else {
            user->nextDestX = workspace.cellX;
            user->nextDestY = workspace.cellY;
            user->AIHI_MODE = BEHAVIOUR_WALK_TO_POST;
            user->Stay = 1;
        }
        user->officeIndex = officeIndex;
    }
    // Done for an unplaced user as well, since giving up a seat also changes what the matrix is
    // built from.
    Enterprise.changeCounter++;
    AccessMatrixBuild();
    EnterpriseUpdate(1, 0, 0, 0, 1);
}
