// The trigger engine as the shell and the model reach it.
#pragma once
#include <cstdint>

// One trigger pass; forced (1) runs regardless of the minute flag, the
// real-second flag and an open Java dialog.
void UpdateTriggers(int force);
// Resets the engine before a scenario or saved game is read.
void TriggerSystemInit(const char *saveGameDir, const char *workspacePath, int batch,
                       const char *gameDataDir, int reloading);
// Links every trigger to its master and checks the names the conditions
// use (after post-processing).
void LinkSlavedTriggers();
void EvalCondition(int conditionId, int forced);
void DumpConditions();
// The file name the last SaveGameTrigger wrote ("" none).
const char *LastSaveName();
// A batch game at its end: the event log is closed and the process ends.
[[noreturn]] void EndBatchGame();

extern char customConditionFlags[16];
extern bool exitAtGameEnd;   // batch: the process ends when the game does
