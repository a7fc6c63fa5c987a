// Access entries, authentication servers and logins, the label check of
// routes, ID devices, the malware scan, status messages and the diagnosis
// of a component.
#include "model/computer_access.h"

#include <vector>

#include <cstdio>
#include <cstring>

#include "base/check.h"
#include "base/debug.h"
#include "base/idset.h"
#include "base/textstr.h"
#include "base/vector.h"
#include "hmui/hmui.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/asset_rights.h"
#include "model/clearance.h"
#include "model/computer.h"
#include "model/game_clock.h"
#include "model/group.h"
#include "model/network.h"
#include "model/os.h"
#include "model/physical_access.h"
#include "model/pki_records.h"
#include "model/policy.h"
#include "model/rights.h"
#include "model/software.h"
#include "model/user.h"
#include "model/vpn_component_status.h"
#include "model/zones.h"
#include "model/problem_marks.h"
#include "base/office_calls.h"
#include "office/entity.h"
#include "office/entity_list.h"
#include "scenario/organization_options.h"
#include "scenario/scenario_loader.h"
#include "base/screen_calls.h"
#include "base/event_log.h"
#include "base/game_flags.h"
#include "base/java_bridge.h"
#include "shell/java_check_list.h"
#include "shell/shell_utils_model.h"
#include "sim/attack_route_between.h"
#include "sim/economy.h"
#include "sim/it_workload.h"

// Keeps the table of access rights of each component and answers from it who may log in, what a
// labelled asset lets through and what ails the component. Accounts and settings feed the LOCAL
// and REMOTE entries, while joining or leaving a network adds or removes an entry behind them. A
// login question tries the entries first, then the authentication server, then the login profile
// together with the attached ID device. Problem flags gathered on a component, here by the label
// check, are later turned into one status message by the diagnosis. A pointer into the table holds
// until the next network entry is added or removed, because the array may move or close up.
static const char *const COMPUTER_SOURCE = "game\\computer";

