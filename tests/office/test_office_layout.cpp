// The office floor as data: the walk grid, layout files, the workspace
// list and the workspace slots.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/mem.h"
#include "model/enterprise.h"
#include "office/office_layout.h"
#include "office/workspace_slots.h"
#include "office/workspace_table.h"
#include "shell/paths.h"
#include "test_support.h"

namespace {

// Checks the office floor's data by feeding small inputs to the code and reading the results back.
// The tests share process-wide state: OfficeGrid holds walls and objects, OfficeType the sites,
// and the workspace table the desks and racks. The two fixtures reset what their tests read before
// a test starts, and the grid tests outside them clear the grid themselves. Text files go through
// a temporary folder into ReadOfficeLayout or ReadWorkspaceList, and the grid or the table then
// shows what was taken from them. Fatal input runs in a child process, so its reason is read from
// the crash.txt the child leaves on disk.
const float PI_F = 3.14159265f;

TEST(WalkGrid, CellsAndWorldPositions)
{
    // World 4.4 is still cell 1 and 4.6 already cell 2, so the change lies between them.
    // CellToWorld has to land inside the cell it was given, or the round trip of cell 37 below
    // would come back as a neighbour.
    EXPECT_EQ(WorldToCell(0.0f), 0);
    EXPECT_EQ(WorldToCell(4.4f), 1);
    EXPECT_EQ(WorldToCell(4.6f), 2);
    EXPECT_FLOAT_EQ(CellToWorld(10), 31.44f);
    EXPECT_EQ(WorldToCell(CellToWorld(37)), 37);
    OfficeGridClear();
    // Walls are flags in one word per cell, stored at x * OFFICE_GRID_SIZE + y; the two low sides
    // together make 3. Swapping x and y in that index would put the wall at (4, 3).
    OfficeGridSetWall(3, 4, GRID_WALL_LOW_X | GRID_WALL_LOW_Y);
    EXPECT_EQ(OfficeGrid.walls[3 * OFFICE_GRID_SIZE + 4], 3);
    // Reads outside the grid give different answers: the object reads as GRID_BLOCKED, so nothing
    // walks off the floor, while the wall reads as 0. A write outside is dropped, so callers may
    // mark near the edge without a check of their own.
    EXPECT_EQ(OfficeGridObject(-1, 5), GRID_BLOCKED);
    OfficeGridSetObject(400, 5, 9);   // outside: ignored
    EXPECT_EQ(OfficeGridWall(400, 5), 0);
}

// A clear undoes every write, wherever on the grid it fell: the first and
// last cells, the two ends of one piece, the short last piece, and a word
// whose door bits were taken out again; a second clear finds nothing left.
TEST(WalkGrid, ClearUndoesEveryWriteAndOnlyDoorBitsAreTakenOut)
{
    // Two of the cells are worked back from flat indices: 1023 and 1024 are neighbouring words on
    // either side of a 1024 boundary. The x and y come from dividing by the grid size and taking
    // the remainder, the reverse of the index formula.
    struct Cell {
        int x, y;
        int32_t wall, object;
    } cells[] = {
        {0, 0, 1, 5},
        {OFFICE_GRID_SIZE - 1, OFFICE_GRID_SIZE - 1, 2, GRID_DOOR_NORTH | 7},
        {1023 / OFFICE_GRID_SIZE, 1023 % OFFICE_GRID_SIZE, 3, GRID_DOOR_WEST},
        {1024 / OFFICE_GRID_SIZE, 1024 % OFFICE_GRID_SIZE, 1, GRID_DOOR_SOUTH},
        {150, 151, 2, GRID_USE_EAST | GRID_DOORWAY_X},
        {299, 10, 0, GRID_BLOCKED},
    };
    // The second round writes to a grid that has already been written and cleared once. It fails
    // if a clear leaves its own record of touched cells in a state that misses later writes.
    for (int round = 0; round < 2; round++) {
        OfficeGridClear();
        for (const Cell &c : cells) {
            OfficeGridSetWall(c.x, c.y, c.wall);
            OfficeGridSetObject(c.x, c.y, c.object);
        }
        OfficeGridClearObjectBits(0x100000, 0x800000, 0xF00000);
        for (const Cell &c : cells) {
            // The range rule is worked out again here: an object word from the first argument to
            // the second, both included, loses the bits of the third, and other words stay whole.
            // A word 0x100007 would come back as 7, keeping the object under the door.
            bool door = c.object >= 0x100000 && c.object <= 0x800000;
            EXPECT_EQ(OfficeGridWall(c.x, c.y), c.wall) << c.x << "," << c.y;
            EXPECT_EQ(OfficeGridObject(c.x, c.y), door ? c.object & ~0xF00000 : c.object) << c.x << "," << c.y;
        }
        OfficeGridClear();
        // The raw arrays are read, not the accessors, so a stray write in a cell the table doesn't
        // name is found too. ASSERT stops at the first bad word instead of reporting one failure
        // per word.
        for (int i = 0; i < OFFICE_GRID_SIZE * OFFICE_GRID_SIZE; i++) {
            ASSERT_EQ(OfficeGrid.walls[i], 0) << "wall word " << i << " round " << round;
            ASSERT_EQ(OfficeGrid.objects[i], 0) << "object word " << i << " round " << round;
        }
    }
}

TEST(WalkGrid, FacingQuadrants)
{
    // Quarter turns map to 0..3 and the opposite is two further round, so 3 gives 1. Angles
    // outside one turn are brought in first: 6.3 is just past 2 pi and gives 0, and -pi/2 gives 3.
    // The function does not round to the nearest quarter: 1.0 is closer to pi/2 than to 0 and
    // still gives 0.
    struct Case {
        float angle;
        int quadrant, opposite;
    } cases[] = {{0, 0, 2}, {PI_F / 2, 1, 3}, {PI_F, 2, 0}, {3 * PI_F / 2, 3, 1}, {6.3f, 0, 2}, {-0.1f, 0, 2},
                 {-PI_F / 2, 3, 1}, {1.0f, 0, 2}};
    for (const Case &c : cases) {
        int q, o;
        FacingQuadrant(c.angle, &q, &o);
        EXPECT_EQ(q, c.quadrant) << c.angle;
        EXPECT_EQ(o, c.opposite) << c.angle;
    }
}

// ReadOfficeLayout writes into OfficeType and the grid, which outlive a test, so both are emptied
// before each one. Without this a wall from an earlier layout could satisfy a check here.
class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = ovtest::MakeTempDir("layout");
        OfficeTypeReset();
        OfficeGridClear();
    }
    std::string dir;
};

