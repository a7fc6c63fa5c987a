// Images: clipping against the window, crop, hit masks, highlight, text
// images, and the cursor.
#include <algorithm>
#include <string>

#include "hmui/imagecache.h"
#include "hmui_support.h"
#include "test_support.h"

using uitest::Toolkit;

namespace {

// Texel column i of the strip is red i * 4: a read-back pixel names the
// texel drawn there.
uint32_t Strip(int x, int) { return 0xFF000000u | (uint32_t)(x * 4) << 16 | 0x0000FFu; }

// Each test gets a freshly written strip.tga, 64 by 32 texels with alpha, so a read-back pixel can
// be compared with Strip(column, 0) whatever its row.
class UiImage : public Toolkit {
protected:
    void SetUp() override
    {
        Toolkit::SetUp();
        uitest::WriteTga("strip.tga", 64, 32, 32, Strip);
    }
    // Adds a strip widget to the parent, at a position relative to it, and hands the pointer back
    // only for the caller's use.
    HMUIWidget *ImageWidget(int x, int y, int w, int h, HMUIWidget *parent, uint8_t alwaysDraw)
    {
        // The constructor takes the height before the width. The source rectangle has the same
        // size as the widget, so one texel covers one pixel and texel i lands i pixels right of
        // the left edge.
        HMUIWidget *widget = new HMUIWidget(x, y, h, w, "strip.tga", 0, 0, w, h, alwaysDraw);
        parent->addChild(widget);
        return widget;
    }
};

}  // namespace

TEST_F(UiImage, StraddlingImageIsCutAtTheWindowEdge)
{
    // Covers screen x 100 to 299 and y 100 to 199, so 30 of the image's 64 columns fit.
    HMUIWidget *window = Plain(100, 100, 200, 100);
    ImageWidget(170, 20, 64, 32, window, 1);   // screen 270..333, the window ends at 300
    Draw([] { uiDraw(); });
    // Comparing every visible column shows that the cut drops columns and does not squeeze 64
    // texels into 30 pixels: x 299 must show texel 29, red 116.
    for (int x = 270; x < 300; x++) {
        uint32_t p = Pixel(x, 130);
        EXPECT_EQ(p, Strip(x - 270, 0)) << "texel " << x - 270 << " at x " << x;
    }
    EXPECT_EQ(Pixel(300, 130), 0xFF000000u) << "cut exactly at the edge";
    EXPECT_EQ(Pixel(269, 130), 0xFF000000u);
    // The image's 32 rows run from 100 + 20 = 120 to 151, so the rows just outside, 119 and 152,
    // must stay black.
    EXPECT_EQ(Pixel(280, 119), 0xFF000000u);
    EXPECT_EQ(Pixel(280, 120), Strip(10, 0));
    EXPECT_EQ(Pixel(280, 151), Strip(10, 0));
    EXPECT_EQ(Pixel(280, 152), 0xFF000000u);
}

TEST_F(UiImage, WhollyOutsideFollowsAlwaysDraw)
{
    struct Case { uint8_t always; bool drawn; } cases[] = {{0, false}, {1, true}};
    for (const Case &c : cases) {
        HMUIWidget *window = Plain(300, 300, 100, 100);
        // The image covers screen x 150 to 213 while the window starts at 300, so no column of it
        // is inside.
        HMUIWidget *w = ImageWidget(-150, 10, 64, 32, window, c.always);   // left of the window
        Draw([] { uiDraw(); });
        EXPECT_EQ(Pixel(150 + 5, 315) != 0xFF000000u, c.drawn) << "always-draw " << (int)c.always;
        if (c.drawn) {
            EXPECT_EQ(Pixel(150 + 5, 315), Strip(5, 0)) << "drawn unclipped";
        }
        // Detached and destroyed before the next case, so each case draws a tree that holds only
        // its own window.
        uiManager.root->removeChild(window);
        HMUIWidget::destroyChild(window);
        (void)w;
    }
}

