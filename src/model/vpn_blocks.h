// The VPN block of a component or a VPN device: its key management, root
// CAs, own CA and certificate, connection profiles, measured boot and the
// network it protects.
#pragma once
#include <cstdint>

struct IDSet;

enum { VPN_TEXT_SIZE = 64, VPN_PROFILE_LIMIT = 16 };

struct ConnectionProfile {
    char lanName[VPN_TEXT_SIZE];
    char hostName[VPN_TEXT_SIZE];
    char protection[VPN_TEXT_SIZE];
    char domainName[VPN_TEXT_SIZE];
    char remoteHost[VPN_TEXT_SIZE];
    char keyID[VPN_TEXT_SIZE];
    char policyID[VPN_TEXT_SIZE];
};

struct VPNBlock {
    uint8_t keyType;               // 1 public key, 0 shared secret
    IDSet *VPNRootList;
    int32_t VPNMyCA;               // INVALID_ID none
    int32_t myCertIndex;
    ConnectionProfile profiles[VPN_PROFILE_LIMIT];
    int32_t profileCount;
    uint8_t VPNMeasuredBoot;
    int32_t VPNProtectedNetwork;   // INVALID_ID none
};

// The block of a component or a device (made on first use).
VPNBlock *ComputerVPNBlock(int computerId);
VPNBlock *DeviceVPNBlock(int deviceId);
// The block when it exists, none otherwise.
VPNBlock *ComputerVPNBlockIfAny(int computerId);
VPNBlock *DeviceVPNBlockIfAny(int deviceId);
// Appends a profile; false when the block is full.
bool VPNBlockAddProfile(VPNBlock *block, const ConnectionProfile *profile);
// Deep copy of a block (its root list the copy's own), for dialogs that
// edit a copy; VPNBlockCopyFree releases the copy's list.
void VPNBlockCopy(VPNBlock *destination, const VPNBlock *source);
void VPNBlockCopyFree(VPNBlock *copy);
// A removed component or device: its block goes, and (for a component)
// every other block forgets it as root and as own CA.
void VPNBlocksRemoveComputer(int computerId);
void VPNBlocksRemoveDevice(int deviceId);
// Whether any block still names the component (removal checks).
bool VPNBlocksMention(int computerId);
// Calls fn for every block with its owner (device or component).
void VPNBlocksForEach(void (*fn)(VPNBlock *block, int id, bool device, void *user), void *user);
// Every block forgotten (every scenario load and model release).
void VPNBlocksReset();
