// The access decision between two access entries, and the user-by-computer
// matrix rebuilt by every full re-evaluation.
#include "model/access_matrix.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/call_record.h"
#include "base/check.h"
#include "base/debug.h"
#include "base/dsboolmap.h"
#include "base/idset.h"
#include "base/mem.h"
#include "model/asset.h"
#include "model/clearance.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/domains.h"
#include "model/network.h"
#include "model/policy.h"
#include "model/rights.h"
#include "model/user.h"
#include "model/zones.h"
#include "model/problem_marks.h"
#include "office/characters.h"
#include "scenario/organization_options.h"
#include "sim/sim_pass.h"

// Decides whether wanted rights on an asset are granted between two computers' network entries,
// and works out which computers each user can log in to. AccessTableCheck looks up both entries,
// settles rights-only cases at once, and otherwise finds effective secrecy and integrity labels,
// turns them into rights masks and weighs these against the wanted rights. The matrix half works
// on the shared Enterprise tables: AccessMatrixAlloc sizes the maps, AccessMatrixBuild refills the
// users' computer sets zone by zone, and UserAccessMatrixDump prints the maps.
static const char *const ACCESS_TABLE_SOURCE = "game\\accessTable";

namespace {

enum {
    MAP_READ = 0,
    DUMP_NAME_WIDTH = 5,
};

// Rights the labels give, by the asset's place against the label.
const int SECRECY_BELOW_SINGLE = RIGHTS_WRITE | RIGHTS_CONTROL;     // 6
const int SECRECY_ABOVE_SINGLE = RIGHTS_READ | RIGHTS_EXECUTE;      // 9

void CheckKind(int kind)
{
    if (kind != CLEARANCE_SECRECY && kind != CLEARANCE_INTEGRITY) {
        debugPrint("ERROR: Unknown clearance type passed\n");
        FatalError("0", ACCESS_TABLE_SOURCE, __LINE__);
    }
}

int SingleOf(const Rights *entry, int kind)
{
    if (!entry)
        return INVALID_ID;
    return kind == CLEARANCE_SECRECY ? entry->secrecyLabel : entry->integrityLabel;
}

int MinOf(const Rights *entry, int kind)
{
    if (!entry)
        return INVALID_ID;
    return kind == CLEARANCE_SECRECY ? entry->minSecrecyLabel : entry->minIntegrityLabel;
}

int MaxOf(const Rights *entry, int kind)
{
    if (!entry)
        return INVALID_ID;
    return kind == CLEARANCE_SECRECY ? entry->maxSecrecyLabel : entry->maxIntegrityLabel;
}

bool Set(int label)
{
    return label != INVALID_ID;
}

int Compare(int base, int challenge)
{
    return ClearanceCompareIds(base, challenge);
}

// At most 0: lower or equal, never "not comparable".
bool AtMost(int base, int challenge)
{
    int cmp = Compare(base, challenge);
    return cmp != INVALID_CLEARANCE_CMP && cmp <= 0;
}

// Turns a rights-only entry into null, so that its label fields stay out of the label comparisons.
const Rights *Usable(const Rights *entry)
{
    return entry && entry->connectType != CONNECT_RIGHTS_ONLY ? entry : nullptr;
}

const Rights *AssetLabels(int assetId)
{
    if (assetId < 0 || assetId >= Enterprise.totalAssets)
        return nullptr;
    Asset *asset = AssetGetById(assetId);
    return asset ? (const Rights *)asset->rights : nullptr;
}

int AssetLabel(int assetId, int kind)
{
    return SingleOf(AssetLabels(assetId), kind);
}

int AssetComputer(int assetId)
{
    if (assetId < 0 || assetId >= Enterprise.totalAssets)
        return INVALID_ID;
    Asset *asset = AssetGetById(assetId);
    return asset ? asset->computerId : INVALID_ID;
}

void *MapAlloc(size_t size)
{
    return memAlloc(gamePoolId, size);
}

void MapFree(void *address)
{
    memFree(address);
}

DSBoolMap *Map(int i)
{
    return (DSBoolMap *)Enterprise.accessMaps[i];
}

User *LiveUser(int id)
{
    if (id < 0 || id >= Enterprise.totalUsers)
        return nullptr;
    User *user = UserGetById(id);
    return user->Name[0] ? user : nullptr;
}

Zone *ZoneOrNone(int id)
{
    return id >= 0 && id < Enterprise.numZones ? ZoneGetById(id) : nullptr;
}

bool ZoneInMainOffice(int zoneId)
{
    return ZoneGetOffsiteOffice(zoneId) == INVALID_ID;
}

}  // namespace

