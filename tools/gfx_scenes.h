// Calibration scenes of the graphics layer, each with the Direct3D result it
// must give in closed form.  Used by gfx_smoke and by the engine tests.
#pragma once
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/gfx.h"
#include "scene_objects.h"

namespace gfxscenes {

struct TLVertex {
    float x, y, z, rhw;
    uint32_t colour;
};
struct LitVertex {
    float x, y, z, nx, ny, nz;
};

inline uint32_t Argb(double r, double g, double b)
{
    auto c = [](double v) { return (uint32_t)std::lround(std::fmin(std::fmax(v, 0.0), 1.0) * 255.0); };
    return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
}

inline bool NearColour(uint32_t a, uint32_t b, int tol)
{
    for (int s = 0; s < 32; s += 8)
        if (std::abs((int)((a >> s) & 0xFF) - (int)((b >> s) & 0xFF)) > tol)
            return false;
    return true;
}

// The quad covering the pixels [x0, x1) x [y0, y1) exactly: Direct3D puts
// pixel centres on whole coordinates.
inline void DrawRect(float x0, float y0, float x1, float y1, uint32_t colour)
{
    TLVertex v[4] = {{x0 - 0.5f, y0 - 0.5f, 0.5f, 1, colour},
                     {x1 - 0.5f, y0 - 0.5f, 0.5f, 1, colour},
                     {x0 - 0.5f, y1 - 0.5f, 0.5f, 1, colour},
                     {x1 - 0.5f, y1 - 0.5f, 0.5f, 1, colour}};
    gfxSetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    gfxDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TLVertex));
}

struct Check {
    int x, y;
    uint32_t want;
    int tol;
};

struct Scene {
    const char *name;
    uint32_t clear;
    void (*draw)();
    std::vector<Check> (*checks)();
    // scenes of engine objects drop them before a device restore
    void (*lose)() = nullptr;
};

// ---- pixels: a pre-transformed quad covers exactly its pixels ----
inline void DrawPixels()
{
    gfxDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    DrawRect(100, 200, 104, 203, 0xFFFF8000);
    DrawRect(0, 0, 1, 1, 0xFF00FF00);
    DrawRect(1023, 767, 1024, 768, 0xFF0000FF);
}
inline std::vector<Check> PixelChecks()
{
    std::vector<Check> c;
    for (int y = 198; y <= 204; y++)
        for (int x = 98; x <= 105; x++) {
            bool in = x >= 100 && x < 104 && y >= 200 && y < 203;
            c.push_back({x, y, in ? 0xFFFF8000u : 0xFF000000u, 0});
        }
    c.push_back({0, 0, 0xFF00FF00u, 0});
    c.push_back({1, 0, 0xFF000000u, 0});
    c.push_back({0, 1, 0xFF000000u, 0});
    c.push_back({1023, 767, 0xFF0000FFu, 0});
    c.push_back({1022, 767, 0xFF000000u, 0});
    return c;
}

// ---- cull: with Direct3D's default culling only the clockwise triangle shows ----
inline void DrawCull()
{
    gfxDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    gfxDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    // clockwise on the screen (y grows downwards): left part
    TLVertex cw[3] = {{100, 100, 0.5f, 1, 0xFFFF0000}, {400, 100, 0.5f, 1, 0xFFFF0000}, {100, 400, 0.5f, 1, 0xFFFF0000}};
    // counter-clockwise: right part
    TLVertex ccw[3] = {{600, 100, 0.5f, 1, 0xFF00FF00}, {600, 400, 0.5f, 1, 0xFF00FF00}, {900, 100, 0.5f, 1, 0xFF00FF00}};
    gfxSetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    gfxDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, cw, sizeof(TLVertex));
    gfxDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, ccw, sizeof(TLVertex));
}
inline std::vector<Check> CullChecks() { return {{150, 150, 0xFFFF0000u, 0}, {650, 150, 0xFF000000u, 0}}; }

// ---- litquad: a quad facing the default camera, lit by a directional and
// a ranged point light (and a second point light out of its range) ----
struct LitSetup {
    D3DMATERIAL9 material;
    D3DLIGHT9 dir, point, far;
    uint32_t ambient;
};

