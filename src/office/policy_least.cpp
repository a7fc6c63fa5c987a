// The guard state the policy screen reads and sets: a guard character's
// post kind with the routine that goes with it, and the walk it works out
// again when its post changes.
#include "office/policy_least.h"

#include "model/user.h"
#include "office/characters.h"
#include "office/guard_zone_checks.h"
#include "office/worker_behaviour.h"

static Character *GuardCharacter(int userId)
{
    if (!Enterprise.users || userId < 0 || userId >= Enterprise.totalUsers)
        return nullptr;
    User *user = UserGetById(userId);
    return user->exists && user->jobDesc == USERJOB_SECURITY ? user->character : nullptr;
}

int GuardState(int userId)
{
    Character *c = GuardCharacter(userId);
    if (!c)
        return 0;
    return c->mode == GUARD_STATE_AT_DOOR || c->mode == GUARD_STATE_PATROLLING ? c->mode : GUARD_STATE_FREE;
}

void GuardSetState(int userId, int state)
{
    Character *c = GuardCharacter(userId);
    if (!c)
        return;
    c->mode = state;
    c->behaviour = state == GUARD_STATE_AT_DOOR ? GuardAtDoorBehaviour : PatrollingGuardBehaviour;
}

void CharacterReplanWalk(int userId)
{
    if (!Enterprise.users || userId < 0 || userId >= Enterprise.totalUsers)
        return;
    User *user = UserGetById(userId);
    Character *c = user->exists ? user->character : nullptr;
    if (!c)
        return;
    user->AIHI_MODE = ACTIVITY_FREE;
    AnimState *s = &c->anim;
    s->pathLeft = 0;
    s->walkSpeed = 0;
    if (s->mode != ANIM_MODE_HIDDEN) {
        s->mode = ANIM_MODE_IDLE;
        s->finished = 1;
    }
    c->animState = s->mode;
}
