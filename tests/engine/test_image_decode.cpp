// The BMP and TGA parsers and the animation tag, on bytes made in the test.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/gfx_image.h"
#include "image_fixtures.h"

using namespace imgfix;

namespace {

const uint32_t KEY = 0xFF00E7;   // a colour key's low 24 bits count

// One file that must decode. The tga flag picks the parser, and expect holds w * h texels, so a
// dropped or padded row fails the comparison.
struct DecodeCase {
    const char *what;
    bool tga;
    std::string bytes;
    int w, h;
    std::vector<uint32_t> expect;   // ARGB, top row first
};

} // namespace

// At 24 bits and through a palette the alpha is made by the decoder: 0 where the colour equals
// KEY, 0xFF elsewhere. A keyed texel keeps its colour bits, so 0xFF00E7 becomes 0x00FF00E7 and not
// plain zero.
TEST(ImageDecode, DecodesEachKindTexelForTexel)
{
    // width 3 at 24 bits: rows of 9 bytes padded to 12
    std::vector<uint32_t> bmp24 = {0x102030, 0x405060, 0xFF00E7, 0x708090, 0xA0B0C0, 0xD0E0F0};
    std::vector<uint32_t> palette = {0x000000, 0xFF00E7, 0x11AA22, 0x3344FF};
    // Each entry indexes the palette above: the second row 3, 2, 1, 0 gives 0xFF3344FF,
    // 0xFF11AA22, the keyed 0x00FF00E7 and 0xFF000000.
    std::vector<uint32_t> idx = {0, 1, 2, 3, 3, 2, 1, 0};
    // The first texel has the key's colour with alpha 0x80 and must come back unchanged, so the
    // key may not touch a 32-bit file.
    std::vector<uint32_t> tga32 = {0x80FF00E7, 0x00112233, 0xFF445566, 0x7F000000};
    std::vector<DecodeCase> cases = {
        {"24-bit BMP of width 3", false, Bmp(3, 2, 24, bmp24), 3, 2,
         {0xFF102030, 0xFF405060, 0x00FF00E7, 0xFF708090, 0xFFA0B0C0, 0xFFD0E0F0}},
        {"8-bit BMP with a keyed palette entry", false, Bmp(4, 2, 8, idx, palette), 4, 2,
         {0xFF000000, 0x00FF00E7, 0xFF11AA22, 0xFF3344FF, 0xFF3344FF, 0xFF11AA22, 0x00FF00E7, 0xFF000000}},
        {"TGA 24 with keyed pixels", true, Tga(2, 3, 2, 24, bmp24), 3, 2,
         {0xFF102030, 0xFF405060, 0x00FF00E7, 0xFF708090, 0xFFA0B0C0, 0xFFD0E0F0}},
        {"TGA 32 keeps its alpha, key colour too", true, Tga(2, 2, 2, 32, tga32), 2, 2, tga32},
        {"TGA type 1 with a 256-entry map", true, Tga(1, 4, 2, 8, idx, palette), 4, 2,
         {0xFF000000, 0x00FF00E7, 0xFF11AA22, 0xFF3344FF, 0xFF3344FF, 0xFF11AA22, 0x00FF00E7, 0xFF000000}},
    };
    for (const DecodeCase &c : cases) {
        SCOPED_TRACE(c.what);
        gfxCpuImage img;
        std::string why;
        bool ok = c.tga ? imgParseTGA(Bytes(c.bytes), c.bytes.size(), KEY, 2048, img, &why)
                        : imgParseBMP(Bytes(c.bytes), c.bytes.size(), KEY, 2048, img, &why);
        ASSERT_TRUE(ok) << why;
        EXPECT_EQ(img.width, c.w);
        EXPECT_EQ(img.height, c.h);
        EXPECT_EQ(img.argb, c.expect);
    }
}

TEST(ImageDecode, ATopLeftOriginIsStillReadBottomRowFirst)
{
    // rows written as if top-left: the file's first row is the picture's top
    std::string t = Tga(2, 1, 2, 24, {0x0000FF, 0x00FF00}, {}, 256, 0x20);
    // the fixture always writes bottom row first, so swap to make a
    // top-down file: first stored row is 0x0000FF
    std::swap(t[18], t[21]);
    std::swap(t[19], t[22]);
    std::swap(t[20], t[23]);
    gfxCpuImage img;
    // Bit 0x20 of the descriptor marks a top-left origin, and the parser is expected to ignore it.
    // The 18-byte header is followed by 0x0000FF and then 0x00FF00; the first is taken as the
    // bottom row, so 0xFF00FF00 leads the result.
    ASSERT_TRUE(imgParseTGA(Bytes(t), t.size(), 0, 2048, img));
    // the first stored row comes out at the bottom: upside down
    EXPECT_EQ(img.argb, (std::vector<uint32_t>{0xFF00FF00, 0xFF0000FF}));
}

