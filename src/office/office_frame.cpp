// The world frame: time steps and the real-second flag, the day light, the
// three world passes over every entity of the shown site, the grid
// overlay, floating labels, the statistics, then the engine's queue and the
// widget tree; and the start-up pieces of the world's graphics.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/resource.h"
#include "engine/gfx.h"
#include "engine/gfx_block.h"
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
#include "model/zones.h"
#include "office/anim_sprites.h"
#include "office/building_doors.h"
#include "office/fire_effects.h"
#include "office/entity.h"
#include "office/entity_list.h"
#include "office/floating_label.h"
#include "office/object_shape.h"
#include "office/office.h"
#include "office/office_frame.h"
#include "office/camera_state.h"
#include "office/character_draw.h"
#include "office/character_slots.h"
#include "office/characters.h"
#include "office/mouse_camera.h"
#include "office/view_mouse.h"
#include "base/event_log.h"
#include "base/game_flags.h"
#include "shell/game_window.h"
#include "office/office_layout.h"
#include "office/path_search.h"
#include "office/shape_table.h"
#include "platform/plat_window.h"
#include "scenario/organization_options.h"
#include "scenario/scenario_loader.h"
#include "screens/buy_screen.h"
#include "screens/net_view.h"
#include "screens/policy_screen.h"
#include "screens/screen_services.h"
#include "screens/screens.h"
#include "base/java_bridge.h"

bool realSecondFlag = false;
bool statsOverlayOn = false;
bool gridOverlayOn = false;
int animTick = 0;
bool worldNight = false;

float framesPerSecond = 60;

namespace {

const float PI_F = 3.14159265f;

float stepMs = 0;       // towards the next 250 ms step
int secondSteps = 0;    // 250 ms steps towards the next real second
float animSeconds = 0;  // towards the next animation step
int particleTexture = TEXTURE_INVALID_ID;
bool lightSet = false;  // the day light was given to light 0 since the lights were made

// The world's four lights at indices 0..3, each under its owner: the day
// light, the MS3A building's fill, the highlight light and the guards'
// torch at night.
struct WorldLight {
    int owner;
    float colour[3];
    float direction[3];
};
const WorldLight WORLD_LIGHTS[4] = {
    {WORLD_LIGHT_DAY, {0.2f, 0.13f, 0.13f}, {0, -1, 0}},
    {WORLD_LIGHT_MS3A, {0.43f, 0.43f, 0.4f}, {0.4f, -1.0f, 0.3f}},
    {WORLD_LIGHT_HIGHLIGHT, {0.95f, 0.95f, 0.95f}, {-0.3f, -0.8f, -0.5f}},
    {WORLD_LIGHT_TORCH, {0.95f, 0.92f, 0.12f}, {0.2f, -1.0f, 0.2f}},
};
int worldLights[4] = {-1, -1, -1, -1};

// The grid overlay's cross: two lines 200 long through the origin.
HMLBlock gridCross;
bool gridCrossMade = false;

// Statistics of the frame: culled entities and the frame rate.
int culledEntities = 0;

// The main site shows its own entities (x below the offsite boundary), an
// offsite site those of its office's band; grass and the entity 0 always.
bool OnShownSite(const Entity *e)
{
    if (e->shape == 2 || e->id == 0)
        return true;
    int site = CameraState.currentSite;
    if (site == 0)
        return e->position[0] < (float)OFFSITE_BOUNDARY_X;
    return e->position[0] >= (float)OFFSITE_BOUNDARY_X && OffsiteOfficeAtX(e->position[2]) == site - 1;
}

// Within the view: the entity's bounding sphere against the camera's side planes.
bool InView(const Entity *e)
{
    const gfxCamera &c = gfxMainCamera;
    gfxVector p = {e->position[0], e->position[1], e->position[2]}, v;
    matTransformPoint(&p, &c.view, &v);
    float r = e->radius > 0 ? e->radius : 3.0f;
    for (const gfxVector &n : c.planes)
        if (n.x * v.x + n.y * v.y + n.z * v.z < -r)
            return false;
    return true;
}

// Hides (or shows again) the nodes of the tree named "wall..." or
// "insidewall...": the outer and inner walls of the MS3A and MS3B buildings
// while an object is placed.
void SetWallsVisible(HMLNode *node, bool visible)
{
    for (; node; node = node->sibling) {
        if (strncmp(node->name, "wall", 4) == 0 || strncmp(node->name, "insidewall", 10) == 0)
            node->hidden = visible ? 0 : 1;
        SetWallsVisible(node->child, visible);
    }
}

bool Pass12(int pass) { return pass == 1 || pass == 2; }
bool LitByHighlight(int shape) { return shape == 47 || shape == 49 || shape == 58 || shape == 60; }

}  // namespace

