// Least body until the filter exchange reader lands: a recorded
// application-filter change leaves the device's rules as they are.
#include "base/call_record.h"
#include "shell/replay_placement.h"

void ReplayApplyFilterRules(int deviceId, const char *rules)
{
    (void)deviceId;
    (void)rules;
    RecordCall("ReplayApplyFilterRules");
}