TEST_F(UiImage, CropKeepsAPartOrRefuses)
{
    HMUIImage *im = new HMUIImage();
    im->init("strip.tga", 0, 0, 64, 32, 10, 10);
    // The four numbers are amounts taken off the sides. 64 off the left leaves no width and 32 off
    // the bottom no height, both refused with -1; 10 and 4 leave 50 columns and give 1. The
    // accepted crop has to come last, because the drawing below shows its result.
    struct Case { int l, t, r, b, result; } cases[] = {{0, 0, 64, 0, -1}, {0, 0, 0, 32, -1}, {10, 0, 4, 0, 1}};
    for (const Case &c : cases) {
        EXPECT_EQ(im->crop(c.l, c.t, c.r, c.b), c.result);
        EXPECT_EQ(im->x, 10);
        EXPECT_EQ(im->getWidth(), 64) << "position and size stay uncropped";
        EXPECT_EQ(im->srcRect.right, 64);
    }
    // the quad holds the crop: 50 texels from column 10 on
    HMUIDrawContext whole;
    whole.init();
    Draw([&] { im->draw(whole); });
    // The kept part stays where it was on the screen: column 10 of an image at x 10 appears at 20,
    // and the last kept column, 59, at 69.
    EXPECT_EQ(Pixel(20, 15), Strip(10, 0));
    EXPECT_EQ(Pixel(69, 15), Strip(59, 0));
    EXPECT_EQ(Pixel(70, 15), 0xFF000000u);
    // a screen size that vanishes while the source does not
    HMUIImage *stretched = new HMUIImage();
    // The screen width is 3 but the source is only 2 texels wide. Taking 1 and 2 off the sides
    // uses up all 3 screen pixels, which has its own result, -2, and must leave both sizes as they
    // were.
    stretched->initFromFile("strip.tga", 3, 8, 0, 0, 2, 32, 0, 0);
    EXPECT_EQ(stretched->crop(1, 0, 2, 0), -2);
    EXPECT_EQ(stretched->getWidth(), 3);
    EXPECT_EQ(stretched->srcRect.right, 2);
}

TEST_F(UiImage, HitMasksOfKeyedAndAlphaImages)
{
    // 32-bit: alpha 0 is transparent whatever the colour; 24-bit: the key
    // colour (251, 231, 231) is transparent after loading, and so is
    // (251, 0, 231) for clicks
    uitest::WriteTga("alpha.tga", 4, 1, 32, [](int x, int) {
        // The last texel has alpha 0x80, yet it must not be hit: its colour is (251, 0, 231),
        // which clicks pass through in a 32-bit image too.
        uint32_t px[4] = {0xFF102030, 0x00FFFFFF, 0x00000000, 0x80FB00E7};
        return px[x];
    });
    uitest::WriteTga("keyed.tga", 4, 1, 24, [](int x, int) {
        // The last texel differs from the click key by one step of blue, 232 for 231, and must
        // count as solid: the key is matched exactly.
        uint32_t px[4] = {0xFF102030, 0xFFFBE7E7, 0xFFFB00E7, 0xFFFB00E8};
        return px[x];
    });
    struct Case { const char *file; bool bits[4]; } cases[] = {
        {"alpha.tga", {true, false, false, false}},
        {"keyed.tga", {true, false, false, true}},
    };
    for (const Case &c : cases) {
        HMUIImage *im = new HMUIImage();
        im->init(c.file, 0, 0, 4, 1, 0, 0);
        DSBoolMap *mask = im->makeHitMask(0, 0, 4, 1);
        for (int x = 0; x < 4; x++)
            EXPECT_EQ(DSBoolMapTest(mask, x, 0), c.bits[x]) << c.file << " texel " << x;
    }
}

