// VPN connection profiles: matching a profile against a remote component,
// key agreement, the protection of VPN gateways and clients on a route,
// and the status word of a VPN block.
#include "model/vpn_profiles.h"

#include <cstring>

#include "base/call_record.h"
#include "base/dslist.h"
#include "base/idset.h"
#include "base/textstr.h"
#include "model/computer.h"
#include "model/device.h"
#include "model/domains.h"
#include "model/enterprise.h"
#include "model/network.h"
#include "model/pki.h"
#include "model/policy.h"
#include "model/user.h"
#include "model/vpn_blocks.h"
#include "scenario/organization_options.h"
#include "sim/attack_routes.h"
#include "sim/route_hop_list.h"
#include "sim/attacker_computer.h"

namespace {

// Turns an id into a component that is in range and still exists, or none. The range test comes
// first, so INVALID_ID and other negative ids never reach the lookup, and callers can pass unset
// ids straight in.
Computer *LiveComputer(int id)
{
    if (id < 0 || id >= Enterprise.totalComputers)
        return nullptr;
    Computer *computer = ComputerGetById(id);
    return computer && computer->exists ? computer : nullptr;
}

Device *LiveDevice(int id)
{
    if (id < 0 || id >= Enterprise.totalDevices)
        return nullptr;
    Device *device = DeviceGetById(id);
    return device && device->exists ? device : nullptr;
}

// Tests the id's range but no exists flag, unlike the component and device lookups.
Network *LiveNetwork(int id)
{
    if (id < 0 || id >= Enterprise.totalNetworks)
        return nullptr;
    return NetworkGetById(id);
}

// Component, network, domain and policy names are compared without regard to case. Key ids and
// protection texts are compared exactly elsewhere.
bool SameName(const char *a, const char *b)
{
    return textStrCompareNoCase(a, b) == 0;
}

bool IsStar(const char *text)
{
    return strcmp(text, "*") == 0;
}

// "*" or the network's name; a specific name never passes without a network.
bool LanPasses(const ConnectionProfile *p, int networkId)
{
    if (IsStar(p->lanName))
        return true;
    Network *network = LiveNetwork(networkId);
    return network && SameName(p->lanName, network->name);
}

// The host at this profile's own end of the tunnel. The far end is tested by VPNProfileMatches. As
// with networks, a specific name fails when the component is gone.
bool HostPasses(const ConnectionProfile *p, int componentId)
{
    if (IsStar(p->hostName))
        return true;
    Computer *computer = LiveComputer(componentId);
    return computer && SameName(p->hostName, computer->name);
}

// A device without a VPN block gives no profiles and a count of 0, so callers can loop on the
// count without testing the pointer.
const ConnectionProfile *DeviceProfiles(int deviceId, VPNBlock **block, int *count)
{
    *block = DeviceVPNBlockIfAny(deviceId);
    *count = *block ? (*block)->profileCount : 0;
    return *block ? (*block)->profiles : nullptr;
}

// The peer's block and profiles (none when its measured boot is missing).
const ConnectionProfile *PeerProfiles(const VPNPeerHop *hop, VPNBlock **block, int *count)
{
    *block = nullptr;
    *count = 0;
    if (!hop)
        return nullptr;
    // Component peers go through ComputerGetVPNProfiles for its measured boot test, which device
    // peers don't have. The block is still handed back when that test fails, with a count of 0.
    if (hop->kind == 2) {
        *block = ComputerVPNBlockIfAny(hop->id);
        return ComputerGetVPNProfiles(hop->id, count);
    }
    return DeviceProfiles(hop->id, block, count);
}

// The remembered profile of the "No XCert" fallback: the first that passed
// the LAN and host tests without matching, replaced once by a later one
// without that policy.
struct Fallback {
    // Points into the profile array of a VPN block and owns nothing, so it must not outlive the
    // block.
    const ConnectionProfile *profile = nullptr;
    bool replaced = false;
    void Remember(const ConnectionProfile *p)
    {
        // For profiles in the order No XCert, other, No XCert, the second takes the place of the
        // first and stays. A first profile without the policy is never replaced.
        if (!profile)
            profile = p;
        else if (!replaced && VPNProfileIsNoXCert(profile) && !VPNProfileIsNoXCert(p)) {
            profile = p;
            replaced = true;
        }
    }
    void Apply(bool *noXCert, int *domain) const
    {
        // Changes the outputs if the profile finally kept has the policy. One ordinary profile
        // among the candidates is therefore enough to leave them as they were.
        if (profile && VPNProfileIsNoXCert(profile)) {
            *noXCert = true;
            *domain = DomainFind(profile->domainName);
        }
    }
};

// Under a shared secret an attacker above strength 80 breaks the key: the
// peer hop is marked and every peer profile counts as matching.
bool WeakKey(const VPNBlock *own, int strength, VPNPeerHop *hop, bool needsProtectedNetwork)
{
    // Applies to shared secrets (key type 0) and is off under SimpleVPNs. The limit itself still
    // holds: strength 80 does not break the key, 81 does.
    if (SimpleVPNs || !own || own->keyType != 0 || strength <= VPN_WEAK_KEY_STRENGTH)
        return false;
    if (needsProtectedNetwork && own->VPNProtectedNetwork == INVALID_ID)
        return false;
    // The flag is set as soon as the key counts as broken, before any profile is compared, so it
    // stays on the hop even if no profile matches later.
    if (hop)
        hop->flags[0] |= VPN_WEAK_KEY_FLAG;
    return true;
}

// The near end of the tunnel as the peer's profiles must see it. The set in hosts is borrowed:
// VPNRouteProtection creates and frees it.
struct LocalSide {
    const VPNBlock *block;
    int componentId;
    IDSet *hosts;                  // the widened local hosts, none: the component alone
};

// The peer's profiles against the matching local profile: true when the
// traffic is protected.
bool PeerSearch(const ConnectionProfile *local, const LocalSide &side, VPNPeerHop *hop, int peerNetworkId,
                int remoteComponentId, bool weakKey)
{
    VPNBlock *peerBlock;
    int count;
    const ConnectionProfile *profiles = PeerProfiles(hop, &peerBlock, &count);
    // The kind both ends have to agree on, taken once from the local profile that already matched.
    int kind = VPNProtectionKind(local);
    for (int i = 0; i < count; i++) {
        const ConnectionProfile *p = &profiles[i];
        // The roles are swapped at the far end: our remote component is the peer's own host, and
        // our local component is what the peer's profile must name as remote.
        if (!LanPasses(p, peerNetworkId) || !HostPasses(p, remoteComponentId))
            continue;
        // With a broken key the peer's remote host and domain no longer matter, but its network
        // and host tests, the kind and the keys still do.
        if (!weakKey) {
            bool matches = side.hosts ? VPNProfileMatchesAny(p, side.hosts) : VPNProfileMatches(p, side.componentId);
            if (!matches)
                continue;
        }
        int peerKind = VPNProtectionKind(p);
        // A kind B profile reached here ends the search at once, even if a later profile would
        // agree. With a local EA profile, a peer list of A, EA skips the first and can succeed on
        // the second, while B, EA fails.
        if (peerKind == VPN_KIND_B)
            return false;
        if (peerKind != kind || !VPNKeysMatch(side.block, peerBlock, local, p))
            continue;
        // The policy details are written to the hop once a pair is accepted, so a failed search
        // leaves these fields untouched. The hop is not null here, because a missing hop gives a
        // count of 0.
        if (VPNProfileIsNoXCert(local)) {
            hop->localNoXCert = 1;
            hop->localDomain = DomainFind(local->domainName);
        }
        if (VPNProfileIsNoXCert(p)) {
            hop->peerNoXCert = 1;
            hop->peerDomain = DomainFind(p->domainName);
        }
        return true;
    }
    return false;
}

// Gives the outputs defined values before any early return. VPN_KIND_CLEAR is also the value left
// when no profile matched, so callers need the return value to tell the two cases apart.
void ResetOut(int *kind, bool *noXCert, int *domain, bool noXCertStart = false)
{
    *kind = VPN_KIND_CLEAR;
    *noXCert = noXCertStart;
    *domain = INVALID_ID;
}

} // namespace