namespace {

enum {
    LOG_TYPE_ACCOUNT_ADD = 25,
    LOG_TYPE_ACCOUNT_REMOVE = 26,
    LOG_CODE_ACCOUNT_USER = 36,
    LOG_CODE_ACCOUNT_GROUP = 37,
    LOG_TYPE_MAINTENANCE = 47,
    LOG_TYPE_ID_DEVICE_DATABASE = 48,
    LOG_CODE_DATABASE_ADDED = 33,
    LOG_CODE_DATABASE_REMOVED = 34,
    NETWORK_VIEW_SCREEN = 3,
    NET_VIEW_COMPUTER_ICON = 2,
    TOOLTIP_WIDTH = 300,
    DIAGNOSIS_SECONDS = 10,
    ROUTE_KIND_ACCESS = 1,
    // Compared with the OS's macStrength once a label check has been beaten: a strength above it
    // is marked as a subverted OS, one up to and including it as a weak label check.
    MAC_STRENGTH_SUBVERTED = 600,
    RIGHTS_READ_WRITE_EXECUTE = RIGHTS_READ | RIGHTS_WRITE | RIGHTS_EXECUTE,
    DATABASE_COLLECT_LIMIT = 6,     // no further goal is taken once more are collected
    CA_PHYSICAL_ACCESS = 0x4,       // the CA was subverted through physical access
    // These three are bits of ComputerVPNStatusCode, and ComputerDiagnose tests the same bits in
    // lowMask, so a caller asks for one VPN finding by passing its bit.
    VPN_NO_ROOTS = 0x1000000,
    VPN_NO_KEY = 0x2000000,
    VPN_NO_NETWORK = 0x4000000,
    // The bit a caller must have in lowMask for the measured boot test; with both masks zero the
    // test runs as well.
    DIAGNOSIS_VPN_BOOT_MASK = 0x100,
};

// Number of the last status message, shared by all components. It is raised before it is handed
// out, so the first message is 1 and the 0 set by ComputerAccessReset means that none was shown.
int messageCounter = 0;

// Stricter than ComputerGetById: the reserved temporary record lies at or beyond totalComputers
// and is refused here, as is any negative id. The test comes first because the lookup asserts its
// range.
bool ValidComputerId(int id)
{
    return id >= 0 && id < Enterprise.totalComputers;
}

// Null for an id out of range, for a removed component and for the reserved temporary record.
// Lookups of stored ids (servers, attached devices) go through here, so a reference to a component
// that is gone reads as none.
Computer *LiveComputer(int id)
{
    return ValidComputerId(id) ? ComputerGetById(id) : nullptr;
}

// A record with an empty name counts as no user, so callers get null for an unused slot as well as
// for a bad id.
User *LiveUser(int id)
{
    if (id < 0 || id >= Enterprise.totalUsers)
        return nullptr;
    User *user = UserGetById(id);
    return user->Name[0] ? user : nullptr;
}

Rights *Entries(Computer *computer)
{
    return (Rights *)computer->accessEntries;
}

// The caller hands in its own line, so a failed check names the method that got the bad index and
// not this helper.
void CheckEntry(Computer *computer, int access, int line)
{
    OV_CHECK((access >= 0) && (access < computer->maxAccesses), "(access >= 0) && (access < computer->maxAccesses)",
             COMPUTER_SOURCE, line);
}

// A set that was never created counts as empty here, and as holding nothing in SetHas, which
// spares the callers a null test.
bool SetEmpty(IDSet *set)
{
    return !set || IDSetIsEmpty(set);
}

bool SetHas(IDSet *set, int id)
{
    return set && IDSetIsMember(set, id);
}

// The texts are filled in after ClearLogEvent, while type and code are set before it, the same
// order as in the other two log calls of this module.
void LogAccount(int type, int code, Computer *computer, const char *name, const char *entry)
{
    LogEvent event;
    event.type = type;
    event.code = code;
    ClearLogEvent(&event);
    event.texts[0] = computer->name;
    event.texts[1] = name;
    event.texts[2] = entry;
    LogGameEvent(&event);
}

// Every index other than LOCAL and REMOTE, thus each network entry, is logged as "BOTH".
const char *EntryName(int access)
{
    if (access == ACCESS_LOCAL)
        return "LOCAL";
    if (access == ACCESS_REMOTE)
        return "REMOTE";
    return "BOTH";
}

// Negative when the scenario has no such group; callers test for that before they grant it any
// rights.
int PublicGroup()
{
    return GroupFind("PUBLIC");
}

// Null both when no server is set and when the one set no longer exists. It says nothing about
// whether the server can be reached; that is authServerReachable.
Computer *AuthServerOf(Computer *computer)
{
    if (computer->authServer == INVALID_ID)
        return nullptr;
    return LiveComputer(computer->authServer);
}

// Some clearance of the user of the type dominates some clearance of the
// type in the set (the label equal to it or below it).
bool UserDominatesSome(User *user, IDSet *labels, int type)
{
    // One matching pair is enough: a user with two secrecy clearances passes as soon as either
    // dominates one of the listed secrecy labels. Labels of the other type are skipped, so secrecy
    // is not weighed against integrity.
    for (int i = 0; i < IDSetSize(user->clearanceSet); i++) {
        Clearance *held = ClearanceGetById(IDSetGet(user->clearanceSet, i));
        if (!held || held->type != type)
            continue;
        for (int j = 0; j < IDSetSize(labels); j++) {
            Clearance *label = ClearanceGetById(IDSetGet(labels, j));
            if (!label || label->type != type)
                continue;
            if (ClearanceDominates(held, label))
                return true;
        }
    }
    return false;
}

bool SetHasType(IDSet *labels, int type)
{
    for (int j = 0; j < IDSetSize(labels); j++) {
        Clearance *label = ClearanceGetById(IDSetGet(labels, j));
        if (label && label->type == type)
            return true;
    }
    return false;
}

// Both parts of the profile must agree. If groups are listed, the user must be in at least one of
// them; if labels are listed, the user must dominate one label of each type that occurs. With two
// secrecy labels and no integrity label, for example, integrity is not asked for.
bool ProfileAdmits(Computer *computer, int userId)
{
    User *user = LiveUser(userId);
    if (!user)
        return false;
    bool hadGroups = !SetEmpty(computer->groupProfile);
    if (hadGroups) {
        bool member = false;
        for (int i = 0; i < IDSetSize(computer->groupProfile) && !member; i++) {
            int groupId = IDSetGet(computer->groupProfile, i);
            Group *group = groupId < Enterprise.totalGroups ? GroupGetById(groupId) : nullptr;
            member = group && IDSetIsMember(group->members, userId);
        }
        if (!member)
            return false;
    }
    // Without labels the group test has decided: a listed group that matched admits the user,
    // while a profile with neither groups nor labels admits nobody.
    if (SetEmpty(computer->clearanceProfile))
        return hadGroups;
    IDSet *labels = computer->clearanceProfile;
    bool wantSecrecy = SetHasType(labels, CLEARANCE_SECRECY);
    bool wantIntegrity = SetHasType(labels, CLEARANCE_INTEGRITY);
    bool secrecy = !wantSecrecy || UserDominatesSome(user, labels, CLEARANCE_SECRECY);
    bool integrity = !wantIntegrity || UserDominatesSome(user, labels, CLEARANCE_INTEGRITY);
    return secrecy && integrity;
}

// 0 stands for no device, and the Kind tests below answer false for it.
int AttachedKind(Computer *computer)
{
    Computer *device = LiveComputer(computer->attachedIdDevice);
    return device ? ComputerGetIdDeviceKind(device) : 0;
}

// The combined kinds, such as iris with card, count here and in KindReadsBody too, so a single
// device can meet both demands of ComputerIdDeviceMissing.
bool KindReadsCards(int kind)
{
    return kind == ID_DEVICE_CARD || kind == ID_DEVICE_IRIS_CARD || kind == ID_DEVICE_HAND_CARD ||
           kind == ID_DEVICE_CARD_ONLY || kind == ID_DEVICE_DNA_CARD;
}

bool KindReadsBody(int kind)
{
    return kind == ID_DEVICE_IRIS || kind == ID_DEVICE_HAND || kind == ID_DEVICE_IRIS_CARD ||
           kind == ID_DEVICE_HAND_CARD || kind == ID_DEVICE_DNA || kind == ID_DEVICE_DNA_CARD;
}

// A goal the user has no usage record for weighs 0, which IsDatabaseGoal and IdDeviceAddDatabase
// treat like a goal that is not in use.
int TargetUsageOf(User *user, int goalId)
{
    UserAssetUsage *usage = UserGetAssetUsage(user, goalId);
    return usage ? usage->TargetUsage : 0;
}

// The pseudo-user of the zone the ID device stands in.
User *DevicePseudoUser(int deviceId)
{
    Computer *device = LiveComputer(deviceId);
    if (!device || device->zone < 0 || device->zone >= Enterprise.numZones)
        return nullptr;
    Zone *zone = ZoneGetById(device->zone);
    if (!zone)
        return nullptr;
    // The link is by name: the pseudo-user bears the name of the zone. LiveUser turns a failed
    // search into null.
    return LiveUser(UserFind(zone->Name));
}

// The goals of the pseudo-user that describe databases: a positive usage
// weight and a filtered list.
bool IsDatabaseGoal(User *pseudo, int goalId)
{
    AssetGoal *goal = AssetGoalGetById(goalId);
    return goal && TargetUsageOf(pseudo, goalId) > 0 && goal->filteredList.count > 0;
}

// Created on first use, so callers may add to the list or clear it without a null test.
Vector *Databases(Computer *computer)
{
    if (!computer->selectedDatabases)
        computer->selectedDatabases = VectorCreate(1);
    return computer->selectedDatabases;
}

// Takes all of the goal's assetSet; the goal's filteredList only served to recognise it as a
// database goal.
void AppendGoalAssets(Computer *device, AssetGoal *goal)
{
    Vector *list = Databases(device);
    for (int i = 0; i < IDSetSize(goal->assetSet); i++)
        VectorAdd(list, IDSetGet(goal->assetSet, i));
}

void LogDatabase(int code, Computer *device, const char *assetName)
{
    LogEvent event;
    event.type = LOG_TYPE_ID_DEVICE_DATABASE;
    event.code = code;
    ClearLogEvent(&event);
    event.texts[0] = device->name;
    event.texts[1] = assetName;
    LogGameEvent(&event);
}

// The set is tested first because a component may have no software set at all; it then runs
// nothing.
bool RunsType(Computer *computer, int type)
{
    return computer->software && ComputerHasSoftwareType(computer, type);
}

// Installed software of a malware service type.
bool HoldsMalware(Computer *computer)
{
    if (!computer->software)
        return false;
    for (int i = 0; i < IDSetSize(computer->software); i++) {
        SoftwareRow *row = SoftwareGetById(IDSetGet(computer->software, i));
        // The malware types are the upper end of the numbering: type 33 is ordinary software, 34
        // and above count. ComputerScanMalware draws the same line.
        if (row && row->SoftwareType >= MALWARE_TYPE_FIRST)
            return true;
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// The module's fields

void ComputerAccessReset(Computer *computer)
{
    computer->authServerReachable = 0;
    if (computer->groupProfile)
        IDSetClear(computer->groupProfile);
    else
        computer->groupProfile = IDSetCreate(1);
    if (computer->clearanceProfile)
        IDSetClear(computer->clearanceProfile);
    else
        computer->clearanceProfile = IDSetCreate(1);
    if (computer->selectedDatabases)
        VectorClear(computer->selectedDatabases);
    else
        computer->selectedDatabases = VectorCreate(1);
    computer->lastMessage = 0;
    computer->publicCA = 0;
    computer->caCompromise = 0;
}

// ---------------------------------------------------------------------------
// Access entries

Rights *ComputerGetAccessEntry(Computer *computer, int access)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    CheckEntry(computer, access, __LINE__);
    return &Entries(computer)[access];
}

// The network entry the temporary computer gave up last, its sets kept
// (emptied when taken) for the next one it is given: the attacker's
// stand-in joins a network and leaves it again for every search from one.
namespace {
// Holds one entry at most and owns its sets while spareTemporaryHeld is true; with the flag down
// the content means nothing.
Rights spareTemporaryEntry;
bool spareTemporaryHeld = false;
}  // namespace

// With freeSets the spare's sets are released, without it the record is merely dropped. Either way
// the next network entry of the temporary computer is built anew by RightsInit.
void ComputerAccessSpareForget(bool freeSets)
{
    if (spareTemporaryHeld && freeSets)
        RightsFree(&spareTemporaryEntry);
    spareTemporaryHeld = false;
}

// The new entry goes to the end, so existing indexes keep their meaning. With maxAccesses 2 (LOCAL
// and REMOTE) it takes index 2 and the array grows to 3 records.
void ComputerAddNetworkAccess(Computer *computer, int networkId)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    int index = computer->maxAccesses;
    size_t bytes = sizeof(Rights) * (size_t)(index + 1);
    computer->accessEntries = computer->accessEntries ? GameRealloc(computer->accessEntries, bytes) : GameAlloc(bytes);
    computer->maxAccesses = index + 1;
    // Taken only after the reallocation, which may have moved the array.
    Rights *entry = &Entries(computer)[index];
    if (computer->isTemporary && spareTemporaryHeld) {
        // Every word set afresh, every set emptied: as a new record.
        *entry = spareTemporaryEntry;
        // The struct copy hands the spare's sets to the new entry. The flag must drop here, or two
        // records would own the same sets and both would be freed in the end.
        spareTemporaryHeld = false;
        RightsInitAccessEntry(entry, networkId, RIGHTS_OWNER_NETWORK, ComputerGetId(computer));
    } else {
        RightsInit(entry, networkId, RIGHTS_OWNER_NETWORK, ComputerGetId(computer));
    }
    entry->connectType = ComputerHasMAC(computer) ? CONNECT_UNUSABLE : CONNECT_RIGHTS_ONLY;
    // Without DAC the component does not tell its users apart, so the PUBLIC group gets the full
    // mask on the network.
    if (!ComputerHasDAC(computer) && PublicGroup() >= 0)
        RightsSetGroup(entry, PublicGroup(), RIGHTS_MASK_ALL);
    // Left out while a scenario is loading and for the temporary computer: that one joins and
    // leaves networks within a search and must not set off an update of the enterprise each time.
    if (scenarioLoaded && !computer->isTemporary)
        EnterpriseUpdate(1, 1, 0, 0, 1);
}

// Gives the position in the whole array, usable as the access argument of the other methods, or -1
// when the component has no entry for the network.
int ComputerGetNetworkAccessIndex(Computer *computer, int networkId)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    Rights *entries = Entries(computer);
    // The kind is compared along with the id, because ids of different owner kinds may share a
    // number.
    for (int i = 0; i < computer->maxAccesses; i++)
        if (entries[i].ownerKind == RIGHTS_OWNER_NETWORK && entries[i].ownerId == networkId)
            return i;
    return -1;
}

