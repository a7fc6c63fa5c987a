// Operations on the workspace table's slots: where a computer, device, ID
// device or user goes on a workspace, putting them there and taking them
// off, and finding the workspace of an object (the attaching, finding and
// marking the lower layers call are declared with the office world's
// calls).  Every operation with an index does nothing (false) for an index
// outside the table.
#pragma once
#include "base/office_calls.h"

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

// The ID device's entity beside the computer of slot 1, by the computer's
// facing; a checkpoint's ID device moved to its zone's door side.
void AlignWorkspaceComputer(int index);
void AlignCheckpointDevice(int index);
