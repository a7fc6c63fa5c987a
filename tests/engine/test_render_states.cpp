// Render modes against Direct3D's closed-form results, the table, the
// material cache and the light list.
#include <gtest/gtest.h>

#include <cstring>

#include "scene_support.h"

using namespace scenetest;

namespace {

class RenderMode : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FreshResources()); }
};

// The field order must match the FVF given in Quad: position with rhw, diffuse, then one uv pair.
// The device reads these bytes directly, with sizeof(TLTex) as the stride.
struct TLTex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};

// Colours are ARGB. The channels of the texel differ from one another, so a swapped channel would
// show in the result.
const uint32_t kBackground = 0xFF204060, kTexel = 0x80C08040;
const uint32_t kD1 = 0xFFFFC080, kD2 = 0xC0FF8040, kD3 = 0xFF808080;
// Kept at file level because the frame callback DrawThreeModes takes no arguments.
int modeTexture = TEXTURE_INVALID_ID;

// Direct3D 9 puts pixel centres on whole coordinates, so the half-pixel shift makes the quad cover
// pixels x0 to x1 - 1 and rows 100 to 299 exactly. Vertices are already in screen space, with rhw
// 1.
void Quad(int mode, float x0, float x1, uint32_t colour, float z)
{
    gfxApplyStateBlock(gfxGetStateBlock(mode));
    texBind(modeTexture, 0);
    TLTex v[4] = {{x0 - 0.5f, 99.5f, z, 1, colour, 0, 0}, {x1 - 0.5f, 99.5f, z, 1, colour, 1, 0},
                  {x0 - 0.5f, 299.5f, z, 1, colour, 0, 1}, {x1 - 0.5f, 299.5f, z, 1, colour, 1, 1}};
    gfxSetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    gfxDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TLTex));
}

bool DrawThreeModes()
{
    // The quads overlap at 300 to 400 and 500 to 600, which shows each blend over an earlier quad
    // as well as over the background. Each later quad has a smaller z, so it lies in front of the
    // one before.
    Quad(GFX_MODE_TEXTURE, 100, 400, kD1, 0.5f);
    Quad(GFX_MODE_TEXTURE_ALPHA, 300, 600, kD2, 0.4f);
    Quad(GFX_MODE_TEXTURE_ADDITIVE, 500, 800, kD3, 0.3f);
    // Leaves no texture bound to stage 0 after the frame.
    texBind(TEXTURE_INVALID_ID, 0);
    return true;
}

struct Rgba {
    double r, g, b, a;
};
Rgba Of(uint32_t c) { return {Channel(c, 16) / 255.0, Channel(c, 8) / 255.0, Channel(c, 0) / 255.0, Channel(c, 24) / 255.0}; }
Rgba Mul(Rgba x, Rgba y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
// Clamps before scaling, as the render target saturates, and rounds to the nearest step. Alpha is
// dropped, so the probes mask it off the pixels too.
uint32_t Pack(Rgba c)
{
    auto q = [](double v) { return (uint32_t)std::lround(std::fmin(std::fmax(v, 0.0), 1.0) * 255.0); };
    return q(c.r) << 16 | q(c.g) << 8 | q(c.b);
}
// source alpha / inverse source alpha, and one / one
Rgba Over(Rgba src, double a, Rgba dst) { return {src.r * a + dst.r * (1 - a), src.g * a + dst.g * (1 - a), src.b * a + dst.b * (1 - a), 1}; }
Rgba Add(Rgba s, Rgba d) { return {s.r + d.r, s.g + d.g, s.b + d.b, 1}; }

} // namespace

