// Ending a drag-and-drop placement without a drop.
#pragma once

// Forgets the entity being placed and the placement state.
void CancelPlacement();