// The match is exact and case-sensitive. Texts other than EA, A and B, including N and an empty
// one, count as clear.
int VPNProtectionKind(const ConnectionProfile *profile)
{
    if (strcmp(profile->protection, "EA") == 0)
        return VPN_KIND_EA;
    if (strcmp(profile->protection, "A") == 0)
        return VPN_KIND_A;
    if (strcmp(profile->protection, "B") == 0)
        return VPN_KIND_B;
    return VPN_KIND_CLEAR;
}

bool VPNProfileIsNoXCert(const ConnectionProfile *profile)
{
    return SameName(profile->policyID, "No XCert");
}

// A named domain and a star domain follow different rules. Both need a live component and, unless
// the remote host is a star, its name.
bool VPNProfileMatches(const ConnectionProfile *profile, int componentId)
{
    Computer *computer = LiveComputer(componentId);
    if (!computer)
        return false;
    bool anyHost = IsStar(profile->remoteHost);
    // With a named domain, membership decides and the zone and protection tests below are skipped.
    // A component without a domain can't match.
    if (!IsStar(profile->domainName)) {
        const char *domain = computer->domain != INVALID_ID ? DomainGetName(computer->domain) : nullptr;
        if (!domain || !SameName(domain, profile->domainName))
            return false;
        return anyHost || SameName(profile->remoteHost, computer->name);
    }
    if (!anyHost && !SameName(profile->remoteHost, computer->name))
        return false;
    VPNBlock *block = ComputerVPNBlockIfAny(componentId);
    // With a star domain, a component in a zone or with profiles of its own matches under any
    // protection. Others match N or B alone, so for an outside host a list of EA, N passes over
    // the first profile and matches the second.
    if (computer->zone != INVALID_ID || (block && block->profileCount > 0))
        return true;
    // An outside host.
    return strcmp(profile->protection, "N") == 0 || strcmp(profile->protection, "B") == 0;
}

