// The tool tip: a small window with centred text and a filled triangular
// pointer to an anchor point; never hit by the mouse.
#pragma once
#include <cstdint>

#include "hmui/widget.h"

struct HMUIWindow;
struct HMUITextBox;

enum HMUIToolTipSide : int32_t {
    HMUI_TIP_NONE = 0,
    HMUI_TIP_BELOW = 1,
    HMUI_TIP_RIGHT = 2,
    HMUI_TIP_ABOVE = 3,
    HMUI_TIP_LEFT = 4,
};

struct HMUIToolTip : HMUIWidget {
    int32_t unused[2];
    uint32_t textHash;
    int32_t anchorX, anchorY;
    int32_t side;
    HMUIWindow *window;
    HMUIWidget *pointer;
    PlatPoint points[3];

    HMUIToolTip(const char *text, int32_t ignored, int32_t x, int32_t y, int32_t anchorX, int32_t anchorY,
                int32_t width);
    // side: in, the side kept from before (0 none); out, the side chosen.
    HMUIToolTip(const char *text, int32_t ignored, int32_t x, int32_t y, int32_t anchorX, int32_t anchorY,
                int32_t width, int32_t *side);
    ~HMUIToolTip() override;

private:
    void build(const char *text, int32_t x, int32_t y, int32_t anchorX, int32_t anchorY, int32_t width,
               int32_t *side);
};
