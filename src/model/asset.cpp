// The asset table, labels, cost lists, bookings and content files.
#include "model/asset.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/check.h"
#include "base/idset.h"
#include "base/textstr.h"
#include "model/asset_goal.h"
#include "model/clearance.h"
#include "model/computer.h"
#include "model/game_clock.h"
#include "model/group.h"
#include "model/network.h"
#include "model/rights.h"
#include "model/table.h"
#include "model/user.h"
#include "platform/plat_file.h"
#include "scenario/organization_options.h"
#include "base/screen_calls.h"
#include "base/event_log.h"
#include "shell/java_asset_content.h"
#include "sim/attack_state.h"
#include "sim/economy.h"
#include "sim/it_alert.h"

// Keeps the rows of the asset table and turns successful attacks on assets into money lost, ticker
// and alert texts, attack statistics and log events. A row starts in AssetCreate, gains labels and
// cost entries, and ends in AssetDelete, which also takes its id out of the sets that other
// objects hold. Cost entries arrive with names and must be resolved to ids before motives are
// asked for. AssetGetMotive weighs those entries against the asset's labels, while AssetCompromise
// and AssetBookTheft do the booking and share the time guard kept in each entry. The last part
// builds paths to content files from one folder shared by the whole file, which has to be set
// before a path is asked for.
static const char *const ASSET_SOURCE = "game\\asset";

namespace {

char assetDir[ASSET_DIR_SIZE];

// The booking texts need at most 38 fixed characters, counting the line break, and at most 14 for
// an int shown with two decimals. That makes 52, so 64 beyond the name also leaves room for the
// closing zero. A longer format needs a larger constant, or snprintf cuts the text.
enum { BOOKING_TEXT_SIZE = ASSET_NAME_SIZE + 64, INFERENCE_ANSWER_SIZE = 256 };

int NowSeconds()
{
    return (int)GameClock.elapsedSeconds;
}

// An entry booked less than four game hours ago stops a booking, except
// while an attack run is in progress.
bool GuardBlocks(const AssetCostEntry *entry, int now)
{
    // A lastTime of 0 means the entry has never been booked, which is how AssetAddCostEntry leaves
    // it. A null entry has no time to compare, so it doesn't block either.
    if (!entry || attackInProgress || entry->lastTime == 0)
        return false;
    return now - entry->lastTime < BOOKING_GUARD_SECONDS;
}

// The test accepts the id or the name, so a Public entry whose id was never resolved is still
// recognised. User entries are turned away first, because a user id may equal the Public group's
// id.
bool IsPublicEntry(const AssetCostEntry *entry, int publicId)
{
    if (entry->kind != COST_ENTRY_GROUP)
        return false;
    return entry->id == publicId || textStrCompareNoCase(entry->Access, "Public") == 0;
}

const char *ComponentName(const Asset *asset)
{
    if (asset->computerId == INVALID_ID)
        return "";
    Computer *computer = ComputerGetById(asset->computerId);
    return computer ? computer->name : "";
}

// Step 3 of a booking: the money, the texts, the attack table and the event.
void Book(Asset *asset, const char *attacker, int kind, int code, int cost, int motive, const char *textFormat,
          const char *reason, const char *fifthText)
{
    int now = NowSeconds();
    EconomyState.cash -= cost;
    EconomyState.TotalLosses += cost;
    char text[BOOKING_TEXT_SIZE];
    snprintf(text, sizeof text, textFormat, asset->name, (double)cost);
    // Only losses above 10 reach the ticker: a cost of 10 is left out and 11 is posted, provided
    // AttackTickers is on. The alert below has no such limit.
    if (cost > 10 && AttackTickers)
        TickerPostText(text);
    ShowITAlert(text);
    // A kind outside the table's columns skips the statistics only. The money has already been
    // taken, and the event and the success count below still receive the kind as given.
    if (kind >= 0 && kind < ATTACK_KIND_COUNT) {
        UpdateLevelRange(motive, &asset->attackTable[ATTACK_ROW_LOWEST][kind],
                         &asset->attackTable[ATTACK_ROW_HIGHEST][kind]);
        asset->attackTable[ATTACK_ROW_COUNT][kind]++;
        asset->attackTable[ATTACK_ROW_TIME][kind] = now;
    }
    LogEvent e;
    e.type = 0;
    e.code = code;
    ClearLogEvent(&e);
    e.texts[0] = asset->name;
    e.texts[1] = ComponentName(asset);
    e.texts[2] = attacker ? attacker : "";
    e.texts[3] = reason ? reason : "";
    // Unlike the two texts before it, this one is passed on as it comes. Label bookings give null,
    // Public entries give "none" and thefts give an empty text.
    e.texts[4] = fifthText;
    e.values[0] = motive;
    e.values[1] = kind;
    e.amount = (float)cost;
    LogGameEvent(&e);
    AttackCountSuccess(kind, now);
}

void SetEffect(Asset *asset, int kind, int effect)
{
    if (kind >= 0 && kind < ATTACK_KIND_COUNT)
        asset->attackTable[ATTACK_ROW_EFFECT][kind] = effect;
}

// Some live user has an active goal that lists the asset.
bool ActiveGoalNeeds(int assetId)
{
    for (int i = 0; i < IDSetSize(Enterprise.userIds); i++) {
        User *user = UserGetById(IDSetGet(Enterprise.userIds, i));
        for (int u = 0; u < user->assetUsageCount; u++) {
            // A usage with a target of zero or less doesn't make its goal active, so it is passed
            // over before the goal is looked up.
            if (user->assetUsages[u].TargetUsage <= 0)
                continue;
            AssetGoal *goal = AssetGoalGetById(user->assetUsages[u].goalId);
            if (goal && IDSetIsMember(goal->assetSet, assetId))
                return true;
        }
    }
    return false;
}

// Gives a row its rights record. A record the row already holds is reset in place instead of being
// allocated again, so the pointer stays the same.
void InitRights(Rights **rights, int id)
{
    if (!*rights) {
        *rights = (Rights *)GameAlloc(sizeof(Rights));
        memset(*rights, 0, sizeof(Rights));
        RightsInit(*rights, id, RIGHTS_OWNER_ASSET, INVALID_ID);
    } else {
        RightsInitAccessEntry(*rights, id, RIGHTS_OWNER_ASSET, INVALID_ID);
    }
}

// The comparison of the asset's label with a connection label; a missing
// connection label compares as not ordered.
int CompareLabels(int assetLabel, int connectionLabel)
{
    // Callers make sure that the asset's own label is set before they come here; only the
    // connection's side may be missing.
    if (connectionLabel == INVALID_ID)
        return INVALID_CLEARANCE_CMP;
    return ClearanceCompareIds(assetLabel, connectionLabel);
}

// Lets the asset's texts go (a deleted asset, a freed table).
void ReleaseTexts(Asset *asset)
{
    for (int which = 0; which < 3; which++) {
        // These blocks come from realloc in AssetSetText, so they go back through free and not
        // through the game's own allocator.
        free(asset->texts[which]);
        asset->texts[which] = nullptr;
        // The room has to drop to 0 together with the pointer. Otherwise AssetSetText would
        // believe that a short text still fits and copy it to a null block.
        asset->textRoom[which] = 0;
    }
}

// These two tests name the read rules, but the write checks use them crosswise: the integrity rule
// for writing is the secrecy rule for reading, and in the multilevel check the reverse holds too.
bool ReadSecrecyOk(int cmp) { return cmp == CLEARANCE_LOWER || cmp == CLEARANCE_EQUAL; }
bool ReadIntegrityOk(int cmp) { return cmp == CLEARANCE_EQUAL || cmp == CLEARANCE_HIGHER; }

}  // namespace

