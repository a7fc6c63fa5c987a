// The users' goal check.
#pragma once

// One pass (0 or 1) of the check; true when some goal failed for the first
// time for a missing asset or a missing asset was created.
bool CheckUserGoals(float hours, int force, int reportGoalFailures, int pass);
