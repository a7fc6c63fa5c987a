#include <cstdio>

#include "platform/plat_msgqueue.h"
#include "shell/game_main.h"

int main(int argc, char **argv)
{
    // First of all: a termination signal from here on closes the game at
    // its first pass (with its log) instead of killing it.
    PlatInstallSignalHandlers();
    static char commandLine[8192];
    if (!JoinCommandLine(argc, argv, commandLine, sizeof commandLine))
        return 2;
    return GameMain(commandLine, 1);
}
