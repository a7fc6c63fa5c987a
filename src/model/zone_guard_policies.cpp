// Least body until physical access control lands: the guard settings are
// taken out of the zone's setting set.
#include "model/zone_guard_policies.h"

#include "base/idset.h"
#include "model/policy.h"
#include "model/zones.h"

void ZoneDropGuardPolicies(Zone *zone)
{
    static const char *const keywords[] = { "XRayPackages:", "VisualPeopleInspection:", "ProhibitPhoneDevices:",
                                            "ProhibitMedia:", "GuardAtDoor:" };
    if (!zone || !zone->policySet)
        return;
    for (const char *keyword : keywords) {
        int id = PolicyFind(keyword);
        if (id >= 0)
            IDSetRemove(zone->policySet, id);
    }
}