// ---------------------------------------------------------------------------
// The steps of the decision

bool accessTableCheckConnectTypes(Computer *computerA, Computer *computerB, int networkA, int networkB)
{
    Rights *a = ComputerFindNetworkAccess(computerA, networkA);
    Rights *b = ComputerFindNetworkAccess(computerB, networkB);
    // A missing entry counts as not a range. Two ranges pass, and so do two ends without one; a
    // mix fails and marks the problem on the computer that has the range.
    bool rangeA = a && a->connectType == CONNECT_LABEL_RANGE;
    bool rangeB = b && b->connectType == CONNECT_LABEL_RANGE;
    if (rangeA == rangeB)
        return true;
    Computer *rangeSide = rangeA ? computerA : computerB;
    ProblemMarkComputer(rangeSide, ProblemHigh(PROBLEM_HIGH_MULTILEVEL_MISMATCH));
    return false;
}

// Tells whether the entries taking part carry labels of the kind. With a single label a null entry
// is no obstacle, so one labelled entry is enough; with a range, each entry present needs both its
// minimum and its maximum. oneEnd becomes true only for a complete range whose other entry is
// null.
bool accessTableHasLabels(const Rights *entryA, const Rights *entryB, int connectType, int kind, bool *oneEnd)
{
    CheckKind(kind);
    *oneEnd = false;
    if (!entryA && !entryB)
        return false;
    if (entryA && entryB && entryA->connectType == CONNECT_RIGHTS_ONLY && entryB->connectType == CONNECT_RIGHTS_ONLY)
        return false;
    if (connectType == CONNECT_LABEL_RANGE) {
        auto bothEnds = [kind](const Rights *e) { return Set(MinOf(e, kind)) && Set(MaxOf(e, kind)); };
        if (entryA && entryB)
            return bothEnds(entryA) && bothEnds(entryB);
        const Rights *only = entryA ? entryA : entryB;
        if (bothEnds(only)) {
            *oneEnd = true;
            return true;
        }
        return false;
    }
    if (connectType == CONNECT_SINGLE_LABEL)
        return (!entryA || Set(SingleOf(entryA, kind))) && (!entryB || Set(SingleOf(entryB, kind)));
    return false;
}

bool accessTableGetSingleLabel(int kind, const Rights *entryA, const Rights *entryB, int *label)
{
    CheckKind(kind);
    int a = SingleOf(entryA, kind);
    int b = SingleOf(entryB, kind);
    *label = INVALID_ID;
    // With labels on both ends the lower one is taken, and ClearanceMin's answer also decides
    // success. With one label set, that label stands alone.
    if (Set(a) && Set(b))
        return ClearanceMin(a, b, label);
    if (Set(a) || Set(b)) {
        *label = Set(a) ? a : b;
        return true;
    }
    return false;
}

bool accessTableGetLabelRange(const Rights *entryA, int kind, const Rights *entryB, int *high, int *low)
{
    CheckKind(kind);
    int minA = MinOf(entryA, kind), maxA = MaxOf(entryA, kind);
    int minB = MinOf(entryB, kind), maxB = MaxOf(entryB, kind);
    *high = INVALID_ID;
    *low = INVALID_ID;
    // Two ranges meet only if each minimum is at most the other's maximum; the common part runs
    // from the higher minimum to the lower maximum. With levels written as plain numbers, 2..5 and
    // 3..7 give 3..5, while 2..3 and 5..7 fail because 5 is not at most 3.
    if (Set(maxA) && Set(maxB)) {
        if (!AtMost(minA, maxB) || !AtMost(minB, maxA))
            return false;
        // The outputs are filled only once both bounds are known, so a failure leaves them at
        // INVALID_ID. IntegrityOnly relies on this to tell the lack of a common range from an
        // asset below one.
        int top, bottom;
        if (!ClearanceMin(maxA, maxB, &top) || !ClearanceMax(minA, minB, &bottom))
            return false;
        *high = top;
        *low = bottom;
        return true;
    }
    if (Set(maxA) || Set(maxB)) {
        *high = Set(maxA) ? maxA : maxB;
        *low = Set(maxA) ? minA : minB;
        return true;
    }
    return false;
}

