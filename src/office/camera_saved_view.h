// The camera view a saved game remembers.
#pragma once

// Stores the eye and target with the current viewpoint and viewpoint mode.
void SetSavedCameraView(const float eye[3], const float target[3]);
// The stored view; false before one was stored.
bool GetSavedCameraView(float eye[3], float target[3]);
void ClearSavedCameraView();
