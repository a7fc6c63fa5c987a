// The walk grid and the office layout files.
#include "office/office_layout.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/debug.h"
#include "engine/gfx.h"
#include "office/entity.h"
#include "office/entity_list.h"
#include "office/shape_table.h"
#include "platform/plat_file.h"
#include "base/fatal.h"

OfficeGridRec OfficeGrid;
OfficeTypeRec OfficeType;

// The pieces of each plane (OFFICE_GRID_PIECE words) written since the last
// clear. The grid lies in zero pages until it is first written, so a clear
// writes only the pieces marked: a page never written is never touched.
enum {
    OFFICE_GRID_PIECE = 1024,
    OFFICE_GRID_PIECES = (OFFICE_GRID_SIZE * OFFICE_GRID_SIZE + OFFICE_GRID_PIECE - 1) / OFFICE_GRID_PIECE,
};
static uint8_t wallPieces[OFFICE_GRID_PIECES];
static uint8_t objectPieces[OFFICE_GRID_PIECES];

static const float TWO_PI = 6.2831853f;

int32_t OfficeGridWall(int x, int y)
{
    return OfficeCellInGrid(x, y) ? OfficeGrid.walls[OfficeGridIndex(x, y)] : 0;
}

int32_t OfficeGridObject(int x, int y)
{
    return OfficeCellInGrid(x, y) ? OfficeGrid.objects[OfficeGridIndex(x, y)] : GRID_BLOCKED;
}

void OfficeGridSetWall(int x, int y, int32_t value)
{
    if (!OfficeCellInGrid(x, y))
        return;
    int index = OfficeGridIndex(x, y);
    OfficeGrid.walls[index] = value;
    wallPieces[index / OFFICE_GRID_PIECE] = 1;
}

void OfficeGridSetObject(int x, int y, int32_t value)
{
    if (!OfficeCellInGrid(x, y))
        return;
    int index = OfficeGridIndex(x, y);
    OfficeGrid.objects[index] = value;
    objectPieces[index / OFFICE_GRID_PIECE] = 1;
}

// The words of a piece, the last piece short.
static int PieceWords(int piece)
{
    int from = piece * OFFICE_GRID_PIECE, to = from + OFFICE_GRID_PIECE;
    return (to < OFFICE_GRID_SIZE * OFFICE_GRID_SIZE ? to : OFFICE_GRID_SIZE * OFFICE_GRID_SIZE) - from;
}

static void ClearPieces(int32_t *plane, uint8_t *pieces)
{
    for (int p = 0; p < OFFICE_GRID_PIECES; p++)
        if (pieces[p]) {
            memset(plane + p * OFFICE_GRID_PIECE, 0, sizeof(int32_t) * (size_t)PieceWords(p));
            pieces[p] = 0;
        }
}

void OfficeGridClear()
{
    ClearPieces(OfficeGrid.walls, wallPieces);
    ClearPieces(OfficeGrid.objects, objectPieces);
}

void OfficeGridClearObjectBits(int32_t low, int32_t high, int32_t bits)
{
    for (int p = 0; p < OFFICE_GRID_PIECES; p++) {
        if (!objectPieces[p])
            continue;
        int32_t *word = OfficeGrid.objects + p * OFFICE_GRID_PIECE;
        for (int i = 0, n = PieceWords(p); i < n; i++)
            if (word[i] >= low && word[i] <= high)
                word[i] &= ~bits;
    }
}

int WorldToCell(float world)
{
    // Truncated towards zero, then kept on the grid: a point off the floor
    // belongs to the nearest edge cell.
    float cell = world / (float)OFFICE_CELL_UNITS + 0.5f;
    if (!(cell > 0))
        return 0;
    if (cell >= (float)(OFFICE_GRID_SIZE - 1))
        return OFFICE_GRID_SIZE - 1;
    return (int)cell;
}

float CellToWorld(int cell)
{
    return ((float)cell + 0.48f) * (float)OFFICE_CELL_UNITS;
}

