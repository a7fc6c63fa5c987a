/*
 * Passes OpenGL requests on to SDL: making current, swapping and measuring first look up the
 * window's SDL window and context and do nothing without both.
 */
#include "platform/plat_gl.h"

#include <SDL.h>

#include "platform/plat_internal.h"

bool PlatGLMakeCurrent(PlatHwnd hwnd)
{
    SDL_Window *win = (SDL_Window *)PlatGetSdlWindow(hwnd);
    SDL_GLContext gl = (SDL_GLContext)PlatWindowGLContext(hwnd);
    return win && gl && SDL_GL_MakeCurrent(win, gl) == 0;
}

void PlatGLSwapWindow(PlatHwnd hwnd)
{
    SDL_Window *win = (SDL_Window *)PlatGetSdlWindow(hwnd);
    if (win && PlatWindowGLContext(hwnd))
        SDL_GL_SwapWindow(win);
}

void *PlatGLGetProcAddress(const char *name)
{
    if (!name || !PlatWindowVideoReady())
        return nullptr;
    return SDL_GL_GetProcAddress(name);
}

void PlatGLGetDrawableSize(PlatHwnd hwnd, int *w, int *h)
{
    // The zeros stand when there is no context; either pointer may be null.
    int dw = 0, dh = 0;
    SDL_Window *win = (SDL_Window *)PlatGetSdlWindow(hwnd);
    if (win && PlatWindowGLContext(hwnd))
        SDL_GL_GetDrawableSize(win, &dw, &dh);
    if (w)
        *w = dw;
    if (h)
        *h = dh;
}

bool PlatGLSetSwapInterval(int interval)
{
    // SDL applies this to the current context, so PlatGLMakeCurrent has to come first.
    return PlatWindowVideoReady() && SDL_GL_SetSwapInterval(interval) == 0;
}

int PlatGLContextVersion(PlatHwnd hwnd)
{
    return PlatWindowGLVersion(hwnd);
}
