// Least body until the VPN profile checks land: every component behaves as
// one without connection profiles, so it passes as a hop only without a
// peer, a gateway protects nothing and passes nothing in the clear.
#include "model/vpn_protection.h"

#include "base/call_record.h"


bool VPNGatewayProtection(int, int, int, int, int, int *kind, uint8_t *noXCert, int *domain)
{
    RecordCall("VPNGatewayProtection");
    *kind = 3;
    *noXCert = 0;
    *domain = -2;
    return false;
}

bool VPNRouteProtection(int, int, RouteHopEntry *, int, int, int, int, int, int *kind, uint8_t *noXCert,
                        int *domain)
{
    RecordCall("VPNRouteProtection");
    *kind = 3;
    *noXCert = 0;
    *domain = -2;
    return false;
}

bool VPNHopProtection(int, RouteHopEntry *peerHop, int, int, int, int *kind, uint8_t *noXCert, int *domain)
{
    RecordCall("VPNHopProtection");
    *kind = 3;
    *noXCert = 0;
    *domain = -2;
    return peerHop == nullptr;
}
