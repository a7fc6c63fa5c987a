// The components: workstations, servers and ID devices (source
// "game\computer"). The table holds 50 records and never grows; one more
// record beyond them is reserved for the temporary computer that route
// searches place on a network, which no count or live id of the player's
// computers includes.
#pragma once
#include <cstdint>

#include "model/enterprise.h"
#include "model/hardware.h"

struct ConfigRecord;
struct Entity;

enum {
    COMPUTER_NAME_SIZE = 64,
    COMPUTER_NOTE_SIZE = 256,
    COMPUTER_TIME_SIZE = 32,
    COMPUTER_STATE_IDLE = 0,
    COMPUTER_STATE_NETWORKED = 1,
    COMPUTER_STATE_OFF = 2,
    COMPUTER_ENTITY_TYPE = 1,
    COMPUTER_OFF_MARKER_SHAPE = 65,     // "plug.htb", the "Turned Off" marker
    SELECTION_MARKER_SHAPE = 66,        // "highlightring.htb"
    MALWARE_TYPE_FIRST = 34,            // service types from here on are malware
};

// Who uses the component for which asset goal.
struct ComputerUsage {
    int32_t userId;
    int32_t goalId;
};

struct Computer {
    uint8_t sideDataReady;
    uint8_t exists;
    uint8_t isStatic;              // the scenario fixed the network connections
    char name[COMPUTER_NAME_SIZE];
    char hwName[COMPUTER_NAME_SIZE];
    int32_t state;                 // 0 idle, 1 on a network, 2 switched off
    int32_t workload;
    int32_t availability;
    int32_t maxAvailability;
    uint8_t hasDisk;
    int32_t osId;
    int32_t hardwareId;
    int32_t resale;
    IDSet *software;
    IDSet *assets;
    IDSet *networks;
    int32_t zone;                  // INVALID_ID when not placed
    Entity *entity;                // none when not shown
    int32_t protection[PROTECTION_COUNT];
    IDSet *settings;
    int32_t assignedUser;          // INVALID_ID none
    int32_t maxAccesses;
    void *accessEntries;           // maxAccesses rights records: LOCAL, REMOTE, per network
    int32_t usageLoad;
    IDSet *usageUsers;
    int32_t usageCount;
    ComputerUsage *usageEntries;
    int32_t usageCapacity;
    int32_t authServer;            // INVALID_ID none
    IDSet *localUsers;
    IDSet *localGroups;
    void *recipe;                  // the access recipe copied from the zone
    int32_t attachedIdDevice;
    IDSet *attachedDevices;        // devices attached to the component
    uint64_t problemFlags;
    // --- access and authentication (begin)
    uint8_t authServerReachable;   // a route to authServer exists (set by every matrix rebuild)
    IDSet *groupProfile;           // login profile: "GroupProfile:" groups
    IDSet *clearanceProfile;       // login profile: "SecrecyProfile:" / "IntegrityProfile:" labels
    struct Vector *selectedDatabases;  // asset ids an ID device consults
    int32_t lastMessage;           // number of the last status message shown on it
    uint8_t publicCA;              // a public pay-per-certificate CA
    uint64_t caCompromise;         // non-zero once the CA was subverted; bit 4: through physical access
    // --- access and authentication (end)
    char malwareNote[COMPUTER_NOTE_SIZE];
    int32_t vpnComponent;          // the VPN block's component, INVALID_ID none
    uint32_t vpnFlags;
    uint8_t vpnKeyType;            // 1 "Public Key", 0 "Shared Secret"
    int32_t domain;
    uint8_t settingsChanged;
    Entity *offMarker;
    Entity *selectionMarker;
    int32_t reimageCount;
    int32_t replaceDriveCount;
    int32_t dosTicker;             // ticker message of a denial of service, -1 none
    uint8_t isTemporary;           // the reserved record of route searches
    // --- what the scenario said of it and a saved game writes back
    uint8_t configStatic;          // its configuration may not be changed either
    uint8_t noScrap;               // the player may not scrap it
    uint8_t packetLogs;            // its traffic is logged to the packet-log folder
    int32_t cost;
    char description[CATALOGUE_TEXT_SIZE];
    char creationTime[COMPUTER_TIME_SIZE];   // the real time it was made
};

