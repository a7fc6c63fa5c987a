#include "platform/game_rand.h"

#include <cerrno>
#include <cstdlib>

#include "platform/plat_timer.h"

namespace {
uint32_t randState = 1;   // the value an unseeded generator starts from
}

int ovRand()
{
    randState = randState * 214013u + 2531011u;
    return (int)((randState >> 16) & 0x7FFF);
}

void ovSrand(uint32_t seed)
{
    randState = seed;
}

void ovSeedFromTime()
{
    const char *text = getenv("OV_SEED");
    if (text && *text) {
        char *end = nullptr;
        errno = 0;
        unsigned long long v = strtoull(text, &end, 0);
        if (!errno && !*end) {
            ovSrand((uint32_t)v);
            return;
        }
    }
    // The wall time of the platform clock: fixed on the virtual clock, so a
    // batch run on it draws the same numbers every time.
    int64_t seconds = 0;
    PlatGetTime(&seconds, nullptr);
    ovSrand((uint32_t)seconds);
}
