// The manual camera commands of the office view: zoom, raise and lower,
// rotate, pan, stepping through viewpoints and sites, and cycling through
// users, computers and devices.  Every one but FocusFirstUser pauses first
// when the scenario forces the camera.
#include "office/camera_commands.h"

#include <cmath>
#include <vector>

#include "base/idset.h"
#include "base/textstr.h"
#include "engine/gfx_camera.h"
#include "engine/gfx_math.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/device.h"
#include "model/enterprise.h"
#include "model/user.h"
#include "model/zones.h"
#include "office/camera_flights.h"
#include "office/camera_state.h"
#include "office/characters.h"
#include "office/office.h"
#include "office/office_frame.h"
#include "office/office_layout.h"
#include "office/workspace_slots.h"
#include "scenario/scenario_state.h"
#include "screens/screen_services.h"
#include "screens/screens.h"
#include "shell/game_window.h"

// Turns the player's camera commands into changes of the shared CameraState. Zoom and height
// commands set a level and a height inside that level's band and then engage the orbit, rotation
// moves only the wanted yaw, and panning and the default site view compute a new eye and target
// for SetCameraView. The stepping commands walk a list in a ring from the current entry and skip
// what does not qualify. In the cycling commands the old follow is switched off first and the new
// mode's flag set after it, because the flight code looks at that flag before it moves anything.
static const float TWO_PI_F = 6.28318530718f;
static const float DEGREE = TWO_PI_F / 360.0f;

// The start view's height and distance (the loader's values at every load).
static const int START_VIEW_HEIGHT = 37;
static const int START_VIEW_DISTANCE = 70;

// Brings an angle into one turn counted from zero. fmodf keeps the sign of its input, so -90
// degrees (-1.571) stays negative and needs the added turn to become 4.712.
static float Wrap(float a)
{
    a = fmodf(a, TWO_PI_F);
    return a < 0 ? a + TWO_PI_F : a;
}

// A null set gives an empty list, so callers need only one test for nothing to choose from.
static std::vector<int> LiveIds(IDSet *set)
{
    std::vector<int> ids;
    if (set)
        for (int i = 0; i < IDSetSize(set); i++)
            ids.push_back(IDSetGet(set, i));
    return ids;
}

// DaysTillAvailable must be below zero; a user with 0 does not count as present yet.
static bool Present(const User *u) { return u && u->exists && u->DaysTillAvailable < 0; }

void FocusFirstUser()
{
    std::vector<int> ids = LiveIds(Enterprise.userIds);
    if (ids.empty())
        return;
    size_t start = 0;
    for (size_t i = 0; i < ids.size(); i++)
        if (ids[i] == CameraState.currentSelCameraUser)
            start = i;
    // The walk begins at the selected user itself (n is 0), so a repeated call stays on that user
    // while they still qualify. If the selected id is not in the list, it begins at the first one.
    for (size_t n = 0; n < ids.size(); n++) {
        int id = ids[(start + n) % ids.size()];
        User *u = CameraUser(id);
        if (!Present(u) || !u->character || u->jobDesc == USERJOB_ATTACKER || u->jobDesc == USERJOB_ZONE)
            continue;
        ClearSelectionHighlights();
        InfoPanelSelect(1, id);
        CameraFollowOff();
        CameraState.cameraUserSel = true;
        if (u->character)
            SetCameraSite(u->character->position[0], u->character->position[2]);
        SetPendingCameraUser(id);
        return;
    }
}

void ZoomIn()
{
    PauseIfForceCamera();
    // one level from the view on the screen, not from a label it was given
    CameraState.zoomLevel = ShownZoomLevel();
    // At the closest level the command ends here, with zoomLevel already matched to the shown view
    // but height and orbit untouched.
    if (CameraState.zoomLevel >= 4)
        return;
    CameraState.zoomLevel = ClampZoomLevel(CameraState.zoomLevel + 1);
    // Each level has its own height band, so the old height is pulled to the nearer bound when it
    // falls outside the new one.
    float hi = MagicHeightUpper(CameraState.zoomLevel), lo = MagicHeightLower(CameraState.zoomLevel);
    CameraState.magicHeight = CameraState.magicHeight > hi ? hi : CameraState.magicHeight < lo ? lo : CameraState.magicHeight;
    CameraEngageOrbit();
}

void ZoomOut()
{
    PauseIfForceCamera();
    // one level from the view on the screen, not from a label it was given
    CameraState.zoomLevel = ShownZoomLevel();
    // Level 0 is the far end; below it there is nothing to step to, and the height stays as it
    // was.
    if (CameraState.zoomLevel <= 0)
        return;
    CameraState.zoomLevel = ClampZoomLevel(CameraState.zoomLevel - 1);
    float hi = MagicHeightUpper(CameraState.zoomLevel), lo = MagicHeightLower(CameraState.zoomLevel);
    CameraState.magicHeight = CameraState.magicHeight > hi ? hi : CameraState.magicHeight < lo ? lo : CameraState.magicHeight;
    CameraEngageOrbit();
}

