// The IT staff's strength and the workload the components cause.
#pragma once

extern int ITStaffStrength;   // IT staff strength: 1 plus the Tech users' productivity
extern int ITWorkload;        // IT workload, 1..100
extern int SecurityStaffCount;   // live users of the Security job
extern int SecurityGuardNeed;    // the zones' guard need

// Availability points a component with a workload above 10 loses while the
// staff is insufficient, per this many game seconds of running play (one
// periodic re-evaluation at speed 1).
constexpr int IT_OVERWORK_LOSS = 20;
constexpr int IT_OVERWORK_SECONDS = 5760;

// Each re-evaluation: the components' and networks' base protection totals
// (the settings are added on top afterwards), the workload, the staff
// strength and the availability the staff can keep up.
void ITWorkloadUpdate();
// How often the understaffed notice was posted since the last reset.
int ITUnderstaffedNotices();
// Forgets the understaffed notice and the game time of the last update
// (a new game or a load).
void ITWorkloadReset();
