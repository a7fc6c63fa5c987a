// Access lists: grants, don't-care marks, denials, labels and the effective
// sets computed from them.
#include "model/rights.h"

#include <cstring>
#include <vector>

#include "base/check.h"
#include "base/idset.h"
#include "model/clearance.h"
#include "model/enterprise.h"
#include "model/group.h"

// Holds access lists and answers who may do what under them. Grants, user don't-care marks and
// denials are the inputs, from which RightsUpdate recomputes the effective user sets, reading
// group members as they are at that moment. Calls such as RightsSetUser end in that step, but
// RightsGrantUser, RightsMarkUserDontCare and the two calls copying one principal's entries do
// not, so their caller must run RightsUpdate before effective rights are read. RightsCovers works
// from the inputs instead, comparing two records through per-user marks, with plain set operations
// as the fallback.
static const char *const RIGHTS_SOURCE = "game\\rights";

static void CheckPlainMask(int mask, int line)
{
    OV_CHECK((mask >= 0) && (mask <= RIGHTS_MASK_ALL), "(rightsMask >= 0) && (rightsMask <= RIGHTS_MASK_ALL)",
             RIGHTS_SOURCE, line);
}

static void ResetSet(IDSet **set)
{
    if (*set)
        IDSetClear(*set);
    else
        *set = IDSetCreate(1);
}

static void DestroySet(IDSet **set)
{
    if (*set)
        IDSetDestroy(*set);
    *set = nullptr;
}

// Every set of the record, in record order.
static int RecordSets(Rights *rights, IDSet ***sets)
{
    int n = 0;
    sets[n++] = &rights->labelSet;
    for (int r = 0; r < RIGHTS_COUNT; r++) sets[n++] = &rights->grantGroups[r];
    for (int r = 0; r < RIGHTS_COUNT; r++) sets[n++] = &rights->grantUsers[r];
    for (int r = 0; r < RIGHTS_COUNT; r++) sets[n++] = &rights->effectiveUsers[r];
    for (int r = 0; r < RIGHTS_COUNT; r++) sets[n++] = &rights->dontCareUsers[r];
    for (int r = 0; r < RIGHTS_COUNT; r++) sets[n++] = &rights->dontCareGroups[r];
    sets[n++] = &rights->excludedUsers;
    sets[n++] = &rights->excludedGroups;
    sets[n++] = &rights->labelSetCopy;
    return n;
}

// The two label sets, five rows of RIGHTS_COUNT sets and the two exclusion sets: 2 + 5 * 4 + 2 =
// 24. It sizes the stack arrays RecordSets fills, so it must grow with any set added there.
enum { RECORD_SET_COUNT = 24 };

// A fresh record carries no label and is CONNECT_UNUSABLE until RightsSetLabel finds its labels
// complete.
static void SetWords(Rights *rights, int ownerId, int ownerKind, int computerId)
{
    rights->ownerId = ownerId;
    rights->ownerKind = ownerKind;
    rights->computerId = computerId;
    rights->otherMask = 0;
    rights->connectType = CONNECT_UNUSABLE;
    rights->maxSecrecyLabel = RIGHTS_NO_LABEL;
    rights->minSecrecyLabel = RIGHTS_NO_LABEL;
    rights->maxIntegrityLabel = RIGHTS_NO_LABEL;
    rights->minIntegrityLabel = RIGHTS_NO_LABEL;
    rights->secrecyLabel = RIGHTS_NO_LABEL;
    rights->integrityLabel = RIGHTS_NO_LABEL;
}

// The memset makes every set pointer null, so the call below creates new sets. On a record that
// already owns sets they would be lost undestroyed; RightsInitAccessEntry alone is the way to
// start such a record over.
void RightsInit(Rights *rights, int ownerId, int ownerKind, int computerId)
{
    memset(rights, 0, sizeof *rights);
    RightsInitAccessEntry(rights, ownerId, ownerKind, computerId);
}

// Empties the sets a record already has and creates the missing ones. Each set pointer must
// therefore be null or live on entry.
void RightsInitAccessEntry(Rights *rights, int ownerId, int ownerKind, int computerId)
{
    IDSet **sets[RECORD_SET_COUNT];
    int n = RecordSets(rights, sets);
    for (int i = 0; i < n; i++)
        ResetSet(sets[i]);
    SetWords(rights, ownerId, ownerKind, computerId);
}

void RightsFree(Rights *rights)
{
    if (!rights)
        return;
    IDSet **sets[RECORD_SET_COUNT];
    int n = RecordSets(rights, sets);
    for (int i = 0; i < n; i++)
        DestroySet(sets[i]);
    memset(rights, 0, sizeof *rights);
}

// The label fields and connectType are not among the copied words: the destination keeps its own.
static void CopyWords(Rights *dst, const Rights *src)
{
    dst->ownerId = src->ownerId;
    dst->ownerKind = src->ownerKind;
    dst->computerId = src->computerId;
    dst->otherMask = src->otherMask;
}

