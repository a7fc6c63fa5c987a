// The computer table: creation, zones, software, assets, usage, power and
// removal.
#include "model/computer.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "base/check.h"
#include "base/debug.h"
#include "base/idset.h"
#include "base/textstr.h"
#include "model/access_matrix.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/asset_rights.h"
#include "model/computer_access.h"
#include "model/config.h"
#include "model/device.h"
#include "model/game_clock.h"
#include "model/group.h"
#include "model/network.h"
#include "model/os.h"
#include "model/policy.h"
#include "model/recipe.h"
#include "model/rights.h"
#include "model/software.h"
#include "model/table.h"
#include "model/user.h"
#include "model/user_thoughts.h"
#include "model/pki_records.h"
#include "model/vpn_blocks.h"
#include "model/zones.h"
#include "office/entity.h"
#include "office/entity_list.h"
#include "base/office_calls.h"
#include "office/workspace_table.h"
#include "scenario/scenario_loader.h"
#include "base/screen_calls.h"
#include "base/event_log.h"
#include "base/java_bridge.h"
#include "sim/email_goals.h"

// Keeps the components in one array whose index is the id, with one extra record past the end for
// a temporary component. Creation goes through InitRecord, which takes over sets and side data
// left in the record by an earlier component; software, a zone and assets are then attached, and
// ComputerRemove undoes the links before it frees the record for reuse. Links to zones, networks,
// assets and users have a counterpart in the other record, so both ends must change together.
// After a change the code raises Enterprise.changeCounter, calls Reevaluate, or leaves that to the
// caller, depending on the method.
static const char *const COMPUTER_SOURCE = "game\\computer";

