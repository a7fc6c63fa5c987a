// The asset-goal table (goals are never deleted; it has no live-id set).
#include "model/asset_goal.h"

#include <cstddef>
#include <cstring>

#include "base/check.h"
#include "base/idset.h"
#include "base/textstr.h"
#include "model/computer.h"
#include "model/software.h"
#include "model/table.h"
#include "model/user.h"

// Keeps the asset goals in one table under Enterprise and fills and searches the id sets and
// growing arrays of each goal. An asset's membership (assetSet) and its access mode (assetList)
// are stored apart and by separate calls, and AssetGoalGetAccessMode is fatal when the second is
// absent, so a loader fills both and checks with AssetGoalMissingAccessMode. The functions that
// change the table or these lists raise one shared counter, which tells callers that results
// derived from the goals are out of date. The lookups at the end combine goals with users,
// computers and software to find a goal that fits an asset.
static const char *const ASSET_GOAL_SOURCE = "game\\asset";

// Raised by every change of a goal's lists (see AssetGoalGeneration).
static uint64_t generation = 0;

// A caller can store this number beside a result and recompute once the two differ. It also rises
// when a call ends up changing nothing, so a new number means "perhaps changed", while writes made
// directly to a goal's fields do not show in it.
uint64_t AssetGoalGeneration() { return generation; }

void AssetGoalTableAlloc(int capacity)
{
    // The counter is raised and not reset here, so a number taken from an earlier table cannot
    // match the new table's.
    generation++;
    Enterprise.assetGoals = (AssetGoal *)TableAlloc(capacity, sizeof(AssetGoal));
    Enterprise.totalAssetGoals = capacity;
    Enterprise.numAssetGoals = 0;
}

void AssetGoalTableFree()
{
    generation++;
    TableFree((void **)&Enterprise.assetGoals, &Enterprise.numAssetGoals, &Enterprise.totalAssetGoals);
}

// The lines the accessor's checks have always named.
void AssetGoalBadId(int id)
{
    // A negative id fails this check. The only other id that AssetGoalGetById sends here is one at
    // or above the table size, so the second failure needs no test.
    OV_CHECK(id >= 0, "id >= 0", ASSET_GOAL_SOURCE, 30);
    FatalError("id < Enterprise.totalAssetGoals", ASSET_GOAL_SOURCE, 31);
}

int AssetGoalFind(const char *name)
{
    if (!name)
        return -1;
    // The loader asks for every goal of every user.
    size_t n = strlen(name);
    // Walks the whole capacity and lets the exists flag skip free slots. With two goals of the
    // same name, the lower id wins.
    for (int id = 0; id < Enterprise.totalAssetGoals; id++) {
        const AssetGoal *goal = &Enterprise.assetGoals[id];
        if (goal->exists && textStrEqualsNoCaseInArray(goal->name, sizeof goal->name, name, n))
            return id;
    }
    return -1;
}

// The id is the goal's position in the array, so the pointer must lead into the current table and
// not to a copy.
int AssetGoalGetId(const AssetGoal *goal)
{
    OV_CHECK(Enterprise.assetGoals != nullptr, "Enterprise.assetGoals != NULL", ASSET_GOAL_SOURCE, __LINE__);
    return (int)(goal - Enterprise.assetGoals);
}

AssetGoal *AssetGoalCreate()
{
    generation++;
    int id = TableCreateSlot((void **)&Enterprise.assetGoals, &Enterprise.numAssetGoals,
                             &Enterprise.totalAssetGoals, sizeof(AssetGoal), offsetof(AssetGoal, exists), true);
    OV_CHECK(id >= 0, "newAssetGoalPtr != NULL", ASSET_GOAL_SOURCE, __LINE__);
    // The pointer is formed only now because the call above receives the address of the table
    // pointer and may change it. For the same reason, don't hold goal pointers across a creation.
    AssetGoal *goal = &Enterprise.assetGoals[id];
    goal->Shared = 0;
    goal->EmailEncryptCA = INVALID_ID;
    goal->EmailSignCA = INVALID_ID;
    goal->EmailWorkstation = INVALID_ID;
    goal->encrypted = 0;
    goal->signedEmail = 0;
    goal->selfSignedAccepted = 0;
    goal->sharedMessagingSoftware = INVALID_ID;
    goal->cryptoOnly = 0;
    goal->weakestCrypto = 1000;
    goal->needsCRLServer = 0;
    goal->subversionText[0] = '\0';
    // Resetting the count alone empties a list. Its buffer and capacity stay paired, and the
    // append code allocates only when count reaches capacity.
    goal->filteredList.count = 0;
    goal->backEndList.count = 0;
    goal->assetList.count = 0;
    TableResetSet(&goal->assetSet);
    TableResetSet(&goal->users);
    TableResetSet(&goal->Software);
    TableResetSet(&goal->SoftwareType);
    TableResetSet(&goal->HwBase);
    TableResetSet(&goal->emailComponents);
    goal->exists = 1;
    return goal;
}

