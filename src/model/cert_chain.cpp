// Least body until the certificate chains land: no weaker CA is found.
#include "model/cert_chain.h"

#include "base/call_record.h"

bool CertChainWeakestCASimple(IDSet *, IDSet *, int, int *, uint64_t *, uint8_t)
{
    RecordCall("CertChainWeakestCASimple");
    return false;
}
