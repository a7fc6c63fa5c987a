// The office drawn through the real engine, headless: render-node flags
// from mesh names, a rack's places after a computer leaves it, the world
// lights against their closed form, day and night in the MS3A office, and
// the device objects rebuilt in place.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/engine_support.h"
#include "engine/gfx_camera.h"
#include "engine/gfx_model.h"
#include "engine/gfx_render.h"
#include "engine/gfx_states.h"
#include "engine/gfx_utils.h"
#include "model/computer.h"
#include "model/enterprise.h"
#include "office/entity.h"
#include "office/entity_list.h"
#include "office/htb_format.h"
#include "office/camera_state.h"
#include "office/object_shape.h"
#include "office/office.h"
#include "office/office_frame.h"
#include "model/game_clock.h"
#include "scenario/organization_options.h"
#include "office/office_furnishing.h"
#include "office/office_layout.h"
#include "office/workspace_slots.h"
#include "office/workspace_table.h"
#include "platform/plat_timer.h"
#include "scenario/scenario_state.h"
#include "screens/screens.h"
#include "base/game_flags.h"
#include "base/java_bridge.h"
#include "test_support.h"

namespace {

// A folder holding the office's models, layouts, lists and palette, as the
// game folder does, made the working folder; the old one back at the end.
class OfficeFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!enginetest::TestDevice())
            GTEST_SKIP() << "no graphics device";
        std::string built = OV_BINARY_DIR;
        if (!ovtest::FileExists(built + "/office/models/serverrack2.htb"))
            GTEST_SKIP() << "officegen has not run";
        dir = ovtest::MakeTempDir("office-frame");
        // the characters' animation sets and the laser's texture too: the
        // furnishing loads the character slots
        ovtest::RunCommand(dir, "cp '" + built + "/office/game/'*.anb '" + built + "/tex/laserScope4.tga' .");
        ovtest::RunCommand(dir, "cp '" + built + "/office/models/'*.htb '" + built + "/office/game/'*.txt '" + built +
                                    "/tex/office_palette.tga' '" + built + "/tex/tile_floor.tga' '" + built +
                                    "/tex/tile_carpet.tga' . && cp tile_floor.tga tile_floor_lightmap.tga");
        ASSERT_TRUE(getcwd(old, sizeof old));
        ASSERT_EQ(chdir(dir.c_str()), 0);
        moved = true;
        ReleaseAllShapes();
        ResetEntityList();
        OfficeGridClear();
        OfficeTypeReset();
        WorkspaceTableReset();
        gfxRecordAllStates();
        ForgetWorldLighting();
        lightFreeAll();
        ASSERT_TRUE(InitWorldLighting());
    }
    void TearDown() override
    {
        if (!moved)
            return;
        ResetEntityList();
        ReleaseAllShapes();
        EXPECT_EQ(chdir(old), 0);
    }
    std::string dir;
    char old[512] = "";
    bool moved = false;
};

// The suites of this file, all in such a folder.
class WorkspaceRack : public OfficeFolder {};
class NodeFlags : public OfficeFolder {};
class FrameClockLight : public OfficeFolder {};
class WorldRestore : public OfficeFolder {};
class ShapeCacheLoads : public OfficeFolder {};
class WorldCamera : public OfficeFolder {};

// Rows 50 and 51 share a file: one load, the record of the row asked first.
TEST_F(ShapeCacheLoads, RowsSharingAFileLoadItOnce)
{
    int loads = ShapeLoadCount;
    ShapeRecord *a = GetObjectShape(50);
    ShapeRecord *b = GetObjectShape(51);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->tableId, 50);
    EXPECT_EQ(ShapeLoadCount, loads + 1);
    EXPECT_FALSE(a->nodes.empty());
    ReleaseAllShapes();
    ShapeRecord *c = GetObjectShape(51);
    EXPECT_EQ(GetObjectShape(50), c);
    EXPECT_EQ(c->tableId, 51);
    EXPECT_EQ(ShapeLoadCount, loads + 2);
}

