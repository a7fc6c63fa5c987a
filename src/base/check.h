// Checks of the program's own invariants: a failed check is a fatal error
// carrying the expression text, the source name and the line.
#pragma once
#include "base/fatal.h"

#define OV_CHECK(cond, text, source, line) \
    do { if (!(cond)) FatalError((text), (source), (line)); } while (0)