float NightFactor(float dayFraction)
{
    // the sun's vector turned by the time of day: 1 at midnight, 0 at noon
    float x, y;
    rotate2D(0, 43, -dayFraction * 2 * PI_F, &x, &y);
    return (y + 43) / 86;
}

void DayNightColour(int mainOffice, float f, float colour[3], float direction[3], bool *night)
{
    uint32_t c = 0;
    direction[0] = 0, direction[1] = -1, direction[2] = 0;
    if (mainOffice == MAIN_OFFICE_MS3B) {
        colour[0] = 0.69140625f, colour[1] = 0.7109375f, colour[2] = 0.71875f;
        return;
    }
    bool ms3a = mainOffice == MAIN_OFFICE_MS3A;
    uint32_t dark = 0xFF191919, dusk = ms3a ? 0xFF7F8A8F : 0xFF4A4A54, noon = ms3a ? 0xFFFFF9CA : 0xFF6F6F66;
    if (f >= 0.5f)
        gfxLerpColour(&c, dark, dusk, 2 * (f - 0.5f));
    else
        gfxLerpColour(&c, dusk, noon, 2 * f);
    colour[0] = (float)((c >> 16) & 0xFF) / 256.0f;
    colour[1] = (float)((c >> 8) & 0xFF) / 256.0f;
    colour[2] = (float)(c & 0xFF) / 256.0f;
    if (ms3a)
        return;
    float s = 2 * (f - 0.5f);
    float k = cosf(asinf(s < -1 ? -1 : s > 1 ? 1 : s)) / 1.41f;
    // day and night from the same darkness, so that the light never points up
    bool day = f < 0.5f;
    direction[0] = k, direction[1] = day ? s : -s, direction[2] = k;
    if (night)
        *night = !day;
}