TEST_F(LayoutTest, TheMainLayoutSetsWallsBlockedCellsAndTheSite)
{
    std::string path = dir + "/main.txt";
    // The D record gives top row, left column, bottom row and right column: rows 12 down to 11,
    // columns 10 to 12. After the row number a cell takes two characters, the low x side and then
    // the low y side, with X in the second place for a blocked cell. Row 11 therefore splits into
    // "|.", "._" and "|X", and cell 12 gets both a wall and a block. The lines end in CR LF, which
    // must not count as cells.
    ovtest::WriteFile(path, "// a small room\r\n"
                            "A 1 2 3 4\r\n"
                            "D 12 10 11 12\r\n"
                            "12 |_...X\r\n"
                            "11 |.._|X\r\n");
    ASSERT_TRUE(ReadOfficeLayout(path.c_str(), 0, 0));
    EXPECT_EQ(OfficeGridWall(10, 12), GRID_WALL_LOW_X | GRID_WALL_LOW_Y);
    EXPECT_EQ(OfficeGridWall(11, 12), 0);
    EXPECT_EQ(OfficeGridObject(12, 12), GRID_BLOCKED);
    EXPECT_EQ(OfficeGridWall(12, 12), 0);
    EXPECT_EQ(OfficeGridWall(10, 11), GRID_WALL_LOW_X);
    EXPECT_EQ(OfficeGridWall(11, 11), GRID_WALL_LOW_Y);
    EXPECT_EQ(OfficeGridWall(12, 11), GRID_WALL_LOW_X);
    EXPECT_EQ(OfficeGridObject(12, 11), GRID_BLOCKED);
    EXPECT_EQ(OfficeType.site[0].minX, 10);
    // The site's limits are not plain copies of the D record: maxX and minZ are 56 here, and maxZ
    // is 13, one more than the top row 12.
    EXPECT_EQ(OfficeType.site[0].maxX, 56);
    EXPECT_EQ(OfficeType.site[0].minZ, 56);
    EXPECT_EQ(OfficeType.site[0].maxZ, 13);
    // the offsite offices begin at world x 240 whatever the main site
    EXPECT_EQ(OfficeType.mainExtentX, 240);
}