// Null when the component has no entry for the network. The pointer has the same short life as
// that of ComputerGetAccessEntry.
Rights *ComputerFindNetworkAccess(Computer *computer, int networkId)
{
    int index = ComputerGetNetworkAccessIndex(computer, networkId);
    return index >= 0 ? &Entries(computer)[index] : nullptr;
}

// Takes the network's entry out and closes the gap, so the index of each later network entry drops
// by one; an index must be looked up again afterwards.
void ComputerRemoveNetworkAccess(Computer *computer, int networkId)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    int index = ComputerGetNetworkAccessIndex(computer, networkId);
    // Nothing to take away: the other entries stay as they are.
    if (index < 0)
        return;
    Rights *entries = Entries(computer);
    // The temporary computer's entry is moved whole into the free spare place, with its sets;
    // freeing it here as well would leave the spare with dead sets. If the place is taken, the
    // entry is freed like any other.
    if (computer->isTemporary && !spareTemporaryHeld) {
        spareTemporaryEntry = entries[index];
        spareTemporaryHeld = true;
    } else {
        RightsFree(&entries[index]);
    }
    // With five entries and index 2 removed, 5 - 2 - 1 = 2 records move down and maxAccesses
    // becomes 4.
    memmove(&entries[index], &entries[index + 1], sizeof(Rights) * (size_t)(computer->maxAccesses - index - 1));
    computer->maxAccesses--;
    // After the move the old last slot still holds the same set pointers as the entry before it.
    // Wiping it leaves each set with one owner. The array itself is not shrunk; the next add sets
    // its size again.
    memset(&entries[computer->maxAccesses], 0, sizeof(Rights));
}

// Adds the mask to any entry, but makes an account of it only for LOCAL: the user then enters
// localUsers, from which ComputerApplyAuthentication rebuilds the entries. A mask given on REMOTE
// alone is not recorded there and does not outlast that rebuild.
void ComputerSetUserAccess(Computer *computer, int userId, int access, int mask)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    CheckEntry(computer, access, __LINE__);
    RightsAddUser(&Entries(computer)[access], userId, mask);
    User *user = LiveUser(userId);
    // The pseudo-user of a zone gets the rights but no account: it is neither logged nor put into
    // localUsers, and ComputerApplyAuthentication grants its rights separately.
    if (user && user->jobDesc == USERJOB_ZONE)
        return;
    if (access != ACCESS_LOCAL)
        return;
    LogAccount(LOG_TYPE_ACCOUNT_ADD, LOG_CODE_ACCOUNT_USER, computer, user ? user->Name : "", "LOCAL");
    IDSetAdd(computer->localUsers, userId);
}

// As with users, only LOCAL is logged and recorded in localGroups; on REMOTE or a network entry
// this changes nothing but the rights.
void ComputerSetGroupAccess(Computer *computer, int groupId, int access, int mask)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    CheckEntry(computer, access, __LINE__);
    if (access == ACCESS_LOCAL) {
        Group *group = GroupGetById(groupId);
        LogAccount(LOG_TYPE_ACCOUNT_ADD, LOG_CODE_ACCOUNT_GROUP, computer, group ? group->name : "", "LOCAL");
        IDSetAdd(computer->localGroups, groupId);
    }
    RightsAddGroup(&Entries(computer)[access], groupId, mask);
}

// Unlike the grant, the removal is logged for every entry, with the entry's name as the third
// text.
void ComputerRemoveGroupAccess(Computer *computer, int groupId, int access)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    CheckEntry(computer, access, __LINE__);
    Group *group = GroupGetById(groupId);
    LogAccount(LOG_TYPE_ACCOUNT_REMOVE, LOG_CODE_ACCOUNT_GROUP, computer, group ? group->name : "", EntryName(access));
    RightsRemoveGroup(&Entries(computer)[access], groupId);
}

void ComputerSetAccessMask(Computer *computer, int access, int value)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    CheckEntry(computer, access, __LINE__);
    RightsSetOtherMask(&Entries(computer)[access], value);
}

// An account on the authentication server counts like one on the component itself. Only the direct
// server is looked at, not a server of that server, and a route to it is not required here;
// ComputerCheckLogin asks for the route.
bool ComputerHasLocalUser(Computer *computer, int userId)
{
    if (!computer)
        return false;
    if (SetHas(computer->localUsers, userId))
        return true;
    Computer *server = AuthServerOf(computer);
    return server && SetHas(server->localUsers, userId);
}

// Follows the same rule as ComputerHasLocalUser: the component's own groups first, then those of
// its direct authentication server.
bool ComputerHasLocalGroup(Computer *computer, int groupId)
{
    if (!computer)
        return false;
    if (SetHas(computer->localGroups, groupId))
        return true;
    Computer *server = AuthServerOf(computer);
    return server && SetHas(server->localGroups, groupId);
}

