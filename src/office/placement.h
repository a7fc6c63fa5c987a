// Drag-and-drop in the office: a bought object hangs under the mouse until
// it is dropped on a workspace, a placed computer or device is dragged to
// another one, a worker is dragged to another desk.
#pragma once
#include <cstdint>

struct AnimInstance;
struct Entity;
struct PickResult;

extern int32_t placingEntityId;   // bought object waiting to be dropped, -1 none
extern int32_t movingEntityId;    // placed component being dragged, -1 none
extern int32_t draggedUserId;     // user being dragged, -1 none
extern bool userDragActive;

void ResetViewInteraction();
void StartUserDrop(int userId);
// One pass of a user drag, and its drop once the button was released:
// atCharacter drops on the workspace nearest the character (replay).
void DropUserOnWorkspace(PickResult *pick, bool atCharacter);
// False when the drop was refused (the object stays under the mouse).
bool DropComponentOnWorkspace(Entity *entity);
bool DropFurnitureOnWorkspace(Entity *entity);
void MoveComponentWithMouse(PickResult *pick);
// Starts moving a placed computer or device taken from workspace source.
bool StartComponentPlacement(Entity *entity, int source);
// A move that ends without a drop (a purchase begun, the placement
// cancelled, another screen taken) puts the component back on the
// workspace it was taken from, as a refused drop does.
void ReturnMovedComponent();
bool StartUserDrag(int userId);

// The sprites of a placement, ticked with the world's billboards: the
// "workspace" marker over the workspace nearest the carried object (frame 0
// it takes the object, 1 it refuses) and the "gloshadow" ghost on the cell
// under a bought object.  Each ends itself once nothing is carried.
void PlacementMarkerCallback(AnimInstance *sprite);
void PlacementShadowCallback(AnimInstance *sprite);
// The same pair for a dragged worker: frame 2 over its own desk.
void UserDragMarkerCallback(AnimInstance *sprite);
void UserDragShadowCallback(AnimInstance *sprite);

// The last drop sound: 1 the refusal, 2 the acceptance, 0 none; its volume.
struct DropSoundRec {
    int kind;
    int volume;
    int count;
};
extern DropSoundRec lastDropSound;
