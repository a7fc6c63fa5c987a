// The strength of the protections along a stored route: the tunnels of a
// network route entry, valued at their two ends.
#include "sim/route_protection.h"

#include "base/idset.h"
#include "model/computer.h"
#include "model/device.h"
#include "model/network.h"
#include "model/problem_marks.h"
#include "model/vpn_blocks.h"
#include "sim/attack_routes.h"

// One end of a tunnel: the record whose marks take the CA's reasons.
struct TunnelEnd {
    // At most one of the two is set; both stay null when the id has no record, and the CA's
    // reasons are then dropped.
    Computer *computer = nullptr;
    Device *device = nullptr;
};

static int EndStrength(int kind, int id, VPNBlock **block, TunnelEnd *end)
{
    *end = TunnelEnd{};
    if (kind == ROUTE_KIND_DEVICE) {
        // A negative id is not looked up; like an unknown one it gives strength 0.
        Device *d = id >= 0 ? DeviceGetById(id) : nullptr;
        *block = DeviceVPNBlockIfAny(id);
        end->device = d;
        return d ? DeviceGetOSProtection(d) : 0;
    }
    Computer *c = id >= 0 ? ComputerGetById(id) : nullptr;
    *block = c ? ComputerVPNBlockIfAny(id) : nullptr;
    end->computer = c;
    return c ? VPNEndpointStrength(c) : 0;
}

static void WeakestCA(VPNBlock *block, int domain, uint8_t restrict, int level, int *value, const TunnelEnd &end)
{
    uint64_t reasons = 0;
    // The value goes in and out through the pointer; on false no reasons are marked.
    if (!RouteWeakestCA(block ? block->VPNRootList : nullptr, domain, restrict != 0, level, value, &reasons))
        return;
    if (end.device)
        ProblemMarkDevice(end.device, reasons);
    else if (end.computer)
        ProblemMarkComputer(end.computer, reasons);
}

// Each closed tunnel is worth its weaker end, and the strongest tunnel raises the result. Before
// the CA checks, ends of 700 and 400 give 400, and a further tunnel worth 300 leaves that
// standing. The caller must set the strength beforehand, as it is compared with and stays
// untouched when there are no hops.
void RouteProtectionStrength(NetworkRouteEntry *entry, int level, int mode, uint32_t *, int *strength)
{
    RouteHopList *list = entry ? (RouteHopList *)entry->hops : nullptr;
    if (!list)
        return;
    for (int i = 0; i < list->count(); i++) {
        RouteHopEntry *e = list->get(i);
        if (e->peerId == INVALID_ID)
            continue;
        // Valued without looking at the mode or at either end.
        if (e->kind == TUNNEL_B) {
            *strength = 1000;
            continue;
        }
        if (!RouteAllowsProtection(e->kind, mode))
            continue;
        VPNBlock *block;
        TunnelEnd end;
        int value = EndStrength(e->startKind, e->startId, &block, &end);
        // Has to run before the peer is read, because the next EndStrength call overwrites both
        // block and end.
        WeakestCA(block, e->startDomain, e->startRestrict, level, &value, end);
        int peer = EndStrength(e->peerKind, e->peerId, &block, &end);
        if (peer < value)
            value = peer;
        WeakestCA(block, e->peerDomain, e->peerRestrict, level, &value, end);
        if (value > *strength)
            *strength = value;
    }
}
