// Least body until VPN profiles land: the VPN blocks of components and
// devices kept in side tables of this module.
#include "model/vpn_blocks.h"

#include <cstdlib>
#include <cstring>

#include "base/idset.h"
#include "model/enterprise.h"

namespace {

struct BlockEntry {
    int32_t id;
    bool device;
    VPNBlock block;
};

BlockEntry *entries = nullptr;
int entryCount = 0, entryCapacity = 0;

VPNBlock *Find(int id, bool device, bool create)
{
    for (int i = 0; i < entryCount; i++)
        if (entries[i].id == id && entries[i].device == device)
            return &entries[i].block;
    if (!create)
        return nullptr;
    if (entryCount == entryCapacity) {
        entryCapacity = entryCapacity ? entryCapacity * 2 : 8;
        entries = (BlockEntry *)realloc(entries, sizeof(BlockEntry) * (size_t)entryCapacity);
    }
    BlockEntry *e = &entries[entryCount++];
    memset(e, 0, sizeof *e);
    e->id = id;
    e->device = device;
    e->block.VPNRootList = IDSetCreate(1);
    e->block.VPNMyCA = INVALID_ID;
    e->block.myCertIndex = INVALID_ID;
    e->block.VPNProtectedNetwork = INVALID_ID;
    return &e->block;
}

} // namespace

VPNBlock *ComputerVPNBlock(int computerId) { return Find(computerId, false, true); }
VPNBlock *DeviceVPNBlock(int deviceId) { return Find(deviceId, true, true); }
VPNBlock *ComputerVPNBlockIfAny(int computerId) { return Find(computerId, false, false); }
VPNBlock *DeviceVPNBlockIfAny(int deviceId) { return Find(deviceId, true, false); }

bool VPNBlockAddProfile(VPNBlock *block, const ConnectionProfile *profile)
{
    if (block->profileCount >= VPN_PROFILE_LIMIT)
        return false;
    block->profiles[block->profileCount++] = *profile;
    return true;
}

void VPNBlocksReset()
{
    // The root sets went with the model's set pool.
    entryCount = 0;
}
