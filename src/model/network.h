// The networks (source "game\network").
#pragma once
#include <cstdint>

#include "model/enterprise.h"
#include "model/hardware.h"

enum { NETWORK_NAME_SIZE = 64 };

struct Network {
    uint8_t exists;
    uint8_t isStatic;              // the scenario fixed the members
    uint8_t leased;
    char name[NETWORK_NAME_SIZE];
    IDSet *computers;
    IDSet *devices;
    IDSet *policySet;
    int32_t protection[PROTECTION_COUNT];
    void *routeList;
};

void NetworksAlloc(int capacity);
void NetworksFree();
Network *NetworkGetById(int id);
int NetworkFind(const char *name);   // -1 when none
int NetworkGetId(const Network *network);
Network *NetworkCreate();
void NetworkDelete(int id);
