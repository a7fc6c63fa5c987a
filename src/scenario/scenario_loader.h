// Reading a scenario or saved game into the model: the dispatcher over the
// section table, the reset before a load and the steps after the last
// section.  The caller creates the model tables first and runs
// PostProcessScenario right after.
#pragma once
#include <cstdint>

struct TextReader;

enum { SECTION_TABLE_SIZE = 40 };

// Reads and parses the file; parse errors are counted and listed.  A file
// that cannot be opened is fatal ("Could not find SDF file ").
void LoadScenarioFile(const char *path);
// Whether a file can replace a running game: it holds a section, an
// organization section among them, and does not end inside a section
// (the last token is ":end" or ":EndOfFile").  false with the reason in why.
bool ScenarioFileCheck(const char *path, char *why, int whySize);
// While LoadScenarioFile reads its file: the number (from 1) of the file's
// line the reader stands in; 0 outside the reading.
int32_t ScenarioReadingLine();
// Resolves the deferred references queued while reading.
void PostProcessScenario();
// The scenario's offsite offices (the office switch buttons show then).
bool ScenarioHasOffsiteOffices();
// False from the start of a load until its last section has been read:
// model operations tell construction from play by it.
extern bool scenarioLoaded;
extern bool scenarioForceCamera;   // camera moves by key pause the game
// The user the scenario names to be shown first (ORGANIZATION "InitialUser:"), -1 none.
int ScenarioInitialUser();

// One row of the section table.
struct SectionRow {
    const char *keyword;
    int (*handler)(TextReader *r);
};
// The row whose keyword matches the token without regard to case (the
// first one), null when none.
const SectionRow *FindSection(const char *token);

// Destroys the office world's path-search store and wakes the characters
// that wait for a path (before a load and before the network view routes).
void AbortPathSearches();