// One matching component is enough. A null or empty set matches nothing.
bool VPNProfileMatchesAny(const ConnectionProfile *profile, IDSet *componentIds)
{
    for (int i = 0; componentIds && i < IDSetSize(componentIds); i++)
        if (VPNProfileMatches(profile, IDSetGet(componentIds, i)))
            return true;
    return false;
}

const ConnectionProfile *ComputerGetVPNProfiles(int componentId, int *count)
{
    *count = 0;
    VPNBlock *block = ComputerVPNBlockIfAny(componentId);
    Computer *computer = LiveComputer(componentId);
    if (!block || !computer)
        return nullptr;
    // A VPN that demands measured boot on a component without that setting is treated as having no
    // profiles, so the count stays 0.
    if (block->VPNMeasuredBoot && !ComputerHasSetting(computer, "MeasuredBoot:"))
        return nullptr;
    *count = block->profileCount;
    return block->profiles;
}

bool VPNKeysMatch(const VPNBlock *a, const VPNBlock *b, const ConnectionProfile *profileA,
                  const ConnectionProfile *profileB)
{
    // Comes before the null tests, so under SimpleVPNs even an end without a block agrees.
    if (SimpleVPNs)
        return true;
    if (!a || !b || a->keyType != b->keyType)
        return false;
    if (a->keyType == 1) {
        if (a->VPNMyCA == INVALID_ID || b->VPNMyCA == INVALID_ID)
            return false;
        uint32_t flags[2] = {0, 0};
        // Trust must hold both ways: each end's roots have to validate the other end's CA, and
        // each check uses the No XCert policy of the end whose roots are used. The flags are local
        // and dropped afterwards.
        return CertChainValidates(a->VPNRootList, b->VPNMyCA, flags, profileA && VPNProfileIsNoXCert(profileA)) &&
               CertChainValidates(b->VPNRootList, a->VPNMyCA, flags, profileB && VPNProfileIsNoXCert(profileB));
    }
    // Shared secrets agree when the key ids are identical, including case.
    return profileA && profileB && strcmp(profileA->keyID, profileB->keyID) == 0;
}

