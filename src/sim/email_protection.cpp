// Least body until the e-mail goals land: no e-mail protection stops an
// attack, no user sends an e-mail and no goal receives one.
#include "sim/email_protection.h"

#include "base/call_record.h"

bool EmailProtectionTest(int, int, int, int, int, uint64_t *)
{
    RecordCall("EmailProtectionTest");
    return false;
}

bool AssetIsSentByUser(Asset *, int) { return false; }
AssetGoal *AssetReceiveGoal(int) { return nullptr; }
