// The bounds of the fast route search. Three things keep its cost from
// growing with the number of simple paths, all leaving what callers read
// of the table (the first row after the sort, whether a row exists) as the
// plain search gives it:
//  - a network is not expanded when no state of the route can reach the
//    target from it: a breadth-first walk over the device steps that one
//    of the services the source still offers passes (a service a filter
//    drops is gone for the rest of the route), into networks the route so
//    far does not keep a plain step out of, to a network of the target
//    whose access check lets the route end there. While the search can
//    still complain, an expansion that may complain is walked too;
//  - a network is not expanded when the route so far plus the fewest hops
//    still needed cannot come within the best length found (or, where
//    nothing is left to say, within a cap walked again one longer while
//    it found nothing); rows of that length and shorter are all found, in
//    the same order. Once a row of the best length without a link-protected
//    hop is stored, nothing of that length can sort before it, and an
//    expansion that cannot come in shorter is skipped too;
//  - while nothing has been found, an expansion that found nothing is
//    remembered with what it depended on: its network, the step it came
//    from, the last computer, the entry network, the filter direction, the
//    services the source still offers, the run of devices since the last
//    computer, and the networks that earlier hops of the route kept it out
//    of. The same expansion again, with those networks closed again, is
//    skipped: it can only find nothing again.
// They are used only where the route so far cannot change the steps in
// other ways: no VPN tunnels (no gateway and no VPN client) and no e-mail
// the user sends.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/dslist.h"
#include "base/idset.h"
#include "model/access_matrix.h"
#include "model/asset.h"
#include "model/computer.h"
#include "model/device.h"
#include "model/enterprise.h"
#include "model/hardware.h"
#include "model/network.h"
#include "model/software.h"
#include "model/user.h"
#include "model/vpn_blocks.h"
#include "scenario/filter_section.h"
#include "scenario/organization_options.h"
#include "sim/attack_routes.h"
#include "sim/email_protection.h"
#include "sim/filter_blocks.h"
#include "sim/sim_pass.h"

