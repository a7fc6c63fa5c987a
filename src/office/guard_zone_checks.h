// The office world's guards and the checks it runs when guard postings,
// zone permissions, visits or furniture change: door guards and patrols,
// the guards' clips, the zone-access recheck, visitors with nothing left
// to visit and walks re-routed around new furniture.
#pragma once
#include "base/office_calls.h"

// The behaviour callbacks of guards, once per animation tick.
void GuardAtDoorBehaviour(int userId);
void PatrollingGuardBehaviour(int userId);
// The guards' clip chooser (day or night clips).
void ChooseClipGuard(int userId);

// A visitor with nothing to visit any more re-plans; then one pass of
// every character's behaviour.
void CheckVisitorTarget(int userId);
// Walks whose path crosses the cell rectangle are searched again.
void RerouteCharactersAround(int x0, int y0, int x1, int y1);
// A free guard spot in the rectangle (cells ULC x/y to LRC x/y): type 1
// the spots of bits 20-23, type 2 of bits 16-19, any other type both; with
// the code of the object it points at.
bool FindPatrolSpot(int ulcX, int ulcY, int lrcX, int lrcY, int type, int *spotX, int *spotY, int *code);
