// The office's doors and fires through the real engine, headless: building
// panels opened by the characters in their windows, desk chairs sliding for
// the user who walks onto them, and fire emitters with their particles and
// lights.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/engine_support.h"
#include "engine/gfx_geometry.h"
#include "engine/gfx_model.h"
#include "engine/gfx_render.h"
#include "engine/gfx_states.h"
#include "model/user.h"
#include "office/anim_sprites.h"
#include "office/building_doors.h"
#include "office/characters.h"
#include "office/entity.h"
#include "office/entity_list.h"
#include "office/entity_status.h"
#include "office/fire_effects.h"
#include "office/office.h"
#include "office/office_frame.h"
#include "office/office_layout.h"
#include "office/workspace_table.h"
#include "office_users.h"
#include "triggers/trigger_tables.h"
#include "test_support.h"

namespace {

const float PI_F = 3.14159265f;

// A game-like folder with the office's models, layouts and the fire sheets,
// made the working folder; the old one back at the end.
class DoorFireFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!enginetest::TestDevice())
            GTEST_SKIP() << "no graphics device";
        std::string built = OV_BINARY_DIR;
        if (!ovtest::FileExists(built + "/office/models/office5.htb"))
            GTEST_SKIP() << "officegen has not run";
        dir = ovtest::MakeTempDir("doors-fire");
        ovtest::RunCommand(dir, "cp '" + built + "/office/game/'*.anb '" + built + "/tex/laserScope4.tga' .");
        ovtest::RunCommand(dir, "cp '" + built + "/office/models/'*.htb '" + built + "/office/game/'*.txt '" + built +
                                    "/tex/office_palette.tga' '" + built + "/tex/tile_floor.tga' '" + built +
                                    "/tex/tile_carpet.tga' '" + built + "/tex/firesmoke_anim.tga' '" + built +
                                    "/tex/firesmokebig_anim.tga' '" + built + "/tex/highlightplane02.tga' . && cp tile_floor.tga tile_floor_lightmap.tga");
        ASSERT_TRUE(getcwd(old, sizeof old));
        ASSERT_EQ(chdir(dir.c_str()), 0);
        moved = true;
        ReleaseAllShapes();
        ResetEntityList();
        OfficeGridClear();
        OfficeTypeReset();
        WorkspaceTableReset();
        CreateDoorSet();
        gfxRecordAllStates();
        ForgetWorldLighting();
        lightFreeAll();
        ASSERT_TRUE(InitWorldLighting());
        CreateSpritePool(SPRITE_POOL_SIZE, 1.0f / 16.0f);
        CameraState.currentSite = 0;
        CameraState.zoomLevel = 2;
        animTick = 1;
    }
    void TearDown() override
    {
        if (!moved)
            return;
        ClearFireEmitters();
        ClearAnimInstances();
        ResetEntityList();
        ReleaseAllShapes();
        animTick = 0;
        EXPECT_EQ(chdir(old), 0);
    }
    std::string dir;
    char old[512] = "";
    bool moved = false;
};

class PanelDoor : public DoorFireFolder {};
class ChairDoor : public DoorFireFolder {};
class Fire : public DoorFireFolder {};

HMLNode *FindNode(HMLNode *n, const char *name)
{
    for (; n; n = n->sibling) {
        if (strcmp(n->name, name) == 0)
            return n;
        if (HMLNode *c = FindNode(n->child, name))
            return c;
    }
    return nullptr;
}

Entity *MainBuilding(int mainOffice)
{
    OfficeType.mainOffice = mainOffice;
    BuildOffice(17, 45, 41);
    return FindEntity(OfficeType.buildingEntity);
}

// One animation tick of the building doors: the decision, then the
// building's node animator.
void DoorTicks(Entity *building, int n)
{
    for (int i = 0; i < n; i++) {
        UpdateBuildingDoors();
        building->update(building);
    }
}

