#include <cstdio>

#include "shell/game_main.h"

int main(int argc, char **argv)
{
    static char commandLine[8192];
    if (!JoinCommandLine(argc, argv, commandLine, sizeof commandLine))
        return 2;
    return GameMain(commandLine, 1);
}
