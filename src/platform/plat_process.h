// Child processes: posix_spawnp and waitpid, never a shell.
#pragma once

// Starts argv[0] with argv (null-terminated), found on PATH.  wait: waits and
// returns the exit status (128 + the signal when a signal ended it);
// otherwise returns 0 when started, and the child is reaped later (see
// PlatWaitSpawned).  -1 when it cannot start.  The child starts with an
// empty signal mask and SIGPIPE, SIGINT, SIGTERM and the like at their
// defaults even when this process ignores them.
int PlatSpawn(const char *const argv[], bool wait);
// Sets (replaces) a variable of this process's environment, which the
// children started from now on inherit; false when it cannot.
bool PlatSetEnv(const char *name, const char *value);
// Opens a document or help page with xdg-open (OV_OPEN_CMD replaces it: a
// program name, given the path as its one argument).  Does not wait.
// 0 when started, -1 when the program cannot start.
int PlatOpenDocument(const char *pathOrUrl);
// Waits for every child started without waiting (tests: the document
// opener has finished).  Children that already ended are reaped by every
// PlatSpawn call too.
void PlatWaitSpawned();
