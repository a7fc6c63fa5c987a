// The reach tables of the route search: for a search at the users' level
// (strength 0) through plain devices, the route the depth-first walk
// stores first from a start network follows from one breadth-first walk of
// the networks from that network, which serves every source, target and
// service set that reads the same steps.
//
// Such a search passes devices only (no stepping stones below strength
// 36), and where no VPN gateway or VPN client exists, no link encryptor
// pairs with another and no filter rule names one of the search's service
// types, a device step from a network depends on the network, the device
// and the device the route came by, never on the route before that or on
// the asset, the user or the target (the Internet test of foreign devices
// reads the target's and the source's domains, which the table is keyed
// on). Every check the walk makes at a step either is such a local check
// or refuses a network the route has entered before (the revisit test,
// and the Internet test of a run of devices).
//
// The walk stores its routes depth first, every device of a network in
// order and every network of a device in order, and the sort keeps the
// first of the shortest. Breadth first in the same order, the first time
// a (network, arriving device) state is reached is by the first of its
// shortest paths in that order, so the first state on a network of the
// target whose access check lets the route end there gives the walk's
// first shortest route over the local checks alone. That route is then
// built on the working route with the walk's own revisit and Internet
// tests: when it passes them it is the walk's first row (every route the
// walk stores passes the local checks too); when it does not, the search
// walks as before.
//
// The tables hold only what the devices and networks decide, so they are
// kept while the model change counter, the configuration counter and the
// devices' and networks' own state stay as they were; within a goal check
// or an attack (a pass, sim_pass.h) the state is compared once.
#include <cstdint>
#include <vector>

#include "base/dslist.h"
#include "base/idset.h"
#include "base/java_bridge.h"
#include "model/access_matrix.h"
#include "model/asset.h"
#include "model/computer.h"
#include "model/device.h"
#include "model/enterprise.h"
#include "model/network.h"
#include "model/vpn_blocks.h"
#include "model/zones.h"
#include "scenario/filter_section.h"
#include "scenario/organization_options.h"
#include "sim/attack_routes.h"
#include "sim/email_goals.h"
#include "sim/sim_pass.h"

namespace {

const int SOURCE_STEP = -1;   // the state of the start network itself

struct State {
    int32_t network;
    int32_t via;      // the device the route came by, SOURCE_STEP at the start
    int32_t parent;   // index of the state it came from, -1 at the start
    int32_t length;   // device hops from the start network
};

struct Table {
    int32_t network;
    int64_t foreign;              // the domains the Internet test reads
    std::vector<State> states;    // in the order breadth first reaches them
    std::vector<int32_t> first;   // per network: its first state, -1 none
};

// What the organisation's devices and components decide for every table.
struct Facts {
    bool applies = false;   // no VPN, no paired link encryptor
    uint64_t filteredTypes = 0;      // service types some filter rule names
    bool filteredHigh = false;       // a rule names a type past 63
};

std::vector<Table> tables;
Facts facts;
uint64_t keptAtChange = 0, keptSignature = 0, keptPass = 0;
int keptConfig = 0;
bool kept = false;
uint64_t answered = 0, built = 0, refused = 0;

uint64_t Mix(uint64_t h, uint64_t v)
{
    h ^= v;
    return h * 1099511628211ull;
}

// Everything the tables and the facts read: the devices (their networks,
// placement, hardware, OS, link-encryptor settings, domain and filter
// rules), the networks' device lists, the components' VPN settings and the
// Internet settings.
uint64_t Signature()
{
    uint64_t h = 1469598103934665603ull;
    h = Mix(h, (uint64_t)InternetWorking);
    h = Mix(h, (uint64_t)(uint32_t)internetNetworkId);
    h = Mix(h, (uint64_t)(uint32_t)Enterprise.totalNetworks);
    h = Mix(h, (uint64_t)(uint32_t)Enterprise.totalDevices);
    for (int i = 0; i < IDSetSize(Enterprise.deviceIds); i++) {
        int id = IDSetGet(Enterprise.deviceIds, i);
        Device *d = id >= 0 ? DeviceGetById(id) : nullptr;
        h = Mix(h, (uint64_t)(uint32_t)id);
        if (!d) {
            h = Mix(h, 0xdead);
            continue;
        }
        for (int32_t v : {d->zone, d->hardwareId, d->osId, d->encryptedNetwork, d->plainNetwork, d->keyIndex,
                          d->domain, (int32_t)DeviceOfficeIsActive(d), (int32_t)DeviceJoinsNetworks(d),
                          IDSetSize(d->networks)})
            h = Mix(h, (uint64_t)(uint32_t)v);
        for (int k = 0; k < IDSetSize(d->networks); k++)
            h = Mix(h, (uint64_t)(uint32_t)IDSetGet(d->networks, k));
        for (FilterEntry *e = d->filterRules ? (FilterEntry *)DSListFirst(d->filterRules) : nullptr; e;
             e = (FilterEntry *)DSListNext(e))
            for (FilterRule *r = e->rules ? (FilterRule *)DSListFirst(e->rules) : nullptr; r;
                 r = (FilterRule *)DSListNext(r))
                h = Mix(h, (uint64_t)(uint32_t)r->type);
    }
    for (int i = 0; i < IDSetSize(Enterprise.networkIds); i++) {
        int id = IDSetGet(Enterprise.networkIds, i);
        Network *n = id >= 0 ? NetworkGetById(id) : nullptr;
        h = Mix(h, (uint64_t)(uint32_t)id);
        for (int k = 0; n && k < IDSetSize(n->devices); k++)
            h = Mix(h, (uint64_t)(uint32_t)IDSetGet(n->devices, k));
    }
    for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
        int id = IDSetGet(Enterprise.computerIds, i);
        VPNBlock *block = id >= 0 ? ComputerVPNBlockIfAny(id) : nullptr;
        if (block)
            h = Mix(h, ((uint64_t)(uint32_t)id << 32) | (uint32_t)block->VPNProtectedNetwork);
    }
    return h;
}

