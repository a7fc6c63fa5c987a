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

// The functions below take their paths exactly as given (no separator
// change, no look-up without regard to case).
// Commits what was written to f to disk; 0, or the system error number
// (EINVAL or EROFS for a pipe or a device that cannot be committed).
int PlatFileSync(FILE *f);
// Creates and opens for writing a new file named by pathTemplate, whose
// last six characters "XXXXXX" are replaced in place by a unique text; the
// file gets the permissions a plain new file would.  Null with errno set
// when it cannot, and then no file is left behind.
FILE *PlatCreateTemporary(char *pathTemplate);
// Removes a file (never a folder); false with errno set.
bool PlatRemoveFile(const char *path);
// The absolute path with every link, "." and ".." resolved; false when the
// path does not exist or out is too small.
bool PlatRealPath(const char *path, char *out, size_t size);
bool PlatIsFolder(const char *path);     // links followed
bool PlatIsFile(const char *path);       // a regular file, links followed
bool PlatCanExecute(const char *path);   // this process may run it
// The running program's own file; "" when it cannot be told.
void PlatProgramPath(char *out, size_t size);
