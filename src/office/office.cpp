// Least body until the office world lands: a frame clears the window to the
// background colour and draws the engine's queue and the widget tree over
// it; the camera keeps its numbers, menus open nothing.
#include "office/office.h"

#include <cmath>
#include <cstdio>

#include "base/call_record.h"
#include "engine/gfx.h"
#include "engine/gfx_render.h"
#include "office/workspace_table.h"
#include "platform/plat_window.h"
#include "screens/screens.h"

bool realSecondFlag = false;
bool statsOverlayOn = false;
bool gridOverlayOn = false;
CameraStateRec CameraState = {0, false, -2, false, false, false, false, 0, 0, 2, 10, 0, {0, 0, 0}, {0, 0, 0}};
int ViewPointCount = 0;
PendingMenuRec PendingMenu = {0, 0};

// The real-second flag: set in exactly one frame per 1000 ms of frame
// time, clear in the others.
static float secondMs = 0;

// Least body: laps the frame timer, keeps the real-second flag and draws
// only the engine's queue and the widget tree over the clear colour.
static bool FrameCallback()
{
    float instant, ms, average;
    gfxTimerLap(0, &instant, &ms, &average);
    if (ms > 1000)
        ms = 1000;
    secondMs += ms > 0 ? ms : 0;
    realSecondFlag = secondMs >= 1000;
    if (realSecondFlag)
        secondMs -= 1000;
    // after the scene: the deferred draws queued while it was drawn
    renderQueueRun();
    UpdateStatusLine();
    return true;
}

// Least body of the restore: the device and the engine's resources again.
static bool CreateWorldDeviceObjects()
{
    PlatHwnd window = PlatGetGameWindow();
    return gfxReleaseDevice() && gfxCreateDevice(window, 1, gfxPresentParams.Windowed != 0) &&
           gfxCreateResources(1, true) && gfxCreateFont();
}

bool RenderFrame()
{
    // a frame that does not draw forgets what was queued for it: the queue
    // is empty between frames
    if (!gfxFrame(0xFF353523, FrameCallback, CreateWorldDeviceObjects))
        renderQueueDiscard();
    gfxRandomFloat(1.0f);
    return true;
}

int PlacingEntityId() { return -1; }
void RunCharacterCallbacks() {}
void UpdateBuildingDoors() {}
void CreateDoorSet() {}
bool LoadParticleTexture() { return true; }
bool InitWorldLighting() { return true; }
bool InitSprites() { return true; }
bool InitEntityList(int) { return true; }
void LoadOfficeModel() {}
void PaintZoneGrid() {}
void ResetWorkspaces() { WorkspaceTableReset(); }
void ReleaseAllShapes() {}
void ResetEntityList() {}
void ClearFloatingLabels() {}
void ClearFireEmitters() {}
void ClearAnimInstances() {}
void ResetViewInteraction() {}
int64_t GetViewClock() { return 0; }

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

void ShowComputerMenu(int) { RecordCall("ShowComputerMenu"); }
void ShowDeviceMenu(int) { RecordCall("ShowDeviceMenu"); }
void ShowFloorMenu(int) { RecordCall("ShowFloorMenu"); }
void ShowUserMenu(int) { RecordCall("ShowUserMenu"); }
void ShowAssetMenu(int) { RecordCall("ShowAssetMenu"); }
void ClearHoverWorkspace() {}
void ClearHoverComputer() {}