Facts ReadFacts()
{
    Facts f;
    bool vpn = false, paired = false;
    for (int i = 0; i < IDSetSize(Enterprise.deviceIds); i++) {
        int id = IDSetGet(Enterprise.deviceIds, i);
        Device *d = id >= 0 ? DeviceGetById(id) : nullptr;
        if (!d)
            continue;
        if (DeviceIsVPNGateway(d))
            vpn = true;
        if (DeviceIsLinkEncryptor(d) && d->encryptedNetwork != INVALID_ID && d->plainNetwork != INVALID_ID)
            paired = true;
        for (FilterEntry *e = d->filterRules ? (FilterEntry *)DSListFirst(d->filterRules) : nullptr; e;
             e = (FilterEntry *)DSListNext(e))
            for (FilterRule *r = e->rules ? (FilterRule *)DSListFirst(e->rules) : nullptr; r;
                 r = (FilterRule *)DSListNext(r)) {
                if (r->type >= 0 && r->type < 64)
                    f.filteredTypes |= 1ull << r->type;
                else
                    f.filteredHigh = true;
            }
    }
    for (int i = 0; i < IDSetSize(Enterprise.computerIds) && !vpn; i++) {
        int id = IDSetGet(Enterprise.computerIds, i);
        VPNBlock *block = id >= 0 ? ComputerVPNBlockIfAny(id) : nullptr;
        if (block && block->VPNProtectedNetwork != INVALID_ID)
            vpn = true;
    }
    f.applies = !vpn && !paired;
    return f;
}

// Drops the tables when the change counter or the configuration counter
// moved, or something they read changed without either: the signature is
// taken once a pass (see sim_pass.h), and for every search outside one.
void Refresh()
{
    uint64_t pass = SimPassStamp();
    if (kept && pass != 0 && pass == keptPass)
        return;
    uint64_t change = Enterprise.changeCounter, signature = Signature();
    keptPass = pass;
    if (kept && change == keptAtChange && configChangeCount == keptConfig && signature == keptSignature)
        return;
    tables.clear();
    facts = ReadFacts();
    keptAtChange = change;
    keptConfig = configChangeCount;
    keptSignature = signature;
    kept = true;
}

int64_t ForeignKey(Computer *source, Computer *target)
{
    if (!target || target->zone == INVALID_ID)
        return INT64_MIN;
    return ((int64_t)target->domain << 32) ^ (int64_t)(uint32_t)(source ? source->domain : INVALID_ID);
}

