// The strength of the protections along a stored route.
#pragma once
#include <cstdint>

struct NetworkRouteEntry;

// Raises strength to the strength of the route entry's tunnel protections
// for the attack level and mode; reasons (two words) may gain bits.
void RouteProtectionStrength(NetworkRouteEntry *entry, int level, int mode, uint32_t *reasons, int *strength);
