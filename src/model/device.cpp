// The device table: creation, zones, attachment, filters, link encryptors,
// status messages and the message log.
#include "model/device.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "base/check.h"
#include "base/dslist.h"
#include "base/idset.h"
#include "base/mem.h"
#include "base/textstr.h"
#include "model/computer.h"
#include "model/config.h"
#include "model/game_clock.h"
#include "model/network.h"
#include "model/os.h"
#include "model/table.h"
#include "model/vpn_status.h"
#include "model/pki_records.h"
#include "model/vpn_blocks.h"
#include "model/zones.h"
#include "base/office_calls.h"
#include "office/entity.h"
#include "office/entity_list.h"
#include "office/workspace_table.h"
#include "scenario/organization_options.h"
#include "scenario/scenario_loader.h"
#include "base/screen_calls.h"
#include "base/event_log.h"
#include "shell/shell_utils_text.h"
#include "sim/economy.h"
#include "sim/filter_blocks.h"

// Manages the devices in the Enterprise table, where a device's id is its slot index. DeviceCreate
// takes a slot, places the entity and makes the lists its hardware needs; DeviceRemove undoes the
// links to networks, computers, zones and workspaces before it gives the slot up. Attachments
// between two devices are kept on both sides, and one to a computer on the device and in the
// computer's set. Link encryptors pair by network and key, and the age of a key is shared by the
// devices that use it. Diagnosis picks a text and hands it to DeviceShowMessage, while the message
// log is a separate ring of lines in each device.
static const char *const DEVICE_SOURCE = "game\\device";

