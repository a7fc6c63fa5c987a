// The furniture of workspaces and zone doors, without a graphics device
// (entities are their shapes and places): a desk's pieces by facing and
// colour variant, the MS3B desks, a server rack, and the guard posts and
// checkpoint seats the zones paint into the walk grid.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/mem.h"
#include "model/enterprise.h"
#include "model/zones.h"
#include "office/entity.h"
#include "office/entity_list.h"
#include "office/object_shape.h"
#include "office/office.h"
#include "office/office_footprint.h"
#include "office/office_layout.h"
#include "office/workspace_slots.h"
#include "model/computer.h"
#include "scenario/organization_options.h"
#include "office/workspace_table.h"

namespace {

const float PI_F = 3.14159265f;

class Furnish : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!_hmMemInited)
            memInit(HM_MEM_MAX_POOLS - 1);
        ReleaseAllShapes();
        ResetEntityList();
        OfficeGridClear();
        OfficeTypeReset();
        WorkspaceTableReset();
    }
    void TearDown() override { ResetEntityList(); }
};

// Every entity of the shape.
std::vector<Entity *> OfShape(int shape)
{
    std::vector<Entity *> out;
    for (Entity *e = EntityListFirst(); e; e = EntityListNext(e))
        if (e->shape == shape)
            out.push_back(e);
    return out;
}

// The entity stands on the cell: its footprint covers it.
bool Covers(const Entity *e, int x, int y)
{
    FootprintCells r;
    FootprintRect(e, &r, nullptr);
    return x >= r.minX && x <= r.maxX && y >= r.minY && y <= r.maxY;
}

// Two facings are the same turn (2pi and 0 alike).
float TurnBetween(float a, float b) { return fabsf(remainderf(a - b, 2 * PI_F)); }

TEST_F(Furnish, ADeskGroupByFacingAndColourVariant)
{
    // offsets by facing quadrant (north, east, south, west): the workdesk
    // and the chair share the seat offset; the side items stand at the
    // offset of the quadrant and of its opposite
    const int seat[4][2] = {{-1, 0}, {0, 0}, {0, -1}, {-1, -1}};
    const int side[4][2] = {{-2, -2}, {-2, 1}, {1, 1}, {1, -2}};
    struct Variant {
        int r1, r2;
        int item1, item2;
        float turn1, turn2;   // added to the facing
    } variants[] = {
        {0, 1, 13, 15, 3 * PI_F / 2, PI_F},         // trashcan as the chair, file cabinet turned about
        {2, 3, 12, 5, PI_F / 2, -PI_F / 2},         // bookcase beside, lamp turned from it
    };
    for (int q = 0; q < 4; q++) {
        for (const Variant &v : variants) {
            SetUp();
            float facing = q * PI_F / 2;
            AddWorkspace(facing, 40, 40);
            CreateDesk(0, facing, 40, 40, v.r1, v.r2);
            const int o = (q + 2) % 4;
            struct Piece {
                int shape, x, y;
                float facing;
            } pieces[] = {
                {6, 40 + seat[q][0], 40 + seat[q][1], facing + 3 * PI_F / 2},
                {26, 40 + seat[q][0], 40 + seat[q][1], facing + 3 * PI_F / 2},
                {v.item1, 40 + side[q][0], 40 + side[q][1], facing + v.turn1},
                {v.item2, 40 + side[o][0], 40 + side[o][1], facing + v.turn2},
            };
            EXPECT_EQ(EntityListCount(), 4) << q;
            for (const Piece &p : pieces) {
                std::vector<Entity *> found = OfShape(p.shape);
                ASSERT_EQ(found.size(), 1u) << "shape " << p.shape << " facing " << q;
                EXPECT_TRUE(Covers(found[0], p.x, p.y)) << "shape " << p.shape << " facing " << q;
                EXPECT_LT(TurnBetween(found[0]->rotation[0], p.facing), 1e-4) << "shape " << p.shape << " facing " << q;
                // the group stays within two cells of the workspace
                FootprintCells r;
                FootprintRect(found[0], &r, nullptr);
                EXPECT_GE(r.minX, 38);
                EXPECT_LE(r.maxX, 42);
                EXPECT_GE(r.minY, 38);
                EXPECT_LE(r.maxY, 42);
            }
            const Workspace *w = WorkspaceAt(0);
            EXPECT_EQ(w->type, WORKSPACE_TYPE_DESK);
            EXPECT_EQ(w->random1, v.r1);
            EXPECT_TRUE(w->furnished);
        }
    }
}

