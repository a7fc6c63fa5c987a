// officegen --check: every building model scanned by the game's floor-plan
// tool, against the layout it was made from.
#pragma once

// Builds each office as the game does, scans its building and compares
// the walls found with the layout's: the number of mismatches.
int CheckFloorScans();
// The walls of a scan ("officeX.txt") against a layout's: 0 when none of
// the layout's is missing (the extra walls of shut door panels are named),
// 1 when some are, 2 when a file cannot be read.
int CompareScanWalls(const char *layout, const char *scan);
