// Files and paths.  Paths split on both '\' and '/'; game texts may hold
// backslashes, which become real separators here at the file boundary.
#pragma once
#include <cstddef>
#include <cstdio>

// Joins a folder and a name with one '/' (no doubled separators; an empty
// folder gives the name).  Separators of either kind at the end of the folder
// and the start of the name are the join; the rest of both is kept as it is.
// A folder of separators only is the root ("/" + name).
// Writes at most size-1 characters; false when cut.
bool PathJoin(char *out, size_t size, const char *folder, const char *name);
// Copies path with every '\' turned into '/'.  false when cut.
bool PathToNative(char *out, size_t size, const char *path);
// The folder part (before the last separator, "" when none; the separator
// itself for a name in the root, "/x" giving "/") and the name part (after
// it).  Either output may be null.
void PathSplit(const char *path, char *folder, size_t folderSize, char *name, size_t nameSize);
// fopen on the native path; for reading ("r" modes), a name not found exactly
// is looked up without regard to case in its folder (each folder component
// too).  When several names differ only in case, the exact one wins, then
// the first in byte order.
// A folder is never opened for reading (null, errno EISDIR).
FILE *PlatFileOpen(const char *path, const char *mode);
// Whether the file or folder exists, found as PlatFileOpen finds it for reading.
bool PlatFileExists(const char *path);
// Resolves path as PlatFileOpen does for reading into out; false when no
// such file exists (out then holds the native path).
bool PlatFileResolve(char *out, size_t size, const char *path);
bool PlatMakeDir(const char *path);      // one level; true when it exists afterwards
bool PlatMakeDirs(const char *path);     // every missing level; true when it exists afterwards
bool PlatGetCwd(char *out, size_t size);
bool PlatChdir(const char *path);
