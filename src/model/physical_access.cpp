// Door devices, the door check, entry logging, guard posting and where a
// user may work.
#include "model/physical_access.h"

#include <cmath>
#include <cstdio>

#include "base/check.h"
#include "base/debug.h"
#include "base/idset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/domains.h"
#include "model/user.h"
#include "model/user_thoughts.h"
#include "model/zones.h"
#include "office/characters.h"
#include "base/office_calls.h"
#include "office/office_layout.h"
#include "office/workspace_table.h"
#include "platform/game_rand.h"
#include "scenario/organization_options.h"
#include "scenario/parse_errors.h"
#include "base/event_log.h"
#include "base/fatal.h"

namespace {

// The SPEECH_ values are passed to UserSpeak as its mode. THOUGHT_CATEGORY_DOOR is what
// ZoneEntryCheck clears before it may set one of the three door thoughts.
enum {
    LOG_TYPE_ZONE_ENTRY = 35,
    THOUGHT_CATEGORY_DOOR = 7,
    THOUGHT_DEVICE_MISMATCH = 15,
    THOUGHT_NO_VISITOR_LOG = 16,
    THOUGHT_NO_ENTRY_LOG = 17,
    SPEECH_SHORT = 3,
    SPEECH_GUARD = 5,
    SPEECH_LONG = 10,
    FACING_MASK = FACING_NORTH | FACING_SOUTH | FACING_EAST | FACING_WEST,
    // Random points tried for a patrolling guard before the guard is
    // posted at the workspace instead.
    PATROL_POINT_ATTEMPTS = 1000,
};

const float PI_F = 3.14159265f;

// What each ID-device kind serves.
struct DeviceSettings {
    // The same four flags also describe the settings a zone holds, so that ServesEvery and
    // ServesSome can compare device and zone field by field.
    bool iris, hand, card, dna;
};

// A kind outside the device range, such as DOOR_KIND_GUARD_ONLY or DOOR_KIND_NONE, serves nothing;
// ZoneDoorDeviceMatches relies on that for doors without a device.
DeviceSettings SettingsServedBy(int kind)
{
    DeviceSettings s = {false, false, false, false};
    switch (kind) {
    case ID_DEVICE_IRIS: s.iris = true; break;
    case ID_DEVICE_HAND: s.hand = true; break;
    case ID_DEVICE_CARD: s.card = true; break;
    case ID_DEVICE_IRIS_CARD: s.iris = s.card = true; break;
    case ID_DEVICE_HAND_CARD: s.hand = s.card = true; break;
    case ID_DEVICE_CARD_ONLY: s.card = true; break;
    case ID_DEVICE_DNA: s.dna = true; break;
    case ID_DEVICE_DNA_CARD: s.dna = s.card = true; break;
    default: break;
    }
    return s;
}

DeviceSettings SettingsHeldBy(const Zone *zone)
{
    DeviceSettings s;
    s.iris = ZoneHasSetting(zone, "ModerateIrisScanner:");
    s.hand = ZoneHasSetting(zone, "HandScanner:");
    s.card = ZoneHasSetting(zone, "CardReader:");
    s.dna = ZoneHasSetting(zone, "DNAScanner:");
    return s;
}

// Works as a range test because the device kinds are numbered 3 to 10 without a gap; a new kind
// must extend the range at its end.
bool IsIdDeviceKind(int kind)
{
    return kind >= ID_DEVICE_IRIS && kind <= ID_DEVICE_DNA_CARD;
}

// Returns 0 for a bad id or a computer without an entity. That lies below the first device kind,
// so IsIdDeviceKind turns it down.
int KindOfComputer(int computerId)
{
    if (computerId < 0 || computerId >= Enterprise.totalComputers)
        return 0;
    Computer *computer = ComputerGetById(computerId);
    if (!computer || !computer->entity)
        return 0;
    return computer->entity->subtype;
}

// Each setting the device serves must be held by the zone. An iris and card device at a zone that
// holds only the card setting fails; a device that serves nothing passes.
bool ServesEvery(const DeviceSettings &served, const DeviceSettings &held)
{
    return (!served.iris || held.iris) && (!served.hand || held.hand) && (!served.card || held.card) &&
           (!served.dna || held.dna);
}

// One shared setting is enough: an iris and card device passes at a zone that holds only the card
// setting. A device that serves nothing fails.
bool ServesSome(const DeviceSettings &served, const DeviceSettings &held)
{
    return (served.iris && held.iris) || (served.hand && held.hand) || (served.card && held.card) ||
           (served.dna && held.dna);
}

// The kind a qualifying device checks as.
int CheckKind(int kind, const DeviceSettings &held)
{
    // Expects a device that has passed ServesSome. An iris and card device (6) stays 6 when the
    // zone holds both settings, becomes 3 with iris alone and 5 with card alone.
    switch (kind) {
    case ID_DEVICE_IRIS_CARD: return held.iris && held.card ? kind : (held.iris ? ID_DEVICE_IRIS : ID_DEVICE_CARD);
    case ID_DEVICE_HAND_CARD: return held.hand && held.card ? kind : (held.hand ? ID_DEVICE_HAND : ID_DEVICE_CARD);
    case ID_DEVICE_DNA_CARD: return held.dna && held.card ? kind : (held.dna ? ID_DEVICE_DNA : ID_DEVICE_CARD);
    default: return kind;
    }
}

}  // namespace

