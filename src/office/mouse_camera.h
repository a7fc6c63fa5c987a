// The office camera under the mouse: scrolling at the window's edges,
// panning by dragging with the left button, turning and raising it by
// dragging with the right one.
#pragma once

// Scrolls the view while the pointer rests at an edge of the window (the
// frame calls it while a button is down or a bought object is placed).
// False when the right button's hold is over, or a drag consumed the pass.
bool EdgeScrollCamera(float frameMs);
// One pass of a left-button drag of the view; true while the left button
// is down.
bool MouseDragCamera(bool drag);
// The left button is no longer physically down: its flag goes and a click
// is reported.
void SyncMouseRelease();
// One pass of a right-button drag: turns the camera by the sideways moves,
// raises and lowers it by the vertical ones.
void RotateCameraWithMouse(int x, int y);
// The right button came up: true when a rotation ran, so its click opens
// no menu; the drag state starts over.
bool EndCameraRotation();
// The drag and rotation state starts over (scenario load).
void ResetMouseCamera();

struct MouseCameraState {
    bool outside;          // the pointer left the window
    bool dragFlag;         // set by a drag pass, consumed by the edge scroll
    int lastX, lastY;      // last mouse position of a drag
    bool rotating;         // a right-button press is being followed
    bool rotated;          // it has turned or raised the camera
    int rotX, rotY;        // its last position
};
extern MouseCameraState mouseCamera;
