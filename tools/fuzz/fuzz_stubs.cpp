// The few services the archive reader needs beyond the base library, for
// the fuzz targets only.  A fatal error counts as a finding: an archive
// that opened must never reach one.
#include <cstdio>
#include <cstdlib>

#include "platform/plat_debug.h"
#include "platform/plat_file.h"
#include "base/fatal.h"

void FatalError(const char *text, const char *file, int line)
{
    fprintf(stderr, "fatal error: %s (%s, %d)\n", text ? text : "", file ? file : "", line);
    abort();
}

void PlatDebugOutput(const char *) {}
bool PlatDebugOutputOn() { return false; }

FILE *PlatFileOpen(const char *path, const char *mode)
{
    return fopen(path, mode);
}
