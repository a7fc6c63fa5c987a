// Icons of the network view.
#pragma once

// Screen position of the network-view icon of kind 2 (component) or 12
// (device) and id; x and y stay unchanged when there is no such icon.
void GetNetViewIconPos(int id, int kind, int *x, int *y);
