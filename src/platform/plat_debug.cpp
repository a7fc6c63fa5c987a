/*
 * Writes debug text to the target named by OV_DEBUG_OUT and reports whether a debugger traces the
 * process. The target is opened on first use and kept in shared state until PlatDebugReset.
 */
#include "platform/plat_debug.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
FILE *debugFile = nullptr;
// Set only for a file opened here, so a reset never closes stderr.
bool debugFileOwned = false;
bool debugChecked = false;

void OpenDebugTarget()
{
    // Set first, so an unset or unopenable target is not tried again on each call.
    debugChecked = true;
    const char *target = getenv("OV_DEBUG_OUT");
    if (!target || !*target)
        return;
    if (strcmp(target, "stderr") == 0) {
        debugFile = stderr;
        return;
    }
    debugFile = fopen(target, "a");
    debugFileOwned = debugFile != nullptr;
}
} // namespace

void PlatDebugOutput(const char *text)
{
    if (!debugChecked)
        OpenDebugTarget();
    if (!debugFile || !text)
        return;
    fputs(text, debugFile);
    fflush(debugFile);
}

bool PlatDebugOutputOn()
{
    if (!debugChecked)
        OpenDebugTarget();
    return debugFile != nullptr;
}

bool PlatDebuggerAttached()
{
    FILE *f = fopen("/proc/self/status", "r");
    if (!f)
        return false;
    char line[256];
    bool attached = false;
    while (fgets(line, sizeof line, f)) {
        // A nonzero TracerPid is the tracing process.
        if (strncmp(line, "TracerPid:", 10) == 0) {
            attached = atoi(line + 10) != 0;
            break;
        }
    }
    fclose(f);
    return attached;
}

void PlatDebugReset()
{
    if (debugFileOwned && debugFile)
        fclose(debugFile);
    debugFile = nullptr;
    debugFileOwned = false;
    debugChecked = false;
}