void ComputerTableAlloc(int capacity);
void ComputerTableFree();
// Asserts the range; the reserved record answers only while it is in use.
// Read in every goal check and route step, so the player's records are
// answered inline; the rest (the reserved record, a bad id) go the long way.
Computer *ComputerGetByIdChecked(int id);
inline Computer *ComputerGetById(int id)
{
    if ((unsigned)id < (unsigned)Enterprise.totalComputers) {
        Computer *computer = &Enterprise.computers[id];
        return computer->exists ? computer : nullptr;
    }
    return ComputerGetByIdChecked(id);
}
Computer *ComputerGetByName(const char *name);   // exact name
int ComputerFind(const char *name);              // -1 when none
int ComputerGetId(const Computer *computer);

// A new component of the hardware model and OS. The table never grows:
// callers refuse the 51st component first ("You can't have any more
// computers!"); a full table is the fatal check "false".
Computer *ComputerCreate(int osId, int hardwareId, int cellX, int cellY, int placeA, int placeB,
                         float height, const float *orientation);
// "<config>_<n>" with n the unique-id counter before the creation.
Computer *ComputerCreateFromConfig(ConfigRecord *config);
// The reserved record for a route search: no entity, not counted, never
// refused; ComputerRemove frees it again.
Computer *ComputerCreateTemporary(int osId, int hardwareId);
bool ComputerIsTemporary(int id);
int ComputerTemporaryId();
bool ComputerTableFull();
// Takes the component out of its zone and puts it into the zone of the
// nearest workspace, or the main zone when that place lies in none; fatal
// without any zone.
bool ComputerUpdateZone(Computer *computer);

void ComputerAddSoftware(Computer *computer, int softwareId);
void ComputerRemoveSoftware(Computer *computer, int softwareId);
void ComputerAddPolicy(Computer *computer, int settingId);
void ComputerRemovePolicy(Computer *computer, int settingId);

// actor: "PLAYER", "SCENARIO_FILE", "COMPUTER_REMOVE", "CA restore" or a user name.
void ComputerPutAsset(Computer *computer, int assetId, const char *actor);
void ComputerRemoveAsset(Computer *computer, int assetId, const char *actor);
void ComputerMoveAsset(Computer *from, int assetId, Computer *to, const char *actor);

// Removes the component and every reference to it; with refresh the access
// matrix, the info panel and the change counter follow.
void ComputerRemove(int id, bool refresh);

// Asset usage: who works on the component for which goal.
void ComputerClearAssetUsages(Computer *computer);
void ComputerAddAssetUsage(Computer *computer, int userId, int goalId);
// Lowers the load by the user's weight and drops the entry.
void ComputerRemoveAssetUsage(Computer *computer, int userId, int goalId);
bool ComputerCanServeGoal(Computer *computer, int userId, int goalId);

// Tests.
bool ComputerHasSoftware(Computer *computer, int softwareId);
bool ComputerHasSoftwareType(Computer *computer, int type);
int ComputerGetSoftwareOfType(Computer *computer, int type);   // INVALID_ID none
bool ComputerHasDisk(Computer *computer);
bool ComputerIsThinClient(Computer *computer);
bool ComputerIsModel8Or9(Computer *computer);
bool ComputerHasMAC(const Computer *computer);
bool ComputerHasDAC(const Computer *computer);
bool ComputerIsServer(Computer *computer);
HardwareRow *ComputerGetHardware(Computer *computer);
struct OSRow;
OSRow *ComputerGetOS(Computer *computer);
bool ComputerOfficeIsActive(Computer *computer);

int ComputerGetUniqueIDCount();
void ComputerSetUniqueIDCount(int n);

// off: state 2 and the "Turned Off" marker; on: needs a disk.
void ComputerSetPower(Computer *computer, bool off);
void ComputerCreateMarker(Computer *computer);

// The patch and antivirus setting the component holds, INVALID_ID none.
int ComputerGetPatchPolicy(const Computer *computer);
int ComputerGetAntivirusPolicy(const Computer *computer);
