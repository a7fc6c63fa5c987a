// Camera flights to a computer or a device (CameraToComputer and
// CameraToDevice, declared with the office world's calls).
#pragma once
#include "base/office_calls.h"
