// The physical strength of a zone: its settings, its guards and the staff
// posted in it.
#include <cstring>

#include "base/idset.h"
#include "model/physical_access.h"
#include "model/policy.h"
#include "model/user.h"
#include "model/zones.h"
#include "scenario/organization_options.h"

// Computes zone->strength and zone->guardNeeded afresh on each run, so the old strength has no
// influence on the new one. ZoneUpdateStrength reduces the door and patrol guards to factors, adds
// one contribution per setting in policySet, then adds a shrinking bonus for staff posted in the
// zone. Settings are told apart by keyword in a chain of tests where the first match wins.
// ZonesUpdateStrength repeats this for the zones in Enterprise.zoneIds. The staff part reads
// allowedUsers, so after an access change that list has to be recomputed before this runs.
enum {
    MISSING_GUARD_COST = 20,       // a setting that needs a guard nobody fills
    STAFF_HAPPINESS_WEIGHT = 20,
    STATIC_ZONE_STRENGTH = 1000,
};

static const float NO_GUARD_FACTOR = 0.1f;

static bool Contains(const char *keyword, const char *part)
{
    return strstr(keyword, part) != nullptr;
}

static bool ContainsAny(const char *keyword, const char *const *parts, int count)
{
    for (int i = 0; i < count; i++)
        if (Contains(keyword, parts[i]))
            return true;
    return false;
}

// min(trust, skill) / 100 of a posted guard, 0.1 without one. Computed in
// floating point: a guard below 100 must still count for something.
static float GuardFactor(bool posted, int guardId)
{
    // The posted flag alone is not enough: the id is range-checked too, because it is used for a
    // table lookup next.
    if (!posted || guardId < 0 || guardId >= Enterprise.totalUsers)
        return NO_GUARD_FACTOR;
    const User *guard = UserGetById(guardId);
    // The weaker quality decides: trust 80 and skill 45 give 0.45.
    int value = guard->Trustworthiness < guard->Skill ? guard->Trustworthiness : guard->Skill;
    return (float)value / 100.0f;
}

static bool KindIn(int kind, const int *kinds, int count)
{
    for (int i = 0; i < count; i++)
        if (kinds[i] == kind)
            return true;
    return false;
}

void ZoneUpdateStrength(Zone *zone)
{
    if (!zone)
        return;
    static const char *const plainParts[] = {"KeyLock", "Alarm", "Walls", "SurveillanceCameras", "CipherLockOnDoor"};
    static const char *const readerParts[] = {"Iris", "Hand", "Card"};
    static const char *const inspectionParts[] = {"XRayPackages", "VisualPeopleInspection", "ProhibitPhoneDevices",
                                                  "ProhibitMedia"};
    static const int irisKinds[] = {3, 6};
    static const int handKinds[] = {4, 7};
    static const int cardKinds[] = {5, 6, 7, 8, 10};

    float door = GuardFactor(zone->doorGuardPosted, zone->doorGuard);
    float patrol = GuardFactor(zone->patrolGuardPosted, zone->patrolGuard);
    zone->guardNeeded = 0;
    int sum = 0;
    // The scanner settings below count only while this is true. A smart lock with a working door
    // device also sets it, which affects the scanner rows visited after it.
    bool equipmentInUse = zone->doorGuardPosted && ZoneAccessEquip;
    int doorKind = ZoneGetDoorIDDeviceKind(zone);

    for (int i = 0; i < IDSetSize(zone->policySet); i++) {
        const PolicyEffect *row = PolicyGetById(IDSetGet(zone->policySet, i));
        const char *keyword = row->keyword;
        if (!keyword)
            continue;
        int strength = row->protection[0];
        // Keywords are matched by substring here, and these settings count in full whether or not
        // a guard is posted.
        if (ContainsAny(keyword, plainParts, 5)) {
            sum += strength;
        } else if (strcmp(keyword, "SmartLockOnDoor:") == 0) {
            // With a door guard the lock is worth protection[0], without one protection[1]; with
            // no suitable device at the door it adds nothing.
            if (ZoneAccessEquip && doorKind > 0 && ZoneRequiresDoorDevice(zone)) {
                equipmentInUse = true;
                sum += zone->doorGuardPosted ? strength : row->protection[1];
            }
        } else if (!ZoneAccessEquip && ContainsAny(keyword, readerParts, 3)) {
            // With the equipment option off, scanners and readers are plain settings. With it on,
            // this test fails and the exact keyword tests below look at the device really at the
            // door.
            sum += strength;
        } else if (strcmp(keyword, "ModerateIrisScanner:") == 0) {
            // A door device of the wrong kind costs 20 points instead of adding none. Kind 6 is in
            // both the iris and the card list, so it satisfies both settings.
            if (equipmentInUse)
                sum += KindIn(doorKind, irisKinds, 2) ? strength : -MISSING_GUARD_COST;
        } else if (strcmp(keyword, "HandScanner:") == 0) {
            if (equipmentInUse)
                sum += KindIn(doorKind, handKinds, 2) ? strength : -MISSING_GUARD_COST;
        } else if (strcmp(keyword, "CardReader:") == 0) {
            if (equipmentInUse)
                sum += KindIn(doorKind, cardKinds, 5) ? strength : -MISSING_GUARD_COST;
        } else if (Contains(keyword, "PatrollingGuard")) {
            // Set even when the guard is posted: it records that a setting asks for a guard, not
            // that one is missing.
            zone->guardNeeded = 1;
            sum += zone->patrolGuardPosted ? (int)((float)strength * patrol) : -MISSING_GUARD_COST;
        } else if (Contains(keyword, "GuardAtDoor")) {
            zone->guardNeeded = 1;
            sum += zone->doorGuardPosted ? (int)((float)strength * door) : -MISSING_GUARD_COST;
        } else if (ContainsAny(keyword, inspectionParts, 4)) {
            zone->guardNeeded = 1;
            // No penalty without a guard, only the 0.1 factor: strength 30 gives 13 with a guard
            // of 0.45 and 3 with none. The cast drops the fraction.
            sum += (int)((float)strength * door);
        } else if (Contains(keyword, "PermitEscortedVisitors:")) {
            if (!zone->patrolGuardPosted)
                sum += (int)((float)strength * door);
        } else if (row->settingClass == POLICY_CLASS_PHYSICAL) {
            sum += (int)((float)strength * door);
        }
    }

    int zoneId = ZoneGetId(zone);
    int k = 0;
    for (int i = 0; i < IDSetSize(zone->allowedUsers); i++) {
        int userId = IDSetGet(zone->allowedUsers, i);
        if (userId >= Enterprise.totalUsers)
            continue;
        const User *user = UserGetById(userId);
        if (!user->Name[0] || strcmp(user->Name, "Attacker") == 0 || user->postZone != zoneId)
            continue;
        // Only staff who pass the tests advance the divisor, so each further one adds less: three
        // users of happiness 100 add 20, 10 and 6.
        k++;
        sum += (int)((float)user->Happiness / 100.0f * (float)STAFF_HAPPINESS_WEIGHT / (float)k);
    }

    zone->strength = sum;
    // Overrides the whole sum, but guardNeeded keeps the value found above.
    if (zone->Static && !zone->StaticSelectable)
        zone->strength = STATIC_ZONE_STRENGTH;
}

void ZonesUpdateStrength()
{
    for (int i = 0; i < IDSetSize(Enterprise.zoneIds); i++) {
        Zone *zone = ZoneGetById(IDSetGet(Enterprise.zoneIds, i));
        if (zone)
            ZoneUpdateStrength(zone);
    }
}
