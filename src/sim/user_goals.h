// The users' goal check: for every worker and asset goal, whether the user
// can do the work now, and what that does to happiness, productivity,
// complaints and the monthly penalty.
#pragma once
#include <string>
#include <vector>

struct AssetGoal;
struct IDSet;
struct User;

// A goal failed by users this check: the penalty grows by the goal's
// AvailabilityCostPenalty once per failing user.
struct GoalPenaltyEntry {
    int goalId;
    std::vector<int> users;        // in the order they failed
    double amount;
};
// A goal done by a user from a workstation.
struct GoalUsageEntry {
    int userId;
    int goalId;
    int workstation;
};
// An asset on no component and the goals that need it.
struct MissingAssetEntry {
    int assetId;
    std::vector<int> goals;
};
typedef std::vector<GoalPenaltyEntry> GoalPenaltyList;
typedef std::vector<GoalUsageEntry> GoalUsageList;
typedef std::vector<MissingAssetEntry> MissingAssetList;

// One pass (0 or 1) of the check; true when some goal failed for the first
// time for a missing asset or a missing asset was created.  force is not
// read; reportGoalFailures lets penalties reach the ticker and the log.
bool CheckUserGoals(float hours, int force, int reportGoalFailures, int pass);
// Set by tests of the re-evaluation's recursion bound: every pass answers
// true.
extern bool checkUserGoalsLeastResult;

// One goal of one user.  final is false for the trial checks of asset
// creation (no reports, modify access asked of every asset).
bool GoalCheck(int *reached, User *user, AssetGoal *goal, int *level, int *availability,
               MissingAssetList *missing, int *workstation, bool final, int *tlsCode);

// The user's thought about a failed goal: with a TLS code whose text is
// known the user says the text and it, otherwise a login thought.
void GoalFailThought(User *user, const char *text, int tlsCode);

// True once per model change for the goal's report (second: the second
// stamp, of missing assets); false while a screen other than the office
// has the player's attention.
bool GoalReportDue(int goalId, User *user, bool second);
// Says the user's complaint in the first person.
void UserComplain(User *user, int weight);
// The rewrite UserComplain makes: "<name> lacks" -> "I lack", "<name>
// needs" -> "I need", "for <name>" -> "for me", the first of each.
std::string ComplaintFirstPerson(const char *complaint, const char *name);

// The bookkeeping of a check.
void GoalFailureRecord(GoalPenaltyList *list, User *user, AssetGoal *goal, double amount);
void AssetUsageListRemove(GoalUsageList *list, User *user, AssetGoal *goal);
void AssetGoalIndexAdd(AssetGoal *goal, MissingAssetList *list, int assetId);
// The penalty line of the ticker ("Penalty -$%3.0f per month: " and the
// users, each after a blank); names gets the users joined by ",".
std::string PenaltyTickerText(const GoalPenaltyEntry &entry, std::string *names);
// Takes the user's route entries of the goal off every network, except
// those of the component keep (INVALID_ID: all).
void NetworkRemoveRouteEntries(int userId, int goalId, int keep);

// Forgets the side sets of the last check (a new model: their memory went
// with the old model's pools).
void GoalCheckForget();
// The goals served on a component at the last check.
bool ComputerServesGoal(int computerId, int goalId);
// How often CheckUserGoals ran (both passes).
int GoalCheckRunCount();
// The last check reached the asset for the user without his having to
// authenticate: no password of his is typed for it.
bool GoalCheckSetAside(int userId, int assetId);
