// Least body until the route hop checks land: a route adds no protection.
#include "sim/route_protection.h"

void RouteProtectionStrength(NetworkRouteEntry *, int, int, uint32_t *, int *) {}
