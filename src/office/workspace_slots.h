// Operations on the workspace table's slots: where a computer, device, ID
// device or user goes on a workspace, putting them there and taking them
// off, and finding the workspace of an object.  Every operation with an
// index does nothing (false) for an index outside the table.
#pragma once

struct Workspace;

// Queries that copy a workspace moved to a spot (the table is unchanged).
// A free computer slot: the copy at the computer spot, facing + pi/2.
bool WorkspaceHasFreeComputerSlot(int index, Workspace *out);
// The seat in front of the workspace, facing - pi/2.
bool GetWorkspaceSeat(int index, Workspace *out);
// The spot of an ID device; false when the first ID-device slot is taken
// or the workspace is neither a desk nor a checkpoint.
bool GetIdDeviceSpot(int index, Workspace *out);
// The spot of the next free device slot; false when none is free.
bool GetFreeDeviceSpot(int index, Workspace *out);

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

// The ID device's entity beside the computer of slot 1, by the computer's
// facing; a checkpoint's ID device moved to its zone's door side.
void AlignWorkspaceComputer(int index);
void AlignCheckpointDevice(int index);
// Markers kept over what they mark: the "Turned Off" plug (1.5 up), a
// device's and a computer's selection ring (0.1 up, in a rack above the
// computer's place), a user's marker (0.3 up).  Nothing without a marker.
void MoveComputerOffMarker(int computerId);
void MoveDeviceMarker(int deviceId);
void MoveUserMarker(int userId);
void MoveComputerSelectionMarker(int computerId);
