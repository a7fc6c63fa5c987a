// The scroll bar.
#include "hmui/scrollbar.h"

#include <cstring>
#include <strings.h>

#include "base/check.h"
#include "base/debug.h"
#include "hmui/cursor.h"
#include "hmui/hui_format.h"
#include "hmui/textbox.h"

// Keeps a value between two limits and a thumb whose offset along the track stands for it. A value
// set by call or by a press on the track is clamped and then turned into an offset; a drag goes
// the other way, from offset to value. Both directions scale by range and travel, the distance the
// thumb can move, so a change of thumb length has to renew travel before the thumb is placed.
static const char *SCROLLBAR_SOURCE = "scrollbar";

HMUIScrollBar::HMUIScrollBar(const HuiScrollBarRecord &r)
    : orientation(0), minimum(0), maximum(0), value(0), range(0), travel(0), thumbOffset(0), pageStep(0),
      holdOffset(0), thumb(nullptr), trackImage(nullptr), capImage(nullptr), movedCallback(nullptr)
{
    controlType = HMUI_CONTROL_SCROLLBAR_TYPE;
    id = r.id;
    init(r.orientation, r.x, r.y, r.rect.left, r.rect.top, r.rect.right, r.rect.bottom, r.track.left, r.track.top,
         r.track.right, r.track.bottom, r.texture, r.thumb.left, r.thumb.top, r.thumb.right, r.thumb.bottom,
         r.minimum, r.maximum);
}

// Makes a widget with a picture of its own. With a null parent the caller has to add it to the
// tree itself; outImage lends the picture without handing it over.
static HMUIWidget *Part(HMUIWidget *parent, int32_t px, int32_t py, int32_t w, int32_t h, const char *texture,
                        int32_t l, int32_t t, int32_t r, int32_t b, HMUIImage **outImage)
{
    HMUIWidget *part = new HMUIWidget();
    part->setSize(w, h);
    part->x = px;
    part->y = py;
    HMUIImage *im = new HMUIImage();
    im->initFromFile(texture, w, h, l, t, r, b, px, py);
    part->setImage(im);
    if (outImage)
        *outImage = im;
    if (parent)
        parent->addChild(part);
    return part;
}

void HMUIScrollBar::init(int32_t orient, int32_t px, int32_t py, int32_t left, int32_t top, int32_t right,
                         int32_t bottom, int32_t trackLeft, int32_t trackTop, int32_t trackRight, int32_t trackBottom,
                         const char *texture, int32_t thumbLeft, int32_t thumbTop, int32_t thumbRight,
                         int32_t thumbBottom, int32_t lo, int32_t hi)
{
    orientation = orient;
    x = px;
    y = py;
    width = right - left;
    height = bottom - top;
    minimum = lo;
    maximum = hi;
    value = lo;
    range = hi - lo;
    pageStep = hi / 5;
    // The thumb starts as a fifth of the bar, which leaves four fifths to move in: a bar of 200
    // has a thumb of 40 and a travel of 160.
    travel = length() * 4 / 5;
    if (!texture || !texture[0] || strcasecmp(texture, "none") == 0) {
        debugPrint("HMUI: Must specify a texturefile for scrollbars\n");
        FatalError("0", SCROLLBAR_SOURCE, 121);
    }
    trackImage = new HMUIImage();
    trackImage->initFromFile(texture, width, height, trackLeft, trackTop, trackRight, trackBottom, px, py);
    image = trackImage;

    // Two pixels at each end of the thumb's picture go to the caps, so that they keep their shape
    // when the middle is stretched. A horizontal thumb cut from 10 to 50 has its middle from 12 to
    // 48.
    int32_t ml = thumbLeft, mt = thumbTop, mr = thumbRight, mb = thumbBottom;
    if (orientation == HMUI_HORIZONTAL) {
        ml += 2;
        mr -= 2;
    } else {
        mt += 2;
        mb -= 2;
    }
    int32_t tw = orientation == HMUI_HORIZONTAL ? width / 5 : width;
    int32_t th = orientation == HMUI_HORIZONTAL ? height : height / 5;
    thumb = Part(nullptr, 0, 0, tw, th, texture, ml, mt, mr, mb, nullptr);
    thumb->setUserData(this);
    thumb->setEventHandler(scrollBarThumbCallback);
    HMUIWidget *caps[2] = {nullptr, nullptr};
    if (orientation == HMUI_HORIZONTAL) {
        caps[0] = Part(thumb, 0, 0, 2, th, texture, thumbLeft, mt, ml, mb, &capImage);
        caps[1] = Part(thumb, tw - 2, 0, 2, th, texture, mr, mt, thumbRight, mb, nullptr);
    } else if (orientation == HMUI_VERTICAL) {
        caps[0] = Part(thumb, 0, 0, tw, 2, texture, ml, thumbTop, mr, mt, &capImage);
        caps[1] = Part(thumb, 0, th - 2, tw, 2, texture, ml, mb, mr, thumbBottom, nullptr);
    }
    // The end caps are pictures only: a press on one lands on the thumb, so
    // the thumb takes the capture and sees the release of its drag.
    for (HMUIWidget *cap : caps)
        if (cap)
            cap->setEnabled(0);
    addChild(thumb);
}

