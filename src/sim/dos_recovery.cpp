// Least body until the denial-of-service attacks land.
#include "sim/dos_recovery.h"

#include "base/call_record.h"

bool DoSRecoveryPass()
{
    RecordCall("DoSRecoveryPass");
    return false;
}
