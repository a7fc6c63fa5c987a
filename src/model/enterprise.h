// The one global model record: every table of the organisation (networks,
// computers, devices, zones, groups, users, assets, clearances, asset goals)
// with its live count, capacity, record array and live-id set, plus the
// model-wide change counter that the re-evaluation pass compares.
#pragma once
#include <cstddef>
#include <cstdint>

#define INVALID_ID (-2)

struct IDSet;
struct Network;
struct Computer;
struct Device;
struct Zone;
struct Group;
struct User;
struct Asset;
struct Clearance;
struct AssetGoal;

enum {
    COMPUTER_TABLE_SIZE = 50,   // the computer table never grows
    POLICY_COUNT = 83,          // rows of the settings table
    ACCESS_MAP_COUNT = 4,
};

struct EnterpriseRecord {
    // live counts
    int32_t numNetworks;
    int32_t numComputers;
    int32_t numZones;
    int32_t numGroups;
    int32_t numUsers;
    int32_t numAssets;
    int32_t numDevices;
    int32_t numClearances;
    int32_t numAssetGoals;
    // capacities
    int32_t totalNetworks;
    int32_t totalComputers;
    int32_t totalZones;
    int32_t totalGroups;
    int32_t totalUsers;
    int32_t totalAssets;
    int32_t totalDevices;
    int32_t totalClearances;
    int32_t totalAssetGoals;
    // record arrays
    Network *networks;
    Computer *computers;
    Device *devices;
    Zone *zones;
    Group *groups;
    User *users;
    Asset *assets;
    Clearance *clearances;
    AssetGoal *assetGoals;
    // live-id sets
    IDSet *networkIds;
    IDSet *computerIds;
    IDSet *zoneIds;
    IDSet *groupIds;
    IDSet *userIds;
    IDSet *assetIds;
    IDSet *deviceIds;
    IDSet *clearanceIds;
    IDSet *policyIds;        // every settings id, 0 to 82
    // made with the economy's start values
    IDSet *hireCandidates;   // users the hire screen offers
    IDSet *tlsServerTypes;   // Web Server, eMail Server and SSH
    // the access matrix's maps (owned by the access-table module)
    void *accessMaps[ACCESS_MAP_COUNT];
    // incremented by every model change
    uint64_t changeCounter;
};

extern EnterpriseRecord Enterprise;

// The model's memory pools (-2 while the model does not exist).
extern int32_t gamePoolId;

// Creates the pools and every table; the model then holds the group
// "Public", the pseudo-users "Email Server" and "Web Server" and the
// economy's start values.
void EnterpriseInit();
// Frees every table and the pools that hold their side data.
void EnterpriseFree();
// True between EnterpriseInit and EnterpriseFree.
bool EnterpriseExists();

// Side data of records: memory of the "Game" pool, filled with 0xAC.
void *GameAlloc(size_t size);
void *GameRealloc(void *address, size_t size);

// The pseudo-users: "Email Server" / "Web Server" (job 9) and "Attacker"
// (job 7). Both return the new user's id.
int CreateServerUser(const char *name);
int CreateAttackerUser();
