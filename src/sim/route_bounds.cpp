// The bounds of the fast route search. Two things keep its cost from
// growing with the number of simple paths, both leaving what callers read
// of the table (the first row after the sort, whether a row exists) as the
// plain search gives it:
//  - a network is not expanded when the route so far plus the fewest hops
//    still needed (a breadth-first distance to the target over every
//    device and, with stepping stones, every computer) cannot come within
//    the best length found; rows of that length and shorter are all found,
//    in the same order;
//  - while nothing has been found, an expansion that found nothing is
//    remembered with what it depended on: its network, the step it came
//    from, the last computer, the entry network, the filter direction, the
//    services the source still offers, the run of devices since the last
//    computer, and the networks that earlier hops of the route kept it out
//    of. The same expansion again, with those networks closed again, is
//    skipped: it can only find nothing again.
// Both are used only where the route so far cannot change the steps in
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
#include "model/network.h"
#include "model/user.h"
#include "model/vpn_blocks.h"
#include "scenario/filter_section.h"
#include "sim/attack_routes.h"
#include "sim/email_protection.h"
#include "sim/filter_blocks.h"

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
bool stones = false;          // stepping stones: the computers are steps too
// Per network: the target can be reached over the device steps that some
// state of the route passes (by the source hop having services or not).
// Keyed by the variant and the entry network (the access check at the
// target reads it).
std::unordered_map<int, std::vector<char>> reachOf;
// Iterative deepening where nothing is left to say: the walk is capped at
// a length, and walked again with a longer cap while it found nothing and
// the cap cut something. The rows of the shortest length are then those
// of the whole walk, in its order.
bool deepening = false;
int cap = 0;
uint64_t capCuts = 0;

bool AnyVPNClient()
{
    for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
        int id = IDSetGet(Enterprise.computerIds, i);
        VPNBlock *block = id >= 0 ? ComputerVPNBlockIfAny(id) : nullptr;
        if (block && block->VPNProtectedNetwork != INVALID_ID)
            return true;
    }
    return false;
}

void AddEdge(std::vector<std::vector<int>> &reverse, int from, int to)
{
    if (from >= 0 && to >= 0 && from < (int)reverse.size() && to < (int)reverse.size())
        reverse[(size_t)to].push_back(from);
}

// Breadth-first from the target's networks against the steps' direction.
void ComputeDistances(const RouteSearch &s, bool computers)
{
    int n = Enterprise.totalNetworks > 0 ? Enterprise.totalNetworks : 1;
    distance.assign((size_t)n, FAR);
    std::vector<std::vector<int>> reverse((size_t)n);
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
                AddEdge(reverse, netId, IDSetGet(d->networks, m));
            AddEdge(reverse, netId, d->plainNetwork);
            AddEdge(reverse, netId, d->encryptedNetwork);
        }
        if (!computers)
            continue;
        for (int k = 0; k < IDSetSize(net->computers); k++) {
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
        if (id >= 0 && id < n && distance[(size_t)id] != 0) {
            distance[(size_t)id] = 0;
            queue.push_back(id);
        }
    }
    for (size_t q = 0; q < queue.size(); q++) {
        int at = queue[q];
        for (int from : reverse[(size_t)at])
            if (distance[(size_t)from] == FAR) {
                distance[(size_t)from] = distance[(size_t)at] + 1;
                queue.push_back(from);
            }
    }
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

// Whether a plain hop of the route (not a link encryptor) leaves into the
// network: such a hop refuses a revisit to every step that is not itself
// a link encryptor or a mail server.
bool PlainHopLeavesInto(int network, int below)
{
    std::vector<AttackRouteHop *> &hops = RouteWorkingHops();
    for (int i = std::min(below, (int)hops.size()) - 1; i >= 0; i--) {
        AttackRouteHop *hop = hops[(size_t)i];
        if (hop->networkOut != network || hop->emailMark)
            continue;
        Device *d = hop->kind == ROUTE_KIND_DEVICE ? DeviceGetById(hop->componentId) : nullptr;
        if (!d || !DeviceIsLinkEncryptor(d))
            return true;
    }
    return false;
}

int NewestPlainHopInto(int network)
{
    std::vector<AttackRouteHop *> &hops = RouteWorkingHops();
    for (int i = (int)hops.size() - 1; i >= 0; i--) {
        AttackRouteHop *hop = hops[(size_t)i];
        if (hop->networkOut != network || hop->emailMark)
            continue;
        Device *d = hop->kind == ROUTE_KIND_DEVICE ? DeviceGetById(hop->componentId) : nullptr;
        if (!d || !DeviceIsLinkEncryptor(d))
            return i;
    }
    return -1;
}

bool LetsEverythingPass(int deviceId, int networkId, int direction)
{
    FilterEntry *rule = FilterRuleFind(deviceId, networkId, direction);
    return !rule || !rule->rules || rule->rules->count == 0;
}

