#include <cstdio>

#include "shell/game_main.h"

int main(int argc, char **argv)
{
    static char commandLine[8192];
    if (!JoinCommandLine(argc, argv, commandLine, sizeof commandLine)) {
        fprintf(stderr, "ostravelle: command line too long\n");
        return 2;
    }
    return GameMain(commandLine, 1);
}
