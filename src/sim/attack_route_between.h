// The route engine's question whether traffic can pass from one component
// to another.
#pragma once
#include <cstdint>

// A route of the mode from component fromId to component toId at the
// attack level, for the asset and the user; text receives the route's
// description, reasons the reason words.
bool AttackRouteBetween(int mode, int fromId, int toId, int level, int assetId, int userId, char *text,
                        uint64_t *reasons);
