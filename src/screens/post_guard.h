// Posting a free guard to a zone (the policy screen's guard rows and the
// economy when a guard is fired).
#pragma once

struct Zone;

enum { GUARD_POST_AT_DOOR = 1, GUARD_POST_PATROLLING = 2 };

// kind 1 door guard, 2 patrolling guard; false without a zone or without a
// free guard, true whenever a free guard existed (also when the zone had
// that guard already).
bool PostGuard(Zone *zone, int kind);