// A walker in a panel's window opens it in the ticks of its building's
// step, the node sliding along its axis by half the offset's range; once
// the window is empty it shuts again.  Characters idle or waiting in a
// window do not hold a panel open.
TEST_F(PanelDoor, AWalkerInItsWindowOpensAPanelAndLeavingShutsIt)
{
    struct Case {
        int mainOffice;
        const char *node;
        int panel;
        int cellX, cellY;    // inside the panel's window
        int axis;
        float travel;        // node movement once open
        int ticks;           // from the first request to open and at rest
        float offset;        // the offset when open
    } cases[] = {
        {MAIN_OFFICE_MS3A, "slidingdoor1", 0, 44, 49, 2, 2.5f, 26, 5.0f},
        {MAIN_OFFICE_MS3A, "door4", 8, 52, 40, 2, -2.5f, 27, -5.0f},   // turns at its closed end first
        {MAIN_OFFICE_MS3B, "blastdoor", 0, 44, 25, 1, -8.8f, 24, -17.6f},
        {MAIN_OFFICE_SMALL, "slidingdoor_1", 0, 45, 42, 2, -4.4f, 13, -8.8f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.node);
        ResetEntityList();
        OfficeGridClear();
        OfficeTypeReset();
        Entity *b = MainBuilding(c.mainOffice);
        ASSERT_NE(b, nullptr);
        ASSERT_NE(b->instance, nullptr);
        HMLNode *node = FindNode(b->instance->tree, c.node);
        ASSERT_NE(node, nullptr);
        BuildingDoorState *d = (BuildingDoorState *)b->state;
        float start = node->local.m[3][c.axis];
        FakeUsers u(3);
        for (int i = 0; i < 3; i++)
            u.users[i].jobDesc = USERJOB_ENGINEER;
        u.place(0, c.cellX, c.cellY);
        u.anim(0)->mode = ANIM_MODE_WALKING_1;
        DoorTicks(b, c.ticks - 1);
        EXPECT_EQ(d->atRest[c.panel], 0);
        DoorTicks(b, 1);
        EXPECT_EQ(d->atRest[c.panel], 1);
        EXPECT_EQ(d->open[c.panel], 1);
        EXPECT_NEAR(d->offset[c.panel], c.offset, 1e-3f);
        EXPECT_NEAR(node->local.m[3][c.axis] - start, c.travel, 1e-3f);
        // the walker stops in the window: an idle or waiting character
        // lets the panel shut
        for (int mode : {ANIM_MODE_IDLE, ANIM_MODE_WAITING}) {
            u.anim(0)->mode = mode;
            DoorTicks(b, 1);
            EXPECT_EQ(d->atRest[c.panel], 0) << mode;
            u.anim(0)->mode = ANIM_MODE_WALKING_1;
            DoorTicks(b, 1);
        }
        DoorTicks(b, c.ticks);
        ASSERT_EQ(d->open[c.panel], 1);
        // the walker leaves
        u.place(0, 10, 10);
        DoorTicks(b, c.ticks + 1);
        EXPECT_EQ(d->atRest[c.panel], 1);
        EXPECT_EQ(d->open[c.panel], 0);
        EXPECT_NEAR(d->offset[c.panel], 0, 1e-3f);
        EXPECT_NEAR(node->local.m[3][c.axis], start, 1e-3f);
    }
}

// An office5 panel shuts in as many ticks as it took to open.
TEST_F(PanelDoor, AnOffice5PanelShutsInTheTicksItOpenedIn)
{
    Entity *b = MainBuilding(MAIN_OFFICE_MS3A);
    ASSERT_NE(b, nullptr);
    BuildingDoorState *d = (BuildingDoorState *)b->state;
    FakeUsers u(1);
    u.place(0, 45, 50);
    u.anim(0)->mode = ANIM_MODE_WALKING_2;
    DoorTicks(b, 26);
    ASSERT_EQ(d->open[1], 1);
    ASSERT_EQ(d->atRest[1], 1);
    u.place(0, 10, 10);
    DoorTicks(b, 25);
    EXPECT_EQ(d->atRest[1], 0);
    DoorTicks(b, 1);
    EXPECT_EQ(d->atRest[1], 1);
    EXPECT_EQ(d->open[1], 0);
}

