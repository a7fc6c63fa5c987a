// The XML event log: callers fill a LogEvent and hand it to LogGameEvent,
// which stamps it with the real and the game time, escapes its texts for
// XML and writes the element of its type through to the system at once, so
// that a crash or a kill of the game loses nothing. The file is committed to
// disk once a frame (CommitGameLog) and when it is closed, which the fatal
// error and the termination signals also do.
#pragma once
#include <cstdint>

enum {
    LOG_EVENT_TYPE_COUNT = 58,   // types 0..57
    LOG_EVENT_TEXT_COUNT = 10,
    LOG_TEXT_SIZE = 4096,        // a text and its terminator; longer ones are cut
    LOG_NAME_MAX = 245,          // longest log name (256 with "-NNN.logtmp")
};

struct LogEvent {
    int32_t type;                // 0..57
    int32_t code;                // sub-code; one code space for all types
    int32_t values[5];
    float amount;                // money of the event, printed as its cost
    float cash;                  // cash after the event (the loan element only)
    float extra;                 // catalogue position, new position
    float spare[2];              // cleared with the rest; never printed
    const char *texts[LOG_EVENT_TEXT_COUNT];   // null: no text
};

// False after "GameLog: NOLOG": no log is opened and nothing is written.
extern bool gameLogEnabled;

// Zeroes values, floats and texts; type and code stay.
void ClearLogEvent(LogEvent *record);
// Opens a new log.  A name whose fourth character from the end is '.' is
// written as given (and overwritten); any other name gets the first number
// NNN for which neither name-NNN.log nor name-NNN.logtmp exists, is written
// to the .logtmp file and copied to the .log file on closing.
void OpenGameLog(const char *name);
// Writes one element.  The record's texts are escaped from copies and the
// record is left pointing at the escaped copies (also with the log off).
void LogGameEvent(LogEvent *record);
// Commits what was written since the last commit to disk (once a frame);
// nothing when nothing was written.
void CommitGameLog();
// Writes the closing root tag, closes the file and gives a numbered log its
// final name.
void CloseGameLog();
// The auxiliary log stream: no part of the game opens it.
void CloseAuxLog();
bool GameLogIsOpen();
// The name the log has once it is closed ("" before the first open).
const char *GameLogFileName();
// True once a write of the log failed (reported on stderr and in the crash
// report; a batch game then ends with exit code 4).
bool GameLogWriteFailed();

// The game time as 14 digits 20YYMMDDhhmmss: the system's year, the game
// clock's month, day, 24-hour hour, minute and second.
const char *FormatGameTime();

// Writes an element copied from a replayed log: the body after its first
// "</dtimeReal>" under the current time stamps.
void LogRawElement(const char *body, const char *elementName);
