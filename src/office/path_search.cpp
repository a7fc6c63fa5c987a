// The time-sliced A* search, the walking cost and the line tests.
//
// Nodes live in one array of grid size, stamped with the search they
// belong to, so that a node is found by its cell at once. The open list is
// a binary heap ordered by (f, insertion number): among equal f the node
// inserted first comes first, and a node that is moved or reopened takes a
// new number, as if it had been inserted afresh.
#include "office/path_search.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/enterprise.h"
#include "model/user.h"
#include "office/character_walk.h"
#include "office/characters.h"
#include "office/office_layout.h"
#include "platform/plat_timer.h"
#include "base/fatal.h"

// Runs an A* search that can stop when its work budget is spent and go on in a later call, and
// answers questions about walls, objects and characters on the office grid. PathSearch keeps one
// search at a time in shared static storage, so a request either starts it, continues it, replaces
// it or is told that it is busy. Each pass pops the cheapest open cell, prices its eight
// neighbours through the cost callback, and links them by parent until the goal is popped and
// WritePath follows the links back. PathStepCost is such a callback, while the cell and line tests
// read the grid directly without touching the search.
PathStatsRec PathStats;

namespace {
// Searches begun, cells expanded and milliseconds spent since the stats
// overlay last took them.
struct {
    int searches, nodes;
    float ms;
} overlayCounters = {0, 0, 0};
}  // namespace

// Reading also clears, so a second reader would get only what was added since the first one.
void TakePathOverlayCounters(int *searches, int *nodes, float *ms)
{
    *searches = overlayCounters.searches;
    *nodes = overlayCounters.nodes;
    *ms = overlayCounters.ms;
    overlayCounters.searches = overlayCounters.nodes = 0;
    overlayCounters.ms = 0;
}

