// A text dump of the built-in catalogues as the program holds them: the
// hardware, operating systems, configurations, service types, software,
// settings and exclusive setting pairs, one line per row.
#pragma once
#include <cstdio>

// Prints the tables in use: call after HardwareInit, ConfigInitDefaults and
// SoftwareAddBuiltins on an empty software catalogue.
void CatalogueDump(FILE *out);
