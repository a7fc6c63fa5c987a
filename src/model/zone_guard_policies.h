// The guard-dependent settings of a zone.
#pragma once

struct Zone;

// Removes "XRayPackages:", "VisualPeopleInspection:", "ProhibitPhoneDevices:",
// "ProhibitMedia:" and "GuardAtDoor:" from the zone (its guard was fired).
void ZoneDropGuardPolicies(Zone *zone);