// ---------------------------------------------------------------------------
// Filling the lists

static void EntryListAppend(AssetGoalEntryList *list, const AssetGoalEntry &entry)
{
    // Room grows 4, 8, 16 and so on: the fifth entry finds count and capacity both at 4 and moves
    // the array to 8 entries.
    if (list->count == list->capacity) {
        int capacity = list->capacity ? list->capacity * 2 : 4;
        size_t bytes = sizeof(AssetGoalEntry) * (size_t)capacity;
        list->items = (AssetGoalEntry *)(list->items ? GameRealloc(list->items, bytes) : GameAlloc(bytes));
        list->capacity = capacity;
    }
    // The entry is read after the array may have moved, so it must not be a reference into this
    // same list. The callers pass temporaries.
    list->items[list->count++] = entry;
}

// Closes the gaps in place and keeps the order. With alsoFiltered, an entry that merely refers to
// the asset survives without the reference: removing 7 from {5,1,7}, {7,1,9}, {8,2,7} drops the
// middle entry and leaves 5 and 8 with INVALID_ID as their filtered asset.
static void EntryListRemoveAsset(AssetGoalEntryList *list, int assetId, bool alsoFiltered)
{
    int kept = 0;
    for (int i = 0; i < list->count; i++) {
        AssetGoalEntry e = list->items[i];
        if (e.assetId == assetId)
            continue;
        if (alsoFiltered && e.filteredAssetId == assetId)
            e.filteredAssetId = INVALID_ID;
        // kept never runs ahead of i, so this cannot overwrite an entry still to be read. It also
        // stores the reference cleared in the local copy.
        list->items[kept++] = e;
    }
    list->count = kept;
}

// Adds membership only. Until AssetGoalSetAccessMode has run for the asset too, asking for its
// access mode is fatal.
void AssetGoalAddAsset(AssetGoal *goal, int assetId)
{
    generation++;
    IDSetAdd(goal->assetSet, assetId);
}

// Keeps at most one entry per asset by overwriting a found one, so lookups may stop at the first
// match. The asset set is left alone.
void AssetGoalSetAccessMode(AssetGoal *goal, int assetId, int accessMode, bool shared)
{
    generation++;
    AssetGoalAccessList *list = &goal->assetList;
    for (int i = 0; i < list->count; i++) {
        if (list->items[i].assetId == assetId) {
            list->items[i].AccessMode = accessMode;
            list->items[i].shared = shared ? 1 : 0;
            return;
        }
    }
    if (list->count == list->capacity) {
        int capacity = list->capacity ? list->capacity * 2 : 4;
        size_t bytes = sizeof(AssetGoalAccess) * (size_t)capacity;
        list->items = (AssetGoalAccess *)(list->items ? GameRealloc(list->items, bytes) : GameAlloc(bytes));
        list->capacity = capacity;
    }
    AssetGoalAccess &entry = list->items[list->count++];
    entry.assetId = assetId;
    entry.AccessMode = accessMode;
    entry.shared = shared ? 1 : 0;
}

// Appends without looking for an equal pair, so adding the same asset and type twice gives two
// entries.
void AssetGoalAddFiltered(AssetGoal *goal, int assetId, int type)
{
    generation++;
    EntryListAppend(&goal->filteredList, {assetId, type, INVALID_ID});
}

void AssetGoalAddBackEnd(AssetGoal *goal, int assetId, int type, int filteredAssetId)
{
    generation++;
    EntryListAppend(&goal->backEndList, {assetId, type, filteredAssetId});
}

