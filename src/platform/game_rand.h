// The one random generator of the game: 15-bit results, as the game's
// arithmetic assumes.  Seeded from the time, or from OV_SEED when set.
#pragma once
#include <cstdint>

#define OV_RAND_MAX 32767

int ovRand();                 // 0 .. 32767
void ovSrand(uint32_t seed);
void ovSeedFromTime();        // OV_SEED wins when set
