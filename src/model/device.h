// The network devices: printers, routers, switches, hubs, firewalls, VPN
// gateways, link encryptors and intrusion detection systems (source
// "game\device").
#pragma once
#include <cstdint>
#include <cstdio>

#include "model/enterprise.h"
#include "model/hardware.h"

struct ConfigRecord;
struct DSList;
struct Entity;

enum {
    DEVICE_NAME_SIZE = 64,
    DEVICE_LOG_LINES = 50,
    DEVICE_LOG_LINE_SIZE = 256,
    DEVICE_ATTACH_NONE = 0,
    DEVICE_ATTACH_COMPUTER = 2,
    DEVICE_ATTACH_DEVICE = 12,
    KEY_INDEX_COUNT = 4,           // link-encryptor keys 0..3
    DEVICE_FILTER_TYPES = 17,      // application types a filter can block
};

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
    Entity *entity;
    int32_t resale;
    int32_t attachId;              // component or device, INVALID_ID none
    int32_t attachKind;            // 0 none, 2 a component, 12 a device
    DSList *filterRules;           // filter-capable hardware only
    char (*messageLog)[DEVICE_LOG_LINE_SIZE];   // ring of 50 lines, made on first use
    int32_t messageOldest;
    int32_t messageNewest;         // -1 when empty
    int32_t encryptedNetwork;      // link encryptor, INVALID_ID none
    int32_t plainNetwork;
    int32_t keyIndex;              // link encryptor key 0..3, INVALID_ID none
    int32_t lastKey;
    int32_t lastTime;              // game minute of the last key account
    uint64_t problemFlags;
    int32_t lastMessage;
    uint8_t vpnKeyType;            // 1 "Public Key", 0 "Shared Secret"
    IDSet *vpnComponents;
    int32_t vpnComponent;          // INVALID_ID none
    int32_t vpnComponent2;         // the second VPN reference, INVALID_ID none
    float vpnValue;
    DSList *vpnLists;              // VPN gateways only
    Entity *selectionMarker;
    uint8_t networked;             // on some network
    uint8_t configStatic;          // its configuration may not be changed either
    uint8_t packetLogs;            // its traffic is logged to the packet-log folder
    int32_t domain;                // named by the scenario, else its zone's site
};

void DeviceTableAlloc(int capacity);
void DeviceTableFree();
// A record id out of range (fatal, naming the bound it failed).
[[noreturn]] void DeviceBadId(int id);
// Read in every step of the route searches, so inline.
inline Device *DeviceGetById(int id)
{
    if (id < 0 || id >= Enterprise.totalDevices)
        DeviceBadId(id);
    Device *device = &Enterprise.devices[id];
    return device->exists ? device : nullptr;
}
int DeviceFind(const char *name);    // -1 when none
int DeviceGetId(const Device *device);

// A new device of the hardware model, placed as an entity at the cell.
Device *DeviceCreate(int hardwareId, int cellX, int cellY, int placeA, int placeB, float height,
                     const float *orientation);
// "<config>_<n>" with n the unique-id counter before the creation.
Device *DeviceCreateFromConfig(ConfigRecord *config);
// A record in use with its sets and no hardware or entity (readers that
// fill the record themselves).
Device *DeviceNewRecord();
// Removes the device and every reference to it.
void DeviceRemove(int id);
// The same as DeviceRemove.
void DeviceDelete(int id);
// The zone at the entity's place, or the main zone; false when neither.
bool DeviceUpdateZone(Device *device);
int DeviceGetUniqueIDCount();
void DeviceSetUniqueIDCount(int n);
HardwareRow *DeviceGetHardware(Device *device);

// Kinds.
bool DeviceIsVPNGateway(Device *device);
bool DeviceIsLinkEncryptor(Device *device);
bool DeviceJoinsNetworks(Device *device);
bool DeviceIsEntityType8(Device *device);
bool DeviceIsIDS(Device *device);
bool DeviceIsSwitchOrHub(Device *device);
bool DeviceIsFilter(Device *device);
int DevicesCountNetworkType(IDSet *deviceSet);
bool DeviceOfficeIsActive(Device *device);
int DeviceGetOSProtection(Device *device);

// Attachment to a component (kind 2) or another device (kind 12).
void DeviceAttach(Device *device, int kind, int id);
void DeviceDetach(Device *device);

// The rules stop an attack of the level; see the source for the rule.
bool FilterDevicePassesAttack(Device *device, int networkId, int level, int direction, int mode);
// The same decision from the set of blocked application types (bit t for
// type t, 0..16).
bool FilterRulesStopAttack(uint32_t blockedTypes, int level, int mode);

// Link encryptors and their keys.
void LinkEncryptorSetEncryptedNetwork(Device *device, int networkId);
void LinkEncryptorSetPlainNetwork(Device *device, int networkId);
void LinkEncryptorSetKey(Device *device, int index);
int LinkEncryptorGetKeyLife(Device *device, int networkId);
int KeyLifeGet(int index);             // 0 outside 0..3
void KeyLifeSet(int index, int value); // ignored outside 0..3
void LinkEncryptorUpdateKeyAge(Device *device);
bool LinkEncryptorsArePaired(Device *a, Device *b);
Device *LinkEncryptorFindPeer(Device *device);
void LinkEncryptorConnectNetwork(Device *device, int networkId, float cost = 0);

const char *DeviceGetVPNKeyType(Device *device);
void DeviceSetVPNKeyType(Device *device, const char *text);

// Status messages, diagnosis and the message log.
int DeviceShowMessage(Device *device, const char *text, int mode);
bool DeviceDiagnose(Device *device, uint32_t mask);
void DeviceLogMessage(Device *device, const char *text);
void DeviceWriteLog(FILE *file, Device *device);
void DeviceCreateMarker(Device *device);
