// Least body until the trigger engine's writers land: nothing is written,
// so a saved game holds no phases, objectives, conditions or triggers.
#include "triggers/trigger_writers.h"

void TriggersWritePhasesAndObjectives(FILE *) {}
void TriggersWriteConditions(FILE *) {}
void TriggersWriteTriggers(FILE *) {}
