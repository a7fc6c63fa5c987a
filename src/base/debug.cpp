/*
 * Builds each line in a fixed stack buffer, cutting text that does not fit, and hands it to the
 * platform's debug output.
 */
#include "base/debug.h"

#include <cstdarg>
#include <cstdio>

#include "platform/plat_debug.h"

void debugPrint(const char *format, ...)
{
    // Formatted only when the output goes somewhere.
    if (!PlatDebugOutputOn())
        return;
    char line[DEBUG_LINE_SIZE];
    line[0] = line[1] = line[2] = ' ';
    va_list args;
    va_start(args, format);
    vsnprintf(line + 3, sizeof line - 3, format, args);
    va_end(args);
    PlatDebugOutput(line);
}