// The destination must already be initialised, because the members are copied into its existing
// sets. Effective sets are not copied but recomputed at the end, so they reflect the groups'
// present members.
void RightsCopy(Rights *dst, const Rights *src)
{
    CopyWords(dst, src);
    for (int r = 0; r < RIGHTS_COUNT; r++) {
        IDSetCopy(dst->grantGroups[r], src->grantGroups[r]);
        IDSetCopy(dst->grantUsers[r], src->grantUsers[r]);
        IDSetCopy(dst->dontCareUsers[r], src->dontCareUsers[r]);
    }
    IDSetCopy(dst->labelSet, src->labelSet);
    IDSetCopy(dst->labelSetCopy, src->labelSetCopy);
    IDSetCopy(dst->excludedUsers, src->excludedUsers);
    IDSetCopy(dst->excludedGroups, src->excludedGroups);
    RightsUpdate(dst);
}

// Takes over owner, other mask and label sets while the destination keeps its own grants, marks
// and denials. The update is needed because the copied computerId decides whether denials are
// stripped from the effective sets.
void RightsCopyAccessEntry(Rights *dst, const Rights *src)
{
    CopyWords(dst, src);
    IDSetCopy(dst->labelSet, src->labelSet);
    IDSetCopy(dst->labelSetCopy, src->labelSetCopy);
    RightsUpdate(dst);
}

// Merges one user's entries: what the destination already holds for him is never removed. The
// effective sets stay stale until the caller runs RightsUpdate, which allows one update after
// copying many users.
void RightsCopyUserEntries(Rights *dst, const Rights *src, int user)
{
    for (int r = 0; r < RIGHTS_COUNT; r++) {
        if (IDSetIsMember(src->grantUsers[r], user))
            IDSetAdd(dst->grantUsers[r], user);
        if (IDSetIsMember(src->dontCareUsers[r], user))
            IDSetAdd(dst->dontCareUsers[r], user);
    }
    if (IDSetIsMember(src->excludedUsers, user))
        IDSetAdd(dst->excludedUsers, user);
}

// The same merge for one group's grants and denial, again without an update.
void RightsCopyGroupEntries(Rights *dst, const Rights *src, int group)
{
    for (int r = 0; r < RIGHTS_COUNT; r++)
        if (IDSetIsMember(src->grantGroups[r], group))
            IDSetAdd(dst->grantGroups[r], group);
    if (IDSetIsMember(src->excludedGroups, group))
        IDSetAdd(dst->excludedGroups, group);
}

// Returns the group's own set, not a copy, so callers may neither change nor destroy it. Null when
// the group is not found.
static IDSet *GroupMembers(int groupId)
{
    Group *group = GroupGetById(groupId);
    return group ? group->members : nullptr;
}

// Merges into out without clearing it first; CoverPrincipals relies on this to gather two rows in
// one set.
static void UnionOf(IDSet *const *sets, IDSet *out)
{
    for (int r = 0; r < RIGHTS_COUNT; r++)
        IDSetUnion(sets[r], nullptr, out);
}

// Group grants come first, then a user's own grants override them, then denials. Say user 7 is in
// a group granted rights 0 and 1, is himself granted right 2, and has right 1 marked don't care.
// Right 0 is taken away, right 1 stays as the group gave it, right 2 is added: he ends with rights
// 1 and 2.
void RightsUpdate(Rights *rights)
{
    for (int r = 0; r < RIGHTS_COUNT; r++) {
        IDSetClear(rights->effectiveUsers[r]);
        // The granted groups are read in place: the merge writes only the
        // effective set, never a group's or the grants.
        IDSet *groups = rights->grantGroups[r];
        for (int i = 0; i < IDSetSize(groups); i++) {
            IDSet *members = GroupMembers(IDSetGet(groups, i));
            if (members)
                IDSetUnion(members, nullptr, rights->effectiveUsers[r]);
        }
    }

    // Most records grant groups alone: with no user granted the explicit
    // users' passes below change nothing.
    bool anyUser = false;
    for (int r = 0; r < RIGHTS_COUNT && !anyUser; r++)
        anyUser = !IDSetIsEmpty(rights->grantUsers[r]);
    // The users with at least one grant of their own. A user who has marks but no grant is not
    // listed, so he keeps whatever his groups give.
    IDSet *explicitUsers = anyUser ? IDSetCreate(1) : nullptr;
    if (explicitUsers)
        UnionOf(rights->grantUsers, explicitUsers);
    for (int r = 0; r < RIGHTS_COUNT && explicitUsers; r++) {
        // Own grants replace the group result instead of adding to it, so an explicit user is
        // first removed from each right, granted or not. A don't-care mark exempts that right and
        // leaves the group's answer standing.
        for (int i = 0; i < IDSetSize(explicitUsers); i++) {
            int user = IDSetGet(explicitUsers, i);
            if (!IDSetIsMember(rights->dontCareUsers[r], user))
                IDSetRemove(rights->effectiveUsers[r], user);
        }
        for (int i = 0; i < IDSetSize(rights->grantUsers[r]); i++) {
            int user = IDSetGet(rights->grantUsers[r], i);
            // A right both granted and marked is not added here: the mark leaves the decision to
            // the groups.
            if (!IDSetIsMember(rights->dontCareUsers[r], user))
                IDSetAdd(rights->effectiveUsers[r], user);
        }
    }
    if (explicitUsers)
        IDSetDestroy(explicitUsers);

    // Denials come last so that neither groups nor own grants can bring a denied user back. A
    // record without a computer skips this, which is why the effective readers test excludedUsers
    // themselves.
    if (rights->computerId != INVALID_ID && !IDSetIsEmpty(rights->excludedUsers)) {
        for (int i = 0; i < IDSetSize(rights->excludedUsers); i++) {
            int user = IDSetGet(rights->excludedUsers, i);
            for (int r = 0; r < RIGHTS_COUNT; r++)
                IDSetRemove(rights->effectiveUsers[r], user);
        }
    }
}