namespace {

// Number for the name of the next component made from a configuration. ComputerCreate raises it
// for placed components once a scenario is loaded, and ComputerSetUniqueIDCount can set it.
int uniqueIdCount = 1;
// True from ComputerCreateTemporary until that record is removed. It lets the id just past the
// table pass the range check and bars a second temporary component.
bool temporaryInUse = false;

// The temporary record lies just beyond the player's computers.
int TemporaryId()
{
    return Enterprise.totalComputers;
}

bool IsActorOf(const char *actor, const char *name)
{
    return actor && strcmp(actor, name) == 0;
}

bool ActorIsPlayerOrScenario(const char *actor)
{
    return IsActorOf(actor, "PLAYER") || IsActorOf(actor, "SCENARIO_FILE");
}

// Callers pass code 33 for an asset put on a component and 34 for one taken off.
void LogAssetMove(int code, Asset *asset, Computer *computer, const char *actor)
{
    LogEvent e;
    e.type = 22;
    e.code = code;
    ClearLogEvent(&e);
    e.texts[0] = asset->name;
    e.texts[1] = computer->name;
    e.texts[2] = actor;
    LogGameEvent(&e);
}

// The forced re-evaluation with goals and screens.
void Reevaluate()
{
    EnterpriseUpdate(1, 1, 0, 0, 1);
}

// Leaves usageEntries and its capacity in place for reuse, as the count alone says how many
// entries are valid. The usageUsers set is not touched here, so callers clear it themselves.
void ResetUsage(Computer *computer)
{
    computer->usageLoad = 0;
    computer->usageCount = 0;
}

// Fills the fields of a new component (steps 4 to 8 of a creation).
void InitRecord(Computer *computer, int id, int osId, int hardwareId)
{
    // A set flag means that the access entries and the recipe were initialised for an earlier
    // component in this record. They are then reset below instead of initialised anew, and the
    // flag is set again at the end.
    bool reused = computer->sideDataReady != 0;
    computer->hardwareId = hardwareId;
    // Also the size of the entry array allocated below; the loop that prepares the entries runs to
    // 2, so the two must agree.
    computer->maxAccesses = 2;
    computer->exists = 1;
    computer->isStatic = 0;
    computer->name[0] = '\0';
    computer->hwName[0] = '\0';
    computer->state = COMPUTER_STATE_IDLE;
    computer->workload = 0;
    computer->osId = osId;
    computer->zone = INVALID_ID;
    computer->entity = nullptr;
    computer->availability = 0;
    computer->maxAvailability = 100;
    computer->hasDisk = 0;
    computer->resale = 0;
    computer->assignedUser = INVALID_ID;
    ResetUsage(computer);
    computer->attachedIdDevice = INVALID_ID;
    computer->authServer = INVALID_ID;
    computer->domain = INVALID_ID;
    computer->vpnComponent = INVALID_ID;
    computer->vpnFlags = 0;
    computer->vpnKeyType = 0;
    computer->problemFlags = 0;
    computer->offMarker = nullptr;
    computer->selectionMarker = nullptr;
    computer->configStatic = 0;
    computer->noScrap = 0;
    computer->packetLogs = 0;
    computer->cost = 0;
    computer->description[0] = '\0';
    computer->creationTime[0] = '\0';
    memset(computer->protection, 0, sizeof computer->protection);
    computer->malwareNote[0] = '\0';
    computer->settingsChanged = 0;
    computer->reimageCount = 0;
    computer->replaceDriveCount = 0;
    computer->dosTicker = -1;

    // Allocated once per record and kept when the component is removed, so a later component in
    // the same slot finds it here.
    if (!computer->accessEntries) {
        size_t bytes = sizeof(Rights) * (size_t)computer->maxAccesses;
        computer->accessEntries = GameAlloc(bytes);
        memset(computer->accessEntries, 0, bytes);
    }
    IDSet **sets[] = {&computer->software, &computer->settings, &computer->assets, &computer->networks,
                      &computer->usageUsers, &computer->localUsers, &computer->localGroups,
                      &computer->attachedDevices};
    for (IDSet **set : sets)
        TableResetSet(set);

    Rights *entries = (Rights *)computer->accessEntries;
    // Without a recipe the side data counts as new, so the access entries also take the full
    // initialisation even if the flag was set.
    if (!computer->recipe) {
        computer->recipe = GameAlloc(sizeof(Recipe));
        memset(computer->recipe, 0, sizeof(Recipe));
        reused = false;
    }
    for (int e = 0; e < 2; e++) {
        if (reused)
            RightsInitAccessEntry(&entries[e], id, RIGHTS_OWNER_COMPUTER, id);
        else
            RightsInit(&entries[e], id, RIGHTS_OWNER_COMPUTER, id);
    }
    if (reused)
        RecipeReset((Recipe *)computer->recipe, RECIPE_OWNER_COMPUTER);
    else
        RecipeInit((Recipe *)computer->recipe, RECIPE_OWNER_COMPUTER);
    ComputerAccessReset(computer);
    computer->sideDataReady = 1;
}

// The cell of the component's workspace, or of its entity; false when
// neither is known.
bool MarkerCell(Computer *computer, int *cellX, int *cellY)
{
    int index;
    Workspace workspace;
    // The workspace comes first; the entity's position is used only when no workspace is found.
    if (FindComputerWorkspace(ComputerGetId(computer), &index) && GetWorkspace(index, &workspace)) {
        *cellX = workspace.cellX;
        *cellY = workspace.cellY;
        return true;
    }
    // Cells are 3 units wide, and adding 0.5 before the cast rounds a non-negative position to the
    // nearest cell: 8.0 / 3 + 0.5 is about 3.17 and gives cell 3. The third coordinate, not the
    // second, supplies cellY.
    if (computer->entity) {
        *cellX = (int)(computer->entity->position[0] / 3.0f + 0.5f);
        *cellY = (int)(computer->entity->position[2] / 3.0f + 0.5f);
        return true;
    }
    return false;
}

// Takes the address of the pointer so that it can null it. A second call then does nothing, and no
// pointer to a removed entity is left in the record.
void RemoveMarker(Entity **marker)
{
    if (*marker)
        RemoveEntity((*marker)->id);
    *marker = nullptr;
}

// Returns the first entry with both ids. The pointer leads into usageEntries and may go stale when
// ComputerAddAssetUsage enlarges that array.
ComputerUsage *FindUsage(Computer *computer, int userId, int goalId)
{
    for (int i = 0; i < computer->usageCount; i++)
        if (computer->usageEntries[i].userId == userId && computer->usageEntries[i].goalId == goalId)
            return &computer->usageEntries[i];
    return nullptr;
}

// The rest of the model forgets the component.
void ForgetComputerEverywhere(int id)
{
    // ComputerRemove has already taken the id out of computerIds, so this loop meets the other
    // components.
    for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
        Computer *other = ComputerGetById(IDSetGet(Enterprise.computerIds, i));
        if (!other)
            continue;
        if (other->attachedIdDevice == id)
            other->attachedIdDevice = INVALID_ID;
        if (other->authServer == id)
            other->authServer = INVALID_ID;
        if (other->vpnComponent == id)
            other->vpnComponent = INVALID_ID;
    }
    // The VPN blocks and the PKI records: its own go, the others forget it.
    VPNBlocksRemoveComputer(id);
    PKIRecordsRemoveComputer(id);
    for (int g = 0; g < Enterprise.numAssetGoals; g++)
        if (AssetGoal *goal = AssetGoalGetById(g))
            AssetGoalForgetComputer(goal, id);
    for (int i = 0; i < IDSetSize(Enterprise.deviceIds); i++) {
        Device *device = DeviceGetById(IDSetGet(Enterprise.deviceIds, i));
        if (!device)
            continue;
        // attachId is a component's id only with this kind. Without the kind test, a device
        // attached to something else with the same number would be detached as well.
        if (device->attachKind == DEVICE_ATTACH_COMPUTER && device->attachId == id) {
            device->attachKind = 0;
            device->attachId = INVALID_ID;
        }
        if (device->vpnComponent == id)
            device->vpnComponent = INVALID_ID;
        if (device->vpnComponents)
            IDSetRemove(device->vpnComponents, id);
    }
    for (int i = 0; i < IDSetSize(Enterprise.assetIds); i++)
        if (Asset *asset = AssetGetById(IDSetGet(Enterprise.assetIds, i)))
            if (asset->dosComponents)
                IDSetRemove(asset->dosComponents, id);
    for (int i = 0; i < IDSetSize(Enterprise.userIds); i++) {
        int userId = IDSetGet(Enterprise.userIds, i);
        User *user = UserGetById(userId);
        if (user->computer == id)
            user->computer = INVALID_ID;
        IDSet *sets[] = {user->reachableComputers, user->loginComputers, user->matrixSet};
        for (IDSet *set : sets)
            if (set)
                IDSetRemove(set, id);
        UserClearComputerThought(user, id);
    }
    for (int i = 0; i < IDSetSize(Enterprise.networkIds); i++)
        if (Network *network = NetworkGetById(IDSetGet(Enterprise.networkIds, i)))
            NetworkRouteListForget(network, id, INVALID_ID, INVALID_ID);
}

}  // namespace