// Rebuilds LOCAL and REMOTE from scratch out of localUsers and the two authentication settings;
// rights set on these entries by other means are lost, and network entries are left alone. With a
// setting on, each local user gets the full mask by name; with it off, the PUBLIC group gets it,
// if there is one. Run it after accounts or these settings have changed.
void ComputerApplyAuthentication(Computer *computer)
{
    if (!computer)
        return;
    Rights *entries = Entries(computer);
    RightsClear(&entries[ACCESS_REMOTE]);
    RightsClear(&entries[ACCESS_LOCAL]);
    int publicId = PublicGroup();

    IDSet *local = IDSetClone(computer->localUsers);
    if (ComputerHasSetting(computer, "LocalAuthentication:")) {
        for (int i = 0; i < IDSetSize(local); i++)
            RightsSetUser(&entries[ACCESS_LOCAL], IDSetGet(local, i), RIGHTS_MASK_ALL);
    } else if (publicId >= 0) {
        // Set directly on the entry, not through ComputerSetGroupAccess, which for LOCAL would log
        // a new account and put PUBLIC into localGroups at every rebuild.
        RightsSetGroup(&entries[ACCESS_LOCAL], publicId, RIGHTS_MASK_ALL);
    }
    if (ComputerHasSetting(computer, "RemoteAuthentication:")) {
        for (int i = 0; i < IDSetSize(local); i++)
            RightsSetUser(&entries[ACCESS_REMOTE], IDSetGet(local, i), RIGHTS_MASK_ALL);
    } else if (publicId >= 0) {
        // For REMOTE this call neither logs nor touches localGroups, so it comes down to the
        // rights alone.
        ComputerSetGroupAccess(computer, publicId, ACCESS_REMOTE, RIGHTS_MASK_ALL);
    }
    IDSetDestroy(local);

    // Must follow the clearing above, which would otherwise wipe it. The users of all zones get
    // read, write and execute on LOCAL, not just the user of the zone the component stands in.
    if (ZoneAccessEquip) {
        for (int i = 0; i < IDSetSize(Enterprise.zoneIds); i++) {
            Zone *zone = ZoneGetById(IDSetGet(Enterprise.zoneIds, i));
            if (zone && zone->zoneUser >= 0)
                RightsSetUser(&Entries(computer)[ACCESS_LOCAL], zone->zoneUser, RIGHTS_READ_WRITE_EXECUTE);
        }
    }
}

// ---------------------------------------------------------------------------
// Authentication servers and logins

void ComputerAddAuthServer(Computer *computer, int serverId)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    Computer *server = LiveComputer(serverId);
    if (serverId == ComputerGetId(computer)) {
        debugPrint("ComputerAddAuthServer Error: %s cannot list yourself as an authenication server\n",
                   computer->name);
        return;
    }
    if (!server || !ComputerIsServer(server)) {
        debugPrint("ComputerAddAuthServer Error: %s is not a server\n", server ? server->name : "");
        return;
    }
    computer->authServer = serverId;
}

bool ComputerHasProfile(Computer *computer)
{
    return !SetEmpty(computer->groupProfile) || !SetEmpty(computer->clearanceProfile);
}

bool ComputerProfileAdmitsUser(Computer *computer, int userId)
{
    return computer && ProfileAdmits(computer, userId);
}

// A profile of its own takes precedence, even when it refuses a user the server would admit. Only
// without one is the server's profile asked, and that server's own server is not followed. With
// neither profile nobody is admitted.
bool ComputerEffectiveProfileAdmitsUser(Computer *computer, int userId)
{
    if (!computer)
        return false;
    if (!ComputerHasProfile(computer)) {
        Computer *server = AuthServerOf(computer);
        if (server)
            return ProfileAdmits(server, userId);
    }
    return ProfileAdmits(computer, userId);
}

// Grounds for a login are tried in turn: a LOCAL login without local authentication is open to
// all, then any right in the entry suffices, then the server may vouch, and last the profile
// decides. The server is asked with viaServer 0, so it does not ask a server of its own, and two
// servers that name each other cannot loop. Where the client has a profile, the server's consent
// counts only if that profile admits the user too.
bool ComputerCheckLogin(Computer *computer, int userId, int access, int viaServer)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    CheckEntry(computer, access, __LINE__);
    if (access == ACCESS_LOCAL && !ComputerHasSetting(computer, "LocalAuthentication:"))
        return true;
    if (RightsGetEffectiveMask(&Entries(computer)[access], userId) != 0)
        return true;
    Computer *server = AuthServerOf(computer);
    // The server is asked about the same entry; a server without that entry
    // (a network entry of the client) has nothing to say.
    if (viaServer && server && server != computer && computer->authServerReachable &&
        access < server->maxAccesses && ComputerCheckLogin(server, userId, access, 0) &&
        (!ComputerHasProfile(computer) || ComputerEffectiveProfileAdmitsUser(computer, userId)))
        return true;
    bool admitted = ComputerEffectiveProfileAdmitsUser(computer, userId);
    // At the machine itself the profile alone is not enough: a device that reads cards must be
    // attached. A user admitted by the profile but without rights is thus refused on LOCAL without
    // such a device, yet let in on REMOTE.
    if (admitted && access == ACCESS_LOCAL)
        admitted = ComputerIdDeviceReadsCards(computer);
    return admitted;
}

bool ComputerUserMayLogIn(Computer *computer, int userId, int access)
{
    return ComputerCheckLogin(computer, userId, access, 1);
}

// Asks for an access route in the given direction, so swapping the arguments is a different
// question. The reasons the search reports are dropped.
bool ComputerCanReach(Computer *from, Computer *to)
{
    if (!from || !to)
        return false;
    uint64_t reasons = 0;
    return AttackRouteBetween(ROUTE_KIND_ACCESS, ComputerGetId(from), ComputerGetId(to), 0, INVALID_ID, INVALID_ID,
                              nullptr, &reasons);
}

// Recalculates the assets held here and also those on each client that has this component as a
// reachable authentication server, since accounts on the server decide logins on the client. The
// walks go over copies of the asset sets, so they do not depend on what an update does to the
// originals.
void ComputerUpdateAssetsRights(Computer *computer)
{
    if (!computer)
        return;
    int id = ComputerGetId(computer);
    IDSet *assets = IDSetClone(computer->assets);
    for (int i = 0; i < IDSetSize(assets); i++)
        if (Asset *asset = AssetGetById(IDSetGet(assets, i)))
            AssetUpdateEffectiveRights(asset);
    IDSetDestroy(assets);
    for (int c = 0; c < IDSetSize(Enterprise.computerIds); c++) {
        Computer *client = LiveComputer(IDSetGet(Enterprise.computerIds, c));
        if (!client || client == computer || client->authServer != id || !client->authServerReachable)
            continue;
        IDSet *clientAssets = IDSetClone(client->assets);
        for (int i = 0; i < IDSetSize(clientAssets); i++)
            if (Asset *asset = AssetGetById(IDSetGet(clientAssets, i)))
                AssetUpdateEffectiveRights(asset);
        IDSetDestroy(clientAssets);
    }
}

// Counts every client that names the server, whether or not a route to it exists;
// ComputerUpdateAssetsRights is stricter there. Software on the server itself is not looked at.
bool ComputerClientsHaveSoftwareType(int serverId, int type)
{
    for (int c = 0; c < IDSetSize(Enterprise.computerIds); c++) {
        Computer *client = LiveComputer(IDSetGet(Enterprise.computerIds, c));
        if (client && client->authServer == serverId && RunsType(client, type))
            return true;
    }
    return false;
}

// First in the order of localUsers. Accounts of users who are gone or are no workers are passed
// over, and accounts held only on the authentication server do not count.
int ComputerGetFirstLocalWorker(Computer *computer)
{
    for (int i = 0; i < IDSetSize(computer->localUsers); i++) {
        User *user = LiveUser(IDSetGet(computer->localUsers, i));
        if (user && UserIsWorker(user))
            return IDSetGet(computer->localUsers, i);
    }
    return INVALID_ID;
}

