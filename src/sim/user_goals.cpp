// The users' goal check.
//
// Every re-evaluation runs two passes: pass 0 rebuilds every user's state
// from the base values and checks every goal that does not receive an
// e-mail; pass 1 checks the receiving goals, which need the senders'
// results.  A goal done poorly costs a share of the user's happiness and
// productivity weights, a failed one costs them fully, leaves a complaint
// and a monthly penalty.  A failure is reported once per model change.
#include "office/characters.h"
#include "sim/user_goals.h"
#include "sim/malware_caches.h"
#include "sim/sim_pass.h"
#include "sim/attack_routes.h"

#include <algorithm>
#include <initializer_list>
#include <unordered_map>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "base/call_record.h"
#include "base/debug.h"
#include "base/dslist.h"
#include "base/idset.h"
#include "base/vector.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/group.h"
#include "model/network.h"
#include "model/physical_access.h"
#include "model/policy.h"
#include "model/rights.h"
#include "model/software.h"
#include "model/ssl_tls.h"
#include "model/user.h"
#include "model/user_thoughts.h"
#include "model/zones.h"
#include "office/entity.h"
#include "office/guard_zone_checks.h"
#include "platform/game_rand.h"
#include "screens/screens.h"
#include "shell/command_line.h"
#include "shell/shell_utils_text.h"
#include "base/event_log.h"
#include "sim/economy.h"
#include "sim/email_goal_kinds.h"
#include "sim/email_goal_profiles.h"
#include "sim/email_goals.h"
#include "sim/goal_workstations.h"
#include "sim/missing_assets.h"

// Works out which asset goals the users can meet and turns the answers into mood, complaints and
// money. CheckUserGoals wraps one pass; the pass walks the users, CheckOneUser runs GoalCheck on
// the goals due in it, and the outcomes gather in a CheckLists. After the users, failures spread
// through shared goals and shared assets, the surviving usages are stored and the penalties are
// charged. Pass 0 has to come before pass 1, since it clears the state both add to. GoalCheck
// hands its short reason to the caller through goalWhy, while goalsServed outlives the check for
// later questions.
bool checkUserGoalsLeastResult = false;