// Finds the label the asset is judged against. The return value and *below must be read together:
// a single label returns true even when the asset is below it, while for a range "below" comes
// with false, and with *low and *high still filled in.
bool accessTableGetEffectiveLabel(const Rights *entryA, int connectType, int kind, const Rights *entryB,
                                  int assetLabel, int *label, int *low, int *high, bool *below)
{
    const Rights *a = Usable(entryA);
    const Rights *b = Usable(entryB);
    *below = false;
    *label = INVALID_ID;
    *low = INVALID_ID;
    *high = INVALID_ID;
    if (connectType == CONNECT_SINGLE_LABEL) {
        if (!accessTableGetSingleLabel(kind, a, b, label))
            return false;
        *below = Compare(assetLabel, *label) == CLEARANCE_LOWER;
        return true;
    }
    if (connectType == CONNECT_LABEL_RANGE) {
        if (!accessTableGetLabelRange(a, kind, b, high, low))
            return false;
        // The asset's label is fitted to the range: for 3..5, an asset at 7 is judged at 5, one at
        // 4 at its own 4, and one at 2 is below and gets no label.
        if (AtMost(*high, assetLabel)) {
            *label = *high;
            return true;
        }
        if (Compare(assetLabel, *low) == CLEARANCE_LOWER) {
            *label = INVALID_ID;
            *below = true;
            return false;
        }
        *label = assetLabel;
        return true;
    }
    debugPrint("ERROR: Unknown right connect type passed\n");
    FatalError("0", ACCESS_TABLE_SOURCE, __LINE__);
}

int accessTableGetRightsByClearance(int connectType, int assetLabel, int label, int low, int high)
{
    if (connectType == CONNECT_SINGLE_LABEL) {
        // An asset equal to the label gets all rights. Below it, a secrecy label gives 6 and an
        // integrity label 9; above it the two are swapped. Labels that cannot be compared give no
        // rights.
        int cmp = Compare(assetLabel, label);
        if (cmp == INVALID_CLEARANCE_CMP) {
            debugPrint("Error: Wrong type of clearance cmp in accessTableGetRightsByClearance()\n");
            return 0;
        }
        bool secrecy = ClearanceGetById(label)->type == CLEARANCE_SECRECY;
        if (cmp == CLEARANCE_EQUAL)
            return RIGHTS_MASK_ALL;
        if (cmp == CLEARANCE_LOWER)
            return secrecy ? SECRECY_BELOW_SINGLE : SECRECY_ABOVE_SINGLE;
        return secrecy ? SECRECY_ABOVE_SINGLE : SECRECY_BELOW_SINGLE;
    }
    if (connectType == CONNECT_LABEL_RANGE) {
        // The set is made for this call and has to be destroyed before any return. An unset asset
        // label is kept out of the lookup.
        IDSet *range = ClearanceGetRangeSet(low, high);
        bool inside = assetLabel >= 0 && IDSetIsMember(range, assetLabel);
        IDSetDestroy(range);
        if (inside)
            return RIGHTS_MASK_ALL;
        int cmp = Compare(assetLabel, low);
        OV_CHECK(cmp != INVALID_CLEARANCE_CMP, "cmpResult != INVALID_CLEARANCE_CMP", ACCESS_TABLE_SOURCE, __LINE__);
        bool secrecy = ClearanceGetById(low)->type == CLEARANCE_SECRECY;
        // A range gives the opposite rights of a single label for an asset
        // below it.
        if (cmp == CLEARANCE_LOWER)
            return secrecy ? SECRECY_ABOVE_SINGLE : SECRECY_BELOW_SINGLE;
        return secrecy ? SECRECY_BELOW_SINGLE : SECRECY_ABOVE_SINGLE;
    }
    debugPrint("accessTable error: Unknown ConnectType\n");
    FatalError("0", ACCESS_TABLE_SOURCE, __LINE__);
}

// ---------------------------------------------------------------------------
// The decision