// With the camera on an offsite office the main building's panels stay
// as they are, and so they do off animation ticks.
TEST_F(PanelDoor, TheMainPanelsStayWhileTheCameraIsOffsiteOrOffTick)
{
    Entity *b = MainBuilding(MAIN_OFFICE_MS3A);
    ASSERT_NE(b, nullptr);
    BuildingDoorState *d = (BuildingDoorState *)b->state;
    BuildingDoorState before = *d;
    FakeUsers u(1);
    u.place(0, 44, 49);
    u.anim(0)->mode = ANIM_MODE_WALKING_1;
    CameraState.currentSite = 1;
    DoorTicks(b, 30);
    EXPECT_EQ(memcmp(&before, d, sizeof before), 0);
    CameraState.currentSite = 0;
    animTick = 0;
    UpdateBuildingDoors();
    EXPECT_EQ(memcmp(&before, d, sizeof before), 0);
}

// A chair for each workspace facing (its facing three quarters on, as the
// desks give it): the cell it slides into is blocked, the user walking
// onto it opens it by its facing in 75 frames, the same user does not
// start it again, sitting down shuts it, and standing up opens it only
// after 100 frames.
TEST_F(ChairDoor, EachFacingSlidesItsOwnWay)
{
    struct Case {
        float workspaceFacing;
        int blockedDx, blockedDy;
        float vx, vz;
    } cases[] = {
        {0, 1, 0, 1.5f, 0},
        {PI_F / 2, 0, -1, 0, -1.5f},
        {PI_F, -1, 0, -1.5f, 0},
        {3 * PI_F / 2, 0, 1, 0, 1.5f},
    };
    const int cx = 60, cy = 60;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.workspaceFacing);
        ResetEntityList();
        OfficeGridClear();
        CreateDoorSet();
        Entity *chair = CreateEntity(26, CellToWorld(cx), 0, CellToWorld(cy), c.workspaceFacing + 3 * PI_F / 2, 0, 0);
        ASSERT_NE(chair, nullptr);
        OfficeGridSetObject(cx, cy, 26);
        RegisterDoor(chair);
        EXPECT_EQ(OfficeGridObject(cx + c.blockedDx, cy + c.blockedDy), 1);
        EXPECT_EQ(DoorAt(cx, cy), chair);
        const float rest[3] = {chair->position[0], chair->position[1], chair->position[2]};

        FakeUsers u(1);
        u.users[0].AIHI_MODE = 2;
        u.anim(0)->mode = ANIM_MODE_WALKING_1;
        u.place(0, cx, cy);
        UpdateDoorForUser(0);
        EXPECT_EQ(DoorOfUser(0), chair);
        for (int i = 0; i < 74; i++)
            SlideAutomaticDoors();
        EXPECT_EQ(chair->moving, 1);
        SlideAutomaticDoors();
        EXPECT_EQ(chair->moving, 0);
        EXPECT_NEAR(chair->position[0], rest[0] + c.vx, 1e-3f);
        EXPECT_NEAR(chair->position[2], rest[2] + c.vz, 1e-3f);
        // still walking onto it: no second start from the open place
        UpdateDoorForUser(0);
        EXPECT_EQ(chair->moving, 0);
        EXPECT_FLOAT_EQ(chair->closedPosition[0], rest[0]);
        EXPECT_FLOAT_EQ(chair->closedPosition[2], rest[2]);
        // sits down: the chair comes back
        u.anim(0)->mode = ANIM_MODE_SITTING;
        UpdateDoorForUser(0);
        EXPECT_EQ(DoorOfUser(0), nullptr);
        for (int i = 0; i < 76; i++)
            SlideAutomaticDoors();
        EXPECT_FLOAT_EQ(chair->position[0], rest[0]);
        EXPECT_FLOAT_EQ(chair->position[2], rest[2]);
        if (chair->instance) {
            EXPECT_FLOAT_EQ(chair->instance->world.m[3][0], rest[0]);
            EXPECT_FLOAT_EQ(chair->instance->world.m[3][2], rest[2]);
        }
        // stands up: a hundred frames' wait, then it slides
        u.anim(0)->mode = ANIM_MODE_STANDING_UP;
        UpdateDoorForUser(0);
        for (int i = 0; i < 100; i++)
            SlideAutomaticDoors();
        EXPECT_FLOAT_EQ(chair->position[0], rest[0]);
        EXPECT_FLOAT_EQ(chair->position[2], rest[2]);
        for (int i = 0; i < 75; i++)
            SlideAutomaticDoors();
        EXPECT_NEAR(chair->position[0], rest[0] + c.vx, 1e-3f);
        EXPECT_NEAR(chair->position[2], rest[2] + c.vz, 1e-3f);
    }
}

