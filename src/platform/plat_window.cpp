/*
 * Owns the single SDL window with its OpenGL context, and the cursor, focus and mouse state that
 * goes with it. PlatCreateWindow starts video on demand, creates window and context with a
 * fallback when version 4.5 is refused, and fills one static record whose address serves as the
 * handle. Destruction first sends WM_DESTROY to the registered procedure, then releases the native
 * objects and clears the record. SDL itself stays up after PlatVideoShutdown, which only resets
 * this module's state so that PlatVideoInit can run again.
 */
#include "platform/plat_window.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include "platform/plat_internal.h"
#include "platform/plat_locale.h"

struct PlatWindow {
    SDL_Window *sdl;
    SDL_GLContext gl;
    uint32_t sdlId;
    int glVersion;
};

namespace {

// Handles point at this static record, so one kept after destruction still points to valid memory,
// but with sdl and gl null. That is why the functions below test hwnd->sdl as well as hwnd.
PlatWindow theWindow;
bool windowExists = false;
bool videoReady = false;
bool glLibraryHeld = false;

char registeredClass[64];
bool classRegistered = false;
PlatWndProc registeredProc = nullptr;

char lastError[512];
// While true, PlatGetFocus reports no focus whatever SDL says; set through PlatWindowScriptFocus.
bool scriptFocusOut = false;
int32_t mouseX = 0, mouseY = 0;

PlatCursorKind cursorKind = PLAT_CURSOR_ARROW;
// What SDL was last told to show, as opposed to cursorKind, which is what was asked for.
// ApplyCursor acts only when the two differ.
PlatCursorKind appliedCursor = PLAT_CURSOR_ARROW;   // SDL starts with its arrow
SDL_Cursor *blankCursor = nullptr;

void SetError(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(lastError, sizeof lastError, fmt, ap);
    va_end(ap);
}

bool IsHeadlessDriver(const char *driver)
{
    // A null driver name, as SDL returns when no video driver is running, counts as not headless.
    return driver && (strcasecmp(driver, "offscreen") == 0 || strcasecmp(driver, "dummy") == 0);
}

bool EnvSet(const char *name)
{
    const char *v = getenv(name);
    return v && *v;
}

// "4.5 (Compatibility Profile) Mesa 22.3.6" -> 45
int ReadGLVersion()
{
    const char *text = (const char *)glGetString(GL_VERSION);
    int major = 0, minor = 0;
    if (!text || sscanf(text, "%d.%d", &major, &minor) != 2)
        return 0;
    return major * 10 + minor;
}

void ApplyCursor()
{
    // Before video is up the request is only remembered in cursorKind.
    if (!videoReady || cursorKind == appliedCursor)
        return;
    appliedCursor = cursorKind;
    switch (cursorKind) {
    case PLAT_CURSOR_ARROW:
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_ShowCursor(SDL_ENABLE);
        break;
    case PLAT_CURSOR_BLANK:
        // Created on first use and kept for later switches; PlatVideoShutdown frees it.
        if (!blankCursor) {
            Uint8 data = 0, mask = 0;   // one fully transparent pixel
            blankCursor = SDL_CreateCursor(&data, &mask, 1, 1, 0, 0);
        }
        if (blankCursor) {
            SDL_SetCursor(blankCursor);
            SDL_ShowCursor(SDL_ENABLE);
        } else {
            // If the blank cursor cannot be made, hiding the pointer gives the same look.
            SDL_ShowCursor(SDL_DISABLE);
        }
        break;
    case PLAT_CURSOR_NONE:
        SDL_ShowCursor(SDL_DISABLE);
        break;
    }
}

void DestroyNative()
{
    if (!windowExists)
        return;
    // The context is detached and deleted while its window still exists, then the window goes.
    if (theWindow.gl) {
        SDL_GL_MakeCurrent(theWindow.sdl, nullptr);
        SDL_GL_DeleteContext(theWindow.gl);
    }
    if (theWindow.sdl)
        SDL_DestroyWindow(theWindow.sdl);
    // Clearing the record makes a handle kept by a caller fail the sdl checks.
    memset(&theWindow, 0, sizeof theWindow);
    windowExists = false;
}

void RequestCompatibilityContext(bool version45)
{
    // Attributes persist between calls, so the reset is what removes the 4.5 request when the
    // fallback asks for defaults.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (version45) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    }
    // Otherwise SDL's defaults: a context without a profile, which is a
    // compatibility context of whatever version the driver offers.
}

} // namespace

