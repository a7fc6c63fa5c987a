// The texture bank on the test device: sharing by name, growth, the bind
// cache on the layer's counters, decoded images drawn back texel for
// texel, and the animated sheets of the game's archive.
#include <gtest/gtest.h>

#include <cstring>

#include "base/resource.h"
#include "engine/gfx_image.h"
#include "engine/gfx_texture.h"
#include "engine_support.h"
#include "image_fixtures.h"

using namespace enginetest;
using namespace imgfix;

namespace {

struct TexVertex {
    float x, y, z, rhw, u, v;
};

int drawTexture = TEXTURE_INVALID_ID;
int drawW = 0, drawH = 0;

// The texture at 1:1 from the window's top-left corner, texels as they are.
bool DrawTextured()
{
    gfxDevice->SetRenderState(D3DRS_LIGHTING, 0);
    gfxDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    gfxDevice->SetRenderState(D3DRS_ZENABLE, 0);
    gfxDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    gfxDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    gfxDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    gfxDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    gfxSetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    gfxSetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    texBind(drawTexture, 0);
    float w = (float)drawW, h = (float)drawH;
    TexVertex v[4] = {{-0.5f, -0.5f, 0.5f, 1, 0, 0},
                      {w - 0.5f, -0.5f, 0.5f, 1, 1, 0},
                      {-0.5f, h - 0.5f, 0.5f, 1, 0, 1},
                      {w - 0.5f, h - 0.5f, 0.5f, 1, 1, 1}};
    gfxSetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
    gfxDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TexVertex));
    texBind(TEXTURE_INVALID_ID, 0);
    return true;
}

class TextureBank : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestDevice());
        texBankFree();
        texBankInit();
    }
};

} // namespace

TEST_F(TextureBank, SharingByNameInAnyCaseAndRelease)
{
    std::string dir = ovtest::MakeTempDir("tex");
    std::string lower = dir + "/Foo.tga";
    ovtest::WriteFile(lower, Tga(2, 2, 2, 24, {1, 2, 3, 4}));
    int a, b;
    ASSERT_TRUE(texAcquire(&a, lower.c_str(), 0));
    // the bank holds the name, so the other case finds it without the disk
    texRecord *found = nullptr;
    std::string mixed = dir + "/fOO.Tga";
    ASSERT_TRUE(texFindByName(mixed.c_str(), &found));
    EXPECT_EQ(found->textureId, a);
    ASSERT_TRUE(texAcquire(&b, (dir + "/foo.TGA").c_str(), 0));
    EXPECT_EQ(a, b);
    EXPECT_EQ(texGet(a)->references, 2);
    EXPECT_EQ(texLiveCount, 1);
    EXPECT_FALSE(texRelease(a));
    EXPECT_NE(texGetD3DTexture(a), nullptr);
    EXPECT_TRUE(texRelease(a));
    EXPECT_EQ(texGet(a)->textureId, TEXTURE_INVALID_ID);
    // a free id answers false and changes nothing
    EXPECT_FALSE(texRelease(a));
    EXPECT_EQ(texGet(a)->references, 0);
    EXPECT_FALSE(texRelease(TEXTURE_INVALID_ID));
    int c;
    ASSERT_TRUE(texCreate(4, 4, 0, "next", -1, &c));
    EXPECT_EQ(c, a);
}

TEST_F(TextureBank, NamesAreKeptWhole)
{
    std::string longName(80, 'x');
    std::string a = longName + "A", b = longName + "B";
    int ia, ib, again;
    ASSERT_TRUE(texCreate(1, 1, 0, a.c_str(), -1, &ia));
    ASSERT_TRUE(texCreate(1, 1, 0, b.c_str(), -1, &ib));
    texRecord *r;
    ASSERT_TRUE(texFindByName(b.c_str(), &r));
    EXPECT_EQ(r->textureId, ib);
    EXPECT_EQ(r->name, b);
    ASSERT_TRUE(texAcquire(&again, a.c_str(), 0));
    EXPECT_EQ(again, ia);
}

