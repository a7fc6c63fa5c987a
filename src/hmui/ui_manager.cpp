// The UI manager: start and stop, drawing and restoring the tree, focus,
// tool tips, the "UI" pool, and routing events to widgets.
#include "hmui/ui_manager.h"

#include <cstdlib>
#include <cstring>

#include "base/check.h"
#include "base/debug.h"
#include "base/dshash.h"
#include "base/mem.h"
#include "hmui/catalog.h"
#include "hmui/cursor.h"
#include "hmui/font.h"
#include "hmui/image.h"
#include "hmui/imagecache.h"
#include "hmui/widget.h"
#include "platform/plat_window.h"

// Keeps the toolkit's shared state in uiManager and runs the widget tree from it. uiInit sets up
// the pool, root, lists and cursor and has to come before drawing and events; uiShutdown tears
// them down. A window message becomes an HMUIEvent in fromMessage, and uiDispatchEvent sends keys
// to the focused widget and mouse events to the widget under the pointer. The focus stack and its
// mode steer that choice, and a press also clears the tool tips and commits a text box being
// edited.
static const char *HMUI_SOURCE = "hmui";

// The pool starts as invalid, which lets uiShutdown skip the releases when uiInit has not run.
HMUIManager uiManager = {{0, 0, 0, 0}, nullptr, nullptr, nullptr, nullptr, HM_MEM_INVALID_POOL_ID, nullptr,
                         nullptr, 0, HMUI_FOCUS_NORMAL, nullptr, 0, 0, 0, nullptr};
// Set by the text box constructors, so it has to be tested for null before a call.
HMUICommitEditFn uiCommitEditHook = nullptr;

void uiInit(PlatHwnd gameWindow, int32_t displayMode)
{
    uiManager.gameWindow = gameWindow;
    uiManager.displayMode = displayMode;
    switch (displayMode) {
    case HMUI_DISPLAY_800X600: uiSetRect(0, 0, 800, 600, &uiManager.uiRect); break;
    case HMUI_DISPLAY_1024X768: uiSetRect(0, 0, 1024, 768, &uiManager.uiRect); break;
    case HMUI_DISPLAY_1280X1024: uiSetRect(0, 0, 1280, 1024, &uiManager.uiRect); break;
    default:
        debugPrint("HMUI: Invalid Display Mode\n");
        FatalError("0", HMUI_SOURCE, 79);
    }
    uiManager.active = 0;
    uiManager.disabled = 0;
    uiManager.hover = nullptr;
    uiManager.leftButtonHeld = 0;
    uiManager.focusMode = HMUI_FOCUS_NORMAL;
    // The pool comes before the lists, which allocate from it through uiAlloc.
    uiManager.pool = memCreatePool("UI");
    uiManager.root = new HMUIWidget();
    uiManager.root->setSize(uiManager.uiRect.right, uiManager.uiRect.bottom);
    uiManager.windowList = DSListCreate(uiAlloc, uiFree);
    uiManager.toolTipList = DSListCreate(uiAlloc, uiFree);
    uiManager.focusStack = DSListCreate(uiAlloc, uiFree);
    uiManager.cursor = new HMUICursor();
    uiManager.textCache = imageCacheCreate(4);
    HMUIImage::createStateBlock();
    // Set last, so that uiDispatchEvent refuses events until everything above exists.
    uiManager.active = 1;
}

