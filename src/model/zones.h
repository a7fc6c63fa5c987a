// The zones of the office floor (source "game\zone").
#pragma once
#include <cstdint>

#include "model/enterprise.h"

enum {
    ZONE_NAME_SIZE = 64,
    ZONE_DESCRIPTION_SIZE = 256,
    ZONE_NETWORK_COST_COUNT = 10,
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
    int32_t Order;
    ZoneCell ULC;
    ZoneCell LRC;
    int32_t DoorGuardPosX;
    int32_t DoorGuardPosY;
    int32_t DoorGuardFacing;
    int32_t UserQueuePosX;
    int32_t UserQueuePosY;
    int32_t UserQueueFacing;
    IDSet *computerSet;
    IDSet *networkSet;
    IDSet *deviceSet;
    IDSet *allowedUsers;
    int32_t strength;
    IDSet *policySet;
    uint8_t patrolGuardPosted;
    uint8_t doorGuardPosted;
    int32_t guardNeeded;
    int32_t patrolGuard;
    int32_t doorGuard;
    IDSet *PermittedUsers;
    IDSet *groupSet;
    IDSet *clearanceSet;
    IDSet *ExcludeNetwork;
    void *recipe;                  // the access recipe (access module)
    int32_t networkCostCount;
    ZoneNetworkCost NetworkCost[ZONE_NETWORK_COST_COUNT];
    int32_t zoneUser;
    int32_t zoneBlocked;
    int32_t VPNLimit;
    IDSet *KeySet;
    int32_t Site;
};

void ZoneTableAlloc(int capacity);
void ZoneTableFree();
// Bounded by the live count, not the capacity.
Zone *ZoneGetById(int id);
int ZoneFind(const char *name);      // -1 when none
int ZoneGetId(const Zone *zone);
Zone *ZoneCreate();
void ZoneDelete(int id);

// Recomputes the strength of one zone / of every zone in use.
void ZoneUpdateStrength(Zone *zone);
void ZonesUpdateStrength();
