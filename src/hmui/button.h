// The image button (source "button", control type 1): up and down pictures
// cut from one texture, a pixel-exact hit mask, three behaviours (toggle,
// fire on release, push with optional auto-repeat) and three states.
#pragma once
#include <cstdint>

#include "base/dsboolmap.h"
#include "hmui/widget.h"

// Declares a widget that reacts to mouse events according to its style and reports clicks through
// a callback. handleEvent passes events to the handlers, which change state and the inherited
// image pointer. The button owns upImage, downImage and hitMask and frees them in its destructor;
// image merely points at one of the two pictures.
struct HuiButtonRecord;
struct HMUIButton;

typedef void (*HMUIClickCallback)(HMUIButton *button, void *userData);

enum HMUIButtonStyle : int32_t { HMUI_BUTTON_TOGGLE = 1, HMUI_BUTTON_ROLLOVER = 2, HMUI_BUTTON_PUSH = 3 };
enum HMUIButtonState : int32_t { HMUI_BUTTON_DOWN = 1, HMUI_BUTTON_UP = 2, HMUI_BUTTON_DISABLED = 3 };

struct HMUIButton : HMUIWidget {
    uint8_t ignoreEvents;
    // Set when a push button is pressed; a timer tick clicks only while it is nonzero.
    uint8_t pressed;
    int32_t value1;
    intptr_t value2;
    // Above 0, a held push button clicks from a timer. The timer takes its period at the press, so
    // a later setRepeatInterval leaves a running timer as it is.
    int32_t repeatInterval;
    // The running timer's id, 0 for none.
    int32_t repeatTimer;
    DSBoolMap *hitMask;
    int32_t state;
    int32_t style;
    HMUIImage *upImage;
    HMUIImage *downImage;
    HMUIClickCallback clickCallback;
    // Borrowed from the caller of handleEvent and reset to null before that returns.
    HMUIEvent *current;

    HMUIButton(int32_t style, int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom,
               const char *imageName, int32_t upLeft, int32_t upTop, int32_t upRight, int32_t upBottom,
               int32_t downLeft, int32_t downTop, int32_t downRight, int32_t downBottom, int32_t id, int32_t value1,
               intptr_t value2, int32_t repeatInterval);
    explicit HMUIButton(const HuiButtonRecord &record);
    ~HMUIButton() override;

    void setClickCallback(HMUIClickCallback fn) { clickCallback = fn; }
    void setRepeatInterval(int32_t ticks) { repeatInterval = ticks; }
    void setState(int32_t newState);
    int32_t getState() const { return state; }

    void updatePosition() override;
    bool hitTest(int32_t px, int32_t py) override;
    uint8_t handleEvent(HMUIEvent *event) override;
    void restore() override;
    void fire() override { fireClick(); }
    void fireClick();

    void leftMouseDown();
    void leftMouseUp();
    void rightMouseDown();
    void rightMouseUp();

private:
    void init(int32_t style, int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom,
              const char *imageName, int32_t upLeft, int32_t upTop, int32_t upRight, int32_t upBottom,
              int32_t downLeft, int32_t downTop, int32_t downRight, int32_t downBottom, int32_t id, int32_t value1,
              intptr_t value2, int32_t repeatInterval);
    void show(HMUIImage *which);
    void stopRepeat();
    void callback();
    void onEnter();
    void onLeave();
};

void buttonRepeatTick(int32_t timerId, void *button);
