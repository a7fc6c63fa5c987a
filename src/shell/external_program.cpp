// Running another program and waiting for it: the words of the command
// line become its arguments; no shell is involved.
#include <cstring>

#include "platform/plat_process.h"
#include "shell/help_viewer.h"

int RunExternalProgram(const char *commandLine)
{
    enum { MAX_ARGS = 32, LINE_SIZE = 4096 };
    static char line[LINE_SIZE];
    const char *argv[MAX_ARGS + 1];
    int argc = 0;
    size_t n = strlen(commandLine ? commandLine : "");
    if (n == 0 || n >= LINE_SIZE)
        return -1;
    memcpy(line, commandLine, n + 1);
    for (char *p = line; *p && argc < MAX_ARGS;) {
        while (*p == ' ' || *p == '\t')
            *p++ = '\0';
        if (!*p)
            break;
        argv[argc++] = p;
        while (*p && *p != ' ' && *p != '\t')
            p++;
    }
    argv[argc] = nullptr;
    if (argc == 0)
        return -1;
    return PlatSpawn(argv, true);
}
