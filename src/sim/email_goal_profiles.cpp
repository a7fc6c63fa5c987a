// Least body until e-mail goals land: no goal sends or receives e-mail, so
// no profile is applied.
#include "sim/email_goal_profiles.h"

#include "base/call_record.h"
#include "model/enterprise.h"

int AssetGoalSentEmail(AssetGoal *) { return INVALID_ID; }
int AssetGoalReceivedEmail(AssetGoal *) { return INVALID_ID; }
AssetGoal *AssetGoalFindReceiver(AssetGoal *) { return nullptr; }
AssetGoal *AssetGoalFindSender(AssetGoal *) { return nullptr; }
void EmailGoalApplySenderProfile(AssetGoal *, int, int) { RecordCall("EmailGoalApplySenderProfile"); }
void EmailGoalApplyReceiverProfile(AssetGoal *, int, int) { RecordCall("EmailGoalApplyReceiverProfile"); }
