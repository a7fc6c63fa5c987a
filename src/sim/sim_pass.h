// The simulation's passes: one goal check or one attack. Within a pass the
// model changes only where its change counter moves, so an answer that
// depends on the model alone may be kept while the pass's stamp stays.
#pragma once
#include <cstdint>

void SimPassBegin();
void SimPassEnd();
// Nonzero inside a pass; another value after the pass began again or the
// change counter or the configuration counter moved.
uint64_t SimPassStamp();
