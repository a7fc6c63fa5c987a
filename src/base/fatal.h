// The program's one way to stop on an error: tell the player, append a
// report to "crash.txt", close the event log, exit with -1.
#pragma once

[[noreturn]] void FatalError(const char *text, const char *file, int line);
// The system error number of the failing call, for the report's "Errno:"
// line: a caller whose failure set errno names it just before FatalError
// (or WriteCrashReport); without it the report has no such line.
void FatalErrorCause(int errorNumber);
// Called first by FatalError when set (a test or fuzz harness that must see
// the error and not the exit); a hook that returns lets FatalError go on.
extern void (*fatalErrorHook)(const char *text, const char *file, int line);
// Appends one report to crashPath; nothing when text is null.
void WriteCrashReport(const char *file, int line, const char *text, const char *crashPath);
// Appends a report of a failure the game survives (a save or the event log
// that could not be written) to "crash.txt" of the output folder.
void ReportNonFatal(const char *text, const char *detail, int errorNumber);

// Address the player is asked to notify when a crash repeats.
extern const char *supportContact;
