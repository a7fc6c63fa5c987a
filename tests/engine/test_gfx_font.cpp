// The built-in font: glyph table, texts in batches, screen quads and the
// fading line, drawn through the software device.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/draw_device.h"
#include "engine/gfx.h"
#include "engine/gfx_font.h"

namespace {

class BuiltinText : public ::testing::Test {
protected:
    void SetUp() override
    {
        ddSimulateNoDevice(false);
        gfxSimulateFontFailure = false;
        ASSERT_TRUE(gfxCreateFont());
        ddClearFrame(0xFF000000);
        ddResetCounters();
    }
    float Width(const char *text)
    {
        float w = 0;
        for (const char *p = text; *p; p++)
            if (*p >= 32)
                w += (gfxFont.glyphs[*p - 32].u1 - gfxFont.glyphs[*p - 32].u0) * 256;
        return w;
    }
    float Height() { return (gfxFont.glyphs['H' - 32].v1 - gfxFont.glyphs['H' - 32].v0) * 256; }
};

}  // namespace

TEST_F(BuiltinText, CreationSetsTheErrorCode)
{
    EXPECT_EQ(gfxGetErrorCode(), 0);
    gfxSimulateFontFailure = true;
    EXPECT_FALSE(gfxCreateFont());
    EXPECT_EQ(gfxGetErrorCode(), 12);
    gfxSimulateFontFailure = false;
    EXPECT_TRUE(gfxCreateFont()) << "again on a restore";
    EXPECT_EQ(gfxGetErrorCode(), 0);
    // the glyph table: left to right, rows within the page, 127 of no width
    for (int c = 33; c <= 126; c++) {
        const GfxGlyph &g = gfxFont.glyphs[c - 32];
        EXPECT_GT(g.u1, g.u0) << c;
        EXPECT_LE(g.u1, 1.0f) << c;
        EXPECT_LE(g.v1, 1.0f) << c;
    }
    EXPECT_EQ(gfxFont.glyphs[95].u0, gfxFont.glyphs[95].u1);
}

TEST_F(BuiltinText, HelloLightsPixelsOnlyInsideItsGlyphBoxes)
{
    char text[] = "Hello 123";
    ASSERT_TRUE(gfxDrawText(text, 10, 20, 0xFFFFFFFF));
    float right = 10 + Width(text), bottom = 20 + Height();
    int lit = 0;
    for (int y = 0; y < 80; y++)
        for (int x = 0; x < 200; x++)
            if (ddFramePixel(x, y) != 0xFF000000u) {
                lit++;
                EXPECT_TRUE(x >= 9 && x <= right && y >= 19 && y <= bottom) << x << "," << y;
            }
    EXPECT_GT(lit, 50);
    // every glyph but the space has lit pixels in its own columns
    float x = 10;
    for (const char *p = text; *p; p++) {
        float w = Width(std::string(1, *p).c_str());
        int columnLit = 0;
        for (int px = (int)x; px < (int)(x + w); px++)
            for (int py = 19; py <= (int)bottom; py++)
                columnLit += ddFramePixel(px, py) != 0xFF000000u;
        if (*p == ' ') {
            EXPECT_EQ(columnLit, 0);
        } else {
            EXPECT_GT(columnLit, 0) << *p;
        }
        x += w;
    }
}

TEST_F(BuiltinText, BatchesAndCuts)
{
    struct Case {
        int length;
        int drawn, draws;
        size_t after;   // the caller's text afterwards
    } cases[] = {{60, 49, 1, 49}, {51, 49, 1, 49}, {50, 50, 1, 50}, {49, 49, 1, 49}, {1, 1, 1, 1}, {0, 0, 0, 0}};
    for (const Case &c : cases) {
        char text[80];
        memset(text, 'x', sizeof text);
        text[c.length] = 0;
        ddResetCounters();
        EXPECT_TRUE(gfxDrawText(text, 0, 0, 0xFFFFFFFF)) << c.length;
        EXPECT_EQ(ddDrawCalls(), c.draws) << c.length;
        EXPECT_EQ(ddTrianglesDrawn(), 2 * c.drawn) << c.length;
        EXPECT_EQ(strlen(text), c.after) << c.length;
    }
}

