// The built-in font, texts and screen quads.
#include "engine/gfx_font.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/gfx.h"
#include "engine/gfx_camera.h"
#include "engine/gfx_geometry.h"
#include "engine/gfx_states.h"
#include "engine/gfx_texture.h"
#include "platform/plat_font.h"

GfxFont gfxFont = {TEXTURE_INVALID_ID, -1, {}};

constexpr int GFX_ERROR_FONT = 12;
constexpr int GFX_ERROR_FONT_STREAM = 14;
constexpr int GFX_ERROR_TEXT_STATE = 16;
constexpr int FONT_PAGE = 256;
// Texts ignore the depth buffer; screen quads and fading lines are tested against it.
constexpr int TEXT_SLOT = GFX_MODE_TEXT, TEXT_DEPTH_SLOT = GFX_MODE_TEXT_DEPTH;

// The banks the font's texture and buffer were made in: a device restore
// makes new ones, and every id of the old ones is stale.  (The text states
// live in the render-mode table, which the device release empties.)
static int fontGeneration = -1;
static int fontGeoGeneration = -1;

// Both generations must match before an id is used, because a number from an older bank may name
// something else in the new one.
static bool FontCurrent()
{
    return gfxDevice && fontGeneration == texGeneration() && fontGeoGeneration == geoBankGeneration;
}

IDirect3DVertexBuffer9 *gfxFontVertexBuffer()
{
    return FontCurrent() && gfxFont.geometryId >= 0 ? geoGetVertexBuffer(gfxFont.geometryId) : nullptr;
}

// Screen vertices bypass the device's transforms, so the current camera's viewport corner has to
// be added by hand.
void gfxTextOrigin(float *x, float *y)
{
    *x = gfxCurrentCamera ? (float)gfxCurrentCamera->viewport.X : 0.0f;
    *y = gfxCurrentCamera ? (float)gfxCurrentCamera->viewport.Y : 0.0f;
}

// Skips the apply when the block is already current, which makes it cheap to call before each text
// or quad. That relies on gfxCurrentStateBlock never pointing to a released block.
bool gfxUseStateBlock(IDirect3DStateBlock9 *block)
{
    if (!block)
        return false;
    if (gfxCurrentStateBlock != block) {
        if (!gfxApplyStateBlock(block))
            return false;
    } else if (gfxCullTwoSided && gfxDevice) {
        // a node drawn under this block turned culling off: one-sided again,
        // as the block itself sets it, so the cache below tells the truth
        gfxDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    }
    gfxForgetCullState();
    return true;
}

// Replaces the slot's block. gfxRecordedStates holds the reference that is released here on the
// next recording, while gfxStateBlockTable has the same pointer without a reference of its own.
bool gfxRecordTextState(int slot, bool depthTest)
{
    if (!gfxDevice || (slot != TEXT_SLOT && slot != TEXT_DEPTH_SLOT))
        return false;
    IDirect3DStateBlock9 *&held = gfxRecordedStates[slot];
    if (held) {
        // Direct3D may hand out the freed address again. Were the old pointer left as current,
        // gfxUseStateBlock would take the new block for one already applied.
        if (gfxCurrentStateBlock == held)
            gfxCurrentStateBlock = nullptr;
        held->Release();
        held = nullptr;
    }
    // Cleared before recording, so that a failure below leaves an empty slot and not a released
    // pointer.
    gfxStateBlockTable[slot] = nullptr;
    IDirect3DDevice9 *d = gfxDevice;
    // Up to EndStateBlock the calls are recorded and do not change the device.
    if (D3D_FAILED(d->BeginStateBlock()))
        return false;
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    // Drops pixels whose final alpha is below 8 of 255. The start of a fading line thus vanishes
    // at a depth of about 146 at the latest, shortly before its range of 150.
    d->SetRenderState(D3DRS_ALPHAREF, 8);
    d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    d->SetRenderState(D3DRS_CLIPPING, 1);
    // Quads written for this state must be clockwise on screen.
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    d->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    d->SetRenderState(D3DRS_ZENABLE, depthTest ? D3DZB_TRUE : D3DZB_FALSE);
    d->SetRenderState(D3DRS_STENCILENABLE, 0);
    d->SetRenderState(D3DRS_ANTIALIASEDLINEENABLE, 0);
    d->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    d->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
    d->SetRenderState(D3DRS_POINTSPRITEENABLE, 0);
    d->SetRenderState(D3DRS_POINTSCALEENABLE, 0);
    d->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, 0);
    d->SetRenderState(D3DRS_FOGENABLE, 0);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    // Glyph texels are drawn one to one, so point sampling keeps them sharp.
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, 0);
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    IDirect3DStateBlock9 *block = nullptr;
    if (D3D_FAILED(d->EndStateBlock(&block)) || !block)
        return false;
    DWORD passes = 0;
    if (!gfxSetFVF(GFX_SCREEN_FVF) || D3D_FAILED(d->ValidateDevice(&passes))) {
        // Neither table has the block yet, so it must be released here.
        block->Release();
        return false;
    }
    // the table takes it at once: texts are drawn before the office world
    // records its own modes and fills the table
    held = block;
    gfxStateBlockTable[slot] = block;
    return true;
}

