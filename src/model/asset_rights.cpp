// The access lists of an asset on its component.
#include "model/asset_rights.h"

#include "base/call_record.h"
#include "base/idset.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/group.h"
#include "model/rights.h"
#include "model/user.h"

namespace {

// Derives an asset's access records from one another. AssetUpdateActualAccessList turns the wished
// AccessList into the ActualAccessList that the computer's accounts can carry, and
// AssetUpdateEffectiveRights turns that into the effective rights and the sets of unreachable
// users and groups. Neither calls the other, so after a change to the wish they must run in that
// order. Each group's actualAssets set mirrors the ActualAccessList and has to be kept in step
// with it.
bool HoldsRights(const Rights *rights, int userId)
{
    return RightsGetUserMask(rights, userId) != 0 || RightsGetUserDontCareMask(rights, userId) != 0;
}

// Removes as well as adds, so a group that lost its entry when the list was rebuilt also loses the
// asset from its set.
void SyncActualAssets(Asset *asset)
{
    int assetId = AssetGetId(asset);
    for (int i = 0; i < IDSetSize(Enterprise.groupIds); i++) {
        int groupId = IDSetGet(Enterprise.groupIds, i);
        Group *group = GroupGetById(groupId);
        if (!group)
            continue;
        if (RightsGroupHasAny(asset->ActualAccessList, groupId))
            IDSetAdd(group->actualAssets, assetId);
        else
            IDSetRemove(group->actualAssets, assetId);
    }
}

// The record cleared and granted group alone, with every right (nothing
// granted when group is below 0). A placed asset is made public when its
// computer is built and again when the loader's last pass applies the
// computers' settings; a record that already reads as the remake would
// leave it (the same members at the same capacities) is kept as it is.
void MakeGroupOnly(Rights *rights, int group)
{
    if (RightsIsGroupOnly(rights, group))
        return;
    RightsClear(rights);
    if (group >= 0)
        RightsAddGroup(rights, group, RIGHTS_MASK_ALL);
}

}  // namespace

// Rebuilds the record from nothing: first the users' own entries, then Public, then the other
// groups, whose rights are spread over their members as user grants. The group pass reads
// don't-care bits that the user pass copied, so the order must stay.
void AssetUpdateEffectiveRights(Asset *asset)
{
    RecordCall("AssetUpdateEffectiveRights");
    if (!asset)
        return;
    Rights *rights = asset->rights;
    const Rights *actual = asset->ActualAccessList;
    IDSetClear(asset->unreachableUsers);
    IDSetClear(asset->unreachableGroups);
    RightsClear(rights);
    Computer *computer = asset->computerId != INVALID_ID ? ComputerGetById(asset->computerId) : nullptr;
    if (!computer) {
        // An asset without a computer grants nothing, but the effective sets still have to be
        // computed from the emptied grants.
        RightsUpdate(rights);
        return;
    }
    // The grant sets are filled first and the effective sets computed once
    // at the end.  Every live user, whatever his id (removals leave gaps).
    for (int i = 0; i < IDSetSize(Enterprise.userIds); i++) {
        int userId = IDSetGet(Enterprise.userIds, i);
        User *user = UserGetById(userId);
        // Users with this job get every right, whatever the list says and without an account on
        // the computer.
        if (user->jobDesc == USERJOB_ZONE) {
            RightsGrantUser(rights, userId, RIGHTS_MASK_ALL);
        } else if (ComputerHasLocalUser(computer, userId) || ComputerEffectiveProfileAdmitsUser(computer, userId)) {
            RightsCopyUserEntries(rights, actual, userId);
        } else if (HoldsRights(actual, userId)) {
            IDSetAdd(asset->unreachableUsers, userId);
        }
    }
    // Public is copied as a group entry and needs no local group on the computer. The loop below
    // skips it for that reason.
    int publicId = GroupFind("Public");
    if (publicId >= 0)
        RightsCopyGroupEntries(rights, actual, publicId);
    for (int i = 0; i < IDSetSize(Enterprise.groupIds); i++) {
        int groupId = IDSetGet(Enterprise.groupIds, i);
        Group *group = GroupGetById(groupId);
        if (!group || groupId == publicId)
            continue;
        int groupMask = RightsGetGroupMask(actual, groupId);
        if (!ComputerHasLocalGroup(computer, groupId)) {
            if (groupMask != 0)
                IDSetAdd(asset->unreachableGroups, groupId);
            continue;
        }
        for (int m = 0; m < IDSetSize(group->members); m++) {
            int memberId = IDSetGet(group->members, m);
            // Asked of the actual list, not of the record being built, so a grant from an earlier
            // group does not count as an own entry and the rights of several groups add up.
            bool noOwnEntry = RightsGetUserMask(actual, memberId) == 0;
            // A member's own entry outranks the group except where it is marked don't-care. With
            // group mask 6, own mask 4 and don't-care 2, bit 4 is skipped, while bit 2 is granted
            // and its don't-care mark removed.
            for (int r = 0; r < RIGHTS_COUNT; r++) {
                int bit = RightsBit(r);
                if (!(groupMask & bit))
                    continue;
                // Read afresh for each right, because the turn before may have cleared a bit.
                int dontCare = RightsGetUserDontCareMask(rights, memberId);
                if (!noOwnEntry && !(dontCare & bit))
                    continue;
                RightsGrantUser(rights, memberId, bit);
                if (dontCare & bit)
                    RightsMarkUserDontCare(rights, memberId, dontCare & ~bit);
            }
        }
    }
    RightsUpdate(rights);
}

