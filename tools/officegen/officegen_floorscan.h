// officegen --check: every building model scanned by the game's floor-plan
// tool, against the layout it was made from.
#pragma once

// Builds each office as the game does, scans its building and compares
// the walls found with the layout's: the number of mismatches.
int CheckFloorScans();