void RaiseCamera()
{
    PauseIfForceCamera();
    CameraState.cameraViewPointSel = false;
    CameraState.cameraZoneSel = false;
    // At the upper bound the height stays put, but the viewpoint and zone modes are already off
    // and the orbit is still engaged.
    if (CameraState.magicHeight < MagicHeightUpper(CameraState.zoomLevel))
        CameraState.magicHeight += 1;
    CameraEngageOrbit();
}

void LowerCamera()
{
    PauseIfForceCamera();
    CameraState.cameraViewPointSel = false;
    CameraState.cameraZoneSel = false;
    if (CameraState.magicHeight > MagicHeightLower(CameraState.zoomLevel))
        CameraState.magicHeight -= 1;
    CameraEngageOrbit();
}

// Changes only the wanted yaw and leaves eye and target alone. Wrapping lets the steps run on past
// zero: one degree left of 0 becomes 359 degrees.
static void Rotate(float degrees)
{
    PauseIfForceCamera();
    CameraState.cameraViewPointSel = false;
    CameraState.autoTurn = false;
    CameraState.targetYaw = Wrap(CameraState.targetYaw + degrees * DEGREE);
}

void RotateCameraLeft() { Rotate(-1); }
void RotateCameraRight() { Rotate(1); }

void PanCamera(char key, float amount)
{
    PauseIfForceCamera();
    CameraState.autoTurn = false;
    if (controlDown)
        amount /= 5;
    float *eye = CameraState.eye, *target = CameraState.target;
    // The angle is measured from the z axis, so (s, c) is the viewing direction on the floor,
    // scaled to the step. Looking along +z gives a = 0, s = 0 and c = amount: 'w' then adds to z
    // and 'd' adds to x.
    float a = atan2f(target[0] - eye[0], target[2] - eye[2]);
    float s = amount * sinf(a), c = amount * cosf(a);
    float dx = 0, dz = 0;
    switch (key) {
    case 'w': dx = s, dz = c; break;
    case 's': dx = -s, dz = -c; break;
    case 'a': dx = -c, dz = s; break;
    case 'd': dx = c, dz = -s; break;
    default: return;
    }
    float nx = target[0] + dx, nz = target[2] + dz;
    // The z bounds run the other way round: GetSiteMaxZ is the smaller value here and GetSiteMinZ
    // the larger. A step that would take the target over any bound is dropped whole, and following
    // then stays on.
    if (GetSiteMinX() <= nx && nx <= GetSiteMaxX() && GetSiteMaxZ() <= nz && nz <= GetSiteMinZ()) {
        CameraFollowOff();
        // Eye and target shift by the same amount, which keeps the distance, height and viewing
        // angle.
        float newEye[3] = {eye[0] + dx, eye[1], eye[2] + dz};
        float newTarget[3] = {nx, target[1], nz};
        SetCameraView(newEye, newTarget);
    }
}

// A viewpoint whose target stands in a zone of an offsite office the
// scenario did not select.
static bool InInactiveOffice(const ViewPoint *v)
{
    Zone *zone = ZoneAtPosition(v->ToX, v->ToY, v->ToZ);
    return zone && ZoneIsOffsite(zone) && OffsiteOfficeOfRows(zone->ULC.y, zone->LRC.y) < 0;
}

void NextViewPoint()
{
    int count = ViewPointCount < MAX_VIEWPOINTS ? ViewPointCount : MAX_VIEWPOINTS;
    if (count <= 0)
        return;
    PauseIfForceCamera();
    int dir = shiftDown ? -1 : 1;
    CameraFollowOff();
    CameraState.cameraViewPointSel = true;
    // An invalid current index counts as 0, so the first viewpoint tried is 1 going forward, or
    // the last one going back.
    int current = ViewPointIndexValid(CameraState.currentViewPoint) ? CameraState.currentViewPoint : 0;
    int found = -1;
    // a round passing over skipped viewpoints, then one taking them too; a
    // viewpoint in an office not in the game never qualifies
    for (int round = 0; round < 2 && found < 0; round++) {
        int index = current;
        // Taking count steps ends on the current viewpoint itself, which is therefore the last
        // candidate of each round.
        for (int n = 0; n < count; n++) {
            // The remainder of a negative number is negative in C++, hence the added count: from 0
            // back with 5 viewpoints, -1 becomes 4.
            index = ((index + dir) % count + count) % count;
            const ViewPoint *v = &ViewPoints[index];
            if ((round == 0 && v->SkipTab) || InInactiveOffice(v))
                continue;
            found = index;
            break;
        }
    }
    // With no candidate in either round the current viewpoint is applied again.
    CameraState.currentViewPoint = found >= 0 ? found : current;
    ApplyViewPoint(true);
    ResetInfoPanelModes();
}