void DayNightLight(float f)
{
    float colour[3], direction[3];
    bool night = worldNight;
    DayNightColour(OfficeType.mainOffice, f, colour, direction, &night);
    worldNight = night;
    if (worldLights[0] < 0)
        return;
    lightSetColour(worldLights[0], colour[0], colour[1], colour[2]);
    if (OfficeType.mainOffice != MAIN_OFFICE_MS3A && OfficeType.mainOffice != MAIN_OFFICE_MS3B)
        lightSetDirection(worldLights[0], direction[0], direction[1], direction[2]);
    lightSet = true;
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

// One world pass over the entities of the shown site within the view,
// with the lights each kind of object is drawn under.
static bool DrawWorldPass(int pass)
{
    bool ok = true;
    bool placing = PlacingEntityId() != -1;
    for (Entity *e = EntityListFirst(); e; e = EntityListNext(e)) {
        HMLInstance *inst = e->instance;
        // characters draw through their own module, from their slot's tree
        if (e->isCharacter) {
            if (!e->hidden && OnShownSite(e) && InView(e))
                ok = DrawCharacter(static_cast<Character *>(e), pass) && ok;
            continue;
        }
        if (!inst || inst->hidden)
            continue;
        if (!OnShownSite(e) || (!e->isBuilding && e->type != ENTTYPE_BUILDING && !InView(e))) {
            culledEntities++;
            continue;
        }
        int shape = e->shape;
        if (e->highlighted)
            lightEnableOwner(WORLD_LIGHT_HIGHLIGHT);
        if (shape == 17 || shape == 18) {
            lightDisableOwner(WORLD_LIGHT_OTHER);
        } else if (shape == 19 || shape == 20) {
            lightEnableOwner(WORLD_LIGHT_DAY);
            lightDisableOwner(WORLD_LIGHT_MS3A);
            lightDisableOwner(WORLD_LIGHT_OTHER);
        } else if ((LitByHighlight(shape) || shape == 41) && Pass12(pass)) {
            lightEnableOwner(WORLD_LIGHT_HIGHLIGHT);
        }
        bool hideWalls = placing && (shape == 19 || shape == 20);
        if (hideWalls)
            SetWallsVisible(inst->tree, false);
        stackReset(gfxCurrentStack);
        ok = renderDrawModel(inst, pass) && ok;
        if (hideWalls)
            SetWallsVisible(inst->tree, true);
        if (e->highlighted)
            lightDisableOwner(WORLD_LIGHT_HIGHLIGHT);
        if (shape == 19) {
            lightDisableOwner(WORLD_LIGHT_DAY);
            lightEnableOwner(WORLD_LIGHT_MS3A);
            lightDisableOwner(WORLD_LIGHT_OTHER);
        } else if (LitByHighlight(shape) && Pass12(pass)) {
            lightDisableOwner(WORLD_LIGHT_HIGHLIGHT);
        }
    }
    return ok;
}

bool BuildGridCross()
{
    if (gridCrossMade)
        return true;
    static const float points[12] = {0, 0.2f, -100, 0, 0.2f, 100, 100, 0.2f, 0, -100, 0.2f, 0};
    HML_InitBlock(&gridCross);
    if (!HML_SetBlockKind(&gridCross, 1) || !HML_SetBlockPositions(&gridCross, points, 4))
        return false;
    gridCross.lineCount = 2;
    gridCross.renderMode = GFX_MODE_COLOUR;
    gfxGetVertexDecl(&gridCross.declKind, 6);
    D3DMATERIAL9 &m = gridCross.material;
    memset(&m, 0, sizeof m);
    m.Diffuse.a = 1;
    m.Emissive = {0.33f, 1.0f, 0.33f, 1};
    gridCrossMade = true;
    return true;
}

void ForgetGridCross()
{
    if (gridCrossMade && gridCross.positions != UNINITED)
        geoRelease(gridCross.positions);
    gridCrossMade = false;
}

// Lines every cell's width (3 units) for 33 units about the camera's
// target, and the target's cell as a label.
static void DrawGridOverlay()
{
    if (!BuildGridCross())
        return;
    float cx = truncf(gfxMainCamera.target.x / 3) * 3, cz = truncf(gfxMainCamera.target.z / 3) * 3;
    for (int k = -33; k <= 33; k += 3) {
        gfxMatrix m;
        matTranslation(&m, cx + (float)k, 0, cz + (float)k);
        stackReset(gfxCurrentStack);
        stackPush(&m);
        renderDrawLineList(&gridCross);
    }
    stackReset(gfxCurrentStack);
    int x = WorldToCell(gfxMainCamera.target.x), y = WorldToCell(gfxMainCamera.target.z);
    char text[16];
    snprintf(text, sizeof text, "%2d:%2d", x, y);
    AddFloatingLabel(text, (float)x * 3 + 1.5f, 1.0f, (float)y * 3 + 1.5f, 0, 0, 0, 0xFF55FF55, 0xFF11FF11, 1);
}

static const char *ScreenName(int screen)
{
    static const char *const names[] = {"Debrief", "Office", "Network", "Component", "Zone", "User",
                                        "Asset",   "Game",   "Buy",     "Software",  "ITManage"};
    return screen >= 1 && screen <= 11 ? names[screen - 1] : "???";
}

void StatsOverlayLines(char lines[][96], int *count)
{
    const gfxFrameStatsRec &s = gfxFrameStats;
    const char *processing = (gfxBehaviourFlags & D3DCREATE_SOFTWARE_VERTEXPROCESSING) ? " SW verts"
                             : (gfxBehaviourFlags & D3DCREATE_MIXED_VERTEXPROCESSING)  ? " Mix verts"
                             : (gfxBehaviourFlags & D3DCREATE_HARDWARE_VERTEXPROCESSING) ? " HW verts"
                                                                                          : " ?? verts";
    D3DADAPTER_IDENTIFIER9 id = {};
    if (gfxD3D)
        gfxD3D->GetAdapterIdentifier(0, 0, &id);
    float fps = framesPerSecond > 0 ? framesPerSecond : 0;
    const double MB = 1024.0 * 1024.0;
    int n = 0;
    snprintf(lines[n++], 96, "D3D9 %s",
             (gfxBehaviourFlags & D3DCREATE_SOFTWARE_VERTEXPROCESSING) ? "Software VProcess" : "Hardware VProcess");
    snprintf(lines[n++], 96, "%.60s %s", id.Description, processing);
    snprintf(lines[n++], 96, "FPS %6.2f", fps);
    if (currentScreen == 2) {
        // the characters' walk modes and the path searches since last shown
        char modes[96];
        DescribeCharacterModes(modes, sizeof modes);
        modes[strcspn(modes, "\n")] = 0;
        snprintf(lines[n++], 96, "%s", modes);
        int searches, nodes;
        float searchMs;
        TakePathOverlayCounters(&searches, &nodes, &searchMs);
        snprintf(lines[n++], 96, "Pathed %2d %6d (%6.2f)", searches, nodes, (double)searchMs);
    }
    snprintf(lines[n++], 96, "Tris/s %6.0f Particles %6d", s.primitives * fps, 0);
    snprintf(lines[n++], 96, "TxBW %6.2fM/s TxBW %6.2fK/frm %6.2fM Mem", s.textureBytes * fps / MB,
             s.textureBytes / 1024.0, gfxTextureMemory / MB);
    snprintf(lines[n++], 96, "GeoBW %6.2fM/s GeoBW %6.2fK/frm", s.vertexBytes * fps / MB, s.vertexBytes / 1024.0);
    snprintf(lines[n++], 96, "Tex Chgs%2d Act%2d Del%2d", s.textureSets, texLiveCount, texFreedCount);
    snprintf(lines[n++], 96, "Objs %2d Pals %2d ", EntityListCount() - culledEntities, s.paletteSets);
    snprintf(lines[n++], 96, "Chgs VS %2d Pal %2d", s.declSets, s.paletteSets);
    snprintf(lines[n++], 96, "Lock VBR %2d VBW %2d TL %2d", s.readLocks, s.bufferFills, s.textureLocks);
    snprintf(lines[n++], 96, "%6.2f %6.2f", (double)s.officeValue, (double)culledEntities);
    snprintf(lines[n++], 96, "TexMem Active/Del: %6.2f MB/%6.2f MB", gfxTextureMemory / MB, texBytesFreed / MB);
    snprintf(lines[n++], 96, "%s", ScreenName(currentScreen));
    snprintf(lines[n++], 96, "Draws %d", s.drawCalls);
    *count = n;
}

// The device, the frame rate and the engine's counters of this frame.
static void StatsOverlay()
{
    char lines[STATS_OVERLAY_LINES][96];
    int n = 0;
    StatsOverlayLines(lines, &n);
    // the frame rate, and the walk modes while a character waits for a path
    char modes[96];
    bool waiting = currentScreen == 2 && DescribeCharacterModes(modes, sizeof modes);
    for (int i = 0; i < n; i++)
        gfxDrawText(lines[i], 10, 200.0f + 15.0f * (float)i,
                    i == 2 || (i == 3 && waiting) ? 0xFFFF7777 : 0xFFF7F7F7);
}

// The frame time of the last world frame, for the edge scroll.
static float worldFrameMs = 0;

// The world's frame; not drawn, its time steps, light and updates still run.
static bool OfficeWorldFrame(bool drawn)
{
    // a timer that was never started laps no time
    float instant = 0, ms = 0, average = 0;
    gfxTimerLap(0, &instant, &ms, &average);
    framesPerSecond = average;
    worldFrameMs = ms;
    AnimationStep(ms, GameClock.timeCompression, javaDialogOpen);
    Tick250(ms);
    // the day light on every real second, and on the first frame of a world
    if (realSecondFlag || !lightSet)
        DayNightLight(HideNight ? 0.00133f : NightFactor(GameClock.dayFraction));
    // the camera's turn toward the target yaw, then its flights and follow
    cameraFrameMs = ms;
    TurnCameraAngle();
    UpdateCamera();
    gfxApplyCamera(&gfxMainCamera);
    renderQueueDiscard();
    RunEntityUpdates();
    UpdateFireEmitters();
    TickAnimInstances();
    SlideAutomaticDoors();
    culledEntities = 0;
    // hidden: the world's time and updates go on, nothing is drawn
    for (int pass = 0; drawn && pass < 3; pass++) {
        stackReset(gfxCurrentStack);
        renderCurrentPass = pass;
        DrawWorldPass(pass);
        DrawAnimInstances(pass);
        // the highlight light lights the pass's animated sprites only (a
        // rack leaves it on for what follows it in its pass)
        lightDisableOwner(WORLD_LIGHT_HIGHLIGHT);
        // after the first pass: the deferred draws queued while it was drawn
        if (pass == 0)
            renderQueueRun();
    }
    renderCurrentPass = 0;
    if (drawn && gridOverlayOn)
        DrawGridOverlay();
    if (drawn)
        DrawFloatingLabels();
    // what the overlays queued
    if (drawn)
        renderQueueRun();
    else
        renderQueueDiscard();
    gfxApplyCamera(&gfxMainCamera);
    texBind(TEXTURE_INVALID_ID, 0);
    return true;
}

bool OfficeWorldDraw() { return OfficeWorldFrame(true); }

static bool FrameCallback()
{
    // the world once a scenario is loaded; the screens (the start-up box) before
    float instant = 0, ms = 0, average = 0;
    gfxTimerLap(3, &instant, &ms, &average);
    // the network tab's and the policy screen's windows cover the office
    // view: the world under them is not drawn
    if (scenarioLoaded) {
        // the buy screen's window is opaque: the depth under it is set
        // nearest first, so the world's pixels there are never shaded
        PlatRect cover;
        if (uiEnabled && BuyScreenCover(&cover)) {
            D3DRECT r = {cover.left, cover.top, cover.right, cover.bottom};
            gfxDevice->Clear(1, &r, D3DCLEAR_ZBUFFER, 0, 0.0f, 0);
        }
        OfficeWorldFrame(!(uiEnabled && (IsNetViewOpen() || IsPolicyScreenOpen())));
    }
    gfxTimerLap(3, &instant, &ms, &average);
    UpdateStatusLine();
    // the mouse in the office, once the world and the widgets are drawn
    if (scenarioLoaded) {
        HandleViewMouse(nullptr);
        if (leftButtonDown || rightButtonDown || PlacingEntityId() != -1)
            EdgeScrollCamera(worldFrameMs);
    }
    if (statsOverlayOn)
        StatsOverlay();
    TickerUpdate();
    return true;
}

// What the world kept of the device that went: ids and objects of its
// banks, which the new banks give out again to others.  Forgotten, never
// released.
static void ForgetWorldDeviceHandles()
{
    gridCrossMade = false;
    particleTexture = TEXTURE_INVALID_ID;
    ForgetWorldLighting();
    ForgetPoolSprites();
    ForgetCharacterSlotHandles();
    gfxForgetMaterial();
}

bool CreateWorldDeviceObjects()
{
    if (!ReleaseEntityDeviceObjects() || !RestoreShapeDeviceObjects() || !RestoreEntityDeviceObjects())
        return false;
    gfxFreeStateBlocks();
    if (!LoadParticleTexture() || !InitWorldLighting())
        return false;
    // a status icon whose picture cannot be read again is not drawn; the
    // world draws on without it
    InitSprites();
    InitWorldGrid(1);
    ReloadUiResources();
    return true;
}

static bool RestoreCallback()
{
    PlatHwnd window = PlatGetGameWindow();
    if (!gfxReleaseDevice())
        return false;
    ForgetWorldDeviceHandles();
    return gfxCreateDevice(window, 1, gfxPresentParams.Windowed != 0) && gfxCreateResources(1, true) &&
           gfxCreateFont() && CreateWorldDeviceObjects();
}

bool RenderFrame()
{
    // a frame that does not draw forgets what was queued for it: the queue
    // is empty between frames
    if (!gfxFrame(0xFF353523, FrameCallback, RestoreCallback))
        renderQueueDiscard();
    // the frame's one draw of the shared generator, as every frame makes
    gfxRandomFloat(1.0f);
    // what the frame logged goes to disk once
    CommitGameLog();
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
            uint32_t c = px[i] & 0xFFFFFF;
            uint32_t b = c / 0x30000 + ((c >> 8) & 0xFF) / 3 + (c & 0xFF) / 3;
            px[i] = b < 16 ? 0 : ((b > 255 ? 255 : b) << 24) | c;
        }
        texUnlock(id, 0);
    }
    return true;
}

