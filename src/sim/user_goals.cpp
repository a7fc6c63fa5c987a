// Least body until the goal check lands: each pass records its call and
// returns checkUserGoalsLeastResult.
#include "sim/user_goals.h"

#include <cstdio>

#include "base/call_record.h"

bool checkUserGoalsLeastResult = false;

bool CheckUserGoals(float hours, int force, int reportGoalFailures, int pass)
{
    char name[48];
    snprintf(name, sizeof name, "CheckUserGoals(%d)", pass);
    RecordCall(name);
    return checkUserGoalsLeastResult;
}
