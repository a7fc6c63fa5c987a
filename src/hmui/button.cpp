// The image button.
#include "hmui/button.h"

#include "base/check.h"
#include "base/debug.h"
#include "base/timer.h"
#include "hmui/hui_format.h"

// Turns mouse events into state changes, picture swaps and callbacks. handleEvent keeps the event
// in current while it calls the handler for the event's type, and the handlers then branch on
// style. They set state and call show, which only points image at the up or down picture. A push
// button takes the focus when pressed and gives it up on release; with a repeat interval, a timer
// clicks through buttonRepeatTick until stopRepeat removes it.
static const char *BUTTON_SOURCE = "button";

[[noreturn]] static void Corrupt(const char *which, int line)
{
    debugPrint("HMUI: %s - Button is corrupted or not properly initialized\n", which);
    FatalError("0", BUTTON_SOURCE, line);
}

HMUIButton::HMUIButton(int32_t st, int32_t px, int32_t py, int32_t left, int32_t top, int32_t right, int32_t bottom,
                       const char *imageName, int32_t upLeft, int32_t upTop, int32_t upRight, int32_t upBottom,
                       int32_t downLeft, int32_t downTop, int32_t downRight, int32_t downBottom, int32_t newId,
                       int32_t v1, intptr_t v2, int32_t interval)
{
    init(st, px, py, left, top, right, bottom, imageName, upLeft, upTop, upRight, upBottom, downLeft, downTop,
         downRight, downBottom, newId, v1, v2, interval);
}

HMUIButton::HMUIButton(const HuiButtonRecord &r)
{
    init(r.style, r.x, r.y, r.rect.left, r.rect.top, r.rect.right, r.rect.bottom, r.texture, r.up.left, r.up.top,
         r.up.right, r.up.bottom, r.down.left, r.down.top, r.down.right, r.down.bottom, r.id, r.value1, r.value2,
         r.repeatInterval);
}

void HMUIButton::init(int32_t st, int32_t px, int32_t py, int32_t left, int32_t top, int32_t right, int32_t bottom,
                      const char *imageName, int32_t upLeft, int32_t upTop, int32_t upRight, int32_t upBottom,
                      int32_t downLeft, int32_t downTop, int32_t downRight, int32_t downBottom, int32_t newId,
                      int32_t v1, intptr_t v2, int32_t interval)
{
    ignoreEvents = 0;
    pressed = 0;
    value1 = v1;
    value2 = v2;
    repeatInterval = interval;
    repeatTimer = 0;
    state = HMUI_BUTTON_UP;
    style = st;
    clickCallback = nullptr;
    current = nullptr;
    x = px;
    y = py;
    // The size comes from the first rectangle, not from the up or down one: left 10 and right 42
    // give a width of 32 even when the up picture is narrower.
    width = right - left;
    height = bottom - top;
    id = newId;
    controlType = HMUI_CONTROL_BUTTON_TYPE;
    upImage = new HMUIImage();
    upImage->init(imageName, upLeft, upTop, upRight, upBottom, px, py);
    downImage = new HMUIImage();
    downImage->init(imageName, downLeft, downTop, downRight, downBottom, px, py);
    // Cut from the up rectangle alone, so hits follow the up picture's shape even while the down
    // picture shows.
    hitMask = upImage->makeHitMask(upLeft, upTop, upRight, upBottom);
    image = upImage;
}

HMUIButton::~HMUIButton()
{
    // image must be one of the button's own two pictures, because exactly those two are deleted
    // below.
    OV_CHECK(upImage == image || downImage == image, "(upImage == image) || (downImage == image)", BUTTON_SOURCE,
             48);
    // The timer holds a raw pointer to this button, so it must be removed before the memory goes.
    stopRepeat();
    if (uiGetFocusedWidget() == this)
        uiPopFocus();
    eventCallback = nullptr;   // buttons never enter the event-widget set
    upImage->release();
    delete upImage;
    downImage->release();
    delete downImage;
    upImage = downImage = nullptr;
    DSBoolMapDestroy(hitMask);
    hitMask = nullptr;
    // image still pointed at one of the pictures just deleted; it is cleared before the base
    // destructor runs.
    image = nullptr;
}

void HMUIButton::show(HMUIImage *which)
{
    image = which;
}

// A repeatTimer of 0 means no timer, so calling this twice, or without a timer, does nothing.
void HMUIButton::stopRepeat()
{
    if (repeatTimer) {
        timerRemove(repeatTimer);
        repeatTimer = 0;
    }
}

// Changes state and look together without firing a callback. A value outside the three states is
// stored but leaves the pictures alone.
void HMUIButton::setState(int32_t s)
{
    state = s;
    switch (s) {
    case HMUI_BUTTON_DOWN:
        show(downImage);
        upImage->setHighlight(0);
        break;
    case HMUI_BUTTON_UP:
        show(upImage);
        upImage->setHighlight(0);
        upImage->setTint(0xFFFFFFFF);
        upImage->setPosition(upImage->x, upImage->y);
        stopRepeat();
        break;
    // There is no third picture: a disabled button shows the up picture with highlight and tint
    // changed, and the HMUI_BUTTON_UP case takes both back.
    case HMUI_BUTTON_DISABLED:
        upImage->setHighlight(1);
        upImage->setTint(0x7F7F7F7F);
        upImage->setPosition(upImage->x, upImage->y);
        show(upImage);
        break;
    default:
        break;
    }
}

void HMUIButton::updatePosition()
{
    PlatPoint p;
    getAbsolutePosition(&p);
    // Both pictures move, so show can swap them later without placing them again.
    downImage->setPosition(p.x, p.y);
    upImage->setPosition(p.x, p.y);
}

