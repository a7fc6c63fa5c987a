// The clearance table, the assignment of clearances to users and the
// comparisons of labels.
#include "model/clearance.h"

#include <cstddef>

#include "base/check.h"
#include "base/idset.h"
#include "base/textstr.h"
#include "model/asset.h"
#include "model/rights.h"
#include "model/table.h"
#include "model/user.h"
#include "model/zones.h"

// Keeps the table of labels, links them to the users who hold them and orders them by level and
// categories. A label's id is its index in the table, and a link to a user is stored twice, in the
// user's clearanceSet and the label's holders, so both are changed together. After such a change
// ClearanceRefreshDependents brings the label's zones and assets up to date, with the asset part
// postponed while heldLabels is set. ClearanceCompare is the base of the ordering: the dominance
// test, the minimum and maximum and the set builders all rest on its result.
static const char *const CLEARANCE_SOURCE = "game\\clearance";

void ClearanceTableAlloc(int capacity)
{
    Enterprise.clearances = (Clearance *)TableAlloc(capacity, sizeof(Clearance));
    Enterprise.totalClearances = capacity;
    Enterprise.numClearances = 0;
    Enterprise.clearanceIds = IDSetCreate(capacity);
}

void ClearanceTableFree()
{
    TableFree((void **)&Enterprise.clearances, &Enterprise.numClearances, &Enterprise.totalClearances);
}

Clearance *ClearanceGetById(int id)
{
    OV_CHECK(id >= 0, "id >= 0", CLEARANCE_SOURCE, __LINE__);
    OV_CHECK(id < Enterprise.numClearances, "id < Enterprise.numClearances", CLEARANCE_SOURCE, __LINE__);
    Clearance *clearance = &Enterprise.clearances[id];
    return clearance->exists ? clearance : nullptr;
}

// Ignores case, and the lowest id wins when two labels share a name. A null name gives -1, like
// one that is not found.
int ClearanceFind(const char *name)
{
    OV_CHECK(Enterprise.clearances != nullptr, "Enterprise.clearances != NULL", CLEARANCE_SOURCE, __LINE__);
    if (!name)
        return -1;
    for (int id = 0; id < Enterprise.numClearances; id++) {
        const Clearance *clearance = &Enterprise.clearances[id];
        if (clearance->exists && textStrCompareNoCase(clearance->Name, name) == 0)
            return id;
    }
    return -1;
}

// The id is the distance from the start of the table, so the pointer must point into the table
// itself and not to a copy of a record.
int ClearanceGetId(const Clearance *clearance)
{
    OV_CHECK(Enterprise.clearances != nullptr, "Enterprise.clearances != NULL", CLEARANCE_SOURCE, __LINE__);
    return (int)(clearance - Enterprise.clearances);
}

Clearance *ClearanceCreate(int type)
{
    // The call receives the table pointer by address, so the record is looked up from the returned
    // id afterwards.
    int id = TableCreateSlot((void **)&Enterprise.clearances, &Enterprise.numClearances,
                             &Enterprise.totalClearances, sizeof(Clearance), offsetof(Clearance, exists), true);
    OV_CHECK(id >= 0, "newClearancePtr != NULL", CLEARANCE_SOURCE, __LINE__);
    Clearance *clearance = &Enterprise.clearances[id];
    clearance->exists = 1;
    clearance->type = type;
    clearance->SecrecyValue = 0;
    clearance->SecrecyValueChange = 0;
    clearance->AttackerValue = 0;
    clearance->AttackerValueChange = 0;
    clearance->IntegrityValue = 0;
    clearance->IntegrityValueChange = 0;
    TableResetSet(&clearance->categories);
    TableResetSet(&clearance->labelledAssets);
    TableResetSet(&clearance->zones);
    TableResetSet(&clearance->holders);
    IDSetAdd(Enterprise.clearanceIds, id);
    return clearance;
}

// The labels whose assets' recomputation waits; null when none is held.
static IDSet *heldLabels = nullptr;

static void RefreshLabelledAssets(Clearance *clearance)
{
    // Walks a copy, so that the loop stays sound if an update changes the label's own set of
    // assets.
    IDSet *assets = IDSetClone(clearance->labelledAssets);
    for (int i = 0; i < IDSetSize(assets); i++) {
        Asset *asset = AssetGetById(IDSetGet(assets, i));
        if (asset)
            AssetUpdateRights(asset);
    }
    IDSetDestroy(assets);
}

// Holds are not counted: a second Hold keeps the set already begun, and a single Release ends
// both.
void ClearanceRefreshHold()
{
    if (!heldLabels)
        heldLabels = IDSetCreate(1);
}

