// The shell's flags, read across the program.
#pragma once
#include <cstdint>

#include "platform/plat_event.h"

extern bool interactiveMode;      // a player is present (false: batch mode)
extern bool uiEnabled;            // the widget toolkit shows screens
extern bool soundEnabled;
extern bool fixedSizeWindow;
extern bool skipIniFile;
extern bool authorMode;
extern bool javaRunning;
extern bool windowActive;
extern bool quitRequested;
extern bool gameOver;              // the model is frozen
extern bool triggerPassesStopped;  // the main loop runs no trigger pass
extern int graphicsError;
extern bool graphicsErrorReported;
extern bool graphicsReady;
extern int firstPassCounter;
extern bool replayRunning;
extern bool replayStartsPaused;
extern bool replayResumeRequest;
extern bool batchOption;           // -B was given (the game may still turn interactive)
extern bool debugBreakEnabled;     // -D: break into the debugger on a crash
extern bool blankCursorEnabled;    // -J
extern PlatEvent soundWakeEvent;

enum { WORKING_DIR_SIZE = 260, FILE_NAME_SIZE = 256 };
extern char workingDirectory[WORKING_DIR_SIZE];
extern char scenarioFileName[FILE_NAME_SIZE];
extern char eventLogName[FILE_NAME_SIZE];
extern char resultsFileName[FILE_NAME_SIZE];
extern char replaySpec[FILE_NAME_SIZE];
extern char saveGameDir[FILE_NAME_SIZE];     // -V
extern char workspacePath[FILE_NAME_SIZE];   // -O
extern char gameDataDir[FILE_NAME_SIZE];     // -Z
extern char javaWorkDir[FILE_NAME_SIZE];     // -Y
extern char scenarioDir[FILE_NAME_SIZE];
