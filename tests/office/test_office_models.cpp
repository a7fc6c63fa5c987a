// The office's models and entities: the model file reader and its
// refusals, the shape cache, render nodes, alternate textures, the entity
// list, footprints and grid marks, the rack's computer places and the
// frame clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/engine_support.h"
#include "engine/gfx_model.h"
#include "office/entity.h"
#include "office/entity_list.h"
#include "office/htb_format.h"
#include "office/object_shape.h"
#include "office/office.h"
#include "office/office_footprint.h"
#include "office/office_frame.h"
#include "office/office_layout.h"
#include "office/shape_table.h"
#include "office/workspace_table.h"
#include "scenario/parse_errors.h"
#include "shell/paths.h"
#include "test_support.h"

namespace {

// Checks how model files become shapes, how shapes become entities with marks on the walk grid,
// and how the clock drives animation and daylight. A model is built in memory, written to bytes
// and read back, whole or with one thing spoiled. The shape cache, shape table, entity list, grid
// and OfficeType are process-wide, so tests reset those they rely on before placing anything. Some
// tests also change the working folder, because models are opened by bare name, and go back to the
// old one at the end. The last tests build an office and read workspace lists whose bad rows are
// repaired and reported.
const float PI_F = 3.14159265f;

// A model of two meshes, a parent and its child, each one quad; the child
// has no texture, the parent the first of two names.
HtbModel TwoMeshModel()
{
    HtbModel m;
    for (int i = 0; i < 2; i++) {
        HtbMesh h = {};
        snprintf(h.name, sizeof h.name, i ? "child_DS" : "parent");
        h.origin[0] = 10.0f * (i + 1);
        // Links between meshes are indices into the mesh list, with -1 for no link. Mesh 0 has
        // child 1, mesh 1 has parent 0, and neither has a sibling.
        h.sibling = -1;
        h.parent = i ? 0 : -1;
        h.child = i ? -1 : 1;
        h.firstVertex = 4 * i;
        h.vertexCount = 4;
        h.firstTriangle = 2 * i;
        h.triangleCount = 2;
        h.textureMask = i ? 0 : 1;
        m.meshes.push_back(h);
        for (int v = 0; v < 4; v++) {
            HtbVertex vx = {};
            // The two bits of v choose the corner: 0 to 3 give (0, 0), (10, 0), (0, 10) and (10,
            // 10) in f[0] and f[2]. Vertex 1 is thus the first with a nonzero f[0], which is why
            // the scale and mirror checks read that one.
            vx.f[0] = (float)(v & 1) * 10;
            vx.f[2] = (float)(v >> 1) * 10;
            vx.f[5] = 1;
            m.vertices.push_back(vx);
        }
        // Indices count through the whole vertex list, not from the start of the mesh, so the
        // child's triangles use 4 to 7. The two triangles share the edge from corner 1 to corner
        // 2.
        for (int k : {0, 1, 2, 2, 1, 3})
            m.indices.push_back(4 * i + k);
        // There is one material entry per triangle, two for each mesh.
        m.materials.insert(m.materials.end(), 2, 0);
    }
    for (const char *t : {"office_palette", "tile_floor"}) {
        // Names are stored as whole fixed-size buffers. The zero fill ends the name and keeps the
        // unused bytes the same from run to run.
        std::vector<char> name(HTB_TEXNAME_BYTES, 0);
        snprintf(name.data(), name.size(), "%s", t);
        m.textures.push_back(name);
    }
    return m;
}

std::vector<uint8_t> Image(const HtbModel &m)
{
    std::vector<uint8_t> b;
    HtbWrite(m, &b);
    return b;
}

TEST(Htb, RoundTripScalesOriginsAndVerticesAndMirrorsWorkers)
{
    HtbModel m = TwoMeshModel();
    std::vector<uint8_t> bytes = Image(m);
    // The parts add up to 1176 bytes: a header of 100, two meshes of 96, eight vertices of 40,
    // four triangles of 12, four material entries and two names of 256. A change in the size of a
    // record breaks this sum first.
    ASSERT_EQ(bytes.size(), 100u + 2 * 96 + 8 * 40 + 4 * 12 + 4 + 2 * 256);
    ShapeRecord r = {};
    char error[160];
    // row 6, the workdesk, has scale 1.01
    ASSERT_TRUE(LoadHTBObjectFromImage("desk.htb", bytes.data(), bytes.size(), &r, 6, error, sizeof error)) << error;
    ASSERT_EQ(r.model.meshes.size(), 2u);
    EXPECT_EQ(r.model.meshes[0].child, 1);
    EXPECT_EQ(r.model.meshes[1].parent, 0);
    // Origins shrink by 0.1 and take no row scale: 20 becomes 2.0, not 2.02. Vertices take both
    // factors, so 10 becomes 1.01.
    EXPECT_FLOAT_EQ(r.model.meshes[1].origin[0], 2.0f);
    EXPECT_FLOAT_EQ(r.model.vertices[1].f[0], 10 * 0.1f * 1.01f);
    EXPECT_EQ(r.model.meshes[1].textureMask, 0);
    EXPECT_STREQ(r.model.textures[1].data(), "tile_floor");

    // The bytes are the same in every case and the file name alone decides on mirroring, seen as a
    // negative f[0] in vertex 1. A name with "guard" in it is not enough: sguard and aguard are
    // mirrored, camoguard is not.
    struct Case {
        const char *name;
        bool mirrored;
    } cases[] = {{"worker.htb", true},  {"fworker2.htb", true},   {"mitworker.htb", true}, {"sguard.htb", true},
                 {"aguard.htb", true},  {"camoguard.htb", false}, {"desk.htb", false}};
    for (const Case &c : cases) {
        ShapeRecord s = {};
        ASSERT_TRUE(LoadHTBObjectFromImage(c.name, bytes.data(), bytes.size(), &s, 0, error, sizeof error));
        EXPECT_EQ(s.model.vertices[1].f[0] < 0, c.mirrored) << c.name;
    }
}

// Every count, range, index, link and name the reader checks, one case each.
TEST(Htb, RefusedFilesSayWhy)
{
    struct Case {
        const char *reason;
        // A case either patches bytes of the finished image or spoils the model and writes it
        // again, which works because HtbWrite replaces what the buffer held. Counts are little
        // endian: bytes 12 and 13 set to 1 make 257 meshes, one over the limit, and 0xff in byte 3
        // makes the vertex count negative. Bytes 0 and 2 set to 0x7f and 0x10 claim 1048703
        // vertices, far more than the file holds. In the mesh cases, 4 + 5 vertices pass the end
        // at 8, and 3 + 2 triangles pass the end at 4.
        void (*spoil)(HtbModel &m, std::vector<uint8_t> &b);
    } cases[] = {
        {"file shorter than its header", [](HtbModel &, std::vector<uint8_t> &b) { b.resize(50); }},
        {"mesh count out of 1..256", [](HtbModel &, std::vector<uint8_t> &b) { b[12] = 0; }},
        {"mesh count out of 1..256", [](HtbModel &, std::vector<uint8_t> &b) { b[13] = 1; b[12] = 1; }},
        {"negative vertex", [](HtbModel &, std::vector<uint8_t> &b) { b[3] = 0xff; }},
        {"file shorter than its counts", [](HtbModel &, std::vector<uint8_t> &b) { b[0] = 0x7f; b[2] = 0x10; }},
        {"file shorter than its counts", [](HtbModel &, std::vector<uint8_t> &b) { b.pop_back(); }},
        {"unknown vertex format", [](HtbModel &m, std::vector<uint8_t> &b) { m.format = 7; HtbWrite(m, &b); }},
        {"mesh vertices outside", [](HtbModel &m, std::vector<uint8_t> &b) { m.meshes[1].vertexCount = 5; HtbWrite(m, &b); }},
        {"mesh triangles outside", [](HtbModel &m, std::vector<uint8_t> &b) { m.meshes[1].firstTriangle = 3; HtbWrite(m, &b); }},
        {"triangle index outside its mesh", [](HtbModel &m, std::vector<uint8_t> &b) { m.indices[0] = 5; HtbWrite(m, &b); }},
        {"mesh link out of range", [](HtbModel &m, std::vector<uint8_t> &b) { m.meshes[0].child = 2; HtbWrite(m, &b); }},
        {"mesh name not ended", [](HtbModel &m, std::vector<uint8_t> &b) { memset(m.meshes[0].name, 'a', 32); HtbWrite(m, &b); }},
        {"texture name longer than 27", [](HtbModel &m, std::vector<uint8_t> &b) { memset(m.textures[0].data(), 'a', 28); HtbWrite(m, &b); }},
        {"texture name not ended", [](HtbModel &m, std::vector<uint8_t> &b) { memset(m.textures[0].data(), 'a', 256); HtbWrite(m, &b); }},
        {"old format", [](HtbModel &m, std::vector<uint8_t> &b) {
             // Links of 0 where -1 belongs are the sign of the old format. The reader has to tell
             // this apart from a plain bad link, since 0 is a mesh index in range.
             m.meshes[0].child = 0, m.meshes[0].sibling = 0, m.meshes[1].sibling = 0, m.meshes[1].child = 0;
             HtbWrite(m, &b);
         }},
        {"mesh reached twice", [](HtbModel &m, std::vector<uint8_t> &b) { m.meshes[0].sibling = 1; HtbWrite(m, &b); }},
    };
    for (const Case &c : cases) {
        // Model and image are made anew for each case, so a fault from one case cannot be what the
        // next one is refused for.
        HtbModel m = TwoMeshModel();
        std::vector<uint8_t> b = Image(m);
        c.spoil(m, b);
        HtbModel out;
        char error[160] = "";
        EXPECT_FALSE(HtbParse(b.data(), b.size(), &out, error, sizeof error)) << c.reason;
        // The reason is compared as well as the refusal, as a case stopped by an earlier check
        // would otherwise pass without reaching its own.
        EXPECT_NE(std::string(error).find(c.reason), std::string::npos) << error;
    }
    // a chain deeper than the drawing's matrix stack
    HtbModel deep;
    // The meshes hang on one another as siblings, not as children, and the chain still counts as
    // depth. 256 is the highest mesh count allowed, so the count check lets the file through and
    // the depth check has to stop it.
    for (int i = 0; i < 256; i++) {
        HtbMesh h = {};
        snprintf(h.name, sizeof h.name, "m%d", i);
        h.sibling = i + 1 < 256 ? i + 1 : -1;
        h.parent = h.child = -1;
        deep.meshes.push_back(h);
    }
    std::vector<uint8_t> b = Image(deep);
    HtbModel out;
    char error[160] = "";
    EXPECT_FALSE(HtbParse(b.data(), b.size(), &out, error, sizeof error));
    EXPECT_NE(std::string(error).find("too deep"), std::string::npos) << error;
}

// The loader ends the program on a refused or missing file, naming both.
TEST(Htb, ABadModelFileEndsTheProgram)
{
    // One folder serves as working folder and output folder for both names. The model is opened by
    // its bare name, so the child must change into the folder first; if that fails it leaves with
    // code 3, which fails the test instead of trying files from elsewhere.
    std::string dir = ovtest::MakeTempDir("htb-bad");
    ovtest::WriteFile(dir + "/copier.htb", "x");
    for (const char *name : {"copier.htb", "absent.htb"}) {
        EXPECT_EXIT(
            {
                if (chdir(dir.c_str()) != 0)
                    _exit(3);
                SetOutputDir(dir.c_str());
                ShapeRecord r = {};
                LoadHTBObject(name, &r, 10);
            },
            ::testing::ExitedWithCode(255), "");
        std::string crash = ovtest::ReadFile(dir + "/crash.txt");
        EXPECT_NE(crash.find(std::string("Office: bad model file: [") + name + "]"), std::string::npos) << crash;
    }
    // Both reasons are looked for after both children have ended, so crash.txt has to be added to,
    // not started again, by the second crash.
    EXPECT_NE(ovtest::ReadFile(dir + "/crash.txt").find("(file shorter than its header)"), std::string::npos);
    EXPECT_NE(ovtest::ReadFile(dir + "/crash.txt").find("(not found)"), std::string::npos);
}

TEST(AltTexture, OneEntryAnIdAndTheSixthIdIsFatal)
{
    // The table must be empty here, and the test leaves five entries in it. A test that sets
    // alternate textures earlier in the same process would break this first check.
    ASSERT_EQ(AlternateTextureCount(), 0);
    SetAlternateTexture(67, "first");
    SetAlternateTexture(67, "second");
    EXPECT_EQ(AlternateTextureCount(), 1);
    EXPECT_STREQ(FindAlternateTexture(67)->name, "second");
    // Ids 68 to 71 join 67 and fill the five places. Setting 67 twice took one place, the later
    // name replacing the earlier. The sixth id is tried in a child, so the table in this process
    // stays at five.
    for (int id = 68; id < 72; id++)
        SetAlternateTexture(id, "other");
    EXPECT_EQ(AlternateTextureCount(), 5);
    std::string dir = ovtest::MakeTempDir("alt");
    EXPECT_EXIT(
        {
            SetOutputDir(dir.c_str());
            SetAlternateTexture(72, "sixth");
        },
        ::testing::ExitedWithCode(255), "");
    EXPECT_NE(ovtest::ReadFile(dir + "/crash.txt").find("Too many alternate textures"), std::string::npos);
    // The long name goes to id 67, which already has its place, so the full table cannot be the
    // reason for the exit.
    std::string longName(257, 'n');
    EXPECT_EXIT(
        {
            SetOutputDir(dir.c_str());
            SetAlternateTexture(67, longName.c_str());
        },
        ::testing::ExitedWithCode(255), "");
}

// Without a graphics device shapes are their rows and entities have no
// instance, but type, subtype, footprint and marks are as with one.
class EntityListTest : public ::testing::Test {
protected:
    // Placing an entity also marks the grid, so the grid is cleared along with the list. Leftover
    // marks would upset the footprint and use-cell checks.
    void SetUp() override
    {
        ReleaseAllShapes();
        ResetEntityList();
        OfficeGridClear();
        OfficeTypeReset();
    }
    // Puts a shape on a cell with the facing as the first of three rotation angles and the others
    // at 0, so the tests can speak in cells and not in world positions.
    Entity *Place(int shape, int x, int y, float facing)
    {
        float a[3] = {facing, 0, 0};
        return PlaceShapeEntity(shape, x, y, a, 0, 0, 0);
    }
};

TEST_F(EntityListTest, IdsAreReusedAndAMissingIdIsFatal)
{
    // The three are created from left to right, which makes the ids 0, 1 and 2 certain.
    Entity *a = Place(13, 10, 10, 0), *b = Place(13, 12, 10, 0), *c = Place(13, 14, 10, 0);
    EXPECT_EQ(a->id, 0);
    EXPECT_EQ(b->id, 1);
    EXPECT_EQ(c->id, 2);
    RemoveEntity(1);
    EXPECT_EQ(FindEntity(1), nullptr);
    // The freed id 1 is given out before 3, so an id kept after RemoveEntity may come to name
    // another entity.
    EXPECT_EQ(Place(13, 16, 10, 0)->id, 1);
    EXPECT_EQ(EntityListCount(), 3);
    EXPECT_EQ(a->instance, nullptr);
    std::string dir = ovtest::MakeTempDir("entity");
    EXPECT_EXIT(
        {
            SetOutputDir(dir.c_str());
            RemoveEntity(40);
        },
        ::testing::ExitedWithCode(255), "");
    EXPECT_NE(ovtest::ReadFile(dir + "/crash.txt").find("EntityManager"), std::string::npos);
}

TEST_F(EntityListTest, TypesDoorStatesAndTheStoredFacing)
{
    Entity *reader = Place(60, 20, 20, 0);
    EXPECT_EQ(reader->type, ENTTYPE_READER);
    EXPECT_EQ(reader->subtype, 3);
    Entity *computer = Place(28, 22, 20, 0);
    EXPECT_EQ(computer->type, 1);
    EXPECT_EQ(FindEntityOfType(-2, 1), computer);
    // the facing is stored in 0..2pi
    Entity *chair = Place(26, 24, 20, 3 * PI_F / 2 + PI_F);
    EXPECT_NEAR(chair->rotation[0], PI_F / 2, 1e-4);
    Entity *building = CreateEntity(19, 0, 0, 0, 0, 0, 0);
    // The state pointer is untyped and fits BuildingDoorState because the entity is a building;
    // for other types the cast would not hold. The first two doors have steps of opposite sign,
    // and the last two checks show that doors do not all begin in the same state.
    const BuildingDoorState *d = (const BuildingDoorState *)building->state;
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->step[0], 0.1f);
    EXPECT_FLOAT_EQ(d->step[1], -0.1f);
    EXPECT_EQ(d->open[8], 0);
    EXPECT_EQ(d->open[9], 1);
    EXPECT_TRUE(building->isBuilding);
    // the shape cache holds one record for rows 50 and 51, with the first row's id
    Entity *r50 = Place(50, 30, 30, 0), *r51 = Place(51, 32, 30, 0);
    EXPECT_EQ(r50->shapeRecord, r51->shapeRecord);
    EXPECT_EQ(r50->shapeRecord->tableId, 50);
    EXPECT_EQ(r51->subtype, 8);
}

