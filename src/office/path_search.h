// The one path finder of the program: a time-sliced A* over the cells of a
// grid with a pluggable step cost, the walking cost on the office grid and
// the line tests of the office's characters and camera.
#pragma once
#include <cstdint>

enum {
    PATH_MAX_CELLS = 500,
    PATH_NO_OWNER = -1,

    PATH_FOUND = 1,
    PATH_SUSPENDED = 0,
    PATH_BUSY = 2,
    PATH_NONE = -1,
};

struct PathCell {
    int32_t x, y;
};

// A found path: goal first, start last.
struct PathResult {
    PathCell cells[PATH_MAX_CELLS];
    int32_t count;
    int32_t cost;       // the goal's cost, truncated
};

// Cost of one step onto cell `to` from the neighbouring cell `from`.
typedef float (*PathCostFn)(PathCell to, PathCell from);

// Searches from start to goal over the cells xMin <= x < xMax,
// yMin <= y < yMax, spending at most budgetMs of work in this call.
// Returns PATH_FOUND (out filled), PATH_SUSPENDED (call again with the same
// request and resume set), PATH_BUSY (another owner's search is suspended;
// nothing changed) or PATH_NONE (the goal cannot be reached in the
// rectangle, or the path is longer than PATH_MAX_CELLS).
// owner names the caller (a user id, or PATH_NO_OWNER); a suspended search
// belongs to its owner, start and goal, and a different request of the
// same owner abandons it and starts afresh.
int PathSearch(PathCell start, PathCell goal, int xMin, int yMax, int xMax, int yMin, PathCostFn costFn,
               bool resume, float budgetMs, PathResult *out, int owner = PATH_NO_OWNER);

// Work allowed per call instead of the caller's milliseconds: -1 the
// caller's milliseconds, 0 or more that many expanded cells, and
// PATH_BUDGET_UNLIMITED no limit. OV_PATH_BUDGET=unlimited|<cells> sets it
// at the first search.
enum { PATH_BUDGET_UNLIMITED = 0x7fffffff };
void PathSetBudgetOverride(int cells);
int PathBudgetOverride();

// The suspended search: whether one exists and whose it is.
bool PathSearchSuspended();
int PathSearchOwner();
// Drops a suspended search of this owner (reset, removal, mode change);
// other owners' searches stay.
void PathSearchAbandon(int owner);
// Drops any search in progress (scenario load, cable routing).
void PathSearchDestroyStore();

// Counters of the running or last search, for the stats overlay.
struct PathStatsRec {
    int32_t openCount, closedCount;
    int32_t openPushes, closedPushes;
    int32_t lastPathLength, lastNodes;
};
extern PathStatsRec PathStats;
// The searches begun, cells expanded and milliseconds spent since the last
// call; the counts start again from 0.
void TakePathOverlayCounters(int *searches, int *nodes, float *ms);

// The walking cost on the office grid.
float PathStepCost(PathCell to, PathCell from);

// A cell a character may stand on: no wall bit, not a bare doorway, and
// with checkCharacters no standing character of a present user on it.
bool CellIsFree(int x, int y, bool checkCharacters);
// No wall between the adjacent cells a and b.
bool CanStepBetween(PathCell a, PathCell b);
// The straight walk between two world points (x, z) and the two lines one
// unit to either side cross no object and no wall.
bool LineIsClear(float x0, float z0, float x1, float z1);
// A walker going from (x0, z0) to (x1, z1) meets a cell that is not free.
bool SegmentBlocked(float x0, float z0, float x1, float z1);
// Appends each present character's walk mode ("%2d ") and a line end to
// text (of size bytes); true when any mode is above 7.
bool DescribeCharacterModes(char *text, int size);