namespace {

const int FAR = INT_MAX / 4;

bool eligible = false;        // the bounds could apply to the search running
bool active = false;          // and do (the fast search)
std::vector<int> distance;    // per network id: hops to a network of the target

struct Block {
    int network;
    int hop;       // index of the working hop that kept the route out
    bool plain;    // any plain hop leaving into the network would do the same
};
std::vector<Block> blocks;    // revisit refusals since the outermost open frame

struct Failure {
    std::vector<int> closed;  // networks the earlier route kept it out of
};
std::unordered_map<uint64_t, std::vector<std::pair<std::vector<int>, Failure>>> failures;
uint64_t memoHits = 0, boundPrunes = 0, reachPrunes = 0;

// The search's fixed inputs that the reach test reads.
RouteSearch search{};
int attacker = INVALID_ID;    // the user named "Attacker"
bool stones = false;          // stepping stones: the computers are steps too
// Per service and entry network: the fewest device steps from each
// network to the target that the service passes (BuildReach).
struct Step {
    int to;
    bool link;   // a link encryptor's step (the revisit test lets it in more often)
};
struct Reach {
    std::vector<std::vector<Step>> steps;   // per network
    std::vector<char> target;               // the networks the route may end on
    std::vector<int> distance;              // per network: fewest steps to one
    // With at most 64 networks, the same steps as bit masks per network:
    // the plain steps and the link encryptors' steps, and the target's.
    std::vector<uint64_t> plainTo, linkTo;
    uint64_t targetMask = 0;
};
std::unordered_map<uint64_t, Reach> reachOf;
// Per network: its expansion may write a line (Telling).
std::vector<char> telling;
uint64_t tellingMask = 0;   // the same as a mask, with at most 64 networks
bool tellingBuilt = false;

uint64_t ReachKey(int software, int entryNetwork)
{
    return ((uint64_t)(uint32_t)(software + 1) << 32) | (uint32_t)(entryNetwork + 1);
}
// Iterative deepening where nothing is left to say: the walk is capped at
// a length, and walked again with a longer cap while it found nothing and
// the cap cut something. Any cap at least the shortest length gives the
// rows of that length of the whole walk, in its order.
bool deepening = false;
int cap = 0;
uint64_t capCuts = 0;
// The shortest length among the routes the cap cut in the walk so far:
// every cap below it cuts the same expansions and lets the same through.
int cutLeast = FAR;
uint64_t repeatsSkipped = 0;

void AddEdge(std::vector<std::vector<int>> &reverse, int from, int to)
{
    if (from >= 0 && to >= 0 && from < (int)reverse.size() && to < (int)reverse.size())
        reverse[(size_t)to].push_back(from);
}

int NetworkCount() { return Enterprise.totalNetworks > 0 ? Enterprise.totalNetworks : 1; }

// Few enough networks for a set of them to fit a 64-bit mask.
bool FitsMask() { return NetworkCount() <= 64; }

// Every step a device could take: from each network it is on to each of
// its networks, its plain and its encrypted network (the device step asks
// the device which of them it really gives).
template <typename Step>
void ForEachDeviceStep(Step step)
{
    for (int i = 0; i < IDSetSize(Enterprise.networkIds); i++) {
        int netId = IDSetGet(Enterprise.networkIds, i);
        Network *net = netId >= 0 ? NetworkGetById(netId) : nullptr;
        if (!net)
            continue;
        for (int k = 0; k < IDSetSize(net->devices); k++) {
            int id = IDSetGet(net->devices, k);
            Device *d = id >= 0 ? DeviceGetById(id) : nullptr;
            if (!d || IDSetSize(d->networks) <= 1 || !DeviceJoinsNetworks(d) || !DeviceOfficeIsActive(d))
                continue;
            for (int m = 0; m < IDSetSize(d->networks); m++)
                step(netId, d, IDSetGet(d->networks, m));
            step(netId, d, d->plainNetwork);
            step(netId, d, d->encryptedNetwork);
        }
    }
}

// What the device steps as masks depend on besides the search's own
// level, mode, filter direction and service types: the devices (their
// networks, kind, OS protection, filter rules, placement), the networks'
// device lists and the Internet settings. The masks are shared between the
// searches while this reads the same (within a pass of the simulation it
// is read once while the pass's stamp holds). A filter rule with
// exceptions reads the route's end computers (and may give the attacker's
// stand-in a domain), so with one anywhere nothing is shared.
struct SharedStore {
    bool kept = false;
    bool usable = false;   // no filter rule has exceptions
    uint64_t signature = 0, pass = 0;
};
SharedStore shared;

uint64_t SignatureMix(uint64_t h, uint64_t v)
{
    h ^= v;
    return h * 1099511628211ull;
}

uint64_t StepsSignature(bool *exceptions)
{
    *exceptions = false;
    uint64_t h = 1469598103934665603ull;
    for (int64_t v : {(int64_t)InternetWorking, (int64_t)internetNetworkId, (int64_t)Enterprise.totalNetworks,
                      (int64_t)Enterprise.totalDevices})
        h = SignatureMix(h, (uint64_t)v);
    static std::vector<char> seen;   // kept: this runs before most searches
    seen.assign((size_t)(Enterprise.totalDevices > 0 ? Enterprise.totalDevices : 0), 0);
    for (int i = 0; i < IDSetSize(Enterprise.networkIds); i++) {
        int netId = IDSetGet(Enterprise.networkIds, i);
        Network *net = netId >= 0 ? NetworkGetById(netId) : nullptr;
        h = SignatureMix(h, (uint64_t)(uint32_t)netId);
        if (!net)
            continue;
        h = SignatureMix(h, (uint64_t)(uint32_t)IDSetSize(net->devices));
        for (int k = 0; k < IDSetSize(net->devices); k++) {
            int id = IDSetGet(net->devices, k);
            h = SignatureMix(h, (uint64_t)(uint32_t)id);
            Device *d = id >= 0 ? DeviceGetById(id) : nullptr;
            if (!d || (id < (int)seen.size() && seen[(size_t)id]))
                continue;
            if (id < (int)seen.size())
                seen[(size_t)id] = 1;
            for (int32_t v : {d->hardwareId, d->osId, d->plainNetwork, d->encryptedNetwork,
                              (int32_t)DeviceJoinsNetworks(d), (int32_t)DeviceOfficeIsActive(d),
                              (int32_t)DeviceIsLinkEncryptor(d),
                              d->osId != INVALID_ID ? DeviceGetOSProtection(d) : INVALID_ID,
                              d->hardwareId >= 0 && d->hardwareId < HARDWARE_COUNT
                                  ? (int32_t)HardwareGetById(d->hardwareId)->filterCapable
                                  : INVALID_ID,
                              IDSetSize(d->networks)})
                h = SignatureMix(h, (uint64_t)(uint32_t)v);
            for (int m = 0; m < IDSetSize(d->networks); m++)
                h = SignatureMix(h, (uint64_t)(uint32_t)IDSetGet(d->networks, m));
            h = SignatureMix(h, d->filterRules ? (uint64_t)DSListCount(d->filterRules) : ~0ull);
            for (FilterEntry *e = d->filterRules ? (FilterEntry *)DSListFirst(d->filterRules) : nullptr; e;
                 e = (FilterEntry *)DSListNext(e)) {
                h = SignatureMix(h, ((uint64_t)(uint32_t)e->networkId << 32) | (uint32_t)e->direction);
                h = SignatureMix(h, e->rules ? (uint64_t)DSListCount(e->rules) : ~0ull);
                for (FilterRule *r = e->rules ? (FilterRule *)DSListFirst(e->rules) : nullptr; r;
                     r = (FilterRule *)DSListNext(r)) {
                    h = SignatureMix(h, (uint64_t)(uint32_t)r->type);
                    if (r->exceptions && DSListCount(r->exceptions) > 0)
                        *exceptions = true;
                }
            }
        }
    }
    return h;
}

// The device steps as masks per service and what else decides them.
struct StepMasks {
    int software;
    int softwareType;   // the service's type, which the filters read
    int level, mode, filterDirection;
    bool mayReadTrojan;
    std::vector<int> types;   // the search's service types
    std::vector<uint64_t> plainTo, linkTo;
    // The fewest steps to the target networks over these steps, per
    // target mask asked (a Reach's distances, the same for every entry
    // network and search that ends on the same networks).
    std::vector<std::pair<uint64_t, std::vector<int>>> distances;
};
std::vector<StepMasks> sharedSteps;
// Every device step as masks (the bounds' distances), shared likewise.
std::vector<uint64_t> sharedDeviceTo;
bool sharedDeviceToBuilt = false;

void SharedDrop()
{
    sharedSteps.clear();
    sharedDeviceTo.clear();
    sharedDeviceToBuilt = false;
}

// Whether the shared masks may serve the search beginning: looks at the
// model once while the walks' stamp holds (a booking within the pass does
// not move it), and before every search outside a pass.
bool SharedRefresh()
{
    if (!FitsMask()) {
        shared.kept = false;
        SharedDrop();
        return false;
    }
    uint64_t pass = SimPassWalkStamp();
    if (shared.kept && pass != 0 && pass == shared.pass)
        return shared.usable;
    bool exceptions = false;
    uint64_t signature = StepsSignature(&exceptions);
    if (!shared.kept || signature != shared.signature || exceptions)
        SharedDrop();
    shared.kept = true;
    shared.pass = pass;
    shared.signature = signature;
    shared.usable = !exceptions;
    return shared.usable;
}

bool sharing = false;   // the search beginning uses the shared masks

// The device steps as masks: from each network to the networks its
// devices could step to.
const std::vector<uint64_t> &DeviceStepMasks(std::vector<uint64_t> &own)
{
    std::vector<uint64_t> &to = sharing ? sharedDeviceTo : own;
    if (sharing && sharedDeviceToBuilt)
        return to;
    int n = NetworkCount();
    to.assign((size_t)n, 0);
    ForEachDeviceStep([&](int from, Device *, int next) {
        if (from >= 0 && next >= 0 && from < n && next < n)
            to[(size_t)from] |= 1ull << next;
    });
    sharedDeviceToBuilt = sharing;
    return to;
}

// Breadth-first from the starting networks against the steps' direction:
// per network the fewest steps to one of them (FAR when none leads there).
void Distances(std::vector<int> &out, const std::vector<std::vector<int>> &reverse, std::vector<int> queue)
{
    for (int id : queue)
        out[(size_t)id] = 0;
    for (size_t q = 0; q < queue.size(); q++) {
        int at = queue[q];
        for (int from : reverse[(size_t)at])
            if (out[(size_t)from] == FAR) {
                out[(size_t)from] = out[(size_t)at] + 1;
                queue.push_back(from);
            }
    }
}

// The fewest hops from each network to a network of the target over every
// device and, with stepping stones, every computer.
// The fewest steps from each network to one of the starting networks over
// the steps given as masks per network (at most 64 networks), a level at a
// time backwards: the same distances as the walk over lists.
void DistancesMask(std::vector<int> &out, const std::vector<uint64_t> &to, uint64_t start)
{
    int n = (int)to.size();
    out.assign((size_t)n, FAR);
    uint64_t frontier = start, seen = frontier;
    for (int level = 0; frontier; level++) {
        uint64_t next = 0;
        for (uint64_t f = frontier; f; f &= f - 1)
            out[(size_t)__builtin_ctzll(f)] = level;
        for (int from = 0; from < n; from++)
            if (!(seen >> from & 1) && (to[(size_t)from] & frontier))
                next |= 1ull << from;
        seen |= next;
        frontier = next;
    }
}

// The stepping stones' steps as masks: from each network to the networks
// of the computers on it. The table's computers are read once while the
// walks' stamp holds (their networks change only where the change counter
// moves); the temporary computer, which joins a network for a search
// without moving it, is read at every call.
struct StoneSteps {
    uint64_t stamp = 0;
    std::vector<uint64_t> to;   // the table's computers only
};
StoneSteps stoneSteps;

void AddSteps(std::vector<uint64_t> &to, int n, int from, const Computer *c)
{
    for (int m = 0; m < IDSetSize(c->networks); m++) {
        int next = IDSetGet(c->networks, m);
        if (from >= 0 && from < n && next >= 0 && next < n)
            to[(size_t)from] |= 1ull << next;
    }
}

// Every computer's steps but the temporary one's.
void AddTableSteps(std::vector<uint64_t> &to, int n)
{
    for (int i = 0; i < IDSetSize(Enterprise.networkIds); i++) {
        int netId = IDSetGet(Enterprise.networkIds, i);
        Network *net = netId >= 0 ? NetworkGetById(netId) : nullptr;
        for (int k = 0; net && k < IDSetSize(net->computers); k++) {
            int id = IDSetGet(net->computers, k);
            Computer *c = id >= 0 && !ComputerIsTemporary(id) ? ComputerGetById(id) : nullptr;
            if (c)
                AddSteps(to, n, netId, c);
        }
    }
}

// The temporary computer's steps, from every network it is on.
void AddTemporarySteps(std::vector<uint64_t> &to, int n)
{
    int id = ComputerTemporaryId();
    Computer *c = ComputerIsTemporary(id) ? ComputerGetById(id) : nullptr;
    for (int i = 0; c && i < IDSetSize(Enterprise.networkIds); i++) {
        int netId = IDSetGet(Enterprise.networkIds, i);
        Network *net = netId >= 0 ? NetworkGetById(netId) : nullptr;
        if (net && IDSetIsMember(net->computers, id))
            AddSteps(to, n, netId, c);
    }
}

// ComputeDistances with at most 64 networks.
void ComputeDistancesMask(const RouteSearch &s, bool computers)
{
    int n = NetworkCount();
    static std::vector<uint64_t> own, to;   // kept: this runs before every search
    to = DeviceStepMasks(own);
    if (computers) {
        uint64_t stamp = SimPassWalkStamp();
        if (stamp == 0 || stamp != stoneSteps.stamp || (int)stoneSteps.to.size() != n) {
            stoneSteps.to.assign((size_t)n, 0);
            AddTableSteps(stoneSteps.to, n);
            stoneSteps.stamp = stamp;
        }
        for (int i = 0; i < n; i++)
            to[(size_t)i] |= stoneSteps.to[(size_t)i];
        AddTemporarySteps(to, n);
    }
    uint64_t start = 0;
    Computer *target = s.target >= 0 ? ComputerGetById(s.target) : nullptr;
    for (int i = 0; target && i < IDSetSize(target->networks); i++) {
        int id = IDSetGet(target->networks, i);
        if (id >= 0 && id < n)
            start |= 1ull << id;
    }
    DistancesMask(distance, to, start);
}

void ComputeDistances(const RouteSearch &s, bool computers)
{
    if (FitsMask()) {
        ComputeDistancesMask(s, computers);
        return;
    }
    int n = NetworkCount();
    distance.assign((size_t)n, FAR);
    std::vector<std::vector<int>> reverse((size_t)n);
    ForEachDeviceStep([&](int from, Device *, int to) { AddEdge(reverse, from, to); });
    for (int i = 0; computers && i < IDSetSize(Enterprise.networkIds); i++) {
        int netId = IDSetGet(Enterprise.networkIds, i);
        Network *net = netId >= 0 ? NetworkGetById(netId) : nullptr;
        for (int k = 0; net && k < IDSetSize(net->computers); k++) {
            int id = IDSetGet(net->computers, k);
            Computer *c = id >= 0 ? ComputerGetById(id) : nullptr;
            if (!c)
                continue;
            for (int m = 0; m < IDSetSize(c->networks); m++)
                AddEdge(reverse, netId, IDSetGet(c->networks, m));
        }
    }
    std::vector<int> queue;
    Computer *target = s.target >= 0 ? ComputerGetById(s.target) : nullptr;
    for (int i = 0; target && i < IDSetSize(target->networks); i++) {
        int id = IDSetGet(target->networks, i);
        if (id >= 0 && id < n && std::find(queue.begin(), queue.end(), id) == queue.end())
            queue.push_back(id);
    }
    Distances(distance, reverse, queue);
}

uint64_t Mix(uint64_t h, uint64_t v)
{
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

// The lowest OS protection of the devices since the last computer and
// whether that run came in from the Internet (the Internet test of the
// device step reads both).
void DeviceRun(int *lowest, int *fromInternet)
{
    *lowest = 1000;
    *fromInternet = 2;   // no device since the last computer
    std::vector<AttackRouteHop *> &hops = RouteWorkingHops();
    for (auto it = hops.rbegin(); it != hops.rend(); ++it) {
        AttackRouteHop *hop = *it;
        if (hop->kind != ROUTE_KIND_DEVICE)
            break;
        Device *d = DeviceGetById(hop->componentId);
        int p = d && d->osId != INVALID_ID ? DeviceGetOSProtection(d) : 1000;
        if (p < *lowest)
            *lowest = p;
        *fromInternet = NetworkIsInternet(hop->networkIn) ? 1 : 0;
    }
}

// Per device id, for the search: 1 a link encryptor, -1 not, 0 not asked
// yet (the revisit tests ask of every hop of the route at every step).
std::vector<int8_t> linkDevice;

bool IsLinkHop(const AttackRouteHop *hop)
{
    if (hop->kind != ROUTE_KIND_DEVICE)
        return false;
    int id = hop->componentId;
    bool kept = id >= 0 && (size_t)id < linkDevice.size();
    if (kept && linkDevice[(size_t)id])
        return linkDevice[(size_t)id] > 0;
    Device *d = DeviceGetById(id);
    bool link = d && DeviceIsLinkEncryptor(d);
    if (kept)
        linkDevice[(size_t)id] = link ? 1 : -1;
    return link;
}

// The newest hop of the route below the given one that left into the
// network, when it is a plain hop (not a link encryptor's): such a hop
// refuses a revisit to every step that is not itself a link encryptor or
// a mail server. -1 when there is none, or the newest is a link
// encryptor's (which makes the revisit test count only the same
// component's hops).
int NewestPlainHopInto(int network, int below)
{
    std::vector<AttackRouteHop *> &hops = RouteWorkingHops();
    for (int i = std::min(below, (int)hops.size()) - 1; i >= 0; i--) {
        AttackRouteHop *hop = hops[(size_t)i];
        if (hop->networkOut != network || hop->emailMark)
            continue;
        return IsLinkHop(hop) ? -1 : i;
    }
    return -1;
}

bool PlainHopLeavesInto(int network, int below) { return NewestPlainHopInto(network, below) >= 0; }

// An empty list for the filter checks to fill and nobody to read: kept, so
// that the reach tests' many checks allocate nothing.
std::vector<RouteBlocked> &Scratch()
{
    static std::vector<RouteBlocked> list;
    list.clear();
    return list;
}

bool LetsEverythingPass(int deviceId, int networkId, int direction)
{
    FilterEntry *rule = FilterRuleFind(deviceId, networkId, direction);
    return !rule || !rule->rules || rule->rules->count == 0;
}

// Whether the device's filters block one of the search's service types on
// the step from network from to network to (for the last computer being
// the source). The reach test, the list of networks where the walk may
// complain and every service's steps ask this of the same steps again, so
// each answer is kept for the search: a table per device and pair of
// networks, whose entries count as set only when stamped with the search's
// number (nothing to clear between searches).
std::vector<uint32_t> typesStamp;
std::vector<char> typesValue;
uint32_t typesGeneration = 0;
int typesDevices = 0, typesNetworks = 0;
bool typesKept = false;

void TypesBlockedReset()
{
    typesDevices = Enterprise.totalDevices > 0 ? Enterprise.totalDevices : 0;
    typesNetworks = NetworkCount();
    size_t size = (size_t)typesDevices * (size_t)typesNetworks * (size_t)typesNetworks;
    typesKept = size > 0 && size <= ((size_t)1 << 22);
    if (!typesKept)
        return;
    if (typesStamp.size() < size) {
        typesStamp.assign(size, 0);
        typesValue.assign(size, 0);
        typesGeneration = 0;
    }
    if (++typesGeneration == 0) {
        std::fill(typesStamp.begin(), typesStamp.end(), 0);
        typesGeneration = 1;
    }
}

bool TypesBlockedNow(Device *d, int from, int to)
{
    int lastComputer = ComputerGetId(search.source);
    for (int t = 0; t < IDSetSize(search.serviceTypes); t++) {
        bool noException;
        std::vector<RouteBlocked> &list = Scratch();
        if (FilterRuleBlocksService(search.filterDirection, lastComputer, &list, &noException, DeviceGetId(d),
                                    IDSetGet(search.serviceTypes, t), from, to, search.target))
            return true;
    }
    return false;
}

bool TypesBlocked(Device *d, int from, int to)
{
    if (IDSetIsEmpty(search.serviceTypes))
        return false;
    int id = DeviceGetId(d);
    if (!FilterDeviceHasRules(id))
        return false;
    if (!typesKept || id < 0 || id >= typesDevices || from < 0 || from >= typesNetworks || to < 0 ||
        to >= typesNetworks)
        return TypesBlockedNow(d, from, to);
    size_t at = ((size_t)id * (size_t)typesNetworks + (size_t)from) * (size_t)typesNetworks + (size_t)to;
    if (typesStamp[at] != typesGeneration) {
        typesValue[at] = TypesBlockedNow(d, from, to) ? 1 : 0;
        typesStamp[at] = typesGeneration;
    }
    return typesValue[at] != 0;
}

// Whether some state of the route takes the device step from network in
// to network out (without stepping stones, where the last computer and
// the filter direction are the search's own). software is one of the
// services the source hop still offers, -1 when the step reads none, -2
// when the source hop's services ran out at the target's filters (an
// empty set passes every filter). A service the filters drop at one step is gone for the rest of the
// route, so a route passes only while some one service passes every step.
bool StepMayPass(Device *d, int in, int out, int software)
{
    const RouteSearch &s = search;
    int deviceId = DeviceGetId(d);
    int lastComputer = ComputerGetId(s.source);
    if (out == in || RouteInternetBlocked(out))
        return false;
    if (TypesBlocked(d, in, out))
        return false;
    // The walk skips the filter of an unfiltered step once the source was
    // entered by a Trojan horse read, which the start loop finds only after
    // the bounds began: any read at an attack strength may have it.
    bool mayReadTrojan = s.readTrojan || (s.level != 0 && s.mode == 1);
    bool skipFilter = mayReadTrojan && LetsEverythingPass(deviceId, out, 1) && LetsEverythingPass(deviceId, in, 0);
    if (skipFilter || software == -2)
        return true;
    // What the filter test below would answer without asking: no service
    // and no attack strength pass, and one service passes a device that
    // has no rules.
    if ((software == -1 && s.level <= 0) || (software >= 0 && !FilterDeviceHasRules(deviceId)))
        return true;
    int devProtection = 1000;
    if (d->osId != INVALID_ID) {
        int p = DeviceGetOSProtection(d);
        if (p < 1000)
            devProtection = p;
    }
    uint64_t reasons = 0;
    std::vector<RouteBlocked> &list = Scratch();
    // the one service as a set of one, which the filter may empty
    int32_t slot = software;
    IDSet single{1, 1, &slot};
    IDSet *one = software >= 0 ? &single : nullptr;
    bool blocked = FilterDevicePasses(one, in, out, devProtection, s.mode, &reasons, s.target, lastComputer,
                                      s.filterDirection, &list, s.level, d);
    return !blocked;
}

// The device steps that the service (or no service) passes, the target's
// networks that the access check at the target lets the route end on, and
// per network the fewest of those steps to one of them (FAR where none
// leads there); keyed by the service and the entry network (the access
// check reads it).
// The networks of the target the access check lets a route end on.
template <typename Each>
void ForEachTargetNetwork(int entryNetwork, Each each)
{
    int n = NetworkCount();
    Computer *target = search.target >= 0 ? ComputerGetById(search.target) : nullptr;
    int assetId = search.asset ? AssetGetId(search.asset) : INVALID_ID;
    for (int i = 0; target && i < IDSetSize(target->networks); i++) {
        int id = IDSetGet(target->networks, i);
        // The target step's access check: the last computer and the entry
        // network are the search's own without stepping stones.
        int access = RouteAccessCheck(search.source, target, entryNetwork, id, assetId, search.mode);
        if (access != ACCESS_ALLOWED && access != ACCESS_DENIED)
            continue;
        if (id >= 0 && id < n)
            each(id);
    }
}

// The device steps as masks per service, for the search (shared with the
// searches that read the same of them, see SharedRefresh): they do not
// depend on the entry network, so each entry network's Reach copies them.
std::vector<StepMasks> stepMasks;

bool MayReadTrojan() { return search.readTrojan || (search.level != 0 && search.mode == 1); }

int SoftwareTypeOf(int software)
{
    SoftwareRow *row = software >= 0 ? SoftwareGetById(software) : nullptr;
    return row ? row->SoftwareType : INVALID_ID;
}

bool SameSearchSteps(const StepMasks &m, int software, int type)
{
    if (m.software != software || m.softwareType != type || m.level != search.level || m.mode != search.mode ||
        m.filterDirection != search.filterDirection || m.mayReadTrojan != MayReadTrojan() ||
        (int)m.types.size() != IDSetSize(search.serviceTypes))
        return false;
    for (int i = 0; i < IDSetSize(search.serviceTypes); i++)
        if (m.types[(size_t)i] != IDSetGet(search.serviceTypes, i))
            return false;
    return true;
}

StepMasks &StepMasksOf(int software)
{
    int type = SoftwareTypeOf(software);
    std::vector<StepMasks> &list = sharing ? sharedSteps : stepMasks;
    for (StepMasks &m : list)
        if (SameSearchSteps(m, software, type))
            return m;
    int n = NetworkCount();
    if (list.size() >= 256)
        list.clear();
    list.push_back({software, type, search.level, search.mode, search.filterDirection, MayReadTrojan(), {},
                    std::vector<uint64_t>((size_t)n, 0), std::vector<uint64_t>((size_t)n, 0), {}});
    StepMasks &m = list.back();
    for (int i = 0; i < IDSetSize(search.serviceTypes); i++)
        m.types.push_back(IDSetGet(search.serviceTypes, i));
    ForEachDeviceStep([&](int from, Device *d, int to) {
        if (to < 0 || to >= n || from < 0 || from >= n || !StepMayPass(d, from, to, software))
            return;
        (DeviceIsLinkEncryptor(d) ? m.linkTo : m.plainTo)[(size_t)from] |= 1ull << to;
    });
    return m;
}

// BuildReach with at most 64 networks: the steps only as masks.
void BuildReachMasks(Reach &r, int software, int entryNetwork)
{
    int n = NetworkCount();
    r.steps.clear();
    r.target.clear();
    StepMasks &m = StepMasksOf(software);
    r.plainTo = m.plainTo;
    r.linkTo = m.linkTo;
    r.targetMask = 0;
    ForEachTargetNetwork(entryNetwork, [&](int id) { r.targetMask |= 1ull << id; });
    for (const auto &known : m.distances)
        if (known.first == r.targetMask) {
            r.distance = known.second;
            return;
        }
    static std::vector<uint64_t> to;   // kept: this runs for every service of a search
    to.assign((size_t)n, 0);
    for (int from = 0; from < n; from++)
        to[(size_t)from] = r.plainTo[(size_t)from] | r.linkTo[(size_t)from];
    DistancesMask(r.distance, to, r.targetMask);
    if (m.distances.size() < 16)
        m.distances.emplace_back(r.targetMask, r.distance);
}

const Reach &BuildReach(int software, int entryNetwork)
{
    int n = NetworkCount();
    Reach &r = reachOf[ReachKey(software, entryNetwork)];
    if (FitsMask()) {
        BuildReachMasks(r, software, entryNetwork);
        return r;
    }
    r.steps.assign((size_t)n, {});
    r.target.assign((size_t)n, 0);
    std::vector<std::vector<int>> reverse((size_t)n);
    ForEachDeviceStep([&](int from, Device *d, int to) {
        if (to < 0 || to >= n || !StepMayPass(d, from, to, software))
            return;
        AddEdge(reverse, from, to);
        r.steps[(size_t)from].push_back({to, DeviceIsLinkEncryptor(d)});
    });
    std::vector<int> queue;
    ForEachTargetNetwork(entryNetwork, [&](int id) {
        if (!r.target[(size_t)id]) {
            r.target[(size_t)id] = 1;
            queue.push_back(id);
        }
    });
    r.distance.assign((size_t)n, FAR);
    Distances(r.distance, reverse, queue);
    r.plainTo.clear();
    r.linkTo.clear();
    r.targetMask = 0;
    return r;
}

// The Reaches asked last: a search asks the same few (one per service the
// source offers) at nearly every step. The map's entries stay where they
// are as it grows; none are kept after it is cleared.
const int RECENT_REACHES = 8;
const Reach *recentReach[RECENT_REACHES] = {};
uint64_t recentReachKey[RECENT_REACHES] = {};
int recentReachNext = 0;

void RecentReachesForget()
{
    for (const Reach *&r : recentReach)
        r = nullptr;
    recentReachNext = 0;
}

const Reach &ReachOf(int software, int entryNetwork)
{
    uint64_t key = ReachKey(software, entryNetwork);
    for (int i = 0; i < RECENT_REACHES; i++)
        if (recentReach[i] && recentReachKey[i] == key)
            return *recentReach[i];
    auto built = reachOf.find(key);
    const Reach *r = built != reachOf.end() ? &built->second : &BuildReach(software, entryNetwork);
    recentReach[recentReachNext] = r;
    recentReachKey[recentReachNext] = key;
    recentReachNext = (recentReachNext + 1) % RECENT_REACHES;
    return *r;
}

// Where the expansion of a network may complain: a device on it whose
// filters block the service types toward every network it would give
// ("Did ... block ... traffic?"); a link encryptor, whose networks depend
// on the route, wherever its filter blocks one of them.
bool Blocks(Device *d, int from, int to) { return TypesBlocked(d, from, to); }

const std::vector<char> &Telling()
{
    if (tellingBuilt)
        return telling;
    tellingBuilt = true;
    telling.assign((size_t)NetworkCount(), 0);
    if (IDSetIsEmpty(search.serviceTypes) || !search.asset)
        return telling;
    for (int i = 0; i < IDSetSize(Enterprise.networkIds); i++) {
        int netId = IDSetGet(Enterprise.networkIds, i);
        Network *net = netId >= 0 ? NetworkGetById(netId) : nullptr;
        for (int k = 0; net && k < IDSetSize(net->devices) && !telling[(size_t)netId]; k++) {
            int id = IDSetGet(net->devices, k);
            Device *d = id >= 0 ? DeviceGetById(id) : nullptr;
            if (!d || IDSetSize(d->networks) <= 1 || !DeviceJoinsNetworks(d) || !DeviceOfficeIsActive(d))
                continue;
            // A link encryptor tells where any of its steps is blocked,
            // another device where all of them are.
            bool link = DeviceIsLinkEncryptor(d), tells = !link;
            for (int m = 0; m < IDSetSize(d->networks) && tells != link; m++)
                tells = Blocks(d, netId, IDSetGet(d->networks, m));
            for (int extra : {d->plainNetwork, d->encryptedNetwork})
                tells = tells || (link && extra >= 0 && Blocks(d, netId, extra));
            telling[(size_t)netId] = tells;
        }
    }
    tellingMask = 0;
    for (size_t id = 0; id < telling.size() && id < 64; id++)
        if (telling[id])
            tellingMask |= 1ull << id;
    return telling;
}

// The networks the route so far keeps a plain step out of: those whose
// newest hop in was a plain one (see NewestPlainHopInto).
void ClosedNetworks(std::vector<char> &closed)
{
    closed.assign((size_t)NetworkCount(), 0);
    static std::vector<char> seen;   // kept: this runs before every expansion
    seen.assign((size_t)NetworkCount(), 0);
    std::vector<AttackRouteHop *> &hops = RouteWorkingHops();
    for (auto it = hops.rbegin(); it != hops.rend(); ++it) {
        int out = (*it)->networkOut;
        if (out < 0 || out >= (int)closed.size() || (*it)->emailMark || seen[(size_t)out])
            continue;
        seen[(size_t)out] = 1;
        closed[(size_t)out] = !IsLinkHop(*it);
    }
}

// The same networks as a mask (with at most 64 networks). Walked from the
// oldest hop on, the newest hop into a network decides as it does from the
// newest back; the mask after each hop is kept with what it read of the
// hop, so that of a route grown or shortened at its end only the new hops
// are walked (a kept entry counts only while its hop reads the same).
struct ClosedAfter {
    const AttackRouteHop *hop;
    int32_t networkOut, kind, componentId;
    uint8_t emailMark;
    uint64_t closed;
};
std::vector<ClosedAfter> closedAfter;

uint64_t ClosedMask()
{
    std::vector<AttackRouteHop *> &hops = RouteWorkingHops();
    size_t n = hops.size(), same = 0;
    while (same < n && same < closedAfter.size()) {
        const ClosedAfter &c = closedAfter[same];
        const AttackRouteHop *hop = hops[same];
        if (c.hop != hop || c.networkOut != hop->networkOut || c.kind != hop->kind ||
            c.componentId != hop->componentId || c.emailMark != hop->emailMark)
            break;
        same++;
    }
    closedAfter.resize(same);
    uint64_t closed = same > 0 ? closedAfter[same - 1].closed : 0;
    for (size_t i = same; i < n; i++) {
        const AttackRouteHop *hop = hops[i];
        int out = hop->networkOut;
        if (out >= 0 && out < NetworkCount() && !hop->emailMark) {
            if (IsLinkHop(hop))
                closed &= ~(1ull << out);
            else
                closed |= 1ull << out;
        }
        closedAfter.push_back({hop, hop->networkOut, hop->kind, hop->componentId, hop->emailMark, closed});
    }
    return closed;
}

// ReachFrom over masks, a level of the walk at a time: the same distance,
// and where no target is met (the only case the caller reads it) the same
// telling.
int ReachFromMask(const Reach &r, int start, uint64_t closed, bool telling, bool *tells)
{
    uint64_t seen = 1ull << start, frontier = seen;
    if (telling && (tellingMask & seen))
        *tells = true;
    for (int d = 1; frontier; d++) {
        uint64_t next = 0;
        for (uint64_t f = frontier; f; f &= f - 1) {
            int at = __builtin_ctzll(f);
            next |= (r.plainTo[(size_t)at] & ~closed) | r.linkTo[(size_t)at];
        }
        next &= ~seen;
        if (next & r.targetMask)
            return d;
        if (telling && (next & tellingMask))
            *tells = true;
        seen |= next;
        frontier = next;
    }
    return FAR;
}

// Breadth-first from the network over the steps the route so far leaves
// open: the fewest steps to the target (FAR when none), and, with
// telling, whether a network where the walk may write a line is met.
int ReachFrom(const Reach &r, int start, const std::vector<char> &closed, const std::vector<char> *telling,
              bool *tells)
{
    size_t n = r.steps.size();
    // Kept between calls: this runs before every expansion.
    static std::vector<int> dist, queue;
    dist.assign(n, FAR);
    queue.clear();
    dist[(size_t)start] = 0;
    queue.push_back(start);
    if (telling && (*telling)[(size_t)start])
        *tells = true;
    for (size_t q = 0; q < queue.size(); q++) {
        int at = queue[q];
        for (const Step &step : r.steps[(size_t)at]) {
            int to = step.to;
            if (dist[(size_t)to] != FAR || (closed[(size_t)to] && !step.link))
                continue;
            dist[(size_t)to] = dist[(size_t)at] + 1;
            if (r.target[(size_t)to])
                return dist[(size_t)to];
            if (telling && (*telling)[(size_t)to])
                *tells = true;
            queue.push_back(to);
        }
    }
    return FAR;
}

// The services the source hop still offers, as the device steps read
// them: -1 alone when they read none, -2 alone when the set ran empty.
const std::vector<int> &StepServices()
{
    static std::vector<int> list;   // kept: this runs before every expansion
    list.clear();
    AttackRouteHop *source = search.level > 0 ? RouteSourceHop() : nullptr;
    IDSet *services = source ? source->services : nullptr;
    if (!services || IDSetIsEmpty(services)) {
        list.push_back(services ? -2 : -1);
        return list;
    }
    for (int i = 0; i < IDSetSize(services); i++)
        if (IDSetGet(services, i) >= 0)
            list.push_back(IDSetGet(services, i));
    return list;
}

// The fewest device steps from the network to the target that some state
// of the route can still take, over the services the source hop still
// offers (which only shrink along a route); with closed, only over the
// steps the route so far leaves open. FAR when none can.
int ReachDistance(int network, int entryNetwork, const std::vector<char> *closed, const std::vector<char> *telling,
                  bool *tells)
{
    int best = FAR;
    for (int software : StepServices()) {
        const Reach &r = ReachOf(software, entryNetwork);
        int d = closed ? ReachFrom(r, network, *closed, telling, tells) : r.distance[(size_t)network];
        best = std::min(best, d);
    }
    return best;
}

// ReachDistance with the closed networks as a mask.
int ReachDistanceMask(int network, int entryNetwork, uint64_t closed, bool telling, bool *tells)
{
    int best = FAR;
    for (int software : StepServices()) {
        const Reach &r = ReachOf(software, entryNetwork);
        best = std::min(best, ReachFromMask(r, network, closed, telling, tells));
    }
    return best;
}

// Skipping steps leaves nothing unsaid: every complaint the search could
// make is made once, into an empty text, so with no user, a complaint
// already there, or the attacker (whose complaints no goal reports) there
// is nothing to say; nor is there in a search that cannot complain at
// all: no goal (the target's filter complaint names it), no service types
// (the blocked-traffic complaint and the device log lines), no stepping
// stones (the remote-access checks), and no VPN or sent e-mail (the
// bounds are off for those).
bool NothingLeftToSay()
{
    User *user = search.user >= 0 ? UserGetById(search.user) : nullptr;
    if (!user || user->complaint[0] || search.user == attacker)
        return true;
    return search.goal == INVALID_ID && IDSetIsEmpty(search.serviceTypes) && !stones;
}

// Per network, for the search running: 0 not asked, 1 the walk from it
// leaves a trace, 2 it leaves none.
std::vector<uint8_t> traces;

bool StonesLeaveTrace(int network)
{
    if (network < 0)
        return true;
    if ((size_t)network >= traces.size())
        traces.resize((size_t)network + 1, 0);
    if (!traces[(size_t)network])
        traces[(size_t)network] = RouteTargetMayBeReached(search, network) ? 1 : 2;
    return traces[(size_t)network] == 1;
}

}  // namespace

void RouteBoundsBegin(const RouteSearch &s, bool shortcuts)
{
    traces.clear();
    failures.clear();
    blocks.clear();
    eligible = s.gateways == 0 && !s.sent && !RouteAnyVPNClient();
    active = shortcuts && eligible;
    reachOf.clear();
    RecentReachesForget();
    stepMasks.clear();
    linkDevice.assign((size_t)(Enterprise.totalDevices > 0 ? Enterprise.totalDevices : 0), 0);
    closedAfter.clear();
    tellingBuilt = false;
    sharing = false;
    if (active) {
        search = s;
        sharing = SharedRefresh();
        attacker = RouteAttackerId();
        if (search.user == INVALID_ID)
            search.user = attacker;
        stones = s.level > 35;
        TypesBlockedReset();
        ComputeDistances(s, stones);
        deepening = NothingLeftToSay();
        cap = 2;
        capCuts = 0;
        cutLeast = FAR;
    }
}

bool RouteBoundsDeepen()
{
    if (!active || !deepening || _routeBestLength < ROUTE_BEST_START || capCuts == 0) {
        deepening = false;
        return false;
    }
    // Half as long again: a walk that ends only at the full length (a
    // target no route reaches, with stepping stones) costs a few full
    // walks, not one per length.
    cap += std::max(1, cap / 2);
    // A walk whose cap is still below every route the last walk's cap cut
    // would be that walk again, expansion for expansion: nothing found,
    // the same cuts, and in the model only what the last walk wrote again
    // (its marks, set bits and set-once texts). Such caps are passed over.
    // Not where the search has service types: a walk's blocked traffic
    // goes into the devices' logs line by line, again at every walk.
    if (IDSetIsEmpty(search.serviceTypes))
        while (cap < cutLeast) {
            cap += std::max(1, cap / 2);
            repeatsSkipped++;
        }
    capCuts = 0;
    cutLeast = FAR;
    failures.clear();
    blocks.clear();
    return true;
}

void RouteBoundsEnd()
{
    active = eligible = deepening = false;
    failures.clear();
    blocks.clear();
}

void RouteBoundsForget()
{
    shared.kept = false;
    SharedDrop();
}

bool RouteBoundsEligible() { return eligible; }
bool RouteBoundsActive() { return active; }

bool RouteBoundsMayReach(int network)
{
    return active && network >= 0 && network < (int)distance.size() && distance[(size_t)network] < FAR;
}

bool RouteBoundsPrune(int network, int entryNetwork)
{
    if (!active)
        return false;
    bool known = network >= 0 && network < (int)distance.size();
    int d = known ? distance[(size_t)network] : FAR;
    // No state of the route leads from the network to the target over
    // the steps the route so far leaves open: the expansion finds nothing,
    // and is skipped when it cannot say anything on the way either.
    if (known && !stones) {
        bool quiet = NothingLeftToSay(), tells = false;
        int reach;
        if (FitsMask()) {
            if (!quiet)
                Telling();
            reach = ReachDistanceMask(network, entryNetwork, ClosedMask(), !quiet, &tells);
        } else {
            static std::vector<char> closed;
            ClosedNetworks(closed);
            reach = ReachDistance(network, entryNetwork, &closed, quiet ? nullptr : &Telling(), &tells);
        }
        if (reach >= FAR && (quiet || !tells)) {
            reachPrunes++;
            return true;
        }
        if (quiet)
            d = std::max(d, ReachDistance(network, entryNetwork, nullptr, nullptr, nullptr));
    }
    // No step at all leads to the target from here: no longer cap would
    // change that. With stepping stones the walk would still try the
    // computers on the way, and their remote-access checks mark them: such
    // an expansion is skipped only where it leaves no trace.
    if (d >= FAR && (deepening || _routeBestLength < ROUTE_BEST_START) && (!stones || !StonesLeaveTrace(network))) {
        reachPrunes++;
        return true;
    }
    if (deepening && RouteWorkingLength() + std::max(1, d) + 1 > cap) {
        capCuts++;
        cutLeast = std::min(cutLeast, RouteWorkingLength() + std::max(1, d) + 1);
        return true;
    }
    if (_routeBestLength >= ROUTE_BEST_START)
        return false;
    int least = RouteWorkingLength() + std::max(1, d) + 1;
    if (d >= FAR || least > _routeBestLength || (_routeBestSettled && least >= _routeBestLength)) {
        boundPrunes++;
        return true;
    }
    return false;
}

void RouteBoundsNoteRevisit(int network, int hopIndex, bool plain)
{
    if (active)
        blocks.push_back({network, hopIndex, plain});
}

bool RouteFrameEnter(RouteFrame *f, const RouteSearch &s, int network, int fromId, int fromKind, int lastComputer,
                     int entryNetwork)
{
    f->open = false;
    if (!active)
        return false;
    f->open = true;
    f->hops = (int)RouteWorkingHops().size();
    f->blockStart = blocks.size();
    f->cuts = capCuts;
    int lowest, fromInternet;
    DeviceRun(&lowest, &fromInternet);
    f->services.clear();
    AttackRouteHop *source = RouteSourceHop();
    bool anyServices = source && source->services;
    if (anyServices)
        for (int i = 0; i < IDSetSize(source->services); i++)
            f->services.push_back(IDSetGet(source->services, i));
    std::sort(f->services.begin(), f->services.end());
    f->key.assign({network, fromId, fromKind, lastComputer, entryNetwork, s.filterDirection, lowest, fromInternet,
                   anyServices ? 1 : 0});
    f->key.insert(f->key.end(), f->services.begin(), f->services.end());
    uint64_t h = 1469598103934665603ull;
    for (int v : f->key)
        h = Mix(h, (uint64_t)(uint32_t)v);
    f->hash = h;
    auto found = failures.find(h);
    if (found == failures.end())
        return false;
    for (const auto &entry : found->second) {
        if (entry.first != f->key)
            continue;
        bool closedAgain = true;
        for (int net : entry.second.closed)
            if (!PlainHopLeavesInto(net, f->hops)) {
                closedAgain = false;
                break;
            }
        if (!closedAgain)
            continue;
        // The refusals the skipped expansion would have met, for the
        // expansions around it.
        for (int net : entry.second.closed)
            blocks.push_back({net, NewestPlainHopInto(net, f->hops), true});
        f->open = false;
        memoHits++;
        return true;
    }
    return false;
}

void RouteFrameLeave(RouteFrame *f)
{
    if (!f->open || !active)
        return;
    f->open = false;
    bool usable = true;
    // Kept between calls (this runs after every expansion; it does not
    // nest).
    static std::vector<int> closed;
    static std::vector<Block> kept;
    closed.clear();
    kept.clear();
    for (size_t i = f->blockStart; i < blocks.size(); i++) {
        const Block &b = blocks[i];
        if (b.hop >= f->hops)
            continue;   // a hop of this expansion's own route
        if (!b.plain)
            usable = false;
        else
            closed.push_back(b.network);
        bool twice = false;
        for (const Block &k : kept)
            twice = twice || (k.network == b.network && k.hop == b.hop && k.plain == b.plain);
        if (!twice)
            kept.push_back(b);
    }
    blocks.resize(f->blockStart);
    blocks.insert(blocks.end(), kept.begin(), kept.end());
    if (!usable || _routeBestLength < ROUTE_BEST_START || capCuts != f->cuts)
        return;
    std::sort(closed.begin(), closed.end());
    closed.erase(std::unique(closed.begin(), closed.end()), closed.end());
    auto &list = failures[f->hash];
    for (const auto &entry : list)
        if (entry.first == f->key && entry.second.closed == closed)
            return;
    if (list.size() < 16)
        list.push_back({f->key, Failure{closed}});
}

uint64_t RouteBoundsMemoHits() { return memoHits; }
uint64_t RouteBoundsPruned() { return boundPrunes; }
uint64_t RouteBoundsReachPruned() { return reachPrunes; }
uint64_t RouteBoundsRepeatsSkipped() { return repeatsSkipped; }
