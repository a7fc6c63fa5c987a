// The zone table, its order array and main zone, zone contents, the access
// list with the computation of the permitted users, offices and doors.
#include "model/zones.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "base/check.h"
#include "base/idset.h"
#include "base/mem.h"
#include "base/textstr.h"
#include "model/clearance.h"
#include "model/computer.h"
#include "model/device.h"
#include "model/group.h"
#include "model/policy.h"
#include "model/table.h"
#include "model/user.h"
#include "office/entity.h"
#include "office/office_layout.h"
#include "base/office_calls.h"
#include "office/workspace_table.h"
#include "scenario/organization_options.h"
#include "base/event_log.h"
#include "base/fatal.h"

// Keeps the zones in the Enterprise.zones table, where a zone's id is its slot index, and links
// them with their users, groups, clearances, computers and devices. Creating or deleting a zone
// updates Enterprise.zoneIds and then rebuilds the private zoneOrder array, which ZoneAtCell walks
// to settle overlapping rectangles. Access changes edit the source sets PermittedUsers, groupSet
// and clearanceSet, from which ZoneUpdatePermittedUsers derives allowedUsers and the users'
// zoneSet. Door lookups go from the door guard's position to the nearest workspace and the ID
// devices in it. ZonesAlloc has to come first, since it makes the table and the id set.
static const char *const ZONE_SOURCE = "game\\zone";

enum {
    LOG_TYPE_ZONE_ACCESS = 31,
    LOG_CODE_ZONE_USER = 36,
    LOG_CODE_ZONE_GROUP = 37,
    LOG_CODE_ZONE_CLEARANCE = 38,
    PSEUDO_USER_CELL = 200000,
    // The fixed main-zone patch of the first office layout.
    PATCH_MIN_X = 36,
    PATCH_MAX_X = 38,
    PATCH_MIN_Y = 23,
    PATCH_MAX_Y = 26,
    // Slack below an offsite office's band when its zone is looked for.
    OFFSITE_ZONE_SLACK = 5,
    // Both ends are inclusive; a subtype outside this range is not taken for an ID device.
    ID_DEVICE_KIND_FIRST = 3,
    ID_DEVICE_KIND_LAST = 10,
};

// The live zone ids sorted by descending Order, and the main zone.
static int32_t *zoneOrder = nullptr;
static int32_t zoneOrderCount = 0;
static int32_t mainZoneId = -1;

void ZonesAlloc(int capacity)
{
    Enterprise.zones = (Zone *)TableAlloc(capacity, sizeof(Zone));
    Enterprise.totalZones = capacity;
    Enterprise.numZones = 0;
    Enterprise.zoneIds = IDSetCreate(capacity);
    // The pointer is dropped, not freed, so a table already in use has to go through ZonesFree
    // before it is allocated again.
    zoneOrder = nullptr;
    zoneOrderCount = 0;
    mainZoneId = -1;
}

void ZonesFree()
{
    if (zoneOrder)
        memDefaultFree(zoneOrder);
    zoneOrder = nullptr;
    zoneOrderCount = 0;
    mainZoneId = -1;
    TableFree((void **)&Enterprise.zones, &Enterprise.numZones, &Enterprise.totalZones);
}

void ZoneBadId(int id)
{
    OV_CHECK(id >= 0, "id >= 0", ZONE_SOURCE, __LINE__);
    FatalError("id < Enterprise.numZones", ZONE_SOURCE, __LINE__);
}

// The id is the distance from the start of the table, so the pointer must point into
// Enterprise.zones; a local copy of a Zone has no valid id.
int ZoneGetId(const Zone *zone)
{
    OV_CHECK(Enterprise.zones != nullptr, "Enterprise.zones != NULL", ZONE_SOURCE, __LINE__);
    return (int)(zone - Enterprise.zones);
}

// Ignores case and returns the lowest matching id when names repeat. It scans the full capacity
// and skips free slots by their exists flag.
int ZoneFind(const char *name)
{
    if (!name)
        return -1;
    for (int id = 0; id < Enterprise.totalZones; id++) {
        const Zone *zone = &Enterprise.zones[id];
        if (zone->exists && textStrCompareNoCase(zone->Name, name) == 0)
            return id;
    }
    return -1;
}

