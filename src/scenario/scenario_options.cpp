// Least body until the scenario's option sections land: the option keeps
// its start value.
#include "scenario/scenario_options.h"

bool endOnCompromise = false;