// The assigned user's trust settles it. Without one, it is the average over the workers allowed
// into the component's zone who can also log in locally; if there are none, the fallback applies.
int ComputerGetTrust(Computer *computer)
{
    User *assigned = LiveUser(computer->assignedUser);
    if (assigned)
        return assigned->Trustworthiness;
    int fallback = 100;
    int mainId = ZoneGetMainId();
    Zone *mainZone = mainId >= 0 && mainId < Enterprise.numZones ? ZoneGetById(mainId) : nullptr;
    // On the main zone's site the IT staff stands in for missing users: strength 40 against
    // workload 80 gives 40 * 100 / 80 = 50. A workload of 0 or below counts as 1, which avoids a
    // division by zero. The result is not capped, so strong staff with little work comes out above
    // 100.
    if (mainZone && computer->domain == mainZone->Site)
        fallback = ITStaffStrength * 100 / (ITWorkload > 1 ? ITWorkload : 1);
    if (computer->zone < 0 || computer->zone >= Enterprise.numZones)
        return fallback;
    Zone *zone = ZoneGetById(computer->zone);
    if (!zone || IDSetIsEmpty(zone->allowedUsers))
        return fallback;
    int64_t sum = 0;   // scenario values may reach the 32-bit limit
    int count = 0;
    for (int i = 0; i < IDSetSize(zone->allowedUsers); i++) {
        int userId = IDSetGet(zone->allowedUsers, i);
        User *user = LiveUser(userId);
        // Users who may enter the zone but cannot log in to this component do not count, and
        // neither do zone pseudo-users who are no workers.
        if (!user || !UserIsWorker(user) || !ComputerCheckLogin(computer, userId, ACCESS_LOCAL, 1))
            continue;
        sum += user->Trustworthiness;
        count++;
    }
    // Whole-number division drops the fraction: trusts of 70 and 75 give 72.
    return count ? (int)(sum / count) : fallback;
}

int ComputerGetTraining(Computer *computer)
{
    return ComputerGetUsersTrainingEx(computer, 0);
}

// Averages the training of users with a local account, here or on the authentication server, and
// gives 100 when none is found. With byGoals 0 an assigned user decides alone, else the usage
// entries are averaged. With byGoals set the assigned user plays no part, and the users of each
// goal that needs an asset held here are taken.
int ComputerGetUsersTrainingEx(Computer *computer, int byGoals)
{
    int sum = 0, count = 0;
    if (!byGoals) {
        User *assigned = LiveUser(computer->assignedUser);
        if (assigned)
            return assigned->InitialTraining;
        for (int i = 0; i < computer->usageCount; i++) {
            int userId = computer->usageEntries[i].userId;
            User *user = LiveUser(userId);
            if (!user || !ComputerHasLocalUser(computer, userId))
                continue;
            sum += user->InitialTraining;
            count++;
        }
        return count ? sum / count : 100;
    }
    if (SetEmpty(computer->assets))
        return 100;
    for (int g = 0; g < Enterprise.numAssetGoals; g++) {
        AssetGoal *goal = AssetGoalGetById(g);
        if (!goal || !IDSetIntersects(goal->assetSet, computer->assets))
            continue;
        // A user counts once for each goal. Someone trained 60 in two such goals and someone
        // trained 90 in one give (60 + 60 + 90) / 3 = 70.
        for (int i = 0; i < IDSetSize(goal->users); i++) {
            int userId = IDSetGet(goal->users, i);
            User *user = LiveUser(userId);
            if (!user || !ComputerHasLocalUser(computer, userId))
                continue;
            sum += user->InitialTraining;
            count++;
        }
    }
    return count ? sum / count : 100;
}

// ---------------------------------------------------------------------------
// Labels on routes

