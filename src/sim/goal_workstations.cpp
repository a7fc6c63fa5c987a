// The workstations of an asset goal.
#include "sim/goal_workstations.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/idset.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/enterprise.h"
#include "model/hardware.h"
#include "model/physical_access.h"
#include "model/pki_records.h"
#include "model/software.h"
#include "model/user.h"
#include "model/user_thoughts.h"
#include "model/zones.h"
#include "platform/game_rand.h"
#include "base/event_log.h"
#include "model/ssl_service_types.h"
#include "model/ssl_tls.h"
#include "sim/attack_routes.h"
#include "sim/goal_route_entries.h"
#include "sim/email_goal_kinds.h"
#include "sim/email_goal_profiles.h"
#include "sim/email_goals.h"
#include "sim/sim_pass.h"

namespace {

enum {
    LOG_TYPE_GOAL = 6,
    LOG_CODE_FAILED_SOFTWARE = 13,
    THOUGHT_LACKS_SOFTWARE = 1,
    NFS_TYPE = 7,
    SLOTS = COMPUTER_TABLE_SIZE + 1,   // the players' components and the temporary one
};

int routeSearches = 0;

// The software the last software filter found on each candidate it kept
// (thin clients have none), for the check that chooses one of them.
struct KeptUse {
    int componentId;
    int softwareId;
};
std::vector<KeptUse> keptUses;
IDSet *usesSet;   // the answer of GoalSoftwareSet, lives in the model's pools

// What a component runs for a required product or service type, found
// once per pass: a component's software changes only where the change
// counter moves.
enum : int32_t { UNRESOLVED = -2 };
enum : uint8_t { CLIENT_TYPE = 1, MESSAGING_TYPE = 2 };
struct ResolvedColumn {
    uint32_t key;                    // the wanted id, the top bit for a product
    std::vector<int32_t> software;   // per component: UNRESOLVED, INVALID_ID or the software
    std::vector<uint8_t> flags;      // per component: the software type's CLIENT_TYPE, MESSAGING_TYPE
};
std::vector<ResolvedColumn> resolved;
// The filter's verdict on each component for one list of requirements,
// where no shared messaging product is chosen on the way.
enum : uint8_t { VERDICT_SKIP, VERDICT_DROP, VERDICT_KEEP, VERDICT_KEEP_IF_LOGIN };
struct FilterVerdicts {
    std::vector<int> wanted;
    bool bySoftware;
    // One bit a held component: the verdict is known, it is skipped, kept,
    // kept if the user may log in to it (else dropped).
    uint64_t known, skip, keep, keepIfLogin;
    std::vector<int32_t> software;   // per component, for each wanted
};
std::vector<FilterVerdicts> verdicts;
// The held candidates the last filter kept, and their verdicts' record
// (which stays until the next filter asks).
const FilterVerdicts *keptHeldBy;
uint64_t keptHeld;
uint64_t resolvedStamp = 0;

// The components whose answers are kept: the players' own (the temporary
// one comes and goes within an attack).
bool HeldComponent(int id)
{
    return id >= 0 && id < COMPUTER_TABLE_SIZE;
}

// False outside a pass; drops what an earlier pass or model state found.
bool ResolvedCurrent()
{
    uint64_t stamp = SimPassStamp();
    if (stamp == 0)
        return false;
    if (stamp != resolvedStamp) {
        resolved.clear();
        verdicts.clear();
        resolvedStamp = stamp;
    }
    return true;
}
// Why the last software filter left no candidate, in a few words.
std::string filterWhy;

// The held components the user may log in to, as bits. The set changes
// only with the model (the access matrix's rebuild, a component's
// removal), so each user's bits are kept while the pass's stamp holds.
uint64_t HeldLogins(User *user)
{
    auto read = [user] {
        uint64_t bits = 0;
        if (IDSet *set = user->loginComputers) {
            // The members ascend: the held ones come first.
            const int32_t *ids = set->items + (set->capacity - set->size);
            for (int i = 0; i < set->size && ids[i] < COMPUTER_TABLE_SIZE; i++)
                if (ids[i] >= 0)
                    bits |= (uint64_t)1 << ids[i];
        }
        return bits;
    };
    static std::vector<uint64_t> bits;
    static std::vector<uint8_t> known;
    static uint64_t keptStamp = 0;
    uint64_t stamp = SimPassStamp();
    int userId = UserGetId(user);
    if (stamp == 0 || userId < 0 || userId >= Enterprise.totalUsers)
        return read();
    if (stamp != keptStamp) {
        keptStamp = stamp;
        bits.assign((size_t)Enterprise.totalUsers, 0);
        known.assign((size_t)Enterprise.totalUsers, 0);
    }
    if (!known[(size_t)userId]) {
        bits[(size_t)userId] = read();
        known[(size_t)userId] = 1;
    }
    return bits[(size_t)userId];
}

int Size(IDSet *set)
{
    return set ? IDSetSize(set) : 0;
}

bool Member(IDSet *set, int id)
{
    return set && IDSetIsMember(set, id);
}

bool IsClientType(int type)
{
    return type >= 0 && SoftwareTypeFlag2(type) != 0;
}

bool IsMessagingType(int type)
{
    return type >= 0 && SoftwareTypeFlag1(type) != 0;
}

bool GoalFiltersType(AssetGoal *goal, int type)
{
    return AssetGoalHasFilteredType(goal, type);
}

const char *TypeName(int type)
{
    const char *name = SoftwareTypeGetName(type);
    return name ? name : "";
}

// The zone settings a reader model needs.
bool ZoneHasReaderSettings(const Zone *zone, int model)
{
    switch (model) {
    case 31: return ZoneHasSetting(zone, "CardReader:");
    case 29: return ZoneHasSetting(zone, "HandScanner:");
    case 35: return ZoneHasSetting(zone, "DNAScanner:");
    case 30: return ZoneHasSetting(zone, "ModerateIrisScanner:");
    case 33: return ZoneHasSetting(zone, "ModerateIrisScanner:") && ZoneHasSetting(zone, "CardReader:");
    case 34: return ZoneHasSetting(zone, "HandScanner:") && ZoneHasSetting(zone, "CardReader:");
    default: return true;
    }
}

void LogFailedSoftware(AssetGoal *goal, User *user, const std::string &text)
{
    LogEvent event;
    event.type = LOG_TYPE_GOAL;
    event.code = LOG_CODE_FAILED_SOFTWARE;
    ClearLogEvent(&event);
    event.texts[0] = goal->name;
    event.texts[1] = user->Name;
    event.texts[2] = text.c_str();
    LogGameEvent(&event);
}

// The goal's messaging product of a shared goal: the first met is kept, a
// different one does not fit.
bool SharedMessagingFits(AssetGoal *goal, int softwareId)
{
    if (goal->sharedMessagingSoftware == INVALID_ID) {
        goal->sharedMessagingSoftware = softwareId;
        return true;
    }
    return goal->sharedMessagingSoftware == softwareId;
}

// The software decision for one server-side product (step 2): false when
// some asset's server lacks it or cannot provide it to the user.
bool ServersProvideSoftware(User *user, AssetGoal *goal, int softwareId)
{
    SoftwareRow *software = SoftwareGetById(softwareId);
    bool ok = true;
    for (int i = 0; i < Size(goal->assetSet); i++) {
        int assetId = IDSetGet(goal->assetSet, i);
        if (AssetGoalIsBackEndAsset(goal, assetId))
            continue;
        Asset *asset = AssetGetById(assetId);
        Computer *server = asset && asset->computerId >= 0 ? ComputerGetById(asset->computerId) : nullptr;
        if (!server || !ComputerHasSoftware(server, softwareId)) {
            ok = false;
            continue;
        }
        if (IsClientType(software->SoftwareType) && !Member(user->loginComputers, asset->computerId)) {
            ok = false;
            continue;
        }
        if (goal->cryptoOnly && !software->Crypto)
            goal->cryptoOnly = 0;
        if (asset->servedBy)
            IDSetAdd(asset->servedBy, softwareId);
    }
    return ok;
}

// The decision for one service type (step 3): false when some asset's
// server runs no software of the type, or cannot serve the user with it.
bool ServersProvideType(User *user, AssetGoal *goal, int type, bool *incompatible)
{
    int goalId = AssetGoalGetId(goal);
    for (int i = 0; i < Size(goal->assetSet); i++) {
        int assetId = IDSetGet(goal->assetSet, i);
        Asset *asset = AssetGetById(assetId);
        if (!asset || AssetGoalIsBackEndAsset(goal, assetId) || asset->CRL)
            continue;
        if (GoalFiltersType(goal, type) && !AssetGoalIsFiltered(goal, assetId, type))
            continue;
        Computer *server = asset->computerId >= 0 ? ComputerGetById(asset->computerId) : nullptr;
        int softwareId = server ? ComputerGetSoftwareOfType(server, type) : INVALID_ID;
        if (softwareId == INVALID_ID)
            return false;
        if (asset->servedBy)
            IDSetAdd(asset->servedBy, softwareId);
        SoftwareRow *software = SoftwareGetById(softwareId);
        if (AssetGoalUsesSoftwareType(goal, type, assetId)) {
            goal->cryptoOnly = 0;
        } else {
            if (goal->cryptoOnly && GoalFiltersType(goal, type) && !software->Crypto)
                goal->cryptoOnly = 0;
            if (IsMessagingType(type) && goal->Shared && !SharedMessagingFits(goal, softwareId)) {
                *incompatible = true;
                goal->cryptoOnly = 1;
                goal->weakestCrypto = 1000;
                return false;
            }
        }
        if (IsClientType(type) && (!Member(user->loginComputers, asset->computerId) ||
                                   !ComputerCanServeGoal(server, UserGetId(user), goalId)))
            return false;
    }
    return true;
}

// A search from the asset's component to the candidate.
// The goal's service types toward the asset: every filtered type, switched
// to the secure variants its servers use (all tools by SSH with toolFlag);
// none: the Network File Service when the server runs it.
IDSet *GoalRouteTypes(AssetGoal *goal, Asset *asset, bool toolFlag, int userId)
{
    IDSet *types = AssetGoalGetAllFilteredTypes(goal);
    AssetServersSwitchSecure(AssetGetId(asset), types, toolFlag, userId);
    Computer *holder = asset->computerId >= 0 ? ComputerGetById(asset->computerId) : nullptr;
    if (IDSetIsEmpty(types) && holder && ComputerHasSoftwareType(holder, NFS_TYPE))
        IDSetAdd(types, NFS_TYPE);
    return types;
}

// The user's routes from the asset's component to the candidate: the table
// (count out), none when no route was found.
AttackRoute *GoalRoutes(AssetGoal *goal, Asset *asset, int fromId, int toId, int mode, bool toolFlag, int userId,
                        bool usesEmail, int *count)
{
    routeSearches++;
    IDSet *types = GoalRouteTypes(goal, asset, toolFlag, userId);
    Computer *from = fromId >= 0 ? ComputerGetById(fromId) : nullptr;
    AttackRoute *rows = from ? AttackRouteFind(from, asset, toId, mode, 0, count, types, userId, usesEmail, 0,
                                               AssetGoalGetId(goal))
                             : nullptr;
    IDSetDestroy(types);
    if (!rows)
        *count = 0;
    return rows;
}

// The e-mail is tried from its server's proxy: moved there and back for
// the search only, so that neither its access lists nor the change counter
// move. The table found from the proxy is handed out.
AttackRoute *GoalRoutesViaProxy(AssetGoal *goal, Asset *email, int proxyId, int toId, int mode, bool toolFlag,
                                int userId, bool usesEmail, int *count)
{
    int assetId = AssetGetId(email);
    int home = email->computerId;
    uint64_t counter = Enterprise.changeCounter;
    uint8_t moving = email->moveInProgress;
    email->moveInProgress = 1;
    ComputerMoveAsset(ComputerGetById(home), assetId, ComputerGetById(proxyId), "email to proxy");
    AttackRoute *rows =
        GoalRoutes(goal, AssetGetById(assetId), proxyId, toId, mode, toolFlag, userId, usesEmail, count);
    ComputerMoveAsset(ComputerGetById(proxyId), assetId, ComputerGetById(home), "email from proxy");
    email = AssetGetById(assetId);
    email->moveInProgress = moving;
    Enterprise.changeCounter = counter;
    return rows;
}

// The column of the pass for a wanted product or type; null outside a
// pass. Columns are only added within a pass, and their buffers do not
// move when the list grows.
ResolvedColumn *ResolvedColumnFor(int wanted, bool bySoftware)
{
    if (!ResolvedCurrent())
        return nullptr;
    uint32_t key = (uint32_t)wanted | (bySoftware ? 0x80000000u : 0u);
    for (ResolvedColumn &column : resolved)
        if (column.key == key)
            return &column;
    resolved.push_back({key, std::vector<int32_t>(SLOTS, UNRESOLVED), std::vector<uint8_t>(SLOTS, 0)});
    return &resolved.back();
}

// The software the computer runs for the wanted product or type (INVALID_ID
// none) and its type's flags.
int ResolveWanted(Computer *computer, int id, int wanted, bool bySoftware, ResolvedColumn *column, uint8_t *flags)
{
    bool held = column && HeldComponent(id);
    if (held && column->software[(size_t)id] != UNRESOLVED) {
        *flags = column->flags[(size_t)id];
        return column->software[(size_t)id];
    }
    int softwareId = bySoftware ? (ComputerHasSoftware(computer, wanted) ? wanted : INVALID_ID)
                                : ComputerGetSoftwareOfType(computer, wanted);
    *flags = 0;
    if (softwareId != INVALID_ID) {
        int type = SoftwareGetById(softwareId)->SoftwareType;
        *flags = (uint8_t)((IsClientType(type) ? CLIENT_TYPE : 0) | (IsMessagingType(type) ? MESSAGING_TYPE : 0));
    }
    if (held) {
        column->software[(size_t)id] = softwareId;
        column->flags[(size_t)id] = *flags;
    }
    return softwareId;
}

FilterVerdicts *FilterVerdictsFor(const std::vector<int> &wanted, bool bySoftware)
{
    if (!ResolvedCurrent())
        return nullptr;
    for (FilterVerdicts &entry : verdicts)
        if (entry.bySoftware == bySoftware && entry.wanted == wanted)
            return &entry;
    verdicts.push_back(
        {wanted, bySoftware, 0, 0, 0, 0, std::vector<int32_t>((size_t)COMPUTER_TABLE_SIZE * wanted.size(), INVALID_ID)});
    return &verdicts.back();
}

// The software of the held candidates the last filter kept, as a list.
void KeptHeldFlush()
{
    for (int id = 0; keptHeldBy && id < COMPUTER_TABLE_SIZE; id++)
        if ((keptHeld >> id) & 1)
            for (size_t r = 0; r < keptHeldBy->wanted.size(); r++)
                keptUses.push_back({id, keptHeldBy->software[(size_t)id * keptHeldBy->wanted.size() + r]});
    keptHeldBy = nullptr;
    keptHeld = 0;
}

// The verdict on a component the filter may keep (its software for each
// wanted into software): skipped when it is absent or a thin client,
// dropped when it lacks one, kept (if the user may log in to it, where a
// client program is among them).
uint8_t FilterVerdict(int id, const std::vector<int> &wanted, bool bySoftware,
                      const std::vector<ResolvedColumn *> &columns, int32_t *software)
{
    Computer *computer = ComputerGetById(id);
    if (!computer || ComputerIsThinClient(computer))
        return VERDICT_SKIP;
    uint8_t all = 0;
    for (size_t r = 0; r < wanted.size(); r++) {
        uint8_t flags = 0;
        software[r] = ResolveWanted(computer, id, wanted[r], bySoftware, columns[r], &flags);
        if (software[r] == INVALID_ID)
            return VERDICT_DROP;
        all |= flags;
    }
    return (all & CLIENT_TYPE) ? VERDICT_KEEP_IF_LOGIN : VERDICT_KEEP;
}

} // namespace

