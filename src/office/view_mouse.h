// The office view's mouse pass: drags and drops, the camera, hover,
// selection, screens and the pending context menu, once a frame.
#pragma once

struct PickResult;

// One pass; true when an entity is under the mouse or a drag step ran.
bool HandleViewMouse(PickResult *pick);
// The pass-to-pass button states and the press point start over.
void ResetViewMouse();
