// The group table.
#include "model/group.h"

#include <cstddef>
#include <cstring>

#include "base/check.h"
#include "base/idset.h"
#include "base/textstr.h"
#include "model/asset.h"
#include "model/computer.h"
#include "model/domains.h"
#include "model/rights.h"
#include "model/table.h"
#include "model/user.h"

// Keeps the table of user groups and their memberships, which are stored twice: as user ids in a
// group's members and as group ids in a user's DACGroups. Adding or removing a user changes both
// sides and then recomputes the rights that depend on the group. Between hold and release those
// recomputations are collected by group id and run at release. Creating a group may move the
// table, so a Group pointer must not be kept across a creation; the id stays good.
static const char *const GROUP_SOURCE = "game\\group";

// The counters and the id set must stand before GroupCreate is called, because it takes its slot
// from the first and enters the id in the second.
Group *GroupTableAlloc(int capacity)
{
    Enterprise.groups = (Group *)TableAlloc(capacity, sizeof(Group));
    Enterprise.totalGroups = capacity;
    Enterprise.numGroups = 0;
    Enterprise.groupIds = IDSetCreate(capacity);
    Group *publicGroup = GroupCreate();
    strcpy(publicGroup->name, "Public");
    return publicGroup;
}

void GroupTableFree()
{
    TableFree((void **)&Enterprise.groups, &Enterprise.numGroups, &Enterprise.totalGroups);
}

Group *GroupCreate()
{
    int id = TableCreateSlot((void **)&Enterprise.groups, &Enterprise.numGroups, &Enterprise.totalGroups,
                             sizeof(Group), offsetof(Group, exists), true);
    OV_CHECK(id >= 0, "newGroupPtr != NULL", GROUP_SOURCE, __LINE__);
    // The address is taken only now, since the call above may have moved the table.
    Group *group = &Enterprise.groups[id];
    group->exists = 1;
    IDSetAdd(Enterprise.groupIds, id);
    TableResetSet(&group->members);
    TableResetSet(&group->actualAssets);
    TableResetSet(&group->zones);
    return group;
}

// An id outside the table fails a check, while an id inside it whose slot is unused gives null, so
// callers must test the result.
Group *GroupGetById(int id)
{
    OV_CHECK(id >= 0, "id >= 0", GROUP_SOURCE, __LINE__);
    OV_CHECK(id < Enterprise.totalGroups, "id < Enterprise.totalGroups", GROUP_SOURCE, __LINE__);
    Group *group = &Enterprise.groups[id];
    return group->exists ? group : nullptr;
}

// Ignores case and returns the lowest matching id.
int GroupFind(const char *name)
{
    if (!name)
        return -1;
    for (int id = 0; id < Enterprise.totalGroups; id++) {
        const Group *group = &Enterprise.groups[id];
        if (group->exists && textStrCompareNoCase(group->name, name) == 0)
            return id;
    }
    return -1;
}

// The id is the pointer's distance from the table start, so the pointer must lie in the current
// table.
int GroupGetId(const Group *group)
{
    OV_CHECK(Enterprise.groups != nullptr, "Enterprise.groups != NULL", GROUP_SOURCE, __LINE__);
    return (int)(group - Enterprise.groups);
}

void GroupAddUser(Group *group, int userId)
{
    OV_CHECK(group != nullptr, "group != NULL", GROUP_SOURCE, __LINE__);
    OV_CHECK(Enterprise.numGroups, "Enterprise.numGroups", GROUP_SOURCE, __LINE__);
    IDSetAdd(group->members, userId);
    User *user = UserGetById(userId);
    // A user without a DACGroups set is recorded on the group's side alone.
    if (user->DACGroups)
        IDSetAdd(user->DACGroups, GroupGetId(group));
    GroupUpdateDependentRights(group);
}

void GroupRemoveUser(Group *group, int userId)
{
    OV_CHECK(group != nullptr, "group != NULL", GROUP_SOURCE, __LINE__);
    OV_CHECK(Enterprise.numGroups, "Enterprise.numGroups", GROUP_SOURCE, __LINE__);
    IDSetRemove(group->members, userId);
    User *user = UserGetById(userId);
    if (user->DACGroups)
        IDSetRemove(user->DACGroups, GroupGetId(group));
    // Dependent entries are found by the group's grants and not by its members, so those that
    // served the removed user are still reached.
    GroupUpdateDependentRights(group);
}

bool GroupHasUser(Group *group, int userId)
{
    OV_CHECK(group != nullptr, "group != NULL", GROUP_SOURCE, __LINE__);
    OV_CHECK(Enterprise.numGroups, "Enterprise.numGroups", GROUP_SOURCE, __LINE__);
    OV_CHECK(Enterprise.numUsers, "Enterprise.numUsers", GROUP_SOURCE, __LINE__);
    return IDSetIsMember(group->members, userId);
}

bool GroupIsInUse(Group *group)
{
    int groupId = GroupGetId(group);
    for (int i = 0; i < IDSetSize(Enterprise.userIds); i++) {
        User *user = UserGetById(IDSetGet(Enterprise.userIds, i));
        if (UserIsWorker(user) && user->DACGroups && IDSetIsMember(user->DACGroups, groupId))
            return true;
    }
    return false;
}

bool GroupIsPublic(const Group *group)
{
    return GroupGetId(group) == GroupFind("Public");
}

int GroupGetDomain(Group *group)
{
    if (group->Domain[0])
        return DomainFind(group->Domain);
    return ZoneGetDomain(INVALID_ID);
}

// The groups whose recomputation waits; null when none is held.
static IDSet *heldGroups = nullptr;

// Holds do not nest: a second one keeps the set already there, and a single release ends both.
void GroupRefreshHold()
{
    if (!heldGroups)
        heldGroups = IDSetCreate(1);
}

void GroupRefreshRelease()
{
    if (!heldGroups)
        return;
    IDSet *held = heldGroups;
    // Cleared before the loop, or GroupUpdateDependentRights would only put the ids back into the
    // set and recompute nothing.
    heldGroups = nullptr;
    for (int i = 0; i < IDSetSize(held); i++) {
        int id = IDSetGet(held, i);
        // The range is tested first because GroupGetById fails its check on an id beyond the
        // table.
        Group *group = id < Enterprise.totalGroups ? GroupGetById(id) : nullptr;
        if (group)
            GroupUpdateDependentRights(group);
    }
    IDSetDestroy(held);
}

void GroupUpdateDependentRights(Group *group)
{
    int groupId = GroupGetId(group);
    if (heldGroups) {
        IDSetAdd(heldGroups, groupId);
        return;
    }
    for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
        Computer *computer = ComputerGetById(IDSetGet(Enterprise.computerIds, i));
        if (!computer || !computer->accessEntries)
            continue;
        Rights *entries = (Rights *)computer->accessEntries;
        for (int e = 0; e < computer->maxAccesses; e++)
            if (RightsGroupHasAny(&entries[e], groupId))
                RightsUpdate(&entries[e]);
    }
    for (int i = 0; i < IDSetSize(Enterprise.assetIds); i++) {
        Asset *asset = AssetGetById(IDSetGet(Enterprise.assetIds, i));
        if (asset && asset->rights && RightsGroupHasAny(asset->rights, groupId))
            RightsUpdate(asset->rights);
    }
}