namespace {

enum { GRID = OFFICE_GRID_SIZE, NODE_COUNT = GRID * GRID };

// The fields mean something only while stamp equals the store's stamp; otherwise they are left
// over from an older search and are overwritten on first contact.
struct SearchNode {
    int32_t parent;     // node index, -1 for the start
    float g, h;
    uint32_t seq;       // insertion number on the open list
    int32_t heapPos;    // -1 when not on the open list
    uint32_t stamp;     // the search the node belongs to
    uint8_t onOpen;
};

// The state that must survive between two calls of a suspended search: the request itself, to
// recognise it again, and the open heap of node indices.
struct SearchStore {
    bool exists;        // a search holds nodes
    bool suspended;
    uint32_t stamp;
    uint32_t nextSeq;
    PathCell start, goal;
    int xMin, yMax, xMax, yMin;
    PathCostFn costFn;
    int owner;
    int32_t heap[NODE_COUNT];
    int32_t heapSize;
};

SearchNode nodes[NODE_COUNT];
SearchStore store;
// -1 leaves the caller's milliseconds in force.
int budgetOverride = -1;
bool budgetRead = false;

// Undone by n / GRID for x and n % GRID for y, which holds only while y is within 0 to GRID - 1.
inline int NodeIndex(int x, int y) { return x * GRID + y; }
inline bool InRect(int x, int y)
{
    return x >= store.xMin && x < store.xMax && y >= store.yMin && y < store.yMax;
}

// The insertion number settles equal f, so the order of expansion does not depend on how the heap
// happens to be laid out.
bool HeapLess(int32_t a, int32_t b)
{
    float fa = nodes[a].g + nodes[a].h, fb = nodes[b].g + nodes[b].h;
    if (fa != fb)
        return fa < fb;
    return nodes[a].seq < nodes[b].seq;
}

// Heap moves go through here so that heapPos stays true; OpenDecrease relies on it to find a node
// without searching.
void HeapSet(int pos, int32_t node)
{
    store.heap[pos] = node;
    nodes[node].heapPos = pos;
}

// Shifts larger parents down and writes the node once, where it finally belongs.
void HeapUp(int pos)
{
    int32_t node = store.heap[pos];
    while (pos > 0) {
        int parent = (pos - 1) / 2;
        if (!HeapLess(node, store.heap[parent]))
            break;
        HeapSet(pos, store.heap[parent]);
        pos = parent;
    }
    HeapSet(pos, node);
}

void HeapDown(int pos)
{
    int32_t node = store.heap[pos];
    for (;;) {
        int child = 2 * pos + 1;
        if (child >= store.heapSize)
            break;
        // The smaller child must move up, or it would end below its larger sibling.
        if (child + 1 < store.heapSize && HeapLess(store.heap[child + 1], store.heap[child]))
            child++;
        if (!HeapLess(store.heap[child], node))
            break;
        HeapSet(pos, store.heap[child]);
        pos = child;
    }
    HeapSet(pos, node);
}

// The node's g and h must be set before the call, because HeapUp compares them.
void OpenPush(int32_t node)
{
    nodes[node].seq = store.nextSeq++;
    nodes[node].onOpen = 1;
    HeapSet(store.heapSize++, node);
    HeapUp(store.heapSize - 1);
    PathStats.openCount++;
    PathStats.openPushes++;
}

// A node already on the open list got a smaller g: it moves to its new
// place as a fresh insertion.
void OpenDecrease(int32_t node)
{
    nodes[node].seq = store.nextSeq++;
    // A smaller g cannot raise f, so the node is only moved towards the root.
    HeapUp(nodes[node].heapPos);
}

// Needs a non-empty heap; PathSearch checks heapSize first.
int32_t OpenPop()
{
    int32_t top = store.heap[0];
    store.heapSize--;
    if (store.heapSize > 0) {
        // After the decrement heapSize indexes the old last entry, which fills the root and then
        // sinks.
        HeapSet(0, store.heap[store.heapSize]);
        HeapDown(0);
    }
    nodes[top].heapPos = -1;
    nodes[top].onOpen = 0;
    PathStats.openCount--;
    return top;
}

// The estimate h is the straight distance in cells: 3 across and 4 up give 5.
float Distance(int x, int y, PathCell goal)
{
    float dx = (float)(x - goal.x), dy = (float)(y - goal.y);
    return sqrtf(dx * dx + dy * dy);
}

float ElapsedMs(uint64_t since)
{
    return (float)(PlatGetPerformanceCounter() - since) * 1000.0f / (float)PlatGetPerformanceFrequency();
}

// The nodes are left as they are, since the next search's new stamp makes them stale. The push
// counters and last path figures also stay readable.
void ReleaseStore()
{
    store.exists = false;
    store.suspended = false;
    store.heapSize = 0;
    store.owner = PATH_NO_OWNER;
    PathStats.openCount = PathStats.closedCount = 0;
}

void ReadBudgetFromEnvironment()
{
    if (budgetRead)
        return;
    // Set before parsing, so even a missing or malformed value is looked up only once.
    budgetRead = true;
    const char *text = getenv("OV_PATH_BUDGET");
    if (!text || !*text)
        return;
    if (strcmp(text, "unlimited") == 0) {
        budgetOverride = PATH_BUDGET_UNLIMITED;
        return;
    }
    char *end = nullptr;
    long cells = strtol(text, &end, 10);
    // The whole text must be a number: "200" gives 200, while "200x" and "-5" leave the override
    // alone.
    if (end != text && *end == 0 && cells >= 0)
        budgetOverride = cells > PATH_BUDGET_UNLIMITED ? PATH_BUDGET_UNLIMITED : (int)cells;
}

void StartSearch(PathCell start, PathCell goal, int xMin, int yMax, int xMax, int yMin, PathCostFn costFn,
                 int owner)
{
    store.exists = true;
    store.suspended = false;
    // A new stamp disowns the nodes of earlier searches without clearing the array.
    store.stamp++;
    if (store.stamp == 0) {     // the stamps wrapped: forget every old node
        memset(nodes, 0, sizeof nodes);
        // 0 is skipped because cleared nodes carry it and would look as if they belonged to the
        // search.
        store.stamp = 1;
    }
    store.nextSeq = 0;
    store.start = start;
    store.goal = goal;
    store.xMin = xMin;
    store.yMax = yMax;
    store.xMax = xMax;
    store.yMin = yMin;
    store.costFn = costFn;
    store.owner = owner;
    store.heapSize = 0;
    PathStats.openCount = PathStats.closedCount = 0;
    PathStats.openPushes = PathStats.closedPushes = 0;

    int32_t n = NodeIndex(start.x, start.y);
    // The -1 parent is what ends the walk in WritePath.
    nodes[n].parent = -1;
    nodes[n].g = 0;
    nodes[n].h = Distance(start.x, start.y, goal);
    nodes[n].stamp = store.stamp;
    OpenPush(n);
}

// The budget is not compared, so it may differ from one slice to the next.
bool SameRequest(PathCell start, PathCell goal, int xMin, int yMax, int xMax, int yMin, PathCostFn costFn,
                 int owner)
{
    return store.owner == owner && store.start.x == start.x && store.start.y == start.y &&
           store.goal.x == goal.x && store.goal.y == goal.y && store.xMin == xMin && store.yMax == yMax &&
           store.xMax == xMax && store.yMin == yMin && store.costFn == costFn;
}

// A suspended search whose owner no longer waits for it (its character
// left the waiting mode, was removed or its user is gone) is dropped.
bool OwnerStillWaits(int owner)
{
    // An anonymous search has no character whose mode could be checked, so it is kept.
    if (owner == PATH_NO_OWNER)
        return true;
    if (owner < 0 || owner >= Enterprise.totalUsers || !Enterprise.users)
        return false;
    User *user = UserGetById(owner);
    if (!user || !user->exists || !user->character)
        return false;
    AnimState *anim = CharacterAnimState(user->character);
    // The owner's character must be in this mode before the next PathSearch call, even its own, or
    // the progress is dropped.
    return anim && anim->mode == ANIM_MODE_SEARCH_SUSPENDED;
}

int WritePath(int32_t goalNode, PathResult *out)
{
    int count = 0;
    for (int32_t n = goalNode; n >= 0; n = nodes[n].parent) {
        // Tested before writing: a path of exactly PATH_MAX_CELLS cells fits, and one more turns
        // the result into PATH_NONE.
        if (count == PATH_MAX_CELLS) {
            out->count = 0;
            out->cost = 0;
            return PATH_NONE;
        }
        out->cells[count].x = n / GRID;
        out->cells[count].y = n % GRID;
        count++;
    }
    out->count = count;
    out->cost = (int32_t)nodes[goalNode].g;
    PathStats.lastPathLength = count;
    // The goal has been popped but not counted as closed, so it is in neither count.
    PathStats.lastNodes = PathStats.openCount + PathStats.closedCount;
    return PATH_FOUND;
}

} // namespace