Zone *ZoneGetByName(const char *name)
{
    int id = ZoneFind(name);
    return id >= 0 ? &Enterprise.zones[id] : nullptr;
}

// Takes a slot and gives it defaults: no door, no queue, no guards, an empty rectangle position
// and strength 10. The name and corners are left for the caller to fill in. The table pointer is
// passed by address to TableCreateSlot, so treat Zone pointers taken before this call as stale.
Zone *ZoneCreate(int order)
{
    int id = TableCreateSlot((void **)&Enterprise.zones, &Enterprise.numZones, &Enterprise.totalZones,
                             sizeof(Zone), offsetof(Zone, exists), true);
    OV_CHECK(id >= 0, "newZonePtr != NULL", ZONE_SOURCE, __LINE__);
    Zone *zone = &Enterprise.zones[id];
    zone->exists = 1;
    zone->Order = order;
    zone->ULC.x = zone->ULC.y = 0;
    zone->LRC.x = zone->LRC.y = 0;
    strcpy(zone->Art, "nothing.tga");
    zone->DoorGuardPosX = -1;
    zone->DoorGuardPosY = -1;
    zone->UserQueuePosX = -1;
    zone->UserQueuePosY = -1;
    TableResetSet(&zone->computerSet);
    TableResetSet(&zone->networkSet);
    TableResetSet(&zone->deviceSet);
    TableResetSet(&zone->allowedUsers);
    TableResetSet(&zone->policySet);
    TableResetSet(&zone->PermittedUsers);
    TableResetSet(&zone->groupSet);
    TableResetSet(&zone->clearanceSet);
    TableResetSet(&zone->ExcludeNetwork);
    TableResetSet(&zone->KeySet);
    zone->patrolGuardPosted = 0;
    zone->doorGuardPosted = 0;
    zone->guardNeeded = 0;
    zone->strength = 10;
    RecipeReset(&zone->recipe, RECIPE_OWNER_ZONE);
    zone->zoneUser = INVALID_ID;
    zone->zoneBlocked = ZONE_OPEN;
    zone->VPNLimit = 70;
    // The id has to be in zoneIds before the rebuild, which copies its ids from there.
    IDSetAdd(Enterprise.zoneIds, id);
    ZoneOrderRebuild();
    zone = &Enterprise.zones[id];
    zone->doorGuard = INVALID_ID;
    zone->patrolGuard = INVALID_ID;
    return zone;
}

// Frees the slot without moving the others, so the remaining ids keep their meaning. Deleting a
// slot that is already free returns early, which keeps numZones from being counted down twice.
void ZoneDelete(int id)
{
    OV_CHECK(Enterprise.numZones, "Enterprise.numZones", ZONE_SOURCE, __LINE__);
    OV_CHECK(id >= 0 && id < Enterprise.totalZones, "id < Enterprise.totalZones", ZONE_SOURCE, __LINE__);
    Zone *zone = &Enterprise.zones[id];
    if (!zone->exists)
        return;
    zone->exists = 0;
    zone->Name[0] = '\0';
    Enterprise.numZones--;
    IDSetRemove(Enterprise.zoneIds, id);
    // No successor is picked here: the main zone stays unset until ZoneConsiderMain,
    // ZonesChooseMain or ZoneSetMainId runs.
    if (mainZoneId == id)
        mainZoneId = -1;
    ZoneOrderRebuild();
}

// Descending Order; zones of equal Order by ascending id, so the order is
// strict and the same on every rebuild.
static bool ZoneOrderBefore(int32_t a, int32_t b)
{
    int orderA = Enterprise.zones[a].Order;
    int orderB = Enterprise.zones[b].Order;
    if (orderA != orderB)
        return orderA > orderB;
    return a < b;
}

