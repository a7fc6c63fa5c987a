// Least body until zone strength and physical access control land.
#include "model/zones.h"

void ZoneUpdateStrength(Zone *zone)
{
}

void ZonesUpdateStrength()
{
}
