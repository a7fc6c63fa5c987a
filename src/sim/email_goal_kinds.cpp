// E-mail goals as the model's network and asset code asks them.
#include "sim/email_goal_kinds.h"

#include "model/asset_goal.h"
#include "sim/email_goal_profiles.h"

namespace {
// Tells whether a goal concerns e-mail and rates its protection as all or nothing, 700 or 0, from
// the flags on the sending goal.
enum { READ_BIT = 1, PROTECTED_STRENGTH = 700 };
}

bool AssetGoalIsEmailGoal(AssetGoal *goal)
{
    return goal && AssetGoalHasFilteredType(goal, 2);
}

int EmailGoalProtection(AssetGoal *goal, int mode)
{
    if (!goal)
        return 0;
    AssetGoal *sending = AssetGoalSentEmail(goal) != INVALID_ID ? goal : AssetGoalFindSender(goal);
    if (!sending || !sending->PKIProtected)
        return 0;
    // Reading also needs encryption; modes without the read bit pass on PKIProtected alone.
    if ((mode & READ_BIT) && !sending->encrypted)
        return 0;
    return PROTECTED_STRENGTH;
}