// Callers test the result for > 0 to learn whether there is a real device, since both device-less
// results are 0 or below.
int ZoneGetDoorIDDeviceKind(const Zone *zone)
{
    int device = ZoneGetDoorIDDevice(zone);
    int kind = KindOfComputer(device);
    if (device >= 0 && IsIdDeviceKind(kind))
        return kind;
    return zone->doorGuardPosted ? DOOR_KIND_GUARD_ONLY : DOOR_KIND_NONE;
}

// Because a door without an ID device also gives true, a false result tells callers two things at
// once: a device stands there, and the policy does not ask for all it serves.
bool ZoneRequiresDoorDevice(const Zone *zone)
{
    int kind = ZoneGetDoorIDDeviceKind(zone);
    if (!IsIdDeviceKind(kind))
        return true;
    return ServesEvery(SettingsServedBy(kind), SettingsHeldBy(zone));
}

// The reverse of ZoneRequiresDoorDevice. A zone that holds a scanner setting but has no device
// fails, as nothing is served; a zone without such settings passes with any door.
bool ZoneDoorDeviceMatches(const Zone *zone)
{
    DeviceSettings held = SettingsHeldBy(zone);
    DeviceSettings served = SettingsServedBy(ZoneGetDoorIDDeviceKind(zone));
    return (!held.iris || served.iris) && (!held.hand || served.hand) && (!held.card || served.card) &&
           (!held.dna || served.dna);
}

// Succeeds either with a device or with a posted guard alone; in the second case deviceId stays
// INVALID_ID and check stays 0. The cell outputs are written only on success, so a caller must not
// read them after false.
bool ZoneFindDoorIDDevice(const Zone *zone, int *cellX, int *cellY, int *deviceId, int *check)
{
    *deviceId = INVALID_ID;
    *check = 0;
    bool doorCoordinates = zone->DoorGuardPosX >= 0 && zone->DoorGuardPosY >= 0;
    if (!(ZoneHasSetting(zone, "SmartLockOnDoor:") || zone->doorGuardPosted) || !ZoneAccessEquip ||
        !doorCoordinates)
        return false;

    bool found = false;
    int workspaceIndex = ZoneDoorWorkspace(zone);
    Workspace workspace;
    if (workspaceIndex >= 0 && GetWorkspace(workspaceIndex, &workspace)) {
        DeviceSettings held = SettingsHeldBy(zone);
        bool required = ZoneRequiresDoorDevice(zone);
        for (int slot = 0; slot < WORKSPACE_ID_DEVICE_SLOTS && !found; slot++) {
            int id = workspace.idDevices[slot];
            int kind = KindOfComputer(id);
            // Slots are tried in order and the first fit wins. The required flag concerns the
            // door's own device and is the same for each slot, so when it is false no slot can
            // qualify.
            if (id < 0 || !IsIdDeviceKind(kind) || !required || !ServesSome(SettingsServedBy(kind), held))
                continue;
            *deviceId = id;
            *check = CheckKind(kind, held);
            found = true;
        }
    }
    if (!found && zone->doorGuardPosted)
        found = true;
    if (found) {
        *cellX = zone->DoorGuardPosX;
        *cellY = zone->DoorGuardPosY;
        // The seat of the door workspace takes precedence over the guard position, which serves as
        // the cell only where the zone has no such workspace.
        if (workspaceIndex >= 0) {
            float direction;
            GetWorkspaceSeatCell(workspaceIndex, cellX, cellY, &direction);
        }
    }
    return found;
}

