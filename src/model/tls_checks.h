// The TLS checks between clients and servers that the route engine asks.
#pragma once
#include <cstdint>

// Whether a bogus or a legitimate certificate of some CA could be used to
// reach the asset's servers; the CA, the protocol text and the service type.
bool TLSCheckAllServers(int assetId, int userId, int level, bool *bogus, bool *legitimate, int *caId,
                        char *protocol, int protocolSize, int *serviceType);
bool ServerAccessTLSCheck(int userId, int assetId, int clientId, int mode);
bool TLSCheckServerPair(int fromId, int toId, int serviceType, int goalId);
bool TLSCheckClientServer(int clientId, int userId, int serverId, int serviceType, uint8_t *secure, int *value);
