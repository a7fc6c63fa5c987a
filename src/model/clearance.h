// Security labels: secrecy and integrity clearances (source "game\clearance").
#pragma once
#include <cstdint>

#include "model/enterprise.h"

enum { CLEARANCE_NAME_SIZE = 64, CLEARANCE_DESCRIPTION_SIZE = 4096 };

struct Clearance {
    uint8_t exists;
    int32_t type;                  // 0 secrecy, 1 integrity
    char Name[CLEARANCE_NAME_SIZE];
    char Description[CLEARANCE_DESCRIPTION_SIZE];
    int32_t Level;
    int32_t InitialBackGroundCheck;
    int32_t SecrecyValue;
    int32_t SecrecyValueChange;
    int32_t AttackerValue;
    int32_t AttackerValueChange;
    IDSet *categories;
    int32_t IntegrityValue;
    int32_t IntegrityValueChange;
    IDSet *labelledAssets;
    IDSet *holders;
    IDSet *zones;
};

void ClearanceTableAlloc(int capacity);
void ClearanceTableFree();
// Bounded by the live count: clearances are never deleted.
Clearance *ClearanceGetById(int id);
int ClearanceFind(const char *name);   // -1 when none
int ClearanceGetId(const Clearance *clearance);
Clearance *ClearanceCreate();
