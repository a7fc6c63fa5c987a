// Two-dimensional bit maps packed into 32-bit words (source "DSBoolMap").
// Bit (x, y) is bit x % 32 of word y * wordsPerRow + x / 32.
#pragma once
#include <cstdint>

#include "base/dsalloc.h"

struct DSBoolMap {
    int32_t height;
    int32_t width;          // bits per row
    int32_t wordsPerRow;
    int32_t byteLength;     // of fields
    DSAllocFn alloc;
    DSFreeFn free;
    uint32_t *fields;       // the words, row after row
};

// Every bit set when fill is non-zero, else clear.
DSBoolMap *DSBoolMapCreate(int32_t width, int32_t height, int fill, DSAllocFn alloc, DSFreeFn freeFn);
void DSBoolMapDestroy(DSBoolMap *map);
// The word holding bit (x, y); coordinates outside the map are fatal.
uint32_t *DSBoolMapWord(DSBoolMap *map, int32_t x, int32_t y);
bool DSBoolMapTest(DSBoolMap *map, int32_t x, int32_t y);
void DSBoolMapClearBit(DSBoolMap *map, int32_t x, int32_t y);
void DSBoolMapReset(DSBoolMap *map);
