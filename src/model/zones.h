// The zones of the office floor (source "game\zone"): rectangles of cells
// with their own physical security, contents, access list and door. Zones
// are never deleted during a game; lookups are bounded by the live count.
#pragma once
#include <cstdint>

#include "model/enterprise.h"
#include "model/recipe.h"

enum {
    ZONE_NAME_SIZE = 64,
    ZONE_DESCRIPTION_SIZE = 256,
    ZONE_NETWORK_COST_COUNT = 10,
    // Facing codes of doors, guards and queues (also the door bits of the
    // walk grid).
    FACING_NORTH = 0x100000,
    FACING_SOUTH = 0x200000,
    FACING_EAST = 0x400000,
    FACING_WEST = 0x800000,
    // Cells with x above this belong to offsite offices.
    ZONE_OFFSITE_X = 80,
    // zoneBlocked
    ZONE_OPEN = 0,
    ZONE_BLOCKED_ALL = 1,
    ZONE_BLOCKED_LISTED = 2,       // for users whose BlockedZone lists it
};

struct ZoneCell {
    int32_t x;
    int32_t y;
};

struct ZoneNetworkCost {
    char Name[ZONE_NAME_SIZE];
    float Cost;
};

struct Zone {
    uint8_t exists;
    uint8_t Static;
    uint8_t StaticSelectable;
    char Art[ZONE_NAME_SIZE];
    char Name[ZONE_NAME_SIZE];
    char Description[ZONE_DESCRIPTION_SIZE];
    int32_t Order;                 // the order array is sorted by descending Order
    ZoneCell ULC;                  // inside: ULC.x <= x <= LRC.x, LRC.y <= y <= ULC.y
    ZoneCell LRC;
    int32_t DoorGuardPosX;         // -1 none
    int32_t DoorGuardPosY;
    int32_t DoorGuardFacing;
    int32_t UserQueuePosX;         // -1 none
    int32_t UserQueuePosY;
    int32_t UserQueueFacing;
    IDSet *computerSet;
    IDSet *networkSet;
    IDSet *deviceSet;
    IDSet *allowedUsers;           // computed by ZoneUpdatePermittedUsers
    int32_t strength;
    IDSet *policySet;
    uint8_t patrolGuardPosted;
    uint8_t doorGuardPosted;
    int32_t guardNeeded;
    int32_t patrolGuard;
    int32_t doorGuard;             // INVALID_ID none
    IDSet *PermittedUsers;
    IDSet *groupSet;
    IDSet *clearanceSet;
    IDSet *ExcludeNetwork;
    Recipe recipe;                 // defaults for computers placed in the zone
    int32_t networkCostCount;
    ZoneNetworkCost NetworkCost[ZONE_NETWORK_COST_COUNT];
    int32_t zoneUser;              // the zone's pseudo-user, INVALID_ID none
    int32_t zoneBlocked;
    int32_t VPNLimit;
    IDSet *KeySet;
    int32_t Site;                  // domain id
};

// The table.
void ZonesAlloc(int capacity);
void ZonesFree();
// The names the model core calls at creation and freeing.
inline void ZoneTableAlloc(int capacity) { ZonesAlloc(capacity); }
inline void ZoneTableFree() { ZonesFree(); }
// A zone id out of range (fatal, naming the bound it failed).
[[noreturn]] void ZoneBadId(int id);
// None for a free slot.  Read in every device step of the route searches,
// so inline.
inline Zone *ZoneGetById(int id)
{
    if (id < 0 || id >= Enterprise.numZones)
        ZoneBadId(id);
    Zone *zone = &Enterprise.zones[id];
    return zone->exists ? zone : nullptr;
}
int ZoneGetId(const Zone *zone);
int ZoneFind(const char *name);      // -1 when none
Zone *ZoneGetByName(const char *name);
Zone *ZoneCreate(int order = 0);
// Frees a slot (used by tests of the table; a game never deletes zones).
void ZoneDelete(int id);

// The order array and the main zone.
void ZoneOrderRebuild();
int ZoneOrderCount();
Zone *ZoneGetByIndex(int index);
int ZoneGetMainId();                 // -1 before the first zone is read
void ZoneSetMainId(int id);
// The rule by which the main zone is chosen while zones are read: the
// zone becomes the main zone when there is none yet or its area is
// strictly larger. ZonesChooseMain applies it to every live zone again.
void ZoneConsiderMain(int id);
void ZonesChooseMain();
int64_t ZoneArea(const Zone *zone);

// Positions.
bool ZoneContainsCell(const Zone *zone, int x, int y);
Zone *ZoneAtCell(int x, int y);
Zone *ZoneAtPosition(float worldX, float worldY, float worldZ);
// The fixed main-zone patch of the first office layout.
bool TileIsMainZonePatch(int x, int y);

// Contents.
void ZoneAddComputer(Zone *zone, int computerId);
void ZoneRemoveComputer(Zone *zone, int computerId);
void ZoneAddDevice(Zone *zone, int deviceId);
void ZoneRemoveDevice(Zone *zone, int deviceId);
void ZoneAddNetwork(Zone *zone, int networkId);

// Settings.
void ZoneAddPolicy(Zone *zone, int policyId);
void ZoneRemovePolicy(Zone *zone, int policyId);
bool ZoneHasSetting(const Zone *zone, const char *keyword);

// The access list.
void ZoneAddUser(Zone *zone, int userId);
void ZoneRemoveUser(Zone *zone, int userId);
void ZoneAddGroup(Zone *zone, int groupId);
void ZoneRemoveGroup(Zone *zone, int groupId);
void ZoneAddClearance(Zone *zone, int clearanceId);
void ZoneRemoveClearance(Zone *zone, int clearanceId);
void ZoneUpdatePermittedUsers(Zone *zone);
bool ZoneHasGroup(const Zone *zone, int groupId);
bool ZoneAdmitsPublic(const Zone *zone);
bool ZoneAdmitsClearance(const Zone *zone, int clearanceId);
bool ZoneInSet(const Zone *zone, IDSet *zoneIds);

// Offices.
inline bool ZoneIsOffsite(const Zone *zone) { return zone->LRC.x > ZONE_OFFSITE_X; }
int ZoneGetOffsiteOffice(int zoneId);    // 0-based office, INVALID_ID in the main office
// The selected offsite office whose band holds the rows; INVALID_ID when none.
int OffsiteOfficeOfRows(int ulcY, int lrcY);
int OffsiteOfficeAtX(float value);       // INVALID_ID none
Zone *OffsiteZoneOfOffice(int office);
bool ZoneOfficeIsActive(const Zone *zone);

// Doors.
int ZoneDoorWorkspace(const Zone *zone);   // -1 none
int ZoneFindByDoorRoom(int workspaceIndex);
int ZoneGetDoorIDDevice(const Zone *zone);
int ZoneOfDoorIDDevice(int computerId);

// The zone's pseudo-user, who carries the asset goals of its log databases.
int CreateZoneUser(Zone *zone);

// Recomputes the physical strength and guard need of one zone / of every
// zone in use.
void ZoneUpdateStrength(Zone *zone);
void ZonesUpdateStrength();
