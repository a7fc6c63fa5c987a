// Least body until the route engine lands: no route is found.
#include "sim/attack_route_find.h"

#include "base/call_record.h"

AttackRoute *AttackRouteFind(Computer *, Asset *, int, int, int, int *count, IDSet *, int, bool, int, int)
{
    RecordCall("AttackRouteFind");
    if (count)
        *count = 0;
    return nullptr;
}

void AttackRouteFree(AttackRoute *) {}
