// The built-in font, texts, screen quads and fading lines.
#include "engine/gfx_font.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/draw_device.h"
#include "engine/gfx.h"
#include "platform/plat_font.h"

GfxFont gfxFont = {DD_TEXTURE_INVALID_ID, -1, {}};
int32_t gfxLineTexture = DD_TEXTURE_INVALID_ID;

constexpr int GFX_ERROR_FONT = 12;
constexpr int GFX_ERROR_FONT_STREAM = 14;
constexpr int GFX_ERROR_TEXT_STATE = 16;
constexpr int FONT_PAGE = 256;

static float lineScroll = 0;

// LEAST BODY until the camera is wired in: the viewport starts at the
// window's top-left.
void gfxTextOrigin(float *x, float *y)
{
    *x = 0;
    *y = 0;
}

bool gfxRecordTextState(int slot, bool depthTest)
{
    if (!ddDeviceReady())
        return false;
    return ddRecordState(depthTest ? DD_STATE_TEXT_DEPTH : (slot == DD_STATE_TEXT_DEPTH ? DD_STATE_TEXT_DEPTH : DD_STATE_TEXT));
}

bool gfxCreateFont()
{
    gfxSetErrorCode(GFX_ERROR_FONT);
    if (gfxSimulateFontFailure || !ddDeviceReady() || ddMaxTextureWidth() < FONT_PAGE)
        return false;
    if (gfxFont.textureId >= 0)
        ddTextureRelease(gfxFont.textureId);
    if (gfxFont.geometryId >= 0)
        ddVertexBufferRelease(gfxFont.geometryId);
    gfxFont.geometryId = -1;
    gfxFont.textureId = ddTextureCreate("GFX Font", FONT_PAGE, FONT_PAGE, DD_TEXTURE_KIND_A4R4G4B4);
    if (gfxFont.textureId < 0)
        return false;
    uint32_t *dib = (uint32_t *)calloc((size_t)FONT_PAGE * FONT_PAGE, sizeof(uint32_t));
    if (!dib)
        return false;
    PlatFont *font = PlatCreateFont(PlatFontHeightForPoints(12), 700, false, false, "Arial");
    if (!font) {
        free(dib);
        return false;
    }
    int x = 0, y = 0, x2 = 0, y2 = 0;
    bool fits = true;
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
    gfxFont.glyphs[127 - 32] = {(float)x2 / FONT_PAGE, (float)y / FONT_PAGE, (float)x2 / FONT_PAGE,
                                (float)y2 / FONT_PAGE};
    uint16_t *texels = (uint16_t *)ddTextureLock(gfxFont.textureId);
    if (!texels) {
        free(dib);
        return false;
    }
    for (int i = 0; i < FONT_PAGE * FONT_PAGE; i++) {
        uint32_t v = (dib[i] >> 4) & 15;
        texels[i] = v == 0 ? 0 : (uint16_t)((v << 12) | 0x0FFF);
    }
    ddTextureUnlock(gfxFont.textureId);
    free(dib);
    gfxFont.geometryId = ddVertexBufferCreate("Font VB", GFX_FONT_VB_VERTICES * DD_VERTEX_BYTES);
    if (gfxFont.geometryId < 0)
        return false;
    if (!gfxRecordTextState(DD_STATE_TEXT, false) || !gfxRecordTextState(DD_STATE_TEXT_DEPTH, true))
        return false;
    gfxSetErrorCode(0);
    return true;
}

static DDVertex Vertex(float x, float y, float z, uint32_t colour, float u, float v)
{
    return DDVertex{x, y, z, 1.0f, colour, u, v};
}

