// The Direct3D-shaped layer over GL: state blocks, the calibration scenes
// read back, texture formats, unbound texture stages, blending, the lights a
// draw uses, the dropping of repeated states, the blend left off where a
// draw's alpha is 1 on every pixel and the depth test left off where every
// fragment passes it.
#include <gtest/gtest.h>

#include "../../tools/gfx_scenes.h"
#include "engine/gfx_screen_draw.h"
#include "engine/gfx_texture.h"
#include "engine_support.h"

using namespace enginetest;

namespace {

// gfxFrame gets a drawing function without arguments, so the scene reaches DrawCurrent through
// this pointer.
const gfxscenes::Scene *current = nullptr;
bool DrawCurrent()
{
    current->draw();
    return true;
}

// Draws the named scene as one frame and checks the pixels read back. The result is empty when
// they match and otherwise says what is wrong, so callers compare it with "". An unknown name is
// reported before DrawCurrent could follow a null pointer.
std::string RunScene(const char *name)
{
    current = gfxscenes::FindScene(name);
    if (!current)
        return "no scene";
    gfxFrame(current->clear, DrawCurrent, nullptr);
    gfxscenes::ResetSceneState();
    Frame f = ReadFrame();
    return gfxscenes::Verify(*current, f.px, f.w);
}

// Carries the test's function to DrawFn, as current does for scenes.
void (*drawFn)() = nullptr;
bool DrawFn()
{
    drawFn();
    return true;
}
// Draws one frame over the given clear colour and returns its pixels. A plain function pointer
// takes only lambdas without captures, so tests pass values in through statics. The device
// outlives the frame, so fn has to put back the states it changes or later tests inherit them.
Frame FrameOf(uint32_t clear, void (*fn)())
{
    drawFn = fn;
    gfxFrame(clear, DrawFn, nullptr);
    return ReadFrame();
}

} // namespace

// Between BeginStateBlock and EndStateBlock a set call goes into the block and not to the device.
// The test shows both sides: recording leaves the device as it was, and applying touches just the
// recorded state.
TEST(StateBlock, ABlockRecordingOnlyCullModeLeavesZEnableAlone)
{
    ASSERT_TRUE(TestDevice());
    IDirect3DDevice9 *d = gfxDevice;
    DWORD v;
    ASSERT_EQ(d->BeginStateBlock(), D3D_OK);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);   // the last value wins
    IDirect3DStateBlock9 *block = nullptr;
    ASSERT_EQ(d->EndStateBlock(&block), D3D_OK);
    // recording applied nothing
    d->GetRenderState(D3DRS_CULLMODE, &v);
    // D3DCULL_CCW is the value the device had on entry, so earlier tests must have left it in
    // place.
    EXPECT_EQ(v, (DWORD)D3DCULL_CCW);
    // Changed after the recording, so a block that stored every state would turn the depth test
    // back on when applied.
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    ASSERT_EQ(gfxApplyStateBlockNow(block), D3D_OK);
    d->GetRenderState(D3DRS_ZENABLE, &v);
    EXPECT_EQ(v, (DWORD)D3DZB_FALSE);
    d->GetRenderState(D3DRS_CULLMODE, &v);
    EXPECT_EQ(v, (DWORD)D3DCULL_CW);
    // Puts back the values the other tests start from.
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    block->Release();
}

// A capture keeps the block's list of states and re-reads their current values. Fill mode is
// recorded as solid, captured as wireframe and comes back as wireframe. Blending is on during the
// capture but is not in the list, so Apply leaves it at 0.
TEST(StateBlock, CaptureRefreshesOnlyTheRecordedStates)
{
    ASSERT_TRUE(TestDevice());
    IDirect3DDevice9 *d = gfxDevice;
    d->BeginStateBlock();
    d->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    IDirect3DStateBlock9 *block = nullptr;
    d->EndStateBlock(&block);
    d->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    ASSERT_EQ(gfxCaptureStateBlock(block), D3D_OK);
    // Both states are moved away from their captured values first, otherwise Apply could do
    // nothing and still pass.
    d->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    block->Apply();
    DWORD v;
    d->GetRenderState(D3DRS_FILLMODE, &v);
    EXPECT_EQ(v, (DWORD)D3DFILL_WIREFRAME);
    d->GetRenderState(D3DRS_ALPHABLENDENABLE, &v);
    EXPECT_EQ(v, 0u);   // not recorded, not captured
    d->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    block->Release();
}

