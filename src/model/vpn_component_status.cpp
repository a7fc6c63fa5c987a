// Least body until the VPN profiles land: no component has a VPN problem
// and none needs a measured boot.
#include "model/vpn_component_status.h"

uint64_t ComputerVPNStatusCode(Computer *)
{
    return 0;
}

bool ComputerVPNNeedsMeasuredBoot(Computer *)
{
    return false;
}
