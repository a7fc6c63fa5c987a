/*
 * Adapts the route engine's calls to the e-mail goal lookups: asset records become ids, goal ids
 * become records, and two 32-bit reason words are packed into one 64-bit mask.
 */
#include "sim/email_protection.h"

#include "model/asset.h"
#include "model/asset_goal.h"
#include "sim/email_goals.h"

bool RouteAssetIsSentByUser(Asset *asset, int userId)
{
    return asset && AssetIsSentByUser(AssetGetId(asset), userId);
}

AssetGoal *RouteAssetReceiveGoal(int assetId)
{
    int goal = AssetReceiveGoal(assetId);
    return goal >= 0 ? AssetGoalGetById(goal) : nullptr;
}

bool RouteEmailProtectionTest(int assetId, int mode, int level, int flags, int userId, uint64_t *reasons)
{
    uint32_t bits[2] = {0, 0};
    bool result = EmailProtectionTest(AssetGetById(assetId), mode, level, flags != 0, userId, bits);
    // Or-ing keeps the bits the caller has already gathered; word 1 lands in bits 32 to 63.
    if (reasons)
        *reasons |= (uint64_t)bits[0] | (uint64_t)bits[1] << 32;
    return result;
}
