// Bringing one condition up to date: the throttle on game minutes and real
// seconds, the evaluator of each condition kind, the author's dump of every
// condition, and the check at load of the names the conditions use.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/idset.h"
#include "model/vpn_blocks.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/clearance.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/device.h"
#include "model/device_queries.h"
#include "model/domains.h"
#include "model/enterprise.h"
#include "model/group.h"
#include "model/network.h"
#include "model/physical_access.h"
#include "model/policy.h"
#include "model/software.h"
#include "model/ssl_asset_auth.h"
#include "model/pki_records.h"
#include "model/user.h"
#include "model/rights.h"
#include "model/zones.h"
#include "office/characters.h"
#include "office/office.h"
#include "platform/game_rand.h"
#include "scenario/parse_errors.h"
#include "scenario/section_helpers.h"
#include "scenario/value_readers.h"
#include "base/screen_calls.h"
#include "base/fatal.h"
#include "base/java_bridge.h"
#include "sim/economy.h"
#include "sim/attack_routes.h"
#include "sim/it_workload.h"
#include "triggers/trigger_pass.h"
#include "triggers/triggers.h"

// ---- lookups that give none for a missing name

static User *UserNamed(const char *name)
{
    // An empty or null name never reaches UserFind, so an optional name left blank simply gives
    // none.
    int id = name && name[0] ? UserFind(name) : -1;
    User *u = id >= 0 ? UserGetById(id) : nullptr;
    // A row that is found but whose slot is not taken counts as none, so callers need only test
    // the pointer.
    return u && u->slotTaken ? u : nullptr;
}

static Asset *AssetNamed(const char *name)
{
    int id = name && name[0] ? AssetFind(name) : -1;
    Asset *a = id >= 0 ? AssetGetById(id) : nullptr;
    // An asset that no longer exists is treated like an unknown name. The evaluators then leave
    // their truth as RunConditionEvaluator set it before the call.
    return a && a->exists ? a : nullptr;
}

static Zone *ZoneNamed(const char *name)
{
    int id = name && name[0] ? ZoneFind(name) : -1;
    // Zones and networks have no existence test in these lookups; a found id is enough.
    return id >= 0 ? ZoneGetById(id) : nullptr;
}

static Network *NetworkNamed(const char *name)
{
    int id = name && name[0] ? NetworkFind(name) : -1;
    return id >= 0 ? NetworkGetById(id) : nullptr;
}

static Computer *ComputerNamed(const char *name)
{
    int id = name && name[0] ? ComputerFind(name) : -1;
    Computer *c = id >= 0 ? ComputerGetById(id) : nullptr;
    return c && c->exists ? c : nullptr;
}

static Computer *ComputerById(int id)
{
    // The range test comes before the table is read, so a negative id, as on a user without a
    // computer, gives none.
    if (id < 0 || id >= Enterprise.totalComputers)
        return nullptr;
    Computer *c = ComputerGetById(id);
    return c && c->exists ? c : nullptr;
}

static Computer *UserComputer(const User *u) { return u ? ComputerById(u->computer) : nullptr; }
// computerId is read only while the asset is placed; otherwise the asset has no computer, whatever
// the field still holds.
static Computer *AssetComputer(const Asset *a) { return a && a->placed ? ComputerById(a->computerId) : nullptr; }

static Zone *ComputerZone(const Computer *c)
{
    return c && c->zone >= 0 ? ZoneGetById(c->zone) : nullptr;
}

// Gives a goal id or -1. Callers must test for a negative value before they use it as an id or set
// member.
static int GoalNamed(const char *name) { return name && name[0] ? AssetGoalFind(name) : -1; }

bool UserIsStaff(int userId)
{
    if (userId < 0 || userId >= Enterprise.totalUsers)
        return false;
    User *u = UserGetById(userId);
    // Relies on the order of the job enumeration: every job from receptionist to visitor inclusive
    // counts as staff. A job added between these two joins the averages and the "*" conditions.
    return u && u->exists && u->jobDesc >= USERJOB_RECEPTIONIST && u->jobDesc <= USERJOB_VISITOR;
}

// Calls f on staff in the order of Enterprise.userIds and stops as soon as f returns true. A
// search returns its verdict; a sum over everyone, as in EvalAverage, must return false
// throughout.
template <typename F> static void ForEachStaff(F f)
{
    for (int i = 0; i < IDSetSize(Enterprise.userIds); i++) {
        int id = IDSetGet(Enterprise.userIds, i);
        if (UserIsStaff(id) && f(UserGetById(id)))
            return;
    }
}

// Both ends count: with parameters 2 and 5 the values 2 and 5 pass and 6 fails. If the first
// parameter exceeds the second, nothing passes.
static bool InRange(int v, const Condition *c) { return v >= c->Parameter[0] && v <= c->Parameter[1]; }

// Elapsed game time as the clock counts it, in whole minutes: the seconds
// of the minute under way do not count yet.
static int64_t GameSecondsNow() { return (int64_t)GameClock.elapsedSeconds; }

static bool HasSetting(Computer *computer, const char *keyword)
{
    // The keyword is tested here because a condition may carry an empty second text; the result is
    // then plain false.
    return computer && keyword && keyword[0] && ComputerHasSetting(computer, keyword);
}

static bool ZoneSetting(const Zone *zone, const char *keyword)
{
    return zone && keyword && keyword[0] && ZoneHasSetting(zone, keyword);
}

static bool IsMalware(int softwareId)
{
    SoftwareRow *row = softwareId >= 0 ? SoftwareGetById(softwareId) : nullptr;
    // Relies on the malware types standing together at the end of the type numbering: any type
    // from MALWARE_TYPE_FIRST upward counts.
    return row && row->SoftwareType >= MALWARE_TYPE_FIRST;
}

// Counts the malicious entries in the computer's software set. No computer, or one without a
// software set, gives 0, so callers may pass a failed lookup straight in.
static int MalwareOn(Computer *c)
{
    int n = 0;
    if (c && c->software)
        for (int i = 0; i < IDSetSize(c->software); i++)
            if (IsMalware(IDSetGet(c->software, i)))
                n++;
    return n;
}

// Devices of a kind on the network (or in the company), counted as the
// device kinds of link encryptors and VPN gateways are.
static int CountDevices(const Network *network, bool vpn)
{
    int n = 0;
    // A null network means the whole company; kinds 49 and 50 call it that way, 47 and 48 with a
    // network.
    IDSet *set = network ? network->devices : Enterprise.deviceIds;
    for (int i = 0; i < IDSetSize(set); i++) {
        int id = IDSetGet(set, i);
        Device *d = id >= 0 && id < Enterprise.totalDevices ? DeviceGetById(id) : nullptr;
        // A device with a negative zone is left out of the count even though its row exists.
        if (!d || !d->exists || d->zone < 0)
            continue;
        if (vpn ? DeviceIsVpnGateway(id) : DeviceIsLinkEncryptor(d))
            n++;
    }
    return n;
}

// ---- kind 18