// Replaces the user's grants with exactly the plain mask; don't-care marks are untouched. Zero
// means removal, which runs its own update.
void RightsSetUser(Rights *rights, int user, int mask)
{
    CheckPlainMask(mask, __LINE__);
    if (mask == 0) {
        RightsRemoveUser(rights, user);
        return;
    }
    for (int r = 0; r < RIGHTS_COUNT; r++) {
        IDSetRemove(rights->grantUsers[r], user);
        if (mask & RightsBit(r))
            IDSetAdd(rights->grantUsers[r], user);
    }
    RightsUpdate(rights);
}

// Adds grants and marks from a combined mask and removes nothing. There is no update, so a caller
// can grant to many users and then pay for RightsUpdate once.
void RightsGrantUser(Rights *rights, int user, int combinedMask)
{
    for (int r = 0; r < RIGHTS_COUNT; r++) {
        if (combinedMask & RightsBit(r))
            IDSetAdd(rights->grantUsers[r], user);
        if (combinedMask & (RightsBit(r) << RIGHTS_DONT_CARE_SHIFT))
            IDSetAdd(rights->dontCareUsers[r], user);
    }
}

// Sets the marks to exactly the plain mask, clearing those not in it. The caller owes a
// RightsUpdate, as after RightsGrantUser.
void RightsMarkUserDontCare(Rights *rights, int user, int mask)
{
    for (int r = 0; r < RIGHTS_COUNT; r++) {
        if (mask & RightsBit(r))
            IDSetAdd(rights->dontCareUsers[r], user);
        else
            IDSetRemove(rights->dontCareUsers[r], user);
    }
}

void RightsAddUser(Rights *rights, int user, int combinedMask)
{
    // A zero mask withdraws the user's grants rather than adding nothing.
    if (combinedMask == 0) {
        RightsRemoveUser(rights, user);
        return;
    }
    RightsGrantUser(rights, user, combinedMask);
    RightsUpdate(rights);
}

// Drops the user's own grants but not his marks or denial. Without own grants he is no longer an
// explicit user, so his groups' rights apply to him again and removal can widen his access.
void RightsRemoveUser(Rights *rights, int user)
{
    for (int r = 0; r < RIGHTS_COUNT; r++)
        IDSetRemove(rights->grantUsers[r], user);
    RightsUpdate(rights);
}

void RightsSetUserDontCare(Rights *rights, int user, int mask)
{
    CheckPlainMask(mask, __LINE__);
    if (mask == 0) {
        RightsRemoveUserDontCare(rights, user);
        return;
    }
    RightsMarkUserDontCare(rights, user, mask);
    RightsUpdate(rights);
}

void RightsRemoveUserDontCare(Rights *rights, int user)
{
    for (int r = 0; r < RIGHTS_COUNT; r++)
        IDSetRemove(rights->dontCareUsers[r], user);
    RightsUpdate(rights);
}

// The denial goes in before the removal because the removal runs the update, which must already
// see it. The user's own grants are gone for good: lifting the denial gives back only what his
// groups grant.
void RightsExcludeUser(Rights *rights, int user)
{
    IDSetAdd(rights->excludedUsers, user);
    RightsRemoveUser(rights, user);
}

void RightsUnexcludeUser(Rights *rights, int user)
{
    IDSetRemove(rights->excludedUsers, user);
    RightsUpdate(rights);
}

// Replaces the group's grants with the plain mask, whereas RightsAddGroup keeps the ones already
// there.
void RightsSetGroup(Rights *rights, int group, int mask)
{
    CheckPlainMask(mask, __LINE__);
    if (mask == 0) {
        RightsRemoveGroup(rights, group);
        return;
    }
    GroupGetById(group);
    for (int r = 0; r < RIGHTS_COUNT; r++) {
        if (mask & RightsBit(r))
            IDSetAdd(rights->grantGroups[r], group);
        else
            IDSetRemove(rights->grantGroups[r], group);
    }
    RightsUpdate(rights);
}

