// The walker: paths handed to characters, pace, turns, arrival facings,
// walkers passing each other, detours and the paused game.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/gfx_model.h"
#include "office/character_walk.h"
#include "office/characters.h"
#include "office/office_frame.h"
#include "office/office_layout.h"
#include "office/path_search.h"
#include "office/shape_table.h"
#include "office_users.h"
#include "sim/game_pause.h"

namespace {

const float PI_F = 3.14159265f;

class WalkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OfficeGridClear();
        PathSearchDestroyStore();
        PathSetBudgetOverride(PATH_BUDGET_UNLIMITED);
        savedPaused = gamePaused;
        gamePaused = false;
        animTick = 1;
    }
    void TearDown() override
    {
        gamePaused = savedPaused;
        animTick = 0;
        PathSearchDestroyStore();
        PathSetBudgetOverride(-1);
        OfficeGridClear();
    }
    // One animation tick of every character: walker, then behaviour.
    static void Tick(FakeUsers &u)
    {
        for (Character &c : u.characters)
            UpdateWorkerCharacter(&c);
        for (size_t i = 0; i < u.characters.size(); i++)
            CharacterBehaviourTick((int)i);
    }
    static bool Arrived(FakeUsers &u, int i)
    {
        return u.anim(i)->pathLeft == 0;
    }
    bool savedPaused;
};

TEST_F(WalkerTest, WalksAKnownPathAndFacesTheSeat)
{
    FakeUsers u(1);
    u.users[0].jobDesc = USERJOB_ENGINEER;
    u.place(0, 10, 10);
    u.characters[0].facing = PI_F / 2;      // already facing +x
    OfficeGridSetObject(21, 10, GRID_USE_NORTH);
    ASSERT_TRUE(WalkCharacterTo(0, 21, 10));
    ASSERT_EQ(u.anim(0)->path.count, 12);
    StartCharacterWalk(0);
    EXPECT_EQ(u.anim(0)->mode, ANIM_MODE_START_WALK);

    // The budget: the ticks up to the first pace and the pace's frames.
    int ticks = 0, budget = -1;
    while (!Arrived(u, 0) && ticks < 1000) {
        Tick(u);
        ticks++;
        if (budget < 0 && u.anim(0)->walkFrames > 0)
            budget = ticks + u.anim(0)->walkFrames;
        ASSERT_TRUE(std::isfinite(u.characters[0].position[0]));
    }
    ASSERT_GT(budget, 15);
    EXPECT_LE(ticks, budget + 2);
    EXPECT_NEAR(u.characters[0].position[0], CellToWorld(21), 0.2f);
    EXPECT_NEAR(u.characters[0].position[2], CellToWorld(10), 0.2f);
    EXPECT_NEAR(u.characters[0].velocity[0], 0, 1e-6);
    for (int i = 0; i < 60; i++)
        Tick(u);
    EXPECT_NEAR(cosf(u.characters[0].facing), -1.0f, 1e-3);    // the seat's facing, pi
    EXPECT_NE(u.anim(0)->mode, ANIM_MODE_WALKING_1);
    EXPECT_NE(u.anim(0)->mode, ANIM_MODE_WALKING_2);
}

TEST_F(WalkerTest, TurnsOnTheSpotBeforeWalkingOff)
{
    FakeUsers u(1);
    u.place(0, 10, 10);
    u.characters[0].facing = -PI_F / 2;     // its back to the goal
    ASSERT_TRUE(WalkCharacterTo(0, 21, 10));
    StartCharacterWalk(0);
    float x0 = u.characters[0].position[0];
    for (int i = 0; i < 5; i++) {
        Tick(u);
        EXPECT_FLOAT_EQ(u.characters[0].position[0], x0) << "tick " << i;
        EXPECT_FLOAT_EQ(u.characters[0].velocity[0], 0) << "tick " << i;
    }
    for (int i = 0; i < 30; i++)
        Tick(u);
    EXPECT_GT(u.characters[0].position[0], x0 + 1.0f);
}