namespace {

enum {
    NET_VIEW_SCREEN = 3,
    DEVICE_INFO_PANEL_MODE = 4,
    DEVICE_LIST_REFRESH_MODE = 8,
    DIAGNOSIS_SECONDS = 10,
};

// The number DeviceCreateFromConfig appends to names; DeviceCreate raises it for devices made once
// a scenario is loaded.
int uniqueIdCount = 1;
// One counter for all devices; its value after a message is that message's number.
int messageCounter = 0;
// Minutes each key has been in use, counted per key and not per device.
int keyAge[KEY_INDEX_COUNT];
// The game minute up to which the age of each key has been counted, so that devices sharing a key
// do not add the same minutes twice.
int keyLastMinute[KEY_INDEX_COUNT];

// These two wrap the game's allocator in the form DSListCreate takes for its callbacks.
void *GameListAlloc(size_t size)
{
    return GameAlloc(size);
}

void GameListFree(void *address)
{
    memFree(address);
}

bool KeyIsValid(int index)
{
    return index >= 0 && index < KEY_INDEX_COUNT;
}

int NowMinute()
{
    // Whole minutes, rounded down: 125 elapsed seconds give 2.
    return (int)(GameClock.elapsedSeconds / 60);
}

bool HardwareIn(const Device *device, int first, int last)
{
    return device->hardwareId >= first && device->hardwareId <= last;
}

// Clears the caller's pointer as well, so that a second call finds nothing to remove.
void RemoveMarker(Entity **marker)
{
    if (*marker)
        RemoveEntity((*marker)->id);
    *marker = nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// The table

void DeviceTableAlloc(int capacity)
{
    Enterprise.devices = (Device *)TableAlloc(capacity, sizeof(Device));
    Enterprise.totalDevices = capacity;
    Enterprise.numDevices = 0;
    Enterprise.deviceIds = IDSetCreate(capacity);
    // Key ages live outside the device records, so a new table has to reset them itself.
    memset(keyAge, 0, sizeof keyAge);
    memset(keyLastMinute, 0, sizeof keyLastMinute);
}

void DeviceTableFree()
{
    TableFree((void **)&Enterprise.devices, &Enterprise.numDevices, &Enterprise.totalDevices);
}

void DeviceBadId(int id)
{
    // A negative id is reported by this check; an id that gets past it is reported as too large.
    OV_CHECK(id >= 0, "id >= 0", DEVICE_SOURCE, __LINE__);
    FatalError("id < Enterprise.totalDevices", DEVICE_SOURCE, __LINE__);
}

int DeviceFind(const char *name)
{
    if (!name)
        return -1;
    // Walks every slot, since live devices need not be contiguous, and skips free ones through
    // exists. Case is ignored, and with duplicate names the lowest id wins.
    for (int id = 0; id < Enterprise.totalDevices; id++) {
        const Device *device = &Enterprise.devices[id];
        if (device->exists && textStrCompareNoCase(device->name, name) == 0)
            return id;
    }
    return -1;
}

int DeviceGetId(const Device *device)
{
    OV_CHECK(Enterprise.devices != nullptr, "Enterprise.devices != NULL", DEVICE_SOURCE, __LINE__);
    // Only right for a pointer into the current array; a copy of a record has no id.
    return (int)(device - Enterprise.devices);
}

int DeviceGetUniqueIDCount()
{
    return uniqueIdCount;
}

void DeviceSetUniqueIDCount(int n)
{
    uniqueIdCount = n;
}

HardwareRow *DeviceGetHardware(Device *device)
{
    OV_CHECK(device != nullptr, "device != NULL", DEVICE_SOURCE, __LINE__);
    return HardwareGetById(device->hardwareId);
}

// ---------------------------------------------------------------------------
// Creation and removal

Device *DeviceNewRecord()
{
    // The table pointer is passed by address and may be replaced, so hold ids rather than Device
    // pointers across a creation.
    int id = TableCreateSlot((void **)&Enterprise.devices, &Enterprise.numDevices, &Enterprise.totalDevices,
                             sizeof(Device), offsetof(Device, exists), true);
    OV_CHECK(id >= 0, "newDevicePtr != NULL", DEVICE_SOURCE, __LINE__);
    Device *device = &Enterprise.devices[id];
    // The slot may have served an earlier device, so the fields are set one by one instead of
    // relying on cleared memory.
    device->isStatic = 0;
    device->name[0] = '\0';
    device->hwName[0] = '\0';
    device->zone = INVALID_ID;
    device->hardwareId = 0;
    device->osId = INVALID_ID;
    device->entity = nullptr;
    device->resale = 0;
    device->attachId = INVALID_ID;
    device->attachKind = DEVICE_ATTACH_NONE;
    device->filterRules = nullptr;
    device->messageLog = nullptr;
    device->messageOldest = 0;
    // Newest at -1 marks an empty log; the first message then lands in slot 0.
    device->messageNewest = -1;
    device->encryptedNetwork = INVALID_ID;
    device->plainNetwork = INVALID_ID;
    device->keyIndex = INVALID_ID;
    device->lastKey = INVALID_ID;
    device->lastTime = 0;
    device->problemFlags = 0;
    device->lastMessage = 0;
    device->vpnKeyType = 0;
    device->vpnComponent = INVALID_ID;
    device->vpnComponent2 = INVALID_ID;
    device->vpnValue = 0;
    device->vpnLists = nullptr;
    device->selectionMarker = nullptr;
    device->networked = 0;
    device->configStatic = 0;
    device->packetLogs = 0;
    device->domain = INVALID_ID;
    memset(device->protection, 0, sizeof device->protection);
    TableResetSet(&device->networks);
    TableResetSet(&device->vpnComponents);
    device->exists = 1;
    IDSetAdd(Enterprise.deviceIds, id);
    return device;
}

Device *DeviceCreate(int hardwareId, int cellX, int cellY, int placeA, int placeB, float height,
                     const float *orientation)
{
    HardwareRow *hardware = HardwareGetById(hardwareId);
    Device *device = DeviceNewRecord();
    int id = DeviceGetId(device);
    device->hardwareId = hardwareId;
    // Filter rules exist only for hardware that can filter; elsewhere the pointer stays null.
    if (hardware->filterCapable)
        device->filterRules = DSListCreate(GameListAlloc, GameListFree);
    device->entity = PlaceShapeEntity(hardware->modelNumber, cellX, cellY, orientation, height, 0, 0);
    if (device->entity) {
        // Links the entity back to the device by id. Placing can yield no entity, so the code here
        // and later tests the pointer.
        device->entity->modelId = id;
        HardwareEntityKind(hardwareId, &device->entity->type, &device->entity->subtype);
    }
    // Devices made while the scenario is still loading leave the counter alone.
    if (scenarioLoaded)
        uniqueIdCount++;
    // The gateway test reads hardwareId, so it has to come after that field is set.
    if (DeviceIsVPNGateway(device))
        device->vpnLists = DSListCreate(GameListAlloc, GameListFree);
    return device;
}

Device *DeviceCreateFromConfig(ConfigRecord *config)
{
    static const float angles[3] = {0, 0, 0};
    // Read before DeviceCreate, which may raise the counter. With the counter at 7, a config named
    // Router gives Router_7 and, in a loaded scenario, leaves the counter at 8.
    int suffix = uniqueIdCount;
    Device *device = DeviceCreate(config->hardwareId, 5, 5, 0, 0, 2.55f, angles);
    device->resale = config->resale;
    snprintf(device->hwName, sizeof device->hwName, "%s", config->name);
    // The config name is cut to 50 characters before the number is added.
    snprintf(device->name, sizeof device->name, "%.50s_%d", config->name, suffix);
    device->isStatic = 0;
    device->osId = config->osId;
    return device;
}

// Releases the links while the record is still live, then marks the slot free. The record's memory
// stays in the table, so the fields can still be read and cleared after exists is 0.
void DeviceRemove(int id)
{
    OV_CHECK(Enterprise.numDevices, "Enterprise.numDevices", DEVICE_SOURCE, __LINE__);
    Device *device = DeviceGetById(id);
    if (!device)
        return;
    // The id leaves the list first, so the loop over deviceIds below no longer meets this device.
    IDSetRemove(Enterprise.deviceIds, id);
    // Every network, static ones included; the organisation is
    // re-evaluated once, off the last of them.
    bool detached = false;
    // The set shrinks as networks go, so the loop takes the last member each time instead of
    // counting up. It ends only because each pass takes a member out, which for an id without a
    // network is done directly.
    while (IDSetSize(device->networks) > 0) {
        int networkId = IDSetGet(device->networks, IDSetSize(device->networks) - 1);
        // The detach call stands left of the || so that it runs for each network, even after one
        // has already reported true.
        if (Network *network = NetworkGetById(networkId))
            detached = NetworkDetachDevice(network, id) || detached;
        else
            IDSetRemove(device->networks, networkId);
    }
    if (detached && scenarioLoaded)
        EnterpriseUpdate(1, 1, 0, 0, 1);
    // Any attachment, and every device attached to this one.
    DeviceDetach(device);
    for (int i = 0; i < IDSetSize(Enterprise.deviceIds); i++) {
        Device *other = DeviceGetById(IDSetGet(Enterprise.deviceIds, i));
        if (other && other->attachKind == DEVICE_ATTACH_DEVICE && other->attachId == id) {
            other->attachKind = DEVICE_ATTACH_NONE;
            other->attachId = INVALID_ID;
        }
    }
    // Goes through all computers and not just the one in attachId, so no set keeps the id of a
    // removed device.
    for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
        Computer *computer = ComputerGetById(IDSetGet(Enterprise.computerIds, i));
        if (computer && computer->attachedDevices)
            IDSetRemove(computer->attachedDevices, id);
    }
    if (device->zone != INVALID_ID)
        if (Zone *zone = ZoneGetById(device->zone))
            ZoneRemoveDevice(zone, id);
    device->zone = INVALID_ID;
    int index;
    // Repeats until no workspace holds the device; a failed removal ends the loop, which would
    // otherwise find the same workspace forever.
    while (FindDeviceWorkspace(id, &index))
        if (!RemoveDeviceFromWorkspace(index, id))
            break;
    // Saved because the info panel call further down needs the entity's id after the entity is
    // gone; 0 stands for no entity.
    int entityId = device->entity ? device->entity->id : 0;
    if (device->entity)
        RemoveEntity(entityId);
    device->entity = nullptr;
    RemoveMarker(&device->selectionMarker);
    device->exists = 0;
    device->name[0] = '\0';
    Enterprise.numDevices--;
    InfoPanelSelect(DEVICE_LIST_REFRESH_MODE, entityId);
    Enterprise.changeCounter++;
    if (device->vpnLists)
        DSListRemoveAll(device->vpnLists);
    IDSetClear(device->vpnComponents);
    device->vpnComponent = INVALID_ID;
    device->vpnComponent2 = INVALID_ID;
    // Records kept under this id must go too, since a later device may receive the same slot and
    // id.
    VPNBlocksRemoveDevice(id);
    PKIRecordsRemoveDevice(id);
}

void DeviceDelete(int id)
{
    DeviceRemove(id);
}

// Looks up the zone at the entity's position and falls back to the main zone when there is no
// entity or no zone there. When neither is found it returns false before touching anything, so the
// device keeps its old zone.
bool DeviceUpdateZone(Device *device)
{
    OV_CHECK(device != nullptr, "device != NULL", DEVICE_SOURCE, __LINE__);
    Zone *zone = nullptr;
    if (device->entity)
        zone = ZoneAtPosition(device->entity->position[0], device->entity->position[1],
                              device->entity->position[2]);
    if (!zone && ZoneGetMainId() >= 0)
        zone = ZoneGetById(ZoneGetMainId());
    if (!zone)
        return false;
    int id = DeviceGetId(device);
    // Leaves the old zone before joining the new one, so that it is not listed in both; the two
    // may also be the same zone.
    if (device->zone != INVALID_ID)
        if (Zone *old = ZoneGetById(device->zone))
            ZoneRemoveDevice(old, id);
    ZoneAddDevice(zone, id);
    return true;
}

// ---------------------------------------------------------------------------
// Kinds

bool DeviceIsVPNGateway(Device *device)
{
    OV_CHECK(device != nullptr, "device != NULL", DEVICE_SOURCE, __LINE__);
    // Both ends of the range count, here and in the other HardwareIn tests, so new hardware ids
    // must be checked against them.
    return HardwareIn(device, 13, 16);
}

bool DeviceIsLinkEncryptor(Device *device)
{
    OV_CHECK(device != nullptr, "device != NULL", DEVICE_SOURCE, __LINE__);
    return HardwareIn(device, 23, 25);
}

bool DeviceJoinsNetworks(Device *device)
{
    OV_CHECK(device != nullptr, "device != NULL", DEVICE_SOURCE, __LINE__);
    return device->entity && (device->entity->subtype == 1 || device->entity->subtype == 2);
}

bool DeviceIsEntityType8(Device *device)
{
    return device && device->entity && device->entity->type == ENTTYPE_NETWORK_DEVICE_ALT;
}

bool DeviceIsIDS(Device *device)
{
    return device && HardwareIn(device, 26, 28);
}

bool DeviceIsSwitchOrHub(Device *device)
{
    if (!device)
        return false;
    // The ids are not one range: 19 and 20 lie between them and are not included.
    int h = device->hardwareId;
    return h == 17 || h == 18 || h == 21 || h == 22;
}

bool DeviceIsFilter(Device *device)
{
    // A VPN gateway is ruled out even when its hardware can filter. Null gives false.
    return device && HardwareGetById(device->hardwareId)->filterCapable && !DeviceIsVPNGateway(device);
}

int DevicesCountNetworkType(IDSet *deviceSet)
{
    OV_CHECK(deviceSet != nullptr, "deviceSet != NULL", DEVICE_SOURCE, __LINE__);
    int count = 0;
    for (int i = 0; i < IDSetSize(deviceSet); i++) {
        Device *device = DeviceGetById(IDSetGet(deviceSet, i));
        // Devices of the type DeviceIsEntityType8 looks for are not counted, nor are ids without a
        // device or entity.
        if (device && device->entity && device->entity->type == ENTTYPE_NETWORK_DEVICE)
            count++;
    }
    return count;
}

bool DeviceOfficeIsActive(Device *device)
{
    // Active is the default: only a device in an offsite zone whose office is not active gives
    // false. A null device or one without a zone counts as active.
    if (!device || device->zone == INVALID_ID)
        return true;
    Zone *zone = ZoneGetById(device->zone);
    return !zone || !ZoneIsOffsite(zone) || ZoneOfficeIsActive(zone);
}

int DeviceGetOSProtection(Device *device)
{
    OV_CHECK(device != nullptr, "device != NULL", DEVICE_SOURCE, __LINE__);
    int osId = device->osId != INVALID_ID ? device->osId : HardwareGetById(device->hardwareId)->defaultOS;
    OSRow *os = OSGetById(osId);
    // The stronger of the two mechanisms counts, not their sum: strengths of 30 and 50 give 50.
    return os->macStrength > os->dacStrength ? os->macStrength : os->dacStrength;
}

// ---------------------------------------------------------------------------
// Attachment

void DeviceDetach(Device *device)
{
    OV_CHECK(device != nullptr, "device != NULL", DEVICE_SOURCE, __LINE__);
    int deviceId = DeviceGetId(device);
    if (device->attachKind == DEVICE_ATTACH_DEVICE) {
        Device *attachDevice = DeviceGetById(device->attachId);
        // A pair must point at each other. If only one side were changed elsewhere, this check
        // would fail on the next detach.
        OV_CHECK(attachDevice && attachDevice->attachId == deviceId, "attachDevice->attachId == deviceId",
                 DEVICE_SOURCE, __LINE__);
        attachDevice->attachKind = DEVICE_ATTACH_NONE;
        attachDevice->attachId = INVALID_ID;
    } else if (device->attachKind == DEVICE_ATTACH_COMPUTER) {
        Computer *computer = ComputerGetById(device->attachId);
        OV_CHECK(computer && computer->attachedDevices && IDSetIsMember(computer->attachedDevices, deviceId), "0",
                 DEVICE_SOURCE, __LINE__);
        IDSetRemove(computer->attachedDevices, deviceId);
    }
    // Runs for unattached devices too, so detaching twice does no harm.
    device->attachKind = DEVICE_ATTACH_NONE;
    device->attachId = INVALID_ID;
}

void DeviceAttach(Device *device, int kind, int id)
{
    OV_CHECK(device != nullptr, "device != NULL", DEVICE_SOURCE, __LINE__);
    // Drops the earlier attachment first, which also frees the former partner.
    DeviceDetach(device);
    int deviceId = DeviceGetId(device);
    if (kind == DEVICE_ATTACH_DEVICE) {
        Device *partner = DeviceGetById(id);
        OV_CHECK(partner != nullptr, "0", DEVICE_SOURCE, __LINE__);
        // The partner may be paired as well. With A attached to B and C to D, attaching A to C
        // frees B and D and leaves only A and C linked.
        DeviceDetach(partner);
        device->attachKind = kind;
        device->attachId = id;
        partner->attachKind = DEVICE_ATTACH_DEVICE;
        partner->attachId = deviceId;
    } else if (kind == DEVICE_ATTACH_COMPUTER) {
        Computer *computer = ComputerGetById(id);
        OV_CHECK(computer != nullptr, "0", DEVICE_SOURCE, __LINE__);
        device->attachKind = kind;
        device->attachId = id;
        // Kept on both sides: DeviceDetach checks that the computer's set holds the id.
        IDSetAdd(computer->attachedDevices, deviceId);
    } else {
        // The kind for no attachment ends here as well; use DeviceDetach to undo one.
        FatalError("0", DEVICE_SOURCE, __LINE__);
    }
}

// ---------------------------------------------------------------------------
// Filters

bool FilterRulesStopAttack(uint32_t blockedTypes, int level, int mode)
{
    // Counts how many types are blocked; which ones they are matters only for type 4 and the key
    // types below.
    int blocked = 0;
    for (int type = 0; type < DEVICE_FILTER_TYPES; type++)
        blocked += (blockedTypes >> type) & 1;
    if (blocked == DEVICE_FILTER_TYPES)
        return true;
    // Cases that fail at once: levels from 350 in mode 1 and from 600 in mode 2, levels from 200
    // with fewer than 16 types blocked, levels from 150 with fewer than 15, and at any level type
    // 4 left open. At level 160, 14 blocked types fail while 15 go on to the next tests.
    if ((level > 349 && mode == 1) || (level > 599 && mode == 2) || (level > 199 && blocked < 16) ||
        (level > 149 && blocked < 15) || !(blockedTypes & (1u << 4)))
        return false;
    if (blocked >= 16)
        return true;
    // The number asked for starts at 14 and drops by one for each key type left open. With types 0
    // and 1 open it is 12: 12 blocked types are enough, 11 are enough only up to level 50, and 10
    // are not.
    int needed = 14;
    static const int keyTypes[] = {0, 1, 2, 3, 6};
    for (int type : keyTypes)
        if (!(blockedTypes & (1u << type)))
            needed--;
    if (blocked < needed && (blocked + 1 < needed || level > 50))
        return false;
    return true;
}

// Asks FilterBlocks about one type after another for this network and direction, gathers the
// answers in a mask with one bit per type and lets FilterRulesStopAttack decide. Hardware that
// cannot filter gives true without a look at the rules; hardware that can but has no rule list
// gives false.
bool FilterDevicePassesAttack(Device *device, int networkId, int level, int direction, int mode)
{
    OV_CHECK(device != nullptr, "device != NULL", DEVICE_SOURCE, __LINE__);
    if (!HardwareGetById(device->hardwareId)->filterCapable)
        return true;
    if (!device->filterRules)
        return false;
    int deviceId = DeviceGetId(device);
    uint32_t blockedTypes = 0;
    for (int type = 0; type < DEVICE_FILTER_TYPES; type++)
        if (FilterBlocks(deviceId, type, networkId, direction, INVALID_ID))
            blockedTypes |= 1u << type;
    return FilterRulesStopAttack(blockedTypes, level, mode);
}

// ---------------------------------------------------------------------------
// Link encryptors

void LinkEncryptorSetEncryptedNetwork(Device *device, int networkId)
{
    OV_CHECK(device != nullptr, "device != NULL", DEVICE_SOURCE, __LINE__);
    // Only setting a network is logged; clearing it with INVALID_ID passes silently. A network
    // that cannot be found is logged with an empty name.
    if (networkId != INVALID_ID) {
        Network *network = NetworkGetById(networkId);
        LogEvent e;
        e.type = 41;
        e.code = 40;
        ClearLogEvent(&e);
        e.texts[0] = device->name;
        e.texts[1] = network ? network->name : "";
        LogGameEvent(&e);
    }
    device->encryptedNetwork = networkId;
}

void LinkEncryptorSetPlainNetwork(Device *device, int networkId)
{
    OV_CHECK(device != nullptr, "device != NULL", DEVICE_SOURCE, __LINE__);
    device->plainNetwork = networkId;
}

void LinkEncryptorSetKey(Device *device, int index)
{
    OV_CHECK(device != nullptr, "device != NULL", DEVICE_SOURCE, __LINE__);
    device->keyIndex = index;
}

int LinkEncryptorGetKeyLife(Device *device, int networkId)
{
    OV_CHECK(device != nullptr, "device != NULL", DEVICE_SOURCE, __LINE__);
    // 0 can therefore mean a fresh key, no valid key or a network other than the encrypted one.
    if (networkId != device->encryptedNetwork || !KeyIsValid(device->keyIndex))
        return 0;
    return keyAge[device->keyIndex];
}

int KeyLifeGet(int index)
{
    return KeyIsValid(index) ? keyAge[index] : 0;
}

void KeyLifeSet(int index, int value)
{
    if (KeyIsValid(index))
        keyAge[index] = value;
}

// Adds the minutes since this device's last update to the age of its key. Say A and B share a key
// and both were last updated at minute 100, as was the key. A at 110 adds 10 and moves the key's
// minute to 110; B at 110 has 100, which is below 110, and adds nothing. B at 120 then adds the
// next 10.
void LinkEncryptorUpdateKeyAge(Device *device)
{
    OV_CHECK(device != nullptr, "device != NULL", DEVICE_SOURCE, __LINE__);
    int now = NowMinute();
    int key = device->keyIndex;
    if (KeyIsValid(key)) {
        if (key == device->lastKey) {
            // Minutes already counted for this key by another device that
            // shares it are not counted twice.
            if (device->lastTime >= keyLastMinute[key]) {
                keyAge[key] += now - device->lastTime;
                keyLastMinute[key] = now;
            }
        } else {
            // After a key change only the key is noted, so time spent under the old key is not
            // charged to the new one.
            device->lastKey = key;
        }
    } else {
        device->lastKey = key;
    }
    // Moves on in every case, so minutes without a valid key are never added later.
    device->lastTime = now;
}

// Both must be link encryptors in at least two networks with the same encrypted network, which may
// not be the internet. After that the keys decide: the same valid key pairs them, different keys
// or a key on one side only do not.
bool LinkEncryptorsArePaired(Device *a, Device *b)
{
    if (!a || !b || !DeviceIsLinkEncryptor(a) || !DeviceIsLinkEncryptor(b))
        return false;
    if (a->encryptedNetwork == internetNetworkId)
        return false;
    if (IDSetSize(a->networks) <= 1 || IDSetSize(b->networks) <= 1)
        return false;
    if (a->encryptedNetwork != b->encryptedNetwork)
        return false;
    bool aHasKey = KeyIsValid(a->keyIndex);
    bool bHasKey = KeyIsValid(b->keyIndex);
    if (aHasKey && bHasKey && a->keyIndex == b->keyIndex) {
        // The test has a side effect: a successful match brings the age of the key up to date
        // through the first device. Asking again within the same minute adds 0.
        LinkEncryptorUpdateKeyAge(a);
        return true;
    }
    if (aHasKey)
        return false;
    // With no valid key on either side, the pair counts only if both devices have an operating
    // system of their own set.
    if (!bHasKey)
        return a->osId != INVALID_ID && b->osId != INVALID_ID;
    return false;
}

// Returns the first match in the order of deviceIds, or null. As the pairing test ages the key, a
// successful search with keys does so too.
Device *LinkEncryptorFindPeer(Device *device)
{
    for (int i = 0; i < IDSetSize(Enterprise.deviceIds); i++) {
        Device *other = DeviceGetById(IDSetGet(Enterprise.deviceIds, i));
        if (other && other != device && LinkEncryptorsArePaired(device, other))
            return other;
    }
    return nullptr;
}

void LinkEncryptorConnectNetwork(Device *device, int networkId, float cost)
{
    OV_CHECK(device != nullptr, "device != NULL", DEVICE_SOURCE, __LINE__);
    // Taken before the network is added, to tell below whether this was the second one.
    int before = IDSetSize(device->networks);
    Network *network = NetworkGetById(networkId);
    if (!network || !NetworkAddDevice(network, DeviceGetId(device), cost))
        return;
    // A third network changes neither end.
    if (device->plainNetwork == INVALID_ID)
        LinkEncryptorSetPlainNetwork(device, networkId);
    else if (device->encryptedNetwork == INVALID_ID)
        LinkEncryptorSetEncryptedNetwork(device, networkId);
    // Reached only when the network was really added, so the popup comes up on going from one
    // network to two.
    if (before == 1)
        ShowLinkEncryptorPopup(DeviceGetId(device));
}

const char *DeviceGetVPNKeyType(Device *device)
{
    // The global setting hides the device's own key type but does not change it.
    if (SimpleVPNs)
        return "Simple";
    return device->vpnKeyType ? "Public Key" : "Shared Secret";
}

void DeviceSetVPNKeyType(Device *device, const char *text)
{
    // Anything but the public key text, null and the text Simple included, selects the shared
    // secret.
    device->vpnKeyType = text && textStrCompareNoCase(text, "Public Key") == 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Status messages and the message log

int DeviceShowMessage(Device *device, const char *text, int mode)
{
    OV_CHECK(device != nullptr, "device != NULL", DEVICE_SOURCE, __LINE__);
    if (!text)
        text = "";
    // In the network view the text goes to the tool tip instead. No new number is given out, and
    // the device's lastMessage stays as it was.
    if (currentScreen == NET_VIEW_SCREEN) {
        int x = 0, y = 0;
        GetNetViewIconPos(DeviceGetId(device), 12, &x, &y);
        snprintf(pendingToolTipText, sizeof pendingToolTipText, "%s", text);
        return messageCounter;
    }
    // Counts even for a device without an entity, where nothing can be shown.
    messageCounter++;
    if (Entity *e = device->entity) {
        EntitySetHintText(e, text);
        e->hintActive = 1;
        e->hintAnchor[0] = -1;
        // Above 1 the mode is the number of seconds to show the hint. At 1 the seconds are set to
        // 0 and the game is paused. Below 1 the timing fields keep their earlier values.
        if (mode > 1) {
            e->hintSeconds = mode;
            e->hintStart = GetViewClock();
        } else if (mode == 1) {
            e->hintSeconds = 0;
            e->hintStart = GetViewClock();
            GamePause(true);
        }
        CameraToDevice(device);
        InfoPanelSelect(DEVICE_INFO_PANEL_MODE, e->id);
    }
    device->lastMessage = messageCounter;
    return messageCounter;
}

bool DeviceDiagnose(Device *device, uint32_t mask)
{
    OV_CHECK(device != nullptr, "device != NULL", DEVICE_SOURCE, __LINE__);
    // A mask with bit 31 set matches every high flag.
    uint64_t wide = (uint64_t)(int64_t)(int32_t)mask;
    uint64_t flags = device->problemFlags;
    uint32_t low = (uint32_t)flags;
    uint32_t high = (uint32_t)(flags >> 32);
    const char *text = nullptr;
    // A mask of 0 asks about any flag. The mask only decides whether there is something to report:
    // the text is chosen from all the flags, the first match in this order winning, even when
    // another flag matched the mask.
    if ((flags & wide) != 0 || (mask == 0 && flags != 0)) {
        if (low & 0x800)
            text = "This component's operating system has been subverted.";
        else if (low & 0x8000000)
            text = "Installed PKI Root (Pay-per-cert CA) generated a bogus certificate that spoofed this VPN "
                   "mechanism.";
        else if ((low & 0x10000000) || (high & 0x8))
            text = "Installed PKI Root generated a bogus certificate that spoofed this VPN mechanism.";
        else
            text = "Something is not right, but I don't know what...";
    } else if (DeviceIsVPNGateway(device)) {
        // Gateways get here when no flag matched the mask, even if others are set. The same mask
        // bits are now compared with the VPN status, and again 0 accepts any of them.
        uint32_t status = (uint32_t)DeviceVPNStatusCode(device);
        auto wanted = [&](uint32_t bit) { return (status & bit) && (mask == 0 || (mask & bit)); };
        if (wanted(0x1000000))
            text = "PKI enabled VPN gateway with connection profiles has no defined Root CAs";
        else if (wanted(0x2000000))
            text = "PKI enabled VPN gateway with connection profiles has no private key or certificate.";
        else if (wanted(0x4000000))
            text = "PKI enabled VPN gateway with connection profiles has no protected network.";
    }
    if (!text)
        return false;
    DeviceShowMessage(device, text, DIAGNOSIS_SECONDS);
    return true;
}

void DeviceLogMessage(Device *device, const char *text)
{
    OV_CHECK(device != nullptr, "device != NULL", DEVICE_SOURCE, __LINE__);
    // The buffer is made at the first message, so a device that never logs has none.
    if (!device->messageLog) {
        size_t bytes = sizeof(*device->messageLog) * DEVICE_LOG_LINES;
        device->messageLog = (char (*)[DEVICE_LOG_LINE_SIZE])GameAlloc(bytes);
        memset(device->messageLog, 0, bytes);
        device->messageOldest = 0;
        device->messageNewest = -1;
    }
    // Must be worked out before newest moves. The log is full when the slot after newest is the
    // oldest.
    bool full = device->messageNewest >= 0 &&
                (device->messageNewest + 1) % DEVICE_LOG_LINES == device->messageOldest;
    device->messageNewest = (device->messageNewest + 1) % DEVICE_LOG_LINES;
    // The new line has taken the oldest one's slot. With newest in the last slot and oldest at 0,
    // the line goes to slot 0 and oldest becomes 1.
    if (full)
        device->messageOldest = (device->messageOldest + 1) % DEVICE_LOG_LINES;
    char clock[32];
    FormatGameClock(clock, sizeof clock);
    // A line too long for its slot is cut off, and a null text leaves only the clock and the
    // dashes.
    snprintf(device->messageLog[device->messageNewest], DEVICE_LOG_LINE_SIZE, "%s--%s", clock, text ? text : "");
}

void DeviceWriteLog(FILE *file, Device *device)
{
    OV_CHECK(device != nullptr, "device != NULL", DEVICE_SOURCE, __LINE__);
    if (!file || !device->messageLog || device->messageNewest < 0)
        return;
    // An escaped character can take up to six, as a quotation mark does, so six times the line
    // size holds even a line made up of nothing else.
    char line[DEVICE_LOG_LINE_SIZE * 6];
    int i = device->messageOldest;
    for (;;) {
        snprintf(line, sizeof line, "%s", device->messageLog[i]);
        XmlEscape(line, sizeof line);
        fprintf(file, "%s", line);
        // Tested after writing, so that a log with one line, where oldest equals newest, is still
        // written and a full ring is written once round.
        if (i == device->messageNewest)
            break;
        i = (i + 1) % DEVICE_LOG_LINES;
    }
}

void DeviceCreateMarker(Device *device)
{
    OV_CHECK(device != nullptr, "device != NULL", DEVICE_SOURCE, __LINE__);
    // The old marker goes first, so a device has at most one. It is gone even when no place is
    // found for a new one.
    RemoveMarker(&device->selectionMarker);
    int index;
    Workspace workspace;
    int cellX, cellY;
    // A workspace's cell takes priority over the position of the entity.
    if (FindDeviceWorkspace(DeviceGetId(device), &index) && GetWorkspace(index, &workspace)) {
        cellX = workspace.cellX;
        cellY = workspace.cellY;
    } else if (device->entity) {
        // Cells are 3 units wide, and adding a half rounds to the nearest: a position of 14 gives
        // 4.67, then 5.17, so cell 5. The second cell coordinate comes from position 2, not 1.
        cellX = (int)(device->entity->position[0] / 3.0f + 0.5f);
        cellY = (int)(device->entity->position[2] / 3.0f + 0.5f);
    } else {
        return;
    }
    static const float angles[3] = {0, 0, 0};
    device->selectionMarker = PlaceShapeEntity(SELECTION_MARKER_SHAPE, cellX, cellY, angles, 0, 0, 0);
    MoveDeviceMarker(DeviceGetId(device));
}