int ParticleTextureId() { return particleTexture; }

bool InitWorldLighting()
{
    // the device's default material, for what draws without its own
    D3DMATERIAL9 m = {};
    m.Diffuse = {0.1f, 0.1f, 0.1f, 0.5f};
    m.Ambient = {1, 1, 1, 0.5f};
    m.Specular = {1, 1, 1, 1};
    m.Power = 5;
    gfxSetMaterial(&m);
    for (int i = 0; i < 4; i++) {
        if (worldLights[i] >= 0)
            continue;
        const WorldLight &w = WORLD_LIGHTS[i];
        gfxLightDesc l = {};
        snprintf(l.name, sizeof l.name, "%s", i == 0 ? "Light" : "world");
        l.red = w.colour[0], l.green = w.colour[1], l.blue = w.colour[2];
        l.vector = {w.direction[0], w.direction[1], w.direction[2]};
        l.range = 1000;
        if (!lightAddDirectional(w.owner, &l, &worldLights[i]))
            return false;
    }
    lightEnable(worldLights[0]);
    lightDisableOwner(WORLD_LIGHT_MS3A);
    lightSet = false;
    stackReset(gfxCurrentStack);
    return true;
}

void ForgetWorldLighting()
{
    for (int &l : worldLights)
        l = -1;
    lightSet = false;
}

int WorldLightIndex(int i) { return i >= 0 && i < 4 ? worldLights[i] : -1; }

float GetSiteMinX() { return (float)OfficeType.site[CameraState.currentSite].minX; }
float GetSiteMaxX() { return (float)OfficeType.site[CameraState.currentSite].maxX; }
float GetSiteMinZ() { return (float)OfficeType.site[CameraState.currentSite].minZ; }
float GetSiteMaxZ() { return (float)OfficeType.site[CameraState.currentSite].maxZ; }
