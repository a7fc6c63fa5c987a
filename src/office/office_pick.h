// What lies under the mouse in the office: the pick ray against entities
// (spheres for characters and machines, triangles for the rest) and the
// floor, the view clock the hover timers count in, speech-hint expiry and
// the workspace markers.
#pragma once
#include <cstdint>

#include "engine/gfx_math.h"

struct Entity;
struct HMLInstance;

// The view clock: whole seconds counted by the mouse passes.
int64_t GetViewClock();
// One pass's step: one second more when the wall second moved by exactly
// one since the last pass; longer gaps add nothing.
void ViewClockStep();
// Tests: the clock and its last wall second.
void ViewClockSet(int64_t clock, int64_t lastWallSecond);

enum { PICK_NODE_NAME = 52 };
struct PickResult {
    float best;                 // 1000000 before any hit
    float hit[3];
    char node[PICK_NODE_NAME];
};
void PickResultReset(PickResult *result);

struct PickConstraints {
    bool rejectXAbove, rejectXBelow, rejectYAbove, rejectYBelow, rejectZAbove, rejectZBelow;
    float x, y, z;
};

// The ray against the triangles of an instance's tree (only its "_BBOX"
// nodes when it has any; never hidden nodes, "windows" nodes or nodes
// without geometry): true when a hit nearer than the result's best passes
// the constraints; the result and the last pick point take it.
bool PickModel(const HMLInstance *instance, const gfxVector *origin, const gfxVector *direction, PickResult *result,
               const PickConstraints *constraints);
// The entity the ray meets first (spheres for computers, devices and
// characters that have a user; the model for the rest), none for nothing.
Entity *PickEntityAlong(const gfxVector *origin, const gfxVector *direction, PickResult *result);
// The same along the mouse's ray.
Entity *PickEntityUnderMouse(PickResult *result);
// The floor under the ray (ground and building floors, hits at y 0.1 or
// lower): the building entity met, none when the ray meets no floor.
Entity *PickFloorAlong(const gfxVector *origin, const gfxVector *direction, PickResult *result);
// The floor under the mouse; false when no floor is there.
bool PickFloor(PickResult *result);
// The point of the last successful model or floor pick.
extern float lastPickPoint[3];

// Shows, times out or removes an entity's speech hint.
void UpdateEntityHint(Entity *entity);

// Workspace markers: the zone whose workspaces are marked (-2 none) and
// the workspace marked for the user being looked at (-2 none).
void ShowWorkspaceMarker(int zoneId);
void ClearZoneWorkspaceMarkers();
int ZoneWorkspaceMarker();
void ShowUserWorkspaceMarker(int userId);
void ClearUserWorkspaceMarker();
void ClearUserWorkspaceMarkerFor(int userId);
int UserWorkspaceMarker();
// The delayed highlight of the computer under the mouse, and its end once
// it has rested more than 3 view-clock seconds.
void HighlightHoveredComputer(Entity *computer);
void ExpireHoverHighlight();
int HoveredWorkspace();
// The hover, pick and marker state starts over (the view clock counts on).
void ResetPickState();
