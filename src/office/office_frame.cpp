// The world frame: time steps and the real-second flag, the day light, the
// three world passes over every entity, the grid overlay, floating labels,
// the statistics, then the engine's queue and the widget tree; and the
// start-up pieces of the world's graphics.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/resource.h"
#include "engine/gfx.h"
#include "engine/gfx_camera.h"
#include "engine/gfx_font.h"
#include "engine/gfx_geometry.h"
#include "engine/gfx_model.h"
#include "engine/gfx_render.h"
#include "engine/gfx_screen_draw.h"
#include "engine/gfx_states.h"
#include "engine/gfx_texture.h"
#include "engine/gfx_utils.h"
#include "model/game_clock.h"
#include "office/building_doors.h"
#include "office/entity.h"
#include "office/entity_list.h"
#include "office/floating_label.h"
#include "office/object_shape.h"
#include "office/office.h"
#include "office/office_frame.h"
#include "office/office_layout.h"
#include "office/shape_table.h"
#include "platform/plat_window.h"
#include "screens/screens.h"

bool realSecondFlag = false;
bool statsOverlayOn = false;
bool gridOverlayOn = false;
int animTick = 0;

namespace {

float stepMs = 0;       // towards the next 250 ms step
int secondSteps = 0;    // 250 ms steps towards the next real second
float animSeconds = 0;  // towards the next animation step
int worldLights[4] = {-1, -1, -1, -1};
int particleTexture = TEXTURE_INVALID_ID;

// The directions and full-day colours of the four lights: the sun and
// three fills so that no side of an object is black.
const float LIGHT_DIR[4][3] = {{-0.4f, -1.0f, 0.3f}, {0.6f, -0.5f, -0.4f}, {-0.3f, -0.4f, -0.8f}, {0.2f, 0.8f, 0.1f}};
const float LIGHT_DAY[4][3] = {{0.75f, 0.72f, 0.66f}, {0.32f, 0.32f, 0.36f}, {0.28f, 0.28f, 0.3f}, {0.12f, 0.12f, 0.12f}};

bool InViewAndSite(const Entity *e)
{
    // per-entity culling against the camera's side planes (camera space)
    const gfxCamera &c = gfxMainCamera;
    gfxVector p = {e->position[0], e->position[1], e->position[2]}, v;
    matTransformPoint(&p, &c.view, &v);
    float r = e->radius > 0 ? e->radius : 3.0f;
    for (const gfxVector &n : c.planes)
        if (n.x * v.x + n.y * v.y + n.z * v.z < -r)
            return false;
    return true;
}

}  // namespace

float DayLightFactor(float dayFraction)
{
    // dark from 20:00 to 5:00, full from 8:00 to 17:00, a ramp between
    float h = dayFraction * 24.0f;
    float f;
    if (h < 5 || h >= 20)
        f = 0;
    else if (h < 8)
        f = (h - 5) / 3;
    else if (h < 17)
        f = 1;
    else
        f = (20 - h) / 3;
    return 0.25f + 0.75f * f;
}

void DayNightLight()
{
    float f = DayLightFactor(GameClock.dayFraction);
    for (int i = 0; i < 4; i++)
        if (worldLights[i] >= 0)
            lightSetColour(worldLights[i], LIGHT_DAY[i][0] * f, LIGHT_DAY[i][1] * f, LIGHT_DAY[i][2] * f);
}

void Tick250(float frameMs)
{
    // the pulse holds for exactly the one frame that completes a fourth
    // 250 ms step, and is clear in every other frame
    realSecondFlag = false;
    if (frameMs < 0)
        frameMs = 0;
    if (frameMs > 1000)
        frameMs = 1000;
    stepMs += frameMs;
    while (stepMs > 250) {
        stepMs -= 250;
        if (++secondSteps == 4) {
            secondSteps = 0;
            realSecondFlag = true;
        }
    }
}

void AnimationStep(float frameMs, int compression, bool dialogOpen)
{
    float factor = compression == 1 ? 1 : compression == 2 ? 2 : compression == 4 ? 4 : compression == 8 ? 8 : 16;
    animSeconds += frameMs / 1000.0f * factor;
    animTick = 0;
    if (animSeconds > 1.0f / 24.0f) {
        animTick = 1;
        animSeconds = 0;
    }
    if (dialogOpen)
        animTick = 0;
}

void FrameClockReset()
{
    stepMs = 0;
    secondSteps = 0;
    animSeconds = 0;
    animTick = 0;
    realSecondFlag = false;
}

// One world pass: every shown entity of the main office (x below 240) or
// of the offsite band, within the view.
static bool DrawWorldPass(int pass)
{
    bool ok = true;
    renderCurrentPass = pass;
    for (Entity *e = EntityListFirst(); e; e = EntityListNext(e)) {
        HMLInstance *inst = e->instance;
        if (!inst || inst->hidden || pass > inst->maxRenderPass + 2)
            continue;
        if (!e->isBuilding && e->type != ENTTYPE_BUILDING && !InViewAndSite(e))
            continue;
        stackReset(gfxCurrentStack);
        ok = renderDrawModel(inst, pass) && ok;
    }
    return ok;
}

