// The trigger actions that change the model: users, assets, labels,
// computers, zones, software, registers and attacks.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/debug.h"
#include "base/idset.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/clearance.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/software.h"
#include "model/user.h"
#include "model/user_thoughts.h"
#include "model/zones.h"
#include "base/screen_calls.h"
#include "base/event_log.h"
#include "base/fatal.h"
#include "sim/attack.h"
#include "sim/attacker_computer.h"
#include "scenario/value_readers.h"
#include "scenario/section_helpers.h"
#include "triggers/trigger_pass.h"

// A null or empty name skips the lookup and ends in the same fatal error as an unknown name, and a
// user whose slot is not taken counts as unknown too. Callers use the result without testing it.
static User *UserOrFatal(const char *name)
{
    int id = name && name[0] ? UserFind(name) : -1;
    User *u = id >= 0 ? UserGetById(id) : nullptr;
    if (!u || !u->slotTaken)
        FatalError("Bad user name: ", name ? name : "", 0);
    return u;
}

// Returns null instead of stopping, so the caller decides what a missing computer means: kinds 33,
// 38 and 75 treat it as fatal, while kinds 72, 79, 82 and 83 pass over it.
static Computer *ComputerNamed(const char *name)
{
    int id = name && name[0] ? ComputerFind(name) : -1;
    Computer *c = id >= 0 ? ComputerGetById(id) : nullptr;
    return c && c->exists ? c : nullptr;
}

// The trigger is needed only for the error text, which shows the trigger's name and not the
// zone's.
static Zone *ZoneOrFatal(const char *name, const Trigger *t)
{
    int id = name && name[0] ? ZoneFind(name) : -1;
    Zone *z = id >= 0 ? ZoneGetById(id) : nullptr;
    if (!z)
        FatalError("bad zone name in trigger ", t->TriggerName, 0);
    return z;
}

// Callers write to the result at once, so the name must be that of a known condition. The two
// extra outputs of the search are not used here.
static Condition *ConditionNamed(const char *name)
{
    int d, f;
    return ConditionGet(FindCondition(name, &d, &f));
}

// Keeps a percentage in range after a signed change: 90 + 25 gives 100, and 10 - 30 gives 0.
static int Clamp100(int v) { return std::max(0, std::min(100, v)); }

static void Reevaluate() { EnterpriseUpdate(1, 0, 0, 0, 1); }

// Makes an asset count as not attacked again. The asset is the one the condition names or, if that
// text is empty, the one its EvalAnswer points to. An unknown name clears followed; an answer out
// of range just leaves the asset data alone.
static void ResetAssetAttacked(Trigger *t, bool *followed)
{
    Condition *c = ConditionNamed(t->TriggerText);
    // Cleared before the asset is looked up, so the condition is reset even when the action then
    // reports that it was not followed.
    c->truth = 0;
    Asset *a = nullptr;
    if (c->ConditionText[0]) {
        int id = AssetFind(c->ConditionText);
        a = id >= 0 ? AssetGetById(id) : nullptr;
        if (!a) {
            *followed = false;
            return;
        }
    } else if (c->EvalAnswer >= 0 && c->EvalAnswer < IDSetSize(Enterprise.assetIds)) {
        // EvalAnswer is a position in the enterprise's asset set, not an asset id, hence the range
        // test against the set's size and the extra step through IDSetGet.
        a = AssetGetById(IDSetGet(Enterprise.assetIds, c->EvalAnswer));
    }
    if (!a)
        return;
    AssetClearText(a, ASSET_TEXT_ATTACK);
    a->lastAttacker = INVALID_ID;
    int p1 = c->Parameter[0];
    for (int k = 0; k < ATTACK_KIND_COUNT; k++) {
        // These are references, so setting lo and hi below writes straight into the asset's attack
        // table.
        int &lo = a->attackTable[ATTACK_ROW_LOWEST][k], &hi = a->attackTable[ATTACK_ROW_HIGHEST][k];
        // A first parameter of 0 or more picks a single column. A negative one picks the columns
        // whose whole range lies within parameters 1 and 2: with -1, 20, 60 a column of 25 to 50
        // is cleared, but one of 25 to 70 stays.
        bool hit = p1 >= 0 ? k == p1 : (lo >= c->Parameter[1] && hi <= c->Parameter[2]);
        if (hit)
            lo = hi = -1;
    }
}

