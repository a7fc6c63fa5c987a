// The office under the mouse: the edge scroll and the drag pan of the
// camera, the right-drag's threshold, the pick ray against models and the
// floor, hint timing on the view clock, the menus' limits and answers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "base/call_record.h"
#include "engine/engine_support.h"
#include "engine/gfx_camera.h"
#include "engine/gfx_model.h"
#include "model/enterprise.h"
#include "office/characters.h"
#include "office/context_menus.h"
#include "office/entity.h"
#include "office/entity_list.h"
#include "office/entity_status.h"
#include "office/mouse_camera.h"
#include "office/office.h"
#include "office/office_layout.h"
#include "office/character_draw.h"
#include "office/office_pick.h"
#include "office/workspace_table.h"
#include "office_users.h"
#include "platform/plat_internal.h"
#include "platform/plat_timer.h"
#include "scenario/scenario_support.h"
#include "screens/screen_entry_by_id.h"
#include "screens/screens.h"
#include "shell/game_window.h"

namespace {

// The camera looking along heading pi/4 at (100, 0, 100) on a site of
// 0..900 in x and z, the office screen shown, the mouse at (x, y).
struct CameraScene {
    // The camera, the screen number and the button flags are globals that outlive a test, so each
    // scene sets them again before the mouse code runs.
    CameraScene()
    {
        CameraState.currentSite = 0;
        gfxMainCamera.valid = 1;
        gfxMainCamera.up = {0, 1, 0};
        OfficeType.site[0] = {0, 900, 900, 0};
        // The eye at (90, 50, 90) looks at the target (100, 0, 100): equal steps in x and z, hence
        // the heading of pi/4 that kS and kC rest on.
        gfxSetCamera(&gfxMainCamera, 90, 50, 90, 100, 0, 100);
        currentScreen = 2;
        leftButtonDown = rightButtonDown = controlDown = false;
        leftReleased = false;
        ResetMouseCamera();
    }
    // A button left down here would count as held in the next test, since the flags are global.
    ~CameraScene() { leftButtonDown = rightButtonDown = false; }
};

const float kS = sinf(0.78539816f), kC = cosf(0.78539816f);

TEST(EdgeScroll, PointerAtTheLeftEdgeMovesEyeAndTargetAlongTheLeftVector)
{
    CameraScene scene;
    PlatWindowNoteMouse(10, 400);
    leftButtonDown = true;
    // Ten steps of 100 ms make the one second: 35 * 0.7071 = 24.75 units on each axis, which takes
    // the target from (100, 100) to (75.25, 124.75).
    for (int i = 0; i < 10; i++)
        EXPECT_TRUE(EdgeScrollCamera(100));
    // 35 units a second for one second, along (-cos h, +sin h)
    EXPECT_NEAR(gfxMainCamera.target.x, 100 - 35 * kC, 1e-3);
    EXPECT_NEAR(gfxMainCamera.target.z, 100 + 35 * kS, 1e-3);
    // The eye must move by the same vector as the target, or the scroll would also turn or tilt
    // the view.
    EXPECT_NEAR(gfxMainCamera.eye.x, 90 - 35 * kC, 1e-3);
    EXPECT_NEAR(gfxMainCamera.eye.z, 90 + 35 * kS, 1e-3);
}

TEST(EdgeScroll, NothingMovesOffTheOfficeScreenOrWithTheTargetOffTheSite)
{
    // One reason to stay put in each case: another screen with a good target, then the office
    // screen with the target at x = 950 on a site that ends at 900.
    struct Case {
        int screen;
        float targetX;
    } cases[] = {{3, 100}, {2, 950}};
    for (const Case &c : cases) {
        CameraScene scene;
        currentScreen = c.screen;
        // The eye keeps its ten units behind the target on both axes, so the heading is pi/4 in
        // both cases and only the tested condition differs.
        gfxSetCamera(&gfxMainCamera, c.targetX - 10, 50, 90, c.targetX, 0, 100);
        PlatWindowNoteMouse(10, 400);
        leftButtonDown = true;
        EdgeScrollCamera(100);
        EXPECT_FLOAT_EQ(gfxMainCamera.target.x, c.targetX) << c.screen;
        EXPECT_FLOAT_EQ(gfxMainCamera.target.z, 100) << c.screen;
    }
}

TEST(EdgeScroll, ARightButtonNoLongerHeldEndsItsHold)
{
    CameraScene scene;
    // The flag is set by hand, without a button event. EdgeScrollCamera has to notice the
    // mismatch, clear the flag and report no scroll.
    rightButtonDown = true;
    // the queue has seen no right button go down
    EXPECT_FALSE(EdgeScrollCamera(100));
    EXPECT_FALSE(rightButtonDown);
}

TEST(DragPan, TwentyPixelsAtZoomTwoMoveTheCameraByOne)
{
    CameraScene scene;
    // The zoom level scales the drag: 20 pixels are one unit here (0.05 a pixel), while at zoom 0
    // in the next test 100 pixels are 20 units (0.2 a pixel).
    CameraState.zoomLevel = 2;
    PlatWindowNoteMouse(300, 300);
    // The call with false moves nothing and leaves (300, 300) as the point the next call measures
    // from. Without it the 20 pixels would have no defined start.
    EXPECT_FALSE(MouseDragCamera(false));
    leftButtonDown = true;
    PlatWindowNoteMouse(280, 300);
    // The pointer went left, so the camera goes right, against the left vector: the target ends
    // near (100.707, 99.293).
    EXPECT_TRUE(MouseDragCamera(true));
    EXPECT_NEAR(gfxMainCamera.target.x, 100 + 1.0f * kC, 1e-4);
    EXPECT_NEAR(gfxMainCamera.target.z, 100 - 1.0f * kS, 1e-4);
}

TEST(DragPan, AMoveLeavingTheSiteIsUndoneExactly)
{
    CameraScene scene;
    CameraState.zoomLevel = 0;
    // The target is 1.5 units from the site's corner. A pan of 20 units along the left vector
    // takes 14.14 off x, giving -12.64, which is outside the site.
    gfxSetCamera(&gfxMainCamera, 1, 50, 1, 1.5f, 0, 1.5f);
    gfxVector eye = gfxMainCamera.eye, target = gfxMainCamera.target;
    PlatWindowNoteMouse(300, 300);
    MouseDragCamera(false);
    leftButtonDown = true;
    PlatWindowNoteMouse(400, 300);   // 20 units towards negative x
    MouseDragCamera(true);
    // The bytes are compared, not the values within a tolerance: the old position has to come back
    // as it was, because subtracting the move again could leave a rounding difference.
    EXPECT_EQ(memcmp(&gfxMainCamera.eye, &eye, sizeof eye), 0);
    EXPECT_EQ(memcmp(&gfxMainCamera.target, &target, sizeof target), 0);
}

TEST(RightDrag, SmallMovesNeitherRotateNorSwallowTheMenu)
{
    struct Case {
        int dx, dy;
        // Rows that leave this out get false. The threshold works on |dx| + |dy|: the rows with a
        // sum of 3 do not start a drag, those with 4 or 10 do.
        bool rotates;
    } cases[] = {{3, 0}, {2, 1}, {-1, -2}, {10, 0, true}, {-10, 0, true}, {2, 2, true}};
    for (const Case &c : cases) {
        // The rotation state is global too, so each case begins without the start point or the
        // drag of the case before.
        ResetMouseCamera();
        CameraState.targetYaw = 1.0f;
        // The first call gives the point where the button went down, the second the move away from
        // it.
        RotateCameraWithMouse(500, 400);
        RotateCameraWithMouse(500 + c.dx, 400 + c.dy);
        // each turn is one degree of the wanted yaw
        int turns = (int)lroundf(fabsf(CameraState.targetYaw - 1.0f) * 180.0f / 3.14159265f);
        // True means that the release ended a drag and must not open the context menu. False
        // leaves the right click to the menu.
        bool swallowed = EndCameraRotation();
        if (c.dx == 2 && c.dy == 2) {
            // four pixels start the drag, but only a sideways move turns
            EXPECT_EQ(turns, 1) << c.dx << "," << c.dy;
            continue;
        }
        EXPECT_EQ(turns > 0, c.rotates) << c.dx << "," << c.dy;
        EXPECT_EQ(swallowed, c.rotates) << c.dx << "," << c.dy;
    }
}

TEST(HintTiming, AFiveSecondHintIsGoneAtViewClockSix)
{
    Entity e{};
    e.hintAnchor[0] = -1;
    EntitySetHintText(&e, "Where is my coffee?");
    e.hintStart = 0;
    e.hintSeconds = 5;
    // At clock 5 exactly five seconds have passed and the hint still shows; it goes when the
    // elapsed time is greater than hintSeconds, which is first true at 6.
    ViewClockSet(5, 0);
    UpdateEntityHint(&e);
    EXPECT_STREQ(EntityHintText(&e), "Where is my coffee?");
    EXPECT_EQ(e.hintActive, 1);
    ViewClockSet(6, 0);
    UpdateEntityHint(&e);
    EXPECT_STREQ(EntityHintText(&e), "");
    EXPECT_EQ(e.hintActive, 0);

    // a hint without a time stays
    EntitySetHintText(&e, "hmmmm");
    e.hintSeconds = 0;
    ViewClockSet(1000, 0);
    UpdateEntityHint(&e);
    EXPECT_STREQ(EntityHintText(&e), "hmmmm");
    // The text lives in a buffer of its own, and this entity is a local that was never put in the
    // entity list, so the test releases it.
    EntityFreeHintText(&e);
}

// An object's hint and a character's speech keep their text whole up to
// the buffer's size and cut it there; an empty text on a record that never
// had one makes no buffer, and a later text replaces the earlier one whole.
TEST(TextBuffers, KeptCutAndClearedInTheirBuffers)
{
    // One row for each kind of text, so that both run through the same cases. The hint functions
    // are wrapped in lambdas because they take an Entity: a Character pointer converts to that,
    // but a pointer to such a function does not convert to the type needed here.
    struct Kind {
        const char *what;
        size_t size;
        const char *(*get)(const Character *);
        void (*set)(Character *, const char *);
        void (*release)(Character *);
        // A pointer to the member, through which the test can see whether a buffer exists, which
        // the text alone does not tell.
        char *Character::*buffer;
    } kinds[] = {
        {"hint", ENTITY_HINT_TEXT_SIZE, [](const Character *c) { return EntityHintText(c); },
         [](Character *c, const char *t) { EntitySetHintText(c, t); }, [](Character *c) { EntityFreeHintText(c); },
         &Character::hintBuffer},
        {"speech", CHARACTER_SPEECH_SIZE, CharacterSpeech, CharacterSetSpeech, CharacterFreeSpeech,
         &Character::speechBuffer},
    };
    for (const Kind &k : kinds) {
        // The longest text that fits is one character shorter than the buffer, as the closing zero
        // needs a place. The other is 100 characters longer than the whole buffer.
        const std::string full(k.size - 1, 'x'), over(k.size + 100, 'y');
        struct Case {
            const char *what;
            // For second, an empty string means no second call and "-" means a call with null,
            // which clears the text.
            std::string first, second, shown;
            bool buffer;
        } cases[] = {
            {"nothing set", "", "", "", false},
            {"one text", "Turned Off", "", "Turned Off", true},
            {"a text then cleared", "Turned Off", "-", "", true},
            {"a shorter text after a longer one", "Something is not right", "ok", "ok", true},
            {"a text of the buffer's size", full, "", full, true},
            {"a longer text cut", over, "", over.substr(0, k.size - 1), true},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(k.what) + ": " + c.what);
            Character record{};
            EXPECT_STREQ(k.get(&record), "");
            k.set(&record, c.first.c_str());
            if (c.second == "-")
                k.set(&record, nullptr);
            else if (!c.second.empty())
                k.set(&record, c.second.c_str());
            EXPECT_EQ(std::string(k.get(&record)), c.shown);
            // Clearing a text empties the buffer but keeps it, so the case of a cleared text still
            // expects one. Only the release below sets the pointer back to null.
            EXPECT_EQ(record.*k.buffer != nullptr, c.buffer);
            // In the first case there is no buffer to release, so this also checks that releasing
            // a record without one works, and that the getter still gives an empty string
            // afterwards.
            k.release(&record);
            EXPECT_EQ(record.*k.buffer, nullptr);
            EXPECT_STREQ(k.get(&record), "");
        }
    }
}