// Copies the live ids and sorts them. Code that changes a zone's Order must call this afterwards,
// because the array does not follow the field by itself.
void ZoneOrderRebuild()
{
    int count = IDSetSize(Enterprise.zoneIds);
    // Room for at least one id is requested, so an empty table never asks the allocator for zero
    // bytes.
    size_t bytes = sizeof(int32_t) * (size_t)(count > 0 ? count : 1);
    zoneOrder = (int32_t *)(zoneOrder ? memDefaultRealloc(zoneOrder, bytes) : memDefaultAlloc(bytes));
    for (int i = 0; i < count; i++)
        zoneOrder[i] = IDSetGet(Enterprise.zoneIds, i);
    zoneOrderCount = count;
    std::sort(zoneOrder, zoneOrder + count, ZoneOrderBefore);
}

int ZoneOrderCount()
{
    return zoneOrderCount;
}

// The index is a position in the sorted array, not a zone id: index 0 is the zone with the highest
// Order.
Zone *ZoneGetByIndex(int index)
{
    if (index < 0 || index >= zoneOrderCount)
        return nullptr;
    return ZoneGetById(zoneOrder[index]);
}

int ZoneGetMainId()
{
    return mainZoneId;
}

void ZoneSetMainId(int id)
{
    mainZoneId = id;
}

int64_t ZoneArea(const Zone *zone)
{
    // The corners are inclusive: a zone of one row or one column holds
    // cells.  In 64 bits: scenario corners may lie far apart.
    int64_t width = (int64_t)zone->LRC.x - zone->ULC.x + 1;
    int64_t height = (int64_t)zone->ULC.y - zone->LRC.y + 1;
    // Corners (2,10) and (5,8) give 4 * 3 = 12 cells. Swapped corners give -1, which loses against
    // a zone with a proper rectangle.
    return width > 0 && height > 0 ? width * height : -1;
}

void ZoneConsiderMain(int id)
{
    Zone *zone = ZoneGetById(id);
    if (!zone)
        return;
    // The stored id is range-checked first because ZoneGetById ends in a fatal error for an id
    // outside the table. A main zone whose slot is free counts as none.
    Zone *main = mainZoneId >= 0 && mainZoneId < Enterprise.numZones ? ZoneGetById(mainZoneId) : nullptr;
    if (!main || ZoneArea(zone) > ZoneArea(main))
        mainZoneId = id;
}

// Starts from the present main zone instead of clearing it, so on equal areas the present one
// stays.
void ZonesChooseMain()
{
    for (int i = 0; i < IDSetSize(Enterprise.zoneIds); i++)
        ZoneConsiderMain(IDSetGet(Enterprise.zoneIds, i));
}

// Rows grow upwards: ULC.y is the larger bound and LRC.y the smaller. All four edges belong to the
// zone.
bool ZoneContainsCell(const Zone *zone, int x, int y)
{
    return zone->ULC.x <= x && x <= zone->LRC.x && zone->LRC.y <= y && y <= zone->ULC.y;
}

bool TileIsMainZonePatch(int x, int y)
{
    return OfficeType.mainOffice == MAIN_OFFICE_MS3A && x >= PATCH_MIN_X && x <= PATCH_MAX_X && y >= PATCH_MIN_Y &&
           y <= PATCH_MAX_Y;
}

// Walks the zones by descending Order and lets later hits replace earlier ones, so the lowest
// Order wins: of two zones with Order 5 and 2 that both hold the cell, the second is returned. On
// equal Order the higher id wins. Returns null when no zone holds the cell.
Zone *ZoneAtCell(int x, int y)
{
    // The patch goes to the main zone whatever other rectangles cover it, so this test must come
    // before the search.
    if (TileIsMainZonePatch(x, y) && mainZoneId >= 0)
        return ZoneGetById(mainZoneId);
    Zone *found = nullptr;
    for (int i = 0; i < zoneOrderCount; i++) {
        Zone *zone = ZoneGetById(zoneOrder[i]);
        if (!zone || !ZoneContainsCell(zone, x, y))
            continue;
        // The main zone never replaces a smaller zone found before it.
        if (found && zoneOrder[i] == mainZoneId)
            continue;
        found = zone;
    }
    return found;
}

// The world's Z axis becomes the cell's y; the height plays no part.
Zone *ZoneAtPosition(float worldX, float worldY, float worldZ)
{
    (void)worldY;
    return ZoneAtCell(WorldToCell(worldX), WorldToCell(worldZ));
}