// Builds the glyph texture, the shared vertex buffer and the two text states. It may be called
// again, after a device restore or a failed attempt. The error code is set first and cleared at
// the very end, so an early return leaves a failure on record.
bool gfxCreateFont()
{
    gfxSetErrorCode(GFX_ERROR_FONT);
    if (gfxSimulateFontFailure || !gfxDevice || gfxMaxTextureWidth() < FONT_PAGE)
        return false;
    // what the previous font left: released when it belongs to this bank,
    // forgotten when a restore took the bank away
    if (fontGeneration == texGeneration() && texIsLive(gfxFont.textureId))
        texRelease(gfxFont.textureId);
    gfxFont.textureId = TEXTURE_INVALID_ID;
    if (fontGeoGeneration == geoBankGeneration && gfxFont.geometryId >= 0 && geoGetVertexBuffer(gfxFont.geometryId))
        geoRelease(gfxFont.geometryId);
    gfxFont.geometryId = -1;
    fontGeneration = texGeneration();
    fontGeoGeneration = geoBankGeneration;
    int texture = TEXTURE_INVALID_ID;
    if (!texCreate(FONT_PAGE, FONT_PAGE, 1, "GFX Font", -1, &texture))
        return false;
    // Stored at once, so that if a later step fails the next call finds the texture and releases
    // it.
    gfxFont.textureId = texture;
    // Zeroed, because untouched pixels must become transparent texels.
    uint32_t *dib = (uint32_t *)calloc((size_t)FONT_PAGE * FONT_PAGE, sizeof(uint32_t));
    if (!dib)
        return false;
    PlatFont *font = PlatCreateFont(PlatFontHeightForPoints(12), 700, false, false, "Arial");
    if (!font) {
        free(dib);
        fprintf(stderr, "ostravelle: the engine font cannot be loaded: %s\n", PlatFontLastProblem());
        return false;
    }
    int x = 0, y = 0, x2 = 0, y2 = 0;
    bool fits = true;
    // Packs the characters left to right in rows. Each cell is one pixel wider and higher than its
    // character, which keeps neighbours apart. At x = 250 a character 10 wide would end at 261, so
    // it starts the next row at x = 0 and ends at 11.
    for (int c = 32; c <= 126 && fits; c++) {
        int w = 0, h = 0;
        PlatFontCharExtent(font, (unsigned char)c, &w, &h);
        x2 = x + w + 1;
        y2 = y + h + 1;
        if (x2 > FONT_PAGE) {
            x = 0;
            x2 = w + 1;
            y = y + h + 1;
            y2 = y + h + 1;
            // A row that would pass the bottom of the page makes the whole font fail; no partial
            // font is kept in use.
            if (y2 > FONT_PAGE) {
                fits = false;
                break;
            }
        }
        PlatFontDrawChar(font, dib, FONT_PAGE, FONT_PAGE, x, y, (unsigned char)c);
        gfxFont.glyphs[c - 32] = {(float)x / FONT_PAGE, (float)y / FONT_PAGE, (float)x2 / FONT_PAGE,
                                  (float)y2 / FONT_PAGE};
        x = x2;
    }
    PlatDeleteFont(font);
    if (!fits) {
        free(dib);
        return false;
    }
    // Character 127 gets an empty cell: it draws nothing and moves the text on by 0.
    gfxFont.glyphs[127 - 32] = {(float)x2 / FONT_PAGE, (float)y / FONT_PAGE, (float)x2 / FONT_PAGE,
                                (float)y2 / FONT_PAGE};
    uint16_t *texels = (uint16_t *)texLock(gfxFont.textureId, 0);
    if (!texels) {
        free(dib);
        return false;
    }
    for (int i = 0; i < FONT_PAGE * FONT_PAGE; i++) {
        // The upper four bits of the pixel's lowest byte serve as coverage. They become the alpha
        // of a white texel, so the vertex colour tints the glyph: 0x80 gives 8 and the texel
        // 0x8FFF.
        uint32_t v = (dib[i] >> 4) & 15;
        texels[i] = v == 0 ? 0 : (uint16_t)((v << 12) | 0x0FFF);
    }
    texUnlock(gfxFont.textureId, 0);
    free(dib);
    if (!geoBankReady())
        return false;
    IDirect3DVertexBuffer9 *buffer = gfxCreateScreenBuffer(GFX_FONT_VB_VERTICES);
    if (!buffer)
        return false;
    // the bank owns it from here and gives it back with the device
    int geometryId = -1;
    // If the bank refuses the buffer, this function still owns it and has to release it.
    if (!geoAddVertexBuffer(buffer, GFX_SCREEN_VERTEX_BYTES, "Font VB", &geometryId)) {
        buffer->Release();
        return false;
    }
    gfxFont.geometryId = geometryId;
    if (!gfxRecordTextState(TEXT_SLOT, false) || !gfxRecordTextState(TEXT_DEPTH_SLOT, true))
        return false;
    gfxSetErrorCode(0);
    return true;
}

