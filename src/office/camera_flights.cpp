// Camera flights to a computer, a device or over a zone: the start yaw
// comes from the workspace (turned clear of walls by the yaw search), then
// the target is smoothed toward the object every frame.
#include "office/camera_flights.h"

#include <cmath>

#include "model/computer.h"
#include "model/device.h"
#include "model/zones.h"
#include "office/camera_state.h"
#include "office/entity.h"
#include "office/office.h"
#include "office/office_layout.h"
#include "office/workspace_slots.h"
#include "office/workspace_table.h"
#include "screens/screen_services.h"
#include "base/game_flags.h"

// Moves the camera target toward a computer, a device or a zone's middle, one step per call. A
// call with an object starts a flight: it stores the object's id and picks a start yaw from its
// workspace. A call with null continues toward the stored one. Computer and device flights run
// only while their flag in CameraState is on, so callers set it first; zone flights have no such
// flag and remember their zone here.
static const float TWO_PI_F = 6.28318530718f;
static const float DEGREE = TWO_PI_F / 360.0f;

static float Wrap(float a)
{
    a = fmodf(a, TWO_PI_F);
    return a < 0 ? a + TWO_PI_F : a;
}

// With the user interface off, the current screen does not matter.
static bool ViewShown() { return !uiEnabled || currentScreen == SCREEN_OFFICE; }

// The start yaw of a flight to an object on workspace ws: from the object's
// position, or the workspace cell's centre when the object's cell is taken.
static void StartFlight(const Entity *entity, const Workspace *ws, float yawOffset, bool rackRule)
{
    float yaw = Wrap(ws->facing + yawOffset * DEGREE);
    float range = TWO_PI_F;
    // Only computers ask for this rule. For a server workspace with facing 0, the -90 offset gives
    // 270 degrees and the half turn makes it 90; the search range shrinks from a full turn to 15
    // degrees.
    if (rackRule && ws->type == WORKSPACE_TYPE_SERVER) {
        yaw = Wrap(yaw + 180 * DEGREE);
        range = 15 * DEGREE;
    }
    float x = entity->position[0], z = entity->position[2];
    if (!CellIsFree(WorldToCell(x), WorldToCell(z), false)) {
        x = CellToWorld(ws->cellX);
        z = CellToWorld(ws->cellY);
    }
    CameraState.targetYaw = YawSearch(x, z, yaw, 12, range, 40);
}

static bool StepToEntity(const Entity *entity)
{
    if (!entity)
        return false;
    const float goal[3] = {entity->position[0], entity->position[1], entity->position[2]};
    return CameraStepToward(goal);
}

bool CameraToComputer(Computer *computer)
{
    if (!CameraState.cameraComputerSel || !ViewShown())
        return false;
    ClearSelectionHighlights();
    if (computer) {
        int id = ComputerGetId(computer);
        int index;
        // Without an entity or workspace there is nothing to aim at, so the flag is cleared and
        // later null calls stop at the first test.
        if (!computer->entity || !FindComputerWorkspace(id, &index)) {
            CameraState.cameraComputerSel = false;
            return false;
        }
        CameraState.currentSelCameraComputer = id;
        StartFlight(computer->entity, &WorkspaceTable.records[index], -90, true);
    } else {
        // The computer is looked up by id at each continuing call, so one that no longer exists
        // ends the step instead of being followed.
        computer = CameraComputer(CameraState.currentSelCameraComputer);
        if (!computer || !computer->exists)
            return false;
    }
    return StepToEntity(computer->entity);
}

bool CameraToDevice(Device *device)
{
    if (!CameraState.cameraDeviceSel || !ViewShown())
        return false;
    ClearSelectionHighlights();
    if (device) {
        int id = DeviceGetId(device);
        int index;
        if (!device->entity || !FindDeviceWorkspace(id, &index)) {
            CameraState.cameraDeviceSel = false;
            return false;
        }
        CameraState.currentSelCameraDevice = id;
        // Devices start 30 degrees off the workspace's facing, and server workspaces get no
        // special turn.
        StartFlight(device->entity, &WorkspaceTable.records[index], -30, false);
    } else {
        device = CameraDevice(CameraState.currentSelCameraDevice);
        if (!device || !device->exists)
            return false;
    }
    return StepToEntity(device->entity);
}

// Kept between calls so that CameraToZone with null continues the flight; until a first zone is
// given, such a call moves nothing.
static Zone *flightZone = nullptr;

bool CameraToZone(Zone *zone)
{
    if (zone)
        flightZone = zone;
    bool moving = false;
    if (flightZone && ViewShown()) {
        ClearSelectionHighlights();
        // The middle cell is rounded down by the whole-number division: corners at 4 and 9 give
        // cell 6.
        int cx = (flightZone->ULC.x + flightZone->LRC.x) / 2;
        int cy = (flightZone->ULC.y + flightZone->LRC.y) / 2;
        const float goal[3] = {CellToWorld(cx), 2.5f, CellToWorld(cy)};
        moving = CameraStepToward(goal);
    }
    // Runs on every call, even when no zone is set or the view is not shown.
    ResetInfoPanelModes();
    return moving;
}
