// The graphics engine as the shell reaches it.
#pragma once
#include "platform/plat_types.h"

// Error code of a start-up step that failed without one of its own.
enum { GFX_ERROR_STARTUP = 1 };

bool gfxInit(int mode, PlatHwnd window, bool fixedSizeWindow);
void gfxShutdown();
void gfxResetTimers();
bool gfxTimerStart(int n);
// Lap of frame timer n: milliseconds since the previous lap (at most 1000)
// and the rate 1000/ms.
void gfxTimerLap(int n, float *ms, float *rate);
bool gfxCreateFont();
bool gfxCheckDevice();
// Shows the engine's error code in an "Error" box; a non-zero code then
// closes the game window.
void gfxReportError();
int gfxGetErrorCode();
void gfxSetErrorCode(int code);
void gfxDrawHardwareStatus();
void gfxSpyBreak();
void renderQueueReset();
float gfxRandomFloat(float x);
int gfxRandomInt(int n);
// Milliseconds of the last frame (the game clock advances by it).
float gfxLastFrameMs();

// Failures to simulate (tests of the start-up's error paths).
extern bool gfxSimulateInitFailure;
extern bool gfxSimulateFontFailure;
