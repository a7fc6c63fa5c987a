// Least body until the trigger engine lands: a pass does nothing, the
// reset keeps its arguments.
#include "triggers/triggers.h"

#include <cstdio>
#include <cstring>

#include "base/call_record.h"

// Runs no trigger logic: passes, resets and dumps only leave a line through RecordCall.
// TriggerSystemInit sets exitAtGameEnd and zeroes customConditionFlags, the two globals that other
// code can reach.
char customConditionFlags[16];
bool exitAtGameEnd = false;
static char savedGameDir[256];
static char savedWorkspacePath[256];
static char savedDataDir[256];

void UpdateTriggers(int force) { RecordCall(force ? "UpdateTriggers(1)" : "UpdateTriggers(0)"); }

void TriggerSystemInit(const char *saveGameDir, const char *workspacePath, int batch,
                       const char *gameDataDir, int reloading)
{
    RecordCall("TriggerSystemInit");
    // A null path is kept as an empty string, and a path of 256 characters or more is cut to 255
    // plus the terminator.
    snprintf(savedGameDir, sizeof savedGameDir, "%s", saveGameDir ? saveGameDir : "");
    snprintf(savedWorkspacePath, sizeof savedWorkspacePath, "%s", workspacePath ? workspacePath : "");
    snprintf(savedDataDir, sizeof savedDataDir, "%s", gameDataDir ? gameDataDir : "");
    exitAtGameEnd = batch != 0;
    memset(customConditionFlags, 0, sizeof customConditionFlags);
}

void LinkSlavedTriggers() {}
void EvalCondition(int, int) {}
void DumpConditions() { RecordCall("DumpConditions"); }
const char *LastSaveName() { return ""; }