static bool AssetAttackHit(const Asset *a, const Condition *c)
{
    int p1 = c->Parameter[0], p2 = c->Parameter[1], p3 = c->Parameter[2];
    // The two 32-bit reason words are joined into one 64-bit set, the second word in the upper
    // half. The same layout goes into mask, which the dump decodes.
    uint64_t reasons = (uint64_t)a->reasonBits[0] | ((uint64_t)a->reasonBits[1] << 32);
    // A positive fourth parameter is a bit filter: one shared bit is enough. With 6 asked for,
    // reasons of 4 pass and reasons of 8 fail. Zero or a negative value turns the filter off.
    if (c->Parameter[3] > 0 && (reasons & (uint64_t)(uint32_t)c->Parameter[3]) == 0)
        return false;
    // Tests whether the span from lowest to highest recorded value of kind k meets the window p2
    // to p3. A lowest value of -1 marks a kind with nothing recorded.
    auto overlaps = [&](int k) {
        int lo = a->attackTable[ATTACK_ROW_LOWEST][k], hi = a->attackTable[ATTACK_ROW_HIGHEST][k];
        if (lo == -1)
            return false;
        // The third test catches a span that encloses the window. For a window of 5 to 7 and a
        // span of 3 to 9, neither 3 nor 9 lies inside, but 7 lies between 3 and 9, so it is a hit.
        return (lo >= p2 && lo <= p3) || (hi >= p2 && hi <= p3) || (p3 >= lo && p3 <= hi);
    };
    // A kind asked for by index is bounded before the table is read; an index past the last kind
    // is simply no hit.
    if (p1 >= 0)
        return p1 < ATTACK_KIND_COUNT && overlaps(p1);
    // A negative first parameter means any kind. This scan takes only kinds whose lowest value is
    // above 0, and the first one that overlaps settles it.
    for (int k = 0; k < ATTACK_KIND_COUNT; k++)
        if (a->attackTable[ATTACK_ROW_LOWEST][k] > 0 && overlaps(k))
            return true;
    return false;
}

static void EvalAssetAttacked(Condition *c)
{
    if (c->ConditionText[0]) {
        Asset *a = AssetNamed(c->ConditionText);
        if (!a)
            return;
        c->truth = AssetAttackHit(a, c);
        // For a named asset the mask is refreshed whether or not the condition holds, so the dump
        // shows the asset's current reasons even beside a false result.
        c->mask = (uint64_t)a->reasonBits[0] | ((uint64_t)a->reasonBits[1] << 32);
        return;
    }
    // Without a name the first asset that hits decides. If none does, mask and EvalAnswer keep
    // what an earlier evaluation left in them.
    for (int i = 0; i < IDSetSize(Enterprise.assetIds); i++) {
        Asset *a = AssetGetById(IDSetGet(Enterprise.assetIds, i));
        if (!a || !a->exists)
            continue;
        if (AssetAttackHit(a, c)) {
            c->truth = 1;
            // This is the asset's position in Enterprise.assetIds, not its id; a reader has to go
            // through IDSetGet to reach the asset.
            c->EvalAnswer = i;
            c->mask = (uint64_t)a->reasonBits[0] | ((uint64_t)a->reasonBits[1] << 32);
            return;
        }
    }
}

// ---- RandomValue

void DrawRandomValue(Condition *c)
{
    int top = c->Parameter[0];
    // Values are drawn from 0 to top inclusive. A top outside 0 to 100000 draws nothing, and
    // clearing truth also drops the pending request for a draw.
    if (top < 0 || top > 100000) {
        c->truth = 0;
        return;
    }
    // Values do not repeat until all top + 1 of them have come up; then the set is emptied and a
    // new round begins.
    if (IDSetSize(c->drawnValues) >= top + 1)
        IDSetClear(c->drawnValues);
    // After the clearing above at least one value is left, so the modulo on the next line never
    // divides by zero.
    int left = top + 1 - IDSetSize(c->drawnValues);
    // Two random results are combined in 64 bits, so that the index is not limited to the range of
    // a single one. The result is a position among the values not yet drawn, not the value itself.
    int pick = (int)(((int64_t)ovRand() * 32768 + ovRand()) % left);
    for (int v = 0; v <= top; v++) {
        if (IDSetIsMember(c->drawnValues, v))
            continue;
        // Counts down over the undrawn values only. With top 4, 1 and 3 already drawn and pick 1:
        // 0 uses up the count, 1 is skipped, and 2 is taken.
        if (pick-- == 0) {
            IDSetAdd(c->drawnValues, v);
            c->EvalAnswer = v;
            break;
        }
    }
    // A set truth is the request for a new value, and the draw consumes it. The stamp below lets
    // EvalRandomValue tell which triggers still lag behind this draw.
    c->truth = 0;
    c->changeStamp = Enterprise.changeCounter;
}

static void EvalRandomValue(Condition *c)
{
    // This kind keeps its truth between evaluations, so with truth clear the value drawn last
    // stays in EvalAnswer undisturbed.
    if (!c->truth)
        return;
    // Holds back the next draw while a trigger that uses this condition, and is due or has a
    // negative TicksTillValid, still has an evalChange below the stamp of the last draw. Otherwise
    // the value could be replaced before that trigger had used it. A stamp of 0 skips the wait.
    if (c->changeStamp != 0) {
        for (int i = 0; i < IDSetSize(c->triggers); i++) {
            int t = IDSetGet(c->triggers, i);
            const Trigger *tr = TriggerGet(t);
            if (tr && (TriggerIsDue(t, 0) || tr->TicksTillValid < 0) && tr->evalChange < c->changeStamp)
                return;
        }
    }
    DrawRandomValue(c);
}

// ---- kinds 61, 71, 75

static void EvalCheckPointFail(Condition *c)
{
    Zone *zone = ZoneNamed(c->ConditionText);
    if (!zone)
        return;
    int zoneId = ZoneGetId(zone);
    // Returns true only when this user makes the condition hold, which ends the scan below.
    // EvalAnswer is written along the way, so after a scan without a match it holds the result of
    // the last user who set it.
    auto test = [&](User *u) {
        int result = u->CheckPointFail;
        if (result == 0) {
            c->EvalAnswer = 0;
            return false;
        }
        // A refusal (positive) is recorded with the zone being entered, an
        // admission (negative) with the zone the user was let into.
        if ((result > 0 ? u->ZoneEntering : u->Good2Go) != zoneId)
            return false;
        // The result at this zone is recorded before it is compared, so EvalAnswer shows it even
        // when it differs from the one asked for.
        c->EvalAnswer = result;
        if (c->Parameter[0] != result)
            return false;
        c->truth = 1;
        // The time moves only when the user's count has grown past the one remembered. With 2
        // remembered, a count of 3 stamps the time and stores 3; the next evaluation with 3 leaves
        // the time alone. EvalEventSequence depends on this time being that of the event, not of
        // the last look.
        if (u->CheckPointFailCount > c->MscCounter) {
            c->MostRecentlyTurnedTrue = GameSecondsNow();
            c->MscCounter = u->CheckPointFailCount;
        }
        return true;
    };
    // A named user is the only one tested; an unknown name leaves the condition false instead of
    // falling back to the scan.
    if (c->SecondConditionText[0]) {
        User *u = UserNamed(c->SecondConditionText);
        if (u)
            test(u);
        return;
    }
    for (int i = 0; i < IDSetSize(Enterprise.userIds); i++) {
        User *u = UserGetById(IDSetGet(Enterprise.userIds, i));
        if (u && u->exists && test(u))
            return;
    }
}

static int AssetAttackLastTime(const Asset *a, const Condition *ac)
{
    // Gives the latest attack time among the kinds the condition admits, or 0 if none fits;
    // EvalEventSequence reads 0 as not having happened. The window test is the one in
    // AssetAttackHit, so a change to one must be carried to the other.
    int best = 0;
    for (int k = 0; k < ATTACK_KIND_COUNT; k++) {
        if (ac->Parameter[0] >= 0 && k != ac->Parameter[0])
            continue;
        int lo = a->attackTable[ATTACK_ROW_LOWEST][k], hi = a->attackTable[ATTACK_ROW_HIGHEST][k];
        int p2 = ac->Parameter[1], p3 = ac->Parameter[2];
        if (lo == -1 || !((lo >= p2 && lo <= p3) || (hi >= p2 && hi <= p3) || (p3 >= lo && p3 <= hi)))
            continue;
        best = std::max(best, a->attackTable[ATTACK_ROW_TIME][k]);
    }
    return best;
}

