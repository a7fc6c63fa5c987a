// The checks at each hop of a route: VPN tunnels, link encryptors, filter
// devices and the label limits of computers whose OS supports labels.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "base/check.h"
#include "base/dslist.h"
#include "base/idset.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/clearance.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/device.h"
#include "model/domains.h"
#include "model/network.h"
#include "model/os.h"
#include "model/pki_records.h"
#include "model/policy.h"
#include "model/rights.h"
#include "model/software.h"
#include "model/ssl_service_types.h"
#include "model/user.h"
#include "model/vpn_blocks.h"
#include "model/pki.h"
#include "model/vpn_profiles.h"
#include "scenario/filter_section.h"
#include "sim/attack_routes.h"
#include "sim/attacker_computer.h"
#include "sim/email_goal_profiles.h"
#include "sim/filter_blocks.h"
#include "base/fatal.h"

// ---------------------------------------------------------------------------
// Strengths and tunnel marks

static int measuredBootId = INVALID_ID;

// Gives 0 to a computer with no VPN block or no protected network, so such an endpoint is below
// any positive level it is compared with. Otherwise the strength is that of the operating system,
// and a computer that has none is a fatal error, because there is nothing to derive a strength
// from.
int VPNEndpointStrength(Computer *computer)
{
    int id = ComputerGetId(computer);
    VPNBlock *block = ComputerVPNBlockIfAny(id);
    if (!block || block->VPNProtectedNetwork == INVALID_ID)
        return 0;
    if (!ComputerGetOS(computer))
        FatalError("bad os on computer", computer->name, 0);
    int strength = ComputerGetOSProtection(computer);
    // The floor of 210 needs both the computer's setting and the value 2 in its VPN block. A
    // protection of 150 then counts as 210, while 300 stays 300 since the floor only raises.
    if (RouteComputerHasSetting(computer, "MeasuredBoot:", &measuredBootId) && block->VPNMeasuredBoot == 2 && strength < 210)
        strength = 210;
    return strength;
}

// A tunnel is worth no more than its weaker end. With a value of 200, a start computer of strength
// 120 gives 120, and one without VPN gives 0. When the start component is not found, or is a
// device without an operating system, the given value stands.
int RouteHopStrength(const RouteHopEntry *entry, int value)
{
    int strength = value;
    if (entry->startKind == ROUTE_KIND_COMPUTER) {
        if (Computer *c = ComputerGetById(entry->startId))
            strength = VPNEndpointStrength(c);
    } else if (Device *d = DeviceGetById(entry->startId)) {
        if (d->osId != INVALID_ID)
            strength = DeviceGetOSProtection(d);
    }
    return strength < value ? strength : value;
}

// Finds the start component of the tunnel among the working hops and returns the network on its
// unprotected side, the one the tunnel runs over. The first matching hop decides. INVALID_ID means
// that the start is not on the route.
int RouteTunnelOuterNetwork(const RouteHopEntry *entry)
{
    for (AttackRouteHop *hop : RouteWorkingHops()) {
        if (hop->kind != entry->startKind || hop->componentId != entry->startId)
            continue;
        if (hop->kind == ROUTE_KIND_DEVICE) {
            VPNBlock *block = DeviceVPNBlockIfAny(hop->componentId);
            int protectedNetwork = block ? block->VPNProtectedNetwork : INVALID_ID;
            // Whichever side of the gateway is not the protected network is the outer one, so the
            // answer does not depend on the direction in which the route crosses the device.
            return hop->networkIn == protectedNetwork ? hop->networkOut : hop->networkIn;
        }
        VPNBlock *block = ComputerVPNBlockIfAny(hop->componentId);
        int protectedNetwork = block ? block->VPNProtectedNetwork : INVALID_ID;
        if (hop->networkIn == protectedNetwork)
            return hop->networkOut;
        // A computer hop may lack an incoming network. The protected network is then the only one
        // left to report, so it is the last fallback.
        if (hop->networkIn != INVALID_ID)
            return hop->networkIn;
        return protectedNetwork;
    }
    return INVALID_ID;
}

// Walks from the back of the working hops to the hop where the tunnel starts and notes the tunnel
// on each hop passed that keeps a tunnel record. The start hop itself gets only the entry's reason
// bits, and hops beyond it lie outside the tunnel and stay untouched.
void RouteMarkTunnel(int value, const RouteHopEntry *entry, int kind, int peerId, int peerKind)
{
    std::vector<AttackRouteHop *> &hops = RouteWorkingHops();
    for (auto it = hops.rbegin(); it != hops.rend(); ++it) {
        AttackRouteHop *hop = *it;
        if (hop->kind == entry->startKind && hop->componentId == entry->startId) {
            hop->reasons |= entry->reasons;
            return;
        }
        if (hop->tunnels)
            hop->tunnels->update(*entry, peerKind, peerId, kind, value);
    }
}