// ---- SDL video ----

bool PlatVideoInit()
{
    if (videoReady)
        return true;
    // The hints are set before SDL_InitSubSystem because SDL reads some of them, such as the
    // signal handler one, only while starting up.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");        // ours turn into WM_CLOSE
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0"); // the close is WM_CLOSE only
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");  // a click that activates still clicks
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        SetError("cannot start SDL video: %s", SDL_GetError());
        return false;
    }
    // SDL loads the GL driver for each GL window and unloads it with the last
    // one; unloading Mesa leaves its own allocations unreachable, which leak
    // checkers report.  One reference of ours keeps the driver loaded for the
    // life of the process (a failure shows when the window is made).
    if (!glLibraryHeld)
        glLibraryHeld = SDL_GL_LoadLibrary(nullptr) == 0;
    videoReady = true;
    // Matches SDL's state both on a first start and after PlatVideoShutdown, which puts the
    // default cursor back.
    appliedCursor = PLAT_CURSOR_ARROW;
    PlatEnsureCLocale();
    return true;
}

void PlatVideoShutdown()
{
    if (!videoReady)
        return;
    DestroyNative();
    // SDL still has this cursor selected if it was the last one applied; SDL_FreeCursor falls back
    // to the default cursor in that case.
    if (blankCursor)
        SDL_FreeCursor(blankCursor);
    blankCursor = nullptr;
    // Both are set together because the arrow is restored directly below; ApplyCursor would do
    // nothing once videoReady is false.
    appliedCursor = cursorKind = PLAT_CURSOR_ARROW;
    SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_ShowCursor(SDL_ENABLE);
    // SDL video and the GL driver stay loaded until the process ends (see
    // PlatVideoInit): quitting them would leave their records unreachable.
}

bool PlatIsHeadless()
{
    // Once video runs, the driver SDL actually chose decides. Before that the answer is predicted
    // from SDL_VIDEODRIVER, and failing that from whether an X11 or Wayland display is named.
    if (videoReady)
        return IsHeadlessDriver(SDL_GetCurrentVideoDriver());
    const char *asked = getenv("SDL_VIDEODRIVER");
    if (asked && *asked)
        return IsHeadlessDriver(asked);
    return !EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY");
}

const char *PlatLastError()
{
    return lastError;
}

// ---- the window ----

void PlatRegisterWindowClass(const char *className, PlatWndProc proc)
{
    snprintf(registeredClass, sizeof registeredClass, "%s", className ? className : "");
    registeredProc = proc;
    classRegistered = true;
}