bool UserMayWorkAtComputer(const User *user, int computerId)
{
    if (computerId < 0 || computerId >= Enterprise.totalComputers)
        return false;
    Computer *computer = ComputerGetById(computerId);
    if (!computer || computer->zone < 0)
        return false;
    Zone *zone = ZoneGetById(computer->zone);
    if (!zone)
        return false;
    // Office 0 is matched by position, against ZONE_OFFSITE_X. Other offices are numbered from 1
    // here but from 0 in OffsiteZoneOfOffice, so officeIndex 1 asks for office 0.
    if (user->officeIndex == 0)
        return zone->LRC.x <= ZONE_OFFSITE_X;
    return OffsiteZoneOfOffice(user->officeIndex - 1) == zone;
}

// ---------------------------------------------------------------------------
// Who may enter, and the door check

namespace {

// An empty name marks a slot as unused. The exists flag is not looked at here; DoorGuard and Say
// test it themselves.
User *LiveUser(int id)
{
    if (id < 0 || id >= Enterprise.totalUsers)
        return nullptr;
    User *user = UserGetById(id);
    return user->Name[0] ? user : nullptr;
}

Zone *ZoneOrNone(int id)
{
    return id >= 0 && id < Enterprise.numZones ? ZoneGetById(id) : nullptr;
}

// A goal without a usage record counts as usage 0, which CountLogGoals treats as not active.
int TargetUsageOf(User *user, int goalId)
{
    UserAssetUsage *usage = UserGetAssetUsage(user, goalId);
    return usage ? usage->TargetUsage : 0;
}

// Of the pseudo-user's active goals whose flags include the wanted ones:
// how many there are and how many have not failed.
void CountLogGoals(User *pseudo, bool wantVisitor, bool wantActivityLog, int *active, int *working)
{
    *active = 0;
    *working = 0;
    // Without a pseudo-user both counts stay 0, which ZoneCanTrackEntry and ZoneCanScanVisitors
    // read as nothing to log.
    if (!pseudo)
        return;
    for (int i = 0; i < IDSetSize(pseudo->assetGoals); i++) {
        int goalId = IDSetGet(pseudo->assetGoals, i);
        AssetGoal *goal = AssetGoalGetById(goalId);
        if (!goal || TargetUsageOf(pseudo, goalId) <= 0)
            continue;
        // A goal is left out only when it lacks a wanted flag, so with both wishes false each
        // active goal counts. Of three fitting goals, one with target usage 0 and one failed,
        // active is 2 and working is 1.
        if ((wantVisitor && !goal->Visitor) || (wantActivityLog && !goal->ActivityLog))
            continue;
        (*active)++;
        if (!IDSetIsMember(pseudo->failedGoals, goalId))
            (*working)++;
    }
}

User *ZonePseudoUser(const Zone *zone)
{
    return LiveUser(zone->zoneUser);
}

// Null when no guard is posted and also when the posted one no longer exists, so a result can be
// used without a further test.
User *DoorGuard(const Zone *zone)
{
    if (!zone->doorGuardPosted)
        return nullptr;
    User *guard = LiveUser(zone->doorGuard);
    return guard && guard->exists ? guard : nullptr;
}

void Say(User *guard, const char *text, int mode)
{
    if (guard && guard->exists)
        UserSpeak(guard, text, mode, false);
}

bool DoorDeviceHasVPNProblem(const Zone *zone)
{
    int device = ZoneGetDoorIDDevice(zone);
    if (device < 0 || device >= Enterprise.totalComputers)
        return false;
    Computer *computer = ComputerGetById(device);
    return computer && (computer->problemFlags & ProblemHigh(PROBLEM_HIGH_VPN_NO_REMOTE));
}

void Think(User *user, int thought, int zoneId)
{
    int args[1] = {zoneId};
    UserSetThought(user, thought, args);
}

}  // namespace

