// Application filter rules of filter devices.
#pragma once

void ShowAppFilterDialog(int deviceId);