// Takes the entry's reason bits off the same hop that RouteMarkTunnel puts them on: the match
// nearest the back. Both must search in the same direction, or a component that occurs twice on
// the route would have its bits cleared on the wrong hop.
void RouteClearHopFlags(const RouteHopEntry *entry)
{
    for (auto it = RouteWorkingHops().rbegin(); it != RouteWorkingHops().rend(); ++it)
        if ((*it)->kind == entry->startKind && (*it)->componentId == entry->startId) {
            (*it)->reasons &= ~entry->reasons;
            return;
        }
}

// Notes a tunnel on one given hop instead of the whole stretch. A start id of INVALID_ID means no
// tunnel was closed, which is how the client and gateway steps below preset their closed entry, so
// an unfilled entry does nothing here.
void RouteHopMarkTunnel(AttackRouteHop *hop, int kind, int value, const RouteHopEntry *entry, int peerId,
                        int peerKind)
{
    if (entry->startId != INVALID_ID && hop->tunnels)
        hop->tunnels->update(*entry, peerKind, peerId, kind, value);
}

// TUNNEL_B is accepted in every mode. Mode 1 otherwise demands TUNNEL_EA, while the other modes
// also take TUNNEL_A.
bool RouteAllowsProtection(int kind, int mode)
{
    if (kind == TUNNEL_B)
        return true;
    if (mode == 1)
        return kind == TUNNEL_EA;
    return kind == TUNNEL_EA || kind == TUNNEL_A;
}

// ---------------------------------------------------------------------------
// The VPN checks on a tunnel entry

// The VPN checks see a tunnel entry as the hop of the peer: its start
// component is the peer, its reason bits the flag pair. The peer's profile
// marks land on the entry's start restrict byte and domain (the start's
// certificate check), the local profile's on its peer restrict and domain.
static VPNPeerHop PeerHopOf(const RouteHopEntry *entry)
{
    VPNPeerHop hop{};
    hop.kind = entry->startKind;
    hop.id = entry->startId;
    // The low 32 reason bits go to the first flag word and the high 32 to the second, so bit 47 of
    // the reasons is bit 15 of flags[1]. PeerHopBack must join them in the same order.
    hop.flags[0] = (uint32_t)entry->reasons;
    hop.flags[1] = (uint32_t)(entry->reasons >> 32);
    hop.localNoXCert = entry->peerRestrict;
    hop.localDomain = entry->peerDomain;
    hop.peerNoXCert = entry->startRestrict;
    hop.peerDomain = entry->startDomain;
    return hop;
}

// Writes back everything a check may have marked, with the local and peer sides crossed exactly as
// in PeerHopOf. The start kind and id are left alone, since they identify the tunnel and are
// inputs only.
static void PeerHopBack(RouteHopEntry *entry, const VPNPeerHop &hop)
{
    entry->reasons = (uint64_t)hop.flags[0] | (uint64_t)hop.flags[1] << 32;
    entry->peerRestrict = hop.localNoXCert;
    entry->peerDomain = hop.localDomain;
    entry->startRestrict = hop.peerNoXCert;
    entry->startDomain = hop.peerDomain;
}

// A null entry asks the same question without a tunnel peer. With an entry, its reason bits and
// certificate marks are rewritten even if the check returns false, so a caller that may not want
// them should pass a copy.
bool RouteVPNHopProtection(int componentId, RouteHopEntry *entry, int networkId, int remoteComponentId,
                           int strength, int *kind, uint8_t *noXCert, int *domain)
{
    bool restrict = false;
    bool result;
    if (entry) {
        VPNPeerHop hop = PeerHopOf(entry);
        result = VPNHopProtection(componentId, &hop, networkId, remoteComponentId, strength, kind, &restrict, domain);
        PeerHopBack(entry, hop);
    } else {
        result = VPNHopProtection(componentId, nullptr, networkId, remoteComponentId, strength, kind, &restrict,
                                  domain);
    }
    *noXCert = restrict ? 1 : 0;
    return result;
}

// The variant for a gateway that ends a tunnel toward one of its networks. The entry must not be
// null here, because it is read without a test, and it is rewritten whatever the result, as in
// RouteVPNHopProtection.
bool RouteVPNRouteProtection(int gatewayId, int networkId, RouteHopEntry *entry, int peerNetworkId,
                             int localComponentId, int remoteComponentId, int strength, int userId, int *kind,
                             uint8_t *noXCert, int *domain)
{
    bool restrict = false;
    VPNPeerHop hop = PeerHopOf(entry);
    bool result = VPNRouteProtection(gatewayId, networkId, &hop, peerNetworkId, localComponentId, remoteComponentId,
                                     strength, userId, kind, &restrict, domain);
    PeerHopBack(entry, hop);
    *noXCert = restrict ? 1 : 0;
    return result;
}

// The gateway check for traffic that is in no tunnel, so there is no entry to convert or to mark.
static bool GatewayProtection(int gatewayId, int networkId, int remoteComponentId, int localComponentId,
                              int userId, int *kind, uint8_t *noXCert, int *domain)
{
    bool restrict = false;
    bool result = VPNGatewayProtection(gatewayId, networkId, remoteComponentId, localComponentId, userId, kind,
                                       &restrict, domain);
    *noXCert = restrict ? 1 : 0;
    return result;
}