// Resources and structures are recorded like plain states: a texture on stage 1, the material, and
// light 7 with its enable flag.
TEST(StateBlock, BlocksCarryTexturesLightsAndTheMaterial)
{
    ASSERT_TRUE(TestDevice());
    IDirect3DDevice9 *d = gfxDevice;
    IDirect3DTexture9 *tex = nullptr;
    ASSERT_EQ(gfxCreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex), D3D_OK);
    D3DMATERIAL9 m = {};
    m.Diffuse = {0.25f, 0.5f, 0.75f, 1};
    D3DLIGHT9 l = {};
    l.Type = D3DLIGHT_DIRECTIONAL;
    l.Direction = {0, -1, 0};
    d->BeginStateBlock();
    d->SetTexture(1, tex);
    d->SetMaterial(&m);
    d->SetLight(7, &l);
    d->LightEnable(7, 1);
    IDirect3DStateBlock9 *block = nullptr;
    d->EndStateBlock(&block);
    D3DLIGHT9 got;
    // This expects an error, so light 7 must not have been set on the device before. The
    // eight-lights test sets lights 0 to 9 and therefore has to run after this one.
    EXPECT_NE(d->GetLight(7, &got), D3D_OK);   // nothing applied while recording
    block->Apply();
    IDirect3DTexture9 *bound = nullptr;
    d->GetTexture(1, &bound);
    EXPECT_EQ(bound, tex);
    // GetTexture adds a reference in Direct3D, which is given back here so that the final Release
    // can free the texture.
    if (bound)
        bound->Release();
    D3DMATERIAL9 gm;
    d->GetMaterial(&gm);
    EXPECT_EQ(gm.Diffuse.g, 0.5f);
    int32_t on = 0;
    EXPECT_EQ(d->GetLightEnable(7, &on), D3D_OK);
    EXPECT_EQ(on, 1);
    // Light 7 and stage 1 are cleared before the releases, so that later draws neither gain a
    // light nor find this texture bound.
    d->LightEnable(7, 0);
    d->SetTexture(1, nullptr);
    block->Release();
    tex->Release();
}

TEST(LayerScenes, CalibrationScenesGiveTheDirect3DResults)
{
    ASSERT_TRUE(TestDevice());
    for (const char *name : {"pixels", "cull", "litquad"})
        EXPECT_EQ(RunScene(name), "") << name;
}

// One solid colour is uploaded in each format and drawn without blending, which shows how the
// channel bits are unpacked. In R5G6B5 the bytes 00 F8 form 0xF800, so red is full; in A4R4G4B4
// the bytes 0F F0 form 0xF00F, so alpha and blue are full.
TEST(LayerScenes, TextureFormatsReadBackTexelForTexel)
{
    ASSERT_TRUE(TestDevice());
    struct Case {
        D3DFORMAT format;
        std::vector<uint8_t> texel;   // as locked, little-endian
        uint32_t want;                // drawn over grey without blending: ARGB with the frame's alpha
    } cases[] = {
        {D3DFMT_R8G8B8, {0x30, 0x20, 0x10}, 0xFF102030},
        {D3DFMT_A8R8G8B8, {0x30, 0x20, 0x10, 0x80}, 0xFF102030},
        {D3DFMT_X8R8G8B8, {0x30, 0x20, 0x10, 0x00}, 0xFF102030},
        {D3DFMT_R5G6B5, {0x00, 0xF8}, 0xFFFF0000},
        {D3DFMT_X1R5G5B5, {0xE0, 0x03}, 0xFF00FF00},
        {D3DFMT_A1R5G5B5, {0x1F, 0x80}, 0xFF0000FF},
        {D3DFMT_A4R4G4B4, {0x0F, 0xF0}, 0xFF0000FF},
    };
    // Static so that the captureless lambda below can reach it.
    static IDirect3DTexture9 *tex;
    for (const Case &c : cases) {
        tex = nullptr;
        ASSERT_EQ(gfxCreateTexture(3, 2, 1, 0, c.format, D3DPOOL_MANAGED, &tex), D3D_OK) << c.format;
        D3DLOCKED_RECT lr;
        ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
        // Rows must be packed without padding, 9 bytes for R8G8B8 and 6 for the 16-bit formats.
        // The copy loop relies on it, as it treats the six texels as one run.
        EXPECT_EQ(lr.Pitch, (int)(3 * c.texel.size()));
        for (int i = 0; i < 6; i++)
            memcpy((uint8_t *)lr.pBits + i * c.texel.size(), c.texel.data(), c.texel.size());
        tex->UnlockRect(0);
        Frame f = FrameOf(0xFF808080, [] {
            // In Direct3D 9 pixel centres lie on whole coordinates, so the edges 99.5 and 109.5
            // cover pixels 100 to 109 and the probe at 104 is well inside. All six texels are
            // alike, so filtering cannot change the result.
            struct V {
                float x, y, z, rhw, u, v;
            } v[4] = {{99.5f, 99.5f, 0.5f, 1, 0, 0}, {109.5f, 99.5f, 0.5f, 1, 1, 0}, {99.5f, 109.5f, 0.5f, 1, 0, 1},
                      {109.5f, 109.5f, 0.5f, 1, 1, 1}};
            gfxDevice->SetTexture(0, tex);
            // Takes the texture's colour alone, so the diffuse colour has no part in the result.
            gfxDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
            gfxSetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
            gfxDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(V));
            gfxDevice->SetTexture(0, nullptr);
            gfxDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        });
        EXPECT_EQ(Hex(f.at(104, 104)), Hex(c.want)) << c.format;
        tex->Release();
    }
}