// Whether some state of the route takes the device step from network in
// to network out (without stepping stones, where the last computer and
// the filter direction are the search's own).
bool StepMayPass(Device *d, int in, int out, bool services)
{
    const RouteSearch &s = search;
    int deviceId = DeviceGetId(d);
    int lastComputer = ComputerGetId(s.source);
    if (out == in || RouteInternetBlocked(out))
        return false;
    if (!IDSetIsEmpty(s.serviceTypes)) {
        for (int t = 0; t < IDSetSize(s.serviceTypes); t++) {
            bool noException;
            std::vector<RouteBlocked> list;
            if (FilterRuleBlocksService(s.filterDirection, lastComputer, &list, &noException, deviceId,
                                        IDSetGet(s.serviceTypes, t), in, out, s.target))
                return false;
        }
    }
    bool skipFilter = s.readTrojan && LetsEverythingPass(deviceId, out, 1) && LetsEverythingPass(deviceId, in, 0);
    if (skipFilter || services)
        return true;
    int devProtection = 1000;
    if (d->osId != INVALID_ID) {
        int p = DeviceGetOSProtection(d);
        if (p < 1000)
            devProtection = p;
    }
    uint64_t reasons = 0;
    std::vector<RouteBlocked> list;
    return !FilterDevicePasses(nullptr, in, out, devProtection, s.mode, &reasons, s.target, lastComputer,
                               s.filterDirection, &list, s.level, d);
}

const std::vector<char> &BuildReach(int variant, int entryNetwork)
{
    int n = Enterprise.totalNetworks > 0 ? Enterprise.totalNetworks : 1;
    std::vector<std::vector<int>> reverse((size_t)n);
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
            std::vector<int> outs;
            for (int m = 0; m < IDSetSize(d->networks); m++)
                outs.push_back(IDSetGet(d->networks, m));
            outs.push_back(d->plainNetwork);
            outs.push_back(d->encryptedNetwork);
            for (int out : outs)
                if (out >= 0 && out < n && StepMayPass(d, netId, out, variant == 1))
                    AddEdge(reverse, netId, out);
        }
    }
    std::vector<char> &r = reachOf[variant * 65536 + entryNetwork + 1];
    r.assign((size_t)n, 0);
    std::vector<int> queue;
    Computer *target = search.target >= 0 ? ComputerGetById(search.target) : nullptr;
    int assetId = search.asset ? AssetGetId(search.asset) : INVALID_ID;
    for (int i = 0; target && i < IDSetSize(target->networks); i++) {
        int id = IDSetGet(target->networks, i);
        // The target step's access check: the last computer and the entry
        // network are the search's own without stepping stones.
        int reason, mode;
        int access = AccessTableCheck(search.source, target, entryNetwork, id, assetId, search.mode, &reason, &mode);
        if (access != ACCESS_ALLOWED && access != ACCESS_DENIED)
            continue;
        if (id >= 0 && id < n && !r[(size_t)id]) {
            r[(size_t)id] = 1;
            queue.push_back(id);
        }
    }
    for (size_t q = 0; q < queue.size(); q++)
        for (int from : reverse[(size_t)queue[q]])
            if (!r[(size_t)from]) {
                r[(size_t)from] = 1;
                queue.push_back(from);
            }
    return r;
}

// Every complaint the search could make is made once, into an empty text:
// with no user, a complaint already there, or the attacker (whose
// complaints no goal reports), skipping steps says nothing different.
bool NothingLeftToSay()
{
    User *user = search.user >= 0 ? UserGetById(search.user) : nullptr;
    return !user || user->complaint[0] || search.user == UserFind("Attacker");
}

}  // namespace

void RouteBoundsBegin(const RouteSearch &s, bool shortcuts)
{
    failures.clear();
    blocks.clear();
    bool sent = s.asset && RouteAssetIsSentByUser(s.asset, s.user);
    eligible = s.gateways == 0 && !sent && !AnyVPNClient();
    active = shortcuts && eligible;
    reachOf.clear();
    if (active) {
        search = s;
        if (search.user == INVALID_ID)
            search.user = UserFind("Attacker");
        stones = s.level > 35;
        ComputeDistances(s, stones);
        deepening = NothingLeftToSay();
        cap = 2;
        capCuts = 0;
    }
}

bool RouteBoundsDeepen()
{
    if (!active || !deepening || _routeBestLength < ROUTE_BEST_START || capCuts == 0) {
        deepening = false;
        return false;
    }
    cap++;
    capCuts = 0;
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

bool RouteBoundsEligible() { return eligible; }

bool RouteBoundsPrune(int network, int entryNetwork)
{
    if (!active)
        return false;
    // No route of any state leads from the network to the target.
    if (!stones && network >= 0 && network < Enterprise.totalNetworks && NothingLeftToSay()) {
        AttackRouteHop *source = RouteSourceHop();
        int variant = source && source->services ? 1 : 0;
        auto built = reachOf.find(variant * 65536 + entryNetwork + 1);
        const std::vector<char> &r = built != reachOf.end() ? built->second : BuildReach(variant, entryNetwork);
        if (!r[(size_t)network]) {
            reachPrunes++;
            return true;
        }
    }
    int d = network >= 0 && network < (int)distance.size() ? distance[(size_t)network] : FAR;
    if (deepening && (d >= FAR || RouteWorkingLength() + std::max(1, d) + 1 > cap)) {
        capCuts++;
        return true;
    }
    if (_routeBestLength >= ROUTE_BEST_START)
        return false;
    if (d >= FAR || RouteWorkingLength() + std::max(1, d) + 1 > _routeBestLength) {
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
            blocks.push_back({net, NewestPlainHopInto(net), true});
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
    std::vector<int> closed;
    std::vector<Block> kept;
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
