// The tool tip.
#include "hmui/tooltip.h"

#include <cstdlib>

#include "base/check.h"
#include "base/dshash.h"
#include "hmui/catalog.h"
#include "hmui/font.h"
#include "hmui/textbox.h"
#include "hmui/ui_manager.h"
#include "hmui/window.h"

// Builds a window with centred text and a triangle pointing at an anchor, attaches them to the
// root and lists the tip with the UI manager. Both constructors go through build, which sizes the
// text box, keeps the window on the screen, picks the side facing the anchor and sets the
// triangle's corners. The tip's own rectangle spans window and anchor, and both are placed
// relative to it.
static const char *TOOLTIP_SOURCE = "tooltip";

HMUIToolTip::HMUIToolTip(const char *text, int32_t, int32_t px, int32_t py, int32_t ax, int32_t ay, int32_t w)
{
    int32_t side0 = 0;
    build(text, px, py, ax, ay, w, &side0);
}

HMUIToolTip::HMUIToolTip(const char *text, int32_t, int32_t px, int32_t py, int32_t ax, int32_t ay, int32_t w,
                         int32_t *sideInOut)
{
    int32_t side0 = 0;
    // A null pointer means no side is kept and the chosen one is not reported back.
    build(text, px, py, ax, ay, w, sideInOut ? sideInOut : &side0);
}

static int32_t Max3(int32_t a, int32_t b, int32_t c)
{
    int32_t m = a > b ? a : b;
    return m > c ? m : c;
}

void HMUIToolTip::build(const char *text, int32_t px, int32_t py, int32_t ax, int32_t ay, int32_t w,
                        int32_t *sideInOut)
{
    unused[0] = unused[1] = 0;
    anchorX = ax;
    anchorY = ay;
    window = nullptr;
    pointer = nullptr;
    if (!text)
        text = "";
    if (w < 40)
        w = 40;
    HMUIFont *font = uiGetFont("Arial", 11, 0, 0, 0);
    int32_t lines = font->countLines(text, w - 20);
    // HMUITextBox checks for 1 to 25 lines, so the count is clamped first.
    lines = lines < 1 ? 1 : lines > 25 ? 25 : lines;
    HMUITextBox *box = new HMUITextBox(10, 15, font, w - 20, HMUI_ALIGN_CENTRE, lines);
    box->setText(text);
    PlatRect frame = {0, 0, 0, 0};
    char texture[HMUI_CATALOG_NAME] = "";
    if (!catalogGetEntry("window.tga", &frame, texture))
        FatalError("0", TOOLTIP_SOURCE, 60);
    int32_t H = box->getHeight() + 20;
    // The tip stays on the screen: one that would run past the right edge
    // moves left, one that would run past the bottom moves up, over its
    // anchor where there is room (so that it does not cover the pointer).
    const PlatRect &screen = uiManager.uiRect;
    if (screen.right > screen.left && px + w > screen.right)
        px = screen.right - w > screen.left ? screen.right - w : screen.left;
    // On a 600 high screen a tip with H 60 at py 570 moves to 540. An anchor at 560 would then be
    // covered, so py becomes 560 - 60 - 12 = 488.
    if (screen.bottom > screen.top && py + H > screen.bottom) {
        py = screen.bottom - H > screen.top ? screen.bottom - H : screen.top;
        if (ay >= py && ay < py + H && ay - H - 12 >= screen.top)
            py = ay - H - 12;
    }
    window = new HMUIWindow(-1, 0, 0, w, H, texture, frame.left, frame.top, frame.right, frame.bottom, 0, "GORP");
    window->addChild(box);

    // The top left corner is the smaller of tip and anchor. With px 100, ax 60 and w 200, x is 60,
    // the width 240 and the window's offset t 40.
    int32_t minX = px < ax ? px : ax, minY = py < ay ? py : ay;
    x = minX;
    y = minY;
    width = Max3(w, ax - minX, w + px - minX);
    height = Max3(H, ay - minY, H + py - minY);
    int32_t t = px - ax > 0 ? px - ax : 0, u = py - ay > 0 ? py - ay : 0;
    window->x = t;
    window->y = u;

    // How far the anchor lies outside the window on each axis, 0 when it is within that span.
    int32_t dx = ax < px ? ax - px : ax > px + w ? ax - px - w : 0;
    int32_t dy = ay < py ? ay - py : ay > py + H ? ay - py - H : 0;
    // Shifts the distances by 2 in favour of the side kept from before, so a small move does not
    // flip the pointer: dx 11 and dy 10 would give right, but a kept below makes dx 9 and stays
    // below.
    switch (*sideInOut) {
    case HMUI_TIP_BELOW: dx = dx > 0 ? (dx > 2 ? dx - 2 : 0) : dx < 0 ? (dx < -2 ? dx + 2 : 0) : 2; break;
    case HMUI_TIP_RIGHT: dx = dx > 0 ? dx + 2 : dx < 0 ? dx - 2 : -2; break;
    case HMUI_TIP_LEFT: dy = dy > 0 ? (dy > 2 ? dy - 2 : 0) : dy < 0 ? (dy < -2 ? dy + 2 : 0) : 2; break;
    default: break;
    }
    PlatPoint a = {ax - minX, ay - minY};
    int32_t side = HMUI_TIP_NONE;
    if (abs(dx) < dy) {
        points[0] = {t + (int32_t)(0.3 * w), u + H - 2};
        points[1] = {t + (int32_t)(0.7 * w), u + H - 2};
        points[2] = a;
        side = HMUI_TIP_BELOW;
    } else if (dx >= abs(dy) && !(dx == 0 && dy == 0)) {
        points[0] = {t + w - 6, u + (int32_t)(0.3 * H)};
        points[1] = a;
        points[2] = {t + w - 6, u + (int32_t)(0.7 * H)};
        side = HMUI_TIP_RIGHT;
    } else if (dy < -abs(dx)) {
        points[0] = {t + (int32_t)(0.3 * w), u + 2};
        points[1] = {t + (int32_t)(0.7 * w), u + 2};
        points[2] = a;
        side = HMUI_TIP_ABOVE;
    } else if (-dx >= abs(dy) && dx != -abs(dy)) {
        points[0] = {t + 6, u + (int32_t)(0.3 * H)};
        points[1] = a;
        points[2] = {t + 6, u + (int32_t)(0.7 * H)};
        side = HMUI_TIP_LEFT;
    } else {
        // Three equal points make a triangle without area, so no pointer shows.
        points[0] = points[1] = points[2] = {t, u};
    }
    *sideInOut = side;
    this->side = side;

    pointer = new HMUIWidget();
    pointer->setSize(width, height);
    pointer->alwaysDraw = 0;
    HMUIImage *strip = new HMUIImage();
    strip->initLines(3, points, 0xAAAAAAAA, x, y, HMUI_IMAGE_STRIP_TYPE);
    pointer->setImage(strip);
    addChild(window);
    addChild(pointer);
    uiAttachToRoot(this);
    setDepth(uiGetMaxDepth() + 1);
    // The same hash that uiAddToolTip stores for lookup by text.
    textHash = DSHashElfHash(text);
    enabled = 0;
    uiAddToolTip(this, text, ax, ay);
}

// Detaches from the tree but leaves the manager's list alone; the uiRemove functions drop the list
// entry themselves.
HMUIToolTip::~HMUIToolTip()
{
    hidden = 1;
    if (parent)
        parent->removeChild(this);
}
