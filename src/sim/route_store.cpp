// The route answers of one pass: the question's key, the stamps of what the
// stored answers were built on and of what a search leaves behind, and the
// store itself (see route_store.h).
#include "sim/route_store.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "base/dslist.h"
#include "base/idset.h"
#include "model/asset.h"
#include "model/computer.h"
#include "model/device.h"
#include "model/enterprise.h"
#include "model/user.h"
#include "platform/game_rand.h"
#include "scenario/filter_section.h"
#include "scenario/organization_options.h"
#include "sim/attack_routes.h"
#include "sim/attacker_computer.h"
#include "sim/malware_caches.h"

namespace {

int depth = 0;
uint64_t generation = 1;      // moved by RouteStoreForget
uint64_t builtOn = 0;         // the stamp the held answers were built on
// Never destroyed: at exit the sets its rows hold may be gone with their
// pools (the passes empty it as they end).
std::unordered_map<std::string, std::unique_ptr<RouteAnswer>> &answers =
    *new std::unordered_map<std::string, std::unique_ptr<RouteAnswer>>;
uint64_t hits = 0, mismatches = 0;

int SetSize(IDSet *set) { return set ? IDSetSize(set) : 0; }

uint64_t Mix(uint64_t h, uint64_t v)
{
    h ^= v;
    h *= 1099511628211ull;
    return h;
}

uint64_t MixText(uint64_t h, const char *text, size_t size)
{
    for (size_t i = 0; i < size && text[i]; i++)
        h = Mix(h, (uint8_t)text[i]);
    return Mix(h, 0xff);
}

// The filter rules of every device, as the route search reads them.
uint64_t FilterStamp(uint64_t h)
{
    for (int d = 0; d < Enterprise.totalDevices; d++) {
        const Device &device = Enterprise.devices[d];
        if (!device.exists || !device.filterRules)
            continue;
        h = Mix(h, (uint64_t)d);
        for (FilterEntry *e = (FilterEntry *)DSListFirst(device.filterRules); e;
             e = (FilterEntry *)DSListNext(e)) {
            h = Mix(h, (uint64_t)(uint32_t)e->networkId);
            h = Mix(h, (uint64_t)(uint32_t)e->direction);
            h = Mix(h, e->internalIP);
            if (!e->rules)
                continue;
            for (FilterRule *r = (FilterRule *)DSListFirst(e->rules); r; r = (FilterRule *)DSListNext(r)) {
                h = Mix(h, (uint64_t)(uint32_t)r->type);
                if (!r->exceptions)
                    continue;
                for (FilterException *x = (FilterException *)DSListFirst(r->exceptions); x;
                     x = (FilterException *)DSListNext(x)) {
                    h = Mix(h, (uint64_t)(uint32_t)x->kind);
                    h = Mix(h, x->blockJustThis);
                    h = MixText(h, x->name, sizeof x->name);
                }
            }
        }
    }
    return h;
}

// What the stored answers were built on besides the question itself: the
// change counter, the store's generation, the components' flags (searches
// and attacks set them without the counter), the access matrix and the
// filter rules (the exposure caches are in the questions that read them).
uint64_t BuiltOnStamp()
{
    uint64_t h = 1469598103934665603ull;
    h = Mix(h, Enterprise.changeCounter);
    h = Mix(h, generation);
    h = Mix(h, (uint64_t)InternetWorking);
    h = Mix(h, BogusSmartCardMarked());
    for (int c = 0; c < Enterprise.totalComputers; c++) {
        const Computer &computer = Enterprise.computers[c];
        // The temporary target of a search from a network comes and goes
        // with each such search; the question names it.
        if (computer.isTemporary)
            continue;
        h = Mix(h, computer.exists);
        if (!computer.exists)
            continue;
        h = Mix(h, computer.problemFlags);
        h = Mix(h, computer.authServerReachable);
        h = Mix(h, (uint64_t)(uint32_t)computer.state);
    }
    for (int d = 0; d < Enterprise.totalDevices; d++) {
        const Device &device = Enterprise.devices[d];
        h = Mix(h, device.exists);
        if (device.exists)
            h = Mix(h, device.problemFlags);
    }
    for (int u = 0; u < Enterprise.totalUsers; u++) {
        const User &user = Enterprise.users[u];
        if (!user.exists)
            continue;
        h = Mix(h, (uint64_t)SetSize(user.loginComputers));
        h = Mix(h, (uint64_t)SetSize(user.reachableComputers));
    }
    for (int a = 0; a < Enterprise.totalAssets; a++) {
        const Asset &asset = Enterprise.assets[a];
        if (asset.exists)
            h = Mix(h, (uint64_t)SetSize(asset.servedBy));
    }
    return FilterStamp(h);
}

}  // namespace

RouteAnswer::~RouteAnswer()
{
    for (std::unique_ptr<AttackRoute> &row : rows)
        RouteRowRelease(row.get());
    for (AttackRouteHop *hop : working)
        RouteHopRelease(hop);
}

void RouteStoreForget()
{
    generation++;
    answers.clear();
}

void RouteStorePassBegin()
{
    if (depth++ == 0)
        RouteStoreForget();
}

void RouteStorePassEnd()
{
    if (depth > 0 && --depth == 0)
        RouteStoreForget();
}

static int enabled = -1;   // -1: not read from the environment yet

void RouteStoreSetEnabled(bool on) { enabled = on ? 1 : 0; }

