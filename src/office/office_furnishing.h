// The office's fixed furniture by version, the offsite buildings, the
// doorway codes of the walk grid and the guard posts at zone doors.
#pragma once

// Places the fixed furniture of the built office and sets the start camera
// from the office centre.
void FurnishOffice();
// The offsite buildings and their furniture, and the doorway codes of the
// main office (after the scenario is read).
void LoadOfficeModel();
// Guard posts beside the zone doors with a door guard.
void PaintZoneGrid();
// The doorway table of a main office version: count entries of (x, y, code).
int OfficeDoorways(int version, const int (**table)[3]);