// The visible computer places of a tree, in tree order.
void ShownPlaces(const HMLNode *n, std::vector<std::string> *out)
{
    for (; n; n = n->sibling) {
        if (!n->hidden && (strncmp(n->name, "computer", 8) == 0 || strncmp(n->name, "screen", 6) == 0))
            out->push_back(n->name);
        ShownPlaces(n->child, out);
    }
}

TEST_F(WorkspaceRack, ARackShowsThePlacesOfTheComputersLeftAfterOneGoes)
{
    AddWorkspace(0, 40, 40);
    CreateServerRack(0, 0, 40, 40);
    // computers 7, 8 and 9 by id alone: empty records of the table
    if (!Enterprise.computers)
        EnterpriseInit();
    ASSERT_GE(Enterprise.totalComputers, 10);
    for (int i = 0; i < 3; i++)
        WorkspaceAt(0)->computers[i] = 7 + i;
    Entity *rack = FindEntity(WorkspaceAt(0)->deskEntityId);
    ASSERT_NE(rack, nullptr);
    ASSERT_NE(rack->instance, nullptr);
    EXPECT_EQ(rack->modelId, 0);
    ASSERT_TRUE(RemoveComputerFromWorkspace(0, 8));
    const Workspace *w = WorkspaceAt(0);
    EXPECT_EQ(w->computers[0], 7);
    EXPECT_EQ(w->computers[1], 9);
    EXPECT_EQ(w->computers[2], -1);
    std::vector<std::string> shown;
    ShownPlaces(rack->instance->tree, &shown);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"computer1", "computer2", "screen_PASS1"}));
    EXPECT_FALSE(RemoveComputerFromWorkspace(0, 8));
}