// Links both sides and also moves the computer into the zone's domain by copying Site. If the
// lookup gives no computer, its id is still recorded in the set.
void ZoneAddComputer(Zone *zone, int computerId)
{
    Computer *computer = ComputerGetById(computerId);
    IDSetAdd(zone->computerSet, computerId);
    if (computer) {
        computer->zone = ZoneGetId(zone);
        computer->domain = zone->Site;
    }
}

// The computer must belong to this zone. Its zone link is cleared, but the domain set by
// ZoneAddComputer stays as it was.
void ZoneRemoveComputer(Zone *zone, int computerId)
{
    Computer *computer = ComputerGetById(computerId);
    int zoneId = ZoneGetId(zone);
    OV_CHECK(computer && zoneId == computer->zone, "zoneId == computer->zone", ZONE_SOURCE, __LINE__);
    IDSetRemove(zone->computerSet, computerId);
    computer->zone = INVALID_ID;
}

void ZoneAddDevice(Zone *zone, int deviceId)
{
    Device *device = DeviceGetById(deviceId);
    IDSetAdd(zone->deviceSet, deviceId);
    if (device)
        device->zone = ZoneGetId(zone);
}

// The device must be linked to this very zone; to move one, remove it from its old zone before
// adding it to the new one.
void ZoneRemoveDevice(Zone *zone, int deviceId)
{
    Device *device = DeviceGetById(deviceId);
    int zoneId = ZoneGetId(zone);
    OV_CHECK(device && zoneId == device->zone, "zoneId == device->zone", ZONE_SOURCE, __LINE__);
    IDSetRemove(zone->deviceSet, deviceId);
    device->zone = INVALID_ID;
}

// Records the network on the zone's side only; no link is written back to the network.
void ZoneAddNetwork(Zone *zone, int networkId)
{
    IDSetAdd(zone->networkSet, networkId);
}

void ZoneAddPolicy(Zone *zone, int policyId)
{
    OV_CHECK(zone != nullptr, "zone != NULL", ZONE_SOURCE, __LINE__);
    OV_CHECK(Enterprise.numZones, "Enterprise.numZones", ZONE_SOURCE, __LINE__);
    IDSetAdd(zone->policySet, policyId);
}

void ZoneRemovePolicy(Zone *zone, int policyId)
{
    OV_CHECK(zone != nullptr, "zone != NULL", ZONE_SOURCE, __LINE__);
    OV_CHECK(Enterprise.numZones, "Enterprise.numZones", ZONE_SOURCE, __LINE__);
    IDSetRemove(zone->policySet, policyId);
}

bool ZoneHasSetting(const Zone *zone, const char *keyword)
{
    OV_CHECK(zone != nullptr, "zone != NULL", ZONE_SOURCE, __LINE__);
    int id = PolicyFind(keyword);
    OV_CHECK(id >= 0, "policy != NULL", ZONE_SOURCE, __LINE__);
    return IDSetIsMember(zone->policySet, id);
}

// Used by the three removal functions, so withdrawn access is logged while granted access is not.
// The first text is the zone's name, the second that of the user, group or clearance.
static void LogZoneAccess(int code, const Zone *zone, const char *name)
{
    LogEvent event;
    event.type = LOG_TYPE_ZONE_ACCESS;
    event.code = code;
    ClearLogEvent(&event);
    event.texts[0] = zone->Name;
    event.texts[1] = name;
    LogGameEvent(&event);
}

// An empty name marks a user slot as unused. Ids out of range also give null, so callers can pass
// ids straight from a set.
static User *LiveUser(int userId)
{
    if (userId < 0 || userId >= Enterprise.totalUsers)
        return nullptr;
    User *user = UserGetById(userId);
    return user->Name[0] ? user : nullptr;
}

// Writes both sides of the derived access, the zone's allowedUsers and the user's zoneSet, which
// have to agree. Ids that belong to no live user are skipped.
static void Permit(Zone *zone, int zoneId, int userId)
{
    User *user = LiveUser(userId);
    if (!user)
        return;
    IDSetAdd(zone->allowedUsers, userId);
    IDSetAdd(user->zoneSet, zoneId);
}