static void EvalEventSequence(Condition *c)
{
    int d, f;
    int a = FindConditionQuiet(c->ConditionText, &d, &f);
    int b = FindConditionQuiet(c->SecondConditionText, &d, &f);
    Condition *first = ConditionGet(a), *second = ConditionGet(b);
    if (!first || !second)
        return;
    Condition *both[2] = {first, second};
    for (Condition *e : both) {
        // The events are brought up to date first, unforced, so each still obeys its own clock and
        // throttle. The index is recovered from the pointer's place in conditionTable.
        // CheckConditionNames marks a sequence that names a sequence as broken, which keeps this
        // call from recursing without end.
        EvalCondition((int)(e - conditionTable), 0);
        // The evaluators of the other event kinds stamp MostRecentlyTurnedTrue themselves. Kind 18
        // does not, so its time is taken from the attack tables here.
        if (e->kind != 18)
            continue;
        int last = 0;
        if (e->ConditionText[0]) {
            if (Asset *asset = AssetNamed(e->ConditionText))
                last = AssetAttackLastTime(asset, e);
        } else {
            // An attack condition without an asset name covers all assets, so the latest time over
            // all of them is used.
            for (int i = 0; i < IDSetSize(Enterprise.assetIds); i++)
                if (Asset *asset = AssetGetById(IDSetGet(Enterprise.assetIds, i)))
                    last = std::max(last, AssetAttackLastTime(asset, e));
        }
        e->MostRecentlyTurnedTrue = last;
    }
    // If the first event has no time, the order cannot be met, even when the second has already
    // happened.
    if (first->MostRecentlyTurnedTrue == 0)
        return;
    // Equal times count as in order: 300 and 300 hold, while 300 for the first and 120 for the
    // second do not.
    if (second->MostRecentlyTurnedTrue >= first->MostRecentlyTurnedTrue) {
        c->truth = 1;
        c->EvalAnswer = 1;
    }
}

static void EvalAssetAttackCount(Condition *c)
{
    int d, f;
    // The first text names another condition, which supplies the asset and the attack kind; this
    // condition supplies only the count to compare. If the other condition names no asset, the
    // result stays false.
    Condition *ac = ConditionGet(FindConditionQuiet(c->ConditionText, &d, &f));
    Asset *a = ac ? AssetNamed(ac->ConditionText) : nullptr;
    if (!a)
        return;
    int n = 0;
    // A negative kind in the named condition sums the counts of all kinds; otherwise only the
    // matching column is added.
    for (int k = 0; k < ATTACK_KIND_COUNT; k++)
        if (ac->Parameter[0] < 0 || ac->Parameter[0] == k)
            n += a->attackTable[ATTACK_ROW_COUNT][k];
    c->EvalAnswer = n;
    // The count must match exactly, so the condition turns false again once a further attack is
    // counted.
    c->truth = n == c->Parameter[0];
}

// ---- the evaluators

static void EvalUserLevel(Condition *c, bool productivity)
{
    auto test = [&](User *u) {
        int v = productivity ? u->Productivity : u->Happiness;
        // A nonzero first parameter asks for at least the level in the second, zero for at most;
        // the level itself passes either way.
        return c->Parameter[0] != 0 ? v >= c->Parameter[1] : v <= c->Parameter[1];
    };
    if (strcmp(c->ConditionText, "*") == 0) {
        // "*" asks whether any one staff member passes, not all. The lambda stores each verdict in
        // truth and returns it, so the walk stops at the first success with truth still set.
        ForEachStaff([&](User *u) { return (c->truth = test(u)) != 0; });
        return;
    }
    if (User *u = UserNamed(c->ConditionText))
        c->truth = test(u);
}

static void EvalAverage(Condition *c, bool productivity)
{
    int sum = 0, n = 0;
    ForEachStaff([&](User *u) {
        sum += productivity ? u->Productivity : u->Happiness;
        n++;
        return false;
    });
    // With no staff there is no average: the condition stays false and the division below is
    // avoided.
    if (n == 0)
        return;
    // Whole-number division drops the fraction: levels 50, 51 and 51 sum to 152 and average 50, so
    // a demand for at least 51 fails.
    int average = sum / n;
    c->EvalAnswer = average;
    c->truth = c->Parameter[0] != 0 ? average >= c->Parameter[1] : average <= c->Parameter[1];
}

static void EvalTimeCondition(Condition *c)
{
    int64_t elapsed = GameSecondsNow();
    // A second parameter of 1 measures from the start of the current phase instead of from the
    // start of the game clock.
    if (c->Parameter[1] == 1) {
        GameClockRecord since = GameTimeElapsed(&phaseStartClock);
        elapsed = (int64_t)since.elapsedSeconds;
    }
    // The third parameter picks the unit of the first: 1 for minutes, anything else for hours.
    int64_t unit = c->Parameter[2] == 1 ? 60 : 3600;
    c->EvalAnswer = (int32_t)(elapsed / unit);
    bool was = c->truth;
    // The comparison is in seconds and strict, while EvalAnswer holds whole units. With 2 hours
    // asked for, 7200 seconds gives an answer of 2 but is still false; 7260 seconds is true.
    c->truth = elapsed > (int64_t)c->Parameter[0] * unit;
    if (c->truth && !was)
        c->MostRecentlyTurnedTrue = GameSecondsNow();
}

static void EvalUserFailsGoal(Condition *c)
{
    int goal = GoalNamed(c->SecondConditionText);
    bool failing = false;
    if (c->ConditionText[0]) {
        User *u = UserNamed(c->ConditionText);
        if (!u)
            return;
        failing = goal >= 0 && u->failedGoals && IDSetIsMember(u->failedGoals, goal);
    } else {
        // Without a user name, one existing user failing the goal is enough, and the loop stops
        // there.
        for (int i = 0; i < IDSetSize(Enterprise.userIds) && !failing; i++) {
            User *u = UserGetById(IDSetGet(Enterprise.userIds, i));
            failing = u && u->exists && goal >= 0 && u->failedGoals && IDSetIsMember(u->failedGoals, goal);
        }
    }
    // A single evaluation without failure starts the wait over; only unbroken failure adds up.
    if (!failing) {
        c->minuteCounter = 0;
        c->EvalAnswer = 0;
        return;
    }
    // One evaluation stands for throttle + 1 ticks, and dividing by 60 turns minutes into hours.
    // With a throttle of 14 each evaluation adds 0.25, so a first parameter of 2 is reached at the
    // eighth failing evaluation in a row.
    c->minuteCounter += (float)(c->throttle + 1) / 60.0f;
    if (c->minuteCounter >= (float)c->Parameter[0]) {
        c->truth = 1;
        c->EvalAnswer = 1;
    }
}

// Change-gated kinds: nothing while the model has not changed since.
static bool ChangeGateOpen(Condition *c)
{
    // A stamp of 0 opens the gate whatever the counter says. Otherwise the gate opens once for
    // each new value of the change counter, because asking also takes the stamp.
    if (c->changeStamp != 0 && c->changeStamp == Enterprise.changeCounter)
        return false;
    c->changeStamp = Enterprise.changeCounter;
    return true;
}

static Zone *ZoneAtCharacter(const User *u)
{
    // The zone is found from where the character stands at this moment, unlike kind 57, which
    // reads the zone the user is posted to.
    if (!u || !u->character)
        return nullptr;
    const float *p = u->character->position;
    return ZoneAtPosition(p[0], p[1], p[2]);
}

// The attack route test from the network to the asset's computer for the
// service types, with the filter direction; anonymous and without motive.
static bool AttackRouteTest(Asset *a, int network, IDSet *types, int direction)
{
    AttackRoute *rows = nullptr;
    int count = 0;
    bool found = AttackRouteFromNetwork(AssetComputer(a), a, network, INVALID_ID, types, direction, true, true, &rows,
                                        &count);
    // The route rows are handed over to the caller, and only the verdict is wanted here, so they
    // are freed at once.
    if (rows)
        AttackRouteFree(rows);
    return found;
}

// These kinds leave before truth is cleared when the model has not changed, so their last result
// stands. Kinds 68 and 78 have no case in the switch below, so RunSecurityCondition has to take
// them before the default is reached.
static bool ChangeGated(int kind) { return kind == 32 || kind == 40 || kind == 68 || kind == 78 || kind == 79; }

