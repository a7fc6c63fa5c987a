// Least body until the network rules land: a live network accepts any live
// object that the scenario did not fix.
#include "model/network_membership.h"

#include "model/computer.h"
#include "model/device.h"
#include "model/network.h"

bool NetworkCanAddComputer(int networkId, int computerId)
{
    Network *network = NetworkGetById(networkId);
    Computer *computer = ComputerGetById(computerId);
    return network && computer && !network->isStatic && !computer->isStatic;
}

bool NetworkCanAddDevice(int networkId, int deviceId)
{
    Network *network = NetworkGetById(networkId);
    Device *device = DeviceGetById(deviceId);
    return network && device && !network->isStatic && !device->isStatic;
}
