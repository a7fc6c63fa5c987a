// The office world's menus: least bodies until they land; menus open nothing.
#include "office/office.h"

#include <cmath>
#include <cstdio>

#include "base/call_record.h"
#include "engine/gfx.h"
#include "engine/gfx_render.h"
#include "office/workspace_table.h"
#include "platform/plat_window.h"
#include "screens/screens.h"

PendingMenuRec PendingMenu = {0, 0};

void UpdateBuildingDoors() {}
void CreateDoorSet() {}
void ResetWorkspaces() { WorkspaceTableReset(); }
