// The office camera: its state, the pending requests of the loader and the
// resume, following a user (with the yaw search that keeps walls out of the
// view), viewpoint flights and the per-frame update.
#include "office/camera_state.h"

#include <cmath>

#include "base/idset.h"
#include "engine/gfx_camera.h"
#include "model/computer.h"
#include "model/device.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/user.h"
#include "model/zones.h"
#include "office/camera_flights.h"
#include "office/camera_saved_view.h"
#include "office/characters.h"
#include "office/entity.h"
#include "office/office.h"
#include "office/office_layout.h"
#include "scenario/scenario_loader.h"
#include "scenario/scenario_state.h"
#include "screens/screens.h"
#include "base/game_flags.h"
#include "shell/game_window.h"
#include "screens/screen_services.h"
#include "base/java_bridge.h"
#include "sim/game_pause.h"

// Moves the office camera by blending its eye and target toward a goal each frame. UpdateCamera
// first adopts a view set from outside, then runs one mode: a followed user, a computer, a device,
// a zone, a viewpoint, or else the plain orbit. Commands and the yaw search set targetYaw,
// TurnCameraAngle brings cameraAngle to it, and OrbitEye places the eye from cameraAngle, the zoom
// level and magicHeight. Requests made during loading wait in file statics until
// ApplyPendingCamera runs.
CameraStateRec CameraState = {false, false, false, false, false, false, -2, -2, -2, 2, 0, 0, 0, 10, 0, {0, 0, 0}, {0, 0, 0}};
int ViewPointCount = 0;
float cameraFrameMs = 16.7f;
// The orbit holds the eye on the zoom level's circle once a command, a
// flight or the turn moved it; a view set from outside (the office's start
// view, the mouse) is adopted as it stands until then.
static bool orbitEngaged = false;

static const float TWO_PI_F = 6.28318530718f;
static const float DEGREE = TWO_PI_F / 360.0f;

static const float zoomHeightFactor[CAMERA_ZOOM_LEVELS] = {3.0f, 1.8f, 1.1f, 0.55f, 0.28f};
static const float zoomDistanceFactor[CAMERA_ZOOM_LEVELS] = {3.1f, 1.9f, 1.2f, 0.6f, 0.36f};
static const float magicUpper[CAMERA_ZOOM_LEVELS] = {72, 120, 186, 111, 111};
static const float magicLower[CAMERA_ZOOM_LEVELS] = {-91, -61, -38, -18, -9};

// The four table lookups below index through this clamp, so a level of 7 reads entry 4 and -1
// reads entry 0.
int ClampZoomLevel(int level) { return level < 0 ? 0 : level > 4 ? 4 : level; }
float ZoomEyeHeight(int level) { return zoomHeightFactor[ClampZoomLevel(level)] * 35.0f; }
// Level 0 stands farthest out at 3.1 * 65 = 201.5 units, level 4 nearest at 0.36 * 65 = 23.4.
float ZoomEyeDistance(int level) { return zoomDistanceFactor[ClampZoomLevel(level)] * 65.0f; }
float MagicHeightUpper(int level) { return magicUpper[ClampZoomLevel(level)]; }
float MagicHeightLower(int level) { return magicLower[ClampZoomLevel(level)]; }

static float WrapYaw(float a)
{
    // fmodf keeps the sign of its argument, so -1 stays -1 here and needs the full turn added to
    // become about 5.28.
    a = fmodf(a, TWO_PI_F);
    if (a < 0)
        a += TWO_PI_F;
    return a;
}

// Yaw runs from the target to the eye, so yaw 0 puts the eye on the +z side. The zoom level and
// magicHeight must be set before the call: at level 4 with a magicHeight of 5 the eye is 9.8 + 5 =
// 14.8 above the target.
void OrbitEye(const float target[3], float yaw, float eye[3])
{
    float d = ZoomEyeDistance(CameraState.zoomLevel);
    eye[0] = target[0] + sinf(yaw) * d;
    eye[1] = target[1] + CameraState.magicHeight + ZoomEyeHeight(CameraState.zoomLevel);
    eye[2] = target[2] + cosf(yaw) * d;
}

