// Guard postings: a free guard is posted to a zone, and a zone's guards are
// moved to the zones still lacking one when the zone gives the setting up.
#include "screens/post_guard.h"

#include "base/idset.h"
#include "model/enterprise.h"
#include "model/user.h"
#include "model/zones.h"
#include "office/guard_zone_checks.h"
#include "office/policy_least.h"
#include "screens/screen_services.h"

// Keeps guards and zones paired from both sides: Post writes the zone id into the guard, sets the
// guard's state and records the user id in the zone's door or patrol slot. PostGuard picks a free
// guard for one zone, while WithdrawGuard collects a zone's guards and hands them to other zones
// through the same Post. Both find guards by scanning the enterprise's user ids.
static void Post(User *guard, int userId, Zone *zone, int kind)
{
    guard->postZone = ZoneGetId(zone);
    guard->guardZone = ZoneGetId(zone);
    if (kind == GUARD_POST_AT_DOOR) {
        GuardSetState(userId, GUARD_STATE_AT_DOOR);
        zone->doorGuardPosted = 1;
        zone->doorGuard = userId;
    } else {
        GuardSetState(userId, GUARD_STATE_PATROLLING);
        zone->patrolGuardPosted = 1;
        zone->patrolGuard = userId;
    }
}

bool PostGuard(Zone *zone, int kind)
{
    if (!zone || !Enterprise.users)
        return false;
    int guardId = -1;
    // The guardId test in the condition ends the scan at the first match, so the order of the user
    // ids decides who is posted.
    for (int i = 0; i < IDSetSize(Enterprise.userIds) && guardId < 0; i++) {
        int id = IDSetGet(Enterprise.userIds, i);
        const User *user = UserGetById(id);
        if (user && user->exists && user->jobDesc == USERJOB_SECURITY && GuardState(id) == GUARD_STATE_FREE)
            guardId = id;
    }
    if (guardId < 0)
        return false;
    User *guard = UserGetById(guardId);
    // Posting into a filled slot would overwrite the recorded guard's id, so the found guard then
    // stays free.
    if ((kind == GUARD_POST_AT_DOOR && !zone->doorGuardPosted) ||
        (kind == GUARD_POST_PATROLLING && !zone->patrolGuardPosted)) {
        Post(guard, guardId, zone, kind);
        ScreenTrace("guard %s posted to %s, state %d", guard->Name, zone->Name, GuardState(guardId));
    }
    return true;
}

void WithdrawGuard(Zone *zone, int kind)
{
    if (!zone || (!zone->doorGuardPosted && !zone->patrolGuardPosted))
        return;
    int zoneId = ZoneGetId(zone);
    IDSet *patrolZones = IDSetCreate(4), *doorZones = IDSetCreate(4), *guards = IDSetCreate(4);
    FindUnguardedZones(patrolZones, doorZones);
    for (int i = 0; Enterprise.users && i < IDSetSize(Enterprise.userIds); i++) {
        int id = IDSetGet(Enterprise.userIds, i);
        const User *user = UserGetById(id);
        // The kind is compared directly with the guard state, so the GUARD_POST values must equal
        // the matching GUARD_STATE values.
        if (user && user->exists && user->jobDesc == USERJOB_SECURITY && user->postZone == zoneId &&
            GuardState(id) == kind)
            IDSetAdd(guards, id);
    }
    // next is shared by the three loops below: with three guards, one zone lacking a door guard
    // and another lacking a patrol, it goes from 0 to 2 and the third guard is freed.
    int next = 0, count = IDSetSize(guards);
    for (int i = 0; i < IDSetSize(doorZones) && next < count; i++) {
        Zone *target = ZoneGetById(IDSetGet(doorZones, i));
        // Skipping the zone being cleared leaves next alone, so no guard is used up.
        if (!target || ZoneGetId(target) == zoneId)
            continue;
        int id = IDSetGet(guards, next++);
        Post(UserGetById(id), id, target, GUARD_POST_AT_DOOR);
        CharacterReplanWalk(id);
    }
    for (int i = 0; i < IDSetSize(patrolZones) && next < count; i++) {
        Zone *target = ZoneGetById(IDSetGet(patrolZones, i));
        if (!target || ZoneGetId(target) == zoneId)
            continue;
        int id = IDSetGet(guards, next++);
        Post(UserGetById(id), id, target, GUARD_POST_PATROLLING);
    }
    for (; next < count; next++) {
        int id = IDSetGet(guards, next);
        User *guard = UserGetById(id);
        guard->postZone = -1;
        guard->guardZone = -1;
        GuardSetState(id, GUARD_STATE_FREE);
        CharacterReplanWalk(id);
    }
    IDSetDestroy(patrolZones);
    IDSetDestroy(doorZones);
    IDSetDestroy(guards);
    // The slot is emptied even when no guard matched; -2 marks it, unlike the guard's own -1.
    if (kind == GUARD_POST_PATROLLING) {
        zone->patrolGuardPosted = 0;
        zone->patrolGuard = -2;
    } else {
        zone->doorGuardPosted = 0;
        zone->doorGuard = -2;
    }
}
