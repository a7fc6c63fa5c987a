// The workspace table and its list file.
#include "office/workspace_table.h"
#include "office/character_slots.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/debug.h"
#include "engine/gfx.h"
#include "engine/gfx_model.h"
#include "engine/gfx_utils.h"
#include "model/computer.h"
#include "model/device.h"
#include "office/building_doors.h"
#include "office/entity.h"
#include "office/entity_list.h"
#include "office/office_footprint.h"
#include "office/office_layout.h"
#include "platform/plat_file.h"
#include "scenario/parse_errors.h"
#include "base/fatal.h"
#include "shell/paths.h"

// The records and their count live in this one global, which the functions here share without a
// lock. Records below count are in use. An index handed out stays valid until WorkspaceTableReset,
// since nothing here removes a single workspace.
WorkspaceTableRec WorkspaceTable;
char workspaceListName[WORKSPACE_FILE_NAME_SIZE];

static const float PI_F = 3.14159265f;

// Rows must stay in the order of WorkspaceOffsetTable, columns in quadrant order. No offset goes
// beyond -2 or +1, so a cell of at least 2 keeps furniture at coordinates of 0 or more.
static const int kOffsets[OFFSET_TABLE_COUNT][4][2] = {
    {{-2, 0}, {0, 1}, {1, -1}, {-1, -2}},    // desk table
    {{-1, 0}, {0, 0}, {0, -1}, {-1, -1}},    // workdesk, chair and seat
    {{-2, -2}, {-2, 1}, {1, 1}, {1, -2}},    // side items; MS3B device slot
    {{-1, 1}, {1, 0}, {0, -2}, {-2, -1}},    // rack table; device slot 1
    {{0, 1}, {1, -1}, {-1, -2}, {-2, 0}},    // device slot 2
    {{-2, 1}, {1, 1}, {1, -2}, {-2, -2}},    // device slot 3
    {{-2, 0}, {0, 1}, {1, -1}, {-1, -2}},    // computer spot
};

void WorkspaceOffset(WorkspaceOffsetTable table, int quadrant, int *dx, int *dy)
{
    // Wraps a quadrant outside 0..3, so 5 reads column 1 and -1 reads column 3. The table argument
    // has no such guard.
    quadrant &= 3;
    *dx = kOffsets[table][quadrant][0];
    *dy = kOffsets[table][quadrant][1];
}

// Zeroing is not enough, because 0 counts as a real id in the lookups below: the slots, the user
// and the desk need -1 to read as free.
static void ClearRecord(Workspace *w)
{
    memset(w, 0, sizeof *w);
    for (int i = 0; i < WORKSPACE_COMPUTER_SLOTS; i++)
        w->computers[i] = -1;
    for (int i = 0; i < WORKSPACE_DEVICE_SLOTS; i++)
        w->devices[i] = -1;
    for (int i = 0; i < WORKSPACE_ID_DEVICE_SLOTS; i++)
        w->idDevices[i] = -1;
    w->userId = -1;
    w->deskEntityId = -1;
}

void WorkspaceTableReset()
{
    for (int i = 0; i < WORKSPACE_TABLE_SIZE; i++)
        ClearRecord(&WorkspaceTable.records[i]);
    WorkspaceTable.count = 0;
}

// The new index is the count before the increment, so workspaces are numbered from 0 in the order
// they are added.
int AddWorkspace(float facing, int cellX, int cellY)
{
    if (WorkspaceTable.count >= WORKSPACE_TABLE_SIZE) {
        debugPrint("AddWorkspace: the table holds %d workspaces; (%d, %d) dropped\n",
                   WORKSPACE_TABLE_SIZE, cellX, cellY);
        return -1;
    }
    int index = WorkspaceTable.count++;
    Workspace *w = &WorkspaceTable.records[index];
    // Needed even without a reset before it: the global starts as all zeros, which would read as
    // slots holding id 0.
    ClearRecord(w);
    // The cast wraps a negative cell: -1 becomes 65535, which GetWorkspace then rejects as over
    // the limit.
    w->cellX = (uint16_t)cellX;
    w->cellY = (uint16_t)cellY;
    w->facing = facing;
    w->computerSlots = 1;
    w->deviceSlots = WORKSPACE_DEVICE_SLOTS;
    // Here workspaces 0 to 4 start with no device slot and later ones with one; CreateServerRack
    // and SetWorkspaceDesk raise that to three.
    if (OfficeType.ms3b)
        w->deviceSlots = index <= 4 ? 0 : 1;
    w->idDeviceSlots = 1;
    return index;
}

// Gives a pointer into the table, so writes through it change the workspace. Records from count
// upwards exist in memory but still give null.
Workspace *WorkspaceAt(int index)
{
    if (index < 0 || index >= WorkspaceTable.count)
        return nullptr;
    return &WorkspaceTable.records[index];
}

