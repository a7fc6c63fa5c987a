// Least body until the attack engine lands.
#include "sim/attack.h"

#include "base/call_record.h"

void AttackEngineReset() { RecordCall("AttackEngineReset"); }
void AttackOrderAssets() { RecordCall("AttackOrderAssets"); }
void AttackRoutesReset() { RecordCall("AttackRoutesReset"); }