// Set and access list are cleaned together, so no access mode outlives the membership. Back-end
// entries of other assets that pointed at this one stay, with their filtered asset unset.
void AssetGoalRemoveAsset(AssetGoal *goal, int assetId)
{
    generation++;
    IDSetRemove(goal->assetSet, assetId);
    EntryListRemoveAsset(&goal->filteredList, assetId, false);
    EntryListRemoveAsset(&goal->backEndList, assetId, true);
    AssetGoalAccessList *list = &goal->assetList;
    int kept = 0;
    for (int i = 0; i < list->count; i++)
        if (list->items[i].assetId != assetId)
            list->items[kept++] = list->items[i];
    list->count = kept;
}

void AssetGoalForgetComputer(AssetGoal *goal, int computerId)
{
    // The generation stays as it is, because no asset, access mode or filtered or back-end list
    // changes here. Losing either CA leaves PKIProtected alone; only the workstation resets it.
    if (goal->EmailEncryptCA == computerId)
        goal->EmailEncryptCA = INVALID_ID;
    if (goal->EmailSignCA == computerId)
        goal->EmailSignCA = INVALID_ID;
    if (goal->EmailWorkstation == computerId) {
        goal->EmailWorkstation = INVALID_ID;
        goal->PKIProtected = 0;
    }
    if (goal->emailComponents)
        IDSetRemove(goal->emailComponents, computerId);
}

// ---------------------------------------------------------------------------
// Lookups

const AssetGoalAccess *AssetGoalFindAccess(const AssetGoal *goal, int assetId)
{
    // The result points into the list's own array, so use it before the next change to the access
    // list, which may move the array or shift its entries.
    for (int i = 0; i < goal->assetList.count; i++)
        if (goal->assetList.items[i].assetId == assetId)
            return &goal->assetList.items[i];
    return nullptr;
}

int AssetGoalGetAccessMode(AssetGoal *goal, int assetId)
{
    const AssetGoalAccess *entry = AssetGoalFindAccess(goal, assetId);
    OV_CHECK(entry != nullptr, "0", ASSET_GOAL_SOURCE, __LINE__);
    return entry->AccessMode;
}

int AssetGoalMissingAccessMode(const AssetGoal *goal)
{
    for (int i = 0; i < IDSetSize(goal->assetSet); i++) {
        int assetId = IDSetGet(goal->assetSet, i);
        if (!AssetGoalFindAccess(goal, assetId))
            return assetId;
    }
    return INVALID_ID;
}

// Looks only at the service types the goal names, not at the types of the products in its Software
// set.
bool AssetGoalUsesEmail(AssetGoal *goal)
{
    for (int i = 0; i < IDSetSize(goal->SoftwareType); i++)
        if (SoftwareTypeFlag3(IDSetGet(goal->SoftwareType, i)))
            return true;
    return false;
}

bool AssetGoalIsFiltered(AssetGoal *goal, int assetId, int type)
{
    for (int i = 0; i < goal->filteredList.count; i++) {
        const AssetGoalEntry &e = goal->filteredList.items[i];
        if (e.assetId == assetId && e.type == type)
            return true;
    }
    return false;
}

IDSet *AssetGoalGetFilteredTypes(AssetGoal *goal, int assetId)
{
    IDSet *types = nullptr;
    for (int i = 0; i < goal->filteredList.count; i++) {
        const AssetGoalEntry &e = goal->filteredList.items[i];
        if (e.assetId != assetId)
            continue;
        // Made at the first match, so an asset without entries yields null.
        // AssetGoalGetAllFilteredTypes, in contrast, returns a set even when it is empty.
        if (!types)
            types = IDSetCreate(1);
        IDSetAdd(types, e.type);
    }
    return types;
}

// When several assets are filtered under the type, the one added first is returned.
int AssetGoalGetFilteredAsset(AssetGoal *goal, int type)
{
    for (int i = 0; i < goal->filteredList.count; i++)
        if (goal->filteredList.items[i].type == type)
            return goal->filteredList.items[i].assetId;
    return INVALID_ID;
}

bool AssetGoalHasFilteredType(AssetGoal *goal, int type)
{
    return AssetGoalGetFilteredAsset(goal, type) != INVALID_ID;
}

IDSet *AssetGoalGetAllFilteredTypes(AssetGoal *goal)
{
    IDSet *types = IDSetCreate(1);
    for (int i = 0; i < goal->filteredList.count; i++)
        IDSetAdd(types, goal->filteredList.items[i].type);
    return types;
}