// With the texture selected the rectangle comes out white whatever its own colour. With modulate,
// white times 0x204060 leaves 0x204060. Were the missing texture read as black, both would be
// black.
TEST(LayerScenes, AStageReadingNoTextureReadsOpaqueWhite)
{
    ASSERT_TRUE(TestDevice());
    Frame f = FrameOf(0xFF000000, [] {
        gfxDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        gfxDevice->SetTexture(0, nullptr);
        gfxDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);   // TEXTURE
        gfxscenes::DrawRect(10, 10, 20, 20, 0xFF204060);
        gfxDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        gfxscenes::DrawRect(30, 10, 40, 20, 0xFF204060);
        gfxDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    });
    EXPECT_EQ(Hex(f.at(15, 15)), "FFFFFFFF");
    EXPECT_EQ(Hex(f.at(35, 15)), "FF204060");
}

// The game asks a depth format without a stencil: the buffer has none (a
// depth clear is then a plain fill), and its depth keeps 24 bits, so two
// depths closer than a 16-bit step still decide a less-than test.
TEST(LayerScenes, TheDepthBufferHas24BitsAndNoStencilUnasked)
{
    ASSERT_TRUE(TestDevice());
    // Neither start value is an expected answer, so both numbers have to come from the call.
    int depth = 0, stencil = -1;
    gfxDevice->DepthBufferBits(&depth, &stencil);
    EXPECT_EQ(depth, 24);
    EXPECT_EQ(stencil, 0);
    Frame f = FrameOf(0xFF000000, [] {
        struct V {
            float x, y, z, rhw;
            DWORD colour;
        };
        auto quad = [](float z, DWORD colour) {
            V v[4] = {{9.5f, 9.5f, z, 1, colour}, {19.5f, 9.5f, z, 1, colour}, {9.5f, 19.5f, z, 1, colour},
                      {19.5f, 19.5f, z, 1, colour}};
            gfxDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(V));
        };
        gfxDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        gfxDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
        gfxDevice->SetTexture(0, nullptr);
        gfxDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);   // DIFFUSE
        gfxSetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
        // The gap of 4 / 2^24 is about four steps of a 24-bit buffer but only 1/64 of a 16-bit
        // step. Red is drawn first and further away. Blue passes the less-than test only if the
        // two depths are stored apart; in 16 bits they would be equal and red would stay.
        quad(0.5f + 4.0f / 16777216.0f, 0xFFFF0000);
        quad(0.5f, 0xFF0000FF);
        gfxDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        gfxDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    });
    EXPECT_EQ(Hex(f.at(15, 15)), "FF0000FF");
}

// Four rectangles over grey 0x40, set side by side so that one frame covers alpha blending,
// adding, and the alpha test just below and at its reference.
TEST(LayerScenes, BlendModesGiveTheClosedFormColours)
{
    ASSERT_TRUE(TestDevice());
    Frame f = FrameOf(0xFF404040, [] {
        IDirect3DDevice9 *d = gfxDevice;
        d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        // With SELECTARG1 the alpha would come from the texture, and an unbound one reads as 1, so
        // neither the blend nor the alpha test would see the rectangles' own alpha.
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);   // diffuse alpha
        gfxscenes::DrawRect(0, 0, 10, 10, 0x80FF0000);
        // One and one simply add: 0x40 plus 0x10, 0x20 and 0x30 gives 0x50, 0x60 and 0x70.
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        gfxscenes::DrawRect(20, 0, 30, 10, 0xFF102030);
        // alpha test: reference 8, greater or equal
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
        d->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
        d->SetRenderState(D3DRS_ALPHAREF, 8);
        d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        // Alpha 7 fails the test against 8 and leaves the grey; alpha 8 passes and, with blending
        // off, gives full white.
        gfxscenes::DrawRect(40, 0, 50, 10, 0x07FFFFFF);
        gfxscenes::DrawRect(60, 0, 70, 10, 0x08FFFFFF);
        d->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    });
    // The share of 128/255 puts red near 128 + 32 = 160 and leaves green and blue near 32. The
    // tolerance of 2 allows for rounding in the blend.
    double a = 128 / 255.0;
    EXPECT_TRUE(Near(f.at(5, 5), gfxscenes::Argb(a + (1 - a) * 0x40 / 255.0, (1 - a) * 0x40 / 255.0, (1 - a) * 0x40 / 255.0), 2))
        << Hex(f.at(5, 5));
    EXPECT_EQ(Hex(f.at(25, 5)), "FF506070");
    EXPECT_EQ(Hex(f.at(45, 5)), "FF404040");
    EXPECT_EQ(Hex(f.at(65, 5)), "FFFFFFFF");
}