// Needs no full recomputation, as an explicit entry can only add access. The id stays in
// PermittedUsers even if the user is not live yet, so a later ZoneUpdatePermittedUsers can still
// admit them.
void ZoneAddUser(Zone *zone, int userId)
{
    IDSetAdd(zone->PermittedUsers, userId);
    Permit(zone, ZoneGetId(zone), userId);
}

// Does nothing for a user who has no access now. Only the explicit entry is withdrawn for good.
void ZoneRemoveUser(Zone *zone, int userId)
{
    User *user = LiveUser(userId);
    int zoneId = ZoneGetId(zone);
    if (!user || !IDSetIsMember(user->zoneSet, zoneId))
        return;
    LogZoneAccess(LOG_CODE_ZONE_USER, zone, user->Name);
    IDSetRemove(zone->PermittedUsers, userId);
    IDSetRemove(zone->allowedUsers, userId);
    IDSetRemove(user->zoneSet, zoneId);
    // May let the user straight back in: someone listed by name who is also a member of a
    // permitted group keeps access through the group.
    ZoneUpdatePermittedUsers(zone);
}

// The group must be in groupSet before the final update, which clears allowedUsers and rebuilds it
// from the source sets; members permitted in the loop would otherwise be lost again.
void ZoneAddGroup(Zone *zone, int groupId)
{
    Group *group = GroupGetById(groupId);
    int zoneId = ZoneGetId(zone);
    if (group) {
        IDSetAdd(group->zones, zoneId);
        for (int i = 0; i < IDSetSize(group->members); i++)
            Permit(zone, zoneId, IDSetGet(group->members, i));
    }
    IDSetAdd(zone->groupSet, groupId);
    ZoneUpdatePermittedUsers(zone);
}

// Members lose access only if no other group, explicit entry or clearance still admits them, which
// the update at the end works out.
void ZoneRemoveGroup(Zone *zone, int groupId)
{
    Group *group = GroupGetById(groupId);
    if (group)
        IDSetRemove(group->zones, ZoneGetId(zone));
    IDSetRemove(zone->groupSet, groupId);
    LogZoneAccess(LOG_CODE_ZONE_GROUP, zone, group ? group->name : "");
    ZoneUpdatePermittedUsers(zone);
}

// The label is stored on both sides before the update, so that users whose clearances dominate it
// are admitted at once. A negative id is turned into null to reach the check instead of the
// lookup.
void ZoneAddClearance(Zone *zone, int clearanceId)
{
    OV_CHECK(zone != nullptr, "zone != NULL", ZONE_SOURCE, __LINE__);
    Clearance *clearance = clearanceId >= 0 ? ClearanceGetById(clearanceId) : nullptr;
    OV_CHECK(clearance != nullptr, "clearance != NULL", ZONE_SOURCE, __LINE__);
    IDSetAdd(zone->clearanceSet, clearanceId);
    IDSetAdd(clearance->zones, ZoneGetId(zone));
    ZoneUpdatePermittedUsers(zone);
}

void ZoneRemoveClearance(Zone *zone, int clearanceId)
{
    OV_CHECK(zone != nullptr, "zone != NULL", ZONE_SOURCE, __LINE__);
    Clearance *clearance = clearanceId >= 0 ? ClearanceGetById(clearanceId) : nullptr;
    OV_CHECK(clearance != nullptr, "clearance != NULL", ZONE_SOURCE, __LINE__);
    LogZoneAccess(LOG_CODE_ZONE_CLEARANCE, zone, clearance->Name);
    IDSetRemove(zone->clearanceSet, clearanceId);
    IDSetRemove(clearance->zones, ZoneGetId(zone));
    ZoneUpdatePermittedUsers(zone);
}

