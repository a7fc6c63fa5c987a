// Footprints, use cells and the marks of workdesks, cubes and doorways on
// the walk grid.  Every read and write is clipped to the grid.
#include "office/office_footprint.h"

#include <cstring>

#include "engine/gfx_model.h"
#include "model/zones.h"
#include "office/entity.h"
#include "office/office_layout.h"
#include "office/shape_table.h"

// Turns an object's position and facing into cell ranges, then tests or stamps those ranges on the
// shared walk grid, which keeps an object value and wall bits per cell. FootprintRect does the
// geometry for both FootprintIsBlocked and MarkFootprint, so test and stamp cover the same cells.
// The test has to come before the stamp, because an object's own nonzero shape id would block it.
// Doorway marks read walls and objects, so those must already be in place. The computer places are
// separate: they change a model tree, not the grid.
void FootprintRect(const Entity *entity, FootprintCells *rect, UseCell *use)
{
    const ShapeDef *row = ShapeTableRow(entity->shape);
    int w = row ? row->footprintW : 1, h = row ? row->footprintH : 1;
    int cx = WorldToCell(entity->position[0]), cy = WorldToCell(entity->position[2]);
    int q, opposite;
    FacingQuadrant(entity->rotation[0], &q, &opposite);
    // Facings 1 and 3 are quarter turns, so width and depth swap.
    int nx = (q == 0 || q == 2) ? w : h;
    int ny = (q == 0 || q == 2) ? h : w;
    auto span = [](int c, int n, int32_t *lo, int32_t *hi) {
        if (n % 2 == 0) {
            *lo = c - n / 2;
            *hi = c + n / 2 - 1;
        } else {
            *lo = c - (n - 1) / 2;
            *hi = c + (n - 1) / 2;
        }
    };
    // An even size puts its extra cell on the low side: 4 cells about 10 cover 8..11, while 3
    // cover 9..11.
    span(cx, nx, &rect->minX, &rect->maxX);
    span(cy, ny, &rect->minY, &rect->maxY);
    if (!use)
        return;
    // Cleared before the shape test, so shapes without a use cell return value 0, which
    // MarkFootprint checks.
    use->x = use->y = use->value = 0;
    int id = entity->shape;
    if (id != 3 && id != 10 && id != 16 && id != 26 && id != 41 && id != 50 && id != 58 && id != 60)
        return;
    bool seat = id == 26 || id == 41;
    int rule = q;
    if (id == 26)
        rule = (q + 3) % 4;   // a chair faces across its seat: north takes the west rule
    switch (rule) {
    case 1:
        *use = {rect->maxX + 1, rect->minY, seat ? 0x44000 : GRID_USE_EAST};
        break;
    case 3:
        *use = {rect->minX - 1, rect->minY, seat ? 0x88000 : GRID_USE_WEST};
        break;
    case 2:
        *use = {rect->maxX, rect->maxY - 1, seat ? 0x22000 : GRID_USE_SOUTH};
        break;
    default:
        *use = {rect->maxX, rect->minY + 1, seat ? 0x11000 : GRID_USE_NORTH};
        break;
    }
}

bool FootprintIsBlocked(const Entity *entity)
{
    FootprintCells r;
    FootprintRect(entity, &r, nullptr);
    for (int x = r.minX; x <= r.maxX; x++)
        for (int y = r.minY; y <= r.maxY; y++) {
            if (!OfficeCellInGrid(x, y) || OfficeGridObject(x, y) != 0)
                return true;
            int32_t wall = OfficeGridWall(x, y);
            // A wall bit sits on its cell's low edge, so on the first column it only borders the
            // footprint. With x 4..6, walls on 5 and 6 block, one on 4 does not.
            if (x != r.minX && (wall & GRID_WALL_LOW_X))
                return true;
            if (y != r.minY && (wall & GRID_WALL_LOW_Y))
                return true;
        }
    return false;
}

void MarkFootprint(const Entity *entity)
{
    FootprintCells r;
    UseCell use;
    FootprintRect(entity, &r, &use);
    for (int x = r.minX; x <= r.maxX; x++)
        for (int y = r.minY; y <= r.maxY; y++)
            OfficeGridSetObject(x, y, entity->shape);
    // Written last: with rules 0 and 2 the use cell can lie inside a deeper footprint, where its
    // value has to replace the shape id.
    if (use.value)
        OfficeGridSetObject(use.x, use.y, use.value);
}