// ---------------------------------------------------------------------------
// The table

void ComputerTableAlloc(int capacity)
{
    // One record more than the capacity: the reserved temporary computer.
    Enterprise.computers = (Computer *)TableAlloc(capacity + 1, sizeof(Computer));
    // Excludes the extra record, so loops up to totalComputers never reach it. With a capacity of
    // 50, ids 0 to 49 are ordinary and 50 is the temporary one.
    Enterprise.totalComputers = capacity;
    Enterprise.numComputers = 0;
    Enterprise.computerIds = IDSetCreate(capacity);
    temporaryInUse = false;
    // A table not freed before: its temporary entry's sets may be gone.
    ComputerAccessSpareForget(false);
}

void ComputerTableFree()
{
    // Must come before TableFree, while the temporary record's memory still exists.
    ComputerAccessSpareForget(true);
    TableFree((void **)&Enterprise.computers, &Enterprise.numComputers, &Enterprise.totalComputers);
    temporaryInUse = false;
}

// Stops on an id outside the table, but returns null for an id inside it whose record is free. The
// id just past the end is accepted only while the temporary component is in use.
Computer *ComputerGetByIdChecked(int id)
{
    OV_CHECK(id >= 0, "id >= 0", COMPUTER_SOURCE, __LINE__);
    OV_CHECK(id < Enterprise.totalComputers || (temporaryInUse && id == TemporaryId()),
             "id < Enterprise.totalComputers", COMPUTER_SOURCE, __LINE__);
    Computer *computer = &Enterprise.computers[id];
    return computer->exists ? computer : nullptr;
}

Computer *ComputerGetByName(const char *name)
{
    if (!name)
        return nullptr;
    // Walks the whole table because removal leaves gaps. With ids 0, 1 and 2 in use and 1 removed,
    // numComputers is 2 although id 2 still exists. The comparison minds case, unlike the one in
    // ComputerFind.
    for (int id = 0; id < Enterprise.totalComputers; id++) {
        Computer *computer = &Enterprise.computers[id];
        if (computer->exists && strcmp(computer->name, name) == 0)
            return computer;
    }
    return nullptr;
}

int ComputerFind(const char *name)
{
    if (!name)
        return -1;
    for (int id = 0; id < Enterprise.totalComputers; id++) {
        const Computer *computer = &Enterprise.computers[id];
        if (computer->exists && textStrCompareNoCase(computer->name, name) == 0)
            return id;
    }
    return -1;
}

// Pointer distance from the start of the table, which works for the temporary record too, as it
// lies in the same array.
int ComputerGetId(const Computer *computer)
{
    OV_CHECK(Enterprise.computers != nullptr, "Enterprise.computers != NULL", COMPUTER_SOURCE, __LINE__);
    return (int)(computer - Enterprise.computers);
}

bool ComputerTableFull()
{
    return Enterprise.numComputers >= Enterprise.totalComputers;
}

int ComputerTemporaryId()
{
    return TemporaryId();
}

bool ComputerIsTemporary(int id)
{
    return temporaryInUse && id == TemporaryId();
}

int ComputerGetUniqueIDCount()
{
    return uniqueIdCount;
}

void ComputerSetUniqueIDCount(int n)
{
    uniqueIdCount = n;
}

// ---------------------------------------------------------------------------
// Creation

static HardwareRow *CheckedHardware(int osId, int hardwareId)
{
    HardwareRow *hardware = HardwareGetById(hardwareId);
    // Tested before the membership check, so that a missing operating system is reported with the
    // hardware's name.
    if (osId == INVALID_ID)
        FatalError("bad OS for ", hardware->name, 0);
    OV_CHECK(hardware->availOSSet && IDSetIsMember(hardware->availOSSet, osId),
             "IDSetIsMember(hardware->availOSSet, osType)", COMPUTER_SOURCE, __LINE__);
    return hardware;
}