namespace {

// The asset's label of the kind, or the first entry's own label where the
// asset has none (or, withOtherComputer, where the asset lies on another
// computer than A and A does not enforce labels).
int SubstitutedLabel(int assetId, int kind, const Rights *entryA, int connectType, Computer *computerA,
                     bool withOtherComputer)
{
    int label = AssetLabel(assetId, kind);
    bool substitute = !Set(label);
    if (withOtherComputer && AssetComputer(assetId) != ComputerGetId(computerA) && !ComputerHasMAC(computerA))
        substitute = true;
    if (!substitute)
        return label;
    return connectType == CONNECT_SINGLE_LABEL ? SingleOf(entryA, kind) : MinOf(entryA, kind);
}

int Decide(int result, int reasonValue, int *reason)
{
    *reason = reasonValue;
    return result;
}

// Secrecy failed (no label, or the asset below the common range).
int SecrecyFailed(const Rights *entryA, const Rights *entryB, int connectType, int assetId, int *reason)
{
    // The outcome here is denied or unusable, and the integrity labels decide which. It is denied
    // when the entries have none, or when the asset's own label can be placed against them; it is
    // unusable when the asset has no integrity label or the entries share none.
    bool oneEnd;
    if (!accessTableHasLabels(entryA, entryB, connectType, CLEARANCE_INTEGRITY, &oneEnd))
        return Decide(ACCESS_DENIED, ACCESS_REASON_LABELS, reason);
    int integrity = AssetLabel(assetId, CLEARANCE_INTEGRITY);
    if (!Set(integrity))
        return Decide(ACCESS_UNUSABLE, ACCESS_REASON_UNDECIDED, reason);
    int label, low, high;
    bool below;
    if (accessTableGetEffectiveLabel(entryA, connectType, CLEARANCE_INTEGRITY, entryB, integrity, &label, &low,
                                     &high, &below) ||
        below)
        return Decide(ACCESS_DENIED, ACCESS_REASON_LABELS, reason);
    return Decide(ACCESS_UNUSABLE, ACCESS_REASON_UNDECIDED, reason);
}

// Takes over when the entries have no secrecy labels to go by. An asset without an integrity label
// borrows the first entry's: its single label, or the minimum of its range.
int IntegrityOnly(const Rights *entryA, const Rights *entryB, int connectType, int assetId, int wanted,
                  int *reason)
{
    bool oneEnd;
    if (!accessTableHasLabels(entryA, entryB, connectType, CLEARANCE_INTEGRITY, &oneEnd))
        return Decide(ACCESS_UNUSABLE, ACCESS_REASON_UNDECIDED, reason);
    int integrity = AssetLabel(assetId, CLEARANCE_INTEGRITY);
    if (!Set(integrity))
        integrity = connectType == CONNECT_SINGLE_LABEL ? SingleOf(entryA, CLEARANCE_INTEGRITY)
                                                        : MinOf(entryA, CLEARANCE_INTEGRITY);
    // Set beforehand because an unset integrity label skips the call that would fill them, and
    // they are still read afterwards.
    int label = INVALID_ID, low = INVALID_ID, high = INVALID_ID;
    bool below = false;
    bool found = Set(integrity) && accessTableGetEffectiveLabel(entryA, connectType, CLEARANCE_INTEGRITY, entryB,
                                                                integrity, &label, &low, &high, &below);
    if (found) {
        // A true answer from RightsMaskMissing is taken to mean that all wanted rights are
        // present. It only picks the reason here; the result follows from the label order and
        // oneEnd.
        int rights = accessTableGetRightsByClearance(connectType, integrity, label, low, high);
        *reason = RightsMaskMissing(wanted, rights, nullptr) ? ACCESS_REASON_PASSED : ACCESS_REASON_RIGHTS;
        if (!oneEnd && AtMost(integrity, label))
            return ACCESS_ALLOWED;
        return Decide(ACCESS_DENIED, ACCESS_REASON_BOTH, reason);
    }
    // No common label or range: no rights; an asset below a common range
    // gets the range's rights.
    int rights = 0;
    // low and high are both set here only if the asset was below the common range. An asset at 2
    // against 3..5 gets 6 from the range, so a request within 6 is denied for the labels alone and
    // a wider one for both.
    if (Set(integrity) && connectType == CONNECT_LABEL_RANGE && Set(low) && Set(high))
        rights = accessTableGetRightsByClearance(connectType, integrity, label, low, high);
    return Decide(ACCESS_DENIED, RightsMaskMissing(wanted, rights, nullptr) ? ACCESS_REASON_LABELS : ACCESS_REASON_BOTH,
                  reason);
}

}  // namespace