float CameraSmoothing()
{
    // A 16.7 ms frame gives about 0.056; from 75 ms on the cap of 0.25 holds, so a long frame
    // cannot jump to the goal.
    float g = cameraFrameMs / 300.0f;
    g = g > 0.25f ? 0.25f : g < 0 ? 0 : g;
    // The step follows the game clock: while the game runs at speed s, a
    // frame smooths as far as s frames at speed 1 would, so that a follow
    // keeps up with a character whose walk the clock speeds up, and a
    // flight ends in the same game time at any speed.  Paused, the camera
    // moves in real time.
    int speed = GameIsPaused() || gameOver ? 1 : GameClock.timeCompression;
    // What is left of the way shrinks by 1 - g per frame, hence the power: a step of 0.1 at speed
    // 4 becomes 1 - 0.9^4, about 0.34.
    if (speed > 1)
        g = 1.0f - powf(1.0f - g, (float)(speed > 128 ? 128 : speed));
    return g;
}

float PairYaw(const float eye[3], const float target[3])
{
    // atan2f gives the direction from eye to target; the added half turn reverses it to match
    // OrbitEye. An eye 10 units along +z from its target yields yaw 0.
    return WrapYaw(atan2f(target[0] - eye[0], target[2] - eye[2]) + 3.14159265f);
}

// The record and the engine camera are written together, because AdoptEngineCamera takes a
// difference between them for a view set from outside and releases the orbit.
void SetCameraView(const float eye[3], const float target[3])
{
    for (int i = 0; i < 3; i++) {
        CameraState.eye[i] = eye[i];
        CameraState.target[i] = target[i];
    }
    gfxSetCamera(&gfxMainCamera, eye[0], eye[1], eye[2], target[0], target[1], target[2]);
}

int SiteOfPosition(float x, float z)
{
    if (x < (float)OFFSITE_BOUNDARY_X)
        return 0;
    // Beyond the boundary the office is found by z. No office there counts as site 0, and office 0
    // becomes site 1.
    int office = OffsiteOfficeAtX(z);
    return office < 0 ? 0 : office + 1;
}

void SetCameraSite(float x, float z)
{
    CameraState.currentSite = SiteOfPosition(x, z);
    UpdateSiteLabel();
}

void ClearSelectionHighlights()
{
    if (!Enterprise.userIds)
        return;
    for (int i = 0; i < IDSetSize(Enterprise.userIds); i++) {
        // CameraUser gives null for an id out of range, so such an entry in the set is skipped.
        User *u = CameraUser(IDSetGet(Enterprise.userIds, i));
        if (u && u->exists && u->character)
            u->character->highlighted = 0;
    }
    if (!Enterprise.computerIds)
        return;
    for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
        Computer *c = ComputerGetById(IDSetGet(Enterprise.computerIds, i));
        if (c && c->exists && c->entity)
            c->entity->highlighted = 0;
    }
}

void ResetInfoPanelModes()
{
    InfoPanelSelect(6, -1);
    InfoPanelSelect(8, -1);
    InfoPanelSelect(5, -1);
}

User *CameraUser(int id) { return id >= 0 && id < Enterprise.totalUsers ? UserGetById(id) : nullptr; }
Computer *CameraComputer(int id)
{
    return id >= 0 && id < Enterprise.totalComputers ? ComputerGetById(id) : nullptr;
}
Device *CameraDevice(int id) { return id >= 0 && id < Enterprise.totalDevices ? DeviceGetById(id) : nullptr; }

// Both limits apply, so a ViewPointCount above MAX_VIEWPOINTS still lets no index past the array's
// size.
bool ViewPointIndexValid(int index) { return index >= 0 && index < ViewPointCount && index < MAX_VIEWPOINTS; }

// ---- yaw search

static int turnSign = 1;
int CameraTurnSign() { return turnSign; }

// Tests the line from the given point outward along yaw, which is the side where OrbitEye puts the
// eye.
static bool YawClear(float x, float z, float yaw, float radius)
{
    return !SegmentBlocked(x, z, x + sinf(yaw) * radius, z + cosf(yaw) * radius);
}

