// Images (source "image"): a screen quad textured from a rectangle of a
// texture, a text image in a cache page, a thick polyline or a filled
// strip, drawn with pre-transformed vertices in the UI state block and
// clipped by the draw context the widget tree hands down.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/dsboolmap.h"
#include "platform/plat_gfx.h"
#include "platform/plat_types.h"

struct HMUITextDesc;

enum HMUIImageKind : int32_t {
    HMUI_IMAGE_UNSET = 0,
    HMUI_IMAGE_QUAD_TYPE = 1,
    HMUI_IMAGE_TEXT_TYPE = 2,
    HMUI_IMAGE_LINES_TYPE = 3,
    HMUI_IMAGE_STRIP_TYPE = 5,
};

// The colour that becomes transparent when a UI texture loads.
enum : uint32_t { HMUI_COLOUR_KEY = 0xFFFBE7E7 };

struct HMUIDrawContext {
    uint8_t clipped;
    int32_t srcOffsetX, srcOffsetY;   // cut away at the left and top
    PlatPoint screenPt;               // the widget's unclipped top-left on screen
    int32_t width, height;            // visible size
    PlatRect rect;                    // the clip rectangle on screen
    float uLeft, uRight, vTop, vBottom;   // the visible part as fractions of the widget

    void init();
};

struct HMUIImage {
    int32_t kind;
    char *name;
    int32_t x, y;
    PlatPoint cachePos;
    PlatRect srcRect;          // current source rectangle
    PlatRect cropInsets;
    PlatRect srcInsets;
    PlatRect initialSrcRect;
    int32_t areaWidth, areaHeight;
    int32_t width, height;
    uint8_t highlight;
    uint32_t tint;
    float uLeft, uRight, vTop, vBottom;
    uint32_t colour;
    int32_t primitiveCount;
    int32_t textureId;
    int32_t textureGeneration;   // the texture bank textureId belongs to
    IDirect3DVertexBuffer9 *vertexBuffer;   // 4 screen vertices, or the line points
    HMUITextDesc *textDesc;
    PlatPoint *points;
    int32_t pointCount;
    uint8_t cropped;
    uint32_t serial;           // creation number: orders images of equal depth

    static void *operator new(size_t size);
    static void operator delete(void *block);
    HMUIImage() { setDefaults(); }

    void setDefaults();
    void init(const char *imageName, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t px,
              int32_t py);
    void initFromFile(const char *imageName, int32_t w, int32_t h, int32_t left, int32_t top, int32_t right,
                      int32_t bottom, int32_t px, int32_t py);
    void initText(HMUITextDesc *desc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t px,
                  int32_t py);
    void initLines(int32_t count, const PlatPoint *pts, uint32_t lineColour, int32_t px, int32_t py,
                   int32_t lineKind);
    void release();
    void loadTexture();
    void createVertexBuffer();
    void setLines(int32_t count, const PlatPoint *pts, uint32_t lineColour);
    void setPosition(int32_t px, int32_t py);
    void setColour(uint32_t c) { colour = c; }
    void setTint(uint32_t c) { tint = c; colour = c; }
    void setWidth(int32_t w) { width = w; }
    void setHeight(int32_t h) { height = h; }
    void setHighlight(uint8_t on) { highlight = on; }
    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }
    // Screen insets; 1, or -1 when nothing of the source remains, -2 when
    // nothing of the screen size remains (the image then unchanged).
    int crop(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void undoCrop();
    // A bit for every texel of the texture rectangle, cleared where the
    // texel is transparent: alpha 0, or the colour R 251, G 0, B 231.
    DSBoolMap *makeHitMask(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void renderText(HMUITextDesc *desc);
    void restoreText();
    void restore();
    void draw(const HMUIDrawContext &context);

    static void createStateBlock();
    // Gives the UI state block back to the device (uiShutdown).
    static void releaseStateBlock();
};

// The UI state block (none before createStateBlock, or after the device it
// was recorded on went away).
IDirect3DStateBlock9 *uiStateBlock();

void pixelRectToUV(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width, int32_t height,
                   float out[4]);
void uvRectToPixels(const float uv[4], int32_t width, int32_t height, PlatRect *out);