void MarkWorkdesk(int x, int y, float facing)
{
    // An L of five cells, turned a quarter per facing by the index swaps below. Facing 0 puts its
    // corner at (x+1, y+1), facing 1 at (x+1, y-1); the other four cells keep their values.
    static const int P[3][3] = {{1, 0, 0}, {1, 0, 0}, {1, 1, 1}};
    int q, o;
    FacingQuadrant(facing, &q, &o);
    for (int k = 0; k < 3; k++)
        for (int j = 0; j < 3; j++) {
            int m;
            switch (q) {
            case 1: m = P[j][2 - k]; break;
            case 2: m = P[2 - k][2 - j]; break;
            case 3: m = P[2 - j][k]; break;
            default: m = P[k][j]; break;
            }
            if (m)
                OfficeGridSetObject(x - 1 + k, y + 1 - j, 6);
        }
}

void MarkCubeWalls(int x, int y, float facing)
{
    const int corners[4][2] = {{x - 2, y - 2}, {x - 2, y + 2}, {x + 2, y + 2}, {x + 2, y - 2}};
    int32_t kept[4];
    // Read before the loops, which write walls on three of these four corners; the entrance corner
    // gets its earlier value back at the end.
    for (int i = 0; i < 4; i++)
        kept[i] = OfficeGridWall(corners[i][0], corners[i][1]);
    for (int i = x - 1; i <= x + 1; i++)
        OfficeGridSetWall(i, y - 2, GRID_WALL_LOW_Y);
    for (int i = x - 2; i <= x + 1; i++)
        OfficeGridSetWall(i, y + 2, GRID_WALL_LOW_Y);
    for (int j = y - 2; j <= y + 1; j++) {
        OfficeGridSetWall(x - 2, j, GRID_WALL_LOW_X);
        OfficeGridSetWall(x + 2, j, GRID_WALL_LOW_X);
    }
    int q, o;
    FacingQuadrant(facing, &q, &o);
    int entrance = q == 1 ? 0 : q == 2 ? 1 : q == 3 ? 2 : 3;
    OfficeGridSetWall(corners[entrance][0], corners[entrance][1], kept[entrance]);
}

static void MarkFree(int x, int y, int32_t value)
{
    // Door marks go only on empty cells, so an object or an earlier mark stays.
    if (OfficeCellInGrid(x, y) && OfficeGridObject(x, y) == 0)
        OfficeGridSetObject(x, y, value);
}

void MarkDoorApproach(int x, int y, int code)
{
    Zone *zone = ZoneAtPosition(CellToWorld(x), 0, CellToWorld(y));
    if (!zone)
        return;
    if (ZoneGetId(zone) != ZoneGetMainId()) {
        // Walls belong to the cell on their high side, so a zone's far border is one past its last
        // cell: columns 4..9 have borders at x 4 and 10.
        if (code == GRID_DOORWAY_X && x != zone->ULC.x && x != zone->LRC.x + 1)
            return;
        if (code != GRID_DOORWAY_X && y != zone->LRC.y && y != zone->ULC.y + 1)
            return;
    }
    if (code == GRID_DOORWAY_X) {
        // The match is exact: a cell with further wall bits gets no marks. Each match marks the
        // cells on both sides of that wall.
        if (OfficeGridWall(x, y + 1) == GRID_WALL_LOW_X) {
            MarkFree(x - 1, y + 1, GRID_DOOR_EAST);
            MarkFree(x, y + 1, GRID_DOOR_WEST);
        }
        if (OfficeGridWall(x, y - 1) == GRID_WALL_LOW_X) {
            MarkFree(x - 1, y - 1, GRID_DOOR_EAST);
            MarkFree(x, y - 1, GRID_DOOR_WEST);
        }
    } else {
        if (OfficeGridWall(x - 1, y) == GRID_WALL_LOW_Y) {
            MarkFree(x - 1, y, GRID_DOOR_SOUTH);
            MarkFree(x - 1, y - 1, GRID_DOOR_NORTH);
        }
        if (OfficeGridWall(x + 1, y) == GRID_WALL_LOW_Y) {
            MarkFree(x + 1, y, GRID_DOOR_SOUTH);
            MarkFree(x + 1, y - 1, GRID_DOOR_NORTH);
        }
    }
}

void FindComputerNodes(HMLNode *node, const int32_t computerIds[9])
{
    if (!node)
        return;
    // Siblings are followed too, so passing a node also covers those after it, not just its own
    // subtree.
    FindComputerNodes(node->sibling, computerIds);
    FindComputerNodes(node->child, computerIds);
    int slot = -1;
    if (strcmp(node->name, "computer1") == 0 || strcmp(node->name, "screen_PASS1") == 0)
        slot = 0;
    else if (strncmp(node->name, "computer", 8) == 0 && node->name[8] >= '2' && node->name[8] <= '9' &&
             node->name[9] == '\0')
        slot = node->name[8] - '1';
    // "computer5" gives slot 4; "computer12" fails the end-of-name test, and unmatched nodes keep
    // their hidden flag.
    if (slot >= 0)
        node->hidden = computerIds[slot] == -1 ? 1 : 0;
}