// Answers for sending a user, while ZoneEntryCheck decides at the door. A user whose domain equals
// that of the post zone is judged by allowedUsers alone, and escorts play no part. For others the
// user's own zoneSet can count, and failing that the zone's escort setting decides.
bool ZoneUserMayEnter(const Zone *zone, int userId)
{
    User *user = LiveUser(userId);
    if (!zone || !user)
        return false;
    int zoneId = ZoneGetId(zone);
    if (UserGetDomain(user) == ZoneGetDomain(user->postZone))
        return IDSetIsMember(zone->allowedUsers, userId);
    int mainId = ZoneGetMainId();
    Zone *mainZone = ZoneOrNone(mainId);
    bool escorted = ZoneHasSetting(zone, "PermitEscortedVisitors:");
    // Membership in zoneSet counts only for the main zone, an offsite zone, a user who also has
    // the main zone, or when the main zone permits escorts. Otherwise a user listed for an inner
    // zone still depends on that zone's escort setting.
    if (zoneId == mainId || ZoneIsOffsite(zone) || (mainId >= 0 && IDSetIsMember(user->zoneSet, mainId)) ||
        (mainZone && ZoneHasSetting(mainZone, "PermitEscortedVisitors:"))) {
        if (IDSetIsMember(user->zoneSet, zoneId))
            return true;
    }
    return escorted;
}

// True when no activity-log goal is active or at least one of them has not failed. The guard only
// voices the reason, so a null guard asks the question silently.
bool ZoneCanTrackEntry(const Zone *zone, User *guard)
{
    int active, working;
    CountLogGoals(ZonePseudoUser(zone), false, true, &active, &working);
    if (active == 0 || working > 0)
        return true;
    if (guard) {
        const char *text;
        // This test must come first to catch an unused device: it is false only when an ID device
        // is present. The tests below then tell a missing device from one with a connection
        // problem.
        if (!ZoneRequiresDoorDevice(zone))
            text = "I can't track entry to the zone with this ID Device if the zone policy does not require use of "
                   "the device.";
        else if (ZoneGetDoorIDDevice(zone) < 0)
            text = "I can't manually track zone entry -- can't you buy an ID Device that will help with that?";
        else if (DoorDeviceHasVPNProblem(zone))
            text = "Some VPN setting is preventing this ID Device from reaching the log database.";
        else
            text = "I can't track entry to the zone if this ID Device is not connected to a log database.";
        Say(guard, text, SPEECH_LONG);
    }
    return false;
}

// Like ZoneCanTrackEntry, but only goals with both the visitor and the activity-log flag count, so
// a failed log goal without the visitor flag does not matter here.
bool ZoneCanScanVisitors(const Zone *zone, User *guard)
{
    int active, working;
    CountLogGoals(ZonePseudoUser(zone), true, true, &active, &working);
    if (active == 0 || working > 0)
        return true;
    if (guard) {
        const char *text;
        if (!ZoneRequiresDoorDevice(zone))
            text = "I can't scan visitors to the zone with this ID Device if the zone policy does not require use of "
                   "the device.";
        else if (ZoneGetDoorIDDeviceKind(zone) <= 0)
            text = "I can't scan visitors -- can't you buy an ID Device that will help with that?";
        else
            text = "I can't scan visitors to the zone if this ID Device is not connected to a log database.";
        Say(guard, text, SPEECH_LONG);
    }
    return false;
}