void OfficeTypeReset()
{
    memset(&OfficeType, 0, sizeof OfficeType);
    OfficeType.mainOffice = MAIN_OFFICE_LARGE;
    OfficeType.active[0] = 1;
    OfficeType.buildingEntity = -1;
}

void OfficeTypeAddOffsite(int kind)
{
    if (OfficeType.offsiteCount >= MAX_OFFSITE_OFFICES) {
        debugPrint("BuildOffice: more than %d offsite offices, office type %d dropped\n",
                   MAX_OFFSITE_OFFICES, kind);
        return;
    }
    OfficeType.offsiteKind[OfficeType.offsiteCount++] = kind;
}

float NormalizeAngle(float angle)
{
    while (angle < 0)
        angle += TWO_PI;
    while (angle > TWO_PI)
        angle -= TWO_PI;
    return angle;
}

void FacingQuadrant(float angle, int *quadrant, int *opposite)
{
    float degrees = NormalizeAngle(angle) * 360.0f / TWO_PI;
    int q = 0;
    if (degrees > 85 && degrees < 95)
        q = 1;
    else if (degrees > 175 && degrees < 185)
        q = 2;
    else if (degrees > 265 && degrees < 275)
        q = 3;
    if (quadrant)
        *quadrant = q;
    if (opposite)
        *opposite = q + 2 <= 3 ? q + 2 : q - 2;
}

// A layout file's lines, read whole (CR dropped).
struct LayoutLines {
    char *text;
    char **lines;
    int count;
};

static bool LoadLines(const char *fileName, LayoutLines *out)
{
    out->text = nullptr;
    out->lines = nullptr;
    out->count = 0;
    FILE *f = PlatFileOpen(fileName, "rb");
    if (!f)
        return false;
    size_t cap = 4096, n = 0;
    char *text = (char *)malloc(cap);
    for (;;) {
        if (n + 1024 + 1 > cap) {
            cap *= 2;
            text = (char *)realloc(text, cap);
        }
        size_t got = fread(text + n, 1, 1024, f);
        n += got;
        if (got == 0)
            break;
    }
    fclose(f);
    text[n] = '\0';
    int lineCap = 64;
    char **lines = (char **)malloc(sizeof(char *) * (size_t)lineCap);
    int count = 0;
    char *p = text;
    while (*p) {
        if (count == lineCap) {
            lineCap *= 2;
            lines = (char **)realloc(lines, sizeof(char *) * (size_t)lineCap);
        }
        lines[count++] = p;
        char *e = strchr(p, '\n');
        char *next = e ? e + 1 : p + strlen(p);
        if (e)
            *e = '\0';
        size_t len = strlen(p);
        while (len > 0 && p[len - 1] == '\r')
            p[--len] = '\0';
        p = next;
    }
    out->text = text;
    out->lines = lines;
    out->count = count;
    return true;
}

static void FreeLines(LayoutLines *l)
{
    free(l->lines);
    free(l->text);
}

// The first 'D' record ("%c %d %d %d %d"); *next is the line after it.
static bool FindDRecord(const LayoutLines *l, int v[4], int *next)
{
    for (int i = 0; i < l->count; i++) {
        const char *p = l->lines[i];
        while (*p == ' ' || *p == '\t')
            p++;
        char letter;
        if (sscanf(p, "%c %d %d %d %d", &letter, &v[0], &v[1], &v[2], &v[3]) == 5 && letter == 'D') {
            *next = i + 1;
            return true;
        }
    }
    return false;
}

// The band of world z an offsite office occupies: fixed by its place in
// the row of offices, whether its layout file is there or not.
static void SetOffsiteBand(int site)
{
    int i = site - 1;
    OfficeSiteBounds *b = &OfficeType.site[site];
    b->minZ = 105 + 90 * i;
    b->maxZ = 15 + 90 * i;
    OfficeType.bandTop[site] = b->minZ;
    OfficeType.bandBottom[site] = b->maxZ;
    OfficeType.active[site] = 1;
}

