// The parse-error list "ParseErrors.txt" in the output folder and the count
// of errors of the current load.
#pragma once
#include <cstdint>

// Counted errors of the current load; the loader zeroes it before reading.
extern int32_t parseErrorCount;

// Writes "message:[token]" (or "message" when token is null) to the debug
// output and to the list, opening the list first when it is not open.
// Counts nothing: the caller adds to parseErrorCount where the error counts.
void ReportParseError(const char *message, const char *token = nullptr);
// Writes the load summary (file, count and the local time) when
// parseErrorCount is not 0.
void ReportParseSummary(const char *path);
// A load begins: nothing is listed for it yet.
void ParseErrorListBegin();
// Closes the list; the next error starts a new file.  When the load since
// ParseErrorListBegin listed nothing, the list an earlier load left in the
// output folder is removed, so that it no longer speaks for this game.
void CloseParseErrorList();
// True while the list is open.
bool ParseErrorListOpen();
// While opened is set, *opened becomes true when the list is opened (the
// file written anew); nullptr stops watching.
void ParseErrorListWatch(bool *opened);
// While set, fn hears of every error written to the list (message and
// token as given), after it is written; nullptr stops it.
void ParseErrorListHook(void (*fn)(const char *message, const char *token));
