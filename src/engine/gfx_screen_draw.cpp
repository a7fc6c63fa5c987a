// Screen-pixel drawing on the device: the shared pre-transformed vertex
// buffers, their draws and the texture locks of the text pages.
#include "engine/gfx_screen_draw.h"

#include "engine/gfx.h"
#include "engine/gfx_texture.h"

// Creates, fills and draws vertex buffers in screen pixels, and answers the texture questions such
// drawing raises. A caller creates a buffer, locks it, writes vertices, unlocks it and then draws
// a run that starts at vertex 0. The draw binds its texture through the bank, so the record of
// what each stage holds stays right, and successful draws and locks are counted in gfxFrameStats.
IDirect3DVertexBuffer9 *gfxCreateScreenBuffer(int vertices)
{
    if (!gfxDevice || vertices <= 0)
        return nullptr;
    IDirect3DVertexBuffer9 *buffer = nullptr;
    if (D3D_FAILED(gfxCreateVertexBuffer((uint32_t)vertices * GFX_SCREEN_VERTEX_BYTES,
                                         D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY | gfxUsageExtra, GFX_SCREEN_FVF,
                                         D3DPOOL_SYSTEMMEM, &buffer)))
        return nullptr;
    return buffer;
}

void gfxReleaseScreenBuffer(IDirect3DVertexBuffer9 **buffer)
{
    if (buffer && *buffer) {
        (*buffer)->Release();
        *buffer = nullptr;
    }
}

gfxScreenVertex *gfxLockScreenBuffer(IDirect3DVertexBuffer9 *buffer)
{
    void *bits = nullptr;
    // The discard lock gives up the old contents, so the caller must write again whatever vertices
    // it will draw.
    if (!buffer || D3D_FAILED(buffer->Lock(0, 0, &bits, D3DLOCK_DISCARD)))
        return nullptr;
    gfxFrameStats.bufferFills++;
    return (gfxScreenVertex *)bits;
}

bool gfxUnlockScreenBuffer(IDirect3DVertexBuffer9 *buffer) { return buffer && D3D_SUCCEEDED(buffer->Unlock()); }

int gfxScreenBufferVertices(IDirect3DVertexBuffer9 *buffer)
{
    return buffer ? (int)(buffer->desc.Size / GFX_SCREEN_VERTEX_BYTES) : 0;
}

bool gfxDrawScreenTriangles(IDirect3DVertexBuffer9 *buffer, int32_t textureId, D3DPRIMITIVETYPE type,
                            int primitives)
{
    if (!gfxDevice || !buffer || primitives < 0)
        return false;
    if (primitives == 0)
        return true;
    // A strip of n triangles takes n + 2 vertices and a list 3n, so 2 triangles need 4 or 6. A run
    // longer than the buffer is refused before it reaches the device.
    uint32_t vertices = type == D3DPT_TRIANGLESTRIP ? (uint32_t)primitives + 2 : (uint32_t)primitives * 3;
    if (vertices > (uint32_t)gfxScreenBufferVertices(buffer))
        return false;
    // Liveness is tested first because texBind goes through texGet, which raises a fatal error for
    // an id past the end of the bank.
    if (textureId >= 0) {
        if (!texIsLive(textureId) || !texBind(textureId, 0))
            return false;
    } else {
        texBind(TEXTURE_INVALID_ID, 0);
    }
    if (!gfxSetFVF(GFX_SCREEN_FVF) || D3D_FAILED(gfxSetStreamSource(0, buffer, GFX_SCREEN_VERTEX_BYTES)))
        return false;
    if (D3D_FAILED(gfxDevice->DrawPrimitive(type, 0, (uint32_t)primitives)))
        return false;
    gfxFrameStats.drawCalls++;
    gfxFrameStats.primitives += (float)primitives;
    return true;
}

bool texIsLive(int32_t id)
{
    if (id < 0 || id >= texAllocated)
        return false;
    texRecord *r = texGet(id);
    // A referenced record may still have no texture: texCreate makes none for a zero width or
    // height.
    return r->references > 0 && r->texture;
}

int texGeneration() { return texBankGeneration; }

const void *texLockRead(int32_t id)
{
    if (!texIsLive(id))
        return nullptr;
    texRecord *r = texGet(id);
    D3DLOCKED_RECT lr;
    if (D3D_FAILED(r->texture->LockRect(0, &lr, nullptr, D3DLOCK_READONLY)))
        return nullptr;
    // The opacity cached in the record is kept, unlike in texLock, since a read-only lock changes
    // no texels.
    r->uses++;
    gfxFrameStats.readLocks++;
    return lr.pBits;
}

int texTexelBytes(int32_t id)
{
    if (!texIsLive(id))
        return 0;
    return (int)texGet(id)->texture->bpp;
}

int gfxMaxTextureWidth()
{
    D3DCAPS9 caps{};
    if (!gfxDevice || D3D_FAILED(gfxDevice->GetDeviceCaps(&caps)))
        return 0;
    return (int)caps.MaxTextureWidth;
}

bool gfxSquareTexturesOnly() { return gfxDevice && !gfxNonSquareTextures; }
