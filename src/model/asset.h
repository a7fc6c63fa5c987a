// The information assets (source "game\asset").
#pragma once
#include <cstdint>

#include "model/enterprise.h"

enum { ATTACK_KIND_COUNT = 22, ASSET_NAME_SIZE = 64 };

struct Asset {
    uint8_t exists;
    char name[ASSET_NAME_SIZE];
    int32_t attackTable[5][ATTACK_KIND_COUNT];  // lowest/highest level, count, time, effect
    const char *Description;
    uint8_t placed;
    uint8_t BlockUserAssign;
    uint8_t CreateWhilePaused;
    uint8_t NeverHide;
    int32_t availabilityPenalty;
    int32_t dosMotive;
    void *CostList;
    int32_t computerId;            // INVALID_ID when not placed
    void *AccessList;              // rights records of the access module
    void *rights;
    void *ActualAccessList;
    IDSet *servedBy;
    IDSet *unreachableUsers;
    IDSet *unreachableGroups;
    IDSet *watchingConditions;
    IDSet *dosComponents;
    uint8_t hasActualAccessList;
    uint8_t moveInProgress;
    uint8_t CRL;
};

void AssetTableAlloc(int capacity);
void AssetTableFree();
Asset *AssetGetById(int id);
int AssetFind(const char *name);     // -1 when none
int AssetGetId(const Asset *asset);
Asset *AssetCreate();
// Frees the slot (the id is reused by the next creation).
void AssetDelete(int id);
