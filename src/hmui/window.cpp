// The window.
#include "hmui/window.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "base/check.h"
#include "base/debug.h"
#include "hmui/cursor.h"
#include "hmui/hui.h"
#include "hmui/hui_format.h"
#include "hmui/textbox.h"

// Keeps a window's frame image, title and drag state, and answers the mouse and key events that
// reach it. Every constructor sets neutral defaults first, then fills the window from a file or
// through init, and ends by entering it in uiManager.windowList, from which the destructor removes
// it. The title is an owned copy that the optional strip mirrors, so title changes go through
// setTitle. A drag lasts from a left press to the release or leave and moves the window by the
// pointer's step since the last event.
static const char *WINDOW_SOURCE = "uiwindow";

// The title strip: inside the frame's 2-pixel border, one line of bold text.
static const int32_t TITLE_STRIP_INSET = 2;
static const int32_t TITLE_STRIP_HEIGHT = 20;

void uiAttachToRoot(HMUIWidget *widget)
{
    if (uiManager.root && widget)
        uiManager.root->addChild(widget);
}

// Has to run before init or the file build: setTitle frees the old title and writes to the strip
// if there is one, so both pointers must be null by then.
void HMUIWindow::setDefaults()
{
    controlType = HMUI_CONTROL_WINDOW_TYPE;
    id = -2;
    title = nullptr;
    draggable = neverSet = dragging = raiseOnShow = 0;
    lastX = lastY = 0;
    defaultButton = nullptr;
    titleStrip = nullptr;
}

// The list node holds only a pointer to the window, so the destructor has to take it out again.
// With no list, the window is not entered.
void HMUIWindow::enterWindowList()
{
    if (!uiManager.windowList)
        return;
    HMUIWidget **node = (HMUIWidget **)DSListNewNode(uiManager.windowList, sizeof(HMUIWidget *));
    *node = this;
    DSListAppend(uiManager.windowList, node);
}

HMUIWindow::HMUIWindow(const char *path, HMUIBuildPair *pairs, int32_t count)
{
    setDefaults();
    if (!uiBuildFromFile(path, this, pairs, count)) {
        debugPrint("HMUI: Window failed to initialize\n");
        FatalError("0", WINDOW_SOURCE, 59);
    }
    huiFree();
    enterWindowList();
}

HMUIWindow::HMUIWindow(int32_t newId, int32_t px, int32_t py, int32_t w, int32_t h, const char *imageName,
                       int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t drag, const char *text)
{
    setDefaults();
    init(newId, px, py, w, h, imageName, left, top, right, bottom, drag, text);
}

HMUIWindow::HMUIWindow(const HuiWindowRecord &r)
{
    setDefaults();
    init(r.id, r.x, r.y, r.width, r.height, r.texture, r.rect.left, r.rect.top, r.rect.right, r.rect.bottom,
         r.draggable, r.title);
}

void HMUIWindow::init(int32_t newId, int32_t px, int32_t py, int32_t w, int32_t h, const char *imageName,
                      int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t drag, const char *text)
{
    // Size and position come before setFrame, which reads the width, height and absolute position
    // to build the image.
    width = w;
    height = h;
    x = px;
    y = py;
    id = newId;
    setFrame(imageName, left, top, right, bottom);
    draggable = drag;
    setTitle(text);
    enterWindowList();
}

HMUIWindow::~HMUIWindow()
{
    if (uiGetFocusedWidget() == this)
        uiPopFocus();
    if (uiManager.windowList && !uiManager.disabled)
        for (HMUIWidget **node = (HMUIWidget **)DSListFirst(uiManager.windowList); node;
             node = (HMUIWidget **)DSListNext(node))
            if (*node == this) {
                DSListUnlink(uiManager.windowList, node);
                DSListFreeNode(uiManager.windowList, node);
                // The loop must end here, since its step would read the node just freed.
                break;
            }
    uiFree(title);
    title = nullptr;
}