// The walk grid around the camera's target as coloured crosses: walls
// blue, objects red, use cells green, door approaches yellow.
static void DrawGridOverlay()
{
    int cx = WorldToCell(gfxMainCamera.target.x), cy = WorldToCell(gfxMainCamera.target.z);
    for (int x = cx - 20; x <= cx + 20; x++)
        for (int y = cy - 20; y <= cy + 20; y++) {
            if (!OfficeCellInGrid(x, y))
                continue;
            int32_t o = OfficeGridObject(x, y), w = OfficeGridWall(x, y);
            if (!o && !w)
                continue;
            uint32_t colour = w ? 0xFF4060FF : (o & 0xF00000) ? 0xFFFFE040 : (o & 0xFF000) ? 0xFF40E040 : 0xFFFF4040;
            gfxVector centre = {CellToWorld(x), 0.1f, CellToWorld(y)}, s;
            if (!gfxProjectPoint(&gfxMainCamera, &centre, &s) || s.z < 0 || s.z > 1)
                continue;
            DrawGridCross(s.x, s.y, colour);
        }
}

static void StatsOverlay()
{
    char text[160];
    snprintf(text, sizeof text, "%d entities  %d instances  tick %d", EntityListCount(), HML_LiveInstances, animTick);
    gfxDrawText(text, 8, 8, 0xFFFFFFFF);
}

bool OfficeWorldDraw()
{
    float instant, ms, average;
    gfxTimerLap(0, &instant, &ms, &average);
    AnimationStep(ms, GameClock.timeCompression, false);
    Tick250(ms);
    DayNightLight();
    SlideAutomaticDoors();
    RunEntityUpdates();
    gfxApplyCamera(&gfxMainCamera);
    lightEnableOwner(1);
    for (int pass = 0; pass < 3; pass++)
        DrawWorldPass(pass);
    renderCurrentPass = 0;
    if (gridOverlayOn)
        DrawGridOverlay();
    DrawFloatingLabels();
    if (statsOverlayOn)
        StatsOverlay();
    // after the scene: the deferred draws queued while it was drawn
    renderQueueRun();
    texBind(TEXTURE_INVALID_ID, 0);
    return true;
}

static bool FrameCallback()
{
    OfficeWorldDraw();
    UpdateStatusLine();
    return true;
}

bool CreateWorldDeviceObjects()
{
    // GL keeps the device: the world's objects are rebuilt in place, which
    // is what a lost device would need after its reset
    if (!ReleaseEntityDeviceObjects() || !RestoreShapeDeviceObjects() || !RestoreEntityDeviceObjects())
        return false;
    return true;
}

static bool RestoreCallback()
{
    PlatHwnd window = PlatGetGameWindow();
    return gfxReleaseDevice() && gfxCreateDevice(window, 1, gfxPresentParams.Windowed != 0) &&
           gfxCreateResources(1, true) && gfxCreateFont() && CreateWorldDeviceObjects();
}

bool RenderFrame()
{
    // a frame that does not draw forgets what was queued for it: the queue
    // is empty between frames
    if (!gfxFrame(0xFF353523, FrameCallback, RestoreCallback))
        renderQueueDiscard();
    // the frame's one draw of the shared generator, as every frame makes
    gfxRandomFloat(1.0f);
    return true;
}

bool LoadParticleTexture()
{
    // "particle" takes the size of its image: its brightness becomes alpha
    int id = TEXTURE_INVALID_ID;
    if (!texAcquire(&id, "particle.bmp", 0xFFFE00F5))
        return true;    // no image: effects draw without it
    particleTexture = id;
    int w = 0, h = 0;
    texGetSize(id, &w, &h);
    if (uint32_t *px = (uint32_t *)texLock(id, 0)) {
        for (int i = 0; i < w * h; i++) {
            uint32_t c = px[i];
            uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            uint32_t a = (c >> 24) ? (r + g + b) / 3 : 0;
            px[i] = (a << 24) | (c & 0xFFFFFF);
        }
        texUnlock(id, 0);
    }
    return true;
}

int ParticleTextureId() { return particleTexture; }

bool InitWorldLighting()
{
    for (int i = 0; i < 4; i++) {
        if (worldLights[i] >= 0)
            continue;
        gfxLightDesc l = {};
        snprintf(l.name, sizeof l.name, "world%d", i);
        l.red = LIGHT_DAY[i][0], l.green = LIGHT_DAY[i][1], l.blue = LIGHT_DAY[i][2];
        l.vector = {LIGHT_DIR[i][0], LIGHT_DIR[i][1], LIGHT_DIR[i][2]};
        l.range = 1000;
        if (!lightAddDirectional(1, &l, &worldLights[i]))
            return false;
    }
    lightEnableOwner(1);
    return true;
}

void ForgetWorldLighting()
{
    for (int &l : worldLights)
        l = -1;
}

bool InitSprites() { return true; }

float GetSiteMinX() { return (float)OfficeType.site[CameraState.currentSite].minX; }
float GetSiteMaxX() { return (float)OfficeType.site[CameraState.currentSite].maxX; }
float GetSiteMinZ() { return (float)OfficeType.site[CameraState.currentSite].minZ; }
float GetSiteMaxZ() { return (float)OfficeType.site[CameraState.currentSite].maxZ; }

void DrawGridCross(float x, float y, unsigned colour)
{
    char cross[] = "+";
    gfxDrawText(cross, x - 3, y - 6, colour);
}