// Mesh names to node flags; a mesh without triangles is hidden.
TEST_F(NodeFlags, ComeFromTheMeshNames)
{
    struct Case {
        const char *name;
        int twoSided, hidden, pass, format;
    } cases[] = {
        {"wall_DS", 1, 0, 0, 0},     {"bench_ds", 1, 0, 0, 0}, {"windows", 1, 0, 0, 0}, {"x_BBOX", 0, 1, 0, 0},
        {"spark_EMIT", 0, 1, 0, 0}, {"glass_PASS1", 0, 0, 1, 0}, {"lid_Pss_01", 0, 0, 1, 0}, {"a_PASS2", 0, 0, 2, 0},
        {"outside", 0, 0, 0, 13},   {"plain", 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        HtbModel m;
        HtbMesh h = {};
        snprintf(h.name, sizeof h.name, "%s", c.name);
        h.sibling = h.child = h.parent = -1;
        h.vertexCount = 4;
        h.triangleCount = 2;
        m.meshes.push_back(h);
        for (int v = 0; v < 4; v++) {
            HtbVertex vx = {};
            vx.f[0] = (float)(v & 1), vx.f[2] = (float)(v >> 1), vx.f[5] = 1;
            m.vertices.push_back(vx);
        }
        m.indices = {0, 1, 2, 2, 1, 3};
        m.materials = {0, 0};
        if (c.format) {
            // a light-mapped mesh: two coordinate sets, its colour and its light map
            m.format = 99;
            m.meshes[0].textureMask = 3;
            for (const char *t : {"office_palette", "tile_floor_lightmap"}) {
                std::vector<char> name(HTB_TEXNAME_BYTES, 0);
                snprintf(name.data(), name.size(), "%s", t);
                m.textures.push_back(name);
            }
        }
        std::vector<uint8_t> bytes;
        HtbWrite(m, &bytes);
        ShapeRecord r = {};
        char error[160];
        ASSERT_TRUE(LoadHTBObjectFromImage("flags.htb", bytes.data(), bytes.size(), &r, 0, error, sizeof error))
            << error;
        ASSERT_EQ(r.nodes.size(), 1u);
        const HMLNode *n = r.nodes[0];
        EXPECT_EQ(n->twoSided, c.twoSided) << c.name;
        EXPECT_EQ(n->hidden, c.hidden) << c.name;
        EXPECT_EQ(n->renderPass, c.pass) << c.name;
        if (c.format) {
            EXPECT_EQ(n->block.renderMode, c.format) << c.name;
        }
        HML_FreeModel(r.nodes[0]);
    }
}

// A floor quad of the office's models under light 0 alone: the colour of
// the day light's closed form, ambient plus diffuse on a face turned to it.
TEST_F(FrameClockLight, ALitQuadIsWithinTwoOfTheClosedForm)
{
    HtbModel m;
    HtbMesh h = {};
    snprintf(h.name, sizeof h.name, "floor_DS");
    h.sibling = h.child = h.parent = -1;
    h.vertexCount = 4;
    h.triangleCount = 2;
    m.meshes.push_back(h);
    for (int v = 0; v < 4; v++) {
        HtbVertex vx = {};
        vx.f[0] = (float)(v & 1) * 400 - 200, vx.f[2] = (float)(v >> 1) * 400 - 200, vx.f[5] = 1;
        m.vertices.push_back(vx);
    }
    m.indices = {0, 2, 1, 1, 2, 3};
    m.materials = {0, 0};
    std::vector<uint8_t> bytes;
    HtbWrite(m, &bytes);
    static ShapeRecord r;
    r = ShapeRecord();
    char error[160];
    ASSERT_TRUE(LoadHTBObjectFromImage("floor.htb", bytes.data(), bytes.size(), &r, 0, error, sizeof error));
    static HMLInstance *quad;
    quad = HML_CreateInstance(nullptr, r.nodes[0]);
    ASSERT_NE(quad, nullptr);
    gfxSetCamera(&gfxMainCamera, 0, 30, -1, 0, 0, 0);
    struct Case {
        int office;
        float f;
    } cases[] = {{MAIN_OFFICE_MS3A, 0.75f}, {MAIN_OFFICE_MS3A, 1.0f}, {MAIN_OFFICE_LARGE, 0.25f}};
    for (const Case &c : cases) {
        OfficeType.mainOffice = c.office;
        DayNightLight(c.f);
        lightDisableOwner(WORLD_LIGHT_HIGHLIGHT);
        lightDisableOwner(WORLD_LIGHT_MS3A);
        lightEnable(WorldLightIndex(0));
        ASSERT_TRUE(gfxFrame(0xFF000000, [] {
            gfxApplyCamera(&gfxMainCamera);
            stackReset(gfxCurrentStack);
            return renderDrawModel(quad, 0);
        }, nullptr));
        uint32_t px = enginetest::ReadFrame().at(512, 384);
        float colour[3], direction[3];
        DayNightColour(c.office, c.f, colour, direction, nullptr);
        // the face's normal is up: n . L = -direction.y
        float ndl = -direction[1] / sqrtf(direction[0] * direction[0] + direction[1] * direction[1] +
                                          direction[2] * direction[2]);
        for (int k = 0; k < 3; k++) {
            float lit = 0x11 / 255.0f + colour[k] + colour[k] * (ndl > 0 ? ndl : 0);
            int expect = (int)lroundf(255 * (lit > 1 ? 1 : lit));
            EXPECT_NEAR(enginetest::Channel(px, 16 - 8 * k), expect, 2)
                << c.office << " " << c.f << " channel " << k << " " << std::hex << px;
        }
    }
    HML_FreeInstance(quad);
    HML_FreeModel(r.nodes[0]);
}

// The furnished MS3A office from its start camera: the mean brightness of
// the frame and its hash.
struct Shot {
    double luminance;
    uint64_t hash;
};
Shot DrawOffice()
{
    EXPECT_TRUE(gfxFrame(0xFF353523, OfficeWorldDraw, nullptr));
    enginetest::Frame f = enginetest::ReadFrame();
    Shot s = {0, 1469598103934665603ull};
    for (uint32_t p : f.px) {
        s.luminance += 0.3 * enginetest::Channel(p, 16) + 0.59 * enginetest::Channel(p, 8) +
                       0.11 * enginetest::Channel(p, 0);
        s.hash = (s.hash ^ (p & 0xFFFFFF)) * 1099511628211ull;
    }
    s.luminance /= (double)f.px.size();
    return s;
}

void BuildMs3a()
{
    OfficeType.mainOffice = MAIN_OFFICE_MS3A;
    BuildOffice(17, 45, 41);
    FurnishOffice();
    LoadOfficeModel();
}

TEST_F(FrameClockLight, TheMs3aOfficeIsBrighterAtNoonThanAtMidnight)
{
    BuildMs3a();
    ASSERT_GT(EntityListCount(), 5);
    DayNightLight(0.0f);
    double noon = DrawOffice().luminance;
    DayNightLight(1.0f);
    double midnight = DrawOffice().luminance;
    EXPECT_GT(noon, midnight + 5) << noon << " " << midnight;
}

// GL keeps its device, so the restore callback's rebuild can run at any
// time: the office looks the same after it.
TEST_F(WorldRestore, ADirectCallKeepsThePixels)
{
    BuildMs3a();
    // the frame's own light of the game clock: a real second passing during
    // the test (a slow build) sets the same light again
    DayNightLight(HideNight ? 0.00133f : NightFactor(GameClock.dayFraction));
    DrawOffice();
    Shot before = DrawOffice();
    int entities = EntityListCount();
    ASSERT_TRUE(CreateWorldDeviceObjects());
    EXPECT_EQ(EntityListCount(), entities);
    Shot after = DrawOffice();
    EXPECT_EQ(after.hash, before.hash);
    EXPECT_DOUBLE_EQ(after.luminance, before.luminance);
    // characters draw from their slot's tree and keep no instance
    for (Entity *e = EntityListFirst(); e; e = EntityListNext(e))
        if (!e->isCharacter) {
            EXPECT_NE(e->instance, nullptr) << e->id;
        }
}

// The world's frame moves the camera: a viewpoint flight from a view across
// the building closes in frame by frame, ends on the viewpoint and leaves
// the camera there.
TEST_F(WorldCamera, TheFrameFliesToAViewpointAndStaysOnIt)
{
    BuildMs3a();
    memset(ViewPoints, 0, sizeof ViewPoints);
    ViewPoints[0] = {150, 40, 160, 140, 0, 120, 20, 2, 0, ""};
    ViewPointCount = 1;
    CameraState.cameraUserSel = CameraState.cameraComputerSel = CameraState.cameraDeviceSel = false;
    CameraState.cameraZoneSel = false;
    CameraState.cameraViewPointSel = true;
    CameraState.currentViewPoint = 0;
    uiEnabled = false;
    javaDialogOpen = false;
    const float startEye[3] = {300, 100, 115}, startTarget[3] = {140, 0, 115};
    SetCameraView(startEye, startTarget);
    CameraState.cameraAngle = CameraState.targetYaw = PairYaw(startEye, startTarget);
    // 75 ms frames on the virtual clock
    PlatClockReset(75);
    gfxResetTimers();
    ASSERT_TRUE(gfxTimerStart(0));
    auto offset = [] {
        const gfxCamera &c = gfxMainCamera;
        return fabsf(c.eye.x - 150) + fabsf(c.eye.y - 40) + fabsf(c.eye.z - 160) + fabsf(c.target.x - 140) +
               fabsf(c.target.y) + fabsf(c.target.z - 120);
    };
    float last = offset();
    int frames = 0;
    while (CameraState.cameraViewPointSel && frames < 200) {
        PlatClockIdleStep();
        ASSERT_TRUE(gfxFrame(0xFF353523, OfficeWorldDraw, nullptr));
        frames++;
        float now = offset();
        EXPECT_LE(now, last) << "frame " << frames;
        last = now;
    }
    EXPECT_FALSE(CameraState.cameraViewPointSel);
    EXPECT_GT(frames, 5);
    EXPECT_LT(last, 0.01f);
    // the flight over, more frames keep the view
    for (int i = 0; i < 5; i++) {
        PlatClockIdleStep();
        ASSERT_TRUE(gfxFrame(0xFF353523, OfficeWorldDraw, nullptr));
    }
    EXPECT_LT(offset(), 0.01f);
    PlatClockReset(-1);
    gfxResetTimers();
}

}  // namespace