// A walker heading for its desk opens the chair five steps ahead.
TEST_F(ChairDoor, AWalkerOpensTheChairAhead)
{
    Entity *chair = CreateEntity(26, CellToWorld(60), 0, CellToWorld(60), 3 * PI_F / 2, 0, 0);
    ASSERT_NE(chair, nullptr);
    OfficeGridSetObject(60, 60, 26);
    RegisterDoor(chair);
    FakeUsers u(2);
    u.users[0].AIHI_MODE = 2;
    u.anim(0)->mode = ANIM_MODE_WALKING_2;
    u.place(0, 58, 60);
    u.characters[0].velocity[0] = 1.2f;     // 6 units in five steps: two cells on
    UpdateDoorForUser(0);
    EXPECT_EQ(DoorOfUser(0), chair);
    // another user going elsewhere does not take it
    u.users[1].AIHI_MODE = 3;
    u.anim(1)->mode = ANIM_MODE_WALKING_1;
    u.place(1, 60, 60);
    UpdateDoorForUser(1);
    EXPECT_EQ(DoorOfUser(0), chair);
    // a new entity list gives the ids out again: a chair made there and
    // never registered is no door
    ResetEntityList();
    Entity *plain = CreateEntity(26, CellToWorld(60), 0, CellToWorld(60), 3 * PI_F / 2, 0, 0);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(DoorAt(60, 60), nullptr);
}

int CountNamed(const char *name)
{
    int n = 0;
    for (AnimInstance *a = FirstAnimInstance(); a; a = a->next)
        n += strcmp(a->name, name) == 0;
    return n;
}

const float EYE[3] = {0, 80, 0};

// A frame of the fires at 16 frames a second.
void FireFrames(int n)
{
    framesPerSecond = 16;
    for (int i = 0; i < n; i++) {
        UpdateFireEmitters();
        TickAnimInstancesBy(62.5f, EYE);
    }
}

// A ground fire starts with two flames, smokes within a second, and once
// removed spawns no more: its particles are gone three seconds later.
TEST_F(Fire, AGroundFireFlamesSmokesAndBurnsOutAfterRemoval)
{
    FireEmitter *f = CreateFireEmitter(30, 0, 30, false, false, false, nullptr);
    ASSERT_NE(f, nullptr);
    TickAnimInstancesBy(62.5f, EYE);
    EXPECT_EQ(CountNamed("fire"), 2);
    int smoke = 0;
    for (int i = 0; i < 16 && !smoke; i++) {
        FireFrames(1);
        smoke = CountNamed("smoke");
    }
    EXPECT_GT(smoke, 0);
    RemoveFireEmitterAt(30, 0, 30);
    EXPECT_EQ(FireEmitterCount(), 0);
    FireFrames(48);
    EXPECT_EQ(LiveAnimInstances(), 0);
}