void RunConditionEvaluator(Condition *c)
{
    // Broken conditions stop here, so a name that failed the check at load does not reach an
    // evaluator.
    if (c->broken) {
        c->truth = 0;
        return;
    }
    int k = c->kind;
    // A change-gated kind keeps its results while the model stands still.
    if (ChangeGated(k) && !ChangeGateOpen(c))
        return;
    // Kinds that keep their truth between evaluations.
    bool keep = k == 38 || k == 56 || k == 46 || k == 55 || k == 88 || k == 89;
    // Clearing truth first means that a case which breaks out early, on a name that finds nothing,
    // reads as false. The kept kinds instead hold their last truth on such an exit.
    if (!keep)
        c->truth = 0;
    // A true return means the condition has been dealt with. This has to come before the switch,
    // whose default is fatal for a kind it does not know.
    if (RunSecurityCondition(c))
        return;
    const char *t1 = c->ConditionText, *t2 = c->SecondConditionText, *t3 = c->ThirdConditionText;
    int p1 = c->Parameter[0], p2 = c->Parameter[1];
    switch (k) {
    // Kind 1 is strict and kind 2 includes the amount, so for the same amount exactly one of the
    // two holds.
    case 1: c->truth = EconomyState.cash < p1; break;
    case 2: c->truth = EconomyState.cash >= p1; break;
    case 3: EvalTimeCondition(c); break;
    case 4: EvalUserLevel(c, false); break;
    case 5: EvalUserLevel(c, true); break;
    case 6:
        if (User *u = UserNamed(t1))
            c->truth = InRange(u->InitialTraining, c);
        break;
    case 7:
        if (User *u = UserNamed(t1)) {
            int goal = GoalNamed(t2);
            // A goal that is found is tested alone; without one, any single goal among the user's
            // asset usages within the range is enough.
            if (goal >= 0) {
                c->truth = InRange(UserGetGoalAccess(u, goal), c);
            } else {
                for (int i = 0; i < u->assetUsageCount && !c->truth; i++)
                    c->truth = InRange(UserGetGoalAccess(u, u->assetUsages[i].goalId), c);
            }
        }
        break;
    case 8: EvalAverage(c, false); break;
    case 9: EvalAverage(c, true); break;
    case 10: {
        double average = 0;
        if (!EconomyAverageDailyCash(&average))
            break;
        // EvalAnswer loses the fraction but the test does not: an average of 100.5 shows as 100
        // and still fails a demand for at most 100.
        c->EvalAnswer = (int32_t)average;
        c->truth = p1 != 0 ? (double)p2 <= average : (double)p2 >= average;
        break;
    }
    case 11: {
        // Starts true, so a company without staff counts as meeting its goals. The walk stops at
        // the first staff member with a failed goal.
        bool met = true;
        ForEachStaff([&](User *u) {
            met = !(u->failedGoals && IDSetSize(u->failedGoals) > 0);
            return !met;
        });
        c->truth = met;
        break;
    }
    case 12: EvalUserFailsGoal(c); break;
    case 13: {
        User *u = UserNamed(t1);
        // A user's name wins over a computer's. A user without a computer gives none; the name is
        // not tried as a computer then.
        Computer *computer = u ? UserComputer(u) : ComputerNamed(t1);
        c->truth = HasSetting(computer, t2);
        break;
    }
    case 14: c->EvalAnswer = Enterprise.numComputers; c->truth = InRange(c->EvalAnswer, c); break;
    case 15: c->EvalAnswer = Enterprise.numDevices; c->truth = InRange(c->EvalAnswer, c); break;
    case 16: {
        int n = 0;
        for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++)
            if (Computer *computer = ComputerById(IDSetGet(Enterprise.computerIds, i)))
                n += ComputerHasMAC(computer) ? 1 : 0;
        c->EvalAnswer = n;
        c->truth = InRange(n, c);
        break;
    }
    case 17: c->EvalAnswer = currentScreen; c->truth = currentScreen == p1; break;
    case 18: EvalAssetAttacked(c); break;
    case 19: {
        const Trigger *t = TriggerGet(TriggerFindByName(t1));
        if (!t)
            break;
        c->EvalAnswer = t->TimesGoneOff;
        c->truth = InRange(t->TimesGoneOff, c);
        // The firing time is stamped only when the trigger has gone off again since the count
        // remembered here, so repeated evaluations do not move an old event forward.
        if (c->truth && t->TimesGoneOff > c->MscCounter) {
            c->MostRecentlyTurnedTrue = GameSecondsNow();
            c->MscCounter = t->TimesGoneOff;
        }
        break;
    }
    case 20: {
        int o = ObjectiveFindByName(t1);
        c->truth = o >= 0 && objectiveTable[o].completed;
        break;
    }
    case 21: {
        int p = PhaseFindByName(t1);
        if (p < 0)
            break;
        // The answer is the phase's index and is set whether or not the phase is completed.
        c->EvalAnswer = p;
        c->truth = phaseTable[p].completed;
        break;
    }
    case 22:
        if (Zone *z = ZoneNamed(t1))
            c->truth = InRange(z->strength, c);
        break;
    case 23: c->truth = ZoneSetting(ZoneNamed(t1), t2); break;
    case 24:
        if (Network *n = NetworkNamed(t1)) {
            int count = 0;
            for (int i = 0; i < IDSetSize(n->computers); i++) {
                Computer *computer = ComputerById(IDSetGet(n->computers, i));
                count += computer && ComputerOfficeIsActive(computer) ? 1 : 0;
            }
            c->EvalAnswer = count;
            c->truth = InRange(count, c);
        }
        break;
    case 25: {
        Asset *a = AssetNamed(t1);
        Computer *computer = AssetComputer(a);
        Zone *z = ZoneNamed(t2);
        // If the second text finds no zone, being placed at all is enough; otherwise the asset's
        // computer must stand in that zone.
        c->truth = a && a->placed && (!z || (computer && computer->zone == ZoneGetId(z)));
        break;
    }
    case 26: c->truth = HasSetting(AssetComputer(AssetNamed(t1)), t2); break;
    case 27: {
        Computer *computer = AssetComputer(AssetNamed(t1));
        c->truth = computer && ComputerHasMAC(computer);
        break;
    }
    case 28:
        // This one keyword is answered false whatever the zone has set.
        c->truth = strcmp(t2, "ExpensiveIrisScanner:") != 0 && ZoneSetting(ComputerZone(AssetComputer(AssetNamed(t1))), t2);
        break;
    case 29:
        // The zone's first guard flag is its patrol guard, the second its door guard.
        if (Zone *z = ComputerZone(AssetComputer(AssetNamed(t1))))
            c->truth = p1 == 1 ? z->patrolGuardPosted != 0 : z->doorGuardPosted != 0;
        break;
    case 30: c->truth = ZoneSetting(ComputerZone(UserComputer(UserNamed(t1))), t2); break;
    case 31: c->truth = UserComputer(UserNamed(t1)) != nullptr; break;
    case 32:
    case 40:
        if (Asset *a = AssetNamed(t1)) {
            int network = t2[0] ? NetworkFind(t2) : -1;
            if (network < 0 || !a->placed)
                break;
            if (k == 32) {
                IDSet *types = IDSetCreate(1);
                // No type, or "none", leaves the set of types empty; the set is still passed on
                // and destroyed below.
                int type = t3[0] && !TextEqualsNoCase(t3, "none") ? SoftwareTypeFind(t3) : INVALID_ID;
                if (type != INVALID_ID)
                    IDSetAdd(types, type);
                if (p2 == 1) {
                    // With a second parameter of 1 a route must be found with direction 1, and
                    // also with direction 0 unless the first parameter is 1. The second search is
                    // skipped when the first finds nothing.
                    c->truth = AttackRouteTest(a, network, types, 1) && (p1 == 1 || AttackRouteTest(a, network, types, 0));
                } else {
                    c->truth = AssetRouteFromNetwork(a, network, INVALID_ID, types, p1, true);
                }
                IDSetDestroy(types);
            } else {
                IDSet *types = IDSetCreate(1);
                int passing = 0;
                // Tests service types 0 to 16 one at a time, clearing the shared set each round so
                // that earlier types do not help a later one pass.
                for (int type = 0; type <= 16; type++) {
                    IDSetClear(types);
                    IDSetAdd(types, type);
                    passing += AssetRouteFromNetwork(a, network, INVALID_ID, types, p1, true) ? 1 : 0;
                }
                IDSetDestroy(types);
                c->EvalAnswer = passing;
                // Strictly more than the second parameter: with 2, three passing types are needed,
                // and with 16 all seventeen.
                c->truth = passing > p2;
            }
        }
        break;
    case 33: c->truth = p1 >= 0 && p1 < 16 && customConditionFlags[p1] != 0; break;
    case 34: c->truth = c->EvalAnswer = GameIsPaused() ? 1 : 0; break;
    case 35:
        if (p1 == 0) {
            // Workload as a percentage of staff strength: 30 against 20 gives 150. The divisor is
            // held at 1 or more, so having no staff does not divide by zero. A first parameter of
            // 1 turns the ratio round.
            c->EvalAnswer = ITWorkload * 100 / (ITStaffStrength > 1 ? ITStaffStrength : 1);
            c->truth = c->EvalAnswer > p2;
        } else if (p1 == 1) {
            c->EvalAnswer = ITStaffStrength * 100 / (ITWorkload > 1 ? ITWorkload : 1);
            c->truth = c->EvalAnswer > p2;
        } else {
            c->EvalAnswer = 0;
        }
        break;
    case 36:
    case 37: {
        int n = 0;
        if (t1[0]) {
            // Kind 36 goes through a user's computer, kind 37 through the computer an asset is on.
            // An empty name counts malware on all the company's computers instead.
            Computer *computer = k == 36 ? UserComputer(UserNamed(t1)) : AssetComputer(AssetNamed(t1));
            n = MalwareOn(computer);
        } else {
            for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++)
                n += MalwareOn(ComputerById(IDSetGet(Enterprise.computerIds, i)));
        }
        c->EvalAnswer = n;
        c->truth = n > 0;
        break;
    }
    case 38:
        // Nothing is worked out for this kind. Its truth is kept as it was set elsewhere, and only
        // an unset answer is turned into 0.
        if (c->EvalAnswer == EVAL_ANSWER_UNSET)
            c->EvalAnswer = 0;
        break;
    case 39:
        c->truth = javaDialogWait && !javaDialogOpen;
        c->EvalAnswer = c->truth ? 1 : c->EvalAnswer;
        break;
    case 41: {
        Zone *z = ZoneNamed(t1);
        int label = t2[0] ? ClearanceFind(t2) : -1;
        c->truth = z && label >= 0 && ZoneAdmitsClearance(z, label);
        break;
    }
    case 42: {
        Zone *z = ZoneNamed(t1);
        int group = t2[0] ? GroupFind(t2) : -1;
        c->truth = z && group >= 0 && ZoneHasGroup(z, group);
        break;
    }
    case 43: {
        Zone *z = ZoneNamed(t1);
        User *u = UserNamed(t2);
        c->truth = z && u && ZoneUserMayEnter(z, UserGetId(u));
        break;
    }
    case 44:
    case 45:
    case 46: {
        Asset *a = AssetNamed(t1);
        Zone *z = ComputerZone(AssetComputer(a));
        // Kinds 44 and 45 are false when the asset has no zone. Kind 46 is one of the kept kinds,
        // so it holds its last truth here.
        if (!z)
            break;
        if (k == 44) {
            c->truth = InRange(z->strength, c);
        } else if (k == 45) {
            int label = t2[0] ? ClearanceFind(t2) : -1;
            c->truth = label >= 0 && ZoneAdmitsClearance(z, label);
        } else {
            User *u = UserNamed(t2);
            c->truth = u && ZoneUserMayEnter(z, UserGetId(u));
        }
        break;
    }
    case 47:
    case 48:
        if (Network *n = NetworkNamed(t1)) {
            c->EvalAnswer = CountDevices(n, k == 48);
            c->truth = InRange(c->EvalAnswer, c);
        }
        break;
    case 49:
    case 50:
        c->EvalAnswer = CountDevices(nullptr, k == 50);
        c->truth = InRange(c->EvalAnswer, c);
        break;
    case 51:
        if (Network *n = NetworkNamed(t1)) {
            // Starts below the -2 given to a device of attachKind 2, so that even such a device is
            // chosen when there is no better one. An answer of -3 therefore means that no link
            // encryptor was found on the network.
            int best = -3;
            Device *bestDevice = nullptr;
            for (int i = 0; i < IDSetSize(n->devices); i++) {
                int id = IDSetGet(n->devices, i);
                Device *d = DeviceGetById(id);
                if (!d || !d->exists || !DeviceIsLinkEncryptor(d))
                    continue;
                int life = d->attachKind == 2 ? -2 : LinkEncryptorGetKeyLife(d, NetworkGetId(n));
                // The longest key life wins, and on a tie the first device found is kept. The peer
                // test below applies to that one device only.
                if (life > best) {
                    best = life;
                    bestDevice = d;
                }
            }
            c->EvalAnswer = best;
            c->truth = bestDevice && LinkEncryptorFindPeer(bestDevice) && InRange(best, c);
        }
        break;
    case 52:
        if (Asset *a = AssetNamed(t1)) {
            Network *internet = NetworkNamed("Internet");
            if (!a->placed || !internet)
                break;
            int value = 0, component = 0, user = 0, goal = 0;
            uint32_t reasons[2] = {0, 0};   // the lookup or-s in both words
            bool viaHops = false;
            if (NetworkFindAssetRoute(AssetGetId(a), internet, p1, 0, &value, &component, &user, reasons, &goal,
                                      &viaHops)) {
                c->EvalAnswer = value;
                // A route that goes through hops is reported in EvalAnswer but does not make the
                // condition true.
                c->truth = !viaHops;
            }
        }
        break;
    case 53: {
        int goal = GoalNamed(t1);
        AssetGoal *g = goal >= 0 ? AssetGoalGetById(goal) : nullptr;
        int software = t2[0] ? SoftwareFind(t2) : INVALID_ID;
        if (g && g->Software && software != INVALID_ID && IDSetIsMember(g->Software, software)) {
            c->truth = 1;
            c->EvalAnswer = 1;
        }
        break;
    }
    case 54: {
        User *a = UserNamed(t1), *b = UserNamed(t2);
        if (!a || !b || !a->character || !b->character)
            break;
        // The first user must be visiting the second and be in one of three animation states.
        // Indices 0 and 2 of the position are compared separately, so the area is a square:
        // offsets of 5 and 5 pass although the distance is about 7.1.
        int s = a->character->animState;
        c->truth = UserGetVisitingUser(a) == UserGetId(b) && (s == 4 || s == 6 || s == 13) &&
                   std::fabs(a->character->position[0] - b->character->position[0]) < 6 &&
                   std::fabs(a->character->position[2] - b->character->position[2]) < 6;
        break;
    }
    case 55: {
        User *u = UserNamed(t1);
        Computer *computer = AssetComputer(AssetNamed(t2));
        // Being a kept kind, this one holds its last truth when the user's character or the
        // asset's computer cannot be found.
        if (!u || !u->character || !computer || !computer->entity)
            break;
        c->truth = u->character->animState == 4 &&
                   std::fabs(u->character->position[0] - computer->entity->position[0]) < 12 &&
                   std::fabs(u->character->position[2] - computer->entity->position[2]) < 12;
        break;
    }
    case 56: EvalRandomValue(c); break;
    case 57: {
        User *u = UserNamed(t1);
        Zone *z = ZoneNamed(t2);
        c->truth = u && z && u->postZone == ZoneGetId(z);
        break;
    }
    case 58:
    case 59: {
        Asset *a = AssetNamed(t1);
        int id = k == 58 ? (t2[0] ? UserFind(t2) : -1) : (t2[0] ? GroupFind(t2) : -1);
        IDSet *set = a ? (k == 58 ? a->unreachableUsers : a->unreachableGroups) : nullptr;
        c->truth = set && IDSetIsMember(set, id);
        break;
    }
    case 60:
        if (Zone *z = ZoneNamed(t1)) {
            int kind = ZoneGetDoorIDDeviceKind(z);
            c->EvalAnswer = kind;
            // A negative first parameter accepts whatever kind the zone reports; the same
            // convention is used for kinds 64 and 65.
            c->truth = p1 < 0 || kind == p1;
        }
        break;
    case 61: EvalCheckPointFail(c); break;
    case 62: {
        const Trigger *a = TriggerGet(TriggerFindByName(t1)), *b = TriggerGet(TriggerFindByName(t2));
        if (!a || !b)
            break;
        c->truth = a->TimesGoneOff > b->TimesGoneOff;
        // The answer tells the three outcomes apart: 1 when the first trigger has gone off more
        // often, 0 on a tie, -2 when less often. Only the first makes the condition true.
        c->EvalAnswer = a->TimesGoneOff > b->TimesGoneOff ? 1 : a->TimesGoneOff == b->TimesGoneOff ? 0 : -2;
        break;
    }
    case 63: {
        User *u = UserNamed(t1);
        Zone *at = ZoneAtCharacter(u);
        Zone *z = ZoneNamed(t2);
        // With no zone found for the second text, standing in any zone at all is enough.
        if (at && (!z || at == z)) {
            c->truth = 1;
            c->EvalAnswer = 1;
        }
        break;
    }
    case 64:
    case 65: {
        Computer *computer = nullptr;
        if (k == 64) {
            User *u = UserNamed(t1);
            computer = u ? UserComputer(u) : ComputerNamed(t1);
        } else {
            computer = AssetComputer(AssetNamed(t1));
        }
        if (!computer || computer->attachedIdDevice < 0)
            break;
        // The attached device is itself looked up as a computer, and its kind is the subtype of
        // its entity.
        Computer *device = ComputerById(computer->attachedIdDevice);
        int kind = device && device->entity ? device->entity->subtype : -1;
        c->EvalAnswer = kind;
        c->truth = p1 < 0 || kind == p1;
        break;
    }
    case 66: {
        Asset *a = AssetNamed(t1);
        if (!a)
            break;
        int assetId = AssetGetId(a);
        // A second text shorter than two characters counts as no user, and the search then covers
        // existing workers and visitors.
        if (strlen(t2) >= 2) {
            User *u = UserNamed(t2);
            c->truth = u && u->usedAssets && IDSetIsMember(u->usedAssets, assetId);
            break;
        }
        for (int i = 0; i < IDSetSize(Enterprise.userIds) && !c->truth; i++) {
            User *u = UserGetById(IDSetGet(Enterprise.userIds, i));
            c->truth = u && u->exists && (UserIsWorker(u) || u->jobDesc == USERJOB_VISITOR) && u->usedAssets &&
                       IDSetIsMember(u->usedAssets, assetId);
        }
        break;
    }
    case 67: {
        // Holds for a user who may enter the zone of their own computer while that computer lacks
        // the local authentication setting. With an empty name one such user is enough.
        auto test = [&](User *u) {
            Computer *computer = UserComputer(u);
            Zone *z = ComputerZone(computer);
            return computer && !HasSetting(computer, "LocalAuthentication:") && z && ZoneUserMayEnter(z, UserGetId(u));
        };
        if (t1[0]) {
            if (User *u = UserNamed(t1))
                c->truth = test(u);
        } else {
            for (int i = 0; i < IDSetSize(Enterprise.userIds) && !c->truth; i++) {
                User *u = UserGetById(IDSetGet(Enterprise.userIds, i));
                c->truth = u && u->exists && test(u);
            }
        }
        break;
    }
    case 69: {
        Computer *computer = ComputerNamed(t1);
        User *u = UserNamed(t2);
        if (computer && u && ComputerEffectiveProfileAdmitsUser(computer, UserGetId(u))) {
            c->truth = 1;
            c->EvalAnswer = 1;
        }
        break;
    }
    case 70:
    case 74: {
        User *u = UserNamed(t1);
        if (!u || !u->character)
            break;
        int code = u->character->animState;
        c->EvalAnswer = code;
        // With a negative first parameter kind 70 accepts any state from 58 to 63, while kind 74
        // is never true. Otherwise both want the exact state.
        c->truth = k == 70 ? (p1 < 0 ? code >= 58 && code <= 63 : code == p1) : (p1 >= 0 && code == p1);
        break;
    }
    case 71: EvalEventSequence(c); break;
    case 72:
    case 82:
    case 83: {
        Computer *computer = AssetComputer(AssetNamed(t1));
        User *u = UserNamed(t2);
        Computer *target = UserComputer(u);
        // A target implies a user, because UserComputer gives none for none; the loop below reads
        // u->computer on that ground.
        if (!computer || !target)
            break;
        // one set an evaluation: a set kept across evaluations would outlive
        // the pool of the game that made it
        IDSet *reach = IDSetCreate(4);
        int label = k == 82 && t3[0] ? ClearanceFind(t3) : -1;
        for (int i = 0; i < IDSetSize(computer->networks) && !c->truth; i++) {
            int network = IDSetGet(computer->networks, i);
            // Emptied for each network, so that a computer reached over an earlier network does
            // not count for the next one.
            IDSetClear(reach);
            NetworkReachableComputers(network, reach, nullptr);
            if (!IDSetIsMember(reach, u->computer))
                continue;
            if (k == 72) {
                // The continue goes back to the loop test, which ends on a set truth. The loop
                // must not be left by a return, or the set created above would not be destroyed.
                c->truth = 1;
                continue;
            }
            // The computer's connection to that network decides.
            const Rights *r = ComputerFindNetworkAccess(computer, network);
            if (!r)
                continue;
            if (k == 83) {
                c->truth = r->connectType == CONNECT_LABEL_RANGE;
            } else {
                // Without a label any single-label connection will do. A named label matches if it
                // is any one of the four labels of the connection. For kind 83 only the connection
                // type counts.
                bool labelled = label < 0 || r->secrecyLabel == label || r->integrityLabel == label ||
                                r->maxSecrecyLabel == label || r->maxIntegrityLabel == label;
                c->truth = r->connectType == CONNECT_SINGLE_LABEL && labelled;
            }
        }
        IDSetDestroy(reach);
        break;
    }
    case 73: {
        const Asset *a = AssetNamed(t1);
        Computer *computer = AssetComputer(a);
        const VPNBlock *block = computer ? ComputerVPNBlockIfAny(a->computerId) : nullptr;
        c->truth = computer && block && block->VPNMeasuredBoot && block->profileCount > 0;
        break;
    }
    case 75: EvalAssetAttackCount(c); break;
    case 76:
        if (User *u = UserNamed(t1))
            c->truth = InRange(u->effectiveTrust, c);
        break;
    case 79: c->truth = AssetInference(t1, t2, t3); break;
    case 80: {
        Asset *a = AssetNamed(t1);
        int type = t2[0] ? SoftwareTypeFind(t2) : INVALID_ID;
        SSLAssetEntry *e = a && type != INVALID_ID ? SSLAssetFind(type, AssetGetId(a)) : nullptr;
        // P1 asks for either protection, P2 for TLS required.
        c->truth = e && !(p1 && !e->useSSL && !e->requiresTLS) && !(p2 && !e->requiresTLS);
        break;
    }
    case 81: {
        int n = 0;
        for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
            Computer *computer = ComputerById(IDSetGet(Enterprise.computerIds, i));
            if (computer && ComputerOfficeIsActive(computer) && !ComputerIsServer(computer) &&
                computer->attachedIdDevice != -3)
                n++;
        }
        c->EvalAnswer = n;
        c->truth = InRange(n, c);
        break;
    }
    case 84: {
        int domain = t1[0] ? DomainFind(t1) : -1;
        if (domain < 0)
            break;
        // The text from the last dot onward, dot included. With a first parameter of 1, names
        // ending in ".gov" match each other whatever comes before; a name without a dot matches
        // only by its own domain.
        const char *last = strrchr(t1, '.');
        for (int i = 0; i < IDSetSize(Enterprise.computerIds) && !c->truth; i++) {
            Computer *computer = ComputerById(IDSetGet(Enterprise.computerIds, i));
            if (!computer || !ComputerHasSoftwareType(computer, 29))
                continue;
            if (computer->domain == domain) {
                c->truth = 1;
            } else if (p1 == 1 && last) {
                const char *name = DomainGetName(computer->domain);
                const char *otherLast = name ? strrchr(name, '.') : nullptr;
                c->truth = otherLast && TextEqualsNoCase(otherLast, last);
            }
        }
        break;
    }
    case 86:
        if (Computer *computer = UserComputer(UserNamed(t1))) {
            c->mask = computer->problemFlags;
            // True says only that the user has a computer; the problems themselves are in mask and
            // may be none.
            c->truth = 1;
        }
        break;
    case 87: {
        Computer *computer = UserComputer(UserNamed(t1));
        c->truth = computer && computer->vpnComponent >= 0;
        break;
    }
    case 92: {
        Asset *a = AssetNamed(t1), *b = AssetNamed(t2);
        // Both assets must be placed, since computerId says nothing about an asset that is not.
        c->truth = a && b && a->placed && b->placed && a->computerId == b->computerId;
        break;
    }
    case 93:
        if (Asset *a = AssetNamed(t1))
            c->truth = a->dosComponents && IDSetSize(a->dosComponents) > 0;
        break;
    case 95:
        if (Network *n = NetworkNamed(t1))
            for (int i = 0; i < IDSetSize(n->devices) && !c->truth; i++) {
                Device *d = DeviceGetById(IDSetGet(n->devices, i));
                c->truth = d && d->exists && DeviceIsIDS(d);
            }
        break;
    // True until firstPassDone is set and false from then on.
    case CONDITION_ONE_TIME: c->EvalAnswer = 0; c->truth = !firstPassDone; break;
    case 97:
    case 98:
    case 99:
        if (Computer *computer = UserComputer(UserNamed(t1))) {
            int v = k == 97 ? (computer->state == 2 ? 1 : 0) : k == 98 ? computer->reimageCount : computer->replaceDriveCount;
            if (k == 97) {
                c->truth = v == 1;
                if (v)
                    c->EvalAnswer = 1;
            } else {
                c->EvalAnswer = v;
                c->truth = v >= p1;
            }
        }
        break;
    default:
        // Any kind in use needs a case here or in RunSecurityCondition; an unknown one ends in a
        // fatal error that names the condition.
        FatalError("unknown condition type for condition:", c->Tagname, 0);
    }
}

