// Least body until the office world's guards land: the unguarded zones are
// found from the zone table; the re-check of the characters is recorded.
#include "office/guard_zone_checks.h"

#include "base/call_record.h"
#include "base/idset.h"
#include "model/enterprise.h"
#include "model/zones.h"

void FindUnguardedZones(IDSet *patrolZones, IDSet *doorZones)
{
    for (int i = 0; i < IDSetSize(Enterprise.zoneIds); i++) {
        int id = IDSetGet(Enterprise.zoneIds, i);
        Zone *zone = ZoneGetById(id);
        if (!zone)
            continue;
        if (patrolZones && ZoneHasSetting(zone, "PatrollingGuard:") && !zone->patrolGuardPosted)
            IDSetAdd(patrolZones, id);
        if (doorZones && ZoneHasSetting(zone, "GuardAtDoor:") && !zone->doorGuardPosted)
            IDSetAdd(doorZones, id);
    }
}

void RecheckUserZoneAccess()
{
    RecordCall("RecheckUserZoneAccess");
}
