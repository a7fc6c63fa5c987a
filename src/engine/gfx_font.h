// The engine's built-in font: one bitmap font rendered once into a 256 x
// 256 texture, and the small dynamic vertex buffer through which short
// texts, textured screen quads and the fading lines are drawn as
// pre-transformed triangles.
#pragma once
#include <cstdint>

constexpr int GFX_FONT_GLYPHS = 96;
constexpr int GFX_FONT_VB_VERTICES = 300;
constexpr int GFX_FONT_BATCH_CHARS = 50;

struct GfxGlyph {
    float u0, v0, u1, v1;
};

struct GfxFont {
    int32_t textureId;
    int32_t geometryId;
    GfxGlyph glyphs[GFX_FONT_GLYPHS];   // codes 32..127
};
extern GfxFont gfxFont;

// The texture of the fading lines (set by the office world's characters).
extern int32_t gfxLineTexture;

// Renders "Arial" 12 pt bold into "GFX Font", makes "Font VB" and records
// the text states 11 and 12.  The error code is 12 while it runs and 0
// when it succeeds.  Called at start-up and again after a device restore.
bool gfxCreateFont();
bool gfxRecordTextState(int slot, bool depthTest);
// Draws text at (x, y) pixels from the current camera's viewport origin.
// A text longer than 50 characters is cut in place to its first 49: the
// caller passes a buffer it owns, never a literal.
bool gfxDrawText(char *text, float x, float y, uint32_t colour);
// One textured quad in screen pixels at a scene depth (z = 1 - 0.5 / depth,
// kept within 0..1), white.
bool gfxDrawScreenQuad(int32_t textureId, float x, float y, float depth, float width, float height, float u0,
                       float u1, float v0, float v1);
// A draw-queue callback: a line 4 pixels wide between two screen points
// (x, y pixels and the depth), fading with depth, its texture scrolling.
bool gfxDrawFadingLine(const float *start, const float *end);
// The viewport origin texts are placed from (the current camera's).
void gfxTextOrigin(float *x, float *y);