void RightsAddGroup(Rights *rights, int group, int combinedMask)
{
    GroupGetById(group);
    if (combinedMask == 0) {
        RightsRemoveGroup(rights, group);
        return;
    }
    for (int r = 0; r < RIGHTS_COUNT; r++) {
        // Example: a grant on right 0 and a mark on right 1 put the group in the grant rows of
        // both rights, and in the don't-care row of right 1 alone.
        bool marked = combinedMask & (RightsBit(r) << RIGHTS_DONT_CARE_SHIFT);
        // For a group a don't-care mark grants the right.
        if ((combinedMask & RightsBit(r)) || marked)
            IDSetAdd(rights->grantGroups[r], group);
        if (marked)
            IDSetAdd(rights->dontCareGroups[r], group);
    }
    RightsUpdate(rights);
}

void RightsRemoveGroup(Rights *rights, int group)
{
    GroupGetById(group);
    for (int r = 0; r < RIGHTS_COUNT; r++)
        IDSetRemove(rights->grantGroups[r], group);
    RightsUpdate(rights);
}

// Access ends because the grants are removed; RightsUpdate never reads excludedGroups.
void RightsExcludeGroup(Rights *rights, int group)
{
    IDSetAdd(rights->excludedGroups, group);
    RightsRemoveGroup(rights, group);
}

// Needs no update, as the effective sets do not depend on excludedGroups. The grants dropped by
// the exclusion do not come back.
void RightsUnexcludeGroup(Rights *rights, int group)
{
    IDSetRemove(rights->excludedGroups, group);
}

void RightsClear(Rights *rights)
{
    IDSetClear(rights->excludedUsers);
    IDSetClear(rights->excludedGroups);
    for (int r = 0; r < RIGHTS_COUNT; r++) {
        IDSetClear(rights->grantGroups[r]);
        IDSetClear(rights->grantUsers[r]);
        // Cleared directly in place of an update: with no grants left the computed sets would be
        // empty anyway. Labels and owner words are kept.
        IDSetClear(rights->effectiveUsers[r]);
        IDSetClear(rights->dontCareUsers[r]);
    }
}

// Kind 0 is secrecy and any other kind is taken as integrity.
void RightsSetLabel(Rights *rights, int kind, int clearanceId)
{
    int other;
    int otherLabel;
    if (kind == 0) {
        rights->secrecyLabel = clearanceId;
        other = 1;
        otherLabel = rights->integrityLabel;
    } else {
        rights->integrityLabel = clearanceId;
        other = 0;
        otherLabel = rights->secrecyLabel;
    }
    // The record becomes usable once the other label is set or its clearance type does not exist.
    // With both types present, setting secrecy first leaves CONNECT_UNUSABLE, and setting
    // integrity afterwards gives CONNECT_SINGLE_LABEL.
    rights->connectType = (ClearanceTypeExists(other) && otherLabel == RIGHTS_NO_LABEL) ? CONNECT_UNUSABLE
                                                                                      : CONNECT_SINGLE_LABEL;
}

static void RemoveLabelsOfType(Rights *rights, IDSet *set, int type)
{
    // The walk goes over a copy because members are removed from the set itself, which would shift
    // the positions still to be visited.
    IDSet *copy = IDSetClone(set);
    for (int i = 0; i < IDSetSize(copy); i++) {
        int id = IDSetGet(copy, i);
        Clearance *clearance = ClearanceGetById(id);
        OV_CHECK(clearance != nullptr, "clearance != NULL", RIGHTS_SOURCE, __LINE__);
        if (clearance->type == type) {
            IDSetRemove(set, id);
            RightsUpdate(rights);
        }
    }
    IDSetDestroy(copy);
}

// Type 0 is secrecy and type 1, below, is integrity. The labels are kept in two sets, and both
// have to be cleaned to stay in step.
void RightsRemoveSecrecyLabels(Rights *rights)
{
    RemoveLabelsOfType(rights, rights->labelSet, 0);
    RemoveLabelsOfType(rights, rights->labelSetCopy, 0);
}

void RightsRemoveIntegrityLabels(Rights *rights)
{
    RemoveLabelsOfType(rights, rights->labelSet, 1);
    RemoveLabelsOfType(rights, rights->labelSetCopy, 1);
}

void RightsSetOtherMask(Rights *rights, int mask)
{
    OV_CHECK(rights != nullptr, "rights != NULL", RIGHTS_SOURCE, __LINE__);
    rights->otherMask = mask;
}

static int MaskOf(IDSet *const *sets, int id)
{
    int mask = 0;
    for (int r = 0; r < RIGHTS_COUNT; r++)
        if (IDSetIsMember(sets[r], id))
            mask |= RightsBit(r);
    return mask;
}

int RightsGetGroupMask(const Rights *rights, int group)
{
    return MaskOf(rights->grantGroups, group);
}