// Some clearance of the user of the type dominates some label of the zone
// of that type (the label equal to it or below it).
static bool UserDominates(User *user, const Zone *zone, int type)
{
    for (int i = 0; i < IDSetSize(user->clearanceSet); i++) {
        int held = IDSetGet(user->clearanceSet, i);
        Clearance *mine = ClearanceGetById(held);
        if (!mine || mine->type != type)
            continue;
        for (int j = 0; j < IDSetSize(zone->clearanceSet); j++) {
            Clearance *label = ClearanceGetById(IDSetGet(zone->clearanceSet, j));
            if (!label || label->type != type)
                continue;
            if (ClearanceDominates(mine, label))
                return true;
        }
    }
    return false;
}

// Lets the caller tell a zone without labels of a type from one whose labels the user fails to
// dominate; UserDominates returns false in both cases.
static bool ZoneHasLabelType(const Zone *zone, int type)
{
    for (int j = 0; j < IDSetSize(zone->clearanceSet); j++) {
        Clearance *label = ClearanceGetById(IDSetGet(zone->clearanceSet, j));
        if (label && label->type == type)
            return true;
    }
    return false;
}

// Rebuilds the access list from its sources: groups, explicit users, clearances and the zone's
// pseudo-user. Access is the union of these, so one source is enough. Call it after changing a
// source set directly or the clearances or group membership of users, since allowedUsers does not
// follow such changes by itself.
void ZoneUpdatePermittedUsers(Zone *zone)
{
    int zoneId = ZoneGetId(zone);
    // The old list is the record of which users hold a link to this zone, so the links are removed
    // before the list is cleared. In the opposite order, users who lose access would keep the zone
    // in their zoneSet.
    for (int i = 0; i < IDSetSize(zone->allowedUsers); i++) {
        User *user = LiveUser(IDSetGet(zone->allowedUsers, i));
        if (user)
            IDSetRemove(user->zoneSet, zoneId);
    }
    IDSetClear(zone->allowedUsers);

    for (int g = 0; g < IDSetSize(zone->groupSet); g++) {
        int groupId = IDSetGet(zone->groupSet, g);
        Group *group = groupId < Enterprise.totalGroups ? GroupGetById(groupId) : nullptr;
        if (!group)
            continue;
        for (int i = 0; i < IDSetSize(group->members); i++)
            Permit(zone, zoneId, IDSetGet(group->members, i));
    }
    for (int i = 0; i < IDSetSize(zone->PermittedUsers); i++)
        Permit(zone, zoneId, IDSetGet(zone->PermittedUsers, i));

    // A zone without labels admits nobody by clearance, rather than everybody.
    if (!IDSetIsEmpty(zone->clearanceSet)) {
        bool hasSecrecy = ZoneHasLabelType(zone, CLEARANCE_SECRECY);
        bool hasIntegrity = ZoneHasLabelType(zone, CLEARANCE_INTEGRITY);
        for (int i = 0; i < IDSetSize(Enterprise.userIds); i++) {
            int userId = IDSetGet(Enterprise.userIds, i);
            User *user = LiveUser(userId);
            if (!user || !user->exists)
                continue;
            bool secrecy = UserDominates(user, zone, CLEARANCE_SECRECY);
            bool integrity = UserDominates(user, zone, CLEARANCE_INTEGRITY);
            // Both types must be satisfied if the zone has labels of both. With a secrecy and an
            // integrity label, dominating only the secrecy one is not enough; with only a secrecy
            // label, it is.
            if ((secrecy && (integrity || !hasIntegrity)) || (!secrecy && integrity && !hasSecrecy))
                Permit(zone, zoneId, userId);
        }
    }

    // The pseudo-user is in none of the source sets, so it has to be added again after each
    // clearing.
    if (ZoneAccessEquip && zone->zoneUser >= 0)
        Permit(zone, zoneId, zone->zoneUser);
}

bool ZoneHasGroup(const Zone *zone, int groupId)
{
    return IDSetIsMember(zone->groupSet, groupId);
}

// False too when no group named "Public" exists.
bool ZoneAdmitsPublic(const Zone *zone)
{
    int publicId = GroupFind("Public");
    return publicId >= 0 && IDSetIsMember(zone->groupSet, publicId);
}