void PathSetBudgetOverride(int cells)
{
    // Marks the environment as read, so that a later first search cannot overwrite this value.
    budgetRead = true;
    budgetOverride = cells;
}

int PathBudgetOverride()
{
    // Makes the answer right even before the first search has run.
    ReadBudgetFromEnvironment();
    return budgetOverride;
}

bool PathSearchSuspended()
{
    return store.exists && store.suspended;
}

int PathSearchOwner()
{
    return store.exists ? store.owner : PATH_NO_OWNER;
}

void PathSearchAbandon(int owner)
{
    // Without a match nothing happens, so callers need not know whether they own a search.
    if (store.exists && store.owner == owner)
        ReleaseStore();
}

void PathSearchDestroyStore()
{
    ReleaseStore();
}

int PathSearch(PathCell start, PathCell goal, int xMin, int yMax, int xMax, int yMin, PathCostFn costFn,
               bool resume, float budgetMs, PathResult *out, int owner)
{
    ReadBudgetFromEnvironment();
    bool inside = start.x >= xMin && start.x < xMax && start.y >= yMin && start.y < yMax && goal.x >= xMin &&
                  goal.x < xMax && goal.y >= yMin && goal.y < yMax;
    // Cell coordinates index the node array directly, so a rectangle beyond the grid would reach
    // outside it.
    bool gridOk = start.x >= 0 && start.y >= 0 && goal.x >= 0 && goal.y >= 0 && xMax <= GRID && yMax <= GRID &&
                  xMin >= 0 && yMin >= 0;

    if (store.exists) {
        // Checked first, so that a search nobody waits for cannot keep other callers at PATH_BUSY.
        if (!OwnerStillWaits(store.owner))
            ReleaseStore();
        else if (!SameRequest(start, goal, xMin, yMax, xMax, yMin, costFn, owner)) {
            if (owner != PATH_NO_OWNER && store.owner == owner)
                ReleaseStore();     // the owner asks for something else now
            else
                return PATH_BUSY;
        } else if (!resume && owner == PATH_NO_OWNER)
            return PATH_BUSY;       // an anonymous caller cannot tell its own search from another's
    }
    // Comes after the store checks: a bad request still gets PATH_BUSY while another's search is
    // held, and a changed request has already dropped the owner's old one.
    if (!inside || !gridOk || !costFn) {
        if (out)
            out->count = 0;
        return PATH_NONE;
    }
    // A store that still exists here holds this same request and simply goes on; for a named owner
    // that is so even without resume.
    if (!store.exists) {
        StartSearch(start, goal, xMin, yMax, xMax, yMin, costFn, owner);
        overlayCounters.searches++;
    }

    // The slice is measured on the game's clock: on the virtual clock it
    // does not move within a call, so a batch game's walks repeat whatever
    // the machine's load.
    uint64_t began = PlatGetPerformanceCounter();
    int cellBudget = budgetOverride;
    int expanded = 0;
    // what this call cost, for the stats overlay, on every way out
    struct Count {
        uint64_t began;
        // A reference, so the destructor sees the final count and not the 0 it started with.
        const int &expanded;
        ~Count()
        {
            overlayCounters.nodes += expanded;
            overlayCounters.ms += ElapsedMs(began);
        }
    } count{began, expanded};
    static const int dirs[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}};

    while (store.heapSize > 0) {
        bool overBudget;
        if (cellBudget == PATH_BUDGET_UNLIMITED)
            overBudget = false;
        else if (cellBudget >= 0)
            overBudget = expanded >= cellBudget;
        else
            overBudget = ElapsedMs(began) > budgetMs;
        // Tested before the pop, so the next cell is still on the heap when the search resumes.
        if (overBudget) {
            store.suspended = true;
            return PATH_SUSPENDED;
        }
        expanded++;

        int32_t current = OpenPop();
        int cx = current / GRID, cy = current % GRID;
        // The goal counts when popped, not when first reached, so a cheaper way found in between
        // can still replace its parent.
        if (cx == goal.x && cy == goal.y) {
            // WritePath decides between PATH_FOUND and PATH_NONE and sets the statistics, so it
            // runs even for a caller without out. It must come before ReleaseStore, which zeroes
            // the counts it adds up.
            PathResult scratch;
            int result = WritePath(current, out ? out : &scratch);
            ReleaseStore();
            return result;
        }
        PathCell from = {cx, cy};
        for (const auto &d : dirs) {
            int nx = cx + d[0], ny = cy + d[1];
            if (!InRect(nx, ny))
                continue;
            float newG = nodes[current].g + store.costFn(PathCell{nx, ny}, from);
            int32_t n = NodeIndex(nx, ny);
            SearchNode &node = nodes[n];
            if (node.stamp != store.stamp) {
                node.stamp = store.stamp;
                node.g = newG;
                node.h = Distance(nx, ny, goal);
                node.parent = current;
                node.heapPos = -1;
                OpenPush(n);
            } else if (newG < node.g) {
                node.g = newG;
                node.parent = current;
                if (node.onOpen)
                    OpenDecrease(n);
                else {
                    // A closed node is reopened, and OpenPush counts it as open again.
                    PathStats.closedCount--;
                    OpenPush(n);
                }
            }
        }
        PathStats.closedCount++;
        PathStats.closedPushes++;
    }
    // The heap ran empty, so no reachable cell was the goal.
    ReleaseStore();
    if (out)
        out->count = 0;
    return PATH_NONE;
}

