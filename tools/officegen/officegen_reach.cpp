// The reach check of officegen --check: each shipped scenario's office is
// furnished as the scenario furnishes it (desks with their side items,
// server racks, checkpoints), and from every desk's seat the walkers' own
// step cost must lead to the office's exit spots and to the door and queue
// cells of the scenario's zones, with no step of the cost that stands for
// a wall or an object in the way.
#include "officegen_reach.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <strings.h>
#include <dirent.h>
#include <string>
#include <vector>

#include "office/entity_list.h"
#include "office/office_layout.h"
#include "office/path_search.h"
#include "office/worker_behaviour.h"
#include "office/workspace_slots.h"
#include "office/workspace_table.h"

namespace {

// Turns the scenario files of the current folder into Scenario records, rebuilds the office for
// each one and floods the grid from each desk's seat, giving a map of reachable cells in which the
// goals are looked up. The office tables and the entity list are shared with the game's code, so
// they are reset before each scenario, and all its objects are placed before the first flood. A
// Cell is one goal, with the text that names it in a message.
struct Cell {
    int x, y;
    std::string what;
};

// The offices that have seats: layout, workspace list, office version and
// the scenario keyword value that picks it.
struct SeatedOffice {
    const char *layout;
    const char *list;
    int version;
    const char *versionName;
};
// versionName must equal the word after MainOfficeVersion: in a scenario file, letter case
// included.
const SeatedOffice kOffices[] = {{"mainoffice.txt", "workspacelist.txt", MAIN_OFFICE_LARGE, "large"}};

// A step costing this much or more counts as blocked; anything below is passable, however dear.
const float WALL_STEP = 1000.0f;

// "Key: N :end" on the line: N, else -1.
int KeyValue(const std::string &line, const char *key)
{
    // The key is found anywhere in the line and must carry its colon: "PosIndex: 12 :end" gives
    // 12. Callers test for >= 0, so a negative number in the file is treated like a missing key.
    size_t at = line.find(key);
    if (at == std::string::npos)
        return -1;
    int v = -1;
    return sscanf(line.c_str() + at + strlen(key), " %d", &v) == 1 ? v : -1;
}

struct Furnishing {
    int index, random1, random2;
    std::string type;
};

// A shipped scenario on this office version: its zones' door and queue
// cells and the workspaces it furnishes, as the game reads them.
struct Scenario {
    std::string name;
    std::vector<Cell> cells;
    std::vector<Furnishing> workspaces;
};

// Takes two passes over each file: the lines are kept while the version is looked for, and only a
// file of this office is then parsed, so the version line may stand anywhere in it.
std::vector<Scenario> ShippedScenarios(const SeatedOffice &office)
{
    std::vector<Scenario> out;
    DIR *dir = opendir(".");
    if (!dir)
        return out;
    std::vector<std::string> names;
    while (dirent *entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".sdf") == 0)
            names.push_back(name);
    }
    closedir(dir);
    // readdir gives no fixed order; sorting keeps the messages in the same order from run to run.
    std::sort(names.begin(), names.end());
    for (const std::string &name : names) {
        FILE *f = fopen(name.c_str(), "r");
        if (!f)
            continue;
        std::vector<std::string> lines;
        char buf[1024];
        bool ours = false;
        while (fgets(buf, sizeof buf, f)) {
            lines.push_back(buf);
            std::string &l = lines.back();
            size_t at = l.find("MainOfficeVersion:");
            if (at != std::string::npos) {
                char v[32] = "";
                // 18 is the length of "MainOfficeVersion:". If the key is on several lines, the
                // last one decides.
                ours = sscanf(l.c_str() + at + 18, " %31s", v) == 1 && strcmp(v, office.versionName) == 0;
            }
        }
        fclose(f);
        if (!ours)
            continue;
        Scenario sc;
        sc.name = name;
        // An X is held here until its Y line comes and is then cleared, so a Y with no X before it
        // adds no cell.
        int doorX = -1, queueX = -1;
        bool inWorkspace = false;
        Furnishing w{-1, 0, 0, "DESK"};
        for (const std::string &l : lines) {
            if (l.find("WORKSPACE:") != std::string::npos) {
                inWorkspace = true;
                // Each block starts from the defaults, so a value left out does not carry over
                // from the workspace before.
                w = {-1, 0, 0, "DESK"};
                continue;
            }
            if (inWorkspace) {
                if (KeyValue(l, "PosIndex:") >= 0)
                    w.index = KeyValue(l, "PosIndex:");
                if (KeyValue(l, "Random1:") >= 0)
                    w.random1 = KeyValue(l, "Random1:");
                if (KeyValue(l, "Random2:") >= 0)
                    w.random2 = KeyValue(l, "Random2:");
                size_t at = l.find("Type:");
                char t[32] = "";
                if (at != std::string::npos && sscanf(l.c_str() + at + 5, " %31s", t) == 1)
                    w.type = t;
                // Field lines can end in ":end" too, so the block closes only on a line made up of
                // nothing but white space and the characters of ":end"; "PosIndex: 3 :end" does
                // not close it.
                if (l.find(":end") != std::string::npos && l.find("PosIndex:") == std::string::npos &&
                    l.find("Random") == std::string::npos && l.find("Type:") == std::string::npos &&
                    l.find_first_not_of(" \t:end\r\n") == std::string::npos) {
                    if (w.index >= 0)
                        sc.workspaces.push_back(w);
                    inWorkspace = false;
                }
                continue;
            }
            if (KeyValue(l, "DoorGuardPosX:") >= 0)
                doorX = KeyValue(l, "DoorGuardPosX:");
            if (KeyValue(l, "DoorGuardPosY:") >= 0 && doorX >= 0) {
                sc.cells.push_back({doorX, KeyValue(l, "DoorGuardPosY:"), "door"});
                doorX = -1;
            }
            if (KeyValue(l, "UserQueuePosX:") >= 0)
                queueX = KeyValue(l, "UserQueuePosX:");
            if (KeyValue(l, "UserQueuePosY:") >= 0 && queueX >= 0) {
                sc.cells.push_back({queueX, KeyValue(l, "UserQueuePosY:"), "queue"});
                queueX = -1;
            }
        }
        out.push_back(sc);
    }
    return out;
}