void ClearanceRefreshRelease()
{
    if (!heldLabels)
        return;
    IDSet *held = heldLabels;
    // Cleared before the walk, so that a refresh asked for during it runs at once and is not added
    // to the set being walked and then destroyed.
    heldLabels = nullptr;
    for (int i = 0; i < IDSetSize(held); i++) {
        int id = IDSetGet(held, i);
        Clearance *clearance = id < Enterprise.totalClearances ? ClearanceGetById(id) : nullptr;
        if (clearance)
            RefreshLabelledAssets(clearance);
    }
    IDSetDestroy(held);
}

void ClearanceRefreshDependents(Clearance *clearance)
{
    IDSet *zones = IDSetClone(clearance->zones);
    for (int i = 0; i < IDSetSize(zones); i++) {
        Zone *zone = ZoneGetById(IDSetGet(zones, i));
        if (zone)
            ZoneUpdatePermittedUsers(zone);
    }
    IDSetDestroy(zones);
    if (heldLabels)
        IDSetAdd(heldLabels, ClearanceGetId(clearance));
    else
        RefreshLabelledAssets(clearance);
}

// Looks for another label of the same type to replace. With label 2 held and label 5 of that type
// assigned, 2 leaves both sets before 5 enters them; assigning 5 again finds nothing to replace.
// The refreshes come last, when the sets already show the final state. The user must exist, as the
// record is used without a null test.
void ClearanceAssignUser(Clearance *clearance, int userId)
{
    OV_CHECK(clearance != nullptr, "clearance != NULL", CLEARANCE_SOURCE, __LINE__);
    User *user = UserGetById(userId);
    int newId = ClearanceGetId(clearance);
    Clearance *replaced = nullptr;
    for (int i = 0; i < IDSetSize(user->clearanceSet); i++) {
        int id = IDSetGet(user->clearanceSet, i);
        Clearance *held = ClearanceGetById(id);
        if (held && held->type == clearance->type && id != newId) {
            replaced = held;
            break;
        }
    }
    if (replaced) {
        IDSetRemove(user->clearanceSet, ClearanceGetId(replaced));
        IDSetRemove(replaced->holders, userId);
    }
    IDSetAdd(user->clearanceSet, newId);
    IDSetAdd(clearance->holders, userId);
    // The replaced label's zones and assets must drop the user as well,
    // or a downgraded user would keep the access of the old label.
    if (replaced)
        ClearanceRefreshDependents(replaced);
    ClearanceRefreshDependents(clearance);
}

// Both sides of the link go before the refresh, so that the zones are worked out without this
// holder.
void ClearanceRemoveUser(Clearance *clearance, int userId)
{
    OV_CHECK(clearance != nullptr, "clearance != NULL", CLEARANCE_SOURCE, __LINE__);
    User *user = UserGetById(userId);
    IDSetRemove(user->clearanceSet, ClearanceGetId(clearance));
    IDSetRemove(clearance->holders, userId);
    ClearanceRefreshDependents(clearance);
}

int ClearanceCompare(const Clearance *base, const Clearance *challenge)
{
    if (!base)
        return INVALID_CLEARANCE_CMP;
    OV_CHECK(challenge != nullptr, "challengeClearance != NULL", CLEARANCE_SOURCE, __LINE__);
    if (base->type != challenge->type)
        return INVALID_CLEARANCE_CMP;
    // Categories are tested both ways, since neither label need contain the other: {A} against {B}
    // gives CLEARANCE_HIGHER whatever the levels.
    bool baseHoldsChallenge = IDSetContainsAll(base->categories, challenge->categories);
    bool challengeHoldsBase = IDSetContainsAll(challenge->categories, base->categories);
    if (!baseHoldsChallenge && !challengeHoldsBase)
        return CLEARANCE_HIGHER;
    if (base->Level == challenge->Level && baseHoldsChallenge && challengeHoldsBase)
        return CLEARANCE_EQUAL;
    // Needs a strictly lower level as well as the categories. Level 2 with {A} is lower than level
    // 3 with {A, B}, but against level 2 with {A, B} the result is CLEARANCE_HIGHER.
    if (base->Level < challenge->Level && challengeHoldsBase)
        return CLEARANCE_LOWER;
    return CLEARANCE_HIGHER;
}

bool ClearanceDominates(const Clearance *holder, const Clearance *label)
{
    if (!holder || !label)
        return false;
    // The label is the base here, so the wanted results are equal and lower. A holder at level 3
    // and a label at level 1, both without categories, compare as lower, and the holder dominates.
    int cmp = ClearanceCompare(label, holder);
    return cmp == CLEARANCE_EQUAL || cmp == CLEARANCE_LOWER;
}

