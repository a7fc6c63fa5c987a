// The debug menus of the office view and the office grid dumps: the floor
// plan scanned from the building model, the walk grid printed.
#include "office/floor_scan.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/debug.h"
#include "hmui/hmui.h"
#include "hmui/hui_format.h"
#include "hmui/menu.h"
#include "hmui/ui_manager.h"
#include "model/computer.h"
#include "model/user.h"
#include "office/entity.h"
#include "office/entity_list.h"
#include "office/office_debug.h"
#include "office/office_layout.h"
#include "office/office_pick.h"
#include "sim/game_pause.h"

// Builds three debug menus and carries out their choices, and turns a building model into a text
// floor plan. BuildDebugMenus creates the menus and hooks up the callbacks; a tools choice goes
// through ToolChosen to RunDebugTool, which can also be called directly. The scan runs from
// ScanFloorplan through ScanLine, which collects wall marks and their limits in buffers that
// ScanFloorplan owns and then prints.
static HMUIMenu *entityMenu = nullptr;
static HMUIMenu *characterMenu = nullptr;
static HMUIMenu *toolsMenu = nullptr;
static int debugEntity = -1;
static int debugUser = -1;
bool debugNormalsHidden = true;

HMUIMenu *DebugEntityMenu() { return entityMenu; }
HMUIMenu *DebugCharacterMenu() { return characterMenu; }
HMUIMenu *DebugToolsMenu() { return toolsMenu; }

// Entries are lines of id|state|label, with --- between groups. The menu is hung on the root
// widget if there is one; without a root it is still returned, unattached.
static HMUIMenu *MakeMenu(const char *entries)
{
    HuiMenuRecord r;
    memset(&r, 0, sizeof r);
    r.x = 100;
    r.y = 200;
    snprintf(r.font, sizeof r.font, "Arial");
    r.size = 14;
    snprintf(r.entries, sizeof r.entries, "%s", entries);
    snprintf(r.texture, sizeof r.texture, "hmui_3.tga");
    r.frame = {512, 24, 668, 272};
    r.separator = {693, 29, 826, 33};
    r.third = {694, 46, 705, 60};
    r.fourth = {733, 46, 745, 60};
    r.parentId = -1;
    r.id = -1;
    HMUIMenu *menu = new HMUIMenu(r);
    if (uiManager.root)
        uiManager.root->addChild(menu);
    return menu;
}

static void EntityChosen(HMUIMenu *, int32_t id, void *)
{
    debugPrint("Menu id: %d selected for entity: %d\n", id, debugEntity);
    Entity *e = FindEntity(debugEntity);
    if (id == 11 && e && e->type == 1)
        ComputerRemove(e->modelId, true);
}

static void EntityHover(HMUIMenu *, int32_t id, void *)
{
    debugPrint("Menu id: %d being hovered over entity: %d\n", id, debugEntity);
}

static void CharacterChosen(HMUIMenu *, int32_t id, void *)
{
    debugPrint("Character: %d\n", debugUser);
    if (id == 10 && debugUser >= 0)
        UserRemove(debugUser);
}

static void CharacterHover(HMUIMenu *, int32_t id, void *)
{
    debugPrint("Menu id: %d being hovered over entity: %d\n", id, debugUser);
}

static void ToolHover(HMUIMenu *, int32_t id, void *) { debugPrint("Tool menu id: %d being hovered\n", id); }

static void Pause() { GamePause(true); }
static void Resume(HMUIMenu *, void *) { GamePause(false); }

static void ToolChosen(HMUIMenu *, int32_t id, void *) { RunDebugTool(id); }

// Entry 13 is tested before the range 11 to 17, so it never reaches the pair logic. The switches
// need the tools menu and do nothing before BuildDebugMenus. Entries 11 and 12 change only their
// marks here.
void RunDebugTool(int id)
{
    if (id == 10) {
        for (Entity *e = EntityListFirst(); e; e = EntityListNext(e))
            if (e->isBuilding) {
                ScanFloorplan(e->shape);
                break;
            }
    } else if (id == 13) {
        WriteGridPrintout();
    } else if (id >= 11 && id <= 17 && toolsMenu) {
        // the ON/OFF pairs: 11/12, 14/15, 16/17
        int partner = (id == 11 || id == 14 || id == 16) ? id + 1 : id - 1;
        // State 2 marks the half in force and 0 its partner: choosing 14 sets 14 to 2 and 15 to 0.
        toolsMenu->setEntryState(id, 2);
        toolsMenu->setEntryState(partner, 0);
        if (id == 14 || id == 15)
            debugNormalsHidden = id == 15;
        if (id == 16 || id == 17)
            SetWireframe(id == 16);
    }
}