int GoalRouteSearchCount()
{
    return routeSearches;
}

IDSet *GoalSoftwareSet(int componentId)
{
    if (componentId < 0 || componentId >= SLOTS)
        return nullptr;
    if (!usesSet)
        usesSet = IDSetCreate(2);
    IDSetClear(usesSet);
    if (keptHeldBy && componentId < COMPUTER_TABLE_SIZE && ((keptHeld >> componentId) & 1))
        for (size_t r = 0; r < keptHeldBy->wanted.size(); r++)
            IDSetAdd(usesSet, keptHeldBy->software[(size_t)componentId * keptHeldBy->wanted.size() + r]);
    for (const KeptUse &use : keptUses)
        if (use.componentId == componentId)
            IDSetAdd(usesSet, use.softwareId);
    return usesSet;
}

void GoalSoftwareSetsClear(IDSet *candidates)
{
    (void)candidates;
    keptUses.clear();
    keptHeldBy = nullptr;
    keptHeld = 0;
}

void GoalSoftwareSetsFree()
{
    // The set lives in the model's pools and goes with them.
    usesSet = nullptr;
    keptUses.clear();
    keptHeldBy = nullptr;
    keptHeld = 0;
    resolved.clear();
    resolvedStamp = 0;
}

void GoalHardwareFilter(AssetGoal *goal, IDSet *candidates, User *user, int zoneId)
{
    if (Size(goal->HwBase) == 0 || !candidates)
        return;
    const Zone *zone = user->jobDesc == USERJOB_ZONE && zoneId >= 0 ? ZoneGetById(zoneId) : nullptr;
    for (int i = IDSetSize(candidates) - 1; i >= 0; i--) {
        int id = IDSetGet(candidates, i);
        Computer *computer = ComputerGetById(id);
        bool keep = computer && IDSetIsMember(goal->HwBase, computer->hardwareId) &&
                    (!zone || ZoneHasReaderSettings(zone, computer->hardwareId));
        if (!keep)
            IDSetRemove(candidates, id);
    }
}

