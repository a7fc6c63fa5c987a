// The built-in font: glyph table, texts in batches, screen quads and the
// fading line, drawn on the headless device and read back.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/gfx_fading_line.h"
#include "engine/gfx_font.h"
#include "engine/gfx_geometry.h"
#include "engine/gfx_render.h"
#include "engine/gfx_states.h"
#include "engine/gfx_texture.h"
#include "engine_support.h"

using namespace enginetest;

namespace {

// Draws text, screen quads and fading lines on the headless device and checks both the pixels read
// back and the vertices they were drawn from. A test passes a lambda to DrawFrame, which parks it
// in frameBody; gfxFrame calls RunBody, RunBody runs it inside the frame, and the finished frame
// is returned. Text, quads and lines all write their vertices into the font's buffer, so
// FontVertices shows the latest draw and must be read before another one. The fixture builds the
// font anew for each test and unbinds the texture afterwards.
std::function<void()> frameBody;
// The frame callback has no argument, so a lambda with captures reaches it through frameBody. It
// reports success in any case; a draw's own result comes back through the variables the lambda
// captured.
bool RunBody()
{
    if (frameBody)
        frameBody();
    return true;
}

// One frame on black that runs body, then the frame read back.
Frame DrawFrame(const std::function<void()> &body)
{
    frameBody = body;
    gfxFrame(0xFF000000, RunBody, nullptr);
    // The body refers to locals of the calling test, so it must not stay callable after the frame.
    frameBody = nullptr;
    return ReadFrame();
}

// Looks straight at the buffer's bytes as they were last written. A quad takes six vertices, and
// vertex 1 is its upper left corner.
const gfxScreenVertex *FontVertices() { return (const gfxScreenVertex *)gfxFontVertexBuffer()->bits.data(); }

class BuiltinText : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestDevice());
        // A test that stopped halfway could have left the failure switch on, and the creation
        // below would then fail.
        gfxSimulateFontFailure = false;
        ASSERT_TRUE(gfxCreateFont());
    }
    // the suites share one device: no font or line texture stays bound
    // for the next suite's draws
    void TearDown() override { texBind(TEXTURE_INVALID_ID, 0); }
    // Adds up the glyph widths from the table: a step in u times 256 is a width in pixels. The
    // table begins with the space, character 32, and the control characters before it add nothing.
    float Width(const char *text)
    {
        float w = 0;
        for (const char *p = text; *p; p++)
            if (*p >= 32)
                w += (gfxFont.glyphs[*p - 32].u1 - gfxFont.glyphs[*p - 32].u0) * 256;
        return w;
    }
    float Height() { return (gfxFont.glyphs['H' - 32].v1 - gfxFont.glyphs['H' - 32].v0) * 256; }
    // Makes an 8 by 8 texture of one colour, 64 texels written as one run. The caller has to give
    // it back with texRelease.
    int Texture(const char *name, uint32_t argb)
    {
        int id = TEXTURE_INVALID_ID;
        EXPECT_TRUE(texCreate(8, 8, 0, name, -1, &id));
        uint32_t *px = (uint32_t *)texLock(id, 0);
        for (int i = 0; i < 64; i++)
            px[i] = argb;
        texUnlock(id, 0);
        return id;
    }
};

}  // namespace