TEST(HintTiming, TheViewClockCountsOnlyOneSecondSteps)
{
    PlatClockReset(1000);
    int64_t now;
    int ms;
    PlatGetTime(&now, &ms);
    struct Case {
        // Only a wall clock exactly one second past the last one seen advances the view clock. A
        // jump of two seconds, the same second and a clock that went back all leave it at 0.
        int64_t lastWall;
        int64_t expect;
    } cases[] = {{now - 1, 1}, {now - 2, 0}, {now, 0}, {now + 5, 0}};
    for (const Case &c : cases) {
        ViewClockSet(0, c.lastWall);
        ViewClockStep();
        EXPECT_EQ(GetViewClock(), c.expect) << now - c.lastWall;
    }
    // Takes the timer off the virtual clock again for the tests that follow.
    PlatClockReset(-1);
}

// A model of a group node without geometry over a unit square at the
// world position, turned flat on the floor when asked.
HMLInstance *SquareModel(const char *squareName, float x, float y, float z, bool flat)
{
    HMLNode *root = HML_CreateNode("root");
    HMLNode *square = HML_CreateSquare();
    if (!root || !square)
        return nullptr;
    snprintf(square->name, sizeof square->name, "%s", squareName);
    // A quarter turn about x lays the upright square down, so that a ray straight down can meet
    // it.
    if (flat)
        matRotationX(&square->local, 1.5707963f);
    root->child = square;
    square->parent = root;
    gfxMatrix world;
    matTranslation(&world, x, y, z);
    HMLInstance *inst = HML_CreateInstance(&world, root);
    // The instance has a tree of its own, which the tests go on to change through inst->tree, so
    // the nodes it was made from can go here.
    HML_FreeModel(root);
    return inst;
}

class PickScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!enginetest::TestDevice())
            GTEST_SKIP() << "no graphics device";
        ResetEntityList();
    }
    // The fixture frees the instances itself: it takes each one off its entity before
    // RemoveEntity, so that the removal finds none, and frees it afterwards. Tests that loop over
    // cases call this between them and then clear ids.
    void TearDown() override
    {
        for (int id : ids) {
            Entity *e = FindEntity(id);
            if (!e)
                continue;
            HMLInstance *inst = e->instance;
            e->instance = nullptr;
            RemoveEntity(id);
            HML_FreeInstance(inst);
        }
    }
    Entity *Add(int type, int shape, HMLInstance *inst, float x, float y, float z, float radius)
    {
        Entity e{};
        e.type = type;
        e.shape = shape;
        e.modelId = -2;
        e.hintAnchor[0] = -1;
        e.position[0] = x;
        e.position[1] = y;
        e.position[2] = z;
        e.radius = radius;
        e.instance = inst;
        // The list keeps its own record, so the id and every later change must go through the
        // returned pointer, not through the local e.
        Entity *stored = AddEntity(e);
        ids.push_back(stored->id);
        return stored;
    }
    // In the order of the Add calls; the floor test relies on ids[0] being the first entity it
    // added.
    std::vector<int> ids;
};