bool ComputerCheckLabelAccess(Computer *computer, int networkId, int assetId, int rights, int *outcome,
                              int attackLevel)
{
    *outcome = -1;
    // The result and outcome answer different questions. Outcome stays -1 when the question does
    // not arise (component not on the network, asset not held, no rights asked), is 0 when the
    // labels let the access pass or do not apply, and 1 when they forbid it. True together with
    // outcome 1 means that the check forbade the access but was overcome.
    if (!computer || !SetHas(computer->networks, networkId))
        return false;
    Asset *asset = assetId >= 0 && assetId < Enterprise.totalAssets ? AssetGetById(assetId) : nullptr;
    if (rights == 0 || SetEmpty(computer->networks) || !asset || !SetHas(computer->assets, assetId))
        return false;
    *outcome = 0;
    const Rights *labels = (const Rights *)asset->rights;
    bool labelled = labels && (labels->secrecyLabel != RIGHTS_NO_LABEL || labels->integrityLabel != RIGHTS_NO_LABEL);
    // Labels count only when both sides have them: a component without MAC, or an asset without a
    // secrecy and an integrity label, lets the access pass with outcome 0.
    if (!ComputerHasMAC(computer) || !labelled)
        return true;
    Rights *entry = ComputerFindNetworkAccess(computer, networkId);
    bool passed = true;
    if (entry && entry->connectType == CONNECT_SINGLE_LABEL)
        passed = AssetCheckSingleLevel(asset, entry->secrecyLabel, entry->integrityLabel, rights);
    else if (entry && entry->connectType == CONNECT_LABEL_RANGE)
        passed = AssetCheckMultiLevel(asset, entry->maxSecrecyLabel, entry->minSecrecyLabel, entry->maxIntegrityLabel,
                                      entry->minIntegrityLabel, rights);
    if (passed)
        return true;
    *outcome = 1;
    OSRow *os = ComputerGetOS(computer);
    // A component without an OS row has strength 0, so any positive attackLevel overcomes its
    // check.
    int macStrength = os ? os->macStrength : 0;
    // Equal strength holds: 400 against an attackLevel of 400 refuses the access, against 401 it
    // gives way.
    if (macStrength < attackLevel) {
        // The mark ends in problemFlags for ComputerDiagnose. Strength 650 overcome by 700 is
        // marked as a subverted OS, strength 600 or less as a weak label check.
        ProblemMarkComputer(computer, ProblemHigh(PROBLEM_HIGH_LABEL_CHECK) |
                                          ProblemLow(macStrength > MAC_STRENGTH_SUBVERTED ? PROBLEM_LOW_OS_SUBVERTED
                                                                                          : PROBLEM_LOW_WEAK_LABEL_CHECK));
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// ID devices

int ComputerGetIdDeviceKind(const Computer *computer)
{
    return computer && computer->entity ? computer->entity->subtype : 0;
}

bool ComputerIsIdDevice(const Computer *computer)
{
    int kind = ComputerGetIdDeviceKind(computer);
    // Relies on the kinds being numbered without a gap from iris to DNA with card; a new kind has
    // to lie between these two.
    return kind >= ID_DEVICE_IRIS && kind <= ID_DEVICE_DNA_CARD;
}

bool IdDeviceIsAttached(int deviceId)
{
    return IdDeviceGetWorkstation(deviceId) != INVALID_ID;
}

// The link is stored on the workstation's side alone, so finding the owner of a device means
// searching all components. The type test first spares that search for anything that is no ID
// device.
int IdDeviceGetWorkstation(int deviceId)
{
    Computer *device = LiveComputer(deviceId);
    if (!device)
        return INVALID_ID;
    // Without an entity the hardware row tells the type, so this also works for a device that is
    // not shown.
    int type = device->entity ? device->entity->type : ComputerGetHardware(device)->entityType;
    if (type != ENTTYPE_ID_DEVICE)
        return INVALID_ID;
    for (int c = 0; c < IDSetSize(Enterprise.computerIds); c++) {
        int id = IDSetGet(Enterprise.computerIds, c);
        Computer *computer = LiveComputer(id);
        if (computer && computer->attachedIdDevice == deviceId)
            return id;
    }
    return INVALID_ID;
}

bool ComputerIdDeviceReadsCards(Computer *computer)
{
    return KindReadsCards(AttachedKind(computer));
}

// Accepts three kinds, a smaller set than KindReadsCards, and returns the id of the device, not
// that of the component.
int ComputerGetCardIdDevice(Computer *computer)
{
    int kind = AttachedKind(computer);
    if (kind == ID_DEVICE_IRIS_CARD || kind == ID_DEVICE_HAND_CARD || kind == ID_DEVICE_CARD_ONLY)
        return computer->attachedIdDevice;
    return INVALID_ID;
}

// An attached device that no longer exists counts as missing. Ids in the set that belong to no
// live component are not counted at all.
int ComputersCountWithoutIdDevice(IDSet *computers)
{
    OV_CHECK(computers != nullptr, "compSet != NULL", COMPUTER_SOURCE, __LINE__);
    int count = 0;
    for (int i = 0; i < IDSetSize(computers); i++) {
        Computer *computer = LiveComputer(IDSetGet(computers, i));
        if (computer && !LiveComputer(computer->attachedIdDevice))
            count++;
    }
    return count;
}

// Gives 0 when nothing is lacking, 1 when only a body reader is missing and 2 when a card reader
// is. The card wins if both lack: with both settings on, no device or a plain iris reader gives 2,
// a hand reader with card gives 0.
int ComputerIdDeviceMissing(Computer *computer)
{
    int kind = AttachedKind(computer);
    int missing = 0;
    if (ComputerHasSetting(computer, "UseBiometrics:") && !KindReadsBody(kind))
        missing = 1;
    if (ComputerHasSetting(computer, "UseSmartCard:") && !KindReadsCards(kind))
        return 2;
    return missing;
}

bool IdDeviceHasDatabaseGoal(int deviceId)
{
    User *pseudo = DevicePseudoUser(deviceId);
    if (!pseudo)
        return false;
    for (int i = 0; i < IDSetSize(pseudo->assetGoals); i++)
        if (IsDatabaseGoal(pseudo, IDSetGet(pseudo->assetGoals, i)))
            return true;
    return false;
}

// Adds the goal's assets only if the choice is clear: when the pseudo-user has another goal in use
// with the same ActivityLog value, nothing is added. Without a pseudo-user there is nothing to
// compete, and the assets go in.
void IdDeviceAddDatabase(int deviceId, int goalId)
{
    Computer *device = LiveComputer(deviceId);
    User *pseudo = DevicePseudoUser(deviceId);
    AssetGoal *goal = AssetGoalGetById(goalId);
    if (!device || !goal)
        return;
    if (pseudo) {
        for (int i = 0; i < IDSetSize(pseudo->assetGoals); i++) {
            int otherId = IDSetGet(pseudo->assetGoals, i);
            AssetGoal *other = AssetGoalGetById(otherId);
            if (otherId != goalId && other && TargetUsageOf(pseudo, otherId) > 0 &&
                other->ActivityLog == goal->ActivityLog)
                return;
        }
    }
    AppendGoalAssets(device, goal);
}

void IdDeviceSelectDefaultDatabases(int deviceId)
{
    Computer *device = LiveComputer(deviceId);
    User *pseudo = DevicePseudoUser(deviceId);
    if (!device || !pseudo)
        return;
    // One database goal of each sort is taken, the first in the order of the pseudo-user's goals.
    // Of two goals with an activity log followed by one without, the first and the third are
    // selected.
    bool logged = false, other = false;
    for (int i = 0; i < IDSetSize(pseudo->assetGoals); i++) {
        int goalId = IDSetGet(pseudo->assetGoals, i);
        if (!IsDatabaseGoal(pseudo, goalId))
            continue;
        AssetGoal *goal = AssetGoalGetById(goalId);
        if (goal->ActivityLog && !logged) {
            AppendGoalAssets(device, goal);
            logged = true;
        } else if (!goal->ActivityLog && !other) {
            AppendGoalAssets(device, goal);
            other = true;
        }
    }
}

void IdDeviceSelectDatabasesDialog(int deviceId)
{
    Computer *device = LiveComputer(deviceId);
    User *pseudo = DevicePseudoUser(deviceId);
    if (!device || !pseudo)
        return;
    int assets[DATABASE_COLLECT_LIMIT + 64];
    int count = 0;
    // The limit is tested between goals, so the last goal taken may go past it: with 6 assets
    // collected, a goal with 3 more still goes in and makes 9. The spare 64 places and the bound
    // in the inner loop keep this within the array.
    for (int i = 0; i < IDSetSize(pseudo->assetGoals) && count <= DATABASE_COLLECT_LIMIT; i++) {
        int goalId = IDSetGet(pseudo->assetGoals, i);
        if (!IsDatabaseGoal(pseudo, goalId))
            continue;
        AssetGoal *goal = AssetGoalGetById(goalId);
        for (int a = 0; a < IDSetSize(goal->assetSet) && count < (int)(sizeof assets / sizeof assets[0]); a++)
            assets[count++] = IDSetGet(goal->assetSet, a);
    }
    if (count == 0)
        return;
    // The answer carries one bit a row and all eight bits set means "no
    // answer yet", so at most seven rows can be offered.
    if (count > ID_DEVICE_DATABASE_ROWS)
        count = ID_DEVICE_DATABASE_ROWS;

    static char rows[ID_DEVICE_DATABASE_ROWS + 1][JAVA_CHECK_LIST_ROW_SIZE];
    // Row 0 is the heading, so asset i is shown in row i + 1 but keeps bit i in before and after.
    snprintf(rows[0], sizeof rows[0], "%s", "Select databases this ID Device is to access.");
    Vector *selected = Databases(device);
    int before = 0;
    for (int i = 0; i < count; i++) {
        Asset *asset = AssetGetById(assets[i]);
        snprintf(rows[i + 1], sizeof rows[i + 1], "%s : %s", asset ? asset->name : "",
                 asset && asset->Description ? asset->Description : "");
        if (VectorIsMember(selected, assets[i]))
            before |= 1 << i;
    }
    JavaShowCheckList(rows, count, before);
    // Cut to eight bits to match the answer's width; the rows offered use the lower ones.
    int after = JavaGetCheckListResponse() & 0xff;

    // Databases selected but beyond the rows offered stay selected.
    std::vector<int> kept;
    for (int v = 0; v < VectorSize(selected); v++) {
        int id = VectorGet(selected, v);
        bool offered = false;
        for (int i = 0; i < count && !offered; i++)
            offered = assets[i] == id;
        if (!offered)
            kept.push_back(id);
    }
    // The list is rebuilt: first the entries that were not on offer, then the ticked ones. The
    // order within the list can therefore change even if the player changes nothing.
    VectorClear(selected);
    for (int id : kept)
        VectorAdd(selected, id);
    for (int i = 0; i < count; i++) {
        Asset *asset = AssetGetById(assets[i]);
        // Comparing the two bits shows what to log. With before 5 (rows 0 and 2) and after 6 (rows
        // 1 and 2), row 0 is logged as removed, row 1 as added and row 2 not at all.
        bool now = after & (1 << i);
        bool was = before & (1 << i);
        if (now)
            VectorAdd(selected, assets[i]);
        if (now && !was)
            LogDatabase(LOG_CODE_DATABASE_ADDED, device, asset ? asset->name : "");
        else if (was && !now)
            LogDatabase(LOG_CODE_DATABASE_REMOVED, device, asset ? asset->name : "");
    }
}

// ---------------------------------------------------------------------------
// Settings, software and state

int ComputerGetOSProtection(Computer *computer)
{
    OSRow *os = ComputerGetOS(computer);
    if (!os)
        return 0;
    return os->macStrength > os->dacStrength ? os->macStrength : os->dacStrength;
}

// Both services must run on the same component; a certification authority on one and a card minter
// on another do not make an issuer. The first in the order of computerIds is given.
int ComputerFindCardIssuer()
{
    for (int c = 0; c < IDSetSize(Enterprise.computerIds); c++) {
        int id = IDSetGet(Enterprise.computerIds, c);
        Computer *computer = LiveComputer(id);
        if (computer && RunsType(computer, SERVICE_CERTIFICATION_AUTHORITY) &&
            RunsType(computer, SERVICE_SMART_CARD_MINTER))
            return id;
    }
    return INVALID_ID;
}

// Adds to what the caller's set already holds, so several components can be gathered into one set.
// The devices the network walk also reports are thrown away, and an id without a live component
// adds nothing.
void ComputerCollectReachable(int computerId, IDSet *set)
{
    Computer *computer = LiveComputer(computerId);
    if (!computer)
        return;
    IDSet *devices = IDSetCreate(1);
    IDSet *networks = IDSetClone(computer->networks);
    for (int i = 0; i < IDSetSize(networks); i++)
        NetworkReachableComputers(IDSetGet(networks, i), set, devices);
    IDSetDestroy(networks);
    IDSetDestroy(devices);
}

// Looks for a component whose application of the type is set up as proxy for this one and has been
// reached. One that is set up but not reached only raises notEnabled and the search goes on. The
// flag is not cleared here: the caller sets it to false first and heeds it when INVALID_ID comes
// back, as it may be raised even though a later proxy is found.
int ComputerFindProxy(Computer *computer, int type, bool *notEnabled)
{
    int id = ComputerGetId(computer);
    for (int c = 0; c < IDSetSize(Enterprise.computerIds); c++) {
        int proxyId = IDSetGet(Enterprise.computerIds, c);
        Computer *proxy = LiveComputer(proxyId);
        if (!proxy || !RunsType(proxy, type))
            continue;
        PKIApp *app = ServerPKIAppGet(proxyId, type, false);
        if (!app || app->proxyFor != id)
            continue;
        if (app->proxyReached)
            return proxyId;
        if (notEnabled)
            *notEnabled = true;
    }
    return INVALID_ID;
}

static bool GoalOfUsageHolds(Computer *computer, int assetId)
{
    for (int i = 0; i < computer->usageCount; i++) {
        AssetGoal *goal = AssetGoalGetById(computer->usageEntries[i].goalId);
        if (goal && IDSetIsMember(goal->assetSet, assetId))
            return true;
    }
    return false;
}

// An asset counts when it is stored here or when someone works here for a goal that needs it, even
// if it lies on another component.
bool ComputerServesAsset(Computer *computer, int assetId)
{
    return SetHas(computer->assets, assetId) || GoalOfUsageHolds(computer, assetId);
}

static bool AssetDeniedOn(int assetId, int computerId)
{
    Asset *asset = assetId >= 0 && assetId < Enterprise.totalAssets ? AssetGetById(assetId) : nullptr;
    return asset && SetHas(asset->dosComponents, computerId);
}

// Looks at the same assets as ComputerServesAsset, those stored here and those of goals worked on
// here. The denial is recorded with the asset, in its list of components, so one asset can be
// denied here and still be served elsewhere.
bool ComputerIsUnderDoS(Computer *computer)
{
    int id = ComputerGetId(computer);
    for (int i = 0; i < IDSetSize(computer->assets); i++)
        if (AssetDeniedOn(IDSetGet(computer->assets, i), id))
            return true;
    for (int u = 0; u < computer->usageCount; u++) {
        AssetGoal *goal = AssetGoalGetById(computer->usageEntries[u].goalId);
        if (!goal)
            continue;
        for (int i = 0; i < IDSetSize(goal->assetSet); i++)
            if (AssetDeniedOn(IDSetGet(goal->assetSet, i), id))
                return true;
    }
    return false;
}

// With SimpleVPNs on, the component's own key type is not shown at all.
const char *ComputerGetVPNKeyType(Computer *computer)
{
    if (SimpleVPNs)
        return "Simple";
    return computer->vpnKeyType ? "Public Key" : "Shared Secret";
}

// Any text other than "Public Key" in whatever case, null included, selects the shared secret. The
// "Simple" that ComputerGetVPNKeyType may return is read back as a shared secret too.
void ComputerSetVPNKeyType(Computer *computer, const char *text)
{
    computer->vpnKeyType = text && textStrCompareNoCase(text, "Public Key") == 0 ? 1 : 0;
}

// Removes the installed software of malware types. Code 0 is the scan that reports to the player:
// it shows the number removed and, where needIDS is on, leaves malware with the Crypto mark in
// place. Any other code removes all of it without a message.
void ComputerScanMalware(Computer *computer, int code)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    LogEvent event;
    event.type = LOG_TYPE_MAINTENANCE;
    event.code = code;
    ClearLogEvent(&event);
    // The element names the component by its second text.
    event.texts[0] = computer->name;
    event.texts[1] = computer->name;
    LogGameEvent(&event);

    int removed = 0;
    // The walk needs a copy, because ComputerRemoveSoftware changes the component's own set
    // underneath it.
    IDSet *installed = IDSetClone(computer->software);
    for (int i = IDSetSize(installed) - 1; i >= 0; i--) {
        int softwareId = IDSetGet(installed, i);
        SoftwareRow *row = SoftwareGetById(softwareId);
        if (!row || row->SoftwareType < MALWARE_TYPE_FIRST)
            continue;
        if (code == 0 && needIDS && row->Crypto)
            continue;
        ComputerRemoveSoftware(computer, softwareId);
        removed++;
    }
    IDSetDestroy(installed);
    computer->malwareNote[0] = '\0';
    if (code == 0) {
        char text[128];
        snprintf(text, sizeof text, "Scan for malicious software complete, %d items isolated and removed", removed);
        JavaShowMessage(text, 0);
    }
}

int ComputerMessageCount()
{
    return messageCounter;
}

// In the network view the text appears as a tooltip beside the icon and nothing else happens: the
// number returned is then that of an earlier message, and lastMessage is unchanged. Elsewhere the
// text becomes the hint of the entity, the camera and info panel turn to the component, and the
// message gets a new number. Without an entity the text is not displayed, but the rest still takes
// place.
int ComputerShowMessage(Computer *computer, const char *text, int mode)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    int id = ComputerGetId(computer);
    if (currentScreen == NETWORK_VIEW_SCREEN) {
        int x = -1, y = -1;
        GetNetViewIconPos(id, NET_VIEW_COMPUTER_ICON, &x, &y);
        // The tip goes to the side with room: for an icon at x 600 it starts at 220, for one at
        // 300 at 380. Likewise an icon at y 100 has its tip below at 250, one at 200 has it above
        // at 100.
        int tipX = x >= 500 ? x - 380 : x + 80;
        int tipY = y < 120 ? y + 150 : y - 100;
        HMUIToolTip(text, 0, tipX, tipY, x, y, TOOLTIP_WIDTH);
        return messageCounter;
    }
    messageCounter++;
    if (Entity *entity = computer->entity) {
        EntitySetHintText(entity, text);
        entity->hintActive = 1;
        entity->hintAnchor[0] = -1;
        // A mode above 1 is the display time in seconds. Mode 1 stores 0 seconds and pauses an
        // interactive game. Mode 0 or below leaves the timing of the entity's hint as it was.
        if (mode > 1) {
            entity->hintSeconds = mode;
            entity->hintStart = GetViewClock();
        } else if (mode == 1) {
            entity->hintSeconds = 0;
            entity->hintStart = GetViewClock();
            // Nothing would resume a batch game: only a player pauses.
            if (interactiveMode)
                GamePause(true);
        }
    }
    CameraToComputer(computer);
    InfoPanelSelect(2, id);
    computer->lastMessage = messageCounter;
    return messageCounter;
}