void uiShutdown()
{
    // The tree, the catalogue's images, the text pages and the state block
    // hold device buffers and textures: they are given back while the
    // lists they use still stand, before the pool goes.
    if (uiManager.pool != HM_MEM_INVALID_POOL_ID && !uiManager.disabled) {
        widgetDeletePending();
        if (uiManager.root) {
            HMUIWidget *root = uiManager.root;
            // Cleared before the delete, so that code run by the destructors finds no root. The
            // focus stack must still stand here, because text boxes look at it as they go.
            uiManager.root = nullptr;
            delete root;
        }
        catalogFree();
        imageCacheRestore();
        HMUIImage::releaseStateBlock();
    }
    uiManager.disabled = 1;
    catalogForget();   // its memory goes with the pool
    fontForgetAll();
    widgetForgetAll();
    if (uiManager.pool != HM_MEM_INVALID_POOL_ID) {
        memDestroyPool(uiManager.pool);
        uiManager.pool = HM_MEM_INVALID_POOL_ID;
    }
    uiManager.root = uiManager.hover = nullptr;
    // The lists lived in the pool, so their pointers are just cleared.
    uiManager.windowList = uiManager.toolTipList = uiManager.focusStack = nullptr;
    uiManager.cursor = nullptr;
    uiManager.textCache = nullptr;
}

bool uiIsActive() { return uiManager.active != 0; }
bool uiIsDisabled() { return uiManager.disabled != 0; }

void uiDraw()
{
    if (!uiManager.root || uiManager.disabled)
        return;
    HMUIDrawContext context;
    context.init();
    uiManager.root->draw(context);
    if (uiManager.cursor) {
        uiManager.cursor->update();
        uiManager.cursor->draw();
    }
}

// The order matters: the text cache and fonts are renewed before the tree, whose text boxes render
// their text again in restore.
void uiRestore()
{
    if (!uiManager.root || uiManager.disabled)
        return;
    imageCacheRestore();
    fontRebuildAll();
    uiManager.root->restore();
    HMUIImage::createStateBlock();
}

void uiSetFocusMode(int32_t mode) { uiManager.focusMode = mode; }
int32_t uiGetFocusMode() { return uiManager.focusMode; }

HMUIWidget *uiGetFocusedWidget()
{
    if (uiManager.disabled || !uiManager.focusStack)
        return nullptr;
    HMUIFocusEntry *top = (HMUIFocusEntry *)DSListFirst(uiManager.focusStack);
    return top ? top->widget : nullptr;
}

// A widget already on top is not pushed twice, so one pop is enough to release it. The mode is
// saved with the entry; callers set their new mode after the push.
void uiPushFocus(HMUIWidget *widget)
{
    if (uiManager.disabled || !uiManager.focusStack)
        return;
    if (uiGetFocusedWidget() == widget)
        return;
    HMUIFocusEntry *entry = (HMUIFocusEntry *)DSListNewNode(uiManager.focusStack, sizeof(HMUIFocusEntry));
    entry->widget = widget;
    entry->modeBefore = uiManager.focusMode;
    DSListPushFront(uiManager.focusStack, entry);
}

// Returns how many entries remain. If a window is pushed in normal mode and sets modal, and a box
// is then pushed and sets pop on press, the first pop restores modal and returns 1, the second
// restores normal and returns 0.
int uiPopFocus()
{
    OV_CHECK(uiManager.focusStack != nullptr, "focusStack != NULL", HMUI_SOURCE, 231);
    if (uiManager.disabled)
        return 0;
    HMUIFocusEntry *top = (HMUIFocusEntry *)DSListFirst(uiManager.focusStack);
    if (!top)
        return 0;
    // Read before the node holding it is freed.
    int32_t restored = top->modeBefore;
    DSListUnlink(uiManager.focusStack, top);
    DSListFreeNode(uiManager.focusStack, top);
    int left = DSListCount(uiManager.focusStack);
    uiManager.focusMode = left == 0 ? HMUI_FOCUS_NORMAL : restored;
    return left;
}

int uiFocusDepth() { return uiManager.focusStack ? DSListCount(uiManager.focusStack) : 0; }

// Uses the platform's game window if uiInit was given none, and 0, 0 if there is no window at all.
void uiGetClientOrigin(PlatPoint *point)
{
    int x = 0, y = 0;
    PlatHwnd window = uiManager.gameWindow ? uiManager.gameWindow : PlatGetGameWindow();
    if (window)
        PlatGetWindowPosition(window, &x, &y);
    point->x = x;
    point->y = y;
}