void BuildDebugMenus()
{
    entityMenu = MakeMenu("10|1|Shutdown\n11|0|Scrap\n12|0|Upgrade\n---\n13|0|Patch");
    entityMenu->setCallback(EntityChosen);
    entityMenu->setHoverCallback(EntityHover);
    characterMenu = MakeMenu("10|0|Fire\n11|0|Train\n12|0|Discipline\n---\n13|1|Promote");
    characterMenu->setCallback(CharacterChosen);
    characterMenu->setHoverCallback(CharacterHover);
    // The game stands still while this menu is open. The entity menu gets no such callbacks, so
    // opening it does not pause.
    characterMenu->setOpenCallback(Pause);
    characterMenu->setCloseCallback(Resume);
    toolsMenu = MakeMenu("10|0|FloorplanTool\n11|0|Drag&Drop_ON\n12|0|Drag&Drop_OFF\n13|0|GridPrintout\n14|0|Normals_"
                         "ON\n15|0|Normals_OFF\n16|0|WireFrame_ON\n17|0|WireFrame_OFF\n");
    // The OFF halves start marked, in step with debugNormalsHidden starting true.
    toolsMenu->setEntryState(12, 2);
    toolsMenu->setEntryState(15, 2);
    toolsMenu->setEntryState(17, 2);
    toolsMenu->setCallback(ToolChosen);
    toolsMenu->setHoverCallback(ToolHover);
    toolsMenu->setOpenCallback(Pause);
    toolsMenu->setCloseCallback(Resume);
}

enum { SCAN_GRID = 300 };

// Marks the walls met along one line of rays; row indices past the grid
// are clipped.
static void ScanLine(const HMLInstance *model, bool alongZ, int line, std::vector<uint8_t> *marks, int bit,
                     int *minRow, int *maxRow, int *minCol, int *maxCol)
{
    float across = 1.5f + 3.0f * (float)line;
    float start = 0;
    // A step is at least 1.5 for a hit distance of 0 or more, so 1200 passes reach 1800 units,
    // twice the 900 the grid spans. The bound also ends a line that goes on hitting.
    for (int guard = 0; guard < 4 * SCAN_GRID; guard++) {
        gfxVector origin = alongZ ? gfxVector{across, 5.0f, start} : gfxVector{start, 5.0f, across};
        gfxVector direction = alongZ ? gfxVector{0, 0, 1} : gfxVector{1, 0, 0};
        PickResult r;
        PickResultReset(&r);
        if (!PickModel(model, &origin, &direction, &r, nullptr) || r.best >= 1000)
            return;
        // Rounds to the nearest cell edge, not down to a cell: a wall met at 8.9 gives 10.4 / 3,
        // so 3, the edge at 9.
        int row = (int)((r.best + start + 1.5f) / 3.0f);
        if (row >= 0 && row < SCAN_GRID) {
            (*marks)[(size_t)row * SCAN_GRID + (size_t)line] |= (uint8_t)(1 << bit);
            if (row < *minRow)
                *minRow = row;
            if (row > *maxRow)
                *maxRow = row;
            if (line < *minCol)
                *minCol = line;
            if (line > *maxCol)
                *maxCol = line;
        }
        // Starts again half a cell beyond the wall, so that the same surface is not met twice. A
        // hit outside the grid leaves no mark, but the line still goes on.
        start += r.best + 1.5f;
    }
}

// The target must have an instance as well as the shape, since the rays are tested against its
// model. Rays along z set bit 0 and rays along x set bit 1. The file is opened only after both
// passes.
bool ScanFloorplan(int shapeId)
{
    Entity *target = nullptr;
    for (Entity *e = EntityListFirst(); e && !target; e = EntityListNext(e))
        if (e->shape == shapeId && e->instance)
            target = e;
    if (!target) {
        debugPrint("No entity of shape %d to scan\n", shapeId);
        return false;
    }
    std::vector<uint8_t> marks((size_t)SCAN_GRID * SCAN_GRID, 0);
    // The limits start inverted, so the first mark sets all four; maxRow still below 0 after the
    // passes means that nothing was marked.
    int minRow = SCAN_GRID, maxRow = -1, minCol = SCAN_GRID, maxCol = -1;
    debugPrint("Scanning E/W\n");
    for (int i = 0; i < SCAN_GRID; i++)
        ScanLine(target->instance, true, i, &marks, 0, &minRow, &maxRow, &minCol, &maxCol);
    debugPrint("Scanning N/S\n");
    for (int j = 0; j < SCAN_GRID; j++)
        ScanLine(target->instance, false, j, &marks, 1, &minRow, &maxRow, &minCol, &maxCol);
    debugPrint("Printing file\n");
    FILE *f = fopen("officeX.txt", "w");
    if (!f)
        return false;
    if (maxRow < 0) {
        fprintf(f, "D 0 0 0 0\n");
        fclose(f);
        return false;
    }
    // The order is highest row, lowest column, lowest row, highest column: rows 2 to 12 and
    // columns 3 to 9 give D 12 3 2 9, followed by eleven lines from row 12 down.
    fprintf(f, "D %d %d %d %d\n", maxRow, minCol, minRow, maxCol);
    for (int row = maxRow; row >= minRow; row--) {
        fprintf(f, "%3d>", row);
        for (int col = minCol; col <= maxCol; col++) {
            uint8_t m = marks[(size_t)row * SCAN_GRID + (size_t)col];
            // Two characters a cell: |_ with both bits set, .. with neither.
            fputc(m & 2 ? '|' : '.', f);
            fputc(m & 1 ? '_' : '.', f);
        }
        fputc('\n', f);
    }
    fclose(f);
    return false;
}
