// Least body until the application filter rules land: no rule blocks.
#include "sim/filter_blocks.h"

bool FilterBlocks(int, int, int, int, int) { return false; }