// Ten equal lights are enabled but the surface must get the sum of eight, 0.8 rather than 1.0. The
// second round starts at light 100, so the limit has to count enabled lights and not compare their
// indices with eight.
TEST(LayerScenes, ADrawUsesTheEightLowestEnabledLights)
{
    ASSERT_TRUE(TestDevice());
    static int firstLight;
    auto draw = [] {
        gfxSetDefaults(1, false);
        gfxApplyCamera(&gfxMainCamera);
        D3DMATERIAL9 m = {};
        m.Diffuse = {1, 1, 1, 1};
        gfxDevice->SetMaterial(&m);
        D3DLIGHT9 l = {};
        l.Type = D3DLIGHT_DIRECTIONAL;
        // The light runs along +z and the normals point along -z, so each light adds its full 0.1.
        l.Direction = {0, 0, 1};
        l.Diffuse = {0.1f, 0.1f, 0.1f, 1};
        // ten lights of 0.1 each from firstLight on
        for (int i = 0; i < 10; i++) {
            gfxDevice->SetLight(firstLight + i, &l);
            gfxDevice->LightEnable(firstLight + i, 1);
        }
        gfxscenes::LitVertex v[4] = {{-0.5f, 0.5f, 0, 0, 0, -1}, {0.5f, 0.5f, 0, 0, 0, -1},
                                     {-0.5f, -0.5f, 0, 0, 0, -1}, {0.5f, -0.5f, 0, 0, 0, -1}};
        gfxSetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
        gfxDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof v[0]);
        // Left on, lights 0 to 9 would be the lowest ones in the round from 100 and would brighten
        // later lit draws.
        for (int i = 0; i < 10; i++)
            gfxDevice->LightEnable(firstLight + i, 0);
    };
    for (int first : {0, 100}) {
        firstLight = first;
        Frame f = FrameOf(0xFF000000, draw);
        // The quad surrounds the centre of the 1024 x 768 screen.
        EXPECT_TRUE(Near(f.at(512, 384), gfxscenes::Argb(0.8, 0.8, 0.8), 1)) << Hex(f.at(512, 384));
    }
}

// The counters separate what is asked of the layer from what is passed on to GL. Fifty identical
// draws may cost one texture bind and one program switch at most.
TEST(LayerScenes, RepeatedStatesDoNotReachGL)
{
    ASSERT_TRUE(TestDevice());
    IDirect3DTexture9 *tex = nullptr;
    ASSERT_EQ(gfxCreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex), D3D_OK);
    static IDirect3DTexture9 *t;
    t = tex;
    gfxDevice->ResetCounters();
    FrameOf(0xFF000000, [] {
        gfxDevice->SetTexture(0, t);
        for (int i = 0; i < 50; i++) {
            gfxDevice->SetTexture(0, t);
            gfxDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
            gfxscenes::DrawRect((float)i, 0, (float)i + 1, 1, 0xFFFFFFFF);
        }
        gfxDevice->SetTexture(0, nullptr);
        gfxDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    });
    const Gl9Counters &c = gfxDevice->Counters();
    // The counts are exact, so nothing else in the frame may draw or set a texture: one call
    // before the loop, 50 in it and one that unbinds make 52.
    EXPECT_EQ(c.draws, 50u);
    EXPECT_EQ(c.setTextureCalls, 52u);
    EXPECT_LE(c.textureBinds, 1u);
    EXPECT_LE(c.programSwitches, 1u);
    tex->Release();
}

