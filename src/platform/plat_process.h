// Child processes: posix_spawnp and waitpid, never a shell.
#pragma once

// Starts argv[0] with argv (null-terminated).  wait: waits and returns the
// exit status; otherwise returns 0 when started.  -1 when it cannot start.
int PlatSpawn(const char *const argv[], bool wait);
// Opens a document or help page with xdg-open (OV_OPEN_CMD replaces it).
int PlatOpenDocument(const char *pathOrUrl);