[[noreturn]] static void BadLayout(const char *fileName, int line, const char *reason)
{
    static char text[512];
    snprintf(text, sizeof text, "Office: bad layout file: [%s] (line %d: %s)", fileName, line, reason);
    FatalError(text, "CreateOffice", 0);
}

bool ReadOfficeLayout(const char *fileName, int site, int kind)
{
    LayoutLines l;
    if (!LoadLines(fileName, &l)) {
        debugPrint("BuildOffice: layout file %s not found\n", fileName);
        return false;
    }
    int d[4];
    int line;
    if (!FindDRecord(&l, d, &line)) {
        FreeLines(&l);
        BadLayout(fileName, l.count, "no D record");
    }
    // the site keeps 5 cells of border inside the grid for its blocking
    if (d[1] < 6 || d[2] < 6 || d[0] > 293 || d[3] > 293 || d[0] < d[2] || d[3] < d[1]) {
        FreeLines(&l);
        BadLayout(fileName, line, "D record outside 6..293");
    }
    bool main = site == 0;
    int top = d[0], left = d[1], bottom = d[2], right = d[3];
    if (!main && kind == OFFSITE_SMALL) {
        left += 54;
        right += 54;
        top -= 21;
        bottom -= 21;
    }
    int shift = main ? 0 : 30 * (site - 1);
    if (main) {
        OfficeType.layout[0] = top;
        OfficeType.layout[1] = left;
        OfficeType.layout[2] = bottom;
        OfficeType.layout[3] = right;
        OfficeSiteBounds *b = &OfficeType.site[0];
        b->minX = left * 3 - 20;
        b->maxX = right * 3 + 20;
        b->minZ = top * 3 + 20;
        b->maxZ = bottom * 3 - 20;
        // everything from world x 240 on belongs to the offsite offices
        OfficeType.mainExtentX = OFFSITE_BOUNDARY_X;
    } else {
        OfficeSiteBounds *b = &OfficeType.site[site];
        b->minX = left * 3 - 5;
        b->maxX = right * 3 + 15;
        SetOffsiteBand(site);
    }

    // Rows from the top row down: the row number, one separator, then two
    // characters per cell.  A file that ends early or a short row ends the
    // program: the office would be built with holes.
    for (int y = top; y >= bottom; y--, line++) {
        if (line >= l.count) {
            FreeLines(&l);
            BadLayout(fileName, line + 1, "the file ends before its last row");
        }
        const char *p = l.lines[line];
        char *end;
        long rowNumber = strtol(p, &end, 10);
        if (end == p) {
            FreeLines(&l);
            BadLayout(fileName, line + 1, "a row without its row number");
        }
        if (main && rowNumber != y) {
            // a row left out or numbered wrong: the office would be built
            // shifted, and the file and line say where
            char reason[96];
            snprintf(reason, sizeof reason, "row %ld where row %d belongs", rowNumber, y);
            FreeLines(&l);
            BadLayout(fileName, line + 1, reason);
        }
        p = end;
        if (*p)
            p++;    // the separator
        if (strlen(p) < (size_t)(2 * (right - left + 1))) {
            FreeLines(&l);
            BadLayout(fileName, line + 1, "a row shorter than the site");
        }
        int gy = y + shift;
        for (int x = left; x <= right; x++) {
            char c1 = *p++;
            char c2 = *p++;
            int32_t wall = 0;
            if (c1 == '|')
                wall = GRID_WALL_LOW_X;
            if (c2 == '_')
                wall |= GRID_WALL_LOW_Y;
            OfficeGridSetWall(x, gy, wall);
            if (main) {
                if (c2 == 'X')
                    OfficeGridSetObject(x, gy, GRID_BLOCKED);
            } else {
                OfficeGridSetObject(x, gy, 0);
            }
        }
    }
    FreeLines(&l);
    return true;
}