// Each step relies on those before it: usable entries, matching connect types, the rights-only
// case, then secrecy and last integrity. A smartcard network returns before *reason and *mode are
// written, so a caller that reads them afterwards must have set them itself.
int AccessTableCheck(Computer *computerA, Computer *computerB, int networkA, int networkB, int assetId, int wanted,
                     int *reason, int *mode)
{
    if (NetworkIsSmartcard(networkA))
        return ACCESS_DENIED;
    Rights *entryA = ComputerFindNetworkAccess(computerA, networkA);
    Rights *entryB = ComputerFindNetworkAccess(computerB, networkB);
    if (!entryA || !entryB || entryA->connectType == CONNECT_UNUSABLE || entryB->connectType == CONNECT_UNUSABLE) {
        *mode = ACCESS_MODE_UNUSABLE;
        return Decide(ACCESS_UNUSABLE, ACCESS_REASON_UNDECIDED, reason);
    }
    *reason = ACCESS_REASON_UNDECIDED;
    // A failure also marks the computer with the range. Past this point a range entry faces
    // another range, so a rights-only entry never meets one.
    if (!accessTableCheckConnectTypes(computerA, computerB, networkA, networkB)) {
        *mode = ACCESS_MODE_UNUSABLE;
        return Decide(ACCESS_UNUSABLE, ACCESS_REASON_UNDECIDED, reason);
    }

    if (entryA->connectType == CONNECT_RIGHTS_ONLY) {
        if (entryB->connectType == CONNECT_RIGHTS_ONLY)
            *mode = ACCESS_MODE_RIGHTS;
        else
            *mode = ComputerHasMAC(computerB) ? ACCESS_MODE_FIRST_RIGHTS : ACCESS_MODE_RIGHTS;
        // Within a pass a component's entry changes only with the change
        // counter, which moves the stamp; the temporary computer's entry is
        // written afresh for every search without it.
        uint64_t key = ComputerIsTemporary(ComputerGetId(computerA)) ? 0 : SimPassStamp();
        if (RightsCoversKeyed(entryA, entryB, wanted, key))
            return Decide(ACCESS_ALLOWED, ACCESS_REASON_PASSED, reason);
        return Decide(ACCESS_DENIED, ACCESS_REASON_RIGHTS, reason);
    }

    const Rights *second = entryB;
    if (entryB->connectType == CONNECT_RIGHTS_ONLY) {
        // Dropping the second entry keeps its labels out of the later steps, which then work from
        // the first entry alone.
        second = nullptr;
        *mode = ComputerHasMAC(computerA) ? ACCESS_MODE_SECOND_RIGHTS : ACCESS_MODE_RIGHTS;
    } else if (entryA->connectType == entryB->connectType) {
        *mode = ACCESS_MODE_LABELS;
    } else {
        FatalError("0", ACCESS_TABLE_SOURCE, __LINE__);
    }
    int ct = entryA->connectType;

    bool oneEndS = false;
    if (!accessTableHasLabels(entryA, second, ct, CLEARANCE_SECRECY, &oneEndS))
        return IntegrityOnly(entryA, second, ct, assetId, wanted, reason);

    int secrecy = SubstitutedLabel(assetId, CLEARANCE_SECRECY, entryA, ct, computerA, true);
    if (!Set(secrecy))
        return SecrecyFailed(entryA, second, ct, assetId, reason);
    int effS, lowS, highS;
    bool belowS;
    // A false result with belowS set can come only from a range; a single label with the asset
    // below it returns true and goes on to the rights masks. False without belowS means no common
    // label or range, which makes the pair unusable.
    if (!accessTableGetEffectiveLabel(entryA, ct, CLEARANCE_SECRECY, second, secrecy, &effS, &lowS, &highS,
                                      &belowS)) {
        if (belowS)
            return SecrecyFailed(entryA, second, ct, assetId, reason);
        return Decide(ACCESS_UNUSABLE, ACCESS_REASON_UNDECIDED, reason);
    }

    bool oneEndI = false;
    if (!accessTableHasLabels(entryA, second, ct, CLEARANCE_INTEGRITY, &oneEndI)) {
        if (oneEndS)
            return Decide(ACCESS_DENIED, ACCESS_REASON_LABELS, reason);
        int rightsS = accessTableGetRightsByClearance(ct, secrecy, effS, lowS, highS);
        *reason = RightsMaskMissing(wanted, rightsS, nullptr) ? ACCESS_REASON_PASSED : ACCESS_REASON_RIGHTS;
        // Known quirk kept as the game plays: an asset below the common
        // label passes although the rights the labels give may lack the
        // wanted ones (the reason then says so).
        if (AtMost(secrecy, effS))
            return ACCESS_ALLOWED;
        // The label order has failed by now, so the labels alone are the reason if the mask
        // covered the request, and both if it did not.
        return Decide(ACCESS_DENIED, *reason == ACCESS_REASON_RIGHTS ? ACCESS_REASON_BOTH : ACCESS_REASON_LABELS,
                      reason);
    }

    int integrity = SubstitutedLabel(assetId, CLEARANCE_INTEGRITY, entryA, ct, computerA, true);
    int effI, lowI, highI;
    bool belowI;
    if (!accessTableGetEffectiveLabel(entryA, ct, CLEARANCE_INTEGRITY, second, integrity, &effI, &lowI, &highI,
                                      &belowI)) {
        // Unlike the secrecy case, an asset below the integrity range is denied at once, with the
        // rights as the reason.
        if (belowI)
            return Decide(ACCESS_DENIED, ACCESS_REASON_RIGHTS, reason);
        return Decide(ACCESS_UNUSABLE, ACCESS_REASON_UNDECIDED, reason);
    }
    // A right has to be granted by both labels. An asset below both single labels gets 6 from
    // secrecy and 9 from integrity, and 6 & 9 leaves 0.
    int rights = accessTableGetRightsByClearance(ct, secrecy, effS, lowS, highS) &
                 accessTableGetRightsByClearance(ct, integrity, effI, lowI, highI);
    bool complete = RightsMaskMissing(wanted, rights, nullptr);
    // An empty mask is reported as a plain rights failure only in ACCESS_MODE_RIGHTS. In
    // ACCESS_MODE_LABELS the same mask of 0, with read wanted, falls through and is denied for
    // both reasons.
    if ((*mode == ACCESS_MODE_RIGHTS || rights != 0) && !oneEndS && !oneEndI) {
        if (complete)
            return Decide(ACCESS_ALLOWED, ACCESS_REASON_PASSED, reason);
        return Decide(ACCESS_DENIED, ACCESS_REASON_RIGHTS, reason);
    }
    return Decide(ACCESS_DENIED, complete ? ACCESS_REASON_LABELS : ACCESS_REASON_BOTH, reason);
}