// Flames glow by themselves and are blended by their alpha (added to a
// light floor they washed out to a pale smudge), smoke is a lit grey
// blended over what lies behind it, and a pool slot that served a flame
// draws a placement marker like any other surface again.
TEST_F(Fire, FlamesGlowBlendedSmokeBlendsLitAndMarkersTakeTheRoomsLight)
{
    CreateFireEmitter(30, 0, 30, false, false, false, nullptr);
    bool flame = false, smoke = false;
    for (int i = 0; i < 48 && !(flame && smoke); i++) {
        FireFrames(1);
        for (AnimInstance *a = FirstAnimInstance(); a; a = a->next) {
            ASSERT_NE(a->sprite, nullptr);
            const HMLBlock &b = a->sprite->block;
            if (strcmp(a->name, "fire") == 0) {
                flame = true;
                EXPECT_EQ(b.renderMode, GFX_MODE_TEXTURE_ALPHA);
                EXPECT_FLOAT_EQ(b.material.Emissive.r, 1.0f);
            } else if (strcmp(a->name, "smoke") == 0) {
                smoke = true;
                EXPECT_EQ(b.renderMode, GFX_MODE_TEXTURE_ALPHA);
                EXPECT_GT(b.material.Emissive.r, 0.5f);
            }
        }
    }
    EXPECT_TRUE(flame && smoke);
    RemoveFireEmitterAt(30, 0, 30);
    ClearAnimInstances();
    const float at[3] = {30, 0, 30};
    AnimInstance *marker = CreateAnimInstance("gloshadow", at, nullptr, nullptr, 3, 1);
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(marker->sprite, nullptr);
    EXPECT_EQ(marker->sprite->block.renderMode, GFX_MODE_TEXTURE_ALPHA);
    EXPECT_FLOAT_EQ(marker->sprite->block.material.Emissive.r, 0.0f);
}

// The quad width a sprite is drawn with.
float SpriteWidth(const HMLSprite *sprite)
{
    const float *p = (const float *)geoLockRead(sprite->block.positions);
    float w = p ? -2 * p[0] : 0;
    geoUnlock(sprite->block.positions);
    return w;
}

// Seen from farther than the full-size distance, fire and smoke keep their
// size on the screen: a particle is drawn larger by the distance's share,
// as far again from its fire's base and grown upward from it, so the fire
// keeps its shape; a marker keeps its size, and a near fire has the row's.
TEST_F(Fire, FarFromTheCameraFireAndSmokeAreDrawnLargerAboutTheirBase)
{
    CreateFireEmitter(30, 0, 30, false, false, false, nullptr);
    FireFrames(20);
    const float at[3] = {30, 0, 30};
    AnimInstance *marker = CreateAnimInstance("gloshadow", at, nullptr, nullptr, 3, 1);
    ASSERT_NE(marker, nullptr);
    const float farEye[3] = {30 + 210, 80, 30};
    TickAnimInstancesBy(0, farEye);
    DrawAnimInstances(1);
    int particles = 0;
    for (AnimInstance *a = FirstAnimInstance(); a; a = a->next) {
        ASSERT_NE(a->sprite, nullptr);
        if (a == marker) {
            EXPECT_FLOAT_EQ(SpriteWidth(a->sprite), 3.0f);
            continue;
        }
        particles++;
        float k = a->cameraDistance / PARTICLE_FULL_SIZE_DISTANCE;
        ASSERT_GT(k, 2.2f);
        EXPECT_NEAR(a->drawScale, k, 0.02f * k) << a->name;
        EXPECT_NEAR(SpriteWidth(a->sprite), 1.5f * a->drawScale, 1e-3f) << a->name;
        EXPECT_FLOAT_EQ(a->anchor[1], 0.0f) << a->name;
        EXPECT_NEAR(a->sprite->matrix._41, 30 + (a->position[0] - 30) * a->drawScale, 1e-3f);
        EXPECT_NEAR(a->sprite->matrix._42, a->position[1] * a->drawScale + (a->drawScale - 1) * 0.75f, 1e-3f);
    }
    EXPECT_GT(particles, 4);
    const float nearEye[3] = {30, 40, 60};
    TickAnimInstancesBy(0, nearEye);
    for (AnimInstance *a = FirstAnimInstance(); a; a = a->next) {
        if (a == marker)
            continue;
        EXPECT_NEAR(SpriteWidth(a->sprite), 1.5f, 1e-3f) << a->name;
    }
}

