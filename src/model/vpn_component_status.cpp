// The VPN status of a component as its diagnosis reads it.
#include "model/vpn_component_status.h"

#include "model/computer.h"
#include "model/vpn_blocks.h"
#include "model/vpn_profiles.h"

uint64_t ComputerVPNStatusCode(Computer *computer)
{
    return computer ? VPNStatusCode(ComputerGetId(computer), 2) : 0;
}

bool ComputerVPNNeedsMeasuredBoot(Computer *computer)
{
    const VPNBlock *block = computer ? ComputerVPNBlockIfAny(ComputerGetId(computer)) : nullptr;
    return block && block->VPNMeasuredBoot;
}
