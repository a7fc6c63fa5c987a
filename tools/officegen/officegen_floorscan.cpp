// Each building is stood where the game stands it (the main office of every
// version, each kind of offsite office beside the large one), scanned with
// the floor-plan tool's rays into "officeX.txt", and the walls found are
// compared with the walls of its layout file.  The scan writes a '_' wall of
// cell (x, y) at row y, column x and a '|' wall at row x, column y; an
// offsite building stands away from its layout's cells, so both sets are
// compared after moving the scan onto the layout's lowest corner.
#include "officegen_floorscan.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "office/entity.h"
#include "office/entity_list.h"
#include "office/floor_scan.h"
#include "office/office_furnishing.h"
#include "office/office_layout.h"
#include "office/shape_table.h"
#include "platform/plat_file.h"

namespace {

using Cells = std::set<std::pair<int, int>>;   // (x, y)

struct Walls {
    Cells low;    // '_'
    Cells side;   // '|'
};

// A layout file's walls: "D A B C D", then rows "y " of two characters a cell.
bool ReadLayoutWalls(const char *file, Walls *w)
{
    std::ifstream in(file);
    std::string line;
    int a = 0, b = 0, c = 0, d = 0;
    bool header = false;
    while (std::getline(in, line)) {
        if (line.compare(0, 2, "//") == 0 || line.empty())
            continue;
        if (!header) {
            if (sscanf(line.c_str(), "D %d %d %d %d", &a, &b, &c, &d) != 4)
                return false;
            header = true;
            continue;
        }
        int y = 0, skip = 0;
        if (sscanf(line.c_str(), "%d %n", &y, &skip) < 1)
            continue;
        for (size_t i = (size_t)skip; i < line.size(); i += 2) {
            int x = b + (int)(i - (size_t)skip) / 2;
            if (line[i] == '|')
                w->side.insert({x, y});
            if (i + 1 < line.size() && line[i + 1] == '_')
                w->low.insert({x, y});
        }
    }
    return header;
}

// The scanned plan: rows "%3d>" of two characters a column from the
// smallest column on.
bool ReadScan(const char *file, Walls *w)
{
    std::ifstream in(file);
    std::string line;
    int maxRow = 0, minCol = 0, minRow = 0, maxCol = 0;
    if (!std::getline(in, line) || sscanf(line.c_str(), "D %d %d %d %d", &maxRow, &minCol, &minRow, &maxCol) != 4)
        return false;
    while (std::getline(in, line)) {
        size_t gt = line.find('>');
        if (gt == std::string::npos)
            continue;
        int row = atoi(line.c_str());
        for (size_t i = gt + 1; i < line.size(); i += 2) {
            int col = minCol + (int)(i - gt - 1) / 2;
            if (line[i] == '|')
                w->side.insert({row, col});   // row is the wall's x
            if (i + 1 < line.size() && line[i + 1] == '_')
                w->low.insert({col, row});
        }
    }
    return true;
}

std::pair<int, int> LowCorner(const Walls &w)
{
    int x = 1 << 30, y = 1 << 30;
    for (const Cells *s : {&w.low, &w.side})
        for (const auto &c : *s) {
            x = c.first < x ? c.first : x;
            y = c.second < y ? c.second : y;
        }
    return {x, y};
}

Cells Moved(const Cells &s, int dx, int dy)
{
    Cells out;
    for (const auto &c : s)
        out.insert({c.first + dx, c.second + dy});
    return out;
}

const char *LayoutOf(const char *model)
{
    static const char *table[][2] = {{"mainoffice1.htb", "mainoffice.txt"}, {"office5.htb", "ms3office.txt"},
                                     {"office6.htb", "ms3base.txt"},        {"smalloffice.htb", "smalloffice.txt"},
                                     {"office3b.htb", "smalloffice.txt"},   {"homeoffice.htb", "homeoffice.txt"},
                                     {"homeoffice2.htb", "workoffice.txt"}, {"homeoffice3.htb", "workoffice.txt"}};
    for (const auto &row : table)
        if (strcmp(row[0], model) == 0)
            return row[1];
    return nullptr;
}

// Which walls of the layout the scan lacks and which it adds, after the
// scan is moved onto the layout's lowest corner.
void CountMismatches(const Walls &want, const Walls &found, int *missing, int *extra)
{
    auto a = LowCorner(want), b = LowCorner(found);
    int dx = a.first - b.first, dy = a.second - b.second;
    Cells low = Moved(found.low, dx, dy), side = Moved(found.side, dx, dy);
    *missing = *extra = 0;
    for (const auto &p : {std::make_pair(&want.low, &low), std::make_pair(&want.side, &side)}) {
        for (const auto &c : *p.first)
            *missing += p.second->count(c) ? 0 : 1;
        for (const auto &c : *p.second)
            *extra += p.first->count(c) ? 0 : 1;
    }
}

// The floor-plan tool writes "officeX.txt" where the process stands.  The
// scan is made in a folder of its own and read back from there, so the game
// folder being checked is never written to: a copy of that folder taken
// meanwhile (as the tests take one) never meets a half-written scan, and a
// file of that name the folder holds stays as it was.
bool ScanAside(int shape, Walls *found)
{
    char home[4096];
    if (!PlatGetCwd(home, sizeof home))
        return false;
    std::error_code err;
    std::filesystem::path tmp = std::filesystem::temp_directory_path(err);
    std::string pattern = (err ? std::filesystem::path("/tmp") : tmp).string() + "/officegen-scan-XXXXXX";
    std::vector<char> folder(pattern.begin(), pattern.end());
    folder.push_back('\0');
    if (!mkdtemp(folder.data())) {
        fprintf(stderr, "officegen: no folder for the floor scan: %s\n", strerror(errno));
        return false;
    }
    bool read = false;
    if (PlatChdir(folder.data())) {
        ScanFloorplan(shape);
        read = ReadScan("officeX.txt", found);
        remove("officeX.txt");
        if (!PlatChdir(home)) {
            fprintf(stderr, "officegen: cannot return to %s\n", home);
            read = false;
        }
    }
    rmdir(folder.data());
    return read;
}

// The office of a main version (with one offsite office of a kind, 0
// none) built as the game builds it; the building of the shape scanned.
bool ScanOne(int version, int offsiteKind, bool offsite, int *problems)
{
    OfficeTypeReset();
    OfficeGridClear();
    ResetEntityList();
    OfficeType.mainOffice = version;
    OfficeType.offsiteCount = offsiteKind ? 1 : 0;
    OfficeType.offsiteKind[0] = offsiteKind;
    BuildOffice(17, 45, 41);
    FurnishOffice();
    LoadOfficeModel();
    const Entity *building = nullptr;
    for (Entity *e = EntityListFirst(); e; e = EntityListNext(e))
        if (e->instance && (offsite ? e->shape == 64 : e->shape >= 17 && e->shape <= 20))
            building = e;
    if (!building) {
        fprintf(stderr, "officegen: office %d/%d: no building to scan\n", version, offsiteKind);
        ++*problems;
        return false;
    }
    const char *model = ShapeTable[building->shape].modelFile;
    const char *layout = LayoutOf(model);
    Walls want, found;
    if (!layout || !ReadLayoutWalls(layout, &want)) {
        fprintf(stderr, "officegen: %s: no layout to compare with\n", model);
        ++*problems;
        return false;
    }
    bool read = ScanAside(building->shape, &found);
    if (!read || (found.low.empty() && found.side.empty())) {
        fprintf(stderr, "officegen: %s: the scan found no wall\n", model);
        ++*problems;
        return false;
    }
    int missing = 0, extra = 0;
    CountMismatches(want, found, &missing, &extra);
    if (missing || extra) {
        // a building's sliding door panels stand shut in their doorways and
        // scan as walls the layout leaves open: only missing walls count there
        bool panels = building->state != nullptr && missing == 0;
        fprintf(stderr, "officegen: %s: the scan differs from %s: %d walls missing, %d extra%s\n", model, layout,
                missing, extra, panels ? " (its shut door panels)" : "");
        if (panels)
            return true;
        ++*problems;
        return false;
    }
    return true;
}

}  // namespace