// ---------------------------------------------------------------------------
// The attack engine's texts

const char *AssetText(const Asset *asset, int which)
{
    const char *text = asset->texts[which];
    return text ? text : "";
}

// Stores a copy of the text, cut to ASSET_TEXT_SIZE - 1 characters. The text must not lie inside
// the block being written, because memcpy needs separate regions. An empty text for a slot without
// a block allocates nothing, since AssetText already answers with an empty text there.
void AssetSetText(Asset *asset, int which, const char *text)
{
    size_t length = strnlen(text, ASSET_TEXT_SIZE - 1);
    if (length == 0 && !asset->texts[which])
        return;
    // A block fits the text, so that the texts of many assets share pages;
    // it grows in steps of 256 bytes and never shrinks.
    if (length + 1 > asset->textRoom[which]) {
        // Rounds the text and its closing zero up to a multiple of 256: 255 characters need 256
        // bytes and get 256, while 256 characters need 257 and get 512.
        size_t room = (length + 1 + 255) & ~(size_t)255;
        // The cap still fits the text, as the length was limited to ASSET_TEXT_SIZE - 1 above. The
        // room is kept in 16 bits, so ASSET_TEXT_SIZE has to stay below 65536.
        if (room > ASSET_TEXT_SIZE)
            room = ASSET_TEXT_SIZE;
        char *grown = (char *)realloc(asset->texts[which], room);
        OV_CHECK(grown != nullptr, "grown != NULL", ASSET_SOURCE, __LINE__);
        asset->texts[which] = grown;
        asset->textRoom[which] = (uint16_t)room;
    }
    memcpy(asset->texts[which], text, length);
    asset->texts[which][length] = '\0';
}

// Empties the text but keeps its block and room, so the next text of similar length needs no
// allocation.
void AssetClearText(Asset *asset, int which)
{
    if (char *text = asset->texts[which])
        text[0] = '\0';
}

// ---------------------------------------------------------------------------
// The table

void AssetTableAlloc(int capacity)
{
    Enterprise.assets = (Asset *)TableAlloc(capacity, sizeof(Asset));
    Enterprise.totalAssets = capacity;
    Enterprise.numAssets = 0;
    Enterprise.assetIds = IDSetCreate(capacity);
    // Creating the table also forgets the content folder, so AssetDirSet has to be called after
    // this and not before.
    assetDir[0] = '\0';
}

void AssetTableFree()
{
    // The texts are separate blocks that the rows only point to, so they must go before the table
    // does. The loop visits rows that are not live as well, which relies on their text pointers
    // being null.
    for (int id = 0; Enterprise.assets && id < Enterprise.totalAssets; id++)
        ReleaseTexts(&Enterprise.assets[id]);
    TableFree((void **)&Enterprise.assets, &Enterprise.numAssets, &Enterprise.totalAssets);
}