// Every cell the walkers reach from the start without a wall's or a
// blocking object's step, over the whole grid.
std::vector<char> Reach(int x, int y)
{
    // One byte a cell at x * OFFICE_GRID_SIZE + y, the same index the caller uses to look goals
    // up. The start is used as an index unchecked, so it must lie in the grid.
    std::vector<char> seen((size_t)OFFICE_GRID_SIZE * OFFICE_GRID_SIZE, 0);
    std::vector<PathCell> todo = {{x, y}};
    seen[(size_t)x * OFFICE_GRID_SIZE + (size_t)y] = 1;
    while (!todo.empty()) {
        PathCell from = todo.back();
        todo.pop_back();
        for (int dx = -1; dx <= 1; dx++)
            for (int dy = -1; dy <= 1; dy++) {
                PathCell to = {from.x + dx, from.y + dy};
                if ((dx == 0 && dy == 0) || to.x < 0 || to.y < 0 || to.x >= OFFICE_GRID_SIZE - 1 ||
                    to.y >= OFFICE_GRID_SIZE - 1)
                    continue;
                char &s = seen[(size_t)to.x * OFFICE_GRID_SIZE + (size_t)to.y];
                // A blocked step leaves the cell unmarked, since it may still be entered from
                // another neighbour.
                if (s || PathStepCost(to, from) >= WALL_STEP)
                    continue;
                s = 1;
                todo.push_back(to);
            }
    }
    return seen;
}

} // namespace

int CheckSeatReach()
{
    int seats = 0, places = 0, scenarios = 0, bad = 0;
    for (const SeatedOffice &office : kOffices)
        for (const Scenario &sc : ShippedScenarios(office)) {
            scenarios++;
            ResetEntityList();
            OfficeTypeReset();
            OfficeType.mainOffice = office.version;
            OfficeGridClear();
            WorkspaceTableReset();
            if (!ReadOfficeLayout(office.layout, 0, 0)) {
                fprintf(stderr, "officegen: layout %s missing\n", office.layout);
                return 1;
            }
            ReadWorkspaceList(office.list);
            std::vector<Cell> goals = sc.cells;
            for (int i = 0; i < ExitSpotCount(); i++) {
                Cell c{0, 0, "exit spot " + std::to_string(i)};
                ExitSpotCell(i, &c.x, &c.y);
                goals.push_back(c);
            }
            std::vector<int> desks;
            for (const Furnishing &f : sc.workspaces) {
                Workspace w;
                if (!GetWorkspace(f.index, &w))
                    continue;
                // Letter case does not matter here, and a type that is neither SERVER nor
                // CHECKPOINT is built as a desk.
                if (strcasecmp(f.type.c_str(), "SERVER") == 0) {
                    CreateServerRack(f.index, w.facing, w.cellX, w.cellY);
                } else if (strcasecmp(f.type.c_str(), "CHECKPOINT") == 0) {
                    CreateCheckpoint(f.index);
                } else {
                    CreateDesk(f.index, w.facing, w.cellX, w.cellY, f.random1, f.random2);
                    desks.push_back(f.index);
                }
            }
            // This is a loop of its own because an object placed later may stand in the way of an
            // earlier desk.
            for (int i : desks) {
                Workspace seat;
                if (!GetWorkspaceSeat(i, &seat))
                    continue;
                seats++;
                // One flood answers for all the goals of a seat: 10 seats and 6 goals take 10
                // floods and add 60 to places.
                std::vector<char> reach = Reach(seat.cellX, seat.cellY);
                for (const Cell &g : goals) {
                    places++;
                    // The bounds tests come first to keep the index inside the array; a goal
                    // outside the grid is passed over and not counted as blocked.
                    if (g.x < 0 || g.y < 0 || g.x >= OFFICE_GRID_SIZE || g.y >= OFFICE_GRID_SIZE ||
                        reach[(size_t)g.x * OFFICE_GRID_SIZE + (size_t)g.y])
                        continue;
                    // Only the first 20 are printed (bad from 0 to 19), but the count goes on.
                    if (bad++ < 20)
                        fprintf(stderr,
                                "officegen: %s: workspace %d (seat %d %d) cannot reach the %s at (%d %d) "
                                "without crossing a wall or an object\n",
                                sc.name.c_str(), i, seat.cellX, seat.cellY, g.what.c_str(), g.x, g.y);
                }
            }
        }
    ResetEntityList();
    if (bad) {
        printf("seat reach: %d scenarios, %d seat-to-place ways, %d blocked\n", scenarios, places, bad);
        return 1;
    }
    printf("seat reach: %d scenarios, %d seat-to-place ways, none blocked\n", scenarios, places);
    return 0;
}