// Looks for one trouble to report, in a fixed order: problem flags, measured boot, door device,
// VPN status; a later check runs only if the earlier ones found nothing. The masks narrow what is
// looked for, and both at zero means everything. Returns false without showing anything when the
// component has no finding.
bool ComputerDiagnose(Computer *computer, uint32_t lowMask, uint32_t highMask)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    uint32_t low = (uint32_t)computer->problemFlags;
    uint32_t high = (uint32_t)(computer->problemFlags >> 32);
    bool noMask = lowMask == 0 && highMask == 0;
    const char *text = "";
    bool found = false;
    bool malware = false;

    // The masks only decide whether the flags are looked at; the text is then chosen from all
    // flags set, the first match winning. A caller asking for the patching flag on a component
    // that also has the sniffer flag gets the sniffer text.
    if ((low & lowMask) || (high & highMask) || (noMask && (low || high))) {
        found = true;
        // The same flag reads differently on the authority itself and on a component that merely
        // relies on its certificates.
        bool ca = RunsType(computer, SERVICE_CERTIFICATION_AUTHORITY);
        if (low & PROBLEM_LOW_SNIFFER)
            text = "A password sniffer is hiding on this computer.";
        else if (low & PROBLEM_LOW_SPOOFED_VIEW)
            text = "This component's view of some high integrity asset has been spoofed.";
        else if (low & PROBLEM_LOW_OS_SUBVERTED)
            text = "This component's operating system has been subverted.";
        else if (low & PROBLEM_LOW_PATCHING)
            text = ITWorkload < 100 || ITStaffSufficient()
                       ? "An internet facing application has inadequate patch management"
                       : "An internet facing application has inadequate patch management.  Perhaps IT staffing is weak?";
        else if (low & PROBLEM_LOW_FLAW_A_WEEK)
            text = "An internet facing application has a flaw-a-week, patching is futile!";
        else if (low & PROBLEM_LOW_PAY_PER_CERT)
            text = ca ? "Pay-per-cert CA generated a bogus certificate that makes false represenetations.  It is not "
                        "clear if they did it for the money, or were subverted."
                      : "Installed PKI Root (Pay-per-cert CA) generated a bogus certificate that spoofed this VPN "
                        "mechanism.";
        else if (computer->caCompromise != 0) {
            if (ca)
                text = (computer->caCompromise & CA_PHYSICAL_ACCESS)
                           ? "CA generated bogus certificate, is the CA physically protected?"
                           : "CA generated bogus certifiate, perhaps it was subverted by other components on the "
                             "network.";
        } else if ((low & PROBLEM_LOW_PKI_ROOT) || (high & PROBLEM_HIGH_PKI_ROOT))
            text = "Installed PKI Root generated a bogus certificate that spoofed this PKI mechanism.";
        else if (high & PROBLEM_HIGH_NO_CARD_READER)
            text = "PKI enabled application configured for smart card use, but workstation lacks smartcard reader.";
        else if (high & PROBLEM_HIGH_VPN_NO_REMOTE)
            text = "The VPN client is configured to protect traffic, but some remote asset has no remote VPN.";
        else if (high & PROBLEM_HIGH_MULTILEVEL_MISMATCH)
            text = "A multilevel channel is connected to a computer that does not have a multilevel channel.";
        else if (low & (PROBLEM_LOW_MALWARE_A | PROBLEM_LOW_MALWARE_B | PROBLEM_LOW_MALWARE))
            malware = true;
        else if (high & PROBLEM_HIGH_DENIAL_OF_SERVICE)
            text = "A denial of service attack has brought this computer to its knees.";
        else
            text = "Something is not right, but I don't know what...";
    } else if ((noMask || (lowMask & DIAGNOSIS_VPN_BOOT_MASK)) && ComputerVPNNeedsMeasuredBoot(computer) &&
               !ComputerHasSetting(computer, "MeasuredBoot:")) {
        found = true;
        text = "This computer's VPN configuration requires a measured boot, but the computer is not configured for "
               "that.";
    } else {
        // The door check does not look at the masks, so a caller after one particular flag may
        // still get a door message. It applies only to an ID device that serves a zone's door.
        int zoneId = ZoneOfDoorIDDevice(ComputerGetId(computer));
        Zone *zone = zoneId >= 0 ? ZoneGetById(zoneId) : nullptr;
        if (zone) {
            if (!ZoneRequiresDoorDevice(zone)) {
                found = true;
                text = "The zone has no policy requiring this equipment";
            } else if (zone->doorGuardPosted) {
                // A posted guard needs the data behind the device, so what counts is a route to
                // the database. With LogAllEntry on, only the logging database is tested and the
                // visitor scan is not looked at.
                if (ZoneHasSetting(zone, "LogAllEntry:")) {
                    if (!ZoneCanTrackEntry(zone, nullptr)) {
                        found = true;
                        text = "Can't reach a logging database.";
                    }
                } else if (ZoneHasSetting(zone, "ScanVisitors:") && !ZoneCanScanVisitors(zone, nullptr)) {
                    found = true;
                    text = "Can't reach the biometric database.";
                }
            } else if (!ZoneHasSetting(zone, "SmartLockOnDoor:")) {
                found = true;
                text = "No guard or smart lock enforcing ID device results.";
            }
        }
        if (!found) {
            uint64_t status = ComputerVPNStatusCode(computer);
            // Status bit and mask bit are tested one by one, so a caller asking only for the
            // missing key is not told of missing roots, although those come first when everything
            // is asked for.
            if ((status & VPN_NO_ROOTS) && (noMask || (lowMask & VPN_NO_ROOTS))) {
                found = true;
                text = "PKI enabled VPN client with connection profiles has no defined Root CAs";
            } else if ((status & VPN_NO_KEY) && (noMask || (lowMask & VPN_NO_KEY))) {
                found = true;
                text = "PKI enabled VPN client with connection profiles has no private key or certificate.";
            } else if ((status & VPN_NO_NETWORK) && (noMask || (lowMask & VPN_NO_NETWORK))) {
                found = true;
                text = "PKI enabled VPN client with connection profiles has no protected network.";
            }
        }
    }

    // Installed malware always counts, whatever the flags say.
    if (HoldsMalware(computer)) {
        malware = true;
        found = true;
    }
    if (!found)
        return false;
    static char shown[STATUS_MESSAGE_MAX];
    // The note follows whatever text was chosen above. When malware flags made the choice, or
    // nothing else was found, that text is empty and the note alone carries the message.
    if (malware)
        snprintf(shown, sizeof shown, "%s %s", text, computer->malwareNote);
    else
        snprintf(shown, sizeof shown, "%s", text);
    // Passes 10 as the mode, which is above 1 and so means ten seconds on display without pausing
    // the game.
    ComputerShowMessage(computer, shown, DIAGNOSIS_SECONDS);
    return true;
}
