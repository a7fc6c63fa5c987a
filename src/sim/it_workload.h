// The IT staff's strength and the workload the components cause.
#pragma once

extern int ITStaffStrength;   // IT staff strength
extern int ITWorkload;        // IT workload, 1..100

// Rebuilds the workload and the components' and networks' base protection.
void ITWorkloadUpdate();
