// Least body until the IT workload lands: the values stay as set and the
// update records its call.
#include "sim/it_workload.h"

#include "base/call_record.h"

int ITStaffStrength = 0;
int ITWorkload = 1;

void ITWorkloadUpdate()
{
    RecordCall("ITWorkloadUpdate");
}
