// The creation of assets that goals need but that lie on no component: each
// is placed where one of the goals' users could best create it, trying the
// candidates until a trial goal check succeeds.
#pragma once
#include "sim/user_goals.h"

struct AssetGoal;
struct IDSet;
struct User;

// True when some entry's asset was created.  With hours 0 (the game has not
// run) only assets with "CreateWhilePaused:" are made.
bool CreateMissingAssets(MissingAssetList *missing, float hours);
// Every live component, or for a goal that sends an e-mail the mail servers
// where its receiver has an account (a new set).
IDSet *MissingAssetComputers(AssetGoal *goal, User *user, int assetId);
// Every placed asset of the goal (CRL assets aside) lies on the component
// or on one from which the component is reachable.  The goal has more than
// one asset.
bool UserCheckGoalPair(AssetGoal *goal, int componentId);
// Some filtered entry of the goal names the asset with a software type the
// component lacks.
bool FilterPairMissingType(AssetGoal *goal, int assetId, int componentId);
// An e-mail created on a mail server that proxies another goes on to that
// server: 0 nothing to do, 1 moved, 2 the proxy is not reached (creation
// refused).
int EmailProxyMove(int componentId, AssetGoal *goal, int assetId);