TEST_F(RenderMode, ModesOneSixAndEightMatchTheClosedForm)
{
    ASSERT_TRUE(texCreate(2, 2, 0, "modes.tga", -1, &modeTexture));
    uint32_t *bits = (uint32_t *)texLock(modeTexture, 0);
    // All texels are equal, so neither filtering nor the uv position can alter the sampled colour.
    for (int i = 0; i < 4; i++)
        bits[i] = kTexel;
    texUnlock(modeTexture, 0);
    ASSERT_TRUE(gfxFrame(kBackground, DrawThreeModes, nullptr));
    Frame f = ReadFrame();
    Rgba bg = Of(kBackground), t = Of(kTexel);
    // Red is 255 * 192 / 255 = 192, green 192 * 128 / 255 = 96 and blue 128 * 64 / 255 = 32, so
    // the probe at x = 200 expects 0xC06020.
    Rgba one = Mul(Of(kD1), t);                     // modulate, no blending
    Rgba six = Mul(Of(kD2), t);                     // its alpha: texture x diffuse
    Rgba eight = Mul(Of(kD3), t);
    // The nesting follows the draw order. At x = 550 the alpha quad is first blended over the
    // background, and that result is what the additive quad is added to.
    struct Probe {
        int x;
        uint32_t want;
    } probes[] = {
        {50, Pack(bg)},
        {200, Pack(one)},
        {350, Pack(Over(six, six.a, one))},
        {450, Pack(Over(six, six.a, bg))},
        {550, Pack(Add(eight, Over(six, six.a, bg)))},
        {700, Pack(Add(eight, bg))},
    };
    // Two steps of slack per channel allow for rounding to 8 bits between blends, which the
    // floating-point formula doesn't do.
    for (const Probe &p : probes)
        EXPECT_TRUE(Near(f.at(p.x, 200) & 0xFFFFFF, p.want, 2)) << p.x << ": " << Hex(f.at(p.x, 200)) << " want " << Hex(p.want);
}

TEST_F(RenderMode, TheTableHoldsWhatWasRecordedOnly)
{
    // Unfilled slots and a negative index both give null, which gfxApplyStateBlock refuses.
    EXPECT_EQ(gfxGetStateBlock(4), nullptr);
    EXPECT_EQ(gfxGetStateBlock(10), nullptr);
    EXPECT_EQ(gfxGetStateBlock(-1), nullptr);
    for (int m : {0, 1, 2, 3, 5, 6, 7, 8, 9, 13, 14})
        EXPECT_NE(gfxGetStateBlock(m), nullptr) << m;
    // a filled slot is not recorded again; the table changes only when filled
    IDirect3DStateBlock9 *before = gfxRecordedStates[1];
    EXPECT_TRUE(gfxRecordStateTexture(&gfxRecordedStates[1]));
    EXPECT_EQ(gfxRecordedStates[1], before);
    // Starting from null makes the recorder create a block outside the table, so the test owns it
    // and must release it.
    IDirect3DStateBlock9 *spare = nullptr;
    ASSERT_TRUE(gfxRecordStateColourAlpha(&spare));
    EXPECT_NE(spare, gfxGetStateBlock(14));
    spare->Release();
    // applying the current block again does not reach the device
    gfxApplyStateBlock(gfxGetStateBlock(1));
    gfxResetFrameStats();
    EXPECT_TRUE(gfxApplyStateBlock(gfxGetStateBlock(1)));
    EXPECT_EQ(gfxFrameStats.stateBlockApplies, 0);
    EXPECT_TRUE(gfxApplyStateBlock(gfxGetStateBlock(0)));
    EXPECT_EQ(gfxFrameStats.stateBlockApplies, 1);
    EXPECT_FALSE(gfxApplyStateBlock(nullptr));
}