// A negative challenge id becomes null too, which fails the check in ClearanceCompare unless the
// base is null as well.
int ClearanceCompareIds(int baseId, int challengeId)
{
    const Clearance *base = baseId >= 0 ? ClearanceGetById(baseId) : nullptr;
    const Clearance *challenge = challengeId >= 0 ? ClearanceGetById(challengeId) : nullptr;
    return ClearanceCompare(base, challenge);
}

int ClearanceCompareLevel(const Clearance *base, const Clearance *challenge)
{
    OV_CHECK(base != nullptr, "baseClearance != NULL", CLEARANCE_SOURCE, __LINE__);
    OV_CHECK(challenge != nullptr, "challengeClearance != NULL", CLEARANCE_SOURCE, __LINE__);
    if (base->type != challenge->type)
        return INVALID_CLEARANCE_CMP;
    if (base->Level == challenge->Level)
        return 0;
    if (challenge->Level < base->Level)
        return -1;
    return 1;
}

bool ClearanceMin(int idA, int idB, int *result)
{
    // Labels that are not ordered compare as higher, so the second id comes out here and the first
    // one in ClearanceMax. Equal labels give the same choice.
    int cmp = ClearanceCompareIds(idA, idB);
    if (cmp == INVALID_CLEARANCE_CMP)
        return false;
    *result = cmp == CLEARANCE_LOWER ? idA : idB;
    return true;
}

bool ClearanceMax(int idA, int idB, int *result)
{
    int cmp = ClearanceCompareIds(idA, idB);
    if (cmp == INVALID_CLEARANCE_CMP)
        return false;
    *result = cmp == CLEARANCE_LOWER ? idB : idA;
    return true;
}

IDSet *ClearanceGetDominatedSet(const Clearance *clearance, int type)
{
    IDSet *set = IDSetCreate(1);
    for (int id = 0; id < Enterprise.numClearances; id++) {
        const Clearance *c = ClearanceGetById(id);
        if (c && c->type == type) {
            // The table's label is the base, so results up to 0 mean equal to or below the given
            // clearance. If type differs from that clearance's type, the set comes out empty.
            int cmp = ClearanceCompare(c, clearance);
            if (cmp != INVALID_CLEARANCE_CMP && cmp <= 0)
                IDSetAdd(set, id);
        }
    }
    return set;
}

IDSet *ClearanceGetRangeSet(int minId, int maxId)
{
    const Clearance *low = ClearanceGetById(minId);
    const Clearance *high = ClearanceGetById(maxId);
    OV_CHECK(low && high && low->type == high->type, "minClearance->type == maxClearance->type", CLEARANCE_SOURCE,
             __LINE__);
    IDSet *set = IDSetCreate(1);
    for (int id = 0; id < Enterprise.numClearances; id++) {
        const Clearance *c = ClearanceGetById(id);
        if (!c)
            continue;
        // A label equal to the low end goes in without a look at the high end. With low at level 1
        // and high at level 3, no categories, a level 2 label is higher than low and lower than
        // high, and goes in. Labels of the other type match neither branch.
        int againstLow = ClearanceCompare(c, low);
        if (againstLow == CLEARANCE_EQUAL) {
            IDSetAdd(set, id);
        } else if (againstLow == CLEARANCE_HIGHER) {
            int againstHigh = ClearanceCompare(c, high);
            if (againstHigh == CLEARANCE_LOWER || againstHigh == CLEARANCE_EQUAL)
                IDSetAdd(set, id);
        }
    }
    return set;
}

// Relies on the job values between these two being consecutive in their enum; a job inserted there
// counts as a worker's.
static bool IsWorkerJob(int job)
{
    return job >= USERJOB_ENGINEER && job <= USERJOB_MARKETING;
}

// Counts as in use when a named, existing user with a worker's job holds the label, or when an
// asset carries it as secrecy or integrity label. Holders with other jobs do not count.
bool ClearanceIsInUse(int id)
{
    Clearance *clearance = ClearanceGetById(id);
    if (!clearance)
        return false;
    for (int i = 0; i < IDSetSize(clearance->holders); i++) {
        int userId = IDSetGet(clearance->holders, i);
        if (userId >= Enterprise.totalUsers)
            continue;
        User *user = UserGetById(userId);
        if (user->exists && user->Name[0] && IsWorkerJob(user->jobDesc))
            return true;
    }
    for (int a = 0; a < Enterprise.totalAssets; a++) {
        const Asset *asset = &Enterprise.assets[a];
        if (!asset->exists || !asset->rights)
            continue;
        const Rights *rights = (const Rights *)asset->rights;
        if (rights->secrecyLabel == id || rights->integrityLabel == id)
            return true;
    }
    return false;
}

bool ClearanceTypeExists(int type)
{
    for (int id = 0; id < Enterprise.numClearances; id++) {
        const Clearance *c = &Enterprise.clearances[id];
        if (c->exists && c->type == type)
            return true;
    }
    return false;
}