// Turns by step from yaw until clear or maxSteps; the steps taken, -1 none.
static int SearchOneWay(float x, float z, float yaw, float radius, float step, int maxSteps, int margin,
                        float *found)
{
    float a = yaw;
    for (int n = 0; n <= maxSteps; n++) {
        if (YawClear(x, z, a, radius)) {
            *found = a;
            // A yaw reached by turning has only just cleared the wall, so the search tries margin
            // more steps the same way and takes that yaw if it is clear too. With a margin of 10,
            // a yaw clear after 12 steps becomes the one at 22. The yaws between are not tested.
            if (n >= 1 && margin > 0) {
                float further = a;
                for (int m = 0; m < margin; m++)
                    further = WrapYaw(further - step);
                if (YawClear(x, z, further, radius))
                    *found = further;
            }
            // The margin is left out of the count, so that YawSearch compares how far each way had
            // to turn to get clear.
            return n;
        }
        a = WrapYaw(a - step);
    }
    return -1;
}

// Searches both ways from startYaw and takes the shorter turn. Besides returning a yaw it sets
// magicHeight, and it forces zoom level 4 when the start yaw is blocked, so a caller must expect
// both to change.
float YawSearch(float x, float z, float startYaw, float radius, float range, int margin)
{
    CameraState.magicHeight = 5;
    if (YawClear(x, z, startYaw, radius))
        return WrapYaw(startYaw);
    CameraState.zoomLevel = 4;
    CameraState.magicHeight = 5;
    // A range of a full circle gives about 180 one-degree steps each way, so the two searches
    // together cover the circle.
    int maxSteps = (int)(range / (2 * DEGREE));
    float result = startYaw;
    bool any = false, failed = false;
    float r = radius;
    for (int attempt = 0; attempt < 2 && !any; attempt++) {
        float a1 = 0, a2 = 0;
        int n1 = SearchOneWay(x, z, startYaw, r, DEGREE * (float)turnSign, maxSteps, margin, &a1);
        int n2 = SearchOneWay(x, z, startYaw, r, -DEGREE * (float)turnSign, maxSteps, margin, &a2);
        if (n1 >= 0 || n2 >= 0) {
            any = true;
            // On a tie the second way wins. Winning flips turnSign, so the next search tries that
            // way first.
            if (n2 >= 0 && (n1 < 0 || n2 <= n1)) {
                result = a2;
                turnSign = -turnSign;
            } else {
                result = a1;
            }
        } else {
            failed = true;
            // After a miss at 18 units the second attempt looks only 9 units out. If that fails as
            // well, the result is still startYaw.
            r = (float)((int)r / 2);
        }
    }
    // The first miss is enough, even when the shorter second attempt succeeds: the eye then stands
    // 15 units higher than usual.
    if (failed)
        CameraState.magicHeight = 20;
    return WrapYaw(result);
}

// ---- following

static bool holdOn = false;
static float holdX, holdZ;
// The start value -2 equals no followed id, so the first pass over a user is always examined.
static int lastExamined = -2;
static float lastX, lastZ;
static int settleDistance = 0;
static float settleX, settleZ;
static int walked = 0;
static bool doorMarkOn = false;

// The stored positions need no reset, because each is read only once its flag, distance or id has
// been set again along with it.
void CameraResetFollowState()
{
    holdOn = false;
    lastExamined = -2;
    settleDistance = 0;
    walked = 0;
    doorMarkOn = false;
    turnSign = 1;
}

// DaysTillAvailable must be negative; a user at 0 does not count as present. Null is accepted and
// gives false.
static bool UserPresent(const User *u) { return u && u->exists && u->DaysTillAvailable < 0 && u->character; }

static int ClipKind(const User *u) { return u->character ? u->character->animState : 0; }

// A door ahead on the user's walk: the walker keeps no path the camera can
// read yet, so none is ever ahead.
static bool DoorAhead(const User *) { return doorMarkOn; }