// The user's direct grants alone, without groups or denials. RightsGetEffectiveMask gives the
// computed result.
int RightsGetUserMask(const Rights *rights, int user)
{
    return MaskOf(rights->grantUsers, user);
}

int RightsGetUserDontCareMask(const Rights *rights, int user)
{
    return MaskOf(rights->dontCareUsers, user);
}

int RightsGetEffectiveMask(const Rights *rights, int user)
{
    // Tested here as well because RightsUpdate leaves denied users in the effective sets of a
    // record that has no computer.
    if (IDSetIsMember(rights->excludedUsers, user))
        return 0;
    return MaskOf(rights->effectiveUsers, user);
}

// One right of the mask is enough. Asked for rights 0 and 1, a user who holds right 1 alone gets
// true.
bool RightsHaveEffective(const Rights *rights, int user, int mask)
{
    if (IDSetIsMember(rights->excludedUsers, user))
        return false;
    // A set outside mask is asked only when missing, as the full mask would.
    bool hit = false;
    for (int r = 0; r < RIGHTS_COUNT; r++) {
        IDSet *set = rights->effectiveUsers[r];
        if (set && !(RightsBit(r) & mask))
            continue;
        if (IDSetIsMember(set, user))
            hit = true;
    }
    return hit;
}

// Computed from the inputs, so it does not wait for RightsUpdate. Any own grant decides alone;
// otherwise the grants of all the user's groups are joined. Don't-care marks are ignored, so user
// 7 of the example at RightsUpdate has right 2 here, not rights 1 and 2.
int RightsGetUserMaskFull(const Rights *rights, int user)
{
    if (!rights || IDSetIsMember(rights->excludedUsers, user))
        return 0;
    int mask = RightsGetUserMask(rights, user);
    if (mask != 0)
        return mask;
    IDSet *groups = RightsGetGroups(rights);
    for (int i = 0; i < IDSetSize(groups); i++) {
        int group = IDSetGet(groups, i);
        IDSet *members = GroupMembers(group);
        if (members && IDSetIsMember(members, user))
            mask |= RightsGetGroupMask(rights, group);
    }
    IDSetDestroy(groups);
    return mask;
}

// The members of a and b, compared as their two runs of slots.
static bool SameMembers(IDSet *a, IDSet *b)
{
    int32_t n = IDSetSize(a);
    if (n != IDSetSize(b))
        return false;
    // The members occupy the last n slots of items, so each run starts at capacity - n, and the
    // two capacities may differ. Being sorted, equal sets have equal runs.
    return n == 0 || memcmp(a->items + a->capacity - n, b->items + b->capacity - n, sizeof(int32_t) * (size_t)n) == 0;
}

// True when each right is granted to this group and no other, no user has grants, marks or
// denials, and the effective sets already match the group's members. A negative group asks instead
// whether the record grants nothing at all. An outdated effective set gives false, so true also
// means that an update would change nothing there.
bool RightsIsGroupOnly(const Rights *rights, int group)
{
    if (!IDSetIsEmpty(rights->excludedUsers) || !IDSetIsEmpty(rights->excludedGroups))
        return false;
    IDSet *members = group >= 0 ? GroupMembers(group) : nullptr;
    for (int r = 0; r < RIGHTS_COUNT; r++) {
        IDSet *groups = rights->grantGroups[r];
        if (!IDSetIsEmpty(rights->grantUsers[r]) || !IDSetIsEmpty(rights->dontCareUsers[r]))
            return false;
        if (group < 0) {
            if (!IDSetIsEmpty(groups) || !IDSetIsEmpty(rights->effectiveUsers[r]))
                return false;
            continue;
        }
        if (IDSetSize(groups) != 1 || IDSetGet(groups, 0) != group)
            return false;
        // A group that is not found has no members, so the effective sets must then be empty.
        if (members ? !SameMembers(rights->effectiveUsers[r], members) : !IDSetIsEmpty(rights->effectiveUsers[r]))
            return false;
    }
    return true;
}

bool RightsGroupHasAny(const Rights *rights, int group)
{
    // Asked of every record when a group's members change: the first grant
    // answers.
    for (int r = 0; r < RIGHTS_COUNT; r++)
        if (IDSetIsMember(rights->grantGroups[r], group))
            return true;
    return false;
}

// Users with own grants only; one who has just don't-care marks is found through
// RightsGetDontCareUsers. The caller destroys the set.
IDSet *RightsGetUsers(const Rights *rights)
{
    IDSet *set = IDSetCreate(1);
    UnionOf(rights->grantUsers, set);
    return set;
}

IDSet *RightsGetDontCareUsers(const Rights *rights)
{
    IDSet *set = IDSetCreate(1);
    UnionOf(rights->dontCareUsers, set);
    return set;
}

IDSet *RightsGetGroups(const Rights *rights)
{
    IDSet *set = IDSetCreate(1);
    UnionOf(rights->grantGroups, set);
    return set;
}