TEST_F(BuiltinText, CreationSetsTheErrorCode)
{
    EXPECT_EQ(gfxGetErrorCode(), 0);
    // Remembered before the failed and the repeated creation, so that a page or buffer leaked by
    // either shows as a higher count.
    int live = texLiveCount, geoLive = geoLiveCount;
    gfxSimulateFontFailure = true;
    EXPECT_FALSE(gfxCreateFont());
    EXPECT_EQ(gfxGetErrorCode(), 12);
    gfxSimulateFontFailure = false;
    EXPECT_TRUE(gfxCreateFont()) << "again on a restore";
    EXPECT_EQ(gfxGetErrorCode(), 0);
    EXPECT_EQ(texLiveCount, live) << "the old page was given back";
    EXPECT_EQ(geoLiveCount, geoLive) << "the old buffer was given back";
    // "Font VB" is a record of the geometry bank
    ASSERT_GE(gfxFont.geometryId, 0);
    const geoRecord *r = geoGetRecord(gfxFont.geometryId);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->name, "Font VB");
    EXPECT_EQ(r->stride, 28u);
    // 300 vertices of 28 bytes make 8400, which is room for 50 characters of six vertices each.
    EXPECT_EQ(r->size, 8400u);
    EXPECT_EQ(r->references, 1);
    EXPECT_EQ(r->vertexBuffer, gfxFontVertexBuffer());
    EXPECT_EQ(gfxScreenBufferVertices(gfxFontVertexBuffer()), 300);
    EXPECT_EQ(gfxFontVertexBuffer()->desc.FVF, 0x144u);
    // the glyph table: left to right, rows within the page, 127 of no width
    for (int c = 33; c <= 126; c++) {
        const GfxGlyph &g = gfxFont.glyphs[c - 32];
        EXPECT_GT(g.u1, g.u0) << c;
        EXPECT_LE(g.u1, 1.0f) << c;
        EXPECT_LE(g.v1, 1.0f) << c;
    }
    // Entry 95 belongs to character 127, because the table starts at 32.
    EXPECT_EQ(gfxFont.glyphs[95].u0, gfxFont.glyphs[95].u1);
}

TEST_F(BuiltinText, HelloLightsPixelsOnlyInsideItsGlyphBoxes)
{
    // The text is a writable array because gfxDrawText may shorten it in place.
    char text[] = "Hello 123";
    bool drawn = false;
    Frame f = DrawFrame([&] { drawn = gfxDrawText(text, 10, 20, 0xFFFFFFFF); });
    ASSERT_TRUE(drawn);
    float right = 10 + Width(text), bottom = 20 + Height();
    int lit = 0;
    for (int y = 0; y < 80; y++)
        for (int x = 0; x < 200; x++)
            if (f.at(x, y) != 0xFF000000u) {
                lit++;
                // One pixel of slack to the left and above allows for the half pixel by which the
                // vertices are shifted.
                EXPECT_TRUE(x >= 9 && x <= right && y >= 19 && y <= bottom) << x << "," << y;
            }
    // Without a minimum of lit pixels an empty frame would pass the box check above.
    EXPECT_GT(lit, 50);
    // every glyph but the space has lit pixels in its own columns
    float x = 10;
    for (const char *p = text; *p; p++) {
        float w = Width(std::string(1, *p).c_str());
        int columnLit = 0;
        for (int px = (int)x; px < (int)(x + w); px++)
            for (int py = 19; py <= (int)bottom; py++)
                columnLit += f.at(px, py) != 0xFF000000u;
        if (*p == ' ') {
            EXPECT_EQ(columnLit, 0);
        } else {
            EXPECT_GT(columnLit, 0) << *p;
        }
        x += w;
    }
}

TEST_F(BuiltinText, TextStartsAtTheCameraViewport)
{
    // The current camera and the inset camera's viewport are changed below and put back at the
    // end, since later tests use the same globals.
    gfxCamera *keepCamera = gfxCurrentCamera;
    D3DVIEWPORT9 keep = gfxSecondCamera.viewport;
    char text[] = "W";
    gfxCurrentCamera = nullptr;
    DrawFrame([&] { gfxDrawText(text, 10, 20, 0xFFFFFFFF); });
    // The vertices lie half a pixel up and left, which lines texels up with pixel centres in
    // Direct3D 9: 10 becomes 9.5.
    EXPECT_FLOAT_EQ(FontVertices()[1].x, 9.5f) << "no camera yet: the window's corner";
    gfxCurrentCamera = &gfxSecondCamera;
    gfxSecondCamera.viewport.X = 100;
    gfxSecondCamera.viewport.Y = 50;
    DrawFrame([&] { gfxDrawText(text, 10, 20, 0xFFFFFFFF); });
    // The viewport's corner is added to the text position: 100 + 10 - 0.5 = 109.5 across and 50 +
    // 20 - 0.5 = 69.5 down.
    EXPECT_FLOAT_EQ(FontVertices()[1].x, 109.5f);
    EXPECT_FLOAT_EQ(FontVertices()[1].y, 69.5f);
    gfxSecondCamera.viewport = keep;
    gfxCurrentCamera = keepCamera;
}