TEST_F(TextureBank, GrowsByAThirdAndHandsOutUniqueIds)
{
    std::vector<int> ids;
    for (int i = 0; i < 102; i++) {
        int id;
        ASSERT_TRUE(texCreate(2, 2, 0, std::string("t").append(std::to_string(i)).c_str(), -1, &id));
        ids.push_back(id);
    }
    EXPECT_EQ(texAllocated, 134);
    for (int i = 0; i < 102; i++)
        EXPECT_EQ(ids[i], i);
    int empty;
    ASSERT_TRUE(texCreate(0, 4, 0, "empty", -1, &empty));
    EXPECT_EQ(texGetD3DTexture(empty), nullptr);
}

TEST_F(TextureBank, BindCacheOnTheLayersCounters)
{
    int a;
    ASSERT_TRUE(texCreate(8, 8, 0, "bindme", -1, &a));
    texBind(TEXTURE_INVALID_ID, 0);
    gfxResetFrameStats();
    gfxDevice->ResetCounters();
    texBind(a, 0);
    texBind(a, 0);   // cached: not set again
    texBind(TEXTURE_INVALID_ID, 0);
    texBind(a, 0);
    EXPECT_EQ(gfxDevice->Counters().setTextureCalls, 3u);
    EXPECT_FLOAT_EQ(gfxFrameStats.textureBytes, 2 * 8 * 8 * 4.0f);
    EXPECT_FALSE(texBind(a, 2));
    texBind(TEXTURE_INVALID_ID, 0);
}

TEST_F(TextureBank, DecodedImagesDrawBackTexelForTexel)
{
    std::vector<uint32_t> px = {0x102030, 0x405060, 0xFF00E7, 0x708090, 0xA0B0C0, 0xD0E0F0};
    std::vector<uint32_t> palette = {0x000000, 0xFF00E7, 0x11AA22, 0x3344FF};
    std::vector<uint32_t> idx = {0, 1, 2, 3, 3, 2};
    struct Case {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"w3.bmp", Bmp(3, 2, 24, px)},
        {"keyed.bmp", Bmp(3, 2, 8, idx, palette)},
        {"keyed.tga", Tga(2, 3, 2, 24, px)},
        {"alpha.tga", Tga(2, 3, 2, 32, px)},
        {"mapped.tga", Tga(1, 3, 2, 8, idx, palette)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gfxCpuImage expect;
        bool tga = strstr(c.name, ".tga") != nullptr;
        ASSERT_TRUE(tga ? imgParseTGA(Bytes(c.bytes), c.bytes.size(), 0xFF00E7, 2048, expect)
                        : imgParseBMP(Bytes(c.bytes), c.bytes.size(), 0xFF00E7, 2048, expect));
        int id, palSlot;
        ASSERT_TRUE(tga ? texDecodeTGA(c.name, Bytes(c.bytes), c.bytes.size(), 0xFF00E7, &id, &palSlot)
                        : texDecodeBMP(c.name, Bytes(c.bytes), c.bytes.size(), 0xFF00E7, &id, &palSlot));
        EXPECT_EQ(palSlot, -1);
        drawTexture = id;
        texGetSize(id, &drawW, &drawH);
        ASSERT_TRUE(gfxFrame(0xFF000000, DrawTextured, nullptr));
        Frame f = ReadFrame();
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 3; x++)
                EXPECT_EQ(Hex(f.at(x, y) & 0xFFFFFF), Hex(expect.argb[y * 3 + x] & 0xFFFFFF)) << x << "," << y;
        // the texture's own bytes keep the key's alpha
        uint32_t *bits = (uint32_t *)texLock(id, 0);
        ASSERT_NE(bits, nullptr);
        EXPECT_EQ(0, memcmp(bits, expect.argb.data(), 24));
        texUnlock(id, 0);
        texRelease(id);
    }
}

