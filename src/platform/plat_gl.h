// The OpenGL context of the game window, for the graphics layer only.
#pragma once
#include "platform/plat_types.h"

// Makes the window's context current on the calling thread.
bool PlatGLMakeCurrent(PlatHwnd);
void PlatGLSwapWindow(PlatHwnd);
void *PlatGLGetProcAddress(const char *name);
// Size of the window's drawable in pixels (0 x 0 without a context).
void PlatGLGetDrawableSize(PlatHwnd, int *w, int *h);
// 0 immediate, 1 synchronised with the display; false when refused.
bool PlatGLSetSwapInterval(int interval);
// The context's version as GL reports it (major * 10 + minor), 0 when none.
int PlatGLContextVersion(PlatHwnd);
