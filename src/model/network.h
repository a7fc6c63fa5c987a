// The networks (source "game\network"): LANs, leased lines, the Internet
// network and the per-user smartcard pseudo-networks, with their members,
// the join rules, the reach through devices and the route lists that the
// route engine keeps per network.
#pragma once
#include <cstdint>

#include "model/enterprise.h"
#include "model/hardware.h"

struct Computer;
struct Device;
struct DSList;
struct Zone;

enum { NETWORK_NAME_SIZE = 64 };

struct Network {
    uint8_t exists;
    uint8_t isStatic;              // the scenario fixed the members
    uint8_t leased;                // anyone may join
    char name[NETWORK_NAME_SIZE];
    IDSet *computers;
    IDSet *devices;
    IDSet *policySet;
    int32_t protection[PROTECTION_COUNT];
    DSList *routeList;             // NetworkRouteEntry records
};

// A route the route engine found to an asset over the network.
struct NetworkRouteEntry {
    int32_t assetId;
    int32_t mode;
    int32_t value;
    int32_t userId;
    int32_t goalId;
    int32_t componentId;
    void *hops;                    // the entry's own copy of a route-hop list, none without hops
    uint32_t reasons[2];           // reason words (low, high)
};

void NetworksAlloc(int capacity);
void NetworksFree();
// A record id out of range (fatal, naming the bound it failed).
[[noreturn]] void NetworkBadId(int id);
// Read in every step of the route searches, so inline.
inline Network *NetworkGetById(int id)
{
    if (id < 0 || id >= Enterprise.totalNetworks)
        NetworkBadId(id);
    Network *network = &Enterprise.networks[id];
    return network->exists ? network : nullptr;
}
int NetworkFind(const char *name);   // -1 when none
int NetworkGetId(const Network *network);
Network *NetworkCreate();
// Takes every member off the network and frees the slot.
void NetworkDelete(int id);

// Membership.
bool NetworkHasComputer(int computerId, int networkId);
bool NetworkHasDevice(int deviceId, int networkId);
bool NetworkInSeveralZones(int networkId);
bool NetworkInMainOffice(int networkId);
bool ZoneHasNetwork(Zone *zone, int networkId);
// 2 listed by an offsite zone, else 1 with members, else 0.
int NetworkGetUse(int networkId);
bool NetworkHasRunningMember(Network *network);
bool NetworkHasIDS(int networkId);
bool NetworkIsSmartcard(int networkId);
bool ComputerOnSharedNetwork(Computer *computer);

// Connections. A second connect of a member changes nothing. cost is the
// zone's price of its first connection to the network: paid (and written
// on the connect record) only when the member is connected by this call.
bool NetworkAddComputer(Network *network, int computerId, float cost = 0);
void NetworkRemoveComputer(Network *network, int computerId);
bool NetworkAddDevice(Network *network, int deviceId, float cost = 0);
void NetworkRemoveDevice(Network *network, int deviceId);
// The same disconnections without the guards of static networks and
// members: the removal of a component or device takes it off everything.
// They do not re-evaluate the organisation: the removal does that once,
// when it has taken the member off its last network. True when a link went.
bool NetworkDetachComputer(Network *network, int computerId);
bool NetworkDetachDevice(Network *network, int deviceId);
void NetworkRelinkZones(Network *network);
// After a zone change: leave every network the zone excludes or the join
// rules refuse.
void ComputerRecheckNetworks(Computer *computer);
void DeviceRecheckNetworks(Device *device);

// Reach through devices that join networks.
void NetworkClosure(Network *network, IDSet *deviceSet, IDSet *networkSet);
void NetworkReachableComputers(int networkId, IDSet *computerSet, IDSet *deviceSet);

// Route lists.  An appended entry's copy takes over its tunnel list (heap
// allocated), which goes with the entry.
void NetworkRouteListAppend(Network *network, const NetworkRouteEntry *entry);
// The list's entries go with their tunnel lists.
void NetworkRouteListClear(Network *network);
// Frees the entry's tunnel list (the entry stays).
void NetworkRouteEntryRelease(NetworkRouteEntry *entry);
// Drops the entries that name the component, the asset or the user
// (INVALID_ID: any).
void NetworkRouteListForget(Network *network, int computerId, int assetId, int userId);
bool NetworkHasRouteEntry(int assetId, Network *network, int goalId, int userId);
bool NetworkFindAssetRoute(int assetId, Network *network, int mode, int level, int *value, int *component,
                           int *user, uint32_t *reasons, int *goal, bool *viaHops);
bool NetworkFindGoalRoute(int assetId, Network *network, int *cost, int *motive, const char **text, int *value,
                          int *component, int *user, int *goal, uint32_t *reasons);

// Smartcard pseudo-networks.
bool UserSmartcardComputers(int userId, IDSet *set);
void SmartcardNetworksCreate();
void SmartcardNetworksRemove();
