// The mouse pass of the office view: what a press, a click, a double
// click, a drag or a right click on the thing under the mouse does.
#include "office/view_mouse.h"

#include <cmath>
#include <cstring>
#include <strings.h>

#include "base/idset.h"
#include "engine/gfx_model.h"
#include "model/computer.h"
#include "model/enterprise.h"
#include "model/device.h"
#include "model/user.h"
#include "model/zones.h"
#include "office/camera_commands.h"
#include "office/camera_flights.h"
#include "office/characters.h"
#include "office/entity.h"
#include "office/entity_list.h"
#include "office/entity_status.h"
#include "office/mouse_camera.h"
#include "office/office.h"
#include "office/office_pick.h"
#include "office/placement.h"
#include "office/context_menus.h"
#include "office/workspace_slots.h"
#include "office/workspace_table.h"
#include "scenario/organization_options.h"
#include "screens/buy_screen.h"
#include "base/screen_calls.h"
#include "screens/screen_entry_by_id.h"
#include "screens/screen_services.h"
#include "screens/screens.h"
#include "screens/user_screen.h"
#include "shell/game_window.h"
#include "base/java_bridge.h"
#include "shell/shell_utils_hover.h"

// The button as the last full pass left it. A press is new when the button is down now and this is
// false.
static bool prevLeft = false;
// Set while a held button drags the camera; later passes then skip picking until the release.
static bool viewDrag = false;
// The x and z of the press on the floor; index 1 holds z.
static float pressPoint[2] = {0, 0};
static float prevPick[3] = {0, 0, 0};

void ResetViewMouse()
{
    prevLeft = false;
    viewDrag = false;
    pressPoint[0] = pressPoint[1] = 0;
    prevPick[0] = prevPick[1] = prevPick[2] = 0;
    ResetMouseCamera();
}

static void SelectUserClick(int userId, Entity *e)
{
    // The first click on a user only selects it in the info panel. A further click on the same
    // user switches the camera's following on or off.
    if (InfoPanelUser() != userId) {
        InfoPanelSelect(1, userId);
        CameraState.cameraUserSel = false;
        return;
    }
    if (e->highlighted) {
        e->highlighted = 0;
        CameraState.cameraUserSel = false;
        CameraState.autoTurn = true;
        CameraState.cameraComputerSel = CameraState.cameraDeviceSel = false;
    } else if (CameraState.cameraUserSel && CameraState.currentSelCameraUser == userId) {
        // The camera is already on this user and only the highlight was lost, so that alone is
        // restored.
        e->highlighted = 1;
    } else if (!viewDrag) {
        CameraState.cameraUserSel = true;
        CameraState.cameraComputerSel = CameraState.cameraDeviceSel = false;
        CameraState.currentSelCameraUser = userId;
        e->highlighted = 1;
        SelectCameraUser(-1, true);
    }
}

// The floor point under the mouse this pass: presses and the moves that
// start drags are measured on it (a sphere pick has no point of its own).
static float floorPoint[3] = {0, 0, 0};

static bool MovedFromPress(float limit)
{
    // Each axis is tested by itself. With a limit of 0.1 and a press at 2.00, a floor point at
    // 2.05 is no move and one at 2.15 is.
    return fabsf(floorPoint[0] - pressPoint[0]) > limit || fabsf(floorPoint[2] - pressPoint[1]) > limit;
}

static void NotePress()
{
    // Takes the floor point of the pass before, because HandleViewMouse renews prevPick only after
    // the hit's own pass has run.
    pressPoint[0] = prevPick[0];
    pressPoint[1] = prevPick[2];
}

// The user whose character the entity is, -1 none.
static int UserOfCharacter(const Entity *e)
{
    if (!Enterprise.userIds)
        return -1;
    // Compares addresses, so the entity must be the very object the user's record points to. The
    // set holds ids, not table positions.
    for (int32_t i = 0; i < IDSetSize(Enterprise.userIds); i++) {
        int id = IDSetGet(Enterprise.userIds, i);
        User *u = UserGetById(id);
        if (u && u->exists && u->character == e)
            return id;
    }
    return -1;
}

static bool UserPass(Entity *e, bool newPress)
{
    int userId = UserOfCharacter(e);
    User *u = userId >= 0 ? UserGetById(userId) : nullptr;
    if (!u)
        return true;
    e->hover = 1;
    UiSetCursor(1);
    if (rightReleased) {
        // Only asks for the menu; the shell opens it and clears the request.
        PendingMenu.kind = 1;
        PendingMenu.id = userId;
    }
    if (deviceDialogRequested && (UserIsWorker(u) || u->jobDesc == 6))
        OpenUserScreenOn(userId);
    // A click counts at the release, and not while control is held.
    if (leftReleased && !controlDown)
        SelectUserClick(userId, e);
    if (newPress) {
        ClearUserWorkspaceMarker();
        if (UserIsWorker(u))
            ShowUserWorkspaceMarker(userId);
        NotePress();
    } else if (leftButtonDown && prevLeft && MovedFromPress(0.001f) && UserIsWorker(u) && draggedUserId < 0) {
        // A drag needs a press from an earlier pass and a tiny move, far less than the 0.1 asked
        // of computers and devices. The next pass then goes to DropUserOnWorkspace.
        if (InfoPanelUser() != userId)
            InfoPanelSelect(1, userId);
        StartUserDrag(userId);
        // The camera stops following, or it would move along with the worker being dragged.
        CameraState.cameraUserSel = false;
        CameraState.autoTurn = true;
    }
    return true;
}

