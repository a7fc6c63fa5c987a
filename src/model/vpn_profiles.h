// VPN connection profiles: which traffic a VPN client or gateway protects
// and how, whether two ends agree on keys, and the status the diagnosis
// reads.
#pragma once
#include <cstdint>

struct ConnectionProfile;
struct IDSet;
struct VPNBlock;

enum {
    VPN_KIND_EA = 1,               // encryption and authentication
    VPN_KIND_A = 2,                // authentication only
    VPN_KIND_CLEAR = 3,            // any other protection text
    VPN_KIND_B = 4,
    VPN_WEAK_KEY_FLAG = 0x20000000,    // low word of the peer hop's flags
    VPN_STATUS_NO_ROOTS = 0x1000000,
    VPN_STATUS_NO_KEY = 0x2000000,
    VPN_STATUS_NO_NETWORK = 0x4000000,
    VPN_WEAK_KEY_STRENGTH = 80,
};

// The route hop that describes the VPN peer: the peer (a component, kind
// 2, or a device, kind 12) and what the checks leave on it.
struct VPNPeerHop {
    int32_t kind;
    int32_t id;
    uint32_t flags[2];             // low, high
    uint8_t localNoXCert;          // the local profile forbids cross-certified peers
    int32_t localDomain;
    uint8_t peerNoXCert;           // the peer's profile does
    int32_t peerDomain;
};

int VPNProtectionKind(const ConnectionProfile *profile);
bool VPNProfileIsNoXCert(const ConnectionProfile *profile);
// The profile covers traffic with the remote component.
bool VPNProfileMatches(const ConnectionProfile *profile, int componentId);
bool VPNProfileMatchesAny(const ConnectionProfile *profile, IDSet *componentIds);
// The component's profiles (count in *count); none when its VPN needs a
// measured boot that it lacks.
const ConnectionProfile *ComputerGetVPNProfiles(int componentId, int *count);
bool VPNKeysMatch(const VPNBlock *a, const VPNBlock *b, const ConnectionProfile *profileA,
                  const ConnectionProfile *profileB);

// The networks of the gateway that traffic from the remote component
// reaches in the clear (added to networks); true when one was added.
bool VPNGatewayRouteCheck(int gatewayId, int networkId, int remoteComponentId, int localComponentId,
                          IDSet *networks);
// The gateway seen from inside its network: true when the traffic of the
// local component passes in the clear.
bool VPNGatewayProtection(int gatewayId, int networkId, int remoteComponentId, int localComponentId, int userId,
                          int *kind, bool *noXCert, int *domain);
// A gateway between networks and the VPN peer of the route: true when the
// traffic is protected.
bool VPNRouteProtection(int gatewayId, int networkId, VPNPeerHop *peerHop, int peerNetworkId, int localComponentId,
                        int remoteComponentId, int strength, int userId, int *kind, bool *noXCert, int *domain);
// A VPN client as one hop of a route: true when the traffic passes.
bool VPNHopProtection(int componentId, VPNPeerHop *peerHop, int networkId, int remoteComponentId, int strength,
                      int *kind, bool *noXCert, int *domain);
// kind 2 a component, otherwise a device: the problems of a public-key
// VPN with profiles (VPN_STATUS_*), 0 otherwise.
uint64_t VPNStatusCode(int id, int kind);
// A new set of the first characters of the profiles' key ids.
IDSet *VPNProfileGetKeyIds(const VPNBlock *block);
// The CAs of the first public-key tunnel on the user's stored routes to the
// asset (the network route lists, ascending network id): the tunnel
// start's own CA and its peer's.
bool RouteFindProtectingPair(int assetId, int userId, int *caA, int *caB);
