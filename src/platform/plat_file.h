// Files and paths.  Paths split on both '\' and '/'; game texts may hold
// backslashes, which become real separators here at the file boundary.
#pragma once
#include <cstddef>
#include <cstdio>

// Joins a folder and a name with one '/' (no doubled separators; an empty
// folder gives the name).  Writes at most size-1 characters; false when cut.
bool PathJoin(char *out, size_t size, const char *folder, const char *name);
// Copies path with every '\' turned into '/'.
bool PathToNative(char *out, size_t size, const char *path);
// The folder part (before the last separator, "" when none) and the name part.
void PathSplit(const char *path, char *folder, size_t folderSize, char *name, size_t nameSize);
// fopen on the native path; for reading, a name not found exactly is looked
// up without regard to case in its folder (each folder component too).
FILE *PlatFileOpen(const char *path, const char *mode);
bool PlatFileExists(const char *path);
bool PlatMakeDir(const char *path);      // true when it exists afterwards
bool PlatGetCwd(char *out, size_t size);
bool PlatChdir(const char *path);