// A file that is there but broken ends the program naming file, line and
// reason; a missing one is only reported (no graphics device here).
TEST_F(LayoutTest, BrokenLayoutsEndTheProgramAndAMissingOneIsReported)
{
    struct Case {
        const char *text, *reason;
    } cases[] = {
        {"A 1 2 3 4\n", "(line 1: no D record)"},
        {"D 12 5 11 12\n12 ......\n11 ......\n", "(line 1: D record outside 6..293)"},
        {"D 12 10 5 12\n", "(line 1: D record outside 6..293)"},
        {"D 294 10 11 12\n", "(line 1: D record outside 6..293)"},
        {"D 12 10 11 12\n12 |_|_\n11 ......\n", "(line 2: a row shorter than the site)"},
        {"D 12 10 10 11\n12 |_|_\n", "(line 3: the file ends before its last row)"},
        // a row left out, and one numbered wrong, of the main office
        {"D 12 10 10 11\n12 ....\n10 ....\n", "(line 3: row 10 where row 11 belongs)"},
        {"D 12 10 10 11\n21 ....\n11 ....\n10 ....\n", "(line 2: row 21 where row 12 belongs)"},
    };
    for (const Case &c : cases) {
        std::string path = dir + "/broken.txt";
        ovtest::WriteFile(path, c.text);
        // The output folder is asked for once per case, so the report of one case is not mistaken
        // for that of the next. SetOutputDir runs in the child and leaves this process's own
        // setting alone.
        std::string out = ovtest::MakeTempDir("layout-broken");
        EXPECT_EXIT(
            {
                SetOutputDir(out.c_str());
                ReadOfficeLayout(path.c_str(), 0, 0);
            },
            ::testing::ExitedWithCode(255), "")
            << c.text;
        std::string crash = ovtest::ReadFile(out + "/crash.txt");
        EXPECT_NE(crash.find("Office: bad layout file: [" + path + "] " + c.reason), std::string::npos)
            << c.text << crash;
    }
    EXPECT_FALSE(ReadOfficeLayout((dir + "/missing.txt").c_str(), 0, 0));
}

TEST_F(LayoutTest, OffsiteOfficesShiftTheirRowsAndIgnoreBlockedCells)
{
    std::string path = dir + "/home.txt";
    ovtest::WriteFile(path, "D 10 90 9 91\n10 |X|_\n09 ....\n");
    // An object is put in the cell beforehand to show that the reader overwrites it. The file's
    // row 10 lands on row 40, and its X there leaves 0, neither the old 7 nor GRID_BLOCKED.
    OfficeGridSetObject(90, 40, 7);
    ASSERT_TRUE(ReadOfficeLayout(path.c_str(), 2, OFFSITE_HOME));
    // Office 1 (site 2) stands 30 rows higher.
    EXPECT_EQ(OfficeGridWall(90, 40), GRID_WALL_LOW_X);
    EXPECT_EQ(OfficeGridObject(90, 40), 0);
    EXPECT_EQ(OfficeGridWall(91, 40), 3);
    EXPECT_EQ(OfficeType.bandTop[2], 195);
    EXPECT_EQ(OfficeType.bandBottom[2], 105);
    EXPECT_TRUE(OfficeType.active[2]);
}

TEST_F(LayoutTest, AMainRowNumberThatDoesNotMatchIsFatal)
{
    std::string path = dir + "/bad.txt";
    // The site is one column wide, so two characters make a full row and the wrong number, 10 in
    // place of 11, is the one thing left to refuse.
    ovtest::WriteFile(path, "D 12 10 11 10\n12 ..\n10 ..\n");
    std::string out = ovtest::MakeTempDir("layout-crash");
    EXPECT_EXIT(
        {
            SetOutputDir(out.c_str());
            ReadOfficeLayout(path.c_str(), 0, 0);
        },
        ::testing::ExitedWithCode(255), "");
    std::string crash = ovtest::ReadFile(out + "/crash.txt");
    EXPECT_NE(crash.find("CreateOffice"), std::string::npos) << crash;
}

class WorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp runs before every test of the fixture but the memory pools may be set up once per
        // process, hence the guard. The workspace folder is process-wide as well, so TearDown sets
        // it again.
        if (!_hmMemInited)
            memInit(HM_MEM_MAX_POOLS - 1);
        dir = ovtest::MakeTempDir("workspaces");
        SetWorkspaceDir(dir.c_str());
        OfficeTypeReset();
        WorkspaceTableReset();
    }
    void TearDown() override { SetWorkspaceDir(""); }
    std::string dir;
};