TEST_F(EntityListTest, FootprintsUseCellsAndMarks)
{
    // a 2 x 1 desk facing north: 1.5 west of its cell, cells x - 1 .. x
    Entity *desk = Place(4, 10, 10, 0);
    EXPECT_FLOAT_EQ(desk->position[0], CellToWorld(10) - 1.5f);
    FootprintCells r;
    UseCell use;
    FootprintRect(desk, &r, &use);
    EXPECT_EQ(r.minX, 9);
    // A use value of 0 means the desk has no cell to stand on for using it. Its own cells carry
    // the shape number 4 on the grid.
    EXPECT_EQ(r.maxX, 10);
    EXPECT_EQ(use.value, 0);
    EXPECT_EQ(OfficeGridObject(9, 10), 4);
    // Nothing else stands on the grid, so the desk is blocked by its own marks. A test for a free
    // place must therefore run before the entity is marked.
    EXPECT_TRUE(FootprintIsBlocked(desk));

    struct Case {
        int shape;
        float facing;
        int useX, useY, value;
    } cases[] = {
        {26, 0, 29, 30, 0x88000},           // a chair facing north sits west
        {41, 0, 31, 31, 0x11000},           // a rack facing north: (maxX, minY + 1)
        {10, PI_F / 2, 31, 30, 0x4000},     // a copier facing east
        {10, PI_F, 30, 29, 0x2000},         // a copier facing south
        {16, 3 * PI_F / 2, 29, 30, 0x8000}, // a cooler facing west
        {26, 6.3f, 29, 30, 0x88000},        // 6.3 is north
        {26, -0.1f, 29, 30, 0x88000},       // so is -0.1
    };
    for (const Case &c : cases) {
        // The cases share cell (30, 30), so the grid is emptied each time; marks of the shape
        // before would mix with the new ones.
        OfficeGridClear();
        Entity *e = Place(c.shape, 30, 30, c.facing);
        FootprintRect(e, &r, &use);
        EXPECT_EQ(use.x, c.useX) << c.shape << " " << c.facing;
        EXPECT_EQ(use.y, c.useY) << c.shape << " " << c.facing;
        EXPECT_EQ(use.value, c.value) << c.shape;
        // The value FootprintRect works out must be the same one that placing the entity wrote to
        // the grid, so the two stay in step.
        EXPECT_EQ(OfficeGridObject(c.useX, c.useY), c.value) << c.shape;
        RemoveEntity(e->id);
    }
}

