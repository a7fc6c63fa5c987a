// The engine's built-in font: one bitmap font rendered once into a 256 x
// 256 texture, and the small dynamic vertex buffer through which short
// texts, textured screen quads and the fading lines are drawn as
// pre-transformed triangles.
#pragma once
#include <cstdint>

#include "engine/gfx_screen_draw.h"

constexpr int GFX_FONT_GLYPHS = 96;
constexpr int GFX_FONT_VB_VERTICES = 300;
constexpr int GFX_FONT_BATCH_CHARS = 50;

struct GfxGlyph {
    float u0, v0, u1, v1;
};

struct GfxFont {
    int32_t textureId;
    int32_t geometryId;                 // "Font VB" in the geometry bank, -1 without it
    GfxGlyph glyphs[GFX_FONT_GLYPHS];   // codes 32..127
};
extern GfxFont gfxFont;
// "Font VB": the dynamic buffer of 300 screen vertices the texts, screen
// quads and fading lines are written into, held by the geometry bank under
// gfxFont.geometryId; none before the font is made or once the bank it was
// registered in is gone.
IDirect3DVertexBuffer9 *gfxFontVertexBuffer();

// Renders "Arial" 12 pt bold into "GFX Font", makes "Font VB" and records
// the text states 11 and 12.  The error code is 12 while it runs and 0
// when it succeeds.  Called at start-up and again after a device restore.
bool gfxCreateFont();
// Records text state 11 (no depth test) or 12 (depth test) into the
// render-mode table; false without a device or when the device refuses a
// step, the slot then empty.
bool gfxRecordTextState(int slot, bool depthTest);
// Applies a text state unless it is the current block; the cull cache of
// node drawing becomes one-sided, as the block sets it.
bool gfxUseStateBlock(IDirect3DStateBlock9 *block);
// Draws text at (x, y) pixels from the current camera's viewport origin.
// A text longer than 50 characters is cut in place to its first 49: the
// caller passes a buffer it owns, never a literal.
bool gfxDrawText(char *text, float x, float y, uint32_t colour);
// One textured quad in screen pixels at a scene depth (z = 1 - 0.5 / depth;
// a depth at or below 0 gives 0, so z stays within 0..1), white.
bool gfxDrawScreenQuad(int32_t textureId, float x, float y, float depth, float width, float height, float u0,
                       float u1, float v0, float v1);
// The vertex depth of a scene depth, within 0..1.
float gfxScreenDepth(float depth);
// The viewport origin texts are placed from (the current camera's).
void gfxTextOrigin(float *x, float *y);