PlatHwnd PlatCreateWindow(const char *className, const char *title, int x, int y, int w, int h,
                          bool fixedSize, bool show)
{
    // A null className skips the check, so a window can be made without a registered procedure.
    if (className && (!classRegistered || strcmp(className, registeredClass) != 0)) {
        SetError("window class \"%s\" is not registered", className);
        return nullptr;
    }
    if (!PlatVideoInit())
        return nullptr;
    if (windowExists) {
        SetError("the game window exists already");
        return nullptr;
    }
    int width = PLAT_CLIENT_WIDTH, height = PLAT_CLIENT_HEIGHT;
    // A fixed-size window ignores w and h. Otherwise both must be positive to count: 800 by 600 is
    // used as given, while 800 by 0 takes the whole desktop size.
    if (!fixedSize) {
        if (w > 0 && h > 0) {
            width = w;
            height = h;
        } else {
            PlatGetScreenSize(&width, &height);
        }
    }
    int px = x < 0 ? 0 : x, py = y < 0 ? 0 : y;
    Uint32 flags = SDL_WINDOW_OPENGL | (show ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    if (!fixedSize)
        flags |= SDL_WINDOW_RESIZABLE;

    // The GL attributes must be set before the window is created, since SDL may use them to choose
    // the window's pixel format.
    RequestCompatibilityContext(true);
    SDL_Window *win = SDL_CreateWindow(title ? title : "", px, py, width, height, flags);
    if (!win) {
        RequestCompatibilityContext(false);
        win = SDL_CreateWindow(title ? title : "", px, py, width, height, flags);
    }
    if (!win) {
        SetError("cannot create the window: %s", SDL_GetError());
        return nullptr;
    }
    SDL_GLContext gl = SDL_GL_CreateContext(win);
    if (!gl) {
        // Second fallback: the window was accepted but the 4.5 context was not, so a default
        // context is tried on the same window.
        RequestCompatibilityContext(false);
        gl = SDL_GL_CreateContext(win);
    }
    if (!gl) {
        SetError("no OpenGL compatibility context: %s", SDL_GetError());
        SDL_DestroyWindow(win);
        return nullptr;
    }
    // ReadGLVersion below calls glGetString, which needs a current context.
    SDL_GL_MakeCurrent(win, gl);
    theWindow.sdl = win;
    theWindow.gl = gl;
    theWindow.sdlId = SDL_GetWindowID(win);
    theWindow.glVersion = ReadGLVersion();
    // Set only after window and context both exist, so the failure returns above leave no
    // half-made window registered.
    windowExists = true;
    PlatEnsureCLocale();
    return &theWindow;
}

void PlatDestroyWindow(PlatHwnd hwnd)
{
    if (!hwnd || hwnd != &theWindow || !windowExists)
        return;
    // WM_DESTROY is delivered while the window and context are still alive, so the procedure can
    // still use them for its own cleanup.
    if (registeredProc)
        registeredProc(hwnd, WM_DESTROY, 0, 0);
    DestroyNative();
}

PlatHwnd PlatGetGameWindow()
{
    return windowExists ? &theWindow : nullptr;
}

void PlatShowWindow(PlatHwnd hwnd, bool show)
{
    if (!hwnd || !hwnd->sdl)
        return;
    if (show)
        SDL_ShowWindow(hwnd->sdl);
    else
        SDL_HideWindow(hwnd->sdl);
}

bool PlatIsWindowVisible(PlatHwnd hwnd)
{
    if (!hwnd || !hwnd->sdl)
        return false;
    Uint32 flags = SDL_GetWindowFlags(hwnd->sdl);
    // SDL's flag says whether the window is shown, not whether it can be seen: a minimized or
    // covered window may still count as visible.
    return (flags & SDL_WINDOW_SHOWN) && !(flags & SDL_WINDOW_HIDDEN);
}

void PlatGetClientSize(PlatHwnd hwnd, int *w, int *h)
{
    int cw = 0, ch = 0;
    if (hwnd && hwnd->sdl)
        SDL_GetWindowSize(hwnd->sdl, &cw, &ch);
    if (w)
        *w = cw;
    if (h)
        *h = ch;
}

void PlatRaiseWindow(PlatHwnd hwnd)
{
    if (!hwnd || !hwnd->sdl)
        return;
    // A minimized window is restored first, because raising alone does not bring it back.
    if (SDL_GetWindowFlags(hwnd->sdl) & SDL_WINDOW_MINIMIZED)
        SDL_RestoreWindow(hwnd->sdl);
    SDL_RaiseWindow(hwnd->sdl);
}

void PlatSetFocus(PlatHwnd hwnd)
{
    if (!hwnd || !hwnd->sdl || PlatIsHeadless())
        return;
    SDL_SetWindowInputFocus(hwnd->sdl);
}

PlatHwnd PlatGetFocus()
{
    // The scripted focus loss is tested first so that it also works headless, where the window
    // otherwise always has the focus.
    if (!windowExists || scriptFocusOut)
        return nullptr;
    if (PlatIsHeadless())
        return &theWindow;
    return SDL_GetKeyboardFocus() == theWindow.sdl ? &theWindow : nullptr;
}

void PlatInvalidateWindow(PlatHwnd)
{
    PlatQueuePaint();
}

void PlatGetScreenSize(int *w, int *h)
{
    int sw = PLAT_CLIENT_WIDTH, sh = PLAT_CLIENT_HEIGHT;
    if (videoReady) {
        // SDL returns a negative index on failure, which the next call turns into display 0.
        // Without video or a valid mode, the client size constants stand.
        int display = windowExists ? SDL_GetWindowDisplayIndex(theWindow.sdl) : 0;
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.w > 0 && mode.h > 0) {
            sw = mode.w;
            sh = mode.h;
        }
    }
    if (w)
        *w = sw;
    if (h)
        *h = sh;
}