bool gfxDrawText(char *text, float x, float y, uint32_t colour)
{
    if (!ddDeviceReady() || !ddStateRecorded(DD_STATE_TEXT))
        return false;
    if (!ddApplyState(DD_STATE_TEXT)) {
        gfxSetErrorCode(GFX_ERROR_TEXT_STATE);
        return false;
    }
    if (gfxFont.textureId < 0)
        return false;
    if (gfxFont.geometryId < 0) {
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
    DDVertex *v = (DDVertex *)ddVertexBufferLock(gfxFont.geometryId);
    if (!v)
        return false;
    int written = 0;
    for (const unsigned char *p = (const unsigned char *)text; *p; p++) {
        if (*p < 32 || *p > 127)
            continue;
        const GfxGlyph &g = gfxFont.glyphs[*p - 32];
        float W = (g.u1 - g.u0) * FONT_PAGE, H = (g.v1 - g.v0) * FONT_PAGE;
        DDVertex *q = v + written * 6;
        q[0] = Vertex(x - 0.5f, y + H - 0.5f, 0.9f, colour, g.u0, g.v1);
        q[1] = Vertex(x - 0.5f, y - 0.5f, 0.9f, colour, g.u0, g.v0);
        q[2] = Vertex(x + W - 0.5f, y + H - 0.5f, 0.9f, colour, g.u1, g.v1);
        q[3] = Vertex(x + W - 0.5f, y - 0.5f, 0.9f, colour, g.u1, g.v0);
        q[4] = Vertex(x + W - 0.5f, y + H - 0.5f, 0.9f, colour, g.u1, g.v1);
        q[5] = Vertex(x - 0.5f, y - 0.5f, 0.9f, colour, g.u0, g.v0);
        x += W;
        if (++written == GFX_FONT_BATCH_CHARS) {
            ddVertexBufferUnlock(gfxFont.geometryId);
            if (!ddDraw(gfxFont.geometryId, gfxFont.textureId, 2 * written, 0))
                return false;
            written = 0;
            v = (DDVertex *)ddVertexBufferLock(gfxFont.geometryId);
            if (!v)
                return false;
        }
    }
    ddVertexBufferUnlock(gfxFont.geometryId);
    if (written > 0 && !ddDraw(gfxFont.geometryId, gfxFont.textureId, 2 * written, 0))
        return false;
    return true;
}

static float ScreenDepth(float depth)
{
    float z = depth > 0 ? 1.0f - 0.5f / depth : 0.0f;
    return z < 0 ? 0 : z > 1 ? 1 : z;
}

bool gfxDrawScreenQuad(int32_t textureId, float x, float y, float depth, float w, float h, float u0, float u1,
                       float v0, float v1)
{
    if (!ddDeviceReady() || !ddStateRecorded(DD_STATE_TEXT_DEPTH) || !ddApplyState(DD_STATE_TEXT_DEPTH))
        return false;
    int tw, th;
    if (!ddTextureGetSize(textureId, &tw, &th) || gfxFont.geometryId < 0)
        return false;
    DDVertex *v = (DDVertex *)ddVertexBufferLock(gfxFont.geometryId);
    if (!v)
        return false;
    float z = ScreenDepth(depth);
    const uint32_t white = 0xFFFFFFFF;
    v[0] = Vertex(x - 0.5f, y + h - 0.5f, z, white, u0, v1);
    v[1] = Vertex(x - 0.5f, y - 0.5f, z, white, u0, v0);
    v[2] = Vertex(x + w - 0.5f, y + h - 0.5f, z, white, u1, v1);
    v[3] = Vertex(x + w - 0.5f, y - 0.5f, z, white, u1, v0);
    v[4] = Vertex(x + w - 0.5f, y + h - 0.5f, z, white, u1, v1);
    v[5] = Vertex(x - 0.5f, y - 0.5f, z, white, u0, v0);
    ddVertexBufferUnlock(gfxFont.geometryId);
    return ddDraw(gfxFont.geometryId, textureId, 2, 0);
}

bool gfxDrawFadingLine(const float *start, const float *end)
{
    if (!ddDeviceReady() || !ddStateRecorded(DD_STATE_TEXT_DEPTH) || !ddApplyState(DD_STATE_TEXT_DEPTH))
        return false;
    int tw, th;
    if (!ddTextureGetSize(gfxLineTexture, &tw, &th) || gfxFont.geometryId < 0)
        return false;
    // the normal of the line in the screen plane, 2 pixels long each way
    float dx = start[0] - end[0], dy = start[1] - end[1];
    float nx = dy, ny = -dx, length = std::sqrt(nx * nx + ny * ny);
    if (length > 0) {
        nx = nx / length * 2;
        ny = ny / length * 2;
    }
    lineScroll += 0.005f;
    if (lineScroll > 0.5f)
        lineScroll -= 0.5f;
    float s = lineScroll;
    auto alpha = [](float depth, float range) {
        float a = 1.0f - depth / range;
        return (uint32_t)(255.0f * (a > 0 ? a : 0));
    };
    uint32_t c0 = (alpha(start[2], 150) << 24) | 0xFFFFFF, c1 = (alpha(end[2], 100) << 24) | 0xFFFFFF;
    float z0 = ScreenDepth(start[2]), z1 = ScreenDepth(end[2]);
    DDVertex *v = (DDVertex *)ddVertexBufferLock(gfxFont.geometryId);
    if (!v)
        return false;
    v[0] = Vertex(start[0] + nx, start[1] + ny, z0, c0, s, 1);
    v[1] = Vertex(start[0] - nx, start[1] - ny, z0, c0, s, 0);
    v[2] = Vertex(end[0] + nx, end[1] + ny, z1, c1, s + 0.5f, 1);
    v[3] = Vertex(end[0] - nx, end[1] - ny, z1, c1, s + 0.5f, 0);
    v[4] = Vertex(end[0] + nx, end[1] + ny, z1, c1, s + 0.5f, 1);
    v[5] = Vertex(start[0] - nx, start[1] - ny, z0, c0, s, 0);
    ddVertexBufferUnlock(gfxFont.geometryId);
    return ddDraw(gfxFont.geometryId, gfxLineTexture, 2, 0);
}