Computer *ComputerCreate(int osId, int hardwareId, int cellX, int cellY, int placeA, int placeB,
                         float height, const float *orientation)
{
    HardwareRow *hardware = CheckedHardware(osId, hardwareId);
    // A full table stops here, before a slot is asked for. ComputerTableFull lets a caller find
    // out beforehand.
    OV_CHECK(Enterprise.numComputers < Enterprise.totalComputers, "false", COMPUTER_SOURCE, __LINE__);
    int id = TableCreateSlot((void **)&Enterprise.computers, &Enterprise.numComputers,
                             &Enterprise.totalComputers, sizeof(Computer), offsetof(Computer, exists), false);
    OV_CHECK(id >= 0, "false", COMPUTER_SOURCE, __LINE__);
    Computer *computer = &Enterprise.computers[id];
    InitRecord(computer, id, osId, hardwareId);
    IDSetAdd(Enterprise.computerIds, id);

    // Only when placeA, placeB and height are all zero does the component get no entity.
    // ComputerCreateFromConfig passes 0, 0 and 2.55, so the height alone makes it a placed one.
    if (placeA != 0 || placeB != 0 || height != 0.0f) {
        computer->entity = PlaceShapeEntity(hardware->modelNumber, cellX, cellY, orientation, height, 0, 0);
        if (computer->entity) {
            // Ties the entity back to its record by id.
            computer->entity->modelId = id;
            // The row's type: ID devices are type 9 however they are made.
            HardwareEntityKind(hardwareId, &computer->entity->type, &computer->entity->subtype);
        }
        // Components made while a scenario is still loading leave the counter alone, as do those
        // created without a place.
        if (scenarioLoaded)
            uniqueIdCount++;
    }
    return computer;
}

// Bypasses slot creation: the component is not counted in numComputers, not listed in computerIds
// and gets no entity. It must be removed with ComputerRemove before another can be made. The
// isTemporary mark lets software and assets be added even when the organisation has no ordinary
// component.
Computer *ComputerCreateTemporary(int osId, int hardwareId)
{
    CheckedHardware(osId, hardwareId);
    OV_CHECK(!temporaryInUse, "!temporaryInUse", COMPUTER_SOURCE, __LINE__);
    int id = TemporaryId();
    Computer *computer = &Enterprise.computers[id];
    InitRecord(computer, id, osId, hardwareId);
    computer->isTemporary = 1;
    temporaryInUse = true;
    return computer;
}

Computer *ComputerCreateFromConfig(ConfigRecord *config)
{
    static const float angles[3] = {0, 0, 0};
    // The name carries the counter as it was before this creation.
    int suffix = uniqueIdCount;
    Computer *computer = ComputerCreate(config->osId, config->hardwareId, 5, 5, 0, 0, 2.55f, angles);
    snprintf(computer->hwName, sizeof computer->hwName, "%s", config->name);
    // The configuration's name is cut to 50 characters to leave room for the number. With the
    // counter at 7, a configuration "Desk" gives "Desk_7".
    snprintf(computer->name, sizeof computer->name, "%.50s_%d", config->name, suffix);
    // The zone is still INVALID_ID at this point, so ComputerAddSoftware does not re-evaluate the
    // organisation for every item.
    if (config->software)
        for (int i = 0; i < IDSetSize(config->software); i++)
            ComputerAddSoftware(computer, IDSetGet(config->software, i));
    // These follow the creation because InitRecord has just filled the same fields with its
    // defaults.
    computer->availability = config->availability;
    computer->maxAvailability = 100;
    computer->resale = config->resale;
    computer->hasDisk = config->hasDisk;
    computer->workload = config->maintenance;
    if (config->isIdDevice && computer->entity)
        computer->entity->type = ENTTYPE_ID_DEVICE;
    return computer;
}

bool ComputerUpdateZone(Computer *computer)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    int id = ComputerGetId(computer);
    // Leaves the old zone before the new one is sought, so that the component is not listed in two
    // zones after a move.
    if (computer->zone != INVALID_ID)
        if (Zone *old = ZoneGetById(computer->zone))
            ZoneRemoveComputer(old, id);
    Zone *zone = nullptr;
    if (computer->entity) {
        float point[3];
        const float *position = computer->entity->position;
        // The height is dropped to 0, so that the search for a workspace starts at floor level
        // whatever the entity stands on.
        const float ground[3] = {position[0], 0.0f, position[2]};
        int index;
        // Without a workspace the entity's own place decides.
        if (FindNearestWorkspace(ground, point, &index))
            zone = ZoneAtPosition(point[0], point[1], point[2]);
        else
            zone = ZoneAtPosition(position[0], 0.0f, position[2]);
    }
    // A place outside every zone (scenario data can put one there) counts
    // as the main zone, as for devices; without any zone it is fatal.
    if (!zone && ZoneGetMainId() >= 0)
        zone = ZoneGetById(ZoneGetMainId());
    if (!zone) {
        char text[COMPUTER_NAME_SIZE + 32];
        snprintf(text, sizeof text, "Computer: %s in undefined zone", computer->name);
        FatalError(text, "", 0);
    }
    ZoneAddComputer(zone, id);
    return true;
}

// ---------------------------------------------------------------------------
// Software and settings