TEST_F(PickScene, TheRayMeetsTheDeskAndPassesHiddenAndWindowNodes)
{
    // The same square on the same ray each time: it is hit only when neither the instance nor the
    // node is hidden and the name does not mark a window.
    struct Case {
        const char *name;
        bool hideInstance, hideNode, hits;
    } cases[] = {
        {"desk", false, false, true},
        {"desk", true, false, false},
        {"desk", false, true, false},
        {"big_windows", false, false, false},
    };
    for (const Case &c : cases) {
        HMLInstance *inst = SquareModel(c.name, 50, 1, 60, false);
        ASSERT_NE(inst, nullptr);
        inst->hidden = c.hideInstance;
        inst->tree->child->hidden = c.hideNode;
        Entity *desk = Add(3, 6, inst, 50, 1, 60, 2);
        // The ray starts at z = 40 and the square stands at z = 60, hence the distance of 20 and
        // the pick point's z of 60.
        gfxVector origin = {50, 1, 40}, dir = {0, 0, 1};
        PickResult r;
        PickResultReset(&r);
        Entity *got = PickEntityAlong(&origin, &dir, &r);
        EXPECT_EQ(got == desk, c.hits) << c.name << c.hideInstance << c.hideNode;
        if (c.hits) {
            EXPECT_NEAR(r.best, 20, 1e-3);
            EXPECT_STREQ(r.node, c.name);
            EXPECT_NEAR(lastPickPoint[2], 60, 1e-3);
        }
        TearDown();
        ids.clear();
    }
}