// A big fire uses the big sheets; two fires at one point go newest first.
TEST_F(Fire, BigFiresAndTheNewestOfTwoAtAPoint)
{
    FireEmitter *a = CreateFireEmitter(30, 0, 30, true, false, false, nullptr);
    FireEmitter *b = CreateFireEmitter(30, 0, 30, false, false, false, nullptr);
    EXPECT_STREQ(a->particleName, "bigfire");
    EXPECT_STREQ(a->smokeName, "bigsmoke");
    EXPECT_EQ(CountNamed("bigfire"), 2);
    RemoveFireEmitterAt(30, 0, 30);
    ASSERT_EQ(FireEmitterCount(), 1);
    EXPECT_EQ(FirstFireEmitter(), a);
    (void)b;
}

// A ring fire wanders as it spawns, so a removal at its first point finds
// nothing; its stored point removes it.
TEST_F(Fire, ARingFireWanders)
{
    FireEmitter *f = CreateFireEmitter(30, 0, 30, false, true, false, nullptr);
    for (int i = 0; i < 64 && f->position[0] == 30 && f->position[2] == 30; i++)
        FireFrames(1);
    EXPECT_TRUE(f->position[0] != 30 || f->position[2] != 30);
    RemoveFireEmitterAt(30, 0, 30);
    EXPECT_EQ(FireEmitterCount(), 1);
    RemoveFireEmitterAt(f->position[0], f->position[1], f->position[2]);
    EXPECT_EQ(FireEmitterCount(), 0);
}

// Smoke over a character keeps to its head as it walks and sits down, and
// goes with its owner.
TEST_F(Fire, SmokeOverACharacterFollowsItsHead)
{
    FakeUsers u(1);
    Character *c = &u.characters[0];
    c->anim.height = 6;
    c->anim.mode = ANIM_MODE_WALKING_1;
    c->position[0] = 40, c->position[2] = 50;
    FireEmitter *f = CreateFireEmitter(0, 0, 0, false, false, true, c);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(CountNamed("smoke"), 2);
    EXPECT_EQ(CountNamed("fire"), 0);
    struct Case {
        int mode, zoom;
        float y;
    } cases[] = {{ANIM_MODE_WALKING_1, 4, 5.5f}, {ANIM_MODE_SITTING, 2, 4.5f}, {ANIM_MODE_TYPING, 4, 4.0f},
                 {ANIM_MODE_FRUSTRATED, 0, 4.5f}};
    for (const Case &k : cases) {
        c->anim.mode = k.mode;
        CameraState.zoomLevel = k.zoom;
        c->position[0] += 3;
        FireFrames(1);
        EXPECT_FLOAT_EQ(f->position[1], k.y) << k.mode;
        EXPECT_FLOAT_EQ(f->position[0], c->position[0]);
        EXPECT_FLOAT_EQ(f->position[2], 50);
    }
    FireFrames(40);
    EXPECT_EQ(CountNamed("fire"), 0);
    EXPECT_FALSE(RemoveFireEmitterOf(nullptr));
    EXPECT_TRUE(RemoveFireEmitterOf(c));
    EXPECT_EQ(FireEmitterCount(), 0);
}