int WorkspaceCount()
{
    return WorkspaceTable.count;
}

bool GetWorkspace(int index, Workspace *out)
{
    Workspace *w = WorkspaceAt(index);
    if (!w)
        return false;
    if (w->cellX > WORKSPACE_CELL_LIMIT || w->cellY > WORKSPACE_CELL_LIMIT) {
        char text[16];
        snprintf(text, sizeof text, "%d", index);
        FatalError("Bad workspace defined for index ", text, 0);
    }
    // A null out is allowed, which makes the call a plain check of the index and the cell.
    if (out)
        *out = *w;
    return true;
}

// Appends to whatever the table already holds; a caller wanting only this list's workspaces resets
// the table first. A bad letter or cell is counted as a parse error but its line still adds a
// workspace, because later indexes depend on it.
void ReadWorkspaceList(const char *name)
{
    snprintf(workspaceListName, sizeof workspaceListName, "%s", name ? name : "");
    char path[512];
    const char *folder = GetWorkspaceDir();
    if (!folder || !folder[0])
        snprintf(path, sizeof path, "%s", workspaceListName);
    else
        PathJoin(path, sizeof path, folder, workspaceListName);
    FILE *f = PlatFileOpen(path, "r");
    if (!f)
        FatalError("workspace file not found ", workspaceListName, 0);
    UpdateSysInfo();

    char word[256];
    bool found = false;
    while (fscanf(f, "%255s", word) == 1) {
        if (strstr(word, "WORKSPACELIST")) {
            found = true;
            break;
        }
    }
    float facing = 0;
    int lineNo = 0;
    while (found) {
        int x, y;
        char letter, unused;
        // The fourth field is read only to keep the parse in step. The first entry that does not
        // give all four fields, or the end of the file, ends the list without a parse error.
        if (fscanf(f, "%d %d %c %c", &x, &y, &letter, &unused) != 4)
            break;
        // Counts entries after the WORKSPACELIST word, not lines of the file, so with an empty
        // table entry 1 becomes index 0.
        lineNo++;
        char where[320];
        snprintf(where, sizeof where, "%s line %d", workspaceListName, lineNo);
        switch (letter) {
        case 'N': facing = 0; break;
        case 'S': facing = PI_F; break;
        case 'W': facing = PI_F / 2; break;
        case 'E': facing = 3 * PI_F / 2; break;
        default:
            // keeps the facing of the line before (north on the first)
            ReportParseError("Workspace list: a facing letter that is not N, S, W or E: ", where);
            parseErrorCount++;
            break;
        }
        // Tested before AddWorkspace, which would only drop the workspace with a debug line. The
        // break leaves the reading loop.
        if (WorkspaceTable.count >= WORKSPACE_TABLE_SIZE) {
            ReportParseError("Workspace list: more than 50 workspaces, the rest left out: ", where);
            parseErrorCount++;
            break;
        }
        if (x < WORKSPACE_MIN_CELL || y < WORKSPACE_MIN_CELL || x > WORKSPACE_MAX_CELL || y > WORKSPACE_MAX_CELL) {
            // the line keeps its index, at a cell where the walk grid holds
            // the workspace and its furniture (offsets of up to two cells)
            ReportParseError("Workspace list: a cell outside 2..297: ", where);
            parseErrorCount++;
            // For example, 0 becomes 2 and 400 becomes 297.
            x = x < WORKSPACE_MIN_CELL ? WORKSPACE_MIN_CELL : x > WORKSPACE_MAX_CELL ? WORKSPACE_MAX_CELL : x;
            y = y < WORKSPACE_MIN_CELL ? WORKSPACE_MIN_CELL : y > WORKSPACE_MAX_CELL ? WORKSPACE_MAX_CELL : y;
        }
        AddWorkspace(facing, x, y);
    }
    fclose(f);
}

// Compares with a tolerance in radians and does not wrap: -pi/2 does not match 3pi/2.
static bool FacingIs(float facing, float value)
{
    return fabsf(facing - value) < 0.01f;
}

// Steps one cell from the workspace along its facing: (10, 10) with facing pi/2 gives (11, 10) and
// GRID_USE_EAST. For a facing that matches none of the four, the outputs are the workspace's own
// cell and a direction left as the caller set it.
void GetWorkspaceSeatCell(int index, int *x, int *y, float *direction)
{
    if (index < 0 || index >= WorkspaceTable.count)
        return;    // an index outside the table leaves the outputs as they are
    const Workspace *w = &WorkspaceTable.records[index];
    *x = w->cellX;
    *y = w->cellY;
    if (FacingIs(w->facing, 0)) {
        *y += 1;
        *direction = (float)GRID_USE_NORTH;
    } else if (FacingIs(w->facing, PI_F)) {
        *y -= 1;
        *direction = (float)GRID_USE_SOUTH;
    } else if (FacingIs(w->facing, PI_F / 2)) {
        *x += 1;
        *direction = (float)GRID_USE_EAST;
    } else if (FacingIs(w->facing, 3 * PI_F / 2)) {
        *x -= 1;
        *direction = (float)GRID_USE_WEST;
    }
}

