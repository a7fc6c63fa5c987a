// Edge scrolling, left-drag panning and the right-drag rotation of the
// office camera.
#include "office/mouse_camera.h"

#include <cmath>

#include "engine/gfx_camera.h"
#include "office/camera_commands.h"
#include "office/object_shape.h"
#include "office/office.h"
#include "office/office_frame.h"
#include "platform/plat_msgqueue.h"
#include "platform/plat_types.h"
#include "platform/plat_window.h"
#include "screens/screens.h"
#include "shell/game_window.h"

// Moves gfxMainCamera by the pointer, with each pan step turned into the camera's heading.
// EdgeScrollCamera and MouseDragCamera shift copies of eye and target and pass them to
// CommitOrUndo, which applies the step only while the target is on the site. They share this
// state: a drag pass sets dragFlag and the next edge scroll with the left button down consumes it
// and stands aside, while outside makes either one recheck the button when the pointer comes back.
// RotateCameraWithMouse follows a right-button drag from call to call until EndCameraRotation
// clears it.
MouseCameraState mouseCamera = {false, false, 0, 0, false, false, 0, 0};

void ResetMouseCamera() { mouseCamera = MouseCameraState{false, false, 0, 0, false, false, 0, 0}; }

static bool TargetInSite(const gfxVector &t)
{
    // In z, GetSiteMaxZ is the lower bound and GetSiteMinZ the upper one. Points on the border
    // count as inside.
    return t.x >= GetSiteMinX() && t.x <= GetSiteMaxX() && t.z >= GetSiteMaxZ() && t.z <= GetSiteMinZ();
}

static void ClientSize(int *w, int *h)
{
    *w = 1024;
    *h = 768;
    // Without a game window the 1024 by 768 set above stands.
    PlatHwnd window = PlatGetGameWindow();
    if (window)
        PlatGetClientSize(window, w, h);
}

static bool PointerOutside(int x, int y)
{
    int w, h;
    ClientSize(&w, &h);
    return x < 0 || y < 0 || x > w || y > h;
}

// Eye and target moved together, kept when the target stays on the site;
// otherwise both go back.
static void CommitOrUndo(const gfxVector &eye, const gfxVector &target, const gfxVector &savedEye,
                         const gfxVector &savedTarget, bool moved)
{
    gfxCamera &cam = gfxMainCamera;
    if (TargetInSite(target)) {
        // EdgeScrollCamera comes here on quiet frames too; without this test a pointer resting in
        // mid-window would keep calling CameraFollowOff.
        if (moved) {
            PauseIfForceCamera();
            CameraFollowOff();
            gfxSetCamera(&cam, eye.x, eye.y, eye.z, target.x, target.y, target.z);
        }
    } else {
        cam.eye = savedEye;
        cam.target = savedTarget;
    }
}

// A step of the camera commands' pan with a key ('w', 's', 'a', 'd').
static void EdgePan(char key, float amount)
{
    if (controlDown)
        amount /= 5;
    gfxCamera &cam = gfxMainCamera;
    float h;
    CameraHeading(&cam, &h);
    // The heading is measured from +z towards +x, so forward is (sin h, cos h) and right is (cos
    // h, -sin h). At heading 0, 'w' adds the amount to z and 'd' adds it to x.
    float s = amount * sinf(h), c = amount * cosf(h);
    float mx = key == 'w' ? s : key == 's' ? -s : key == 'a' ? -c : c;
    float mz = key == 'w' ? c : key == 's' ? -c : key == 'a' ? s : -s;
    gfxVector eye = cam.eye, target = cam.target;
    eye.x += mx;
    eye.z += mz;
    target.x += mx;
    target.z += mz;
    // The step was made in copies, so the camera still holds its old position and can be passed as
    // the saved one.
    CommitOrUndo(eye, target, cam.eye, cam.target, true);
}

void SyncMouseRelease()
{
    // Asks the platform for the buttons' present state instead of relying on leftButtonDown. With
    // the button up, leftReleased is set even if leftButtonDown was already false.
    if (!(PlatGetMouseButtons() & MK_LBUTTON)) {
        leftButtonDown = false;
        leftReleased = true;
    }
}

bool EdgeScrollCamera(float frameMs)
{
    // Edge scrolling rests while the right button is held. The flag is checked against the real
    // button, so a release that did not clear it is noticed here.
    if (rightButtonDown) {
        if (!(PlatGetMouseButtons() & MK_RBUTTON)) {
            rightButtonDown = false;
            return false;
        }
        return true;
    }
    if (currentScreen != 2)
        return false;
    // Each drag pass costs the edge scroll one pass, so the two do not both move the view.
    if (leftButtonDown && mouseCamera.dragFlag) {
        mouseCamera.dragFlag = false;
        return false;
    }
    gfxCamera &cam = gfxMainCamera;
    if (!TargetInSite(cam.target))
        return false;
    gfxVector savedEye = cam.eye, savedTarget = cam.target;
    float h;
    CameraHeading(&cam, &h);
    float s = sinf(h), c = cosf(h);
    int x, y;
    GetMousePosition(&x, &y);
    if (PointerOutside(x, y)) {
        mouseCamera.outside = true;
    } else if (mouseCamera.outside) {
        SyncMouseRelease();
        mouseCamera.outside = false;
    }
    // 35 units a second whatever the frame rate: a 20 ms frame gives 0.7, or 0.14 with control
    // down.
    float step = frameMs * 35.0f / 1000.0f;
    if (controlDown)
        step /= 5;
    gfxVector eye = cam.eye, target = cam.target;
    float mx = 0, mz = 0;
    // The bands are fixed pixel ranges, not taken from ClientSize, and reach past the window so
    // that a pointer beyond the edge still scrolls.
    if (x >= -1024 && x <= 21) {
        mx -= step * c;
        mz += step * s;
    } else if (x >= 995 && x <= 2047) {
        mx += step * c;
        mz -= step * s;
    }
    // The top band leaves out x 728 to 784. The two axes add up, so in a corner a step of 0.7
    // moves the view about 0.99.
    if (((y >= 0 && y <= 49) || (y >= -767 && y <= -24)) && !(x >= 728 && x <= 784)) {
        mx += step * s;
        mz += step * c;
    } else if (y >= 721 && y <= 1399) {
        mx -= step * s;
        mz -= step * c;
    }
    bool moved = mx != 0 || mz != 0;
    eye.x += mx;
    eye.z += mz;
    target.x += mx;
    target.z += mz;
    CommitOrUndo(eye, target, savedEye, savedTarget, moved);
    return true;
}

