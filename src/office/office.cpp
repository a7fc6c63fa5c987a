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

static int placingEntity = -1;
int PlacingEntityId() { return placingEntity; }
bool BeginPlacement(int entityId)
{
    RecordCall("BeginPlacement");
    placingEntity = entityId;
    return true;
}
void EndPlacement() { placingEntity = -1; }
void UpdateBuildingDoors() {}
void CreateDoorSet() {}
void ResetWorkspaces() { WorkspaceTableReset(); }
void ClearFireEmitters() {}
void ResetViewInteraction() {}
int64_t GetViewClock() { return 0; }

void ShowComputerMenu(int) { RecordCall("ShowComputerMenu"); }
void ShowDeviceMenu(int) { RecordCall("ShowDeviceMenu"); }
void ShowFloorMenu(int) { RecordCall("ShowFloorMenu"); }
void ShowUserMenu(int) { RecordCall("ShowUserMenu"); }
void ShowAssetMenu(int) { RecordCall("ShowAssetMenu"); }
void ClearHoverWorkspace() {}
void ClearHoverComputer() {}
