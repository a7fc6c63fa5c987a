// GDI-shaped fonts over FreeType: names to DejaVu faces, metrics and
// opaque white-on-black character cells.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/plat_font.h"

// Checks the font layer from outside: point sizes become negative pixel heights, Windows face
// names and styles pick a DejaVu file, failures leave a readable reason, and a drawn cell is
// compared pixel by pixel. A font that a test creates goes back through PlatDeleteFont in the same
// test. OV_FONT_DIR belongs to the whole process, so the tests that redirect it unset it before
// later fonts are created.
TEST(PlatFont, MulDivAndPointHeights)
{
    // Results round to the nearest whole number, halves away from zero: 11*96/72 is 14.67 and
    // gives 15, 10*96/72 is 13.33 and gives 13, -3*1/2 is -1.5 and gives -2. A zero divisor
    // answers -1 instead of trapping.
    struct Case { int a, b, c, result; } cases[] = {
        {12, 96, 72, 16}, {9, 96, 72, 12}, {11, 96, 72, 15}, {10, 96, 72, 13}, {-3, 1, 2, -2}, {5, 1, 0, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(PlatMulDiv(c.a, c.b, c.c), c.result) << c.a << "*" << c.b << "/" << c.c;
    // 12*96/72 is 16; the minus sign asks, as in GDI, for a character height rather than a cell
    // height.
    EXPECT_EQ(PlatFontHeightForPoints(12), -16);
}

TEST(PlatFont, WindowsNamesMapToDejaVuFaces)
{
    // Names match in any letter case, and 700 picks the bold file. The slanted file is called
    // Oblique in the sans and mono families but Italic in the serif one.
    struct Case { const char *name; int weight; bool italic; const char *file; } cases[] = {
        {"Arial", 400, false, "DejaVuSansCondensed.ttf"},
        {"arial", 700, false, "DejaVuSansCondensed-Bold.ttf"},
        {"Tahoma", 400, true, "DejaVuSansCondensed-Oblique.ttf"},
        {"Courier New", 400, false, "DejaVuSansMono.ttf"},
        {"Courier New", 700, true, "DejaVuSansMono-BoldOblique.ttf"},
        {"Times New Roman", 400, false, "DejaVuSerifCondensed.ttf"},
        {"Times New Roman", 400, true, "DejaVuSerifCondensed-Italic.ttf"},
    };
    for (const Case &c : cases) {
        PlatFont *font = PlatCreateFont(-16, c.weight, c.italic, false, c.name);
        ASSERT_NE(font, nullptr) << c.name;
        std::string file = PlatFontFile(font);
        // Comparing the part after the last slash keeps the font folder out of the test.
        EXPECT_EQ(file.substr(file.rfind('/') + 1), c.file) << c.name;
        PlatDeleteFont(font);
    }
    setenv("OV_FONT_DIR", "/no/such/folder", 1);
    EXPECT_EQ(PlatCreateFont(-16, 400, false, false, "Arial"), nullptr) << "OV_FONT_DIR names the folder";
    unsetenv("OV_FONT_DIR");
}

TEST(PlatFont, AMissingOrCutFaceFileIsNamedWithItsReason)
{
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/ovfont-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string dir = pattern;
    setenv("OV_FONT_DIR", dir.c_str(), 1);
    EXPECT_EQ(PlatCreateFont(-16, 700, false, false, "Arial"), nullptr);
    // Bold was asked for, yet the path in the reason is that of the regular face.
    EXPECT_EQ(std::string(PlatFontLastProblem()), dir + "/DejaVuSansCondensed.ttf is missing (no face file for Arial)");

    // The face file cut to its first bytes.
    std::string face = dir + "/DejaVuSansCondensed.ttf";
    // With 64 bytes left the file exists but cannot be parsed, which is a different failure from a
    // missing one. The && lets a failed copy show in the exit status.
    std::string cut = "cp /usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf '" + face + "' && truncate -s 64 '" +
                      face + "'";
    ASSERT_EQ(system(cut.c_str()), 0);
    EXPECT_EQ(PlatCreateFont(-16, 400, false, false, "Arial"), nullptr);
    // rfind with position 0 is a starts-with test; it leaves FreeType's error number open.
    EXPECT_EQ(std::string(PlatFontLastProblem()).rfind(face + " is cut or not a font file (FreeType error ", 0), 0u)
        << PlatFontLastProblem();
    unsetenv("OV_FONT_DIR");

    PlatFont *font = PlatCreateFont(-16, 400, false, false, "Arial");
    ASSERT_NE(font, nullptr);
    // A successful creation clears the reason left by the failure before it.
    EXPECT_STREQ(PlatFontLastProblem(), "");
    PlatDeleteFont(font);
    EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
}

TEST(PlatFont, MetricsAndCells)
{
    PlatFont *arial = PlatCreateFont(-16, 700, false, false, "Arial");
    PlatFont *mono = PlatCreateFont(-16, 400, false, false, "Courier New");
    ASSERT_TRUE(arial && mono);
    int w = 0, h = 0, wi = 0, ww = 0;
    // The height belongs to the font and not to the letter, so h serves again below for the cell
    // of 'H'.
    ASSERT_TRUE(PlatFontCharExtent(arial, 'A', &w, &h));
    EXPECT_GE(h, 17) << "the cell is taller than the character height";
    EXPECT_LE(h, 21);
    PlatFontCharExtent(arial, 'i', &wi, nullptr);
    PlatFontCharExtent(arial, 'W', &ww, nullptr);
    EXPECT_LT(wi, ww);
    int textWidth = 0;
    PlatFontTextExtent(arial, "AiW", &textWidth, nullptr);
    // The text width is the plain sum of the three character widths, with no kerning.
    EXPECT_EQ(textWidth, w + wi + ww);
    int m1 = 0, m2 = 0;
    PlatFontCharExtent(mono, 'i', &m1, nullptr);
    PlatFontCharExtent(mono, 'W', &m2, nullptr);
    EXPECT_EQ(m1, m2) << "fixed pitch";

    // an opaque cell: black where the glyph is not, grey levels alike in
    // every channel, nothing outside the cell
    std::vector<uint32_t> page(64 * 64, 0x00ABCDEF);
    PlatFontDrawChar(arial, page.data(), 64, 64, 10, 5, 'H');
    int hw = 0;
    PlatFontCharExtent(arial, 'H', &hw, nullptr);
    int lit = 0, black = 0;
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            uint32_t p = page[y * 64 + x];
            bool inCell = x >= 10 && x < 10 + hw && y >= 5 && y < 5 + h;
            if (!inCell) {
                EXPECT_EQ(p, 0x00ABCDEFu) << x << "," << y;
                continue;
            }
            uint32_t g = p & 0xFF;
            EXPECT_EQ(p, g | g << 8 | g << 16) << x << "," << y;
            lit += g == 255;
            black += g == 0;
        }
    // Smoothed edge pixels count as neither white nor black, so both limits are loose.
    EXPECT_GT(lit, 20);
    EXPECT_GT(black, 20);
    PlatDeleteFont(arial);
    PlatDeleteFont(mono);
}
