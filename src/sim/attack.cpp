// Least body until the attack engine lands.
#include "sim/attack.h"

#include "base/call_record.h"

void AttackEngineReset() { RecordCall("AttackEngineReset"); }
void AttackOrderAssets() { RecordCall("AttackOrderAssets"); }
void AttackRoutesReset() { RecordCall("AttackRoutesReset"); }
// Least body until the attack dispatcher lands: no attack succeeds.
int RunAttack(int, float)
{
    RecordCall("RunAttack");
    return 0;
}