void ComputerAddSoftware(Computer *computer, int softwareId)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    OV_CHECK(Enterprise.numComputers || computer->isTemporary, "Enterprise.numComputers", COMPUTER_SOURCE,
             __LINE__);
    OSRow *os = OSGetById(computer->osId);
    // The operating system must offer the software; an item it does not list stops the program's
    // check here, before the set is changed.
    OV_CHECK(os->availSoftwareSet && IDSetIsMember(os->availSoftwareSet, softwareId),
             "IDSetIsMember(os->availSoftwareSet, softwareId)", COMPUTER_SOURCE, __LINE__);
    int type = SoftwareGetById(softwareId)->SoftwareType;
    if (SoftwareTypeFlag0(type)) {
        // One server of this kind a component.
        for (int i = IDSetSize(computer->software) - 1; i >= 0; i--) {
            int installed = IDSetGet(computer->software, i);
            if (installed != softwareId && SoftwareGetById(installed)->SoftwareType == type)
                IDSetRemove(computer->software, installed);
        }
    }
    IDSetAdd(computer->software, softwareId);
    // Three things are needed for a re-evaluation: a loaded scenario, a component already in a
    // zone, and a type below the malware types. The change counter rises in any case.
    if (scenarioLoaded && computer->zone != INVALID_ID && type < MALWARE_TYPE_FIRST)
        Reevaluate();
    Enterprise.changeCounter++;
}

void ComputerRemoveSoftware(Computer *computer, int softwareId)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    IDSetRemove(computer->software, softwareId);
    // While a scenario is loading, neither the counter nor the evaluation is touched;
    // ComputerAddSoftware, by contrast, raises the counter even then.
    if (scenarioLoaded) {
        Enterprise.changeCounter++;
        Reevaluate();
    }
}

// Changes the set and nothing else: no re-evaluation, no change counter and no test for settings
// that exclude each other. Callers see to these.
void ComputerAddPolicy(Computer *computer, int settingId)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    OV_CHECK(Enterprise.numComputers, "Enterprise.numComputers", COMPUTER_SOURCE, __LINE__);
    IDSetAdd(computer->settings, settingId);
}

void ComputerRemovePolicy(Computer *computer, int settingId)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    OV_CHECK(Enterprise.numComputers, "Enterprise.numComputers", COMPUTER_SOURCE, __LINE__);
    IDSetRemove(computer->settings, settingId);
}

// ---------------------------------------------------------------------------
// Assets

// A user putting an asset where he has no account makes it public, unless
// one of his groups (other than "PUBLIC") with rights on the asset has one.
static bool PlacementMakesPublic(Computer *computer, Asset *asset, const char *actor)
{
    // A null actor, the player and the scenario file never make an asset public by this rule.
    // Other names are looked up as users, and a name that is no user's has no effect either.
    if (!actor || ActorIsPlayerOrScenario(actor))
        return false;
    int userId = UserFind(actor);
    if (userId < 0)
        return false;
    int computerId = ComputerGetId(computer);
    if (ComputerHasLocalUser(computer, userId))
        return false;
    User *user = UserGetById(userId);
    int publicId = GroupFind("PUBLIC");
    for (int i = 0; i < IDSetSize(user->DACGroups); i++) {
        int groupId = IDSetGet(user->DACGroups, i);
        if (groupId == publicId)
            continue;
        // One group must pass both tests: a non-zero mask on the asset's access list and an
        // account on this component. Two groups that pass one test each do not help.
        if (asset->AccessList && RightsGetGroupMask(asset->AccessList, groupId) &&
            ComputerHasLocalGroup(ComputerGetById(computerId), groupId))
            return false;
    }
    return true;
}

void ComputerPutAsset(Computer *computer, int assetId, const char *actor)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    OV_CHECK(Enterprise.numComputers || computer->isTemporary, "Enterprise.numComputers", COMPUTER_SOURCE,
             __LINE__);
    OV_CHECK(Enterprise.numAssets, "Enterprise.numAssets", COMPUTER_SOURCE, __LINE__);
    Asset *asset = AssetGetById(assetId);
    OV_CHECK(asset != nullptr, "asset != NULL", COMPUTER_SOURCE, __LINE__);
    int id = ComputerGetId(computer);
    IDSetAdd(computer->assets, assetId);
    // The component's id is kept in three places, the asset and its two rights records, and
    // ComputerRemoveAsset clears the same three.
    asset->computerId = id;
    if (asset->rights)
        asset->rights->computerId = id;
    if (asset->AccessList)
        asset->AccessList->computerId = id;
    asset->placed = 1;

    // An actual list that came with the scenario is kept, and just the effective rights are worked
    // out from it. For other placements the list is rebuilt or the asset made public, unless
    // moveInProgress is set, in which case the rights stay as they are.
    if (IsActorOf(actor, "SCENARIO_FILE") && asset->hasActualAccessList) {
        AssetUpdateEffectiveRights(asset);
    } else if (!asset->moveInProgress) {
        bool makePublic = PlacementMakesPublic(computer, asset, actor);
        // An e-mail asset put by the player on a component without access list protection is not
        // made public by this test and goes on to the list rebuild; another kind of asset there
        // becomes public.
        if ((!ComputerProtectsWithACL(computer) && !AssetIsEmail(asset)) || makePublic) {
            AssetMakePublic(asset);
        } else {
            // The order matters: the effective rights follow from the actual list, so the list
            // must be current first.
            AssetUpdateActualAccessList(computer, asset);
            AssetUpdateEffectiveRights(asset);
        }
    }
    if (ActorIsPlayerOrScenario(actor))
        LogAssetMove(33, asset, computer, actor);
    Enterprise.changeCounter++;
}