// With a user this starts a follow and takes its first step; with null it continues the one in
// currentSelCameraUser. The result is false only when cameraUserSel is off, so a held or absent
// user still gives true and the follow stays selected.
bool CameraFollowUser(User *user, bool kind4, float extraDegrees)
{
    if (user && UserPresent(user)) {
        CameraState.zoomLevel = 4;
        int id = UserGetId(user);
        // The old highlight has to go while currentSelCameraUser still holds the old id, which is
        // replaced further down.
        if (CameraState.cameraUserSel && CameraState.currentSelCameraUser != id) {
            User *old = CameraUser(CameraState.currentSelCameraUser);
            if (old && old->character)
                old->character->highlighted = 0;
        }
        CameraFollowOff();
        CameraState.cameraUserSel = true;
        Character *c = user->character;
        SetCameraSite(c->position[0], c->position[2]);
        // The callers pass 20 extra degrees, so the eye ends up 20 degrees from the facing with
        // kind4 and 195 degrees from it otherwise, nearly the opposite side.
        float yaw = c->facing + extraDegrees * DEGREE;
        if (!kind4)
            yaw += 175.0f * DEGREE;
        CameraState.targetYaw = WrapYaw(yaw);
        if (CameraState.autoTurn) {
            CameraState.targetYaw = YawSearch(c->position[0], c->position[2], CameraState.targetYaw, 18, TWO_PI_F, 10);
            walked = 0;
        }
    } else if (!user && CameraState.currentSelCameraUser >= 0 && CameraState.autoTurn && !GameIsPaused()) {
        User *u = CameraUser(CameraState.currentSelCameraUser);
        if (UserPresent(u)) {
            Character *c = u->character;
            float x = c->position[0], z = c->position[2];
            // The walls are looked at again only after the user changed or moved about one unit
            // along x or z, so someone standing still costs no new search.
            bool same = lastExamined == CameraState.currentSelCameraUser && fabsf(x - lastX) < 1 && fabsf(z - lastZ) <= 1;
            if (!same) {
                if (lastExamined != CameraState.currentSelCameraUser)
                    doorMarkOn = false;
                lastExamined = CameraState.currentSelCameraUser;
                lastX = x;
                lastZ = z;
                if (settleDistance)
                    walked = (int)(fabsf(z - settleZ) + fabsf(x - settleX));
                if (!settleDistance || walked >= settleDistance) {
                    settleDistance = 0;
                    walked = 0;
                    int kind = ClipKind(u);
                    // In any other animState the yaw stays as it is, though the position already
                    // counts as examined.
                    if (kind == 11 || kind == 12) {
                        if (DoorAhead(u)) {
                            settleDistance = 10;
                            settleX = x;
                            settleZ = z;
                        } else {
                            float yaw = YawSearch(x, z, CameraState.targetYaw, 18, TWO_PI_F, 10);
                            if (fabsf(yaw - CameraState.targetYaw) > 0.001f)
                                CameraState.targetYaw = yaw;
                        }
                    }
                }
            }
        }
    }
    if (!CameraState.cameraUserSel)
        return false;
    if (uiEnabled && currentScreen != SCREEN_OFFICE && currentScreen != 1)
        return true;
    if (user) {
        CameraState.currentSelCameraUser = UserGetId(user);
    } else {
        if (CameraState.currentSelCameraUser < 0)
            return true;
        user = CameraUser(CameraState.currentSelCameraUser);
        if (!UserPresent(user))
            return true;
        // The comparison is exact, so any change of x or z since SelectCameraUser ends the hold.
        if (holdOn && (user->character->position[0] != holdX || user->character->position[2] != holdZ))
            holdOn = false;
    }
    if (holdOn)
        return true;
    if (!UserPresent(user))
        return true;
    const Character *c = user->character;
    // The target is 4 units above the character's position. CameraFollowRestView uses the same
    // offset, and the two must agree or a resumed follow would drift from its rest point.
    float goal[3] = {c->position[0], c->position[1] + 4, c->position[2]};
    CameraStepToward(goal);
    return true;
}

static void AdoptEngineCamera();

bool CameraStepToward(const float goal[3])
{
    // a step starts from the view on the screen: a follow or a flight begun
    // before the office's first frame, or while another screen had the
    // player's attention, would start from a view that was never shown
    AdoptEngineCamera();
    // This comes after the adoption, which releases the orbit when it takes over another view.
    orbitEngaged = true;
    float g = CameraSmoothing();
    float target[3], eye[3];
    bool moved = false;
    for (int i = 0; i < 3; i++) {
        target[i] = g * goal[i] + (1 - g) * CameraState.target[i];
        if (fabsf(target[i] - CameraState.target[i]) > 0.001f)
            moved = true;
    }
    float orbit[3];
    // The orbit is laid round the blended target rather than the goal, so the eye keeps pace with
    // the target on the screen.
    OrbitEye(target, CameraState.cameraAngle, orbit);
    for (int i = 0; i < 3; i++)
        eye[i] = g * orbit[i] + (1 - g) * CameraState.eye[i];
    // Once the target rests nothing is written, even if the eye still lags behind its orbit point.
    if (moved)
        SetCameraView(eye, target);
    return moved;
}

