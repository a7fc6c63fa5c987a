// E-mail goals: which goal sends or receives which e-mail, and the
// profiles a sender's or receiver's workstation applies.
#pragma once

struct AssetGoal;

// The e-mail asset the goal sends (or receives), INVALID_ID none.
int AssetGoalSentEmail(AssetGoal *goal);
int AssetGoalReceivedEmail(AssetGoal *goal);
// The goal that receives (sends) the goal's e-mail, none when none.
AssetGoal *AssetGoalFindReceiver(AssetGoal *goal);
AssetGoal *AssetGoalFindSender(AssetGoal *goal);
void EmailGoalApplySenderProfile(AssetGoal *goal, int componentId, int userId);
void EmailGoalApplyReceiverProfile(AssetGoal *goal, int componentId, int userId);