// A character with no user behind it (the typist of the MS3A office) is
// passed over, even with a model of its own in the way: the desk behind it
// is what the ray finds.
TEST_F(PickScene, ACharacterWithoutAUserIsPassedOver)
{
    HMLInstance *body = SquareModel("typist", 50, 1, 50, false);
    HMLInstance *top = SquareModel("desk", 50, 1, 60, false);
    ASSERT_NE(body, nullptr);
    ASSERT_NE(top, nullptr);
    // At z = 50 the typist is 10 units from the ray's start and the desk 20, so the typist would
    // win if it were counted.
    Entity *typist = Add(2, 0, body, 50, 1, 50, 3);
    typist->isCharacter = 1;
    Entity *desk = Add(3, 6, top, 50, 1, 60, 2);
    gfxVector origin = {50, 1, 40}, dir = {0, 0, 1};
    PickResult r;
    PickResultReset(&r);
    EXPECT_EQ(PickEntityAlong(&origin, &dir, &r), desk);
    EXPECT_STREQ(r.node, "desk");
    // it is a plain entity record under the flag: the fixture frees it as one
    typist->isCharacter = 0;
}

TEST_F(PickScene, AModelWithBoxNodesIsPickedThroughThemOnly)
{
    HMLInstance *inst = SquareModel("desk", 50, 1, 60, false);
    ASSERT_NE(inst, nullptr);
    // a box far off the ray beside the square: the square no longer counts
    HMLNode *box = HML_CreateSquare();
    ASSERT_NE(box, nullptr);
    snprintf(box->name, sizeof box->name, "desk_BBOX");
    // The shift is local to the model, which stands at x = 50, so the box is at x = 80. The ray at
    // x = 50 now meets only the plain square and misses; the one at x = 80 hits the box.
    matTranslation(&box->local, 30, 0, 0);
    inst->tree->child->sibling = box;
    box->parent = inst->tree;
    gfxVector origin = {50, 1, 40}, dir = {0, 0, 1};
    PickResult r;
    PickResultReset(&r);
    EXPECT_FALSE(PickModel(inst, &origin, &dir, &r, nullptr));
    gfxVector boxOrigin = {80, 1, 40};
    EXPECT_TRUE(PickModel(inst, &boxOrigin, &dir, &r, nullptr));
    EXPECT_STREQ(r.node, "desk_BBOX");
    // This instance was never given to an entity, so TearDown does not know of it.
    HML_FreeInstance(inst);
}

TEST_F(PickScene, TheLaserStopsAtBuildingsAndTheParkingLotOnly)
{
    struct Case {
        int shape;
        bool hidden;
        // The distance to the square, or 1000000 as the answer when nothing stops the beam.
        float hit;
    } cases[] = {
        {19, false, 20}, {17, false, 20}, {1, false, 20}, {64, false, 20},
        {6, false, 1000000}, {28, false, 1000000}, {19, true, 1000000},
    };
    for (const Case &c : cases) {
        HMLInstance *inst = SquareModel("wall", 50, 1, 60, false);
        ASSERT_NE(inst, nullptr);
        inst->hidden = c.hidden;
        Add(4, c.shape, inst, 50, 1, 60, 2);
        // A mark that a mouse pick would overwrite with the x of its hit, 50.
        lastPickPoint[0] = 7;
        // the direction's length does not count: distances are in world units
        gfxVector origin = {50, 1, 40}, dir = {0, 0, 5};
        EXPECT_NEAR(FindLaserHit(&origin, &dir), c.hit, 1e-3) << c.shape << c.hidden;
        // the beam is no pick of the mouse
        EXPECT_EQ(lastPickPoint[0], 7) << c.shape;
        TearDown();
        ids.clear();
    }
    // the nearer of two
    Add(4, 19, SquareModel("far", 50, 1, 70, false), 50, 1, 70, 2);
    // The nearer one is added second, so the result cannot come from the order of the list: 52 -
    // 40 = 12 against 70 - 40 = 30.
    Add(4, 20, SquareModel("near", 50, 1, 52, false), 50, 1, 52, 2);
    gfxVector origin = {50, 1, 40}, dir = {0, 0, 1};
    EXPECT_NEAR(FindLaserHit(&origin, &dir), 12, 1e-3);
}