TEST_F(TextureBank, RefusedImagesLeaveNoRecord)
{
    std::string rle = Bmp(1, 1, 24, {0}, {}, 1);
    int id = 7, pal;
    EXPECT_FALSE(texDecodeBMP("rle.bmp", Bytes(rle), rle.size(), 0, &id, &pal));
    EXPECT_EQ(texLiveCount, 0);
    // a loose file of another kind is unsupported
    std::string dir = ovtest::MakeTempDir("tex");
    ovtest::WriteFile(dir + "/a.png", "PNG");
    EXPECT_FALSE(texLoadFile((dir + "/a.png").c_str(), 0, &id));
    EXPECT_EQ(id, -1);
    // a loose TGA never carries animation data
    int32_t six[6] = {1, 1, 1, 1, 1, 1};
    ovtest::WriteFile(dir + "/s.tga", WithAnimTag(Tga(2, 1, 1, 24, {0}), 13, six));
    ASSERT_TRUE(texLoadFile((dir + "/s.tga").c_str(), 0, &id));
    EXPECT_EQ(texGet(id)->anim[2], 0);
}

// A loose file is found as every read finds a file: a name that differs
// only in case from the one on disk still loads.
TEST_F(TextureBank, ALooseFileIsFoundWhateverTheCaseOfItsName)
{
    std::string dir = ovtest::MakeTempDir("texcase");
    ovtest::WriteFile(dir + "/Sign.TGA", Tga(2, 2, 1, 24, {0, 0}));
    int id = -1;
    ASSERT_TRUE(texLoadFile((dir + "/sign.tga").c_str(), 0, &id));
    EXPECT_EQ(texGet(id)->width, 2);
}

TEST_F(TextureBank, FrameUVsCountFramesPerRowZeroAsOne)
{
    texRecord r{};
    r.width = 128;
    r.height = 64;
    r.anim[0] = 32;   // frame height
    r.anim[1] = 32;   // frame width
    float uv[4];
    texFrameUVs(&r, 1, uv);   // frames per row 0: one column
    EXPECT_FLOAT_EQ(uv[0], 0);
    EXPECT_FLOAT_EQ(uv[2], 0.5f);
    r.anim[5] = 4;
    texFrameUVs(&r, 5, uv);
    EXPECT_FLOAT_EQ(uv[0], 0.25f);
    EXPECT_FLOAT_EQ(uv[1], 0.5f);
    EXPECT_FLOAT_EQ(uv[2], 0.5f);
    EXPECT_FLOAT_EQ(uv[3], 1.0f);
}