// One record as RightsCovers reads it, over user ids below a bound: the
// users that may carry the wanted rights (granted or marked don't care
// directly, or members of a group granted all of them, less the denied
// ones), and what each user holds in full (RightsGetUserMaskFull).
struct CoverRecord {
    // The vectors are indexed by user id and have the same length, the bound given to
    // ReadCoverRecord.
    std::vector<char> may;
    std::vector<char> denied;
    std::vector<int> userMask;           // the user's own grants
    std::vector<int> groupMask;          // the grants of the user's groups
};

// False when an id falls outside the bound (then the sets are read as
// they are).
static bool Mark(IDSet *set, std::vector<char> &marks, char value)
{
    for (int i = 0; i < IDSetSize(set); i++) {
        int id = IDSetGet(set, i);
        // Negative ids are passed over, not treated as out of bound.
        if (id < 0)
            continue;
        if (id >= (int)marks.size())
            return false;
        marks[(size_t)id] = value;
    }
    return true;
}

// The members of one granted group; false when one falls outside the
// record's bound.
static bool MarkGroupMembers(const Rights *rights, int group, int wanted, CoverRecord *out)
{
    int mask = RightsGetGroupMask(rights, group);
    IDSet *members = GroupMembers(group);
    // All wanted rights must come from this one group. With rights 0 and 1 wanted, a group granted
    // right 0 alone does not carry, while one granted rights 0, 1 and 2 does.
    bool carries = (wanted & mask & RIGHTS_MASK_ALL) == (wanted & RIGHTS_MASK_ALL);
    int bound = (int)out->may.size();
    for (int k = 0; k < IDSetSize(members); k++) {
        int id = IDSetGet(members, k);
        if (id < 0)
            continue;
        if (id >= bound)
            return false;
        // Collected even when the group does not carry, because the full mask joins all of a
        // user's groups. A user marked don't care, with right 0 from one group and right 1 from
        // another, holds both.
        out->groupMask[(size_t)id] |= mask;
        // A group counts where it is granted one of the wanted rights
        // and its grants hold them all.
        if (carries && (mask & wanted & RIGHTS_MASK_ALL))
            out->may[(size_t)id] = 1;
    }
    return true;
}

// On false the marks are only partly written and must not be used; the caller turns to the sets
// instead.
static bool ReadCoverRecord(const Rights *rights, int wanted, int bound, CoverRecord *out)
{
    // Overwrites the vectors left from an earlier read, as records are reused between calls.
    out->may.assign((size_t)bound, 0);
    out->denied.assign((size_t)bound, 0);
    out->userMask.assign((size_t)bound, 0);
    out->groupMask.assign((size_t)bound, 0);
    for (int r = 0; r < RIGHTS_COUNT; r++) {
        if (!Mark(rights->grantUsers[r], out->may, 1) || !Mark(rights->dontCareUsers[r], out->may, 1))
            return false;
        for (int i = 0; i < IDSetSize(rights->grantUsers[r]); i++) {
            int id = IDSetGet(rights->grantUsers[r], i);
            // The index needs no upper check: Mark has just gone through this same set and would
            // have returned false.
            if (id >= 0)
                out->userMask[(size_t)id] |= RightsBit(r);
        }
    }
    // Each group once: a group granted several rights is read where its
    // first right lists it (what is marked does not depend on the order).
    for (int r = 0; r < RIGHTS_COUNT; r++) {
        IDSet *granted = rights->grantGroups[r];
        for (int i = 0; i < IDSetSize(granted); i++) {
            int group = IDSetGet(granted, i);
            if (group < 0)
                continue;
            bool seen = false;
            // Looks for the group in the rows of the earlier rights. MarkGroupMembers already
            // takes the group's whole mask, so a second visit would only repeat the member walk.
            for (int q = 0; q < r && !seen; q++)
                seen = IDSetIsMember(rights->grantGroups[q], group);
            if (!seen && !MarkGroupMembers(rights, group, wanted, out))
                return false;
        }
    }
    return Mark(rights->excludedUsers, out->denied, 1);
}

// Gives what RightsGetUserMaskFull would, from the marks: denial first, then own grants, and
// groups only when there are no own grants.
static int CoverFullMask(const CoverRecord &record, int user)
{
    if (record.denied[(size_t)user])
        return 0;
    int own = record.userMask[(size_t)user];
    return own != 0 ? own : record.groupMask[(size_t)user];
}

// The users of one record that may carry the wanted rights.
static IDSet *CoverPrincipals(const Rights *rights, int wanted)
{
    IDSet *set = IDSetCreate(1);
    UnionOf(rights->grantUsers, set);
    UnionOf(rights->dontCareUsers, set);
    for (int r = 0; r < RIGHTS_COUNT; r++) {
        if (!(wanted & RightsBit(r)))
            continue;
        IDSet *groups = rights->grantGroups[r];
        for (int i = 0; i < IDSetSize(groups); i++) {
            int group = IDSetGet(groups, i);
            if ((RightsGetGroupMask(rights, group) & wanted) != (wanted & RIGHTS_MASK_ALL))
                continue;
            IDSet *members = GroupMembers(group);
            if (members)
                IDSetUnion(members, nullptr, set);
        }
    }
    // Denials are taken out last, after direct entries and group members have been merged. The
    // caller destroys the returned set.
    for (int i = 0; i < IDSetSize(rights->excludedUsers); i++)
        IDSetRemove(set, IDSetGet(rights->excludedUsers, i));
    return set;
}

