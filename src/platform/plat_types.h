// Win32-shaped message and key values shared by the shell and the widget
// toolkit.  The numbers are the Win32 ones so the game code reads as written.
#pragma once
#include <cstdint>

typedef struct PlatWindow *PlatHwnd;   // opaque: the one game window
typedef uintptr_t PlatWParam;
typedef intptr_t PlatLParam;
typedef intptr_t PlatLResult;

struct PlatMsg {
    PlatHwnd hwnd;
    uint32_t message;
    PlatWParam wParam;
    PlatLParam lParam;
    uint32_t time;      // PlatGetTicks() when queued
    int32_t ptX, ptY;   // mouse position in client coordinates
};

struct PlatPoint { int32_t x, y; };
struct PlatRect { int32_t left, top, right, bottom; };

// Messages
enum : uint32_t {
    WM_NULL = 0x0000,
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_SETFOCUS = 0x0007,
    WM_KILLFOCUS = 0x0008,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_ERASEBKGND = 0x0014,
    WM_ACTIVATEAPP = 0x001C,
    WM_SETCURSOR = 0x0020,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_SYSCHAR = 0x0106,
    WM_COMMAND = 0x0111,
    WM_TIMER = 0x0113,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_MOUSEWHEEL = 0x020A,
    WM_USER = 0x0400,
    // Our own: a second instance asked this one to raise its window.
    WM_APP_RAISE = 0x8001,
};

// Virtual keys
enum : uint32_t {
    VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D,
    VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12, VK_PAUSE = 0x13,
    VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
    VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24,
    VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
    VK_INSERT = 0x2D, VK_DELETE = 0x2E,
    VK_F1 = 0x70, VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7, VK_F8, VK_F9, VK_F10, VK_F11, VK_F12,
    VK_OEM_2 = 0xBF,   // '/?' key
    VK_PACKET = 0xE7,  // a key down that only carries a character (injected text)
};

// Mouse key state bits in wParam of mouse messages
enum : uint32_t { MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002, MK_SHIFT = 0x0004, MK_CONTROL = 0x0008, MK_MBUTTON = 0x0010 };

inline int32_t PlatLoWord(PlatLParam l) { return (int16_t)(l & 0xFFFF); }
inline int32_t PlatHiWord(PlatLParam l) { return (int16_t)((l >> 16) & 0xFFFF); }
inline PlatLParam PlatMakeLParam(int32_t lo, int32_t hi) { return (PlatLParam)(((uint32_t)(uint16_t)lo) | ((uint32_t)(uint16_t)hi << 16)); }
