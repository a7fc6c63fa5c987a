// Least body until the route engine lands: no route is found.
#include "sim/attack_route_between.h"

#include "base/call_record.h"

bool AttackRouteBetween(int, int, int, int, int, int, char *text, uint64_t *)
{
    RecordCall("AttackRouteBetween");
    if (text)
        text[0] = '\0';
    return false;
}