// The fourth value is the reciprocal w; 1 marks a position already in screen space, with no
// perspective.
static gfxScreenVertex Vertex(float x, float y, float z, uint32_t colour, float u, float v)
{
    return gfxScreenVertex{x, y, z, 1.0f, colour, u, v};
}

// Two triangles of the rectangle (x, y) - (x + w, y + h) at depth z, in
// the vertex order the engine has always written.
static void WriteQuad(gfxScreenVertex *q, float x, float y, float w, float h, float z, uint32_t colour, float u0,
                      float u1, float v0, float v1)
{
    // The half pixel lines texel centres up with pixel centres, which Direct3D 9 puts at whole
    // coordinates. Without it point sampling could pick neighbouring texels.
    q[0] = Vertex(x - 0.5f, y + h - 0.5f, z, colour, u0, v1);
    q[1] = Vertex(x - 0.5f, y - 0.5f, z, colour, u0, v0);
    q[2] = Vertex(x + w - 0.5f, y + h - 0.5f, z, colour, u1, v1);
    q[3] = Vertex(x + w - 0.5f, y - 0.5f, z, colour, u1, v0);
    q[4] = Vertex(x + w - 0.5f, y + h - 0.5f, z, colour, u1, v1);
    q[5] = Vertex(x - 0.5f, y - 0.5f, z, colour, u0, v0);
}