bool VPNGatewayRouteCheck(int gatewayId, int networkId, int remoteComponentId, int localComponentId,
                          IDSet *networks)
{
    RecordCall("VPNGatewayRouteCheck");
    Device *gateway = LiveDevice(gatewayId);
    VPNBlock *block;
    int count;
    const ConnectionProfile *profiles = DeviceProfiles(gatewayId, &block, &count);
    if (!gateway || !block)
        return false;
    bool added = false;
    // The first profile of the network and remote host that matches the
    // local component decides.
    auto clear = [&](int net) {
        for (int i = 0; i < count; i++) {
            const ConnectionProfile *p = &profiles[i];
            if (LanPasses(p, net) && HostPasses(p, remoteComponentId) && VPNProfileMatches(p, localComponentId))
                return VPNProtectionKind(p) == VPN_KIND_CLEAR;
        }
        return false;
    };
    // Traffic from the protected network may leave by any of the gateway's other networks, so each
    // is tested. Traffic named by another network is tested against that network alone.
    if (networkId == block->VPNProtectedNetwork) {
        for (int i = 0; i < IDSetSize(gateway->networks); i++) {
            int net = IDSetGet(gateway->networks, i);
            // The protected network itself is skipped, so it is never reported as its own way out.
            if (net != networkId && clear(net)) {
                IDSetAdd(networks, net);
                added = true;
            }
        }
    } else if (clear(networkId)) {
        IDSetAdd(networks, networkId);
        added = true;
    }
    return added;
}

bool VPNGatewayProtection(int gatewayId, int networkId, int remoteComponentId, int localComponentId, int,
                          int *kind, bool *noXCert, int *domain)
{
    // The flag starts true and is cleared by the first profile that passes the LAN and host tests
    // without the No XCert policy. It ends true without a match if no such profile was met.
    ResetOut(kind, noXCert, domain, true);
    VPNBlock *block;
    int count;
    const ConnectionProfile *profiles = DeviceProfiles(gatewayId, &block, &count);
    Fallback fallback;
    for (int i = 0; i < count; i++) {
        const ConnectionProfile *p = &profiles[i];
        if (!LanPasses(p, networkId) || !HostPasses(p, remoteComponentId))
            continue;
        if (!VPNProfileIsNoXCert(p))
            *noXCert = false;
        // The first match decides, whatever follows it. An EA profile ahead of an N profile for
        // the same component gives kind 1 and false.
        if (VPNProfileMatches(p, localComponentId)) {
            *kind = VPNProtectionKind(p);
            if (VPNProfileIsNoXCert(p)) {
                *noXCert = true;
                *domain = DomainFind(p->domainName);
            }
            return *kind == VPN_KIND_CLEAR;
        }
        fallback.Remember(p);
    }
    // Reached when nothing matched. It supplies the domain of the remembered No XCert profile,
    // while the result stays false.
    fallback.Apply(noXCert, domain);
    return false;
}

