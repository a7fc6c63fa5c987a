// Least body until the replay lands: a replay ends at its first step.
#include "shell/replay.h"

#include "base/call_record.h"

bool ReplayOpen(const char *, bool) { RecordCall("ReplayOpen"); return true; }
int ReplayStep(GameClockRecord) { RecordCall("ReplayStep"); return -1; }
void ReplayCancelAutoResume() { RecordCall("ReplayCancelAutoResume"); }
