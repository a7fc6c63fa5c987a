// gfx_bench --scene office-stream|office-ui|office-full|office-3d [--3d]
// gfx_bench --scene office-world [--scenario FILE] [--mouse-path] [--walk]   (in a game folder;
//           --walk: every character walks, sent on at each arrival)
//           [--clock HH:MM] [--fires N]: the game clock set, and N fires
//           burning round the view's centre
//           [--flight]: the camera flies from viewpoint to viewpoint of the
//           scenario, round and round, a leg ending when it arrives
// [--frames N] [--shot FILE]: prints the first frame's, the mean and the
// 95th-percentile milliseconds, swap interval 0.
//
// office-stream: the demo office's draw stream sent straight to the device
// layer.  --3d sends only its 3D part (no screen quads or text).
//
// office-3d: that 3D part built as engine scene objects (instances, node
// trees, characters, sprites) and drawn by the engine; runs office-stream
// --3d first and prints both.
//
// office-ui: office-3d, then the real toolkit and built-in font on top of
// it: 10 labels in the built-in font and a widget tree of 150 images from 3
// atlases in 5 windows and 40 text boxes (laid out once).
//
// office-full: office-3d under a navigation bar, an info panel and a ticker
// built from the build's own ".hui" files (content/ui/bench_*.hui.txt: 63
// widgets, 40 text boxes besides the list's cells), their text boxes
// filled, drawn every frame; it stands in for the office world and the
// screens until they land.
//
// A frame: a full-screen floor, 40 walls, 200 lit textured meshes (about 9k
// triangles, 25 textures), 8 characters of 14 skinned parts drawn twice
// (shadow and body), 20 sprites, 150 screen quads from 3 atlases and 50 text
// quads, each with the state changes the engine makes between them.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

#include <filesystem>
#include <unistd.h>

#include "base/resource.h"
#include "base/textstr.h"
#include "base/timer.h"
#include "engine/gfx_utils.h"
#include "gfx_tool_support.h"
#include "hmui/catalog.h"
#include "hmui/listbox.h"
#include "hmui/textbox.h"
#include "hmui/window.h"
#include "office_scene.h"
#include "base/resource.h"
#include "base/textstr.h"
#include "base/idset.h"
#include "model/enterprise.h"
#include "model/user.h"
#include "engine/gfx_camera.h"
#include "office/entity.h"
#include "office/character_slots.h"
#include "office/character_walk.h"
#include "office/characters.h"
#include "model/game_clock.h"
#include "office/entity_list.h"
#include "office/camera_state.h"
#include "office/fire_effects.h"
#include "office/office_layout.h"
#include "office/office.h"
#include "office/office_frame.h"
#include "office/office_pick.h"
#include "office/office_furnishing.h"
#include "scenario/scenario_loader.h"
#include "screens/screens.h"
#include "shell/paths.h"
#include "sim/game_pause.h"
#include "triggers/triggers.h"
#include "platform/plat_gl.h"
#include "ui_scenes.h"

namespace {

bool only3d = false;

struct LitTexVertex {
    float x, y, z, nx, ny, nz, u, v;
};
struct SkinVertex {
    float x, y, z, w0;
    uint8_t idx[4];
    float nx, ny, nz, u, v;
};
struct TLTex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};
struct WorldTex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

struct Mesh {
    IDirect3DVertexBuffer9 *vb;
    IDirect3DIndexBuffer9 *ib;
    uint32_t vertices, triangles;
};

std::vector<IDirect3DTexture9 *> textures, atlases;
IDirect3DTexture9 *fontTexture = nullptr;
Mesh floorMesh, wallMesh, officeMesh, partMesh;
IDirect3DVertexDeclaration9 *skinDecl = nullptr;
IDirect3DStateBlock9 *worldBlock = nullptr, *uiBlock = nullptr, *spriteBlock = nullptr;

IDirect3DTexture9 *MakeTexture(int size, uint32_t seed)
{
    IDirect3DTexture9 *t = nullptr;
    gfxCreateTexture(size, size, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t);
    D3DLOCKED_RECT lr;
    t->LockRect(0, &lr, nullptr, 0);
    uint32_t *p = (uint32_t *)lr.pBits;
    for (int i = 0; i < size * size; i++)
        p[i] = 0xFF000000 | ((seed * 2654435761u + i * 40503u) & 0xFFFFFF) | ((i & 7) == 0 ? 0 : 0);
    t->UnlockRect(0);
    return t;
}

