// Least body until the spoofing and certificate-authority avenues land
// Each call is recorded and no avenue succeeds.
#include "sim/later_avenues.h"

#include "base/call_record.h"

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
bool EmailAttackReason(Asset *, uint64_t, char *out, size_t size)
{
    if (out && size)
        out[0] = '\0';
    return false;
}