void ComputerRemoveAsset(Computer *computer, int assetId, const char *actor)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    OV_CHECK(Enterprise.numComputers || computer->isTemporary, "Enterprise.numComputers", COMPUTER_SOURCE,
             __LINE__);
    OV_CHECK(Enterprise.numAssets, "Enterprise.numAssets", COMPUTER_SOURCE, __LINE__);
    // Done before the null test, so that the id of an asset that no longer exists leaves the set
    // too. The loop in ComputerRemove depends on this to end.
    IDSetRemove(computer->assets, assetId);
    Asset *asset = AssetGetById(assetId);
    if (!asset)
        return;
    asset->computerId = INVALID_ID;
    if (asset->rights)
        asset->rights->computerId = INVALID_ID;
    if (asset->AccessList)
        asset->AccessList->computerId = INVALID_ID;
    asset->placed = 0;
    // Other actors leave no log entry and do not raise the counter. The asset's access lists keep
    // their entries; just the component's id was cleared from them.
    if (ActorIsPlayerOrScenario(actor)) {
        LogAssetMove(34, asset, computer, actor);
        Enterprise.changeCounter++;
    }
}

void ComputerMoveAsset(Computer *from, int assetId, Computer *to, const char *actor)
{
    // Removal must come first. It clears the asset's component and its placed mark, and in the
    // other order it would wipe out what ComputerPutAsset had just set.
    ComputerRemoveAsset(from, assetId, actor);
    ComputerPutAsset(to, assetId, actor);
}

// ---------------------------------------------------------------------------
// Removal

void ComputerRemove(int id, bool refresh)
{
    Computer *computer = ComputerGetById(id);
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    bool temporary = computer->isTemporary != 0;

    // Comes first, while the sets, networks and accounts that are emptied below are still filled.
    ComputerSaveUserSettings(computer);
    IDSetRemove(Enterprise.computerIds, id);

    // Every network, static ones included; the organisation is
    // re-evaluated once, off the last of them.
    bool detached = false;
    while (IDSetSize(computer->networks) > 0) {
        int networkId = IDSetGet(computer->networks, IDSetSize(computer->networks) - 1);
        Network *network = NetworkGetById(networkId);
        // The detach call stands to the left of ||, so it runs for every network even after one
        // has already reported true. An id without a network is dropped directly, or the loop
        // would meet it again and never end.
        if (network)
            detached = NetworkDetachComputer(network, id) || detached;
        else
            IDSetRemove(computer->networks, networkId);
    }
    if (detached && scenarioLoaded)
        Reevaluate();
    // This actor is neither the player nor the scenario file, so the removals are not logged and
    // do not raise the change counter.
    while (IDSetSize(computer->assets) > 0)
        ComputerRemoveAsset(computer, IDSetGet(computer->assets, 0), "COMPUTER_REMOVE");

    if (computer->assignedUser != INVALID_ID) {
        User *user = UserGetById(computer->assignedUser);
        // The user may have been given another component since, and that link must survive.
        if (user->computer == id)
            user->computer = INVALID_ID;
    }
    computer->assignedUser = INVALID_ID;
    if (computer->zone != INVALID_ID)
        if (Zone *zone = ZoneGetById(computer->zone))
            ZoneRemoveComputer(zone, id);
    computer->zone = INVALID_ID;

    // Off every workspace slot, computer and ID-device slots alike. The
    // reserved record of a dry search is never placed: its removal, made
    // for every search from a network, walks no workspace.
    int index;
    // Repeats because the component may be found in more than one slot. If neither removal
    // succeeds, the loop breaks off, since the same workspace would be found forever.
    while (!temporary && FindComputerWorkspace(id, &index))
        if (!RemoveComputerFromWorkspace(index, id) && !RemoveIdDeviceFromWorkspace(index, id))
            break;
    if (computer->entity)
        RemoveEntity(computer->entity->id);
    computer->entity = nullptr;
    computer->exists = 0;
    // The temporary component was never counted, so just its two marks are cleared. Lowering
    // numComputers for it would make the count too small.
    if (temporary) {
        computer->isTemporary = 0;
        temporaryInUse = false;
    } else {
        Enterprise.numComputers--;
    }

    IDSet *sets[] = {computer->software, computer->settings, computer->assets, computer->networks,
                     computer->usageUsers, computer->localUsers, computer->localGroups,
                     computer->attachedDevices};
    // Emptied but not destroyed: the record keeps its sets, access entries and recipe, and
    // InitRecord takes them over for the next component in this slot.
    for (IDSet *set : sets)
        if (set)
            IDSetClear(set);
    RemoveMarker(&computer->offMarker);
    RemoveMarker(&computer->selectionMarker);
    ResetUsage(computer);
    computer->attachedIdDevice = INVALID_ID;
    computer->authServer = INVALID_ID;
    computer->vpnComponent = INVALID_ID;
    computer->name[0] = '\0';

    // The reserved record of a dry search is in no list of the organisation
    // and nothing is ever assigned to it, so no other record names it: its
    // removal, made for every search from a network, walks none of them.
    if (!temporary)
        ForgetComputerEverywhere(id);

    // With refresh false the access matrix, the panel and the change counter stay as they are, so
    // a caller that removes several components can refresh once at the end.
    if (refresh) {
        AccessMatrixAlloc();
        AccessMatrixBuild();
        RefreshInfoPanel();
        Enterprise.changeCounter++;
    }
}

