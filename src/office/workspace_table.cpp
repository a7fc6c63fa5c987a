// The workspace table and its list file.
#include "office/workspace_table.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/debug.h"
#include "engine/gfx.h"
#include "office/office_layout.h"
#include "platform/plat_file.h"
#include "shell/fatal.h"
#include "shell/paths.h"

WorkspaceTableRec WorkspaceTable;
char workspaceListName[WORKSPACE_FILE_NAME_SIZE];

static const float PI_F = 3.14159265f;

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
    quadrant &= 3;
    *dx = kOffsets[table][quadrant][0];
    *dy = kOffsets[table][quadrant][1];
}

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

int AddWorkspace(float facing, int cellX, int cellY)
{
    if (WorkspaceTable.count >= WORKSPACE_TABLE_SIZE) {
        debugPrint("AddWorkspace: the table holds %d workspaces; (%d, %d) dropped\n",
                   WORKSPACE_TABLE_SIZE, cellX, cellY);
        return -1;
    }
    int index = WorkspaceTable.count++;
    Workspace *w = &WorkspaceTable.records[index];
    ClearRecord(w);
    w->cellX = (uint16_t)cellX;
    w->cellY = (uint16_t)cellY;
    w->facing = facing;
    w->computerSlots = 1;
    w->deviceSlots = WORKSPACE_DEVICE_SLOTS;
    if (OfficeType.ms3b)
        w->deviceSlots = index <= 4 ? 0 : 1;
    w->idDeviceSlots = 1;
    return index;
}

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
    if (out)
        *out = *w;
    return true;
}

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

    char word[256];
    bool found = false;
    while (fscanf(f, "%255s", word) == 1) {
        if (strstr(word, "WORKSPACELIST")) {
            found = true;
            break;
        }
    }
    float facing = 0;
    while (found) {
        int x, y;
        char letter, unused;
        if (fscanf(f, "%d %d %c %c", &x, &y, &letter, &unused) != 4)
            break;
        switch (letter) {
        case 'N': facing = 0; break;
        case 'S': facing = PI_F; break;
        case 'W': facing = PI_F / 2; break;
        case 'E': facing = 3 * PI_F / 2; break;
        default: break;     // keeps the facing of the line before
        }
        AddWorkspace(facing, x, y);
    }
    fclose(f);
}

static bool FacingIs(float facing, float value)
{
    return fabsf(facing - value) < 0.01f;
}

void GetWorkspaceSeatCell(int index, int *x, int *y, float *direction)
{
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

void CreateDesk(int index, float facing, int cellX, int cellY, int random1, int random2)
{
    (void)facing;
    (void)cellX;
    (void)cellY;
    Workspace *w = WorkspaceAt(index);
    if (!w)
        return;
    if (random1 == -1)
        random1 = gfxRandomInt(10);
    if (random2 == -1)
        random2 = gfxRandomInt(7);
    w->random1 = random1;
    w->random2 = random2;
    w->type = WORKSPACE_TYPE_DESK;
    w->furnished = 1;
    w->inScenario = 1;
}

void CreateServerRack(int index, float facing, int cellX, int cellY)
{
    (void)facing;
    (void)cellX;
    (void)cellY;
    Workspace *w = WorkspaceAt(index);
    if (!w)
        return;
    if (OfficeType.ms3b)
        w->deviceSlots = WORKSPACE_DEVICE_SLOTS;
    w->computerSlots = WORKSPACE_COMPUTER_SLOTS;
    w->type = WORKSPACE_TYPE_SERVER;
    w->furnished = 1;
    w->inScenario = 1;
}

void CreateCheckpoint(int index)
{
    Workspace *w = WorkspaceAt(index);
    if (!w)
        return;
    w->deviceSlots = 0;
    w->idDeviceSlots = 1;
    w->type = WORKSPACE_TYPE_CHECKPOINT;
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
