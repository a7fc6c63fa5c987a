// The information assets (source "game\asset"): the table, labels, cost
// lists and motives, the booking of compromises and thefts, and the asset
// content files (".tbl") that the Java side shows and compares.
#pragma once
#include <cstddef>
#include <cstdint>

#include "model/enterprise.h"

struct Clearance;
struct Rights;

enum {
    ATTACK_KIND_COUNT = 22,
    ASSET_NAME_SIZE = 64,
    ASSET_TEXT_SIZE = 4096,
    ASSET_DIR_MAX = 250,            // longest scenario folder and asset name
    ASSET_DIR_SIZE = 300,           // the folder, "asset/" and the terminator
    ASSET_PATH_SIZE = 320,
    COST_ENTRY_USER = 1,
    COST_ENTRY_GROUP = 10,
    BOOKING_GUARD_SECONDS = 14400,  // 4 game hours between bookings of an entry
    // Rows of the attack table.
    ATTACK_ROW_LOWEST = 0,
    ATTACK_ROW_HIGHEST = 1,
    ATTACK_ROW_COUNT = 2,
    ATTACK_ROW_TIME = 3,
    ATTACK_ROW_EFFECT = 4,
};

// One element of an asset's cost list.
struct AssetCostEntry {
    char Access[ASSET_NAME_SIZE];   // a user name or a group name
    int32_t id;                     // the user or group, resolved after loading
    int32_t kind;                   // 1 user, 10 group
    int32_t AccessMode;             // rights mask
    int32_t Cost;                   // dollars
    int32_t count;                  // bookings
    int32_t lastTime;               // game second of the last booking, 0 never
    int32_t AttackerMotive;
};

// A theft or corruption handed in by the incident engine.
struct AssetTheft {
    int32_t level;
    int32_t kind;                   // 1 stolen, otherwise corrupted; bit 2: modified
    int32_t cost;
    uint8_t ownCost;                // the record's cost is used instead of the entry's
    AssetCostEntry *entry;
};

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
    AssetCostEntry *CostList;      // costCount entries, none when empty
    int32_t costCount;
    int32_t costCapacity;
    int32_t computerId;            // INVALID_ID when not placed
    Rights *AccessList;            // the access wished by the scenario or the player
    Rights *rights;                // the effective rights and the asset's labels
    Rights *ActualAccessList;      // the access configured on the component
    IDSet *servedBy;
    IDSet *unreachableUsers;
    IDSet *unreachableGroups;
    IDSet *watchingConditions;
    IDSet *dosComponents;
    uint8_t hasActualAccessList;
    uint8_t moveInProgress;
    uint8_t CRL;
    // What the attack engine keeps of the last success.
    uint32_t reasonBits[2];
    int32_t lastAttacker;
    // The attack engine's texts (AssetText), each in a block of the heap
    // of textRoom bytes made at its first write: none until then.
    char *texts[3];
    uint16_t textRoom[3];
};

// The texts the attack engine keeps of an asset: what the last success
// said, the route it took, and the attack log's entry waiting for its
// event.
enum {
    ASSET_TEXT_ATTACK = 0,
    ASSET_TEXT_ROUTE = 1,
    ASSET_TEXT_PENDING_LOG = 2,
};

// The text, "" when it was never written.
const char *AssetText(const Asset *asset, int which);
// Sets the text, cut to ASSET_TEXT_SIZE - 1 bytes.
void AssetSetText(Asset *asset, int which, const char *text);
// Empties the text; a text never written stays without a buffer.
void AssetClearText(Asset *asset, int which);

void AssetTableAlloc(int capacity);
void AssetTableFree();
Asset *AssetGetById(int id);
int AssetFind(const char *name);     // -1 when none
int AssetGetId(const Asset *asset);
Asset *AssetCreate();
// Deletes the asset and every reference to it; fatal for an asset that an
// active goal needs on a running component.
void AssetDelete(int id);
// False for an unplaced asset (thefts and failures unplace assets).
bool AssetIsPlaced(int id);

// Rights records.
void AssetAccessListFromRights(Asset *asset);
void AssetUpdateRights(Asset *asset);
int AssetGetGroupRights(Asset *asset, int groupId);
void AssetRemoveUserRights(Asset *asset, int userId);

// Labels.
Clearance *AssetGetClearance(Asset *asset, int kind);
void AssetSetClearance(Asset *asset, int clearanceId);
bool AssetCheckSingleLevel(Asset *asset, int secrecyLabel, int integrityLabel, int rights);
bool AssetCheckMultiLevel(Asset *asset, int maxSecrecy, int minSecrecy, int maxIntegrity, int minIntegrity,
                          int rights);

// Cost lists and motives.
AssetCostEntry *AssetAddCostEntry(Asset *asset, const char *access, int kind, int accessMode, int cost,
                                  int motive);
// Looks up the user or group of every entry by its name.
void AssetResolveCostEntries(Asset *asset);
// Entries of a removed user no longer name its id.
void AssetForgetCostUser(Asset *asset, int userId);
AssetCostEntry *AssetFindCostEntry(Asset *asset, int userId, int rights);
int AssetGetMotive(Asset *asset, int userId, int rights, AssetCostEntry **entryOut, bool *fromLabelOut,
                   int *costOut);
int AssetGetMotiveValue(Asset *asset, int userId, int rights);
int CostEntryCompareMotive(const void *a, const void *b);

// Bookings.
void AssetCompromise(const char *attacker, Asset *asset, int kind, bool byLabel, const char *reason);
void AssetBookTheft(Asset *asset, const char *attacker, AssetTheft *record, int kind, const char *reason);
bool AssetHasNoUtility(Asset *asset);

// Content files.
void AssetDirSet(const char *scenarioFolder);
const char *AssetDir();
// True when the asset's name is a plain file name (no separators, no "..").
bool AssetNameIsPlainFile(const char *name);
// The content file's path; false (out empty) for a name that is no plain
// file name.
bool AssetTablePath(Asset *asset, char *out, size_t outSize);
bool AssetHasTable(Asset *asset);
void AssetShowTable(Asset *asset);
bool AssetInference(const char *nameA, const char *nameB, const char *question);