namespace {

// Why the last goal check failed its goal, in a few words for the user
// screen.
std::string goalWhy;

// The parts one after another into out, cut to size - 1 bytes as
// snprintf's "%s%s%s" cuts them: the goal check copies a few texts for every goal, and the
// format reading cost more than the copying.
void JoinCut(char *out, size_t size, const char *first, const char *second = "", const char *third = "")
{
    // The size must be at least 1, as the closing zero is written in any case. With size 8, "abc"
    // and "defgh" give "abcdefg": three bytes, then the four that still fit.
    size_t at = 0;
    for (const char *part : {first, second, third}) {
        size_t n = strnlen(part, at + 1 < size ? size - 1 - at : 0);
        memcpy(out + at, part, n);
        at += n;
    }
    out[at] = '\0';
}

void SetGoalWhy(User *user, int goalId, const std::string &why)
{
    // A user without an access record for the goal is passed over, so callers need not test for
    // one first.
    if (UserGoalAccess *access = UserFindGoalAccess(user, goalId))
        JoinCut(access->why, sizeof access->why, why.c_str());
}

enum {
    LOG_TYPE_GOAL = 6,
    LOG_CODE_GOAL_FAILURE = 14,
    SLOTS = COMPUTER_TABLE_SIZE + 1,
    // One past the levels 0 to 3 that Quality rates, so a goal left at this level is worth
    // nothing. ResetUser starts the access records here.
    LEVEL_NONE = 4,
    // Tested against an access mode to choose between "modify" and "read" in the texts, and used
    // alone as the mode of a GoalCheck that is not final.
    WRITE_BIT = 2,
    POOR_AVAILABILITY = 80,
    THOUGHT_CATEGORY_SLOW = 2,
    THOUGHT_CATEGORY_SPEECH = 6,
    THOUGHT_GOAL_FAILED = 8,
    THOUGHT_LOGIN_REFUSED = 9,
    THOUGHT_NO_CARD = 10,
    THOUGHT_NO_BIOMETRIC_READER = 11,
    THOUGHT_NO_CARD_READER = 12,
    THOUGHT_NO_RIGHTS = 13,
    THOUGHT_NO_GROUP = 14,
    PHYSICAL_SETTING_CLASS = 8,
    FULL_SUPPORT = 100,
};

constexpr float TICKER_HOURS = 12;
constexpr double TICKER_AMOUNT = 10;
constexpr double HOURS_PER_MONTH = 720;

// Counts passes rather than whole checks, including those that return early because there is no
// enterprise.
int runCount = 0;
IDSet *goalsServed[SLOTS];   // per component: the goals done there at the last check

int Size(IDSet *set)
{
    return set ? IDSetSize(set) : 0;
}

bool Member(IDSet *set, int id)
{
    return set && IDSetIsMember(set, id);
}

Computer *LiveComputer(int id)
{
    // The range test comes before the lookup, so INVALID_ID and stale ids may be passed straight
    // in. A computer that is in the table but no longer exists counts as none.
    if (id < 0 || id >= Enterprise.totalComputers)
        return nullptr;
    Computer *computer = ComputerGetById(id);
    return computer && computer->exists ? computer : nullptr;
}

// A component's availability for the goal check: 0 while switched off.
int Availability(const Computer *computer)
{
    return computer->state == COMPUTER_STATE_OFF ? 0 : computer->availability;
}

void ArgsFill(int *args, int a, int b = INVALID_ID, int c = INVALID_ID)
{
    // Slots that a thought does not use must hold INVALID_ID, so the whole array is filled before
    // the three given values go in. The array has to have THOUGHT_MAX_ARGS places.
    for (int i = 0; i < THOUGHT_MAX_ARGS; i++)
        args[i] = INVALID_ID;
    args[0] = a;
    args[1] = b;
    args[2] = c;
}

// value -= loss, truncated and floored at 0.
void Lose(int32_t *value, double loss)
{
    // The cast cuts toward zero after the subtraction: 50 less 0.5 is 49.5 and becomes 49, so a
    // small loss still costs a whole point. 3 less 5 becomes 0.
    int v = (int)((double)*value - loss);
    *value = v < 0 ? 0 : v;
}

int ZoneOfPseudoUser(int userId)
{
    // A linear search through the zones, since the link is kept on the zone's side as zoneUser.
    // INVALID_ID comes back for a user that belongs to no zone.
    for (int i = 0; i < Size(Enterprise.zoneIds); i++) {
        int id = IDSetGet(Enterprise.zoneIds, i);
        Zone *zone = ZoneGetById(id);
        if (zone && zone->zoneUser == userId)
            return id;
    }
    return INVALID_ID;
}

void LogGoalFailure(const char *goal, const char *users, const char *reason, double amount)
{
    // A failure always says why: where no check left a complaint, the
    // goal and the users that miss it.
    char fallback[512];
    if (!reason || !reason[0]) {
        snprintf(fallback, sizeof fallback, "%s cannot meet the goal %s.", users ? users : "", goal ? goal : "");
        reason = fallback;
    }
    LogEvent event;
    event.type = LOG_TYPE_GOAL;
    event.code = LOG_CODE_GOAL_FAILURE;
    ClearLogEvent(&event);
    event.texts[0] = goal;
    event.texts[1] = users;
    event.texts[2] = reason;
    event.amount = (float)amount;
    event.cash = (float)EconomyState.cash;
    LogGameEvent(&event);
}

void SetComplaint(User *user, const std::string &text)
{
    JoinCut(user->complaint, sizeof user->complaint, text.c_str());
}

std::string Format(const char *format, const char *a, const char *b = "", const char *c = "", const char *d = "")
{
    // The format may hold up to four %s and no other conversion; surplus arguments are ignored.
    // The result is cut at 1023 bytes.
    char text[1024];
    snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

// Replaces the first occurrence of what by with.
void ReplaceFirst(std::string &text, const std::string &what, const std::string &with)
{
    size_t at = text.find(what);
    if (at != std::string::npos)
        text.replace(at, what.size(), with);
}

// ---------------------------------------------------------------------------
// Thoughts and reports


void GoalNoSoftwareReport(AssetGoal *goal, User *user)
{
    // A filter that was offered no computer found no software missing: the
    // complaint says what kept the computers out.
    const char *why = GoalSoftwareFilterWhy();
    // A reason that begins with "lacks" means software was missing, and is reported like an empty
    // reason with the general sentence. Other reasons are worded to follow the user's name
    // directly.
    if (why[0] && strncmp(why, "lacks", 5) != 0)
        SetComplaint(user, Format("Asset Goal %s failed for %s because %s %s.", goal->name, user->Name, user->Name, why));
    else
        SetComplaint(user, Format("Asset Goal %s failed for %s because no one machine with suitable software could "
                                  "access all the assets required in the asset goal.",
                                  goal->name, user->Name));
    if (goalCheckVerbose)
        debugPrint("%s\n", user->complaint);
    LogGoalFailure(goal->name, user->Name, user->complaint, 0);
}

// The complaint the route search left stands; the failure is logged in
// either case.
void GoalNoWorkstationReport(AssetGoal *goal, User *user)
{
    if (user->complaint[0]) {
        // kept
    } else if (Size(goal->assetSet) == 1) {
        Asset *asset = AssetGetById(IDSetGet(goal->assetSet, 0));
        SetComplaint(user, Format("The %s goal failed for %s because no workstation could access %s.", goal->name,
                                  user->Name, asset ? asset->name : ""));
    } else {
        SetComplaint(user, Format("The %s goal failed for %s because no workstation could access all the assets "
                                  "required in the asset goal.",
                                  goal->name, user->Name));
    }
    LogGoalFailure(goal->name, user->Name, user->complaint, 0);
}

void GoalFailLog(AssetGoal *goal, User *user)
{
    // The log entry comes before UserComplain, which rewrites the stored complaint in the first
    // person; the other way round, the log would lose the user's name.
    LogGoalFailure(goal->name, user->Name, user->complaint, 0);
    UserComplain(user, AssetGoalSentEmail(goal) != INVALID_ID ? 96 : 95);
}

int GoalLeastAvailableComputer(AssetGoal *goal, int workstation)
{
    // The workstation is the starting value and an asset's computer replaces it only when strictly
    // lower, so on a tie the workstation is blamed. Assets on no live computer are ignored.
    Computer *chosen = LiveComputer(workstation);
    int best = chosen ? Availability(chosen) : 0;
    int id = workstation;
    for (int i = 0; i < Size(goal->assetSet); i++) {
        Asset *asset = AssetGetById(IDSetGet(goal->assetSet, i));
        Computer *computer = asset ? LiveComputer(asset->computerId) : nullptr;
        if (computer && Availability(computer) < best) {
            best = Availability(computer);
            id = asset->computerId;
        }
    }
    return id;
}

// ---------------------------------------------------------------------------
// The per-check state

void GoalStateReset()
{
    // Runs in pass 0 alone: the usages, routes, sent mail and served goals gathered there must
    // still stand when pass 1 adds its own. Resetting in both passes would take the senders'
    // results away from the receiving goals.
    for (int i = 0; i < Size(Enterprise.computerIds); i++) {
        int id = IDSetGet(Enterprise.computerIds, i);
        if (Computer *computer = LiveComputer(id)) {
            ComputerClearAssetUsages(computer);
            // The set is emptied and kept for reuse. Until UsageListApply fills it again,
            // ComputerServesGoal answers false for this component.
            if (id < SLOTS && goalsServed[id])
                IDSetClear(goalsServed[id]);
            ServerPKIAppsCheckProxies(id);
        }
    }
    CredentialExposureClear();
    EmailSentMailClear();
    for (int i = 0; i < Size(Enterprise.assetIds); i++) {
        Asset *asset = AssetGetById(IDSetGet(Enterprise.assetIds, i));
        if (asset && asset->servedBy)
            IDSetClear(asset->servedBy);
    }
    for (int i = 0; i < Size(Enterprise.networkIds); i++)
        NetworkRouteListClear(NetworkGetById(IDSetGet(Enterprise.networkIds, i)));
    for (int id = 0; id < Enterprise.totalAssetGoals; id++) {
        AssetGoal *goal = &Enterprise.assetGoals[id];
        goal->subversionText[0] = '\0';
        if (!goal->exists)
            continue;
        // Starting values that GoalCheck can only lower: cryptoOnly drops to 0 at the first used
        // software without Crypto, and weakestCrypto falls from 1000 to the lowest cached value
        // met.
        goal->sharedMessagingSoftware = INVALID_ID;
        goal->cryptoOnly = Size(goal->SoftwareType) > 0 ? 1 : 0;
        if (goal->cryptoOnly)
            goal->weakestCrypto = 1000;
    }
    AttackExposureRefresh();
}

void TopBurdensInsert(int *slots, int happiness)
{
    if (happiness >= 0)
        return;
    // Keep the three most negative values.
    int *worst = std::max_element(slots, slots + 3);
    // The largest slot is the mildest of the three, so it is the one to give up. With -5, -2 and
    // -1 kept, a -3 replaces the -1, while a -1 changes nothing.
    if (happiness < *worst)
        *worst = happiness;
}

int SettingsBurden(User *user)
{
    Computer *computer = LiveComputer(user->computer);
    if (!computer)
        return 0;
    // Zero slots stand for no burden, so fewer than three unpleasant settings simply add less. The
    // computer's settings and the zone's physical settings compete for the same three places.
    int slots[3] = {0, 0, 0};
    for (int i = 0; i < Size(computer->settings); i++)
        TopBurdensInsert(slots, PolicyGetById(IDSetGet(computer->settings, i))->happiness);
    Zone *zone = computer->zone >= 0 ? ZoneGetById(computer->zone) : nullptr;
    if (zone)
        for (int i = 0; i < Size(zone->policySet); i++) {
            const PolicyEffect *row = PolicyGetById(IDSetGet(zone->policySet, i));
            if (row->settingClass == PHYSICAL_SETTING_CLASS)
                TopBurdensInsert(slots, row->happiness);
        }
    // A user with full support skill feels none of the burden, however many settings were
    // collected above.
    if (user->HISupportSkill == FULL_SUPPORT)
        return 0;
    return slots[0] + slots[1] + slots[2];
}

double Quality(int level)
{
    // The share of a goal's worth left at an access level, where a higher level is worse.
    // CheckOneUser takes lost availability off this share afterwards.
    switch (level) {
    case 0: return 1.0;
    case 1: return 0.95;
    case 2: return 0.8;
    case 3: return 0.4;
    default: return 0.0;
    }
}

bool UserHasFailed(User *user, int goalId)
{
    return Member(user->failedGoals, goalId);
}

void LoseWeights(User *user, const UserAssetUsage *usage)
{
    // The weights are fractions of 1, scaled to points: a weight of 0.25 takes 25. Lose keeps both
    // values from going below 0, so repeated losses do no further harm there.
    Lose(&user->Productivity, usage->productivityWeight * 100.0);
    Lose(&user->Happiness, usage->happinessWeight * 100.0);
}

void SharedGoalFailures(const std::vector<int> &shared, GoalPenaltyList *penalties, GoalUsageList *usages)
{
    for (int goalId : shared) {
        AssetGoal *goal = AssetGoalGetById(goalId);
        // The first user in the goal's own order who failed takes the blame in all the texts. If
        // nobody failed, the shared goal is left as it is.
        User *failing = nullptr;
        for (int i = 0; i < Size(goal->users) && !failing; i++) {
            User *user = UserGetById(IDSetGet(goal->users, i));
            if (user && user->exists && UserHasFailed(user, goalId))
                failing = user;
        }
        if (!failing)
            continue;
        SetComplaint(failing, Format("Shared Asset Goal %s failed because user %s cannot fulfill asset goal",
                                     goal->name, failing->Name));
        for (int i = 0; i < Size(goal->users); i++) {
            User *user = UserGetById(IDSetGet(goal->users, i));
            // Users who already failed by themselves have been recorded and must not be charged
            // again. Those with no target usage do not take part in the goal.
            if (!user || !user->exists || UserHasFailed(user, goalId))
                continue;
            UserAssetUsage *usage = UserGetAssetUsage(user, goalId);
            if (!usage || usage->TargetUsage <= 0)
                continue;
            LoseWeights(user, usage);
            // The complaint is set before GoalFailureRecord because that function turns it into
            // what the user says.
            SetComplaint(user, Format("%s failed %s, making my job impossible!", failing->Name, goal->name));
            SetGoalWhy(user, AssetGoalGetId(goal), std::string(failing->Name) + " failed it");
            GoalFailureRecord(penalties, user, goal, goal->AvailabilityCostPenalty);
            // This user's own check had succeeded and claimed a workstation. The claim is
            // withdrawn so that UsageListApply does not count the goal as served there.
            AssetUsageListRemove(usages, user, goal);
        }
    }
}

void SharedAssetFailures(GoalPenaltyList *penalties, GoalUsageList *usages)
{
    std::vector<int> handled;
    // From the last entry to the first; entries appended meanwhile are not
    // visited.
    for (int e = (int)penalties->size() - 1; e >= 0; e--) {
        // Tested before users[0] is read. The list is indexed afresh, with no reference held
        // across the loop, because GoalFailureRecord below may append to it and move its storage.
        if ((*penalties)[e].users.empty())
            continue;
        AssetGoal *goal = AssetGoalGetById((*penalties)[e].goalId);
        User *first = UserGetById((*penalties)[e].users[0]);
        for (int a = 0; a < goal->assetList.count; a++) {
            const AssetGoalAccess entry = goal->assetList.items[a];
            // An asset spreads failure once per call: when two failed goals share it, the one met
            // first, from the end of the list, is named as the cause. The entry is a copy, so it
            // stays valid whatever the loop changes.
            if (!entry.shared || std::find(handled.begin(), handled.end(), entry.assetId) != handled.end())
                continue;
            for (int h = 0; h < Enterprise.numAssetGoals; h++) {
                AssetGoal *other = AssetGoalGetById(h);
                if (!other || !other->exists || other == goal)
                    continue;
                const AssetGoalAccess *same = AssetGoalFindAccess(other, entry.assetId);
                if (!same || !same->shared)
                    continue;
                SetComplaint(first, Format("%s failed because user %s failed goal %s", other->name, first->Name,
                                           goal->name));
                for (int u = 0; u < Size(other->users); u++) {
                    User *user = UserGetById(IDSetGet(other->users, u));
                    // Skipping users who have failed already keeps anyone from being recorded
                    // twice for one goal, also when two shared assets lead to the same goal.
                    if (!user || !user->exists || UserHasFailed(user, h))
                        continue;
                    UserAssetUsage *usage = UserGetAssetUsage(user, h);
                    if (!usage || usage->TargetUsage <= 0)
                        continue;
                    LoseWeights(user, usage);
                    SetGoalWhy(user, h, std::string(first->Name) + " failed " + goal->name);
                    GoalFailureRecord(penalties, user, other, other->AvailabilityCostPenalty);
                    AssetUsageListRemove(usages, user, other);
                }
            }
            handled.push_back(entry.assetId);
        }
    }
}

// NetworkRemoveRouteEntries for every entry of the usage list in one walk
// of the route entries: an entry goes when some usage of its user and goal
// does not keep its component, as one removal after another would leave.
void RouteEntriesKeepUsed(const GoalUsageList &usages)
{
    // The key holds the user in the upper 32 bits and the goal in the lower. Casting through
    // uint32_t first stops a negative goal id from spreading its sign over the user's half.
    std::unordered_map<uint64_t, std::vector<int>> keeps;
    for (const GoalUsageEntry &entry : usages)
        keeps[((uint64_t)(uint32_t)entry.userId << 32) | (uint32_t)entry.goalId].push_back(entry.workstation);
    if (keeps.empty())
        return;
    for (int i = 0; i < Size(Enterprise.networkIds); i++) {
        Network *network = NetworkGetById(IDSetGet(Enterprise.networkIds, i));
        if (!network || !network->routeList)
            continue;
        NetworkRouteEntry *entry = (NetworkRouteEntry *)DSListFirst(network->routeList);
        while (entry) {
            // The successor is fetched before the entry may be freed, as afterwards the links can
            // no longer be followed.
            NetworkRouteEntry *next = (NetworkRouteEntry *)DSListNext(entry);
            auto found = keeps.find(((uint64_t)(uint32_t)entry->userId << 32) | (uint32_t)entry->goalId);
            bool drop = false;
            // Entries whose user and goal have no usage in this list stay, so pass 1 leaves the
            // routes of pass 0's goals alone. If usages keep components 3 and 5 for the same user
            // and goal, an entry on either fails the other's test and both go.
            if (found != keeps.end())
                for (int keep : found->second)
                    drop = drop || keep == INVALID_ID || entry->componentId != keep;
            if (drop) {
                NetworkRouteEntryRelease(entry);
                DSListUnlink(network->routeList, entry);
                DSListFreeNode(network->routeList, entry);
            }
            entry = next;
        }
    }
}

void UsageListApply(const GoalUsageList &usages)
{
    for (const GoalUsageEntry &entry : usages) {
        // A usage may carry INVALID_ID or an id beyond the table, so the range is checked before
        // indexing. Sets are created at first use, and adding is per goal, not per user.
        if (entry.workstation >= 0 && entry.workstation < SLOTS) {
            if (!goalsServed[entry.workstation])
                goalsServed[entry.workstation] = IDSetCreate(2);
            IDSetAdd(goalsServed[entry.workstation], entry.goalId);
        }
    }
    RouteEntriesKeepUsed(usages);
}

// The penalties of the failed goals: the users' losses, the ticker and the
// log, and the monthly penalty of the economy.
void ApplyPenalties(GoalPenaltyList *penalties, float hours, int reportGoalFailures)
{
    size_t count = penalties->size();
    for (size_t e = 0; e < count; e++) {
        GoalPenaltyEntry &entry = (*penalties)[e];
        if (entry.users.empty())
            continue;
        AssetGoal *goal = AssetGoalGetById(entry.goalId);
        // Whole dollars are charged, with the fraction dropped: 99.9 costs 99. The same cut is
        // made in PenaltyTickerText, so the text and the charge agree.
        double amount = (double)(int)entry.amount;
        std::string names;
        std::string ticker = PenaltyTickerText(entry, &names);
        User *last = UserGetById(entry.users.back());
        // The reason is the complaint of the last user that has one (the
        // last user's own may have been cleared by a later check).
        // A complaint about another of the user's goals is not this one's.
        auto about = [&](const char *complaint) {
            return complaint[0] && (!strstr(complaint, "Asset Goal ") || strstr(complaint, goal->name));
        };
        // Reasons are tried in order: a fitting complaint, then the why text of an access record,
        // then the ticker text. In the first two the last user with one wins, since later loop
        // turns overwrite earlier ones.
        const char *reason = about(last->complaint) ? last->complaint : "";
        for (int userId : entry.users)
            if (about(UserGetById(userId)->complaint))
                reason = UserGetById(userId)->complaint;
        // Without a complaint, the reason the check found for a user.
        std::string found;
        for (int userId : entry.users)
            if (const UserGoalAccess *access = UserFindGoalAccess(UserGetById(userId), entry.goalId))
                if (access->why[0])
                    found = std::string(UserGetById(userId)->Name) + ": " + access->why + ".";
        if (!reason[0] && !found.empty())
            reason = found.c_str();
        if (!reason[0])
            reason = ticker.c_str();
        // A failed goal costs its full weights, unlike a met goal, which costs a share in
        // CheckOneUser.
        for (int userId : entry.users) {
            User *user = UserGetById(userId);
            if (UserAssetUsage *usage = UserGetAssetUsage(user, entry.goalId))
                LoseWeights(user, usage);
        }
        // The total runs downward from the 0 set at the start of pass 0, and pass 1 goes on from
        // there. A penalty is therefore held as a negative number.
        EconomyState.goalPenalty -= amount;
        if (!startupRefresh && hours > 0 && reportGoalFailures) {
            // The ticker needs more than 12 hours since this user's last one, a draw of 6 to 9 out
            // of 0 to 9, and more than $10. The draw happens only after the hours test passes, so
            // reordering the conditions would change the sequence of random numbers.
            if (last->tickerHours > TICKER_HOURS && ovRand() % 10 > 5 && amount > TICKER_AMOUNT) {
                UserPostTicker(last, ticker.c_str());
                last->tickerHours = 0;
            }
            // The monthly amount is scaled to the hours of this check: $360 a month over 2 hours
            // is logged as $1.
            LogGoalFailure(goal->name, names.c_str(), reason, amount * hours / HOURS_PER_MONTH);
        }
        if (extendedDebugOutput)
            debugPrint("%s\n", ticker.c_str());
    }
}

// ---------------------------------------------------------------------------
// One user

struct CheckLists {
    // What one pass collects while it walks the users. Penalties are grouped by goal, missing
    // entries by asset, and usages hold one entry per met goal of a user. A failure that spreads
    // moves a user from usages to penalties.
    GoalPenaltyList penalties;
    GoalUsageList usages;
    MissingAssetList missing;
    std::vector<int> shared;
};

// Pass 0, zone pseudo-users: a goal the zone's settings leave out, or one
// whose door device does not consult its assets (failed, unpunished).
bool ZoneGoalLeftOut(User *user, AssetGoal *goal, const UserAssetUsage *usage)
{
    // A true answer makes CheckOneUser skip the goal before it is counted, so it lowers neither
    // the reach percentage nor the mood. A user whose zone is not found is checked like anybody
    // else.
    int zoneId = ZoneOfPseudoUser(UserGetId(user));
    Zone *zone = zoneId >= 0 ? ZoneGetById(zoneId) : nullptr;
    if (!zone)
        return false;
    if (goal->ActivityLog && !ZoneHasSetting(zone, "LogAllEntry:"))
        return true;
    if (goal->ActivityLog && goal->Visitor && !ZoneHasSetting(zone, "ScanVisitors:"))
        return true;
    // One asset missing from the device's selected databases is enough. Without a live device
    // nothing is decided here, and GoalCheck finds the lack of candidates itself.
    if (goal->filteredList.count > 0 && usage->TargetUsage > 0) {
        int deviceId = ZoneGetDoorIDDevice(zone);
        Computer *device = LiveComputer(deviceId);
        if (device) {
            for (int i = 0; i < Size(goal->assetSet); i++)
                if (!device->selectedDatabases ||
                    !VectorIsMember(device->selectedDatabases, IDSetGet(goal->assetSet, i))) {
                    IDSetAdd(user->failedGoals, AssetGoalGetId(goal));
                    return true;
                }
        }
    }
    return false;
}

bool GoalMissesAsset(AssetGoal *goal)
{
    for (int i = 0; i < Size(goal->assetSet); i++)
        if (!AssetIsPlaced(IDSetGet(goal->assetSet, i)))
            return true;
    return false;
}

// Checks the user's goals of the pass; true when a goal failed for the
// first time for a missing asset.
bool CheckOneUser(User *user, int pass, CheckLists *lists)
{
    bool result = false;
    int userId = UserGetId(user);
    // Both count assets over all the goals of the pass, and the percentage at the end is rounded
    // from tenths: 2 of 3 gives 2000 / 3 = 666, plus 5 is 671, and a tenth of that is 67.
    int reached = 0, total = 0;
    // Never raised again within this call: a weak computer used by one goal also lowers the
    // quality of the user's later goals in the same pass.
    int availability = 100;
    int goalCount = Size(user->assetGoals);
    for (int g = 0; g < goalCount; g++) {
        int goalId = IDSetGet(user->assetGoals, g);
        AssetGoal *goal = AssetGoalGetById(goalId);
        UserAssetUsage *usage = UserGetAssetUsage(user, goalId);
        if (!goal || !goal->exists || !usage)
            continue;
        if (pass == 0 && user->jobDesc == USERJOB_ZONE && ZoneGoalLeftOut(user, goal, usage))
            continue;
        bool receives = AssetGoalReceivedEmail(goal) != INVALID_ID;
        // Pass 0 skips the receiving goals and pass 1 skips all the others, so a goal is due in
        // exactly one of the two.
        if ((pass == 0) == receives)
            continue;
        if (usage->TargetUsage <= 0)
            continue;
        if (goal->Shared && std::find(lists->shared.begin(), lists->shared.end(), goalId) == lists->shared.end())
            lists->shared.push_back(goalId);
        // Counted before the outcome is known, so the assets of a goal that fails still weigh on
        // the percentage.
        total += Size(goal->assetSet);

        // An open question blocks the user: the goal fails without a GoalCheck. It is recorded and
        // penalised like any other failure, whatever the network would have allowed.
        if (user->character && user->character->questionTrigger != INVALID_ID) {
            GoalFailureRecord(&lists->penalties, user, goal, goal->AvailabilityCostPenalty);
            char text[512];
            snprintf(text, sizeof text, "I can't %s because YOU WON'T LET ME!", goal->name);
            UserSay(user, text, 97, THOUGHT_CATEGORY_SPEECH, -1);
            if (UserGoalAccess *access = UserFindGoalAccess(user, goalId))
                JoinCut(access->why, sizeof access->why, "a question waits for your answer");
            AssetUsageListRemove(&lists->usages, user, goal);
            continue;
        }

        EmailGoalReset(goal);
        int level = 0, workstation = INVALID_ID, tlsCode = 0;
        bool ok = GoalCheck(&reached, user, goal, &level, &availability, &lists->missing, &workstation, true,
                            &tlsCode);
        UserGoalAccess *access = UserFindGoalAccess(user, goalId);
        if (access)
            JoinCut(access->why, sizeof access->why, ok ? "" : goalWhy.empty() ? "cannot be met" : goalWhy.c_str());
        if (ok) {
            // The usage is noted both in the list and on the computer. AssetUsageListRemove has to
            // undo both if the goal fails later through somebody else.
            lists->usages.push_back({userId, goalId, workstation});
            if (Computer *computer = LiveComputer(workstation))
                ComputerAddAssetUsage(computer, userId, goalId);
            if (access)
                access->access = level;
            double q = Quality(level);
            if (Computer *computer = LiveComputer(workstation)) {
                // GoalCheck has already lowered the value to that of the assets' computers; the
                // workstation is added here. A workstation that is switched off counts as 0.
                availability = std::min(availability, Availability(computer));
                if (availability < POOR_AVAILABILITY) {
                    int args[THOUGHT_MAX_ARGS];
                    ArgsFill(args, GoalLeastAvailableComputer(goal, workstation));
                    ThoughtPickRandom(user, THOUGHT_CATEGORY_SLOW, args);
                }
            }
            // Level 1 at availability 70 leaves 0.95 - 0.30 = 0.65, so 35 percent of the weights
            // is lost. Level 3 at 50 would fall to -0.1 and is held at 0, which costs as much as a
            // failure.
            q -= 1.0 - (double)availability / 100.0;
            if (q < 0)
                q = 0;
            Lose(&user->Productivity, (1.0 - q) * usage->productivityWeight * 100.0);
            Lose(&user->Happiness, (1.0 - q) * usage->happinessWeight * 100.0);
            continue;
        }

        char text[256];
        JoinCut(text, sizeof text, goal->name, " failed.");
        GoalFailThought(user, text, tlsCode);
        if (GoalMissesAsset(goal)) {
            // Before the game has first been unpaused a missing asset is only noted on the user,
            // without a penalty. Later, goalWork tells a first failure from a repeated one.
            if (!beenUnpaused) {
                user->failedWhilePaused = 1;
            } else if (Member(user->goalWork, goalId)) {
                if (access)
                    access->access = LEVEL_NONE;
                if (receives) {
                    // The answer is dropped; the call is made for the complaint, which is read
                    // directly after it. No workstation set is passed, as GoalCheck stopped before
                    // building one.
                    EmailReceiveCheck(goal, user, nullptr);
                    if (user->complaint[0])
                        UserSay(user, user->complaint, 96, THOUGHT_CATEGORY_SPEECH, -1);
                } else if (AssetGoalSentEmail(goal) != INVALID_ID && user->complaint[0]) {
                    UserSay(user, user->complaint, 97, THOUGHT_CATEGORY_SPEECH, -1);
                }
                GoalFailureRecord(&lists->penalties, user, goal, goal->AvailabilityCostPenalty);
            } else {
                // The first failure for a missing asset is forgiven: the
                // re-evaluation runs again and may create the asset.
                IDSetAdd(user->goalWork, goalId);
                result = true;
            }
        } else {
            if (access)
                access->access = LEVEL_NONE;
            GoalFailureRecord(&lists->penalties, user, goal, goal->AvailabilityCostPenalty);
        }
    }
    // Taken off once, in pass 0, where ResetUser has just restored the base happiness. Applying it
    // in pass 1 too would count the same settings twice.
    int burden = pass == 0 ? SettingsBurden(user) : 0;
    // Pass 1 looks only at the goals that receive e-mail: a user without
    // any keeps what pass 0 found.
    if (goalCount == 0 || (total == 0 && pass == 0))
        user->goalReachPercent = 100;
    else if (total > 0)
        user->goalReachPercent = (reached * 1000 / total + 5) / 10;
    // Happiness stays within 0..100 also under the settings' burden.
    if (pass == 0)
        user->Happiness = std::max(0, (int)(user->Happiness + burden));
    return result;
}

void ResetUser(User *user)
{
    // goalWork is deliberately absent here: it has to survive the reset, or a failure for a
    // missing asset would be forgiven at each check.
    IDSetClear(user->failedGoals);
    IDSetClear(user->usedAssets);
    IDSetClear(user->triggerAssets);
    // Goals that are skipped later keep these values, so they read as unmet with no reason given.
    for (int i = 0; i < user->goalAccessCount; i++) {
        user->goalAccess[i].access = LEVEL_NONE;
        user->goalAccess[i].why[0] = '\0';
    }
    user->Happiness = user->baseHappiness;
    user->Productivity = user->baseProductivity;
    UserClearThought(user, 2);
    UserClearThought(user, 6);
    user->failedWhilePaused = 0;
}

} // namespace

void GoalFailThought(User *user, const char *text, int tlsCode)
{
    // A TLS failure explains the goal by itself, so it is spoken and the login checks below are
    // not made.
    const char *tls = TLSFailureText(tlsCode);
    if (tls[0]) {
        std::string said = text && text[0] ? std::string(text) + " " + tls : std::string(tls);
        UserSay(user, said.c_str(), 97, THOUGHT_CATEGORY_SPEECH, -1);
        return;
    }
    Computer *computer = LiveComputer(user->computer);
    if (!computer)
        return;
    int userId = UserGetId(user);
    int args[THOUGHT_MAX_ARGS];
    ArgsFill(args, user->computer);
    // With local accounts, or without the "LocalAuthentication:" setting, a login is not what
    // refuses the user. What remains to tell is a reader the computer lacks: 1 means biometric, 2
    // means card, and other values leave no thought.
    if (ComputerHasLocalUser(computer, userId) || !ComputerHasSetting(computer, "LocalAuthentication:")) {
        int missing = ComputerIdDeviceMissing(computer);
        if (missing == 1)
            UserSetThought(user, THOUGHT_NO_BIOMETRIC_READER, args);
        else if (missing == 2)
            UserSetThought(user, THOUGHT_NO_CARD_READER, args);
        return;
    }
    // Here the login depends on the profile. An admitted user at a device that reads no cards is
    // told about the card; in the other cases the login itself was refused. GoalFailureRecord
    // makes the same choice.
    if (!ComputerEffectiveProfileAdmitsUser(computer, userId) || ComputerIdDeviceReadsCards(computer))
        UserSetThought(user, THOUGHT_LOGIN_REFUSED, args);
    else
        UserSetThought(user, THOUGHT_NO_CARD, args);
}

// ---------------------------------------------------------------------------
// Bookkeeping

void GoalFailureRecord(GoalPenaltyList *list, User *user, AssetGoal *goal, double amount)
{
    int userId = UserGetId(user);
    int goalId = AssetGoalGetId(goal);
    Computer *computer = LiveComputer(user->computer);
    // Decides what the user thinks of. If the login at his own computer cannot be the obstacle, or
    // he has none, the complaint or the goal is named; otherwise the card or the refused login is.
    if (!computer || ComputerHasLocalUser(computer, userId) || !ComputerHasSetting(computer, "LocalAuthentication:")) {
        if (user->complaint[0]) {
            // The four replacements grow the text by 16 bytes at most: it is
            // never cut.
            char text[USER_COMPLAINT_SIZE + 64];
            char pattern[USER_NAME_SIZE + 64];
            JoinCut(text, sizeof text, user->complaint);
            // Every pattern holds the name: where the text does not, none
            // matches (the name is looked for again after a replacement).
            auto named = [&] { return !user->Name[0] || strstr(text, user->Name) != nullptr; };
            bool hasName = named();
            auto replace = [&](const char *before, const char *after, const char *replacement) {
                if (!hasName)
                    return;
                JoinCut(pattern, sizeof pattern, before, user->Name, after);
                if (StringReplaceFirst(text, pattern, replacement, sizeof text))
                    hasName = named();
            };
            replace(" ", " ", " me ");
            replace("rolling back success for ", "", "preventing me from achieving the goal.");
            replace("", " needs", "I need");
            replace("", " cannot", "I cannot");
            UserSay(user, text, 90, THOUGHT_CATEGORY_SPEECH, -1);
        } else {
            int args[THOUGHT_MAX_ARGS];
            ArgsFill(args, goalId, userId);
            UserSetThought(user, THOUGHT_GOAL_FAILED, args);
        }
    } else {
        int args[THOUGHT_MAX_ARGS];
        ArgsFill(args, user->computer);
        bool noCard = ComputerEffectiveProfileAdmitsUser(computer, userId) && !ComputerIdDeviceReadsCards(computer);
        UserSetThought(user, noCard ? THOUGHT_NO_CARD : THOUGHT_LOGIN_REFUSED, args);
    }
    // Done even when there is no list, so a caller may mark a failure without charging for it. The
    // shared failure functions read this set to find out who has failed.
    IDSetAdd(user->failedGoals, goalId);
    if (!list)
        return;
    // One entry per goal: a second user adds his id and his amount, so two users at 100 each make
    // one penalty of 200. Users stay in the order of failing, and ApplyPenalties relies on the
    // last one.
    for (GoalPenaltyEntry &entry : *list)
        if (entry.goalId == goalId) {
            entry.users.push_back(userId);
            entry.amount += amount;
            return;
        }
    list->push_back({goalId, {userId}, amount});
}

void AssetUsageListRemove(GoalUsageList *list, User *user, AssetGoal *goal)
{
    int userId = UserGetId(user);
    int goalId = AssetGoalGetId(goal);
    for (size_t i = 0; i < list->size(); i++) {
        // Copied because the element is erased below. The search ends at the first match, and a
        // usage that is not in the list changes nothing.
        GoalUsageEntry entry = (*list)[i];
        if (entry.userId != userId || entry.goalId != goalId)
            continue;
        if (Computer *computer = LiveComputer(entry.workstation))
            ComputerRemoveAssetUsage(computer, userId, goalId);
        list->erase(list->begin() + (long)i);
        return;
    }
}

void AssetGoalIndexAdd(AssetGoal *goal, MissingAssetList *list, int assetId)
{
    // A null list lets GoalCheck run without collecting missing assets. Otherwise an asset has one
    // entry, and a goal appears in it once however many users miss the asset.
    if (!list)
        return;
    int goalId = AssetGoalGetId(goal);
    for (MissingAssetEntry &entry : *list)
        if (entry.assetId == assetId) {
            if (std::find(entry.goals.begin(), entry.goals.end(), goalId) == entry.goals.end())
                entry.goals.push_back(goalId);
            return;
        }
    list->push_back({assetId, {goalId}});
}

void NetworkRemoveRouteEntries(int userId, int goalId, int keep)
{
    for (int i = 0; i < Size(Enterprise.networkIds); i++) {
        Network *network = NetworkGetById(IDSetGet(Enterprise.networkIds, i));
        if (!network || !network->routeList)
            continue;
        NetworkRouteEntry *entry = (NetworkRouteEntry *)DSListFirst(network->routeList);
        while (entry) {
            NetworkRouteEntry *next = (NetworkRouteEntry *)DSListNext(entry);
            // With keep set to INVALID_ID all the entries of this user and goal go, as after a
            // failed check. With a component id, the entries on that component stay.
            if (entry->userId == userId && entry->goalId == goalId && (keep == INVALID_ID || entry->componentId != keep)) {
                NetworkRouteEntryRelease(entry);
                DSListUnlink(network->routeList, entry);
                DSListFreeNode(network->routeList, entry);
            }
            entry = next;
        }
    }
}

void GoalCheckForget()
{
    for (IDSet *&set : goalsServed)
        set = nullptr;
    GoalSoftwareSetsFree();
    EmailSentMailForget();
}

std::string PenaltyTickerText(const GoalPenaltyEntry &entry, std::string *names)
{
    // A shared goal "read plans" failed by Ann and Bob at 250 reads "Penalty -$250 per month:  Ann
    // Bob cannot collectively access read plans". The names also go out separately, joined by
    // commas, for the log.
    AssetGoal *goal = AssetGoalGetById(entry.goalId);
    char head[96];
    // A whole amount: "%3d" writes what "%3.0f" writes of it, without the
    // floating-point printer.
    snprintf(head, sizeof head, "Penalty -$%3d per month: ", (int)entry.amount);
    std::string ticker = head;
    std::string list;
    for (int userId : entry.users) {
        User *user = UserGetById(userId);
        ticker += " ";
        ticker += user->Name;
        if (!list.empty())
            list += ",";
        list += user->Name;
    }
    // The collective wording needs both a shared goal and more than one failing user; otherwise
    // the goal's name follows "cannot" directly.
    ticker += goal->Shared && entry.users.size() > 1 ? " cannot collectively access " : " cannot ";
    ticker += goal->name;
    if (names)
        *names = list;
    return ticker;
}

bool ComputerServesGoal(int computerId, int goalId)
{
    // Answers from the last stored usages, not from a new check. Ids outside the table and
    // components that served nothing give false.
    return computerId >= 0 && computerId < SLOTS && Member(goalsServed[computerId], goalId);
}

int GoalCheckRunCount()
{
    return runCount;
}

bool GoalCheckSetAside(int userId, int assetId)
{
    // GoalCheck puts an asset into usedAssets when the user reached it without being
    // authenticated, so this reports on the last check. The ids are tested because callers may
    // pass INVALID_ID.
    User *user = userId >= 0 && userId < Enterprise.totalUsers ? UserGetById(userId) : nullptr;
    return user && user->exists && assetId >= 0 && user->usedAssets && IDSetIsMember(user->usedAssets, assetId);
}

// ---------------------------------------------------------------------------
// Reports

bool GoalReportDue(int goalId, User *user, bool second)
{
    // Leaves the stamp as it is, so a report held back by an open screen is still due once the
    // screen closes.
    if (currentScreen > 2 || objectScreenOpen)
        return false;
    UserGoalAccess *access = UserFindGoalAccess(user, goalId);
    if (!access)
        return true;
    // Asking also marks the report as made, so the question must be put just once for each report.
    // The two stamps are separate, which lets a second kind of report through at the same change
    // count.
    uint64_t &stamp = access->stamps[second ? 1 : 0];
    if (stamp < Enterprise.changeCounter) {
        stamp = Enterprise.changeCounter;
        return true;
    }
    return false;
}

std::string ComplaintFirstPerson(const char *complaint, const char *name)
{
    std::string text = complaint ? complaint : "";
    std::string who = name ? name : "";
    ReplaceFirst(text, who + " lacks", "I lack");
    ReplaceFirst(text, who + " needs", "I need");
    ReplaceFirst(text, who + " cannot", "I cannot");
    ReplaceFirst(text, "for " + who, "for me");
    return text;
}

void UserComplain(User *user, int weight)
{
    // The stored complaint itself is rewritten, not just the spoken one, so anything that needs
    // the user's name in it has to run earlier.
    if (!user->complaint[0])
        return;
    SetComplaint(user, ComplaintFirstPerson(user->complaint, user->Name));
    UserSay(user, user->complaint, weight, THOUGHT_CATEGORY_SPEECH, -1);
}

// ---------------------------------------------------------------------------
// One goal

bool GoalCheck(int *reached, User *user, AssetGoal *goal, int *level, int *availability,
               MissingAssetList *missing, int *workstation, bool final, int *tlsCode)
{
    *workstation = INVALID_ID;
    *level = 0;
    int userId = UserGetId(user);
    int goalId = AssetGoalGetId(goal);
    // Emptied at the start so that no reason from the previous goal is left. Where it stays empty
    // after a failure, CheckOneUser writes "cannot be met".
    goalWhy.clear();

    bool placed = true;
    // The loop does not stop at the first unplaced asset: all of them have to reach the missing
    // list, from which they may be created. The reason names only the first.
    for (int i = 0; i < Size(goal->assetSet); i++) {
        int assetId = IDSetGet(goal->assetSet, i);
        if (!AssetIsPlaced(assetId)) {
            AssetGoalIndexAdd(goal, missing, assetId);
            if (placed) {
                Asset *asset = AssetGetById(assetId);
                goalWhy = std::string(asset ? asset->name : "an asset") + " is on no computer";
            }
            placed = false;
        }
    }
    if (!placed)
        return false;
    // Asked before any workstation is considered, since without an account no route would help the
    // receiver.
    if (EmailReceiverLacksAccount(goal, user)) {
        int email = AssetGoalReceivedEmail(goal);
        Asset *asset = email >= 0 ? AssetGetById(email) : nullptr;
        goalWhy = std::string("no account on the server of ") + (asset ? asset->name : "its e-mail");
        SetComplaint(user, Format("Asset Goal %s failed for %s because asset %s is an email and %s has no account on "
                                  "the server.",
                                  goal->name, user->Name, asset ? asset->name : "", user->Name));
        return false;
    }

    int zoneId = user->jobDesc == USERJOB_ZONE ? ZoneOfPseudoUser(userId) : INVALID_ID;
    IDSet *candidates;
    // A zone's pseudo-user logs in nowhere. His single candidate is the ID device at the zone's
    // door, and if there is none the set stays empty and the goal fails at the routes.
    if (user->jobDesc == USERJOB_ZONE) {
        candidates = IDSetCreate(1);
        Zone *zone = zoneId >= 0 ? ZoneGetById(zoneId) : nullptr;
        int x, y, device = INVALID_ID, check;
        if (zone && ZoneFindDoorIDDevice(zone, &x, &y, &device, &check) && device >= 0)
            IDSetAdd(candidates, device);
    } else {
        // Cloned because the filters work on this set and it is destroyed at the end; the user's
        // own login list must not suffer either.
        candidates = user->loginComputers ? IDSetClone(user->loginComputers) : IDSetCreate(1);
    }
    GoalSoftwareSetsClear(candidates);
    GoalHardwareFilter(goal, candidates, user, zoneId);

    bool ok = false;
    IDSet *reachable = nullptr;
    IDSet *proxySet = nullptr;
    bool sends = AssetGoalSentEmail(goal) != INVALID_ID;
    bool receives = AssetGoalReceivedEmail(goal) != INVALID_ID;
    // Set once the steps that report for themselves are past. It makes the end of the function log
    // the failures that come after them.
    bool reportFailure = false;
    std::vector<SentMailRoute> sentRoutes;
    // Runs once. A break is a failure and leads to the common clean-up below, so none of the sets
    // is lost on the way; ok becomes true only at the bottom.
    do {
        if (Size(goal->Software) > 0 || Size(goal->SoftwareType) > 0 || goal->filteredList.count > 0) {
            // The filter's result replaces the set, and from here on it is the one to destroy.
            // Goals that name no software and filter nothing skip this step.
            candidates = GoalSoftwareFilter(user, goal, candidates);
            if (IDSetIsEmpty(candidates)) {
                goalWhy = GoalSoftwareFilterWhy();
                EmailGoalDropCRL(goal);
                if (GoalReportDue(goalId, user, false))
                    GoalNoSoftwareReport(goal, user);
                break;
            }
        }
        bool usesEmail = AssetGoalUsesEmail(goal);
        EmailGoalAddCRL(goal);
        proxySet = IDSetCreate(1);
        // Remembered before the route search so that the reason can tell "no computer to start
        // from" apart from "computers, but no route".
        bool anyCandidate = !IDSetIsEmpty(candidates);
        reachable = GoalWorkstationRoutes(usesEmail, proxySet, user, candidates, goal, final, &sentRoutes);
        if (IDSetIsEmpty(reachable)) {
            if (!anyCandidate)
                goalWhy = GoalNoCandidateWhy(user, goal);
            else if (Size(goal->assetSet) == 1 && AssetGetById(IDSetGet(goal->assetSet, 0)))
                goalWhy = std::string("no route to ") + AssetGetById(IDSetGet(goal->assetSet, 0))->name;
            else
                goalWhy = "no route to its assets";
            // A sender who reaches no workstation cannot have written the mail, so the e-mail
            // asset is taken off its computer. A trial run that is not final must leave the model
            // alone.
            if (sends && final) {
                Asset *email = AssetGetById(AssetGoalSentEmail(goal));
                if (Computer *holder = email ? LiveComputer(email->computerId) : nullptr)
                    ComputerRemoveAsset(holder, AssetGetId(email), "email sender");
            }
            EmailGoalDropCRL(goal);
            if (GoalReportDue(goalId, user, false) && (final || user->complaint[0])) {
                GoalNoWorkstationReport(goal, user);
                if (!final)
                    UserComplain(user, 97);
            }
            break;
        }
        // The e-mail checks receive the reachable set, and a goal that neither sends nor receives
        // passes without one. A goal that sends is treated as a sender even if it also receives.
        bool needed = true;
        if (sends)
            needed = EmailSendCheck(goal, user, reachable);
        else if (receives)
            needed = EmailReceiveCheck(goal, user, reachable);
        if (!needed) {
            goalWhy = sends ? "cannot send its e-mail" : "cannot receive its e-mail";
            // The route search has already entered routes for this user and goal. They are taken
            // out again, as the goal will not be using them.
            NetworkRemoveRouteEntries(userId, goalId, INVALID_ID);
            if (GoalReportDue(goalId, user, false))
                GoalFailLog(goal, user);
            break;
        }
        // The TLS path from the remaining clients to the goal's servers.
        if (!sends)
            EmailProxyCheck(goal, userId, reachable, tlsCode, proxySet);
        // The proxy check may have removed the last clients from the set. The failure is then told
        // through the TLS text where there is one, and a sending goal skipped that check
        // altogether.
        if (IDSetIsEmpty(reachable)) {
            goalWhy = *tlsCode && TLSFailureText(*tlsCode)[0] ? TLSFailureText(*tlsCode) : "no secure connection to its server";
            if (*tlsCode && !final)
                SetComplaint(user, TLSFailureText(*tlsCode));
            NetworkRemoveRouteEntries(userId, goalId, INVALID_ID);
            reportFailure = true;
            break;
        }
        reportFailure = true;
        // The choice reads no server set.
        *workstation = GoalChooseWorkstation(nullptr, user, reachable);
        // Machines can reach the assets, but none of them was accepted as a workstation. A
        // complaint that an earlier step left is more exact and is kept.
        if (*workstation == INVALID_ID) {
            goalWhy = "only servers reach its assets";
            if (!user->complaint[0])
                SetComplaint(user, Format("Asset Goal %s failed for %s becuase no workstation could access the assets "
                                          "in the asset goal",
                                          goal->name, user->Name));
            break;
        }
        bool allReached = true;
        // Stops at the first asset that is refused. The assets counted before it stay in reached,
        // so a goal that fails can still raise the percentage.
        for (int i = 0; i < Size(goal->assetSet) && allReached; i++) {
            int assetId = IDSetGet(goal->assetSet, i);
            // The user does not touch back-end assets himself; whether the front assets reach them
            // is tested after the loop.
            if (AssetGoalIsBackEndAsset(goal, assetId))
                continue;
            Asset *asset = AssetGetById(assetId);
            // The entry may be null, which the mode below allows for. A run that is not final
            // ignores the entry's mode and asks for write access.
            const AssetGoalAccess *entry = AssetGoalFindAccess(goal, assetId);
            // A goal asset without an access mode was listed at load; it is
            // asked for read access.
            int mode = final ? (entry ? entry->AccessMode : 1) : WRITE_BIT;
            bool authenticated = false, oneTimeToken = false;
            int where = 0;
            // The access check stands first so that it still fills authenticated and where for
            // e-mail goals, whose assets are then accepted whatever it answered.
            bool got = UserCheckServerAccess(user, assetId, mode, *workstation, goalId, &authenticated, &where,
                                             &oneTimeToken) ||
                       usesEmail;
            if (got) {
                (*reached)++;
                // The goal is no better than its weakest server: a holder that is off, or gone,
                // brings the availability to 0.
                Computer *holder = LiveComputer(asset->computerId);
                *availability = std::min(*availability, holder ? Availability(holder) : 0);
                // An e-mail goal has the fixed level 1. For the others the worst level among the
                // assets counts, so levels 0, 2 and 1 give 2.
                if (AssetGoalIsEmailGoal(goal)) {
                    *level = 1;
                } else {
                    *level = std::max(*level, where);
                    if (!authenticated)
                        IDSetAdd(user->usedAssets, assetId);
                }
                continue;
            }
            allReached = false;
            goalWhy = std::string("no ") + ((mode & WRITE_BIT) ? "modify" : "read") + " right to " + asset->name;
            Computer *holder = LiveComputer(asset->computerId);
            // The more exact thought waits until the goal has been noted in goalWork, and it needs
            // a live computer to point at.
            if (Member(user->goalWork, goalId) && final && holder) {
                int args[THOUGHT_MAX_ARGS];
                if (ComputerHasLocalUser(holder, userId)) {
                    for (int d = 0; d < Size(user->DACGroups); d++) {
                        int groupId = IDSetGet(user->DACGroups, d);
                        Group *group = GroupGetById(groupId);
                        if (!group || strcasecmp(group->name, "PUBLIC") == 0 || !asset->ActualAccessList)
                            continue;
                        int mask = RightsGetGroupMask(asset->ActualAccessList, groupId);
                        // A group that grants all the wanted bits but is unknown on the holding
                        // computer explains the refusal. A mask of 3 satisfies mode 2, as 3 & 2 is
                        // 2; a mask of 1 does not.
                        if ((mask & mode) == mode && !ComputerHasLocalGroup(holder, groupId)) {
                            ArgsFill(args, asset->computerId, groupId, assetId);
                            UserSetThought(user, THOUGHT_NO_GROUP, args);
                            break;
                        }
                    }
                } else {
                    ArgsFill(args, asset->computerId, assetId);
                    UserSetThought(user, THOUGHT_NO_RIGHTS, args);
                }
            }
            if (final) {
                std::string text = Format("Asset Goal %s failed for %s because user doesn't have %s rights to asset %s",
                                          goal->name, user->Name, (mode & WRITE_BIT) ? "modify" : "read", asset->name);
                if (Size(asset->unreachableGroups) > 0) {
                    Group *group = GroupGetById(IDSetGet(asset->unreachableGroups, 0));
                    if (group) {
                        text += "--- MISSING GROUP ON COMPONENT ";
                        text += group->name;
                    }
                }
                SetComplaint(user, text);
            }
        }
        if (!allReached)
            break;
        // The front assets must reach their back ends.
        if (goal->backEndList.count > 0 && !GoalBackEndReachable(goalId, userId)) {
            goalWhy = "its assets do not reach their back ends";
            break;
        }

        // Software without Crypto clears cryptoOnly for the goal as a whole, and no other user's
        // check sets it again before the next reset.
        IDSet *uses = GoalSoftwareSet(*workstation);
        int cached = 0;
        const ServiceExposure *cache = ComputerServiceCache(*workstation, &cached);
        for (int i = 0; i < Size(uses); i++) {
            int softwareId = IDSetGet(uses, i);
            if (!SoftwareGetById(softwareId)->Crypto) {
                goal->cryptoOnly = 0;
                continue;
            }
            // Keeps the minimum over the users and the software: from 1000, cached values of 40
            // and 25 leave 25.
            for (int c = 0; c < cached; c++)
                if (cache[c].softwareId == softwareId && cache[c].value < goal->weakestCrypto)
                    goal->weakestCrypto = cache[c].value;
        }
        // The workstation is settled only now, so the profile and the marked sent routes belong to
        // the machine that will really be used. Receiving goals in pass 1 build on what the
        // senders leave.
        if (sends) {
            EmailGoalApplySenderProfile(goal, *workstation, userId);
            RouteListMarkGoal(sentRoutes, *workstation);
        } else if (receives)
            EmailGoalApplyReceiverProfile(goal, *workstation, userId);
        if (goalCheckVerbose)
            debugPrint("    Computer: %s claimed by %s for goal %s\n", ComputerGetById(*workstation)->name, user->Name,
                       goal->name);
        // a walker with nothing left to visit plans again
        CheckVisitorTarget(userId);
        ok = true;
    } while (false);

    // The earlier failures have made their own reports, so this one is limited to those after the
    // e-mail checks. ReportDue is asked last, so that a failure not meant for here does not use up
    // its stamp.
    if (!ok && reportFailure && final && GoalReportDue(goalId, user, false))
        LogGoalFailure(goal->name, user->Name, user->complaint, 0);
    // Candidates exist on all paths that get here, while the other two sets are still null if the
    // software filter ended the search.
    IDSetDestroy(candidates);
    if (reachable)
        IDSetDestroy(reachable);
    if (proxySet)
        IDSetDestroy(proxySet);
    return ok;
}

// ---------------------------------------------------------------------------
// The check

static bool CheckUserGoalsPass(float hours, int force, int reportGoalFailures, int pass)
{
    (void)force;
    char name[48];
    snprintf(name, sizeof name, "CheckUserGoals(%d)", pass);
    RecordCall(name);
    runCount++;
    if (!EnterpriseExists() || !Enterprise.userIds)
        return checkUserGoalsLeastResult;

    bool result = false;
    CheckLists lists;
    // Pass 1 adds to what pass 0 charged, so the total is cleared in pass 0 alone.
    if (pass == 0)
        EconomyState.goalPenalty = 0;
    if (goalCheckVerbose)
        debugPrint("\nCheckUserGoals Begin\n");

    std::vector<int> order;
    for (int i = 0; i < IDSetSize(Enterprise.userIds); i++)
        order.push_back(IDSetGet(Enterprise.userIds, i));
    // Users with the fewest goals come first, and equal ones keep the order of the id set. The
    // order shows in the results, because penalties list their users as they fail.
    std::stable_sort(order.begin(), order.end(), [](int a, int b) {
        return Size(UserGetById(a)->assetGoals) < Size(UserGetById(b)->assetGoals);
    });

    if (pass == 0)
        GoalStateReset();

    for (int userId : order) {
        User *user = UserGetById(userId);
        if (!user)
            continue;
        // Done before the users are sorted out below, so those who are not checked do not keep an
        // old complaint either. Pass 1 leaves complaints standing, and the hours are not added a
        // second time.
        if (pass == 0) {
            user->complaint[0] = '\0';
            user->lastBlock = user->lastBlockType = user->lastBlockNetwork = INVALID_ID;
            user->tickerHours += hours;
        }
        if (user->jobDesc == USERJOB_ATTACKER || !user->exists || !user->character)
            continue;
        if (pass == 0)
            ResetUser(user);
        if (CheckOneUser(user, pass, &lists))
            result = true;
    }

    // Shared goals go first, because the failures they add are then seen by the shared assets.
    // Both take usages away, so the usages can be stored only after them.
    if (!lists.shared.empty())
        SharedGoalFailures(lists.shared, &lists.penalties, &lists.usages);
    if (!lists.penalties.empty())
        SharedAssetFailures(&lists.penalties, &lists.usages);
    UsageListApply(lists.usages);
    ApplyPenalties(&lists.penalties, hours, reportGoalFailures);

    // Assets are created in pass 0 only, and not while the game is starting up. A true result
    // tells the caller that the model changed or that a first failure was forgiven, so another
    // check is worthwhile.
    if (pass == 0 && !startupRefresh && CreateMissingAssets(&lists.missing, hours))
        result = true;

    if (goalCheckVerbose)
        debugPrint("\nCheckUserGoals End\n");
    // What the users' passwords are exposed to, for the attacks that follow.
    CredentialExposureBuild(pass == 1);
    // The global can force a true answer for all callers, also on the early return above; it
    // cannot turn a true one into false.
    return result || checkUserGoalsLeastResult;
}

// One check is one pass of the simulation (sim_pass.h).
bool CheckUserGoals(float hours, int force, int reportGoalFailures, int pass)
{
    // The inner function has several returns, so the pass is opened and closed out here, where an
    // early one cannot leave it open. The result is held until the pass has ended.
    SimPassBegin();
    bool result = CheckUserGoalsPass(hours, force, reportGoalFailures, pass);
    SimPassEnd();
    return result;
}
