// Questions the shell asks of the device table.
#include "model/device_queries.h"

#include "model/device.h"

// Turns an id from the shell into a device pointer, giving null where DeviceGetById would stop
// fatally on an id out of range.
static Device *LiveDevice(int deviceId)
{
    if (deviceId < 0 || deviceId >= Enterprise.totalDevices)
        return nullptr;
    return DeviceGetById(deviceId);
}

bool DeviceIsVpnGateway(int deviceId)
{
    Device *device = LiveDevice(deviceId);
    return device && DeviceIsVPNGateway(device);
}

bool DeviceIsFilter(int deviceId)
{
    return DeviceIsFilter(LiveDevice(deviceId));
}