TEST_F(EntityListTest, WorkdeskCubeAndDoorApproachMarks)
{
    // The desk is an L along two sides of a 3 x 3 block, written as offsets from its cell. Facing
    // 0 fills the row y + 1 and the column x + 1; a quarter turn moves the row to y - 1 and keeps
    // the column.
    struct Case {
        float facing;
        int cells[5][2];
    } cases[] = {
        {0, {{-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}}},
        {PI_F / 2, {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}}},
    };
    for (const Case &c : cases) {
        OfficeGridClear();
        MarkWorkdesk(20, 20, c.facing);
        // The count covers a 5 x 5 window, one cell wider than the desk on each side. With the
        // five named cells it proves that no extra cell was marked.
        int marked = 0;
        for (int x = 18; x <= 22; x++)
            for (int y = 18; y <= 22; y++)
                marked += OfficeGridObject(x, y) == 6;
        EXPECT_EQ(marked, 5);
        for (const auto &cell : c.cells)
            EXPECT_EQ(OfficeGridObject(20 + cell[0], 20 + cell[1]), 6) << c.facing << " " << cell[0] << cell[1];
    }
    // a cube's walls at x +- 2 and y +- 2 stay on the grid at its edge
    OfficeGridClear();
    // A cube at 1 reaches x - 2 = -1, outside the grid, and those writes have to be dropped. The
    // wall at y + 2 = 3 still has to reach column 0, which the check reads.
    MarkCubeWalls(1, 1, 0);
    MarkCubeWalls(298, 298, 0);
    EXPECT_EQ(OfficeGridWall(0, 3), GRID_WALL_LOW_Y);
}

