// The path finder on fixture grids: costs, routes, time slicing, the
// suspended search's owner, and the line tests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "model/enterprise.h"
#include "model/user.h"
#include "office/character_walk.h"
#include "office/characters.h"
#include "office/office_frame.h"
#include "office/office_layout.h"
#include "office/path_search.h"
#include "office_users.h"
#include "platform/plat_timer.h"
#include "screens/screens.h"

namespace {

class PathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OfficeGridClear();
        PathSearchDestroyStore();
        PathSetBudgetOverride(PATH_BUDGET_UNLIMITED);
    }
    void TearDown() override
    {
        PathSearchDestroyStore();
        PathSetBudgetOverride(-1);
        OfficeGridClear();
    }
    static int Walk(PathCell a, PathCell b, PathResult *out, bool resume = false, int owner = PATH_NO_OWNER)
    {
        return PathSearch(a, b, 0, 299, 299, 0, PathStepCost, resume, 20.0f, out, owner);
    }
    static bool Contains(const PathResult &r, int x, int y)
    {
        for (int i = 0; i < r.count; i++)
            if (r.cells[i].x == x && r.cells[i].y == y)
                return true;
        return false;
    }
    // A wall along x = wallX (between wallX - 1 and wallX) for rows 0..29,
    // open at doorY (-1: no door).
    static void WallAcross(int wallX, int doorY)
    {
        for (int y = 0; y < 30; y++)
            if (y != doorY)
                OfficeGridSetWall(wallX, y, GRID_WALL_LOW_X);
    }
};

TEST_F(PathTest, StepCostTable)
{
    struct Case {
        const char *what;
        PathCell to, from;
        int objX, objY, objWord;    // objWord 0: none
        int wallX, wallY, wallBits; // wallBits 0: none
        float cost;
    } cases[] = {
        {"open straight", {11, 10}, {10, 10}, 0, 0, 0, 0, 0, 0, 1.0f},
        {"open diagonal", {11, 11}, {10, 10}, 0, 0, 0, 0, 0, 0, 1.41f},
        {"straight beside an object", {11, 10}, {10, 10}, 12, 11, 40, 0, 0, 0, 1.3f},
        {"diagonal past an object corner", {11, 11}, {10, 10}, 11, 10, 40, 0, 0, 0, 0.3f + 1.41f + 250.0f},
        {"onto a chair", {11, 10}, {10, 10}, 11, 10, 26, 0, 0, 0, 101.0f},
        {"onto a door panel", {11, 10}, {10, 10}, 11, 10, 35, 0, 0, 0, 1.0f},
        {"onto a blocked cell", {11, 10}, {10, 10}, 11, 10, GRID_BLOCKED, 0, 0, 0, 1001.0f},
        {"onto furniture", {11, 10}, {10, 10}, 11, 10, 40, 0, 0, 0, 1001.0f},
        {"through a wall", {11, 10}, {10, 10}, 0, 0, 0, 11, 10, GRID_WALL_LOW_X, 1000.0f},
        {"back through a wall", {10, 10}, {11, 10}, 0, 0, 0, 11, 10, GRID_WALL_LOW_X, 1000.0f},
        {"beside a wall", {11, 10}, {11, 9}, 0, 0, 0, 12, 10, GRID_WALL_LOW_X, 1.3f},
        {"diagonal past a wall corner", {11, 11}, {10, 10}, 0, 0, 0, 11, 11, GRID_WALL_LOW_Y, 0.3f + 1.41f + 500.0f},
        {"off the grid's edge counts as an object", {0, 0}, {1, 1}, 0, 0, 0, 0, 0, 0, 0.3f + 1.41f},
    };
    for (const Case &c : cases) {
        OfficeGridClear();
        if (c.objWord)
            OfficeGridSetObject(c.objX, c.objY, c.objWord);
        if (c.wallBits)
            OfficeGridSetWall(c.wallX, c.wallY, c.wallBits);
        EXPECT_NEAR(PathStepCost(c.to, c.from), c.cost, 1e-3) << c.what;
    }
}