void GoToViewPoint(int index)
{
    if (!ViewPointIndexValid(index))
        return;
    // The index is taken as asked for: unlike NextViewPoint, neither SkipTab nor an inactive
    // office rules it out.
    PauseIfForceCamera();
    CameraState.currentViewPoint = index;
    CameraState.cameraUserSel = false;
    CameraState.cameraComputerSel = false;
    CameraState.cameraDeviceSel = false;
    CameraState.cameraViewPointSel = true;
    ApplyViewPoint(true);
}

void DefaultSiteView()
{
    // The bounds are cut to whole numbers and the division drops the remainder, giving a cell
    // number. Bounds of 0 and 120 give 120 / 6 + 2 = 22.
    int cx = ((int)GetSiteMinX() + (int)GetSiteMaxX()) / 6 + 2;
    int cy = ((int)GetSiteMinZ() + (int)GetSiteMaxZ()) / 6 - 3;
    float target[3] = {CellToWorld(cx), 0, CellToWorld(cy)};
    float eye[3] = {target[0], target[1] + (float)START_VIEW_HEIGHT, target[2] + (float)START_VIEW_DISTANCE};
    SetCameraView(eye, target);
    float rx, rz;
    // The angle is a tenth of a quarter turn, 9 degrees. Turning the offset (0, 70) about the
    // target moves the eye about 11 units sideways and leaves about 69 along z, so the distance of
    // 70 and the height of 37 hold.
    rotate2D(eye[0] - target[0], eye[2] - target[2], 0.1f * TWO_PI_F / 4, &rx, &rz);
    eye[0] = target[0] + rx;
    eye[2] = target[2] + rz;
    SetCameraView(eye, target);
}

void NextSite()
{
    PauseIfForceCamera();
    // These resets come before the office check, so they take effect even when there is no offsite
    // office to step to.
    CameraState.magicHeight = 0;
    CameraState.zoomLevel = 2;
    int offices = OfficeType.offsiteCount < MAX_OFFSITE_OFFICES ? OfficeType.offsiteCount : MAX_OFFSITE_OFFICES;
    if (offices <= 0)
        return;
    CameraFollowOff();
    // Site 0 is the main office and site k is offsite office k - 1, so there is one site more than
    // offices: with two offices the order is 0, 1, 2, 0.
    CameraState.currentSite = CameraState.currentSite >= offices ? 0 : CameraState.currentSite + 1;
    UpdateSiteLabel();
    const Zone *zone = CameraState.currentSite == 0 ? ZoneGetById(ZoneGetMainId())
                                                   : OffsiteZoneOfOffice(CameraState.currentSite - 1);
    int match = -1;
    // The first viewpoint whose Site matches the zone's name wins. A null zone skips the search
    // and leads to the default view.
    for (int i = 0; zone && i < ViewPointCount && i < MAX_VIEWPOINTS; i++)
        if (textStrCompareNoCase(ViewPoints[i].Site, zone->Name) == 0) {
            match = i;
            break;
        }
    if (match >= 0) {
        CameraState.currentViewPoint = match;
        CameraState.cameraViewPointSel = true;
        // A negative ZoomLevel or MagicHeight in the viewpoint means not given, and the 2 and 0
        // set above remain.
        if (ViewPoints[match].ZoomLevel >= 0)
            CameraState.zoomLevel = ClampZoomLevel(ViewPoints[match].ZoomLevel);
        if (ViewPoints[match].MagicHeight >= 0)
            CameraState.magicHeight = ViewPoints[match].MagicHeight;
    } else {
        DefaultSiteView();
    }
    ResetInfoPanelModes();
}

void OverviewCamera()
{
    CameraState.cameraViewPointSel = false;
    DefaultSiteView();
}

