// Least body until the camera commands land: the rotations turn the wanted
// yaw by a quarter step, each call recorded; the selection is kept.
#include "office/camera_commands.h"

#include "base/call_record.h"
#include "office/office.h"

int currentSelCameraComputer = -2;
int currentSelCameraDevice = -2;

void RotateCameraLeft()
{
    RecordCall("RotateCameraLeft");
    CameraState.cameraAngle -= 0.05f;
}

void RotateCameraRight()
{
    RecordCall("RotateCameraRight");
    CameraState.cameraAngle += 0.05f;
}

void CameraFollowFlagsOff()
{
    CameraState.cameraUserSel = false;
    CameraState.computerSel = false;
}

bool CameraFlyingToComputer() { return false; }

void CameraStopFlight() { RecordCall("CameraStopFlight"); }