TEST_F(PickScene, TheFloorPickFindsTheBuildingAndItsPointBelowTheMouse)
{
    HMLInstance *floor = SquareModel("floor", 61.5f, 0, 31.5f, true);
    HMLInstance *raised = SquareModel("floor", 61.5f, 1, 31.5f, true);
    ASSERT_TRUE(floor && raised);
    // a raised slab of a shape that is no floor, and one of a floor shape
    // above the floor's height: neither is floor
    Add(3, 6, raised, 61.5f, 1, 31.5f, 2);
    Entity *building = Add(4, 17, floor, 61.5f, 0, 31.5f, 200);
    gfxVector origin = {61.6f, 10, 31.4f}, dir = {0, -1, 0};
    PickResult r;
    PickResultReset(&r);
    EXPECT_EQ(PickFloorAlong(&origin, &dir, &r), building);
    // The ray is 0.1 off the square's middle on each axis, to opposite sides of a cell border. The
    // results fit cells of three units rounded to the nearest: 61.6 / 3 = 20.53 gives 21 and 31.4
    // / 3 = 10.47 gives 10.
    EXPECT_EQ(WorldToCell(lastPickPoint[0]), 21);
    EXPECT_EQ(WorldToCell(lastPickPoint[2]), 10);
    EXPECT_NEAR(lastPickPoint[1], 0, 1e-4);

    // The raised slab now has a floor shape but still lies at height 1. With the building hidden,
    // nothing is left that counts as floor.
    FindEntity(ids[0])->shape = 17;
    building->instance->hidden = 1;
    PickResultReset(&r);
    EXPECT_EQ(PickFloorAlong(&origin, &dir, &r), nullptr);
}

// The status icon over a highlighted user follows its happiness and its
// pose (lower while it sits, a unit toward its desk); a computer's is the
// one a trigger named, larger and further left; nothing shows over a hint
// or at zoom 0, and a timed highlight ends with its seconds.
TEST(StatusIcon, UsersShowTheirMoodAndComputersTheirNamedIcon)
{
    if (!enginetest::TestDevice())
        GTEST_SKIP() << "no graphics device";
    ASSERT_TRUE(gfxSetDefaults(2, false));
    gfxSetCamera(&gfxMainCamera, 50, 60, -20, 50, 0, 40);
    WorkspaceTableReset();
    // The desk's facing decides which way a seated user's icon moves: with pi/2 it is one unit
    // along z, from 40 to 41.
    int desk = AddWorkspace(3.14159265f / 2, 16, 13);
    FakeUsers u(1);
    User &user = u.users[0];
    Character *c = &u.characters[0];
    c->position[0] = 50, c->position[2] = 40;
    c->anim.height = 6;
    c->workspace = desk;
    // The first two rows differ in height by jobDesc (6 and 5), and the seated poses are lower
    // still. The moods are sampled on both sides of a change: 59 is still angry, 70 is ennui.
    struct Case {
        int happiness, job, mode, zoom;
        const char *icon;
        float y, z;
    } cases[] = {
        {20, 0, ANIM_MODE_IDLE, 2, "evil", 6, 40},      {30, 1, ANIM_MODE_IDLE, 2, "angry", 5, 40},
        {70, 0, ANIM_MODE_SITTING, 2, "ennui", 4, 41},  {90, 1, ANIM_MODE_TYPING, 4, "happy", 3.6f, 41},
        {59, 0, ANIM_MODE_FRUSTRATED, 1, "angry", 4, 41},
    };
    for (const Case &k : cases) {
        user.Happiness = k.happiness;
        user.jobDesc = (uint16_t)k.job;
        c->anim.mode = k.mode;
        CameraState.zoomLevel = k.zoom;
        c->highlighted = 1;
        StatusIconQuad q;
        ASSERT_TRUE(PlaceStatusIcon(c, 0, &q)) << k.icon;
        EXPECT_STREQ(q.icon, k.icon);
        EXPECT_FLOAT_EQ(q.world[0], 50);
        EXPECT_NEAR(q.world[1], k.y, 1e-5) << k.icon;
        EXPECT_FLOAT_EQ(q.world[2], k.z) << k.icon;
        gfxVector p = {q.world[0], q.world[1], q.world[2]}, s;
        ASSERT_TRUE(gfxProjectPoint(&gfxMainCamera, &p, &s));
        EXPECT_TRUE(q.quad);
        // The icon is centred on the projected point: 50 pixels wide, so it starts 25 to the left
        // and 25 above.
        EXPECT_FLOAT_EQ(q.x, s.x - 25);
        EXPECT_FLOAT_EQ(q.y, s.y - 25);
        EXPECT_FLOAT_EQ(q.width, 50);
    }

    Entity pc{};
    pc.type = 1;
    pc.position[0] = 48, pc.position[2] = 42;
    pc.highlighted = 1;
    snprintf(pc.statusIcon, sizeof pc.statusIcon, "%s", "BUG");
    CameraState.zoomLevel = 3;
    StatusIconQuad q;
    ASSERT_TRUE(PlaceStatusIcon(&pc, 10, &q));
    // The name was given in capitals and comes back in small letters.
    EXPECT_STREQ(q.icon, "bug");
    // The computer stands at height 0 and its icon is placed 3 units above it.
    gfxVector p = {48, 3, 42}, s;
    gfxProjectPoint(&gfxMainCamera, &p, &s);
    // At 100 pixels wide, 50 would centre it; 70 puts it 20 further left, while vertically it
    // stays centred.
    EXPECT_FLOAT_EQ(q.x, s.x - 70);
    EXPECT_FLOAT_EQ(q.y, s.y - 50);
    // The second argument of PlaceStatusIcon, 10 here, is taken off the projected depth.
    EXPECT_FLOAT_EQ(q.depth, s.z - 10);
    EXPECT_FLOAT_EQ(q.width, 100);

    // over a hint nothing, and the highlight stays
    pc.hintActive = 1;
    EXPECT_FALSE(PlaceStatusIcon(&pc, 0, &q));
    EXPECT_EQ(pc.highlighted, 1);
    pc.hintActive = 0;
    // zoom 0 draws nothing, but a timed highlight still ends: five seconds
    // shown at 5, gone at 6
    CameraState.zoomLevel = 0;
    pc.hintStart = 10, pc.hintSeconds = 5;
    ViewClockSet(15, 0);
    EXPECT_FALSE(PlaceStatusIcon(&pc, 0, &q));
    EXPECT_EQ(pc.highlighted, 1);
    ViewClockSet(16, 0);
    PlaceStatusIcon(&pc, 0, &q);
    EXPECT_EQ(pc.highlighted, 0);
    EXPECT_EQ(pc.hintSeconds, 0);
    // an icon name that is none of the icons takes the highlight away
    pc.highlighted = 1;
    // Only 6 of these 30 seconds have passed at clock 16, so it is the unknown name and not the
    // time that ends the highlight.
    pc.hintSeconds = 30;
    snprintf(pc.statusIcon, sizeof pc.statusIcon, "%s", "nosuchicon");
    CameraState.zoomLevel = 2;
    EXPECT_FALSE(PlaceStatusIcon(&pc, 0, &q));
    EXPECT_EQ(pc.highlighted, 0);
    EXPECT_EQ(pc.hintSeconds, 0);
    ViewClockSet(0, 0);
    WorkspaceTableReset();
}

