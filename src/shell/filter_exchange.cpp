// Least body until the filter exchange files land: no rule is written.
#include "shell/filter_exchange.h"

void WriteFilterRuleBlocks(FILE *, int) {}
