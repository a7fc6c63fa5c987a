// What the platform modules tell each other.  Nothing outside src/platform
// includes this header.
#pragma once
#include "platform/plat_types.h"
#include "platform/plat_window.h"

// ---- window (plat_window.cpp) ----
PlatWndProc PlatWindowProcedure();          // the registered procedure, or null
bool PlatWindowVideoReady();                // SDL video and events are running
uint32_t PlatWindowSdlId();                 // SDL id of the game window, 0 when none
// The input script takes the focus away (false) or gives it back (true).
void PlatWindowScriptFocus(bool focused);
// The last mouse position seen by the queue, in client coordinates.
void PlatWindowNoteMouse(int32_t x, int32_t y);
void *PlatWindowGLContext(PlatHwnd);        // SDL_GLContext, or null
int PlatWindowGLVersion(PlatHwnd);          // major * 10 + minor, 0 when none

// ---- queue (plat_msgqueue.cpp): the input entry points ----
// Key down or up of a virtual key.  chars/charCount, when given, are the
// characters the key down carries (TranslateMessage turns them into WM_CHAR);
// without them the queue derives them from the key and the held modifiers.
void PlatInputKey(uint32_t vk, bool down, const uint32_t *chars, int charCount);
void PlatInputMouseMove(int32_t x, int32_t y);
// button 0 left, 1 right.  A press at a new spot is preceded by a move.
void PlatInputMouseButton(int button, bool down, int32_t x, int32_t y);
// While set, the releases fed in are taken right behind their presses, with
// no frame between (the scripted widget clicks, whose steps count frames).
void PlatInputClicksTogether(bool on);
void PlatInputForgetClick();                // the next press is never a double click
void PlatInputWheel(int32_t delta);         // delta in wheel units (120 a notch)
void PlatInputFocus(bool gained);           // WM_SETFOCUS / WM_KILLFOCUS
void PlatInputClose();                      // WM_CLOSE
void PlatQueuePaint();                      // WM_PAINT once nothing else waits

// Character of a virtual key as a US keyboard gives it (0 when none).
uint32_t PlatVkToChar(uint32_t vk, bool shift, bool ctrl);
// Virtual key of a character on a US keyboard (VK_PACKET when none).
uint32_t PlatCharToVk(uint32_t ch);

// ---- input script (plat_inputscript.cpp) ----
// Injects every script line whose moment has come, in order.
void PlatInputScriptPoll(uint64_t idlePasses, uint32_t ticks);
void PlatInputScriptReset();