// --- the walking cost and the line tests on the office grid

static inline int32_t WallAt(int x, int y) { return OfficeGridWall(x, y); }
static inline int32_t ObjectAt(int x, int y) { return OfficeGridObject(x, y); }
// A wall is stored on the low side of a cell, so the one between x 4 and x 5 is found at LowX(5,
// y).
static inline bool LowX(int x, int y) { return (WallAt(x, y) & GRID_WALL_LOW_X) != 0; }
static inline bool LowY(int x, int y) { return (WallAt(x, y) & GRID_WALL_LOW_Y) != 0; }
static inline bool HoldsObject(int x, int y) { return (ObjectAt(x, y) & GRID_SHAPE_MASK) != 0; }

// Nothing is forbidden, only made dear, so a search may still cross a wall when every other way
// costs more. A straight step onto an empty cell next to an object costs 1.0 + 0.3 = 1.3, a
// diagonal one 1.41 + 0.3 = 1.71.
float PathStepCost(PathCell to, PathCell from)
{
    int a = to.x, b = to.y, cx = from.x, cy = from.y;
    if (LowX(a, b) || (a < cx && LowX(cx, cy)) || (b < cy && LowY(cx, cy)) || (a > cx && LowX(cx + 1, cy)) ||
        (b > cy && LowY(cx, cy + 1)))
        return 1000.0f;

    float extra = 0;
    // Added once, however many of these walls there are; the objects around the cell are treated
    // the same way below.
    if (LowY(a, b) || LowY(a, b + 1) || LowX(a + 1, b))
        extra += 0.3f;
    bool objectAround = false;
    for (int dx = -1; dx <= 1 && !objectAround; dx++)
        for (int dy = -1; dy <= 1; dy++)
            if ((dx || dy) && HoldsObject(a + dx, b + dy)) {
                objectAround = true;
                break;
            }
    if (objectAround)
        extra += 0.3f;
    int32_t word = ObjectAt(a, b);
    if (word & GRID_SHAPE_MASK) {
        // These two words add nothing for standing on the cell itself.
        if (word == 35 || word == 36)
            ;
        else if (word == 26)
            extra += 100.0f;
        else
            extra += 1000.0f;
    }
    int dx = a - cx, dy = b - cy;
    if (dx == 0 || dy == 0)
        return extra + 1.0f;

    extra += 1.41f;
    // A diagonal also pays for the target's two edges towards the side cells. From (5, 5) to (4,
    // 4) these are LowY(4, 5) and LowX(5, 4).
    bool wall1 = false, wall2 = false;
    if (dx < 0 && dy < 0) {
        wall1 = LowY(cx - 1, cy);
        wall2 = LowX(cx, cy - 1);
    } else if (dx < 0 && dy > 0) {
        wall1 = LowY(cx - 1, cy + 1);
        wall2 = LowX(cx, cy + 1);
    } else if (dx > 0 && dy > 0) {
        wall1 = LowY(cx + 1, cy + 1);
        wall2 = LowX(cx + 1, cy + 1);
    } else {
        wall1 = LowY(cx + 1, cy);
        wall2 = LowX(cx + 1, cy - 1);
    }
    if (wall1)
        extra += 500.0f;
    if (wall2)
        extra += 500.0f;
    // The two side cells a diagonal squeezes between cost 250 each when they hold an object.
    if (HoldsObject(cx + dx, cy))
        extra += 250.0f;
    if (HoldsObject(cx, cy + dy))
        extra += 250.0f;
    return extra;
}

