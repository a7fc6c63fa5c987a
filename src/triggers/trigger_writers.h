// The trigger engine's part of a saved game: its phases and objectives,
// conditions and triggers, written in the form its section readers take.
#pragma once
#include <cstdio>

// "Phases:" and "Objectives:" with their blocks.
void TriggersWritePhasesAndObjectives(FILE *out);
// "Conditions:", every "Condition:" block, ":end //Of Conditions".
void TriggersWriteConditions(FILE *out);
// "Triggers:", every "Trigger:" block, ":end //Of Triggers".
void TriggersWriteTriggers(FILE *out);