// An id outside the table is a failed check, but an id in range whose row is not live gives null.
// Callers that may hold the id of a deleted asset therefore have to test the result.
Asset *AssetGetById(int id)
{
    OV_CHECK(id >= 0, "id >= 0", ASSET_SOURCE, __LINE__);
    OV_CHECK(id < Enterprise.totalAssets, "id < Enterprise.totalAssets", ASSET_SOURCE, __LINE__);
    Asset *asset = &Enterprise.assets[id];
    return asset->exists ? asset : nullptr;
}

int AssetFind(const char *name)
{
    if (!name)
        return -1;
    // Asked for every asset a goal or a component names: the length and the
    // last letter tell most names apart before the whole comparison.
    size_t n = strlen(name);
    // The scan covers live rows only and ignores case. If two assets share a name, the one with
    // the lower id is found.
    for (int id = 0; id < Enterprise.totalAssets; id++) {
        const Asset *asset = &Enterprise.assets[id];
        if (asset->exists && textStrEqualsNoCaseInArray(asset->name, sizeof asset->name, name, n))
            return id;
    }
    return -1;
}

// The id is the row's position in the table, so the pointer must point into the table itself. A
// copy of an asset has no valid id.
int AssetGetId(const Asset *asset)
{
    OV_CHECK(Enterprise.assets != nullptr, "Enterprise.assets != NULL", ASSET_SOURCE, __LINE__);
    return (int)(asset - Enterprise.assets);
}

Asset *AssetCreate()
{
    // A deleted asset's row let its texts go (AssetDelete), so the clear of
    // a row taken again leaves no block behind.
    int id = TableCreateSlotClearing((void **)&Enterprise.assets, &Enterprise.numAssets, &Enterprise.totalAssets,
                                     sizeof(Asset), offsetof(Asset, exists), true, sizeof(Asset));
    OV_CHECK(id >= 0, "newAssetPtr != NULL", ASSET_SOURCE, __LINE__);
    Asset *asset = &Enterprise.assets[id];
    asset->exists = 1;
    asset->name[0] = '\0';
    asset->Description = nullptr;
    asset->computerId = INVALID_ID;
    asset->placed = 0;
    asset->BlockUserAssign = 0;
    asset->CreateWhilePaused = 0;
    asset->NeverHide = 0;
    asset->availabilityPenalty = 0;
    asset->dosMotive = 0;
    asset->moveInProgress = 0;
    asset->hasActualAccessList = 0;
    asset->CRL = 0;
    asset->costCount = 0;
    memset(asset->attackTable, 0, sizeof asset->attackTable);
    // Lowest and highest start at -1 instead of 0, so a kind that was never booked differs from
    // one booked at level 0.
    for (int kind = 0; kind < ATTACK_KIND_COUNT; kind++) {
        asset->attackTable[ATTACK_ROW_LOWEST][kind] = -1;
        asset->attackTable[ATTACK_ROW_HIGHEST][kind] = -1;
    }
    asset->reasonBits[0] = asset->reasonBits[1] = 0;
    asset->lastAttacker = INVALID_ID;
    for (int which = 0; which < 3; which++) {
        asset->texts[which] = nullptr;
        asset->textRoom[which] = 0;
    }
    // The three records are separate: the motive search asks AccessList, the label checks read
    // rights, and removing a user changes rights and ActualAccessList.
    InitRights(&asset->AccessList, id);
    InitRights(&asset->rights, id);
    InitRights(&asset->ActualAccessList, id);
    TableResetSet(&asset->servedBy);
    TableResetSet(&asset->unreachableUsers);
    TableResetSet(&asset->unreachableGroups);
    TableResetSet(&asset->watchingConditions);
    TableResetSet(&asset->dosComponents);
    IDSetAdd(Enterprise.assetIds, id);
    return asset;
}

