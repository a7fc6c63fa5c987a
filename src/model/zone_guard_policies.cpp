// The guard-dependent settings of a zone, taken out of its setting set
// when its guard is fired.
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
