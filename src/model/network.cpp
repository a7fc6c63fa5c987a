// The network table: members, connections, reach, route lists and the
// smartcard pseudo-networks.
#include "model/network.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "base/check.h"
#include "base/dslist.h"
#include "base/idset.h"
#include "base/mem.h"
#include "base/textstr.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/device.h"
#include "model/game_clock.h"
#include "model/network_membership.h"
#include "model/table.h"
#include "model/user.h"
#include "model/zones.h"
#include "scenario/organization_options.h"
#include "scenario/scenario_loader.h"
#include "base/event_log.h"
#include "sim/economy.h"
#include "sim/email_goal_kinds.h"
#include "sim/route_protection.h"
#include "sim/route_hop_list.h"

// Keeps the networks and their links to computers, devices and zones, and answers which networks
// and computers can be reached from one another. A link is held on both sides, in the network's
// member set and in the member's networks set, while a zone's networkSet follows from where the
// members stand. Connecting and removing update these sets first and then, once a scenario is
// loaded, start a re-evaluation pass. Each network also owns a list of route entries, searched for
// the weakest way to an asset or the strongest motive. Smartcard networks are built directly from
// users' mail goals and bypass the normal connection steps.
static const char *const NETWORK_SOURCE = "game\\network";

namespace {

// Ids of the networks made by SmartcardNetworksCreate. It is null before NetworksAlloc and after
// NetworksFree, which is why some readers test it first.
IDSet *smartcardNetworks = nullptr;

void *GameListAlloc(size_t size)
{
    return GameAlloc(size);
}

void GameListFree(void *address)
{
    memFree(address);
}

// Forces a full pass that reports goal failures and refreshes the info panel, but does not allow
// zero-hour goals or run triggers.
void Reevaluate()
{
    EnterpriseUpdate(1, 1, 0, 0, 1);
}

// Connecting logs type 23, with code 30 for a computer and 35 for a device; a computer's leaving
// logs type 24 with code 30 and no cost.
void LogConnection(int type, int code, const char *member, const Network *network, float cost = 0)
{
    LogEvent e;
    e.type = type;
    e.code = code;
    ClearLogEvent(&e);
    e.texts[0] = member;
    e.texts[1] = network->name;
    e.amount = cost;
    LogGameEvent(&e);
}

// INVALID_ID stands for a member in no zone and gives null, so callers test the result before
// using it.
Zone *ZoneOf(int zoneId)
{
    return zoneId == INVALID_ID ? nullptr : ZoneGetById(zoneId);
}

// A zone's price of its first connection to the network, paid: taken from
// the cash and the zone asks it no more.
void PayZoneNetworkCost(int zoneId, const Network *network, float cost)
{
    // A price of zero or less leaves both the cash and the zone's own price untouched.
    if (cost <= 0)
        return;
    EconomyState.cash -= cost;
    Zone *zone = ZoneOf(zoneId);
    // The loop is bounded by the count and by the array size, so a count that is too large cannot
    // run past the array. With a cost of 500 the cash falls by 500 and the entry of the same name
    // goes to 0; the cash is taken even if no entry matches.
    for (int i = 0; zone && i < zone->networkCostCount && i < ZONE_NETWORK_COST_COUNT; i++)
        if (textStrCompareNoCase(zone->NetworkCost[i].Name, network->name) == 0)
            zone->NetworkCost[i].Cost = 0;
}

// The common end of removing and detaching a computer; the callers have already checked that it is
// a member. Both membership sets are changed before the zones are relinked, because the relinking
// works from the members that remain. Passing reevaluate as false leaves the pass to the caller.
void RemoveComputerLinks(Network *network, Computer *computer, int computerId, bool reevaluate = true)
{
    int networkId = NetworkGetId(network);
    IDSetRemove(network->computers, computerId);
    IDSetRemove(computer->networks, networkId);
    // Smartcard networks carry no access entry.
    if (ComputerGetNetworkAccessIndex(computer, networkId) >= 0)
        ComputerRemoveNetworkAccess(computer, networkId);
    NetworkRelinkZones(network);
    // Only the last network's removal makes the computer idle, and one that is switched off stays
    // off.
    if (IDSetIsEmpty(computer->networks) && computer->state != COMPUTER_STATE_OFF)
        computer->state = COMPUTER_STATE_IDLE;
    if (scenarioLoaded && reevaluate)
        Reevaluate();
    LogConnection(24, 30, computer->name, network);
    // Counted even when the pass was skipped, so a detach still shows as a change.
    Enterprise.changeCounter++;
}

void RemoveDeviceLinks(Network *network, Device *device, int deviceId, bool reevaluate = true)
{
    int networkId = NetworkGetId(network);
    IDSetRemove(network->devices, deviceId);
    IDSetRemove(device->networks, networkId);
    NetworkRelinkZones(network);
    if (IDSetIsEmpty(device->networks))
        device->networked = 0;
    // A link encryptor also names the networks on its two sides. The side that named this network
    // is set to INVALID_ID, or the device would still point at a network it has left.
    if (DeviceIsLinkEncryptor(device)) {
        if (device->plainNetwork == networkId)
            device->plainNetwork = INVALID_ID;
        else if (device->encryptedNetwork == networkId)
            LinkEncryptorSetEncryptedNetwork(device, INVALID_ID);
    }
    if (scenarioLoaded && reevaluate)
        Reevaluate();
    Enterprise.changeCounter++;
}

}  // namespace

