// The components: workstations, servers and ID devices (source
// "game\computer"). The table holds 50 records and never grows.
#pragma once
#include <cstdint>

#include "model/enterprise.h"
#include "model/hardware.h"

enum { COMPUTER_NAME_SIZE = 64, COMPUTER_NOTE_SIZE = 256 };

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
    void *entity;
    int32_t protection[PROTECTION_COUNT];
    IDSet *settings;
    int32_t assignedUser;          // INVALID_ID none
    int32_t maxAccesses;
    void *accessEntries;
    int32_t usageLoad;
    IDSet *usageUsers;
    int32_t usageCount;
    void *usageEntries;
    int32_t authServer;            // INVALID_ID none
    IDSet *localUsers;
    IDSet *localGroups;
    void *recipe;
    int32_t attachedIdDevice;
    uint64_t problemFlags;
    char malwareNote[COMPUTER_NOTE_SIZE];
    int32_t vpnComponent;
    IDSet *vpnSet;
    void *pkiApps[4];
    int32_t domain;
    uint8_t settingsChanged;
    void *offMarker;
    void *selectionMarker;
    int32_t reimageCount;
    int32_t replaceDriveCount;
};

void ComputerTableAlloc(int capacity);
void ComputerTableFree();
Computer *ComputerGetById(int id);
Computer *ComputerGetByName(const char *name);   // exact name
int ComputerFind(const char *name);              // -1 when none
int ComputerGetId(const Computer *computer);
// A new component of the hardware model and OS. The table never grows:
// callers refuse the 51st component first ("You can't have any more
// computers!").
Computer *ComputerCreate(int osId, int hardwareId, int cellX, int cellY, int placeA, int placeB,
                         float height, const float *orientation);
bool ComputerTableFull();
bool ComputerHasDAC(const Computer *computer);
// The patch and antivirus setting the component holds, INVALID_ID none.
int ComputerGetPatchPolicy(const Computer *computer);
int ComputerGetAntivirusPolicy(const Computer *computer);