bool RouteWeakestCA(IDSet *roots, int domain, bool restrict, int level, int *value, uint64_t *reasons)
{
    // No domain admits every CA: the set stays empty.
    IDSet *domains = IDSetCreate(1);
    if (domain >= 0)
        IDSetAdd(domains, domain);
    uint32_t flags[2] = {0, 0};
    bool found = CertChainWeakestCASimple(roots, domains, level, value, flags, restrict);
    IDSetDestroy(domains);
    // The reason bits are merged only when the chain search succeeds, and they are added to those
    // already present. A caller that does not collect reasons may pass null.
    if (found && reasons)
        *reasons |= (uint64_t)flags[0] | (uint64_t)flags[1] << 32;
    return found;
}

// ---------------------------------------------------------------------------
// VPN clients and gateways

static void AddAll(IDSet *S, IDSet *networks, int except)
{
    // A null set means the caller does not collect networks, so nothing is done. Callers pass
    // INVALID_ID as the exception when no network is to be left out.
    if (!S)
        return;
    for (int i = 0; i < IDSetSize(networks); i++) {
        int id = IDSetGet(networks, i);
        if (id >= 0 && id != except)
            IDSetAdd(S, id);
    }
}

// Handles a computer on the route as a VPN client. It first tries to close the newest tunnel of T
// here, then may open a new one. S collects the networks reachable next. The result is true only
// when an entry was added to T; a closed tunnel is reported through closed instead.
bool VPNClientTunnelHop(Computer *computer, int network, int peerAhead, int peerBehind, int level, int *cStrength,
                        int user, IDSet *S, RouteHopList *T, bool *broken, int *value, RouteHopEntry *closed,
                        int *kind, int gateways, bool replace)
{
    // Set before any return, so that callers can tell from the start id alone whether a tunnel was
    // closed.
    closed->startId = INVALID_ID;
    int id = ComputerGetId(computer);
    VPNBlock *block = ComputerVPNBlockIfAny(id);
    // A computer without a usable VPN setup sends to all its networks. This path leaves the
    // strength, broken, value and kind outputs unwritten, so the caller must give them values
    // beforehand.
    if (!block || block->VPNProtectedNetwork == INVALID_ID || block->profileCount == 0) {
        AddAll(S, computer->networks, INVALID_ID);
        return false;
    }
    int protectedNetwork = block->VPNProtectedNetwork;
    *cStrength = VPNEndpointStrength(computer);
    *broken = *cStrength < level;
    uint8_t restrict = 0;
    int domain = INVALID_ID;
    bool didClose = false;
    // Only a tunnel begun elsewhere can end here. If this computer already has an entry in T,
    // closing would pair it with itself.
    if (T->count() > 0 && !T->hasComputer(id)) {
        // A copy, because the check rewrites the marks of the entry. T keeps its original, and the
        // marked copy reaches the caller only if the tunnel really closes.
        RouteHopEntry E = *T->last();
        if (RouteVPNHopProtection(id, &E, RouteTunnelOuterNetwork(&E), peerBehind, level, kind, &restrict,
                                  &domain)) {
            AddAll(S, computer->networks, protectedNetwork);
            int k2;
            uint8_t r2;
            int d2;
            // The protected network is offered as well only if the traffic ahead needs no further
            // tunnel. This second check has its own result variables, so the kind, restriction and
            // domain of the tunnel just closed are not overwritten.
            if (S && RouteVPNHopProtection(id, nullptr, INVALID_ID, peerAhead, level, &k2, &r2, &d2))
                IDSetAdd(S, protectedNetwork);
            *value = RouteHopStrength(&E, *cStrength);
            RouteMarkTunnel(*value, &E, *kind, id, ROUTE_KIND_COMPUTER);
            *closed = E;
            didClose = true;
        }
    }
    bool opened = false;
    // After closing a tunnel the computer opens another only if the caller asks for replacement.
    if (!didClose || replace) {
        int k;
        if (!*broken &&
            !RouteVPNHopProtection(id, nullptr, INVALID_ID, peerBehind, level, &k, &restrict, &domain)) {
            // Allows one more open tunnel than the gateway step below does. With 3 gateways the
            // limit is (3 + 1) / 2 = 2, so an entry is still added when T holds 2, but not when it
            // holds 3.
            if (T->count() - 1 < (gateways + 1) / 2) {
                T->addComputerHop(id, restrict, domain);
                if (S)
                    IDSetAdd(S, protectedNetwork);
                opened = true;
            }
        } else if (!replace && !T->hasComputer(id) && S &&
                   RouteVPNHopProtection(id, nullptr, INVALID_ID, peerBehind, level, &k, &restrict, &domain)) {
            // The check passes without a peer, so no tunnel is needed and the computer may use all
            // its networks.
            AddAll(S, computer->networks, INVALID_ID);
        }
    }
    // A computer weaker than the level cannot hold traffic to its tunnel, so all its networks open
    // up whatever was decided above.
    if (*broken && S)
        AddAll(S, computer->networks, INVALID_ID);
    return opened;
}