TEST_F(WorkspaceTest, TheListFileAppendsWorkspaces)
{
    // Rows count from the line holding WORKSPACELIST, which may have other words before it, up to
    // the first line that is not a row; "15 25 N f" comes after that and is left out. The letters
    // give N 0, W pi/2, S pi and E 3 pi/2.
    ovtest::WriteFile(dir + "/list.txt", "some words MY_WORKSPACELIST\n"
                                         "10 20 N a\n"
                                         "11 21 S b\n"
                                         "12 22 W c\n"
                                         "13 23 Q d\n"
                                         "14 24 E e\n"
                                         "end of list\n"
                                         "15 25 N f\n");
    // The name is given in capitals and still finds list.txt, while workspaceListName keeps the
    // spelling of the caller.
    ReadWorkspaceList("LIST.TXT");
    ASSERT_EQ(WorkspaceCount(), 5);
    EXPECT_STREQ(workspaceListName, "LIST.TXT");
    Workspace w;
    ASSERT_TRUE(GetWorkspace(0, &w));
    EXPECT_EQ(w.cellX, 10);
    EXPECT_EQ(w.cellY, 20);
    EXPECT_FLOAT_EQ(w.facing, 0);
    EXPECT_EQ(w.computerSlots, 1u);
    EXPECT_EQ(w.deviceSlots, 3u);
    EXPECT_EQ(w.idDeviceSlots, 1u);
    // -1 stands for nobody and for an empty computer place, because 0 is a valid id.
    EXPECT_EQ(w.userId, -1);
    EXPECT_EQ(w.computers[0], -1);
    EXPECT_FLOAT_EQ(WorkspaceAt(1)->facing, PI_F);
    EXPECT_FLOAT_EQ(WorkspaceAt(2)->facing, PI_F / 2);
    // An unknown facing letter keeps the facing of the line before.
    EXPECT_FLOAT_EQ(WorkspaceAt(3)->facing, PI_F / 2);
    EXPECT_FLOAT_EQ(WorkspaceAt(4)->facing, 3 * PI_F / 2);
    EXPECT_FALSE(GetWorkspace(5, &w));
    EXPECT_FALSE(GetWorkspace(-1, &w));
}

TEST_F(WorkspaceTest, AListWithoutItsHeaderGivesNothingAndAMissingOneIsFatal)
{
    // A file without the header line is read as having no rows and adds nothing, and the program
    // goes on; a file that cannot be found ends it.
    ovtest::WriteFile(dir + "/plain.txt", "10 20 N a\n");
    ReadWorkspaceList("plain.txt");
    EXPECT_EQ(WorkspaceCount(), 0);
    std::string out = ovtest::MakeTempDir("workspaces-crash");
    EXPECT_EXIT(
        {
            SetOutputDir(out.c_str());
            ReadWorkspaceList("absent.txt");
        },
        ::testing::ExitedWithCode(255), "");
    EXPECT_NE(ovtest::ReadFile(out + "/crash.txt").find("workspace file not found "), std::string::npos);
}

TEST_F(WorkspaceTest, ACellBeyondTheLimitIsFatal)
{
    // AddWorkspace takes the cell as it is. The limit is checked when GetWorkspace reads the
    // entry, so a bad cell shows up at its first use and not where it was added.
    AddWorkspace(0, 1001, 5);
    std::string out = ovtest::MakeTempDir("workspaces-crash");
    EXPECT_EXIT(
        {
            SetOutputDir(out.c_str());
            Workspace w;
            GetWorkspace(0, &w);
        },
        ::testing::ExitedWithCode(255), "");
    EXPECT_NE(ovtest::ReadFile(out + "/crash.txt").find("Bad workspace defined for index "), std::string::npos);
}