namespace {

// A blended draw whose alpha is 1 on every pixel is sent unblended: each
// case is drawn over a checkerboard with the dropping on and off, the two
// frames compared pixel for pixel and the counter asked which way it went.
struct OpaqueCase {
    const char *what;
    D3DFORMAT format;
    uint32_t texel;          // every texel but (1, 1)
    uint32_t oddTexel;       // texel (1, 1)
    // Read for lit cases only; the others take their alpha from the texture and any vertex
    // colours.
    float materialAlpha;
    DWORD srcBlend, dstBlend;
    DWORD address;           // of both coordinates
    bool lit;                // a lit, perspective quad; else pre-transformed
    int vertexAlpha;         // pre-transformed: -1 without vertex colours, else the last vertex's
                             // colour alpha (the others' is 255)
    bool dropped;
};
// The current case and its texture, set by the test loop before each frame because DrawOpaqueCase
// takes no arguments.
const OpaqueCase *opaqueCase = nullptr;
IDirect3DTexture9 *opaqueTex = nullptr;

// Draws the checkerboard unblended and then one textured quad with blending on. As the quad is the
// single blended draw, blendsDropped can be no more than 1 for a frame.
void DrawOpaqueCase()
{
    const OpaqueCase &c = *opaqueCase;
    IDirect3DDevice9 *d = gfxDevice;
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    // Squares alternate by bit 5 of x ^ y: (0, 0) and (32, 32) share a colour, (32, 0) has the
    // other. With two colours underneath, a blend dropped wrongly changes the picture.
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    for (int y = 0; y < 768; y += 32)
        for (int x = 0; x < 1024; x += 32)
            gfxscenes::DrawRect((float)x, (float)y, (float)x + 32, (float)y + 32,
                                ((x ^ y) & 32) ? 0xFF3070A0 : 0xFFE0C010);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    d->SetRenderState(D3DRS_SRCBLEND, c.srcBlend);
    d->SetRenderState(D3DRS_DESTBLEND, c.dstBlend);
    d->SetTexture(0, opaqueTex);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    // At stage 0 the current colour is the diffuse one, so the alpha is texture times diffuse and
    // both must be 1 for the blend to be dropped.
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    // Linear filtering mixes neighbouring texels and mip levels, so a single translucent texel
    // spreads to the pixels around it.
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(0, D3DSAMP_ADDRESSU, c.address);
    d->SetSamplerState(0, D3DSAMP_ADDRESSV, c.address);
    // The border has alpha 0. Coordinates run from -0.5 to 1.5, so border addressing samples it
    // and must keep the blend even though the texture itself is opaque. Wrapping and clamping stay
    // within the texels.
    d->SetSamplerState(0, D3DSAMP_BORDERCOLOR, 0x00FF0000);
    if (c.lit) {
        gfxSetDefaults(1, false);
        gfxApplyCamera(&gfxMainCamera);
        // Set once more so that the depth test is off whatever the two calls above leave behind.
        d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        D3DMATERIAL9 m = {};
        m.Diffuse = {0.9f, 0.7f, 0.5f, c.materialAlpha};
        m.Ambient = {0.3f, 0.3f, 0.3f, 1};
        d->SetMaterial(&m);
        D3DLIGHT9 l = {};
        l.Type = D3DLIGHT_DIRECTIONAL;
        l.Direction = {0.3f, -0.4f, 0.8f};
        l.Diffuse = {1, 1, 1, 1};
        d->SetLight(0, &l);
        d->LightEnable(0, 1);
        // The upper edge is at z 0.4 and the lower at -0.3, so perspective makes the texture
        // coordinates change unevenly across the quad.
        struct V {
            float x, y, z, nx, ny, nz, u, v;
        } v[4] = {{-0.6f, 0.5f, 0.4f, 0, 0.3f, -1, -0.5f, -0.5f}, {0.6f, 0.5f, 0.4f, 0, 0.3f, -1, 1.5f, -0.5f},
                  {-0.6f, -0.5f, -0.3f, 0, 0.3f, -1, -0.5f, 1.5f}, {0.6f, -0.5f, -0.3f, 0, 0.3f, -1, 1.5f, 1.5f}};
        gfxSetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
        d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof v[0]);
        d->LightEnable(0, 0);
    } else {
        struct V {
            float x, y, z, rhw, u, v;
        } v[4] = {{100.5f, 80.25f, 0.5f, 1, -0.5f, -0.5f}, {700.5f, 80.25f, 0.5f, 1, 1.5f, -0.5f},
                  {100.5f, 600.25f, 0.5f, 1, -0.5f, 1.5f}, {700.5f, 600.25f, 0.5f, 1, 1.5f, 1.5f}};
        // Without a diffuse colour in the vertex format Direct3D uses opaque white, so the alpha
        // is the texture's alone.
        if (c.vertexAlpha < 0) {
            gfxSetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
            d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof v[0]);
        } else {
            struct CV {
                float x, y, z, rhw;
                uint32_t colour;
                float u, v;
            } cv[4];
            for (int i = 0; i < 4; i++)
                cv[i] = {v[i].x, v[i].y, v[i].z, v[i].rhw, 0xFFC0E0A0, v[i].u, v[i].v};
            // Only the last corner takes the case's alpha: 254 gives 0xFEC0E0A0. Interpolation
            // then takes pixels near that corner below 1, so every vertex has to be looked at and
            // not just the first.
            cv[3].colour = (uint32_t)c.vertexAlpha << 24 | 0xC0E0A0;
            gfxSetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
            d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, cv, sizeof cv[0]);
        }
    }
    // The shared stage and sampler settings that other tests depend on are put back here, among
    // them the alpha argument changed to current above.
    d->SetTexture(0, nullptr);
    d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
}

// Fills the 8 x 8 top level, taking rows to be packed without padding. A failed assertion returns
// from this helper only, and the calling test goes on.
void FillTexture(IDirect3DTexture9 *t, D3DFORMAT format, uint32_t texel, uint32_t oddTexel)
{
    D3DLOCKED_RECT lr;
    ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            // a pattern in the colour bits, so that filtering mixes unlike texels
            uint32_t mask = format == D3DFMT_A4R4G4B4 ? 0x0777 : 0x7F7F;
            // The mask leaves the alpha bits alone, so the pattern cannot turn an opaque texel
            // translucent. At x 2, y 1 the pattern is 0x233E, and 0xFF804020 becomes 0xFF80631E;
            // at x 1, y 0 in four bits, 0xF842 becomes 0xF855.
            uint32_t v = (x == 1 && y == 1) ? oddTexel : texel ^ ((uint32_t)(x * 0x1F + y * 0x2300) & mask);
            if (format == D3DFMT_A4R4G4B4)
                ((uint16_t *)lr.pBits)[y * 8 + x] = (uint16_t)v;
            else
                ((uint32_t *)lr.pBits)[y * 8 + x] = v;
        }
    t->UnlockRect(0);
}

} // namespace