bool VPNRouteProtection(int gatewayId, int networkId, VPNPeerHop *peerHop, int peerNetworkId, int localComponentId,
                        int remoteComponentId, int strength, int userId, int *kind, bool *noXCert, int *domain)
{
    ResetOut(kind, noXCert, domain);
    VPNBlock *block;
    int count;
    const ConnectionProfile *profiles = DeviceProfiles(gatewayId, &block, &count);
    if (!block)
        return false;

    // The attacker's computer on a route with a peer network stands for
    // every component of the route's network it can get at.
    IDSet *hosts = nullptr;
    Computer *local = LiveComputer(localComponentId);
    Network *network = LiveNetwork(networkId);
    // Widening needs all of these: a live local component, a real network, a peer network, and the
    // attacker's computer as the local end.
    if (local && network && peerNetworkId != INVALID_ID && SameName(local->name, AttackerComputerName())) {
        bool widen = false;
        User *user = userId >= 0 && userId < Enterprise.totalUsers ? UserGetById(userId) : nullptr;
        for (int i = 0; !widen && i < IDSetSize(network->computers); i++) {
            int id = IDSetGet(network->computers, i);
            Computer *member = LiveComputer(id);
            if (!member || id == localComponentId)
                continue;
            // Remote login by the user is tried first, and the break-in test runs if that fails.
            // The loop stops at the first component that either one opens.
            widen = user && UserCanLogInRemotely(user, id, localComponentId);
            if (!widen) {
                // A break-in test only: its reasons, services and text are dropped.
                uint64_t reasons = 0;
                IDSet *services = IDSetCreate(2);
                char text[ROUTE_TEXT_SIZE] = "";
                widen = RemoteAccessCheck(member, strength, INVALID_ID, 0, userId, networkId, &reasons, services,
                                          text, sizeof text);
                IDSetDestroy(services);
            }
        }
        // Devices count too: strength must exceed the device's protection, so equal values don't
        // open it.
        for (int i = 0; !widen && i < IDSetSize(network->devices); i++)
            if (Device *device = LiveDevice(IDSetGet(network->devices, i)))
                widen = strength > DeviceGetOSProtection(device);
        // One reachable component or device widens to the whole network. The set is a clone, so
        // freeing it below leaves the network's own set intact.
        if (widen)
            hosts = IDSetClone(network->computers);
    }
    LocalSide side = {block, localComponentId, hosts};
    bool weakKey = WeakKey(block, strength, peerHop, false);
    bool result = false, matched = false;
    Fallback fallback;
    for (int i = 0; i < count && !matched; i++) {
        const ConnectionProfile *p = &profiles[i];
        // The local host test is dropped once widened, since the traffic may then come from any
        // component of the network.
        if (!LanPasses(p, networkId) || (!hosts && !HostPasses(p, localComponentId)))
            continue;
        if (!VPNProfileMatches(p, remoteComponentId)) {
            fallback.Remember(p);
            continue;
        }
        // Ends the loop after this profile. If the peer search then fails, later local profiles
        // are not tried.
        matched = true;
        *kind = VPNProtectionKind(p);
        if (VPNProfileIsNoXCert(p)) {
            *noXCert = true;
            *domain = DomainFind(p->domainName);
        }
        // Without a peer hop there is no far end to agree with, so the traffic is unprotected
        // whatever the profile says. The kind is still reported.
        result = peerHop && PeerSearch(p, side, peerHop, peerNetworkId, remoteComponentId, weakKey);
    }
    if (!matched)
        fallback.Apply(noXCert, domain);
    // The loop leaves through matched and not through a return, so this one place frees the set.
    if (hosts)
        IDSetDestroy(hosts);
    return result;
}

