// The appliers of recorded zone, user and component entries: the recorded
// player action is repeated through the model operations the screens use.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/idset.h"
#include "base/textstr.h"
#include "model/clearance.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/device.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/group.h"
#include "model/network.h"
#include "model/policy.h"
#include "model/software.h"
#include "model/user.h"
#include "model/zones.h"
#include "scenario/hire_pool.h"
#include "scenario/text_reader.h"
#include "screens/staff_actions.h"
#include "shell/exchange_files.h"
#include "shell/fatal.h"
#include "shell/replay.h"
#include "shell/shell_utils_text.h"
#include "sim/economy.h"

namespace {

const size_t kNameSize = 256;

// The model's records by an id that a find may have left negative.
template <typename T> T *KnownRecord(T *(*get)(int), int id)
{
    return id >= 0 ? get(id) : nullptr;
}
Zone *KnownZoneGetById(int id) { return KnownRecord(ZoneGetById, id); }
User *KnownUserGetById(int id) { return KnownRecord(UserGetById, id); }
Group *KnownGroupGetById(int id) { return KnownRecord(GroupGetById, id); }
Clearance *KnownClearanceGetById(int id) { return KnownRecord(ClearanceGetById, id); }
Network *KnownNetworkGetById(int id) { return KnownRecord(NetworkGetById, id); }

bool Has(const char *text, const char *label)
{
    char unused[8];
    return ReplayGetField(text, label, unused, sizeof unused);
}

int IntField(const char *text, const char *label, int fallback)
{
    char value[REPLAY_SHORT_FIELD_SIZE];
    int result = fallback;
    if (ReplayGetField(text, label, value, sizeof value))
        sscanf(value, "%d", &result);
    return result;
}

// A child holding further children, as its own text.
char *Block(const char *text, const char *label)
{
    static char block[TEXT_ELEMENT_SIZE];
    return ReplayGetField(text, label, block, sizeof block) ? block : nullptr;
}

void ApplyZoneSetting(Zone *zone, const char *block)
{
    char field[REPLAY_SHORT_FIELD_SIZE], value[REPLAY_SHORT_FIELD_SIZE];
    ReplayGetShortField(block, "field", field);
    ReplayGetShortField(block, "value", value);
    int setting = PolicyFind(field);
    if (setting < 0)
        return;
    if (strcmp(value, "true") == 0) {
        ZoneAddPolicy(zone, setting);
        ZoneBuyPolicy(setting, true, zone);
    } else {
        ZoneRemovePolicy(zone, setting);
        ZoneBuyPolicy(setting, false, zone);
    }
}

void ApplyZoneAccess(Zone *zone, const char *block, bool add)
{
    char name[kNameSize];
    if (ReplayGetField(block, "group", name, sizeof name)) {
        int id = GroupFind(name);
        if (id >= 0)
            add ? ZoneAddGroup(zone, id) : ZoneRemoveGroup(zone, id);
    } else if (ReplayGetField(block, "user", name, sizeof name)) {
        int id = UserFind(name);
        if (id >= 0)
            add ? ZoneAddUser(zone, id) : ZoneRemoveUser(zone, id);
    } else if (ReplayGetField(block, "clearance", name, sizeof name)) {
        int id = ClearanceFind(name);
        if (id >= 0)
            add ? ZoneAddClearance(zone, id) : ZoneRemoveClearance(zone, id);
    }
}

// Whether a recorded animation mode matches the character's current one.
bool AnimModeMatches(int recorded, int current)
{
    if (recorded == current)
        return true;
    if (recorded == 5)
        return current >= 11 && current <= 13;
    if (recorded == 2)
        return current > 3;
    if (recorded == 14)
        return current == 3;
    return false;
}

void AccountChange(Computer *computer, const char *block, bool add)
{
    char name[kNameSize];
    if (ReplayGetField(block, "group", name, sizeof name)) {
        int id = GroupFind(name);
        if (id >= 0 && computer->localGroups)
            add ? IDSetAdd(computer->localGroups, id) : (void)IDSetRemove(computer->localGroups, id);
    } else if (ReplayGetField(block, "user", name, sizeof name)) {
        int id = UserFind(name);
        if (id >= 0 && computer->localUsers)
            add ? IDSetAdd(computer->localUsers, id) : (void)IDSetRemove(computer->localUsers, id);
    }
    ComputerApplyAuthentication(computer);
    ComputerUpdateAssetsRights(computer);
}

void ConnectNetwork(Computer *computer, Device *device, int computerId, int deviceId, const char *networkName,
                    bool connect)
{
    Network *network = KnownNetworkGetById(NetworkFind(networkName));
    if (!network)
        return;
    if (device)
        connect ? (void)NetworkAddDevice(network, deviceId) : NetworkRemoveDevice(network, deviceId);
    else if (computer)
        connect ? (void)NetworkAddComputer(network, computerId) : NetworkRemoveComputer(network, computerId);
}

} // namespace

