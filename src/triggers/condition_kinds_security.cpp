// The condition kinds that ask the attack engine and the certificate
// infrastructure: attacker routes, attack tries, e-mail protection, filter
// names, goals reached through a VPN, cross-certification chains, SSL and
// installed roots, revocation-list failures.
#include <cstring>
#include <vector>

#include "base/dslist.h"
#include "base/idset.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/domains.h"
#include "model/enterprise.h"
#include "model/network.h"
#include "model/pki_records.h"
#include "model/ssl_tls.h"
#include "model/user.h"
#include "model/vpn_blocks.h"
#include "sim/attack_engine.h"
#include "sim/later_avenues.h"
#include "sim/attack_routes.h"
#include "sim/email_goals.h"
#include "sim/filter_blocks.h"
#include "triggers/trigger_pass.h"

namespace {

// An empty name, an unknown name and a record not in use all come back as null, so callers need a
// single test. The other lookups by name follow the same pattern.
User *UserNamed(const char *name)
{
    int id = name && name[0] ? UserFind(name) : -1;
    User *u = id >= 0 ? UserGetById(id) : nullptr;
    return u && u->slotTaken ? u : nullptr;
}

Asset *AssetNamed(const char *name)
{
    int id = name && name[0] ? AssetFind(name) : -1;
    Asset *a = id >= 0 ? AssetGetById(id) : nullptr;
    return a && a->exists ? a : nullptr;
}

// The range test comes before the fetch because ids also arrive here from sets and asset records,
// not only from a name lookup.
Computer *ComputerById(int id)
{
    if (id < 0 || id >= Enterprise.totalComputers)
        return nullptr;
    Computer *c = ComputerGetById(id);
    return c && c->exists ? c : nullptr;
}

// The id is written even when the result is null, so callers must go by the pointer before using
// it.
AssetGoal *GoalNamed(const char *name, int *id)
{
    *id = name && name[0] ? AssetGoalFind(name) : -1;
    AssetGoal *g = *id >= 0 ? AssetGoalGetById(*id) : nullptr;
    return g && g->exists ? g : nullptr;
}

// The user of the goal (the goal lists the user) and whether the user's
// usage of it is active.
bool GoalUser(const AssetGoal *g, int goalId, User *u, bool *active)
{
    *active = false;
    if (!g || !u || !g->users || !IDSetIsMember(g->users, UserGetId(u)))
        return false;
    for (int i = 0; i < u->assetUsageCount; i++)
        if (u->assetUsages[i].goalId == goalId && u->assetUsages[i].TargetUsage > 0)
            *active = true;
    // True means only that the goal lists the user. A caller that needs a usage above zero has to
    // test active as well, as EvalCrossCert does.
    return true;
}

// The cross-certification set of a computer: the CAs its VPN block lists
// as roots (none without a block).
IDSet *CrossSet(int computerId)
{
    // Null stands for a computer without a block, so whoever walks the set must test it first.
    VPNBlock *b = computerId >= 0 ? ComputerVPNBlockIfAny(computerId) : nullptr;
    return b ? b->VPNRootList : nullptr;
}

bool Holds(int computerId, int member)
{
    IDSet *s = CrossSet(computerId);
    return s && IDSetIsMember(s, member);
}

int DomainOf(int computerId)
{
    Computer *c = ComputerById(computerId);
    return c ? c->domain : INVALID_ID;
}

bool SameTopLevel(int a, int b)
{
    int da = DomainOf(a), db = DomainOf(b);
    // Two computers without a known domain do not match each other. Since DomainOf also rejects
    // computers that do not exist, this test keeps such ids out of the chain searches.
    return da >= 0 && db >= 0 && DomainSameTopLevel(da, db);
}

bool Visited(const std::vector<int> &visited, int id)
{
    for (int v : visited)
        if (v == id)
            return true;
    return false;
}

// Depth first from the CA through computers of its top-level domain: one
// whose set holds the server.
bool SearchFrom(int from, int server, std::vector<int> &visited)
{
    if (Holds(from, server))
        return true;
    // Marking the computer before following its list is what ends the recursion when computers
    // list each other.
    visited.push_back(from);
    IDSet *s = CrossSet(from);
    for (int i = 0; s && i < IDSetSize(s); i++) {
        int next = IDSetGet(s, i);
        if (!Visited(visited, next) && SameTopLevel(next, from) && SearchFrom(next, server, visited))
            return true;
    }
    return false;
}

// Looks for a meeting point from both ends. For each computer reached from the server within its
// top-level domain, SearchFrom checks whether the CA's side holds it. If the server lists a
// neighbour in its own domain, and a computer on the CA's side lists that neighbour, the first
// search fails and the one for the neighbour succeeds.
bool ChainFrom(int server, int ca, std::vector<int> &visited)
{
    // The search from the CA works on a copy. Sharing the list would leave the CA's side marked as
    // visited and block later steps of the walk from the server.
    std::vector<int> searched = visited;
    if (SearchFrom(ca, server, searched))
        return true;
    visited.push_back(server);
    IDSet *s = CrossSet(server);
    for (int i = 0; s && i < IDSetSize(s); i++) {
        int next = IDSetGet(s, i);
        if (!Visited(visited, next) && SameTopLevel(next, server) && ChainFrom(next, ca, visited))
            return true;
    }
    return false;
}

// Change-gated by the dispatcher.
void EvalAssetToNetwork(Condition *c)
{
    Asset *a = AssetNamed(c->ConditionText);
    int networkId = c->SecondConditionText[0] ? NetworkFind(c->SecondConditionText) : -1;
    Computer *computer = a && a->placed ? ComputerById(a->computerId) : nullptr;
    // Returning here leaves mask, truth and EvalAnswer as they were. Further down truth is only
    // raised, so a false outcome depends on it having been cleared before the call.
    if (!computer || networkId < 0)
        return;
    c->mask = 0;
    std::vector<uint64_t> found;
    AttackRoute *rows = nullptr;
    int count = 0;
    // The route search takes an empty set of service types for "any".
    IDSet *anyType = IDSetCreate(0);
    if (AttackRouteFromNetwork(computer, a, networkId, INVALID_ID, anyType, c->Parameter[0], false, false, &rows,
                               &count) &&
        rows)
        found.push_back(rows[0].reasons);
    IDSetDestroy(anyType);
    if (rows)
        AttackRouteFree(rows);
    uint64_t path = 0;
    if (AssetAttackPathBest(a, &path))
        found.push_back(path);
    // The mask gathers the reasons of both candidates, but the filter is applied to each alone and
    // sees just the low 32 bits. With Parameter[1] 6 and reasons 1 and 4, the mask becomes 5 and
    // the second candidate makes the condition true; a filter of zero or less accepts either.
    for (uint64_t mask : found) {
        c->mask |= mask;
        if (c->Parameter[1] <= 0 || ((uint32_t)c->Parameter[1] & (uint32_t)mask) != 0) {
            c->truth = 1;
            c->EvalAnswer = 1;
        }
    }
}

void EvalEmailProtected(Condition *c)
{
    Asset *a = AssetNamed(c->ConditionText);
    if (!a)
        return;
    // Without a name the test is made for the user called "Attacker". A name that is not found is
    // not replaced by that default; it passes on INVALID_ID.
    User *u = c->SecondConditionText[0] ? UserNamed(c->SecondConditionText) : UserNamed("Attacker");
    int userId = u ? UserGetId(u) : INVALID_ID;
    int mode = c->Parameter[0], level = c->Parameter[1];
    if (level > 40) {
        uint64_t caReasons = 0;
        AttackViaCA(a, mode, level, u, false, &caReasons);
    }
    uint32_t reasons[2] = {0, 0};
    bool passes = EmailProtectionTest(a, mode, level, c->Parameter[2] == 1, userId, reasons);
    // With a negative level, either of these two reason bits is enough even when the test itself
    // does not pass.
    c->truth = passes || (level < 0 && (reasons[0] & (0x200u | 0x10000u)) != 0);
}

// Change-gated by the dispatcher.
void EvalAssetVulnerable(Condition *c)
{
    Asset *a = AssetNamed(c->ConditionText);
    if (!a)
        return;
    uint64_t reasons = 0;
    int level = 0, mode = 0, user = INVALID_ID, cost = 0;
    SmartcardNetworksCreate();
    // The result is held in a variable so that the smartcard networks are removed on every path,
    // including the early return for a failed try.
    bool hit = AttackTryAsset(a, c->Parameter[0], -2, 0, false, &reasons, &level, &mode, &user, &cost);
    SmartcardNetworksRemove();
    if (!hit)
        return;
    // The reasons are stored for any hit, even one that the filter below then rejects.
    c->mask = reasons;
    if (c->Parameter[1] <= 0 || ((uint32_t)c->Parameter[1] & (uint32_t)reasons) != 0) {
        c->truth = 1;
        c->EvalAnswer = 1;
    }
}

void EvalGoalUsedVPN(Condition *c)
{
    User *u = UserNamed(c->ConditionText);
    int goalId;
    if (!u || !GoalNamed(c->SecondConditionText, &goalId))
        return;
    int userId = UserGetId(u);
    // The loop condition ends the search after the first network with a match, so truth must be
    // zero on entry for any network to be examined.
    for (int i = 0; i < IDSetSize(Enterprise.networkIds) && !c->truth; i++) {
        Network *n = NetworkGetById(IDSetGet(Enterprise.networkIds, i));
        if (!n || !n->routeList)
            continue;
        for (auto *e = (NetworkRouteEntry *)DSListFirst(n->routeList); e; e = (NetworkRouteEntry *)DSListNext(e))
            if (e->userId == userId && e->goalId == goalId && e->hops &&
                ((const RouteHopList *)e->hops)->count() > 0)
                c->truth = 1;
    }
}

void EvalCrossCert(Condition *c)
{
    int goalId;
    AssetGoal *g = GoalNamed(c->ConditionText, &goalId);
    User *u = UserNamed(c->SecondConditionText);
    int ca = c->ThirdConditionText[0] ? ComputerFind(c->ThirdConditionText) : -1;
    bool active = false;
    if (!ComputerById(ca) || !GoalUser(g, goalId, u, &active) || !active)
        return;
    int server = GoalServerComputer(g);
    // A server in the CA's own top-level domain needs no cross-certification, so no chain is
    // searched and truth is left alone.
    if (server < 0 || SameTopLevel(server, ca))
        return;
    std::vector<int> visited;
    c->truth = ChainFrom(server, ca, visited);
}

void EvalGoalUsesSSL(Condition *c)
{
    int goalId;
    AssetGoal *g = GoalNamed(c->ConditionText, &goalId);
    bool active = false;
    // The count test protects the access to the first item, which alone decides the answer.
    // Whether the usage is active is not asked here.
    if (!GoalUser(g, goalId, UserNamed(c->SecondConditionText), &active) || g->filteredList.count < 1)
        return;
    const AssetGoalEntry &first = g->filteredList.items[0];
    c->truth = first.assetId >= 0 && SSLAssetUsesSSL(first.assetId, first.type);
}

void EvalGoalHasRoot(Condition *c)
{
    int goalId;
    AssetGoal *g = GoalNamed(c->ConditionText, &goalId);
    User *u = UserNamed(c->SecondConditionText);
    int domain = c->ThirdConditionText[0] ? DomainFind(c->ThirdConditionText) : INVALID_ID;
    bool active = false;
    if (domain < 0 || !GoalUser(g, goalId, u, &active) || g->filteredList.count < 1)
        return;
    int computer = UserGetGoalComputer(u, goalId);
    if (!ComputerById(computer))
        return;
    PKIApp *app = ClientPKIAppGet(computer, UserGetId(u), g->filteredList.items[0].type, false);
    // The root set holds computer ids, and each is compared by its exact domain, not by top-level
    // domain as in the chain search. The first match ends the loop.
    for (int i = 0; app && app->root && i < IDSetSize(app->root) && !c->truth; i++)
        c->truth = DomainOf(IDSetGet(app->root, i)) == domain;
}

} // namespace

