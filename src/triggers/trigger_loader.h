// The trigger engine's four scenario sections as the section table reaches
// them, and what the loader asks of its phase table after a load.
#pragma once

struct TextReader;
struct Trigger;

// Each is called with its keyword current and returns with the section's
// ":end" current (0; -1 when the text ended).
int LoadConditionsSection(TextReader *r);
int LoadObjectivesSection(TextReader *r);
int LoadPhasesSection(TextReader *r);
int LoadTriggersSection(TextReader *r);

// The phases registered by the last load and the phase in force.
extern int NumGamePhasesInSystem;
extern int currentPhase;
// The phase's tag name ("" for an index outside the table) and completed flag.
const char *GamePhaseTagName(int index);
bool GamePhaseCompleted(int index);

// Reads a condition list (the tokens up to ":end") into the trigger's
// slots, as the "ConditionList:" key does.  Fatal for bad lists.
void ParseConditionListText(Trigger *t, const char *text);
