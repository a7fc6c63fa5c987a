// The per-component exposure cache: what each installed service is worth
// to an attacker from the Internet, rebuilt once per model change, and the
// credential exposure lists that the route start checks read.
#include "sim/malware_caches.h"

#include <vector>

#include "base/idset.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/enterprise.h"
#include "model/network.h"
#include "model/software.h"
#include "model/ssl_service_types.h"
#include "model/user.h"
#include "scenario/organization_options.h"
#include "sim/attack_engine.h"
#include "sim/attack_routes.h"

namespace {

// One slot per component id. A refresh rebuilds services, reachable and checkedUser but leaves
// credentials alone; those go only through CredentialExposureClear or ExposureCacheForget.
struct ComponentCache {
    std::vector<ServiceExposure> services;
    std::vector<CredentialExposure> credentials;
    bool reachable = false;
    // The user the Internet search was run for, INVALID_ID when no search was made; reachable
    // means something only together with it.
    int checkedUser = INVALID_ID;
};

// Indexed directly by component id, so ids without an entry of their own still take up an empty
// slot below the highest one.
std::vector<ComponentCache> caches;
uint64_t builtAt = 0;
bool built = false;
uint64_t generation = 1;   // see ExposureCacheGeneration

// Null for a negative id, even with create set. Creating may resize the table, which moves every
// slot, so a pointer from an earlier call must be fetched again after anything that can add slots.
ComponentCache *CacheOf(int computerId, bool create)
{
    if (computerId < 0)
        return nullptr;
    if ((size_t)computerId >= caches.size()) {
        if (!create)
            return nullptr;
        caches.resize((size_t)computerId + 1);
    }
    return &caches[(size_t)computerId];
}

// Runs the route search with a set holding just this one type. Only the yes or no is kept; the
// rows it hands out and the set are released here.
bool RouteFromInternetForType(Computer *computer, int type)
{
    IDSet *types = IDSetCreate(2);
    IDSetAdd(types, type);
    AttackRoute *rows = nullptr;
    int count = 0;
    bool found = AttackRouteFromNetwork(computer, nullptr, internetNetworkId, INVALID_ID, types, 0, true, false,
                                        &rows, &count);
    if (rows)
        AttackRouteFree(rows);
    IDSetDestroy(types);
    return found;
}

}  // namespace

uint64_t ExposureCacheGeneration() { return generation; }

// Also drops the credential lists, which a refresh would keep. The generation goes up rather than
// back to its start, so a number noted before the call no longer matches.
void ExposureCacheForget()
{
    generation++;
    caches.clear();
    built = false;
    builtAt = 0;
}

// Appends without looking for an earlier entry of the same software, so the caller must have
// emptied the list first, as AttackExposureRefresh does.
void ExposureCacheAdd(Computer *computer, int softwareId)
{
    SoftwareRow *row = SoftwareGetById(softwareId);
    if (!computer || !row || row->SoftwareType >= MALWARE_TYPE_FIRST)
        return;
    generation++;
    ComponentCache *cache = CacheOf(ComputerGetId(computer), true);
    // The value stays 0 unless a route from the Internet is found, yet the entry is still stored:
    // a listed service with value 0 is installed but not exposed.
    ServiceExposure entry = {softwareId, row->Assurance, 0};
    int type = row->SoftwareType;
    if (!SoftwareTypeFlag2(type) && internetNetworkId >= 0 && NetworkGetById(internetNetworkId)) {
        bool route = RouteFromInternetForType(computer, type);
        // A server without a route under its own type gets a second search under its secure
        // variant; a variant of 6 is not searched.
        if (!route && SoftwareTypeIsServer(type)) {
            int secure = SoftwareTypeSecureVariant(type);
            if (secure != 6)
                route = RouteFromInternetForType(computer, secure);
        }
        if (route)
            entry.value = ApplyPatchLevel(computer, softwareId, &entry.reasons);
    }
    cache->services.push_back(entry);
}