inline LitSetup LitQuadSetup()
{
    LitSetup s = {};
    s.material.Diffuse = {0.5f, 0.4f, 0.6f, 1.0f};
    s.material.Ambient = {0.4f, 0.4f, 0.4f, 1.0f};
    s.dir.Type = D3DLIGHT_DIRECTIONAL;
    s.dir.Diffuse = {0.5f, 0.25f, 0.1f, 1};
    s.dir.Direction = {0, 0, 1};
    s.dir.Range = 1000;
    s.point.Type = D3DLIGHT_POINT;
    s.point.Diffuse = {0.05f, 0.1f, 0.1f, 1};
    s.point.Position = {0, 0, -1};
    s.point.Range = 5;
    s.point.Attenuation1 = 0.25f;
    s.far = s.point;
    s.far.Diffuse = {1, 1, 1, 1};
    s.far.Position = {0, 0, -3};
    s.far.Range = 2;   // the quad's corners are farther than that
    s.ambient = 0x00202020;
    return s;
}

inline void DrawLitQuad()
{
    LitSetup s = LitQuadSetup();
    gfxSetDefaults(1, false);
    gfxApplyCamera(&gfxMainCamera);
    gfxDevice->SetRenderState(D3DRS_LIGHTING, 1);
    gfxDevice->SetRenderState(D3DRS_AMBIENT, s.ambient);
    gfxDevice->SetMaterial(&s.material);
    gfxDevice->SetLight(0, &s.dir);
    gfxDevice->SetLight(1, &s.point);
    gfxDevice->SetLight(2, &s.far);
    for (int i = 0; i < 3; i++)
        gfxDevice->LightEnable(i, 1);
    LitVertex v[4] = {{-0.5f, 0.5f, 0, 0, 0, -1}, {0.5f, 0.5f, 0, 0, 0, -1}, {-0.5f, -0.5f, 0, 0, 0, -1},
                      {0.5f, -0.5f, 0, 0, 0, -1}};
    gfxSetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    gfxDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(LitVertex));
    for (int i = 0; i < 3; i++)
        gfxDevice->LightEnable(i, 0);
    gfxDevice->SetRenderState(D3DRS_AMBIENT, 0);
}

// Direct3D's lighting at one of the quad's corners (all four see the same).
inline uint32_t LitQuadExpected()
{
    LitSetup s = LitQuadSetup();
    double cx = 0.5, cy = 0.5, cz = 0;
    double amb = ((s.ambient >> 16) & 0xFF) / 255.0;
    double r = s.material.Ambient.r * amb, g = s.material.Ambient.g * amb, b = s.material.Ambient.b * amb;
    // directional: L = -direction, N = (0, 0, -1)
    double ndl = 1.0;
    double dr = s.dir.Diffuse.r * ndl, dg = s.dir.Diffuse.g * ndl, db = s.dir.Diffuse.b * ndl;
    for (const D3DLIGHT9 *p : {&s.point, &s.far}) {
        double lx = p->Position.x - cx, ly = p->Position.y - cy, lz = p->Position.z - cz;
        double d = std::sqrt(lx * lx + ly * ly + lz * lz);
        if (d > p->Range)
            continue;
        double att = 1.0 / (p->Attenuation0 + p->Attenuation1 * d + p->Attenuation2 * d * d);
        double nl = std::fmax(0.0, -lz / d);
        dr += att * nl * p->Diffuse.r;
        dg += att * nl * p->Diffuse.g;
        db += att * nl * p->Diffuse.b;
    }
    r += s.material.Diffuse.r * dr;
    g += s.material.Diffuse.g * dg;
    b += s.material.Diffuse.b * db;
    return Argb(r, g, b);
}
inline std::vector<Check> LitChecks() { return {{512, 384, LitQuadExpected(), 2}, {50, 50, 0xFF000000u, 0}}; }

// ---- modes: render modes 1 (modulate), 6 (alpha blend) and 8 (additive)
// of the engine's state table, overlapping over the background ----
struct ModeQuadVertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};
constexpr uint32_t kModeTexel = 0x80C08040, kModeBackground = 0xFF204060;
constexpr uint32_t kModeDiffuse[3] = {0xFFFFC080, 0xC0FF8040, 0xFF808080};

