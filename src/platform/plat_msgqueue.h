// The thread's message queue, fed from SDL events in Win32 order:
// key down before its char, a second click within the double-click time
// becomes DBLCLK, WM_TIMER only when nothing else waits, Ctrl+letter as
// char 1-26.  SIGINT and SIGTERM arrive as WM_CLOSE.  An input script
// (OV_INPUT_SCRIPT, format in plat_inputscript.h) injects timed or per-pass
// events.
//
// Order of retrieval, as Win32 has it: posted messages (PlatPostMessage and
// the WM_CHAR of PlatTranslateMessage) first, in the order posted; then
// WM_QUIT; then input (keys, mouse, focus, close) in the order it happened;
// then WM_PAINT; then WM_TIMER.  So a key down's char comes right after it.
//
// Keys: WM_KEYDOWN / WM_KEYUP with VK codes; WM_SYSKEYDOWN / WM_SYSKEYUP
// while Alt is held without Control, for Alt itself and for F10.  lParam has
// a repeat count of 1, bit 29 while Alt is held, bit 30 for a repeat or a
// key up, bit 31 for a key up.  A key down carries its characters (from SDL
// text input; Esc 27, Tab 9, Enter 13 (Ctrl: 10), Backspace 8 (Ctrl: 127)
// and Ctrl+letter 1-26 from the key itself); PlatTranslateMessage posts them
// as WM_CHAR (WM_SYSCHAR after a system key), exactly once, and never when
// the key down is not translated.  Characters above 255 are dropped.
//
// Mouse: lParam = PlatMakeLParam(x, y) in client coordinates (the wheel
// too), wParam = MK_* bits held after the event (the wheel: delta of 120 a
// notch in the high word, MK_* bits in the low word).  A press of the same
// button within 500 ms and 4 pixels of the previous press is a DBLCLK in
// place of the DOWN; the press after a DBLCLK is a plain DOWN again.  Just
// before a mouse move or button message is taken from the queue, the
// window procedure is sent WM_SETCURSOR (wParam the window, lParam
// PlatMakeLParam(1 (client area), message)), as Win32 does.
//
// msg.time = PlatGetTicks() when the message was queued; ptX/ptY = the mouse
// position then.
#pragma once
#include "platform/plat_types.h"

// Takes (remove) or looks at the next message without waiting.
// false when the queue is empty; each empty poll is one idle pass, which
// advances the virtual clock when OV_CLOCK_STEP_MS is set.  Every poll first
// turns pending SDL events, signals, raise requests (PlatInstancePoll) and
// due input-script lines into messages.
bool PlatPeekMessage(PlatMsg *msg, bool remove);
// Appends to the posted messages (any thread).  false when the queue is full.
bool PlatPostMessage(PlatHwnd, uint32_t message, PlatWParam, PlatLParam);
// WM_QUIT (wParam = code) is taken once the posted messages are gone.
void PlatPostQuitMessage(int code);

// Accelerators: a static table of (alt?, key char, command).  The key is a
// character: it matches a WM_SYSKEYDOWN (alt entries) or WM_KEYDOWN (others)
// that carries that character, or a WM_SYSCHAR / WM_CHAR of it.  On a match,
// as with Win32, WM_COMMAND (LOWORD(wParam) = command, HIWORD = 1) is sent to
// the window procedure at once, *msg is rewritten to that WM_COMMAND, the
// key's character is dropped and true is returned: the caller then neither
// translates nor dispatches the message.
struct PlatAccel { bool alt; uint32_t key; uint32_t command; };
bool PlatTranslateAccelerator(PlatHwnd, const PlatAccel *table, int count, PlatMsg *msg);
// Queues the WM_CHAR for a key down that carries a character.  true when a
// character was queued.  A key down made by hand (not taken from the queue)
// gets the character a US keyboard gives for it.
bool PlatTranslateMessage(const PlatMsg *msg);
// Calls the registered window procedure (0 when none is registered).
PlatLResult PlatDispatchMessage(const PlatMsg *msg);

// Number of empty polls so far (idle passes seen by the queue).
uint64_t PlatIdlePollCount();

// Starts the input script named by OV_INPUT_SCRIPT, if any (called once
// the window exists).  Returns false and prints why on a bad script.
bool PlatInputScriptStart();
// True while the input script has lines not yet injected.
bool PlatInputScriptPending();

// Installs the SIGINT/SIGTERM handlers that turn into WM_CLOSE.  Signals
// that come together (a sender signalling the game and its process group)
// ask for one close; a signal repeated once the game has failed to close
// for some seconds (5 unless set) ends the process the default way, so a
// game that no longer polls stays killable.
void PlatInstallSignalHandlers();
void PlatSetSignalHardExitDelay(int seconds);
// True from a terminating signal until the next poll turns it into
// WM_CLOSE: long work that does not poll stops early on it so that the
// close is taken soon.
bool PlatCloseSignalPending();

// True while the queue has seen a key down of vk without its key up
// (VK_SHIFT, VK_CONTROL, VK_MENU also follow SDL's modifier state).
bool PlatIsKeyDown(uint32_t vk);
// The mouse buttons the queue has seen go down and not yet up (real and
// scripted events alike), as MK_LBUTTON, MK_RBUTTON and MK_MBUTTON bits.
uint32_t PlatGetMouseButtons();

// Window timers: WM_TIMER (wParam = id) once the interval has passed and
// nothing else waits; one message however late it is.  Intervals below
// 10 ms count as 10.  Setting an existing id again restarts it.
bool PlatSetTimer(PlatHwnd, uint32_t id, uint32_t intervalMs);
void PlatKillTimer(PlatHwnd, uint32_t id);

// Tests: forget everything queued and every script, the idle-pass count,
// the held keys, the double-click state and a focus taken away by a script.
void PlatMsgQueueReset();
