// Character clips, billboard animations on the sprite pool and the status
// icons' cells.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <unistd.h>
#include <string>
#include <vector>

#include "engine/engine_support.h"
#include "engine/gfx_block.h"
#include "engine/gfx_render.h"
#include "engine/gfx_utils.h"
#include "office/anim_sprites.h"
#include "office/clips.h"
#include "office/office.h"
#include "shell/paths.h"
#include "test_support.h"
#include "../../tools/tga_io.h"

namespace {

TEST(ClipTable, EveryNameStartsItsRange)
{
    // Gathers the names so that the size check after the loop can tell a duplicate: two rows with
    // one name would leave the set smaller than the table.
    std::set<std::string> names;
    for (const AnimClip &clip : g_animClips) {
        names.insert(clip.name);
        AnimState s = {};
        // Finished and mode are given values first, so the checks below can tell that StartClip
        // clears the one and leaves the other.
        s.finished = 1;
        s.mode = ANIM_MODE_IDLE;
        StartClip(clip.name, &s);
        EXPECT_EQ(s.frame, clip.start) << clip.name;
        EXPECT_EQ(s.endFrame, clip.end) << clip.name;
        EXPECT_EQ(s.step, clip.step) << clip.name;
        EXPECT_EQ(s.finished, 0) << clip.name;
        EXPECT_EQ(s.mode, ANIM_MODE_IDLE) << clip.name;    // the caller sets the mode
        // A clip may run backwards: the step is -1 when the end lies below the start and 1
        // otherwise.
        EXPECT_EQ(clip.step, clip.end >= clip.start ? 1 : -1) << clip.name;
        // a random start lies inside the clip and short of its end
        for (int i = 0; i < 20; i++) {
            StartClipRandom(clip.name, &s);
            // The last frame is left out at whichever end the clip stops. A clip from 10 to 20
            // allows 10 to 19, one from 20 to 10 allows 11 to 20. A clip of a single frame would
            // leave no allowed value here.
            int lo = clip.start < clip.end ? clip.start : clip.end + 1;
            int hi = clip.start < clip.end ? clip.end - 1 : clip.start;
            EXPECT_GE(s.frame, lo) << clip.name;
            EXPECT_LE(s.frame, hi) << clip.name;
        }
    }
    EXPECT_EQ(names.size(), (size_t)ANIM_CLIP_COUNT);
    // The position in the table is fixed too, so a row inserted before this one breaks the check.
    // The next line shows that names are compared with regard to case.
    EXPECT_EQ(FindAnimClip("idle guy"), 42);
    EXPECT_EQ(FindAnimClip("Idle guy"), -1);
}

TEST(ClipTable, PlayingRunsToTheEndAndStays)
{
    struct Case {
        const char *name;
        // ticks is the number of advances up to and including the one that finishes the clip. With
        // 29, the loop below makes 28 that must leave it running.
        int ticks, lastFrame;
    } cases[] = {{"standing girl", 29, 450}, {"sitting guy", 29, 479}, {"start walk guard", 11, 12}};
    for (const Case &c : cases) {
        AnimState s = {};
        StartClip(c.name, &s);
        for (int i = 1; i < c.ticks; i++) {
            AdvanceClip(&s);
            ASSERT_EQ(s.finished, 0) << c.name << " tick " << i;
        }
        AdvanceClip(&s);
        EXPECT_EQ(s.finished, 1) << c.name;
        EXPECT_EQ(s.frame, c.lastFrame) << c.name;
        // One advance more than needed: a finished clip has to hold its last frame.
        AdvanceClip(&s);
        EXPECT_EQ(s.frame, c.lastFrame) << c.name;
    }
}

TEST(ClipTable, UnknownNameIsFatal)
{
    std::string dir = ovtest::MakeTempDir("clip-crash");
    // The statement runs in a child process, as the fatal error ends the process with code 255.
    // The output folder is set inside, so the test program's own stays as it was.
    EXPECT_EXIT(
        {
            SetOutputDir(dir.c_str());
            AnimState s = {};
            StartClip("moonwalk guy", &s);
        },
        ::testing::ExitedWithCode(255), "");
    // The child's memory is gone, but the file it wrote remains. The message has to contain the
    // name that wasn't found.
    EXPECT_NE(ovtest::ReadFile(dir + "/crash.txt").find("Cant find moonwalk guy"), std::string::npos);
}

TEST(ClipTable, IdleChoosersPickTheirSexsClips)
{
    struct Case {
        void (*start)(AnimState *);
        std::set<std::string> allowed;
        // The one clip to be started when the state is already in the special idle mode.
        const char *special;
    } cases[] = {
        {StartIdleClipFemale,
         {"fidget girl", "hips girl", "watch girl", "fingernail girl", "head scratch girl", "sneeze girl"},
         "fidget girl"},
        {StartIdleClipMale, {"idle guy", "fidget guy"}, "idle guy"},
        {StartIdleClipIT, {"fidget1 IT", "fidget2 IT", "fidget3 IT", "fidget4 IT"}, "fidget1 IT"},
    };
    for (const Case &c : cases) {
        std::set<std::string> seen;
        // The choice is random, so it is repeated often enough for each allowed clip to turn up.
        // The comparison after the loop fails both for a foreign clip and for one never chosen.
        for (int i = 0; i < 3000; i++) {
            AnimState s = {};
            s.mode = ANIM_MODE_IDLE;
            c.start(&s);
            // An assertion, since the index is used on the table in the next line.
            ASSERT_GE(s.clip, 0);
            seen.insert(g_animClips[s.clip].name);
            s.mode = ANIM_MODE_SPECIAL_IDLE;
            c.start(&s);
            EXPECT_STREQ(g_animClips[s.clip].name, c.special);
        }
        EXPECT_EQ(seen, c.allowed);
    }
}

// The pool ticks 16 times a second, so Tick hands over 62.5 ms, exactly one tick per call.
// Instances live in a global pool, hence the clearing after each test.
class SpritePoolTest : public ::testing::Test {
protected:
    void SetUp() override { CreateSpritePool(SPRITE_POOL_SIZE, 1.0f / 16.0f); }
    void TearDown() override { ClearAnimInstances(); }
    const float at[3] = {10, 0, 10};
    // The viewpoint passed to each tick; the list is ordered by distance from it.
    const float eye[3] = {0, 50, 0};
    void Tick(int n = 1)
    {
        for (int i = 0; i < n; i++)
            TickAnimInstancesBy(62.5f, eye);
    }
};

TEST_F(SpritePoolTest, FullPoolAnswersNoneAndParticlesLeaveTheMarkersRoom)
{
    for (int i = 0; i < 50; i++)
        ASSERT_NE(CreateAnimInstance("gloshadow", at, nullptr, nullptr, 3, 1), nullptr) << i;
    // The rest of the pool: particles may not take the last eight slots.
    EXPECT_EQ(CreateAnimInstance("fire", at, nullptr, nullptr, 0, 2), nullptr);
    for (int i = 0; i < 6; i++)
        ASSERT_NE(CreateAnimInstance("workspace", at, nullptr, nullptr, 3, 1), nullptr) << i;
    // 50 and 6 make 56, and the next creation fails, so the pool holds 56. With 50 in use only 6
    // were left, fewer than the 8 kept back from particles, which is why the fire above was
    // refused.
    EXPECT_EQ(LiveAnimInstances(), 56);
    EXPECT_EQ(CreateAnimInstance("workspace", at, nullptr, nullptr, 3, 1), nullptr);

    ClearAnimInstances();
    EXPECT_EQ(LiveAnimInstances(), 0);
    EXPECT_EQ(FindAnimInstance("workspace"), nullptr);
    int fires = 0;
    // Runs until creation answers null: 56 - 8 = 48 fires. The markers then fill the reserved
    // slots to the last one.
    while (CreateAnimInstance("fire", at, nullptr, nullptr, 0, 2))
        fires++;
    EXPECT_EQ(fires, SPRITE_POOL_SIZE - SPRITE_POOL_RESERVED);
    for (int i = 0; i < SPRITE_POOL_RESERVED; i++)
        EXPECT_NE(CreateAnimInstance("workspace", at, nullptr, nullptr, 3, 1), nullptr) << i;

    // Live ids stay distinct.
    std::set<int> ids;
    for (AnimInstance *a = FirstAnimInstance(); a; a = a->next)
        ids.insert(a->id);
    // A set drops repeats, so its size equals the pool's only if no two live instances share an
    // id.
    EXPECT_EQ(ids.size(), (size_t)SPRITE_POOL_SIZE);
}

TEST_F(SpritePoolTest, LoopModesOverTwentyTicks)
{
    struct Case {
        uint8_t loopMode;
        int first, last, direction;
        // Mode 1 starts over, 3 plays once, 5 goes there and back once, 6 swings without end and 7
        // stands still. In the short lists the last number stands for the tick that ends the
        // instance.
        std::vector<int> frames;    // after each tick; the list ends where the instance ends
    } cases[] = {
        {1, 8, 11, 1, {9, 10, 11, 8, 9, 10, 11, 8, 9, 10, 11, 8, 9, 10, 11, 8, 9, 10, 11, 8}},
        {3, 8, 11, 1, {9, 10, 11, 11}},
        {5, 8, 11, 1, {9, 10, 11, 10, 9, 8, 8}},
        {6, 8, 11, 1, {9, 10, 11, 10, 9, 8, 9, 10, 11, 10, 9, 8, 9, 10, 11, 10, 9, 8, 9, 10}},
        {7, 0, 2, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        ClearAnimInstances();
        AnimInstance *a = CreateAnimInstance("gloshadow", at, nullptr, nullptr, 3, 1);
        ASSERT_NE(a, nullptr);
        // The fields are overwritten after creation, so one row of the table serves for trying out
        // each mode.
        a->loopMode = c.loopMode;
        a->firstFrame = c.first;
        a->lastFrame = c.last;
        a->frame = c.first;
        a->direction = c.direction;
        Tick();     // a new instance waits one tick
        ASSERT_EQ(a->frame, c.first);
        std::vector<int> frames;
        // The lookup by name comes before each use of the pointer, because the instance is gone
        // once its clip has finished and its frame may no longer be read.
        for (int i = 0; i < 20 && FindAnimInstance("gloshadow"); i++) {
            Tick();
            if (!FindAnimInstance("gloshadow"))
                break;
            frames.push_back(a->frame);
        }
        // For mode 3 the list 9, 10, 11, 11 loses its last entry, since no frame can be read after
        // the tick that ends the instance.
        std::vector<int> expected = c.frames;
        // the tick on which the clip finishes ends the instance
        if (expected.size() < 20)
            expected.pop_back();
        EXPECT_EQ(frames, expected) << "loop mode " << (int)c.loopMode;
    }

    // The "workspace" marker shows its first frame for good.
    ClearAnimInstances();
    AnimInstance *w = CreateAnimInstance("workspace", at, nullptr, nullptr, 3, 1);
    Tick(100);
    EXPECT_EQ(FindAnimInstance("workspace"), w);
    EXPECT_EQ(w->frame, 0);
}

// The end callbacks are plain functions and have nowhere else to count, so a test using them sets
// this to 0 first.
int endCalls;
float endedAt[3];
void CountEnd(AnimInstance *a)
{
    endCalls++;
    endedAt[0] = a->position[0];
}
// Creates an instance from inside the tick that ends another, so the pool is changed while the
// tick is still going through it.
void EndIntoSmoke(AnimInstance *a)
{
    endCalls++;
    CreateAnimInstance("smoke", a->position, nullptr, CountEnd, 0, 2);
}

// Removes its own instance and then each "gloshadow", also in the middle of a tick. The tick must
// not hold on to a neighbour it noted before the call.
void EndDestroyingEveryone(AnimInstance *a)
{
    endCalls++;
    DestroyAnimInstance(a);
    while (AnimInstance *o = FindAnimInstance("gloshadow"))
        DestroyAnimInstance(o);
}

TEST_F(SpritePoolTest, AnEndMayDestroyItselfAndOthers)
{
    endCalls = 0;
    // Farther from the eye than the two markers, so the fire comes ahead of them in the sorted
    // list and its callback removes entries the tick hasn't reached.
    const float far[3] = {100, 0, 100};
    CreateAnimInstance("gloshadow", at, nullptr, nullptr, 3, 1);
    CreateAnimInstance("fire", far, nullptr, EndDestroyingEveryone, 0, 2);
    CreateAnimInstance("gloshadow", at, nullptr, nullptr, 3, 1);
    Tick(13);
    EXPECT_EQ(endCalls, 1);
    EXPECT_EQ(LiveAnimInstances(), 0);
    EXPECT_EQ(FirstAnimInstance(), nullptr);
}

TEST_F(SpritePoolTest, LifetimeEndsOnceAndNewInstancesWait)
{
    endCalls = 0;
    AnimInstance *fire = CreateAnimInstance("fire", at, nullptr, EndIntoSmoke, 0, 2);
    ASSERT_NE(fire, nullptr);
    CreateAnimInstance("fire", at, nullptr, nullptr, 0, 2);     // ends silently
    // 0.75 s at 16 ticks a second: 12 ticks, after the first one waited.
    Tick(12);
    EXPECT_EQ(endCalls, 0);
    // The thirteenth tick: one waited and twelve lived through. The second fire ends in it as
    // well, but has no callback, so the count rises by one only.
    Tick();
    EXPECT_EQ(endCalls, 1);
    EXPECT_EQ(FindAnimInstance("fire"), nullptr);
    AnimInstance *smoke = FindAnimInstance("smoke");
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->frame, 8);         // made during the tick: not ticked in it
    EXPECT_EQ(LiveAnimInstances(), 1);
    // Long enough for the smoke to run out too. Its callback is CountEnd, which brings the count
    // to 2 and creates nothing new.
    Tick(33);
    EXPECT_EQ(endCalls, 2);
    EXPECT_EQ(LiveAnimInstances(), 0);

    // A long frame still ticks once.
    AnimInstance *g = CreateAnimInstance("gloshadow", at, nullptr, nullptr, 3, 1);
    Tick();
    // 500 ms would be eight ticks, yet the frame moves only from 8 to 9: time beyond one tick
    // isn't caught up.
    TickAnimInstancesBy(500.0f, eye);
    EXPECT_EQ(g->frame, 9);

    // Short frames add up to a tick.
    CreateSpritePool(SPRITE_POOL_SIZE, 1.0f / 16.0f);
    g = CreateAnimInstance("gloshadow", at, nullptr, nullptr, 3, 1);
    Tick();
    // Three times 20 ms is 60, just short of the 62.5 a tick needs, so the frame stays at 8. The
    // fourth call reaches 80 and ticks once.
    for (int i = 0; i < 3; i++)
        TickAnimInstancesBy(20.0f, eye);
    EXPECT_EQ(g->frame, 8);
    TickAnimInstancesBy(20.0f, eye);
    EXPECT_EQ(g->frame, 9);
}

TEST_F(SpritePoolTest, FarthestDrawsFirst)
{
    // Seen from the eye at height 50 the distances are 5, 150 and about 57. The instances are
    // created in another order than the one expected, so creation order can't pass for sorting.
    const float near[3] = {0, 45, 0}, far[3] = {100, 0, 100}, mid[3] = {20, 0, 20};
    CreateAnimInstance("workspace", near, nullptr, nullptr, 3, 1);
    CreateAnimInstance("gloshadow", far, nullptr, nullptr, 3, 1);
    CreateAnimInstance("fire", mid, nullptr, nullptr, 0, 2);
    Tick();
    std::vector<std::string> order;
    for (AnimInstance *a = FirstAnimInstance(); a; a = a->next)
        order.push_back(a->name);
    EXPECT_EQ(order, (std::vector<std::string>{"gloshadow", "fire", "workspace"}));
}

// With a device every billboard takes an engine sprite from its pool slot,
// with the row's frame size in texture units from the sheet's pixels, and a
// freed slot's sprite is refilled for the next row.
TEST_F(SpritePoolTest, PoolSpritesOnTheDevice)
{
    if (!enginetest::TestDevice())
        GTEST_SKIP() << "no graphics device";
    std::string built = OV_BINARY_DIR;
    if (!ovtest::FileExists(built + "/tex/highlightplane03.tga"))
        GTEST_SKIP() << "texgen has not run";
    // The sheets are copied to a folder of their own and the test moves there, since the pool
    // looks them up by bare file name.
    std::string dir = ovtest::MakeTempDir("sprite-pool");
    ovtest::RunCommand(dir, "cp '" + built + "/tex/highlightplane03.tga' '" + built + "/tex/highlightplane02.tga' '" +
                                built + "/tex/firesmokebig_anim.tga' .");
    char old[4096];
    ASSERT_TRUE(getcwd(old, sizeof old));
    ASSERT_EQ(chdir(dir.c_str()), 0);
    CreateSpritePool(SPRITE_POOL_SIZE, 1.0f / 16.0f);

    AnimInstance *w = CreateAnimInstance("workspace", at, nullptr, nullptr, 3, 1);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->sprite, nullptr);
    EXPECT_EQ(w->sprite->renderPass, 1);
    EXPECT_FLOAT_EQ(w->sprite->frameWidth, 0.5f);
    // Kept to show that destroying the instance leaves the sprite with its slot, ready for the
    // next instance.
    HMLSprite *first = w->sprite;
    DestroyAnimInstance(w);
    AnimInstance *fire = CreateAnimInstance("bigfire", at, nullptr, nullptr, 0, 2);
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->sprite, first);     // the slot's sprite, refilled
    // A quarter of the sheet, as its frames stand four in a row. The 0.5 of the row before must
    // not survive the refill.
    EXPECT_FLOAT_EQ(fire->sprite->frameWidth, 0.25f);
    EXPECT_EQ(fire->sprite->renderPass, 2);
    AnimInstance *ghost = CreateAnimInstance("gloshadow", at, nullptr, nullptr, 3, 1);
    ASSERT_NE(ghost, nullptr);
    EXPECT_NE(ghost->sprite, first);
    Tick(3);
    // It starts at 8; of the three ticks the first is waited out and the other two move it to 10.
    EXPECT_EQ(ghost->sprite->frame, 10u);
    // The current pass is a global, so it is set for this one draw and put back afterwards.
    renderCurrentPass = 1;
    DrawAnimInstances(1);
    renderCurrentPass = 0;
    ClearAnimInstances();
    EXPECT_EQ(chdir(old), 0);
}