// ---------------------------------------------------------------------------
// The matrix

void AccessMatrixAlloc()
{
    // The re-evaluation's order is checked through the call record.
    RecordCall("AccessMatrixAlloc");
    if (gamePoolId == HM_MEM_INVALID_POOL_ID)
        return;
    for (int i = 0; i < ACCESS_MAP_COUNT; i++) {
        if (Map(i))
            DSBoolMapDestroy(Map(i));
        Enterprise.accessMaps[i] = nullptr;
    }
    // Totals of 0 are raised to 1, so neither side of a map is empty. Ids serve directly as
    // coordinates, computer first and user second, which is why the totals set the size and not
    // the number of live entries.
    int users = Enterprise.totalUsers > 0 ? Enterprise.totalUsers : 1;
    int computers = Enterprise.totalComputers > 0 ? Enterprise.totalComputers : 1;
    for (int i = 0; i < ACCESS_MAP_COUNT; i++)
        Enterprise.accessMaps[i] = DSBoolMapCreate(computers, users, 0, MapAlloc, MapFree);
}

// Only adds to the user's sets, so that several zones add up; AccessMatrixBuild has to clear them
// before the first call.
void AccessMatrixAddZone(Zone *zone, int userId)
{
    User *user = LiveUser(userId);
    if (!zone || !user)
        return;
    bool pseudo = user->jobDesc == USERJOB_ZONE;
    // The keyword is looked up once; the cheap tests go first (all four
    // only read).
    int localAuthentication = PolicyFind("LocalAuthentication:");
    // The zone's computers the user may log in to, taken from a copy of the
    // zone's set and merged into his two sets at once: one insertion at a
    // time moved every member of those sets for each computer.
    static std::vector<uint8_t> drop;
    IDSet *admitted = IDSetClone(zone->computerSet);
    drop.assign((size_t)IDSetSize(admitted), 0);
    for (int i = 0; i < IDSetSize(admitted); i++) {
        int computerId = IDSetGet(admitted, i);
        Computer *computer = computerId < Enterprise.totalComputers ? ComputerGetById(computerId) : nullptr;
        // One ground is enough to keep a computer: the user is a zone pseudo-user, the computer
        // lacks the local authentication setting, it has him as a local user, or its effective
        // profile admits him. A computer that is not found is dropped.
        drop[(size_t)i] = !computer || !(pseudo || !ComputerHasSettingId(computer, localAuthentication) ||
                                         ComputerHasLocalUser(computer, userId) ||
                                         ComputerEffectiveProfileAdmitsUser(computer, userId));
    }
    // The flags go by position in the copy, so the removal waits until the loop has finished;
    // removing earlier would shift the members still to be tested.
    IDSetRemoveFlagged(admitted, drop.data());
    IDSetUnion(admitted, nullptr, user->reachableComputers);
    IDSetUnion(admitted, nullptr, user->loginComputers);
    IDSetDestroy(admitted);
}

