// The asset table.
#include "model/asset.h"

#include <cstddef>
#include <cstring>

#include "base/check.h"
#include "base/idset.h"
#include "base/textstr.h"
#include "model/table.h"

static const char *const ASSET_SOURCE = "game\\asset";

void AssetTableAlloc(int capacity)
{
    Enterprise.assets = (Asset *)TableAlloc(capacity, sizeof(Asset));
    Enterprise.totalAssets = capacity;
    Enterprise.numAssets = 0;
    Enterprise.assetIds = IDSetCreate(capacity);
}

void AssetTableFree()
{
    TableFree((void **)&Enterprise.assets, &Enterprise.numAssets, &Enterprise.totalAssets);
}

Asset *AssetGetById(int id)
{
    OV_CHECK(id >= 0, "id >= 0", ASSET_SOURCE, __LINE__);
    OV_CHECK(id < Enterprise.totalAssets, "id < Enterprise.totalAssets", ASSET_SOURCE, __LINE__);
    Asset *asset = &Enterprise.assets[id];
    return asset->exists ? asset : nullptr;
}

int AssetFind(const char *name)
{
    if (!name)
        return -1;
    for (int id = 0; id < Enterprise.totalAssets; id++) {
        const Asset *asset = &Enterprise.assets[id];
        if (asset->exists && textStrCompareNoCase(asset->name, name) == 0)
            return id;
    }
    return -1;
}

int AssetGetId(const Asset *asset)
{
    OV_CHECK(Enterprise.assets != nullptr, "Enterprise.assets != NULL", ASSET_SOURCE, __LINE__);
    return (int)(asset - Enterprise.assets);
}

Asset *AssetCreate()
{
    int id = TableCreateSlot((void **)&Enterprise.assets, &Enterprise.numAssets, &Enterprise.totalAssets,
                             sizeof(Asset), offsetof(Asset, exists), true);
    OV_CHECK(id >= 0, "newAssetPtr != NULL", ASSET_SOURCE, __LINE__);
    Asset *asset = &Enterprise.assets[id];
    asset->exists = 1;
    asset->computerId = INVALID_ID;
    asset->placed = 0;
    asset->dosMotive = 0;
    asset->moveInProgress = 0;
    for (int kind = 0; kind < ATTACK_KIND_COUNT; kind++) {
        asset->attackTable[0][kind] = -1;
        asset->attackTable[1][kind] = -1;
    }
    TableResetSet(&asset->servedBy);
    TableResetSet(&asset->unreachableUsers);
    TableResetSet(&asset->unreachableGroups);
    TableResetSet(&asset->watchingConditions);
    TableResetSet(&asset->dosComponents);
    IDSetAdd(Enterprise.assetIds, id);
    return asset;
}

void AssetDelete(int id)
{
    OV_CHECK(Enterprise.numAssets, "Enterprise.numAssets", ASSET_SOURCE, __LINE__);
    Asset *asset = AssetGetById(id);
    if (!asset)
        return;
    asset->exists = 0;
    asset->computerId = INVALID_ID;
    asset->placed = 0;
    asset->name[0] = '\0';
    Enterprise.numAssets--;
    IDSetRemove(Enterprise.assetIds, id);
}
