// Text layout with a font of fixed metrics, one DejaVu font, text images
// and the page sizes of the text-image cache.
#include <cstring>
#include <string>
#include <vector>

#include "hmui/imagecache.h"
#include "hmui_support.h"

using uitest::Toolkit;

namespace {

// Every character 10 wide, the space 5, 'W' 50; lines 10 high.  'a' has a
// solid glyph on the page, 'z' did not fit the page.
class FontLayout : public Toolkit {
protected:
    HMUIFont *font;
    HMUITextDesc desc;
    // The metrics are set by hand, so expected widths can be worked out on paper. Entries are
    // indexed by character code less 32, and the page is a 256 by 256 texture of 16-bit texels.
    void SetUp() override
    {
        Toolkit::SetUp();
        font = new HMUIFont();
        font->lineHeight = 10;
        for (int c = 32; c <= 126; c++)
            font->chars[c - 32].width = c == ' ' ? 5 : c == 'W' ? 50 : 10;
        font->pageTexture = uitest::NewTexture("test font", 256, 256, 1);
        // The page is stamped with the texture bank's present generation, so it counts as
        // belonging to the bank in use.
        font->pageGeneration = texGeneration();
        uint16_t *page = (uint16_t *)texLock(font->pageTexture, 0);
        for (int y = 0; y < 10; y++)
            for (int x = 0; x < 10; x++)
                page[y * 256 + x] = (x + y) % 2 ? 0xFFFF : 0;   // 'a': a chequer, half transparent
        texUnlock(font->pageTexture, 0);
        // The other characters point at (20, 20), a part of the page still zero and so
        // transparent. They take up width but paint nothing.
        for (int c = 32; c <= 126; c++)
            font->chars[c - 32].x = font->chars[c - 32].y = c == 'a' ? 0 : 20;
        // A position of -1 means there is no glyph on the page. The width of 10 stays, so text
        // after a 'z' still starts 10 further on.
        font->chars['z' - 32].x = font->chars['z' - 32].y = -1;
        // layout reads its options, such as tabLength and backgroundColour, from this same
        // descriptor, so it has to start zeroed.
        memset(&desc, 0, sizeof desc);
    }
    std::vector<int> Lines()
    {
        return std::vector<int>(desc.lineLengths, desc.lineLengths + desc.lineCount);
    }
    std::vector<int> Offsets()
    {
        return std::vector<int>(desc.lineOffsets, desc.lineOffsets + desc.lineCount);
    }
};

}  // namespace