// ---- the throttle

// Configuration kinds that look at the configuration alone wait for the
// configuration and certificate counter (or the model) to change.
static bool ConfigGated(int kind)
{
    // A kind belongs in this list only if whatever it reads advances one of the two counters when
    // it changes. One that follows running state, as kinds 17 and 34 do, would keep an outdated
    // result.
    switch (kind) {
    case 13: case 14: case 15: case 16: case 22: case 23: case 24: case 26: case 28: case 29: case 30: case 31:
    case 41: case 42: case 43: case 44: case 45: case 47: case 48: case 49: case 50: case 51: case 80: case 81:
    case 84: case 85: case 89: case 90: case 91: case 94: case 95: return true;
    default: return false;
    }
}

void EvalCondition(int index, int forced)
{
    Condition *c = ConditionGet(index);
    if (!c)
        return;
    // Ordinary conditions move on game minutes, configuration ones on real seconds. Kinds 17, 34
    // and 39 get past this clock test on every call, and so does the end of the game for
    // configuration conditions.
    if (!c->configuration) {
        if (!GameClock.minutePassed && !forced)
            return;
    } else if (!(realSecondFlag || exitAtGameEnd || c->kind == 17 || c->kind == 34 || c->kind == 39 || forced)) {
        return;
    }
    c->ticks++;
    // The evaluator runs on every tick numbered throttle + 1: a throttle of 0 means each tick, a
    // throttle of 2 every third. A forced call skips the wait.
    if (!forced && c->ticks <= c->throttle)
        return;
    // The model's own change counter opens the gate too: not every
    // configuration change advances the configuration counter yet.
    if (!forced && c->configuration && ConfigGated(c->kind) && c->configStamp == configChangeCount &&
        c->evalChange == Enterprise.changeCounter && c->ticks > 0 && c->configStamp >= 0) {
        // The count restarts although nothing was evaluated, so the next look comes after another
        // full period.
        c->ticks = 0;
        return;
    }
    RunConditionEvaluator(c);
    // The stamps record the state this result belongs to, for the gate above; they are taken after
    // forced evaluations too.
    c->configStamp = configChangeCount;
    c->ticks = 0;
    c->evalChange = Enterprise.changeCounter;
}