// The fire sheets read over the office floor: each frame, blended by its
// alpha over the floor tile's colour, changes the cell by at least so much
// on average (the old pale, thin smoke vanished into the floor).
TEST(FireSheets, FlamesAndSmokeStandOutOverTheOfficeFloor)
{
    std::string built = OV_BINARY_DIR;
    tga::Image floorTile, sheet;
    std::string why;
    if (!tga::Read(built + "/tex/tile_floor.tga", &floorTile, &why))
        GTEST_SKIP() << why;
    // The floor's mean colour. The shifts 16, 8 and 0 take red, green and blue in turn, with alpha
    // in the top byte.
    double floor[3] = {0, 0, 0};
    for (uint32_t p : floorTile.px)
        for (int c = 0; c < 3; c++)
            floor[c] += (p >> (16 - 8 * c) & 0xFF) / (double)floorTile.px.size();
    for (const char *name : {"firesmoke_anim.tga", "firesmokebig_anim.tga"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(tga::Read(built + "/tex/" + name, &sheet, &why)) << why;
        int cell = sheet.w / 4;
        for (int frame = 0; frame < 16; frame++) {
            double change = 0;
            for (int y = 0; y < cell; y++)
                for (int x = 0; x < cell; x++) {
                    // Sixteen frames in four rows of four: frame 6 is in row 1, column 2, so its
                    // pixels start one cell down and two cells across.
                    uint32_t p = sheet.px[(size_t)(frame / 4 * cell + y) * sheet.w + frame % 4 * cell + x];
                    double a = (p >> 24) / 255.0;
                    // Blending moves the floor by alpha * (sheet - floor). At alpha 0.5 a sheet
                    // value of 200 over a floor of 100 counts 50. Darkening counts as much as
                    // brightening, and the three channels are averaged.
                    for (int c = 0; c < 3; c++)
                        change += fabs(a * ((p >> (16 - 8 * c) & 0xFF) - floor[c])) / 3;
                }
            change /= cell * cell;
            // The first eight frames have to stand out more strongly than the last eight.
            EXPECT_GT(change, frame < 8 ? 24.0 : 18.0) << "frame " << frame;
        }
    }
}

TEST(IconCells, CellsOfTheIconSheet)
{
    struct Case {
        const char *name;
        int code;
        // A cell is 0.1953125 wide, which is 50 / 256 and exact in a float. The code is not the
        // column: "happy" has code 0 but sits in the fourth cell. "bug" and "MSC" span the full
        // width.
        float uLeft, uRight, vTop;
    } cases[] = {
        {"evil", 2, 0, 0.1953125f, 0},          {"alien", 3, 0.1953125f, 0.390625f, 0},
        {"angry", 4, 0.78125f, 0.9765625f, 0},  {"happy", 0, 0.5859375f, 0.78125f, 0},
        {"bug", 5, 0, 1, 0},                    {"MSC", 6, 0, 1, 0},
    };
    for (const Case &c : cases) {
        const StatusIcon *icon = StatusIconByName(c.name);
        ASSERT_NE(icon, nullptr) << c.name;
        // Compares the pointers: both lookups must lead to the same entry, not merely to an equal
        // one.
        EXPECT_EQ(icon, StatusIconByCode(c.code)) << c.name;
        EXPECT_FLOAT_EQ(icon->uLeft, c.uLeft) << c.name;
        EXPECT_FLOAT_EQ(icon->uRight, c.uRight) << c.name;
        EXPECT_FLOAT_EQ(icon->vTop, c.vTop) << c.name;
    }
    EXPECT_EQ(StatusIconByName("sad"), nullptr);
    // The codes run from 0 to 6, so 7 is the first without an icon.
    EXPECT_EQ(StatusIconByCode(7), nullptr);
    float l, r, t;
    // Five cells of this size take up 0.9765625 of the width and a sixth no longer fits, so cell 5
    // starts the next row at the left edge.
    StatusIconCell(5, 0.1953125f, &l, &r, &t);      // the second row
    EXPECT_FLOAT_EQ(l, 0);
    EXPECT_FLOAT_EQ(t, 0.1953125f);
}

} // namespace