void ReplayApplyZone(const char *text)
{
    char name[kNameSize];
    ReplayGetField(text, "name", name, sizeof name);
    Zone *zone = KnownZoneGetById(ZoneFind(name));
    if (zone) {
        const char *block;
        if ((block = Block(text, "setting")) || (block = Block(text, "defaultProc"))) {
            // Procedural defaults are replayed as the zone's own settings.
            ApplyZoneSetting(zone, block);
        } else if ((block = Block(text, "accessRemove"))) {
            ApplyZoneAccess(zone, block, false);
            ReplayRelog("zoneEvent", text);
        } else if ((block = Block(text, "accessAdd"))) {
            ApplyZoneAccess(zone, block, true);
            ReplayRelog("zoneEvent", text);
        }
        ZoneUpdatePermittedUsers(zone);
    }
    ReplayCountChange(false);
    EnterpriseUpdate(1, 0, 1, 1, 1);
}

void ReplayApplyUser(const char *text)
{
    char name[kNameSize];
    const char *block;
    if ((block = Block(text, "train"))) {
        ReplayGetField(block, "name", name, sizeof name);
        // Training is the one action whose recorded cost is a charge.
        EconomyState.cash -= IntField(text, "cost", 0);
        User *user = KnownUserGetById(UserFind(name));
        if (user)
            user->Skill = IntField(block, "level", user->Skill);
        ReplayRelog("userEvent", text);
    } else if ((block = Block(text, "hire"))) {
        ReplayGetField(block, "name", name, sizeof name);
        for (int i = NumberInHirePool - 1; i >= 0; i--)
            if (textStrCompareNoCase(HirePool[i].Name, name) == 0)
                HireStaff(i);
    } else if ((block = Block(text, "assign"))) {
        // Placing a character needs the office world's drop; not replayed yet.
    } else if ((block = Block(text, "backgroundCheck"))) {
        char level[REPLAY_SHORT_FIELD_SIZE];
        ReplayGetShortField(block, "newCheck", level);
        int check = CheckLevelFromName(level);
        if (ReplayGetField(block, "group", name, sizeof name)) {
            Group *group = KnownGroupGetById(GroupFind(name));
            if (group)
                group->InitialBackGroundCheck = check;
        } else if (ReplayGetField(block, "clearance", name, sizeof name)) {
            Clearance *clearance = KnownClearanceGetById(ClearanceFind(name));
            if (clearance)
                clearance->InitialBackGroundCheck = check;
        } else {
            FatalError("bad group/clearance in replay log ", text, 0);
        }
        for (int i = 0; Enterprise.userIds && i < IDSetSize(Enterprise.userIds); i++)
            if (User *user = UserGetById(IDSetGet(Enterprise.userIds, i)))
                UserUpdateTrust(user);
        ReplayRelog("userEvent", text);
    } else if ((block = Block(text, "fire"))) {
        ReplayGetField(block, "name", name, sizeof name);
        int id = UserFind(name);
        if (id >= 0)
            FireStaffUser(id);
    } else if ((block = Block(text, "newMode"))) {
        ReplayGetField(block, "name", name, sizeof name);
        User *user = KnownUserGetById(UserFind(name));
        if (!user || !AnimModeMatches(IntField(block, "animMode", -1), user->character ? user->character->animState : -1))
            return;
        EnterpriseUpdate(1, 0, 1, 1, 1);
    } else {
        // Only a cost: charged as recorded.
        EconomyState.cash -= IntField(text, "cost", 0);
    }
    ReplayCountChange(false);
}