// RightsCovers over the sets themselves.
static bool RightsCoversBySets(const Rights *rightsA, const Rights *rightsB, int wanted)
{
    IDSet *a = CoverPrincipals(rightsA, wanted);
    IDSet *b = CoverPrincipals(rightsB, wanted);
    bool covered = false;
    if (!IDSetIsEmpty(a) && !IDSetIsEmpty(b)) {
        IDSet *common = IDSetCreate(1);
        IDSetIntersection(a, b, common);
        for (int i = 0; i < IDSetSize(common) && !covered; i++) {
            int user = IDSetGet(common, i);
            // A true result from RightsMaskMissing is taken as the wanted rights being held in
            // full, despite the name. The user must pass on both records; one who passes on each
            // separately with different users does not count.
            if (!RightsMaskMissing(wanted, RightsGetUserMaskFull(rightsA, user), nullptr))
                continue;
            if (RightsMaskMissing(wanted, RightsGetUserMaskFull(rightsB, user), nullptr))
                covered = true;
        }
        IDSetDestroy(common);
    }
    IDSetDestroy(a);
    IDSetDestroy(b);
    return covered;
}

// The largest member of a set, -1 when it is empty (members are sorted).
static int LastMember(IDSet *set)
{
    int n = IDSetSize(set);
    return n > 0 ? IDSetGet(set, n - 1) : -1;
}

// Whether ReadCoverRecord reads the record over ids below the bound: no
// member of its user sets or of its granted groups reaches it.
static bool CoverRecordInBound(const Rights *rights, int bound)
{
    for (int r = 0; r < RIGHTS_COUNT; r++) {
        if (LastMember(rights->grantUsers[r]) >= bound || LastMember(rights->dontCareUsers[r]) >= bound)
            return false;
        IDSet *granted = rights->grantGroups[r];
        for (int i = 0; i < IDSetSize(granted); i++) {
            int group = IDSetGet(granted, i);
            if (group >= 0 && LastMember(GroupMembers(group)) >= bound)
                return false;
        }
    }
    return LastMember(rights->excludedUsers) < bound;
}

static bool CoverGroupCarries(int mask, int wanted)
{
    // The second half rejects a wanted mask without any right in it, for which the first half
    // would be true of every group.
    return (wanted & mask & RIGHTS_MASK_ALL) == (wanted & RIGHTS_MASK_ALL) && (mask & wanted & RIGHTS_MASK_ALL);
}

// One user of a record as ReadCoverRecord marks him: he may carry the
// wanted rights, is not denied, and holds them in full (CoverFullMask).
// Read by look-ups in the record's sets.
static bool CoverUserCarries(const Rights *rights, int wanted, int user)
{
    if (IDSetIsMember(rights->excludedUsers, user))
        return false;
    bool may = false;
    int own = 0, fromGroups = 0;
    for (int r = 0; r < RIGHTS_COUNT; r++) {
        if (IDSetIsMember(rights->grantUsers[r], user)) {
            may = true;
            own |= RightsBit(r);
        }
        if (IDSetIsMember(rights->dontCareUsers[r], user))
            may = true;
        IDSet *granted = rights->grantGroups[r];
        for (int i = 0; i < IDSetSize(granted); i++) {
            int group = IDSetGet(granted, i);
            if (group < 0 || !IDSetIsMember(GroupMembers(group), user))
                continue;
            int mask = RightsGetGroupMask(rights, group);
            // A group granted several rights is met once in each of those rows; joining the same
            // mask again changes nothing, so repeats need no check.
            fromGroups |= mask;
            if (CoverGroupCarries(mask, wanted))
                may = true;
        }
    }
    return may && RightsMaskMissing(wanted, own != 0 ? own : fromGroups, nullptr);
}

// The first record's marks leave the user as one who holds the wanted
// rights in full.
static bool CoverRecordCarries(const CoverRecord &record, int wanted, int user)
{
    return record.may[(size_t)user] && !record.denied[(size_t)user] &&
           RightsMaskMissing(wanted, CoverFullMask(record, user), nullptr);
}

