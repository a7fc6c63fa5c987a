// The VPN protection checks that the route engine asks hop by hop: may
// traffic pass a VPN gateway or client, and with which protection kind
// (1 "EA", 2 "A", 4 "B", 3 clear).
#pragma once
#include <cstdint>

struct IDSet;
struct RouteHopEntry;

#include "model/vpn_profiles.h"

// VPNGatewayRouteCheck (networks reachable in the clear through the
// gateway) comes from the VPN profiles.
// The gateway seen from inside.
bool VPNGatewayProtection(int gatewayId, int networkId, int remoteComponentId, int localComponentId, int userId,
                          int *kind, uint8_t *noXCert, int *domain);
// The gateway between networks, closing the peer's tunnel.
bool VPNRouteProtection(int gatewayId, int networkId, RouteHopEntry *peerHop, int peerNetworkId,
                        int localComponentId, int remoteComponentId, int strength, int userId, int *kind,
                        uint8_t *noXCert, int *domain);
// A VPN client or gateway as one hop.
bool VPNHopProtection(int componentId, RouteHopEntry *peerHop, int networkId, int remoteComponentId, int strength,
                      int *kind, uint8_t *noXCert, int *domain);