TEST_F(EntityListTest, TheRackShowsThePlacesOfItsComputers)
{
    // Without a device entities get no instance and there is no node tree to look at, so the test
    // is skipped, as it is when the models have not been generated.
    if (!enginetest::TestDevice())
        GTEST_SKIP() << "no graphics device";
    std::string models = std::string(OV_BINARY_DIR) + "/office/models";
    if (!ovtest::FileExists(models + "/serverrack2.htb"))
        GTEST_SKIP() << "officegen has not run";
    // the models and their palette loose in a folder of their own
    std::string dir = ovtest::MakeTempDir("rack");
    ovtest::RunCommand(dir, "cp '" + models + "/serverrack2.htb' '" + models + "/dnaScanner.htb' '" OV_BINARY_DIR
                            "/tex/office_palette.tga' .");
    // The working folder belongs to the whole process, so it is kept here and set back at the end;
    // later tests open files by relative name too.
    char old[512];
    ASSERT_TRUE(getcwd(old, sizeof old));
    ASSERT_EQ(chdir(dir.c_str()), 0);
    ReleaseAllShapes();
    // The load counter runs on from earlier tests, so the checks use the difference and not the
    // count itself.
    int loads = ShapeLoadCount;
    Entity *rack = Place(41, 40, 40, 0);
    EXPECT_EQ(ShapeLoadCount, loads + 1);
    ASSERT_NE(rack->instance, nullptr);
    // Nine places, with -1 for an empty one. Ids 7 and 9 stand at indices 0 and 2, and the node
    // names count from 1, so computer1 and computer3 are shown and the other computers stay
    // hidden.
    const int32_t slots[9] = {7, -1, 9, -1, -1, -1, -1, -1, -1};
    FindComputerNodes(rack->instance->tree, slots);
    std::vector<std::string> shown;
    // The walk follows siblings alone, so it sees the top level of the tree. The comparison by
    // prefix takes in names with an ending, such as screen_PASS1.
    for (HMLNode *n = rack->instance->tree; n; n = n->sibling)
        if (!n->hidden && (strncmp(n->name, "computer", 8) == 0 || strncmp(n->name, "screen", 6) == 0))
            shown.push_back(n->name);
    EXPECT_EQ(shown, (std::vector<std::string>{"computer1", "computer3", "screen_PASS1"}));
    // twice the same record; after the release a new one and one more load
    ShapeRecord *first = GetObjectShape(41);
    EXPECT_EQ(GetObjectShape(41), first);
    EXPECT_EQ(ShapeLoadCount, loads + 1);
    ReleaseAllShapes();
    EXPECT_NE(GetObjectShape(41), first);
    EXPECT_EQ(ShapeLoadCount, loads + 2);
    // case matters in the cache's names
    GetObjectShape(62);
    EXPECT_NE(FindShape("dnaScanner.htb"), nullptr);
    EXPECT_EQ(FindShape("dnascanner.htb"), nullptr);
    RemoveEntity(rack->id);
    EXPECT_EQ(chdir(old), 0);
    ReleaseAllShapes();
}