void AssetDelete(int id)
{
    OV_CHECK(Enterprise.numAssets, "Enterprise.numAssets", ASSET_SOURCE, __LINE__);
    Asset *asset = AssetGetById(id);
    if (!asset)
        return;
    Computer *computer = asset->computerId != INVALID_ID ? ComputerGetById(asset->computerId) : nullptr;
    // This has to be asked while the goals still list the asset, because the loop further down
    // takes it out of them. An asset on a computer that is off or in an inactive office may go
    // even when a goal needs it.
    if (computer && ComputerOfficeIsActive(computer) && computer->state != COMPUTER_STATE_OFF && ActiveGoalNeeds(id))
        FatalError("Deleting asset with a goal.", asset->name, 0);
    // The computer was looked up before computerId is reset below; afterwards the row no longer
    // tells which computer held the asset.
    if (computer)
        IDSetRemove(computer->assets, id);
    if (asset->rights)
        RightsFree(asset->rights);
    asset->computerId = INVALID_ID;
    if (asset->rights)
        asset->rights->computerId = INVALID_ID;
    if (asset->AccessList)
        asset->AccessList->computerId = INVALID_ID;
    asset->placed = 0;
    asset->exists = 0;
    asset->name[0] = '\0';
    asset->costCount = 0;
    ReleaseTexts(asset);
    Enterprise.numAssets--;
    IDSetRemove(Enterprise.assetIds, id);

    // Nothing else keeps the id, so a new asset in the slot inherits nothing.
    for (int i = 0; i < IDSetSize(Enterprise.clearanceIds); i++)
        if (Clearance *clearance = ClearanceGetById(IDSetGet(Enterprise.clearanceIds, i)))
            IDSetRemove(clearance->labelledAssets, id);
    for (int i = 0; i < IDSetSize(Enterprise.groupIds); i++)
        if (Group *group = GroupGetById(IDSetGet(Enterprise.groupIds, i)))
            IDSetRemove(group->actualAssets, id);
    for (int g = 0; g < Enterprise.numAssetGoals; g++)
        if (AssetGoal *goal = AssetGoalGetById(g))
            AssetGoalRemoveAsset(goal, id);
    // The asset's own computer was dealt with above. This pass goes over all the others, so that
    // no set is left listing the id whatever computerId said.
    for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++)
        if (Computer *other = ComputerGetById(IDSetGet(Enterprise.computerIds, i)))
            IDSetRemove(other->assets, id);
    for (int i = 0; i < IDSetSize(Enterprise.userIds); i++) {
        User *user = UserGetById(IDSetGet(Enterprise.userIds, i));
        IDSet *sets[] = {user->usedAssets, user->triggerAssets};
        for (IDSet *set : sets)
            if (set)
                IDSetRemove(set, id);
    }
    for (int i = 0; i < IDSetSize(Enterprise.networkIds); i++)
        if (Network *network = NetworkGetById(IDSetGet(Enterprise.networkIds, i)))
            NetworkRouteListForget(network, INVALID_ID, id, INVALID_ID);
}

bool AssetIsPlaced(int id)
{
    OV_CHECK(id >= 0, "id >= 0", ASSET_SOURCE, __LINE__);
    OV_CHECK(id < Enterprise.totalAssets, "id < Enterprise.totalAssets", ASSET_SOURCE, __LINE__);
    Asset *asset = &Enterprise.assets[id];
    // A row that is not live must not name a computer. AssetDelete keeps this true by resetting
    // computerId together with exists.
    OV_CHECK(asset->exists || asset->computerId == INVALID_ID,
             "(asset->exists && (asset->computerId != INVALID_ID)) || (!asset->exists && (asset->computerId == "
             "INVALID_ID))",
             ASSET_SOURCE, __LINE__);
    return asset->exists && asset->computerId != INVALID_ID;
}

// ---------------------------------------------------------------------------
// Rights records

void AssetAccessListFromRights(Asset *asset)
{
    RightsCopyAccessEntry(asset->AccessList, asset->rights);
}

void AssetUpdateRights(Asset *asset)
{
    OV_CHECK(asset != nullptr, "asset != NULL", ASSET_SOURCE, __LINE__);
    RightsUpdate(asset->rights);
}

int AssetGetGroupRights(Asset *asset, int groupId)
{
    return RightsGetGroupMask(asset->rights, groupId);
}

void AssetRemoveUserRights(Asset *asset, int userId)
{
    RightsRemoveUser(asset->rights, userId);
    RightsRemoveUser(asset->ActualAccessList, userId);
}

// ---------------------------------------------------------------------------
// Labels

Clearance *AssetGetClearance(Asset *asset, int kind)
{
    if (!asset || !asset->rights)
        return nullptr;
    int id = INVALID_ID;
    if (kind == CLEARANCE_SECRECY)
        id = asset->rights->secrecyLabel;
    else if (kind == CLEARANCE_INTEGRITY)
        id = asset->rights->integrityLabel;
    // A negative id means no label, and so does a kind that is neither secrecy nor integrity,
    // because id then keeps its starting value.
    return id >= 0 ? ClearanceGetById(id) : nullptr;
}

void AssetSetClearance(Asset *asset, int clearanceId)
{
    OV_CHECK(asset != nullptr, "asset != NULL", ASSET_SOURCE, __LINE__);
    Clearance *clearance = clearanceId >= 0 ? ClearanceGetById(clearanceId) : nullptr;
    OV_CHECK(clearance != nullptr, "clearance != NULL", ASSET_SOURCE, __LINE__);
    // The clearance's own type picks the field, so the caller doesn't say which label is meant.
    // Setting an integrity clearance leaves the secrecy label alone, and the other way round.
    int *label = clearance->type == CLEARANCE_INTEGRITY ? &asset->rights->integrityLabel : &asset->rights->secrecyLabel;
    // A replaced label no longer counts the asset among its own.
    if (*label >= 0 && *label != clearanceId && *label < Enterprise.numClearances)
        if (Clearance *old = ClearanceGetById(*label))
            IDSetRemove(old->labelledAssets, AssetGetId(asset));
    *label = clearanceId;
    // AssetCompromise finds the label to charge through this set and not through the rights
    // record, so the field and the set must change together.
    IDSetAdd(clearance->labelledAssets, AssetGetId(asset));
    AssetUpdateRights(asset);
}