HMUIScrollBar::~HMUIScrollBar()
{
    if (thumb && uiGetFocusedWidget() == thumb)
        uiPopFocus();
    // The thumb is a child: the base destroys it with its end caps.  It
    // never entered the event-widget set.
    if (thumb)
        thumb->eventCallback = nullptr;
    thumb = nullptr;
    capImage = nullptr;
}

int32_t HMUIScrollBar::getThumbLength() const
{
    return orientation == HMUI_HORIZONTAL ? thumb->getWidth() : thumb->getHeight();
}

// The cap at 0, 0 stays, and the other is known by its nonzero x or y. It must not land on 0, or
// the next call would miss it; the least thumb length of 7 keeps it at 5 or beyond, unless the bar
// itself is shorter.
void scrollBarResizeChild(HMUIWidget *thumb, int32_t newLength)
{
    HMUIWidgetList *kids = thumb->getChildren();
    for (int32_t i = 0; kids && i < kids->count; i++) {
        HMUIWidget *cap = kids->items[i];
        if (cap->x != 0)
            cap->setPosition(newLength - 2, cap->y);
        else if (cap->y != 0)
            cap->setPosition(cap->x, newLength - 2);
    }
}

// Value 25 in 0 to 100 with a travel of 160 gives offset 40. The product is taken in 64 bits so
// that it cannot overflow, and an empty range puts the thumb at the start.
void HMUIScrollBar::placeThumb()
{
    thumbOffset = range != 0 ? (int32_t)((int64_t)(value - minimum) * travel / range) : 0;
    if (orientation == HMUI_HORIZONTAL)
        thumb->setPosition(thumbOffset, thumb->y);
    else
        thumb->setPosition(thumb->x, thumbOffset);
}

// For a bar of 200, 0.25 gives a thumb of 50 and a travel of 150, while 0.01 gives 2, raised to 7.
// The value stays and no callback runs; the thumb just moves to suit the new travel.
void HMUIScrollBar::setThumbFraction(float f)
{
    if (f < 0)
        f = 0;
    if (f > 1)
        f = 1;
    int32_t len = length();
    int32_t thumbLength = (int32_t)(len * f);
    if (thumbLength < 7)
        thumbLength = 7;
    if (thumbLength > len)
        thumbLength = len;
    HMUIImage *im = thumb->getImage();
    if (orientation == HMUI_HORIZONTAL) {
        thumb->setSize(thumbLength, thumb->getHeight());
        if (im)
            im->setWidth(thumbLength);
    } else {
        thumb->setSize(thumb->getWidth(), thumbLength);
        if (im)
            im->setHeight(thumbLength);
    }
    scrollBarResizeChild(thumb, thumbLength);
    travel = len - thumbLength;
    if (travel < 0)
        travel = 0;
    placeThumb();
}

