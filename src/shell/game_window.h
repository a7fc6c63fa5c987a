// The game window: creation (one instance only), the display check and the
// window procedure with every keyboard command.
#pragma once
#include <cstdio>

#include "platform/plat_types.h"

#define GAME_WINDOW_TITLE "Ostravelle"
#define GAME_WINDOW_CLASS "Ostravelle"
enum { ABOUT_COMMAND = 104 };

// Key-state flags.
extern bool shiftDown, controlDown, altDown;
// Per-pass mouse flags, cleared by the main loop.
extern bool leftButtonDown, leftClicked, leftReleased;
extern bool rightButtonDown, rightClicked, rightReleased, rightDoubleClicked;
extern bool deviceDialogRequested;
extern bool gameWindowFocused;
extern int lastTypedChar;
extern FILE *viewpointFile;
extern PlatHwnd gameWindow;

void ClearKeyStateFlags();
// Exits with code 1 when either display DPI is above 100.
void CheckDisplayDpi();
void RegisterGameWindowClass();
// 1: created; 0: another instance runs (it was asked to raise its window);
// -1: the window cannot be created.
int CreateGameWindow(int showCommand);
PlatLResult GameWndProc(PlatHwnd window, uint32_t message, PlatWParam wParam, PlatLParam lParam);
void OpenSelectionMenu();
// key 0: the page of the current situation; 'E': the help document first.
void ShowContextHelp(int key);
void PauseIfForceCamera();
void CameraFollowOff();
// The quit event (type 15, code 23), logged once per run.
void LogQuitEvent();