TEST_F(UiImage, HighlightShowsTheWholeRectangleInTheVertexColour)
{
    // Both halves are white and differ only in alpha, so a difference on screen comes from
    // transparency and not from the texel colour.
    uitest::WriteTga("holes.tga", 8, 8, 32, [](int x, int) { return x < 4 ? 0xFFFFFFFFu : 0x00FFFFFFu; });
    HMUIImage *im = new HMUIImage();
    im->init("holes.tga", 0, 0, 8, 8, 0, 0);
    // White texels take on the vertex colour unchanged, so the opaque half reads back as pure
    // green.
    im->setColour(0xFF00FF00);
    im->setPosition(0, 0);
    HMUIDrawContext whole;
    whole.init();
    Draw([&] { im->draw(whole); });
    EXPECT_EQ(Pixel(6, 2), 0xFF000000u) << "transparent texels are not drawn";
    // The same image is drawn again with only the highlight changed, which makes the first drawing
    // the comparison for the second.
    im->setHighlight(1);
    Draw([&] { im->draw(whole); });
    EXPECT_EQ(Pixel(2, 2), 0xFF00FF00u);
    EXPECT_NE(Pixel(6, 2), 0xFF000000u) << "highlighted: the transparent part too";
}

TEST_F(UiImage, LinesAndStrips)
{
    PlatPoint pts[3] = {{0, 0}, {40, 0}, {40, 40}};
    HMUIImage *line = new HMUIImage();
    // The points are relative to the image's position, so on the screen the path runs (100, 100),
    // (140, 100), (140, 140).
    line->initLines(3, pts, 0xFFFF0000, 100, 100, HMUI_IMAGE_LINES_TYPE);
    HMUIDrawContext whole;
    whole.init();
    Draw([&] { line->draw(whole); });
    // Three points make two segments, and each segment takes two primitives.
    EXPECT_EQ(line->primitiveCount, 4);
    EXPECT_EQ(Pixel(120, 100), 0xFFFF0000u) << "on the first segment, moved by the image's position";
    EXPECT_EQ(Pixel(140, 120), 0xFFFF0000u) << "on the second";
    // This is where the corner (40, 0) would land if the position were added twice: 40 + 100 + 100
    // and 0 + 100 + 100.
    EXPECT_EQ(Pixel(240, 200), 0xFF000000u) << "moved once, not twice";
    // The first segment now runs from (0, 0) to (40, 0), so (20, 0) is its middle.
    line->setPosition(0, 0);
    Draw([&] { line->draw(whole); });
    EXPECT_EQ(Pixel(20, 0), 0xFFFF0000u) << "lines follow their image";
}

TEST_F(UiImage, CursorSitsAtTheMouseLessItsHotPoint)
{
    // A single red texel marks the hot point in a blue picture, so a placing error of one pixel in
    // either direction reads back as blue.
    uitest::WriteTga("pointer.tga", 32, 32, 32, [](int x, int y) { return x == 4 && y == 3 ? 0xFFFF0000u : 0xFF0000FFu; });
    HMUIImage *im = new HMUIImage();
    im->init("pointer.tga", 0, 0, 32, 32, 0, 0);
    uiManager.cursor->setImage(im, 4, 3);
    // The cursor is not drawn in text entry, so that state is cleared before the first drawing.
    uiManager.cursor->clearTextEntry();
    Pointer(500, 400);
    Draw([] { uiManager.cursor->draw(); });
    EXPECT_EQ(Pixel(500, 400), 0xFFFF0000u) << "the hot point is under the mouse";
    // The picture's top left corner is at 500 - 4 and 400 - 3; the pixel to its left is outside
    // and stays black.
    EXPECT_EQ(Pixel(496, 397), 0xFF0000FFu);
    EXPECT_EQ(Pixel(495, 397), 0xFF000000u);
    uiManager.cursor->setTextEntry();
    Draw([] { uiManager.cursor->draw(); });
    EXPECT_EQ(Pixel(500, 400), 0xFF000000u) << "hidden while a text box is edited";
}

