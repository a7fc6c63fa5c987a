// The workstations of one user's asset goal: the candidates with the right
// hardware, the programs the assets' servers do not provide, the routes to
// every asset, and the choice of the workstation.
#pragma once
#include <string>
#include <vector>

#include "sim/goal_route_entries.h"

struct AssetGoal;
struct IDSet;
struct User;

// Candidates whose hardware model is not in the goal's HwBase drop (and,
// for a zone's pseudo-user, those whose reader the zone lacks); nothing
// without HwBase.
void GoalHardwareFilter(AssetGoal *goal, IDSet *candidates, User *user, int zoneId);
// The candidates that run what the servers do not provide (thin clients
// always stay).  Takes over the set it is given and answers the set that
// is left (possibly the same one).
IDSet *GoalSoftwareFilter(User *user, AssetGoal *goal, IDSet *candidates);
// Why the last software filter left no candidate ("lacks WordSmyth",
// "cannot log in to Alice Workstation", "needs a Blato Desktop Select");
// empty when some candidate was left.
const char *GoalSoftwareFilterWhy();
// Why no computer is left to try the goal from: the user may not log in to
// his own computer or to any, or none has the goal's hardware.
std::string GoalNoCandidateWhy(User *user, AssetGoal *goal);
// The candidates from which every asset of the goal can be reached (a new
// set); proxySet gains those that reached an e-mail only through its
// server's proxy, routes (when given) the mail server each candidate sends
// the goal's e-mail through. A final check leaves its route entries on the
// networks.
IDSet *GoalWorkstationRoutes(bool usesEmail, IDSet *proxySet, User *user, IDSet *candidates, AssetGoal *goal,
                             bool final, std::vector<SentMailRoute> *routes = nullptr);
// The user's e-mail profile on the component checks revocation lists for
// the e-mail goal, but the goal has no CRL asset.
bool EmailGoalNeedsCRLServer(AssetGoal *goal, int componentId, User *user);
// Of the reachable candidates, in ascending order with the user's own
// computer swapped to the end, the last that is no server; INVALID_ID none.
int GoalChooseWorkstation(IDSet *serverSet, User *user, IDSet *reachable);

// Route searches the goal check asked of the route engine so far.
int GoalRouteSearchCount();

// The software ids the goal uses on a candidate the last software filter
// kept (a set that the next call refills), read by a successful check;
// empty after GoalSoftwareSetsClear, which each goal check calls first.
IDSet *GoalSoftwareSet(int componentId);
void GoalSoftwareSetsClear(IDSet *candidates);
void GoalSoftwareSetsFree();
