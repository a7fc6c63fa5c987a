// The program's one way to stop on an error: tell the player, append a
// report to "crash.txt", close the event log, exit with -1.
#pragma once

[[noreturn]] void FatalError(const char *text, const char *file, int line);
// Called first by FatalError when set (a test or fuzz harness that must see
// the error and not the exit); a hook that returns lets FatalError go on.
extern void (*fatalErrorHook)(const char *text, const char *file, int line);
// Appends one report to crashPath; nothing when text is null.
void WriteCrashReport(const char *file, int line, const char *text, const char *crashPath);

// Address the player is asked to notify when a crash repeats.
extern const char *supportContact;