void uiGetClientRect(PlatRect *rect)
{
    PlatPoint origin;
    uiGetClientOrigin(&origin);
    int w = PLAT_CLIENT_WIDTH, h = PLAT_CLIENT_HEIGHT;
    PlatHwnd window = uiManager.gameWindow ? uiManager.gameWindow : PlatGetGameWindow();
    if (window)
        PlatGetClientSize(window, &w, &h);
    uiSetRect(origin.x, origin.y, origin.x + w, origin.y + h, rect);
}

// Keeps a hash of the text, not the text, so the caller's string may go away afterwards. New
// entries go to the front, and searches therefore meet the newest tip first.
void uiAddToolTip(HMUIWidget *widget, const char *text, int32_t anchorX, int32_t anchorY)
{
    if (!uiManager.toolTipList)
        return;
    HMUIToolTipEntry *entry = (HMUIToolTipEntry *)DSListNewNode(uiManager.toolTipList, sizeof(HMUIToolTipEntry));
    entry->widget = widget;
    entry->textHash = DSHashElfHash(text ? text : "");
    entry->anchorX = anchorX;
    entry->anchorY = anchorY;
    DSListPushFront(uiManager.toolTipList, entry);
}

// Takes the widget out of the tree at once but leaves its deletion for later, since this can run
// inside uiDispatchEvent while pointers to widgets are still in use there.
static void DetachAndDeleteLater(HMUIWidget *widget)
{
    if (widget->parent)
        widget->parent->removeChild(widget);
    uiDeleteLater(widget);
}

void uiRemoveAllToolTips()
{
    if (!uiManager.toolTipList || uiManager.disabled)
        return;
    for (HMUIToolTipEntry *e = (HMUIToolTipEntry *)DSListFirst(uiManager.toolTipList); e;
         e = (HMUIToolTipEntry *)DSListNext(e))
        DetachAndDeleteLater(e->widget);
    DSListRemoveAll(uiManager.toolTipList);
}

// Compares hashes alone, so two texts with the same hash count as the same tip. Null is treated as
// an empty text.
HMUIWidget *uiFindToolTip(const char *text)
{
    if (!uiManager.toolTipList)
        return nullptr;
    uint32_t hash = DSHashElfHash(text ? text : "");
    for (HMUIToolTipEntry *e = (HMUIToolTipEntry *)DSListFirst(uiManager.toolTipList); e;
         e = (HMUIToolTipEntry *)DSListNext(e))
        if (e->textHash == hash)
            return e->widget;
    return nullptr;
}

// Removes the first tip whose anchor is less than 90 away on both axes: for an anchor at 100, 100
// the point 189, 150 matches and 190, 100 does not.
void uiRemoveToolTipAt(int32_t x, int32_t y)
{
    if (!uiManager.toolTipList)
        return;
    for (HMUIToolTipEntry *e = (HMUIToolTipEntry *)DSListFirst(uiManager.toolTipList); e;
         e = (HMUIToolTipEntry *)DSListNext(e))
        if (abs(e->anchorX - x) < 90 && abs(e->anchorY - y) < 90) {
            DetachAndDeleteLater(e->widget);
            DSListUnlink(uiManager.toolTipList, e);
            DSListFreeNode(uiManager.toolTipList, e);
            // The loop cannot go on from a freed node, so it ends with the first match.
            return;
        }
}

bool uiToolTipListed(const HMUIWidget *widget)
{
    if (!uiManager.toolTipList || !widget)
        return false;
    for (HMUIToolTipEntry *e = (HMUIToolTipEntry *)DSListFirst(uiManager.toolTipList); e;
         e = (HMUIToolTipEntry *)DSListNext(e))
        if (e->widget == widget)
            return true;
    return false;
}

int uiToolTipCount() { return uiManager.toolTipList ? DSListCount(uiManager.toolTipList) : 0; }

void *uiAlloc(size_t size)
{
    void *block = memAlloc(uiManager.pool, size);
    // New memory holds 0xCC bytes, not zeros, so callers must set each field they later read.
    if (block)
        memset(block, 0xCC, size);
    return block;
}