// The first matching refusal decides: device mismatch, zone blocked, user blocked, not on the
// list, then missing logs. The result is then logged, the guard reacts, and the check is counted.
// Without a valid ZoneEntering it returns false at once and leaves the user untouched.
bool ZoneEntryCheck(User *user)
{
    Zone *zone = user ? ZoneOrNone(user->ZoneEntering) : nullptr;
    if (!zone)
        return false;
    int zoneId = ZoneGetId(zone);
    User *pseudo = ZonePseudoUser(zone);
    User *guard = DoorGuard(zone);
    bool permitted = IDSetIsMember(user->zoneSet, zoneId);
    bool admitted = false;
    // Starts as admitted; each refusal below overwrites it. The branches keep admitted in step
    // with it, and the guard's reply later depends on both.
    user->CheckPointFail = ENTRY_ADMITTED;

    // Cleared before judging, so that a complaint from an earlier attempt does not outlive a
    // successful one.
    UserClearThought(user, THOUGHT_CATEGORY_DOOR);
    // Only permitted users are refused for a mismatch. Someone not on the list goes on to the
    // tests below and gets the answer about visitors or the list.
    if (!ZoneDoorDeviceMatches(zone) && permitted) {
        user->CheckPointFail = ENTRY_DEVICE_MISMATCH;
        Think(user, THOUGHT_DEVICE_MISMATCH, zoneId);
    } else if (zone->zoneBlocked == ZONE_BLOCKED_ALL) {
        user->CheckPointFail = ENTRY_BLOCKED_ALL;
    } else if (zone->zoneBlocked == ZONE_BLOCKED_LISTED && IDSetIsMember(user->BlockedZone, zoneId)) {
        user->CheckPointFail = ENTRY_BLOCKED_USER;
    } else if (!permitted) {
        // Only a visitor with a living host can be escorted; any other unlisted user, or a visitor
        // whose host is gone, ends as not on the list.
        int host = user->jobDesc == USERJOB_VISITOR ? UserGetVisitingUser(user) : INVALID_ID;
        User *hostUser = LiveUser(host);
        if (hostUser) {
            if (ZoneHasSetting(zone, "PermitEscortedVisitors:")) {
                admitted = true;
                char text[128];
                snprintf(text, sizeof text, "OK, %s will escort you.  Don't stray!", hostUser->Name);
                Say(guard, text, SPEECH_SHORT);
            } else {
                user->CheckPointFail = ENTRY_NO_VISITORS;
                Say(guard, "No visitors allowed!", SPEECH_SHORT);
            }
        } else {
            user->CheckPointFail = ENTRY_NOT_ON_LIST;
        }
    } else if (user->jobDesc == USERJOB_VISITOR) {
        int active, working;
        CountLogGoals(pseudo, true, false, &active, &working);
        // Without an active visitor goal nothing has to be logged and the visitor passes; the
        // refusal needs at least one such goal and all of them failed.
        if (active > 0 && working == 0) {
            user->CheckPointFail = ENTRY_NO_VISITOR_LOG;
            Think(user, THOUGHT_NO_VISITOR_LOG, zoneId);
        } else {
            admitted = true;
        }
    } else {
        admitted = true;
        // Staff are held to the logs only where an ID device is present, the policy demands it and
        // the pseudo-user has goals. A door with just a guard admits them without this test.
        if (ZoneGetDoorIDDeviceKind(zone) > 0 && ZoneRequiresDoorDevice(zone) && pseudo &&
            !IDSetIsEmpty(pseudo->assetGoals)) {
            int active, working;
            CountLogGoals(pseudo, false, false, &active, &working);
            if (working == 0) {
                admitted = false;
                user->CheckPointFail = ENTRY_NO_ENTRY_LOG;
                Think(user, THOUGHT_NO_ENTRY_LOG, zoneId);
            }
        }
    }

    LogEvent event;
    event.type = LOG_TYPE_ZONE_ENTRY;
    event.code = 0;
    ClearLogEvent(&event);
    event.texts[0] = user->Name;
    event.texts[1] = zone->Name;
    // Admissions are logged too, with ENTRY_ADMITTED (-2) as the value; refusals carry their
    // positive code.
    event.values[0] = user->CheckPointFail;
    LogGameEvent(&event);

    if (guard) {
        Character *character = guard->character;
        // the guard reacts while it idles at its post (its clip mode, or the
        // copy the model keeps)
        bool idling = character && (character->animState == CHARACTER_STATE_AT_DOOR ||
                                    character->anim.mode == CHARACTER_STATE_AT_DOOR);
        // The guard answers a refusal only while idle at the post, so a second refusal during its
        // reaction brings no new line.
        if (!admitted && idling) {
            const char *text = nullptr;
            int mode = SPEECH_GUARD;
            if (user->CheckPointFail == ENTRY_NO_VISITOR_LOG && !ZoneRequiresDoorDevice(zone)) {
                text = "Can't validate your credentials.  We have this equipment but the policy does not require "
                       "that we use it.";
            } else if (user->CheckPointFail == ENTRY_NOT_ON_LIST) {
                text = "You are not on the Zone Access List.";
            } else if (user->CheckPointFail == ENTRY_NO_ENTRY_LOG) {
                mode = SPEECH_LONG;
                text = DoorDeviceHasVPNProblem(zone)
                           ? "I'd say there is a VPN configuration issue -- but hey, I'm only a guard what do I know?"
                           : "I don't think this equipment is hooked up to anything.  I'm just following orders.";
            }
            // Refusals without a text here, such as a blocked zone or a device mismatch, leave the
            // guard idling. ENTRY_NO_VISITORS has had its line above.
            if (text) {
                // Both copies of the state are changed together, because the idle test above
                // accepts either one.
                character->animState = CHARACTER_STATE_REACTING;
                character->anim.mode = CHARACTER_STATE_REACTING;
                Say(guard, text, mode);
            }
        } else if (admitted) {
            // Called for what the guard says; the result is ignored and the user stays admitted.
            // LogAllEntry: takes precedence, so with both settings only entry tracking is
            // commented on.
            if (ZoneHasSetting(zone, "LogAllEntry:"))
                ZoneCanTrackEntry(zone, guard);
            else if (ZoneHasSetting(zone, "ScanVisitors:"))
                ZoneCanScanVisitors(zone, guard);
            else if (!ZoneRequiresDoorDevice(zone))
                Say(guard, "I wonder what this ID Device is for.  It is a good paper weight for my zone access list.",
                    SPEECH_LONG);
        }
    }

    // Counts each completed check, admissions included.
    user->CheckPointFailCount++;
    return admitted;
}

