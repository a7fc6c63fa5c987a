// The scroll bar (source "scrollbar", control type 4): an integer value
// between a minimum and a maximum shown by a stretched track and a
// draggable thumb with fixed 2-pixel end caps; clicks on the track page
// by a fifth of the maximum.
#pragma once
#include <cstdint>

#include "hmui/widget.h"

struct HuiScrollBarRecord;
struct HMUIScrollBar;

typedef void (*HMUIScrollCallback)(HMUIScrollBar *bar, int32_t value, void *userData);

enum HMUIOrientation : int32_t { HMUI_VERTICAL = 0, HMUI_HORIZONTAL = 1 };

struct HMUIScrollBar : HMUIWidget {
    int32_t orientation;
    int32_t minimum, maximum, value;
    int32_t range;
    int32_t travel;
    int32_t thumbOffset;
    int32_t pageStep;
    int32_t holdOffset;
    HMUIWidget *thumb;
    HMUIImage *trackImage;
    HMUIImage *capImage;
    HMUIScrollCallback movedCallback;

    explicit HMUIScrollBar(const HuiScrollBarRecord &record);
    ~HMUIScrollBar() override;

    void init(int32_t orientation, int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom,
              int32_t trackLeft, int32_t trackTop, int32_t trackRight, int32_t trackBottom, const char *texture,
              int32_t thumbLeft, int32_t thumbTop, int32_t thumbRight, int32_t thumbBottom, int32_t minimum,
              int32_t maximum);
    void setThumbFraction(float f);
    void setValue(int32_t v, uint8_t fire);
    int32_t getValue() const { return value; }
    int32_t getTravel() const { return travel; }
    int32_t getThumbLength() const;
    void setMovedCallback(HMUIScrollCallback fn) { movedCallback = fn; }

    void updatePosition() override;
    uint8_t handleEvent(HMUIEvent *event) override;
    void restore() override;
    void fireMoved(int32_t v, void *user);
    uint8_t onThumbEvent(HMUIEvent *event);

private:
    int32_t length() const { return orientation == HMUI_HORIZONTAL ? width : height; }
    int32_t along(const PlatPoint &p) const { return orientation == HMUI_HORIZONTAL ? p.x : p.y; }
    void placeThumb();
};

uint8_t scrollBarThumbCallback(HMUIWidget *thumb, HMUIEvent *event, void *bar);
void scrollBarResizeChild(HMUIWidget *thumb, int32_t newLength);
