// The office world as the shell, the model and the simulation reach it;
// the calls of the layers below it are in base/office_calls.h, included here.
#pragma once
#include <cstdint>

#include "base/office_calls.h"

// Frame, start-up and reset
bool RenderFrame();
void RunCharacterCallbacks();
bool LoadParticleTexture();
bool InitWorldLighting();
bool InitSprites();
bool InitEntityList(int keep);
void LoadOfficeModel();
void PaintZoneGrid();
void ResetWorkspaces();
void ReleaseAllShapes();
bool ResetEntityList();
void ClearFloatingLabels();
void ResetViewInteraction();

extern bool realSecondFlag;     // set in the one frame that completes a real second
// The entity of a bought object waiting to be dropped, -1 none.
int PlacingEntityId();
// A bought object's entity starts to be placed (-1: an object without an
// entity); false when its placement marker cannot be made.
bool BeginPlacement(int entityId);
// The placement is over (dropped or cancelled).
void EndPlacement();
extern bool statsOverlayOn;     // F9
extern bool gridOverlayOn;      // G

// Camera
struct CameraStateRec {
    bool cameraUserSel;          // follows the user currentSelCameraUser
    bool autoTurn;               // the yaw turns so that no wall hides a walking user
    bool cameraComputerSel;      // flies to currentSelCameraComputer
    bool cameraDeviceSel;        // flies to currentSelCameraDevice
    bool cameraViewPointSel;     // flies to the viewpoint currentViewPoint
    bool cameraZoneSel;          // flies over a zone
    int currentSelCameraUser;    // -2 none
    int currentSelCameraComputer;
    int currentSelCameraDevice;
    int zoomLevel;               // 0 farthest .. 4 closest
    float cameraAngle;           // yaw now, radians 0..2pi (target to eye)
    float targetYaw;             // the yaw cameraAngle turns toward
    int currentViewPoint;
    float magicHeight;           // raises the eye above its zoom level's height
    int currentSite;             // 0 main office, k+1 offsite office k
    float eye[3], target[3];
};
extern CameraStateRec CameraState;
extern int ViewPointCount;

void FocusFirstUser();
void SetPendingCameraViewPoint(int viewpoint, int userId);
void SetPendingCameraUser(int userId);
void ApplyPendingCamera();
void CameraFlyToUser(int userId);
void ZoomIn();
void ZoomOut();
void RaiseCamera();
void LowerCamera();
// key 'w', 's', 'a' or 'd'; amount in world units (a fifth with Ctrl held).
void PanCamera(char key, float amount);
// staffOnly: guards and IT staff only.
void CameraNextUser(bool forward, bool staffOnly);
void CameraNextComputer(bool forward);
void CameraNextDevice(bool forward);
// Backwards while Shift is held.
void NextViewPoint();
// The digit keys: the viewpoint index when it is one of the loaded ones.
void GoToViewPoint(int index);
void NextSite();
void ApplyViewPoint(bool resetPanels);
// The default view of the current site ('h').
void OverviewCamera();

// Context menus and pointer
struct PendingMenuRec {
    int kind;    // 1 user, 2 computer, 4 floor, 5 asset, 12 device; 0 none
    int id;
};
extern PendingMenuRec PendingMenu;
void ShowComputerMenu(int id);
void ShowDeviceMenu(int id);
void ShowFloorMenu(int id);
void ShowUserMenu(int id);
void ShowAssetMenu(int id);
void ClearHoverWorkspace();
void ClearHoverComputer();