// The first profile matching the remote component decides. Unlike the gateway checks, it is taken
// without testing its LAN or host name.
bool VPNHopProtection(int componentId, VPNPeerHop *peerHop, int networkId, int remoteComponentId, int strength,
                      int *kind, bool *noXCert, int *domain)
{
    ResetOut(kind, noXCert, domain);
    VPNBlock *block = ComputerVPNBlockIfAny(componentId);
    int count;
    const ConnectionProfile *profiles = ComputerGetVPNProfiles(componentId, &count);
    // A component without usable profiles is an ordinary hop and lets traffic through, unless a
    // peer expects a tunnel.
    if (count == 0 && !peerHop)
        return true;
    LocalSide side = {block, componentId, nullptr};
    // For a client the weak key also requires a protected network on its block, which the gateway
    // check does not ask for.
    bool weakKey = WeakKey(block, strength, peerHop, true);
    Fallback fallback;
    for (int i = 0; i < count; i++) {
        const ConnectionProfile *p = &profiles[i];
        if (!VPNProfileMatches(p, remoteComponentId)) {
            // The LAN name matters just for the fallback: a profile for another network must not
            // supply the policy.
            if (LanPasses(p, networkId))
                fallback.Remember(p);
            continue;
        }
        *kind = VPNProtectionKind(p);
        if (VPNProfileIsNoXCert(p)) {
            *noXCert = true;
            *domain = DomainFind(p->domainName);
        }
        // With no peer the hop passes clear traffic alone, so a matching EA profile blocks it.
        // With a peer, the result is whether both ends agree.
        if (!peerHop)
            return *kind == VPN_KIND_CLEAR;
        return PeerSearch(p, side, peerHop, networkId, remoteComponentId, weakKey);
    }
    // A component that has profiles, none of them matching, does not pass traffic, even without a
    // peer.
    fallback.Apply(noXCert, domain);
    return false;
}

// The bits add up: a block with no CA and no roots but with a protected network gives 0x2000000 |
// 0x1000000 = 0x3000000.
uint64_t VPNStatusCode(int id, int kind)
{
    const VPNBlock *block = kind == 2 ? ComputerVPNBlockIfAny(id) : DeviceVPNBlockIfAny(id);
    if (!block || block->profileCount == 0 || block->keyType == 0)
        return 0;
    uint64_t code = 0;
    if (block->VPNMyCA == INVALID_ID)
        code |= VPN_STATUS_NO_KEY;
    if (!block->VPNRootList || IDSetIsEmpty(block->VPNRootList))
        code |= VPN_STATUS_NO_ROOTS;
    if (block->VPNProtectedNetwork == INVALID_ID)
        code |= VPN_STATUS_NO_NETWORK;
    return code;
}

// The caller owns the set and must destroy it. A null block gives an empty set, and empty key ids
// are skipped.
IDSet *VPNProfileGetKeyIds(const VPNBlock *block)
{
    IDSet *ids = IDSetCreate(1);
    for (int i = 0; block && i < block->profileCount; i++)
        if (block->profiles[i].keyID[0])
            IDSetAdd(ids, (unsigned char)block->profiles[i].keyID[0]);
    return ids;
}

bool RouteFindProtectingPair(int assetId, int userId, int *caA, int *caB)
{
    for (int n = 0; n < Enterprise.totalNetworks; n++) {
        Network *network = LiveNetwork(n);
        if (!network || !network->routeList)
            continue;
        for (auto *e = (NetworkRouteEntry *)DSListFirst(network->routeList); e;
             e = (NetworkRouteEntry *)DSListNext(e)) {
            if (e->userId != userId || e->assetId != assetId || !e->hops)
                continue;
            const RouteHopList *list = (const RouteHopList *)e->hops;
            for (int i = 0; i < list->count(); i++) {
                const RouteHopEntry *hop = list->get(i);
                if (hop->peerId == INVALID_ID)
                    continue;
                // Start and peer may each be a component or a device, so each kind picks its own
                // lookup.
                const VPNBlock *start = hop->startKind == 2 ? ComputerVPNBlockIfAny(hop->startId)
                                                            : DeviceVPNBlockIfAny(hop->startId);
                if (!start || start->keyType != 1)
                    continue;
                const VPNBlock *peer = hop->peerKind == 2 ? ComputerVPNBlockIfAny(hop->peerId)
                                                          : DeviceVPNBlockIfAny(hop->peerId);
                *caA = start->VPNMyCA;
                *caB = peer ? peer->VPNMyCA : INVALID_ID;
                // The outputs are written on success alone. A peer without a VPN block still
                // counts as found, with caB set to INVALID_ID.
                return true;
            }
        }
    }
    return false;
}