static bool ComputerPass(Entity *e, bool newPress)
{
    Computer *c = ComputerGetById(e->modelId);
    if (!c)
        return true;
    e->hover = 1;
    HighlightHoveredComputer(e);
    UiSetCursor(1);
    if (deviceDialogRequested) {
        if (Custom)
            RunComponentDialog(c->name, 2);
        else
            OpenComponentPolicy(e->modelId);
        deviceDialogRequested = false;
        e->hover = 0;
        // Dropping the button here also makes prevLeft false at the end of the pass, so the double
        // click can't turn into a drag.
        leftButtonDown = false;
        return false;
    }
    if (rightReleased) {
        PendingMenu.kind = 2;
        PendingMenu.id = e->modelId;
        return false;
    }
    if (newPress && movingEntityId < 0) {
        ClearUserWorkspaceMarker();
        CameraState.cameraUserSel = false;
        CameraState.cameraComputerSel = CameraState.cameraDeviceSel = false;
        CameraState.autoTurn = true;
        CameraToComputer(c);
        InfoPanelSelect(2, e->modelId);
        NotePress();
    } else if (leftButtonDown && prevLeft && movingEntityId < 0 && MovedFromPress(0.1f)) {
        int from;
        // A computer that stands on no workspace has no place to return to and can't be dragged.
        if (FindComputerWorkspace(e->modelId, &from)) {
            // Taken off before the move starts; from then on the number in from is the only way
            // back.
            RemoveComputerFromWorkspace(from, e->modelId);
            // a computer taken out of a rack is seen again while carried
            e->hidden = 0;
            if (e->instance)
                e->instance->hidden = 0;
            StartComponentPlacement(e, from);
        }
    }
    return true;
}

Entity *RackComputer(const Entity *rack, const PickResult *pick)
{
    const char *node = pick->node;
    int slot = -1;
    // Turns the node's name into a slot counted from 0: "screen_PASS1" and "computer1" give 0,
    // "computer9" gives 8. "computer10" fails the test for the end of the name.
    if (strcasecmp(node, "screen_PASS1") == 0)
        slot = 0;
    else if (strncmp(node, "computer", 8) == 0 && node[8] >= '1' && node[8] <= '9' && node[9] == '\0')
        slot = node[8] - '1';
    // A rack's modelId is the number of its workspace. Slots past computerSlots and empty slots
    // give null.
    const Workspace *w = WorkspaceAt(rack->modelId);
    if (slot < 0 || !w || slot >= (int)w->computerSlots || w->computers[slot] < 0)
        return nullptr;
    Computer *c = ComputerGetById(w->computers[slot]);
    return c ? c->entity : nullptr;
}

static bool DevicePass(Entity *e, bool newPress)
{
    Device *d = DeviceGetById(e->modelId);
    if (!d)
        return true;
    e->hover = 1;
    UiSetCursor(1);
    // Other devices ignore a double click. A link encryptor gets its own popup; the other two
    // kinds get the menu that a right click opens.
    if (deviceDialogRequested && (DeviceIsVPNGateway(d) || DeviceIsFilter(d) || DeviceIsLinkEncryptor(d))) {
        if (DeviceIsLinkEncryptor(d)) {
            ShowLinkEncryptorPopup(e->modelId);
            deviceDialogRequested = false;
        } else {
            PendingMenu.kind = 12;
            PendingMenu.id = e->modelId;
        }
        e->hover = 0;
        leftButtonDown = false;
        return false;
    }
    if (rightReleased) {
        PendingMenu.kind = 12;
        PendingMenu.id = e->modelId;
        return false;
    }
    // Like a press on a computer, but the camera doesn't fly to the device.
    if (newPress && movingEntityId < 0) {
        ClearUserWorkspaceMarker();
        CameraState.cameraUserSel = false;
        CameraState.cameraComputerSel = CameraState.cameraDeviceSel = false;
        CameraState.autoTurn = true;
        InfoPanelSelect(4, e->modelId);
        NotePress();
    } else if (leftButtonDown && prevLeft && movingEntityId < 0 && MovedFromPress(0.1f)) {
        int from;
        if (FindDeviceWorkspace(e->modelId, &from)) {
            RemoveDeviceFromWorkspace(from, e->modelId);
            StartComponentPlacement(e, from);
        }
    }
    return true;
}

static bool FloorPass(const PickResult *pick)
{
    int x, y;
    GetMousePosition(&x, &y);
    Zone *z = ZoneAtPosition(pick->hit[0], 0, pick->hit[2]);
    // Here -2 means no zone. The menu receives it as it is, while the policy screen is opened only
    // for a real zone.
    int zone = z ? ZoneGetId(z) : -2;
    if (deviceDialogRequested && y > 130 && x < 800) {
        deviceDialogRequested = false;
        if (zone != -2)
            OpenZonePolicy(zone);
        return true;
    }
    if (rightReleased) {
        PendingMenu.kind = 4;
        PendingMenu.id = zone;
        return false;
    }
    return true;
}