static bool SeatedMode(int mode)
{
    return mode == ANIM_MODE_SITTING || mode == ANIM_MODE_STANDING_UP || mode == ANIM_MODE_TYPING ||
           mode == ANIM_MODE_FRUSTRATED;
}

// The character is written only when the result is true.
static bool PresentCharacter(int id, Character **character)
{
    if (!Enterprise.users || id < 0 || id >= Enterprise.totalUsers)
        return false;
    User *user = UserGetById(id);
    if (!user->exists || !user->character || user->DaysTillAvailable != -1)
        return false;
    *character = user->character;
    return true;
}

// Objects other than the two doorway words do not make a cell unfree here; callers that care must
// test them separately.
bool CellIsFree(int x, int y, bool checkCharacters)
{
    if (!OfficeCellInGrid(x, y))
        return false;
    if (WallAt(x, y) & (GRID_WALL_LOW_X | GRID_WALL_LOW_Y))
        return false;
    int32_t word = ObjectAt(x, y);
    if (word == GRID_DOORWAY_X || word == GRID_DOORWAY_Y)
        return false;
    if (!checkCharacters)
        return true;
    for (int id = 0; id < Enterprise.totalUsers; id++) {
        Character *character;
        if (!PresentCharacter(id, &character))
            continue;
        AnimState *anim = CharacterAnimState(character);
        // Seated characters do not block their cell; one without an animation state counts as
        // standing.
        if (anim && SeatedMode(anim->mode))
            continue;
        if (WorldToCell(character->position[0]) == x && WorldToCell(character->position[2]) == y)
            return false;
    }
    return true;
}