// Takes the computer of the first existing, placed asset, trying the whole filtered list before
// the back-end list. INVALID_ID means that neither list offers one, which callers must check.
int GoalServerComputer(const AssetGoal *g)
{
    const AssetGoalEntryList *lists[2] = {&g->filteredList, &g->backEndList};
    for (const AssetGoalEntryList *list : lists) {
        for (int i = 0; i < list->count; i++) {
            int assetId = list->items[i].assetId;
            Asset *a = assetId >= 0 ? AssetGetById(assetId) : nullptr;
            if (a && a->exists && a->placed && ComputerById(a->computerId))
                return a->computerId;
        }
    }
    return INVALID_ID;
}

// Runs the chain search alone, without the user, usage and top-level domain tests that
// EvalCrossCert makes first.
bool CrossCertChainLinks(int serverId, int caId)
{
    std::vector<int> visited;
    return ChainFrom(serverId, caId, visited);
}

// The return value tells whether the kind is handled here, not whether the condition holds; that
// answer is left in the condition's truth. An evaluator that cannot resolve its names still counts
// as handled.
bool RunSecurityCondition(Condition *c)
{
    switch (c->kind) {
    case 68: EvalAssetToNetwork(c); return true;
    case 77: EvalEmailProtected(c); return true;
    case 78: EvalAssetVulnerable(c); return true;
    case 85: c->truth = c->ConditionText[0] && AnyFilterNamesComponent(c->ConditionText); return true;
    case 88: EvalGoalUsedVPN(c); return true;
    case 89: EvalCrossCert(c); return true;
    case 90: EvalGoalUsesSSL(c); return true;
    case 91: EvalGoalHasRoot(c); return true;
    case 94: {
        int goalId;
        AssetGoal *g = GoalNamed(c->ConditionText, &goalId);
        c->truth = g && g->needsCRLServer;
        return true;
    }
    default: return false;
    }
}
