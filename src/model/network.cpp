// The network table.
#include "model/network.h"

#include <cstddef>
#include <cstring>

#include "base/check.h"
#include "base/idset.h"
#include "base/textstr.h"
#include "model/table.h"

static const char *const NETWORK_SOURCE = "game\\network";

void NetworksAlloc(int capacity)
{
    Enterprise.networks = (Network *)TableAlloc(capacity, sizeof(Network));
    Enterprise.totalNetworks = capacity;
    Enterprise.numNetworks = 0;
    Enterprise.networkIds = IDSetCreate(capacity);
}

void NetworksFree()
{
    TableFree((void **)&Enterprise.networks, &Enterprise.numNetworks, &Enterprise.totalNetworks);
}

Network *NetworkGetById(int id)
{
    OV_CHECK(id >= 0, "id >= 0", NETWORK_SOURCE, __LINE__);
    OV_CHECK(id < Enterprise.totalNetworks, "id < Enterprise.totalNetworks", NETWORK_SOURCE, __LINE__);
    Network *network = &Enterprise.networks[id];
    return network->exists ? network : nullptr;
}

int NetworkFind(const char *name)
{
    if (!name)
        return -1;
    for (int id = 0; id < Enterprise.totalNetworks; id++) {
        const Network *network = &Enterprise.networks[id];
        if (network->exists && textStrCompareNoCase(network->name, name) == 0)
            return id;
    }
    return -1;
}

int NetworkGetId(const Network *network)
{
    OV_CHECK(Enterprise.networks != nullptr, "Enterprise.networks != NULL", NETWORK_SOURCE, __LINE__);
    return (int)(network - Enterprise.networks);
}

Network *NetworkCreate()
{
    int id = TableCreateSlot((void **)&Enterprise.networks, &Enterprise.numNetworks, &Enterprise.totalNetworks,
                             sizeof(Network), offsetof(Network, exists), true);
    OV_CHECK(id >= 0, "newNetworkPtr != NULL", NETWORK_SOURCE, __LINE__);
    Network *network = &Enterprise.networks[id];
    memset(network->protection, 0, sizeof network->protection);
    TableResetSet(&network->computers);
    TableResetSet(&network->devices);
    TableResetSet(&network->policySet);
    network->exists = 1;
    IDSetAdd(Enterprise.networkIds, id);
    return network;
}

void NetworkDelete(int id)
{
    OV_CHECK(Enterprise.numNetworks, "Enterprise.numNetworks", NETWORK_SOURCE, __LINE__);
    Network *network = NetworkGetById(id);
    if (!network)
        return;
    network->exists = 0;
    network->name[0] = '\0';
    Enterprise.numNetworks--;
    IDSetRemove(Enterprise.networkIds, id);
}
