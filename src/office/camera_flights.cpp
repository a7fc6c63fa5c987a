// Least body until the camera lands: the calls are recorded.
#include "office/camera_flights.h"

#include "base/call_record.h"

bool CameraToComputer(Computer *)
{
    RecordCall("CameraToComputer");
    return false;
}

bool CameraToDevice(Device *)
{
    RecordCall("CameraToDevice");
    return false;
}
