#include "shell/game_main.h"

#include <cstdio>
#include <cstring>

bool JoinCommandLine(int argc, char **argv, char *out, unsigned size)
{
    unsigned used = 0;
    out[0] = '\0';
    for (int i = 1; i < argc; i++) {
        bool quote = strchr(argv[i], ' ') != nullptr || strchr(argv[i], '\t') != nullptr;
        int n = snprintf(out + used, size - used, "%s%s%s%s", i > 1 ? " " : "", quote ? "\"" : "",
                         argv[i], quote ? "\"" : "");
        if (n < 0 || (unsigned)n >= size - used)
            return false;
        used += n;
    }
    return true;
}

int GameMain(const char *, int) { return 0; }
void LoadGameFile(const char *) {}
void StartReplayFromCommandLine() {}
void FocusInitialUser() {}
void RequestQuit() {}