TEST_F(WalkerTest, HeadOnWalkersPassEachOther)
{
    FakeUsers u(2);
    u.place(0, 10, 20);
    u.place(1, 30, 20);
    u.characters[0].facing = PI_F / 2;
    u.characters[1].facing = -PI_F / 2;
    ASSERT_TRUE(WalkCharacterTo(0, 30, 20));
    ASSERT_TRUE(WalkCharacterTo(1, 10, 20));
    StartCharacterWalk(0);
    StartCharacterWalk(1);
    float closest = 1e9f;
    int ticks = 0;
    while ((!Arrived(u, 0) || !Arrived(u, 1)) && ticks < 3000) {
        Tick(u);
        ticks++;
        float dx = u.characters[0].position[0] - u.characters[1].position[0];
        float dz = u.characters[0].position[2] - u.characters[1].position[2];
        closest = fminf(closest, sqrtf(dx * dx + dz * dz));
    }
    EXPECT_GT(closest, 1.0f);
    EXPECT_NEAR(u.characters[0].position[0], CellToWorld(30), 0.3f);
    EXPECT_NEAR(u.characters[1].position[0], CellToWorld(10), 0.3f);
    EXPECT_NEAR(u.characters[0].position[2], CellToWorld(20), 0.3f);
}

TEST_F(WalkerTest, PausedCharactersStayPut)
{
    FakeUsers u(1);
    u.place(0, 10, 10);
    u.characters[0].facing = PI_F / 2;
    ASSERT_TRUE(WalkCharacterTo(0, 21, 10));
    StartCharacterWalk(0);
    Tick(u);
    float x = u.characters[0].position[0];
    int frame = u.anim(0)->frame;
    gamePaused = true;
    for (int i = 0; i < 100; i++)
        Tick(u);
    EXPECT_FLOAT_EQ(u.characters[0].position[0], x);
    EXPECT_EQ(u.anim(0)->frame, frame);
    gamePaused = false;
    animTick = 0;       // and frames without an animation tick
    for (int i = 0; i < 100; i++)
        Tick(u);
    EXPECT_FLOAT_EQ(u.characters[0].position[0], x);
}

TEST_F(WalkerTest, PaceStaysFiniteNearTheEnd)
{
    FakeUsers u(1);
    u.place(0, 10, 10);
    AnimState *s = u.anim(0);
    StartClip("walking guy 1", s);
    s->frame = s->endFrame;     // the step clip on its last frame
    struct Case {
        float distance;
    } cases[] = {{0.0f}, {0.1f}, {1.0f}, {2.2f}};
    for (const Case &c : cases) {
        s->path.count = s->pathLeft = 1;
        s->path.x[0] = u.characters[0].position[0] + c.distance;
        s->path.z[0] = u.characters[0].position[2];
        ComputeWalkPace(&u.characters[0], s);
        EXPECT_GE(s->walkFrames, 1) << c.distance;
        EXPECT_TRUE(std::isfinite(s->walkSpeed)) << c.distance;
        EXPECT_NEAR(s->walkSpeed, c.distance, 1e-5) << c.distance;
    }
}