TEST(FrameClock, TheRealSecondFlagIsSetInOneFrameASecond)
{
    FrameClockReset();
    int flags = 0, frames = 0;
    for (int i = 0; i < 500; i++) {   // 10 s of 20 ms frames
        Tick250(20);
        flags += realSecondFlag ? 1 : 0;
        frames++;
    }
    EXPECT_EQ(flags, 9);   // the tenth second completes after frame 500
    // A frame of no length completes no second, so the flag is down after it.
    Tick250(0);
    EXPECT_FALSE(realSecondFlag);

    // The counts fit a step of 50 ms whose remainder is dropped. 10 ms frames tick every fifth
    // frame, 20 a second. 40 ms frames need two frames, 80 ms, and give about 12, where a carried
    // remainder would give 20. At compression 16 a 10 ms frame counts 160 ms but still ticks once,
    // so 100 frames give 100.
    struct Case {
        float ms;
        int compression, ticksPerSecond;
    } cases[] = {{10, 1, 20}, {10, 16, 100}, {40, 1, 12}};
    for (const Case &c : cases) {
        FrameClockReset();
        int ticks = 0;
        for (float t = 0; t < 1000; t += c.ms) {
            AnimationStep(c.ms, c.compression, false);
            ticks += animTick;
        }
        EXPECT_NEAR(ticks, c.ticksPerSecond, 2) << c.ms << " " << c.compression;
    }
    // With the last argument true no tick comes, even for a long frame at high compression.
    AnimationStep(1000, 16, true);
    EXPECT_EQ(animTick, 0);
}

