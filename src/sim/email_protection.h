// The route engine's view of the e-mail goals: the asset record and 64-bit
// reason words it works with, over the goals' own lookups.
#pragma once

#include <cstdint>

struct Asset;
struct AssetGoal;

// The sending goal's users include the user.
bool RouteAssetIsSentByUser(Asset *asset, int userId);
// The first goal that receives the asset, none when nothing does.
AssetGoal *RouteAssetReceiveGoal(int assetId);
// The e-mail protection test of the goals, with its reasons widened.
bool RouteEmailProtectionTest(int assetId, int mode, int level, int flags, int userId, uint64_t *reasons);
