// The office world's checks when guard postings or zone permissions change.
#pragma once

struct IDSet;

// Adds to patrolZones (when given) every live zone that has
// "PatrollingGuard:" and no patrolling guard, and to doorZones (when given)
// every live zone that has "GuardAtDoor:" and no door guard, in id order.
void FindUnguardedZones(IDSet *patrolZones, IDSet *doorZones);
// Stops characters walking into or staying in zones they may no longer enter.
void RecheckUserZoneAccess();
