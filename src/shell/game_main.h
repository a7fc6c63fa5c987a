// The game's entry: start-up, the main loop and shutdown.
#pragma once

// Runs the whole game; returns only when the window cannot be created (2)
// or another instance runs (0).  Otherwise the process ends inside.
int GameMain(const char *commandLine, int showCommand);
// Joins argv[1..] into one command line; an argument holding a blank is
// quoted.  false when it does not fit.
bool JoinCommandLine(int argc, char **argv, char *out, unsigned size);
void LoadGameFile(const char *path);
void StartReplayFromCommandLine();
void FocusInitialUser();
void RequestQuit();