TEST_F(WalkerTest, LongPathsKeepTheirTurningPoints)
{
    AnimState s = {};
    PathResult r = {};
    // An L of 40 cells along x and 40 along y: goal, corner and start.
    for (int i = 0; i < 40; i++)
        r.cells[r.count++] = PathCell{100 - i, 50};
    for (int i = 0; i < 40; i++)
        r.cells[r.count++] = PathCell{60, 50 - i};
    ASSERT_EQ(StorePath(&r, &s), 3);
    EXPECT_FLOAT_EQ(s.path.x[0], CellToWorld(100));
    EXPECT_FLOAT_EQ(s.path.x[1], CellToWorld(60));
    EXPECT_FLOAT_EQ(s.path.z[1], CellToWorld(50));
    EXPECT_FLOAT_EQ(s.path.z[2], CellToWorld(11));
    EXPECT_EQ(s.pathLeft, 3);

    // A staircase turns at every cell: too many points, refused.
    r.count = 0;
    for (int i = 0; i < 120; i++)
        r.cells[r.count++] = PathCell{100 - (i + 1) / 2, 100 - i / 2};
    EXPECT_EQ(StorePath(&r, &s), 0);

    // Fifty cells fit as they are.
    r.count = 0;
    for (int i = 0; i < 50; i++)
        r.cells[r.count++] = PathCell{100 - i, 50};
    EXPECT_EQ(StorePath(&r, &s), 50);
}

TEST_F(WalkerTest, DetoursAreBoundedAndNeedClearLines)
{
    FakeUsers u(1);
    u.place(0, 10, 10);
    AnimState *s = u.anim(0);
    float x = u.characters[0].position[0], z = u.characters[0].position[2];
    auto setPath = [&](int points) {
        s->path.count = s->pathLeft = points;
        for (int i = 0; i < points; i++) {
            s->path.x[i] = x + 30.0f - 0.5f * (float)i;
            s->path.z[i] = z;
        }
        s->detours = 0;
    };
    // A far target with a clear line on past it: the detour takes the
    // target's place and leads straight on to the point after.
    setPath(3);
    ASSERT_TRUE(InsertDetour(0, x + 3, z + 2));
    EXPECT_EQ(s->pathLeft, 3);
    EXPECT_FLOAT_EQ(s->path.x[2], x + 3);
    EXPECT_FLOAT_EQ(s->path.x[1], x + 29.5f);
    EXPECT_EQ(s->detours, 1);
    // With the point after out of sight, the detour goes in front of the target.
    setPath(3);
    for (int i = 0; i < 3; i++) {
        s->path.x[i] = x + 10;
        s->path.z[i] = z + 15.0f * (float)(2 - i);
    }
    OfficeGridSetObject(WorldToCell(x + 6.5f), WorldToCell(z + 8.5f), 40);
    ASSERT_TRUE(InsertDetour(0, x + 3, z + 2));
    EXPECT_EQ(s->pathLeft, 4);
    EXPECT_FLOAT_EQ(s->path.x[3], x + 3);
    EXPECT_FLOAT_EQ(s->path.z[2], z);
    OfficeGridClear();

    // Six at one point, no more.
    setPath(3);
    for (int i = 0; i < 6; i++)
        EXPECT_TRUE(InsertDetour(0, x + 3, z + 2 + 0.1f * (float)i)) << i;
    EXPECT_FALSE(InsertDetour(0, x + 3, z + 3));

    // A full path refuses a detour that needs a new point.
    setPath(CHARACTER_PATH_POINTS);
    EXPECT_FALSE(InsertDetour(0, x + 3, z + 2));
    EXPECT_EQ(s->pathLeft, CHARACTER_PATH_POINTS);
    EXPECT_LE(s->path.count, CHARACTER_PATH_POINTS);

    // An object in the way refuses it.
    setPath(3);
    OfficeGridSetObject(WorldToCell(x + 3), WorldToCell(z + 2), 40);
    EXPECT_FALSE(InsertDetour(0, x + 3, z + 2));
    EXPECT_EQ(s->pathLeft, 3);
}

