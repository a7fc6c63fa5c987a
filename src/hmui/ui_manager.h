// The UI manager (source "hmui"): the one record of the widget toolkit -
// the UI area, the root, the widget under the mouse, the focus stack and
// its focus mode, the tool-tip list, the "UI" memory pool, the text-image
// cache and the cursor - and the events made from window messages.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/dslist.h"
#include "platform/plat_types.h"

struct HMUIWidget;
struct HMUICursor;
struct HMUIImageCache;

// The toolkit's display modes (the engine has display modes of its own).
enum HMUIDisplayMode : int32_t {
    HMUI_DISPLAY_800X600 = 1,
    HMUI_DISPLAY_1024X768 = 2,
    HMUI_DISPLAY_1280X1024 = 3,
};

enum HMUIFocusMode : int32_t {
    HMUI_FOCUS_NORMAL = 1,
    HMUI_FOCUS_POP_ON_LEFT_RELEASE = 2,
    HMUI_FOCUS_POP_ON_PRESS = 3,
    HMUI_FOCUS_MODAL = 4,
};

enum HMUIEventType : uint32_t {
    HMUI_EVENT_NONE = 0,
    HMUI_EVENT_LEFT_DOWN = 1,
    HMUI_EVENT_LEFT_UP = 2,
    HMUI_EVENT_RIGHT_DOWN = 3,
    HMUI_EVENT_RIGHT_UP = 4,
    HMUI_EVENT_MOVE = 5,
    HMUI_EVENT_ENTER = 6,
    HMUI_EVENT_LEAVE = 7,
    HMUI_EVENT_KEY_DOWN = 8,
    HMUI_EVENT_KEY_UP = 9,
    HMUI_EVENT_CHAR = 10,
};

enum HMUIEventCategory : uint32_t { HMUI_CATEGORY_NONE = 0, HMUI_CATEGORY_KEYBOARD = 1, HMUI_CATEGORY_MOUSE = 2 };

struct HMUIEvent {
    uint32_t type;
    int32_t x, y;          // UI pixels; moved into a widget's own coordinates as the event climbs
    uint32_t category;
    uint32_t repeat;       // low word of the long parameter (keyboard)
    uint8_t doubleClick;
    uint8_t character;
    uint32_t keyCode;

    void clear();
    // The event of a window message; mouse events take the cursor position
    // sampled at the last frame (not the message's point), clamped to the
    // UI area.  Left presses and releases set and clear the held byte.
    void fromMessage(uint32_t message, PlatWParam wParam, PlatLParam lParam);
    // Subtracts the positions (with offsets) of the widget and its ancestors.
    void toLocal(HMUIWidget *widget);
};

// One entry of the focus stack: the widget and the focus mode that was in
// force when it was pushed, which popping it restores.
struct HMUIFocusEntry {
    HMUIWidget *widget;
    int32_t modeBefore;
};

struct HMUIManager {
    PlatRect uiRect;
    HMUIWidget *root;
    HMUIWidget *hover;
    DSList *windowList;
    DSList *toolTipList;
    int32_t pool;                  // the "UI" pool; -2 for none
    HMUIImageCache *textCache;
    HMUICursor *cursor;
    uint8_t leftButtonHeld;
    int32_t focusMode;
    PlatHwnd gameWindow;
    int32_t displayMode;
    uint8_t active;
    uint8_t disabled;
    DSList *focusStack;            // of HMUIFocusEntry, top first
};
extern HMUIManager uiManager;

// Starts the toolkit: the UI area of the display mode (others are fatal),
// the "UI" pool, the root, the lists, the cursor, the text-image cache and
// the UI state block; then active.
void uiInit(PlatHwnd gameWindow, int32_t displayMode);
// Disables the toolkit and releases the "UI" pool with every widget in it.
void uiShutdown();
bool uiIsActive();
bool uiIsDisabled();
// Draws the tree from the root, then the cursor.
void uiDraw();
// After a device reset: the cache's pages, the font pages, the whole tree,
// the UI state block.
void uiRestore();

void uiSetFocusMode(int32_t mode);
int32_t uiGetFocusMode();
HMUIWidget *uiGetFocusedWidget();
void uiPushFocus(HMUIWidget *widget);
// Removes the top entry and restores the focus mode kept with it (1 when
// the stack empties); the number of entries left (0, mode unchanged, when
// it was empty or the toolkit is disabled).
int uiPopFocus();
int uiFocusDepth();

void uiGetClientOrigin(PlatPoint *point);
void uiGetClientRect(PlatRect *rect);

// Tool tips: registered by the tool-tip widget (its text hash and anchor),
// detached and deleted 100 ticks later when removed.
struct HMUIToolTipEntry {
    HMUIWidget *widget;
    uint32_t textHash;
    int32_t anchorX, anchorY;
};
void uiAddToolTip(HMUIWidget *widget, const char *text, int32_t anchorX, int32_t anchorY);
void uiRemoveAllToolTips();
HMUIWidget *uiFindToolTip(const char *text);
void uiRemoveToolTipAt(int32_t x, int32_t y);
int uiToolTipCount();
// Whether the widget is a tool tip still registered (not yet removed).
bool uiToolTipListed(const HMUIWidget *widget);

// Blocks of the "UI" pool, every byte 0xCC.
void *uiAlloc(size_t size);
void *uiRealloc(void *block, size_t size);
void uiFree(void *block);

bool pointInRect(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom);
void rectIntersect(const PlatRect *a, const PlatRect *b, PlatRect *out);
void uiSetRect(int32_t left, int32_t top, int32_t right, int32_t bottom, PlatRect *out);
uint16_t colourTo4444(uint32_t argb);

// Routes an event: keyboard to the focused widget or the event widgets,
// mouse to the widget under the pointer (or the capturing one) by the
// focus mode; handled or not.
uint8_t uiDispatchEvent(HMUIEvent *event);

// A text box that is being edited when a press arrives: the control
// registers how to commit it (the text box's commitEdit(1)).
typedef void (*HMUICommitEditFn)(HMUIWidget *textBox);
extern HMUICommitEditFn uiCommitEditHook;