TEST_F(RenderMode, ApplyOverwritesOnlyRecordedStatesAndCaptureRefreshesThem)
{
    IDirect3DStateBlock9 *block = gfxGetStateBlock(GFX_MODE_COLOUR);
    gfxDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    gfxDevice->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    // The states were changed directly on the device. Forgetting the current block forces the next
    // apply to go through instead of being skipped as a repeat.
    gfxCurrentStateBlock = nullptr;
    ASSERT_TRUE(gfxApplyStateBlock(block));
    DWORD v;
    gfxDevice->GetRenderState(D3DRS_CULLMODE, &v);
    EXPECT_EQ(v, (DWORD)D3DCULL_NONE) << "not recorded in the block";
    gfxDevice->GetRenderState(D3DRS_FILLMODE, &v);
    EXPECT_EQ(v, (DWORD)D3DFILL_SOLID);
    // the wireframe switch: captured into the block, applied later
    gfxDevice->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    // Capture reads the device's present values, so wireframe must be set first. Going back to
    // solid afterwards proves that the later wireframe comes from the block.
    gfxCaptureStateBlock(block);
    gfxDevice->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    gfxCurrentStateBlock = nullptr;
    gfxApplyStateBlock(block);
    gfxDevice->GetRenderState(D3DRS_FILLMODE, &v);
    EXPECT_EQ(v, (DWORD)D3DFILL_WIREFRAME);
    // Puts back the two device states that this test changed.
    gfxDevice->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    gfxDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

TEST_F(RenderMode, MaterialCacheAndAlphaOverride)
{
    D3DMATERIAL9 m = {};
    m.Diffuse = {0.5f, 0.5f, 0.5f, 0.25f};
    m.Ambient = {0.2f, 0.2f, 0.2f, 0.25f};
    gfxDevice->ResetCounters();
    EXPECT_TRUE(gfxSetMaterial(&m));
    // The copy has another address but the same contents, and it must not cause a second device
    // call: the cache compares values, not pointers.
    D3DMATERIAL9 copy = m;
    EXPECT_TRUE(gfxSetMaterial(&copy));
    EXPECT_EQ(gfxDevice->Counters().setMaterialCalls, 1u);
    // An alpha of 1.5 is clamped to 1 and replaces the diffuse and ambient alpha, leaving the
    // diffuse red as it was.
    EXPECT_TRUE(gfxSetMaterialAlpha(&m, 1.5f));
    D3DMATERIAL9 got;
    gfxDevice->GetMaterial(&got);
    EXPECT_EQ(got.Diffuse.a, 1.0f);
    EXPECT_EQ(got.Ambient.a, 1.0f);
    EXPECT_EQ(got.Diffuse.r, 0.5f);
    // after an override the plain material is set again
    EXPECT_TRUE(gfxSetMaterial(&m));
    // The three calls are the first set, the override and the set after it. The copy added none.
    EXPECT_EQ(gfxDevice->Counters().setMaterialCalls, 3u);
    gfxDevice->GetMaterial(&got);
    EXPECT_EQ(got.Diffuse.a, 0.25f);
    EXPECT_FALSE(gfxSetMaterial(nullptr));
    EXPECT_FALSE(gfxSetMaterialAlpha(nullptr, 1));
}

TEST_F(RenderMode, LightsByIndexAndOwner)
{
    gfxLightDesc d = {};
    memset(d.name, 'n', sizeof d.name - 1);   // 51 characters
    d.red = 0.5f;
    d.green = 0.25f;
    d.vector = {0, 0, 1};
    d.range = 100;
    int a, b, c;
    ASSERT_TRUE(lightAddDirectional(7, &d, &a));
    ASSERT_TRUE(lightAddPoint(7, &d, &b));
    ASSERT_TRUE(lightAddDirectional(9, &d, &c));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(gfxLightCount, 3);
    // The 51 characters are cut to 49 on storing, and the stored name is still terminated.
    EXPECT_EQ(strlen(lightFind(0)->name), 49u);
    int32_t on;
    gfxDevice->GetLightEnable(0, &on);
    EXPECT_EQ(on, 0) << "registered switched off";
    // Owner 7 holds lights 0 and 1, while light 2 belongs to owner 9 and must stay off.
    lightEnableOwner(7);
    for (int i = 0; i < 3; i++) {
        gfxDevice->GetLightEnable(i, &on);
        EXPECT_EQ(on != 0, i < 2) << i;
    }
    lightDisableOwner(7);
    gfxDevice->GetLightEnable(1, &on);
    EXPECT_EQ(on, 0);
    D3DLIGHT9 l;
    gfxDevice->GetLight(1, &l);
    EXPECT_EQ(l.Type, D3DLIGHT_POINT);
    EXPECT_EQ(l.Attenuation1, 0.25f);
    EXPECT_EQ(l.Diffuse.a, 0.0f);
    // A directional light has no position and a point light no direction, so the mismatched setter
    // is refused and the light on the device stays as it was.
    EXPECT_FALSE(lightSetPosition(0, 1, 2, 3)) << "directional";
    gfxDevice->GetLight(0, &l);
    EXPECT_EQ(l.Position.x, 0.0f);
    EXPECT_TRUE(lightSetPosition(1, 1, 2, 3));
    EXPECT_FALSE(lightSetDirection(1, 1, 0, 0)) << "point";
    // The colour reaches the ambient term too, which is where the green of 1 is read back.
    EXPECT_TRUE(lightSetColour(2, 1, 1, 0));
    gfxDevice->GetLight(2, &l);
    EXPECT_EQ(l.Ambient.g, 1.0f);
    // Indices 0 to 2 are taken, so 3 is the first unregistered one: both setters refuse it, and
    // lightFreeIndex offers it next. Freeing all lights starts the numbering at 0 again.
    EXPECT_FALSE(lightEnable(3));
    EXPECT_FALSE(lightSetColour(3, 0, 0, 0));
    EXPECT_EQ(lightFreeIndex(), 3);
    EXPECT_TRUE(lightFreeAll());
    EXPECT_EQ(gfxLightCount, 0);
    EXPECT_EQ(lightFreeIndex(), 0);
}
