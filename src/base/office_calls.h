// What the layers below the office world call of it: the view clock, the
// camera's flights and user selection, the entities made from shapes and
// their removal, the workspaces' slots, finders and markers, the guards'
// zone checks, the shapes' kinds and models, and the clearing of the
// animation instances and fire emitters.  The office world defines all of
// it; its records (entities, workspaces, characters) keep their own headers.
#pragma once
#include <cstdint>

struct Computer;
struct Device;
struct Entity;
struct IDSet;
struct ShapeRecord;

int64_t GetViewClock();
void ClearAnimInstances();
// hold: the camera stays until the user leaves its place.
void SelectCameraUser(int userId, int hold);

// Starts flying the camera to the component (device) and takes one step;
// with none, the next step of the flight.  True while moving; false when
// arrived, when the view is not shown, and for a component that stands on
// no workspace (no flight starts).
bool CameraToComputer(Computer *computer);
bool CameraToDevice(Device *device);

// A new entity of shape-table row shape at grid cell (cellX, cellY), raised
// by height, turned by the three angles of orientation (the facing first),
// its footprint marked on the walk grid.  None for shape 0.
Entity *PlaceShapeEntity(int shape, int cellX, int cellY, const float *orientation, float height,
                         float offsetX, float offsetY);
// Removes the entity with that id and frees its render instance (its grid
// marks stay); a missing one is fatal ("0", "EntityManager").
void RemoveEntity(int id);

// The workspaces' slots: every operation with an index does nothing
// (false) for an index outside the table.
// Attach and detach.
void AttachComputerToWorkspace(int index, int computerId, bool keepName, bool giveAccount);
bool RemoveComputerFromWorkspace(int index, int computerId);
void AttachIdDeviceToWorkspace(int index, int idDeviceId);
bool RemoveIdDeviceFromWorkspace(int index, int idDeviceId);
void AddDeviceToWorkspace(int index, int deviceId);
bool RemoveDeviceFromWorkspace(int index, int deviceId);
void AssignUserToWorkspace(int index, int userId, bool keepName);
bool ClearWorkspaceUser(int index);

// Finders; the first match wins.
bool FindComputerWorkspace(int computerId, int *index);
int FindWorkspaceOfComputer(int computerId);     // none is fatal
bool FindDeviceWorkspace(int deviceId, int *index);
int FindWorkspaceOfDevice(int deviceId);         // none is fatal
bool FindWorkspaceOfUser(int userId, int *index);
// The workspace whose cell point lies nearest in the floor plane (cells on
// row or column 0 are passed over); position is that cell point moved by
// -1.5 in x and z.  False when none lies nearer than 1e7 squared units.
bool FindNearestWorkspace(const float point[3], float position[3], int *index);
bool FindNearestWorkspaceCell(int cellX, int cellY, int *outX, int *outY, int *index);

// Markers kept over what they mark: the "Turned Off" plug (1.5 up), a
// device's and a computer's selection ring (0.1 up, in a rack above the
// computer's place), a user's marker (0.3 up).  Nothing without a marker.
void MoveComputerOffMarker(int computerId);
void MoveDeviceMarker(int deviceId);
void MoveUserMarker(int userId);
void MoveComputerSelectionMarker(int computerId);

// Adds to patrolZones (when given) every live zone that has
// "PatrollingGuard:" and no patrolling guard, and to doorZones (when given)
// every live zone that has "GuardAtDoor:" and no door guard, in id order.
void FindUnguardedZones(IDSet *patrolZones, IDSet *doorZones);
// Stops characters walking in zones they were not cleared for, and ends
// the entry of those that reached the zone they were entering.
void RecheckUserZoneAccess();

// The entity type and subtype an entity of shape id takes: the same rule
// with or without a graphics device. False outside the table.
bool ShapeEntityKind(int id, int32_t *type, int32_t *subtype);
// The loaded shape of a shape-table row (loaded on first use).
ShapeRecord *GetObjectShape(int row);

// Every emitter goes, lights off and freed.
void ClearFireEmitters();