TEST_F(Furnish, Ms3bDesksAndTheServerRack)
{
    OfficeType.mainOffice = MAIN_OFFICE_MS3B;
    OfficeType.ms3b = 1;
    for (int i = 0; i < 8; i++)
        AddWorkspace(0, 20 + 6 * i, 40);
    CreateDesk(5, 0, 50, 40, 1, 0);   // the first six get a chair only
    EXPECT_EQ(EntityListCount(), 1);
    EXPECT_EQ(OfShape(26).size(), 1u);
    CreateDesk(6, 0, 56, 40, 5, 0);   // a table and item 1 by r1 % 4: a trashcan
    EXPECT_EQ(OfShape(22).size(), 1u);
    EXPECT_EQ(OfShape(13).size(), 1u);
    EXPECT_EQ(EntityListCount(), 4);
    // a rack in MS3B: its table and the rack, no lamp; three device slots
    ResetEntityList();
    CreateServerRack(7, 0, 62, 40);
    EXPECT_EQ(OfShape(41).size(), 1u);
    EXPECT_EQ(OfShape(22).size(), 1u);
    EXPECT_EQ(OfShape(5).size(), 0u);
    EXPECT_EQ(WorkspaceAt(7)->deviceSlots, 3u);

    // elsewhere the rack has its lamp; nine computer slots; the rack entity
    // names its workspace
    SetUp();
    AddWorkspace(0, 30, 30);
    AddWorkspace(PI_F, 40, 30);
    CreateServerRack(1, PI_F, 40, 30);
    std::vector<Entity *> racks = OfShape(41);
    ASSERT_EQ(racks.size(), 1u);
    EXPECT_EQ(racks[0]->modelId, 1);
    EXPECT_EQ(WorkspaceAt(1)->deskEntityId, racks[0]->id);
    EXPECT_EQ(WorkspaceAt(1)->computerSlots, 9u);
    EXPECT_EQ(WorkspaceAt(1)->type, WORKSPACE_TYPE_SERVER);
    EXPECT_LT(TurnBetween(racks[0]->rotation[0], 0), 1e-4);   // facing + pi
    EXPECT_EQ(OfShape(5).size(), 1u);
    EXPECT_EQ(OfShape(22).size(), 1u);
}

// Zone doors: the stale door-approach bits go, a guard post stands beside
// a door guard's cell with the option on, never for the main zone's front
// rows, never outside the grid; an unfurnished checkpoint's seat is marked.
TEST_F(Furnish, PaintZoneGridPostsGuardsAndMarksCheckpointSeats)
{
    if (!Enterprise.zones)
        EnterpriseInit();
    Zone *main = ZoneCreate(1);
    int mainId = ZoneGetId(main);
    Zone *zone = ZoneCreate(2);
    int zoneId = ZoneGetId(zone);
    ZoneSetMainId(mainId);
    struct Case {
        bool option;
        int zone;       // which zone has the guard
        int x, y, facing;
        bool post;
        int postX, postY;
        float postFacing;
    } cases[] = {
        {true, zoneId, 40, 30, FACING_NORTH, true, 40, 29, PI_F},
        {true, zoneId, 40, 30, FACING_WEST, true, 41, 30, PI_F / 2},
        {false, zoneId, 40, 30, FACING_NORTH, false, 0, 0, 0},
        {true, mainId, 40, 30, FACING_NORTH, false, 0, 0, 0},     // main zone, front rows
        {true, mainId, 40, 50, FACING_SOUTH, true, 40, 51, 0},
        {true, zoneId, 298, 40, FACING_WEST, false, 0, 0, 0},     // beside the grid's edge
    };
    bool saved = ZoneAccessEquip;
    for (const Case &c : cases) {
        ResetEntityList();
        OfficeGridClear();
        WorkspaceTableReset();
        for (Zone *z : {ZoneGetById(mainId), ZoneGetById(zoneId)})
            z->DoorGuardPosX = z->DoorGuardPosY = -1;
        Zone *z = ZoneGetById(c.zone);
        z->DoorGuardPosX = c.x;
        z->DoorGuardPosY = c.y;
        z->DoorGuardFacing = c.facing;
        ZoneAccessEquip = c.option;
        OfficeGridSetObject(10, 10, GRID_DOOR_EAST);
        PaintZoneGrid();
        EXPECT_EQ(OfficeGridObject(10, 10), 0) << c.x << "," << c.y;
        std::vector<Entity *> posts = OfShape(23);
        ASSERT_EQ(posts.size(), c.post ? 1u : 0u) << c.x << "," << c.y << " option " << c.option;
        if (c.post) {
            EXPECT_TRUE(Covers(posts[0], c.postX, c.postY)) << c.x << "," << c.y;
            EXPECT_LT(TurnBetween(posts[0]->rotation[0], c.postFacing), 1e-4) << c.x << "," << c.y;
        }
    }
    // an unfurnished checkpoint nearest the door guard: its seat cell takes
    // the use value of its facing
    ResetEntityList();
    OfficeGridClear();
    WorkspaceTableReset();
    AddWorkspace(0, 41, 31);
    CreateCheckpoint(0);
    ZoneGetById(mainId)->DoorGuardPosX = -1;
    zone = ZoneGetById(zoneId);
    zone->DoorGuardPosX = 40, zone->DoorGuardPosY = 30, zone->DoorGuardFacing = FACING_NORTH;
    ZoneAccessEquip = false;
    PaintZoneGrid();
    EXPECT_EQ(OfficeGridObject(41, 32), GRID_USE_NORTH);
    ZoneAccessEquip = saved;
    WorkspaceTableReset();
}

