// Least bodies of the office world's guard, walk, camera and marker calls
// the policy screen makes, until the world gives them: the guard states
// are kept in a table of their own and the rest is recorded.
#include "office/policy_least.h"

#include <cstdio>

#include "base/call_record.h"
#include "model/user.h"
#include "model/zones.h"

enum { GUARD_TABLE_SIZE = 4096 };
static signed char guardStates[GUARD_TABLE_SIZE];   // 0: never set

int GuardState(int userId)
{
    if (userId >= 0 && userId < GUARD_TABLE_SIZE && guardStates[userId])
        return guardStates[userId];
    User *user = userId >= 0 ? UserGetById(userId) : nullptr;
    if (!user)
        return 0;
    return user->postZone < 0 && user->guardZone < 0 ? GUARD_STATE_FREE : GUARD_STATE_AT_DOOR;
}

void GuardSetState(int userId, int state)
{
    if (userId >= 0 && userId < GUARD_TABLE_SIZE)
        guardStates[userId] = (signed char)state;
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

bool CameraToZone(Zone *zone)
{
    if (!zone)
        return false;
    char call[96];
    snprintf(call, sizeof call, "CameraToZone(%d)", ZoneGetId(zone));
    RecordCall(call);
    return true;
}

void ShowWorkspaceMarker(int zoneId)
{
    char call[64];
    snprintf(call, sizeof call, "ShowWorkspaceMarker(%d)", zoneId);
    RecordCall(call);
}
