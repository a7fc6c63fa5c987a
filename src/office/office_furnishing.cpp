// Furniture, offsite buildings, doorways and guard posts.
#include "office/office_furnishing.h"
#include "model/user.h"
#include "office/character_slots.h"
#include "office/characters.h"

#include <cmath>

#include "base/call_record.h"
#include "engine/gfx_camera.h"
#include "engine/sound_effects.h"
#include "model/zones.h"
#include "office/entity.h"
#include "office/entity_list.h"
#include "office/office_footprint.h"
#include "office/office_layout.h"
#include "office/shape_table.h"
#include "office/workspace_slots.h"
#include "office/workspace_table.h"
#include "scenario/organization_options.h"

namespace {

const float PI = 3.1415927f;
// Rows of the tables below are x, y, code. V is the code for a door in a '|' wall and H for one in
// a '_' wall, so the letter has to agree with the wall drawn in the layout file.
const int V = GRID_DOORWAY_X, H = GRID_DOORWAY_Y;

const int MS3A_DOORS[][3] = {{38, 36, V}, {38, 45, V}, {52, 41, H}, {50, 36, V}, {45, 50, H},
                             {44, 50, H}, {44, 32, H}, {45, 32, H}, {40, 39, V}};
const int MS3B_DOORS[][3] = {{37, 49, H}, {37, 38, H}, {43, 26, H}, {44, 26, H}, {45, 26, H},
                             {46, 26, H}, {47, 26, H}, {48, 26, H}, {45, 37, H}, {35, 41, V},
                             {49, 41, V}, {49, 53, V}, {49, 41, V}};
// Serves the small main offices as it stands, and the small offsite offices after a shift of +54
// in x, -21 in y and 30 rows per office. The first entry, 39, 39, becomes 93, 18 for offsite
// office 0 and 93, 48 for office 1.
const int SMALL_DOORS[][3] = {{39, 39, V}, {51, 39, V}, {45, 34, H}, {44, 34, H}, {46, 44, H}};
const int LARGE_DOORS[][3] = {{23, 45, H}, {30, 45, H}, {37, 45, H}, {49, 28, V}, {56, 55, V},
                              {61, 45, H}, {63, 35, V}, {63, 28, V}, {65, 52, H}, {45, 52, H},
                              {69, 41, V}, {23, 34, V}, {23, 35, V}};

// Takes cells, not world units, and can return null, so a caller that goes on to move the entity
// must test the result.
Entity *Place(int shape, int x, int y, float facing)
{
    float angles[3] = {facing, 0, 0};
    return PlaceShapeEntity(shape, x, y, angles, 0, 0, 0);
}

// An offsite building placed on its cell and moved to where its model fits.
void OffsiteBuilding(int shape, int y0, float facing, float dx, float dz)
{
    // Column 99 starts at world x 297, well past OFFSITE_BOUNDARY_X (240), where the offsite
    // offices begin.
    Entity *e = Place(shape, 99, y0, facing);
    if (!e)
        return;
    // The shift is in world units, three to a cell, and is made on the entity after placement; the
    // update that follows has to come last to see the final position.
    e->position[0] += dx;
    e->position[2] += dz;
    UpdateEntityInstance(e);
}

}  // namespace

// Points *table at static data the caller must not free and returns its row count, taken from the
// array size so that a row can be added without touching a number. MS3A gives 9. An unlisted
// version gets the large office's table, so *table is set on every path.
int OfficeDoorways(int version, const int (**table)[3])
{
    switch (version) {
    case MAIN_OFFICE_MS3A: *table = MS3A_DOORS; return (int)(sizeof MS3A_DOORS / sizeof MS3A_DOORS[0]);
    case MAIN_OFFICE_MS3B: *table = MS3B_DOORS; return (int)(sizeof MS3B_DOORS / sizeof MS3B_DOORS[0]);
    case MAIN_OFFICE_SMALL:
    case MAIN_OFFICE_SMALLB: *table = SMALL_DOORS; return (int)(sizeof SMALL_DOORS / sizeof SMALL_DOORS[0]);
    default: *table = LARGE_DOORS; return (int)(sizeof LARGE_DOORS / sizeof LARGE_DOORS[0]);
    }
}

