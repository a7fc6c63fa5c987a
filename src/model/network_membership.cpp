// Which networks accept a component or a device: static networks and
// members stay as the scenario made them, the Internet network takes no
// component, a leased line takes anyone, and any other network only takes
// members of the office its members lie in.
#include "model/network_membership.h"

#include "base/idset.h"
#include "model/computer.h"
#include "model/device.h"
#include "model/network.h"
#include "model/zones.h"
#include "scenario/organization_options.h"

namespace {

bool MembersInOffice(Network *network, int office)
{
    for (int i = 0; i < IDSetSize(network->computers); i++) {
        Computer *member = ComputerGetById(IDSetGet(network->computers, i));
        if (member && ZoneGetOffsiteOffice(member->zone) != office)
            return false;
    }
    for (int i = 0; i < IDSetSize(network->devices); i++) {
        Device *member = DeviceGetById(IDSetGet(network->devices, i));
        if (member && ZoneGetOffsiteOffice(member->zone) != office)
            return false;
    }
    return true;
}

}  // namespace

bool NetworkCanAddComputer(int networkId, int computerId)
{
    Network *network = NetworkGetById(networkId);
    Computer *computer = ComputerGetById(computerId);
    if (!network || !computer)
        return false;
    if (computer->isStatic || network->isStatic || networkId == internetNetworkId)
        return false;
    if (network->leased)
        return true;
    return MembersInOffice(network, ZoneGetOffsiteOffice(computer->zone));
}

bool NetworkCanAddDevice(int networkId, int deviceId)
{
    Network *network = NetworkGetById(networkId);
    Device *device = DeviceGetById(deviceId);
    if (!network || !device)
        return false;
    if (device->isStatic || network->isStatic)
        return false;
    if (network->leased || networkId == internetNetworkId)
        return true;
    return MembersInOffice(network, ZoneGetOffsiteOffice(device->zone));
}
