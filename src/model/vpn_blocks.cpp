// The VPN blocks of components and devices, kept in a side table of this
// module.
#include "model/vpn_blocks.h"

#include <cstdlib>
#include <cstring>

#include "base/idset.h"
#include "model/computer.h"
#include "model/device.h"
#include "model/enterprise.h"

namespace {

// Keeps the VPN blocks in one growing array, where an entry is found by its id together with a
// flag that tells devices from components. The accessors search through Find, which can append an
// entry with default values, and then pass the block through Synced to refresh its key type from
// the owner's record. A pointer handed out holds only until an entry is created or dropped,
// because the array may move or close up. An entry owns its root set, which DropEntry destroys.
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
        // Capacity runs 8, 16, 32, so the ninth entry moves the array to one with room for 16.
        entryCapacity = entryCapacity ? entryCapacity * 2 : 8;
        entries = (BlockEntry *)realloc(entries, sizeof(BlockEntry) * (size_t)entryCapacity);
    }
    BlockEntry *e = &entries[entryCount++];
    // Zeroing gives key type 0 and no profiles, but 0 is also a usable id, so the id fields below
    // need INVALID_ID set explicitly.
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

// The key type lives in the component or device record; the block reads it.
static VPNBlock *Synced(VPNBlock *block, int id, bool device)
{
    if (!block)
        return nullptr;
    if (device) {
        if (id >= 0 && id < Enterprise.totalDevices)
            if (Device *record = DeviceGetById(id))
                block->keyType = record->vpnKeyType;
    } else if (id >= 0 && id < Enterprise.totalComputers) {
        if (Computer *record = ComputerGetById(id))
            block->keyType = record->vpnKeyType;
    }
    return block;
}

VPNBlock *ComputerVPNBlock(int computerId) { return Synced(Find(computerId, false, true), computerId, false); }
VPNBlock *DeviceVPNBlock(int deviceId) { return Synced(Find(deviceId, true, true), deviceId, true); }
VPNBlock *ComputerVPNBlockIfAny(int computerId) { return Synced(Find(computerId, false, false), computerId, false); }
VPNBlock *DeviceVPNBlockIfAny(int deviceId) { return Synced(Find(deviceId, true, false), deviceId, true); }

bool VPNBlockAddProfile(VPNBlock *block, const ConnectionProfile *profile)
{
    if (block->profileCount >= VPN_PROFILE_LIMIT)
        return false;
    block->profiles[block->profileCount++] = *profile;
    return true;
}

void VPNBlockCopy(VPNBlock *destination, const VPNBlock *source)
{
    *destination = *source;
    // The assignment above copied the source's set pointer; without this replacement, freeing the
    // copy would destroy the source's own set.
    destination->VPNRootList = source->VPNRootList ? IDSetClone(source->VPNRootList) : IDSetCreate(1);
}

void VPNBlockCopyFree(VPNBlock *copy)
{
    if (copy->VPNRootList)
        IDSetDestroy(copy->VPNRootList);
    copy->VPNRootList = nullptr;
}

static void DropEntry(int id, bool device)
{
    for (int i = 0; i < entryCount; i++) {
        if (entries[i].id != id || entries[i].device != device)
            continue;
        if (entries[i].block.VPNRootList)
            IDSetDestroy(entries[i].block.VPNRootList);
        // Closes the gap and keeps the order. Root set pointers move along with their entries, and
        // the stale last slot falls outside entryCount and is zeroed before reuse.
        for (int k = i; k + 1 < entryCount; k++)
            entries[k] = entries[k + 1];
        entryCount--;
        return;
    }
}

void VPNBlocksRemoveComputer(int computerId)
{
    DropEntry(computerId, false);
    for (int i = 0; i < entryCount; i++) {
        VPNBlock *block = &entries[i].block;
        if (block->VPNRootList)
            IDSetRemove(block->VPNRootList, computerId);
        // The certificate index belongs to the CA that issued it, so both are cleared together.
        if (block->VPNMyCA == computerId) {
            block->VPNMyCA = INVALID_ID;
            block->myCertIndex = INVALID_ID;
        }
    }
}

void VPNBlocksRemoveDevice(int deviceId)
{
    DropEntry(deviceId, true);
}

bool VPNBlocksMention(int computerId)
{
    // The component's own block counts as a mention too, even when no other block refers to it.
    for (int i = 0; i < entryCount; i++) {
        const BlockEntry *e = &entries[i];
        if ((!e->device && e->id == computerId) || e->block.VPNMyCA == computerId ||
            (e->block.VPNRootList && IDSetIsMember(e->block.VPNRootList, computerId)))
            return true;
    }
    return false;
}

void VPNBlocksForEach(void (*fn)(VPNBlock *block, int id, bool device, void *user), void *user)
{
    for (int i = 0; i < entryCount; i++)
        fn(&entries[i].block, entries[i].id, entries[i].device, user);
}

void VPNBlocksReset()
{
    // The root sets went with the model's set pool.
    entryCount = 0;
}
