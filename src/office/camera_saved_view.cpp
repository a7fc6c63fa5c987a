// The camera view a saved game remembered.
#include "office/camera_saved_view.h"

// Keeps one eye and target pair in file statics behind a flag. Clearing drops only the flag, and a
// read without a stored view returns false with the caller's arrays untouched.
static float savedEye[3], savedTarget[3];
static bool haveSavedView = false;

void StoreSavedCameraView(const float eye[3], const float target[3])
{
    for (int i = 0; i < 3; i++) {
        savedEye[i] = eye[i];
        savedTarget[i] = target[i];
    }
    haveSavedView = true;
}

bool GetSavedCameraView(float eye[3], float target[3])
{
    if (!haveSavedView)
        return false;
    for (int i = 0; i < 3; i++) {
        eye[i] = savedEye[i];
        target[i] = savedTarget[i];
    }
    return true;
}

void ClearSavedCameraView() { haveSavedView = false; }
