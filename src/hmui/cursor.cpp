// The toolkit's mouse pointer.
#include "hmui/cursor.h"

#include "base/check.h"
#include "hmui/image.h"
#include "hmui/ui_manager.h"
#include "platform/plat_window.h"

// Draws the pointer picture at the mouse. draw calls update first, so the picture uses a fresh
// sample, while getPosition returns what the last update stored.
static const char *CURSOR_SOURCE = "cursor";

void *HMUICursor::operator new(size_t size) { return uiAlloc(size); }
void HMUICursor::operator delete(void *block) { uiFree(block); }

// Starts hidden: draw does nothing until clearTextEntry is called and an image is set.
HMUICursor::HMUICursor() : hidden(1), hotX(0), hotY(0), mouseX(0), mouseY(0), image(nullptr) {}

void HMUICursor::setImage(HMUIImage *newImage, int32_t hx, int32_t hy)
{
    // A null image counts as 0 by 0, so no hot point passes the checks below and setImage cannot
    // be used to remove the picture.
    int32_t w = newImage ? newImage->getWidth() : 0, h = newImage ? newImage->getHeight() : 0;
    OV_CHECK(hx >= 0, "hotPoint.x >= 0", CURSOR_SOURCE, 85);
    OV_CHECK(hx < w, "hotPoint.x < width", CURSOR_SOURCE, 86);
    OV_CHECK(hy >= 0, "hotPoint.y >= 0", CURSOR_SOURCE, 87);
    OV_CHECK(hy < h, "hotPoint.y < height", CURSOR_SOURCE, 88);
    image = newImage;
    hotX = hx;
    hotY = hy;
}

// The platform keeps the pointer in client coordinates already: the
// screen position less the client origin.
void HMUICursor::update()
{
    int x = 0, y = 0;
    PlatGetMousePosition(&x, &y);
    mouseX = x;
    mouseY = y;
}

void HMUICursor::getPosition(PlatPoint *out) const
{
    out->x = mouseX;
    out->y = mouseY;
}

void HMUICursor::draw()
{
    if (hidden || !image)
        return;
    update();
    // Puts the hot point on the mouse: mouseX 200 and hotX 5 place the image at 195.
    image->setPosition(mouseX - hotX, mouseY - hotY);
    HMUIDrawContext context;
    context.init();
    image->draw(context);
}