// Fires take the lights 4..7 and give them back: a fifth fire burns unlit,
// and after removing all five no fire light is left on; the next fire takes
// a freed light again.  Clearing frees the lights too.
TEST_F(Fire, FireLightsAreFourAndComeBack)
{
    Entity owners[5] = {};
    for (int i = 0; i < 5; i++)
        CreateFireEmitter(10.0f * (float)i, 0, 10, false, false, false, &owners[i]);
    int lit = 0;
    for (FireEmitter *f = FirstFireEmitter(); f; f = f->next)
        if (f->light >= 0) {
            lit++;
            EXPECT_GE(f->light, FIRE_LIGHT_FIRST);
            EXPECT_LT(f->light, FIRE_LIGHT_FIRST + FIRE_LIGHT_COUNT);
        }
    EXPECT_EQ(lit, 4);
    EXPECT_EQ(FirstFireEmitter()->light, -1);     // the newest, fifth one
    for (int i = 0; i < 5; i++)
        EXPECT_TRUE(RemoveFireEmitterOf(&owners[i]));
    for (int i = FIRE_LIGHT_FIRST; i < FIRE_LIGHT_FIRST + FIRE_LIGHT_COUNT; i++)
        EXPECT_EQ(lightFind(i), nullptr) << i;
    for (int i = 0; i < 4; i++)
        EXPECT_NE(lightFind(WorldLightIndex(i)), nullptr) << i;
    FireEmitter *again = CreateFireEmitter(0, 0, 0, false, false, false, nullptr);
    EXPECT_GE(again->light, FIRE_LIGHT_FIRST);
    CreateFireEmitter(5, 0, 0, false, false, false, nullptr);
    ClearFireEmitters();
    for (int i = FIRE_LIGHT_FIRST; i < FIRE_LIGHT_FIRST + FIRE_LIGHT_COUNT; i++)
        EXPECT_EQ(lightFind(i), nullptr) << i;
}

// A fire whose particles find the pool full skips them and spawns once
// there is room.
TEST_F(Fire, AFullPoolSkipsSpawns)
{
    const float at[3] = {0, 0, 0};
    std::vector<AnimInstance *> held;
    while (AnimInstance *a = CreateAnimInstance("gloshadow", at, nullptr, nullptr, 3, 1))
        held.push_back(a);
    FireEmitter *f = CreateFireEmitter(30, 0, 30, false, false, false, nullptr);
    FireFrames(20);
    for (int k = 0; k < FIRE_SLOTS; k++)
        EXPECT_EQ(f->slots[k], -1) << k;
    for (AnimInstance *a : held)
        DestroyAnimInstance(a);
    FireFrames(32);
    EXPECT_GT(CountNamed("fire") + CountNamed("smoke"), 0);
}

// A timed fire goes out once more than its seconds have passed, an
// object's one unit above it and a character's with it; an untimed one
// stays.
TEST_F(Fire, TimedEffectsGoOutWhenTheirSecondsAreOver)
{
    FakeUsers u(1);
    Character *c = &u.characters[0];
    c->position[0] = 60, c->position[2] = 60;
    Entity computer{};
    computer.position[0] = 30, computer.position[2] = 30;
    Entity lasting{};
    lasting.position[0] = 90, lasting.position[2] = 90;
    CreateFireEmitter(30, 1, 30, false, false, false, &computer);
    CreateFireEmitter(60, 6, 60, false, false, true, c);
    CreateFireEmitter(90, 1, 90, false, false, false, &lasting);
    computer.effectSeconds = 5, computer.effectStart = 100;
    c->effectSeconds = 3, c->effectStart = 150;
    lasting.effectSeconds = 0, lasting.effectStart = 0;
    struct Step {
        int64_t now;
        int fires, computerSeconds, characterSeconds;
    } steps[] = {{105, 3, 5, 3}, {106, 2, 0, 3}, {200, 1, 0, 0}};
    for (const Step &k : steps) {
        TriggerSetFakeRealSeconds(k.now);
        ExpireEntityEffect(&computer);
        ExpireEntityEffect(c);
        ExpireEntityEffect(&lasting);
        ExpireEntityEffect(nullptr);
        EXPECT_EQ(FireEmitterCount(), k.fires) << k.now;
        EXPECT_EQ(computer.effectSeconds, k.computerSeconds) << k.now;
        EXPECT_EQ(c->effectSeconds, k.characterSeconds) << k.now;
    }
    TriggerSetFakeRealSeconds(-1);
    ASSERT_EQ(FireEmitterCount(), 1);
    EXPECT_EQ(FirstFireEmitter()->owner, &lasting);
    ClearFireEmitters();
}

}  // namespace