TEST(ImageDecode, RefusesBadImages)
{
    std::vector<uint32_t> one = {0x123456};
    std::string negative = Bmp(1, 1, 24, one);
    int32_t minus1 = -1;
    // A BMP keeps its height as a signed 32-bit value at offset 22, and a negative one means that
    // rows are stored top first.
    memcpy(&negative[22], &minus1, 4);
    std::string wide = Bmp(1, 1, 24, one);
    uint32_t big = 4096;
    // The width at offset 18 becomes 4096, twice the 2048 limit handed to the parser below.
    memcpy(&wide[18], &big, 4);
    std::string shortMap = Tga(1, 1, 1, 8, {0}, {0}, 255);
    std::string mapTooShortForData = Tga(1, 1, 1, 8, {0}, {0}, 256);
    // After the header only 200 bytes are left, fewer than one for each of the 256 map entries, so
    // the file ends inside the map whatever the entry size.
    mapTooShortForData.resize(18 + 200);
    std::string tga16 = Tga(2, 1, 1, 24, one);
    tga16[16] = 16;
    std::string hugeDims = Tga(2, 1, 1, 24, one);
    // Bytes 12 to 15 hold width and height. At three bytes a pixel, 65535 x 65535 needs about 12.9
    // billion bytes, which wraps in 32 bits, so a size check in that width could let the file
    // through.
    hugeDims[12] = hugeDims[13] = hugeDims[14] = hugeDims[15] = (char)0xFF;
    struct Refusal {
        const char *what;
        bool tga;
        std::string bytes;
    } cases[] = {
        {"RLE BMP", false, Bmp(1, 1, 24, one, {}, 1)},
        {"16-bit BMP", false, [&] { std::string b = Bmp(1, 1, 24, one); b[28] = 16; return b; }()},
        {"negative height (top-down BMP)", false, negative},
        {"wider than the device", false, wide},
        {"no signature", false, "XM" + Bmp(1, 1, 24, one).substr(2)},
        {"16-bit TGA", true, tga16},
        {"type 2 at 8 bits", true, Tga(2, 1, 1, 8, {0})},
        {"type 10 (RLE) TGA", true, [&] { std::string b = Tga(2, 1, 1, 24, one); b[2] = 10; return b; }()},
        {"map under 256 entries", true, shortMap},
        {"map cut short", true, mapTooShortForData},
        {"65535 x 65535 in a few bytes", true, hugeDims},
    };
    for (const Refusal &c : cases) {
        SCOPED_TRACE(c.what);
        gfxCpuImage img;
        std::string why;
        bool ok = c.tga ? imgParseTGA(Bytes(c.bytes), c.bytes.size(), 0, 2048, img, &why)
                        : imgParseBMP(Bytes(c.bytes), c.bytes.size(), 0, 2048, img, &why);
        EXPECT_FALSE(ok);
        // A refusal must also give its reason, which the successful decodes print when they fail.
        EXPECT_FALSE(why.empty());
    }
}

// The cut falls in turn inside the header, the palette and the pixels. At n = 0 the vector is
// empty and its data pointer may be null, so the length has to be checked before the first read.
TEST(ImageDecode, TruncationAtEveryByteIsRefused)
{
    std::vector<uint32_t> px = {1, 2, 3, 4, 5, 6};
    std::string files[] = {Bmp(3, 2, 24, px), Bmp(3, 2, 8, px, {0x10, 0x20}), Tga(2, 3, 2, 24, px),
                           Tga(2, 3, 2, 32, px), Tga(1, 3, 2, 8, px, {0x10})};
    for (int f = 0; f < 5; f++) {
        // The parser is chosen by position: the two BMP files must stay first, and the bound of 5
        // must follow the array.
        bool tga = f >= 2;
        for (size_t n = 0; n < files[f].size(); n++) {
            // each prefix lives in a buffer of exactly its size, so the
            // sanitizer build catches a read past it
            std::vector<uint8_t> cut(files[f].begin(), files[f].begin() + n);
            gfxCpuImage img;
            bool ok = tga ? imgParseTGA(cut.data(), n, 0, 2048, img) : imgParseBMP(cut.data(), n, 0, 2048, img);
            ASSERT_FALSE(ok) << "file " << f << " cut to " << n << " bytes";
        }
    }
}

TEST(AnimTag, TheTagGivesTheSixInts)
{
    const int32_t six[6] = {32, 32, 16, 5, 2, 4};
    std::vector<uint32_t> px(4, 0x808080);
    std::string base = Tga(2, 2, 2, 24, px);
    std::string tagged = WithAnimTag(base, 13, six);
    int32_t out[6] = {};
    ASSERT_TRUE(tgaFindAnimTag(Bytes(tagged), tagged.size(), out));
    EXPECT_EQ(0, memcmp(out, six, sizeof six));

    // Each case must be turned down by a check of its own. Offsets are patched in the 26-byte TGA
    // footer, whose directory offset lies 22 bytes before the end.
    struct NoTag {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"tag 12", WithAnimTag(base, 12, six)},
        {"colour-map type 1", [&] { std::string b = tagged; b[1] = 1; return b; }()},
        {"no footer", base},
        {"directory offset past the end", [&] {
             std::string b = tagged;
             // Five bytes before the end there is room for the directory's two-byte count but not
             // for a ten-byte entry.
             uint32_t off = (uint32_t)b.size() - 5;
             memcpy(&b[b.size() - 22], &off, 4);
             return b;
         }()},
        {"entry offset past the end", [&] {
             std::string b = tagged;
             uint32_t dir;
             memcpy(&dir, &b[b.size() - 22], 4);
             uint32_t off = (uint32_t)b.size() - 10;
             // The directory starts with a two-byte count and each entry with a two-byte tag, so
             // the first entry's data offset is at dir + 4. The ten bytes left there cannot hold
             // six ints.
             memcpy(&b[dir + 4], &off, 4);
             return b;
         }()},
        {"offset near 4 GB", [&] {
             std::string b = tagged;
             // Adding 12 to this offset in 32 bits wraps round to 6, which would pass a bounds
             // check written as offset plus size.
             uint32_t off = 0xFFFFFFFAu;
             memcpy(&b[b.size() - 22], &off, 4);
             return b;
         }()},
    };
    for (const NoTag &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> exact(c.bytes.begin(), c.bytes.end());
        EXPECT_FALSE(tgaFindAnimTag(exact.data(), exact.size(), out));
    }
}