void *uiRealloc(void *block, size_t size) { return memRealloc(block, uiManager.pool, size); }
void uiFree(void *block)
{
    if (block)
        memFree(block);
}

// The right and bottom edges lie outside, so adjoining rectangles do not share a point.
bool pointInRect(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return left <= x && x < right && top <= y && y < bottom;
}

// Rectangles that do not meet give an inverted result, such as left 20 and right 10 for 0..10 and
// 20..30; callers have to test for that.
void rectIntersect(const PlatRect *a, const PlatRect *b, PlatRect *out)
{
    out->left = a->left > b->left ? a->left : b->left;
    out->top = a->top > b->top ? a->top : b->top;
    out->right = a->right < b->right ? a->right : b->right;
    out->bottom = a->bottom < b->bottom ? a->bottom : b->bottom;
}

void uiSetRect(int32_t left, int32_t top, int32_t right, int32_t bottom, PlatRect *out)
{
    OV_CHECK(out != nullptr, "rect != NULL", HMUI_SOURCE, 377);
    out->left = left;
    out->top = top;
    out->right = right;
    out->bottom = bottom;
}

// Scales each channel from 0..255 to 0..15, rounding down, so 254 gives 14. 0xFF0D3146 becomes
// 0xF024: 255 gives 15, 13 gives 0, 49 gives 2 and 70 gives 4.
uint16_t colourTo4444(uint32_t argb)
{
    uint32_t a = ((argb >> 24) & 0xFF) * 15 / 255, r = ((argb >> 16) & 0xFF) * 15 / 255;
    uint32_t g = ((argb >> 8) & 0xFF) * 15 / 255, b = (argb & 0xFF) * 15 / 255;
    return (uint16_t)((a << 12) | (r << 8) | (g << 4) | b);
}

void HMUIEvent::clear() { memset(this, 0, sizeof *this); }

// Fills the event from a window message and tracks the left button in uiManager as a side effect.
// A message not listed leaves the event zeroed.
void HMUIEvent::fromMessage(uint32_t message, PlatWParam w, PlatLParam l)
{
    clear();
    bool mouse = true;
    switch (message) {
    case WM_KEYDOWN: type = HMUI_EVENT_KEY_DOWN; mouse = false; keyCode = (uint32_t)w; repeat = (uint32_t)(l & 0xFFFF); break;
    case WM_KEYUP: type = HMUI_EVENT_KEY_UP; mouse = false; keyCode = (uint32_t)w; repeat = (uint32_t)(l & 0xFFFF); break;
    case WM_CHAR: type = HMUI_EVENT_CHAR; mouse = false; character = (uint8_t)(w & 0xFF); repeat = (uint32_t)(l & 0xFFFF); break;
    case WM_MOUSEMOVE: type = HMUI_EVENT_MOVE; break;
    case WM_LBUTTONDOWN: type = HMUI_EVENT_LEFT_DOWN; uiManager.leftButtonHeld = 1; break;
    case WM_LBUTTONUP: type = HMUI_EVENT_LEFT_UP; uiManager.leftButtonHeld = 0; break;
    // Windows sends this in place of the second button press, so it has to count as a press too.
    case WM_LBUTTONDBLCLK: type = HMUI_EVENT_LEFT_DOWN; doubleClick = 1; uiManager.leftButtonHeld = 1; break;
    case WM_RBUTTONDOWN: type = HMUI_EVENT_RIGHT_DOWN; break;
    case WM_RBUTTONUP: type = HMUI_EVENT_RIGHT_UP; break;
    case WM_RBUTTONDBLCLK: type = HMUI_EVENT_RIGHT_DOWN; doubleClick = 1; break;
    default: return;
    }
    if (!mouse) {
        category = HMUI_CATEGORY_KEYBOARD;
        return;
    }
    category = HMUI_CATEGORY_MOUSE;
    PlatPoint p = {0, 0};
    if (uiManager.cursor)
        uiManager.cursor->getPosition(&p);
    // The position comes from the toolkit's cursor, not from the message, and is held inside the
    // screen: with a width of 1024 the largest x is 1023, which pointInRect still accepts.
    int32_t maxX = uiManager.uiRect.right - 1, maxY = uiManager.uiRect.bottom - 1;
    x = p.x < 0 ? 0 : p.x > maxX ? maxX : p.x;
    y = p.y < 0 ? 0 : p.y > maxY ? maxY : p.y;
}