// ---------------------------------------------------------------------------
// Asset usage

void ComputerClearAssetUsages(Computer *computer)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    IDSetClear(computer->usageUsers);
    ResetUsage(computer);
}

// Appends without looking for an existing entry, so the same user and goal added twice count twice
// in the load. The user must already have a usage for the goal, as its TargetUsage is what the
// load grows by.
void ComputerAddAssetUsage(Computer *computer, int userId, int goalId)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    UserAssetUsage *usage = UserGetAssetUsage(UserGetById(userId), goalId);
    OV_CHECK(usage != nullptr, "assetUsage != NULL", COMPUTER_SOURCE, __LINE__);
    // The array grows by one entry when full and keeps its capacity after ResetUsage, so refilling
    // it to the same size allocates nothing.
    if (computer->usageCount == computer->usageCapacity) {
        int capacity = computer->usageCapacity + 1;
        size_t bytes = sizeof(ComputerUsage) * (size_t)capacity;
        computer->usageEntries = (ComputerUsage *)(computer->usageEntries ? GameRealloc(computer->usageEntries, bytes)
                                                                          : GameAlloc(bytes));
        computer->usageCapacity = capacity;
    }
    computer->usageEntries[computer->usageCount++] = {userId, goalId};
    IDSetAdd(computer->usageUsers, userId);
    computer->usageLoad += usage->TargetUsage;
}

void ComputerRemoveAssetUsage(Computer *computer, int userId, int goalId)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    UserAssetUsage *usage = UserGetAssetUsage(UserGetById(userId), goalId);
    OV_CHECK(usage != nullptr, "assetUsage != NULL", COMPUTER_SOURCE, __LINE__);
    computer->usageLoad -= usage->TargetUsage;
    // The entry goes too, so that no entry is left with ids out of use.
    ComputerUsage *entry = FindUsage(computer, userId, goalId);
    if (!entry)
        return;
    int index = (int)(entry - computer->usageEntries);
    // Closes the gap by moving the later entries down one place, which keeps their order.
    for (int i = index; i + 1 < computer->usageCount; i++)
        computer->usageEntries[i] = computer->usageEntries[i + 1];
    computer->usageCount--;
    // The user stays in usageUsers while another entry names him. With entries (3, 1) and (3, 4),
    // removing goal 1 keeps user 3 listed; removing goal 4 afterwards takes him off.
    for (int i = 0; i < computer->usageCount; i++)
        if (computer->usageEntries[i].userId == userId)
            return;
    IDSetRemove(computer->usageUsers, userId);
}

bool ComputerCanServeGoal(Computer *computer, int userId, int goalId)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    // The order of the tests decides: the assigned user is accepted even on a fully loaded
    // component, and for others a load of 100 refuses before anything is looked up.
    if (computer->assignedUser == userId)
        return true;
    if (computer->usageLoad >= 100)
        return false;
    AssetGoal *goal = AssetGoalGetById(goalId);
    // Another user's component serves only a goal that allows assigned computers, and a missing
    // goal counts as not allowing it. On an unassigned component this test does not apply.
    if (computer->assignedUser != INVALID_ID && !(goal && goal->UseAssignedComputers))
        return false;
    User *user = UserGetById(userId);
    UserAssetUsage *usage = UserGetAssetUsage(user, goalId);
    if (!usage) {
        debugPrint("No goal %s found for user %s\n", goal ? goal->name : "", user->Name);
        return false;
    }
    // Exactly 100 still fits: a load of 40 takes a target of 60 but not one of 61.
    return usage->TargetUsage + computer->usageLoad <= 100;
}

// ---------------------------------------------------------------------------
// Tests

bool ComputerHasSoftware(Computer *computer, int softwareId)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    return IDSetIsMember(computer->software, softwareId);
}

bool ComputerHasSoftwareType(Computer *computer, int type)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    for (int i = 0; i < IDSetSize(computer->software); i++)
        if (SoftwareGetById(IDSetGet(computer->software, i))->SoftwareType == type)
            return true;
    return false;
}

// The plain type of a secure server type (web, e-mail, LDAP), else none.
static int InsecureVariant(int type)
{
    // Type 0 is itself a plain type, so callers must compare with INVALID_ID and not with zero.
    switch (type) {
    case 1: return 0;
    case 3: return 2;
    case 16: return 15;
    default: return INVALID_ID;
    }
}

