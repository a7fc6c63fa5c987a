// Least body until the attack engine lands.
#include "sim/attack.h"

#include "base/call_record.h"
#include "sim/attack_routes.h"

void AttackEngineReset() { RecordCall("AttackEngineReset"); }
void AttackOrderAssets() { RecordCall("AttackOrderAssets"); }
// Drops the route table and working route, also when nothing is held.
void AttackRoutesReset()
{
    RecordCall("AttackRoutesReset");
    AttackRoutesDrop();
}
// Least body until the attack dispatcher lands: no attack succeeds.
int RunAttack(int, float)
{
    RecordCall("RunAttack");
    return 0;
}