static void InstallMalware(Trigger *t)
{
    Computer *c = ComputerNamed(t->TriggerText);
    if (!c)
        FatalError("computer", "TriggerSystem", 5603);
    int software = INVALID_ID;
    // The software must suit the computer's operating system, and a negative parameter is taken as
    // 0. Without a match the action ends before the note, the log entry and the loss of
    // availability.
    if (!OSFindSoftware(&software, c->osId, 35, std::max(t->Parameter[0], 0)) || software == INVALID_ID)
        return;
    ComputerAddSoftware(c, software);
    snprintf(c->malwareNote, sizeof c->malwareNote, "Computer %s infected with Trojan horse", c->name);
    SoftwareRow *row = SoftwareGetById(software);
    LogEvent e;
    e.type = 17;
    e.code = 24;
    ClearLogEvent(&e);
    e.texts[0] = c->name;
    e.texts[1] = "Triggered";
    e.texts[2] = row ? row->name : "";
    LogGameEvent(&e);
    // Only parameters below 2 cost availability. It falls by 40 but not under 5: 100 becomes 60,
    // while 45 and 44 both become 5.
    if (t->Parameter[0] < 2)
        c->availability = c->availability < 45 ? 5 : c->availability - 40;
    Enterprise.changeCounter++;
}

// The zone's own flag is set in both cases. A second text shorter than two characters counts as no
// user; otherwise the named user's personal set of blocked zones is changed as well.
static void SetZoneBlocked(Trigger *t)
{
    Zone *z = ZoneOrFatal(t->TriggerText, t);
    int zoneId = ZoneGetId(z);
    z->zoneBlocked = t->Parameter[0];
    if (strlen(t->SecondTriggerText) < 2) {
        // Opening the zone for everybody also takes it out of the users' personal sets, or those
        // would still list it. Blocking it for everybody needs only the zone's flag.
        if (t->Parameter[0] == 0)
            for (int i = 0; i < IDSetSize(Enterprise.userIds); i++) {
                User *u = UserGetById(IDSetGet(Enterprise.userIds, i));
                // A user has no set until one is first needed, so null here means no blocked
                // zones.
                if (u && u->BlockedZone)
                    IDSetRemove(u->BlockedZone, zoneId);
            }
    } else {
        User *u = UserOrFatal(t->SecondTriggerText);
        if (!u->BlockedZone)
            u->BlockedZone = IDSetCreate(1);
        if (t->Parameter[0] != 0 || !IDSetIsMember(u->BlockedZone, zoneId))
            IDSetAdd(u->BlockedZone, zoneId);
        else
            IDSetRemove(u->BlockedZone, zoneId);
    }
    Enterprise.changeCounter++;
}

// Sets how much a user is to use a goal. The goal must already be among the user's usages, as this
// action changes a target but adds no goal; the names are compared without regard to case.
static void ChangeAssetUsage(Trigger *t)
{
    User *u = UserOrFatal(t->TriggerText);
    UserAssetUsage *usage = nullptr;
    // The test on usage ends the search at the first match.
    for (int i = 0; i < u->assetUsageCount && !usage; i++) {
        AssetGoal *g = AssetGoalGetById(u->assetUsages[i].goalId);
        if (g && TextEqualsNoCase(g->name, t->SecondTriggerText))
            usage = &u->assetUsages[i];
    }
    if (!usage)
        FatalError("attempt to change usage of goal not assigned to user.", t->TriggerName, 0);
    usage->TargetUsage = t->Parameter[0];
    UserUpdatePresence(u);
    // A zone user's new goal is known to the ID device at its zone's door.
    if (u->jobDesc == USERJOB_ZONE && t->Parameter[0] > 0 && u->postZone >= 0) {
        Zone *zone = ZoneGetById(u->postZone);
        int device = zone ? ZoneGetDoorIDDevice(zone) : INVALID_ID;
        if (device >= 0)
            IdDeviceAddDatabase(device, usage->goalId);
    }
    Enterprise.changeCounter++;
    Reevaluate();
    RefreshInfoPanel();
}

