// What the replay does in the office for a recorded purchase, move or
// user assignment, and the filter rules of a recorded application-filter
// change.
#pragma once

// A recorded purchase: the catalogue configuration placed on the workspace
// at its price, under the recorded name (kept when empty).
void ReplayBuyComponent(const char *catalogueName, int workspace, const char *name);
// A recorded move of a computer (or, with computerId below 0, a device) to
// another workspace.
void ReplayMoveComponent(int computerId, int deviceId, int workspace);
// A recorded drop of a user on a workspace.
void ReplayAssignUser(int userId, int workspace);
// A recorded application-filter change: the rules of the entry's text.
void ReplayApplyFilterRules(int deviceId, const char *rules);
