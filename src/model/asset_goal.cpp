// The asset-goal table (goals are never deleted; it has no live-id set).
#include "model/asset_goal.h"

#include <cstddef>

#include "base/check.h"
#include "base/idset.h"
#include "base/textstr.h"
#include "model/table.h"

static const char *const ASSET_GOAL_SOURCE = "game\\asset";

void AssetGoalTableAlloc(int capacity)
{
    Enterprise.assetGoals = (AssetGoal *)TableAlloc(capacity, sizeof(AssetGoal));
    Enterprise.totalAssetGoals = capacity;
    Enterprise.numAssetGoals = 0;
}

void AssetGoalTableFree()
{
    TableFree((void **)&Enterprise.assetGoals, &Enterprise.numAssetGoals, &Enterprise.totalAssetGoals);
}

AssetGoal *AssetGoalGetById(int id)
{
    OV_CHECK(id >= 0, "id >= 0", ASSET_GOAL_SOURCE, __LINE__);
    OV_CHECK(id < Enterprise.totalAssetGoals, "id < Enterprise.totalAssetGoals", ASSET_GOAL_SOURCE, __LINE__);
    AssetGoal *goal = &Enterprise.assetGoals[id];
    return goal->exists ? goal : nullptr;
}

int AssetGoalFind(const char *name)
{
    if (!name)
        return -1;
    for (int id = 0; id < Enterprise.totalAssetGoals; id++) {
        const AssetGoal *goal = &Enterprise.assetGoals[id];
        if (goal->exists && textStrCompareNoCase(goal->name, name) == 0)
            return id;
    }
    return -1;
}

int AssetGoalGetId(const AssetGoal *goal)
{
    OV_CHECK(Enterprise.assetGoals != nullptr, "Enterprise.assetGoals != NULL", ASSET_GOAL_SOURCE, __LINE__);
    return (int)(goal - Enterprise.assetGoals);
}

AssetGoal *AssetGoalCreate()
{
    int id = TableCreateSlot((void **)&Enterprise.assetGoals, &Enterprise.numAssetGoals,
                             &Enterprise.totalAssetGoals, sizeof(AssetGoal), offsetof(AssetGoal, exists), true);
    OV_CHECK(id >= 0, "newAssetGoalPtr != NULL", ASSET_GOAL_SOURCE, __LINE__);
    AssetGoal *goal = &Enterprise.assetGoals[id];
    goal->Shared = 0;
    goal->EmailEncryptCA = INVALID_ID;
    goal->EmailSignCA = INVALID_ID;
    goal->EmailWorkstation = INVALID_ID;
    TableResetSet(&goal->assetSet);
    TableResetSet(&goal->users);
    TableResetSet(&goal->Software);
    TableResetSet(&goal->SoftwareType);
    TableResetSet(&goal->HwBase);
    TableResetSet(&goal->emailComponents);
    goal->exists = 1;
    return goal;
}
