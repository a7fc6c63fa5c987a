// The user-by-computer access matrix.
#pragma once

// Frees the four maps when present and creates them at the current table sizes.
void AccessMatrixAlloc();
// Rebuilds the matrix.
void AccessMatrixBuild();
// Debug print of the matrix (option -E).
void UserAccessMatrixDump();
