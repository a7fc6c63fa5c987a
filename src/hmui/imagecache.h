// The text-image cache (source "imagecache"): a page of its own for every
// text image, sized up to 64, 128, 256, 512 or 1024 texels a side.
#pragma once
#include <cstdint>

#include "platform/plat_types.h"

struct HMUICachePage {
    int32_t texture;
    PlatRect rect;
    uint8_t used;
    int32_t area;
};

struct HMUIImageCache {
    HMUICachePage *pages;
    int32_t count;
    int32_t capacity;
};

HMUIImageCache *imageCacheCreate(int32_t initialPages);
// The page side for an area side: below 64 gives 64, then 128, 256, 512,
// and 1024 for everything from 512 on (areas of 1024 and more are cut).
int32_t imageCachePageSize(int32_t side);
// Always succeeds: a new page for the rectangle's size, cleared to 0.
void imageCacheAlloc(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t *outTexture,
                     PlatPoint *outPosition);
void imageCacheClear(int32_t texture, int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t fill);
void imageCacheDeleteTexture(int32_t texture);
// After a device reset: every page is given up; text images allocate anew.
void imageCacheRestore();
int32_t imageCachePageCount();