// A grid mesh of n x n cells bent into a bump: 2 n^2 triangles.
Mesh MakeGrid(int n, float size, bool skinned, float bump = 0.2f)
{
    Mesh m = {};
    m.vertices = (uint32_t)((n + 1) * (n + 1));
    m.triangles = (uint32_t)(2 * n * n);
    uint32_t stride = skinned ? sizeof(SkinVertex) : sizeof(LitTexVertex);
    gfxCreateVertexBuffer(m.vertices * stride, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &m.vb);
    gfxCreateIndexBuffer(m.triangles * 3 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &m.ib);
    void *vp;
    m.vb->Lock(0, 0, &vp, 0);
    for (int j = 0; j <= n; j++)
        for (int i = 0; i <= n; i++) {
            float u = (float)i / n, v = (float)j / n;
            float x = (u - 0.5f) * size, z = (v - 0.5f) * size, y = bump * size * sinf(u * 3.1f) * sinf(v * 3.1f);
            int k = j * (n + 1) + i;
            if (skinned)
                ((SkinVertex *)vp)[k] = {x, y, z, v, {0, 1, 2, 3}, 0, 1, 0, u, v};
            else
                ((LitTexVertex *)vp)[k] = {x, y, z, 0, 1, 0, u, v};
        }
    m.vb->Unlock();
    uint16_t *ip;
    m.ib->Lock(0, 0, (void **)&ip, 0);
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++) {
            uint16_t a = (uint16_t)(j * (n + 1) + i), b = (uint16_t)(a + 1), c = (uint16_t)(a + n + 1), d = (uint16_t)(c + 1);
            uint16_t quad[6] = {a, c, b, b, c, d};
            memcpy(ip, quad, sizeof quad);
            ip += 6;
        }
    m.ib->Unlock();
    return m;
}

IDirect3DStateBlock9 *Record(void (*fn)(IDirect3DDevice9 *))
{
    IDirect3DStateBlock9 *b = nullptr;
    gfxDevice->BeginStateBlock();
    fn(gfxDevice);
    gfxDevice->EndStateBlock(&b);
    return b;
}