// Tests a single clearance and does not combine secrecy with integrity as ZoneUpdatePermittedUsers
// does, so true here does not prove that a holder is in allowedUsers.
bool ZoneAdmitsClearance(const Zone *zone, int clearanceId)
{
    Clearance *clearance = clearanceId >= 0 ? ClearanceGetById(clearanceId) : nullptr;
    if (!clearance)
        return false;
    for (int j = 0; j < IDSetSize(zone->clearanceSet); j++) {
        if (ClearanceDominates(clearance, ClearanceGetById(IDSetGet(zone->clearanceSet, j))))
            return true;
    }
    return false;
}

bool ZoneInSet(const Zone *zone, IDSet *zoneIds)
{
    return zone && zoneIds && IDSetIsMember(zoneIds, ZoneGetId(zone));
}

// A main office zone and a free slot give INVALID_ID. An offsite zone that fits no selected band
// is treated as a scenario error and ends in FatalError, so callers get no answer for it.
int ZoneGetOffsiteOffice(int zoneId)
{
    if (zoneId == INVALID_ID)
        return INVALID_ID;
    Zone *zone = ZoneGetById(zoneId);
    if (!zone || !ZoneIsOffsite(zone))
        return INVALID_ID;
    int office = OffsiteOfficeOfRows(zone->ULC.y, zone->LRC.y);
    if (office != INVALID_ID)
        return office;
    FatalError("More offsite zones defined than selected in Scenario Office Types.", ZONE_SOURCE, __LINE__);
}

// The band must enclose the rows. With a band of cells 40 to 60, rows 55 down to 45 match, while
// 65 down to 45 do not.
int OffsiteOfficeOfRows(int ulcY, int lrcY)
{
    for (int i = 0; i < OfficeType.offsiteCount && i < MAX_OFFSITE_OFFICES; i++) {
        // Offsite office i uses band entry i + 1, here and in the other office functions. Bands
        // are stored in finer units and divided down to cells.
        if (OfficeType.bandTop[i + 1] / OFFICE_CELL_UNITS >= ulcY &&
            OfficeType.bandBottom[i + 1] / OFFICE_CELL_UNITS <= lrcY)
            return i;
    }
    return INVALID_ID;
}

// Compares with the raw band limits, so the value must be in the band's units and not in cells. On
// an edge shared by two bands the lower office number wins.
int OffsiteOfficeAtX(float value)
{
    for (int i = 0; i < OfficeType.offsiteCount && i < MAX_OFFSITE_OFFICES; i++)
        if ((float)OfficeType.bandBottom[i + 1] <= value && value <= (float)OfficeType.bandTop[i + 1])
            return i;
    return INVALID_ID;
}

// The reverse of ZoneGetOffsiteOffice, but looser at the lower edge: for a band of cells 40 to 60,
// a zone reaching down to row 35 is still found. The first match in zoneIds is returned, null if
// there is none.
Zone *OffsiteZoneOfOffice(int office)
{
    if (office < 0 || office >= MAX_OFFSITE_OFFICES)
        return nullptr;
    int top = OfficeType.bandTop[office + 1] / OFFICE_CELL_UNITS;
    int bottom = OfficeType.bandBottom[office + 1] / OFFICE_CELL_UNITS - OFFSITE_ZONE_SLACK;
    for (int i = 0; i < IDSetSize(Enterprise.zoneIds); i++) {
        Zone *zone = ZoneGetById(IDSetGet(Enterprise.zoneIds, i));
        if (zone && ZoneIsOffsite(zone) && zone->ULC.y <= top && zone->LRC.y >= bottom)
            return zone;
    }
    return nullptr;
}

bool ZoneOfficeIsActive(const Zone *zone)
{
    // A zone of the main office is always active (asked for every device
    // of every route step).
    if (!ZoneIsOffsite(zone))
        return true;
    int office = ZoneGetOffsiteOffice(ZoneGetId(zone));
    if (office == INVALID_ID)
        return true;
    return OfficeType.active[office + 1] != 0;
}

// The door has no workspace of its own: the one nearest to the door guard's position stands for
// it. A negative coordinate means the zone has no guard position, so there is nothing to search
// from.
int ZoneDoorWorkspace(const Zone *zone)
{
    if (zone->DoorGuardPosX < 0 || zone->DoorGuardPosY < 0)
        return -1;
    int x, y, index = -1;
    if (!FindNearestWorkspaceCell(zone->DoorGuardPosX, zone->DoorGuardPosY, &x, &y, &index))
        return -1;
    return index;
}

