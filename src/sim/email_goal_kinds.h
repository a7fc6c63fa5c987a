// E-mail goals as the model's network and asset code asks them.
#pragma once

struct AssetGoal;

// The goal's filtered list names the e-mail server type (2).
bool AssetGoalIsEmailGoal(AssetGoal *goal);
// The protection of the goal's e-mail for the mode: 700 or 0.
int EmailGoalProtection(AssetGoal *goal, int mode);