inline void DrawModes()
{
    gfxRecordAllStates();
    int tex = sceneobj::Texture("smokeModes.tga", 2, 2, kModeTexel, kModeTexel, 0);
    const int modes[3] = {GFX_MODE_TEXTURE, GFX_MODE_TEXTURE_ALPHA, GFX_MODE_TEXTURE_ADDITIVE};
    for (int q = 0; q < 3; q++) {
        gfxApplyStateBlock(gfxGetStateBlock(modes[q]));
        texBind(tex, 0);
        float x0 = 100.0f + q * 200 - 0.5f, x1 = x0 + 300, z = 0.5f - q * 0.1f;
        uint32_t c = kModeDiffuse[q];
        ModeQuadVertex v[4] = {{x0, 99.5f, z, 1, c, 0, 0}, {x1, 99.5f, z, 1, c, 1, 0}, {x0, 299.5f, z, 1, c, 0, 1},
                               {x1, 299.5f, z, 1, c, 1, 1}};
        gfxSetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        gfxDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ModeQuadVertex));
    }
    texBind(TEXTURE_INVALID_ID, 0);
    texRelease(tex);
}

// Direct3D's results: modulate; source alpha over; one plus one.
inline std::vector<Check> ModeChecks()
{
    struct C {
        double r, g, b, a;
    };
    auto of = [](uint32_t c) {
        return C{((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0, (c >> 24) / 255.0};
    };
    auto mul = [](C x, C y) { return C{x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; };
    auto over = [](C s, C d) { return C{s.r * s.a + d.r * (1 - s.a), s.g * s.a + d.g * (1 - s.a), s.b * s.a + d.b * (1 - s.a), 1}; };
    auto add = [](C s, C d) { return C{s.r + d.r, s.g + d.g, s.b + d.b, 1}; };
    auto pack = [](C c) { return Argb(c.r, c.g, c.b); };
    C bg = of(kModeBackground), t = of(kModeTexel);
    C one = mul(of(kModeDiffuse[0]), t), six = mul(of(kModeDiffuse[1]), t), eight = mul(of(kModeDiffuse[2]), t);
    return {{50, 200, pack(bg), 0},
            {200, 200, pack(one), 2},
            {350, 200, pack(over(six, one)), 2},
            {450, 200, pack(over(six, bg)), 2},
            {550, 200, pack(add(eight, over(six, bg))), 2},
            {700, 200, pack(add(eight, bg)), 2}};
}

// ---- skin: engine scene objects (see scene_objects.h) ----
inline std::vector<Check> SkinChecks()
{
    std::vector<Check> c = {{4, 4, 0xFF000000u, 0}};
    gfxVector puff = {1.8f, 0.8f, 0.2f}, at;
    if (gfxProjectPoint(&gfxMainCamera, &puff, &at))
        c.push_back({(int)at.x, (int)at.y, 0xFF4040FFu, 2});
    return c;
}

inline const std::vector<Scene> &Scenes()
{
    static const std::vector<Scene> scenes = {
        {"pixels", 0xFF000000, DrawPixels, PixelChecks},
        {"cull", 0xFF000000, DrawCull, CullChecks},
        {"litquad", 0xFF000000, DrawLitQuad, LitChecks},
        {"modes", kModeBackground, DrawModes, ModeChecks},
        {"skin", 0xFF000000, sceneobj::DrawSkin, SkinChecks, sceneobj::LoseSkin},
    };
    return scenes;
}

inline const Scene *FindScene(const std::string &name)
{
    for (const Scene &s : Scenes())
        if (name == s.name)
            return &s;
    return nullptr;
}

// Puts the state the scenes rely on back to Direct3D's start values.
inline void ResetSceneState()
{
    gfxDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    gfxDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    gfxDevice->SetRenderState(D3DRS_LIGHTING, 1);
}

// The failed checks of a scene against a frame, as text ("" when all pass).
inline std::string Verify(const Scene &s, const std::vector<uint32_t> &px, int w)
{
    std::string out;
    for (const Check &c : s.checks()) {
        uint32_t got = px[(size_t)c.y * w + c.x];
        if (!NearColour(got, c.want, c.tol)) {
            char buf[96];
            snprintf(buf, sizeof buf, "%s: %d,%d is %08X, want %08X~%d\n", s.name, c.x, c.y, got, c.want, c.tol);
            out += buf;
        }
    }
    return out;
}

} // namespace gfxscenes
