// Running another program and waiting for it: the program is started by its
// path as given, and the arguments reach it as separate words; no shell is
// involved and the path is never split.
#include <cstring>

#include "platform/plat_process.h"
#include "shell/help_viewer.h"

int RunExternalProgram(const char *path)
{
    return RunExternalProgramWith(path, "");
}

int RunExternalProgramWith(const char *path, const char *arguments)
{
    enum { MAX_ARGS = 32, LINE_SIZE = 4096 };
    static char line[LINE_SIZE];
    if (!path || !path[0])
        return -1;
    const char *argv[MAX_ARGS + 2];
    int argc = 0;
    argv[argc++] = path;
    size_t n = strlen(arguments ? arguments : "");
    if (n >= LINE_SIZE)
        return -1;
    memcpy(line, arguments ? arguments : "", n + 1);
    for (char *p = line; *p && argc <= MAX_ARGS;) {
        while (*p == ' ' || *p == '\t')
            *p++ = '\0';
        if (!*p)
            break;
        argv[argc++] = p;
        while (*p && *p != ' ' && *p != '\t')
            p++;
    }
    argv[argc] = nullptr;
    return PlatSpawn(argv, true);
}