TEST_F(FontLayout, LineBreaksAndOffsets)
{
    // lines holds characters per line with the space or newline that ended it, offsets the x where
    // a line starts, widest the widest line. A character that just reaches the width no longer
    // fits: "aaaa " at width 45 makes 40 + 5 = 45, so the space ends the line, counted in its 5
    // characters but not in the 40 pixels. A hanging indent is tab length times the space width, 2
    // * 5 = 10, and adds to the line: 10 + 30 = 40.
    struct Case {
        const char *what, *text;
        int width, alignment, tab;
        bool indent;
        std::vector<int> lines, offsets;
        int widest;
    } cases[] = {
        {"two words, the second wraps", "aaa bbb", 60, 0, 0, false, {4, 3}, {0, 0}, 35},
        {"breaks after the last space that fits", "aa bb cc dd", 60, 0, 0, false, {6, 5}, {0, 0}, 50},
        {"a word longer than the width breaks where it overflows", "abcdefghij", 35, 0, 0, false, {3, 3, 3, 1},
         {0, 0, 0, 0}, 30},
        {"a glyph wider than the box stands alone", "WW", 30, 0, 0, false, {1, 1}, {0, 0}, 50},
        {"a space that does not fit ends the line", "aaaa b", 45, 0, 0, false, {5, 1}, {0, 0}, 40},
        {"centred", "ab", 100, 1, 0, false, {2}, {40}, 20},
        {"right", "ab", 100, 3, 0, false, {2}, {80}, 20},
        {"hanging indent on wrapped lines", "aaa bbb", 60, 2, 2, true, {4, 3}, {0, 10}, 40},
        {"no indent without the flag", "aaa bbb", 60, 2, 2, false, {4, 3}, {0, 0}, 35},
        {"no indent with plain left alignment", "aaa bbb", 60, 0, 2, true, {4, 3}, {0, 0}, 35},
        {"a tab of length 0 ends the line", "a\tb", 100, 0, 0, false, {2, 1}, {0, 0}, 10},
        {"a tab of length 2 advances two spaces", "a\tb", 100, 0, 2, false, {3}, {0}, 30},
        {"a newline ends the line", "ab\ncd", 100, 0, 0, false, {3, 2}, {0, 0}, 20},
        {"a last newline makes no empty line", "ab\n", 100, 0, 0, false, {3}, {0}, 20},
        {"other control characters have no width", "a\rb", 100, 0, 0, false, {3}, {0}, 20},
    };
    for (const Case &c : cases) {
        desc.tabLength = c.tab;
        desc.hangingIndent = c.indent;
        // False means that the lines fitted the height of 100.
        EXPECT_FALSE(font->layout(c.text, c.alignment, 0, 0, c.width, 100, &desc)) << c.what;
        EXPECT_EQ(Lines(), c.lines) << c.what;
        EXPECT_EQ(Offsets(), c.offsets) << c.what;
        EXPECT_EQ(desc.width, c.widest) << c.what;
        EXPECT_EQ(desc.shownLines, (int)c.lines.size()) << c.what;
        EXPECT_EQ(desc.height, 10 * (int)c.lines.size()) << c.what;
        EXPECT_EQ(desc.charsLaidOut, (int)strlen(c.text)) << c.what;
    }
}

TEST_F(FontLayout, MoreLinesThanFitOverflow)
{
    // A height of 25 holds two lines of 10; the rest of the text makes the result true. height
    // covers just the lines shown, lineCount and the lengths go on to the end of the text.
    EXPECT_TRUE(font->layout("a\nb\nc\nd", 0, 0, 0, 100, 25, &desc));
    EXPECT_EQ(desc.shownLines, 2);
    EXPECT_EQ(Lines(), (std::vector<int>{2, 2, 2, 1})) << "every line length is kept";
    EXPECT_EQ(desc.height, 20);
    desc.backgroundColour = 0xF00F;
    font->layout("ab", 0, 0, 0, 100, 25, &desc);
    EXPECT_EQ(desc.width, 100) << "a background colour takes the whole width";
    // A null text is accepted and counts as no overflow.
    EXPECT_FALSE(font->layout(nullptr, 0, 0, 0, 100, 25, &desc));
}

TEST_F(FontLayout, CountAndCopyLinesGiveATabNoWidth)
{
    EXPECT_EQ(font->countLines("aaa bbb", 60), 2);
    EXPECT_EQ(font->countLines("a\t\t\t\t\t\t\t\tb", 30), 1);
    char line[64];
    // Three letters and not four, since the fourth would end exactly at 40. The result leaves out
    // the terminating zero, and a newline is neither copied nor counted, unlike in layout's line
    // lengths.
    EXPECT_EQ(font->copyLine("abcdefghij", line, 40), 3);
    EXPECT_STREQ(line, "abc");
    EXPECT_EQ(font->copyLine("ab\ncd", line, 100), 2);
    EXPECT_STREQ(line, "ab");
    EXPECT_EQ(font->copyLine("aaa bbb", line, 60), 4);
    EXPECT_STREQ(line, "aaa ");
    PlatPoint size = {0, 0};
    // 10 + 5 + 10 = 25: the newline adds no width, nor a second line to the height.
    font->measureText("a b\n", &size);
    EXPECT_EQ(size.x, 25);
    EXPECT_EQ(size.y, 10);
}