// The hardware the goal asks for, by name: its first listed model.
static const char *GoalHardwareName(AssetGoal *goal)
{
    if (Size(goal->HwBase) == 0)
        return "";
    HardwareRow *row = HardwareGetById(IDSetGet(goal->HwBase, 0));
    return row && row->displayName[0] ? row->displayName : row && row->name ? row->name : "";
}

std::string GoalNoCandidateWhy(User *user, AssetGoal *goal)
{
    Computer *mine = user->computer >= 0 ? ComputerGetById(user->computer) : nullptr;
    if (mine && mine->exists && !Member(user->loginComputers, user->computer))
        return std::string("cannot log in to ") + mine->name;
    if (Size(user->loginComputers) == 0)
        return "can log in to no computer";
    if (Size(goal->HwBase) > 0)
        return std::string("needs a ") + GoalHardwareName(goal);
    return "has no computer for it";
}

const char *GoalSoftwareFilterWhy()
{
    return filterWhy.c_str();
}

IDSet *GoalSoftwareFilter(User *user, AssetGoal *goal, IDSet *candidates)
{
    filterWhy.clear();
    bool bySoftware = Size(goal->Software) > 0;
    if (!bySoftware && Size(goal->SoftwareType) == 0)
        return candidates;
    // No candidate came in: the user may log in to none, or none has the
    // goal's hardware. Software is then not what keeps him from the goal.
    bool offered = Size(candidates) > 0;
    bool ownOffered = Member(candidates, user->computer);
    IDSet *required = IDSetCreate(4);
    bool incompatible = false;
    bool hasAssets = Size(goal->assetSet) > 0;
    if (bySoftware) {
        bool lastOk = true;
        for (int i = 0; i < IDSetSize(goal->Software); i++) {
            int softwareId = IDSetGet(goal->Software, i);
            bool ok = hasAssets ? ServersProvideSoftware(user, goal, softwareId) : true;
            if (!ok)
                IDSetAdd(required, softwareId);
            lastOk = ok;
        }
        // The last listed product decides for the whole list.
        if (lastOk)
            IDSetClear(required);
    } else {
        if (goal->filteredList.count == 0)
            goal->cryptoOnly = 0;
        for (int i = 0; i < IDSetSize(goal->SoftwareType); i++) {
            int type = IDSetGet(goal->SoftwareType, i);
            if (hasAssets && !ServersProvideType(user, goal, type, &incompatible))
                IDSetAdd(required, type);
        }
    }
    if (IDSetIsEmpty(required)) {
        IDSetDestroy(required);
        return candidates;
    }

    // What an earlier filter kept since the last clear stays, as a list.
    KeptHeldFlush();
    int userId = UserGetId(user);
    int requiredCount = IDSetSize(required);
    // Scratch lists kept between calls (the filter does not call itself).
    static std::vector<int> wantedIds;
    static std::vector<ResolvedColumn *> columns;
    static std::vector<uint8_t> drop;
    static std::vector<int32_t> found;
    wantedIds.assign((size_t)requiredCount, INVALID_ID);
    columns.assign((size_t)requiredCount, nullptr);
    for (int r = 0; r < requiredCount; r++) {
        wantedIds[(size_t)r] = IDSetGet(required, r);
        ResolvedColumnFor(wantedIds[(size_t)r], bySoftware);
    }
    // Taken once all are made: the list no longer grows in the walk.
    for (int r = 0; r < requiredCount; r++)
        columns[(size_t)r] = ResolvedColumnFor(wantedIds[(size_t)r], bySoftware);
    // The candidates that fail are taken out together after the walk (which
    // reads only the candidate at hand).
    drop.assign((size_t)IDSetSize(candidates), 0);
    bool dropped = false;
    // Without a shared messaging product to choose, a candidate's verdict
    // is the component's alone but for the user's log-in to a client.
    FilterVerdicts *held = bySoftware || !goal->Shared ? FilterVerdictsFor(wantedIds, bySoftware) : nullptr;
    found.assign(wantedIds.size(), INVALID_ID);
    // The components the user may log in to, as bits.
    static_assert(COMPUTER_TABLE_SIZE <= 64, "one bit a held component");
    uint64_t logins = held ? HeldLogins(user) : 0;
    if (held)
        keptHeldBy = held;
    for (int c = IDSetSize(candidates) - 1; held && c >= 0; c--) {
        int id = IDSetGet(candidates, c);
        if (HeldComponent(id)) {
            uint64_t bit = (uint64_t)1 << id;
            if (!(held->known & bit)) {
                uint8_t verdict =
                    FilterVerdict(id, wantedIds, bySoftware, columns, &held->software[(size_t)id * wantedIds.size()]);
                held->known |= bit;
                held->skip |= verdict == VERDICT_SKIP ? bit : 0;
                held->keep |= verdict == VERDICT_KEEP ? bit : 0;
                held->keepIfLogin |= verdict == VERDICT_KEEP_IF_LOGIN ? bit : 0;
            }
            if (held->skip & bit)
                continue;
            if ((held->keep & bit) || (held->keepIfLogin & logins & bit)) {
                keptHeld |= bit;
                continue;
            }
            drop[(size_t)c] = 1;
            dropped = true;
            continue;
        }
        uint8_t verdict = FilterVerdict(id, wantedIds, bySoftware, columns, found.data());
        if (verdict == VERDICT_SKIP)
            continue;
        if (verdict == VERDICT_KEEP || (verdict == VERDICT_KEEP_IF_LOGIN && Member(user->loginComputers, id))) {
            for (size_t r = 0; r < wantedIds.size(); r++)
                keptUses.push_back({id, found[r]});
            continue;
        }
        drop[(size_t)c] = 1;
        dropped = true;
    }
    for (int c = IDSetSize(candidates) - 1; !held && c >= 0; c--) {
        int id = IDSetGet(candidates, c);
        Computer *computer = ComputerGetById(id);
        if (!computer)
            continue;
        if (ComputerIsThinClient(computer))
            continue;
        size_t mark = keptUses.size();
        bool keep = true;
        for (int r = 0; r < requiredCount && keep; r++) {
            uint8_t flags = 0;
            int softwareId = ResolveWanted(computer, id, wantedIds[(size_t)r], bySoftware, columns[(size_t)r], &flags);
            if (softwareId == INVALID_ID) {
                keep = false;
                break;
            }
            if ((flags & CLIENT_TYPE) && !Member(user->loginComputers, id)) {
                keep = false;
                break;
            }
            if (!bySoftware && (flags & MESSAGING_TYPE) && goal->Shared && !SharedMessagingFits(goal, softwareId)) {
                incompatible = true;
                keep = false;
                break;
            }
            keptUses.push_back({id, softwareId});
        }
        if (!keep) {
            keptUses.resize(mark);
            drop[(size_t)c] = 1;
            dropped = true;
        }
    }
    if (dropped)
        IDSetRemoveFlagged(candidates, drop.data());

    // What the candidates lack: on the user's own computer, when it came
    // in, only what it lacks itself.
    Computer *own = ownOffered ? ComputerGetById(user->computer) : nullptr;
    auto ownLacks = [&](int wanted) {
        if (!own || ComputerIsThinClient(own))
            return true;
        return bySoftware ? !ComputerHasSoftware(own, wanted) : ComputerGetSoftwareOfType(own, wanted) == INVALID_ID;
    };
    std::string lacking;
    for (int r = 0; r < IDSetSize(required); r++) {
        int wanted = IDSetGet(required, r);
        if (!ownLacks(wanted))
            continue;
        if (!lacking.empty())
            lacking += ", ";
        lacking += bySoftware ? SoftwareGetById(wanted)->name : TypeName(wanted);
    }
    // The user's own computer runs all that is required but has not the
    // goal's hardware: that is what he lacks.
    Computer *mine = user->computer >= 0 ? ComputerGetById(user->computer) : nullptr;
    bool mineRunsAll = mine && mine->exists && !ownOffered && Member(user->loginComputers, user->computer) &&
                       Size(goal->HwBase) > 0 && !IDSetIsMember(goal->HwBase, mine->hardwareId);
    for (int r = 0; mineRunsAll && r < IDSetSize(required); r++) {
        int wanted = IDSetGet(required, r);
        mineRunsAll = bySoftware ? ComputerHasSoftware(mine, wanted) : ComputerGetSoftwareOfType(mine, wanted) != INVALID_ID;
    }
    if (mineRunsAll)
        offered = false;
    if (IDSetIsEmpty(candidates)) {
        if (!offered) {
            filterWhy = GoalNoCandidateWhy(user, goal);
        } else {
            filterWhy = std::string(incompatible ? "lacks compatible " : "lacks ") + lacking;
        }
    }

    if (IDSetIsEmpty(candidates) && !offered && user->computer >= 0 &&
        ComputerHasLocalUser(ComputerGetById(user->computer), userId)) {
        // The draws of the lacking texts below, as they would have come.
        bool receives = !bySoftware && AssetGoalReceivedEmail(goal) != INVALID_ID;
        bool post = false;
        if (bySoftware)
            post = ovRand() % 10 > 6;
        else if (!receives && user->jobDesc != USERJOB_ZONE)
            post = ovRand() % 10 > 6;
        if (post && !receives && user->jobDesc != USERJOB_ZONE) {
            const char *pronoun = user->sex == USER_FEMALE ? "she" : "he";
            std::string ticker = std::string(user->Name) + " says " + pronoun + " " + filterWhy + " for " + goal->name;
            UserPostTicker(user, ticker.c_str());
        }
    } else if (IDSetIsEmpty(candidates) && user->computer >= 0 &&
        ComputerHasLocalUser(ComputerGetById(user->computer), userId)) {
        const char *pronoun = user->sex == USER_FEMALE ? "she" : "he";
        std::string ticker = std::string(user->Name) + " says " + pronoun + " lacks ";
        std::string logText;
        if (!bySoftware) {
            bool receives = AssetGoalReceivedEmail(goal) != INVALID_ID;
            if (receives) {
                logText = "No email server with account for user.";
            } else {
                if (incompatible) {
                    ticker += " compatible ";
                    logText = "compatible ";
                }
                for (int r = 0; r < IDSetSize(required); r++) {
                    if (!ownLacks(IDSetGet(required, r)))
                        continue;
                    ticker += TypeName(IDSetGet(required, r));
                    ticker += " ";
                    if (logText.size() > (incompatible ? strlen("compatible ") : 0))
                        logText += ", ";
                    logText += TypeName(IDSetGet(required, r));
                }
                if (user->jobDesc != USERJOB_ZONE && ovRand() % 10 > 6)
                    UserPostTicker(user, ticker.c_str());
            }
            LogFailedSoftware(goal, user, logText);
        } else {
            for (int r = 0; r < IDSetSize(required); r++) {
                int softwareId = IDSetGet(required, r);
                if (!ownLacks(softwareId))
                    continue;
                ticker += SoftwareGetById(softwareId)->name;
                ticker += " ";
                if (!logText.empty())
                    logText += ",";
                logText += SoftwareGetById(softwareId)->name;
                int args[2] = {softwareId, INVALID_ID};
                UserSetThought(user, THOUGHT_LACKS_SOFTWARE, args);
            }
            if (ovRand() % 10 > 6)
                UserPostTicker(user, ticker.c_str());
            LogFailedSoftware(goal, user, logText);
        }
    }
    IDSetDestroy(required);
    return candidates;
}