// The breadth-first walk from the start network over the device steps the
// depth-first walk's local checks let through, in its order.
void Build(Table &t, Computer *source, Computer *target)
{
    int networks = Enterprise.totalNetworks > 0 ? Enterprise.totalNetworks : 1;
    int slots = (Enterprise.totalDevices > 0 ? Enterprise.totalDevices : 0) + 1;
    // Scratch kept between builds (a build makes no other).
    static std::vector<char> seen;
    seen.assign((size_t)networks * (size_t)slots, 0);
    t.first.assign((size_t)networks, -1);
    t.states.clear();
    auto reach = [&](int network, int via, int parent, int length) {
        if (network < 0 || network >= networks)
            return;
        size_t at = (size_t)network * (size_t)slots + (size_t)(via + 1);
        if (seen[at])
            return;
        seen[at] = 1;
        if (t.first[(size_t)network] < 0)
            t.first[(size_t)network] = (int32_t)t.states.size();
        t.states.push_back({network, via, parent, length});
    };
    reach(t.network, SOURCE_STEP, -1, 0);
    // A route from a start network on the Internet while the organisation
    // does not work over it expands nothing.
    if (RouteInternetBlocked(t.network))
        return;
    bool foreignTest = target && target->zone != INVALID_ID;
    // Whether a device steps between networks at all (active, on two
    // networks or more, of a kind that joins them): read once a build at
    // its first use, the walk reaching each device many times.
    enum : uint8_t { UNREAD = 0, STEPS = 1, STAYS = 2 };
    static std::vector<uint8_t> steps;
    steps.assign((size_t)(slots - 1), UNREAD);
    auto stepper = [&](int id, Device **device) {
        *device = id >= 0 ? DeviceGetById(id) : nullptr;
        if (id < 0 || id >= slots - 1) {
            Device *d = *device;
            return d && DeviceOfficeIsActive(d) && IDSetSize(d->networks) > 1 && DeviceJoinsNetworks(d);
        }
        uint8_t &known = steps[(size_t)id];
        if (known == UNREAD) {
            Device *d = *device;
            known = d && DeviceOfficeIsActive(d) && IDSetSize(d->networks) > 1 && DeviceJoinsNetworks(d) ? STEPS
                                                                                                       : STAYS;
        }
        return known == STEPS;
    };
    bool internetBlocked = !InternetWorking;
    for (size_t q = 0; q < t.states.size(); q++) {
        State at = t.states[q];
        Network *network = NetworkGetById(at.network);
        if (!network || (IDSetIsEmpty(network->devices) && IDSetIsEmpty(network->computers)))
            continue;
        bool internet = NetworkIsInternet(at.network);
        for (int i = 0; i < IDSetSize(network->devices); i++) {
            int id = IDSetGet(network->devices, i);
            Device *device;
            if (id == at.via || !stepper(id, &device))
                continue;
            if (internet && foreignTest && target->domain != device->domain &&
                (!source || source->domain != device->domain))
                continue;
            for (int k = 0; k < IDSetSize(device->networks); k++) {
                int next = IDSetGet(device->networks, k);
                if (next < 0 || next == at.network || (internetBlocked && NetworkIsInternet(next)))
                    continue;
                reach(next, id, (int)q, at.length + 1);
            }
        }
    }
}

const Table &TableFor(int network, Computer *source, Computer *target)
{
    int64_t foreign = ForeignKey(source, target);
    for (const Table &t : tables)
        if (t.network == network && t.foreign == foreign)
            return t;
    tables.push_back({network, foreign, {}, {}});
    Build(tables.back(), source, target);
    built++;
    return tables.back();
}

int DeviceProtection(Device *device)
{
    int protection = 1000;
    if (device->osId != INVALID_ID) {
        int p = DeviceGetOSProtection(device);
        if (p < 1000)
            protection = p;
    }
    return protection;
}

}  // namespace

bool RouteReachApplies(const RouteSearch &s)
{
    if (s.level != 0 || s.sent || s.gateways != 0 || (s.asset && AssetIsEmail(s.asset)))
        return false;
    Refresh();
    if (!facts.applies)
        return false;
    for (int i = 0; i < IDSetSize(s.serviceTypes); i++) {
        int type = IDSetGet(s.serviceTypes, i);
        if (type < 0 || type >= 64 || facts.filteredHigh || (facts.filteredTypes >> type & 1))
            return false;
    }
    return true;
}

