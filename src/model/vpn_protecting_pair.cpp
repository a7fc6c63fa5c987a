/*
 * Searches the stored routes of one user and asset for the first public-key tunnel and reports the
 * CA at each end. Networks are visited by ascending id, then route entries and hops in list order,
 * and the first fitting hop ends the search.
 */
#include "model/vpn_protecting_pair.h"

#include <algorithm>
#include <vector>

#include "base/dslist.h"
#include "base/idset.h"
#include "model/enterprise.h"
#include "model/network.h"
#include "model/vpn_blocks.h"
#include "sim/route_hop_list.h"

// Negative ids, such as an unset end, give no block. Any kind other than a device is looked up as
// a component.
static VPNBlock *HopBlock(int kind, int id)
{
    if (id < 0)
        return nullptr;
    return kind == ROUTE_KIND_DEVICE ? DeviceVPNBlockIfAny(id) : ComputerVPNBlockIfAny(id);
}

bool RouteFindProtectingPair(int assetId, int userId, int *caA, int *caB)
{
    std::vector<int> networks;
    for (int i = 0; i < IDSetSize(Enterprise.networkIds); i++)
        networks.push_back(IDSetGet(Enterprise.networkIds, i));
    // Sorting a copy fixes which tunnel counts as first, whatever order the set holds its ids in.
    std::sort(networks.begin(), networks.end());
    for (int id : networks) {
        Network *network = NetworkGetById(id);
        if (!network || !network->routeList)
            continue;
        for (auto *e = (NetworkRouteEntry *)DSListFirst(network->routeList); e;
             e = (NetworkRouteEntry *)DSListNext(e)) {
            if (e->assetId != assetId || e->userId != userId || !e->hops)
                continue;
            const RouteHopList *hops = (const RouteHopList *)e->hops;
            for (int h = 0; h < hops->count(); h++) {
                const RouteHopEntry *hop = hops->get(h);
                VPNBlock *start = HopBlock(hop->startKind, hop->startId);
                if (!start || start->keyType != 1 || hop->peerId == INVALID_ID)
                    continue;
                VPNBlock *peer = HopBlock(hop->peerKind, hop->peerId);
                *caA = start->VPNMyCA;
                *caB = peer ? peer->VPNMyCA : INVALID_ID;
                // caA and caB are left untouched when the search fails.
                return true;
            }
        }
    }
    return false;
}