void ReplayApplyComponent(const char *text)
{
    char name[kNameSize];
    char value[kNameSize];
    ReplayGetField(text, "name", name, sizeof name);
    int computerId = ComputerFind(name);
    Computer *computer = computerId >= 0 ? ComputerGetById(computerId) : nullptr;
    int deviceId = computer ? -1 : DeviceFind(name);
    Device *device = deviceId >= 0 ? DeviceGetById(deviceId) : nullptr;
    bool known = computer || device;
    const char *block;

    if (computer && ((block = Block(text, "procSetting")) || (block = Block(text, "configSetting")))) {
        char field[REPLAY_SHORT_FIELD_SIZE], on[REPLAY_SHORT_FIELD_SIZE];
        ReplayGetShortField(block, "field", field);
        ReplayGetShortField(block, "value", on);
        int setting = PolicyFind(field);
        if (setting >= 0) {
            if (strcmp(on, "true") == 0) {
                ComputerAddPolicy(computer, setting);
                ComputerBuyPolicy(setting, true, computer);
            } else {
                ComputerRemovePolicy(computer, setting);
                ComputerBuyPolicy(setting, false, computer);
            }
        }
    } else if (computer && (block = Block(text, "accountAdd"))) {
        AccountChange(computer, block, true);
        ReplayRelog("componentEvent", text);
    } else if (computer && (block = Block(text, "accountRemove"))) {
        AccountChange(computer, block, false);
        ReplayRelog("componentEvent", text);
    } else if (computer && ReplayGetField(text, "authServerAdd", value, sizeof value)) {
        int server = ComputerFind(value);
        computer->authServer = server >= 0 ? server : INVALID_ID;
        ComputerUpdateAssetsRights(computer);
        ReplayRelog("componentEvent", text);
    } else if (computer && Has(text, "authServerRemove")) {
        computer->authServer = INVALID_ID;
        ComputerUpdateAssetsRights(computer);
    } else if (Has(text, "buy")) {
        // Buying places a new object through the office world's drop; not
        // replayed yet.
    } else if (known && Has(text, "sell")) {
        // Only a known component is scrapped.
        computer ? ScrapComputer(computerId) : ScrapDevice(deviceId);
    } else if (!known) {
        return;
    } else if (device && (block = Block(text, "appFilter"))) {
        // The device's rules as the filter dialog left them; the filter
        // event goes into the new log.
        TextReader reader;
        memset(&reader, 0, sizeof reader);
        TextReaderInit(&reader, block, (int32_t)strlen(block));
        ReadFilterRules(&reader, deviceId);
    } else if (ReplayGetField(text, "networkConnect", value, sizeof value)) {
        ConnectNetwork(computer, device, computerId, deviceId, value, true);
    } else if (ReplayGetField(text, "networkDisconnect", value, sizeof value)) {
        ConnectNetwork(computer, device, computerId, deviceId, value, false);
        ReplayRelog("componentEvent", text);
    } else if (device && ReplayGetField(text, "key", value, sizeof value)) {
        LinkEncryptorSetKey(device, atoi(value));
        ReplayRelog("componentEvent", text);
    } else if (device && ReplayGetField(text, "encryptLink", value, sizeof value)) {
        int network = NetworkFind(value);
        if (network < 0)
            network = INVALID_ID;
        if (DeviceIsLinkEncryptor(device)) {
            LinkEncryptorSetEncryptedNetwork(device, network);
            int plain = INVALID_ID;
            for (int i = 0; device->networks && i < IDSetSize(device->networks); i++)
                if (IDSetGet(device->networks, i) != network)
                    plain = IDSetGet(device->networks, i);
            LinkEncryptorSetPlainNetwork(device, plain);
        }
        ReplayRelog("componentEvent", text);
    } else if (computer && ReplayGetField(text, "softwareAdd", value, sizeof value)) {
        int software = SoftwareFind(value);
        if (software != INVALID_ID) {
            ComputerAddSoftware(computer, software);
            if (SoftwareRow *row = software >= 0 ? SoftwareGetById(software) : nullptr)
                EconomyState.cash -= row->Cost;
        }
        ReplayRelog("componentEvent", text);
    } else if (computer && ReplayGetField(text, "softwareRemove", value, sizeof value)) {
        int software = SoftwareFind(value);
        if (software >= 0)
            ComputerRemoveSoftware(computer, software);
        ReplayRelog("componentEvent", text);
    } else if (computer && Has(text, "scan")) {
        ComputerScanMalware(computer, 0);
    } else if (computer && Has(text, "reimage")) {
        ComputerScanMalware(computer, 69);
    } else if (computer && Has(text, "replace_drive")) {
        ComputerScanMalware(computer, 70);
    } else if (ReplayGetField(text, "newName", value, sizeof value)) {
        char *target = computer ? computer->name : device->name;
        size_t size = computer ? sizeof computer->name : sizeof device->name;
        size_t length = strnlen(value, size - 1);
        memcpy(target, value, length);
        target[length] = '\0';
        ReplayRelog("componentEvent", text);
    }
    ReplayCountChange(true);
    EnterpriseUpdate(1, 0, 1, 1, 1);
}