TEST_F(PathTest, RoutesOnFixtureGrids)
{
    PathResult r;
    // An open corridor: one unit a cell.
    ASSERT_EQ(Walk({10, 10}, {20, 10}, &r), PATH_FOUND);
    EXPECT_EQ(r.count, 11);
    EXPECT_EQ(r.cost, 10);
    EXPECT_EQ(r.cells[0].x, 20);        // goal first
    EXPECT_EQ(r.cells[r.count - 1].x, 10);

    // Start on the goal.
    ASSERT_EQ(Walk({7, 8}, {7, 8}, &r), PATH_FOUND);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.cost, 0);

    // A wall with a door: the route goes through the doorway.
    WallAcross(15, 12);
    ASSERT_EQ(Walk({10, 5}, {20, 5}, &r), PATH_FOUND);
    EXPECT_TRUE(Contains(r, 15, 12));
    EXPECT_TRUE(Contains(r, 14, 12));
    EXPECT_LT(r.cost, 1000);

    // The same wall without its door: the goal is still reached, through it.
    OfficeGridClear();
    for (int y = 0; y < 299; y++)
        OfficeGridSetWall(15, y, GRID_WALL_LOW_X);
    ASSERT_EQ(Walk({10, 5}, {20, 5}, &r), PATH_FOUND);
    EXPECT_GE(r.cost, 1000);
    EXPECT_LT(r.cost, 2000);
}

// A serpentine of one-cell lanes: `lanes` rows of 20 cells, each wall
// open at the lane's far end, gives a path of lanes x 20 cells.
static void Serpentine(int lanes)
{
    for (int y = 1; y < lanes; y++)
        for (int x = 0; x < 20; x++)
            if (x != (y % 2 ? 19 : 0))
                OfficeGridSetWall(x, y, GRID_WALL_LOW_Y);
}

TEST_F(PathTest, PathLengthBound)
{
    PathResult r;
    Serpentine(20);
    ASSERT_EQ(PathSearch({0, 0}, {0, 19}, 0, 20, 20, 0, PathStepCost, false, 20, &r), PATH_FOUND);
    EXPECT_EQ(r.count, 400);
    EXPECT_LT(r.cost, 1000);

    OfficeGridClear();
    Serpentine(30);
    r.count = 77;
    EXPECT_EQ(PathSearch({0, 0}, {0, 29}, 0, 30, 20, 0, PathStepCost, false, 20, &r), PATH_NONE);
    EXPECT_EQ(r.count, 0);
    EXPECT_FALSE(PathSearchSuspended());
}

static float UnitCost(PathCell to, PathCell)
{
    return (to.x == 11 && to.y == 10) ? 100.0f : 1.0f;
}

TEST_F(PathTest, EqualCostsGoFirstInFirstOut)
{
    // Around a costly middle cell, (11, 11) and (11, 9) tie; (11, 11) is
    // inserted first and leads the route.
    PathResult r;
    ASSERT_EQ(PathSearch({10, 10}, {12, 10}, 0, 30, 30, 0, UnitCost, false, 20, &r), PATH_FOUND);
    ASSERT_EQ(r.count, 3);
    EXPECT_EQ(r.cells[1].x, 11);
    EXPECT_EQ(r.cells[1].y, 11);
}

TEST_F(PathTest, OutsideTheRectangleIsRefusedAtOnce)
{
    PathSetBudgetOverride(0);   // no work at all is allowed
    PathResult r;
    EXPECT_EQ(Walk({10, 10}, {299, 10}, &r), PATH_NONE);
    EXPECT_EQ(Walk({10, 10}, {10, 299}, &r), PATH_NONE);
    EXPECT_EQ(Walk({299, 5}, {10, 10}, &r), PATH_NONE);
    EXPECT_FALSE(PathSearchSuspended());
}

TEST_F(PathTest, SlicedSearchResumesToTheSameRoute)
{
    WallAcross(15, 12);
    PathResult whole, sliced;
    ASSERT_EQ(Walk({10, 5}, {20, 25}, &whole), PATH_FOUND);

    PathSetBudgetOverride(0);
    EXPECT_EQ(Walk({10, 5}, {20, 25}, &sliced), PATH_SUSPENDED);
    EXPECT_TRUE(PathSearchSuspended());
    // Small slices until done.
    PathSetBudgetOverride(7);
    int result, calls = 0;
    while ((result = Walk({10, 5}, {20, 25}, &sliced, true)) == PATH_SUSPENDED)
        calls++;
    ASSERT_EQ(result, PATH_FOUND);
    EXPECT_GT(calls, 2);
    ASSERT_EQ(sliced.count, whole.count);
    EXPECT_EQ(sliced.cost, whole.cost);
    for (int i = 0; i < whole.count; i++) {
        EXPECT_EQ(sliced.cells[i].x, whole.cells[i].x) << i;
        EXPECT_EQ(sliced.cells[i].y, whole.cells[i].y) << i;
    }
    EXPECT_FALSE(PathSearchSuspended());
}