void DumpConditions()
{
    // All conditions are forced first, so that the dump shows present values. These are real
    // evaluations: they restart the tick counts and renew the stamps.
    for (int i = 0; i < NumConditionsInSystem; i++)
        EvalCondition(i, 1);
    int order[MAX_CONDITIONS_IN_GAME];
    // Indices are sorted and not the table, because conditions are addressed by their index. The
    // stable sort leaves equal tags in table order.
    for (int i = 0; i < NumConditionsInSystem; i++)
        order[i] = i;
    std::stable_sort(order, order + NumConditionsInSystem,
                     [](int a, int b) { return strcmp(conditionTable[a].Tagname, conditionTable[b].Tagname) < 0; });
    for (int i = 0; i < NumConditionsInSystem; i++) {
        const Condition *c = &conditionTable[order[i]];
        char value[600];
        // These kinds carry their result as bits in mask, so the mask is printed in place of
        // EvalAnswer.
        if (c->kind == 18 || c->kind == 68 || c->kind == 86)
            FormatMaskBits(c->mask, value, sizeof value);
        else
            snprintf(value, sizeof value, "%d", c->EvalAnswer);
        const char *marker = c->truth && (c->kind == 18 || c->kind == 61) ? " *** PER-TRIGGER!" : "";
        char line[TAG_SIZE + 700];
        snprintf(line, sizeof line, "%s: %s%s EvalAnswer: %s\n", c->Tagname, c->truth ? "true" : "false", marker,
                 value);
        TriggerAttackLog(line, 1);
    }
}