// Cases where the blend may go are set beside near misses where it must stay, such as four-bit
// alpha 15 against 14. Adding with one and one is never droppable, because it brings in the
// background whatever the alpha. A format without alpha counts as opaque although its top byte is
// 0.
TEST(LayerScenes, OpaqueBlendedDrawsGoUnblendedWithTheSamePixels)
{
    ASSERT_TRUE(TestDevice());
    const DWORD SA = D3DBLEND_SRCALPHA, ISA = D3DBLEND_INVSRCALPHA, ONE = D3DBLEND_ONE, WRAP = D3DTADDRESS_WRAP;
    const D3DFORMAT ARGB = D3DFMT_A8R8G8B8;
    const OpaqueCase cases[] = {
        {"lit, opaque texture, material alpha 1", ARGB, 0xFF804020, 0xFF10F0F0, 1.0f, SA, ISA, WRAP, true, -1, true},
        {"lit, material alpha 0.5", ARGB, 0xFF804020, 0xFF10F0F0, 0.5f, SA, ISA, WRAP, true, -1, false},
        {"lit, one translucent texel", ARGB, 0xFF804020, 0x7F10F0F0, 1.0f, SA, ISA, WRAP, true, -1, false},
        {"lit, texture without alpha", D3DFMT_X8R8G8B8, 0x00804020, 0x0010F0F0, 1.0f, SA, ISA, WRAP, true, -1, true},
        {"pre-transformed, opaque texture", ARGB, 0xFF804020, 0xFF10F0F0, 1.0f, SA, ISA, WRAP, false, -1, true},
        {"pre-transformed, 4-bit alpha all set", D3DFMT_A4R4G4B4, 0xF842, 0xF1FF, 1.0f, SA, ISA, WRAP, false, -1, true},
        {"pre-transformed, 4-bit alpha one short", D3DFMT_A4R4G4B4, 0xF842, 0xE1FF, 1.0f, SA, ISA, WRAP, false, -1, false},
        {"additive blend", ARGB, 0xFF804020, 0xFF10F0F0, 1.0f, ONE, ONE, WRAP, false, -1, false},
        {"clear border around the texture", ARGB, 0xFF804020, 0xFF10F0F0, 1.0f, SA, ISA,
         D3DTADDRESS_BORDER, false, -1, false},
        {"pre-transformed, vertex colours of alpha 255", ARGB, 0xFF804020, 0xFF10F0F0, 1.0f, SA, ISA, WRAP,
         false, 255, true},
        {"pre-transformed, one vertex colour of alpha 254", ARGB, 0xFF804020, 0xFF10F0F0, 1.0f, SA, ISA,
         WRAP, false, 254, false},
        {"clamped edges", ARGB, 0xFF804020, 0xFF10F0F0, 1.0f, SA, ISA, D3DTADDRESS_CLAMP, false, -1, true},
    };
    for (const OpaqueCase &c : cases) {
        SCOPED_TRACE(c.what);
        opaqueCase = &c;
        opaqueTex = nullptr;
        // Zero levels asks for the full mip chain, so the linear mip filter has smaller levels to
        // mix in.
        ASSERT_EQ(gfxCreateTexture(8, 8, 0, 0, c.format, D3DPOOL_MANAGED, &opaqueTex), D3D_OK);
        FillTexture(opaqueTex, c.format, c.texel, c.oddTexel);
        // The frame with the dropping off is the reference. The counters are reset after it, so
        // they describe the second frame alone.
        gfxDevice->SetOpaqueDrawsUnblended(false);
        Frame general = FrameOf(0xFF000000, DrawOpaqueCase);
        gfxDevice->SetOpaqueDrawsUnblended(true);
        gfxDevice->ResetCounters();
        Frame fast = FrameOf(0xFF000000, DrawOpaqueCase);
        EXPECT_EQ(gfxDevice->Counters().blendsDropped, c.dropped ? 1u : 0u);
        // The loop below indexes both frames by one size, so a mismatch has to end the test here.
        ASSERT_EQ(fast.px.size(), general.px.size());
        // differ counts the unlike pixels, and first keeps the index of the earliest, since
        // !differ++ is true just once. Index 2050 in a frame 1024 wide is reported as 2, 2.
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < fast.px.size(); i++)
            if (fast.px[i] != general.px[i] && !differ++)
                first = i;
        EXPECT_EQ(differ, 0u) << "first at " << first % fast.w << ", " << first / fast.w << ": "
                              << Hex(fast.px[first]) << " against " << Hex(general.px[first]);
        // the blend goes back on once a write makes a texel translucent
        if (c.dropped && c.format == ARGB) {
            // The same texture, drawn unblended a moment ago, now gets a texel of alpha 0x40. An
            // answer about its opacity remembered from before this write would wrongly drop the
            // blend.
            FillTexture(opaqueTex, c.format, c.texel, 0x4010F0F0);
            gfxDevice->ResetCounters();
            FrameOf(0xFF000000, DrawOpaqueCase);
            EXPECT_EQ(gfxDevice->Counters().blendsDropped, 0u);
        }
        opaqueTex->Release();
    }
    gfxSetDefaults(1, false);
}