void HMUIScrollBar::fireMoved(int32_t v, void *user)
{
    if (movedCallback)
        movedCallback(this, v, user);
}

void HMUIScrollBar::setValue(int32_t v, uint8_t fire)
{
    if (v == value)
        return;
    // The value is stored before the callback and the thumb placed after it, so a callback that
    // sets the value again still ends with the thumb in the right place.
    value = v < minimum ? minimum : v > maximum ? maximum : v;
    if (fire)
        fireMoved(value, userData);
    placeThumb();
}

void HMUIScrollBar::updatePosition()
{
    PlatPoint p;
    getAbsolutePosition(&p);
    if (trackImage)
        trackImage->setPosition(p.x, p.y);
    if (thumb)
        thumb->updatePosition();
}

// The pointer where the toolkit last sampled it, falling back on the
// event's point.
static PlatPoint PointerOf(const HMUIEvent *e)
{
    PlatPoint p = {e->x, e->y};
    return p;
}

uint8_t HMUIScrollBar::handleEvent(HMUIEvent *e)
{
    if (e->type == HMUI_EVENT_LEFT_DOWN) {
        PlatPoint at;
        thumb->getAbsolutePosition(&at);
        // The press is compared with the thumb's near edge: beyond it the value goes up a page,
        // otherwise down. A maximum of 4 makes the page 0, and the press is then used up without
        // effect.
        int32_t step = along(PointerOf(e)) > along(at) ? pageStep : -pageStep;
        int32_t v = value + step;
        if (v != value) {
            value = v < minimum ? minimum : v > maximum ? maximum : v;
            fireMoved(value, userData);
            placeThumb();
        }
        return 1;
    }
    if (e->type == HMUI_EVENT_LEFT_UP) {
        if (!uiManager.leftButtonHeld)
            uiPopFocusOf(thumb);   // a drag that ended over the track
        return 1;
    }
    return 0;
}

void HMUIScrollBar::restore()
{
    if (trackImage)
        trackImage->restore();
    if (capImage)
        capImage->restore();
}

uint8_t HMUIScrollBar::onThumbEvent(HMUIEvent *e)
{
    switch (e->type) {
    case HMUI_EVENT_LEFT_DOWN:
        if (!uiManager.leftButtonHeld)
            return 0;
        // Remembers where the thumb was gripped, so it does not jump to the pointer: offset 40
        // pressed at 350 gives -310, and a move to 360 gives offset 50.
        holdOffset = thumbOffset - along(PointerOf(e));
        uiPushFocus(thumb);
        thumb->capture = 1;
        uiSetFocusMode(HMUI_FOCUS_MODAL);
        return 1;
    case HMUI_EVENT_LEFT_UP:
        thumb->capture = 0;
        uiPopFocusOf(thumb);
        return 1;
    case HMUI_EVENT_MOVE: {
        if (!uiManager.leftButtonHeld || !thumb->capture)
            return 0;
        int32_t position = along(PointerOf(e)) + holdOffset;
        if (position < 0)
            position = 0;
        if (position > travel)
            position = travel;
        // The thumb is set from the pointer and not by placeThumb, as the value is rounded: with
        // range 100 and travel 160, offset 50 gives value 31, which would put the thumb back at
        // 49.
        thumbOffset = position;
        if (orientation == HMUI_HORIZONTAL)
            thumb->setPosition(position, thumb->y);
        else
            thumb->setPosition(thumb->x, position);
        // A thumb that fills the bar has no travel to divide by, so the value is then the minimum.
        value = travel == 0 ? minimum : minimum + (int32_t)((int64_t)range * position / travel);
        fireMoved(value, userData);
        return 1;
    }
    default: return 0;
    }
}

uint8_t scrollBarThumbCallback(HMUIWidget *, HMUIEvent *event, void *bar)
{
    return static_cast<HMUIScrollBar *>(bar)->onThumbEvent(event);
}