// ---- names at load

enum NameKind { N_NONE, N_USER, N_USER_OR_STAR, N_USER_OR_EMPTY, N_USER_OR_COMPUTER, N_ASSET, N_ASSET_OR_EMPTY,
                N_ZONE, N_NETWORK, N_GOAL, N_GOAL_OR_EMPTY, N_TRIGGER, N_PHASE, N_CLEARANCE, N_CLEARANCE_OR_EMPTY,
                N_GROUP, N_COMPUTER, N_CONDITION, N_DOMAIN, N_SETTING, N_SOFTWARE_TYPE };

// One row gives the sort of name expected in each of a condition's three texts. Entries left out
// of a row are zero, which is N_NONE, so N_NONE has to stay the first enumerator.
struct KindNames {
    int kind;
    NameKind t[3];
};

// A kind without a row has none of its texts checked by this table. For those the evaluators must
// cope with names that find nothing.
static const KindNames kindNames[] = {
    {4, {N_USER_OR_STAR}}, {5, {N_USER_OR_STAR}}, {6, {N_USER}}, {7, {N_USER, N_GOAL_OR_EMPTY}},
    {13, {N_USER_OR_COMPUTER, N_SETTING}}, {18, {N_ASSET_OR_EMPTY}}, {19, {N_TRIGGER}}, {21, {N_PHASE}},
    {22, {N_ZONE}}, {23, {N_ZONE, N_SETTING}}, {24, {N_NETWORK}}, {25, {N_ASSET}}, {26, {N_ASSET, N_SETTING}},
    {27, {N_ASSET}}, {28, {N_ASSET, N_SETTING}}, {29, {N_ASSET}}, {30, {N_NONE, N_SETTING}}, {31, {N_USER}},
    {32, {N_ASSET, N_NETWORK}}, {36, {N_USER_OR_EMPTY}}, {37, {N_ASSET_OR_EMPTY}}, {40, {N_ASSET, N_NETWORK}},
    {41, {N_ZONE, N_CLEARANCE}}, {42, {N_ZONE, N_GROUP}}, {43, {N_ZONE, N_USER}}, {44, {N_ASSET}},
    {45, {N_ASSET, N_CLEARANCE}}, {46, {N_ASSET, N_USER}}, {47, {N_NETWORK}}, {48, {N_NETWORK}},
    {51, {N_NETWORK}}, {52, {N_ASSET}}, {53, {N_GOAL}}, {54, {N_USER, N_USER}}, {55, {N_USER, N_ASSET}},
    {57, {N_USER, N_ZONE}}, {60, {N_ZONE}}, {61, {N_ZONE, N_USER_OR_EMPTY}}, {62, {N_TRIGGER, N_TRIGGER}},
    {63, {N_USER}}, {64, {N_USER_OR_COMPUTER}}, {65, {N_ASSET}}, {66, {N_ASSET}}, {67, {N_USER_OR_EMPTY}},
    {68, {N_ASSET, N_NETWORK}}, {69, {N_COMPUTER}}, {70, {N_USER}}, {71, {N_CONDITION, N_CONDITION}},
    {72, {N_ASSET, N_USER}}, {73, {N_ASSET}}, {74, {N_USER}}, {75, {N_CONDITION}}, {76, {N_USER}},
    {77, {N_ASSET, N_USER_OR_EMPTY}}, {78, {N_ASSET}}, {80, {N_ASSET, N_SOFTWARE_TYPE}},
    {82, {N_ASSET, N_USER, N_CLEARANCE_OR_EMPTY}}, {83, {N_ASSET, N_USER}}, {84, {N_DOMAIN}}, {86, {N_USER}},
    {87, {N_USER}}, {88, {N_USER, N_GOAL}}, {89, {N_GOAL, N_USER, N_COMPUTER}}, {90, {N_GOAL, N_USER}},
    {92, {N_ASSET, N_ASSET}}, {95, {N_NETWORK}},
};

