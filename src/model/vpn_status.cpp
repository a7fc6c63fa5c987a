// The VPN status word of a gateway.
#include "model/vpn_status.h"

#include "model/device.h"
#include "model/vpn_profiles.h"

int DeviceVPNStatusCode(Device *device)
{
    return device ? (int)VPNStatusCode(DeviceGetId(device), 12) : 0;
}