// Subtracts the position and offset of the widget and each ancestor, changing the event in place.
// For a box at 30 in a window at 100, with no offsets, x 150 becomes 20.
void HMUIEvent::toLocal(HMUIWidget *widget)
{
    for (HMUIWidget *w = widget; w; w = w->parent) {
        x -= w->x + w->offsetX;
        y -= w->y + w->offsetY;
    }
}

// The modal test: with a focused widget, a widget outside its subtree
// gets nothing.
static HMUIWidget *ModalFilter(HMUIWidget *target)
{
    HMUIWidget *focused = uiGetFocusedWidget();
    if (uiManager.focusMode == HMUI_FOCUS_MODAL && focused && target && !focused->contains(target))
        return nullptr;
    return target;
}

uint8_t uiDispatchEvent(HMUIEvent *event)
{
    if (!uiManager.active || !uiManager.root || !event)
        return 0;
    // Taken before the focus is popped below, because the commit further down still needs the
    // widget that was being edited.
    HMUIWidget *focused = uiGetFocusedWidget();
    if (event->category == HMUI_CATEGORY_KEYBOARD) {
        if (focused)
            return focused->handleEvent(event);
        return uiManager.root->dispatchToEventWidgets(event);
    }
    if (event->category != HMUI_CATEGORY_MOUSE)
        return 0;

    HMUIWidget *old = uiManager.hover;
    HMUIWidget *target;
    // A widget holding the mouse capture keeps getting events after the pointer has left it.
    if (old && old->hasMouseCapture())
        target = old;
    else
        target = uiManager.root->findWidgetAt(event->x, event->y);
    uiManager.hover = target;

    switch (uiManager.focusMode) {
    case HMUI_FOCUS_POP_ON_LEFT_RELEASE:
        if (event->type == HMUI_EVENT_LEFT_UP) {
            uiPopFocus();
            target = ModalFilter(target);   // the mode and top the pop restored
        }
        break;
    case HMUI_FOCUS_POP_ON_PRESS:
        if (event->type == HMUI_EVENT_LEFT_DOWN || event->type == HMUI_EVENT_RIGHT_DOWN) {
            uiPopFocus();
            // The pop may bring back a modal window beneath, so the target is tested against the
            // restored focus.
            target = ModalFilter(target);
        }
        break;
    case HMUI_FOCUS_MODAL:
        target = ModalFilter(target);
        break;
    default:
        break;
    }

    if (event->type == HMUI_EVENT_LEFT_DOWN || event->type == HMUI_EVENT_RIGHT_DOWN) {
        uiRemoveAllToolTips();
        // The commit must come before the target handles the press: if that is an editable box,
        // beginEdit empties the shared key buffer and the typed text would be lost.
        if (focused && focused->controlType == HMUI_CONTROL_TEXTBOX_TYPE && uiCommitEditHook)
            uiCommitEditHook(focused);
    }

    // The old widget hears of the leave before the new one hears of the enter. Both events carry
    // position 0, 0, so handlers cannot use their coordinates.
    if (target != old) {
        HMUIEvent edge;
        if (old) {
            edge.clear();
            edge.type = HMUI_EVENT_LEAVE;
            edge.category = HMUI_CATEGORY_MOUSE;
            old->handleEvent(&edge);
        }
        if (target) {
            edge.clear();
            edge.type = HMUI_EVENT_ENTER;
            edge.category = HMUI_CATEGORY_MOUSE;
            target->handleEvent(&edge);
        }
    }
    return target ? target->handleEvent(event) : 0;
}