// Works out the end point that CameraFollowUser approaches, without moving the camera. On false
// neither output is written.
bool CameraFollowRestView(float yaw, float eye[3], float target[3])
{
    if (!CameraState.cameraUserSel)
        return false;
    const User *u = CameraUser(CameraState.currentSelCameraUser);
    if (!UserPresent(u))
        return false;
    const Character *c = u->character;
    target[0] = c->position[0];
    target[1] = c->position[1] + 4;
    target[2] = c->position[2];
    OrbitEye(target, yaw, eye);
    return true;
}

static int ClipKindOf(int userId)
{
    User *u = CameraUser(userId);
    return u && u->character ? ClipKind(u) : 0;
}

// An id that names no user takes one step of the current follow instead of starting a new one.
void CameraFlyToUser(int userId)
{
    User *u = userId >= 0 ? CameraUser(userId) : nullptr;
    if (u)
        CameraFollowUser(u, ClipKindOf(userId) == 4, 20);
    else
        CameraFollowUser(nullptr, false, 0);
}

void CameraResumeFollow(int userId)
{
    // The saved yaw is read before the call, because starting a follow overwrites targetYaw from
    // the user's facing.
    float yaw = CameraState.targetYaw;
    CameraFlyToUser(userId);
    // the follow goes on from where it stood: the saved yaw, and the camera
    // already at rest over the user, so that a paused game's frames leave it
    // where the next save finds it
    CameraState.cameraAngle = CameraState.targetYaw = yaw;
    float eye[3], target[3];
    if (!CameraFollowRestView(yaw, eye, target))
        return;
    SetCameraView(eye, target);
    // CameraFollowUser may return before its step, for example under a hold, so the orbit is
    // engaged here as well. Otherwise OrbitStep would do nothing.
    orbitEngaged = true;
}

// With hold set the new user is selected and the yaw is chosen, but the target does not travel
// until that user moves.
void SelectCameraUser(int userId, int hold)
{
    holdOn = hold != 0;
    User *u = userId >= 0 ? CameraUser(userId) : nullptr;
    const User *held = u ? u : CameraUser(CameraState.currentSelCameraUser);
    // The hold position must be recorded before CameraFollowUser runs, since a call with null
    // compares against it at once. Without a valid id it comes from the user already followed.
    if (held && held->character) {
        holdX = held->character->position[0];
        holdZ = held->character->position[2];
    }
    if (u)
        CameraFollowUser(u, ClipKindOf(userId) == 4, 20);
    else
        CameraFollowUser(nullptr, false, 0);
}


// ---- pending requests

static bool pendingUser = false;
static int pendingUserId = -2;
static bool pendingAutoTurn = false;
static bool pendingViewPoint = false;
static int pendingViewPointIndex = 0;
static int pendingInfoUser = -2;

// A user request and a viewpoint request cancel each other, so the later call wins.
void SetPendingCameraUser(int userId)
{
    pendingUser = true;
    pendingUserId = userId;
    // Kept now and put back after CameraFollowOff in ApplyPendingCamera, before the follow reads
    // it to decide on a yaw search.
    pendingAutoTurn = CameraState.autoTurn;
    pendingViewPoint = false;
    pendingInfoUser = -2;
}

// A userId of 0 or more has ApplyViewPoint open the info panel on that user when it resets the
// panels; a negative one opens none.
void SetPendingCameraViewPoint(int viewpoint, int userId)
{
    pendingViewPoint = true;
    pendingViewPointIndex = viewpoint;
    pendingInfoUser = userId;
    pendingUser = false;
}

// The viewpoint request is overwritten either way, so one armed earlier is dropped when
// cameraViewPointSel is off. A pending user is left alone and still goes first.
void SetSavedCameraView(const float eye[3], const float target[3])
{
    StoreSavedCameraView(eye, target);
    pendingViewPointIndex = CameraState.currentViewPoint;
    pendingViewPoint = CameraState.cameraViewPointSel;
}

