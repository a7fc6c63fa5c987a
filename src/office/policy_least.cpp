// Least bodies of the office world's guard, walk, camera and marker calls
// the policy screen makes, until the world gives them: a guard's state is
// read from the zones' postings and the calls are recorded.
#include "office/policy_least.h"

#include <cstdio>

#include "base/call_record.h"
#include "model/user.h"
#include "model/zones.h"

// The state is read from the postings: the guard of a zone's door or its
// patrol, else free when posted nowhere.
int GuardState(int userId)
{
    User *user = userId >= 0 ? UserGetById(userId) : nullptr;
    if (!user)
        return 0;
    int zoneId = user->postZone >= 0 ? user->postZone : user->guardZone;
    Zone *zone = zoneId >= 0 ? ZoneGetById(zoneId) : nullptr;
    if (zone && zone->doorGuardPosted && zone->doorGuard == userId)
        return GUARD_STATE_AT_DOOR;
    if (zone && zone->patrolGuardPosted && zone->patrolGuard == userId)
        return GUARD_STATE_PATROLLING;
    return zoneId < 0 ? GUARD_STATE_FREE : GUARD_STATE_AT_DOOR;
}

void GuardSetState(int userId, int state)
{
    char call[64];
    snprintf(call, sizeof call, "GuardSetState(%d,%d)", userId, state);
    RecordCall(call);
}

void CharacterReplanWalk(int userId)
{
    char call[64];
    snprintf(call, sizeof call, "CharacterReplanWalk(%d)", userId);
    RecordCall(call);
}
