// The office floor as data: the walk grid of 300 x 300 cells (3 world units
// a cell), the office types a scenario chooses, and the layout files that
// put the walls of the main office and of the offsite offices into the grid.
#pragma once
#include <cstdint>

enum {
    OFFICE_GRID_SIZE = 300,
    OFFICE_CELL_UNITS = 3,
    MAX_OFFSITE_OFFICES = 4,
    OFFSITE_BOUNDARY_X = 240,    // world x from which the offsite offices stand
    OFFICE_SITE_COUNT = MAX_OFFSITE_OFFICES + 1,   // site 0 is the main office

    // Wall plane bits.
    GRID_WALL_LOW_Y = 1,        // '_': a wall between y - 1 and y
    GRID_WALL_LOW_X = 2,        // '|': a wall between x - 1 and x

    // Object plane values.
    GRID_BLOCKED = 1,
    GRID_SHAPE_MASK = 0xfff,
    GRID_USE_NORTH = 0x1000,
    GRID_USE_SOUTH = 0x2000,
    GRID_USE_EAST = 0x4000,
    GRID_USE_WEST = 0x8000,
    GRID_DOOR_NORTH = 0x100000,
    GRID_DOOR_SOUTH = 0x200000,
    GRID_DOOR_EAST = 0x400000,
    GRID_DOOR_WEST = 0x800000,
    GRID_DOORWAY_X = 0x1000000,  // a door in a '|' wall
    GRID_DOORWAY_Y = 0x2000000,  // a door in a '_' wall

    // Main office types (ORGANIZATION "MainOfficeVersion:").
    MAIN_OFFICE_MS3A = 0,
    MAIN_OFFICE_MS3B = 1,
    MAIN_OFFICE_LARGE = 2,
    MAIN_OFFICE_SMALL = 3,
    MAIN_OFFICE_SMALLB = 4,

    // Offsite office kinds ("OffsiteOfficeVersion:").
    OFFSITE_HOME = 1,
    OFFSITE_SMALL_OFFICE = 2,
    OFFSITE_WWW = 3,
    OFFSITE_SMALL = 4,
    OFFSITE_SMALLB = 5,
};

// The two planes, indexed x * 300 + y. Written only through
// OfficeGridSetWall and OfficeGridSetObject, which mark what a clear must undo.
struct OfficeGridRec {
    int32_t walls[OFFICE_GRID_SIZE * OFFICE_GRID_SIZE];
    int32_t objects[OFFICE_GRID_SIZE * OFFICE_GRID_SIZE];
};
extern OfficeGridRec OfficeGrid;

// Site bounds in world units: x from minX to maxX; minZ is the larger z
// value and maxZ the smaller one.
struct OfficeSiteBounds {
    int32_t minX, maxX, minZ, maxZ;
};

// The offices the scenario selected and what the build found in their files.
struct OfficeTypeRec {
    int32_t mainOffice;                          // MAIN_OFFICE_*, 2 by default
    uint8_t ms3b;                                // the MS3B office was chosen
    int32_t offsiteCount;                        // selected offsite offices
    int32_t offsiteKind[MAX_OFFSITE_OFFICES];    // OFFSITE_*, 0 none
    // Per site (0 main, i + 1 offsite office i): the band of world z the
    // site occupies (top the larger value), its active flag and its bounds.
    int32_t bandTop[OFFICE_SITE_COUNT];
    int32_t bandBottom[OFFICE_SITE_COUNT];
    uint8_t active[OFFICE_SITE_COUNT];
    OfficeSiteBounds site[OFFICE_SITE_COUNT];
    int32_t mainExtentX;                         // main office's extent along x (world)
    int32_t centreX, centreY;                    // the building's centre cell
    int32_t layout[4];                           // the main layout's A (top row), B, C, D
    int32_t buildingEntity;                      // the main building's entity, -1 none
};
extern OfficeTypeRec OfficeType;

inline int OfficeGridIndex(int x, int y) { return x * OFFICE_GRID_SIZE + y; }
inline bool OfficeCellInGrid(int x, int y)
{
    return x >= 0 && y >= 0 && x < OFFICE_GRID_SIZE && y < OFFICE_GRID_SIZE;
}
// Both planes' words of a cell; 0 (walls) or GRID_BLOCKED (objects) for a
// cell outside the grid.
int32_t OfficeGridWall(int x, int y);
int32_t OfficeGridObject(int x, int y);
// Writes a cell; a cell outside the grid is ignored.
void OfficeGridSetWall(int x, int y, int32_t value);
void OfficeGridSetObject(int x, int y, int32_t value);
// Both planes to 0 (every scenario load): only the parts written since the
// last clear are written.
void OfficeGridClear();
// Takes bits out of every object word from low to high (both included).
void OfficeGridClearObjectBits(int32_t low, int32_t high, int32_t bits);

// World position to cell: trunc(world / 3 + 0.5); cell to world: (cell + 0.48) * 3.
int WorldToCell(float world);
float CellToWorld(int cell);

// The office types back to their start: the large main office, no offsite office.
void OfficeTypeReset();
// Adds the next offsite office of the kind (ignored beyond four offices).
void OfficeTypeAddOffsite(int kind);

// Builds the floor of the selected offices centred on the cell: reads the
// main layout file for the main office type and each offsite office's
// layout file (found in the working folder, without regard to case) into
// the walk grid and records the sites.  The building's model and furniture
// are the office world's.
void BuildOffice(int shapeId, int cellX, int cellY);

// Reads one layout file into the grid; offsite offices shift their rows by
// 30 x office and have no blocked cells.  site is 0 for the main office,
// i + 1 for offsite office i.  Returns false when the file is missing or
// has no 'D' record (nothing is read then).
bool ReadOfficeLayout(const char *fileName, int site, int kind);

// Angles: into 0..2pi; the facing quadrant 0 north, 1 east (90 degrees),
// 2 south, 3 west and its opposite.
float NormalizeAngle(float angle);
void FacingQuadrant(float angle, int *quadrant, int *opposite);