// A pending user takes precedence, and an unknown id does not fall back to the viewpoint. The
// requests stay set, so a second call applies them again.
void ApplyPendingCamera()
{
    if (!scenarioForceCamera)
        return;
    CameraFollowOff();
    if (pendingUser) {
        CameraState.autoTurn = pendingAutoTurn;
        User *u = CameraUser(pendingUserId);
        if (u) {
            CameraFollowUser(u, ClipKindOf(pendingUserId) == 4, 20);
            InfoPanelSelect(1, pendingUserId);
        }
    } else if (pendingViewPoint && ViewPointIndexValid(pendingViewPointIndex)) {
        CameraState.currentViewPoint = pendingViewPointIndex;
        CameraState.cameraViewPointSel = true;
        ApplyViewPoint(true);
    }
}

void ApplyViewPoint(bool resetPanels)
{
    if (!ViewPointIndexValid(CameraState.currentViewPoint))
        return;
    const ViewPoint *v = &ViewPoints[CameraState.currentViewPoint];
    SetCameraSite(v->ToX, v->ToZ);
    // A negative ZoomLevel keeps the current level, and one above 4 counts as 4.
    if (v->ZoomLevel >= 0)
        CameraState.zoomLevel = ClampZoomLevel(v->ZoomLevel);
    if (v->MagicHeight >= 0)
        CameraState.magicHeight = v->MagicHeight;
    if (resetPanels) {
        ResetInfoPanelModes();
        if (pendingInfoUser >= 0)
            InfoPanelSelect(1, pendingInfoUser);
    }
}

// ---- per frame

static bool savedViewOnce = false;

// Eye and target each glide straight to the viewpoint's own ends, without the orbit.
static void ViewPointFlight()
{
    if (!ViewPointIndexValid(CameraState.currentViewPoint)) {
        CameraState.cameraViewPointSel = false;
        return;
    }
    const ViewPoint *v = &ViewPoints[CameraState.currentViewPoint];
    if (v->ZoomLevel >= 0)
        CameraState.zoomLevel = ClampZoomLevel(v->ZoomLevel);
    const float from[3] = {v->FromX, v->FromY, v->FromZ}, to[3] = {v->ToX, v->ToY, v->ToZ};
    float g = CameraSmoothing();
    float eye[3], target[3];
    float sum[3] = {0, 0, 0};
    for (int i = 0; i < 3; i++) {
        eye[i] = g * from[i] + (1 - g) * CameraState.eye[i];
        target[i] = g * to[i] + (1 - g) * CameraState.target[i];
        sum[i] = fabsf(eye[i] - from[i]) + fabsf(target[i] - to[i]);
    }
    // Each axis sums what eye and target still have to go, and all three sums must be within
    // 0.001. The last blend is not written, so the view stops a hair short of the viewpoint.
    if (sum[0] <= 0.001f && sum[1] <= 0.001f && sum[2] <= 0.001f) {
        CameraState.cameraViewPointSel = false;
        return;
    }
    SetCameraView(eye, target);
    // Both yaws track the flight, so TurnCameraAngle has nothing to turn and a later orbit starts
    // from this side.
    CameraState.cameraAngle = CameraState.targetYaw = PairYaw(eye, target);
    CameraState.magicHeight = v->MagicHeight;
    // Until beenUnpaused is set, the first flight step stores the viewpoint's ends rather than the
    // view on the way. As cameraViewPointSel is on, this also arms the viewpoint request.
    if (!beenUnpaused && !savedViewOnce) {
        savedViewOnce = true;
        SetSavedCameraView(from, to);
    }
}

void CameraEngageOrbit() { orbitEngaged = true; }

int ShownZoomLevel()
{
    if (orbitEngaged)
        return CameraState.zoomLevel;
    float dx = CameraState.eye[0] - CameraState.target[0], dz = CameraState.eye[2] - CameraState.target[2];
    const gfxCamera &c = gfxMainCamera;
    // The engine camera may have been changed since the last adoption, so its view is preferred
    // over the record.
    if (c.valid) {
        dx = c.eye.x - c.target.x;
        dz = c.eye.z - c.target.z;
    }
    // Only the horizontal distance counts. An eye 100 units out is 22 from level 2's 78 and 23.5
    // from level 1's 123.5, so level 2 is shown.
    float d = sqrtf(dx * dx + dz * dz);
    int level = CameraState.zoomLevel;
    float best = fabsf(ZoomEyeDistance(level) - d);
    for (int l = 0; l < CAMERA_ZOOM_LEVELS; l++)
        if (fabsf(ZoomEyeDistance(l) - d) < best) {
            best = fabsf(ZoomEyeDistance(l) - d);
            level = l;
        }
    return level;
}