bool RouteStoreEnabled()
{
    if (enabled < 0) {
        const char *v = getenv("OV_ROUTE_STORE");
        enabled = v && v[0] && strcmp(v, "0") != 0;
    }
    return enabled > 0;
}

bool RouteStoreOpen() { return depth > 0 && RouteStoreEnabled(); }

std::string RouteQuestionKey(Computer *source, Asset *asset, int targetId, int mode, int level,
                             IDSet *serviceTypes, int userId, bool reachWithoutAccess, int filterDirection,
                             int goalId)
{
    std::vector<int32_t> v;
    v.reserve(32);
    v.push_back(ComputerGetId(source));
    v.push_back(asset ? AssetGetId(asset) : INVALID_ID);
    v.push_back(asset ? asset->computerId : INVALID_ID);
    v.push_back(targetId);
    v.push_back(mode);
    v.push_back(level);
    v.push_back(userId);
    v.push_back(reachWithoutAccess);
    v.push_back(filterDirection);
    v.push_back(goalId);
    // The user's complaint (the attacker's when none is named): a search
    // complains only into an empty one.
    int complainer = userId == INVALID_ID ? UserFind("Attacker") : userId;
    User *user = complainer >= 0 ? UserGetById(complainer) : nullptr;
    v.push_back(user && user->complaint[0] ? 1 : 0);
    // An attacker's search, or one that may carry a sent e-mail, reads the
    // exposure caches (the remote-access checks); the user's legitimate
    // traffic without an asset does not.
    uint64_t exposures = level != 0 || asset ? ExposureCacheGeneration() : 0;
    v.push_back((int32_t)(uint32_t)exposures);
    v.push_back((int32_t)(uint32_t)(exposures >> 32));
    // The target as a search from a network places it: its domain and
    // networks (its name is below).
    Computer *target = targetId >= 0 ? ComputerGetById(targetId) : nullptr;
    v.push_back(target ? target->domain : INVALID_ID);
    v.push_back(target ? target->isTemporary : 0);
    int networks = target ? SetSize(target->networks) : 0;
    v.push_back(networks);
    for (int i = 0; i < networks; i++)
        v.push_back(IDSetGet(target->networks, i));
    int types = SetSize(serviceTypes);
    v.push_back(serviceTypes ? types : -1);
    for (int i = 0; i < types; i++)
        v.push_back(IDSetGet(serviceTypes, i));
    std::string key((const char *)v.data(), v.size() * sizeof(int32_t));
    key += AttackerComputerName();
    key += '\n';
    key += AttackerDomainName();
    key += '\n';
    if (target)
        key.append(target->name, strnlen(target->name, sizeof target->name));
    return key;
}

const RouteAnswer *RouteStoreFind(const std::string &key)
{
    uint64_t now = BuiltOnStamp();
    if (now != builtOn) {
        answers.clear();
        builtOn = now;
        return nullptr;
    }
    auto found = answers.find(key);
    return found == answers.end() ? nullptr : found->second.get();
}

void RouteStoreKeep(const std::string &key, RouteAnswer *answer)
{
    // A search that left no trace moved nothing the stamp reads: the
    // stamp RouteStoreFind took before it still holds.
    answers[key].reset(answer);
}

uint64_t RouteTraceStamp(int userId, bool fresh)
{
    uint64_t h = fresh ? BuiltOnStamp() : builtOn;
    h = Mix(h, ovRandState());
    // A search complains only for its own user (the attacker when none is
    // named); the check looks at every user.
    if (userId == INVALID_ID)
        userId = UserFind("Attacker");
    for (int u = 0; u < Enterprise.totalUsers; u++) {
        if (u != userId && !RouteStoreChecking())
            continue;
        const User &user = Enterprise.users[u];
        if (!user.exists)
            continue;
        h = MixText(h, user.complaint, sizeof user.complaint);
        h = Mix(h, (uint64_t)(uint32_t)user.lastBlock);
        h = Mix(h, (uint64_t)(uint32_t)user.lastBlockType);
        h = Mix(h, (uint64_t)(uint32_t)user.lastBlockNetwork);
    }
    for (int d = 0; d < Enterprise.totalDevices; d++) {
        const Device &device = Enterprise.devices[d];
        if (!device.exists)
            continue;
        h = Mix(h, (uint64_t)(uint32_t)device.messageNewest);
        h = Mix(h, (uint64_t)(uint32_t)device.messageOldest);
    }
    return h;
}

static int checking = -1;   // -1: not read from the environment yet

void RouteStoreSetChecking(bool on) { checking = on ? 1 : 0; }

bool RouteStoreChecking()
{
    if (checking < 0) {
        const char *v = getenv("OV_ROUTE_STORE_CHECK");
        checking = v && v[0] && strcmp(v, "0") != 0;
    }
    return checking > 0;
}

void RouteStoreNoteMismatch(const std::string &key, const char *what)
{
    mismatches++;
    if (mismatches > 10)
        return;
    const int32_t *v = (const int32_t *)key.data();
    fprintf(stderr,
            "route store: a stored answer differs from the search (%s): source %d asset %d at %d target %d mode %d "
            "level %d user %d goal %d\n",
            what, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[9]);
}

uint64_t RouteStoreHits() { return hits; }
void RouteStoreNoteHit() { hits++; }
uint64_t RouteStoreMismatches() { return mismatches; }