// The slice is measured on the game's clock. On the virtual clock, which
// does not move within a call, no slice runs out, so a batch game's walks
// are the same on a loaded machine; on the real clock a slice of nothing
// runs out after the first cell.
TEST_F(PathTest, TheSliceRunsOutOnTheRealClockOnly)
{
    WallAcross(15, 12);
    PathSetBudgetOverride(-1);
    PathResult r;
    PlatClockReset(20);
    EXPECT_EQ(PathSearch({10, 5}, {20, 25}, 0, 299, 299, 0, PathStepCost, false, 0.0f, &r), PATH_FOUND);
    EXPECT_FALSE(PathSearchSuspended());
    PlatClockReset(0);
    EXPECT_EQ(PathSearch({10, 5}, {20, 25}, 0, 299, 299, 0, PathStepCost, false, 0.0f, &r), PATH_SUSPENDED);
    PlatClockReset(-1);
}

TEST_F(PathTest, SuspendedSearchBelongsToItsOwner)
{
    FakeUsers users(3);
    users.place(0, 10, 5);
    PathResult r;
    PathSetBudgetOverride(0);
    ASSERT_EQ(Walk({10, 5}, {40, 40}, &r, false, 0), PATH_SUSPENDED);
    users.anim(0)->mode = ANIM_MODE_SEARCH_SUSPENDED;

    // Another caller, new or resuming: busy, and the suspended search stays.
    PathSetBudgetOverride(PATH_BUDGET_UNLIMITED);
    EXPECT_EQ(Walk({1, 1}, {3, 3}, &r, false, 1), PATH_BUSY);
    EXPECT_EQ(Walk({10, 5}, {40, 40}, &r, true, 1), PATH_BUSY);
    EXPECT_EQ(Walk({1, 1}, {3, 3}, &r, false), PATH_BUSY);
    EXPECT_TRUE(PathSearchSuspended());
    EXPECT_EQ(PathSearchOwner(), 0);

    // The owner now wants another goal: the old search goes and the new
    // one's own path comes back, not the old one's.
    ASSERT_EQ(Walk({10, 5}, {12, 5}, &r, true, 0), PATH_FOUND);
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(r.cells[0].x, 12);
}

TEST_F(PathTest, AbandonedSearchBlocksNothing)
{
    FakeUsers users(3);
    PathResult r;
    struct Case {
        const char *what;
        void (*leave)(FakeUsers &);
    } cases[] = {
        {"the owner's mode changed", [](FakeUsers &u) { u.anim(0)->mode = ANIM_MODE_IDLE; }},
        {"the owner was removed", [](FakeUsers &u) { u.users[0].character = nullptr; }},
        {"the owner is gone", [](FakeUsers &u) { u.users[0].exists = 0; }},
        {"the owner was reset", [](FakeUsers &) { PathSearchAbandon(0); }},
    };
    for (const Case &c : cases) {
        users.users[0].exists = 1;
        users.users[0].character = &users.characters[0];
        PathSetBudgetOverride(0);
        ASSERT_EQ(Walk({10, 5}, {40, 40}, &r, false, 0), PATH_SUSPENDED) << c.what;
        users.anim(0)->mode = ANIM_MODE_SEARCH_SUSPENDED;
        c.leave(users);
        PathSetBudgetOverride(PATH_BUDGET_UNLIMITED);
        EXPECT_EQ(Walk({1, 1}, {3, 3}, &r, false, 1), PATH_FOUND) << c.what;
        EXPECT_FALSE(PathSearchSuspended()) << c.what;
    }
    // Another user abandoning leaves the owner's search alone.
    users.anim(0)->mode = ANIM_MODE_SEARCH_SUSPENDED;
    PathSetBudgetOverride(0);
    ASSERT_EQ(Walk({10, 5}, {40, 40}, &r, false, 0), PATH_SUSPENDED);
    PathSearchAbandon(2);
    EXPECT_TRUE(PathSearchSuspended());
}

TEST_F(PathTest, WorldPositionsOffTheFloorClampToTheEdgeCells)
{
    struct Case {
        float world;
        int cell;
    } cases[] = {{-4.5f, 0}, {-3.0f, 0}, {1.49f, 0}, {1.51f, 1}, {-100.0f, 0}, {898.44f, 299}, {2000.0f, 299}};
    for (const Case &c : cases)
        EXPECT_EQ(WorldToCell(c.world), c.cell) << c.world;
}