TEST_F(FontLayout, DrawingCopiesGlyphsAndPaintsTheBackground)
{
    HMUITextDesc d;
    memset(&d, 0, sizeof d);
    d.backgroundOn = 1;
    d.backgroundColour = 0xF00F;
    font->layout("za", 0, 0, 0, 40, 10, &d);
    ASSERT_EQ(d.width, 40);
    int texture = uitest::NewTexture("target", 64, 64, 1);
    font->drawText(&d, texture, 0, 0);
    // The target is 64 texels wide, so index 64 * y + x is texel (x, y). The pointer is good until
    // the unlock.
    const uint16_t *px = (const uint16_t *)texLockRead(texture);
    EXPECT_EQ(px[0], 0xF00F) << "'z' has no glyph on the page: background only";
    EXPECT_EQ(px[10], 0xF00F) << "'a' starts at 10: its transparent texels take the background";
    // Texel (1, 0) of the chequer, where x + y is odd and the page is white.
    EXPECT_EQ(px[11], 0xFFFF);
    EXPECT_EQ(px[35], 0xF00F) << "filled to the whole width";
    EXPECT_EQ(px[40], 0) << "and no further";
    EXPECT_EQ(px[64 * 10 + 5], 0) << "one line high";
    texUnlock(texture, 0);
    // copies near the page's edge are cut to it
    font->drawText(&d, texture, 58, 60);
}

TEST_F(FontLayout, TextImagesDrawTheirPage)
{
    HMUITextDesc d;
    memset(&d, 0, sizeof d);
    // The descriptor goes on pointing at this array instead of holding a copy. That is why
    // emptying it below changes the next draw without a new layout, and why it has to outlive the
    // image.
    char text[] = "aa";
    font->layout(text, 0, 0, 0, 100, 10, &d);
    HMUIImage *im = new HMUIImage();
    im->initText(&d, 0, 0, 100, 10, 200, 100);
    EXPECT_EQ(im->getWidth(), 20);
    HMUIDrawContext whole;
    whole.init();
    Draw([&] { im->draw(whole); });
    // The text starts at x = 200. Column 0 of the chequer's top row is transparent and shows the
    // black frame, column 1 is white, and the second 'a' repeats this from 210.
    EXPECT_EQ(Pixel(201, 100), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(200, 100), 0xFF000000u);
    EXPECT_EQ(Pixel(211, 100), 0xFFFFFFFFu);
    text[0] = 0;
    // Starts at -1 so that the expected 0 has to come from a frame that really ran.
    int draws = -1;
    Draw([&] {
        im->draw(whole);
        draws = gfxFrameStats.drawCalls;
    });
    EXPECT_EQ(draws, 0) << "an empty text draws nothing";
    int pages = imageCachePageCount();
    im->release();
    EXPECT_EQ(imageCachePageCount(), pages - 1) << "the page goes back";
}

TEST_F(FontLayout, PageSizes)
{
    // The page side is the first power of two from 64 up that is greater than the area's side, not
    // equal to it: 63 takes 64, but 64 takes 128. It stops at 1024, even for 1500.
    struct Case { int side, page; } cases[] = {{1, 64}, {63, 64}, {64, 128}, {255, 256}, {256, 512},
                                              {600, 1024}, {1023, 1024}, {1500, 1024}};
    for (const Case &c : cases) {
        EXPECT_EQ(imageCachePageSize(c.side), c.page) << c.side;
        int texture;
        PlatPoint at;
        imageCacheAlloc(0, 0, c.side, 10, &texture, &at);
        int w, h;
        ASSERT_TRUE(texIsLive(texture) && texGetSize(texture, &w, &h));
        EXPECT_EQ(w, c.page) << c.side;
        EXPECT_EQ(h, 64);
        EXPECT_EQ(at.x, 0);
        // Given back in each round, so no row can be served from the page of an earlier one.
        imageCacheDeleteTexture(texture);
    }
    // a text area past 1024 is cut to its page
    HMUITextDesc d;
    memset(&d, 0, sizeof d);
    font->layout("aaaa", 0, 0, 0, 1500, 10, &d);
    HMUIImage *wide = new HMUIImage();
    wide->initText(&d, 0, 0, 1500, 10, 0, 0);
    EXPECT_EQ(wide->areaWidth, 1024);
}

