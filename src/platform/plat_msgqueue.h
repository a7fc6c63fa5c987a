// The thread's message queue, fed from SDL events in Win32 order:
// key down before its char, a second click within the double-click time
// becomes DBLCLK, WM_TIMER only when nothing else waits, Ctrl+letter as
// char 1-26.  SIGINT and SIGTERM arrive as WM_CLOSE.  An input script
// (OV_INPUT_SCRIPT) injects timed or per-pass events.
#pragma once
#include "platform/plat_types.h"

// Takes (remove) or looks at the next message without waiting.
// false when the queue is empty; each empty poll is one idle pass, which
// advances the virtual clock when OV_CLOCK_STEP_MS is set.
bool PlatPeekMessage(PlatMsg *msg, bool remove);
bool PlatPostMessage(PlatHwnd, uint32_t message, PlatWParam, PlatLParam);
void PlatPostQuitMessage(int code);

// Accelerators: a static table of (alt?, key char, command).  A match
// turns the key into WM_COMMAND and returns true.
struct PlatAccel { bool alt; uint32_t key; uint32_t command; };
bool PlatTranslateAccelerator(PlatHwnd, const PlatAccel *table, int count, PlatMsg *msg);
// Queues the WM_CHAR for a key down that carries a character.
bool PlatTranslateMessage(const PlatMsg *msg);
PlatLResult PlatDispatchMessage(const PlatMsg *msg);

// Number of empty polls so far (idle passes seen by the queue).
uint64_t PlatIdlePollCount();

// Starts the input script named by OV_INPUT_SCRIPT, if any (called once
// the window exists).  Returns false and prints why on a bad script.
bool PlatInputScriptStart();

// Installs the SIGINT/SIGTERM handlers that turn into WM_CLOSE.
void PlatInstallSignalHandlers();

// Tests: forget everything queued and every script.
void PlatMsgQueueReset();