// Tells whether a connection with one fixed label per kind may carry the asset. A connection
// without labels is refused outright. An unlabelled asset passes on any other, and a labelled one
// fails where the connection lacks a label of the same kind. Rights with neither read nor write
// pass once the connection has a label.
bool AssetCheckSingleLevel(Asset *asset, int secrecyLabel, int integrityLabel, int rights)
{
    if (secrecyLabel == INVALID_ID && integrityLabel == INVALID_ID)
        return false;
    bool read = (rights & RIGHTS_READ) != 0;
    bool write = (rights & RIGHTS_WRITE) != 0;
    int assetSecrecy = asset->rights->secrecyLabel;
    int assetIntegrity = asset->rights->integrityLabel;
    if (assetSecrecy != INVALID_ID) {
        int cmp = CompareLabels(assetSecrecy, secrecyLabel);
        if (read && !ReadSecrecyOk(cmp))
            return false;
        // Writing secrecy demands the same label, which is stricter than the multilevel check. An
        // asset whose label compares lower may therefore be read over this connection but not
        // written.
        if (write && cmp != CLEARANCE_EQUAL)
            return false;
    }
    if (assetIntegrity != INVALID_ID) {
        int cmp = CompareLabels(assetIntegrity, integrityLabel);
        if (read && !ReadIntegrityOk(cmp))
            return false;
        // Writing integrity accepts an asset label that compares lower or equal, and reading
        // accepts equal or higher. With both rights wanted, only an equal label passes.
        if (write && !ReadSecrecyOk(cmp))
            return false;
    }
    return true;
}

