// The toolkit's mouse pointer (source "cursor"): one image drawn at the
// mouse position less its hot point, and the pointer position that every
// mouse event and the pick ray use, sampled once a frame.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/plat_types.h"

struct HMUIImage;

struct HMUICursor {
    uint8_t hidden;
    int32_t hotX, hotY;
    int32_t mouseX, mouseY;
    HMUIImage *image;

    static void *operator new(size_t size);
    static void operator delete(void *block);
    HMUICursor();

    // The hot point must lie inside the image (fatal otherwise).
    void setImage(HMUIImage *newImage, int32_t hx, int32_t hy);
    void setTextEntry() { hidden = 1; }
    void clearTextEntry() { hidden = 0; }
    // Samples the pointer: its position in the game window's client area.
    void update();
    void getPosition(PlatPoint *out) const;
    void draw();
};