// A secure type is found through its plain one. Asked for type 3, it looks for installed software
// of type 2 and returns the id of that item's SSL variant, which need not be in the component's
// software set itself. Other types are matched directly and give the installed id.
int ComputerGetSoftwareOfType(Computer *computer, int type)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    int plain = InsecureVariant(type);
    int wanted = plain != INVALID_ID ? plain : type;
    for (int i = 0; i < IDSetSize(computer->software); i++) {
        int softwareId = IDSetGet(computer->software, i);
        if (SoftwareGetById(softwareId)->SoftwareType == wanted)
            return plain != INVALID_ID ? SoftwareFindSSLVariant(softwareId) : softwareId;
    }
    return INVALID_ID;
}

bool ComputerHasDisk(Computer *computer)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    return computer->hasDisk != 0;
}

bool ComputerIsThinClient(Computer *computer)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    // Fixed row numbers of the hardware table: reordering its rows would change which components
    // pass, here and in ComputerIsModel8Or9.
    return computer->hardwareId == 4 || computer->hardwareId == 5;
}

bool ComputerIsModel8Or9(Computer *computer)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    return computer->hardwareId == 8 || computer->hardwareId == 9;
}

bool ComputerHasMAC(const Computer *computer)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    // Rests on the operating system's row alone; the component's own settings play no part, and
    // the same holds for ComputerHasDAC.
    return OSGetById(computer->osId)->supportsLabels != 0;
}

bool ComputerHasDAC(const Computer *computer)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    return OSGetById(computer->osId)->supportsACL != 0;
}

bool ComputerIsServer(Computer *computer)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    return HardwareIsServer(computer->hardwareId);
}

HardwareRow *ComputerGetHardware(Computer *computer)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    return HardwareGetById(computer->hardwareId);
}

OSRow *ComputerGetOS(Computer *computer)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    return OSGetById(computer->osId);
}

bool ComputerOfficeIsActive(Computer *computer)
{
    // Whatever has no known zone counts as active: a null component, one not yet in a zone, or one
    // whose zone is gone.
    if (!computer || computer->zone == INVALID_ID)
        return true;
    Zone *zone = ZoneGetById(computer->zone);
    return !zone || ZoneOfficeIsActive(zone);
}

// ---------------------------------------------------------------------------
// Power and markers

void ComputerSetPower(Computer *computer, bool off)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    if (off) {
        computer->state = COMPUTER_STATE_OFF;
        int cellX, cellY;
        // Turning off twice places no second marker. If no cell is known, the component is still
        // off but has no marker until a later call finds one.
        if (!computer->offMarker && MarkerCell(computer, &cellX, &cellY)) {
            static const float angles[3] = {0, 0, 0};
            computer->offMarker = PlaceShapeEntity(COMPUTER_OFF_MARKER_SHAPE, cellX, cellY, angles, 0, 0, 0);
            if (computer->offMarker)
                EntitySetHintText(computer->offMarker, "Turned Off");
            MoveComputerOffMarker(ComputerGetId(computer));
        }
        return;
    }
    // Tested only when turning on. The state and the marker stay as they were, so a component that
    // was off remains visibly off.
    if (!computer->hasDisk) {
        JavaShowMessage("Computer lacks a hard disk, replace and reload the disk to power on", 0);
        return;
    }
    // The state before the power went off is not kept but worked out from the networks, which may
    // have changed in the meantime.
    computer->state = IDSetIsEmpty(computer->networks) ? COMPUTER_STATE_IDLE : COMPUTER_STATE_NETWORKED;
    RemoveMarker(&computer->offMarker);
}

void ComputerCreateMarker(Computer *computer)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    // The old marker goes before the cell is looked up, so a component without a known cell ends
    // up with none instead of one at an outdated place.
    RemoveMarker(&computer->selectionMarker);
    int cellX, cellY;
    if (!MarkerCell(computer, &cellX, &cellY))
        return;
    static const float angles[3] = {0, 0, 0};
    computer->selectionMarker = PlaceShapeEntity(SELECTION_MARKER_SHAPE, cellX, cellY, angles, 0, 0, 0);
    MoveComputerSelectionMarker(ComputerGetId(computer));
}

// ---------------------------------------------------------------------------
// Settings

static int FirstHeldSetting(const Computer *computer, const char *const *keywords, int count)
{
    // The order of the keywords is the priority: when several of the settings are held, the first
    // in the list wins. A keyword that is not in the settings table is passed over. The result is
    // the setting's id, not its place in the list.
    for (int i = 0; i < count; i++) {
        int id = PolicyFind(keywords[i]);
        if (id >= 0 && computer->settings && IDSetIsMember(computer->settings, id))
            return id;
    }
    return INVALID_ID;
}

int ComputerGetPatchPolicy(const Computer *computer)
{
    static const char *const patchSettings[] = {"UpdatePatches:Regular", "UpdatePatches:AsReleased",
                                                "UpdatePatches:Automatic", "ApplyPatches:"};
    // The count must match the length of the list above. A component with both the regular and the
    // automatic setting reports the regular one, as it comes first.
    return FirstHeldSetting(computer, patchSettings, 4);
}

int ComputerGetAntivirusPolicy(const Computer *computer)
{
    static const char *const antivirusSettings[] = {"UpdateAntivirus:Regular", "UpdateAntivirus:Automatic",
                                                    "ManagedAntivirus:"};
    return FirstHeldSetting(computer, antivirusSettings, 3);
}
