// The game's entry: start-up, the main loop and shutdown.
#pragma once

// Runs the whole game; returns only when the window cannot be created (2)
// or another instance runs (0).  Otherwise the process ends inside.
int GameMain(const char *commandLine, int showCommand);

// The three stages of GameMain, for tests that drive the loop themselves.
// GameStartup returns -1 when the game is up, else the code GameMain returns.
int GameStartup(const char *commandLine, int showCommand);
void GameMainLoopPass();
void GameIdlePass();
void GameShutdown();

// Hands a message taken from the queue to the window procedure, the
// game's accelerators first (the main loop and the Java dialog waits).
struct PlatMsg;
void DispatchGameMessage(PlatMsg *msg);

// Joins argv[1..] into one command line; an argument holding a blank is
// quoted.  false when it does not fit.
bool JoinCommandLine(int argc, char **argv, char *out, unsigned size);
// Loads a scenario or saved game in place of the running one.
void LoadGameFile(const char *path);
void StartReplayFromCommandLine();
void FocusInitialUser();
void RequestQuit();

// Exit code for a window that cannot be created, and for a game whose
// event log could not be written.
enum { EXIT_NO_WINDOW = 2, EXIT_LOG_WRITE_FAILED = 4 };
// The process's exit code: EXIT_LOG_WRITE_FAILED once an event-log write
// failed, else EXIT_NOBODY_TO_ANSWER for an unattended game ended, else 0.
int GameExitCode();
// Ends a game whose end was logged (a batch game at its end): closes the
// log, tears the toolkit down with the widgets waiting for deletion, the
// timers and the graphics, and exits with GameExitCode().
[[noreturn]] void EndGameProcess();