// ---------------------------------------------------------------------------
// The table

void NetworksAlloc(int capacity)
{
    Enterprise.networks = (Network *)TableAlloc(capacity, sizeof(Network));
    Enterprise.totalNetworks = capacity;
    Enterprise.numNetworks = 0;
    Enterprise.networkIds = IDSetCreate(capacity);
    smartcardNetworks = IDSetCreate(1);
}

void NetworksFree()
{
    // The route entries' tunnel lists are the entries' own.
    for (int id = 0; Enterprise.networks && id < Enterprise.totalNetworks; id++)
        if (Enterprise.networks[id].routeList)
            NetworkRouteListClear(&Enterprise.networks[id]);
    TableFree((void **)&Enterprise.networks, &Enterprise.numNetworks, &Enterprise.totalNetworks);
    smartcardNetworks = nullptr;
}

// Meant for an id already found to be out of range: a negative one fails the first check, and
// whatever gets past it is reported as too large without a further test.
void NetworkBadId(int id)
{
    OV_CHECK(id >= 0, "id >= 0", NETWORK_SOURCE, __LINE__);
    FatalError("id < Enterprise.totalNetworks", NETWORK_SOURCE, __LINE__);
}

int NetworkFind(const char *name)
{
    if (!name)
        return -1;
    for (int id = 0; id < Enterprise.totalNetworks; id++) {
        const Network *network = &Enterprise.networks[id];
        if (network->exists && textStrCompareNoCase(network->name, name) == 0)
            return id;
    }
    return -1;
}

int NetworkGetId(const Network *network)
{
    OV_CHECK(Enterprise.networks != nullptr, "Enterprise.networks != NULL", NETWORK_SOURCE, __LINE__);
    return (int)(network - Enterprise.networks);
}

Network *NetworkCreate()
{
    int id = TableCreateSlot((void **)&Enterprise.networks, &Enterprise.numNetworks, &Enterprise.totalNetworks,
                             sizeof(Network), offsetof(Network, exists), true);
    OV_CHECK(id >= 0, "newNetworkPtr != NULL", NETWORK_SOURCE, __LINE__);
    // The creation may have moved the table, so the address is formed afterwards. Pointers to
    // other networks taken before the call must be fetched again.
    Network *network = &Enterprise.networks[id];
    // NetworkDelete leaves these flags and the protection values in the slot, so they are set here
    // and not assumed to be zero. The name stays empty for the caller to fill.
    network->isStatic = 0;
    network->leased = 0;
    network->name[0] = '\0';
    memset(network->protection, 0, sizeof network->protection);
    TableResetSet(&network->computers);
    TableResetSet(&network->devices);
    TableResetSet(&network->policySet);
    network->routeList = DSListCreate(GameListAlloc, GameListFree);
    network->exists = 1;
    IDSetAdd(Enterprise.networkIds, id);
    return network;
}