static Entity *PlacePiece(int shape, int x, int y, float facing)
{
    float angles[3] = {facing, 0, 0};
    return PlaceShapeEntity(shape, x, y, angles, 0, 0, 0);
}

static void At(WorkspaceOffsetTable table, int q, int x, int y, int *outX, int *outY)
{
    int dx, dy;
    WorkspaceOffset(table, q, &dx, &dy);
    *outX = x + dx;
    *outY = y + dy;
}

// Each piece is placed by its offset for the facing's quadrant q, except the second side item,
// which uses o. Returns null when desk is not 22, 6 or 4, even if a chair or side items were
// placed.
Entity *PlaceDeskGroup(int x, int y, float facing, int chair, int desk, int item1, int item2)
{
    int q, o;
    FacingQuadrant(facing, &q, &o);
    int px, py;
    Entity *deskEntity = nullptr;
    if (desk == 22) {
        At(OFFSET_DESK_TABLE, q, x, y, &px, &py);
        deskEntity = PlacePiece(22, px, py, facing + 3 * PI_F / 2);
    } else if (desk == 6) {
        // The same offset as the chair's, so this desk and the chair share a cell.
        At(OFFSET_WORKDESK_SEAT, q, x, y, &px, &py);
        deskEntity = PlacePiece(6, px, py, facing + 3 * PI_F / 2);
    } else if (desk == 4) {
        // This shape ignores the quadrant and stands two cells to the left for any facing.
        deskEntity = PlacePiece(4, x - 2, y, facing + PI_F / 2);
    }
    float chairFacing = facing + 3 * PI_F / 2;
    if (chair) {
        At(OFFSET_WORKDESK_SEAT, q, x, y, &px, &py);
        if (Entity *c = PlacePiece(chair, px, py, chairFacing))
            RegisterDoor(c);
    }
    // Shapes 12 and 15 are turned half a circle from the angle the other side items get.
    bool shelf1 = item1 == 12 || item1 == 15;
    if (item1) {
        At(OFFSET_SIDE_ITEM, q, x, y, &px, &py);
        PlacePiece(item1, px, py, shelf1 ? facing + PI_F / 2 : chairFacing);
    }
    if (item2) {
        At(OFFSET_SIDE_ITEM, o, x, y, &px, &py);
        // The last two angles differ by a full turn and so point the same way: with facing 0 they
        // are -pi/2 and 3pi/2.
        float f = (item2 == 12 || item2 == 15) ? facing + PI_F : shelf1 ? facing - PI_F / 2 : chairFacing;
        PlacePiece(item2, px, py, f);
    }
    return deskEntity;
}

// Computers and devices standing on a workspace go up onto its furniture.
static void LiftOntoFurniture(const Workspace *w)
{
    // Goes over the whole array, not just the usable slots, and passes over free slots, unknown
    // ids and objects without an entity.
    for (int32_t id : w->computers)
        if (Computer *c = id >= 0 ? ComputerGetById(id) : nullptr)
            if (c->entity) {
                c->entity->position[1] = 2.55f;
                UpdateEntityInstance(c->entity);
            }
    for (int32_t id : w->devices)
        if (Device *d = id >= 0 ? DeviceGetById(id) : nullptr)
            if (d->entity) {
                d->entity->position[1] = 2.55f;
                UpdateEntityInstance(d->entity);
            }
}

// Position and facing come from the arguments and are not written to the record. The desk entity
// is not stored either; SetWorkspaceDesk does that.
void CreateDesk(int index, float facing, int cellX, int cellY, int random1, int random2)
{
    Workspace *w = WorkspaceAt(index);
    if (!w)
        return;
    if (random1 == -1)
        random1 = gfxRandomInt(10);
    if (random2 == -1)
        random2 = gfxRandomInt(7);
    // Stored after the draw, so the record holds the variants used rather than -1.
    w->random1 = random1;
    w->random2 = random2;
    // Repeats act as weights: five of the ten first entries give shape 5 and two give nothing. A
    // variant outside the array also gives nothing.
    static const int side1[10] = {13, 15, 12, 5, 5, 5, 5, 5, 0, 0};
    static const int side2[7] = {13, 15, 12, 5, 13, 15, 0};
    int item1 = random1 >= 0 && random1 < 10 ? side1[random1] : 0;
    int item2 = random2 >= 0 && random2 < 7 ? side2[random2] : 0;
    if (OfficeType.ms3b) {
        // The double remainder keeps the index in 0..3 for negatives too: -3 gives 1, shape 13.
        static const int ms3b[4] = {12, 13, 15, 0};
        if (index <= 5)
            PlaceDeskGroup(cellX, cellY, facing, 26, 0, 0, 0);
        else
            PlaceDeskGroup(cellX, cellY, facing, 26, 22, ms3b[((random1 % 4) + 4) % 4], 0);
    } else {
        PlaceDeskGroup(cellX, cellY, facing, 26, 6, item1, item2);
    }
    w->type = WORKSPACE_TYPE_DESK;
    w->furnished = 1;
    w->inScenario = 1;
    LiftOntoFurniture(w);
}

