// The network devices: routers, switches, firewalls, link encryptors...
// (source "game\device").
#pragma once
#include <cstdint>

#include "model/enterprise.h"
#include "model/hardware.h"

enum { DEVICE_NAME_SIZE = 64, DEVICE_LOG_LINES = 50, DEVICE_LOG_LINE_SIZE = 256 };

struct Device {
    uint8_t exists;
    uint8_t isStatic;              // the scenario fixed the connections
    char name[DEVICE_NAME_SIZE];
    char hwName[DEVICE_NAME_SIZE];
    int32_t zone;                  // INVALID_ID when not placed
    int32_t hardwareId;
    int32_t osId;                  // INVALID_ID: the hardware's default OS
    IDSet *networks;
    int32_t protection[PROTECTION_COUNT];
    void *entity;
    int32_t resale;
    int32_t attachId;
    int32_t attachKind;
    void *filterRules;
    char (*messageLog)[DEVICE_LOG_LINE_SIZE];
    int32_t messageOldest;
    int32_t messageNewest;
    int32_t encryptedNetwork;
    int32_t plainNetwork;
    int32_t keyIndex;
    int32_t lastKey;
    int32_t lastTime;
    uint64_t problemFlags;
    int32_t lastMessage;
    uint8_t vpnKeyType;
    IDSet *vpnComponents;
    int32_t vpnComponent;
    void *vpnLists;
    void *selectionMarker;
};

void DeviceTableAlloc(int capacity);
void DeviceTableFree();
Device *DeviceGetById(int id);
int DeviceFind(const char *name);    // -1 when none
int DeviceGetId(const Device *device);
// A record in use with its sets; the hardware and placement are the caller's.
Device *DeviceNewRecord();
void DeviceDelete(int id);