// ---------------------------------------------------------------------------
// Posting guards

namespace {

// Angles in radians, with south at 0. East and west are a quarter turn to either side, and facing
// 0 also gives 0.
float FacingAngle(int facing)
{
    switch (facing) {
    case FACING_NORTH: return PI_F;
    case FACING_EAST: return -PI_F / 2;
    case FACING_WEST: return PI_F / 2;
    default: return 0.0f;
    }
}

// The first cell of the zone whose walk-grid entry carries a door facing.
bool FindDoorCell(const Zone *zone, int *cellX, int *cellY, int *facing)
{
    // ULC has the smaller x and the larger y, so y runs upward from LRC.y. The scan goes column by
    // column and takes the first door cell.
    for (int x = zone->ULC.x; x < zone->LRC.x; x++) {
        for (int y = zone->LRC.y; y < zone->ULC.y; y++) {
            int bits = OfficeGridObject(x, y) & FACING_MASK;
            // A cell inside the rectangle may belong to another zone lying over this one; its door
            // must not be used.
            if (!bits || ZoneAtCell(x, y) != zone)
                continue;
            // Exactly one facing may be set. A cell with two of them, say north and east, gives no
            // single direction and stops the game.
            if (bits != FACING_NORTH && bits != FACING_SOUTH && bits != FACING_EAST && bits != FACING_WEST)
                FatalError("0", "UserLoader", __LINE__);
            *cellX = x;
            *cellY = y;
            *facing = bits;
            return true;
        }
    }
    return false;
}

// A random cell of the zone that the zone itself covers; false when none
// turned up (the zone is hidden under other zones or holds no cell).
bool FindPatrolCell(const Zone *zone, int *cellX, int *cellY)
{
    // Both corners count, so ULC.x 10 and LRC.x 14 give width 5 and x from 10 to 14. The test
    // below also keeps a zero out of the remainder operations.
    int width = zone->LRC.x - zone->ULC.x + 1;
    int height = zone->ULC.y - zone->LRC.y + 1;
    if (width <= 0 || height <= 0)
        return false;
    for (int attempt = 0; attempt < PATROL_POINT_ATTEMPTS; attempt++) {
        int x = zone->ULC.x + ovRand() % width;
        int y = zone->LRC.y + ovRand() % height;
        // A drawn cell counts only if the lookup at its position returns this very zone. The
        // attempts are limited, because a fully covered zone would never yield one.
        if (ZoneAtPosition((float)(x * OFFICE_CELL_UNITS), 0.0f, (float)(y * OFFICE_CELL_UNITS)) == zone) {
            *cellX = x;
            *cellY = y;
            return true;
        }
    }
    return false;
}

User *NewGuard(int cellX, int cellY, int facing, int guardMode)
{
    User *guard = UserCreate(USERJOB_SECURITY, USER_MALE, cellX, cellY, facing, 0, 0, 0, guardMode, INVALID_ID);
    // The turn is set only for a door guard; guards of the other modes keep what UserCreate gave
    // them.
    if (guard->character && guardMode == GUARD_MODE_DOOR)
        guard->character->facing = FacingAngle(facing);
    return guard;
}

}  // namespace

