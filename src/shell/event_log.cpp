// Least body until the event log writer lands: records nothing.
#include "shell/event_log.h"

#include <cstring>

bool gameLogEnabled = true;
static bool logOpen = false;

void ClearLogEvent(LogEvent *record)
{
    int32_t type = record->type, code = record->code;
    memset(record, 0, sizeof *record);
    record->type = type;
    record->code = code;
}

void OpenGameLog(const char *) { logOpen = gameLogEnabled; }
void LogGameEvent(LogEvent *) {}
void CloseGameLog() { logOpen = false; }
bool GameLogIsOpen() { return logOpen; }
