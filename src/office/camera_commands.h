// The camera commands the navigation bar's buttons use beyond the office
// header's.
#pragma once

// Viewpoint mode and autoTurn off, the wanted yaw one degree left (right).
void RotateCameraLeft();
void RotateCameraRight();
// Clears the two follow flags (a user, a component).
void CameraFollowFlagsOff();

// True while the camera flies to a computer.
bool CameraFlyingToComputer();
void CameraStopFlight();
// The default view of the current site: the target near the site's centre,
// the eye above and behind it, turned a little.
void DefaultSiteView();
