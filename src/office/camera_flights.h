// Camera flights of status messages and speech.
#pragma once

struct Computer;
struct Device;

// Starts flying the camera to the component (device) and takes one step;
// false when nothing was done.
bool CameraToComputer(Computer *computer);
bool CameraToDevice(Device *device);