// The order of the tests is the order of precedence: another screen, a right click that cancels a
// purchase, a carried object, a dragged worker, a camera drag, and only then the thing under the
// mouse. Each of the earlier ones ends the pass, so hovering and menus rest meanwhile. The result
// tells whether the pass took the mouse.
bool HandleViewMouse(PickResult *pick)
{
    // the shell opens and clears a pending menu in the pass that raised it
    if (currentScreen != 2) {
        // another screen took the player from a purchase still under the
        // mouse: it goes back
        if (placingEntityId >= 0 && !javaDialogOpen)
            CancelPendingPurchase();
        // and so does a placed component being moved
        if (movingEntityId >= 0 && !javaDialogOpen)
            ReturnMovedComponent();
        return false;
    }
    PickResult local;
    PickResult *r = pick ? pick : &local;
    if (placingEntityId >= 0 && rightReleased) {
        // a right click puts the bought object back
        rightReleased = false;
        // Both right button flags are cleared, so the cancelling click doesn't open a menu or turn
        // the camera in the next pass.
        rightButtonDown = false;
        CancelPendingPurchase();
        return true;
    }
    if (placingEntityId >= 0 || movingEntityId >= 0) {
        MoveComponentWithMouse(r);
        return true;
    }
    if (userDragActive) {
        DropUserOnWorkspace(r, false);
        return true;
    }
    ViewClockStep();
    bool newPress = leftButtonDown && !prevLeft;
    // Once the view is being dragged, nothing is picked until the release, so entities passing
    // under the mouse don't react.
    if (leftButtonDown && viewDrag && !leftReleased) {
        viewDrag = MouseDragCamera(true);
        prevLeft = leftButtonDown;
        return true;
    }
    viewDrag = false;
    int mx, my;
    GetMousePosition(&mx, &my);
    // When the button comes up after a rotation, the release is swallowed; otherwise it would open
    // the menu of whatever is under the mouse.
    if (rightButtonDown)
        RotateCameraWithMouse(mx, my);
    else if (EndCameraRotation())
        rightReleased = false;
    UiSetCursor(0);
    PickResult floorPick;
    // If the floor is missed, the last point stays, so MovedFromPress sees no sudden jump.
    if (PickFloor(&floorPick)) {
        floorPoint[0] = floorPick.hit[0];
        floorPoint[1] = floorPick.hit[1];
        floorPoint[2] = floorPick.hit[2];
    }
    for (Entity *e = EntityListFirst(); e; e = EntityListNext(e)) {
        // Icons are reset for the whole list before the hit is handled, so the one drawn for a
        // rack's computer below isn't undone.
        DrawStatusIcon(e, 0);
        UpdateEntityHint(e);
        ExpireEntityEffect(e);
    }
    Entity *hit = PickEntityUnderMouse(r);
    ExpireHoverHighlight();
    // Outside this area the hit is dropped and the pass goes on as if nothing were under the
    // mouse.
    bool inView = mx < 800 && my > 80 && my < 700;
    Entity *hovered = inView ? hit : nullptr;
    bool result = hovered != nullptr;
    bool handled = false;
    // characters are known by their users (their entity type is not the
    // objects')
    if (hovered && (hovered->isCharacter || UserOfCharacter(hovered) >= 0)) {
        result = UserPass(hovered, newPress);
        handled = true;
    } else if (hovered && (hovered->type == 7 || hovered->type == 8)) {
        result = DevicePass(hovered, newPress);
        handled = true;
    } else if (hovered && (hovered->type == 1 || hovered->type == 9)) {
        result = ComputerPass(hovered, newPress);
        handled = true;
    } else if (hovered && hovered->shape == 41) {
        // a rack: the computer of the slot under the mouse; the view is not
        // dragged over a rack
        if (Entity *computer = RackComputer(hovered, r)) {
            DrawStatusIcon(computer, 10);
            result = ComputerPass(computer, newPress);
        }
        // Set even for an empty slot, which is what keeps the view from being dragged.
        handled = true;
    } else if (hovered && hovered->type == 4) {
        // Not marked as handled, so a press on the building can still drag the view.
        result = FloorPass(r);
    }
    if (!hovered || !(hovered->type == 1 || hovered->type == 9 || hovered->shape == 41))
        ClearHoverComputer();
    // Only now, since NotePress had to read the point of the pass before.
    prevPick[0] = floorPoint[0];
    prevPick[1] = floorPoint[1];
    prevPick[2] = floorPoint[2];
    if (!handled) {
        // The first pass of a press only dismisses labels; the camera drag begins in the second,
        // if the button is still down.
        if (leftButtonDown && prevLeft)
            viewDrag = MouseDragCamera(true);
        else if (newPress)
            DismissLabelsAt(mx, my);
    }
    prevLeft = leftButtonDown;
    return result;
}