TEST(MenuAnswer, AnswersSplitAtTheFirstTwoBars)
{
    std::string longAnswer(3000, 'a');
    // With a bar in it, the answer can only be refused for its length.
    longAnswer[10] = '|';
    // 2 + 1021 = 1023 characters, or 1024 with the closing zero, are still accepted, though the
    // second part is cut to 63.
    std::string limit = "x|" + std::string(1021, 'y');
    // The first part is too long for its buffer. Cutting it must not shift the split, so the third
    // part is still "c".
    std::string wide = std::string(80, 'w').append("|b|c");
    struct Case {
        const char *answer;
        bool ok;
        const char *top, *second, *third;
    } cases[] = {
        {"Trouble Shoot|Malware Scan|", true, "Trouble Shoot", "Malware Scan", ""},
        {"Find user|Alice|", true, "Find user", "Alice", ""},
        {"Networks|Connect|LAN|extra", true, "Networks", "Connect", "LAN|extra"},
        {"Scrap|", true, "Scrap", "", ""},
        {"Scrap", false, "", "", ""},
        {"", false, "", "", ""},
        {longAnswer.c_str(), false, "", "", ""},
        {nullptr, false, "", "", ""},
    };
    for (const Case &c : cases) {
        char top[MENU_ENTRY_SIZE], second[MENU_ENTRY_SIZE], third[MENU_ENTRY_SIZE];
        // The three buffers are not initialised, so the comparisons below also require a refused
        // answer to leave empty strings in them.
        EXPECT_EQ(SplitMenuAnswer(c.answer, top, second, third), c.ok) << (c.answer ? c.answer : "null");
        EXPECT_STREQ(top, c.top);
        EXPECT_STREQ(second, c.second);
        EXPECT_STREQ(third, c.third);
    }
    char top[MENU_ENTRY_SIZE], second[MENU_ENTRY_SIZE], third[MENU_ENTRY_SIZE];
    EXPECT_TRUE(SplitMenuAnswer(limit.c_str(), top, second, third));
    EXPECT_EQ(strlen(second), 63u);
    EXPECT_TRUE(SplitMenuAnswer(wide.c_str(), top, second, third));
    EXPECT_EQ(strlen(top), 63u);
    EXPECT_STREQ(third, "c");
}