TEST_F(BuiltinText, BatchesAndCuts)
{
    // Exactly 50 characters still fit, but a longer text is cut to 49 and the caller's own string
    // is shortened with it. A length of 60 thus gives 49 glyphs, 98 triangles and a string of 49.
    // An empty text counts as drawn without any draw call.
    struct Case {
        int length;
        int drawn, draws;
        size_t after;   // the caller's text afterwards
    } cases[] = {{60, 49, 1, 49}, {51, 49, 1, 49}, {50, 50, 1, 50}, {49, 49, 1, 49}, {1, 1, 1, 1}, {0, 0, 0, 0}};
    for (const Case &c : cases) {
        char text[80];
        memset(text, 'x', sizeof text);
        text[c.length] = 0;
        bool drawn = false;
        // Starting at -1 tells a body that never ran apart from one that drew nothing.
        int draws = -1;
        float triangles = -1;
        DrawFrame([&] {
            drawn = gfxDrawText(text, 0, 0, 0xFFFFFFFF);
            // The counters are read inside the frame and compared as they stand, so a frame has to
            // start them from zero.
            draws = gfxFrameStats.drawCalls;
            triangles = gfxFrameStats.primitives;
        });
        EXPECT_TRUE(drawn) << c.length;
        EXPECT_EQ(draws, c.draws) << c.length;
        EXPECT_EQ(triangles, 2.0f * c.drawn) << c.length;
        EXPECT_EQ(strlen(text), c.after) << c.length;
    }
}

TEST_F(BuiltinText, TabAndNewlineLeaveNoGap)
{
    char plain[] = "abc", controls[] = "a\tb\nc";
    Frame first = DrawFrame([&] { gfxDrawText(plain, 100, 100, 0xFFFFFFFF); });
    float triangles = 0;
    Frame second = DrawFrame([&] {
        gfxDrawText(controls, 100, 100, 0xFFFFFFFF);
        triangles = gfxFrameStats.primitives;
    });
    // Three letters of two triangles each; the two control characters are skipped.
    EXPECT_EQ(triangles, 6.0f) << "no triangle for the tab or the newline";
    // The frames must match in every pixel, so the newline does not move the text down a row
    // either.
    EXPECT_TRUE(first.px == second.px);
}

TEST_F(BuiltinText, NothingWithoutADevice)
{
    char text[] = "abc";
    IDirect3DDevice9 *keep = gfxDevice;
    // The device is only hidden, not released. The pointer must be put back at the end, or the
    // following tests would have no device.
    gfxDevice = nullptr;
    EXPECT_FALSE(gfxDrawText(text, 0, 0, 0xFFFFFFFF));
    EXPECT_FALSE(gfxCreateFont());
    EXPECT_EQ(gfxGetErrorCode(), 12);
    gfxDevice = keep;
}

TEST_F(BuiltinText, ScreenQuadDepths)
{
    int texture = Texture("quad", 0xFF00FF00);
    // The expected z follows 1 - 0.5 / depth, so depth 1 gives 0.5 and depth 10 gives 0.95. Depths
    // of 0.5 and less, zero and negative ones included, must all give 0.
    struct Case { float depth, z; } cases[] = {{0.5f, 0}, {1.0f, 0.5f}, {10, 0.95f}, {0, 0}, {0.25f, 0}, {-2, 0}};
    for (const Case &c : cases) {
        bool drawn = false;
        Frame f = DrawFrame([&] { drawn = gfxDrawScreenQuad(texture, 10, 10, c.depth, 8, 8, 0, 1, 0, 1); });
        ASSERT_TRUE(drawn) << c.depth;
        const gfxScreenVertex *v = FontVertices();
        for (int i = 0; i < 6; i++) {
            EXPECT_NEAR(v[i].z, c.z, 1e-6) << c.depth;
            EXPECT_GE(v[i].z, 0.0f);
            EXPECT_LE(v[i].z, 1.0f);
        }
        // The left edge is 10 - 0.5 and the right edge lies 8 further on, at 17.5.
        EXPECT_EQ(v[1].x, 9.5f);
        EXPECT_EQ(v[2].x, 17.5f);
        // the quad covers exactly [10, 18) x [10, 18)
        EXPECT_EQ(f.at(10, 10), 0xFF00FF00u) << c.depth;
        EXPECT_EQ(f.at(17, 17), 0xFF00FF00u) << c.depth;
        EXPECT_EQ(f.at(18, 17), 0xFF000000u) << c.depth;
        EXPECT_EQ(f.at(9, 10), 0xFF000000u) << c.depth;
    }
    // a nearer quad hides a farther one drawn after it, whatever the order
    int red = Texture("quad red", 0xFFFF0000);
    // The nearer red quad is drawn first, so only the depth test can keep it on top: depth 2 gives
    // z 0.75 against 0.95.
    Frame f = DrawFrame([&] {
        gfxDrawScreenQuad(red, 100, 100, 2, 20, 20, 0, 1, 0, 1);
        gfxDrawScreenQuad(texture, 100, 100, 10, 20, 20, 0, 1, 0, 1);
    });
    EXPECT_EQ(f.at(110, 110), 0xFFFF0000u) << "depth 10 lies behind depth 2";
    EXPECT_FALSE(gfxDrawScreenQuad(12345, 0, 0, 1, 8, 8, 0, 1, 0, 1)) << "an unknown texture";
    texRelease(texture);
    texRelease(red);
}