// The range version of the single-level check. Each right is held against one end of the range:
// reading uses the highest secrecy and the lowest integrity, writing uses the lowest secrecy and
// the highest integrity. With both rights wanted, each label of the asset has to lie within its
// range, ends included.
bool AssetCheckMultiLevel(Asset *asset, int maxSecrecy, int minSecrecy, int maxIntegrity, int minIntegrity,
                          int rights)
{
    bool noSecrecyRange = maxSecrecy == INVALID_ID || minSecrecy == INVALID_ID;
    bool noIntegrityRange = maxIntegrity == INVALID_ID || minIntegrity == INVALID_ID;
    // One complete range is enough to go on. If the other is incomplete, an asset label of that
    // kind still fails wherever it is compared with a missing end.
    if (noSecrecyRange && noIntegrityRange)
        return false;
    bool read = (rights & RIGHTS_READ) != 0;
    bool write = (rights & RIGHTS_WRITE) != 0;
    int assetSecrecy = asset->rights->secrecyLabel;
    int assetIntegrity = asset->rights->integrityLabel;
    if (read) {
        if (assetSecrecy != INVALID_ID && !ReadSecrecyOk(CompareLabels(assetSecrecy, maxSecrecy)))
            return false;
        if (assetIntegrity != INVALID_ID && !ReadIntegrityOk(CompareLabels(assetIntegrity, minIntegrity)))
            return false;
    }
    if (write) {
        if (assetSecrecy != INVALID_ID && !ReadIntegrityOk(CompareLabels(assetSecrecy, minSecrecy)))
            return false;
        if (assetIntegrity != INVALID_ID && !ReadSecrecyOk(CompareLabels(assetIntegrity, maxIntegrity)))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Cost lists and motives

AssetCostEntry *AssetAddCostEntry(Asset *asset, const char *access, int kind, int accessMode, int cost, int motive)
{
    OV_CHECK(asset != nullptr, "asset != NULL", ASSET_SOURCE, __LINE__);
    // The list starts with 4 entries and doubles when full, to 8 and then 16. Growing can move it,
    // so an entry pointer returned earlier must not be used after another entry is added.
    if (asset->costCount == asset->costCapacity || !asset->CostList) {
        int capacity = asset->CostList ? asset->costCapacity * 2 : 4;
        size_t bytes = sizeof(AssetCostEntry) * (size_t)capacity;
        asset->CostList = (AssetCostEntry *)(asset->CostList ? GameRealloc(asset->CostList, bytes)
                                                              : GameAlloc(bytes));
        asset->costCapacity = capacity;
    }
    AssetCostEntry *entry = &asset->CostList[asset->costCount++];
    memset(entry, 0, sizeof *entry);
    // The name cut to the field as "%s" would (the entry is cleared).
    const char *name = access ? access : "";
    memcpy(entry->Access, name, strnlen(name, sizeof entry->Access - 1));
    // The entry holds only a name for now; AssetResolveCostEntries fills in the id. Until then a
    // user entry cannot match a user, and a group entry other than Public fails the check in
    // AssetFindCostEntry.
    entry->id = INVALID_ID;
    entry->kind = kind;
    entry->AccessMode = accessMode;
    entry->Cost = cost;
    entry->AttackerMotive = motive;
    return entry;
}

void AssetResolveCostEntries(Asset *asset)
{
    for (int i = 0; i < asset->costCount; i++) {
        AssetCostEntry *entry = &asset->CostList[i];
        // Any kind other than user is looked up as a group. A name that isn't found leaves
        // INVALID_ID and overwrites an id found earlier, so the step can be repeated after users
        // or groups change.
        int id = entry->kind == COST_ENTRY_USER ? UserFind(entry->Access) : GroupFind(entry->Access);
        entry->id = id >= 0 ? id : INVALID_ID;
    }
}

// The entry stays in the list with its name, cost and motive, but no longer matches the id. A new
// user who takes over the id therefore doesn't inherit the entry.
void AssetForgetCostUser(Asset *asset, int userId)
{
    for (int i = 0; i < asset->costCount; i++)
        if (asset->CostList[i].kind == COST_ENTRY_USER && asset->CostList[i].id == userId)
            asset->CostList[i].id = INVALID_ID;
}

// Whether an entry may answer for the rights: one grants some of them. With
// none the answer below is no entry whoever asks, provided its checks hold
// (every group entry's group live, a Public group), which this asks too.
static bool EntryMayAnswer(const Asset *asset, int rights)
{
    bool grants = false;
    for (int i = 0; i < asset->costCount; i++) {
        const AssetCostEntry *entry = &asset->CostList[i];
        if (entry->AccessMode & rights)
            grants = true;
        // A group entry without a live group answers true, so that the caller goes on to its own
        // check and the bad entry is reported instead of being passed over in silence.
        if (entry->kind == COST_ENTRY_GROUP &&
            !(entry->id >= 0 && entry->id < Enterprise.totalGroups && Enterprise.groups[entry->id].exists))
            return true;
    }
    if (grants)
        return true;
    // Looking at group 0 first avoids a search by name when Public sits there. If no Public group
    // is found at all, the answer is true, again to let the caller's check speak.
    bool publicFirst = Enterprise.totalGroups > 0 && Enterprise.groups[0].exists &&
                       strcmp(Enterprise.groups[0].name, "Public") == 0;
    return !publicFirst && GroupFind("Public") == IDSET_INVALID_ID;
}

// Finds the cost entry that applies when this user gains the rights, in a fixed order: the user's
// own entry, then groups in list order, then Public. A shared bit is enough for a match, so an
// entry for reading also answers when reading and writing are asked together.
AssetCostEntry *AssetFindCostEntry(Asset *asset, int userId, int rights)
{
    if (!asset->CostList || asset->costCount == 0)
        return nullptr;
    if (!EntryMayAnswer(asset, rights))
        return nullptr;
    // A user who already holds the rights gains nothing by an attack, so no entry applies.
    if (RightsHaveEffective(asset->AccessList, userId, rights))
        return nullptr;
    int publicId = GroupFind("Public");
    OV_CHECK(publicId != IDSET_INVALID_ID, "publicGroupId != IDSET_INVALID_ID", ASSET_SOURCE, __LINE__);
    for (int i = 0; i < asset->costCount; i++) {
        AssetCostEntry *entry = &asset->CostList[i];
        // The user's own entry decides even when it refuses. If it covers reading only and writing
        // is asked, the result is null, although a group of the user may have an entry for
        // writing.
        if (entry->kind == COST_ENTRY_USER && entry->id == userId)
            return (entry->AccessMode & rights) ? entry : nullptr;
    }
    for (int i = 0; i < asset->costCount; i++) {
        AssetCostEntry *entry = &asset->CostList[i];
        // Public is held back for the last step, so that a more specific group wins even when it
        // stands later in the list.
        if (entry->kind != COST_ENTRY_GROUP || IsPublicEntry(entry, publicId))
            continue;
        Group *group = entry->id >= 0 && entry->id < Enterprise.totalGroups ? GroupGetById(entry->id) : nullptr;
        OV_CHECK(group != nullptr, "group != NULL", ASSET_SOURCE, __LINE__);
        if (IDSetIsMember(group->members, userId) && (entry->AccessMode & rights))
            return entry;
    }
    // The loop doesn't stop at the first match, so with several Public entries the last one
    // counts, and only its access mode is tested.
    AssetCostEntry *publicEntry = nullptr;
    for (int i = 0; i < asset->costCount; i++)
        if (IsPublicEntry(&asset->CostList[i], publicId))
            publicEntry = &asset->CostList[i];
    if (publicEntry && IDSetIsMember(GroupGetById(publicId)->members, userId) && (publicEntry->AccessMode & rights))
        return publicEntry;
    return nullptr;
}

// Weighs the matching cost entry against the asset's labels and returns the stronger motive, 0
// meaning none. The user has to be live, as the record is read without a test. The three outputs
// are optional and are cleared first.
int AssetGetMotive(Asset *asset, int userId, int rights, AssetCostEntry **entryOut, bool *fromLabelOut,
                   int *costOut)
{
    if (entryOut)
        *entryOut = nullptr;
    if (fromLabelOut)
        *fromLabelOut = false;
    if (costOut)
        *costOut = 0;
    User *user = UserGetById(userId);
    int motive = 0;
    int cost = 0;
    AssetCostEntry *entry = AssetFindCostEntry(asset, userId, rights);
    if (entry) {
        motive = entry->AttackerMotive;
        cost = entry->Cost;
        if (entry->kind == COST_ENTRY_GROUP && strcmp(user->Name, "Attacker") != 0) {
            int publicId = GroupFind("Public");
            // Group motives count only when they reach the user's trust: a motive of 40 against a
            // trust of 50 becomes 0, while 50 against 50 stays. Public is measured by
            // effectiveTrust and other groups by Trustworthiness. A user's own entry has no
            // threshold, nor has the user named "Attacker".
            int threshold = IsPublicEntry(entry, publicId) ? user->effectiveTrust : user->Trustworthiness;
            // Only the motive is dropped. The entry and its cost are still handed out unless a
            // label takes over below, so callers should go by the returned motive.
            if (motive < threshold)
                motive = 0;
        }
    }
    bool fromLabel = false;
    // A label has to exceed both the motive so far and the user's effective trust. On a tie the
    // entry stays, and since secrecy comes first, an integrity label of the same value doesn't
    // replace it: with both at 60, the secrecy cost stands.
    if (rights & RIGHTS_READ)
        if (Clearance *label = AssetGetClearance(asset, CLEARANCE_SECRECY))
            if (label->AttackerValue > motive && label->AttackerValue > user->effectiveTrust) {
                motive = label->AttackerValue;
                cost = label->SecrecyValue;
                fromLabel = true;
            }
    if (rights & RIGHTS_WRITE)
        if (Clearance *label = AssetGetClearance(asset, CLEARANCE_INTEGRITY))
            if (label->AttackerValue > motive && label->AttackerValue > user->effectiveTrust) {
                motive = label->AttackerValue;
                cost = label->IntegrityValue;
                fromLabel = true;
            }
    // When a label wins, the entry is withheld, so a caller never gets both an entry and the label
    // flag.
    if (entryOut)
        *entryOut = fromLabel ? nullptr : entry;
    if (fromLabelOut)
        *fromLabelOut = fromLabel;
    if (costOut)
        *costOut = cost;
    return motive;
}

int AssetGetMotiveValue(Asset *asset, int userId, int rights)
{
    return AssetGetMotive(asset, userId, rights, nullptr, nullptr, nullptr);
}

// Puts the highest motive first, in the form qsort expects. Comparing instead of subtracting
// avoids overflow with values far apart.
int CostEntryCompareMotive(const void *a, const void *b)
{
    int ma = ((const AssetCostEntry *)a)->AttackerMotive;
    int mb = ((const AssetCostEntry *)b)->AttackerMotive;
    return ma > mb ? -1 : (ma < mb ? 1 : 0);
}

// ---------------------------------------------------------------------------
// Bookings

void AssetCompromise(const char *attacker, Asset *asset, int kind, bool byLabel, const char *reason)
{
    OV_CHECK(asset != nullptr, "asset != NULL", ASSET_SOURCE, __LINE__);
    static const char *const FORMAT = "Asset %s has been compromised at cost $%3.2f\n";
    int now = NowSeconds();
    if (byLabel) {
        // Labels have no booking time of their own, so the first cost entry lends its own. An
        // asset without cost entries has no guard here, and every call books.
        if (asset->costCount > 0) {
            AssetCostEntry *first = &asset->CostList[0];
            if (GuardBlocks(first, now))
                return;
            first->lastTime = now;
        }
        int assetId = AssetGetId(asset);
        for (int i = 0; i < IDSetSize(Enterprise.clearanceIds); i++) {
            Clearance *clearance = ClearanceGetById(IDSetGet(Enterprise.clearanceIds, i));
            if (!clearance || !IDSetIsMember(clearance->labelledAssets, assetId))
                continue;
            bool integrity = clearance->type == CLEARANCE_INTEGRITY;
            int code = integrity ? 2 : 1;
            int cost = integrity ? clearance->IntegrityValue : clearance->SecrecyValue;
            SetEffect(asset, kind, code);
            Book(asset, attacker, kind, code, cost, clearance->AttackerValue, FORMAT, reason, nullptr);
            // The first clearance in the id list that counts the asset is the only one booked, so
            // an asset with both a secrecy and an integrity label pays for one of them.
            return;
        }
        return;
    }
    for (int i = 0; i < asset->costCount; i++) {
        AssetCostEntry *entry = &asset->CostList[i];
        // A recent entry ends the whole pass, and the entries after it are neither stamped nor
        // booked.
        if (GuardBlocks(entry, now))
            break;
        entry->lastTime = now;
        // Only Public entries are booked here, though the others passed on the way have had their
        // time stamped. The comparison is by name, so it works without resolved ids.
        if (textStrCompareNoCase(entry->Access, "Public") != 0)
            continue;
        entry->count++;
        int code = (entry->AccessMode & RIGHTS_WRITE) ? 2 : 1;
        SetEffect(asset, kind, entry->AccessMode);
        Book(asset, attacker, kind, code, entry->Cost, entry->AttackerMotive, FORMAT, reason, "none");
    }
}

void AssetBookTheft(Asset *asset, const char *attacker, AssetTheft *record, int kind, const char *reason)
{
    OV_CHECK(asset != nullptr, "asset", ASSET_SOURCE, __LINE__);
    // An asset without utility costs nothing when stolen. This comes first, so no time is stamped
    // and no count is raised.
    if (AssetHasNoUtility(asset))
        return;
    // Without a record there is no entry or level to charge, so the booking falls back to the
    // asset's Public cost entries.
    if (!record) {
        AssetCompromise(attacker, asset, kind, false, reason);
        return;
    }
    int now = NowSeconds();
    AssetCostEntry *entry = record->entry;
    if (entry) {
        if (GuardBlocks(entry, now))
            return;
        entry->lastTime = now;
    }
    int cost = record->cost;
    // The entry's cost replaces the record's unless the record insists on its own. The entry's
    // count rises only when its cost is used, while its time was stamped in either case.
    if (!record->ownCost && entry) {
        cost = entry->Cost;
        entry->count++;
    }
    const char *format = record->kind == 1 ? "Asset %s has been stolen at cost $%3.2f\n"
                                           : "Asset %s has been corrupted at cost $%3.2f\n";
    SetEffect(asset, kind, record->kind);
    // The text and the code are chosen separately: record kind 1 reads as stolen with code 1, kind
    // 2 as corrupted with code 2, and kind 3, which has both bits, as corrupted with code 2.
    int code = (record->kind & 2) ? 2 : 1;
    Book(asset, attacker, kind, code, cost, record->level, format, reason, "");
}

bool AssetHasNoUtility(Asset *asset)
{
    if (asset->computerId != INVALID_ID) {
        Computer *computer = ComputerGetById(asset->computerId);
        // This comes before the NeverHide test, so an asset on a computer that is off or in an
        // inactive office has no utility even when NeverHide is set.
        if (computer && (!ComputerOfficeIsActive(computer) || computer->state == COMPUTER_STATE_OFF))
            return true;
    }
    // With hiding switched off, the goals are not consulted and the asset counts as useful. An
    // asset on no computer gets this far too.
    if (!HideAssetsWithoutUtil || asset->NeverHide)
        return false;
    return !ActiveGoalNeeds(AssetGetId(asset));
}

// ---------------------------------------------------------------------------
// Content files

void AssetDirSet(const char *scenarioFolder)
{
    if (!scenarioFolder)
        scenarioFolder = "";
    size_t length = strlen(scenarioFolder);
    if (length > ASSET_DIR_MAX)
        FatalError("sdf and asset dir name too long ", scenarioFolder, 0);
    // Adds a slash only where one is missing: "maps" becomes "maps/asset/", "maps/" gives the
    // same, and an empty folder gives "asset/".
    bool separator = length == 0 || scenarioFolder[length - 1] == '/' || scenarioFolder[length - 1] == '\\';
    snprintf(assetDir, sizeof assetDir, "%s%sasset/", scenarioFolder, separator ? "" : "/");
}

const char *AssetDir()
{
    return assetDir;
}

// Accepts a name only if it stays inside the content folder when joined to it. Two dots are
// refused anywhere, so "a..b" fails as well.
bool AssetNameIsPlainFile(const char *name)
{
    if (!name || !name[0])
        return false;
    if (strchr(name, '/') || strchr(name, '\\') || strstr(name, ".."))
        return false;
    return true;
}

static bool NamePath(const char *name, char *out, size_t outSize)
{
    out[0] = '\0';
    if (!AssetNameIsPlainFile(name))
        return false;
    // This limit leaves out the ".tbl" ending; the result of snprintf below covers the whole path.
    // A path that doesn't fit is returned empty and not cut, since a cut path could name another
    // file.
    if (strlen(assetDir) + strlen(name) > ASSET_DIR_MAX)
        FatalError("asset table filename too long ", assetDir, 0);
    int n = snprintf(out, outSize, "%s%s.tbl", assetDir, name);
    if (n < 0 || (size_t)n >= outSize) {
        out[0] = '\0';
        return false;
    }
    return true;
}

bool AssetTablePath(Asset *asset, char *out, size_t outSize)
{
    return NamePath(asset->name, out, outSize);
}

static bool NameHasTable(const char *name)
{
    char path[ASSET_PATH_SIZE];
    if (!NamePath(name, path, sizeof path))
        return false;
    // Opening the file for reading is the test itself, so a file that exists but can't be opened
    // counts as no table.
    FILE *file = PlatFileOpen(path, "rb");
    if (!file)
        return false;
    fclose(file);
    return true;
}

bool AssetHasTable(Asset *asset)
{
    return NameHasTable(asset->name);
}

void AssetShowTable(Asset *asset)
{
    char path[ASSET_PATH_SIZE];
    if (!AssetHasTable(asset) || !AssetTablePath(asset, path, sizeof path))
        return;
    JavaShowAssetContent(path);
    Enterprise.changeCounter++;
    EnterpriseUpdate(1, 1, 0, 0, 1);
}

bool AssetInference(const char *nameA, const char *nameB, const char *question)
{
    if (!NameHasTable(nameA) || !NameHasTable(nameB))
        FatalError("inference assets lack content ", nameA ? nameA : "", 0);
    char pathA[ASSET_PATH_SIZE], pathB[ASSET_PATH_SIZE];
    // The results are not tested, because both names have just passed through the same path
    // building in NameHasTable.
    NamePath(nameA, pathA, sizeof pathA);
    NamePath(nameB, pathB, sizeof pathB);
    char answer[INFERENCE_ANSWER_SIZE];
    JavaGetAssetInference(pathA, pathB, question ? question : "", answer, sizeof answer);
    // The answer's content isn't handed on; the caller learns only whether there was one.
    return answer[0] != '\0';
}
