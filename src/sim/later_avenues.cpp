// Least body until the malware, key, spoofing, insider and denial-of-service avenues land
// Each call is recorded and no avenue succeeds.
#include "sim/later_avenues.h"

#include "base/call_record.h"

void AttackExposureRefresh() { RecordCall("AttackExposureRefresh"); }
bool ExposureUserReachable(int) { return false; }
bool AttackKeys(Asset *, int, int, User *, bool, uint64_t *)
{
    RecordCall("AttackKeys");
    return false;
}
bool AttackTrojans(Asset *, int, int, bool, uint64_t *)
{
    RecordCall("AttackTrojans");
    return false;
}
bool AttackViaCA(Asset *, int, int, User *, bool, uint64_t *)
{
    RecordCall("AttackViaCA");
    return false;
}
bool AttackEmailSpoof(Asset *, int, int, User *, uint64_t *, char *text, size_t size)
{
    RecordCall("AttackEmailSpoof");
    if (text && size)
        text[0] = '\0';
    return false;
}
bool AttackSpoofedView(Asset *, int, User *, uint64_t *, int *, char *text, size_t size)
{
    RecordCall("AttackSpoofedView");
    if (text && size)
        text[0] = '\0';
    return false;
}
bool AttackInsider(Asset *, int, bool)
{
    RecordCall("AttackInsider");
    return false;
}
bool AttackDoS(Asset *, int, bool)
{
    RecordCall("AttackDoS");
    return false;
}
bool AttackDoSFlood(Asset *, bool)
{
    RecordCall("AttackDoSFlood");
    return false;
}
void AttackIdentityStore(int) { RecordCall("AttackIdentityStore"); }
bool EmailAttackReason(Asset *, uint64_t, char *out, size_t size)
{
    if (out && size)
        out[0] = '\0';
    return false;
}
