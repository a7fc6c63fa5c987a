// Access lists with their effective rights (source "game\rights"). One
// record is an asset's access list, effective rights or actual access list,
// or a computer's access entry (LOCAL, REMOTE, one per connected network).
// Principals are user and group ids; masks are plain (0..15) unless said.
#pragma once
#include <cstdint>

#include "model/enterprise.h"
#include "model/rights_mask.h"

enum {
    RIGHTS_OWNER_COMPUTER = 2,     // a computer's LOCAL or REMOTE entry
    RIGHTS_OWNER_NETWORK = 3,      // a per-network access entry
    RIGHTS_OWNER_ASSET = 5,
    // connectType of an access entry
    CONNECT_UNUSABLE = -1,         // labels incomplete; the initial value
    CONNECT_SINGLE_LABEL = 0,
    CONNECT_LABEL_RANGE = 1,       // a multilevel channel
    CONNECT_RIGHTS_ONLY = 2,       // the OS enforces no labels
    RIGHTS_NO_LABEL = INVALID_ID,  // label fields of a rights record
};

struct Rights {
    int32_t ownerId;
    int32_t ownerKind;
    int32_t computerId;            // INVALID_ID for an unplaced asset
    int32_t otherMask;             // kept for Unix-style account entries
    IDSet *labelSet;
    IDSet *grantGroups[RIGHTS_COUNT];
    IDSet *grantUsers[RIGHTS_COUNT];
    IDSet *effectiveUsers[RIGHTS_COUNT];   // computed by RightsUpdate
    IDSet *dontCareUsers[RIGHTS_COUNT];
    IDSet *dontCareGroups[RIGHTS_COUNT];   // recorded, never read
    IDSet *excludedUsers;          // denied users
    IDSet *excludedGroups;         // denied groups
    IDSet *labelSetCopy;
    int32_t connectType;
    int32_t maxSecrecyLabel;
    int32_t minSecrecyLabel;
    int32_t maxIntegrityLabel;
    int32_t minIntegrityLabel;
    int32_t secrecyLabel;          // an asset's secrecy label lives here
    int32_t integrityLabel;
};

// Life and copies.
void RightsInit(Rights *rights, int ownerId, int ownerKind, int computerId);
// As RightsInit, but reuses the record's sets (emptied) where it has them.
void RightsInitAccessEntry(Rights *rights, int ownerId, int ownerKind, int computerId);
void RightsFree(Rights *rights);
void RightsCopy(Rights *dst, const Rights *src);
void RightsCopyAccessEntry(Rights *dst, const Rights *src);
void RightsCopyUserEntries(Rights *dst, const Rights *src, int user);
void RightsCopyGroupEntries(Rights *dst, const Rights *src, int group);

// Recomputes the effective sets.
void RightsUpdate(Rights *rights);

// Changes; each ends with RightsUpdate unless said.
void RightsSetUser(Rights *rights, int user, int mask);
void RightsAddUser(Rights *rights, int user, int combinedMask);
// The grant (and don't-care) sets alone, without recomputing the effective
// sets: for a caller that fills a record and then calls RightsUpdate once.
// A mask of 0 changes nothing; a don't-care mask of 0 clears the marks.
void RightsGrantUser(Rights *rights, int user, int combinedMask);
void RightsMarkUserDontCare(Rights *rights, int user, int mask);
void RightsRemoveUser(Rights *rights, int user);
void RightsSetUserDontCare(Rights *rights, int user, int mask);
void RightsRemoveUserDontCare(Rights *rights, int user);
void RightsExcludeUser(Rights *rights, int user);
void RightsUnexcludeUser(Rights *rights, int user);
void RightsSetGroup(Rights *rights, int group, int mask);
void RightsAddGroup(Rights *rights, int group, int combinedMask);
void RightsRemoveGroup(Rights *rights, int group);
void RightsExcludeGroup(Rights *rights, int group);
void RightsUnexcludeGroup(Rights *rights, int group);   // no recomputation
void RightsClear(Rights *rights);
// kind 0 secrecy, 1 integrity; sets connectType (see the source).
void RightsSetLabel(Rights *rights, int kind, int clearanceId);
void RightsRemoveSecrecyLabels(Rights *rights);
void RightsRemoveIntegrityLabels(Rights *rights);
void RightsSetOtherMask(Rights *rights, int mask);

// Queries.
int RightsGetGroupMask(const Rights *rights, int group);
int RightsGetUserMask(const Rights *rights, int user);
int RightsGetUserDontCareMask(const Rights *rights, int user);   // unshifted
int RightsGetEffectiveMask(const Rights *rights, int user);
// RightsGetEffectiveMask(rights, user) & mask is not 0, reading only the
// sets of the rights in mask.
bool RightsHaveEffective(const Rights *rights, int user, int mask);
int RightsGetUserMaskFull(const Rights *rights, int user);
bool RightsGroupHasAny(const Rights *rights, int group);
// The record is what RightsClear and then RightsAddGroup(group, every right)
// leave (with group below 0: what RightsClear leaves): no user granted,
// marked or denied, no group denied, group alone granted each right and the
// effective sets holding its members now. The label fields, the group marks
// and the labels' sets, which neither call touches, are not read.
bool RightsIsGroupOnly(const Rights *rights, int group);
// New sets the caller frees.
IDSet *RightsGetUsers(const Rights *rights);
IDSet *RightsGetDontCareUsers(const Rights *rights);
IDSet *RightsGetGroups(const Rights *rights);
// Some user, denied in neither record, holds every right of wanted in both.
bool RightsCovers(const Rights *rightsA, const Rights *rightsB, int wanted);
// The same answer, with what the first record says kept while key stays
// (0: read afresh). For a caller that knows the record and the groups it
// names stay as they were while its key holds.
bool RightsCoversKeyed(const Rights *rightsA, const Rights *rightsB, int wanted, uint64_t key);

// The access-list screens name the don't-care marks "deny"; these are the
// same operations under those names.
inline void RightsSetUserDeny(Rights *rights, int user, int mask) { RightsSetUserDontCare(rights, user, mask); }
inline void RightsRemoveUserDeny(Rights *rights, int user) { RightsRemoveUserDontCare(rights, user); }
inline int RightsGetUserDenyMask(const Rights *rights, int user) { return RightsGetUserDontCareMask(rights, user); }
inline IDSet *RightsGetDeniedUsers(const Rights *rights) { return RightsGetDontCareUsers(rights); }
