// The camera view a saved game remembers.
#pragma once

// Stores the eye and target with the current viewpoint and arms the
// viewpoint request when viewpoint mode is on.
void SetSavedCameraView(const float eye[3], const float target[3]);
// Only keeps the eye and target.
void StoreSavedCameraView(const float eye[3], const float target[3]);
// The stored view; false before one was stored.
bool GetSavedCameraView(float eye[3], float target[3]);
void ClearSavedCameraView();
