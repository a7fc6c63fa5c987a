// The office world as the shell, the model and the simulation reach it.
#pragma once
#include <cstdint>

// Frame, start-up and reset
bool RenderFrame();
void RunCharacterCallbacks();
void UpdateBuildingDoors();
void CreateDoorSet();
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
void ClearFireEmitters();
void ClearAnimInstances();
void ResetViewInteraction();
int64_t GetViewClock();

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
    int currentViewPoint;
    bool cameraUserSel;          // follows a user
    int currentSelCameraUser;    // followed user id
    bool computerSel;
    bool deviceSel;
    bool turnFlag;
    bool zoneFlag;
    float cameraAngle;           // wanted yaw, radians 0..2pi
    float currentAngle;          // yaw now
    int zoomLevel;
    float magicHeight;
    int currentSite;
    float eye[3], target[3];
};
extern CameraStateRec CameraState;
extern int ViewPointCount;

void FocusFirstUser();
void SetPendingCameraViewPoint(int viewpoint, int userId);
void SetPendingCameraUser(int userId);
void ApplyPendingCamera();
void CameraFlyToUser(int userId);
void SelectCameraUser(int userId, int flag);
void ZoomIn();
void ZoomOut();
void RaiseCamera();
void LowerCamera();
void PanCamera(float dx, float dz);
void CameraNextUser(bool backwards, bool guardsAndITOnly);
void CameraNextComputer(bool backwards);
void CameraNextDevice(bool backwards);
void NextViewPoint(bool backwards);
void GoToViewPoint(int index);
void NextSite();
void ApplyViewPoint(bool resetPanels);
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