void HMUIWindow::setFrame(const char *imageName, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (image) {
        image->release();
        delete image;
        image = nullptr;
    }
    // The old image is already gone, so an empty name or "none" leaves the window without a frame.
    if (!imageName || !imageName[0] || strcasecmp(imageName, "none") == 0)
        return;
    PlatPoint p;
    getAbsolutePosition(&p);
    image = new HMUIImage();
    image->initFromFile(imageName, width, height, left, top, right, bottom, p.x, p.y);
}

HMUIWidget *HMUIWindow::show()
{
    hidden = 0;
    if (raiseOnShow)
        setDepth(uiGetMaxDepth());
    // A window needs a parent, for instance from uiAttachToRoot, before it is shown; the caller
    // gets that parent back.
    if (!parent) {
        debugPrint("HMUI: Not properly added to widget hierarchy\n");
        FatalError("0", WINDOW_SOURCE, 130);
    }
    return parent;
}

void HMUIWindow::setTitle(const char *text)
{
    uiFree(title);
    title = text && text[0] ? uiStrDup(text) : nullptr;
    if (titleStrip)
        titleStrip->setText(title ? title : "");
}

void HMUIWindow::showTitleStrip()
{
    if (titleStrip || width <= 2 * TITLE_STRIP_INSET)
        return;
    HuiTextBoxRecord r;
    memset(&r, 0, sizeof r);
    r.x = TITLE_STRIP_INSET;
    r.y = TITLE_STRIP_INSET;
    // The inset comes off both sides: a width of 300 gives a strip of 296.
    int32_t w = width - 2 * TITLE_STRIP_INSET;
    r.display = {0, 0, w, TITLE_STRIP_HEIGHT};
    r.textColour = 0xFFFFFFFF;
    snprintf(r.font, sizeof r.font, "%s", "Arial");
    r.size = 10;
    r.bold = 1;
    r.alignment = HMUI_ALIGN_LEFT_INDENT;
    snprintf(r.texture, sizeof r.texture, "%s", "titlebar.tga");
    r.background = {0, 0, w, TITLE_STRIP_HEIGHT};
    r.id = -1;
    r.parentId = -1;
    titleStrip = new HMUITextBox(r);
    addChild(titleStrip);
    titleStrip->setText(title ? title : "");
}

// The pointer as the toolkit sampled it for this event: a drag follows the
// pointer itself, whichever widget the event climbed from.
static PlatPoint PointerNow(const HMUIEvent *e)
{
    PlatPoint p = {e->x, e->y};
    if (uiManager.cursor)
        uiManager.cursor->getPosition(&p);
    return p;
}

uint8_t HMUIWindow::handleEvent(HMUIEvent *e)
{
    if (hidden)
        return 0;
    // The callback sees the event first, and a nonzero answer ends the handling, so it can keep a
    // drag from starting.
    if (eventCallback && eventCallback(this, e, userData))
        return 1;
    switch (e->type) {
    case HMUI_EVENT_LEFT_DOWN:
        if (draggable) {
            dragging = 1;
            PlatPoint p = PointerNow(e);
            lastX = p.x;
            lastY = p.y;
        }
        return 1;
    case HMUI_EVENT_LEFT_UP: dragging = 0; return 1;
    case HMUI_EVENT_RIGHT_DOWN:
    case HMUI_EVENT_RIGHT_UP: return 1;
    case HMUI_EVENT_MOVE:
        if (dragging && draggable && uiManager.leftButtonHeld) {
            PlatPoint p = PointerNow(e);
            // Moves by the step since the last event: with x 100, lastX 50 and the pointer at 57,
            // x becomes 107. lastX and lastY must then follow, or the next event would add the
            // same step again.
            setPosition(x + p.x - lastX, y + p.y - lastY);
            lastX = p.x;
            lastY = p.y;
        }
        return 1;
    case HMUI_EVENT_LEAVE: dragging = 0; return 0;
    case HMUI_EVENT_KEY_UP:
        if (e->keyCode == 13 && defaultButton) {
            defaultButton->fire();
            return 1;
        }
        return 0;
    default: return 0;
    }
}