// Cheap to call often: it returns at once while the model's change counter equals the one noted at
// the last rebuild.
void AttackExposureRefresh()
{
    if (built && Enterprise.changeCounter == builtAt)
        return;
    generation++;
    // Every slot is emptied first, so a component that the loop below skips, for instance one that
    // no longer exists, keeps no services or reachability from the previous build.
    for (ComponentCache &cache : caches) {
        cache.services.clear();
        cache.reachable = false;
        cache.checkedUser = INVALID_ID;
    }
    bool internet = internetNetworkId >= 0 && NetworkGetById(internetNetworkId) != nullptr;
    for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
        int id = IDSetGet(Enterprise.computerIds, i);
        Computer *c = ComputerGetById(id);
        if (!c || !c->exists || c->zone == INVALID_ID || !ComputerOfficeIsActive(c))
            continue;
        ComponentCache *cache = CacheOf(id, true);
        if (internet) {
            // The search is made for one user only: the assigned one, or the first local user when
            // nobody is assigned. Without a living user the component stays unreachable.
            int userId = c->assignedUser;
            if (userId == INVALID_ID && c->localUsers && IDSetSize(c->localUsers) > 0)
                userId = IDSetGet(c->localUsers, 0);
            User *user = userId >= 0 ? UserGetById(userId) : nullptr;
            if (user && user->exists) {
                uint64_t reasons = 0;
                cache->checkedUser = userId;
                cache->reachable = AttackerRouteFromNetwork(c, 0, nullptr, ATTACK_MODE_READ, internetNetworkId,
                                                            user, &reasons, nullptr, 0, nullptr);
            }
        }
        // The Internet searches above may have grown the table.
        cache = CacheOf(id, true);
        // The ids are copied before the loop, so it does not depend on the component's software
        // set staying unchanged while ExposureCacheAdd runs its route searches.
        std::vector<int> software;
        for (int k = 0; k < IDSetSize(c->software); k++)
            software.push_back(IDSetGet(c->software, k));
        for (int s : software)
            ExposureCacheAdd(c, s);
    }
    builtAt = Enterprise.changeCounter;
    built = true;
}

// Reads what the last refresh left and does not refresh by itself; a component without a slot
// counts as unreachable.
bool ComputerReachableFromInternet(int computerId)
{
    ComponentCache *cache = CacheOf(computerId, false);
    return cache && cache->reachable;
}

// The same user may have been checked on several components; one reachable component is enough.
bool ExposureUserReachable(int userId)
{
    if (userId < 0)
        return false;
    for (const ComponentCache &cache : caches)
        if (cache.checkedUser == userId && cache.reachable)
            return true;
    return false;
}

// The array belongs to the cache and is valid only until the next refresh, add or forget. With
// nothing cached the count is 0 and the result null.
const ServiceExposure *ComputerServiceCache(int computerId, int *count)
{
    ComponentCache *cache = CacheOf(computerId, false);
    *count = cache ? (int)cache->services.size() : 0;
    return *count > 0 ? cache->services.data() : nullptr;
}

// A result of 0 means either that the software is not cached or that it has no exposure; reasons
// is zeroed first, so it is defined in both cases.
int ComputerServiceCacheGet(int computerId, int softwareId, uint64_t *reasons)
{
    if (reasons)
        *reasons = 0;
    ComponentCache *cache = CacheOf(computerId, false);
    if (!cache)
        return 0;
    for (const ServiceExposure &e : cache->services)
        if (e.softwareId == softwareId) {
            if (reasons)
                *reasons = e.reasons;
            return e.value;
        }
    return 0;
}

uint64_t ComputerServiceCacheReasons(int computerId, int softwareId)
{
    uint64_t reasons = 0;
    ComputerServiceCacheGet(computerId, softwareId, &reasons);
    return reasons;
}

const CredentialExposure *ComputerCredentialExposures(int computerId, int *count)
{
    ComponentCache *cache = CacheOf(computerId, false);
    *count = cache ? (int)cache->credentials.size() : 0;
    return *count > 0 ? cache->credentials.data() : nullptr;
}

void CredentialExposureClear()
{
    generation++;
    for (ComponentCache &cache : caches)
        cache.credentials.clear();
}

// Stores the record on the component itself and then on the components holding the goal's back-end
// assets for this asset. An unknown goal ends the work after the first store.
void CredentialExposureAdd(int computerId, int userId, uint32_t kind, int place, int goalId, int code, int assetId)
{
    ComponentCache *cache = CacheOf(computerId, true);
    if (!cache)
        return;
    generation++;
    CredentialExposure record = {userId, (uint64_t)kind, place, code};
    cache->credentials.push_back(record);
    AssetGoal *goal = goalId >= 0 && goalId < Enterprise.totalAssetGoals ? AssetGoalGetById(goalId) : nullptr;
    if (!goal)
        return;
    // Example: for a credential on component 3 whose goal has matching back ends on components 3
    // and 7, the record goes to 3 once, above, and to 7 here; the back end on 3 is skipped so that
    // it is not stored twice.
    for (int i = 0; i < goal->backEndList.count; i++) {
        const AssetGoalEntry &e = goal->backEndList.items[i];
        if (e.filteredAssetId != assetId)
            continue;
        Asset *backEnd = AssetGetById(e.assetId);
        if (!backEnd || !backEnd->exists || backEnd->computerId == INVALID_ID || backEnd->computerId == computerId)
            continue;
        ComponentCache *other = CacheOf(backEnd->computerId, true);
        other->credentials.push_back(record);
    }
}