// The side the route arrives from decides what the gateway does. From the protected network it may
// close the newest tunnel toward its other networks; from any other side it passes the traffic or
// opens a tunnel into the protected one. Only opening returns true.
bool VPNGatewayTunnelHop(Device *gateway, int network, int target, int lastComputer, int level, int devProtection,
                         int user, IDSet *S, RouteHopList *T, RouteHopEntry *closed, int gateways,
                         RouteHopList *visits)
{
    closed->startId = INVALID_ID;
    int id = DeviceGetId(gateway);
    VPNBlock *block = DeviceVPNBlockIfAny(id);
    int protectedNetwork = block ? block->VPNProtectedNetwork : INVALID_ID;
    int kind;
    uint8_t restrict;
    int domain;
    if (network == protectedNetwork && protectedNetwork != INVALID_ID) {
        if (T->count() > 0 && !T->hasDevice(id)) {
            RouteHopEntry E = *T->last();
            int value = RouteHopStrength(&E, devProtection);
            bool any = false;
            for (int i = 0; i < IDSetSize(gateway->networks); i++) {
                int X = IDSetGet(gateway->networks, i);
                if (X < 0 || X == network)
                    continue;
                // Each network on the far side is tested separately, because the profiles may
                // admit the tunnel on one and refuse it on another.
                if (RouteVPNRouteProtection(id, X, &E, RouteTunnelOuterNetwork(&E), target, lastComputer, level,
                                            user, &kind, &restrict, &domain)) {
                    IDSetAdd(S, X);
                    // One closing tunnel can lead to several networks with different kinds of
                    // protection, so the strength and kind are kept per network and not just once
                    // for the gateway.
                    visits->addVisit(X, value, kind);
                    any = true;
                }
            }
            if (any) {
                *closed = E;
                // Records that this gateway has just closed a tunnel. The opening branch below
                // reads these two variables in a later call, so they must survive between the
                // steps of a route.
                _routeTunnelEvent = 2;
                _routeTunnelGateway = id;
            }
        } else if (T->count() == 0) {
            // With no tunnel open, only networks that pass the gateway check without one are
            // offered. A route that has an open tunnel started by this same gateway reaches
            // neither branch and adds nothing.
            for (int i = 0; i < IDSetSize(gateway->networks); i++) {
                int X = IDSetGet(gateway->networks, i);
                if (X >= 0 && X != network &&
                    GatewayProtection(id, X, target, lastComputer, user, &kind, &restrict, &domain))
                    IDSetAdd(S, X);
            }
        }
        return false;
    }
    // The check passes without a tunnel, so the route goes straight through to the protected
    // network and T stays as it is.
    if (GatewayProtection(id, network, target, lastComputer, user, &kind, &restrict, &domain)) {
        if (protectedNetwork != INVALID_ID)
            IDSetAdd(S, protectedNetwork);
        return false;
    }
    // Since a tunnel has two ends, the number of open ones is held to half the gateways, rounded
    // up. With 3 gateways the limit is 2, so the last entry is added when T holds 1.
    if (T->count() < (gateways + 1) / 2) {
        // Refuses to open a tunnel toward a protected network that the tried list shows as already
        // left into, unless the latest tunnel event was a closing at this very gateway.
        if (protectedNetwork != INVALID_ID && RouteTriedListLeftInto(protectedNetwork) &&
            !(_routeTunnelEvent == 2 && _routeTunnelGateway == id))
            return false;
        T->addDeviceHop(id, restrict, domain);
        if (protectedNetwork != INVALID_ID)
            IDSetAdd(S, protectedNetwork);
        // Replaces any earlier closing mark, so that the exemption above no longer applies after a
        // new tunnel has been opened.
        _routeTunnelEvent = 1;
        _routeTunnelGateway = INVALID_ID;
        return true;
    }
    return false;
}