static bool NameResolves(NameKind kind, const char *name)
{
    // Null and empty are treated alike; the kinds ending in OR_EMPTY accept them and the other
    // named kinds refuse them.
    bool empty = !name || !name[0];
    int d, f;
    switch (kind) {
    case N_NONE: return true;
    case N_USER: return UserNamed(name) != nullptr;
    case N_USER_OR_STAR: return (name && strcmp(name, "*") == 0) || UserNamed(name);
    case N_USER_OR_EMPTY: return empty || UserNamed(name);
    case N_USER_OR_COMPUTER: return UserNamed(name) || ComputerNamed(name);
    case N_ASSET: return AssetNamed(name) != nullptr;
    case N_ASSET_OR_EMPTY: return empty || AssetNamed(name);
    case N_ZONE: return ZoneNamed(name) != nullptr;
    case N_NETWORK: return NetworkNamed(name) != nullptr;
    case N_GOAL: return GoalNamed(name) >= 0;
    case N_GOAL_OR_EMPTY: return empty || GoalNamed(name) >= 0;
    case N_TRIGGER: return !empty && TriggerFindByName(name) >= 0;
    case N_PHASE: return !empty && PhaseFindByName(name) >= 0;
    case N_CLEARANCE: return !empty && ClearanceFind(name) >= 0;
    case N_CLEARANCE_OR_EMPTY: return empty || ClearanceFind(name) >= 0;
    case N_GROUP: return !empty && GroupFind(name) >= 0;
    case N_COMPUTER: return ComputerNamed(name) != nullptr;
    case N_CONDITION: {
        // Resolved here, so that the evaluation finds the condition (an
        // intrinsic one is made now) and never meets a malformed token.
        const char *why = nullptr;
        // Refuses an empty name, one that begins with a parenthesis, and one that
        // ConditionTokenProblem objects to, before any lookup can make a condition from it.
        if (empty || strpbrk(name, "()") == name || ConditionTokenProblem(name))
            return false;
        return ConditionFindByName(name) >= 0 || FindConditionForList(name, &d, &f, &why) >= 0;
    }
    case N_DOMAIN: return !empty && DomainFind(name) >= 0;
    // The two "None" names are no rows of the table but are tested by name.
    case N_SETTING: return !empty && (PolicyFind(name) >= 0 || TextEqualsNoCase(name, "UpdatePatches:None") ||
                                      TextEqualsNoCase(name, "UpdateAntivirus:None"));
    case N_SOFTWARE_TYPE: return !empty && SoftwareTypeFind(name) != INVALID_ID;
    }
    return true;
}

// An EventSequence compares the times of two events: each named condition
// must be an event (kinds 3, 18, 19 and 61).  Another kind, the sequence
// itself or a sequence naming it back among them, is listed and counted.
static bool EventSequenceNamesEvents(const Condition *c)
{
    bool ok = true;
    const char *texts[2] = {c->ConditionText, c->SecondConditionText};
    for (const char *text : texts) {
        int d, f;
        const Condition *e = ConditionGet(FindConditionQuiet(text, &d, &f));
        // A name that finds nothing passes here, since the table check has already reported it.
        if (!e || e->kind == 3 || e->kind == 18 || e->kind == 19 || e->kind == 61)
            continue;
        char line[TAG_SIZE + 300];
        snprintf(line, sizeof line, "%.255s: %.2047s", c->Tagname, text);
        ReportCounted(e == c ? "Condition Loader: EventSequence Condition names itself, not an event"
                             : "Condition Loader: EventSequence Condition not an event",
                      line);
        ok = false;
    }
    return ok;
}

void CheckConditionNames()
{
    // The bound is read again on each round, so a condition made while a name is being resolved is
    // itself checked before the loop ends.
    for (int i = 0; i < NumConditionsInSystem; i++) {
        Condition *c = &conditionTable[i];
        c->broken = 0;
        // Marking kind 0 as broken keeps it out of the evaluator switch, where it would reach the
        // fatal default.
        if (c->kind == 0) {
            c->broken = 1;
            continue;
        }
        const char *texts[3] = {c->ConditionText, c->SecondConditionText, c->ThirdConditionText};
        for (const KindNames &k : kindNames) {
            if (k.kind != c->kind)
                continue;
            for (int j = 0; j < 3; j++) {
                if (NameResolves(k.t[j], texts[j]))
                    continue;
                char text[TAG_SIZE + 300];
                snprintf(text, sizeof text, "%.255s: %.2047s", c->Tagname, texts[j]);
                ReportParseError("Condition Loader: Name Of Nothing", text);
                parseErrorCount++;
                // The loop goes on after a failure, so every bad name of a condition is reported
                // and counted in one run.
                c->broken = 1;
            }
        }
        // Tested only when both names resolved, which avoids a second report for the same name.
        // Marking the sequence broken also stops it from evaluating itself through
        // EvalEventSequence.
        if (c->kind == 71 && !c->broken && !EventSequenceNamesEvents(c))
            c->broken = 1;
    }
}
