// Least body until the graphics engine lands: the window's GL context is
// the device, frame timers run on the platform clock, nothing is drawn.
#include "engine/gfx.h"

#include <cstdio>

#include "base/call_record.h"
#include "base/debug.h"
#include "platform/game_rand.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_msgqueue.h"
#include "platform/plat_timer.h"
#include "platform/plat_window.h"

bool gfxSimulateInitFailure = false;
bool gfxSimulateFontFailure = false;
static int errorCode = 0;
static PlatHwnd gfxWindow = nullptr;
static uint32_t timerStart[5];
static bool timerRunning[5];
static float lastFrameMs = 0;

bool gfxInit(int, PlatHwnd window, bool)
{
    RecordCall("gfxInit");
    gfxWindow = window;
    return window != nullptr && !gfxSimulateInitFailure;
}

void gfxShutdown() { RecordCall("gfxShutdown"); gfxWindow = nullptr; }

void gfxResetTimers()
{
    for (int i = 0; i < 5; i++)
        timerRunning[i] = false;
    ovSeedFromTime();
}

bool gfxTimerStart(int n)
{
    if (n < 0 || n > 4)
        return false;
    timerStart[n] = PlatGetTicks();
    timerRunning[n] = true;
    return true;
}

void gfxTimerLap(int n, float *ms, float *rate)
{
    float elapsed = 0;
    if (n >= 0 && n <= 4 && timerRunning[n]) {
        uint32_t now = PlatGetTicks();
        elapsed = (float)(now - timerStart[n]);
        timerStart[n] = now;
    }
    if (elapsed > 1000)
        elapsed = 1000;
    if (n == 0)
        lastFrameMs = elapsed;
    if (ms)
        *ms = elapsed;
    if (rate)
        *rate = elapsed > 0 ? 1000.0f / elapsed : 0;
}

bool gfxCheckDevice() { return true; }

void gfxReportError()
{
    RecordCall("gfxReportError");
    char text[64];
    snprintf(text, sizeof text, "Graphics error %d", errorCode);
    PlatMessageBox("Error", text, PLAT_MB_OK | PLAT_MB_ICONERROR);
    if (errorCode != 0)
        PlatPostMessage(PlatGetGameWindow(), WM_CLOSE, 0, 0);
}

int gfxGetErrorCode() { return errorCode; }
void gfxSetErrorCode(int code) { errorCode = code; }
void gfxDrawHardwareStatus() { debugPrint("HW Status: OpenGL device\n"); }
void gfxSpyBreak() {}
void renderQueueReset() {}

float gfxRandomFloat(float x) { return (float)ovRand() / (float)OV_RAND_MAX * x; }
int gfxRandomInt(int n) { return n == 0 ? 0 : ovRand() % n; }
float gfxLastFrameMs() { return lastFrameMs; }