TEST_F(BuiltinText, FadingLineAlphaAndWidth)
{
    int texture = Texture("line", 0xFFFFFFFF);
    gfxLineTexture = texture;
    // The third number is the depth, and it decides how opaque that end of the line is.
    float start[3] = {100, 100, 150}, end[3] = {300, 100, 50};
    bool drawn = false;
    float scroll = gfxFadingLineScroll();
    Frame f = DrawFrame([&] { drawn = gfxDrawFadingLine(start, end); });
    ASSERT_TRUE(drawn);
    // The scroll advances by 0.005 per drawn line and wraps at 0.5: from 0.498 it would go to
    // 0.003.
    EXPECT_NEAR(gfxFadingLineScroll(), scroll + 0.005f > 0.5f ? scroll + 0.005f - 0.5f : scroll + 0.005f, 1e-6);
    const gfxScreenVertex *v = FontVertices();
    EXPECT_EQ(v[0].diffuse >> 24, 0u) << "150 deep: transparent";
    // The values fit a fade to nothing over 100 units: at 50 half of 255 is left, cut to 127, and
    // at 150 the alpha stops at 0.
    EXPECT_EQ(v[2].diffuse >> 24, 127u) << "50 deep at the end: half";
    EXPECT_EQ(v[0].diffuse & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_FLOAT_EQ(v[0].y - v[1].y, 4.0f) << "4 pixels wide";
    EXPECT_FLOAT_EQ(v[0].x, v[1].x);
    EXPECT_FLOAT_EQ(v[2].u - v[0].u, 0.5f);
    // the end is half opaque white on black, the start invisible
    EXPECT_EQ(f.at(110, 100), 0xFF000000u);
    // At x = 295 the blend from 0 to 127 has come 195 of 200 pixels, about 124, which the
    // tolerance of 12 around 0x7A covers.
    EXPECT_TRUE(Near(f.at(295, 100), 0xFF7A7A7A, 12)) << Hex(f.at(295, 100));
    gfxLineTexture = TEXTURE_INVALID_ID;
    // Without a line texture both the direct and the queued way of drawing refuse.
    EXPECT_FALSE(gfxDrawFadingLine(start, end)) << "no line texture";
    EXPECT_TRUE(gfxDrawFadingLineQueued(start, end) == false);
    texRelease(texture);
}

TEST_F(BuiltinText, QueuedFadingLinesWaitInTheDrawQueue)
{
    int texture = Texture("queued line", 0xFFFFFFFF);
    gfxLineTexture = texture;
    gfxCamera keep = gfxMainCamera;
    ASSERT_TRUE(gfxSetCamera(&gfxMainCamera, 0, 0, -20, 0, 0, 0));
    // Lines left in the queue by other code would upset the counts below.
    renderQueueDiscard();
    // The eye stands at z = -20 and looks along +z, so the first pair lies 20 ahead of it and the
    // second 20 behind.
    gfxVector a = {-2, 0, 0}, b = {2, 0, 0}, behind0 = {-2, 0, -40}, behind1 = {2, 0, -40};
    EXPECT_TRUE(gfxQueueFadingLine(&a, &b));
    EXPECT_FALSE(gfxQueueFadingLine(&behind0, &behind1)) << "behind the eye: not in view";
    EXPECT_EQ(renderQueueCount, 1);
    // queued during the scene, drawn only when the frame runs the queue
    int draws = -1;
    Frame f = DrawFrame([&] {
        // The difference counts just the queue's own draws, whatever the frame drew before.
        int before = gfxFrameStats.drawCalls;
        renderQueueRun();
        draws = gfxFrameStats.drawCalls - before;
    });
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(renderQueueCount, 0);
    // the line lies across the middle of the screen, left to right
    const gfxScreenVertex *v = FontVertices();
    // The vertices at 0 and 1 belong to the start of the line and those from 2 on to its end, so
    // the start must lie left of the middle and the end right of it.
    EXPECT_LT(v[0].x, 512.0f);
    EXPECT_GT(v[2].x, 512.0f);
    EXPECT_NEAR(v[0].y + v[1].y, 2 * 384.0f, 2.0f);
    // the near end (about 20 deep) is lit in the read-back, the band 4 pixels high
    int x = (int)(v[2].x - 3), lit = 0;
    for (int y = 374; y < 394; y++)
        lit += f.at(x, y) != 0xFF000000u;
    // The line is 4 pixels high; one more or less is allowed for where its edges fall between
    // pixel rows.
    EXPECT_GE(lit, 3);
    EXPECT_LE(lit, 5);
    // a full queue refuses the next line instead of ending the program
    for (int i = 0; i < 99; i++)
        EXPECT_TRUE(gfxQueueFadingLine(&a, &b)) << i;
    EXPECT_FALSE(gfxQueueFadingLine(&a, &b)) << "at most 99 wait";
    EXPECT_EQ(renderQueueCount, 99);
    // The 99 waiting lines are dropped undrawn, so they do not turn up in a later frame that runs
    // the queue.
    renderQueueDiscard();
    EXPECT_EQ(renderQueueCount, 0);
    gfxMainCamera = keep;
    gfxLineTexture = TEXTURE_INVALID_ID;
    texRelease(texture);
}

TEST_F(BuiltinText, TextStatesLiveInTheRenderModeTable)
{
    IDirect3DStateBlock9 *text = gfxGetStateBlock(GFX_MODE_TEXT), *depth = gfxGetStateBlock(GFX_MODE_TEXT_DEPTH);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(depth, nullptr);
    EXPECT_NE(text, depth);
    EXPECT_EQ(gfxRecordedStates[GFX_MODE_TEXT], text);
    // filling the table again keeps them; a text draw applies the table's block
    gfxFillStateBlockTable();
    EXPECT_EQ(gfxGetStateBlock(GFX_MODE_TEXT), text);
    char hello[] = "Hi";
    DrawFrame([&] { gfxDrawText(hello, 10, 10, 0xFFFFFFFF); });
    EXPECT_EQ(gfxCurrentStateBlock, text);
    // recording again replaces the block in the one table
    ASSERT_TRUE(gfxRecordTextState(GFX_MODE_TEXT_DEPTH, true));
    // Looked up afresh, because the pointer fetched at the start may name the block that was just
    // replaced.
    EXPECT_EQ(gfxGetStateBlock(GFX_MODE_TEXT_DEPTH), gfxRecordedStates[GFX_MODE_TEXT_DEPTH]);
    EXPECT_FALSE(gfxRecordTextState(5, true)) << "only the text slots";
}

TEST_F(BuiltinText, ATextStateMakesTheCullCacheOneSided)
{
    char hello[] = "Hi";
    // Both ways in are tried: with the text block not current it has to be applied, and with it
    // already current an applying step that skips known blocks would leave the culling as it was.
    for (bool current : {false, true}) {
        gfxCurrentStateBlock = current ? gfxGetStateBlock(GFX_MODE_TEXT) : nullptr;
        // node drawing left culling off
        gfxDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // The cached flag is set together with the device state, so the two agree before the draw,
        // as they do after real node drawing.
        gfxCullTwoSided = true;
        DrawFrame([&] { EXPECT_TRUE(gfxDrawText(hello, 10, 10, 0xFFFFFFFF)); });
        EXPECT_FALSE(gfxCullTwoSided) << current;
        DWORD cull = 0;
        // The state is asked from the device itself, so a flag that changed without the device
        // following would be found.
        gfxDevice->GetRenderState(D3DRS_CULLMODE, &cull);
        EXPECT_EQ(cull, (DWORD)D3DCULL_CCW) << "the cache tells the device's state, block current: " << current;
    }
}
