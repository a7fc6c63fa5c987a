// The asset goals: what users must do with which assets (source "game\asset").
// Goals are never deleted; walks over all goals take the ids below
// Enterprise.numAssetGoals.
#pragma once
#include <cstdint>

#include "model/enterprise.h"

enum { ASSET_GOAL_NAME_SIZE = 64, SUBVERSION_TEXT_SIZE = 512 };

// An entry of the filtered list {asset, software type, INVALID_ID} or of the
// back-end list {back-end asset, software type, filtered asset}.
struct AssetGoalEntry {
    int32_t assetId;
    int32_t type;
    int32_t filteredAssetId;
};

// An entry of the access list: the access mode of one of the goal's assets.
struct AssetGoalAccess {
    int32_t assetId;
    int32_t AccessMode;            // rights mask
    uint8_t shared;
};

struct AssetGoalEntryList {
    int32_t count;
    int32_t capacity;
    AssetGoalEntry *items;
};

struct AssetGoalAccessList {
    int32_t count;
    int32_t capacity;
    AssetGoalAccess *items;
};

struct AssetGoal {
    uint8_t exists;
    char name[ASSET_GOAL_NAME_SIZE];
    const char *Description;
    IDSet *assetSet;
    AssetGoalEntryList filteredList;
    AssetGoalEntryList backEndList;
    IDSet *Software;
    IDSet *SoftwareType;
    IDSet *HwBase;
    int32_t AvailabilityCostPenalty;
    AssetGoalAccessList assetList;
    IDSet *users;
    uint8_t Shared;
    uint8_t UseAssignedComputers;
    uint8_t PromiscDocs;
    uint8_t Visitor;
    uint8_t ActivityLog;
    int32_t IntegrityMotive;
    int32_t IntegrityCost;
    uint8_t PKIProtected;
    int32_t EmailEncryptCA;        // INVALID_ID none
    int32_t EmailSignCA;
    IDSet *emailComponents;
    int32_t EmailWorkstation;
    uint8_t locked;
    uint8_t encrypted;             // the sender encrypts the e-mail
    uint8_t signedEmail;           // sent signed; on a receiving goal: the signature is validated
    uint8_t selfSignedAccepted;
    // working fields of the goal check
    int32_t sharedMessagingSoftware;   // the one messaging product of a shared goal, INVALID_ID none
    uint8_t cryptoOnly;            // every program of the goal encrypts
    int32_t weakestCrypto;         // the weakest of those programs' exposure values, 1000 none
    uint8_t needsCRLServer;        // a profile checks revocation lists but the goal has no CRL asset
    char subversionText[SUBVERSION_TEXT_SIZE];
};

void AssetGoalTableAlloc(int capacity);
void AssetGoalTableFree();
// A bad id (fatal), as the accessor below finds it.
[[noreturn]] void AssetGoalBadId(int id);
// Inline: every route search asks it of every goal (the e-mail goals).
inline AssetGoal *AssetGoalGetById(int id)
{
    if (id < 0 || id >= Enterprise.totalAssetGoals)
        AssetGoalBadId(id);
    AssetGoal *goal = &Enterprise.assetGoals[id];
    return goal->exists ? goal : nullptr;
}
int AssetGoalFind(const char *name);   // -1 when none
int AssetGoalGetId(const AssetGoal *goal);
AssetGoal *AssetGoalCreate();
// A number that every creation of a goal and every change of a goal's
// assets, access modes, filtered and back-end lists raises.
uint64_t AssetGoalGeneration();

// Filling the lists (the scenario reader and the dialogs).
void AssetGoalAddAsset(AssetGoal *goal, int assetId);
// Adds or replaces the asset's access-list entry.
void AssetGoalSetAccessMode(AssetGoal *goal, int assetId, int accessMode, bool shared);
void AssetGoalAddFiltered(AssetGoal *goal, int assetId, int type);
void AssetGoalAddBackEnd(AssetGoal *goal, int assetId, int type, int filteredAssetId);
// The asset leaves the goal's asset set and all three lists.
void AssetGoalRemoveAsset(AssetGoal *goal, int assetId);
// The component leaves the e-mail fields and the component set; losing
// the e-mail workstation clears the e-mail protection.
void AssetGoalForgetComputer(AssetGoal *goal, int computerId);

// The access mode of the asset's entry; an asset without one is fatal.
int AssetGoalGetAccessMode(AssetGoal *goal, int assetId);
// The entry, none when the asset has none.
const AssetGoalAccess *AssetGoalFindAccess(const AssetGoal *goal, int assetId);
// The first asset of the set without an access-list entry, INVALID_ID when
// every one has one (readers test it and list a parse error).
int AssetGoalMissingAccessMode(const AssetGoal *goal);
// Some service type of the goal is an e-mail or messaging type.
bool AssetGoalUsesEmail(AssetGoal *goal);

// Filtered and back-end list lookups.
bool AssetGoalIsFiltered(AssetGoal *goal, int assetId, int type);
IDSet *AssetGoalGetFilteredTypes(AssetGoal *goal, int assetId);   // new set or none
int AssetGoalGetFilteredAsset(AssetGoal *goal, int type);         // INVALID_ID none
bool AssetGoalHasFilteredType(AssetGoal *goal, int type);
IDSet *AssetGoalGetAllFilteredTypes(AssetGoal *goal);             // new set
int AssetGoalGetFirstFilteredAsset(AssetGoal *goal);              // INVALID_ID none
bool AssetGoalIsFilteredAsset(AssetGoal *goal, int assetId);
bool AssetGoalIsBackEndAsset(AssetGoal *goal, int assetId);
bool AssetGoalHasBackEnd(AssetGoal *goal);

// The first goal (id order) that lists the asset, not as a back-end asset,
// with the service type; modeOut gets the asset's access mode.
bool AssetGoalFindForType(int assetId, int type, int *modeOut);
bool AssetGoalUsesSoftwareType(AssetGoal *goal, int type, int assetId);
// The first goal that some user who has not failed it works on with the
// software and the asset; INVALID_ID when none.
int AssetGoalFindUsing(int assetId, int softwareId, int rights);
