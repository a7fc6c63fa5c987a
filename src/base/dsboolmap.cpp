// Bit maps: rows of 32-bit words.
#include "base/dsboolmap.h"

#include <cstring>

#include "base/check.h"
#include "base/mem.h"

static const char *BOOLMAP = "DSBoolMap";

// Makes two allocations, the record and its words, and stores the callbacks so that destroying the
// map uses the matching free function.
DSBoolMap *DSBoolMapCreate(int32_t width, int32_t height, int fill, DSAllocFn alloc, DSFreeFn freeFn)
{
    if (!alloc)
        alloc = memDefaultAlloc;
    if (!freeFn)
        freeFn = memDefaultFree;
    DSBoolMap *boolmap = static_cast<DSBoolMap *>(alloc(sizeof(DSBoolMap)));
    OV_CHECK(boolmap != nullptr, "boolmap != NULL", BOOLMAP, 42);
    boolmap->height = height;
    boolmap->width = width;
    // Rounds up to whole words: a width of 32 takes one word per row, 33 takes two.
    boolmap->wordsPerRow = width / 32 + ((width % 32) ? 1 : 0);
    boolmap->byteLength = boolmap->wordsPerRow * height * (int32_t)sizeof(uint32_t);
    boolmap->alloc = alloc;
    boolmap->free = freeFn;
    boolmap->fields = static_cast<uint32_t *>(alloc((size_t)boolmap->byteLength));
    OV_CHECK(boolmap->fields != nullptr, "boolmap->fields != NULL", BOOLMAP, 63);
    // Works on whole words, so a fill also sets the unused bits behind the width of each row.
    memset(boolmap->fields, fill ? 0xFF : 0x00, (size_t)boolmap->byteLength);
    return boolmap;
}

void DSBoolMapDestroy(DSBoolMap *map)
{
    if (!map)
        return;
    // The words go first, because their address is held in the record.
    map->free(map->fields);
    map->free(map);
}

uint32_t *DSBoolMapWord(DSBoolMap *map, int32_t x, int32_t y)
{
    OV_CHECK(map != nullptr, "map != NULL", BOOLMAP, 94);
    // Negative coordinates would index in front of the words.
    OV_CHECK(y >= 0, "y >= 0", BOOLMAP, 95);
    OV_CHECK(y < map->height, "y < map->height", BOOLMAP, 95);
    OV_CHECK(x >= 0, "x >= 0", BOOLMAP, 96);
    OV_CHECK(x < map->width, "x < map->width", BOOLMAP, 96);
    // With two words per row, bit (37, 2) lies in word 2 * 2 + 1 = 5, at bit 37 % 32 = 5.
    return &map->fields[y * map->wordsPerRow + x / 32];
}

bool DSBoolMapTest(DSBoolMap *map, int32_t x, int32_t y)
{
    return (*DSBoolMapWord(map, x, y) >> (x % 32)) & 1u;
}

void DSBoolMapClearBit(DSBoolMap *map, int32_t x, int32_t y)
{
    *DSBoolMapWord(map, x, y) &= ~(1u << (x % 32));
}

void DSBoolMapReset(DSBoolMap *map)
{
    OV_CHECK(map != nullptr, "map != NULL", BOOLMAP, 94);
    memset(map->fields, 0, (size_t)map->byteLength);
}