// The text must be writable: one longer than GFX_FONT_BATCH_CHARS is cut in place to one character
// less than that. x and y count from the current camera's viewport corner.
bool gfxDrawText(char *text, float x, float y, uint32_t colour)
{
    IDirect3DStateBlock9 *block = gfxDevice ? gfxGetStateBlock(TEXT_SLOT) : nullptr;
    if (!block)
        return false;
    if (!gfxUseStateBlock(block)) {
        gfxSetErrorCode(GFX_ERROR_TEXT_STATE);
        return false;
    }
    IDirect3DVertexBuffer9 *fontBuffer = gfxFontVertexBuffer();
    if (!FontCurrent() || !texIsLive(gfxFont.textureId))
        return false;
    if (!fontBuffer) {
        gfxSetErrorCode(GFX_ERROR_FONT_STREAM);
        return false;
    }
    if (!text)
        return false;
    if (strlen(text) > GFX_FONT_BATCH_CHARS)
        text[GFX_FONT_BATCH_CHARS - 1] = 0;
    float ox, oy;
    gfxTextOrigin(&ox, &oy);
    x += ox;
    y += oy;
    gfxScreenVertex *v = gfxLockScreenBuffer(fontBuffer);
    if (!v)
        return false;
    int written = 0;
    for (const unsigned char *p = (const unsigned char *)text; *p; p++) {
        // Skipped characters, line breaks among them, take no room, so a text stays on one line.
        if (*p < 32 || *p > 127)
            continue;
        const GfxGlyph &g = gfxFont.glyphs[*p - 32];
        // The cell's size in pixels, recovered from its texture fractions. The width includes the
        // spare pixel, which becomes the gap before the next character.
        float W = (g.u1 - g.u0) * FONT_PAGE, H = (g.v1 - g.v0) * FONT_PAGE;
        WriteQuad(v + written * 6, x, y, W, H, 0.9f, colour, g.u0, g.u1, g.v0, g.v1);
        x += W;
        // Reached by a text that fills the batch exactly. The buffer is drawn and locked again,
        // and the closing draw is then skipped because nothing new was written.
        if (++written == GFX_FONT_BATCH_CHARS) {
            gfxUnlockScreenBuffer(fontBuffer);
            if (!gfxDrawScreenTriangles(fontBuffer, gfxFont.textureId, D3DPT_TRIANGLELIST, 2 * written))
                return false;
            written = 0;
            v = gfxLockScreenBuffer(fontBuffer);
            if (!v)
                return false;
        }
    }
    gfxUnlockScreenBuffer(fontBuffer);
    if (written > 0 && !gfxDrawScreenTriangles(fontBuffer, gfxFont.textureId, D3DPT_TRIANGLELIST, 2 * written))
        return false;
    return true;
}

float gfxScreenDepth(float depth)
{
    // a depth at or below 0 (a point at or behind the eye) would divide by
    // 0 or give z above 1
    float z = depth > 0 ? 1.0f - 0.5f / depth : 0.0f;
    // Depth 0.5 gives 0, 1 gives 0.5 and 10 gives 0.95. The 0.5 equals the near distance
    // gfxSetDefaults sets, so the values come close to those the main projection leaves in the
    // depth buffer.
    return z < 0 ? 0 : z > 1 ? 1 : z;
}

// Unlike gfxDrawText this adds no viewport corner, so x and y are pixels of the render target. It
// borrows the font's vertex buffer and fails while the font is stale, even though the texture is
// the caller's.
bool gfxDrawScreenQuad(int32_t textureId, float x, float y, float depth, float w, float h, float u0, float u1,
                       float v0, float v1)
{
    IDirect3DStateBlock9 *block = gfxDevice ? gfxGetStateBlock(TEXT_DEPTH_SLOT) : nullptr;
    if (!block || !gfxUseStateBlock(block))
        return false;
    IDirect3DVertexBuffer9 *fontBuffer = gfxFontVertexBuffer();
    if (!texIsLive(textureId) || !fontBuffer)
        return false;
    gfxScreenVertex *v = gfxLockScreenBuffer(fontBuffer);
    if (!v)
        return false;
    // White leaves the texture's own colours and alpha unchanged.
    WriteQuad(v, x, y, w, h, gfxScreenDepth(depth), 0xFFFFFFFF, u0, u1, v0, v1);
    gfxUnlockScreenBuffer(fontBuffer);
    return gfxDrawScreenTriangles(fontBuffer, textureId, D3DPT_TRIANGLELIST, 2);
}