namespace {

// Toolkit-like panels at z 0 (depth-tested less-or-equal, writing depth)
// followed by depth-tested draws further back: each case is drawn with the
// always-passing depth tests skipped and sent, the frames compared pixel for
// pixel and the counters asked which draws went untested and which had
// their depth written later.
struct PanelCase {
    const char *what;
    void (*draw)();
    // Expected counts for the frame with skipping on: draws sent without their depth test, and
    // those of them whose depth was written later because something came to depend on it.
    uint64_t skipped, replayed;
};

// Refilled by each ScreenDraw. Depth written later must therefore come from the positions of the
// earlier draw, not from what the buffer holds by then.
IDirect3DVertexBuffer9 *panelBuffer = nullptr;

// A strip or list of screen vertices at depth z, colour c, drawn through
// the toolkit's path.
void ScreenDraw(D3DPRIMITIVETYPE type, std::initializer_list<std::pair<float, float>> points, float z, uint32_t c)
{
    // Nothing here checks the number of points against the buffer, which the test creates with a
    // size of 8; the longest list below has 6.
    gfxScreenVertex *v = gfxLockScreenBuffer(panelBuffer);
    ASSERT_NE(v, nullptr);
    int n = 0;
    for (const auto &p : points)
        v[n++] = {p.first, p.second, z, 1, c, 0, 0};
    gfxUnlockScreenBuffer(panelBuffer);
    // A strip of 4 points makes 2 triangles; a list uses 3 points for each, so 6 points make 2.
    int prims = type == D3DPT_TRIANGLESTRIP ? n - 2 : n / 3;
    ASSERT_TRUE(gfxDrawScreenTriangles(panelBuffer, TEXTURE_INVALID_ID, type, prims));
}

void Quad(float x0, float y0, float x1, float y1, float z, uint32_t c)
{
    // A strip wants its corners in zigzag order; going round the rectangle would leave part of it
    // uncovered.
    ScreenDraw(D3DPT_TRIANGLESTRIP, {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}, z, c);
}

// the toolkit's image state: unblended, depth-tested less-or-equal, writing
void PanelState()
{
    // Depths lie between 0 and 1, so a fragment at z 0 passes less-or-equal against anything
    // stored. That makes the test skippable, but the depth write still matters to whatever tests
    // later.
    IDirect3DDevice9 *d = gfxDevice;
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    d->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
}

// what comes after the toolkit: a screen-wide quad further back
void Behind()
{
    // Makes missing depth visible: at 0.5 the green loses to a panel's stored 0 and would paint
    // over the panel if that depth were never written. It can fail its own test, so it is not
    // skipped.
    PanelState();
    Quad(0, 0, 1024, 768, 0.5f, 0xFF20C040);
}

// the state each frame starts and ends with
void PanelsLeft()
{
    // PanelState comes first because it turns culling off and selects the diffuse colour, both of
    // which the lines after it change back.
    PanelState();
    D3DVIEWPORT9 full = {0, 0, 1024, 768, 0, 1};
    gfxDevice->SetViewport(&full);
    gfxDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, 0);
    gfxDevice->SetRenderState(D3DRS_DEPTHBIAS, 0);
    gfxDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    gfxDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    gfxDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

// The two numbers closing each case are the expected skipped and replayed counts.
const PanelCase panelCases[] = {
    {"overlapping opaque panels, then a draw behind them",
     [] {
         PanelState();
         Quad(100, 100, 400, 300, 0, 0xFF804020);
         Quad(300, 200, 600, 500, 0, 0xFF2040A0);
         Behind();
     },
     2, 2},
    {"slanted edges at fractions of a pixel",
     [] {
         // The later depth write must cover the very pixels the colour did. A difference in
         // rasterizing would show as green or leftover pixels along the slanted edges.
         PanelState();
         ScreenDraw(D3DPT_TRIANGLESTRIP, {{50.3f, 40.7f}, {500.6f, 90.2f}, {80.1f, 600.9f}, {700.4f, 520.5f}}, 0,
                    0xFF804020);
         ScreenDraw(D3DPT_TRIANGLELIST, {{600.5f, 100.25f}, {900.75f, 400.5f}, {610.1f, 700.3f}}, 0, 0xFF2040A0);
         Behind();
     },
     2, 2},
    {"no later depth test: nothing written afterwards",
     [] {
         PanelState();
         Quad(100, 100, 400, 300, 0, 0xFF804020);
         // With the depth test off this quad does not care what is stored, so the panel's depth is
         // still owed when the frame ends and is not written.
         gfxDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
         Quad(350, 250, 700, 600, 0.5f, 0xFFFFFFFF);
         gfxDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
     },
     1, 0},
    {"an alpha-tested panel at z 0 keeps its test and needs nothing first",
     [] {
         PanelState();
         Quad(100, 100, 400, 300, 0, 0xFF804020);
         gfxDevice->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
         gfxDevice->SetRenderState(D3DRS_ALPHAREF, 8);
         gfxDevice->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
         // Alpha 4 fails against 8, so the quad must leave neither colour nor depth. Treated as an
         // ordinary panel it would hold the green back from 200 to 700 across. At z 0 it would
         // pass any stored depth, so the first panel's write can wait.
         ScreenDraw(D3DPT_TRIANGLESTRIP, {{200, 150}, {700, 150}, {200, 650}, {700, 650}}, 0, 0x04C0C0C0);
         gfxDevice->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
         Quad(600, 400, 900, 700, 0, 0xFFC0C0C0);
         Behind();
     },
     2, 2},
    {"a highlight: z 0 without depth writes owes nothing",
     [] {
         PanelState();
         // The test always passes and can be skipped, but there is no depth to write afterwards,
         // so the green covers the panel.
         gfxDevice->SetRenderState(D3DRS_ZWRITEENABLE, 0);
         Quad(100, 100, 400, 300, 0, 0xFF804020);
         Behind();
     },
     1, 0},
    {"panels off z 0 or tested less are sent as they are",
     [] {
         PanelState();
         // At 0.25 the test could fail against a nearer depth, and with less-than even z 0 fails
         // where 0 is already stored. Neither draw may lose its test.
         Quad(100, 100, 400, 300, 0.25f, 0xFF804020);
         gfxDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
         Quad(300, 200, 600, 500, 0, 0xFF2040A0);
         Behind();
     },
     0, 0},
    {"depth bias on a panel is sent as asked",
     [] {
         // The bias moves the panel from 0 to 0.75, behind the green at 0.5, so vertices at z 0
         // are not enough to skip the test. The render state takes the float's bits in a DWORD,
         // hence the copy. Only the second, unbiased panel is counted.
         PanelState();
         float bias = 0.75f;   // behind the later draw
         DWORD bits;
         memcpy(&bits, &bias, sizeof bits);
         gfxDevice->SetRenderState(D3DRS_DEPTHBIAS, bits);
         Quad(100, 100, 400, 300, 0, 0xFF804020);
         gfxDevice->SetRenderState(D3DRS_DEPTHBIAS, 0);
         Quad(300, 200, 600, 500, 0, 0xFF2040A0);
         Behind();
     },
     1, 1},
    {"written where they were drawn: another viewport and scissor since",
     [] {
         PanelState();
         // The scissor cuts the quad to x 250 to 400 and y 150 to 300. Writing its depth under the
         // later full-screen state would also cover x 220 to 250, where the green would then be
         // missing.
         D3DVIEWPORT9 part = {200, 100, 500, 400, 0, 1};
         gfxDevice->SetViewport(&part);
         RECT sc = {250, 150, 450, 450};
         gfxDevice->SetScissorRect(&sc);
         gfxDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, 1);
         Quad(220, 120, 400, 300, 0, 0xFF804020);
         PanelsLeft();
         // an untested draw on the whole screen in between
         gfxDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
         Quad(900, 600, 1000, 700, 0.5f, 0xFFFFFFFF);
         Behind();
     },
     1, 1},
    {"culled as the draw was: one triangle of two written",
     [] {
         PanelState();
         // With y pointing down the first triangle runs clockwise and is kept, the second
         // counter-clockwise and is culled. Behind draws without culling, so the depth write has
         // to use the mode of the original draw or the second triangle would hold the green back.
         gfxDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
         ScreenDraw(D3DPT_TRIANGLELIST,
                    {{100, 100}, {400, 100}, {100, 400}, {600, 100}, {600, 400}, {900, 100}}, 0, 0xFF804020);
         PanelsLeft();
         Behind();
     },
     1, 1},
    {"a clear of part of the depth between: the rest still holds the panel",
     [] {
         PanelState();
         Quad(100, 100, 500, 400, 0, 0xFF804020);
         // The panel's depth has to be written before this clear. Written after it, the depth
         // would also fill the cleared overlap, x 300 to 500 and y 200 to 400, where the green
         // belongs.
         D3DRECT r = {300, 200, 700, 600};
         gfxDevice->Clear(1, &r, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
         Behind();
     },
     1, 1},
    {"a clear of all the depth between: the panel no longer holds anything back",
     [] {
         PanelState();
         Quad(100, 100, 500, 400, 0, 0xFF804020);
         // The whole depth buffer is overwritten, so the owed write can be forgotten; done later,
         // it would wrongly keep the panel in front.
         gfxDevice->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
         Behind();
     },
     1, 0},
};

} // namespace

