// The command line: single-letter options, each value written directly
// behind its letter ("-Fa.sdf"); and the scenario's folders derived from the
// scenario file name.
#pragma once
#include <string>

#include "base/game_flags.h"

// Flags of options that have no place among the shell's other flags.
extern bool extendedDebugOutput;  // -E: access matrix and further dumps
extern bool goalCheckVerbose;     // -G: the goal check's verbose lines
extern bool debugMenusEnabled;    // -P: debug menus on the screens (with -D)
extern bool noMoviesFlag;         // -B, -I and "Movies:"; nothing reads it
extern bool optionMFlag;          // -M; nothing reads it
extern bool optionTFlag;          // -T; nothing reads it
extern char helpFolderOption[FILE_NAME_SIZE];  // -H, or the -Z folder
// The scenario's folder relative to the working directory: "./<stem>/".
extern char scenarioRelDir[FILE_NAME_SIZE];

// -Z starts the Java virtual machine through this (StartJava; tests put a
// recorder here so that no virtual machine is started).
extern bool (*commandLineStartJava)(const char *gameDataFolder, const char *javaWorkFolder);

// Reads the options (the first token that does not begin with '-' ends
// them).  -C ends the process with 0 at once.  Values of 256 characters or
// more are fatal ("file name too long").
void ParseCommandLine(const char *commandLine);
// Copies the characters of text up to the first white space outside double
// quotes into destination (the quotes themselves are dropped); returns the
// position after them.
const char *ReadOptionToken(std::string &destination, const char *text);
// The scenario folders of a scenario or saved-game file name:
// scenarioDir = "<save-game folder>/<stem>/", scenarioRelDir = "./<stem>/";
// the scenario's folder is also kept as an absolute path (a relative
// scenarioDir taken from the working folder of this call).
void SetScenarioDir(const char *path);
// Creates "<folder>/<name>/" and copies the scenario's folder (its absolute
// path) into it, unless that is the target itself or holds it; false when
// the folder cannot be made or the path does not fit.
bool CreateSaveDirectory(const char *folder, const char *name);
