// Blocks of whole pages straight from the system: zero-filled, and a page
// costs nothing until it is first written (the model's large tables, whose
// rows mostly hold buffers that are written late or never).
#pragma once
#include <cstddef>

// The bytes a block of at least `bytes` takes: whole pages.
size_t PlatPagesRound(size_t bytes);
// A zero-filled block of PlatPagesRound(bytes) bytes; null when the system
// has no room.
void *PlatPagesMap(size_t bytes);
// The block grown (or shrunk) from oldBytes to newBytes, both as given to
// PlatPagesMap or here before: the contents kept, the pages past oldBytes
// zero-filled and unwritten. The block may move; null when the system has
// no room (the old block stays).
void *PlatPagesResize(void *block, size_t oldBytes, size_t newBytes);
// Returns the block to the system.
void PlatPagesUnmap(void *block, size_t bytes);