void Setup()
{
    for (uint32_t i = 0; i < 25; i++)
        textures.push_back(MakeTexture(64, i + 1));
    for (uint32_t i = 0; i < 3; i++)
        atlases.push_back(MakeTexture(256, 100 + i));
    fontTexture = MakeTexture(256, 999);
    floorMesh = MakeGrid(8, 300, false, 0.0f);
    wallMesh = MakeGrid(2, 12, false, 0.05f);
    officeMesh = MakeGrid(4, 2, false);   // 32 triangles; 200 of them and the rest make about 9k
    partMesh = MakeGrid(3, 0.6f, true);
    D3DVERTEXELEMENT9 el[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                              {0, 12, D3DDECLTYPE_FLOAT1, 0, D3DDECLUSAGE_BLENDWEIGHT, 0},
                              {0, 16, D3DDECLTYPE_UBYTE4, 0, D3DDECLUSAGE_BLENDINDICES, 0},
                              {0, 20, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
                              {0, 32, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                              D3DDECL_END()};
    gfxCreateVertexDecl(el, &skinDecl);
    worldBlock = Record([](IDirect3DDevice9 *d) {
        d->SetRenderState(D3DRS_LIGHTING, 1);
        d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
        d->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        d->SetRenderState(D3DRS_AMBIENT, 0x00111111);
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    });
    spriteBlock = Record([](IDirect3DDevice9 *d) {
        d->SetRenderState(D3DRS_LIGHTING, 0);
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    });
    uiBlock = Record([](IDirect3DDevice9 *d) {
        d->SetRenderState(D3DRS_LIGHTING, 0);
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        d->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
        d->SetRenderState(D3DRS_ALPHAREF, 8);
        d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    });
    gfxSetDefaults(1, false);
    gfxSetCamera(&gfxMainCamera, 0, 60, -90, 0, 0, 0);
    D3DLIGHT9 l = {};
    l.Type = D3DLIGHT_DIRECTIONAL;
    l.Diffuse = {0.7f, 0.7f, 0.65f, 1};
    l.Direction = {0.3f, -1, 0.2f};
    gfxDevice->SetLight(0, &l);
    gfxDevice->LightEnable(0, 1);
    l.Type = D3DLIGHT_POINT;
    l.Diffuse = {0.5f, 0.4f, 0.2f, 1};
    l.Position = {10, 8, 10};
    l.Range = 80;
    l.Attenuation1 = 0.05f;
    gfxDevice->SetLight(1, &l);
    gfxDevice->LightEnable(1, 1);
}

void DrawMesh(const Mesh &m, uint32_t stride)
{
    gfxSetStreamSource(0, m.vb, stride);
    gfxSetIndices(m.ib);
    gfxDrawIndexed(D3DPT_TRIANGLELIST, 0, 0, m.vertices, 0, m.triangles);
}

void SetMaterial(float r, float g, float b, float a)
{
    D3DMATERIAL9 mat = {};
    mat.Diffuse = {r, g, b, a};
    mat.Ambient = {1, 1, 1, 1};
    gfxDevice->SetMaterial(&mat);
}

void Draw3D()
{
    IDirect3DDevice9 *d = gfxDevice;
    gfxApplyCamera(&gfxMainCamera);
    gfxApplyStateBlockNow(worldBlock);
    gfxMatrix m;
    // floor
    gfxSetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    SetMaterial(0.8f, 0.8f, 0.8f, 1);
    d->SetTransform(D3DTS_WORLD, matTranslation(&m, 0, 0, 0));
    d->SetTexture(0, textures[0]);
    DrawMesh(floorMesh, sizeof(LitTexVertex));
    // walls
    for (int i = 0; i < 40; i++) {
        matFromAnglesPosition(&m, (float)(i % 10) * 15 - 70, 5, (float)(i / 10) * 20 - 30, i * 0.5f, 1.5707f, 0);
        d->SetTransform(D3DTS_WORLD, &m);
        d->SetTexture(0, textures[1 + i % 3]);
        DrawMesh(wallMesh, sizeof(LitTexVertex));
    }
    // office furniture and computers
    for (int i = 0; i < 200; i++) {
        matFromAnglesPosition(&m, (float)(i % 20) * 7 - 66, 1, (float)(i / 20) * 7 - 30, i * 0.3f, 0, 0);
        d->SetTransform(D3DTS_WORLD, &m);
        SetMaterial(0.5f + (i % 5) * 0.1f, 0.6f, 0.7f, 1);
        d->SetTexture(0, textures[i % 25]);
        DrawMesh(officeMesh, sizeof(LitTexVertex));
    }
    // characters: 14 skinned parts, a shadow pass and the body
    d->SetVertexDeclaration(skinDecl);
    d->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_1WEIGHTS);
    d->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, 1);
    for (int c = 0; c < 8; c++)
        for (int pass = 0; pass < 2; pass++)
            for (int part = 0; part < 14; part++) {
                for (int b = 0; b < 4; b++) {
                    matFromAnglesPosition(&m, c * 8.0f - 30, pass ? 0.02f : part * 0.12f, 5.0f + b * 0.1f,
                                          part * 0.2f + b * 0.05f, 0, 0);
                    d->SetTransform(D3DTS_WORLDMATRIX(b), &m);
                }
                d->SetTexture(0, pass ? textures[20 + c % 5] : nullptr);
                SetMaterial(pass ? 0.9f : 0.0f, 0.8f, 0.7f, pass ? 1.0f : 0.5f);
                DrawMesh(partMesh, sizeof(SkinVertex));
            }
    d->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
    d->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, 0);
    // sprites: camera-facing quads through the ring
    gfxApplyStateBlockNow(spriteBlock);
    d->SetTransform(D3DTS_WORLD, matTranslation(&m, 0, 0, 0));
    gfxSetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    for (int i = 0; i < 20; i++) {
        float x = i * 5.0f - 50, y = 6, z = 0, s = 1.5f;
        WorldTex v[4] = {{x - s, y + s, z, 0xC0FFFFFF, 0, 0}, {x + s, y + s, z, 0xC0FFFFFF, 1, 0},
                         {x - s, y - s, z, 0xC0FFFFFF, 0, 1}, {x + s, y - s, z, 0xC0FFFFFF, 1, 1}};
        d->SetTexture(0, textures[5 + i % 4]);
        d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(WorldTex));
    }
    d->SetTexture(0, nullptr);
    gfxCurrentTexture[0] = -1;
    gfxCurrentStateBlock = nullptr;   // the engine's caches no longer know the device's states
}

uiscenes::OfficeUi officeUi;