void FurnishOffice()
{
    RecordCall("FurnishOffice");
    // Cell 47, 38 becomes world 142.44, 115.44 (47.48 * 3 and 38.48 * 3); the main camera's first
    // x is then 343.94.
    float tx = CellToWorld(47), tz = CellToWorld(38);
    gfxSetCamera(&gfxMainCamera, tx + 201.5f, 105.0f, tz, tx, 0, tz);
    gfxSetCamera(&gfxSecondCamera, 121.5f, 6.0f, 94.5f, 121.5f, 4.0f, 109.5f);
    switch (OfficeType.mainOffice) {
    case MAIN_OFFICE_MS3A: {
        Place(10, 40, 41, PI / 2);
        Place(3, 50, 38, PI / 2);
        Place(16, 50, 34, PI / 2);
        Place(11, 56, 36, PI / 2);
        Place(9, 56, 34, 3 * PI / 2);
        Place(9, 56, 38, 3 * PI / 2);
        // The third number is a GRID_USE_ bit: 0x1000 north, 0x2000 south, 0x8000 west.
        // OfficeGridSetObject replaces the whole word, so whatever these cells held before is
        // lost.
        static const int use[][3] = {{45, 39, 0x2000}, {44, 39, 0x2000}, {42, 44, 0x8000}, {42, 45, 0x8000},
                                     {40, 29, 0x1000}, {40, 27, 0x2000}, {52, 46, 0x2000}, {35, 34, 0x2000},
                                     {36, 45, 0x1000}, {42, 50, 0x2000}};
        for (const auto &u : use)
            OfficeGridSetObject(u[0], u[1], u[2]);
        break;
    }
    case MAIN_OFFICE_MS3B: Place(9, 41, 34, PI / 2); break;
    case MAIN_OFFICE_SMALL:
    case MAIN_OFFICE_SMALLB:
        Place(10, 42, 46, PI / 2);
        Place(3, 50, 46, 3 * PI / 2);
        Place(16, 50, 48, 3 * PI / 2);
        break;
    // The large office, and also the fallback for a value without a case, as in OfficeDoorways.
    default:
        Place(10, 41, 46, PI / 2);
        Place(10, 49, 31, PI / 2);
        Place(3, 55, 46, 3 * PI / 2);
        Place(16, 55, 48, 3 * PI / 2);
        Place(16, 34, 30, PI / 2);
        Place(41, 41, 48, PI);
        Place(5, 34, 32, PI);
        Place(5, 34, 28, PI);
        Place(11, 38, 31, 0);
        Place(9, 39, 30, 3 * PI / 2);
        // These cells follow the '_' doorways of LARGE_DOORS, one cell along x: 23, 45 gives 24,
        // 45 and 61, 45 gives 60, 45. Moving a doorway there means moving its entry here too.
        for (const auto &d : {std::pair<int, int>{24, 45}, {31, 45}, {38, 45}, {60, 45}, {66, 52}})
            Place(35, d.first, d.second, -PI / 2);
        // The same shape turned a quarter for '|' doorways; three share the doorway's cell and 56,
        // 55 is met from 56, 54.
        for (const auto &d : {std::pair<int, int>{49, 28}, {56, 54}, {63, 35}, {63, 28}})
            Place(35, d.first, d.second, 0);
        Place(36, 46, 52, -0.98f * PI / 2);
        Place(36, 69, 41, 0);
        Place(36, 23, 34, 5 * PI / 180);
        Place(36, 23, 36, 315 * PI / 180);
        break;
    }
    InitWorldGrid(0);
    LoadSoundEffects();
}

void LoadOfficeModel()
{
    for (int i = 0; i < OfficeType.offsiteCount; i++) {
        // Offices stand 30 rows apart, the same step ReadOfficeLayout uses for their walls: office
        // 0 at row 19, office 1 at row 49. Changing one without the other parts the models from
        // the grid.
        int y0 = 19 + 30 * i;
        switch (OfficeType.offsiteKind[i]) {
        case OFFSITE_SMALL_OFFICE:
            // Three kinds share shape 64 under different model files, so the name is set before
            // the building is placed.
            ShapeTableSetName(64, "homeoffice2.htb");
            OffsiteBuilding(64, y0, 0, 3.0f, 20.0f);
            Place(3, 95, y0 + 9, PI);
            Place(16, 101, y0 + 5, PI);
            break;
        case OFFSITE_HOME:
            ShapeTableSetName(64, "homeoffice.htb");
            OffsiteBuilding(64, y0, 0, -1.45f, 1.55f);
            Place(3, 94, y0, PI / 2);
            Place(16, 101, y0 + 5, PI);
            break;
        case OFFSITE_WWW:
            ShapeTableSetName(64, "homeoffice3.htb");
            OffsiteBuilding(64, y0, 0, -1.45f, 1.55f);
            break;
        case OFFSITE_SMALL:
        case OFFSITE_SMALLB: {
            // The name is set for both kinds, since BuildOffice may already have given shape 18
            // the other file for the main office.
            ShapeTableSetName(18, OfficeType.offsiteKind[i] == OFFSITE_SMALL ? "smalloffice.htb" : "office3b.htb");
            OffsiteBuilding(18, y0, -PI / 2, -1.45f, 1.55f);
            // the small office's doorways, moved with its rows
            for (const auto &d : SMALL_DOORS)
                OfficeGridSetObject(d[0] + 54, d[1] - 21 + 30 * i, d[2]);
            break;
        }
        default: break;
        }
    }
    const int(*doors)[3];
    int n = OfficeDoorways(OfficeType.mainOffice, &doors);
    for (int i = 0; i < n; i++) {
        // The main office's doorways also get their approach marked; the offsite ones above get
        // the code alone.
        OfficeGridSetObject(doors[i][0], doors[i][1], doors[i][2]);
        MarkDoorApproach(doors[i][0], doors[i][1], doors[i][2]);
    }
    PlaceInitialPoses();
    if (OfficeType.mainOffice == MAIN_OFFICE_MS3A) {
        CreateSeatedWorker(2, USER_FEMALE, 45, 40, -1.5f, 1.5f, -0.3f);
        // These are world units: 135, 123 falls in cell 45, 41.
        CreateEntity(26, 135.0f, -0.15f, 123.0f, PI, 0, 0);
    }
}