static void AdoptEngineCamera()
{
    const gfxCamera &c = gfxMainCamera;
    if (!c.valid)
        return;
    const float eye[3] = {c.eye.x, c.eye.y, c.eye.z}, target[3] = {c.target.x, c.target.y, c.target.z};
    bool differs = false;
    // The small tolerance keeps rounding from passing for a view set from outside.
    for (int i = 0; i < 3; i++)
        if (fabsf(eye[i] - CameraState.eye[i]) > 1e-4f || fabsf(target[i] - CameraState.target[i]) > 1e-4f)
            differs = true;
    if (!differs)
        return;
    for (int i = 0; i < 3; i++) {
        CameraState.eye[i] = eye[i];
        CameraState.target[i] = target[i];
    }
    // An eye straight above its target has no horizontal direction, so the old yaws stay.
    if (eye[0] != target[0] || eye[2] != target[2])
        CameraState.cameraAngle = CameraState.targetYaw = PairYaw(eye, target);
    // Without this OrbitStep would pull the adopted eye back onto the zoom level's circle.
    orbitEngaged = false;
}

// Moves only the eye while the target stands still, which is how a turn or a zoom change reaches
// the screen.
static void OrbitStep()
{
    if (!orbitEngaged)
        return;
    float goal[3], eye[3];
    OrbitEye(CameraState.target, CameraState.cameraAngle, goal);
    float g = CameraSmoothing();
    bool moved = false;
    for (int i = 0; i < 3; i++) {
        eye[i] = g * goal[i] + (1 - g) * CameraState.eye[i];
        if (fabsf(eye[i] - CameraState.eye[i]) > 0.001f)
            moved = true;
    }
    if (moved)
        SetCameraView(eye, CameraState.target);
}

void UpdateCamera()
{
    if ((uiEnabled && currentScreen != SCREEN_OFFICE) || javaDialogOpen)
        return;
    // Adoption comes before every mode, so that each blends from the view on the screen.
    AdoptEngineCamera();
    if (CameraState.cameraUserSel) {
        if (!CameraFollowUser(nullptr, false, 0))
            CameraState.cameraUserSel = false;
        // CameraStepToward writes nothing round a resting target, so this step carries turns and
        // zoom changes while the followed user stands still.
        OrbitStep();
        return;
    }
    if (CameraState.cameraComputerSel) {
        if (!CameraToComputer(nullptr))
            CameraState.cameraComputerSel = false;
        return;
    }
    if (CameraState.cameraDeviceSel) {
        if (!CameraToDevice(nullptr))
            CameraState.cameraDeviceSel = false;
        return;
    }
    if (CameraState.cameraZoneSel) {
        if (!CameraToZone(nullptr))
            CameraState.cameraZoneSel = false;
        return;
    }
    if (CameraState.cameraViewPointSel) {
        ViewPointFlight();
        return;
    }
    OrbitStep();
}

void TurnCameraAngle()
{
    float d = CameraState.cameraAngle - CameraState.targetYaw;
    float a = fabsf(d);
    // The dead band is twice the step of 0.005, so a turn ends instead of swinging across its
    // goal.
    if (a <= 0.01f)
        return;
    orbitEngaged = true;
    // Differences from 15 to 345 degrees are taken at once, leaving the eye's own smoothing to
    // soften them. Smaller ones go in steps: 10 degrees take about 33 calls.
    if (a >= 15 * DEGREE && a <= 345 * DEGREE) {
        CameraState.cameraAngle = CameraState.targetYaw;
        return;
    }
    // Picks the shorter way across the wrap. From 6.2 to 0.05 the difference is 6.15, more than
    // half a turn, so the angle grows past 2 pi and comes round.
    if ((d > 0 && d < 3.14159265f) || d < -3.14159265f) {
        CameraState.cameraAngle -= 0.005f;
        if (CameraState.cameraAngle < 0)
            CameraState.cameraAngle += TWO_PI_F;
    } else {
        CameraState.cameraAngle = WrapYaw(CameraState.cameraAngle + 0.005f);
    }
}