void CameraNextUser(bool forward, bool staffOnly)
{
    if (currentScreen != SCREEN_OFFICE)
        return;
    std::vector<int> ids = LiveIds(Enterprise.userIds);
    int n = (int)ids.size();
    if (n == 0)
        return;
    PauseIfForceCamera();
    // With nobody selected, -1 makes the first forward step land on entry 0, while 0 makes the
    // first backward step land on the last entry.
    int place = forward ? -1 : 0;
    for (int i = 0; i < n; i++)
        if (ids[i] == CameraState.currentSelCameraUser)
            place = i;
    User *chosen = nullptr;
    for (int tries = 0; tries <= n && !chosen; tries++) {
        place = ((place + (forward ? 1 : -1)) % n + n) % n;
        User *u = CameraUser(ids[place]);
        if (!u || !u->exists || !u->character)
            continue;
        bool staff = u->jobDesc == USERJOB_SECURITY || u->jobDesc == USERJOB_TECH;
        // Staff are security and tech users, and for them presence is not asked. The other mode
        // takes the remaining users, leaving out attackers, zone users and those not present.
        if (staffOnly ? !staff
                      : (staff || u->jobDesc == USERJOB_ATTACKER || u->jobDesc == USERJOB_ZONE || !Present(u)))
            continue;
        chosen = u;
    }
    if (!chosen)
        return;
    int id = UserGetId(chosen);
    ClearSelectionHighlights();
    InfoPanelSelect(1, id);
    CameraFollowOff();
    CameraState.cameraUserSel = true;
    CameraState.autoTurn = true;
    // The character can be read here because users without one were passed over in the search.
    SetCameraSite(chosen->character->position[0], chosen->character->position[2]);
    SelectCameraUser(id, 0);
}

// A component that stands on a workspace of an office in the game.
static bool FlightTarget(int zoneId, const Entity *entity, bool onWorkspace)
{
    if (!entity || !onWorkspace || zoneId < 0)
        return false;
    Zone *zone = ZoneGetById(zoneId);
    // A zone on the main site qualifies at once; an offsite one needs its rows to belong to an
    // office with an index of 0 or more.
    return zone && (!ZoneIsOffsite(zone) || OffsiteOfficeOfRows(zone->ULC.y, zone->LRC.y) >= 0);
}

static bool ComputerQualifies(int id)
{
    Computer *c = CameraComputer(id);
    int index;
    // Only the result of the workspace search matters here; index is a required output that is not
    // read.
    return c && c->exists && !ComputerIsIdDevice(c) && FlightTarget(c->zone, c->entity, FindComputerWorkspace(id, &index));
}

static bool DeviceQualifies(int id)
{
    Device *d = CameraDevice(id);
    int index;
    return d && d->exists && FlightTarget(d->zone, d->entity, FindDeviceWorkspace(id, &index));
}

// The next id after the current one (or from the first) that qualifies, -1 none.
static int NextQualifying(const std::vector<int> &ids, int current, bool forward, bool (*qualifies)(int))
{
    int n = (int)ids.size();
    int place = forward ? -1 : 0;
    for (int i = 0; i < n; i++)
        if (ids[i] == current)
            place = i;
    // n steps visit each id once and end on the current one, so a lone qualifying object is
    // returned again rather than -1.
    for (int tries = 0; tries < n; tries++) {
        place = ((place + (forward ? 1 : -1)) % n + n) % n;
        if (qualifies(ids[place]))
            return ids[place];
    }
    return -1;
}

void CameraNextComputer(bool forward)
{
    if (currentScreen != SCREEN_OFFICE)
        return;
    PauseIfForceCamera();
    int id = NextQualifying(LiveIds(Enterprise.computerIds), CameraState.currentSelCameraComputer, forward,
                            ComputerQualifies);
    // Nothing qualifies, so computer mode ends; the stored id and the other modes' flags are kept.
    if (id < 0) {
        CameraState.cameraComputerSel = false;
        return;
    }
    Computer *c = CameraComputer(id);
    ClearSelectionHighlights();
    InfoPanelSelect(2, id);
    CameraFollowOff();
    // The flag must be on before CameraToComputer below, which returns at once without it.
    CameraState.cameraComputerSel = true;
    SetCameraSite(c->entity->position[0], c->entity->position[2]);
    CameraToComputer(c);
}

void CameraNextDevice(bool forward)
{
    if (currentScreen != SCREEN_OFFICE)
        return;
    PauseIfForceCamera();
    int id = NextQualifying(LiveIds(Enterprise.deviceIds), CameraState.currentSelCameraDevice, forward,
                            DeviceQualifies);
    if (id < 0) {
        CameraState.cameraDeviceSel = false;
        return;
    }
    // ComputerQualifies has its counterpart in DeviceQualifies, which has already checked that the
    // device and its entity exist, so both are used without a test.
    Device *d = CameraDevice(id);
    ClearSelectionHighlights();
    InfoPanelSelect(4, id);
    CameraFollowOff();
    CameraState.cameraDeviceSel = true;
    SetCameraSite(d->entity->position[0], d->entity->position[2]);
    CameraToDevice(d);
}

// The device flag and the stored ids stay as they are.
void CameraFollowFlagsOff()
{
    CameraState.cameraUserSel = false;
    CameraState.cameraComputerSel = false;
}

// Answers from the mode flag, not from whether the camera is still moving.
bool CameraFlyingToComputer() { return CameraState.cameraComputerSel; }

// Clearing the flag is enough to stop: the next CameraToComputer call returns before taking a
// step.
void CameraStopFlight() { CameraState.cameraComputerSel = false; }