TEST_F(PathTest, LineTests)
{
    float x = CellToWorld(10), z = CellToWorld(10);
    EXPECT_TRUE(LineIsClear(x, z, x, z));               // zero length
    EXPECT_TRUE(LineIsClear(x, z, x + 30, z));
    OfficeGridSetObject(15, 10, 40);
    EXPECT_FALSE(LineIsClear(x, z, x + 30, z));
    OfficeGridClear();
    OfficeGridSetObject(15, 11, 40);                    // one unit beside the line
    EXPECT_FALSE(LineIsClear(x, z, x + 30, z));
    EXPECT_TRUE(LineIsClear(x, z - 3, x + 30, z - 3));
    OfficeGridClear();
    WallAcross(15, -1);
    EXPECT_FALSE(LineIsClear(x, z, x + 30, z));

    PathCell a = {14, 10}, b = {15, 10};
    EXPECT_FALSE(CanStepBetween(a, b));
    EXPECT_FALSE(CanStepBetween(b, a));
    EXPECT_TRUE(CanStepBetween(PathCell{14, 10}, PathCell{14, 11}));

    OfficeGridClear();
    EXPECT_FALSE(SegmentBlocked(x, z, x + 30, z));
    OfficeGridSetObject(13, 10, GRID_DOORWAY_X);        // a bare doorway is not a place to stand
    EXPECT_TRUE(SegmentBlocked(x, z, x + 30, z));
    EXPECT_FALSE(SegmentBlocked(x, z, x, z + 30));
}

TEST_F(PathTest, CellsAndStandingCharacters)
{
    FakeUsers users(2);
    users.place(0, 20, 20);
    users.place(1, 22, 20);
    users.anim(1)->mode = ANIM_MODE_TYPING;
    EXPECT_FALSE(CellIsFree(20, 20, true));
    EXPECT_TRUE(CellIsFree(20, 20, false));
    EXPECT_TRUE(CellIsFree(22, 20, true));      // seated characters do not count
    users.users[0].DaysTillAvailable = 2;       // not present
    EXPECT_TRUE(CellIsFree(20, 20, true));
    EXPECT_FALSE(CellIsFree(-1, 20, false));
    OfficeGridSetWall(5, 5, GRID_WALL_LOW_Y);
    EXPECT_FALSE(CellIsFree(5, 5, false));

    // A character standing in the way blocks a walk from one unit on.
    users.users[0].DaysTillAvailable = -1;
    float x = CellToWorld(18), z = CellToWorld(20);
    EXPECT_TRUE(SegmentBlocked(x, z, x + 12, z));
    EXPECT_FALSE(SegmentBlocked(CellToWorld(20), z, CellToWorld(20), z + 12));   // its own cell
}

TEST_F(PathTest, CharacterModesLine)
{
    FakeUsers users(3);
    users.anim(0)->mode = ANIM_MODE_TYPING;
    users.anim(1)->mode = ANIM_MODE_SEARCH_RETRY;
    users.anim(2)->mode = ANIM_MODE_HIDDEN;
    char text[64];
    EXPECT_TRUE(DescribeCharacterModes(text, sizeof text));
    EXPECT_STREQ(text, " 3  9  7 \n");
    users.anim(1)->mode = ANIM_MODE_IDLE;
    EXPECT_FALSE(DescribeCharacterModes(text, sizeof text));
    char tiny[5];
    DescribeCharacterModes(tiny, sizeof tiny);
    EXPECT_LT(strlen(tiny), sizeof tiny);
}

TEST_F(PathTest, TheStatsOverlayShowsWalkModesAndSearchesInTheOfficeView)
{
    FakeUsers users(2);
    users.anim(0)->mode = ANIM_MODE_TYPING;
    users.anim(1)->mode = ANIM_MODE_IDLE;
    int searches, nodes;
    float ms;
    TakePathOverlayCounters(&searches, &nodes, &ms);
    // one search in slices counts once, with the cells of all its slices
    WallAcross(15, 12);
    PathSetBudgetOverride(5);
    PathResult r;
    int calls = 1;
    while (Walk({10, 5}, {20, 25}, &r, true) == PATH_SUSPENDED)
        calls++;
    int saved = currentScreen;
    currentScreen = 2;
    char lines[STATS_OVERLAY_LINES][96];
    int count = 0;
    StatsOverlayLines(lines, &count);
    ASSERT_GT(count, 4);
    EXPECT_EQ(strncmp(lines[2], "FPS", 3), 0);
    EXPECT_STREQ(lines[3], " 3  4 ");
    int shown = -1, cells = -1;
    ASSERT_EQ(sscanf(lines[4], "Pathed %d %d", &shown, &cells), 2) << lines[4];
    EXPECT_EQ(shown, 1);
    EXPECT_GT(cells, 5 * (calls - 1));
    // taken when shown: the next frame starts from nothing
    StatsOverlayLines(lines, &count);
    ASSERT_EQ(sscanf(lines[4], "Pathed %d %d", &shown, &cells), 2);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(cells, 0);
    // another screen shows neither line
    currentScreen = 3;
    StatsOverlayLines(lines, &count);
    EXPECT_EQ(strncmp(lines[3], "Tris/s", 6), 0);
    currentScreen = saved;
}

} // namespace