// A wall stands on its cell's low edge: the wall on the low-x side of cell
// 20 is drawn at world x 60, yet a point at x 59.6 still rounds into cell
// 20.  A step aside to such a point, behind the wall a walker goes along,
// is refused; the same step on the near side is taken.
TEST_F(WalkerTest, DetoursNeverStandBehindADrawnWall)
{
    for (int y = 0; y < 40; y++)
        OfficeGridSetWall(20, y, 2);
    FakeUsers u(1);
    u.place(0, 20, 10);
    AnimState *s = u.anim(0);
    float x = u.characters[0].position[0], z = u.characters[0].position[2];
    ASSERT_EQ(WorldToCell(59.6f), 20);
    struct Case {
        float detourX;
        bool taken;
    };
    const Case cases[] = {{59.6f, false}, {61.0f, true}};
    for (const Case &c : cases) {
        s->path.count = s->pathLeft = 2;
        s->path.x[0] = s->path.x[1] = x;
        s->path.z[0] = z + 30;
        s->path.z[1] = z + 9;
        s->detours = 0;
        EXPECT_EQ(InsertDetour(0, c.detourX, z + 4), c.taken) << c.detourX;
        if (!c.taken) {
            EXPECT_EQ(s->pathLeft, 2);
        }
    }
}

TEST_F(WalkerTest, HiddenAndWaitingCharacters)
{
    FakeUsers u(2);
    u.place(0, 10, 10);
    u.place(1, 40, 40);
    // A hidden character stays hidden.
    u.anim(1)->mode = ANIM_MODE_HIDDEN;
    UpdateWorkerCharacter(&u.characters[1]);
    EXPECT_TRUE(u.characters[1].hidden);

    // One waits on a suspended search; another finds the finder busy.
    PathSetBudgetOverride(0);
    EXPECT_FALSE(WalkCharacterTo(0, 60, 60));
    EXPECT_EQ(u.anim(0)->mode, ANIM_MODE_SEARCH_SUSPENDED);
    u.anim(1)->mode = ANIM_MODE_IDLE;
    EXPECT_FALSE(WalkCharacterTo(1, 20, 20));
    EXPECT_EQ(u.anim(1)->mode, ANIM_MODE_SEARCH_RETRY);

    // The walker resumes the search on later frames and takes the next mode.
    PathSetBudgetOverride(5);
    u.anim(0)->goalX = u.anim(0)->goalY = 60;
    u.anim(0)->nextMode = ANIM_MODE_START_WALK;
    int frames = 0;
    while (u.anim(0)->mode == ANIM_MODE_SEARCH_SUSPENDED && frames < 10000) {
        UpdateWorkerCharacter(&u.characters[0]);
        frames++;
    }
    EXPECT_GT(frames, 1);
    EXPECT_EQ(u.anim(0)->mode, ANIM_MODE_START_WALK);
    EXPECT_GT(u.anim(0)->pathLeft, 0);
    EXPECT_FALSE(PathSearchSuspended());

    // A retry that can never succeed stops retrying.
    u.anim(1)->mode = ANIM_MODE_SEARCH_RETRY;
    u.anim(1)->goalX = 299;     // off the walking rectangle
    u.anim(1)->goalY = 20;
    UpdateWorkerCharacter(&u.characters[1]);
    EXPECT_EQ(u.anim(1)->mode, ANIM_MODE_IDLE);
}

TEST_F(WalkerTest, NodesFoundInPreOrderWithoutCase)
{
    static HMLNode root, gun, beam, torso, beam2, legs;
    HMLNode *all[] = {&root, &gun, &beam, &torso, &beam2, &legs};
    const char *names[] = {"root", "gun", "LightBeam_PASS1", "torso", "lightbeam_pass1", "legs"};
    for (int i = 0; i < 6; i++) {
        memset((void *)all[i], 0, sizeof(HMLNode));
        snprintf(all[i]->name, sizeof all[i]->name, "%s", names[i]);
    }
    // root -> (gun -> beam), torso -> beam2; root's sibling legs
    root.child = &gun;
    gun.child = &beam;
    gun.sibling = &torso;
    torso.child = &beam2;
    root.sibling = &legs;
    EXPECT_EQ(FindNodeByName(&root, "lightbeam_PASS1"), &beam);
    EXPECT_EQ(FindNodeByName(&torso, "LIGHTBEAM_pass1"), &beam2);
    EXPECT_EQ(FindNodeByName(&root, "legs"), &legs);
    EXPECT_EQ(FindNodeByName(&root, "laserstart_EMIT"), nullptr);
    EXPECT_EQ(FindNodeByName(nullptr, "root"), nullptr);
}