void PaintZoneGrid()
{
    // A first pass looks for a zone with a guard position, both coordinates above 0. Without one
    // the grid is left exactly as it was.
    bool any = false;
    for (int i = 0; i < ZoneOrderCount(); i++) {
        Zone *z = ZoneGetByIndex(i);
        if (z && z->DoorGuardPosX > 0 && z->DoorGuardPosY > 0)
            any = true;
    }
    if (!any)
        return;
    // Takes the four GRID_DOOR_ bits out of words from 0x100000 to 0x800000. Doorway codes start
    // at 0x1000000, above the range, so they survive.
    OfficeGridClearObjectBits(0x100000, 0x800000, 0xF00000);
    for (int i = 0; i < ZoneOrderCount(); i++) {
        Zone *z = ZoneGetByIndex(i);
        if (!z || z->DoorGuardPosX <= 0 || z->DoorGuardPosY <= 0)
            continue;
        int gx = z->DoorGuardPosX, gy = z->DoorGuardPosY;
        int wx, wy, index;
        bool near = FindNearestWorkspaceCell(gx, gy, &wx, &wy, &index);
        Workspace *w = near ? WorkspaceAt(index) : nullptr;
        // Done before the ZoneAccessEquip test, so an unfurnished checkpoint gets its seat cell
        // written even when no post is placed.
        if (w && !w->furnished && w->type == WORKSPACE_TYPE_CHECKPOINT) {
            int sx, sy;
            float direction = 0;
            GetWorkspaceSeatCell(index, &sx, &sy, &direction);
            OfficeGridSetObject(sx, sy, (int32_t)direction);
        }
        if (!ZoneAccessEquip || (ZoneGetId(z) == ZoneGetMainId() && gy <= 33))
            continue;
        int px = gx, py = gy;
        float facing = 0;
        // The post stands one cell from the guard: a guard at 40, 30 with GRID_DOOR_EAST puts it
        // at 39, 30, turned by -PI / 2. A value that is not exactly one door code gets no post.
        switch (z->DoorGuardFacing) {
        case GRID_DOOR_NORTH: py = gy - 1, facing = PI; break;
        case GRID_DOOR_EAST: px = gx - 1, facing = -PI / 2; break;
        case GRID_DOOR_SOUTH: py = gy + 1, facing = 0; break;
        case GRID_DOOR_WEST: px = gx + 1, facing = PI / 2; break;
        default: continue;
        }
        // a post outside the grid is skipped
        if (px < 1 || py < 1 || px >= OFFICE_GRID_SIZE - 1 || py >= OFFICE_GRID_SIZE - 1)
            continue;
        Entity *post = Place(23, px, py, facing);
        if (post && w) {
            // Small shifts, under a third of a cell, for two pairings of guard and workspace
            // facing. Angles are floats, hence the 0.01 tolerance.
            if (z->DoorGuardFacing == GRID_DOOR_EAST && fabsf(w->facing - PI) < 0.01f)
                post->position[0] += 0.5f, post->position[2] -= 0.5f;
            else if (z->DoorGuardFacing == GRID_DOOR_SOUTH && fabsf(w->facing - PI / 2) < 0.01f)
                post->position[0] += 0.8f;
            UpdateEntityInstance(post);
        }
    }
}