// Fits the target's own VPN block to the tunnel that arrives, trying authorities and protections
// until one passes. The block is changed in place: the key type is set even when there is no
// entry, and after a failure the last authority and profile tried remain.
bool AttackerVPNTunnel(Computer *target, RouteHopEntry *entry, int expected, int lastComputer, int level,
                       uint64_t *reasons, int *kind)
{
    int targetId = ComputerGetId(target);
    VPNBlock *block = ComputerVPNBlock(targetId);
    block->keyType = 1;
    target->vpnKeyType = 1;
    if (!entry)
        return false;
    VPNBlock *start = entry->startKind == ROUTE_KIND_COMPUTER ? ComputerVPNBlockIfAny(entry->startId)
                                                              : DeviceVPNBlockIfAny(entry->startId);
    // The start's own authority joins the target's roots, so the start's certificate can be
    // checked against it. The root list is created on demand and stays with the block.
    if (start && start->VPNMyCA != INVALID_ID) {
        if (!block->VPNRootList)
            block->VPNRootList = IDSetCreate(2);
        IDSetAdd(block->VPNRootList, start->VPNMyCA);
    }
    int issuer = ComputerFindCardIssuer();
    for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
        int id = IDSetGet(Enterprise.computerIds, i);
        Computer *ca = id >= 0 ? ComputerGetById(id) : nullptr;
        // Only public authorities with software type 29 are tried, and the card issuer is passed
        // over.
        if (!ca || !ComputerHasSoftwareType(ca, 29) || id == issuer || !ca->publicCA)
            continue;
        block->VPNMyCA = id;
        static const char *protections[2] = {"EA", "A"};
        // EA is tried before A, so the first success reports the earlier one. The reported kind is
        // the position plus one: 1 for EA and 2 for A.
        for (int p = 0; p < 2; p++) {
            ConnectionProfile profile{};
            snprintf(profile.lanName, sizeof profile.lanName, "*");
            snprintf(profile.hostName, sizeof profile.hostName, "*");
            snprintf(profile.protection, sizeof profile.protection, "%s", protections[p]);
            snprintf(profile.domainName, sizeof profile.domainName, "*");
            snprintf(profile.remoteHost, sizeof profile.remoteHost, "*");
            // Emptying the list first means each attempt is judged by a single profile that
            // matches any network, host and domain. Without this, a profile from an earlier
            // attempt could decide the result.
            block->profileCount = 0;
            VPNBlockAddProfile(block, &profile);
            uint8_t restrict;
            int domain, k;
            if (RouteVPNHopProtection(targetId, entry, expected, lastComputer, level, &k, &restrict, &domain)) {
                *kind = p + 1;
                *reasons |= 0x8000ull << 32;
                return true;
            }
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Certificates of the tunnels

bool RouteEvaluateHops(RouteHopList *list, int level, uint64_t *reasons)
{
    // The value carries over from entry to entry, and each one must bring it lower and below the
    // level. If the search leaves 300 and then 200 at level 500, the result is true; a missing
    // chain ends the loop with false.
    int value = 1000;
    bool all = list && list->count() > 0;
    for (int i = 0; list && i < list->count() && all; i++) {
        RouteHopEntry *e = list->get(i);
        VPNBlock *start = e->startKind == ROUTE_KIND_COMPUTER ? ComputerVPNBlockIfAny(e->startId)
                                                              : DeviceVPNBlockIfAny(e->startId);
        int before = value;
        all = RouteWeakestCA(start ? start->VPNRootList : nullptr, e->startDomain, e->startRestrict != 0, level,
                             &value, reasons) &&
              value < before && value < level;
    }
    // The list is consumed on every path, so the caller must not use it afterwards. A null or
    // empty list gives false.
    RouteHopListFree(&list);
    return all;
}

// ---------------------------------------------------------------------------
// Link encryptors

void LinkEncryptorNextNetworks(IDSet *S, int fromId, Device *device, int network, int level, int devProtection,
                               int fromKind, bool *paired, bool *entering, bool *broken, int *strength)
{
    // An encryptor with either side unset encrypts nothing, so it joins all its networks like a
    // plain connection. The output flags and the strength are not written in this case.
    if (device->encryptedNetwork == INVALID_ID || device->plainNetwork == INVALID_ID) {
        AddAll(S, device->networks, INVALID_ID);
        return;
    }
    *broken = level > devProtection;
    Device *from = fromKind == ROUTE_KIND_DEVICE && fromId >= 0 ? DeviceGetById(fromId) : nullptr;
    // Traffic from the paired encryptor is decrypted and comes out on the plain side. If this
    // device is too weak for the level, the encrypted side is offered too and no pairing is
    // reported.
    if (from && DeviceIsLinkEncryptor(from) && LinkEncryptorsArePaired(from, device)) {
        IDSetAdd(S, device->plainNetwork);
        if (*broken) {
            IDSetAdd(S, device->encryptedNetwork);
        } else {
            *paired = true;
            *strength = devProtection;
            // The pair is as strong as its weaker member: 200 here and 150 at the other end give
            // 150. A partner without an operating system does not lower the figure.
            if (from->osId != INVALID_ID) {
                int p = DeviceGetOSProtection(from);
                if (p < *strength)
                    *strength = p;
            }
        }
    } else if (network == device->plainNetwork) {
        if (*broken)
            AddAll(S, device->networks, INVALID_ID);
        else {
            IDSetAdd(S, device->encryptedNetwork);
            *entering = true;
        }
    } else if (*broken) {
        // Traffic that comes neither from the paired device nor from the plain side stops here,
        // since an intact encryptor adds no network for it. Only a device weaker than the level
        // lets it through.
        AddAll(S, device->networks, INVALID_ID);
    }
}

// ---------------------------------------------------------------------------
// Filters

bool FilterRuleBlocksService(int direction, int nearComputer, std::vector<RouteBlocked> *list, bool *noException,
                             int deviceId, int type, int netIn, int netOut, int farComputer)
{
    *noException = true;
    // Most devices filter nothing: neither check below would find a rule.
    if (!FilterDeviceHasRules(deviceId))
        return false;
    FilterRule *inItem = nullptr, *outItem = nullptr;
    // Rules are looked up on both sides of the device. The outgoing side uses the opposite
    // direction and the other computer, so direction 0 on the incoming network is 1 on the
    // outgoing one.
    bool inBlocks = FilterCheck(deviceId, type, netIn, direction, nearComputer, &inItem);
    bool outBlocks = FilterCheck(deviceId, type, netOut, 1 - direction, farComputer, &outItem);
    if (inBlocks || outBlocks)
        return true;
    // A rule found without a block has exceptions that may or may not cover the final target. It
    // is kept under the outgoing network, even when found on the incoming side, for the target
    // checks further down. The noException flag has meaning only when the result is false.
    for (FilterRule *item : {inItem, outItem})
        if (item) {
            if (list)
                list->push_back({netOut, item});
            *noException = false;
        }
    return false;
}

// Returns true when nothing gets through. With a service set, blocked services are removed from it
// and the answer is whether it has become empty. Without one, the device is tested against an
// attack of the given level.
bool FilterDevicePasses(IDSet *services, int netIn, int netOut, int devProtection, int mode, uint64_t *reasons,
                        int target, int lastComputer, int direction, std::vector<RouteBlocked> *list, int level,
                        Device *device)
{
    int deviceId = DeviceGetId(device);
    if (services) {
        if (IDSetIsEmpty(services))
            return false;
        // Counts down because members may be removed on the way, which would make a rising index
        // skip the next one.
        for (int i = IDSetSize(services) - 1; i >= 0; i--) {
            int software = IDSetGet(services, i);
            SoftwareRow *row = software >= 0 ? SoftwareGetById(software) : nullptr;
            if (!row)
                continue;
            int type = row->SoftwareType;
            bool noException;
            bool blocked = FilterRuleBlocksService(direction, lastComputer, list, &noException, deviceId, type, netIn,
                                                   netOut, target);
            if (!blocked && noException)
                continue;
            // A service is lost only if its secure variant is blocked too. The value 6 skips the
            // second check and leaves secureBlocked true, so the first check decides alone.
            int secure = SoftwareTypeSecureVariant(type);
            bool secureBlocked = true;
            if (secure != 6) {
                bool secureNoException;
                secureBlocked = FilterRuleBlocksService(direction, lastComputer, list, &secureNoException, deviceId,
                                                        secure, netIn, netOut, target);
            }
            if (blocked && secureBlocked) {
                // The device must be strictly stronger than the level for its rules to hold. At
                // level 200 a protection of 200 leaves the service in the set and records a flawed
                // filter instead.
                if (level < devProtection)
                    IDSetRemove(services, software);
                else
                    *reasons |= REASON_FLAWED_FILTER;
            }
        }
        return IDSetIsEmpty(services);
    }
    if (level <= 0)
        return false;
    if (FilterDevicePassesAttack(device, netIn, level, 0, mode) || FilterDevicePassesAttack(device, netOut, level, 1, mode)) {
        if (level < devProtection)
            return true;
        *reasons |= REASON_FLAWED_FILTER;
        return false;
    }
    *reasons |= REASON_LOOSE_FILTER;
    return false;
}

// The index advances only when nothing was erased, because erasing moves the next entry into the
// same position.
static void DropEntries(std::vector<RouteBlocked> *list, int network)
{
    for (size_t i = 0; i < list->size();)
        if ((*list)[i].network == network)
            list->erase(list->begin() + (long)i);
        else
            i++;
}

// Removes from S the networks toward which a service type is blocked. Returns the type that
// removed the last such network, or 39 if none was removed.
int FilterDeviceNextNetworks(IDSet *S, std::vector<RouteBlocked> *list, Device *device, IDSet *serviceTypes,
                             int netIn, int direction, bool secureMail, int target, int lastComputer)
{
    int result = 39;
    if (IDSetIsEmpty(serviceTypes))
        return result;
    int deviceId = DeviceGetId(device);
    // A device without rules blocks nothing toward any network.
    if (!FilterDeviceHasRules(deviceId))
        return result;
    Computer *targetComputer = target >= 0 ? ComputerGetById(target) : nullptr;
    Computer *last = lastComputer >= 0 ? ComputerGetById(lastComputer) : nullptr;
    // The networks of S that still exist, in ascending order as the live
    // list holds them (both sets are sorted); a copy, as S loses members.
    int32_t local[16];
    std::vector<int32_t> more;
    int count = IDSetSize(S);
    int32_t *members = local;
    if (count > 16) {
        more.resize((size_t)count);
        members = more.data();
    }
    for (int i = 0; i < count; i++)
        members[i] = IDSetGet(S, i);
    for (int n = 0; n < count; n++) {
        int network = members[n];
        if (network < 0 || !IDSetIsMember(Enterprise.networkIds, network))
            continue;
        for (int t = 0; t < IDSetSize(serviceTypes); t++) {
            int type = IDSetGet(serviceTypes, t);
            if (secureMail && type == 2)
                type = 3;
            bool noException;
            if (!FilterRuleBlocksService(direction, lastComputer, list, &noException, deviceId, type, netIn, network,
                                         target))
                continue;
            char line[DEVICE_LOG_LINE_SIZE];
            line[0] = '\0';
            // A normal target is named in the log. For an attacker's computer the source is called
            // unknown, and the line is written only if the last computer shares the device's
            // domain. Otherwise the line stays empty and nothing is logged.
            if (!RouteIsAttackerComputer(target))
                snprintf(line, sizeof line, "Blocked %s traffic from %s, destined for %s\n", SoftwareTypeUpperName(type),
                         targetComputer ? targetComputer->name : "", last ? last->name : "");
            else if (last && last->domain == device->domain)
                snprintf(line, sizeof line, "Blocked %s traffic from unknown address, destined for %s\n",
                         SoftwareTypeUpperName(type), last->name);
            if (line[0])
                DeviceLogMessage(device, line);
            // Exceptions noted for this network serve no purpose once it has left S, and keeping
            // them would attach rules to a hop that is never taken.
            DropEntries(list, network);
            IDSetRemove(S, network);
            result = type;
            // One blocked type is enough to lose the network, so the remaining types are not
            // tested or logged.
            break;
        }
    }
    return result;
}

void RouteHopAddBlocked(std::vector<RouteBlocked> *list, int network, AttackRouteHop *hop)
{
    if (!list)
        return;
    for (const RouteBlocked &b : *list)
        if (b.network == network) {
            // The hop's list is created at its first rule, so a null list means that no exception
            // awaits a target check. It holds pointers to the rules, which must outlive the hop.
            if (!hop->blocked)
                hop->blocked = new std::vector<FilterRule *>;
            hop->blocked->push_back(b.item);
        }
}

bool RouteFilterBlocksTarget(int target, int goal, int user, bool *exempt)
{
    std::vector<AttackRouteHop *> &hops = RouteWorkingHops();
    for (auto it = hops.rbegin(); it != hops.rend(); ++it) {
        AttackRouteHop *hop = *it;
        // Only filters between the target and the nearest other computer count. Those beyond it
        // belong to another leg of the route.
        if (hop->kind == ROUTE_KIND_COMPUTER && hop->componentId != target)
            break;
        if (hop->kind != ROUTE_KIND_DEVICE || !hop->blocked)
            continue;
        for (FilterRule *item : *hop->blocked) {
            // A matching exception lifts this rule only. The search goes on, so exempt can be set
            // even when a later rule blocks and the result is true.
            if (FilterExceptionMatches(item, target)) {
                if (exempt)
                    *exempt = true;
                continue;
            }
            User *u = user >= 0 ? UserGetById(user) : nullptr;
            // A complaint is raised only if the user has none yet, so the first one found is not
            // overwritten.
            if (goal != INVALID_ID && u && !u->complaint[0])
                FilterBlockComplaint(goal, DeviceGetById(hop->componentId), item->type, user, hop->networkOut);
            return true;
        }
    }
    return false;
}

// Unlike RouteFilterBlocksTarget, this covers the whole route and does not stop at a computer. It
// removes services from the caller's set, and a set that was empty on entry also gives true.
bool RouteFiltersBlockAllServices(IDSet *services, int target)
{
    for (AttackRouteHop *hop : RouteWorkingHops()) {
        if (hop->kind != ROUTE_KIND_DEVICE || !hop->blocked)
            continue;
        for (FilterRule *item : *hop->blocked) {
            if (FilterExceptionMatches(item, target))
                continue;
            for (int i = IDSetSize(services) - 1; i >= 0; i--) {
                int software = IDSetGet(services, i);
                SoftwareRow *row = software >= 0 ? SoftwareGetById(software) : nullptr;
                if (row && row->SoftwareType == item->type)
                    IDSetRemove(services, software);
            }
        }
    }
    return IDSetIsEmpty(services);
}

bool RouteFirstFilterExempts(int computerId)
{
    std::vector<AttackRouteHop *> &hops = RouteWorkingHops();
    // Only the hop at the back of the list is examined. An empty route, or a hop with no recorded
    // rules, exempts nobody.
    if (hops.empty() || !hops.back()->blocked)
        return false;
    for (FilterRule *item : *hops.back()->blocked)
        if (FilterExceptionMatches(item, computerId))
            return true;
    return false;
}

void FilterBlockComplaint(int goal, Device *device, int type, int user, int network)
{
    User *u = user >= 0 ? UserGetById(user) : nullptr;
    AssetGoal *g = goal >= 0 ? AssetGoalGetById(goal) : nullptr;
    if (!u || !device)
        return;
    const char *typeName = SoftwareTypeGetName(type);
    // For a goal with a sender, the mail servers in the device's domain are counted. With two or
    // more, one of which has no proxy role, the user asks about a missing proxy instead of blaming
    // the filter.
    if (g && AssetGoalFindSender(g)) {
        int servers = 0;
        Computer *plain = nullptr;
        for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
            int id = IDSetGet(Enterprise.computerIds, i);
            Computer *c = id >= 0 ? ComputerGetById(id) : nullptr;
            if (!c || !ComputerHasSoftwareType(c, 2) || c->domain != device->domain)
                continue;
            servers++;
            // A mail server of its own: no authentication server, no local
            // groups, and not set up as another server's proxy.
            PKIApp *app = ServerPKIAppGet(id, 2, false);
            bool proxies = app && app->proxyFor != INVALID_ID;
            // The first server that fits is the one named in the question, while the count goes on
            // over the others.
            if (!plain && c->authServer == INVALID_ID && IDSetIsEmpty(c->localGroups) && !proxies)
                plain = c;
        }
        if (servers >= 2 && plain) {
            snprintf(u->complaint, sizeof u->complaint, "Is %s supposed to be an email proxy?", plain->name);
            return;
        }
    }
    snprintf(u->complaint, sizeof u->complaint, "Did the %s filter block %s traffic?", device->name,
             typeName ? typeName : "");
    // Reached only when the filter is blamed. The proxy question returns earlier and leaves the
    // user's last recorded block as it was.
    RouteNoteBlock(u, DeviceGetId(device), type, network);
}

void RouteNoteBlock(User *user, int deviceId, int type, int network)
{
    user->lastBlock = deviceId;
    user->lastBlockType = type;
    user->lastBlockNetwork = network;
}

// ---------------------------------------------------------------------------
// Labels

// "At most": the clearance comparison gives lower or equal.
static bool LabelAtMost(int a, int b)
{
    // Labels are ids, so their numeric order says nothing and they must be ranked by this call.
    // Any result other than -1 or 0 counts as not at most.
    int cmp = ClearanceCompareIds(a, b);
    return cmp == -1 || cmp == 0;
}

// Fills the range of labels a computer may handle on one network. False means labels do not apply:
// no access entry, a connection type without labels, or all four labels unset. A range with only
// some labels set is still valid.
bool ComputerLabelRange(Computer *computer, int network, int mode, Asset *asset, bool useAsset, LabelRange *range)
{
    Rights *entry = ComputerFindNetworkAccess(computer, network);
    if (!entry)
        return false;
    if (entry->connectType == CONNECT_SINGLE_LABEL) {
        range->secLow = range->secHigh = entry->secrecyLabel;
        range->intLow = range->intHigh = entry->integrityLabel;
    } else if (entry->connectType == CONNECT_LABEL_RANGE) {
        range->secLow = entry->minSecrecyLabel;
        range->secHigh = entry->maxSecrecyLabel;
        range->intLow = entry->minIntegrityLabel;
        range->intHigh = entry->maxIntegrityLabel;
    } else {
        return false;
    }
    if (range->secLow == RIGHTS_NO_LABEL && range->secHigh == RIGHTS_NO_LABEL && range->intLow == RIGHTS_NO_LABEL &&
        range->intHigh == RIGHTS_NO_LABEL)
        return false;
    // In mode 1 the range closes in on the asset's own labels if they lie within it. For a secrecy
    // range ranked 1 to 3 and an asset at 2, the low end becomes 2, so a network that ends at 1 no
    // longer qualifies. Integrity works the other way, lowering the high end.
    if (useAsset && mode == 1 && asset) {
        const Rights *labels = (const Rights *)asset->rights;
        if (labels) {
            int s = labels->secrecyLabel, i = labels->integrityLabel;
            if (s != RIGHTS_NO_LABEL && range->secLow != RIGHTS_NO_LABEL && range->secHigh != RIGHTS_NO_LABEL &&
                LabelAtMost(range->secLow, s) && LabelAtMost(s, range->secHigh))
                range->secLow = s;
            if (i != RIGHTS_NO_LABEL && range->intLow != RIGHTS_NO_LABEL && range->intHigh != RIGHTS_NO_LABEL &&
                LabelAtMost(range->intLow, i) && LabelAtMost(i, range->intHigh))
                range->intHigh = i;
        }
    }
    return true;
}

void ComputerLabelNetworks(Computer *computer, int network, IDSet *S, int level, int mode, Asset *asset)
{
    // A system weaker than the level cannot enforce its labels, so all its networks are open.
    if (ComputerGetOSProtection(computer) < level) {
        AddAll(S, computer->networks, INVALID_ID);
        return;
    }
    LabelRange A;
    if (!ComputerLabelRange(computer, network, mode, asset, true, &A))
        return;
    for (int i = 0; i < IDSetSize(computer->networks); i++) {
        int X = IDSetGet(computer->networks, i);
        LabelRange B;
        if (X < 0 || X == network || !ComputerLabelRange(computer, X, mode, asset, false, &B))
            continue;
        // A label kind is ignored only when both networks lack it. If just one side has it, the
        // comparison still runs.
        bool secAbsent = A.secLow == RIGHTS_NO_LABEL && B.secLow == RIGHTS_NO_LABEL;
        bool intAbsent = A.intLow == RIGHTS_NO_LABEL && B.intLow == RIGHTS_NO_LABEL;
        bool passes = false;
        // In mode 1 data flows toward X: the lowest secrecy here must not exceed the highest
        // there, and integrity there must not start above the highest here. With secrecy from 2
        // here, a network up to 3 passes and one up to 1 does not. Modes with bit 2 test the
        // reverse flow, and other modes add nothing.
        if (mode == 1)
            passes = (secAbsent || LabelAtMost(A.secLow, B.secHigh)) && (intAbsent || LabelAtMost(B.intLow, A.intHigh));
        else if (mode & 2)
            passes = (secAbsent || LabelAtMost(B.secLow, A.secHigh)) && (intAbsent || LabelAtMost(A.intLow, B.intHigh));
        if (passes)
            IDSetAdd(S, X);
    }
}