TEST_F(WorkspaceTest, TheThreeBuildersAndTheOfficeWithoutDeviceSlots)
{
    // The builders take the index of a workspace that exists already, so the entries are added
    // first. Each builder then turns its entry into a rack, a checkpoint or a desk and sets the
    // slots to suit.
    for (int i = 0; i < 3; i++)
        AddWorkspace(0, 10 + i, 10);
    CreateServerRack(0, 0, 10, 10);
    CreateCheckpoint(1);
    CreateDesk(2, 0, 12, 10, 4, 5);
    EXPECT_EQ(WorkspaceAt(0)->type, WORKSPACE_TYPE_SERVER);
    EXPECT_EQ(WorkspaceAt(0)->computerSlots, 9u);
    EXPECT_EQ(WorkspaceAt(1)->type, WORKSPACE_TYPE_CHECKPOINT);
    EXPECT_EQ(WorkspaceAt(1)->deviceSlots, 0u);
    EXPECT_EQ(WorkspaceAt(2)->type, WORKSPACE_TYPE_DESK);
    EXPECT_EQ(WorkspaceAt(2)->random1, 4);
    EXPECT_TRUE(WorkspaceAt(2)->furnished);
    Workspace spot;
    EXPECT_FALSE(GetFreeDeviceSpot(1, &spot));

    // The MS3B office: no device slot on the first five workspaces.
    WorkspaceTableReset();
    // The office must be chosen before the workspaces are added, since AddWorkspace settles the
    // device slots at that moment.
    OfficeType.mainOffice = MAIN_OFFICE_MS3B;
    OfficeType.ms3b = 1;
    for (int i = 0; i < 6; i++)
        AddWorkspace(0, 10 + i, 10);
    EXPECT_EQ(WorkspaceAt(4)->deviceSlots, 0u);
    EXPECT_EQ(WorkspaceAt(5)->deviceSlots, 1u);
}

TEST_F(WorkspaceTest, SpotsMoveByTheOffsetsOfTheFacing)
{
    AddWorkspace(0, 20, 20);
    AddWorkspace(PI_F / 2, 20, 20);
    CreateDesk(0, 0, 20, 20, 0, 0);
    Workspace spot;
    // The seat is one cell lower in x than the workspace, and its facing is a quarter turn below
    // the workspace's 0, left negative and not brought into 0..2 pi. Compare such angles with
    // care.
    ASSERT_TRUE(GetWorkspaceSeat(0, &spot));
    EXPECT_EQ(spot.cellX, 19);
    EXPECT_EQ(spot.cellY, 20);
    EXPECT_NEAR(spot.facing, -PI_F / 2, 1e-6);
    ASSERT_TRUE(WorkspaceHasFreeComputerSlot(1, &spot));
    EXPECT_EQ(spot.cellX, 20);
    EXPECT_EQ(spot.cellY, 21);
    ASSERT_TRUE(GetIdDeviceSpot(0, &spot));
    EXPECT_EQ(spot.cellX, 18);
    EXPECT_EQ(spot.cellY, 19);
    // Device slots one after another.
    ASSERT_TRUE(GetFreeDeviceSpot(0, &spot));
    EXPECT_EQ(spot.cellX, 19);
    EXPECT_EQ(spot.cellY, 21);
    // The spot offered follows from the number of devices already there: none gives (19, 21), one
    // gives (20, 21), and after three there is no place left.
    AddDeviceToWorkspace(0, 7);
    ASSERT_TRUE(GetFreeDeviceSpot(0, &spot));
    EXPECT_EQ(spot.cellX, 20);
    EXPECT_EQ(spot.cellY, 21);
    AddDeviceToWorkspace(0, 8);
    AddDeviceToWorkspace(0, 9);
    EXPECT_FALSE(GetFreeDeviceSpot(0, &spot));
    int index;
    ASSERT_TRUE(FindDeviceWorkspace(8, &index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(RemoveDeviceFromWorkspace(0, 8));
    EXPECT_FALSE(FindDeviceWorkspace(8, &index));
    EXPECT_EQ(index, -1);
    int x, y;
    float direction = 0;
    // This call and GetWorkspaceSeat do not agree and cannot replace one another: for the same
    // desk it gives cell (20, 21) where the other gave (19, 20), and its direction is not in
    // radians.
    GetWorkspaceSeatCell(0, &x, &y, &direction);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 21);
    EXPECT_FLOAT_EQ(direction, 4096.0f);
}

TEST_F(WorkspaceTest, TheNearestWorkspaceSkipsRowAndColumnZero)
{
    AddWorkspace(0, 0, 10);
    AddWorkspace(0, 10, 10);
    AddWorkspace(0, 30, 10);
    // The point is in column 1. Workspace 0 is one cell away but stands in column 0 and is passed
    // over, so workspace 1, nine cells away, wins over workspace 2 at 29. The search by cell
    // further down has no such rule and returns workspace 0.
    float point[3] = {CellToWorld(1), 0, CellToWorld(10)}, position[3];
    int index = -1;
    ASSERT_TRUE(FindNearestWorkspace(point, position, &index));
    EXPECT_EQ(index, 1);
    EXPECT_FLOAT_EQ(position[0], CellToWorld(10) - 1.5f);
    int cx, cy;
    ASSERT_TRUE(FindNearestWorkspaceCell(1, 10, &cx, &cy, &index));
    EXPECT_EQ(index, 0);
}

}  // namespace