bool HMUIButton::hitTest(int32_t px, int32_t py)
{
    int32_t left = x + offsetX, top = y + offsetY;
    if (!pointInRect(px, py, left, top, left + width, top + height))
        return false;
    // Makes the point relative to the button before the mask is read: with x 100, offsetX 20 and
    // px 125, mx is 5.
    int32_t mx = px - left, my = py - top;
    if (!hitMask || mx < 0 || my < 0 || mx >= hitMask->width || my >= hitMask->height)
        return false;   // outside the up picture: no hit
    return DSBoolMapTest(hitMask, mx, my);
}

// current is null outside handleEvent, so the event callback runs only while an event is being
// handled.
void HMUIButton::callback()
{
    if (eventCallback && current)
        eventCallback(this, current, userData);
}

// Needs no event, unlike callback, so the repeat timer can call it too.
void HMUIButton::fireClick()
{
    if (clickCallback)
        clickCallback(this, userData);
}

void buttonRepeatTick(int32_t, void *data)
{
    HMUIButton *button = (HMUIButton *)data;
    if (button->pressed)
        button->fireClick();
}

void HMUIButton::leftMouseDown()
{
    switch (style) {
    case HMUI_BUTTON_TOGGLE:
        if (state == HMUI_BUTTON_DOWN) {
            state = HMUI_BUTTON_UP;
            show(upImage);
            stopRepeat();
        } else if (state == HMUI_BUTTON_UP) {
            state = HMUI_BUTTON_DOWN;
            show(downImage);
        }
        // The state has already flipped, so a click callback that calls getState sees the new one.
        // A disabled toggle neither flips nor clicks.
        if (state != HMUI_BUTTON_DISABLED)
            fireClick();
        break;
    case HMUI_BUTTON_ROLLOVER: break;
    case HMUI_BUTTON_PUSH:
        if (state == HMUI_BUTTON_DISABLED)
            break;
        pressed = 1;
        state = HMUI_BUTTON_DOWN;
        show(downImage);
        uiPushFocus(this);
        if (repeatInterval > 0) {
            // Removes a timer left from an earlier press; otherwise its id would be overwritten
            // and it could no longer be stopped.
            stopRepeat();
            repeatTimer = timerAdd(repeatInterval, 1, buttonRepeatTick, this);
        }
        break;
    default: Corrupt("leftMouseDown", 284);
    }
}

void HMUIButton::leftMouseUp()
{
    switch (style) {
    case HMUI_BUTTON_TOGGLE: break;
    case HMUI_BUTTON_ROLLOVER: fireClick(); break;
    case HMUI_BUTTON_PUSH:
        if (uiGetFocusedWidget() == this) {
            // With an interval of 0 the click comes at the release. With a positive one the
            // timer's ticks make the clicks, so the release adds none.
            bool fire = repeatInterval == 0 && pressed;
            state = HMUI_BUTTON_UP;
            show(upImage);
            stopRepeat();
            // The focus goes before the click: a callback may open a modal dialog that pushes its
            // own focus, and popping afterwards would take that entry instead.
            uiPopFocus();
            if (fire)
                fireClick();
        }
        // Also reached when another widget has the focus, so the timer ends with the release in
        // that case too.
        stopRepeat();
        break;
    default: Corrupt("leftMouseUp", 317);
    }
}

void HMUIButton::rightMouseDown()
{
    if (style < HMUI_BUTTON_TOGGLE || style > HMUI_BUTTON_PUSH)
        Corrupt("rightMouseDown", 338);
    callback();
}

void HMUIButton::rightMouseUp()
{
    if (style < HMUI_BUTTON_TOGGLE || style > HMUI_BUTTON_PUSH)
        Corrupt("rightMouseUp", 361);
}

void HMUIButton::onEnter()
{
    switch (style) {
    case HMUI_BUTTON_TOGGLE: callback(); break;
    case HMUI_BUTTON_ROLLOVER:
        state = HMUI_BUTTON_DOWN;
        show(downImage);
        break;
    case HMUI_BUTTON_PUSH:
        if (uiGetFocusedWidget() == this && uiManager.leftButtonHeld) {
            show(downImage);
            pressed = 1;
        } else {
            callback();
        }
        break;
    default: Corrupt("leftMouseDown", 213);
    }
}

void HMUIButton::onLeave()
{
    switch (style) {
    case HMUI_BUTTON_TOGGLE: callback(); break;
    case HMUI_BUTTON_ROLLOVER: show(upImage); break;
    case HMUI_BUTTON_PUSH:
        if (uiGetFocusedWidget() == this) {
            pressed = 0;
            show(upImage);
        } else {
            callback();
        }
        break;
    default: Corrupt("leftMouseDown", 242);
    }
}

uint8_t HMUIButton::handleEvent(HMUIEvent *e)
{
    if (ignoreEvents)
        return 0;
    current = e;
    uint8_t handled = 1;
    switch (e->type) {
    case HMUI_EVENT_LEFT_DOWN: leftMouseDown(); break;
    case HMUI_EVENT_LEFT_UP: leftMouseUp(); break;
    case HMUI_EVENT_RIGHT_DOWN: rightMouseDown(); break;
    case HMUI_EVENT_RIGHT_UP: rightMouseUp(); break;
    case HMUI_EVENT_ENTER: onEnter(); break;
    case HMUI_EVENT_LEAVE:
        // A leave runs the release code first: a focused push button goes up, stops its timer and
        // pops its focus before onLeave looks at the focus.
        leftMouseUp();
        onLeave();
        break;
    default: handled = 0; break;
    }
    current = nullptr;   // the event lives on the dispatcher's stack
    return handled;
}

void HMUIButton::restore()
{
    upImage->restore();
    downImage->restore();
    // Applies the unchanged state again, so that the picture shown, its highlight and its tint
    // match it once both images are restored.
    setState(state);
}