// Uses no fixture: the code that is expected to fail brings up the device and the toolkit itself.
TEST(CursorFatal, HotPointOnTheEdge)
{
    // For a 32-pixel picture the hot point may be 0 to 31. 32 breaks the upper bound of x or y,
    // and -1 the lower bound of x.
    struct Case { int x, y; const char *text; int line; } cases[] = {
        {32, 0, "hotPoint.x < width", 86}, {0, 32, "hotPoint.y < height", 88}, {-1, 0, "hotPoint.x >= 0", 85}};
    for (const Case &c : cases)
        basetest::ExpectFatal(
            [&] {
                uitest::TestDevice();
                basetest::EnsurePools();
                textStrInit();
                PlatClockReset(1);
                timerInit(nullptr, 10);
                // The cursor is reached through uiManager, so the toolkit has to be up before
                // setImage, the call that must fail.
                uiInit(nullptr, HMUI_DISPLAY_1024X768);
                uitest::WriteTga("edge.tga", 32, 32, 32, [](int, int) { return 0xFFFFFFFFu; });
                HMUIImage *im = new HMUIImage();
                im->init("edge.tga", 0, 0, 32, 32, 0, 0);
                uiManager.cursor->setImage(im, c.x, c.y);
            },
            c.text, "cursor", c.line);
}

TEST_F(UiImage, ADeviceRestoreBringsImagesAndTextBack)
{
    HMUIWidget *window = Plain(100, 100, 200, 100);
    ImageWidget(170, 20, 64, 32, window, 1);
    HMUIFont *font = uiGetFont("Arial", 12, 1, 0, 0);
    static char text[] = "Hello";
    HMUITextDesc desc;
    // Cleared first so that no field reaches layout uninitialised.
    memset(&desc, 0, sizeof desc);
    font->layout(text, HMUI_ALIGN_LEFT, 0, 0, 100, 30, &desc);
    HMUIWidget *holder = Plain(500, 500, 100, 30);
    HMUIImage *im = new HMUIImage();
    im->initText(&desc, 0, 0, 100, 30, 500, 500);
    holder->setImage(im);
    // Counts the pixels that are not black in the text's 100 by 30 rectangle, a measure that needs
    // no knowledge of the glyph shapes.
    auto litText = [&] {
        int lit = 0;
        for (int y = 500; y < 530; y++)
            for (int x = 500; x < 600; x++)
                lit += Pixel(x, y) != 0xFF000000u;
        return lit;
    };
    Draw([] { uiDraw(); });
    int before = litText();
    // Without this floor, text that never appeared would give 0 before and 0 after and pass the
    // comparisons below.
    ASSERT_GT(before, 20);
    EXPECT_EQ(Pixel(280, 130), Strip(10, 0));
    int pages = imageCachePageCount();

    // the device goes and comes back with a new texture bank
    PlatHwnd gameWindow = gfxPresentParams.hDeviceWindow;
    // The order is fixed: release, device, resources, and only then uiRestore, which needs the new
    // device to load into. A failed step ends the test at once.
    ASSERT_TRUE(gfxReleaseDevice());
    ASSERT_TRUE(gfxCreateDevice(gameWindow, 1, true));
    ASSERT_TRUE(gfxCreateResources(1, true));
    uiRestore();
    Draw([] { uiDraw(); });
    EXPECT_EQ(Pixel(280, 130), Strip(10, 0)) << "the image reloaded its texture";
    EXPECT_EQ(Pixel(300, 130), 0xFF000000u) << "and is cut at the window's edge still";
    EXPECT_EQ(litText(), before) << "the text drawn into a new page";
    EXPECT_EQ(imageCachePageCount(), pages);
    // a second restore on the same bank gives the pages back before it takes new ones
    int live = texLiveCount;
    uiRestore();
    EXPECT_EQ(texLiveCount, live);
    Draw([] { uiDraw(); });
    EXPECT_EQ(litText(), before);
}