int ZoneFindByDoorRoom(int workspaceIndex)
{
    for (int i = 0; i < IDSetSize(Enterprise.zoneIds); i++) {
        int id = IDSetGet(Enterprise.zoneIds, i);
        Zone *zone = ZoneGetById(id);
        // A negative index is refused because ZoneDoorWorkspace returns -1 for zones without a
        // door, which would otherwise match.
        if (zone && ZoneDoorWorkspace(zone) == workspaceIndex && workspaceIndex >= 0)
            return id;
    }
    return INVALID_ID;
}

// Returns 0 for a bad id, a free slot or a computer without an entity. That lies below
// ID_DEVICE_KIND_FIRST, so the caller rejects it like an ordinary computer.
static int IdDeviceKindOf(int computerId)
{
    if (computerId < 0 || computerId >= Enterprise.totalComputers)
        return 0;
    Computer *computer = ComputerGetById(computerId);
    if (!computer || !computer->entity)
        return 0;
    return ((const Entity *)computer->entity)->subtype;
}

// Takes the first slot that holds an ID device, so with several at one door the later slots are
// ignored.
int ZoneGetDoorIDDevice(const Zone *zone)
{
    Workspace workspace;
    int index = ZoneDoorWorkspace(zone);
    if (index < 0 || !GetWorkspace(index, &workspace))
        return INVALID_ID;
    for (int slot = 0; slot < WORKSPACE_ID_DEVICE_SLOTS; slot++) {
        int id = workspace.idDevices[slot];
        int kind = IdDeviceKindOf(id);
        if (kind >= ID_DEVICE_KIND_FIRST && kind <= ID_DEVICE_KIND_LAST)
            return id;
    }
    return INVALID_ID;
}

// Repeats the door lookup for the zones in turn until one matches, which includes a
// nearest-workspace search for each.
int ZoneOfDoorIDDevice(int computerId)
{
    if (computerId < 0)
        return INVALID_ID;
    for (int i = 0; i < IDSetSize(Enterprise.zoneIds); i++) {
        int id = IDSetGet(Enterprise.zoneIds, i);
        Zone *zone = ZoneGetById(id);
        if (zone && ZoneGetDoorIDDevice(zone) == computerId)
            return id;
    }
    return INVALID_ID;
}

// Makes a user with no pay, skill or mood that stands for the zone itself. The zone needs its name
// beforehand: the name is copied only here, and LiveUser ignores a user whose name is empty.
int CreateZoneUser(Zone *zone)
{
    int zoneId = ZoneGetId(zone);
    User *user = UserCreate(USERJOB_ZONE, USER_MALE, PSEUDO_USER_CELL, PSEUDO_USER_CELL, 0, 0, 0, 0, 0, INVALID_ID);
    // The zone is looked up again by id, so that nothing below relies on a pointer held across
    // UserCreate.
    zone = &Enterprise.zones[zoneId];
    snprintf(user->Name, sizeof user->Name, "%s", zone->Name);
    user->Happiness = 0;
    user->baseHappiness = 0;
    user->Productivity = 0;
    user->baseProductivity = 0;
    user->HWSupportSkill = 0;
    user->SWSupportSkill = 0;
    user->HISupportSkill = 0;
    user->DaysTillAvailable = 0;
    user->Skill = 0;
    user->Trustworthiness = 0;
    user->InitialTraining = 100;
    user->Cost = 0;
    user->effectiveTrust = 0;
    user->backgroundCheck = 0;
    user->computer = INVALID_ID;
    user->postZone = zoneId;
    user->Visiting[0] = '\0';
    user->VisitingComputer[0] = '\0';
    // Only the user's side is linked here; allowedUsers receives the id from
    // ZoneUpdatePermittedUsers, and only while ZoneAccessEquip is on.
    IDSetAdd(user->zoneSet, zoneId);
    zone->zoneUser = UserGetId(user);
    return zone->zoneUser;
}