// The second record's users that may carry the wanted rights, each looked
// up in it where the first record's marks leave him, until one holds them
// (1), a few were looked up in vain (-1: read the record in full), or
// none is left (0).
static int CoverLookUp(const CoverRecord &a, const Rights *rightsB, int wanted)
{
    enum { COVER_LOOKUPS_MAX = 4 };
    int looked = 0;
    auto tryUsers = [&](IDSet *set) {
        for (int i = 0; i < IDSetSize(set); i++) {
            int user = IDSetGet(set, i);
            if (user < 0 || !CoverRecordCarries(a, wanted, user))
                continue;
            if (CoverUserCarries(rightsB, wanted, user))
                return 1;
            // Only users the first record lets through count. Three failures with nobody left give
            // 0, a final no; the fourth failure gives -1 even if he was the last candidate, since
            // that is not known here. A user listed in several rows can be counted more than once.
            if (++looked >= COVER_LOOKUPS_MAX)
                return -1;
        }
        return 0;
    };
    for (int r = 0; r < RIGHTS_COUNT; r++) {
        int found = tryUsers(rightsB->grantUsers[r]);
        if (found == 0)
            found = tryUsers(rightsB->dontCareUsers[r]);
        if (found != 0)
            return found;
        IDSet *granted = rightsB->grantGroups[r];
        for (int i = 0; i < IDSetSize(granted); i++) {
            int group = IDSetGet(granted, i);
            // Members of a group that does not carry need no look-up: they qualify only through
            // own grants or marks, which the two calls above already walk.
            if (group < 0 || !CoverGroupCarries(RightsGetGroupMask(rightsB, group), wanted))
                continue;
            found = tryUsers(GroupMembers(group));
            if (found != 0)
                return found;
        }
    }
    return 0;
}

// The first records read under one key: a workstation's entry is the
// first record of every route that leaves it.
struct KeptCoverRecord {
    const Rights *rights;
    int wanted;
    int bound;
    bool inBound;   // what ReadCoverRecord answered
    CoverRecord record;
};

// Entries are matched by address, wanted mask and bound, never by content. The caller must
// therefore change the key whenever a record or a group's members may have changed. The returned
// pointer lasts only until the next call, which may grow the vector or reuse the slot.
static const KeptCoverRecord *KeptCover(const Rights *rights, int wanted, int bound, uint64_t key)
{
    static std::vector<KeptCoverRecord> kept;
    static size_t used = 0;
    static uint64_t keptKey = 0;
    if (key != keptKey) {
        keptKey = key;
        // The entries are forgotten but stay in the vector, so their mark storage is reused under
        // the new key.
        used = 0;
    }
    for (size_t i = 0; i < used; i++) {
        const KeptCoverRecord &k = kept[i];
        if (k.rights == rights && k.wanted == wanted && k.bound == bound)
            return &k;
    }
    enum { KEPT_RECORDS_MAX = 128 };
    // When full it starts again from the first slot, forgetting all 128 entries at once instead of
    // looking for the oldest.
    if (used == KEPT_RECORDS_MAX)
        used = 0;
    if (used == kept.size())
        kept.emplace_back();
    KeptCoverRecord &k = kept[used++];
    k.rights = rights;
    k.wanted = wanted;
    k.bound = bound;
    k.inBound = ReadCoverRecord(rights, wanted, bound, &k.record);
    return &k;
}

// Some user that both records may let carry the wanted rights holds them
// in full on both. Asked at the end of every route (the access table), so
// read as marks per user id where the ids allow: the first record in full
// (kept while the caller's key holds), the second by look-ups of its users
// while the first few answer (most checks pass at the first), else in full.
bool RightsCovers(const Rights *rightsA, const Rights *rightsB, int wanted)
{
    // Key 0 stands for no key: the first record is read afresh on each call.
    return RightsCoversKeyed(rightsA, rightsB, wanted, 0);
}

bool RightsCoversKeyed(const Rights *rightsA, const Rights *rightsB, int wanted, uint64_t key)
{
    // Static so that the mark vectors keep their storage between calls. Two calls must therefore
    // not run at the same time.
    static CoverRecord fresh, b;
    // With no users the bound is 0, and any record naming a user id then goes through the sets.
    int bound = Enterprise.totalUsers > 0 ? Enterprise.totalUsers : 0;
    bool inBound;
    const CoverRecord *first;
    if (key != 0) {
        const KeptCoverRecord *k = KeptCover(rightsA, wanted, bound, key);
        inBound = k->inBound;
        first = &k->record;
    } else {
        inBound = ReadCoverRecord(rightsA, wanted, bound, &fresh);
        first = &fresh;
    }
    const CoverRecord &a = *first;
    // Both records have to fit the bound, since the marks have no place for ids beyond it. The set
    // version gives the same answer without a bound.
    if (!inBound || !CoverRecordInBound(rightsB, bound))
        return RightsCoversBySets(rightsA, rightsB, wanted);
    int found = CoverLookUp(a, rightsB, wanted);
    // 1 and 0 are final answers; just -1, for undecided, goes on to the full read.
    if (found >= 0)
        return found == 1;
    // The result can be ignored because CoverRecordInBound has already passed for this record and
    // bound.
    ReadCoverRecord(rightsB, wanted, bound, &b);
    for (int user = 0; user < bound; user++) {
        if (CoverRecordCarries(a, wanted, user) && CoverRecordCarries(b, wanted, user))
            return true;
    }
    return false;
}