void NetworkDelete(int id)
{
    OV_CHECK(Enterprise.numNetworks, "Enterprise.numNetworks", NETWORK_SOURCE, __LINE__);
    Network *network = NetworkGetById(id);
    if (!network)
        return;
    // Detaching is used because NetworkRemoveComputer refuses static members, which would leave
    // this loop running for ever. It also avoids a re-evaluation pass for each member while the
    // network is half taken apart.
    while (IDSetSize(network->computers) > 0)
        NetworkDetachComputer(network, IDSetGet(network->computers, 0));
    while (IDSetSize(network->devices) > 0)
        NetworkDetachDevice(network, IDSetGet(network->devices, 0));
    // Detaching a member already relinks the zones, but a network without members gets no such
    // call, so the id is taken out of the zones here as well.
    for (int i = 0; i < IDSetSize(Enterprise.zoneIds); i++)
        if (Zone *zone = ZoneGetById(IDSetGet(Enterprise.zoneIds, i)))
            IDSetRemove(zone->networkSet, id);
    NetworkRouteListClear(network);
    network->exists = 0;
    network->name[0] = '\0';
    Enterprise.numNetworks--;
    IDSetRemove(Enterprise.networkIds, id);
    // The id must leave this set and internetNetworkId too, or a later network in the same slot
    // would pass for a smartcard network or the Internet.
    IDSetRemove(smartcardNetworks, id);
    if (internetNetworkId == id)
        internetNetworkId = -1;
}

// ---------------------------------------------------------------------------
// Membership

bool NetworkHasComputer(int computerId, int networkId)
{
    Network *network = NetworkGetById(networkId);
    return network && IDSetIsMember(network->computers, computerId);
}

bool NetworkHasDevice(int deviceId, int networkId)
{
    Network *network = NetworkGetById(networkId);
    return network && IDSetIsMember(network->devices, deviceId);
}

bool ZoneHasNetwork(Zone *zone, int networkId)
{
    return zone && IDSetIsMember(zone->networkSet, networkId);
}

bool NetworkInSeveralZones(int networkId)
{
    int count = 0;
    for (int i = 0; i < IDSetSize(Enterprise.zoneIds); i++)
        if (ZoneHasNetwork(ZoneGetById(IDSetGet(Enterprise.zoneIds, i)), networkId))
            count++;
    return count > 1;
}

bool NetworkInMainOffice(int networkId)
{
    for (int i = 0; i < IDSetSize(Enterprise.zoneIds); i++) {
        Zone *zone = ZoneGetById(IDSetGet(Enterprise.zoneIds, i));
        if (zone && !ZoneIsOffsite(zone) && ZoneHasNetwork(zone, networkId))
            return true;
    }
    return false;
}

// Returns 2 when an offsite zone has the network, else 1 when it has a computer or device, else 0.
// The offsite answer comes first: a network with three computers gives 1 if their zones are all in
// the main office, and 2 as soon as one is offsite.
int NetworkGetUse(int networkId)
{
    for (int i = 0; i < IDSetSize(Enterprise.zoneIds); i++) {
        Zone *zone = ZoneGetById(IDSetGet(Enterprise.zoneIds, i));
        if (zone && ZoneIsOffsite(zone) && ZoneHasNetwork(zone, networkId))
            return 2;
    }
    Network *network = NetworkGetById(networkId);
    if (network && (!IDSetIsEmpty(network->computers) || !IDSetIsEmpty(network->devices)))
        return 1;
    return 0;
}

bool NetworkHasRunningMember(Network *network)
{
    OV_CHECK(network != nullptr, "network != NULL", NETWORK_SOURCE, __LINE__);
    for (int i = 0; i < IDSetSize(network->computers); i++) {
        Computer *member = ComputerGetById(IDSetGet(network->computers, i));
        if (member && ComputerOfficeIsActive(member))
            return true;
    }
    for (int i = 0; i < IDSetSize(network->devices); i++) {
        Device *member = DeviceGetById(IDSetGet(network->devices, i));
        if (member && DeviceOfficeIsActive(member))
            return true;
    }
    return false;
}

bool NetworkHasIDS(int networkId)
{
    Network *network = NetworkGetById(networkId);
    if (!network)
        return false;
    for (int i = 0; i < IDSetSize(network->devices); i++)
        if (DeviceIsIDS(DeviceGetById(IDSetGet(network->devices, i))))
            return true;
    return false;
}

bool NetworkIsSmartcard(int networkId)
{
    return smartcardNetworks && IDSetIsMember(smartcardNetworks, networkId);
}

