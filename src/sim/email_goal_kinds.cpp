// Least body until the e-mail goals land: a goal is an e-mail goal when its
// filtered list names type 2; no e-mail is protected.
#include "sim/email_goal_kinds.h"

#include "model/asset_goal.h"

bool AssetGoalIsEmailGoal(AssetGoal *goal)
{
    return goal && AssetGoalHasFilteredType(goal, 2);
}

int EmailGoalProtection(AssetGoal *, int) { return 0; }
