// The goal check's route entries on the networks and its sent-mail routes.
#include "sim/goal_route_entries.h"

#include "model/computer.h"
#include "model/enterprise.h"
#include "model/network.h"
#include "model/user.h"
#include "sim/attack_routes.h"
#include "sim/email_goals.h"

// Turns a route between an asset and a workstation into entries on the networks it crosses, and
// one workstation's mail routes into sent mail. RouteEntriesAddForRoute walks the hops in order
// and calls NetworkRouteEntryAdd for each mode asked; a true result, meaning a tunnel list was
// copied, ends the walk after that hop. RouteListMarkGoal works apart from this, on the list the
// workstation search fills.
bool NetworkRouteEntryAdd(Network *network, int assetId, int mode, int value, const AttackRouteHop *hop,
                          int componentId, int userId, int goalId, uint32_t extraLow, uint32_t extraHigh,
                          int minimum)
{
    if (!network || !hop)
        return false;
    int strength = mode == 1 ? hop->encryptStrength : hop->authStrength;
    NetworkRouteEntry entry{};
    entry.assetId = assetId;
    entry.mode = mode;
    entry.value = minimum;
    if (value > entry.value)
        entry.value = value;
    if (strength > entry.value)
        entry.value = strength;
    entry.userId = userId;
    entry.goalId = goalId;
    entry.componentId = componentId;
    entry.reasons[0] = extraLow;
    entry.reasons[1] = extraHigh;
    bool copied = hop->tunnels && hop->tunnels->count() > 0;
    // The entry needs its own copy because the goal check frees the route table after adding
    // entries. An empty list counts as none.
    entry.hops = copied ? RouteHopList::copy(hop->tunnels) : nullptr;
    NetworkRouteListAppend(network, &entry);
    return copied;
}

void RouteEntriesAddForRoute(const AttackRoute *row, int assetId, int value, int componentId, int userId,
                             int goalId, int modes, int flags, const uint32_t extra[2])
{
    if (!row)
        return;
    // A userId out of range only rules out the mail switch below; entries still carry it
    // unchanged.
    User *user = userId >= 0 && userId < Enterprise.totalUsers ? UserGetById(userId) : nullptr;
    bool sends = user && AssetIsSentByUser(assetId, userId);
    int entryUser = userId;
    bool copied = false;
    for (const AttackRouteHop *hop : row->hops) {
        if (copied)
            break;
        // Runs before the network checks, so a hop that gets no entry can still switch the user
        // for all later hops.
        if (sends && entryUser == userId && hop->kind == ROUTE_KIND_COMPUTER && hop->componentId != user->computer) {
            int mailUser = UserFind("Email Server");
            if (mailUser >= 0)
                entryUser = mailUser;
        }
        // Each hop but the source's arrived over a network: the traffic
        // crosses every network of the route once.
        if (hop->networkIn == INVALID_ID || hop->networkOut == INVALID_ID)
            continue;
        Network *network = NetworkGetById(hop->networkIn);
        if (!network)
            continue;
        uint32_t low = extra ? extra[0] : 0, high = extra ? extra[1] : 0;
        // With modes 3 and flags 1, the read entry gets value and the modify entry 0, leaving the
        // latter to the hop's strength.
        if (modes & 1)
            copied |= NetworkRouteEntryAdd(network, assetId, 1, (flags & 1) ? value : 0, hop, componentId, entryUser,
                                           goalId, low, high, 0);
        if (modes & 2)
            copied |= NetworkRouteEntryAdd(network, assetId, 2, (flags & 2) ? value : 0, hop, componentId, entryUser,
                                           goalId, low, high, 0);
    }
}

void RouteListMarkGoal(const std::vector<SentMailRoute> &routes, int workstation)
{
    // The search records routes for several candidates, so those of other workstations are passed
    // over.
    for (const SentMailRoute &r : routes)
        if (r.componentId == workstation)
            EmailSentMailAdd(r.mailServer, r.assetId);
}