TEST_F(WalkerTest, TypistGoesBackToWorkAfterEachClip)
{
    Character typist;
    memset((void *)&typist, 0, sizeof typist);
    typist.isCharacter = 1;
    AnimState *s = CharacterAnimState(&typist);
    *s = AnimState{};
    StartClip("typing girl", s);
    s->mode = ANIM_MODE_TYPING;
    int restarts = 0;
    for (int i = 0; i < 2000; i++) {
        int before = s->frame;
        UpdateTypistCharacter(&typist);
        if (s->frame < before || s->frame - before > 1) {
            restarts++;
            EXPECT_TRUE(s->clip == FindAnimClip("typing girl") || s->clip == FindAnimClip("phone girl"));
            EXPECT_EQ(s->mode, ANIM_MODE_TYPING);
            EXPECT_EQ(s->finished, 0);
        }
    }
    EXPECT_GT(restarts, 5);
    gamePaused = true;
    int frame = s->frame;
    UpdateTypistCharacter(&typist);
    EXPECT_EQ(s->frame, frame);
}

// A shape row with the footprint, -1 when the table has none.
int ShapeWithFootprint(int w, int h)
{
    for (int i = 1; i < SHAPE_TABLE_SIZE; i++)
        if (ShapeTable[i].footprintW == w && ShapeTable[i].footprintH == h)
            return i;
    return -1;
}

TEST_F(WalkerTest, SnapToGridByFootprint)
{
    struct Case {
        int w, h;
        float facingDegrees;
        float x, z;             // dropped at
        float snapX, snapZ;
    } cases[] = {
        {1, 1, 0, 31.0f, 32.9f, 31.5f, 31.5f},
        {2, 2, 0, 31.0f, 32.9f, 30.0f, 30.0f},
        {1, 2, 0, 44.2f, 50.0f, 43.5f, 48.0f},
        {1, 2, 90, 44.2f, 50.0f, 42.0f, 49.5f},     // turned: the sizes swap
        {1, 2, 270, 44.2f, 50.0f, 42.0f, 49.5f},
    };
    for (const Case &c : cases) {
        int shape = ShapeWithFootprint(c.w, c.h);
        if (shape < 0)
            continue;
        OfficeGridClear();
        Entity e = {};
        e.shape = shape;
        e.rotation[0] = c.facingDegrees * PI_F / 180.0f;
        e.position[0] = c.x;
        e.position[2] = c.z;
        const float fallback[3] = {90, 0, 90};
        EXPECT_TRUE(SnapEntityToGrid(&e, fallback)) << c.w << "x" << c.h << " at " << c.facingDegrees;
        EXPECT_FLOAT_EQ(e.position[0], c.snapX) << c.w << "x" << c.h << " at " << c.facingDegrees;
        EXPECT_FLOAT_EQ(e.position[2], c.snapZ) << c.w << "x" << c.h << " at " << c.facingDegrees;
        EXPECT_EQ(OfficeGridObject(WorldToCell(c.snapX), WorldToCell(c.snapZ)), shape);

        // Something already there: the fallback is taken and marked.
        e.position[0] = c.x;
        e.position[2] = c.z;
        EXPECT_FALSE(SnapEntityToGrid(&e, fallback));
        EXPECT_FLOAT_EQ(e.position[0], 90);
        EXPECT_EQ(OfficeGridObject(WorldToCell(90), WorldToCell(90)), shape);
    }
    EXPECT_GE(ShapeWithFootprint(1, 1), 0);
    EXPECT_GE(ShapeWithFootprint(2, 2), 0);
}

} // namespace
