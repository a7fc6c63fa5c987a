// Camera flights to a computer or a device.
#pragma once

struct Computer;
struct Device;

// Starts flying the camera to the component (device) and takes one step;
// with none, the next step of the flight.  True while moving; false when
// arrived, when the view is not shown, and for a component that stands on
// no workspace (no flight starts).
bool CameraToComputer(Computer *computer);
bool CameraToDevice(Device *device);
