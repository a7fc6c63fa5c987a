// The office view's mouse pass: drags and drops, the camera, hover,
// selection, screens and the pending context menu, once a frame.
#pragma once

struct Entity;
struct PickResult;

// One pass; true when an entity is under the mouse or a drag step ran.
bool HandleViewMouse(PickResult *pick);
// The pass-to-pass button states and the press point start over.
void ResetViewMouse();
// The computer of the server rack's slot that the picked node names:
// "computer1" and the rack's screen ("screen_PASS1", any case) slot 0,
// "computer2" .. "computer9" slots 1 to 8; none for an empty slot.
Entity *RackComputer(const Entity *rack, const PickResult *pick);
