// What the policy screen asks of the office world: a guard's post kind
// and routine, and walk re-planning.
#pragma once

struct Zone;

enum {
    GUARD_STATE_AT_DOOR = 1,
    GUARD_STATE_PATROLLING = 2,
    GUARD_STATE_FREE = 3,
};

// The guard state of a Security user's character: 1 at a door, 2 on
// patrol, 3 free (posted to no zone).
int GuardState(int userId);
// Sets the state and the routine that goes with it (the door routine for
// 1, the patrol routine otherwise).
void GuardSetState(int userId, int state);
// The character works out its walk again (its post or zone changed).
void CharacterReplanWalk(int userId);