namespace {

bool EscortsVisitors(const Zone *zone)
{
    return ZoneHasSetting(zone, "PermitEscortedVisitors:");
}

// A user of the organisation's own domain: the zones he may enter in the
// office he stands in.
void AddOwnZones(User *user, int userId, int positionOffice)
{
    // The main zone is the way into the main office: a user admitted to zone 4 there but not to
    // main zone 1 gets nothing from zone 4. An offsite zone needs no such leave, but like the
    // others it counts only if it belongs to the office he stands in.
    int mainId = ZoneGetMainId();
    bool mayEnterMain = mainId >= 0 && IDSetIsMember(user->zoneSet, mainId);
    IDSet *zones = IDSetClone(user->zoneSet);
    for (int i = 0; i < IDSetSize(zones); i++) {
        int zoneId = IDSetGet(zones, i);
        Zone *zone = ZoneOrNone(zoneId);
        if (!zone || ZoneGetOffsiteOffice(zoneId) != positionOffice)
            continue;
        if (ZoneIsOffsite(zone) || zoneId == mainId || mayEnterMain)
            AccessMatrixAddZone(zone, userId);
    }
    IDSetDestroy(zones);
}

// A guest from another domain: his post zone (the main zone for a post in
// the main office) and, from the main zone, the main office's other zones
// that admit him.
void AddGuestZones(User *user, int userId)
{
    if (user->postZone < 0)
        return;
    // A post in the main office is judged at the main zone and not at the post itself. Either the
    // user's own zone set or the zone's escort setting lets him in.
    int mainId = ZoneGetMainId();
    int zoneId = ZoneInMainOffice(user->postZone) ? mainId : user->postZone;
    Zone *zone = ZoneOrNone(zoneId);
    if (!zone)
        return;
    if (!IDSetIsMember(user->zoneSet, zoneId) && !EscortsVisitors(zone))
        return;
    AccessMatrixAddZone(zone, userId);
    if (zoneId != mainId)
        return;
    for (int i = 0; i < IDSetSize(Enterprise.zoneIds); i++) {
        int otherId = IDSetGet(Enterprise.zoneIds, i);
        Zone *other = ZoneOrNone(otherId);
        if (!other || otherId == mainId || ZoneIsOffsite(other))
            continue;
        if (IDSetIsMember(user->zoneSet, otherId) || EscortsVisitors(other))
            AccessMatrixAddZone(other, userId);
    }
}

}  // namespace