int RouteReachFromNetwork(const RouteSearch &s, int network)
{
    Computer *target = ComputerGetById(s.target);
    Network *start = NetworkGetById(network);
    if (!target || !start)
        return ROUTE_REACH_NONE;
    int assetId = s.asset ? AssetGetId(s.asset) : INVALID_ID;
    // On the start network itself: the two-hop route, shorter than any other.
    if (IDSetIsMember(start->computers, s.target)) {
        int access = RouteAccessCheck(s.source, target, network, network, assetId, s.mode);
        if (access == ACCESS_ALLOWED || access == ACCESS_DENIED) {
            if (2 >= _routeBestLength)
                return ROUTE_REACH_NONE;
            AttackRouteHop *hop =
                AttackRouteAddHop(access == ACCESS_ALLOWED ? 0 : 1, ROUTE_KIND_COMPUTER, s.target, network, network);
            AttackRouteCommit();
            AttackRouteRemoveHop(hop);
            return ROUTE_REACH_STORED;
        }
    }
    const Table &t = TableFor(network, s.source, target);
    int best = -1, bestAccess = ACCESS_UNUSABLE;
    for (int id = 0; id < (int)t.first.size(); id++) {
        int at = t.first[(size_t)id];
        if (at <= 0 || (best >= 0 && at >= best))
            continue;
        Network *net = NetworkGetById(id);
        if (!net || !IDSetIsMember(net->computers, s.target))
            continue;
        int access = RouteAccessCheck(s.source, target, network, id, assetId, s.mode);
        if (access != ACCESS_ALLOWED && access != ACCESS_DENIED)
            continue;
        best = at;
        bestAccess = access;
    }
    if (best < 0 || t.states[(size_t)best].length + 2 >= _routeBestLength)
        return ROUTE_REACH_NONE;
    // The route on the working route, step by step with the walk's own
    // tests of the route before each step.
    // Scratch kept between calls (the route's steps call no other).
    static std::vector<int> path;
    static std::vector<AttackRouteHop *> pushed;
    path.clear();
    pushed.clear();
    for (int at = best; at > 0; at = t.states[(size_t)at].parent)
        path.push_back(at);
    bool passes = true;
    RouteHopList none;
    for (auto it = path.rbegin(); it != path.rend() && passes; ++it) {
        const State &step = t.states[(size_t)*it];
        int from = t.states[(size_t)step.parent].network;
        Device *device = DeviceGetById(step.via);
        if (NetworkIsInternet(step.network)) {
            int run = RouteDeviceRunStrengthFrom(from, DeviceProtection(device));
            if (run >= 0 && s.level < run)
                passes = false;
        }
        if (passes && RouteNetworkRevisited(step.network, step.via, ROUTE_KIND_DEVICE, &none, false, false, false))
            passes = false;
        if (!passes)
            break;
        AttackRouteHop *hop = AttackRouteAddHop(1, ROUTE_KIND_DEVICE, step.via, from, step.network);
        hop->tunnels = RouteHopList::copy(&none);
        pushed.push_back(hop);
    }
    if (passes) {
        int end = t.states[(size_t)best].network;
        AttackRouteHop *hop =
            AttackRouteAddHop(bestAccess == ACCESS_ALLOWED ? 0 : 1, ROUTE_KIND_COMPUTER, s.target, end, end);
        AttackRouteCommit();
        AttackRouteRemoveHop(hop);
    }
    for (auto it = pushed.rbegin(); it != pushed.rend(); ++it)
        AttackRouteRemoveHop(*it);
    if (!passes) {
        refused++;
        return ROUTE_REACH_REFUSED;
    }
    return ROUTE_REACH_STORED;
}

void RouteReachAnswered() { answered++; }
void RouteReachForget()
{
    tables.clear();
    kept = false;
}
uint64_t RouteReachAnswerCount() { return answered; }
uint64_t RouteReachTableCount() { return built; }
uint64_t RouteReachRefusedCount() { return refused; }
