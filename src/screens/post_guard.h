// Posting a free guard to a zone and withdrawing a zone's guard (the
// policy screen's guard rows and the economy when a guard is fired).
#pragma once

struct Zone;

enum { GUARD_POST_AT_DOOR = 1, GUARD_POST_PATROLLING = 2 };

// kind 1 door guard, 2 patrolling guard.  A free guard is a live Security
// user whose character's guard state is 3; the first one is posted when
// the zone lacks that guard.  false without a zone or without a free
// guard, true whenever a free guard existed (also when the zone had that
// guard already).
bool PostGuard(Zone *zone, int kind);
// Takes the zone's guards of that kind off it: they go to the zones that
// lack a door guard, then to those that lack a patrol, and the rest
// become free; the zone loses its guard of that kind.
void WithdrawGuard(Zone *zone, int kind);