TEST_F(TextureBank, TheArchivesAnimatedSheetsCarryTheirSixInts)
{
    if (!_hmDirectoryLoaded)
        resInit(OV_GAME_DIR "/demo.HRF", HM_RES_HRF_DIRECTORY);
    int id;
    ASSERT_TRUE(texAcquire(&id, "firesmoke_anim.tga", 0));
    texRecord *r = texGet(id);
    int32_t expect[6] = {32, 32, 16, 5, 2, 4};
    EXPECT_EQ(0, memcmp(r->anim, expect, sizeof expect));
    EXPECT_EQ(r->width, 128);
    ASSERT_TRUE(texAcquire(&id, "firesmokebig_anim.tga", 0));
    EXPECT_EQ(texGet(id)->anim[2], 16);
    // the billboard rows' frame fractions come from these sizes
    struct Sheet {
        const char *name;
        int width, height;
    } sheets[] = {{"firesmokebig_anim.tga", 256, 256}, {"highlightplane03.tga", 128, 128},
                  {"highlightplane02.tga", 128, 128}, {"icons2.bmp", 128, 128}};
    for (const Sheet &sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        ASSERT_TRUE(texAcquire(&id, sheet.name, 0xFF00E7));
        EXPECT_EQ(texGet(id)->width, sheet.width);
        EXPECT_EQ(texGet(id)->height, sheet.height);
    }
    // every generated image decodes
    for (const char *name : {"particle.bmp", "laserScope4.tga", "highlightplane02.tga", "highlightplane03.tga",
                             "tile_floor.tga", "tile_carpet.tga", "flat_colours.tga", "skin64.tga", "icons2.bmp", "bug.tga",
                             "msc.tga"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(texAcquire(&id, name, 0xFF00E7));
    }
}

// Full alpha is found once and forgotten by a write lock: one texel below
// 255 makes the texture not opaque; a 16-bit texture never is.
TEST_F(TextureBank, OpacityIsLookedAtAfterEachWrite)
{
    int id = TEXTURE_INVALID_ID;
    ASSERT_TRUE(texCreate(8, 4, 0, "opaque test", -1, &id));
    uint32_t *px = (uint32_t *)texLock(id, 0);
    ASSERT_NE(px, nullptr);
    for (int i = 0; i < 32; i++)
        px[i] = 0xFF336699;
    texUnlock(id, 0);
    EXPECT_TRUE(texIsOpaque(id));
    px = (uint32_t *)texLock(id, 0);
    px[31] = 0xFE336699;
    texUnlock(id, 0);
    EXPECT_FALSE(texIsOpaque(id)) << "the last texel of the last row";
    px = (uint32_t *)texLock(id, 0);
    px[31] = 0xFF000000;
    texUnlock(id, 0);
    EXPECT_TRUE(texIsOpaque(id));
    int four = TEXTURE_INVALID_ID;
    ASSERT_TRUE(texCreate(4, 4, 1, "sixteen bits", -1, &four));
    EXPECT_FALSE(texIsOpaque(four));
    EXPECT_FALSE(texIsOpaque(-1));
}

// The opacity of a part: only the texels inside the rectangle count, the
// answer kept per rectangle is forgotten by a write lock, a rectangle is cut
// to the texture and an empty one is never opaque.
TEST_F(TextureBank, OpacityOfAPartCountsItsTexelsOnly)
{
    int id = TEXTURE_INVALID_ID;
    ASSERT_TRUE(texCreate(8, 4, 0, "atlas test", -1, &id));
    uint32_t *px = (uint32_t *)texLock(id, 0);
    ASSERT_NE(px, nullptr);
    for (int i = 0; i < 32; i++)
        px[i] = 0xFF336699;
    px[2 * 8 + 5] = 0x80336699;   // texel (5, 2)
    texUnlock(id, 0);
    struct Case { int l, t, r, b; bool opaque; } cases[] = {
        {0, 0, 5, 4, true},      // the columns left of it
        {0, 0, 6, 4, false},     // and its column
        {5, 2, 6, 3, false},     // the texel alone
        {6, 0, 8, 4, true},
        {0, 3, 8, 4, true},      // the last row
        {-4, -4, 5, 40, true},   // cut to the texture
        {3, 1, 3, 3, false},     // empty
        {8, 0, 12, 4, false},    // outside
    };
    for (int pass = 0; pass < 2; pass++)   // the second answers from what was kept
        for (const Case &c : cases)
            EXPECT_EQ(texRegionIsOpaque(id, c.l, c.t, c.r, c.b), c.opaque)
                << c.l << "," << c.t << " - " << c.r << "," << c.b << " pass " << pass;
    px = (uint32_t *)texLock(id, 0);
    px[2 * 8 + 5] = 0xFF000000;
    px[0] = 0x00000000;
    texUnlock(id, 0);
    EXPECT_TRUE(texRegionIsOpaque(id, 5, 2, 6, 3)) << "the write lock forgot the old answer";
    EXPECT_FALSE(texRegionIsOpaque(id, 0, 0, 5, 4));
    int four = TEXTURE_INVALID_ID;
    ASSERT_TRUE(texCreate(4, 4, 1, "sixteen bits part", -1, &four));
    EXPECT_FALSE(texRegionIsOpaque(four, 0, 0, 4, 4));
    EXPECT_FALSE(texRegionIsOpaque(-1, 0, 0, 4, 4));
}