void AssetUpdateActualAccessList(Computer *computer, Asset *asset)
{
    RecordCall("AssetUpdateActualAccessList");
    if (!computer || !asset)
        return;
    Rights *actual = asset->ActualAccessList;
    const Rights *wish = asset->AccessList;
    int assetId = AssetGetId(asset);
    RightsClear(actual);
    for (int i = 0; i < IDSetSize(Enterprise.userIds); i++) {
        int userId = IDSetGet(Enterprise.userIds, i);
        User *user = UserGetById(userId);
        // Stays -1 for ordinary users. A server user counts as one only on a computer that has the
        // matching software type, 0 for web and 2 for e-mail.
        int serverType = -1;
        if (UserIsWebServer(user) && ComputerHasSoftwareType(computer, 0))
            serverType = 0;
        else if (UserIsEmailServer(user) && ComputerHasSoftwareType(computer, 2))
            serverType = 2;
        if (serverType >= 0) {
            // A server user's rights come from the first matching goal, not from the wish. Without
            // such a goal the mode stays 0 and he gets no entry at all.
            int mode = 0;
            if (AssetGoalFindForType(assetId, serverType, &mode) && mode)
                RightsAddUser(actual, userId, mode);
        } else if (ComputerHasLocalUser(computer, userId)) {
            RightsCopyUserEntries(actual, wish, userId);
        }
    }
    int publicId = GroupFind("Public");
    for (int i = 0; i < IDSetSize(Enterprise.groupIds); i++) {
        int groupId = IDSetGet(Enterprise.groupIds, i);
        Group *group = GroupGetById(groupId);
        if (!group)
            continue;
        if (groupId == publicId || ComputerHasLocalGroup(computer, groupId)) {
            RightsCopyGroupEntries(actual, wish, groupId);
            continue;
        }
        int groupMask = RightsGetGroupMask(wish, groupId);
        if (!groupMask)
            continue;
        // The computer doesn't know this group, so its mask goes to members one by one. With mask
        // 3, a member with a local account and no wished rights gets 3; one whose own wished mask
        // is 1 keeps that, and one without an account gets nothing.
        for (int m = 0; m < IDSetSize(group->members); m++) {
            int memberId = IDSetGet(group->members, m);
            if (ComputerHasLocalUser(computer, memberId) && RightsGetUserMask(wish, memberId) == 0)
                RightsAddUser(actual, memberId, groupMask);
        }
    }
    RightsUpdate(actual);
    // Must follow the last change to the actual list, which it reads to update the groups.
    SyncActualAssets(asset);
}

// The wish is not touched, so a later AssetUpdateActualAccessList replaces the public access with
// the wished one.
void AssetMakePublic(Asset *asset)
{
    RecordCall("AssetMakePublic");
    if (!asset || !AssetIsPlaced(AssetGetId(asset)))
        return;
    int publicId = GroupFind("Public");
    MakeGroupOnly(asset->rights, publicId);
    MakeGroupOnly(asset->ActualAccessList, publicId);
    SyncActualAssets(asset);
}

// Edits the wish alone, and a mask of 0 removes the entry. The change reaches the computer's list
// and the effective rights only through the two update functions.
void AssetSetGroupRights(Asset *asset, int groupId, int mask)
{
    if (mask)
        RightsAddGroup(asset->AccessList, groupId, mask);
    else
        RightsRemoveGroup(asset->AccessList, groupId);
}

void AssetSetUserRights(Asset *asset, int userId, int mask)
{
    if (mask)
        RightsAddUser(asset->AccessList, userId, mask);
    else
        RightsRemoveUser(asset->AccessList, userId);
}

// A grant goes to the actual list only and becomes effective with the next
// AssetUpdateEffectiveRights. A removal also leaves the effective record at once, but rights
// already spread to members are user grants there and need that same update.
void AssetSetActualGroupRights(Asset *asset, int groupId, int mask)
{
    Group *group = GroupGetById(groupId);
    int assetId = AssetGetId(asset);
    if (mask) {
        if (group)
            IDSetAdd(group->actualAssets, assetId);
        RightsAddGroup(asset->ActualAccessList, groupId, mask);
    } else {
        if (group)
            IDSetRemove(group->actualAssets, assetId);
        RightsRemoveGroup(asset->rights, groupId);
        RightsRemoveGroup(asset->ActualAccessList, groupId);
    }
}

// Works like the group version, but there is no actualAssets set to keep in step for a user.
void AssetSetActualUserRights(Asset *asset, int userId, int mask)
{
    if (mask) {
        RightsAddUser(asset->ActualAccessList, userId, mask);
    } else {
        RightsRemoveUser(asset->rights, userId);
        RightsRemoveUser(asset->ActualAccessList, userId);
    }
}
