// The device table.
#include "model/device.h"

#include <cstddef>
#include <cstring>

#include "base/check.h"
#include "base/idset.h"
#include "base/textstr.h"
#include "model/table.h"

static const char *const DEVICE_SOURCE = "game\\device";

void DeviceTableAlloc(int capacity)
{
    Enterprise.devices = (Device *)TableAlloc(capacity, sizeof(Device));
    Enterprise.totalDevices = capacity;
    Enterprise.numDevices = 0;
    Enterprise.deviceIds = IDSetCreate(capacity);
}

void DeviceTableFree()
{
    TableFree((void **)&Enterprise.devices, &Enterprise.numDevices, &Enterprise.totalDevices);
}

Device *DeviceGetById(int id)
{
    OV_CHECK(id >= 0, "id >= 0", DEVICE_SOURCE, __LINE__);
    OV_CHECK(id < Enterprise.totalDevices, "id < Enterprise.totalDevices", DEVICE_SOURCE, __LINE__);
    Device *device = &Enterprise.devices[id];
    return device->exists ? device : nullptr;
}

int DeviceFind(const char *name)
{
    if (!name)
        return -1;
    for (int id = 0; id < Enterprise.totalDevices; id++) {
        const Device *device = &Enterprise.devices[id];
        if (device->exists && textStrCompareNoCase(device->name, name) == 0)
            return id;
    }
    return -1;
}

int DeviceGetId(const Device *device)
{
    OV_CHECK(Enterprise.devices != nullptr, "Enterprise.devices != NULL", DEVICE_SOURCE, __LINE__);
    return (int)(device - Enterprise.devices);
}

Device *DeviceNewRecord()
{
    int id = TableCreateSlot((void **)&Enterprise.devices, &Enterprise.numDevices, &Enterprise.totalDevices,
                             sizeof(Device), offsetof(Device, exists), true);
    OV_CHECK(id >= 0, "newDevicePtr != NULL", DEVICE_SOURCE, __LINE__);
    Device *device = &Enterprise.devices[id];
    device->zone = INVALID_ID;
    device->osId = INVALID_ID;
    device->attachId = INVALID_ID;
    device->attachKind = 0;
    device->encryptedNetwork = INVALID_ID;
    device->plainNetwork = INVALID_ID;
    device->keyIndex = INVALID_ID;
    device->vpnComponent = INVALID_ID;
    device->messageOldest = -1;
    device->messageNewest = -1;
    device->problemFlags = 0;
    memset(device->protection, 0, sizeof device->protection);
    TableResetSet(&device->networks);
    TableResetSet(&device->vpnComponents);
    device->exists = 1;
    IDSetAdd(Enterprise.deviceIds, id);
    return device;
}

void DeviceDelete(int id)
{
    OV_CHECK(Enterprise.numDevices, "Enterprise.numDevices", DEVICE_SOURCE, __LINE__);
    Device *device = DeviceGetById(id);
    if (!device)
        return;
    device->exists = 0;
    device->name[0] = '\0';
    Enterprise.numDevices--;
    IDSetRemove(Enterprise.deviceIds, id);
}
