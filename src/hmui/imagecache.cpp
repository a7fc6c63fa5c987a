// The text-image cache: one page for every text image.
#include "hmui/imagecache.h"

#include <cstdio>
#include <cstring>

#include "base/debug.h"
#include "engine/gfx_screen_draw.h"
#include "engine/gfx_texture.h"
#include "hmui/ui_manager.h"
#include "base/fatal.h"

// Gives each text image a texture of its own and keeps the pages in a growing array held by
// uiManager.textCache. imageCacheAlloc picks a size, creates the texture, clears it and records it
// through AddPage; imageCacheDeleteTexture takes one page out again and imageCacheRestore drops
// them together. The array remembers which texture bank its ids came from, so ids of an earlier
// bank are not released. Failures end in CacheFatal, which does not return, so the code after a
// check can rely on it.
static const char *CACHE_SOURCE = "imagecache";
static int32_t pageCounter = 0;
static int cacheGeneration = -1;   // the texture bank the pages belong to

[[noreturn]] static void CacheFatal(const char *line, int number)
{
    debugPrint("%s", line);
    FatalError("0", CACHE_SOURCE, number);
}

HMUIImageCache *imageCacheCreate(int32_t initialPages)
{
    HMUIImageCache *cache = (HMUIImageCache *)uiAlloc(sizeof(HMUIImageCache));
    // At least one slot is needed, because AddPage grows the array by doubling and zero would stay
    // zero.
    cache->capacity = initialPages > 0 ? initialPages : 1;
    cache->count = 0;
    cache->pages = (HMUICachePage *)uiAlloc(sizeof(HMUICachePage) * (size_t)cache->capacity);
    return cache;
}

// The comparisons are strict, so a side that is exactly a power of two moves up a step: 63 gives
// 64, but 64 gives 128.
int32_t imageCachePageSize(int32_t side)
{
    if (side < 64)
        return 64;
    if (side < 128)
        return 128;
    if (side < 256)
        return 256;
    if (side < 512)
        return 512;
    return 1024;
}

static void AddPage(int32_t texture, int32_t w, int32_t h)
{
    HMUIImageCache *cache = uiManager.textCache;
    if (!cache)
        return;
    if (cache->count == cache->capacity) {
        int32_t capacity = cache->capacity * 2;
        HMUICachePage *pages = (HMUICachePage *)uiRealloc(cache->pages, sizeof(HMUICachePage) * (size_t)capacity);
        if (!pages)
            CacheFatal("HMUI: Failed to add item to TextImage Cache\n", 108);
        // The old array stays in place until the larger one is known to exist.
        cache->pages = pages;
        cache->capacity = capacity;
    }
    // The first page into an empty array fixes the bank for the whole array; imageCacheRestore
    // compares it with the current one before it releases ids.
    if (cache->count == 0)
        cacheGeneration = texGeneration();
    HMUICachePage &page = cache->pages[cache->count++];
    page.texture = texture;
    uiSetRect(0, 0, w, h, &page.rect);
    page.used = 1;
    page.area = w * h;
}

void imageCacheAlloc(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t *outTexture,
                     PlatPoint *outPosition)
{
    int32_t w = right - left, h = bottom - top;
    // Both sides take the larger one before rounding: an area of 100 by 20 gets a 128 by 128 page
    // here, and 128 by 64 otherwise.
    if (gfxSquareTexturesOnly())
        w = h = w > h ? w : h;
    w = imageCachePageSize(w);
    h = imageCachePageSize(h);
    char name[48];
    snprintf(name, sizeof name, "TextImage-Cache %d", ++pageCounter);
    int32_t texture = TEXTURE_INVALID_ID;
    if (!texCreate(w, h, 1, name, -1, &texture) || texture < 0)
        CacheFatal("HMUI: Failed to allocate TextImage Cache from GFX\n", 258);
    imageCacheClear(texture, 0, 0, w, h, 0);
    AddPage(texture, w, h);
    *outTexture = texture;
    // The image has the page to itself, so it starts at the corner.
    outPosition->x = 0;
    outPosition->y = 0;
}

void imageCacheClear(int32_t texture, int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t fill)
{
    int tw = 0, th = 0;
    uint16_t *pixels = texIsLive(texture) && texGetSize(texture, &tw, &th) ? (uint16_t *)texLock(texture, 0) : nullptr;
    if (!pixels)
        CacheFatal("HMUI: Cannot lock texture for font\n", 130);
    // The rectangle is cut to the texture, with right and bottom exclusive, so the writes below
    // stay inside the locked texels; an empty rectangle writes nothing.
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right > tw) right = tw;
    if (bottom > th) bottom = th;
    for (int32_t y = top; y < bottom; y++)
        for (int32_t x = left; x < right; x++)
            pixels[(size_t)y * tw + x] = fill;
    if (!texUnlock(texture, 0))
        CacheFatal("HMUI: Failed to unlock texture\n", 145);
}

void imageCacheDeleteTexture(int32_t texture)
{
    HMUIImageCache *cache = uiManager.textCache;
    int tw, th;
    if (!texIsLive(texture) || !texGetSize(texture, &tw, &th))
        CacheFatal("HMUI: Failed to get texture sizes\n", 327);
    int32_t at = -1;
    // AddPage stored the full texture size in the page rectangle, so id and size must both agree
    // for a match.
    for (int32_t i = 0; cache && i < cache->count; i++)
        if (cache->pages[i].texture == texture && cache->pages[i].rect.right == tw && cache->pages[i].rect.bottom == th)
            at = i;
    if (at < 0)
        CacheFatal("HMUI: Failed to find texture in Image Cache\n", 338);
    // Closes the gap and keeps the order of the other pages; for the last page the byte count is
    // zero.
    memmove(cache->pages + at, cache->pages + at + 1, sizeof(HMUICachePage) * (size_t)(cache->count - at - 1));
    cache->count--;
    if (!texRelease(texture))
        CacheFatal("HMUI: Failed to delete texture\n", 345);
}

void imageCacheRestore()
{
    HMUIImageCache *cache = uiManager.textCache;
    if (!cache)
        return;
    // the pages' textures are given back, unless a device restore took
    // them away with the old texture bank
    if (cacheGeneration == texGeneration())
        for (int32_t i = 0; i < cache->count; i++)
            if (texIsLive(cache->pages[i].texture))
                texRelease(cache->pages[i].texture);
    // The array and its capacity are kept for reuse, and the next AddPage records the bank anew.
    cache->count = 0;
}

int32_t imageCachePageCount() { return uiManager.textCache ? uiManager.textCache->count : 0; }
