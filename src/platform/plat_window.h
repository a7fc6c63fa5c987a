// The one game window (SDL2 underneath).  Headless runs use SDL's offscreen
// video driver: the window exists, has a GL context, and always has the focus.
#pragma once
#include "platform/plat_types.h"

typedef PlatLResult (*PlatWndProc)(PlatHwnd, uint32_t message, PlatWParam, PlatLParam);

// Client area of the fixed-size game window.
enum { PLAT_CLIENT_WIDTH = 1024, PLAT_CLIENT_HEIGHT = 768 };

// Starts SDL video (and events).  false when no video driver can be opened
// (the reason in PlatLastError()).  SDL installs no signal handlers of its
// own and sends no quit event when the window closes.
bool PlatVideoInit();
// Destroys the window (without WM_DESTROY), its context and the cursors.
// SDL video and the GL driver stay loaded until the process ends: unloading
// Mesa leaves its allocations unreachable, which leak checkers report.
void PlatVideoShutdown();
// Offscreen (or dummy) video driver in use.  Before PlatVideoInit: asked
// for by SDL_VIDEODRIVER, or no DISPLAY and no WAYLAND_DISPLAY to open.
bool PlatIsHeadless();

// Registers the procedure that PlatDispatchMessage calls for the window.
void PlatRegisterWindowClass(const char *className, PlatWndProc proc);
// Creates the window (with an OpenGL compatibility context attached).
// x, y, w, h are the outer window rectangle as the game asks for it; the
// client area stays 1024 x 768 when fixedSize.  show: shown at once.
// The context is OpenGL 4.5 compatibility when offered, else any
// compatibility context.  Negative x, y count as 0.  Not fixedSize: w x h
// (the screen when not positive), resizable.  One window at a time.
// Returns nullptr (and a reason in PlatLastError()) on failure.
PlatHwnd PlatCreateWindow(const char *className, const char *title, int x, int y, int w, int h,
                          bool fixedSize, bool show);
// Sends WM_DESTROY to the window procedure, then destroys the window.
void PlatDestroyWindow(PlatHwnd);
PlatHwnd PlatGetGameWindow();
const char *PlatLastError();

void PlatShowWindow(PlatHwnd, bool show);
bool PlatIsWindowVisible(PlatHwnd);
void PlatGetClientSize(PlatHwnd, int *w, int *h);
void PlatRaiseWindow(PlatHwnd);         // bring to front, restore when minimised
void PlatSetFocus(PlatHwnd);            // asks the window system; nothing headless
// Window holding keyboard focus: headless, the game window unless an input
// script took the focus away; with a display, the game window while SDL
// says it has the keyboard (and no script took the focus).
PlatHwnd PlatGetFocus();
void PlatInvalidateWindow(PlatHwnd);     // queue a WM_PAINT
void PlatGetScreenSize(int *w, int *h);
void PlatGetWindowPosition(PlatHwnd, int *x, int *y);   // screen position of the client area
void PlatGetMousePosition(int *x, int *y);              // client coordinates

// Cursor: arrow, hidden, or the 1x1 transparent "blank" cursor.
enum PlatCursorKind { PLAT_CURSOR_ARROW, PLAT_CURSOR_BLANK, PLAT_CURSOR_NONE };
void PlatSetCursor(PlatCursorKind);
PlatCursorKind PlatGetCursor();          // the last kind set (arrow at start)

// The default window procedure: what the game does not handle.  WM_CLOSE
// destroys the window (PlatDestroyWindow); WM_SETCURSOR sets the arrow;
// everything else answers 0.
PlatLResult PlatDefWindowProc(PlatHwnd, uint32_t message, PlatWParam, PlatLParam);

// The logical DPI of the screen; false when there is no screen to ask
// (headless).  OV_FAKE_DPI=N makes both values N (tests).  With a screen it
// is 96: the font layer lays text out at 96 DPI whatever the desktop's
// scaling, so that is the DPI the game's layouts meet.
bool PlatGetLogicalDpi(int *dpiX, int *dpiY);

// Native handles for the graphics layer.
void *PlatGetSdlWindow(PlatHwnd);
