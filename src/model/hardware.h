// The hardware models that components and devices are built from (source
// "game\hardware"): a constant table of 38 rows whose display names, OS
// sets and loaded shapes change at run time.
#pragma once
#include <cstdint>

struct IDSet;
struct ShapeRecord;

enum {
    ENTTYPE_COMPUTER = 1,
    ENTTYPE_NETWORK_DEVICE = 7,
    // The office world's reader category; the network-device test accepts
    // it, though no hardware row has it (ID devices are type 9).
    ENTTYPE_NETWORK_DEVICE_ALT = 8,
    ENTTYPE_ID_DEVICE = 9,
    HARDWARE_COUNT = 38,
    OS_COUNT = 19,
    CATALOGUE_NAME_SIZE = 64,
    CATALOGUE_TEXT_SIZE = 256,
    PROTECTION_COUNT = 8,
};

struct HardwareRow {
    const char *name;                       // fixed name; lookups use it
    char displayName[CATALOGUE_NAME_SIZE];  // name shown on screens
    IDSet *availOSSet;                      // OS ids the model accepts
    int32_t modelNumber;                    // row of the office world's shape table
    const char *modelStem;                  // stem of file and picture names
    ShapeRecord *shape;                     // the loaded 3D shape
    int32_t price;
    char description[CATALOGUE_TEXT_SIZE];
    int32_t defaultOS;
    uint32_t osMask;                        // bit i: OS id i
    int32_t entityType;
    uint8_t filterCapable;
    int32_t protection[PROTECTION_COUNT];
};

extern HardwareRow _hardware[HARDWARE_COUNT];

HardwareRow *HardwareGetById(int id);
// First row whose fixed name matches, ignoring case; INVALID_ID when none.
int HardwareFind(const char *name);
bool HardwareIsNetworkDevice(int id);
bool HardwareIsIdDevice(int id);
// True for the server models; fatal for a network device.
bool HardwareIsServer(int id);
int HardwareCount();
int HardwareCountNetworkDevices();
// The entity type (the row's: 1, 7 or 9) and subtype (its shape's device or
// reader kind) that a component or device made from row id carries, with or
// without an entity.
void HardwareEntityKind(int id, int32_t *type, int32_t *subtype);
// Loads every row's shape, builds the OS sets and restores the display names.
void HardwareInit();
// Forgets every shape and frees the OS sets (HardwareInit builds them again).
void HardwareFree();
// Renames a model's display name (cut to 63 characters).
void HardwareSetDisplayName(int id, const char *name);