int AssetGoalGetFirstFilteredAsset(AssetGoal *goal)
{
    return goal->filteredList.count ? goal->filteredList.items[0].assetId : INVALID_ID;
}

bool AssetGoalIsFilteredAsset(AssetGoal *goal, int assetId)
{
    for (int i = 0; i < goal->filteredList.count; i++)
        if (goal->filteredList.items[i].assetId == assetId)
            return true;
    return false;
}

// Matches the back-end asset itself, not the filtered asset that the entry refers to.
bool AssetGoalIsBackEndAsset(AssetGoal *goal, int assetId)
{
    for (int i = 0; i < goal->backEndList.count; i++)
        if (goal->backEndList.items[i].assetId == assetId)
            return true;
    return false;
}

bool AssetGoalHasBackEnd(AssetGoal *goal)
{
    return goal->backEndList.count > 0;
}

bool AssetGoalFindForType(int assetId, int type, int *modeOut)
{
    for (int id = 0; id < Enterprise.numAssetGoals; id++) {
        AssetGoal *goal = AssetGoalGetById(id);
        if (!goal || AssetGoalIsBackEndAsset(goal, assetId))
            continue;
        if (!IDSetIsMember(goal->SoftwareType, type) || !IDSetIsMember(goal->assetSet, assetId))
            continue;
        // The mode is fetched only on request, and modeOut stays untouched when no goal fits, so
        // callers set their default beforehand.
        if (modeOut)
            *modeOut = AssetGoalGetAccessMode(goal, assetId);
        return true;
    }
    return false;
}

// A goal uses the type by naming it or by naming a product of that type. Whether the asset belongs
// to the goal is not tested, except that a back-end asset gives false at once.
bool AssetGoalUsesSoftwareType(AssetGoal *goal, int type, int assetId)
{
    if (AssetGoalIsBackEndAsset(goal, assetId))
        return false;
    if (IDSetIsMember(goal->SoftwareType, type))
        return true;
    for (int i = 0; i < IDSetSize(goal->Software); i++) {
        SoftwareRow *software = SoftwareGetById(IDSetGet(goal->Software, i));
        if (software && software->SoftwareType == type)
            return true;
    }
    return false;
}

// Some user of the goal who has not failed it reaches a component that runs
// the software and is his for the goal or holds the asset.
static bool GoalHasWorkingUser(AssetGoal *goal, int goalId, int assetId, int softwareId)
{
    for (int i = 0; i < IDSetSize(goal->users); i++) {
        int userId = IDSetGet(goal->users, i);
        // The result is used without a null test, so the goal's users must be ids that UserGetById
        // resolves.
        User *user = UserGetById(userId);
        if (!user->Name[0] || IDSetIsMember(user->failedGoals, goalId) || !user->reachableComputers)
            continue;
        for (int c = 0; c < IDSetSize(user->reachableComputers); c++) {
            Computer *computer = ComputerGetById(IDSetGet(user->reachableComputers, c));
            if (!computer || !IDSetIsMember(computer->software, softwareId))
                continue;
            if (IDSetIsMember(computer->usageUsers, userId) || IDSetIsMember(computer->assets, assetId))
                return true;
        }
    }
    return false;
}

int AssetGoalFindUsing(int assetId, int softwareId, int rights)
{
    SoftwareRow *software = SoftwareGetById(softwareId);
    int softwareType = software ? software->SoftwareType : INVALID_ID;
    for (int id = 0; id < Enterprise.numAssetGoals; id++) {
        AssetGoal *goal = AssetGoalGetById(id);
        if (!goal)
            continue;
        // A goal may ask for this very product or for any product of its type; either is enough.
        if (!IDSetIsMember(goal->Software, softwareId) && !IDSetIsMember(goal->SoftwareType, softwareType))
            continue;
        if (!IDSetIsMember(goal->assetSet, assetId) || IDSetIsEmpty(goal->users))
            continue;
        if (!GoalHasWorkingUser(goal, id, assetId, softwareId))
            continue;
        // One shared bit is enough: rights 6 against mode 2 matches, against mode 1 the search
        // goes on with the next goal. The test follows the assetSet check because an asset without
        // an access entry would be fatal here.
        if (AssetGoalGetAccessMode(goal, assetId) & rights)
            return id;
    }
    return INVALID_ID;
}