// Door posts are filled before patrols, one zone per call, and the workspace takes what is left.
// Each branch sets guard, or leaves it null for the fallback, so a guard is created exactly once.
// The two id sets belong to this method and are destroyed after the choice.
User *MakeGuard(int posIndex, int sex)
{
    IDSet *patrolZones = IDSetCreate(1);
    IDSet *doorZones = IDSetCreate(1);
    FindUnguardedZones(patrolZones, doorZones);
    User *guard = nullptr;

    if (!IDSetIsEmpty(doorZones)) {
        int zoneId = IDSetGet(doorZones, 0);
        Zone *zone = ZoneGetById(zoneId);
        int x = zone->DoorGuardPosX, y = zone->DoorGuardPosY, facing = zone->DoorGuardFacing;
        // Negative coordinates mean the zone names no guard position. The door is then looked for
        // in the walk grid, and without one the guard stands at the ULC.x, LRC.y corner after a
        // parse error.
        if (x < 0 || y < 0) {
            x = y = facing = 0;
            if (!FindDoorCell(zone, &x, &y, &facing)) {
                ReportParseError("Error: Guard has no door in zone", zone->Name);
                x = zone->ULC.x;
                y = zone->LRC.y;
            }
        }
        guard = NewGuard(x, y, facing, GUARD_MODE_DOOR);
        // Fetched again by id once the guard is created, so the marks go into the record as it
        // stands then.
        zone = ZoneGetById(zoneId);
        // Zone and guard point at each other by id. DoorGuard needs both the posted mark and the
        // id, so they have to be set together.
        zone->doorGuardPosted = 1;
        zone->doorGuard = UserGetId(guard);
        guard->guardZone = zoneId;
    } else if (!IDSetIsEmpty(patrolZones)) {
        int zoneId = IDSetGet(patrolZones, 0);
        Zone *zone = ZoneGetById(zoneId);
        int x, y;
        if (FindPatrolCell(zone, &x, &y)) {
            guard = NewGuard(x, y, 0, GUARD_MODE_PATROL);
            zone = ZoneGetById(zoneId);
            zone->patrolGuardPosted = 1;
            zone->patrolGuard = UserGetId(guard);
            guard->guardZone = zoneId;
        } else {
            // Posted at the workspace instead, with a line as for a guard
            // without a door.
            ReportParseError("Error: Guard has no cell to patrol in zone", zone->Name);
        }
    }
    if (!guard) {
        int x = 0, y = 0;
        float direction = 0;
        // A posIndex outside the table leaves the guard at cell 0, 0.
        if (posIndex >= 0 && posIndex < WorkspaceCount())
            GetWorkspaceSeatCell(posIndex, &x, &y, &direction);
        guard = NewGuard(x, y, 0, GUARD_MODE_WORKSPACE);
    }
    IDSetDestroy(patrolZones);
    IDSetDestroy(doorZones);

    guard->PosIndex = posIndex;
    guard->sex = sex;
    // Runs last, when the guard's zone and the zone's marks are in place.
    RecheckUserZoneAccess();
    return guard;
}