int CheckFloorScans()
{
    int problems = 0, matched = 0;
    for (int version : {MAIN_OFFICE_LARGE, MAIN_OFFICE_MS3A, MAIN_OFFICE_MS3B, MAIN_OFFICE_SMALL, MAIN_OFFICE_SMALLB})
        matched += ScanOne(version, 0, false, &problems) ? 1 : 0;
    for (int kind : {OFFSITE_HOME, OFFSITE_SMALL_OFFICE, OFFSITE_WWW})
        matched += ScanOne(MAIN_OFFICE_LARGE, kind, true, &problems) ? 1 : 0;
    if (problems == 0)
        printf("floor scans of %d buildings match their layouts\n", matched);
    return problems;
}

int CompareScanWalls(const char *layout, const char *scan)
{
    Walls want, found;
    if (!ReadLayoutWalls(layout, &want)) {
        fprintf(stderr, "officegen: %s is not a layout\n", layout);
        return 2;
    }
    if (!ReadScan(scan, &found) || (found.low.empty() && found.side.empty())) {
        fprintf(stderr, "officegen: %s holds no scanned wall\n", scan);
        return 2;
    }
    int missing = 0, extra = 0;
    CountMismatches(want, found, &missing, &extra);
    if (missing) {
        printf("%s lacks %d walls of %s (%d extra)\n", scan, missing, layout, extra);
        return 1;
    }
    if (extra)
        printf("%s has the walls of %s and %d more (shut door panels)\n", scan, layout, extra);
    else
        printf("%s has the walls of %s\n", scan, layout);
    return 0;
}