bool EmailGoalNeedsCRLServer(AssetGoal *goal, int componentId, User *user)
{
    if (!AssetGoalIsEmailGoal(goal))
        return false;
    PKIApp *profile = ComputerGetEmailProfile(componentId, UserGetId(user), false);
    if (!EmailProfileCoversGoal(profile, goal))
        return false;
    for (int i = 0; i < Size(goal->assetSet); i++) {
        Asset *asset = AssetGetById(IDSetGet(goal->assetSet, i));
        if (asset && asset->CRL)
            return false;
    }
    return true;
}

IDSet *GoalWorkstationRoutes(bool usesEmail, IDSet *proxySet, User *user, IDSet *candidates, AssetGoal *goal,
                             bool final, std::vector<SentMailRoute> *routes)
{
    IDSet *result = IDSetCreate(4);
    int userId = UserGetId(user);
    int goalId = AssetGoalGetId(goal);
    int sentEmail = AssetGoalSentEmail(goal);
    int clientType = AssetGoalGetClientType(goalId);
    int toolType = SoftwareTypeIsClientTool(clientType) ? clientType : INVALID_ID;
    // The proxy of the mail server that holds the e-mail the goal sends.
    int proxy = INVALID_ID;
    bool proxyDisabled = false;
    if (sentEmail != INVALID_ID && AssetIsPlaced(sentEmail))
        if (Computer *holder = ComputerGetById(AssetGetById(sentEmail)->computerId))
            proxy = ComputerFindProxy(holder, EMAIL_SERVER_TYPE, &proxyDisabled);
    std::string text;
    // ComputerCanServeGoal with the user's usage of the goal read once.
    const UserAssetUsage *usage = UserGetAssetUsage(user, goalId);
    auto canServe = [&](Computer *computer) {
        if (computer->assignedUser == userId)
            return true;
        if (computer->usageLoad >= 100)
            return false;
        if (computer->assignedUser != INVALID_ID && !goal->UseAssignedComputers)
            return false;
        if (!usage)
            return ComputerCanServeGoal(computer, userId, goalId);   // says which goal is missing
        return usage->TargetUsage + computer->usageLoad <= 100;
    };
    for (int c = 0; c < Size(candidates); c++) {
        int id = IDSetGet(candidates, c);
        Computer *computer = ComputerGetById(id);
        if (!computer || !canServe(computer) || ComputerIdDeviceMissing(computer) != 0 ||
            !UserMayWorkAtComputer(user, id))
            continue;
        if (ComputerIsIdDevice(computer) && IdDeviceIsAttached(id))
            continue;
        PKIApp *tool = toolType != INVALID_ID ? ClientPKIAppGet(id, userId, toolType, false) : nullptr;
        bool toolFlag = tool && !IDSetIsEmpty(tool->goal);
        bool ok = true;
        for (int a = 0; a < goal->assetList.count; a++) {
            const AssetGoalAccess &entry = goal->assetList.items[a];
            Asset *asset = AssetGetById(entry.assetId);
            if (!asset || AssetGoalIsBackEndAsset(goal, entry.assetId))
                continue;
            if (asset->CRL && !EmailProfileCoversGoal(ComputerGetEmailProfile(id, userId, false), goal))
                continue;
            if (asset->computerId == id)
                continue;
            Computer *holder = asset->computerId >= 0 ? ComputerGetById(asset->computerId) : nullptr;
            bool crossDomain = holder && holder->domain != computer->domain && proxyDisabled;
            int count = 0;
            AttackRoute *rows = GoalRoutes(goal, asset, asset->computerId, id, entry.AccessMode, toolFlag, userId,
                                           usesEmail, &count);
            if (!rows && proxy != INVALID_ID && AssetIsEmail(asset)) {
                rows = GoalRoutesViaProxy(goal, asset, proxy, id, entry.AccessMode, toolFlag, userId, usesEmail,
                                          &count);
                asset = AssetGetById(entry.assetId);
                if (rows && proxySet)
                    IDSetAdd(proxySet, id);
            } else if (!rows && crossDomain && entry.assetId != sentEmail && text.empty()) {
                text = std::string("I failed ") + goal->name +
                       ".  Is there some problem between an email server and its proxy?";
            }
            if (!rows) {
                // The block the search met: when even the service alone
                // cannot get from the candidate to the blocking network, the
                // block lies elsewhere and its complaint goes.
                if (user->lastBlock != INVALID_ID && user->lastBlockNetwork != INVALID_ID &&
                    user->lastBlockType != INVALID_ID) {
                    IDSet *blockedType = IDSetCreate(1);
                    IDSetAdd(blockedType, user->lastBlockType);
                    AttackRoute *probe = nullptr;
                    int probeCount = 0;
                    if (!AttackRouteFromNetwork(computer, nullptr, user->lastBlockNetwork, INVALID_ID, blockedType, 1,
                                                true, true, &probe, &probeCount))
                        user->complaint[0] = '\0';
                    if (probe)
                        AttackRouteFree(probe);
                    IDSetDestroy(blockedType);
                }
                if (asset->CRL && text.empty())
                    text = std::string("I can't reach the CRL server to check the certificate used in ") +
                           goal->name + ".";
                if (text.empty())
                    text = std::string("I failed ") + goal->name + ".  " + user->complaint;
                ok = false;
                continue;
            }
            // The e-mail the goal sends leaves through exactly one of the
            // user's mail servers.
            AttackRoute *chosen = &rows[0];
            if (entry.assetId == sentEmail) {
                chosen = nullptr;
                int tlsCode = 0;
                for (int r = 0; r < count && !chosen; r++) {
                    uint8_t secure = 0;
                    int server = INVALID_ID;
                    if (RouteRowSendsViaMailServer(&rows[r], userId, id, goalId, &secure, &server, &tlsCode)) {
                        chosen = &rows[r];
                        if (routes)
                            routes->push_back({entry.assetId, server, id});
                    }
                }
                if (!chosen) {
                    if (text.empty())
                        text = crossDomain ? std::string("Is there some kind of problem with the connection between "
                                                         "an email server and its proxy?")
                               : tlsCode   ? std::string(user->Name) + " could not reach email server. " +
                                               TLSFailureText(tlsCode)
                                           : std::string(user->Name) +
                                                 " lacks an account on an email server via which to send email.";
                    ok = false;
                }
            }
            goal->needsCRLServer = 0;
            if (EmailGoalNeedsCRLServer(goal, id, user)) {
                if (text.empty())
                    text = std::string(user->Name) +
                           " needs to check a certificate against a CRL, but there is no CRL server.";
                ok = false;
                goal->needsCRLServer = 1;
            } else if (ok && final && chosen) {
                uint32_t words[2] = {0, 0};
                if (entry.assetId != sentEmail)
                    GoalServerSubversionText(goal, id, words);
                RouteEntriesAddForRoute(chosen, entry.assetId, goal->cryptoOnly ? goal->weakestCrypto : 0, id,
                                        userId, goalId, entry.AccessMode, 3, words);
            }
            AttackRouteFree(rows);
        }
        if (ok)
            IDSetAdd(result, id);
    }
    if (!text.empty() && !user->complaint[0])
        snprintf(user->complaint, sizeof user->complaint, "%s", text.c_str());
    return result;
}

int GoalChooseWorkstation(IDSet *serverSet, User *user, IDSet *reachable)
{
    (void)serverSet;
    int count = Size(reachable);
    if (count == 0)
        return INVALID_ID;
    std::vector<int> order;
    for (int i = 0; i < count; i++)
        order.push_back(IDSetGet(reachable, i));
    for (int i = 0; i < count; i++)
        if (order[i] == user->computer) {
            std::swap(order[i], order[count - 1]);
            break;
        }
    for (int i = count - 1; i >= 0; i--) {
        Computer *computer = ComputerGetById(order[i]);
        if (computer && !ComputerIsServer(computer))
            return order[i];
    }
    return INVALID_ID;
}