TEST_F(BuiltinText, TabAndNewlineLeaveNoGap)
{
    char plain[] = "abc", controls[] = "a\tb\nc";
    ASSERT_TRUE(gfxDrawText(plain, 100, 100, 0xFFFFFFFF));
    std::string first(reinterpret_cast<const char *>(ddFramePixels()), DD_FRAME_WIDTH * DD_FRAME_HEIGHT * 4);
    ddClearFrame(0xFF000000);
    ddResetCounters();
    ASSERT_TRUE(gfxDrawText(controls, 100, 100, 0xFFFFFFFF));
    EXPECT_EQ(ddTrianglesDrawn(), 6) << "no triangle for the tab or the newline";
    std::string second(reinterpret_cast<const char *>(ddFramePixels()), DD_FRAME_WIDTH * DD_FRAME_HEIGHT * 4);
    EXPECT_TRUE(first == second);
}

TEST_F(BuiltinText, NothingWithoutADevice)
{
    char text[] = "abc";
    ddSimulateNoDevice(true);
    EXPECT_FALSE(gfxDrawText(text, 0, 0, 0xFFFFFFFF));
    EXPECT_FALSE(gfxCreateFont());
    ddSimulateNoDevice(false);
}

TEST_F(BuiltinText, ScreenQuadDepths)
{
    int texture = ddTextureCreate("quad", 8, 8, DD_TEXTURE_KIND_A8R8G8B8);
    struct Case { float depth, z; } cases[] = {{0.5f, 0}, {1.0f, 0.5f}, {10, 0.95f}, {0, 0}, {0.25f, 0}, {-2, 0}};
    for (const Case &c : cases) {
        ASSERT_TRUE(gfxDrawScreenQuad(texture, 10, 10, c.depth, 8, 8, 0, 1, 0, 1));
        const DDVertex *v = (const DDVertex *)ddVertexBufferLock(gfxFont.geometryId);
        for (int i = 0; i < 6; i++) {
            EXPECT_NEAR(v[i].z, c.z, 1e-6) << c.depth;
            EXPECT_GE(v[i].z, 0.0f);
            EXPECT_LE(v[i].z, 1.0f);
        }
        EXPECT_EQ(v[1].x, 9.5f);
        EXPECT_EQ(v[2].x, 17.5f);
        ddVertexBufferUnlock(gfxFont.geometryId);
    }
    EXPECT_FALSE(gfxDrawScreenQuad(12345, 0, 0, 1, 8, 8, 0, 1, 0, 1)) << "an unknown texture";
}

TEST_F(BuiltinText, FadingLineAlphaAndWidth)
{
    gfxLineTexture = ddTextureCreate("line", 16, 16, DD_TEXTURE_KIND_A8R8G8B8);
    float start[3] = {100, 100, 150}, end[3] = {300, 100, 50};
    ASSERT_TRUE(gfxDrawFadingLine(start, end));
    const DDVertex *v = (const DDVertex *)ddVertexBufferLock(gfxFont.geometryId);
    EXPECT_EQ(v[0].diffuse >> 24, 0u) << "150 deep: transparent";
    EXPECT_EQ(v[2].diffuse >> 24, 127u) << "50 deep at the end: half";
    EXPECT_EQ(v[0].diffuse & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_FLOAT_EQ(v[0].y - v[1].y, 4.0f) << "4 pixels wide";
    EXPECT_FLOAT_EQ(v[0].x, v[1].x);
    EXPECT_FLOAT_EQ(v[2].u - v[0].u, 0.5f);
    ddVertexBufferUnlock(gfxFont.geometryId);
    gfxLineTexture = DD_TEXTURE_INVALID_ID;
    EXPECT_FALSE(gfxDrawFadingLine(start, end)) << "no line texture";
}
