// The workspace table: the fixed spots of the office where a desk, a server
// rack or a door checkpoint stands and where computers, devices, ID devices
// and one user are placed.  The workspace list file fills it; the index of a
// workspace is the "PosIndex" by which scenarios name it.
#pragma once
#include <cstdint>

enum {
    WORKSPACE_TABLE_SIZE = 50,
    WORKSPACE_COMPUTER_SLOTS = 9,
    WORKSPACE_DEVICE_SLOTS = 3,
    WORKSPACE_ID_DEVICE_SLOTS = 3,
    WORKSPACE_CELL_LIMIT = 1000,
    WORKSPACE_MIN_CELL = 2,         // the furniture reaches two cells down and left
    WORKSPACE_MAX_CELL = 297,       // list cells beyond are parse errors
    WORKSPACE_FILE_NAME_SIZE = 256,

    WORKSPACE_TYPE_NONE = 0,
    WORKSPACE_TYPE_SERVER = 1,
    WORKSPACE_TYPE_DESK = 2,
    WORKSPACE_TYPE_CHECKPOINT = 3,
};

struct Workspace {
    uint16_t cellX, cellY;
    float facing;                   // 0, pi/2, pi or 3pi/2
    uint32_t computerSlots;         // usable computer slots
    int32_t computers[WORKSPACE_COMPUTER_SLOTS];   // -1 free
    uint32_t deviceSlots;
    int32_t devices[WORKSPACE_DEVICE_SLOTS];
    uint32_t idDeviceSlots;
    int32_t idDevices[WORKSPACE_ID_DEVICE_SLOTS];
    int32_t userId;                 // -1 none
    uint8_t furnished;              // a desk or rack was built
    int32_t deskEntityId;           // -1 none
    uint8_t inScenario;             // named by a WORKSPACE: section
    int32_t type;                   // WORKSPACE_TYPE_*
    int32_t random1, random2;       // desk colour variants
};

struct WorkspaceTableRec {
    Workspace records[WORKSPACE_TABLE_SIZE];
    int32_t count;
};
extern WorkspaceTableRec WorkspaceTable;
// The list file last read ("" before the first).
extern char workspaceListName[WORKSPACE_FILE_NAME_SIZE];

// Empties the table: every slot and assignment, count 0.
void WorkspaceTableReset();
// Appends a workspace with the creation values; -1 when the table is full.
int AddWorkspace(float facing, int cellX, int cellY);
// Copies workspace index; false for an index outside the table.  A cell
// beyond 1000 is fatal ("Bad workspace defined for index ").
bool GetWorkspace(int index, Workspace *out);
// The record itself, null for an index outside the table.
Workspace *WorkspaceAt(int index);
int WorkspaceCount();

// Reads the list file (in the workspace folder, found without regard to
// case); a missing file is fatal ("workspace file not found ").
void ReadWorkspaceList(const char *name);

// The seat cell in front of the workspace and the walk grid's use-cell
// value of its facing (as a float, 0 for another facing).
void GetWorkspaceSeatCell(int index, int *x, int *y, float *direction);

// The three builders of the WORKSPACE: section; they set the workspace's
// kind, slots and marks (the furniture models are the office world's).
void CreateDesk(int index, float facing, int cellX, int cellY, int random1, int random2);
void CreateServerRack(int index, float facing, int cellX, int cellY);
void CreateCheckpoint(int index);
struct Entity;
// The furniture of a desk (chair, desk shape 22, 6 or 4, two side items;
// 0 for none) and of a server rack; the desk or the rack entity.
Entity *PlaceDeskGroup(int x, int y, float facing, int chair, int desk, int item1, int item2);
Entity *PlaceServerRackGroup(int x, int y, float facing);

bool SetWorkspaceFurnished(int index);
bool SetWorkspaceComputerSlots(int index, int n);
bool SetWorkspaceDesk(int index, int entityId);

struct WorkspaceRect {
    int32_t minX, minY, maxX, maxY;
};
bool GetWorkspaceRect(int index, WorkspaceRect *out);

// The placement offsets (cells) by facing quadrant 0 north .. 3 west.
enum WorkspaceOffsetTable {
    OFFSET_DESK_TABLE,
    OFFSET_WORKDESK_SEAT,
    OFFSET_SIDE_ITEM,
    OFFSET_RACK_TABLE,
    OFFSET_DEVICE_SLOT2,
    OFFSET_DEVICE_SLOT3,
    OFFSET_COMPUTER_SPOT,
    OFFSET_TABLE_COUNT
};
void WorkspaceOffset(WorkspaceOffsetTable table, int quadrant, int *dx, int *dy);
