// Least body until the policy screen lands: a free guard is a present
// Security user posted to no zone; the first one is posted.
#include "screens/post_guard.h"

#include "base/idset.h"
#include "model/enterprise.h"
#include "model/user.h"
#include "model/zones.h"

bool PostGuard(Zone *zone, int kind)
{
    if (!zone || !Enterprise.users)
        return false;
    int guardId = -1;
    for (int i = 0; i < IDSetSize(Enterprise.userIds); i++) {
        int id = IDSetGet(Enterprise.userIds, i);
        const User *user = UserGetById(id);
        if (user->exists && user->jobDesc == USERJOB_SECURITY && user->guardZone < 0) {
            guardId = id;
            break;
        }
    }
    if (guardId < 0)
        return false;
    User *guard = UserGetById(guardId);
    if (kind == GUARD_POST_AT_DOOR && !zone->doorGuardPosted) {
        guard->guardZone = ZoneGetId(zone);
        guard->postZone = ZoneGetId(zone);
        zone->doorGuardPosted = 1;
        zone->doorGuard = guardId;
    } else if (kind == GUARD_POST_PATROLLING && !zone->patrolGuardPosted) {
        guard->guardZone = ZoneGetId(zone);
        guard->postZone = ZoneGetId(zone);
        zone->patrolGuardPosted = 1;
        zone->patrolGuard = guardId;
    }
    return true;
}