// Walls are looked up from b's side: going from b (4, 2) to a (5, 2) tests LowX(5, 2). Equal cells
// pass.
bool CanStepBetween(PathCell a, PathCell b)
{
    if (a.x > b.x && LowX(b.x + 1, b.y))
        return false;
    if (a.x < b.x && LowX(b.x, b.y))
        return false;
    if (a.y > b.y && LowY(b.x, b.y + 1))
        return false;
    if (a.y < b.y && LowY(b.x, b.y))
        return false;
    if (a.x < b.x && a.y > b.y && LowX(b.x + 1, b.y))
        return false;
    return true;
}

// Samples the line every 0.15 units and checks each cell against the one before. d must be above
// 0; a length of 1 gives samples from 0 to 0.9.
static bool OneLineClear(float x0, float z0, float x1, float z1, float d)
{
    PathCell previous = {0, 0};
    int sample = 0;
    for (float t = 0; t <= d; t += 0.15f, sample++) {
        float x = x0 + (x1 - x0) * t / d, z = z0 + (z1 - z0) * t / d;
        PathCell cell = {WorldToCell(x), WorldToCell(z)};
        if (HoldsObject(cell.x, cell.y))
            return false;
        if (sample > 0 && !CanStepBetween(cell, previous))
            return false;
        previous = cell;
    }
    return true;
}

bool LineIsClear(float x0, float z0, float x1, float z1)
{
    float dx = x1 - x0, dz = z1 - z0;
    float d = sqrtf(dx * dx + dz * dz);
    if (!(d > 0))
        return true;    // coincident points: nothing lies between them
    // The unit vector at right angles to the walk: dx 3 and dz 4 give (-0.8, 0.6). The side lines
    // are parallel, so they share the length d.
    float px = -dz / d, pz = dx / d;
    return OneLineClear(x0, z0, x1, z1, d) && OneLineClear(x0 + px, z0 + pz, x1 + px, z1 + pz, d) &&
           OneLineClear(x0 - px, z0 - pz, x1 - px, z1 - pz, d);
}

bool SegmentBlocked(float x0, float z0, float x1, float z1)
{
    float dx = x1 - x0, dz = z1 - z0;
    float length = sqrtf(dx * dx + dz * dz);
    // Slightly longer than the segment so that the end is sampled too: length 2 gives about 2.012,
    // which lets 2.0 through. A zero length still tests its starting point.
    float limit = sqrtf(dx * dx + dz * dz + 0.05f);
    float ux = length > 0 ? dx / length : 0, uz = length > 0 ? dz / length : 0;
    int lastX = 0, lastY = 0;
    for (float travelled = 0; travelled < limit; travelled += 0.5f) {
        int cx = WorldToCell(x0 + ux * travelled), cy = WorldToCell(z0 + uz * travelled);
        // Several samples can fall in one cell, which is tested only on entering it.
        if (cx == lastX && cy == lastY)
            continue;
        lastX = cx;
        lastY = cy;
        // Characters are ignored in the first unit, where the walker's own character would
        // otherwise block its start.
        if (!CellIsFree(cx, cy, travelled >= 1.0f))
            return true;
    }
    return false;
}

bool DescribeCharacterModes(char *text, int size)
{
    if (!text || size <= 0)
        return false;
    text[0] = 0;
    bool above = false;
    int suspended = 0;
    size_t used = 0;
    for (int id = 0; id < Enterprise.totalUsers; id++) {
        Character *character;
        if (!PresentCharacter(id, &character))
            continue;
        AnimState *anim = CharacterAnimState(character);
        int mode = anim ? anim->mode : 0;
        if (mode > 7)
            above = true;
        // There is one store, so a second waiting character could never have its own search in it.
        if (mode == ANIM_MODE_SEARCH_SUSPENDED && ++suspended > 1)
            FatalError("two characters wait for one suspended path search", __FILE__, __LINE__);
        // Two digits, a space and the terminator need 4 bytes. A size of 8 holds two modes and the
        // line end; further modes are left out of the text but still checked.
        if (used + 4 < (size_t)size)
            used += (size_t)snprintf(text + used, (size_t)size - used, "%2d ", mode);
    }
    if (used + 1 < (size_t)size) {
        text[used++] = '\n';
        text[used] = 0;
    }
    return above;
}