// Refreshes the authentication server flags first, then rebuilds the users' computer sets from
// where their characters stand now. It clears the read map but sets no bits in it, and it also
// runs when no maps are allocated.
void AccessMatrixBuild()
{
    RecordCall("AccessMatrixBuild");
    for (int c = 0; c < IDSetSize(Enterprise.computerIds); c++) {
        int id = IDSetGet(Enterprise.computerIds, c);
        Computer *computer = id < Enterprise.totalComputers ? ComputerGetById(id) : nullptr;
        if (!computer || computer->authServer == INVALID_ID)
            continue;
        Computer *server = computer->authServer >= 0 && computer->authServer < Enterprise.totalComputers
                               ? ComputerGetById(computer->authServer)
                               : nullptr;
        computer->authServerReachable = ComputerCanReach(computer, server) ? 1 : 0;
    }
    if (Map(MAP_READ))
        DSBoolMapReset(Map(MAP_READ));

    for (int u = 0; u < IDSetSize(Enterprise.userIds); u++) {
        int userId = IDSetGet(Enterprise.userIds, u);
        User *user = LiveUser(userId);
        // Users skipped here, and zone pseudo-users while ZoneAccessEquip is zero, keep the sets
        // they had, because the clearing comes after these tests.
        if (!user || !user->exists || !user->character)
            continue;
        int job = user->jobDesc;
        if (job == USERJOB_ZONE && !ZoneAccessEquip)
            continue;
        // Cleared before the job and position tests, so a user who fails those ends with empty
        // sets and not with those of an earlier build.
        IDSetClear(user->reachableComputers);
        IDSetClear(user->loginComputers);
        IDSetClear(user->matrixSet);
        // Depends on the order of the job constants: any value from the first to the last counts
        // as a worker.
        bool worker = job >= USERJOB_ENGINEER && job <= USERJOB_MARKETING;
        if (!worker && job != USERJOB_VISITOR && job != USERJOB_ZONE)
            continue;
        // Someone standing in no zone (a pseudo-user parked outside the
        // offices, a visitor outside) reaches nothing.
        const float *position = user->character->position;
        Zone *standing = ZoneAtPosition(position[0], position[1], position[2]);
        if (!standing)
            continue;
        int positionOffice = ZoneGetOffsiteOffice(ZoneGetId(standing));
        // A zone pseudo-user takes the own-domain path whatever his domain; others take it only
        // when their domain matches that of their post zone.
        if (job == USERJOB_ZONE || UserGetDomain(user) == ZoneGetDomain(user->postZone))
            AddOwnZones(user, userId, positionOffice);
        else
            AddGuestZones(user, userId);
    }
}

void UserAccessMatrixDump()
{
    RecordCall("UserAccessMatrixDump");
    char line[DEBUG_LINE_SIZE];
    int at = snprintf(line, sizeof line, "%9s ", "");
    // snprintf returns the length it wanted to write, so after a cut "at" can pass the end of the
    // line. The loop test then stops before the remaining size is worked out from it.
    for (int c = 0; c < IDSetSize(Enterprise.computerIds) && at < (int)sizeof line; c++) {
        Computer *computer = ComputerGetById(IDSetGet(Enterprise.computerIds, c));
        if (computer)
            at += snprintf(line + at, sizeof line - (size_t)at, "%-*.*s ", DUMP_NAME_WIDTH, DUMP_NAME_WIDTH,
                           computer->name);
    }
    debugPrint("%s\n", line);
    static const char letters[ACCESS_MAP_COUNT] = {'R', 'W', 'C', 'X'};
    for (int u = 0; u < IDSetSize(Enterprise.userIds); u++) {
        int userId = IDSetGet(Enterprise.userIds, u);
        User *user = LiveUser(userId);
        if (!user)
            continue;
        at = snprintf(line, sizeof line, "%9s ", user->Name);
        // A cell takes four letters, a space and the closing zero, 6 bytes in all, so stopping 8
        // short of the end leaves room for it.
        for (int c = 0; c < IDSetSize(Enterprise.computerIds) && at < (int)sizeof line - 8; c++) {
            int computerId = IDSetGet(Enterprise.computerIds, c);
            if (!ComputerGetById(computerId))
                continue;
            for (int m = 0; m < ACCESS_MAP_COUNT; m++) {
                DSBoolMap *map = Map(m);
                // Ids are tested against the map's own size, which is fixed when AccessMatrixAlloc
                // makes it. A missing map or an id outside it prints as a dot; a cell of R..X
                // means read and execute.
                bool set = map && computerId < map->width && userId < map->height &&
                           DSBoolMapTest(map, computerId, userId);
                line[at++] = set ? letters[m] : '.';
            }
            line[at++] = ' ';
            line[at] = '\0';
        }
        debugPrint("%s\n", line);
    }
}