TEST(MenuContents, ListsStopAtTheirLimitsAndEntriesAreCut)
{
    MenuBuild *m = new MenuBuild;
    MenuStart(m, "Menu");
    MenuSub(m, "orphan");   // no top entry yet: dropped
    MenuThird(m, "orphan");
    EXPECT_EQ(m->subCount + m->thirdCount, 0);
    std::string wide(100, 'n');
    for (int i = 0; i < 25; i++)
        MenuTop(m, wide.c_str());
    EXPECT_EQ(m->topCount, 20);
    EXPECT_EQ(strlen(m->top[19]), 63u);
    // Each sub entry goes to the last top entry and each third entry to the last sub entry. Of 500
    // tries 400 are kept, all of the subs under top entry 19.
    for (int i = 0; i < 500; i++) {
        MenuSub(m, "s");
        MenuThird(m, "t");
    }
    EXPECT_EQ(m->subCount, 400);
    EXPECT_EQ(m->thirdCount, 400);
    EXPECT_EQ(m->topSubs[19], 400);
    int thirds = 0;
    // The counts per sub entry must add up to thirdCount; a dropped entry that still raised one of
    // them would show here.
    for (int i = 0; i < m->subCount; i++)
        thirds += m->subThirds[i];
    EXPECT_EQ(thirds, 400);
    delete m;
}

const char *answerGiven = "";
// Takes the place of the player's choice: ShowFloorMenu gets whatever answerGiven holds at that
// moment, so it is set before each call.
const char *GivenAnswer(const MenuBuild *) { return answerGiven; }

TEST(MenuContents, TheFloorMenuOffersItsSixEntriesAndOpensTheZone)
{
    scentest::EnsureBase();
    // An enterprise that already exists belongs to other tests; only one made here is freed at the
    // end.
    bool made = !EnterpriseExists();
    if (made)
        EnterpriseInit();
    menuAnswerHook = GivenAnswer;
    answerGiven = "";
    ShowFloorMenu(3);
    EXPECT_STREQ(lastMenuSent.title, "Menu");
    ASSERT_EQ(lastMenuSent.topCount, 6);
    const char *tops[] = {"Buy Stuff", "Help", "Details of this physical zone", "Hire IT or Security",
                          "Scan from Internet", "Find user"};
    for (int i = 0; i < 6; i++)
        EXPECT_STREQ(lastMenuSent.top[i], tops[i]);
    EXPECT_EQ(lastMenuSent.topSubs[0], 5);
    // The sub entries of all top entries lie in one list, in order, so the five of "Buy Stuff" are
    // 0 to 4 and this is its last.
    EXPECT_STREQ(lastMenuSent.sub[4], "Buy Furniture");

    // The policy opens only for a real zone and an answer that can be split: zone -2, the empty
    // answer and the one without a bar open nothing.
    struct Case {
        int zone;
        const char *answer;
        int opened;
    } cases[] = {{3, "Details of this physical zone||", 1}, {-2, "Details of this physical zone||", 0},
                 {3, "", 0}, {3, "Details of this physical zone", 0}};
    for (const Case &c : cases) {
        RecordedCallsClear();
        answerGiven = c.answer;
        ShowFloorMenu(c.zone);
        EXPECT_EQ(RecordedCallCount("OpenZonePolicy"), c.opened) << c.zone << " " << c.answer;
        if (c.opened) {
            EXPECT_EQ(lastScreenCallArgument, c.zone);
        }
    }
    // The hook is global and would go on answering the menus of later tests.
    menuAnswerHook = nullptr;
    if (made)
        EnterpriseFree();
}

}  // namespace
