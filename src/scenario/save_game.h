// Saving the running game as a scenario file that loads back into the same
// game, with a folder beside it that holds a copy of the scenario's folder
// and of the packet logs.
#pragma once
#include <cstddef>
#include <cstdio>

// Saves under path, one file name in the working folder (the save screen
// and the save-game action pass a name).  A save that cannot be written is
// reported to the player; the game goes on.  True when the file was written.
bool SaveGameFile(const char *path);
// The same in an explicit folder.
bool SaveGameFileIn(const char *folder, const char *name);
// A save name is one file name: not empty, no separator, no drive, not "."
// or "..", at least one character before its last four and at most 67
// characters (the loader's limit for scenario names).
bool SaveNameIsValid(const char *name);

// Writes a text value that may hold paragraph breaks under key: a pair of
// line feeds becomes "\n(PARAGRAPH) ", a pair at the very end is dropped.
void SaveParagraphText(FILE *out, const char *text, const char *key);
// The paragraph value alone (what SaveParagraphText writes between its key
// lines); false when out is too small.
bool SaveParagraphValue(char *out, size_t size, const char *text);
// "Feb 7 03:05 pm": the game clock's month, day, 12-hour time and am/pm.
void SaveGameTimeText(char *out, size_t size);