bool ComputerOnSharedNetwork(Computer *computer)
{
    for (int i = 0; i < IDSetSize(computer->networks); i++) {
        Network *network = NetworkGetById(IDSetGet(computer->networks, i));
        // The set includes the computer itself, so more than one means that another computer
        // shares the network. Devices do not count.
        if (network && IDSetSize(network->computers) > 1)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Connections

bool NetworkAddComputer(Network *network, int computerId, float cost)
{
    OV_CHECK(network != nullptr, "network != NULL", NETWORK_SOURCE, __LINE__);
    int networkId = NetworkGetId(network);
    Computer *computer = ComputerGetById(computerId);
    OV_CHECK(computer != nullptr, "computer != NULL", NETWORK_SOURCE, __LINE__);
    // A computer cannot be put directly on the Internet network; NetworkAddDevice has no such
    // refusal.
    if (networkId == internetNetworkId)
        return false;
    // The static flags bind only once the scenario is loaded, so that the loader itself can still
    // connect static computers and networks.
    if (scenarioLoaded && (network->isStatic || computer->isStatic))
        return false;
    // Tested before the payment, so that asking twice neither charges nor logs a second time.
    if (IDSetIsMember(network->computers, computerId))
        return true;
    PayZoneNetworkCost(computer->zone, network, cost);
    LogConnection(23, 30, computer->name, network, cost);
    IDSetAdd(network->computers, computerId);
    if (computer->state != COMPUTER_STATE_OFF)
        computer->state = COMPUTER_STATE_NETWORKED;
    IDSetAdd(computer->networks, networkId);
    if (Zone *zone = ZoneOf(computer->zone))
        ZoneAddNetwork(zone, networkId);
    ComputerAddNetworkAccess(computer, networkId);
    // Comes after the sets, the zone and the access entry are in place, so the pass sees the
    // finished connection.
    if (scenarioLoaded)
        Reevaluate();
    Enterprise.changeCounter++;
    return true;
}

// Does nothing for a static network or computer, or for a computer that is not a member. Unlike
// the static test in NetworkAddComputer, this one also holds while a scenario is loading.
void NetworkRemoveComputer(Network *network, int computerId)
{
    OV_CHECK(network != nullptr, "network != NULL", NETWORK_SOURCE, __LINE__);
    Computer *computer = ComputerGetById(computerId);
    if (!computer || network->isStatic || computer->isStatic || !IDSetIsMember(network->computers, computerId))
        return;
    RemoveComputerLinks(network, computer, computerId);
}

// Ignores the static flags and starts no re-evaluation pass, so a caller that needs fresh results
// must ask for one.
bool NetworkDetachComputer(Network *network, int computerId)
{
    OV_CHECK(network != nullptr, "network != NULL", NETWORK_SOURCE, __LINE__);
    Computer *computer = ComputerGetById(computerId);
    if (!computer)
        return false;
    if (!IDSetIsMember(network->computers, computerId)) {
        // The network does not know the computer, but the computer may still list the network;
        // that one-sided link is dropped, and the result is false because no full link was
        // removed.
        IDSetRemove(computer->networks, NetworkGetId(network));
        return false;
    }
    RemoveComputerLinks(network, computer, computerId, false);
    return true;
}

// Follows NetworkAddComputer, but makes no access entry, as only computers carry those, and marks
// the device as networked.
bool NetworkAddDevice(Network *network, int deviceId, float cost)
{
    OV_CHECK(network != nullptr, "network != NULL", NETWORK_SOURCE, __LINE__);
    Device *device = DeviceGetById(deviceId);
    OV_CHECK(device != nullptr, "device != NULL", NETWORK_SOURCE, __LINE__);
    if (scenarioLoaded && (network->isStatic || device->isStatic))
        return false;
    if (IDSetIsMember(network->devices, deviceId))
        return true;
    int networkId = NetworkGetId(network);
    PayZoneNetworkCost(device->zone, network, cost);
    LogConnection(23, 35, device->name, network, cost);
    IDSetAdd(network->devices, deviceId);
    device->networked = 1;
    IDSetAdd(device->networks, networkId);
    if (Zone *zone = ZoneOf(device->zone))
        ZoneAddNetwork(zone, networkId);
    if (scenarioLoaded)
        Reevaluate();
    Enterprise.changeCounter++;
    return true;
}

void NetworkRemoveDevice(Network *network, int deviceId)
{
    OV_CHECK(network != nullptr, "network != NULL", NETWORK_SOURCE, __LINE__);
    Device *device = DeviceGetById(deviceId);
    if (!device || network->isStatic || device->isStatic || !IDSetIsMember(network->devices, deviceId))
        return;
    RemoveDeviceLinks(network, device, deviceId);
}

// The device counterpart of NetworkDetachComputer, with the same disregard for static flags and
// the same cleaning of a one-sided link.
bool NetworkDetachDevice(Network *network, int deviceId)
{
    OV_CHECK(network != nullptr, "network != NULL", NETWORK_SOURCE, __LINE__);
    Device *device = DeviceGetById(deviceId);
    if (!device)
        return false;
    if (!IDSetIsMember(network->devices, deviceId)) {
        IDSetRemove(device->networks, NetworkGetId(network));
        return false;
    }
    RemoveDeviceLinks(network, device, deviceId, false);
    return true;
}

// Rebuilds the zones' view from nothing: the id is taken out of every zone and put back where a
// member stands. A leaving member's zone cannot simply lose the network, since another member may
// be there. If two computers in zone 1 and one in zone 2 are connected and the last leaves, zone 1
// gets the id back and zone 2 does not.
void NetworkRelinkZones(Network *network)
{
    OV_CHECK(network != nullptr, "network != NULL", NETWORK_SOURCE, __LINE__);
    int networkId = NetworkGetId(network);
    for (int i = 0; i < IDSetSize(Enterprise.zoneIds); i++)
        if (Zone *zone = ZoneGetById(IDSetGet(Enterprise.zoneIds, i)))
            IDSetRemove(zone->networkSet, networkId);
    for (int i = 0; i < IDSetSize(network->computers); i++) {
        Computer *member = ComputerGetById(IDSetGet(network->computers, i));
        if (member)
            if (Zone *zone = ZoneOf(member->zone))
                ZoneAddNetwork(zone, networkId);
    }
    for (int i = 0; i < IDSetSize(network->devices); i++) {
        Device *member = DeviceGetById(IDSetGet(network->devices, i));
        if (member)
            if (Zone *zone = ZoneOf(member->zone))
                ZoneAddNetwork(zone, networkId);
    }
}

// Drops the networks that the computer may no longer be on, because its zone excludes them or the
// join rules now refuse it. The removal goes through NetworkRemoveComputer, so static links stay
// even when they break the rules.
void ComputerRecheckNetworks(Computer *computer)
{
    OV_CHECK(computer != nullptr, "computer != NULL", NETWORK_SOURCE, __LINE__);
    int computerId = ComputerGetId(computer);
    Zone *zone = ZoneOf(computer->zone);
    // Runs backwards because a removal shortens this set; going forwards would skip the entry that
    // moves into the freed place.
    for (int i = IDSetSize(computer->networks) - 1; i >= 0; i--) {
        int networkId = IDSetGet(computer->networks, i);
        if (NetworkIsSmartcard(networkId))
            continue;
        bool excluded = zone && IDSetIsMember(zone->ExcludeNetwork, networkId);
        // The join rules are asked without the component itself.
        Network *network = NetworkGetById(networkId);
        if (!network)
            continue;
        IDSetRemove(network->computers, computerId);
        bool refused = !NetworkCanAddComputer(networkId, computerId);
        // Put back before the verdict is used, since NetworkRemoveComputer ignores a computer that
        // is not a member and would then leave the computer's own side linked.
        IDSetAdd(network->computers, computerId);
        if (excluded || refused)
            NetworkRemoveComputer(network, computerId);
    }
}

// Works like ComputerRecheckNetworks. It needs no smartcard test, because smartcard networks are
// given only computers.
void DeviceRecheckNetworks(Device *device)
{
    OV_CHECK(device != nullptr, "device != NULL", NETWORK_SOURCE, __LINE__);
    int deviceId = DeviceGetId(device);
    Zone *zone = ZoneOf(device->zone);
    for (int i = IDSetSize(device->networks) - 1; i >= 0; i--) {
        int networkId = IDSetGet(device->networks, i);
        Network *network = NetworkGetById(networkId);
        if (!network)
            continue;
        bool excluded = zone && IDSetIsMember(zone->ExcludeNetwork, networkId);
        IDSetRemove(network->devices, deviceId);
        bool refused = !NetworkCanAddDevice(networkId, deviceId);
        IDSetAdd(network->devices, deviceId);
        if (excluded || refused)
            NetworkRemoveDevice(network, deviceId);
    }
}

// ---------------------------------------------------------------------------
// Reach

void NetworkClosure(Network *network, IDSet *deviceSet, IDSet *networkSet)
{
    OV_CHECK(network != nullptr, "network != NULL", NETWORK_SOURCE, __LINE__);
    int networkId = NetworkGetId(network);
    // While the Internet is down it is not reached at all, not even as the starting network, so
    // networkSet can come back unchanged.
    if (networkId == internetNetworkId && !InternetWorking)
        return;
    IDSet *collected = IDSetCreate(1);
    for (int i = 0; i < IDSetSize(network->devices); i++) {
        int deviceId = IDSetGet(network->devices, i);
        Device *device = DeviceGetById(deviceId);
        if (!device || IDSetIsMember(deviceSet, deviceId) || !DeviceJoinsNetworks(device))
            continue;
        IDSetAdd(deviceSet, deviceId);
        IDSetUnion(collected, device->networks, collected);
    }
    if (!InternetWorking && internetNetworkId >= 0)
        IDSetRemove(collected, internetNetworkId);
    // Marked before the loop, because the collected set also holds this network itself through its
    // own devices.
    IDSetAdd(networkSet, networkId);
    for (int i = 0; i < IDSetSize(collected); i++) {
        int nextId = IDSetGet(collected, i);
        if (IDSetIsMember(networkSet, nextId))
            continue;
        if (Network *next = NetworkGetById(nextId))
            NetworkClosure(next, deviceSet, networkSet);
    }
    IDSetDestroy(collected);
}

void NetworkReachableComputers(int networkId, IDSet *computerSet, IDSet *deviceSet)
{
    Network *network = NetworkGetById(networkId);
    OV_CHECK(network != nullptr, "network != NULL", NETWORK_SOURCE, __LINE__);
    // The start network's own computers are added directly, so they count even when the closure
    // returns without that network. Both result sets are added to and not cleared first.
    IDSetUnion(computerSet, network->computers, computerSet);
    IDSet *networkSet = IDSetCreate(1);
    NetworkClosure(network, deviceSet, networkSet);
    for (int i = 0; i < IDSetSize(networkSet); i++)
        if (Network *reached = NetworkGetById(IDSetGet(networkSet, i)))
            IDSetUnion(computerSet, reached->computers, computerSet);
    IDSetDestroy(networkSet);
}

// ---------------------------------------------------------------------------
// Route lists

void NetworkRouteListAppend(Network *network, const NetworkRouteEntry *entry)
{
    OV_CHECK(network != nullptr, "network != NULL", NETWORK_SOURCE, __LINE__);
    if (!network->routeList)
        network->routeList = DSListCreate(GameListAlloc, GameListFree);
    void *node = DSListNewNodeCopy(network->routeList, entry, sizeof *entry);
    DSListAppend(network->routeList, node);
}

void NetworkRouteEntryRelease(NetworkRouteEntry *entry)
{
    RouteHopList *hops = (RouteHopList *)entry->hops;
    RouteHopListFree(&hops);
    entry->hops = nullptr;
}

void NetworkRouteListClear(Network *network)
{
    if (!network || !network->routeList)
        return;
    // The hop lists are released first, because removing the nodes frees only the entries
    // themselves.
    for (auto *e = (NetworkRouteEntry *)DSListFirst(network->routeList); e; e = (NetworkRouteEntry *)DSListNext(e))
        NetworkRouteEntryRelease(e);
    DSListRemoveAll(network->routeList);
}

// Removes an entry when any one of the given ids matches; INVALID_ID leaves that id out of the
// test. Passing computer 4 with the other two invalid drops just the entries whose componentId is
// 4.
void NetworkRouteListForget(Network *network, int computerId, int assetId, int userId)
{
    if (!network || !network->routeList)
        return;
    NetworkRouteEntry *entry = (NetworkRouteEntry *)DSListFirst(network->routeList);
    while (entry) {
        // Read before the entry can be freed, as the link to the next one goes with the node.
        NetworkRouteEntry *next = (NetworkRouteEntry *)DSListNext(entry);
        if ((computerId != INVALID_ID && entry->componentId == computerId) ||
            (assetId != INVALID_ID && entry->assetId == assetId) || (userId != INVALID_ID && entry->userId == userId)) {
            NetworkRouteEntryRelease(entry);
            DSListUnlink(network->routeList, entry);
            DSListFreeNode(network->routeList, entry);
        }
        entry = next;
    }
}

bool NetworkHasRouteEntry(int assetId, Network *network, int goalId, int userId)
{
    if (!network || !network->routeList)
        return false;
    for (auto *e = (NetworkRouteEntry *)DSListFirst(network->routeList); e; e = (NetworkRouteEntry *)DSListNext(e))
        if (e->assetId == assetId && e->goalId == goalId && e->userId == userId)
            return true;
    return false;
}

// Finds the weakest route to the asset for the wanted mode, that is, the entry with the lowest
// protection value. With no route, value receives 1000 and goal INVALID_ID, while component and
// user keep what the caller had in them.
bool NetworkFindAssetRoute(int assetId, Network *network, int mode, int level, int *value, int *component,
                           int *user, uint32_t *reasons, int *goal, bool *viaHops)
{
    // The starting value is also a ceiling: an entry of 1000 or more is not reported as a route.
    // Entries worth 300, 120 and 200 take best from 1000 to 300 and then to 120, and the last one
    // changes nothing.
    int best = 1000;
    bool found = false;
    if (goal)
        *goal = INVALID_ID;
    if (network && network->routeList) {
        for (auto *e = (NetworkRouteEntry *)DSListFirst(network->routeList); e;
             e = (NetworkRouteEntry *)DSListNext(e)) {
            // The mode is a set of bits here, and one shared bit is enough.
            if (e->assetId != assetId || !(e->mode & mode))
                continue;
            int v = e->value;
            if (e->goalId >= 0) {
                int protection = EmailGoalProtection(AssetGoalGetById(e->goalId), mode);
                // The goal's protection can raise the entry's value but not lower it: 100 with a
                // protection of 250 counts as 250, and 300 stays 300.
                if (protection > v)
                    v = protection;
            }
            uint32_t hopReasons[2] = {0, 0};
            if (e->hops) {
                // Set as soon as a matching entry has hops, even if another entry wins, and not
                // set to false here, so the caller must do that beforehand.
                if (viaHops)
                    *viaHops = true;
                RouteProtectionStrength(e, level, mode, hopReasons, &v);
            }
            if (v < best) {
                best = v;
                found = true;
                if (component)
                    *component = e->componentId;
                if (user)
                    *user = e->userId;
                if (goal)
                    *goal = e->goalId;
                if (reasons) {
                    // The bits are added to what the array already holds, so the caller must clear
                    // both words first.
                    reasons[0] |= e->reasons[0] | hopReasons[0];
                    reasons[1] |= e->reasons[1] | hopReasons[1];
                }
            }
        }
    }
    if (value)
        *value = best;
    return found;
}

// Among the entries whose protection is below their goal's IntegrityMotive, finds the one with the
// highest motive. The outputs are written only when such an entry is found, and each of them may
// be null.
bool NetworkFindGoalRoute(int assetId, Network *network, int *cost, int *motive, const char **text, int *value,
                          int *component, int *user, int *goal, uint32_t *reasons)
{
    bool taken = false;
    int bestMotive = 0;
    if (!network || !network->routeList)
        return false;
    for (auto *e = (NetworkRouteEntry *)DSListFirst(network->routeList); e; e = (NetworkRouteEntry *)DSListNext(e)) {
        if (e->assetId != assetId || e->mode != 1 || e->goalId < 0)
            continue;
        AssetGoal *entryGoal = AssetGoalGetById(e->goalId);
        if (!entryGoal)
            continue;
        int m = entryGoal->IntegrityMotive;
        int strength = e->value;
        uint32_t hopReasons[2] = {0, 0};
        RouteProtectionStrength(e, m, 2, hopReasons, &strength);
        // An entry needs a strength below its motive and a motive above the best so far. Motive
        // 500 against strength 600 is passed over, motive 300 against 100 is taken, and motive 200
        // against 0 then loses because 200 is not above 300.
        if (strength >= m || (taken && m <= bestMotive))
            continue;
        taken = true;
        bestMotive = m;
        if (component)
            *component = e->componentId;
        if (user)
            *user = e->userId;
        if (goal)
            *goal = e->goalId;
        if (reasons) {
            reasons[0] |= e->reasons[0] | hopReasons[0];
            reasons[1] |= e->reasons[1] | hopReasons[1];
        }
        if (cost)
            *cost = entryGoal->IntegrityCost;
        if (motive)
            *motive = m;
        if (text)
            *text = entryGoal->subversionText;
        if (value)
            *value = strength;
    }
    return taken;
}

// ---------------------------------------------------------------------------
// Smartcard networks

bool UserSmartcardComputers(int userId, IDSet *set)
{
    int issuer = ComputerFindCardIssuer();
    for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
        int computerId = IDSetGet(Enterprise.computerIds, i);
        Computer *computer = ComputerGetById(computerId);
        // Servers and computers without an attached ID device are left out.
        if (!computer || ComputerIsServer(computer) || computer->attachedIdDevice == INVALID_ID)
            continue;
        for (int u = 0; u < computer->usageCount; u++) {
            const ComputerUsage &usage = computer->usageEntries[u];
            if (usage.userId != userId || usage.goalId < 0)
                continue;
            AssetGoal *goal = AssetGoalGetById(usage.goalId);
            if (!goal || !goal->PKIProtected || !AssetGoalIsEmailGoal(goal))
                continue;
            // It is enough that the issuer serves either encryption or signing. Without an issuer
            // no computer qualifies.
            if (issuer != INVALID_ID && (issuer == goal->EmailEncryptCA || issuer == goal->EmailSignCA))
                IDSetAdd(set, computerId);
        }
    }
    return IDSetSize(set) >= 2;
}

// Does not look for networks from an earlier call, so SmartcardNetworksRemove must run before this
// is called again, or a user would get a second one.
void SmartcardNetworksCreate()
{
    IDSet *users = IDSetClone(Enterprise.userIds);
    for (int i = 0; i < IDSetSize(users); i++) {
        int userId = IDSetGet(users, i);
        User *user = UserGetById(userId);
        if (!UserIsWorker(user))
            continue;
        IDSet *computers = IDSetCreate(1);
        if (UserSmartcardComputers(userId, computers)) {
            char name[NETWORK_NAME_SIZE];
            // The user's name is cut to 50 characters; with the 12 of the ending the text is at
            // most 62 characters long.
            snprintf(name, sizeof name, "%.50s's Smartcard", user->Name);
            Network *network = NetworkCreate();
            snprintf(network->name, sizeof network->name, "%s", name);
            int networkId = NetworkGetId(network);
            IDSetAdd(smartcardNetworks, networkId);
            for (int c = 0; c < IDSetSize(computers); c++) {
                int computerId = IDSetGet(computers, c);
                // Linked by hand and not through NetworkAddComputer, so there is no cost, log
                // entry, zone link, access entry or re-evaluation pass, and the computer's state
                // does not change.
                IDSetAdd(network->computers, computerId);
                IDSetAdd(ComputerGetById(computerId)->networks, networkId);
            }
        }
        IDSetDestroy(computers);
    }
    IDSetDestroy(users);
}

// Undoes SmartcardNetworksCreate without using NetworkDelete, which would log each leaving, could
// turn computers idle, and would take ids out of the very set this loop walks.
void SmartcardNetworksRemove()
{
    if (!smartcardNetworks)
        return;
    for (int i = 0; i < IDSetSize(smartcardNetworks); i++) {
        int networkId = IDSetGet(smartcardNetworks, i);
        Network *network = NetworkGetById(networkId);
        if (!network)
            continue;
        // All computers are searched, not just the network's members, so that no computer keeps
        // the id. Zones need no such step, as these networks were not entered in them.
        for (int c = 0; c < IDSetSize(Enterprise.computerIds); c++)
            if (Computer *computer = ComputerGetById(IDSetGet(Enterprise.computerIds, c)))
                IDSetRemove(computer->networks, networkId);
        IDSetClear(network->computers);
        NetworkRouteListClear(network);
        network->exists = 0;
        network->name[0] = '\0';
        Enterprise.numNetworks--;
        IDSetRemove(Enterprise.networkIds, networkId);
    }
    IDSetClear(smartcardNetworks);
}