static const char *MainLayoutFile(int type)
{
    switch (type) {
    case MAIN_OFFICE_MS3A: return "ms3office.txt";
    case MAIN_OFFICE_MS3B: return "ms3base.txt";
    case MAIN_OFFICE_SMALL:
    case MAIN_OFFICE_SMALLB: return "smalloffice.txt";
    default: return "mainoffice.txt";
    }
}

static const char *OffsiteLayoutFile(int kind)
{
    switch (kind) {
    case OFFSITE_HOME: return "homeoffice.txt";
    case OFFSITE_SMALL_OFFICE:
    case OFFSITE_WWW: return "workoffice.txt";
    case OFFSITE_SMALL:
    case OFFSITE_SMALLB: return "smalloffice.txt";
    default: return nullptr;
    }
}

// Everything outside the main site is blocked (row 0 and column 0 stay).
static void BlockOutsideMainSite()
{
    int top = OfficeType.layout[0], left = OfficeType.layout[1];
    int bottom = OfficeType.layout[2], right = OfficeType.layout[3];
    for (int y = 0; y < OFFICE_GRID_SIZE; y++) {
        for (int x = right + 5; x < OFFICE_GRID_SIZE; x++)
            OfficeGridSetObject(x, y, GRID_BLOCKED);
        for (int x = 1; x <= left - 5; x++)
            OfficeGridSetObject(x, y, GRID_BLOCKED);
    }
    for (int x = left - 5; x <= right + 5; x++) {
        if (top + 5 < OFFICE_GRID_SIZE - 1)
            for (int y = top + 6; y < OFFICE_GRID_SIZE; y++)
                OfficeGridSetObject(x, y, GRID_BLOCKED);
        for (int y = 1; y <= bottom - 5; y++)
            OfficeGridSetObject(x, y, GRID_BLOCKED);
    }
}

// The layout of the office or a missing one: fatal with a graphics device
// (the office would stand without walls), a debug line without.
static bool ReadLayoutOrEnd(const char *file, int site, int kind)
{
    if (ReadOfficeLayout(file, site, kind))
        return true;
    if (gfxDevice)
        BadLayout(file, 0, "not found");
    return false;
}

void BuildOffice(int shapeId, int cellX, int cellY)
{
    ShapeTableResetNames();
    OfficeType.centreX = cellX;
    OfficeType.centreY = cellY;
    OfficeType.ms3b = OfficeType.mainOffice == MAIN_OFFICE_MS3B;
    OfficeType.mainExtentX = OFFSITE_BOUNDARY_X;

    // The building entity: the MS3A, MS3B and small buildings stand 1.5
    // units off the centre cell, the large one (or the given shape) 4.6
    // west and 1.45 north.
    float wx = CellToWorld(cellX), wz = CellToWorld(cellY);
    int shape = shapeId;
    switch (OfficeType.mainOffice) {
    case MAIN_OFFICE_MS3A: shape = 19; break;
    case MAIN_OFFICE_MS3B: shape = 20; break;
    case MAIN_OFFICE_SMALL: shape = 18; break;
    case MAIN_OFFICE_SMALLB:
        shape = 18;
        ShapeTableSetName(18, "office3b.htb");
        break;
    default: break;
    }
    if (shape == 18 || shape == 19 || shape == 20) {
        wx -= 1.5f;
        wz -= 1.5f;
    } else {
        wx += -1.6f - 3.0f;
        wz += -1.55f + 3.0f;
    }
    Entity *building = CreateEntity(shape, wx, 0, wz, -3.1415927f / 2, 0, 0);
    OfficeType.buildingEntity = building ? building->id : -1;

    if (ReadLayoutOrEnd(MainLayoutFile(OfficeType.mainOffice), 0, 0))
        BlockOutsideMainSite();

    for (int i = 0; i < OfficeType.offsiteCount; i++) {
        const char *file = OffsiteLayoutFile(OfficeType.offsiteKind[i]);
        if (!file)
            break;
        SetOffsiteBand(i + 1);
        ReadLayoutOrEnd(file, i + 1, OfficeType.offsiteKind[i]);
    }
}
