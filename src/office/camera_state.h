// The office camera's state and flights beyond the office header: the zoom
// tables, the orbit, smoothing, the site of a position, the yaw search,
// following a user, flying over a zone and the per-frame update.
#pragma once

struct Computer;
struct Device;
struct User;
struct Zone;

enum { CAMERA_ZOOM_LEVELS = 5 };

// Eye height and distance of a zoom level (clamped into 0..4), and the
// bounds MagicHeight keeps on it.
float ZoomEyeHeight(int level);
float ZoomEyeDistance(int level);
float MagicHeightUpper(int level);
float MagicHeightLower(int level);
// A zoom level from a file or trigger clamped into 0..4.
int ClampZoomLevel(int level);

// The eye of the orbit round target at yaw on the current zoom level.
void OrbitEye(const float target[3], float yaw, float eye[3]);
// The frame time the flights smooth with (the frame sets it).
extern float cameraFrameMs;
// g = frame ms / 300, at most 0.25; while the game runs at speed s,
// the step of s such frames: 1 - (1 - g)^s.
float CameraSmoothing();
// The yaw of an eye/target pair (target to eye), 0..2pi.
float PairYaw(const float eye[3], const float target[3]);
// Puts eye and target into the camera record and the engine camera.
void SetCameraView(const float eye[3], const float target[3]);

// 0 the main office, k + 1 offsite office k.
int SiteOfPosition(float x, float z);
// currentSite from the position, and the site label.
void SetCameraSite(float x, float z);
// Entity highlight off for every live user's character and computer.
void ClearSelectionHighlights();
// The info panel's modes 6, 8 and 5 again.
void ResetInfoPanelModes();

// The turn from startYaw that clears the segment of length radius from
// (x, z) of walls; see the camera's notes in camera_state.cpp.
float YawSearch(float x, float z, float startYaw, float radius, float range, int margin);
// +1 or -1: the way the last successful yaw search turned.
int CameraTurnSign();
void CameraResetFollowState();

// Follows the user (none: one step of the follow); false when nothing is followed.
bool CameraFollowUser(User *user, bool kind4, float extraDegrees);
// The view a follow comes to rest on: the target over the followed user's
// head, the eye on the orbit at yaw; false when no present user is followed.
bool CameraFollowRestView(float yaw, float eye[3], float target[3]);
// A follow read from a saved game goes on at its saved yaw, the camera at
// rest over the user.
void CameraResumeFollow(int userId);
// Starts (with a zone) or continues a flight over a zone; true while moving.
bool CameraToZone(Zone *zone);
// The per-frame step of the camera and the frame's yaw turn.
void UpdateCamera();
// A command changed the zoom or the height: the orbit moves the eye.
void CameraEngageOrbit();
// The zoom level of the view on the screen: the level's own while the orbit
// holds the eye, else the level whose orbit distance is nearest the eye's
// (the office's start view stands at the farthest level's distance).
int ShownZoomLevel();
void TurnCameraAngle();
// The smoothed step toward a target goal with the eye on the orbit; true
// when the target moved.
bool CameraStepToward(const float goal[3]);
// The viewpoint index is one of the loaded viewpoints.
bool ViewPointIndexValid(int index);

// The user, computer or device of an id; none for an id out of range
// (the camera's ids are -2 when unset).
User *CameraUser(int id);
Computer *CameraComputer(int id);
Device *CameraDevice(int id);

// The path search's cell and segment tests.
bool CellIsFree(int x, int y, bool checkCharacters);
bool SegmentBlocked(float x0, float z0, float x1, float z1);
