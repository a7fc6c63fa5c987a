// The zone table.
#include "model/zones.h"

#include <cstddef>
#include <cstring>

#include "base/check.h"
#include "base/idset.h"
#include "base/textstr.h"
#include "model/table.h"

static const char *const ZONE_SOURCE = "game\\zone";

void ZoneTableAlloc(int capacity)
{
    Enterprise.zones = (Zone *)TableAlloc(capacity, sizeof(Zone));
    Enterprise.totalZones = capacity;
    Enterprise.numZones = 0;
    Enterprise.zoneIds = IDSetCreate(capacity);
}

void ZoneTableFree()
{
    TableFree((void **)&Enterprise.zones, &Enterprise.numZones, &Enterprise.totalZones);
}

Zone *ZoneGetById(int id)
{
    OV_CHECK(id >= 0, "id >= 0", ZONE_SOURCE, __LINE__);
    OV_CHECK(id < Enterprise.numZones, "id < Enterprise.numZones", ZONE_SOURCE, __LINE__);
    Zone *zone = &Enterprise.zones[id];
    return zone->exists ? zone : nullptr;
}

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

int ZoneGetId(const Zone *zone)
{
    OV_CHECK(Enterprise.zones != nullptr, "Enterprise.zones != NULL", ZONE_SOURCE, __LINE__);
    return (int)(zone - Enterprise.zones);
}

Zone *ZoneCreate()
{
    int id = TableCreateSlot((void **)&Enterprise.zones, &Enterprise.numZones, &Enterprise.totalZones,
                             sizeof(Zone), offsetof(Zone, exists), true);
    OV_CHECK(id >= 0, "newZonePtr != NULL", ZONE_SOURCE, __LINE__);
    Zone *zone = &Enterprise.zones[id];
    strcpy(zone->Art, "nothing.tga");
    zone->strength = 10;
    zone->DoorGuardPosX = -1;
    zone->DoorGuardPosY = -1;
    zone->UserQueuePosX = -1;
    zone->UserQueuePosY = -1;
    zone->doorGuard = INVALID_ID;
    zone->zoneUser = INVALID_ID;
    zone->VPNLimit = 70;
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
    zone->exists = 1;
    IDSetAdd(Enterprise.zoneIds, id);
    return zone;
}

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
}
