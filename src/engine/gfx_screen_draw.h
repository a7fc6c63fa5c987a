// Drawing in screen pixels: the pre-transformed vertex (x, y, z, reciprocal
// w, ARGB diffuse, u, v: 28 bytes, vertex format 0x144) that the built-in
// font, the screen quads, the fading lines and the widget toolkit share,
// their dynamic vertex buffers on the device, the draw of a run of such
// triangles with a texture of the bank, and the texture locks they need.
#pragma once
#include <cstdint>

#include "platform/plat_gfx.h"

constexpr DWORD GFX_SCREEN_FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;   // 0x144
constexpr int GFX_SCREEN_VERTEX_BYTES = 28;

struct gfxScreenVertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(gfxScreenVertex) == GFX_SCREEN_VERTEX_BYTES, "pre-transformed vertex of 28 bytes");

// A dynamic, write-only buffer of `vertices` screen vertices in system
// memory (software processing on a software-processing device); none
// without a device.
IDirect3DVertexBuffer9 *gfxCreateScreenBuffer(int vertices);
// Releases the buffer and forgets it (none: nothing).
void gfxReleaseScreenBuffer(IDirect3DVertexBuffer9 **buffer);
// The whole buffer for writing; none when the lock is refused.
gfxScreenVertex *gfxLockScreenBuffer(IDirect3DVertexBuffer9 *buffer);
bool gfxUnlockScreenBuffer(IDirect3DVertexBuffer9 *buffer);
int gfxScreenBufferVertices(IDirect3DVertexBuffer9 *buffer);

// Draws `primitives` triangles of the buffer from its first vertex (a list,
// or a strip) with the texture on stage 0 (TEXTURE_INVALID_ID or any other
// negative id: none); counts the draw and its triangles in the frame's
// counters.  false without a device, for a texture that is not live, or
// when the device refuses.
bool gfxDrawScreenTriangles(IDirect3DVertexBuffer9 *buffer, int32_t textureId, D3DPRIMITIVETYPE type,
                            int primitives);

// Whether the id names a texture of the current bank.
bool texIsLive(int32_t id);
// The bank's generation: it changes each time the bank is made anew (a
// device restore), so a holder can tell that its ids went with the old one.
int texGeneration();
// The whole level 0 of a texture locked for reading only (no upload when it
// is unlocked); none when that is refused.  Unlock with texUnlock.
const void *texLockRead(int32_t id);
// Bytes of a texel of the texture: 4 (A8R8G8B8), 2 (A4R4G4B4), 0 when not live.
int texTexelBytes(int32_t id);
// The device's widest texture (0 without a device) and whether it takes
// only square textures.
int gfxMaxTextureWidth();
bool gfxSquareTexturesOnly();