void PlatGetWindowPosition(PlatHwnd hwnd, int *x, int *y)
{
    int wx = 0, wy = 0;
    if (hwnd && hwnd->sdl)
        SDL_GetWindowPosition(hwnd->sdl, &wx, &wy);
    if (x)
        *x = wx;
    if (y)
        *y = wy;
}

void PlatGetMousePosition(int *x, int *y)
{
    if (x)
        *x = mouseX;
    if (y)
        *y = mouseY;
}

void PlatSetCursor(PlatCursorKind kind)
{
    cursorKind = kind;
    ApplyCursor();
}

PlatCursorKind PlatGetCursor()
{
    return cursorKind;
}

PlatLResult PlatDefWindowProc(PlatHwnd hwnd, uint32_t message, PlatWParam, PlatLParam)
{
    switch (message) {
    case WM_CLOSE:
        // Closing leads through PlatDestroyWindow, so the registered procedure receives WM_DESTROY
        // before this call returns.
        PlatDestroyWindow(hwnd);
        return 0;
    case WM_SETCURSOR:
        PlatSetCursor(PLAT_CURSOR_ARROW);
        return 0;
    default:
        return 0;
    }
}

bool PlatGetLogicalDpi(int *dpiX, int *dpiY)
{
    const char *fake = getenv("OV_FAKE_DPI");
    if (fake && *fake) {
        char *end = nullptr;
        long v = strtol(fake, &end, 10);
        // The whole text must be a number from 1 to 99999: "120" sets both axes to 120, while
        // "120dpi" stops at 'd' and falls through to the normal answer.
        if (*end == '\0' && v > 0 && v < 100000) {
            if (dpiX)
                *dpiX = (int)v;
            if (dpiY)
                *dpiY = (int)v;
            return true;
        }
    }
    // Headless there is no DPI to report, and the outputs are left untouched; with a display it is
    // a fixed 96.
    if (PlatIsHeadless())
        return false;
    if (dpiX)
        *dpiX = 96;
    if (dpiY)
        *dpiY = 96;
    return true;
}

void *PlatGetSdlWindow(PlatHwnd hwnd)
{
    return hwnd ? hwnd->sdl : nullptr;
}

// ---- for the other platform modules ----

PlatWndProc PlatWindowProcedure()
{
    return registeredProc;
}

bool PlatWindowVideoReady()
{
    return videoReady;
}

uint32_t PlatWindowSdlId()
{
    // SDL numbers windows from 1, so 0 matches no real window.
    return windowExists ? theWindow.sdlId : 0;
}

void PlatWindowScriptFocus(bool focused)
{
    scriptFocusOut = !focused;
}

void PlatWindowNoteMouse(int32_t x, int32_t y)
{
    // Stores the position that PlatGetMousePosition returns; SDL is not asked for it there.
    mouseX = x;
    mouseY = y;
}

void *PlatWindowGLContext(PlatHwnd hwnd)
{
    return hwnd ? hwnd->gl : nullptr;
}

int PlatWindowGLVersion(PlatHwnd hwnd)
{
    return hwnd ? hwnd->glVersion : 0;
}
