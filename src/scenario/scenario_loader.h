// Reading a scenario or saved game into the model.
#pragma once

// Reads and parses the file; parse errors are counted and listed.
void LoadScenarioFile(const char *path);
// Resolves the deferred references queued while reading.
void PostProcessScenario();
// The scenario's offsite offices (the office switch buttons show then).
bool ScenarioHasOffsiteOffices();
extern bool scenarioLoaded;
extern bool scenarioForceCamera;   // camera moves by key pause the game
// The user the scenario names to be shown first (ORGANIZATION "InitialUser:"), -1 none.
int ScenarioInitialUser();