class FontLayoutDejaVu : public Toolkit {};

TEST_F(FontLayoutDejaVu, FontsAreSharedAndLaidOut)
{
    HMUIFont *a = uiGetFont("arial", 12, 1, 0, 0);
    HMUIFont *b = uiGetFont("Arial", 12, 1, 0, 0);
    HMUIFont *c = uiGetFont("Arial", 9, 0, 0, 0);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // The glyphs come from a real font file here, so sizes are checked as ranges and not as exact
    // pixels.
    EXPECT_GE(a->getHeight(), 16);
    EXPECT_LE(a->getHeight(), 22);
    EXPECT_LT(c->getHeight(), a->getHeight());
    PlatPoint hello = {0, 0};
    a->measureText("Hello", &hello);
    EXPECT_GT(hello.x, 30);
    EXPECT_LT(hello.x, 60);
    EXPECT_GT(a->advance('W'), a->advance('i'));
    HMUITextDesc d;
    memset(&d, 0, sizeof d);
    PlatPoint whole = {0, 0};
    a->measureText("Hello world", &whole);
    // One pixel less than the whole text forces a wrap, and the break falls after the space:
    // "Hello " has 6 characters, "world" 5.
    a->layout("Hello world", 0, 0, 0, whole.x - 1, 200, &d);
    ASSERT_EQ(d.lineCount, 2);
    EXPECT_EQ(d.lineLengths[0], 6);
    EXPECT_EQ(d.lineLengths[1], 5);
    // the page holds the glyphs: 'H' has opaque white texels
    const HMUIFontChar &h = a->chars['H' - 32];
    const uint16_t *page = (const uint16_t *)texLockRead(a->pageTexture);
    // Counts texels whose low 12 bits, the colour, are full white and whose top 4 bits, the alpha,
    // are above 8 of 15. The faint edges of the glyph drop out.
    int lit = 0;
    for (int y = h.y; y < h.y + a->getHeight(); y++)
        for (int x = h.x; x < h.x + h.width; x++)
            lit += (page[y * 256 + x] & 0x0FFF) == 0x0FFF && (page[y * 256 + x] >> 12) > 8;
    texUnlock(a->pageTexture, 0);
    EXPECT_GT(lit, 10);
}

TEST_F(FontLayout, TextImagesAreRenderedOnlyWhenTheyChange)
{
    // 40 text boxes' images: drawing frames rewrites no page
    HMUITextDesc descs[40];
    for (HMUITextDesc &d : descs) {
        memset(&d, 0, sizeof d);
        font->layout("aa aa", 0, 0, 0, 100, 20, &d);
        HMUIWidget *holder = Plain(0, 0, 100, 20);
        HMUIImage *im = new HMUIImage();
        im->initText(&d, 0, 0, 100, 20, 0, 0);
        holder->setImage(im);
    }
    Draw([] { uiDraw(); });
    // Taken after the first frame, in which the pages may still be sent to the device. The ten
    // frames after it must add nothing.
    uint64_t uploads = gfxDevice->Counters().bufferUploads;
    int locks = 0;
    for (int frame = 0; frame < 10; frame++)
        Draw([&] {
            uiDraw();
            locks += gfxFrameStats.textureLocks;
        });
    EXPECT_EQ(gfxDevice->Counters().bufferUploads, uploads) << "no page sent to the device again";
    EXPECT_EQ(locks, 0);
}