// The ID device's entity beside the computer of slot 1, by the computer's
// facing, at its height; markers over what they mark.
TEST_F(Furnish, TheIdDeviceBesideItsComputerAndTheMarkersAboveThem)
{
    if (!Enterprise.computers)
        EnterpriseInit();
    ASSERT_GE(Enterprise.totalComputers, 10);
    // two records made by hand: a computer and an ID device with entities
    Computer *pc = &Enterprise.computers[7], *reader = &Enterprise.computers[8];
    pc->exists = reader->exists = 1;
    struct Case {
        float facing;
        float dx, dz;
    } cases[] = {{0, 1.8f, 0.8f}, {PI_F, -1.8f, -0.8f}, {PI_F / 2, 0.8f, -1.8f}, {3 * PI_F / 2, -0.8f, 1.8f}};
    for (const Case &c : cases) {
        ResetEntityList();
        WorkspaceTableReset();
        AddWorkspace(c.facing, 40, 40);
        float angles[3] = {c.facing, 0, 0};
        pc->entity = PlaceShapeEntity(28, 40, 40, angles, 2.35f, 0, 0);
        reader->entity = PlaceShapeEntity(60, 38, 39, angles, 0, 0, 0);
        WorkspaceAt(0)->computers[0] = 7;
        WorkspaceAt(0)->idDevices[0] = 8;
        AlignWorkspaceComputer(0);
        EXPECT_NEAR(reader->entity->position[0], pc->entity->position[0] + c.dx, 1e-4) << c.facing;
        EXPECT_NEAR(reader->entity->position[2], pc->entity->position[2] + c.dz, 1e-4) << c.facing;
        EXPECT_FLOAT_EQ(reader->entity->position[1], 2.35f);
    }
    // the "Turned Off" plug 1.5 above; a selection ring in a rack above the
    // computer's place (slot + 0.8), elsewhere 0.1 above
    ResetEntityList();
    WorkspaceTableReset();
    float none[3] = {0, 0, 0};
    pc->entity = PlaceShapeEntity(28, 40, 40, none, 2.0f, 0, 0);
    pc->offMarker = PlaceShapeEntity(65, 41, 41, none, 0, 0, 0);
    pc->selectionMarker = PlaceShapeEntity(66, 41, 41, none, 0, 0, 0);
    MoveComputerOffMarker(7);
    EXPECT_FLOAT_EQ(pc->offMarker->position[1], 3.5f);
    EXPECT_FLOAT_EQ(pc->offMarker->position[0], pc->entity->position[0]);
    MoveComputerSelectionMarker(7);
    EXPECT_FLOAT_EQ(pc->selectionMarker->position[1], 2.1f);
    AddWorkspace(0, 50, 50);
    CreateServerRack(0, 0, 50, 50);
    WorkspaceAt(0)->computers[0] = 3;
    WorkspaceAt(0)->computers[1] = 7;
    MoveComputerSelectionMarker(7);
    EXPECT_FLOAT_EQ(pc->selectionMarker->position[1], 2.0f + 1.8f);
    pc->offMarker = pc->selectionMarker = nullptr;
    pc->entity = reader->entity = nullptr;
    pc->exists = reader->exists = 0;
    WorkspaceTableReset();
}

}  // namespace
