// The camera commands the navigation bar's buttons use beyond the office
// header's, and the camera's current computer and device selection.
#pragma once

void RotateCameraLeft();
void RotateCameraRight();
// Clears the two follow flags (a user, a component).
void CameraFollowFlagsOff();

// The computer and device the camera steps from (-2 none).
extern int currentSelCameraComputer;
extern int currentSelCameraDevice;
// True while the camera flies to a computer.
bool CameraFlyingToComputer();
void CameraStopFlight();