TEST(LayerScenes, AlwaysPassingDepthTestsGoUntestedWithTheSamePixels)
{
    ASSERT_TRUE(TestDevice());
    panelBuffer = gfxCreateScreenBuffer(8);
    ASSERT_NE(panelBuffer, nullptr);
    // Static so that the captureless lambda below can read the current case.
    static const PanelCase *c;
    for (const PanelCase &pc : panelCases) {
        SCOPED_TRACE(pc.what);
        c = &pc;
        auto draw = [] {
            // Run before and after the case, so that a viewport, scissor, bias or cull mode it
            // leaves set cannot reach the next frame.
            PanelsLeft();
            c->draw();
            PanelsLeft();
        };
        // The reference frame sends each test as asked, and its zero count shows that the switch
        // really turns the skipping off.
        gfxDevice->SetPassingDepthTestsSkipped(false);
        gfxDevice->ResetCounters();
        Frame tested = FrameOf(0xFF000000, draw);
        EXPECT_EQ(gfxDevice->Counters().depthTestsSkipped, 0u);
        gfxDevice->SetPassingDepthTestsSkipped(true);
        // Clears the reference frame's counts so that the two checks below see the second frame
        // alone.
        gfxDevice->ResetCounters();
        Frame skipped = FrameOf(0xFF000000, draw);
        EXPECT_EQ(gfxDevice->Counters().depthTestsSkipped, pc.skipped);
        EXPECT_EQ(gfxDevice->Counters().depthWritesReplayed, pc.replayed);
        ASSERT_EQ(skipped.px.size(), tested.px.size());
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < skipped.px.size(); i++)
            if (skipped.px[i] != tested.px[i] && !differ++)
                first = i;
        EXPECT_EQ(differ, 0u) << "first at " << first % skipped.w << ", " << first / skipped.w << ": "
                              << Hex(skipped.px[first]) << " against " << Hex(tested.px[first]);
    }
    gfxReleaseScreenBuffer(&panelBuffer);
    gfxSetDefaults(1, false);
}