TEST_F(UiImage, AMissingTextureOrFontIsNamedInTheFatalMessage)
{
    // The statement runs in a child process, so the fatal exit does not end the test run. The
    // expected text is a regular expression, hence the escaped brackets.
    EXPECT_EXIT(
        {
            HMUIImage *im = new HMUIImage();
            im->init("no-such-panel.tga", 0, 0, 4, 4, 0, 0);
        },
        ::testing::ExitedWithCode(255),
        "Ostravelle crashed: texture missing from the archive demo.HRF and the game folder \\(or not a readable "
        "image\\): no-such-panel.tga");
    // The font folder is pointed at an empty directory. The variable is set inside the child
    // process only, so later tests still find their fonts.
    std::string empty = ovtest::MakeTempDir("nofonts");
    EXPECT_EXIT(
        {
            setenv("OV_FONT_DIR", empty.c_str(), 1);
            uiGetFont("Arial", 31, 0, 0, 0);
        },
        ::testing::ExitedWithCode(255),
        "Ostravelle crashed: the font Arial cannot be loaded: .*/DejaVuSansCondensed.ttf is missing");
}

// An image cut from the opaque part of an atlas draws solid (no blend, no
// alpha test): its pixels are its texels over any background.  One whose
// part reaches a see-through texel, whole or clipped by its window, still
// lets the background show there.
TEST_F(UiImage, OnlyAnOpaquePartOfAnAtlasDrawsSolid)
{
    // opaque but for the texel (50, 5)
    auto texel = [](int x, int y) {
        // Red gives the column and green the row, so every opaque texel has its own colour. Green
        // reaches at most 31 * 8 = 248, so none equals the pure green background.
        return x == 50 && y == 5 ? 0x00FFFFFFu : 0xFF000000u | (uint32_t)(x * 4) << 16 | (uint32_t)(y * 8) << 8;
    };
    uitest::WriteTga("atlas.tga", 64, 32, 32, texel);
    HMUIWidget *window = Plain(100, 100, 400, 300);
    struct Case { int x, y, srcLeft, srcRight; } cases[] = {
        {10, 10, 0, 48},      // the opaque columns
        {10, 60, 16, 64},     // reaches (50, 5)
        {380, 110, 16, 64},   // the same, cut at the window's right edge (x 500)
    };
    for (const Case &c : cases)
        window->addChild(new HMUIWidget(c.x, c.y, 32, c.srcRight - c.srcLeft, "atlas.tga", c.srcLeft, 0, c.srcRight,
                                        32, 0));
    uiManager.root->updatePosition();
    // Black alone would not do: texel (0, 0) is black itself and would look the same drawn or not.
    for (uint32_t under : {0xFF000000u, 0xFF00FF00u}) {
        Draw([&] {
            // Cleared inside the drawing callback and ahead of uiDraw, so the images go on top of
            // this colour.
            gfxDevice->Clear(0, nullptr, D3DCLEAR_TARGET, under, 1.0f, 0);
            uiDraw();
        });
        for (const Case &c : cases) {
            // For the third image this is min(48, 400 - 380) = 20 columns, texels 16 to 35.
            int visible = std::min(c.srcRight - c.srcLeft, 400 - c.x);
            for (int x = 0; x < visible; x++)
                for (int y = 0; y < 32; y++) {
                    // Turns a screen column back into a texel column. In the second image column
                    // 34 is texel 16 + 34 = 50, so the background must show at screen (144, 165).
                    int tx = c.srcLeft + x;
                    uint32_t want = tx == 50 && y == 5 ? under : texel(tx, y);
                    // An assertion rather than an expectation, so a wrong image stops at its first
                    // bad pixel and does not report thousands.
                    ASSERT_EQ(Pixel(100 + c.x + x, 100 + c.y + y), want)
                        << "texel " << tx << "," << y << " of the image at " << c.x << "," << c.y << " over "
                        << std::hex << under;
                }
        }
    }
}