Entity *PlaceServerRackGroup(int x, int y, float facing)
{
    int q, o;
    FacingQuadrant(facing, &q, &o);
    int px, py;
    At(OFFSET_RACK_TABLE, q, x, y, &px, &py);
    PlacePiece(22, px, py, facing);
    // The rack takes the quadrant before the table's, wrapping from 0 to 3. At (10, 10) with q 0
    // the table goes to (9, 11) and the rack to (8, 9).
    At(OFFSET_RACK_TABLE, q == 0 ? 3 : q - 1, x, y, &px, &py);
    Entity *rack = PlacePiece(41, px, py, facing + PI_F);
    if (!OfficeType.ms3b) {
        At(OFFSET_SIDE_ITEM, o, x, y, &px, &py);
        PlacePiece(5, px, py, facing + PI_F);
    }
    return rack;
}

void CreateServerRack(int index, float facing, int cellX, int cellY)
{
    Workspace *w = WorkspaceAt(index);
    if (!w)
        return;
    Entity *rack = PlaceServerRackGroup(cellX, cellY, facing);
    if (rack) {
        w->deskEntityId = rack->id;
        // Links the rack entity back to its workspace, as deskEntityId links the other way.
        rack->modelId = index;
    }
    if (OfficeType.ms3b)
        w->deviceSlots = WORKSPACE_DEVICE_SLOTS;
    w->computerSlots = WORKSPACE_COMPUTER_SLOTS;
    w->type = WORKSPACE_TYPE_SERVER;
    w->furnished = 1;
    w->inScenario = 1;
    // Computers are hidden as separate entities, and the rack's model tree is then searched with
    // their ids. That is why only devices are lifted below.
    for (int32_t id : w->computers)
        if (Computer *c = id >= 0 ? ComputerGetById(id) : nullptr)
            HideEntity(c->entity);
    if (rack && rack->instance)
        FindComputerNodes(rack->instance->tree, w->computers);
    for (int32_t id : w->devices)
        if (Device *d = id >= 0 ? DeviceGetById(id) : nullptr)
            if (d->entity) {
                d->entity->position[1] = 2.55f;
                UpdateEntityInstance(d->entity);
            }
}

// Places no furniture and leaves furnished and inScenario alone; SetWorkspaceFurnished sets both.
// Its ID devices are looked up as computers.
void CreateCheckpoint(int index)
{
    Workspace *w = WorkspaceAt(index);
    if (!w)
        return;
    w->deviceSlots = 0;
    w->idDeviceSlots = 1;
    w->type = WORKSPACE_TYPE_CHECKPOINT;
    for (int32_t id : w->idDevices)
        if (Computer *c = id >= 0 ? ComputerGetById(id) : nullptr)
            if (c->entity) {
                c->entity->position[1] = 2.55f;
                UpdateEntityInstance(c->entity);
            }
}

bool SetWorkspaceFurnished(int index)
{
    Workspace *w = WorkspaceAt(index);
    if (!w)
        return false;
    w->furnished = 1;
    w->inScenario = 1;
    return true;
}

bool SetWorkspaceComputerSlots(int index, int n)
{
    Workspace *w = WorkspaceAt(index);
    // Accepts 0 to 9; more would exceed the computers array.
    if (!w || n < 0 || n >= 10)
        return false;
    w->computerSlots = (uint32_t)n;
    return true;
}

bool SetWorkspaceDesk(int index, int entityId)
{
    Workspace *w = WorkspaceAt(index);
    if (!w)
        return false;
    w->deskEntityId = entityId;
    if (OfficeType.ms3b)
        w->deviceSlots = WORKSPACE_DEVICE_SLOTS;
    return true;
}

// The rectangle does not turn with the facing: (10, 10) gives x 9 to 12 and y 8 to 11. Unlike in
// GetWorkspace, out must not be null.
bool GetWorkspaceRect(int index, WorkspaceRect *out)
{
    Workspace *w = WorkspaceAt(index);
    if (!w)
        return false;
    out->minX = w->cellX - 1;
    out->minY = w->cellY - 2;
    out->maxX = w->cellX + 2;
    out->maxY = w->cellY + 1;
    return true;
}