// Light 0 by the hour: the darkness from the clock, then the colour of
// each office between its midnight, dusk and noon colours.
TEST(FrameClock, TheDayLightOfEachOfficeByTheHour)
{
    // The argument is the part of the day gone by: 0 is midnight and fully dark, 0.5 is noon, and
    // 0.25 lies halfway.
    EXPECT_NEAR(NightFactor(0.0f), 1.0f, 1e-5);
    EXPECT_NEAR(NightFactor(0.5f), 0.0f, 1e-5);
    EXPECT_NEAR(NightFactor(0.25f), 0.5f, 1e-5);
    // Here f is the darkness, not the hour: 0 is noon, 0.5 dusk and 1 midnight. Values between are
    // mixed evenly: at 0.25 the red of the first office is (0xFF + 0x7F) / 2 = 0xBF.
    // MAIN_OFFICE_MS3B has the same colour at both ends.
    struct Case {
        int office;
        float f;
        uint32_t rgb;
    } cases[] = {
        {MAIN_OFFICE_MS3A, 0, 0xFFF9CA},    {MAIN_OFFICE_MS3A, 0.5f, 0x7F8A8F}, {MAIN_OFFICE_MS3A, 1, 0x191919},
        {MAIN_OFFICE_MS3A, 0.25f, 0xBFC1AC}, {MAIN_OFFICE_LARGE, 0, 0x6F6F66}, {MAIN_OFFICE_LARGE, 1, 0x191919},
        {MAIN_OFFICE_SMALL, 0.5f, 0x4A4A54}, {MAIN_OFFICE_MS3B, 1, 0xB1B6B8}, {MAIN_OFFICE_MS3B, 0, 0xB1B6B8},
    };
    for (const Case &c : cases) {
        float colour[3], direction[3];
        bool night = false;
        DayNightColour(c.office, c.f, colour, direction, &night);
        // Channel 0 is the top byte of rgb. Colours are fractions of 256, and the tolerance of one
        // step covers means that end in a half, such as green 193.5 against 0xC1, which is 193.
        for (int k = 0; k < 3; k++)
            EXPECT_NEAR(colour[k] * 256, (float)((c.rgb >> (16 - 8 * k)) & 0xFF), 1.01f)
                << c.office << " " << c.f << " channel " << k;
    }
    // the large office's sun stands overhead at noon and low at dusk
    float colour[3], direction[3];
    // The direction is the way the light travels, so straight down is -1 in the second part. The
    // night flag is optional and may be null.
    DayNightColour(MAIN_OFFICE_LARGE, 0, colour, direction, nullptr);
    EXPECT_NEAR(direction[1], -1, 1e-4);
    EXPECT_NEAR(direction[0], 0, 1e-3);
    DayNightColour(MAIN_OFFICE_LARGE, 0.5f, colour, direction, nullptr);
    // The divisor is 1.41 and not the root of 2: 0.7092 against 0.7071, a gap wider than the
    // tolerance. A change to exact normalising would fail here.
    EXPECT_NEAR(direction[0], 1 / 1.41f, 1e-4);
    EXPECT_NEAR(direction[1], 0, 1e-4);
}

}  // namespace

