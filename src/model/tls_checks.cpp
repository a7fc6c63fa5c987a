// Least body until the SSL/TLS checks land: every TLS handshake succeeds
// and no certificate can be misused.
#include "model/tls_checks.h"

#include "base/call_record.h"

bool TLSCheckAllServers(int, int, int, bool *bogus, bool *legitimate, int *caId, char *protocol, int protocolSize,
                        int *serviceType)
{
    RecordCall("TLSCheckAllServers");
    *bogus = *legitimate = false;
    *caId = -2;
    if (protocol && protocolSize > 0)
        protocol[0] = '\0';
    *serviceType = -2;
    return false;
}

bool TLSCheckServerPair(int, int, int, int) { return true; }

bool TLSCheckClientServer(int, int, int, int, uint8_t *secure, int *value)
{
    *secure = 0;
    *value = 0;
    return true;
}
