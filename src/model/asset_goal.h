// The asset goals: what users must do with which assets (source "game\asset").
#pragma once
#include <cstdint>

#include "model/enterprise.h"

enum { ASSET_GOAL_NAME_SIZE = 64, SUBVERSION_TEXT_SIZE = 512 };

struct AssetGoal {
    uint8_t exists;
    char name[ASSET_GOAL_NAME_SIZE];
    const char *Description;
    IDSet *assetSet;
    void *filteredList;
    void *backEndList;
    IDSet *Software;
    IDSet *SoftwareType;
    IDSet *HwBase;
    int32_t AvailabilityCostPenalty;
    void *assetList;
    IDSet *users;
    uint8_t Shared;
    uint8_t UseAssignedComputers;
    uint8_t PromiscDocs;
    uint8_t Visitor;
    uint8_t ActivityLog;
    int32_t IntegrityMotive;
    int32_t IntegrityCost;
    uint8_t PKIProtected;
    int32_t EmailEncryptCA;
    int32_t EmailSignCA;
    IDSet *emailComponents;
    int32_t EmailWorkstation;
    uint8_t locked;
    // working fields of the goal check
    char subversionText[SUBVERSION_TEXT_SIZE];
};

void AssetGoalTableAlloc(int capacity);
void AssetGoalTableFree();
AssetGoal *AssetGoalGetById(int id);
int AssetGoalFind(const char *name);   // -1 when none
int AssetGoalGetId(const AssetGoal *goal);
AssetGoal *AssetGoalCreate();
