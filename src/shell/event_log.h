// The XML event log: callers fill a LogEvent and hand it to LogGameEvent.
#pragma once
#include <cstdint>

struct LogEvent {
    int32_t type;
    int32_t code;
    int32_t values[5];
    float amount;
    float cash;
    float extra;
    float spare[2];
    const char *texts[10];
};

extern bool gameLogEnabled;

void ClearLogEvent(LogEvent *record);
void OpenGameLog(const char *name);
void LogGameEvent(LogEvent *record);
void CloseGameLog();
bool GameLogIsOpen();
