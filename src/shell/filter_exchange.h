// The filter exchange file's rule blocks, shared with the event log.
#pragma once
#include <cstdio>

// Writes the device's filter rules in list order as the filter start file
// holds them (one "denial" block per rule).
void WriteFilterRuleBlocks(FILE *file, int deviceId);
