// The texture bank: every texture of the program, named by its id (the
// index of its record), shared by name with reference counts, ids recycled
// through a free stack.  Images come from loose files or archive entries
// through the game's own BMP and TGA decoders; a TGA archive entry may
// carry the animation data of a sprite sheet.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/plat_gfx.h"

#define TEXTURE_INVALID_ID (-15)

struct texRecord {
    int textureId;           // TEXTURE_INVALID_ID while the record is free
    bool paletted;
    int paletteSlot;         // -3 in a reset record
    std::string name;        // kept whole
    int references;
    int uses;                // binds and locks, statistics only
    int sizeBytes;
    int width, height;
    IDirect3DTexture9 *texture;
    // frame height, frame width, frame count, period ticks, random extra
    // ticks, frames per row; all 0 without animation data
    int32_t anim[6];
    // whether every texel's alpha is full: -1 not yet looked at (a write
    // lock forgets it)
    int8_t opaque;
    // rectangles (left, top, right, bottom texels) already looked at, with
    // whether every texel in them has full alpha; a write lock forgets them
    std::vector<std::array<int32_t, 5>> opaqueRects;
};

extern int texLiveCount;
extern int texAllocated;
extern int texFreedCount;
extern double texBytesFreed;
// Counts the banks made (texBankInit): ids of an older bank are stale.
extern int texBankGeneration;

bool texBankInit();
bool texBankFree();
// kind 0 A8R8G8B8, 1 A4R4G4B4, 3 P8 (fatal here: the device has no paletted
// textures); width or height 0 gives a record without a platform texture.
bool texCreate(int width, int height, int kind, const char *name, int palette, int *outId);
texRecord *texGet(int id);
bool texLookup(int id, texRecord **out);
bool texFindByName(const char *name, texRecord **out);
bool texAcquire(int *outId, const char *name, uint32_t colourKey);
bool texLoadFile(const char *path, uint32_t colourKey, int *outId);
bool texLoadResource(const char *name, uint32_t colourKey, int *outId);
bool texAddRef(int id);
bool texRelease(int id);
bool texFreeAll();
bool texBind(int id, int stage);
IDirect3DTexture9 *texGetD3DTexture(int id);
void *texLock(int id, int level);
bool texUnlock(int id, int level);
// Whether every texel of the live A8R8G8B8 texture has full alpha, looked at
// once after each change: any filtering or blending of it is then its
// colour alone.
bool texIsOpaque(int id);
// The same for the texels of level 0 in [left, right) x [top, bottom) (cut to
// the texture): what a point-sampled picture of that part shows.
bool texRegionIsOpaque(int id, int32_t left, int32_t top, int32_t right, int32_t bottom);
bool texGetSize(int id, int *outWidth, int *outHeight);
// u0, u1, v0, v1 of an animation frame; frames per row 0 counts as 1.
void texFrameUVs(const texRecord *record, int frame, float out[4]);
int texFreePaletteSlot();
bool texAddPalette(const void *entries, int *outSlot);
bool texSetPalette(int slot);

// The decoders: an image in memory or a file into a new texture named name
// (or the path).  outPalette is always -1 (no paletted textures).
bool texDecodeBMP(const char *name, const uint8_t *data, size_t size, uint32_t colourKey, int *outId,
                  int *outPalette);
bool texDecodeTGA(const char *name, const uint8_t *data, size_t size, uint32_t colourKey, int *outId,
                  int *outPalette);
bool texLoadBMPFile(const char *path, uint32_t colourKey, int *outId, int *outPalette);
bool texLoadTGAFile(const char *path, uint32_t colourKey, int *outId, int *outPalette);