bool Frame()
{
    IDirect3DDevice9 *d = gfxDevice;
    Draw3D();
    if (only3d)
        return true;
    // the widget tree: screen quads from three atlases, then text
    gfxApplyStateBlockNow(uiBlock);
    gfxSetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    for (int i = 0; i < 150; i++) {
        float x = (float)(i % 15) * 68, y = (float)(i / 15) * 70, w = 64, h = 24;
        TLTex v[4] = {{x, y, 0, 1, 0xFFFFFFFF, 0, 0}, {x + w, y, 0, 1, 0xFFFFFFFF, 0.25f, 0},
                      {x, y + h, 0, 1, 0xFFFFFFFF, 0, 0.1f}, {x + w, y + h, 0, 1, 0xFFFFFFFF, 0.25f, 0.1f}};
        d->SetTexture(0, atlases[(i / 5) % 3]);
        d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TLTex));
    }
    d->SetTexture(0, fontTexture);
    static uint16_t indices[6 * 16];
    for (int q = 0; q < 16; q++) {
        uint16_t b = (uint16_t)(q * 4);
        uint16_t quad[6] = {b, (uint16_t)(b + 1), (uint16_t)(b + 2), (uint16_t)(b + 2), (uint16_t)(b + 1), (uint16_t)(b + 3)};
        memcpy(&indices[q * 6], quad, sizeof quad);
    }
    for (int t = 0; t < 50; t++) {
        TLTex v[64];
        for (int q = 0; q < 16; q++) {
            float x = 20.0f + q * 7 + (t % 5) * 200, y = 600.0f + (t / 5) * 15;
            float u = (q % 16) / 16.0f;
            v[q * 4 + 0] = {x, y, 0, 1, 0xFFF7F7F7, u, 0};
            v[q * 4 + 1] = {x + 7, y, 0, 1, 0xFFF7F7F7, u + 1 / 16.0f, 0};
            v[q * 4 + 2] = {x, y + 12, 0, 1, 0xFFF7F7F7, u, 1 / 16.0f};
            v[q * 4 + 3] = {x + 7, y + 12, 0, 1, 0xFFF7F7F7, u + 1 / 16.0f, 1 / 16.0f};
        }
        d->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 64, 32, indices, D3DFMT_INDEX16, v, sizeof(TLTex));
    }
    d->SetTexture(0, nullptr);
    return true;
}

double ThreadCpuMs()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Figures {
    double first, mean, p95;
    double cpu;   // the main thread's processor time a frame (engine, layer, driver front end)
    Gl9Counters counters;
};