// The result tells whether the action was followed. False comes from kind 18 with an unknown asset
// name, from kind 55 when no computer gives a diagnosis, from the security actions that report it,
// and from a kind nobody handles.
bool RunModelAction(Trigger *t, int)
{
    int p1 = t->Parameter[0], p2 = t->Parameter[1];
    switch (t->kind) {
    case 3: RunAttack(p1, (float)p2); return true;
    case 8: {
        User *u = UserOrFatal(t->TriggerText);
        // Current and base value are clamped separately, so the gap between them can shrink: 95
        // and 60 with a change of 10 become 100 and 70.
        u->Happiness = Clamp100(u->Happiness + p1);
        u->baseHappiness = Clamp100(u->baseHappiness + p1);
        Reevaluate();
        RefreshInfoPanel();
        return true;
    }
    case 9: {
        User *u = UserOrFatal(t->TriggerText);
        // The parameter replaces the old value here, where kinds 8 and 10 add to it, and it is not
        // clamped.
        u->Trustworthiness = p1;
        UserUpdateTrust(u);
        return true;
    }
    case 10: {
        User *u = UserOrFatal(t->TriggerText);
        // The goal check starts every pass from the base value, which
        // therefore moves too: the change lasts.
        u->Productivity = Clamp100(u->Productivity + p1);
        u->baseProductivity = Clamp100(u->baseProductivity + p1);
        Reevaluate();
        RefreshInfoPanel();
        return true;
    }
    case 13: ChangeAssetUsage(t); return true;
    case 18: {
        bool followed = true;
        ResetAssetAttacked(t, &followed);
        return followed;
    }
    case 21: {
        int id = ClearanceFind(t->TriggerText);
        Clearance *c = id >= 0 ? ClearanceGetById(id) : nullptr;
        if (!c)
            FatalError("0", "TriggerSystem", 215);
        c->AttackerValue = p1;
        Enterprise.changeCounter++;
        // Comes after the new value is stored, as for the motive in kind 24, so that the ordering
        // works from the changed figure.
        AttackOrderAssets();
        return true;
    }
    case 23: {
        int id = UserFind(t->TriggerText);
        // An unknown user is passed over here, not treated as fatal.
        if (User *u = id >= 0 ? UserGetById(id) : nullptr)
            CopyText(u->UserDescription, (unsigned)(sizeof u->UserDescription), t->SecondTriggerText);
        return true;
    }
    case 24: {
        int id = AssetFind(t->TriggerText);
        Asset *a = id >= 0 ? AssetGetById(id) : nullptr;
        if (!a)
            FatalError("Bad asset name in trigger ", t->TriggerName, 0);
        // The first parameter is an index into the asset's cost list. Outside the list nothing is
        // stored, though the counter and the ordering below still run.
        if (p1 >= 0 && p1 < a->costCount)
            a->CostList[p1].AttackerMotive = p2;
        Enterprise.changeCounter++;
        AttackOrderAssets();
        return true;
    }
    case 31:
        for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
            Computer *c = ComputerGetById(IDSetGet(Enterprise.computerIds, i));
            if (!c || !c->exists || !c->software)
                continue;
            // Goes from the end down, so that removing an entry does not shift those still to be
            // visited.
            for (int j = IDSetSize(c->software) - 1; j >= 0; j--) {
                int s = IDSetGet(c->software, j);
                SoftwareRow *row = SoftwareGetById(s);
                if (row && row->SoftwareType >= MALWARE_TYPE_FIRST)
                    ComputerRemoveSoftware(c, s);
            }
        }
        return true;
    case 33:
        // A blank text brings the existing computers back to their maximum. A name sets that
        // computer's maximum along with its current value, so after a named 60 a later blank
        // trigger restores it only to 60.
        if (strlen(t->TriggerText) < 2) {
            for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
                Computer *c = ComputerGetById(IDSetGet(Enterprise.computerIds, i));
                if (c && c->exists)
                    c->availability = c->maxAvailability;
            }
        } else {
            Computer *c = ComputerNamed(t->TriggerText);
            if (!c)
                FatalError("computer", "TriggerSystem", 5553);
            c->maxAvailability = c->availability = p1;
        }
        Enterprise.changeCounter++;
        t->effectHandle = 100;
        t->effectSet = 1;
        RefreshInfoPanel();
        return true;
    case 38: InstallMalware(t); return true;
    case 45: {
        Condition *c = ConditionNamed(t->TriggerText);
        c->truth = 0;
        c->EvalAnswer = 0;
        // The user is named by the condition's second text, not by the trigger. The count of
        // failures grows while the pending failure is cleared.
        int id = UserFind(c->SecondConditionText);
        User *u = id >= 0 ? UserGetById(id) : nullptr;
        if (!u)
            FatalError(" bad user name in condition", c->Tagname, 0);
        u->CheckPointFailCount++;
        u->CheckPointFail = 0;
        return true;
    }
    case 49: SetZoneBlocked(t); return true;
    case 53: {
        Condition *c = ConditionNamed(t->TriggerText);
        c->truth = 1;
        DrawRandomValue(c);
        return true;
    }
    case 55:
        for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
            Computer *c = ComputerGetById(IDSetGet(Enterprise.computerIds, i));
            // The search stops at the first computer that gives a diagnosis. The 64-bit profile is
            // passed as two halves, the low one first: 0x0000000200000001 goes in as 1 and 2.
            if (c && c->exists && ComputerDiagnose(c, (uint32_t)t->Profile, (uint32_t)(t->Profile >> 32)))
                return true;
        }
        return false;
    case 59: ZoneOrFatal(t->TriggerText, t)->VPNLimit = p1; return true;
    // Kinds 63 and 74 set the answer to 0 and 1 and leave the condition's truth as it was, unlike
    // kind 45, which clears both.
    case 63: ConditionNamed(t->TriggerText)->EvalAnswer = 0; return true;
    case 74: ConditionNamed(t->TriggerText)->EvalAnswer = 1; return true;
    case 66: {
        Zone *z = ZoneOrFatal(t->TriggerText, t);
        ZoneAddUser(z, UserGetId(UserOrFatal(t->SecondTriggerText)));
        return true;
    }
    case 67: {
        if (strlen(t->TriggerText) < 2)
            return true;
        User *u = UserOrFatal(t->TriggerText);
        int id = ClearanceFind(t->SecondTriggerText);
        Clearance *label = id >= 0 ? ClearanceGetById(id) : nullptr;
        if (!label)
            FatalError("bad clearance in trigger", t->TriggerName, 0);
        if (!u->clearanceSet)
            u->clearanceSet = IDSetCreate(1);
        // A user keeps one label per type: those of the new label's type are removed before it is
        // added, and labels of other types stay. The loop runs downwards because it removes
        // entries as it goes.
        for (int i = IDSetSize(u->clearanceSet) - 1; i >= 0; i--) {
            int other = IDSetGet(u->clearanceSet, i);
            Clearance *o = ClearanceGetById(other);
            if (o && o->type == label->type)
                IDSetRemove(u->clearanceSet, other);
        }
        IDSetAdd(u->clearanceSet, id);
        // Trust is worked out again only once the set holds the new label.
        UserUpdateTrust(u);
        return true;
    }
    case 68: {
        if (strlen(t->TriggerText) < 2)
            return true;
        int id = AssetFind(t->TriggerName);
        if (id < 0)
            FatalError("Bad asset name in trigger ", t->TriggerName, 0);
        AssetDelete(id);
        return true;
    }
    case 72:
        if (Computer *c = ComputerNamed(t->TriggerText)) {
            CopyText(c->name, (unsigned)(sizeof c->name), t->SecondTriggerText);
            Enterprise.changeCounter++;
            Reevaluate();
        }
        return true;
    case 75: {
        int software = SoftwareFind(t->TriggerText);
        if (software == INVALID_ID)
            FatalError("Bad software name in ", t->TriggerName, 0);
        Computer *c = ComputerNamed(t->SecondTriggerText);
        if (!c)
            FatalError("Bad computer name in ", t->TriggerName, 0);
        ComputerAddSoftware(c, software);
        return true;
    }
    case 77: SetAttackerComputer(t->TriggerText, t->SecondTriggerText); return true;
    case 79: {
        Computer *c = ComputerNamed(t->TriggerText);
        // A missing computer or a blank user text ends the action quietly, but a user name that is
        // given must be known.
        if (!c || strlen(t->SecondTriggerText) < 2)
            return true;
        User *u = UserOrFatal(t->SecondTriggerText);
        if (!c->localUsers)
            c->localUsers = IDSetCreate(1);
        IDSetAdd(c->localUsers, UserGetId(u));
        Enterprise.changeCounter++;
        return true;
    }
    case 82:
    case 83:
        if (Computer *c = ComputerNamed(t->TriggerText)) {
            ComputerSetPower(c, true);
            // Both kinds switch the computer on; 83 also takes away its disk.
            if (t->kind == 83)
                c->hasDisk = 0;
        }
        return true;
    default: {
        bool followed = true;
        // The return value says whether the kind is one of the security actions, and followed says
        // how it went. The debug line is thus reached only for kinds that neither switch knows.
        if (RunSecurityAction(t, &followed))
            return followed;
        debugPrint("Trigger %s: kind %d has no action\n", t->TriggerName, t->kind);
        return false;
    }
    }
}
