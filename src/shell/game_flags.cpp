/*
 * Holds the switches, counters and paths that start-up, the main loop and fatal-error handling
 * share as plain globals.
 */
#include "base/game_flags.h"

bool interactiveMode = true;
bool uiEnabled = true;
bool soundEnabled = true;
bool fixedSizeWindow = true;
bool skipIniFile = false;
bool authorMode = false;
bool javaRunning = false;
bool windowActive = true;
bool quitRequested = false;
bool gameOver = false;
bool triggerPassesStopped = false;
int graphicsError = 0;
bool graphicsErrorReported = false;
bool graphicsReady = false;
// While 0, the idle pass pauses an interactive game and opens the briefing; a command-line replay
// sets 1 to skip that.
int firstPassCounter = 0;
bool replayRunning = false;
bool replayStartsPaused = false;
bool batchOption = false;
bool replayResumeRequest = false;
bool debugBreakEnabled = false;
bool blankCursorEnabled = false;
PlatEvent soundWakeEvent = nullptr;

char workingDirectory[WORKING_DIR_SIZE];
char scenarioFileName[FILE_NAME_SIZE];
char eventLogName[FILE_NAME_SIZE];
char resultsFileName[FILE_NAME_SIZE];
// Log path, "::", entry number: "log.txt::-5" replays log.txt, paused at first because -5 is
// negative.
char replaySpec[FILE_NAME_SIZE];
char saveGameDir[FILE_NAME_SIZE];
char workspacePath[FILE_NAME_SIZE];
char gameDataDir[FILE_NAME_SIZE];
char javaWorkDir[FILE_NAME_SIZE];
char scenarioDir[FILE_NAME_SIZE];
