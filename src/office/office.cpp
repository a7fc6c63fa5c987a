// The office world's camera and menus: least bodies until they land; the
// camera keeps its numbers, menus open nothing.
#include "office/office.h"

#include <cmath>
#include <cstdio>

#include "base/call_record.h"
#include "engine/gfx.h"
#include "engine/gfx_render.h"
#include "office/workspace_table.h"
#include "platform/plat_window.h"
#include "screens/screens.h"

CameraStateRec CameraState = {0, false, -2, false, false, false, false, 0, 0, 2, 10, 0, {0, 0, 0}, {0, 0, 0}};
int ViewPointCount = 0;
PendingMenuRec PendingMenu = {0, 0};

void RunCharacterCallbacks() {}
void UpdateBuildingDoors() {}
void CreateDoorSet() {}
void ResetWorkspaces() { WorkspaceTableReset(); }
void ClearFireEmitters() {}
void ClearAnimInstances() {}

void FocusFirstUser() { RecordCall("FocusFirstUser"); }
void SetPendingCameraViewPoint(int, int) { RecordCall("SetPendingCameraViewPoint"); }
void SetPendingCameraUser(int) { RecordCall("SetPendingCameraUser"); }
void ApplyPendingCamera() {}
void CameraFlyToUser(int) { RecordCall("CameraFlyToUser"); }
void SelectCameraUser(int, int) {}
void ZoomIn() { if (CameraState.zoomLevel > 0) CameraState.zoomLevel--; }
void ZoomOut() { if (CameraState.zoomLevel < 4) CameraState.zoomLevel++; }
void RaiseCamera() { CameraState.magicHeight += 1; }
void LowerCamera() { CameraState.magicHeight -= 1; }
void PanCamera(float dx, float dz)
{
    CameraState.eye[0] += dx;
    CameraState.eye[2] += dz;
    CameraState.target[0] += dx;
    CameraState.target[2] += dz;
}
void CameraNextUser(bool, bool) { RecordCall("CameraNextUser"); }
void CameraNextComputer(bool) { RecordCall("CameraNextComputer"); }
void CameraNextDevice(bool) { RecordCall("CameraNextDevice"); }
void NextViewPoint(bool) { RecordCall("NextViewPoint"); }
void GoToViewPoint(int index) { CameraState.currentViewPoint = index; RecordCall("GoToViewPoint"); }
void NextSite() { RecordCall("NextSite"); }
void ApplyViewPoint(bool) {}
void OverviewCamera() { RecordCall("OverviewCamera"); }

