// The one game window (SDL2 underneath).  Headless runs use SDL's offscreen
// video driver: the window exists, has a GL context, and always has the focus.
#pragma once
#include "platform/plat_types.h"

typedef PlatLResult (*PlatWndProc)(PlatHwnd, uint32_t message, PlatWParam, PlatLParam);

// Client area of the fixed-size game window.
enum { PLAT_CLIENT_WIDTH = 1024, PLAT_CLIENT_HEIGHT = 768 };

// Starts SDL video (and events).  false when no video driver can be opened.
bool PlatVideoInit();
void PlatVideoShutdown();
bool PlatIsHeadless();           // offscreen (or dummy) video driver in use

// Registers the procedure that PlatDispatchMessage calls for the window.
void PlatRegisterWindowClass(const char *className, PlatWndProc proc);
// Creates the window (with an OpenGL compatibility context attached).
// x, y, w, h are the outer window rectangle as the game asks for it; the
// client area stays 1024 x 768 when fixedSize.  show: shown at once.
// Returns nullptr (and a reason in PlatLastError()) on failure.
PlatHwnd PlatCreateWindow(const char *className, const char *title, int x, int y, int w, int h,
                          bool fixedSize, bool show);
void PlatDestroyWindow(PlatHwnd);
PlatHwnd PlatGetGameWindow();
const char *PlatLastError();

void PlatShowWindow(PlatHwnd, bool show);
void PlatRaiseWindow(PlatHwnd);         // bring to front, restore when minimised
void PlatSetFocus(PlatHwnd);
PlatHwnd PlatGetFocus();                 // window holding keyboard focus (game window headless)
void PlatInvalidateWindow(PlatHwnd);     // queue a WM_PAINT
void PlatGetScreenSize(int *w, int *h);
void PlatGetWindowPosition(PlatHwnd, int *x, int *y);   // screen position of the client area
void PlatGetMousePosition(int *x, int *y);              // client coordinates

// Cursor: arrow, hidden, or the 1x1 transparent "blank" cursor.
enum PlatCursorKind { PLAT_CURSOR_ARROW, PLAT_CURSOR_BLANK, PLAT_CURSOR_NONE };
void PlatSetCursor(PlatCursorKind);

// The default window procedure: what the game does not handle.
PlatLResult PlatDefWindowProc(PlatHwnd, uint32_t message, PlatWParam, PlatLParam);

// The logical DPI of the screen; false when there is no screen to ask
// (headless).  OV_FAKE_DPI=N makes both values N (tests).
bool PlatGetLogicalDpi(int *dpiX, int *dpiY);

// Native handles for the graphics layer.
void *PlatGetSdlWindow(PlatHwnd);