bool MouseDragCamera(bool drag)
{
    // Pixels per unit of movement for each zoom level: 10 pixels sideways move the view 2 units at
    // level 0 and 0.125 at level 4.
    static const float divX[5] = {5, 10, 20, 40, 80};
    static const float divY[5] = {5, 10, 10, 25, 50};
    int x, y;
    GetMousePosition(&x, &y);
    mouseCamera.dragFlag = true;
    bool inView = x >= 0 && x <= 700 && y >= 90 && y <= 700;
    if (leftButtonDown && !inView) {
        // The directions match the drag below: pulling the pointer left or up moves the camera
        // right or back. The step is per pass, not per millisecond.
        if (x < 0)
            EdgePan('d', 0.2f);
        else if (x > 700)
            EdgePan('a', 0.2f);
        if (y < 90)
            EdgePan('s', 0.2f);
        else if (y > 700)
            EdgePan('w', 0.2f);
        if (PointerOutside(x, y))
            mouseCamera.outside = true;
        return leftButtonDown;
    }
    if (mouseCamera.outside) {
        if (!(PlatGetMouseButtons() & MK_LBUTTON)) {
            leftButtonDown = false;
            leftReleased = true;
        }
        mouseCamera.outside = false;
    }
    if (drag && leftButtonDown) {
        // Clamped because it indexes both five-entry tables.
        int zoom = CameraState.zoomLevel < 0 ? 0 : CameraState.zoomLevel > 4 ? 4 : CameraState.zoomLevel;
        gfxCamera &cam = gfxMainCamera;
        gfxVector savedEye = cam.eye, savedTarget = cam.target;
        gfxVector eye = cam.eye, target = cam.target;
        float dx = (float)(mouseCamera.lastX - x) / divX[zoom];
        float dy = (float)(y - mouseCamera.lastY) / divY[zoom];
        float h;
        CameraHeading(&cam, &h);
        float s = sinf(h), c = cosf(h);
        bool moved = false;
        // The last position moves on only when a step is taken, so slow drags add up instead of
        // being lost. At level 4, 8 pixels give 0.1 and wait; 9 give 0.1125 and move.
        if (fabsf(dx) > 0.1f) {
            PauseIfForceCamera();
            eye.x += dx * c;
            eye.z -= dx * s;
            target.x += dx * c;
            target.z -= dx * s;
            mouseCamera.lastX = x;
            moved = true;
        }
        if (fabsf(dy) > 0.1f) {
            PauseIfForceCamera();
            eye.x += dy * s;
            eye.z += dy * c;
            target.x += dy * s;
            target.z += dy * c;
            mouseCamera.lastY = y;
            moved = true;
        }
        if (moved)
            CommitOrUndo(eye, target, savedEye, savedTarget, true);
    } else {
        // Keeps following the pointer between drags, so the next drag starts from a difference of
        // zero.
        mouseCamera.lastX = x;
        mouseCamera.lastY = y;
    }
    return leftButtonDown;
}

void RotateCameraWithMouse(int x, int y)
{
    // The first call of a press only records where it began.
    if (!mouseCamera.rotating) {
        mouseCamera.rotating = true;
        mouseCamera.rotated = false;
        mouseCamera.rotX = x;
        mouseCamera.rotY = y;
        return;
    }
    int dx = x - mouseCamera.rotX, dy = y - mouseCamera.rotY;
    // A dead zone keeps a shaky click from turning the view: offsets of 2 and 1 are ignored, 2 and
    // 2 pass. It ends once a sideways turn has set rotated; raising and lowering do not set it.
    if (!mouseCamera.rotated && std::abs(dx) + std::abs(dy) <= 3)
        return;
    // One step per call however far the pointer moved, and sideways movement wins over vertical.
    if (dx < 0) {
        RotateCameraLeft();
        mouseCamera.rotated = true;
    } else if (dx > 0) {
        RotateCameraRight();
        mouseCamera.rotated = true;
    } else if (dy < -1) {
        RaiseCamera();
    } else if (dy > 1) {
        LowerCamera();
    }
    mouseCamera.rotX = x;
    mouseCamera.rotY = y;
}

bool EndCameraRotation()
{
    // Taken before the flags are cleared below.
    bool swallow = mouseCamera.rotating && mouseCamera.rotated;
    mouseCamera.rotating = false;
    mouseCamera.rotated = false;
    return swallow;
}
