// Least body until the network module's domains land.
#include "model/domains.h"

#include "base/call_record.h"

void DomainTableInit()
{
    RecordCall("DomainTableInit");
}