namespace {

// Rows 18 and 64 take their table names again at every office build.
TEST(ShapeCache, Row18IsResetAfterASmallbOffice)
{
    std::string dir = ovtest::MakeTempDir("smallb");
    char old[512];
    ASSERT_TRUE(getcwd(old, sizeof old));
    ASSERT_EQ(chdir(dir.c_str()), 0);   // no layout here: reported, not fatal without a device
    OfficeTypeReset();
    ResetEntityList();
    ReleaseAllShapes();
    // The office kind is read during BuildOffice, so it is set before each call. The build writes
    // its model name into row 18 of the table, where it would stay for later offices if the next
    // build did not set the row again.
    OfficeType.mainOffice = MAIN_OFFICE_SMALLB;
    BuildOffice(17, 45, 41);
    EXPECT_STREQ(ShapeTableRow(18)->modelFile, "office3b.htb");
    // Row 64 is changed by hand so that the second build has something to put back.
    ShapeTableSetName(64, "homeoffice3.htb");
    OfficeType.mainOffice = MAIN_OFFICE_SMALL;
    BuildOffice(17, 45, 41);
    EXPECT_STREQ(ShapeTableRow(18)->modelFile, "smalloffice.htb");
    EXPECT_STREQ(ShapeTableRow(64)->modelFile, "homeoffice.htb");
    // buildingEntity holds the id given by the latest build, so the lookup finds the small office
    // and not the one built before it.
    Entity *building = FindEntity(OfficeType.buildingEntity);
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(building->shape, 18);
    EXPECT_FLOAT_EQ(building->position[0], CellToWorld(45) - 1.5f);
    EXPECT_EQ(OfficeType.mainExtentX, 240);
    EXPECT_EQ(chdir(old), 0);
    ResetEntityList();
}

// A list of 51 lines with a cell beyond the grid: both are parse errors,
// the rest loads with its indices.
TEST(Workspace, TheFiftyFirstLineAndACellBeyondTheGridAreParseErrors)
{
    std::string dir = ovtest::MakeTempDir("wslist");
    // The two bad rows and 49 good ones make 51, one more than the table takes. Bad rows are
    // repaired and kept, so the first good row has index 2 and the last one of the list is
    // dropped.
    std::string list = "WORKSPACELIST\n350 20 N D\n12 12 Q D\n";
    for (int i = 0; i < 49; i++)
        list += std::to_string(20 + i) + " 30 S D\n";
    ovtest::WriteFile(dir + "/list.txt", list);
    SetWorkspaceDir(dir.c_str());
    // Parse errors do not end the program, so this runs in the test's own process and the output
    // folder is set here, not in a child.
    SetOutputDir(dir.c_str());
    // The error list is process-wide. Closing it first keeps entries of an earlier test apart from
    // these, and closing it again after the read comes before ParseErrors.txt is opened below.
    CloseParseErrorList();
    WorkspaceTableReset();
    ReadWorkspaceList("list.txt");
    CloseParseErrorList();
    EXPECT_EQ(WorkspaceCount(), 50);
    // 350 is moved to the nearest allowed cell, 297, and the row keeps its index.
    EXPECT_EQ(WorkspaceAt(0)->cellX, 297);
    EXPECT_FLOAT_EQ(WorkspaceAt(1)->facing, 0.0f);   // a bad letter keeps the facing before
    EXPECT_EQ(WorkspaceAt(2)->cellX, 20);
    std::string errors = ovtest::ReadFile(dir + "/ParseErrors.txt");
    EXPECT_NE(errors.find("a cell outside 2..297"), std::string::npos) << errors;
    EXPECT_NE(errors.find("a facing letter"), std::string::npos) << errors;
    EXPECT_NE(errors.find("more than 50 workspaces"), std::string::npos) << errors;
    // Callers must set the outputs beforehand, as an index outside the table gives no error and
    // leaves them as they were.
    int x = -5, y = -5;
    float direction = -1;
    GetWorkspaceSeatCell(60, &x, &y, &direction);   // outside the table: untouched
    EXPECT_EQ(x, -5);
    SetWorkspaceDir("");
}

// A workspace at cell 0 or 1 would put its furniture below the grid (the
// cell wrapped and ended the game with "Bad workspace defined for index
// 0", naming no file): the list names file and line and moves it to 2.
TEST(Workspace, ACellBelowTheFurnitureReachIsListedByLineAndMovedIn)
{
    std::string dir = ovtest::MakeTempDir("wslow");
    ovtest::WriteFile(dir + "/list.txt", "WORKSPACELIST\n20 20 N D\n0 0 W D\n1 40 S D\n");
    SetWorkspaceDir(dir.c_str());
    SetOutputDir(dir.c_str());
    CloseParseErrorList();
    WorkspaceTableReset();
    ReadWorkspaceList("list.txt");
    CloseParseErrorList();
    ASSERT_EQ(WorkspaceCount(), 3);
    // Both coordinates are moved on their own: 0 0 becomes 2 2, while 1 40 becomes 2 40 and keeps
    // its good row.
    EXPECT_EQ(WorkspaceAt(1)->cellX, 2);
    EXPECT_EQ(WorkspaceAt(1)->cellY, 2);
    EXPECT_EQ(WorkspaceAt(2)->cellX, 2);
    EXPECT_EQ(WorkspaceAt(2)->cellY, 40);
    std::string errors = ovtest::ReadFile(dir + "/ParseErrors.txt");
    EXPECT_NE(errors.find("a cell outside 2..297"), std::string::npos) << errors;
    EXPECT_NE(errors.find("list.txt line 2]"), std::string::npos) << errors;
    EXPECT_NE(errors.find("list.txt line 3"), std::string::npos) << errors;
    // With a null target GetWorkspace serves as a pure check. It ends the program on a cell beyond
    // its limits, so passing here shows that the moved cells are accepted.
    for (int i = 0; i < WorkspaceCount(); i++)
        EXPECT_TRUE(GetWorkspace(i, nullptr)) << i;
    SetWorkspaceDir("");
}

}  // namespace