bool Run(const char *name, gfxCallback frame, int frames, Figures *out)
{
    std::vector<double> ms;
    gfxDevice->ResetCounters();
    double cpu0 = ThreadCpuMs();
    for (int f = 0; f < frames; f++) {
        auto t0 = std::chrono::steady_clock::now();
        if (!gfxFrame(0xFF353523, frame, nullptr)) {
            fprintf(stderr, "%s: frame %d failed\n", name, f);
            return false;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    out->cpu = (ThreadCpuMs() - cpu0) / frames;
    out->counters = gfxDevice->Counters();
    double sum = 0;
    for (double v : ms)
        sum += v;
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    out->first = ms[0];
    out->mean = sum / frames;
    out->p95 = sorted[std::min(sorted.size() - 1, (size_t)(sorted.size() * 0.95))];
    return true;
}

void Print(const char *name, int frames, const Figures &f)
{
    const Gl9Counters &c = f.counters;
    printf("scene %s frames %d: first %.2f ms, mean %.2f ms, p95 %.2f ms, main-thread cpu %.2f ms\n", name, frames,
           f.first, f.mean, f.p95, f.cpu);
    printf("per frame: %.0f draws (%.0f of them blended ones sent unblended, %.0f sent without the depth test "
           "that always passes, %.1f of their depth writes made later), %.0f triangles, %.1f texture binds, "
           "%.1f program switches, %.0f ring bytes\n",
           (double)c.draws / frames, (double)c.blendsDropped / frames, (double)c.depthTestsSkipped / frames,
           (double)c.depthWritesReplayed / frames, (double)c.triangles / frames, (double)c.textureBinds / frames,
           (double)c.programSwitches / frames, (double)c.ringBytes / frames);
}

bool withUi = false;

// office-world: the office world's start-up on a scenario of the game
// folder it runs in (models, layouts, furniture, the scenario's model) and
// its frame draw, at 1024 x 768.
bool StartOfficeWorld(const char *scenario)
{
    resInit("demo.HRF", HM_RES_HRF_DIRECTORY);
    if (!_hmTextStrInited)
        textStrInit();
    gfxRecordAllStates();
    // the frame timers, as the game starts them: the world's clock and clips
    gfxResetTimers();
    for (int n = 0; n < 4; n++)
        gfxTimerStart(n);
    SetWorkspaceDir("");
    if (!LoadParticleTexture() || !InitWorldLighting() || !InitSprites() || !InitEntityList(0))
        return false;
    EnterpriseInit();
    TriggerSystemInit("", "", 1, "", 0);
    LoadScenarioFile(scenario);
    LoadOfficeModel();
    PostProcessScenario();
    PaintZoneGrid();
    return true;
}

// --mouse-path: the mouse goes from one person or machine of the office to
// the next (their projected points, left to right, ten frames a leg, so the
// floor between them is crossed too) and every frame picks what lies under
// it, as the view's mouse pass does: the entity along the ray and the floor
// point.  The building's own hits count as floor.
struct MousePathCounts {
    long passes, people, machines, floor, other, floorPoints;
};
MousePathCounts mousePath = {0, 0, 0, 0, 0, 0};
std::vector<std::pair<float, float>> mouseStops;

void AddStop(float x, float y, float z)
{
    gfxVector p = {x, y, z}, s;
    if (gfxProjectPoint(&gfxMainCamera, &p, &s) && s.x >= 0 && s.x < 800 && s.y >= 80 && s.y < 700)
        mouseStops.push_back({s.x, s.y});
}

void MakeMouseStops()
{
    gfxApplyCamera(&gfxMainCamera);
    for (Entity *e = EntityListFirst(); e; e = EntityListNext(e))
        if (e->type == 1 || e->type == 7 || e->type == 8 || e->type == 9)
            AddStop(e->position[0], e->position[1] + 0.5f, e->position[2]);
    for (int32_t i = 0; Enterprise.userIds && i < IDSetSize(Enterprise.userIds); i++) {
        User *u = UserGetById(IDSetGet(Enterprise.userIds, i));
        if (u && u->exists && u->character)
            AddStop(u->character->position[0], 3.0f, u->character->position[2]);
    }
    std::sort(mouseStops.begin(), mouseStops.end());
    if (mouseStops.empty())
        mouseStops.push_back({400, 400});
}

bool OfficeWorldUnderTheMouse()
{
    bool ok = OfficeWorldDraw();
    if (mouseStops.empty())
        MakeMouseStops();
    const int leg = 10;
    size_t n = mouseStops.size(), k = (size_t)(mousePath.passes / leg) % n;
    float f = (float)(mousePath.passes % leg) / leg;
    const auto &a = mouseStops[k], &b = mouseStops[(k + 1) % n];
    float x = a.first + (b.first - a.first) * f, y = a.second + (b.second - a.second) * f;
    mousePath.passes++;
    gfxVector origin, direction;
    if (!gfxPickRayAt(x, y, 1024, 768, &origin, &direction))
        return ok;
    PickResult r;
    PickResultReset(&r);
    if (Entity *e = PickEntityAlong(&origin, &direction, &r)) {
        if (e->type == 2)
            mousePath.people++;
        else if (e->type == 1 || e->type == 7 || e->type == 8 || e->type == 9)
            mousePath.machines++;
        else if (e->isBuilding || e->type == 4)
            mousePath.floor++;
        else
            mousePath.other++;
    }
    PickResultReset(&r);
    if (PickFloorAlong(&origin, &direction, &r))
        mousePath.floorPoints++;
    return ok;
}

// The game clock at hh:mm of its day.
bool SetClock(const std::string &text)
{
    int h = -1, m = -1;
    if (sscanf(text.c_str(), "%d:%d", &h, &m) != 2 || h < 0 || h > 23 || m < 0 || m > 59)
        return false;
    GameClock.isAM = h < 12;
    GameClock.hour = h % 12 == 0 ? 12 : h % 12;
    GameClock.minute = m;
    GameClock.second = 0;
    GameClock.secondOfDay = (float)(h * 3600 + m * 60);
    GameClock.dayFraction = GameClock.secondOfDay / 86400.0f;
    return true;
}

// n ground fires in a row through the building's centre cell.
void StartFires(int n)
{
    float cx = CellToWorld(OfficeType.centreX), cz = CellToWorld(OfficeType.centreY);
    for (int i = 0; i < n; i++)
        CreateFireEmitter(cx + 6.0f * ((float)i - (float)(n - 1) / 2), 0, cz, false, false, false, nullptr);
}

// The office drawn by the engine (office-3d) under the toolkit's scenes:
// the labels, images and text boxes of office-ui, or the three .hui
// windows of office-full.
bool EngineWithToolkit()
{
    bool ok = officescene::Frame();
    uiscenes::DrawOfficeUi(&officeUi);
    return ok;
}

bool EngineWithUi()
{
    bool ok = officescene::Frame();
    uiDraw();
    return ok;
}

// The stream set device states behind the engine's caches: they forget
// them before the engine draws.
void ForgetStreamStates()
{
    gfxCurrentStateBlock = nullptr;
    gfxCurrentTexture[0] = gfxCurrentTexture[1] = -1;
    gfxForgetMaterial();
    gfxForgetCullState();
    gfxDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

void FillTexts(HMUIWidget *w, int *n)
{
    HMUIWidgetList *kids = w->getChildren();
    for (int32_t i = 0; kids && i < kids->count; i++) {
        HMUIWidget *c = kids->items[i];
        if (c->getControlType() == HMUI_CONTROL_TEXTBOX_TYPE && c->getParent()->getControlType() == 0) {
            char text[48];
            int k = (*n)++;
            snprintf(text, sizeof text, "Label %d: %d%%", k, (k * 37) % 100);
            static_cast<HMUITextBox *>(c)->setText(text);
        } else if (c->getControlType() == HMUI_CONTROL_LISTBOX_TYPE) {
            HMUIListBox *list = static_cast<HMUIListBox *>(c);
            for (int r = 0; r < 8; r++) {
                char item[48];
                snprintf(item, sizeof item, "Workstation %d|Zone %d|%d", r, r % 3, r * 11);
                list->addItem(item);
            }
        }
        FillTexts(c, n);
    }
}

// The toolkit over the build's art, catalogue and build files, read as
// loose files from a folder of links to tex/ and ui/ beside tools/.
bool StartUi()
{
    namespace fs = std::filesystem;
    fs::path tools = fs::canonical("/proc/self/exe").parent_path();
    fs::path data = fs::current_path() / "gfx_bench-data";
    fs::create_directories(data);
    for (const char *sub : {"tex", "ui"})
        for (const auto &f : fs::directory_iterator(tools.parent_path() / sub)) {
            std::error_code ec;
            fs::remove(data / f.path().filename(), ec);
            fs::create_symlink(f.path(), data / f.path().filename(), ec);
        }
    if (chdir(data.c_str()) != 0)
        return false;
    textStrInit();
    timerInit(nullptr, 10);
    resInit(".", HM_RES_LOOSE_DIRECTORY);
    uiInit(nullptr, HMUI_DISPLAY_1024X768);
    uiLoadCatalog("Icons.hui");
    int n = 0;
    for (const char *file : {"bench_navbar.hui", "bench_infopanel.hui", "bench_ticker.hui"}) {
        HMUIWindow *w = new HMUIWindow(file, nullptr, 0);
        uiAttachToRoot(w);
        FillTexts(w, &n);
    }
    return true;
}

// --walk: every character of the scenario walks on, at each arrival to
// the start cell of the next one along.
struct Walker {
    int user;
    int next;       // the character whose start cell is its next goal
    bool sent;
};
std::vector<Walker> walkers;
std::vector<std::pair<int, int>> startCells;
int arrivals = 0, elsewhere = 0;

void SendOn(Walker &w)
{
    Character *c = UserGetById(w.user)->character;
    AnimState *s = CharacterAnimState(c);
    w.next = (w.next + 1) % (int)startCells.size();
    if (startCells[(size_t)w.next] ==
        std::make_pair(WorldToCell(c->position[0]), WorldToCell(c->position[2])))
        w.next = (w.next + 1) % (int)startCells.size();
    s->goalX = startCells[(size_t)w.next].first;
    s->goalY = startCells[(size_t)w.next].second;
    s->nextMode = ANIM_MODE_START_WALK;
    if (WalkCharacterTo(w.user, s->goalX, s->goalY))
        StartCharacterWalk(w.user);
    w.sent = true;
}

bool StartWalkers()
{
    // those who have not come yet stand off the grid: they start beside
    // the first of the others
    auto offGrid = [](const Character *c) {
        return WorldToCell(c->position[0]) >= 298 || WorldToCell(c->position[2]) >= 298;
    };
    int first = -1;
    for (int id = 0; id < Enterprise.totalUsers && first < 0; id++)
        if (UserGetById(id)->exists && UserGetById(id)->character && !offGrid(UserGetById(id)->character))
            first = id;
    if (first < 0)
        return false;
    const Character *lead = UserGetById(first)->character;
    int leadX = WorldToCell(lead->position[0]), leadY = WorldToCell(lead->position[2]);
    for (int id = 0; id < Enterprise.totalUsers; id++) {
        User *u = UserGetById(id);
        if (!u->exists || !u->character)
            continue;
        Character *c = u->character;
        if (offGrid(c))
            FindFreeCellNear(leadX, leadY, id);
        CharacterSetHidden(c, false);
        c->anim.mode = ANIM_MODE_IDLE;
        startCells.emplace_back(WorldToCell(c->position[0]), WorldToCell(c->position[2]));
        walkers.push_back({id, (int)walkers.size(), false});
    }
    if (walkers.size() < 2)
        return false;
    for (Walker &w : walkers)
        SendOn(w);
    return true;
}

// The world's frame with the main loop's character pass, and the walkers
// that have arrived sent on.
bool WalkingWorldFrame()
{
    bool ok = OfficeWorldDraw();
    RunCharacterCallbacks();
    for (Walker &w : walkers) {
        AnimState *s = CharacterAnimState(UserGetById(w.user)->character);
        bool waiting = s->mode == ANIM_MODE_SEARCH_SUSPENDED || s->mode == ANIM_MODE_SEARCH_RETRY ||
                       s->mode == ANIM_MODE_RETRY_WAIT;
        if (!waiting && s->pathLeft == 0 && s->mode == ANIM_MODE_IDLE) {
            // there, or stopped elsewhere (refused, or ended beside the
            // goal): on to the next goal either way
            const Character *c = UserGetById(w.user)->character;
            if (WorldToCell(c->position[0]) == s->goalX && WorldToCell(c->position[2]) == s->goalY)
                arrivals++;
            else
                elsewhere++;
            SendOn(w);
        }
    }
    return ok;
}

// --flight: the camera's per-frame step after each world frame, as the
// game's frame takes it; each arrival starts the flight to the next
// viewpoint.
int flightLegs = 0, flightArrivals = 0;

void FlyToViewPoint(int index)
{
    CameraState.cameraUserSel = CameraState.cameraComputerSel = CameraState.cameraDeviceSel = false;
    CameraState.cameraZoneSel = false;
    CameraState.currentViewPoint = index;
    CameraState.cameraViewPointSel = true;
    ApplyViewPoint(false);
    flightLegs++;
}

bool FlyingWorldFrame()
{
    // the world's frame turns and flies the camera itself
    bool ok = OfficeWorldDraw();
    if (!CameraState.cameraViewPointSel) {
        flightArrivals++;
        FlyToViewPoint((CameraState.currentViewPoint + 1) % ViewPointCount);
    }
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    std::string sceneName = "office-stream", shot, scenario = "mini.sdf", clock;
    int frames = 600, fires = 0;
    bool withMouse = false;
    bool walk = false, flight = false;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--3d") {
            only3d = true;
            continue;
        }
        if (a == "--mouse-path") {
            withMouse = true;
            continue;
        }
        if (a == "--walk") {
            walk = true;
            continue;
        }
        if (a == "--flight") {
            flight = true;
            continue;
        }
        if (i + 1 >= argc)
            break;
        if (a == "--scene")
            sceneName = argv[++i];
        else if (a == "--frames")
            frames = atoi(argv[++i]);
        else if (a == "--shot")
            shot = argv[++i];
        else if (a == "--scenario")
            scenario = argv[++i];
        else if (a == "--clock")
            clock = argv[++i];
        else if (a == "--fires")
            fires = atoi(argv[++i]);
    }
    if (sceneName == "office-world") {
        if (!shot.empty() && shot[0] != '/')
            shot = std::filesystem::current_path().string() + "/" + shot;
        if (!gfxtool::StartEngine())
            return 1;
        PlatGLSetSwapInterval(0);
        if (!StartOfficeWorld(scenario.c_str())) {
            fprintf(stderr, "gfx_bench: the office world did not start\n");
            return 1;
        }
        if (walk) {
            gamePaused = false;
            if (!StartWalkers()) {
                fprintf(stderr, "gfx_bench: fewer than two characters to walk\n");
                return 1;
            }
        }
        if (!clock.empty() && !SetClock(clock)) {
            fprintf(stderr, "gfx_bench: --clock wants HH:MM\n");
            return 2;
        }
        if (fires < 0 || fires > 64) {
            fprintf(stderr, "gfx_bench: --fires wants 0..64\n");
            return 2;
        }
        StartFires(fires);
        if (flight) {
            if (ViewPointCount < 2) {
                fprintf(stderr, "gfx_bench: --flight wants a scenario with two viewpoints or more\n");
                return 2;
            }
            // the camera moves over the office view only
            currentScreen = 2;
            FlyToViewPoint(0);
        }
        Figures world;
        gfxCallback frame = withMouse ? OfficeWorldUnderTheMouse
                            : walk    ? WalkingWorldFrame
                            : flight  ? FlyingWorldFrame
                                      : OfficeWorldDraw;
        if (!Run("office-world", frame, frames, &world))
            return 1;
        Print("office-world", frames, world);
        if (withMouse)
            printf("mouse path: %zu stops, %ld picks: %ld people, %ld machines, %ld floor, %ld other objects; %ld "
                   "floor points\n",
                   mouseStops.size(), mousePath.passes, mousePath.people, mousePath.machines, mousePath.floor,
                   mousePath.other, mousePath.floorPoints);
        if (flight)
            printf("flight: %d legs begun, %d arrivals, camera at viewpoint %d of %d\n", flightLegs,
                   flightArrivals, CameraState.currentViewPoint, ViewPointCount);
        if (walk) {
            int moving = 0;
            for (const Walker &w : walkers) {
                const Character *c = UserGetById(w.user)->character;
                moving += c->anim.pathLeft > 0 ? 1 : 0;
            }
            printf("walkers %zu: %d arrivals, %d walks ended elsewhere, %d on their way at the end\n",
                   walkers.size(), arrivals, elsewhere, moving);
        }
        if (!shot.empty()) {
            gfxtool::MakeParents(shot);
            gfxWriteScreenshot(shot.c_str());
        }
        return 0;
    }
    bool office3d = sceneName == "office-3d", withToolkit = sceneName == "office-ui";
    if ((sceneName != "office-stream" && sceneName != "office-full" && !office3d && !withToolkit) || frames < 1) {
        fprintf(stderr, "usage: gfx_bench --scene office-stream|office-ui|office-full|office-3d [--3d] [--frames N] "
                        "[--shot FILE]\n");
        return 2;
    }
    if (!shot.empty() && shot[0] != '/')
        shot = std::filesystem::current_path().string() + "/" + shot;
    if (!gfxtool::StartEngine())
        return 1;
    withUi = sceneName == "office-full";
    if (withUi && !StartUi()) {
        fprintf(stderr, "gfx_bench: the toolkit's data cannot be read\n");
        return 1;
    }
    PlatGLSetSwapInterval(0);
    Setup();
    if (withToolkit) {
        textStrInit();
        timerInit(nullptr, 10);
        uiInit(nullptr, HMUI_DISPLAY_1024X768);
        if (!gfxCreateFont()) {
            fprintf(stderr, "no built-in font: %s", gfxErrorText(gfxErrorCode).c_str());
            return 1;
        }
        uiscenes::BuildOfficeUi(&officeUi);
    }
    if (office3d)
        only3d = true;
    if (withToolkit || withUi) {
        ForgetStreamStates();
        officescene::Build();
        Figures scene;
        const char *name = withToolkit ? "office-ui" : "office-full";
        if (!Run(name, withToolkit ? EngineWithToolkit : EngineWithUi, frames, &scene))
            return 1;
        Print(name, frames, scene);
    } else {
        Figures stream;
        const char *streamName = only3d ? "office-stream --3d" : "office-stream";
        if (!Run(streamName, Frame, frames, &stream))
            return 1;
        Print(streamName, frames, stream);
        if (office3d) {
            ForgetStreamStates();
            officescene::Build();
            Figures engine;
            if (!Run("office-3d", officescene::Frame, frames, &engine))
                return 1;
            Print("office-3d", frames, engine);
            printf("office-3d / office-stream --3d: mean %.2f, p95 %.2f, main-thread cpu %.2f\n",
                   engine.mean / stream.mean, engine.p95 / stream.p95, engine.cpu / stream.cpu);
        }
    }
    if (!shot.empty()) {
        gfxtool::MakeParents(shot);
        gfxWriteScreenshot(shot.c_str());
    }
    if (withUi) {
        catalogFree();
        uiShutdown();
    }
    gfxShutdown();
    PlatVideoShutdown();
    return 0;
}
