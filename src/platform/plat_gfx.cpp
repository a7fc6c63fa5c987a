// The Direct3D 9 device over an OpenGL 4.5 compatibility context: the
// synthesized adapter, the device's state with Direct3D's initial values,
// state blocks, textures and buffers with a CPU copy, vertex declarations,
// draws through generated fixed-function programs, the streaming ring, the
// back-buffer framebuffer object, Present and read-back.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/plat_gfx_internal.h"
#include "platform/plat_gl.h"

// BuildDeclaration copies a Gl9VertexLayout into the declaration's raw layout bytes and
// PrepareDraw copies it out again; a layout that outgrew them would write past the field.
static_assert(sizeof(Gl9VertexLayout) <= sizeof(((Gl9VertexDeclaration *)nullptr)->layout), "layout size");

namespace {

// The size of the picture drawn into, whatever size the caller asks for. Present scales it to the
// window, and viewports are checked against it.
const int kBackWidth = 1024, kBackHeight = 768;
// One ring region is 8 MiB and the ring has three. This is also the largest single block that can
// be streamed, since a block must lie within one region.
const size_t kRingRegion = 8u << 20;

// Some render states carry a float in their DWORD, such as the fog and point-size values. These
// two helpers move the bits unchanged: 1.0f is 0x3F800000.
inline DWORD FloatBits(float f)
{
    DWORD d;
    memcpy(&d, &f, 4);
    return d;
}
inline float BitsFloat(DWORD d)
{
    float f;
    memcpy(&f, &d, 4);
    return f;
}

void Identity(D3DMATRIX &m)
{
    memset(&m, 0, sizeof m);
    m._11 = m._22 = m._33 = m._44 = 1;
}

// Direct3D multiplies row vectors from the left, so the product applies a first and then b. The
// result is built in r, which lets out be the same matrix as a or b.
void Multiply(const D3DMATRIX &a, const D3DMATRIX &b, D3DMATRIX &out)
{
    D3DMATRIX r;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    out = r;
}

// Inverse transpose of the upper 3 x 3 part, rows first (normals are row
// vectors too).
void NormalMatrix(const D3DMATRIX &m, float out[9])
{
    float a = m._11, b = m._12, c = m._13, d = m._21, e = m._22, f = m._23, g = m._31, h = m._32, i = m._33;
    // A, B and C are the cofactors of the first row; the determinant follows from them, and they
    // are used again for the first row of the result.
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float det = a * A + b * B + c * C;
    // A matrix that flattens space has no inverse. The identity stands in, so that normals keep
    // finite values instead of a division by nearly zero.
    if (fabsf(det) < 1e-30f) {
        float id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        memcpy(out, id, sizeof id);
        return;
    }
    float inv = 1.0f / det;
    // inverse = adjugate / det; its transpose is the cofactor matrix / det
    out[0] = A * inv;
    // The signs follow the cofactor pattern. A uniform scale by 2 has determinant 8 and diagonal
    // cofactors 4, so each diagonal entry becomes 4 / 8 = 0.5.
    out[1] = B * inv;
    out[2] = C * inv;
    out[3] = -(b * i - c * h) * inv;
    out[4] = (a * i - c * g) * inv;
    out[5] = -(a * h - b * g) * inv;
    out[6] = (b * f - c * e) * inv;
    out[7] = -(a * f - c * d) * inv;
    out[8] = (a * e - b * d) * inv;
}

// A result of 0 means the format is not supported as a texture; CheckDeviceFormat uses it as that
// test. The formats here and in TextureFormat have to stay the same set.
int BytesPerPixel(D3DFORMAT f)
{
    switch (f) {
    case D3DFMT_R8G8B8: return 3;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8: return 4;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4: return 2;
    default: return 0;
    }
}

// How a Direct3D pixel format is stored in GL and how its CPU copy is read. opaque says that the
// format has no alpha of its own, so a texture in it reads alpha 1.
struct GlFormat {
    GLenum internal, format, type;
    bool opaque;
};

// An internal format of 0 marks an unsupported one, which CreateTexture refuses. The _REV types
// read each pixel as one little-endian word with alpha in the top bits, as Direct3D lays it out.
// X8R8G8B8 and X1R5G5B5 are stored with an alpha channel whose bits mean nothing, so CreateTexture
// has it read as 1.
GlFormat TextureFormat(D3DFORMAT f)
{
    switch (f) {
    case D3DFMT_R8G8B8: return {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, true};
    case D3DFMT_A8R8G8B8: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false};
    case D3DFMT_X8R8G8B8: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, true};
    case D3DFMT_R5G6B5: return {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, true};
    case D3DFMT_X1R5G5B5: return {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, true};
    case D3DFMT_A1R5G5B5: return {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false};
    case D3DFMT_A4R4G4B4: return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false};
    default: return {0, 0, 0, false};
    }
}

// The two BOTH factors set source and destination together and cannot be told by one factor alone;
// they reach the default here, and ApplyFixed puts the right pair in their place.
GLenum BlendFactor(DWORD b)
{
    switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
    }
}

GLenum BlendEquation(DWORD op)
{
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

GLenum CompareFunc(DWORD f)
{
    // Direct3D numbers its comparisons 1 to 8 in the same order as GL's consecutive constants:
    // D3DCMP_LESSEQUAL is 4 and gives GL_NEVER + 3, which is GL_LEQUAL. A value outside the range
    // lets everything pass.
    return f >= 1 && f <= 8 ? GL_NEVER + (f - 1) : GL_ALWAYS;
}

// Direct3D's plain INCR and DECR wrap around while its SAT forms stop at the ends; in GL the plain
// names are the ones that stop.
GLenum StencilOp(DWORD op)
{
    switch (op) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

GLenum PrimitiveMode(D3DPRIMITIVETYPE t)
{
    switch (t) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
    }
}

// Vertices (or indices) needed for a number of primitives: two triangles take 6 in a list but 4 in
// a strip or fan. An unknown type gives 0, which the draw calls refuse.
uint32_t VertexCount(D3DPRIMITIVETYPE t, uint32_t prims)
{
    switch (t) {
    case D3DPT_POINTLIST: return prims;
    case D3DPT_LINELIST: return prims * 2;
    case D3DPT_LINESTRIP: return prims + 1;
    case D3DPT_TRIANGLELIST: return prims * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return prims + 2;
    default: return 0;
    }
}

// ---- the Direct3D state's initial values ----
void InitialState(Gl9DeviceImpl *d)
{
    // States not named below start at 0. The values are written straight into the arrays rather
    // than through SetRenderState, so nothing is counted or recorded.
    memset(d->rs, 0, sizeof d->rs);
    DWORD *rs = d->rs;
    // Depth testing starts on only when the device was asked to make its own depth buffer, so
    // d->params has to be filled in before this runs.
    rs[D3DRS_ZENABLE] = d->params.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = 1;
    rs[D3DRS_LASTPIXEL] = 1;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_FOGEND] = FloatBits(1.0f);
    rs[D3DRS_FOGDENSITY] = FloatBits(1.0f);
    rs[D3DRS_STENCILFAIL] = rs[D3DRS_STENCILZFAIL] = rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILMASK] = rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_CLIPPING] = 1;
    rs[D3DRS_LIGHTING] = 1;
    rs[D3DRS_COLORVERTEX] = 1;
    rs[D3DRS_LOCALVIEWER] = 1;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_POINTSIZE] = FloatBits(1.0f);
    rs[D3DRS_POINTSIZE_MIN] = FloatBits(1.0f);
    rs[D3DRS_POINTSCALE_A] = FloatBits(1.0f);
    rs[D3DRS_MULTISAMPLEANTIALIAS] = 1;
    rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFF;
    rs[D3DRS_POINTSIZE_MAX] = FloatBits(64.0f);
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    rs[D3DRS_BLENDFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    rs[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;
    for (int s = 0; s < GL9_STAGES; s++) {
        DWORD *t = d->tss[s];
        memset(t, 0, sizeof d->tss[s]);
        // Only stage 0 starts active, multiplying its texture with the incoming colour. BuildKey
        // stops at the first disabled stage, so the later ones add nothing until they are switched
        // on in order.
        t[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        t[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        t[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        t[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Each stage starts with the texture coordinate set of its own number.
        t[D3DTSS_TEXCOORDINDEX] = s;
        t[D3DTSS_COLORARG0] = t[D3DTSS_ALPHAARG0] = t[D3DTSS_RESULTARG] = D3DTA_CURRENT;
        DWORD *sm = d->samp[s];
        memset(sm, 0, sizeof d->samp[s]);
        sm[D3DSAMP_ADDRESSU] = sm[D3DSAMP_ADDRESSV] = sm[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        sm[D3DSAMP_MAGFILTER] = sm[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        sm[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        sm[D3DSAMP_MAXANISOTROPY] = 1;
        Identity(d->texTransform[s]);
    }
    for (int i = 0; i < GL9_WORLDS; i++)
        Identity(d->world[i]);
    Identity(d->view);
    Identity(d->proj);
    memset(&d->material, 0, sizeof d->material);
    d->viewport = {0, 0, (DWORD)kBackWidth, (DWORD)kBackHeight, 0.0f, 1.0f};
    d->scissor = {0, 0, kBackWidth, kBackHeight};
}

// ---- the streaming ring ----
bool RingInit(Gl9Ring &r)
{
    glCreateBuffers(1, &r.buffer);
    // The buffer is mapped once and stays mapped while the GPU reads it, which needs the
    // persistent flag. With the coherent flag, bytes written by the CPU are seen by later commands
    // without an explicit flush. The storage and the mapping must be given the same flags.
    GLbitfield flags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
    glNamedBufferStorage(r.buffer, kRingRegion * 3, nullptr, flags);
    r.mapped = (uint8_t *)glMapNamedBufferRange(r.buffer, 0, kRingRegion * 3, flags);
    r.regionSize = kRingRegion;
    r.region = 0;
    r.used = 0;
    return r.mapped != nullptr;
}

void RingNextRegion(Gl9Ring &r)
{
    // A region's old fence, if one is still there, is replaced by the new one, so that each region
    // has at most one fence to delete.
    if (r.fences[r.region])
        glDeleteSync((GLsync)r.fences[r.region]);
    // The fence stands behind every command sent so far, and so behind those that read the region
    // being left. When it has been passed, that region may be written again.
    r.fences[r.region] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    r.region = (r.region + 1) % 3;
    if (r.fences[r.region]) {
        // The region about to be filled may still be read by earlier draws. The wait is for its
        // fence, with a limit of 1000000000 ns (one second), and the flush bit sends the fence to
        // the GPU so that it can be reached.
        glClientWaitSync((GLsync)r.fences[r.region], GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
        glDeleteSync((GLsync)r.fences[r.region]);
        r.fences[r.region] = nullptr;
    }
    r.used = 0;
    // Source compares this number with the one kept in a dynamic buffer, so a copy made before the
    // move is no longer used and is made again.
    r.serial++;
}

// Room for size bytes; the offset into the ring buffer, or SIZE_MAX.
size_t RingAlloc(Gl9Ring &r, size_t size)
{
    // A block larger than a region can never fit, so it is refused before any region is given up.
    if (!r.mapped || size > r.regionSize)
        return SIZE_MAX;
    // Rounds up to a multiple of 16: 20 bytes used puts the next block at 32.
    size_t at = (r.used + 15) & ~(size_t)15;
    if (at + size > r.regionSize) {
        // What remains of the region is left unused. Offset 0 of the next region has room for
        // sure, because the size was checked against a whole region above.
        RingNextRegion(r);
        at = 0;
    }
    r.used = at + size;
    return r.region * r.regionSize + at;
}

void RingFree(Gl9Ring &r)
{
    for (auto &f : r.fences)
        if (f) {
            glDeleteSync((GLsync)f);
            f = nullptr;
        }
    if (r.buffer) {
        // The mapping is undone before the buffer goes. Clearing mapped afterwards makes RingAlloc
        // refuse further requests.
        glUnmapNamedBuffer(r.buffer);
        glDeleteBuffers(1, &r.buffer);
    }
    r.buffer = 0;
    r.mapped = nullptr;
}

// Puts a counted object into a slot. The new value gains its reference before the old one loses
// its own, so storing an object over itself cannot destroy it. Null empties the slot.
template <class T> void Hold(T *&slot, T *value)
{
    if (value)
        value->AddRef();
    if (slot)
        slot->Release();
    slot = value;
}

// Declared here because Clear and the device's destructor need them ahead of the drawing code.
void PayOwedDepth(Gl9DeviceImpl *d);
void DropOwedDepth(Gl9DeviceImpl *d);

}   // namespace

// ---- objects ----
uint32_t Gl9Object::Release()
{
    if (refs == 0)
        return 0;
    // The last reference destroys the object, so a caller must not touch it after giving up its
    // own. The result is the number of references left.
    if (--refs == 0) {
        delete this;
        return 0;
    }
    return refs;
}

// A record holds its own references to its textures and declaration. A texture entry may be null,
// since a recorded SetTexture of null is kept as an order to unset the stage.
Gl9StateRecord::~Gl9StateRecord()
{
    for (auto &t : textures)
        if (t.second)
            t.second->Release();
    if (decl)
        decl->Release();
}

Gl9Texture::~Gl9Texture()
{
    if (glName)
        glDeleteTextures(1, &glName);
}

// Each level halves the size but stays at least 1: a 64 x 16 texture at level 5 is 2 x 1.
HRESULT Gl9Texture::GetLevelDesc(uint32_t level, D3DSURFACE_DESC *out)
{
    if (!out || level >= levels)
        return D3DERR_INVALIDCALL;
    *out = {format, D3DRTYPE_SURFACE, usage, pool, 0, 0, std::max(1u, width >> level), std::max(1u, height >> level)};
    return D3D_OK;
}

// Gives a pointer into the CPU copy and makes no GL call. Only level 0 can be locked, and only
// once at a time. A read-only lock is remembered so that UnlockRect can leave out the upload.
HRESULT Gl9Texture::LockRect(uint32_t level, D3DLOCKED_RECT *out, const RECT *rect, DWORD flags)
{
    if (!out || level != 0 || locked)
        return D3DERR_INVALIDCALL;
    size_t offset = 0;
    if (rect) {
        // An empty rectangle, or one that reaches outside the texture, is refused.
        if (rect->left < 0 || rect->top < 0 || rect->right > (int32_t)width || rect->bottom > (int32_t)height ||
            rect->left >= rect->right || rect->top >= rect->bottom)
            return D3DERR_INVALIDCALL;
        // The rectangle only moves the pointer; the pitch stays that of a full row. In a texture
        // 256 wide with 4 bytes a pixel, left 8 and top 2 start at (2 * 256 + 8) * 4 = 2080.
        offset = ((size_t)rect->top * width + rect->left) * bpp;
    }
    out->Pitch = (int32_t)(width * bpp);
    out->pBits = bits.data() + offset;
    locked = true;
    lockedReadOnly = (flags & D3DLOCK_READONLY) != 0;
    return D3D_OK;
}

HRESULT Gl9Texture::UnlockRect(uint32_t level)
{
    if (level != 0 || !locked)
        return D3DERR_INVALIDCALL;
    locked = false;
    // Nothing was changed, so the GL texture and the known opacity still hold.
    if (lockedReadOnly)
        return D3D_OK;
    GlFormat f = TextureFormat(format);
    opaque = f.opaque;
    // A format with alpha may now hold other values, so the remembered answer is dropped and
    // TextureOpaque scans the texels when a draw next asks. A format without alpha stays opaque
    // whatever was written.
    opaqueKnown = f.opaque;
    // The rows of the copy follow each other without padding. GL's default alignment of 4 would
    // misread rows whose length is no multiple of 4, such as 3 pixels of R8G8B8, which take 9
    // bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // The whole level is sent even when only a rectangle was locked. The smaller levels are then
    // made from it again, as they cannot be written on their own.
    glTextureSubImage2D(glName, 0, 0, 0, width, height, f.format, f.type, bits.data());
    if (levels > 1)
        glGenerateTextureMipmap(glName);
    if (device)
        device->impl->counters.bufferUploads++;
    return D3D_OK;
}

Gl9VertexBuffer::~Gl9VertexBuffer()
{
    if (glName)
        glDeleteBuffers(1, &glName);
}

HRESULT Gl9VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC *out)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = desc;
    return D3D_OK;
}

// Gives a pointer into the CPU copy and marks the buffer dirty at once; the bytes are sent by
// Source at the next draw that uses it. Writing must therefore be finished before that draw. A
// size of 0 stands for no stated range, so only the offset is checked.
HRESULT Gl9VertexBuffer::Lock(uint32_t offset, uint32_t size, void **out, DWORD flags)
{
    if (!out || offset > desc.Size || (size && offset + size > desc.Size))
        return D3DERR_INVALIDCALL;
    *out = bits.data() + offset;
    if (!(flags & D3DLOCK_READONLY))
        dirty = true;
    return D3D_OK;
}

// There is nothing to do here, as the upload waits for a draw; several locks between two draws
// cost one upload.
HRESULT Gl9VertexBuffer::Unlock() { return D3D_OK; }

Gl9IndexBuffer::~Gl9IndexBuffer()
{
    if (glName)
        glDeleteBuffers(1, &glName);
}

HRESULT Gl9IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC *out)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = desc;
    return D3D_OK;
}

HRESULT Gl9IndexBuffer::Lock(uint32_t offset, uint32_t size, void **out, DWORD flags)
{
    if (!out || offset > desc.Size || (size && offset + size > desc.Size))
        return D3DERR_INVALIDCALL;
    *out = bits.data() + offset;
    if (!(flags & D3DLOCK_READONLY))
        dirty = true;
    return D3D_OK;
}

HRESULT Gl9IndexBuffer::Unlock() { return D3D_OK; }

Gl9VertexDeclaration::~Gl9VertexDeclaration()
{
    if (vao)
        glDeleteVertexArrays(1, &vao);
}

// The count includes the end marker, so three elements give 4, and out must have room for that
// many. Calling with a null out first tells the size.
HRESULT Gl9VertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9 *out, uint32_t *count)
{
    if (!count)
        return D3DERR_INVALIDCALL;
    if (out) {
        memcpy(out, elements.data(), elements.size() * sizeof(D3DVERTEXELEMENT9));
        out[elements.size()] = D3DDECL_END();
    }
    *count = (uint32_t)elements.size() + 1;
    return D3D_OK;
}

// The block owns its record, and deleting it releases the textures and the declaration the record
// holds.
Gl9StateBlock::~Gl9StateBlock() { delete record; }

// ---- the Direct3D object ----
Gl9Direct3D *Gl9Create(PlatHwnd window, uint32_t sdkVersion)
{
    // The device code relies on OpenGL 4.5 calls such as glCreateBuffers and glClipControl, so an
    // older context is refused. The context has to be current before glGetString below, which
    // reads from the current one.
    if (!window || sdkVersion != D3D_SDK_VERSION || PlatGLContextVersion(window) < 45 || !PlatGLMakeCurrent(window))
        return nullptr;
    Gl9Direct3D *d3d = new Gl9Direct3D;
    d3d->window = window;
    const char *r = (const char *)glGetString(GL_RENDERER);
    const char *v = (const char *)glGetString(GL_VERSION);
    d3d->renderer = r ? r : "OpenGL";
    d3d->version = v ? v : "";
    return d3d;
}

uint32_t Gl9Direct3D::GetAdapterCount() { return 1; }

HRESULT Gl9Direct3D::GetAdapterIdentifier(uint32_t adapter, DWORD, D3DADAPTER_IDENTIFIER9 *out)
{
    if (adapter != 0 || !out)
        return D3DERR_INVALIDCALL;
    memset(out, 0, sizeof *out);
    snprintf(out->Driver, sizeof out->Driver, "OpenGL");
    snprintf(out->Description, sizeof out->Description, "%s", renderer.c_str());
    snprintf(out->DeviceName, sizeof out->DeviceName, "\\\\.\\DISPLAY1");
    int major = 0, minor = 0;
    // A version text beginning "4.6" gives major 4 and minor 6, placed in the top two 16-bit parts
    // of the 64-bit driver version. Both stay 0 when the text does not start with numbers.
    sscanf(version.c_str(), "%d.%d", &major, &minor);
    out->DriverVersion = ((int64_t)major << 48) | ((int64_t)minor << 32);
    return D3D_OK;
}

HRESULT Gl9Direct3D::GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE *out)
{
    if (adapter != 0 || !out)
        return D3DERR_INVALIDCALL;
    *out = {(uint32_t)kBackWidth, (uint32_t)kBackHeight, 60, D3DFMT_X8R8G8B8};
    return D3D_OK;
}

// GetAdapterModeCount gives the length of this table as a plain 3, and EnumAdapterModes trusts
// that count as its bound; the two have to change together.
static const uint32_t kModes[3][2] = {{640, 480}, {800, 600}, {1024, 768}};

uint32_t Gl9Direct3D::GetAdapterModeCount(uint32_t adapter, D3DFORMAT format)
{
    if (adapter != 0)
        return 0;
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8 ? 3 : 0;
}

HRESULT Gl9Direct3D::EnumAdapterModes(uint32_t adapter, D3DFORMAT format, uint32_t mode, D3DDISPLAYMODE *out)
{
    if (!out || mode >= GetAdapterModeCount(adapter, format))
        return D3DERR_INVALIDCALL;
    *out = {kModes[mode][0], kModes[mode][1], 60, format};
    return D3D_OK;
}

// Only the device type and the back-buffer format decide; the display format and the windowed flag
// are not looked at.
HRESULT Gl9Direct3D::CheckDeviceType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT, D3DFORMAT backBuffer, int32_t)
{
    if (adapter != 0 || (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF))
        return D3DERR_NOTAVAILABLE;
    return backBuffer == D3DFMT_X8R8G8B8 || backBuffer == D3DFMT_A8R8G8B8 ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Gl9Direct3D::GetDeviceCaps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9 *out)
{
    if (adapter != 0 || !out || (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF))
        return D3DERR_INVALIDCALL;
    // Whatever is not set below is reported as 0, that is, as not supported.
    memset(out, 0, sizeof *out);
    out->DeviceType = type;
    out->DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_DRAWPRIMTLVERTEX;
    out->PrimitiveMiscCaps = D3DPMISCCAPS_BLENDOP;
    out->AlphaCmpCaps = 0xFF;
    out->ZCmpCaps = 0xFF;
    out->SrcBlendCaps = out->DestBlendCaps = 0x1FFF;
    out->TextureCaps = D3DPTEXTURECAPS_ALPHA;
    // Stays 4096 if the query writes nothing. The query needs the current GL context.
    GLint maxTex = 4096;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTex);
    out->MaxTextureWidth = out->MaxTextureHeight = (DWORD)maxTex;
    out->MaxTextureBlendStages = out->MaxSimultaneousTextures = GL9_STAGES;
    out->VertexProcessingCaps = D3DVTXPCAPS_MATERIALSOURCE7 | D3DVTXPCAPS_DIRECTIONALLIGHTS |
                                D3DVTXPCAPS_POSITIONALLIGHTS | D3DVTXPCAPS_LOCALVIEWER;
    out->MaxActiveLights = GL9_MAX_DRAW_LIGHTS;
    out->MaxVertexBlendMatrices = 4;
    out->MaxVertexBlendMatrixIndex = 3;
    out->MaxPointSize = 64.0f;
    out->MaxPrimitiveCount = 0xFFFFFF;
    out->MaxVertexIndex = 0xFFFFFF;
    out->MaxStreams = GL9_STREAMS;
    out->MaxStreamStride = 255;
    out->VertexShaderVersion = D3DVS_VERSION(1, 1);
    out->PixelShaderVersion = D3DPS_VERSION(1, 1);
    out->MaxVertexShaderConst = 96;
    return D3D_OK;
}

HRESULT Gl9Direct3D::CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE, D3DFORMAT, DWORD usage, D3DRESOURCETYPE rtype,
                                       D3DFORMAT format)
{
    if (adapter != 0)
        return D3DERR_INVALIDCALL;
    // Depth formats are looked at first: BytesPerPixel knows none of them, so the texture test
    // below would refuse them.
    if (usage & D3DUSAGE_DEPTHSTENCIL)
        return format == D3DFMT_D16 || format == D3DFMT_D24S8 || format == D3DFMT_D32 ? D3D_OK : D3DERR_NOTAVAILABLE;
    if (rtype == D3DRTYPE_TEXTURE || rtype == D3DRTYPE_SURFACE)
        return BytesPerPixel(format) ? D3D_OK : D3DERR_NOTAVAILABLE;
    return D3DERR_NOTAVAILABLE;
}

// The depth buffer is separate from the colour buffer, so the two colour formats play no part in
// the answer.
HRESULT Gl9Direct3D::CheckDepthStencilMatch(uint32_t adapter, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, D3DFORMAT depth)
{
    if (adapter != 0)
        return D3DERR_INVALIDCALL;
    return depth == D3DFMT_D16 || depth == D3DFMT_D24S8 || depth == D3DFMT_D32 ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Gl9Direct3D::CreateDevice(uint32_t adapter, D3DDEVTYPE type, PlatHwnd window, DWORD behaviour,
                                  D3DPRESENT_PARAMETERS *params, Gl9Device **out)
{
    if (!out || adapter != 0 || !params || !window || !PlatGLMakeCurrent(window))
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    Gl9Device *dev = new Gl9Device;
    Gl9DeviceImpl *d = new Gl9DeviceImpl;
    dev->impl = d;
    d->d3d = this;
    d->window = window;
    d->params = *params;
    d->behaviour = behaviour;
    // Only the stored parameters are filled in. The size drawn at is set just below and does not
    // depend on them.
    if (!d->params.BackBufferWidth || !d->params.BackBufferHeight) {
        d->params.BackBufferWidth = kBackWidth;
        d->params.BackBufferHeight = kBackHeight;
    }
    d->width = kBackWidth;
    d->height = kBackHeight;

    glCreateFramebuffers(1, &d->fbo);
    glCreateRenderbuffers(1, &d->colourRb);
    glCreateRenderbuffers(1, &d->depthRb);
    glNamedRenderbufferStorage(d->colourRb, GL_RGBA8, d->width, d->height);
    // The depth keeps 24 bits whatever the format asked, so depth tests decide
    // alike; a stencil is there only when the format has one. Without it a
    // depth clear is a plain fill rather than a read and write of every value
    // that keeps the stencil bits.
    bool stencil = d->params.AutoDepthStencilFormat == D3DFMT_D24S8;
    glNamedRenderbufferStorage(d->depthRb, stencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24, d->width, d->height);
    glNamedFramebufferRenderbuffer(d->fbo, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, d->colourRb);
    glNamedFramebufferRenderbuffer(d->fbo, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                   d->depthRb);
    if (glCheckNamedFramebufferStatus(d->fbo, GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE || !RingInit(d->ring)) {
        delete dev;
        return D3DERR_NOTAVAILABLE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, d->fbo);
    // Makes GL follow Direct3D: clip-space depth runs from 0 to 1 and row 0 of the framebuffer is
    // the top. Scissor boxes, viewports and ReadBack can then use Direct3D's coordinates
    // unchanged, and Present has to turn the picture over for the window.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // Direct3D takes a flat-shaded primitive's colour from its first vertex, while GL's default is
    // the last.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    // The point size comes from the vertex program rather than from glPointSize. The sprite
    // settings below place a sprite's coordinate origin at its upper left.
    glEnable(GL_PROGRAM_POINT_SIZE);
    glEnable(GL_POINT_SPRITE);
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_UPPER_LEFT);
    glDisable(GL_DITHER);
    glDisable(GL_MULTISAMPLE);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Every interval other than immediate waits for one display refresh.
    PlatGLSetSwapInterval(d->params.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    InitialState(d);
    // the back buffer starts black
    glClearColor(0, 0, 0, 1);
    glClearDepth(1);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // The device keeps the Direct3D object alive; its destructor gives this reference back.
    AddRef();
    *out = dev;
    return D3D_OK;
}

// ---- the device ----
Gl9Device::~Gl9Device()
{
    Gl9DeviceImpl *d = impl;
    if (!d)
        return;
    // The deletions below act on the current context, and so do the destructors of textures and
    // buffers whose last reference is released here. The context therefore has to be made current
    // first.
    PlatGLMakeCurrent(d->window);
    // The owed draws are dropped, not made: nothing will look at the depth any more, but each
    // entry holds a reference to its declaration.
    DropOwedDepth(d);
    for (auto &t : d->textures)
        Hold(t, (Gl9Texture *)nullptr);
    for (auto &s : d->streams)
        Hold(s.vb, (Gl9VertexBuffer *)nullptr);
    Hold(d->indices, (Gl9IndexBuffer *)nullptr);
    Hold(d->decl, (Gl9VertexDeclaration *)nullptr);
    // A recording that was begun and not ended still belongs to the device.
    delete d->recording;
    // The declarations made by SetFVF carry a reference owned by this table, separate from the one
    // the current slot gave up above.
    for (auto &f : d->fvfDecls)
        f.second->Release();
    for (auto &p : d->programs)
        glDeleteProgram(p.second.name);
    for (auto &s : d->samplers)
        glDeleteSamplers(1, &s.second);
    RingFree(d->ring);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &d->fbo);
    glDeleteRenderbuffers(1, &d->colourRb);
    glDeleteRenderbuffers(1, &d->depthRb);
    if (d->d3d)
        d->d3d->Release();
    delete d;
}

HRESULT Gl9Device::TestCooperativeLevel()
{
    // The state is a number set by SimulateState: 2 reports a lost device and 3 one that waits for
    // a reset; any other value is normal operation.
    switch (impl->simulatedState) {
    case 2: return D3DERR_DEVICELOST;
    case 3: return D3DERR_DEVICENOTRESET;
    default: return D3D_OK;
    }
}

void Gl9Device::SimulateState(int state) { impl->simulatedState = state; }
// Nothing on the GL side is lost; a reset only ends a forced loss.
HRESULT Gl9Device::Reset(D3DPRESENT_PARAMETERS *)
{
    // Only state 3 goes back to 1. State 2 stays until SimulateState changes it, so a caller has
    // to be led through 2 and then 3 to see the full sequence of a loss.
    if (impl->simulatedState == 3)
        impl->simulatedState = 1;
    return D3D_OK;
}

HRESULT Gl9Device::GetDeviceCaps(D3DCAPS9 *out)
{
    return impl->d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, out);
}

HRESULT Gl9Device::Clear(DWORD count, const D3DRECT *rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil)
{
    Gl9DeviceImpl *d = impl;
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET)
        mask |= GL_COLOR_BUFFER_BIT;
    if (flags & D3DCLEAR_ZBUFFER)
        mask |= GL_DEPTH_BUFFER_BIT;
    if (flags & D3DCLEAR_STENCIL)
        mask |= GL_STENCIL_BUFFER_BIT;
    if (!mask)
        return D3DERR_INVALIDCALL;
    // An unseen frame leaves the framebuffer as it is. The flags were checked before this, so a
    // wrong call fails in the same way in both modes.
    if (d->unseen)
        return D3D_OK;
    const D3DVIEWPORT9 &vp = d->viewport;
    if ((mask & GL_DEPTH_BUFFER_BIT) && !d->owedDepth.empty()) {
        // a clear of all the depth makes the owed writes moot; a part of it
        // keeps the rest, which then gets them first
        bool all = !(count && rects) && vp.X == 0 && vp.Y == 0 && (int)vp.Width == d->width &&
                   (int)vp.Height == d->height;
        all ? DropOwedDepth(d) : PayOwedDepth(d);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, d->fbo);
    // The colour is 0xAARRGGBB, so 0x00FF8000 gives red 1, green about 0.5 and blue 0. The alpha
    // is cleared to 1 whatever was asked, because the back buffer counts as opaque.
    glClearColor(((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f, (colour & 0xFF) / 255.0f, 1.0f);
    glClearDepth(z);
    glClearStencil((GLint)stencil);
    // GL clears obey the write masks, but a Direct3D clear works whatever the write states say.
    // All the masks are therefore opened first.
    glColorMask(1, 1, 1, 1);
    glDepthMask(1);
    glStencilMask(0xFF);
    glEnable(GL_SCISSOR_TEST);
    if (count && rects) {
        for (DWORD i = 0; i < count; i++) {
            // Each rectangle is cut to the viewport: x from 50 to 150 with a viewport starting at
            // 100 clears 100 to 150. One with nothing left is skipped.
            int x1 = std::max<int>(rects[i].x1, vp.X), y1 = std::max<int>(rects[i].y1, vp.Y);
            int x2 = std::min<int>(rects[i].x2, vp.X + vp.Width), y2 = std::min<int>(rects[i].y2, vp.Y + vp.Height);
            if (x2 <= x1 || y2 <= y1)
                continue;
            glScissor(x1, y1, x2 - x1, y2 - y1);
            glClear(mask);
        }
    } else {
        glScissor(vp.X, vp.Y, vp.Width, vp.Height);
        glClear(mask);
    }
    // the masks and the scissor are looked at again by the next draw
    d->fixed.colourMask = d->fixed.depthWrite = d->fixed.scissor = -1;
    // All bits set means the same to an 8-bit stencil as the 0xFF just given to glStencilMask. A
    // state of 0xFFFFFFFF thus needs no new call, and any other value gets one.
    d->fixed.stencilWrite = ~0u;
    d->fixed.sc = {-1, -1, -1, -1};
    // ApplyFixed returns at once unless this is set, and would then leave the clear's masks and
    // scissor in force.
    d->fixedDirty = true;
    return D3D_OK;
}

// Scenes must come in pairs: a second begin or an end without a begin is refused. The draw calls
// do not look at the flag.
HRESULT Gl9Device::BeginScene()
{
    if (impl->inScene)
        return D3DERR_INVALIDCALL;
    impl->inScene = true;
    return D3D_OK;
}

HRESULT Gl9Device::EndScene()
{
    if (!impl->inScene)
        return D3DERR_INVALIDCALL;
    impl->inScene = false;
    return D3D_OK;
}

HRESULT Gl9Device::Present(const RECT *, const RECT *, PlatHwnd, const void *)
{
    Gl9DeviceImpl *d = impl;
    // The frame counts as presented, but nothing is shown and the ring stays in its region, since
    // unseen draws put nothing into it.
    if (d->unseen) {
        d->frame++;
        d->counters.presents++;
        return D3D_OK;
    }
    int dw = 0, dh = 0;
    PlatGLGetDrawableSize(d->window, &dw, &dh);
    // A window with no area, such as a minimised one, gets neither a copy nor a swap. At equal
    // sizes the copy takes pixels unfiltered; otherwise it is smoothed.
    if (dw > 0 && dh > 0) {
        // row 0 of the back buffer is the top of the picture
        glBlitNamedFramebuffer(d->fbo, 0, 0, 0, d->width, d->height, 0, dh, dw, 0, GL_COLOR_BUFFER_BIT,
                               dw == d->width && dh == d->height ? GL_NEAREST : GL_LINEAR);
        PlatGLSwapWindow(d->window);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, d->fbo);
    // Each shown frame starts a new region, fenced off from the one before. Dynamic buffers are
    // therefore copied again at their first use in the next frame.
    RingNextRegion(d->ring);
    d->frame++;
    d->counters.presents++;
    return D3D_OK;
}

bool Gl9Device::ReadBack(std::vector<uint32_t> &argb, int *width, int *height)
{
    Gl9DeviceImpl *d = impl;
    // An unseen frame was not drawn, so the buffer would show an older picture.
    if (d->unseen)
        return false;
    argb.assign((size_t)d->width * d->height, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d->fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // This format and type pair gives each pixel as 0xAARRGGBB. Rows come from the top down,
    // because row 0 is the top of the picture. The copy made by Present leaves the buffer as it
    // was, so reading works after it too.
    glReadPixels(0, 0, d->width, d->height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb.data());
    glBindFramebuffer(GL_FRAMEBUFFER, d->fbo);
    if (width)
        *width = d->width;
    if (height)
        *height = d->height;
    return glGetError() == GL_NO_ERROR;
}

// While this is set, state calls still take effect, but clears and draws are only checked and
// counted. A later seen frame thus starts from the right state.
void Gl9Device::SetFramesUnseen(bool unseen) { impl->unseen = unseen; }
bool Gl9Device::FramesUnseen() { return impl->unseen; }
void Gl9Device::SetOpaqueDrawsUnblended(bool on) { impl->dropOpaqueBlends = on; }
// Switching this off leaves the writes already owed in the list; the next draw that needs the
// depth, or a clear of it, settles them.
void Gl9Device::SetPassingDepthTestsSkipped(bool on) { impl->skipPassingDepth = on; }

const Gl9Counters &Gl9Device::Counters() { return impl->counters; }
void Gl9Device::ResetCounters() { impl->counters = {}; }

// Asks GL for the bits the buffer really has, which may differ from the Direct3D format asked for.
void Gl9Device::DepthBufferBits(int *depth, int *stencil)
{
    GLint z = 0, st = 0;
    glGetNamedRenderbufferParameteriv(impl->depthRb, GL_RENDERBUFFER_DEPTH_SIZE, &z);
    glGetNamedRenderbufferParameteriv(impl->depthRb, GL_RENDERBUFFER_STENCIL_SIZE, &st);
    *depth = z;
    *stencil = st;
}

// Which uniform group or key a render state feeds.
static void RenderStateChanged(Gl9DeviceImpl *d, DWORD s)
{
    // The states listed are values handed to programs, so they raise genMisc and UploadUniforms
    // sends them. The others mark the fixed GL state for ApplyFixed. States that choose the
    // program need no mark of their own, as BuildKey reads them at every draw.
    switch (s) {
    case D3DRS_AMBIENT:
    case D3DRS_TEXTUREFACTOR:
    case D3DRS_ALPHAREF:
    case D3DRS_POINTSIZE:
    case D3DRS_POINTSIZE_MIN:
    case D3DRS_POINTSIZE_MAX:
    case D3DRS_POINTSCALE_A:
    case D3DRS_POINTSCALE_B:
    case D3DRS_POINTSCALE_C: d->genMisc++; break;
    default: d->fixedDirty = true; break;
    }
}

HRESULT Gl9Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    Gl9DeviceImpl *d = impl;
    if ((uint32_t)state >= GL9_RENDER_STATES)
        return D3DERR_INVALIDCALL;
    // During a recording the value goes to the record only and the device keeps its own. The other
    // recorded setters work in the same way.
    if (d->recording) {
        d->recording->rs[state] = value;
        return D3D_OK;
    }
    d->counters.stateChanges++;
    // An unchanged value leaves every generation and dirty mark alone, which is what keeps
    // repeated settings cheap at the next draw.
    if (d->rs[state] == value) {
        d->counters.redundantStates++;
        return D3D_OK;
    }
    d->rs[state] = value;
    RenderStateChanged(d, state);
    return D3D_OK;
}

HRESULT Gl9Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD *value)
{
    if ((uint32_t)state >= GL9_RENDER_STATES || !value)
        return D3DERR_INVALIDCALL;
    *value = impl->rs[state];
    return D3D_OK;
}

HRESULT Gl9Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    Gl9DeviceImpl *d = impl;
    if (stage >= GL9_STAGES || (uint32_t)type >= GL9_STAGE_STATES)
        return D3DERR_INVALIDCALL;
    if (d->recording) {
        // Stage and type share one key: stage 1, type 4 is 260. Apply and Capture take it apart
        // again with >> 8 and & 0xFF, so a type must stay below 256.
        d->recording->tss[stage << 8 | type] = value;
        return D3D_OK;
    }
    d->counters.stateChanges++;
    if (d->tss[stage][type] == value) {
        d->counters.redundantStates++;
        return D3D_OK;
    }
    // No mark is needed: BuildKey reads the stage states afresh for each draw.
    d->tss[stage][type] = value;
    return D3D_OK;
}

HRESULT Gl9Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD *value)
{
    if (stage >= GL9_STAGES || (uint32_t)type >= GL9_STAGE_STATES || !value)
        return D3DERR_INVALIDCALL;
    *value = impl->tss[stage][type];
    return D3D_OK;
}

HRESULT Gl9Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    Gl9DeviceImpl *d = impl;
    if (sampler >= GL9_STAGES || (uint32_t)type >= GL9_SAMPLER_STATES)
        return D3DERR_INVALIDCALL;
    if (d->recording) {
        d->recording->samp[sampler << 8 | type] = value;
        return D3D_OK;
    }
    d->counters.stateChanges++;
    if (d->samp[sampler][type] == value) {
        d->counters.redundantStates++;
        return D3D_OK;
    }
    // SamplerFor reads these values at each draw and picks the matching sampler object, so no mark
    // is set here either.
    d->samp[sampler][type] = value;
    return D3D_OK;
}

HRESULT Gl9Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD *value)
{
    if (sampler >= GL9_STAGES || (uint32_t)type >= GL9_SAMPLER_STATES || !value)
        return D3DERR_INVALIDCALL;
    *value = impl->samp[sampler][type];
    return D3D_OK;
}

// Maps a transform number to its matrix in the device. Null for a number outside the supported
// ranges, which makes both SetTransform and GetTransform refuse it.
static D3DMATRIX *TransformSlot(Gl9DeviceImpl *d, D3DTRANSFORMSTATETYPE state)
{
    if (state == D3DTS_VIEW)
        return &d->view;
    if (state == D3DTS_PROJECTION)
        return &d->proj;
    if (state >= D3DTS_TEXTURE0 && (uint32_t)state < (uint32_t)D3DTS_TEXTURE0 + GL9_STAGES)
        return &d->texTransform[state - D3DTS_TEXTURE0];
    if (state >= D3DTS_WORLD && (uint32_t)state < (uint32_t)D3DTS_WORLD + GL9_WORLDS)
        return &d->world[state - D3DTS_WORLD];
    return nullptr;
}

HRESULT Gl9Device::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX *m)
{
    Gl9DeviceImpl *d = impl;
    D3DMATRIX *slot = TransformSlot(d, state);
    if (!slot || !m)
        return D3DERR_INVALIDCALL;
    if (d->recording) {
        d->recording->transforms[state] = *m;
        return D3D_OK;
    }
    d->counters.stateChanges++;
    // Compared byte by byte. Two matrices that differ only in the sign of a zero count as
    // different, which costs an upload but draws the same.
    if (memcmp(slot, m, sizeof *m) == 0) {
        d->counters.redundantStates++;
        return D3D_OK;
    }
    *slot = *m;
    d->genTransform++;
    // UpdateDrawLights keeps positions and directions in view space, so a new view makes them out
    // of date although no light was changed.
    if (state == D3DTS_VIEW)
        d->genLights++;
    return D3D_OK;
}

HRESULT Gl9Device::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX *m)
{
    D3DMATRIX *slot = TransformSlot(impl, state);
    if (!slot || !m)
        return D3DERR_INVALIDCALL;
    *m = *slot;
    return D3D_OK;
}

HRESULT Gl9Device::SetViewport(const D3DVIEWPORT9 *vp)
{
    Gl9DeviceImpl *d = impl;
    // The viewport must have an area and lie wholly within the back buffer: at width 1024, X 1000
    // with Width 100 is refused.
    if (!vp || vp->Width == 0 || vp->Height == 0 || vp->X + vp->Width > (DWORD)d->width ||
        vp->Y + vp->Height > (DWORD)d->height)
        return D3DERR_INVALIDCALL;
    if (d->recording) {
        d->recording->hasViewport = true;
        d->recording->viewport = *vp;
        return D3D_OK;
    }
    d->viewport = *vp;
    // Besides the GL viewport, some programs take it as a uniform, so both the generation and the
    // fixed-state mark are set.
    d->genViewport++;
    d->fixedDirty = true;
    return D3D_OK;
}

HRESULT Gl9Device::GetViewport(D3DVIEWPORT9 *vp)
{
    if (!vp)
        return D3DERR_INVALIDCALL;
    *vp = impl->viewport;
    return D3D_OK;
}

HRESULT Gl9Device::SetScissorRect(const RECT *r)
{
    if (!r)
        return D3DERR_INVALIDCALL;
    impl->scissor = *r;
    impl->fixedDirty = true;
    return D3D_OK;
}

HRESULT Gl9Device::SetMaterial(const D3DMATERIAL9 *m)
{
    Gl9DeviceImpl *d = impl;
    if (!m)
        return D3DERR_INVALIDCALL;
    if (d->recording) {
        d->recording->hasMaterial = true;
        d->recording->material = *m;
        return D3D_OK;
    }
    d->counters.setMaterialCalls++;
    if (memcmp(&d->material, m, sizeof *m) == 0) {
        d->counters.redundantStates++;
        return D3D_OK;
    }
    // Only a material that really differs raises the generation, so the programs in use do not
    // send the same values again.
    d->material = *m;
    d->genMaterial++;
    return D3D_OK;
}

HRESULT Gl9Device::GetMaterial(D3DMATERIAL9 *m)
{
    if (!m)
        return D3DERR_INVALIDCALL;
    *m = impl->material;
    return D3D_OK;
}

HRESULT Gl9Device::SetLight(DWORD index, const D3DLIGHT9 *light)
{
    Gl9DeviceImpl *d = impl;
    if (!light || light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL)
        return D3DERR_INVALIDCALL;
    if (d->recording) {
        d->recording->lights[index] = *light;
        return D3D_OK;
    }
    auto it = d->lights.find(index);
    if (it == d->lights.end()) {
        // A new light starts switched off and shines only after LightEnable.
        d->lights[index] = {*light, false};
    } else {
        if (memcmp(&it->second.light, light, sizeof *light) == 0) {
            d->counters.redundantStates++;
            return D3D_OK;
        }
        it->second.light = *light;
    }
    d->genLights++;
    return D3D_OK;
}

HRESULT Gl9Device::GetLight(DWORD index, D3DLIGHT9 *light)
{
    auto it = impl->lights.find(index);
    if (!light || it == impl->lights.end())
        return D3DERR_INVALIDCALL;
    *light = it->second.light;
    return D3D_OK;
}

HRESULT Gl9Device::LightEnable(DWORD index, int32_t enable)
{
    Gl9DeviceImpl *d = impl;
    if (d->recording) {
        d->recording->lightEnables[index] = enable;
        return D3D_OK;
    }
    auto it = d->lights.find(index);
    if (it == d->lights.end()) {
        // Direct3D makes a default light: white directional along +z
        D3DLIGHT9 l = {};
        l.Type = D3DLIGHT_DIRECTIONAL;
        l.Diffuse = {1, 1, 1, 0};
        l.Direction = {0, 0, 1};
        // The default light is entered as disabled, so that enabling it counts as a change below
        // and raises genLights.
        it = d->lights.emplace(index, Gl9LightSlot{l, false}).first;
    }
    bool on = enable != 0;
    if (it->second.enabled == on) {
        d->counters.redundantStates++;
        return D3D_OK;
    }
    it->second.enabled = on;
    d->genLights++;
    return D3D_OK;
}

HRESULT Gl9Device::GetLightEnable(DWORD index, int32_t *enable)
{
    auto it = impl->lights.find(index);
    if (!enable || it == impl->lights.end())
        return D3DERR_INVALIDCALL;
    *enable = it->second.enabled ? 1 : 0;
    return D3D_OK;
}

HRESULT Gl9Device::SetTexture(DWORD stage, Gl9Texture *texture)
{
    Gl9DeviceImpl *d = impl;
    if (stage >= GL9_STAGES)
        return D3DERR_INVALIDCALL;
    if (d->recording) {
        // The stage's entry is made on first use and starts null. As in Hold, the new texture
        // gains its reference before the old one is released.
        Gl9Texture *&slot = d->recording->textures[stage];
        if (texture)
            texture->AddRef();
        if (slot)
            slot->Release();
        slot = texture;
        return D3D_OK;
    }
    d->counters.setTextureCalls++;
    if (d->textures[stage] == texture) {
        d->counters.redundantStates++;
        return D3D_OK;
    }
    Hold(d->textures[stage], texture);
    return D3D_OK;
}

// The caller gets a reference of its own and must release it. An empty stage gives null and still
// counts as success.
HRESULT Gl9Device::GetTexture(DWORD stage, Gl9Texture **texture)
{
    if (stage >= GL9_STAGES || !texture)
        return D3DERR_INVALIDCALL;
    *texture = impl->textures[stage];
    if (*texture)
        (*texture)->AddRef();
    return D3D_OK;
}

HRESULT Gl9Device::SetPaletteEntries(uint32_t, const PALETTEENTRY *) { return D3DERR_NOTAVAILABLE; }
HRESULT Gl9Device::SetCurrentTexturePalette(uint32_t) { return D3DERR_NOTAVAILABLE; }

HRESULT Gl9Device::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, DWORD usage, D3DFORMAT format,
                                 D3DPOOL pool, Gl9Texture **out, void *)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    GlFormat f = TextureFormat(format);
    GLint maxTex = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTex);
    if (!f.internal || width == 0 || height == 0 || (GLint)width > maxTex || (GLint)height > maxTex)
        return D3DERR_INVALIDCALL;
    // Counts the levels down to 1 x 1: 256 x 64 gives 9. A request for 0 levels, or for more than
    // that, gets the full chain.
    uint32_t full = 1;
    while ((width >> full) || (height >> full))
        full++;
    if (levels == 0 || levels > full)
        levels = full;
    Gl9Texture *t = new Gl9Texture;
    t->width = width;
    t->height = height;
    t->levels = levels;
    t->format = format;
    t->usage = usage;
    t->pool = pool;
    t->bpp = BytesPerPixel(format);
    t->device = this;
    t->bits.assign((size_t)width * height * t->bpp, 0);
    t->opaque = f.opaque;
    // The texels start at zero, so a format with alpha is known to be not opaque and one without
    // is known to be opaque; no scan is needed before the first lock.
    t->opaqueKnown = true;
    glCreateTextures(GL_TEXTURE_2D, 1, &t->glName);
    glTextureStorage2D(t->glName, levels, f.internal, width, height);
    // The stored alpha of such a format is meaningless, so sampling is made to give 1 in its
    // place.
    if (f.opaque)
        glTextureParameteri(t->glName, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // The zeros are sent too, so that a texture drawn before its first lock reads as defined black
    // rather than whatever the memory held.
    glTextureSubImage2D(t->glName, 0, 0, 0, width, height, f.format, f.type, t->bits.data());
    if (levels > 1)
        glGenerateTextureMipmap(t->glName);
    if (glGetError() != GL_NO_ERROR) {
        t->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *out = t;
    return D3D_OK;
}

HRESULT Gl9Device::CreateVertexBuffer(uint32_t length, DWORD usage, DWORD fvf, D3DPOOL pool, Gl9VertexBuffer **out,
                                      void *)
{
    if (!out || length == 0)
        return D3DERR_INVALIDCALL;
    Gl9VertexBuffer *b = new Gl9VertexBuffer;
    b->desc = {D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER, usage, pool, length, fvf};
    b->bits.assign(length, 0);
    b->device = this;
    // A dynamic buffer gets no GL buffer of its own; Source copies its bytes into the ring when a
    // draw needs them. The others have a GL buffer that is filled on the first draw after a write.
    if (!(usage & D3DUSAGE_DYNAMIC)) {
        glCreateBuffers(1, &b->glName);
        glNamedBufferData(b->glName, length, nullptr, GL_STATIC_DRAW);
    }
    *out = b;
    return D3D_OK;
}

HRESULT Gl9Device::CreateIndexBuffer(uint32_t length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                     Gl9IndexBuffer **out, void *)
{
    // Indices of 16 or 32 bits are the only formats taken; the draw calls tell the two apart by
    // desc.Format.
    if (!out || length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    Gl9IndexBuffer *b = new Gl9IndexBuffer;
    b->desc = {format, D3DRTYPE_INDEXBUFFER, usage, pool, length};
    b->bits.assign(length, 0);
    b->device = this;
    if (!(usage & D3DUSAGE_DYNAMIC)) {
        glCreateBuffers(1, &b->glName);
        glNamedBufferData(b->glName, length, nullptr, GL_STATIC_DRAW);
    }
    *out = b;
    return D3D_OK;
}

// The vertex array of a declaration, and the generator's view of it.
static bool BuildDeclaration(Gl9VertexDeclaration *decl)
{
    // Attribute locations are fixed by usage and shared by all generated programs, so one vertex
    // array serves a declaration whatever program draws it. The layout collected on the way
    // becomes part of the program key.
    Gl9VertexLayout l = {};
    glCreateVertexArrays(1, &decl->vao);
    for (const D3DVERTEXELEMENT9 &e : decl->elements) {
        if (e.Stream >= GL9_STREAMS)
            return false;
        int loc = -1;
        switch (e.Usage) {
        case D3DDECLUSAGE_POSITION:
            // Only the first position counts; a second one leaves loc at -1 and is passed over
            // without failing.
            if (e.UsageIndex == 0) {
                loc = GL9_ATTR_POSITION;
                l.hasPosition = 1;
            }
            break;
        // Already transformed vertices use the same location as ordinary ones; the pretransformed
        // flag is what makes the key call for another kind of program.
        case D3DDECLUSAGE_POSITIONT:
            loc = GL9_ATTR_POSITION;
            l.hasPosition = 1;
            l.pretransformed = 1;
            break;
        case D3DDECLUSAGE_BLENDWEIGHT:
            loc = GL9_ATTR_WEIGHT;
            // The float types are numbered from 0, so FLOAT1 means one weight and FLOAT3 three.
            // Packed types have four components.
            l.weights = e.Type <= D3DDECLTYPE_FLOAT4 ? e.Type + 1 : 4;
            break;
        case D3DDECLUSAGE_BLENDINDICES:
            loc = GL9_ATTR_INDICES;
            l.hasIndices = 1;
            l.indicesAreColour = e.Type == D3DDECLTYPE_D3DCOLOR;
            break;
        case D3DDECLUSAGE_NORMAL:
            if (e.UsageIndex == 0) {
                loc = GL9_ATTR_NORMAL;
                l.hasNormal = 1;
            }
            break;
        case D3DDECLUSAGE_PSIZE:
            loc = GL9_ATTR_PSIZE;
            l.hasPsize = 1;
            break;
        case D3DDECLUSAGE_COLOR:
            if (e.UsageIndex < 2) {
                loc = GL9_ATTR_COLOR0 + e.UsageIndex;
                (e.UsageIndex ? l.hasColour1 : l.hasColour0) = 1;
            }
            break;
        case D3DDECLUSAGE_TEXCOORD:
            if (e.UsageIndex < 8) {
                loc = GL9_ATTR_TEX0 + e.UsageIndex;
                // Float types give their own number of coordinates, so FLOAT2 gives 2; the other
                // types count as 2.
                l.texDims[e.UsageIndex] = e.Type <= D3DDECLTYPE_FLOAT4 ? e.Type + 1 : 2;
            }
            break;
        default: break;
        }
        if (loc < 0)
            continue;
        GLint size = 4;
        GLenum type = GL_FLOAT;
        GLboolean norm = GL_FALSE;
        switch (e.Type) {
        case D3DDECLTYPE_FLOAT1: size = 1; break;
        case D3DDECLTYPE_FLOAT2: size = 2; break;
        case D3DDECLTYPE_FLOAT3: size = 3; break;
        case D3DDECLTYPE_FLOAT4: size = 4; break;
        // A D3DCOLOR lies in memory as B, G, R, A. The special size GL_BGRA brings it into the
        // program as red, green, blue, alpha between 0 and 1, and GL accepts that size only with
        // normalisation on.
        case D3DDECLTYPE_D3DCOLOR: size = GL_BGRA; type = GL_UNSIGNED_BYTE; norm = GL_TRUE; break;
        // Not normalised, so a byte of 3 arrives as 3.0 and can serve as a matrix number.
        case D3DDECLTYPE_UBYTE4: type = GL_UNSIGNED_BYTE; break;
        case D3DDECLTYPE_UBYTE4N: type = GL_UNSIGNED_BYTE; norm = GL_TRUE; break;
        case D3DDECLTYPE_SHORT2: size = 2; type = GL_SHORT; break;
        case D3DDECLTYPE_SHORT4: type = GL_SHORT; break;
        default: return false;
        }
        glEnableVertexArrayAttrib(decl->vao, loc);
        glVertexArrayAttribFormat(decl->vao, loc, size, type, norm, e.Offset);
        // The attribute names its stream rather than a buffer. BindStream can then change buffer,
        // offset and stride without setting up the formats again.
        glVertexArrayAttribBinding(decl->vao, loc, e.Stream);
        // Only streams that feed a known attribute are marked. BindStreams asks for a buffer on
        // exactly these.
        decl->streamMask |= (uint8_t)(1u << e.Stream);
    }
    memcpy(decl->layout, &l, sizeof l);
    // Vertices without a position cannot be drawn, so the declaration is refused; its destructor
    // then removes the vertex array made above.
    return l.hasPosition != 0;
}

HRESULT Gl9Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9 *elements, Gl9VertexDeclaration **out)
{
    if (!elements || !out)
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    Gl9VertexDeclaration *decl = new Gl9VertexDeclaration;
    decl->device = this;
    // The list ends at an element with stream 0xFF, which is not stored. The length limit stops a
    // list that has no end marker.
    for (int i = 0; i < MAXD3DDECLLENGTH && elements[i].Stream != 0xFF; i++)
        decl->elements.push_back(elements[i]);
    if (!BuildDeclaration(decl)) {
        decl->Release();
        return D3DERR_INVALIDCALL;
    }
    *out = decl;
    return D3D_OK;
}

HRESULT Gl9Device::SetVertexDeclaration(Gl9VertexDeclaration *decl)
{
    Gl9DeviceImpl *d = impl;
    if (d->recording) {
        d->recording->hasDecl = true;
        Hold(d->recording->decl, decl);
        return D3D_OK;
    }
    // The same declaration may be current by way of SetFVF. It is then not redundant, because fvf
    // has to become 0 for GetFVF to tell the truth.
    if (d->decl == decl && d->fvf == 0) {
        d->counters.redundantStates++;
        return D3D_OK;
    }
    Hold(d->decl, decl);
    d->fvf = 0;
    return D3D_OK;
}

// The declaration an FVF code stands for.
static bool FvfElements(DWORD fvf, std::vector<D3DVERTEXELEMENT9> &out)
{
    // off runs through the vertex as elements are added, in the order an FVF prescribes. Position,
    // diffuse colour and one pair of texture coordinates lie at 0, 12 and 16, which makes 24
    // bytes.
    uint16_t off = 0;
    auto add = [&](uint8_t type, uint8_t usage, uint8_t index, uint16_t size) {
        out.push_back({0, off, type, 0, usage, index});
        off += size;
    };
    DWORD pos = fvf & D3DFVF_POSITION_MASK;
    // Four floats of screen x, y, depth and reciprocal w: the vertex is already transformed, so it
    // becomes a POSITIONT element.
    if (pos == D3DFVF_XYZRHW) {
        add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0, 16);
    } else if (pos == D3DFVF_XYZW) {
        add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0, 16);
    } else if (pos == D3DFVF_XYZ || (pos >= D3DFVF_XYZB1 && pos <= D3DFVF_XYZB5)) {
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0, 12);
        int betas = pos == D3DFVF_XYZ ? 0 : (int)(pos - D3DFVF_XYZ) / 2;
        bool lastIndices = (fvf & (D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR)) != 0;
        int weights = lastIndices ? betas - 1 : betas;
        if (weights > 0)
            add((uint8_t)(D3DDECLTYPE_FLOAT1 + weights - 1), D3DDECLUSAGE_BLENDWEIGHT, 0, (uint16_t)(4 * weights));
        if (lastIndices && betas > 0)
            add((fvf & D3DFVF_LASTBETA_D3DCOLOR) ? D3DDECLTYPE_D3DCOLOR : D3DDECLTYPE_UBYTE4,
                D3DDECLUSAGE_BLENDINDICES, 0, 4);
    } else {
        return false;
    }
    if (fvf & D3DFVF_NORMAL)
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0, 12);
    if (fvf & D3DFVF_PSIZE)
        add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0, 4);
    if (fvf & D3DFVF_DIFFUSE)
        add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0, 4);
    if (fvf & D3DFVF_SPECULAR)
        add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1, 4);
    int tex = (int)((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
    if (tex > 8)
        return false;
    for (int i = 0; i < tex; i++) {
        static const int dims[4] = {2, 3, 4, 1};
        // Each coordinate set has two bits from bit 16 upwards, and 0 stands for the common case
        // of two coordinates. A value of 1 there gives three, 2 gives four and 3 gives one.
        int n = dims[(fvf >> (16 + 2 * i)) & 3];
        add((uint8_t)(D3DDECLTYPE_FLOAT1 + n - 1), D3DDECLUSAGE_TEXCOORD, (uint8_t)i, (uint16_t)(4 * n));
    }
    return true;
}

HRESULT Gl9Device::SetFVF(DWORD fvf)
{
    Gl9DeviceImpl *d = impl;
    if (d->recording) {
        d->recording->hasFvf = true;
        d->recording->fvf = fvf;
        return D3D_OK;
    }
    // 0 is accepted and changes nothing. In d->fvf it means that the declaration was set directly.
    if (fvf == 0)
        return D3D_OK;
    if (d->fvf == fvf) {
        d->counters.redundantStates++;
        return D3D_OK;
    }
    // A declaration is built once for each code and kept until the device goes, along with its
    // vertex array and the bindings that array remembers.
    auto it = d->fvfDecls.find(fvf);
    Gl9VertexDeclaration *decl;
    if (it == d->fvfDecls.end()) {
        std::vector<D3DVERTEXELEMENT9> el;
        if (!FvfElements(fvf, el))
            return D3DERR_INVALIDCALL;
        // The marker tells CreateVertexDeclaration where the list ends.
        el.push_back(D3DDECL_END());
        if (D3D_FAILED(CreateVertexDeclaration(el.data(), &decl)))
            return D3DERR_INVALIDCALL;
        d->fvfDecls[fvf] = decl;
    } else {
        decl = it->second;
    }
    // This reference is the current slot's own; the table keeps the one from creation, so
    // replacing the declaration later does not destroy it.
    Hold(d->decl, decl);
    d->fvf = fvf;
    return D3D_OK;
}

HRESULT Gl9Device::GetFVF(DWORD *fvf)
{
    if (!fvf)
        return D3DERR_INVALIDCALL;
    *fvf = impl->fvf;
    return D3D_OK;
}

// Vertices go through the generated fixed-function programs, so null is the one value accepted.
HRESULT Gl9Device::SetVertexShader(void *shader) { return shader ? D3DERR_INVALIDCALL : D3D_OK; }

HRESULT Gl9Device::SetStreamSource(uint32_t stream, Gl9VertexBuffer *vb, uint32_t offset, uint32_t stride)
{
    Gl9DeviceImpl *d = impl;
    if (stream >= GL9_STREAMS)
        return D3DERR_INVALIDCALL;
    Gl9DeviceImpl::Stream &s = d->streams[stream];
    if (s.vb == vb && s.offset == offset && s.stride == stride) {
        d->counters.redundantStates++;
        return D3D_OK;
    }
    // A null buffer may be set here; a draw whose declaration reads the stream is then refused by
    // BindStreams.
    Hold(s.vb, vb);
    s.offset = offset;
    s.stride = stride;
    return D3D_OK;
}

HRESULT Gl9Device::SetIndices(Gl9IndexBuffer *ib)
{
    Gl9DeviceImpl *d = impl;
    if (d->indices == ib) {
        d->counters.redundantStates++;
        return D3D_OK;
    }
    Hold(d->indices, ib);
    return D3D_OK;
}

HRESULT Gl9Device::SetSoftwareVertexProcessing(int32_t) { return D3D_OK; }

HRESULT Gl9Device::ValidateDevice(DWORD *passes)
{
    if (passes)
        *passes = 1;
    return D3D_OK;
}

// ---- state blocks ----
HRESULT Gl9Device::BeginStateBlock()
{
    if (impl->recording)
        return D3DERR_INVALIDCALL;
    // From here to EndStateBlock the setters that look at recording write into this record instead
    // of the device.
    impl->recording = new Gl9StateRecord;
    return D3D_OK;
}

HRESULT Gl9Device::EndStateBlock(Gl9StateBlock **out)
{
    if (!out || !impl->recording)
        return D3DERR_INVALIDCALL;
    Gl9StateBlock *b = new Gl9StateBlock;
    b->record = impl->recording;
    b->device = this;
    // The record now belongs to the block. Clearing the pointer makes the setters act on the
    // device again.
    impl->recording = nullptr;
    *out = b;
    return D3D_OK;
}

HRESULT Gl9Device::CreateStateBlock(D3DSTATEBLOCKTYPE type, Gl9StateBlock **out)
{
    if (!out || impl->recording)
        return D3DERR_INVALIDCALL;
    Gl9DeviceImpl *d = impl;
    Gl9StateRecord *r = new Gl9StateRecord;
    for (uint32_t s = 0; s < GL9_RENDER_STATES; s++)
        r->rs[s] = d->rs[s];
    for (uint32_t st = 0; st < GL9_STAGES; st++) {
        // Stage and sampler state types are numbered from 1, so slot 0 holds nothing to keep.
        for (uint32_t t = 1; t < GL9_STAGE_STATES; t++)
            r->tss[st << 8 | t] = d->tss[st][t];
        for (uint32_t t = 1; t < GL9_SAMPLER_STATES; t++)
            r->samp[st << 8 | t] = d->samp[st][t];
    }
    if (type != D3DSBT_PIXELSTATE) {
        // 2 is the view, 3 the projection and 256 to 259 the first four world matrices.
        // GetTransform writes straight into the record's new entry.
        for (uint32_t t : {2u, 3u, 256u, 257u, 258u, 259u})
            GetTransform((D3DTRANSFORMSTATETYPE)t, &r->transforms[t]);
        for (auto &l : d->lights) {
            r->lights[l.first] = l.second.light;
            r->lightEnables[l.first] = l.second.enabled;
        }
        r->hasMaterial = true;
        r->material = d->material;
        r->hasViewport = true;
        r->viewport = d->viewport;
    }
    for (uint32_t st = 0; st < GL9_STAGES; st++) {
        // Every stage is entered, the empty ones as null, so applying the block also unsets
        // textures that were put there since.
        Gl9Texture *&slot = r->textures[st];
        slot = d->textures[st];
        if (slot)
            slot->AddRef();
    }
    Gl9StateBlock *b = new Gl9StateBlock;
    b->record = r;
    b->device = this;
    *out = b;
    return D3D_OK;
}

HRESULT Gl9StateBlock::Apply()
{
    Gl9StateRecord *r = record;
    Gl9Device *dev = device;
    // Refused during a recording, because the setters called below would write into that record
    // and leave the device unchanged.
    if (!r || !dev || dev->impl->recording)
        return D3DERR_INVALIDCALL;
    // Everything goes through the public setters, so unchanged values are passed over and the
    // generations rise as for a direct call.
    for (auto &e : r->rs)
        dev->SetRenderState((D3DRENDERSTATETYPE)e.first, e.second);
    for (auto &e : r->tss)
        dev->SetTextureStageState(e.first >> 8, (D3DTEXTURESTAGESTATETYPE)(e.first & 0xFF), e.second);
    for (auto &e : r->samp)
        dev->SetSamplerState(e.first >> 8, (D3DSAMPLERSTATETYPE)(e.first & 0xFF), e.second);
    for (auto &e : r->transforms)
        dev->SetTransform((D3DTRANSFORMSTATETYPE)e.first, &e.second);
    if (r->hasMaterial)
        dev->SetMaterial(&r->material);
    // The lights come before their switches: LightEnable on a number not yet known would first
    // make a default light there.
    for (auto &e : r->lights)
        dev->SetLight(e.first, &e.second);
    for (auto &e : r->lightEnables)
        dev->LightEnable(e.first, e.second);
    for (auto &e : r->textures)
        dev->SetTexture(e.first, e.second);
    if (r->hasViewport)
        dev->SetViewport(&r->viewport);
    if (r->hasFvf)
        dev->SetFVF(r->fvf);
    if (r->hasDecl)
        dev->SetVertexDeclaration(r->decl);
    return D3D_OK;
}

HRESULT Gl9StateBlock::Capture()
{
    Gl9StateRecord *r = record;
    if (!r || !device || device->impl->recording)
        return D3DERR_INVALIDCALL;
    Gl9DeviceImpl *d = device->impl;
    // Only entries already in the record are refreshed; a state that was not recorded is not
    // added.
    for (auto &e : r->rs)
        e.second = d->rs[e.first];
    for (auto &e : r->tss)
        e.second = d->tss[e.first >> 8][e.first & 0xFF];
    for (auto &e : r->samp)
        e.second = d->samp[e.first >> 8][e.first & 0xFF];
    for (auto &e : r->transforms)
        device->GetTransform((D3DTRANSFORMSTATETYPE)e.first, &e.second);
    if (r->hasMaterial)
        r->material = d->material;
    for (auto &e : r->lights) {
        auto it = d->lights.find(e.first);
        // A light the device does not know keeps its recorded values, and its switch is taken as
        // off below.
        if (it != d->lights.end())
            e.second = it->second.light;
    }
    for (auto &e : r->lightEnables) {
        auto it = d->lights.find(e.first);
        e.second = it != d->lights.end() && it->second.enabled;
    }
    // Hold trades the references, so the record lets go of the old texture and keeps the current
    // one alive.
    for (auto &e : r->textures)
        Hold(e.second, d->textures[e.first]);
    if (r->hasViewport)
        r->viewport = d->viewport;
    if (r->hasFvf)
        r->fvf = d->fvf;
    if (r->hasDecl)
        Hold(r->decl, d->decl);
    return D3D_OK;
}

// ---- drawing ----
namespace {

// Brings GL's fixed state into line with the Direct3D state. Each value is compared with the one
// last sent, kept in d->fixed, and only differences cause a call. Code that changes these GL
// states directly has to put impossible values such as -1 into d->fixed and set fixedDirty, as
// Clear and PayOwedDepth do.
void ApplyFixed(Gl9DeviceImpl *d)
{
    if (!d->fixedDirty)
        return;
    d->fixedDirty = false;
    const DWORD *rs = d->rs;
    Gl9DeviceImpl::Fixed &f = d->fixed;
    auto toggle = [&](int &shadow, int want, GLenum cap) {
        if (shadow != want) {
            shadow = want;
            want ? glEnable(cap) : glDisable(cap);
            d->counters.stateChanges++;
        }
    };
    // depthSkipped is PrepareDraw's decision for this draw; the test is switched off in GL while
    // D3DRS_ZENABLE keeps the caller's value.
    toggle(f.depthTest, rs[D3DRS_ZENABLE] != D3DZB_FALSE && !d->depthSkipped, GL_DEPTH_TEST);
    int dw = rs[D3DRS_ZWRITEENABLE] != 0;
    if (f.depthWrite != dw) {
        f.depthWrite = dw;
        glDepthMask(dw);
    }
    int df = (int)CompareFunc(rs[D3DRS_ZFUNC]);
    if (f.depthFunc != df) {
        f.depthFunc = df;
        glDepthFunc(df);
    }
    // Direct3D's front faces are clockwise on the screen
    int cull = (int)rs[D3DRS_CULLMODE];
    if (f.cull != cull) {
        f.cull = cull;
        if (cull == D3DCULL_CW || cull == D3DCULL_CCW) {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            // Back faces are the ones removed in both modes; what changes is which winding is the
            // front. D3DCULL_CCW removes counter-clockwise faces, so clockwise is the front.
            glFrontFace(cull == D3DCULL_CCW ? GL_CW : GL_CCW);
        } else {
            glDisable(GL_CULL_FACE);
        }
    }
    int fill = (int)rs[D3DRS_FILLMODE];
    if (f.fill != fill) {
        f.fill = fill;
        glPolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);
    }
    toggle(f.blend, rs[D3DRS_ALPHABLENDENABLE] != 0 && !d->blendDropped, GL_BLEND);
    // The factors do not matter while blending is off. They are compared again when it comes back,
    // and the remembered values still match GL because nothing else sets them.
    if (f.blend) {
        DWORD src = rs[D3DRS_SRCBLEND], dst = rs[D3DRS_DESTBLEND];
        GLenum s = BlendFactor(src), t = BlendFactor(dst);
        // One source value that settles both factors; D3DRS_DESTBLEND is ignored for it.
        if (src == D3DBLEND_BOTHSRCALPHA) {
            s = GL_SRC_ALPHA;
            t = GL_ONE_MINUS_SRC_ALPHA;
        } else if (src == D3DBLEND_BOTHINVSRCALPHA) {
            s = GL_ONE_MINUS_SRC_ALPHA;
            t = GL_SRC_ALPHA;
        }
        // Alpha follows the colour factors and equation unless separate alpha blending is on.
        GLenum sa = s, ta = t, opA = BlendEquation(rs[D3DRS_BLENDOP]);
        if (rs[D3DRS_SEPARATEALPHABLENDENABLE]) {
            sa = BlendFactor(rs[D3DRS_SRCBLENDALPHA]);
            ta = BlendFactor(rs[D3DRS_DESTBLENDALPHA]);
            opA = BlendEquation(rs[D3DRS_BLENDOPALPHA]);
        }
        GLenum op = BlendEquation(rs[D3DRS_BLENDOP]);
        if (f.src != (int)s || f.dst != (int)t || f.srcA != (int)sa || f.dstA != (int)ta) {
            f.src = s, f.dst = t, f.srcA = sa, f.dstA = ta;
            glBlendFuncSeparate(s, t, sa, ta);
        }
        if (f.op != (int)op || f.opA != (int)opA) {
            f.op = op, f.opA = opA;
            glBlendEquationSeparate(op, opA);
        }
        DWORD bf = rs[D3DRS_BLENDFACTOR];
        if (f.blendFactor != bf) {
            f.blendFactor = bf;
            glBlendColor(((bf >> 16) & 0xFF) / 255.0f, ((bf >> 8) & 0xFF) / 255.0f, (bf & 0xFF) / 255.0f,
                         (bf >> 24) / 255.0f);
        }
    }
    toggle(f.stencil, rs[D3DRS_STENCILENABLE] != 0, GL_STENCIL_TEST);
    if (f.stencil) {
        uint32_t func = CompareFunc(rs[D3DRS_STENCILFUNC]), ref = rs[D3DRS_STENCILREF], mask = rs[D3DRS_STENCILMASK];
        if (f.stencilFunc != func || f.stencilRef != ref || f.stencilMask != mask) {
            f.stencilFunc = func, f.stencilRef = ref, f.stencilMask = mask;
            glStencilFunc(func, ref, mask);
        }
        // The three operations are packed a byte each, so one comparison covers them: KEEP (1) for
        // all is 0x010101.
        uint32_t ops = rs[D3DRS_STENCILFAIL] | rs[D3DRS_STENCILZFAIL] << 8 | rs[D3DRS_STENCILPASS] << 16;
        if (f.stencilOps != ops) {
            f.stencilOps = ops;
            glStencilOp(StencilOp(rs[D3DRS_STENCILFAIL]), StencilOp(rs[D3DRS_STENCILZFAIL]),
                        StencilOp(rs[D3DRS_STENCILPASS]));
        }
    }
    if (f.stencilWrite != rs[D3DRS_STENCILWRITEMASK]) {
        f.stencilWrite = rs[D3DRS_STENCILWRITEMASK];
        glStencilMask(f.stencilWrite);
    }
    // the back buffer is X8R8G8B8: its alpha stays opaque
    int cm = (int)(rs[D3DRS_COLORWRITEENABLE] & 7);
    if (f.colourMask != cm) {
        f.colourMask = cm;
        glColorMask((cm & 1) != 0, (cm & 2) != 0, (cm & 4) != 0, GL_FALSE);
    }
    float bias = BitsFloat(rs[D3DRS_DEPTHBIAS]), slope = BitsFloat(rs[D3DRS_SLOPESCALEDEPTHBIAS]);
    toggle(f.polyOffset, bias != 0 || slope != 0, GL_POLYGON_OFFSET_FILL);
    if (f.polyOffset && (f.offBias != bias || f.offSlope != slope)) {
        f.offBias = bias, f.offSlope = slope;
        // Direct3D gives the bias in depth from 0 to 1, GL in steps of the depth buffer. A 24-bit
        // buffer has 16777215 steps, so a bias of 0.00001 becomes about 168.
        glPolygonOffset(slope, bias * 16777215.0f);
    }
    const D3DVIEWPORT9 &vp = d->viewport;
    if (!f.vpValid || memcmp(&f.vp, &vp, sizeof vp) != 0) {
        f.vp = vp;
        f.vpValid = true;
        glViewport(vp.X, vp.Y, vp.Width, vp.Height);
        glDepthRange(vp.MinZ, vp.MaxZ);
    }
    // Direct3D clips to the viewport; the scissor rectangle adds to that
    int sct = 1;
    // The scissor test stays on even when the caller has it off, with the viewport as its box.
    RECT sc = {(int32_t)vp.X, (int32_t)vp.Y, (int32_t)(vp.X + vp.Width), (int32_t)(vp.Y + vp.Height)};
    if (rs[D3DRS_SCISSORTESTENABLE]) {
        sc.left = std::max(sc.left, d->scissor.left);
        sc.top = std::max(sc.top, d->scissor.top);
        sc.right = std::min(sc.right, d->scissor.right);
        sc.bottom = std::min(sc.bottom, d->scissor.bottom);
        // Rectangles that do not meet would give a negative size, which glScissor rejects as an
        // error; a size of 0 lets nothing be drawn.
        if (sc.right < sc.left)
            sc.right = sc.left;
        if (sc.bottom < sc.top)
            sc.bottom = sc.top;
    }
    toggle(f.scissor, sct, GL_SCISSOR_TEST);
    if (memcmp(&f.sc, &sc, sizeof sc) != 0) {
        f.sc = sc;
        glScissor(sc.left, sc.top, sc.right - sc.left, sc.bottom - sc.top);
    }
}

// Where a lit colour comes from: 0 the material, 1 the first vertex colour, 2 the second. A colour
// the vertices do not have falls back to the material, so the program is not asked to read a
// missing attribute.
int MaterialSource(const Gl9DeviceImpl *d, DWORD state, const Gl9VertexLayout &l)
{
    if (!d->rs[D3DRS_COLORVERTEX])
        return 0;
    DWORD src = d->rs[state];
    if (src == D3DMCS_COLOR1 && l.hasColour0)
        return 1;
    if (src == D3DMCS_COLOR2 && l.hasColour1)
        return 2;
    return 0;
}

void UpdateDrawLights(Gl9DeviceImpl *d)
{
    // BuildKey and UploadUniforms both call this; the work is done once for each change of
    // genLights.
    if (d->drawLightsGen == d->genLights)
        return;
    d->drawLightsGen = d->genLights;
    d->drawLightCount = 0;
    memset(d->drawLightTypes, 0, sizeof d->drawLightTypes);
    const D3DMATRIX &v = d->view;
    for (auto &e : d->lights) {
        if (!e.second.enabled)
            continue;
        // Enabled lights beyond the limit are left out, in the order the table is walked. The
        // unused places keep type 0.
        if (d->drawLightCount == GL9_MAX_DRAW_LIGHTS)
            break;
        int i = d->drawLightCount++;
        const D3DLIGHT9 &l = e.second.light;
        d->drawLightTypes[i] = (uint8_t)l.Type;
        auto colour = [](float *out, const D3DCOLORVALUE &c) {
            out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
        };
        colour(d->lDiffuse[i], l.Diffuse);
        colour(d->lSpecular[i], l.Specular);
        colour(d->lAmbient[i], l.Ambient);
        const D3DVECTOR &p = l.Position;
        // A position is multiplied as a row vector and takes in the view's translation (_41 to
        // _43); the direction below leaves it out, since it is not a place.
        d->lPos[i][0] = p.x * v._11 + p.y * v._21 + p.z * v._31 + v._41;
        d->lPos[i][1] = p.x * v._12 + p.y * v._22 + p.z * v._32 + v._42;
        d->lPos[i][2] = p.x * v._13 + p.y * v._23 + p.z * v._33 + v._43;
        const D3DVECTOR &q = l.Direction;
        float dx = q.x * v._11 + q.y * v._21 + q.z * v._31;
        float dy = q.x * v._12 + q.y * v._22 + q.z * v._32;
        float dz = q.x * v._13 + q.y * v._23 + q.z * v._33;
        float len = sqrtf(dx * dx + dy * dy + dz * dz);
        // A direction of length zero stays zero rather than being divided by 0.
        if (len > 0)
            dx /= len, dy /= len, dz /= len;
        d->lDir[i][0] = dx, d->lDir[i][1] = dy, d->lDir[i][2] = dz;
        d->lAtt[i][0] = l.Attenuation0, d->lAtt[i][1] = l.Attenuation1, d->lAtt[i][2] = l.Attenuation2;
        d->lAtt[i][3] = l.Range;
        // Theta and Phi are the full angles of the inner and outer cone. The cosines of their
        // halves can be compared directly with the cosine of the angle to the light's axis.
        d->lSpot[i][0] = cosf(l.Theta / 2), d->lSpot[i][1] = cosf(l.Phi / 2), d->lSpot[i][2] = l.Falloff;
    }
}

void BuildKey(Gl9DeviceImpl *d, const Gl9VertexLayout &l, Gl9ProgramKey &k)
{
    // Fields not set below have to hold the same value each time. Where a feature is off, its
    // details stay 0, so states that differ only in unused values share one program.
    memset(&k, 0, sizeof k);
    const DWORD *rs = d->rs;
    k.layout = l;
    DWORD vb = rs[D3DRS_VERTEXBLEND];
    if (!l.pretransformed && vb >= D3DVBF_1WEIGHTS && vb <= D3DVBF_3WEIGHTS && l.weights) {
        // The state may ask for more weights than the vertices carry, so the smaller number
        // counts. Two weights blend three matrices, since the last weight is what is missing to 1.
        int weights = std::min<int>((int)vb, l.weights);
        k.blendMatrices = (uint8_t)(weights + 1);
        k.indexedBlend = rs[D3DRS_INDEXEDVERTEXBLENDENABLE] != 0 && l.hasIndices;
    }
    // Already transformed vertices are not lit, whatever the state says.
    k.lighting = rs[D3DRS_LIGHTING] != 0 && !l.pretransformed;
    if (k.lighting) {
        UpdateDrawLights(d);
        memcpy(k.lightTypes, d->drawLightTypes, sizeof k.lightTypes);
        k.diffuseSrc = (uint8_t)MaterialSource(d, D3DRS_DIFFUSEMATERIALSOURCE, l);
        k.ambientSrc = (uint8_t)MaterialSource(d, D3DRS_AMBIENTMATERIALSOURCE, l);
        k.specularSrc = (uint8_t)MaterialSource(d, D3DRS_SPECULARMATERIALSOURCE, l);
        k.emissiveSrc = (uint8_t)MaterialSource(d, D3DRS_EMISSIVEMATERIALSOURCE, l);
        k.localViewer = rs[D3DRS_LOCALVIEWER] != 0;
        k.normalize = rs[D3DRS_NORMALIZENORMALS] != 0;
    }
    k.specular = rs[D3DRS_SPECULARENABLE] != 0;
    k.flat = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
    // A test that lets everything pass is treated as none and leaves alphaFunc at 0, so the
    // program needs no discard.
    if (rs[D3DRS_ALPHATESTENABLE] && rs[D3DRS_ALPHAFUNC] != D3DCMP_ALWAYS)
        k.alphaFunc = (uint8_t)rs[D3DRS_ALPHAFUNC];
    k.pointSprite = rs[D3DRS_POINTSPRITEENABLE] != 0;
    k.pointScale = rs[D3DRS_POINTSCALEENABLE] != 0;
    for (int s = 0; s < GL9_STAGES; s++) {
        const DWORD *t = d->tss[s];
        // The first disabled stage ends the chain, and the rest keep colorOp 0. PrepareDraw and
        // BlendIsIdentity take that 0 as the end.
        if (t[D3DTSS_COLOROP] == D3DTOP_DISABLE || t[D3DTSS_COLOROP] == 0)
            break;
        Gl9ProgramKey::Stage &st = k.stages[s];
        st.colorOp = (uint8_t)t[D3DTSS_COLOROP];
        st.colorArg0 = (uint8_t)t[D3DTSS_COLORARG0];
        st.colorArg1 = (uint8_t)t[D3DTSS_COLORARG1];
        st.colorArg2 = (uint8_t)t[D3DTSS_COLORARG2];
        st.alphaOp = (uint8_t)t[D3DTSS_ALPHAOP];
        st.alphaArg0 = (uint8_t)t[D3DTSS_ALPHAARG0];
        st.alphaArg1 = (uint8_t)t[D3DTSS_ALPHAARG1];
        st.alphaArg2 = (uint8_t)t[D3DTSS_ALPHAARG2];
        st.resultArg = (uint8_t)t[D3DTSS_RESULTARG];
        st.texCoord = (uint8_t)(t[D3DTSS_TEXCOORDINDEX] & 7);
        st.hasTexture = d->textures[s] != nullptr;
    }
}

uint32_t SamplerFor(Gl9DeviceImpl *d, int stage, bool mips)
{
    const DWORD *s = d->samp[stage];
    // The settings are packed into a 64-bit key: the address modes from bit 0 and bit 3, the
    // filters from bits 6, 8 and 10, the border colour in the upper half. Wrapping both ways (1)
    // with linear filters (2) and no mips gives 1 + 8 + 128 + 512 = 649 below the border colour.
    uint64_t key = (uint64_t)(s[D3DSAMP_ADDRESSU] & 7) | (uint64_t)(s[D3DSAMP_ADDRESSV] & 7) << 3 |
                   (uint64_t)(s[D3DSAMP_MAGFILTER] & 3) << 6 | (uint64_t)(s[D3DSAMP_MINFILTER] & 3) << 8 |
                   (uint64_t)(mips ? s[D3DSAMP_MIPFILTER] & 3 : 0) << 10 | (uint64_t)s[D3DSAMP_BORDERCOLOR] << 32;
    auto it = d->samplers.find(key);
    if (it != d->samplers.end())
        return it->second;
    GLuint name;
    glCreateSamplers(1, &name);
    auto wrap = [](DWORD a) -> GLint {
        switch (a) {
        case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
        case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
        case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
        case D3DTADDRESS_MIRRORONCE: return GL_MIRROR_CLAMP_TO_EDGE;
        default: return GL_REPEAT;
        }
    };
    glSamplerParameteri(name, GL_TEXTURE_WRAP_S, wrap(s[D3DSAMP_ADDRESSU]));
    glSamplerParameteri(name, GL_TEXTURE_WRAP_T, wrap(s[D3DSAMP_ADDRESSV]));
    // An anisotropic filter is treated as a linear one.
    bool magLinear = s[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR, minLinear = s[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
    glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    // A texture with a single level gets a filter without mips whatever the state asks.
    DWORD mip = mips ? s[D3DSAMP_MIPFILTER] : (DWORD)D3DTEXF_NONE;
    GLint minf = minLinear ? GL_LINEAR : GL_NEAREST;
    if (mip == D3DTEXF_POINT)
        minf = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else if (mip >= D3DTEXF_LINEAR)
        minf = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, minf);
    DWORD bc = s[D3DSAMP_BORDERCOLOR];
    float border[4] = {((bc >> 16) & 0xFF) / 255.0f, ((bc >> 8) & 0xFF) / 255.0f, (bc & 0xFF) / 255.0f,
                       (bc >> 24) / 255.0f};
    glSamplerParameterfv(name, GL_TEXTURE_BORDER_COLOR, border);
    // Samplers are kept until the device is destroyed, so each combination is set up in GL once.
    d->samplers[key] = name;
    return name;
}

// Each program remembers the generation of every group of values it last received. A program not
// used for a while thus catches up on its next draw, and one already up to date gets nothing. A
// location below 0 means that the program does not have that uniform.
void UploadUniforms(Gl9DeviceImpl *d, Gl9Program &p)
{
    if (p.genTransform != d->genTransform) {
        // The products and normal matrices depend on the device alone, so they are worked out once
        // for each change and shared by all programs.
        if (d->worldViewGen != d->genTransform) {
            d->worldViewGen = d->genTransform;
            for (int i = 0; i < GL9_WORLDS; i++) {
                Multiply(d->world[i], d->view, d->worldView[i]);
                NormalMatrix(d->worldView[i], d->normalMat[i]);
            }
        }
        p.genTransform = d->genTransform;
        // Sent without transposing: a row-vector matrix stored by rows has the same memory order
        // as the column-vector matrix GL expects stored by columns.
        if (p.uWV >= 0)
            glProgramUniformMatrix4fv(p.name, p.uWV, GL9_WORLDS, GL_FALSE, &d->worldView[0]._11);
        if (p.uNM >= 0)
            glProgramUniformMatrix3fv(p.name, p.uNM, GL9_WORLDS, GL_FALSE, d->normalMat[0]);
        if (p.uProj >= 0)
            glProgramUniformMatrix4fv(p.name, p.uProj, 1, GL_FALSE, &d->proj._11);
        d->counters.uniformUploads++;
    }
    // A program without light uniforms keeps its old generation and is asked again each time,
    // which costs one comparison.
    if (p.genLights != d->genLights && p.uLDiffuse >= 0) {
        p.genLights = d->genLights;
        UpdateDrawLights(d);
        int n = GL9_MAX_DRAW_LIGHTS;
        glProgramUniform4fv(p.name, p.uLDiffuse, n, d->lDiffuse[0]);
        if (p.uLSpecular >= 0)
            glProgramUniform4fv(p.name, p.uLSpecular, n, d->lSpecular[0]);
        if (p.uLAmbient >= 0)
            glProgramUniform4fv(p.name, p.uLAmbient, n, d->lAmbient[0]);
        if (p.uLPos >= 0)
            glProgramUniform3fv(p.name, p.uLPos, n, d->lPos[0]);
        if (p.uLDir >= 0)
            glProgramUniform3fv(p.name, p.uLDir, n, d->lDir[0]);
        if (p.uLAtt >= 0)
            glProgramUniform4fv(p.name, p.uLAtt, n, d->lAtt[0]);
        if (p.uLSpot >= 0)
            glProgramUniform3fv(p.name, p.uLSpot, n, d->lSpot[0]);
        d->counters.uniformUploads++;
    }
    // a program may use only some of the material (the compiler drops the
    // rest): any one of them in use needs the upload
    if (p.genMaterial != d->genMaterial &&
        (p.uMatDiffuse >= 0 || p.uMatAmbient >= 0 || p.uMatSpecular >= 0 || p.uMatEmissive >= 0 ||
         p.uMatPower >= 0)) {
        p.genMaterial = d->genMaterial;
        const D3DMATERIAL9 &m = d->material;
        if (p.uMatDiffuse >= 0)
            glProgramUniform4fv(p.name, p.uMatDiffuse, 1, &m.Diffuse.r);
        if (p.uMatAmbient >= 0)
            glProgramUniform4fv(p.name, p.uMatAmbient, 1, &m.Ambient.r);
        if (p.uMatSpecular >= 0)
            glProgramUniform4fv(p.name, p.uMatSpecular, 1, &m.Specular.r);
        if (p.uMatEmissive >= 0)
            glProgramUniform4fv(p.name, p.uMatEmissive, 1, &m.Emissive.r);
        if (p.uMatPower >= 0)
            glProgramUniform1f(p.name, p.uMatPower, m.Power);
        d->counters.uniformUploads++;
    }
    if (p.genMisc != d->genMisc) {
        p.genMisc = d->genMisc;
        const DWORD *rs = d->rs;
        DWORD a = rs[D3DRS_AMBIENT], tf = rs[D3DRS_TEXTUREFACTOR];
        if (p.uAmbient >= 0)
            glProgramUniform4f(p.name, p.uAmbient, ((a >> 16) & 0xFF) / 255.0f, ((a >> 8) & 0xFF) / 255.0f,
                               (a & 0xFF) / 255.0f, (a >> 24) / 255.0f);
        if (p.uTFactor >= 0)
            glProgramUniform4f(p.name, p.uTFactor, ((tf >> 16) & 0xFF) / 255.0f, ((tf >> 8) & 0xFF) / 255.0f,
                               (tf & 0xFF) / 255.0f, (tf >> 24) / 255.0f);
        // The reference stays on the scale of 0 to 255; it is not divided as the colours are.
        if (p.uAlphaRef >= 0)
            glProgramUniform1f(p.name, p.uAlphaRef, (float)(rs[D3DRS_ALPHAREF] & 0xFF));
        if (p.uPoint >= 0)
            glProgramUniform4f(p.name, p.uPoint, BitsFloat(rs[D3DRS_POINTSIZE]), BitsFloat(rs[D3DRS_POINTSIZE_MIN]),
                               BitsFloat(rs[D3DRS_POINTSIZE_MAX]), 0.0f);
        if (p.uPointScale >= 0)
            glProgramUniform3f(p.name, p.uPointScale, BitsFloat(rs[D3DRS_POINTSCALE_A]),
                               BitsFloat(rs[D3DRS_POINTSCALE_B]), BitsFloat(rs[D3DRS_POINTSCALE_C]));
        d->counters.uniformUploads++;
    }
    if (p.genViewport != d->genViewport && p.uViewport >= 0) {
        p.genViewport = d->genViewport;
        const D3DVIEWPORT9 &vp = d->viewport;
        glProgramUniform4f(p.name, p.uViewport, (float)vp.X, (float)vp.Y, (float)vp.Width, (float)vp.Height);
    }
}

// Whether every texel of a texture reads alpha 1: its format has no alpha,
// or each texel's alpha bits are all set.
bool TextureOpaque(Gl9Texture *t)
{
    if (t->opaqueKnown)
        return t->opaque;
    // Only level 0 is looked at. The smaller levels are made from it, so full alpha there stays
    // full in them.
    const uint8_t *p = t->bits.data(), *end = p + t->bits.size();
    bool all = true;
    switch (t->format) {
    case D3DFMT_A8R8G8B8:
        // In little-endian memory the alpha is the last byte of each pixel. For the 16-bit formats
        // it is the top bit or the top four bits of the second byte. The scan stops at the first
        // texel that is not full.
        for (p += 3; all && p < end; p += 4)
            all = *p == 0xFF;
        break;
    case D3DFMT_A1R5G5B5:
        for (p += 1; all && p < end; p += 2)
            all = (*p & 0x80) != 0;
        break;
    case D3DFMT_A4R4G4B4:
        for (p += 1; all && p < end; p += 2)
            all = (*p & 0xF0) == 0xF0;
        break;
    default: break;
    }
    t->opaque = all;
    t->opaqueKnown = true;
    return all;
}

// Whether colour 0 of vertices first .. first + count - 1 of stream 0 has
// alpha 255 on every one; only looked for where the draw is blended.
bool VertexAlphaOne(const Gl9DeviceImpl *d, const uint8_t *base, size_t size, uint32_t stride, uint32_t first,
                    uint32_t count)
{
    // A false answer here costs only speed, as the draw then keeps its blending.
    if (!d->rs[D3DRS_ALPHABLENDENABLE] || !d->decl || !base || !stride)
        return false;
    for (const D3DVERTEXELEMENT9 &e : d->decl->elements) {
        if (e.Usage != D3DDECLUSAGE_COLOR || e.UsageIndex != 0)
            continue;
        // The last vertex has to reach only to the end of its colour. Four vertices of 24 bytes
        // with the colour at 12 need 3 * 24 + 16 = 88 bytes, not 96.
        if (e.Stream != 0 || e.Type != D3DDECLTYPE_D3DCOLOR || e.Offset + 4u > stride ||
            ((size_t)first + count) * stride > size + stride - (e.Offset + 4u))
            return false;
        // D3DCOLOR is B, G, R, A in memory
        const uint8_t *p = base + (size_t)first * stride + e.Offset + 3;
        for (uint32_t i = 0; i < count; i++, p += stride)
            if (*p != 0xFF)
                return false;
        return true;
    }
    // There is no first vertex colour to vouch for.
    return false;
}

// Whether a draw's blend can be left off: a source-alpha blend (or one that
// takes the source alone) over a program whose alpha is 1 on every pixel
// gives the source colour, bit for bit.
bool BlendIsIdentity(Gl9DeviceImpl *d, const Gl9ProgramKey &k)
{
    const DWORD *rs = d->rs;
    if (!d->dropOpaqueBlends || !rs[D3DRS_ALPHABLENDENABLE] || rs[D3DRS_BLENDOP] != D3DBLENDOP_ADD)
        return false;
    DWORD src = rs[D3DRS_SRCBLEND], dst = rs[D3DRS_DESTBLEND];
    // One times the source plus zero times the destination is the source whatever its alpha, so
    // the inputs need not be examined.
    if (src == D3DBLEND_ONE && dst == D3DBLEND_ZERO)
        return true;
    if (!((src == D3DBLEND_SRCALPHA && dst == D3DBLEND_INVSRCALPHA) || src == D3DBLEND_BOTHSRCALPHA))
        return false;
    Gl9AlphaInputs in = {};
    // The inputs that could feed alpha are gathered as facts, and Gl9OutputAlphaIsOne follows them
    // through the stages of the key. An input not proven stays false.
    in.materialDiffuse = d->material.Diffuse.a >= 1.0f;
    in.vertexColour = d->drawVertexAlphaOne;
    in.textureFactor = (rs[D3DRS_TEXTUREFACTOR] >> 24) == 0xFF;
    for (int s = 0; s < GL9_STAGES && k.stages[s].colorOp; s++) {
        Gl9Texture *t = d->textures[s];
        if (!t)
            continue;
        // a border of another alpha shows where the coordinates leave the texture
        const DWORD *sm = d->samp[s];
        bool border = sm[D3DSAMP_ADDRESSU] == D3DTADDRESS_BORDER || sm[D3DSAMP_ADDRESSV] == D3DTADDRESS_BORDER;
        in.texture[s] = TextureOpaque(t) && (!border || (sm[D3DSAMP_BORDERCOLOR] >> 24) == 0xFF);
    }
    return Gl9OutputAlphaIsOne(k, in);
}

// Whether vertices first .. first + count - 1 of stream 0 are pre-transformed
// with z 0 (then every fragment's depth is the depth range's near end);
// looked for only where the draw tests depth less-or-equal or always, over a
// range from 0, and is small enough to be kept for its depth writes.
bool VertexDepthZero(const Gl9DeviceImpl *d, const uint8_t *base, size_t size, uint32_t stride, uint32_t first,
                     uint32_t count, D3DPRIMITIVETYPE type)
{
    // A group of cheap tests comes before the vertices are read. Only stream 0 may be in use,
    // because that is the one stream OweDepth copies, and the vertices may take at most 4096
    // bytes.
    const DWORD *rs = d->rs;
    Gl9VertexDeclaration *decl = d->decl;
    if (!d->skipPassingDepth || rs[D3DRS_ZENABLE] != D3DZB_TRUE || !decl || !base || !stride ||
        (rs[D3DRS_ZFUNC] != D3DCMP_LESSEQUAL && rs[D3DRS_ZFUNC] != D3DCMP_ALWAYS) || d->viewport.MinZ != 0.0f ||
        decl->streamMask != 1 || type < D3DPT_TRIANGLELIST || (size_t)count * stride > 4096)
        return false;
    for (const D3DVERTEXELEMENT9 &e : decl->elements) {
        if (e.Usage != D3DDECLUSAGE_POSITIONT)
            continue;
        if (e.Stream != 0 || e.Type != D3DDECLTYPE_FLOAT4 || e.Offset + 16u > stride ||
            ((size_t)first + count) * stride > size)
            return false;
        // z is the third float of the position, 8 bytes in.
        const uint8_t *p = base + (size_t)first * stride + e.Offset + 8;
        for (uint32_t i = 0; i < count; i++, p += stride) {
            float z;
            memcpy(&z, p, sizeof z);
            if (z != 0.0f)
                return false;
        }
        return true;
    }
    return false;
}

// Whether every fragment of the draw is at depth 0 and so passes its
// less-or-equal (or always) test over any depth there.  Such a draw needs no
// owed write made first: it writes depth 0 too, if at all, and writes of 0
// may go in any order.
bool DepthTestPasses(const Gl9DeviceImpl *d)
{
    const DWORD *rs = d->rs;
    // A depth bias would move the fragments off 0. drawDepthZero is set only by DrawPrimitive; for
    // the other draw calls it is false, so their depth test stays.
    return d->drawDepthZero && rs[D3DRS_DEPTHBIAS] == 0 && rs[D3DRS_SLOPESCALEDEPTHBIAS] == 0;
}

// Whether such a draw's depth test can be left off: what it writes is owed,
// so it must not hang on a discard, and the stencil must not look at it.
bool DepthTestSkipped(const Gl9DeviceImpl *d, const Gl9ProgramKey &k)
{
    const DWORD *rs = d->rs;
    // PayOwedDepth draws solid triangles, so other fill modes are kept out. An alpha test matters
    // only when depth is written, since otherwise nothing is owed.
    return DepthTestPasses(d) && !rs[D3DRS_STENCILENABLE] && rs[D3DRS_FILLMODE] == D3DFILL_SOLID &&
           !k.pointSprite && (!rs[D3DRS_ZWRITEENABLE] || !k.alphaFunc);
}

// Everything but the vertex and index sources: false when the state cannot
// be drawn.
bool PrepareDraw(Gl9DeviceImpl *d)
{
    Gl9VertexDeclaration *decl = d->decl;
    if (!decl)
        return false;
    Gl9VertexLayout l;
    memcpy(&l, decl->layout, sizeof l);
    Gl9ProgramKey key;
    BuildKey(d, l, key);
    // The program is looked up by what the state needs from it and built on first use, so the
    // first draw with a new combination takes longer.
    auto it = d->programs.find(key);
    if (it == d->programs.end()) {
        Gl9Program p;
        std::string log;
        if (!Gl9BuildProgram(key, &p, &log)) {
            fprintf(stderr, "gl9: program refused: %s\n", log.c_str());
            return false;
        }
        d->counters.programsBuilt++;
        it = d->programs.emplace(key, p).first;
    }
    Gl9Program &p = it->second;
    // OweDepth stores this pointer, so an entry of programs must not move or be removed while
    // depth writes are owed.
    d->drawProgram = &p;
    bool skipDepth = DepthTestSkipped(d, key);
    if (skipDepth != d->depthSkipped) {
        d->depthSkipped = skipDepth;
        d->fixedDirty = true;
    }
    // This draw compares with the depth buffer, so the owed writes have to be in it first. They
    // are made before the program, the uniforms and the fixed state are set below, because making
    // them changes all of these.
    if (d->rs[D3DRS_ZENABLE] != D3DZB_FALSE && !DepthTestPasses(d))
        PayOwedDepth(d);
    if (d->currentProgram != p.name) {
        d->currentProgram = p.name;
        glUseProgram(p.name);
        d->counters.programSwitches++;
    }
    UploadUniforms(d, p);
    bool dropped = BlendIsIdentity(d, key);
    // As with depthSkipped, only a change of the decision makes ApplyFixed look again.
    if (dropped != d->blendDropped) {
        d->blendDropped = dropped;
        d->fixedDirty = true;
    }
    if (dropped)
        d->counters.blendsDropped++;
    if (skipDepth)
        d->counters.depthTestsSkipped++;
    // Both decisions, on depth and on blending, have to be made by now, as ApplyFixed reads them.
    ApplyFixed(d);
    for (int s = 0; s < GL9_STAGES; s++) {
        if (!key.stages[s].colorOp)
            break;
        Gl9Texture *t = d->textures[s];
        if (!t)
            continue;
        if (d->boundTex[s] != t->glName) {
            d->boundTex[s] = t->glName;
            glBindTextureUnit(s, t->glName);
            d->counters.textureBinds++;
        }
        uint32_t sampler = SamplerFor(d, s, t->levels > 1);
        if (d->boundSampler[s] != sampler) {
            d->boundSampler[s] = sampler;
            glBindSampler(s, sampler);
            d->counters.samplerBinds++;
        }
    }
    if (d->currentVao != decl->vao) {
        d->currentVao = decl->vao;
        glBindVertexArray(decl->vao);
    }
    return true;
}

// The vertex array itself remembers the buffer of each stream, so the last values are kept with
// the declaration and not with the device. A switch between declarations then needs no new
// binding.
void BindStream(Gl9VertexDeclaration *decl, int stream, uint32_t buffer, size_t offset, uint32_t stride)
{
    if (decl->vaoBuffer[stream] == buffer && decl->vaoOffset[stream] == offset && decl->vaoStride[stream] == stride)
        return;
    decl->vaoBuffer[stream] = buffer;
    decl->vaoOffset[stream] = offset;
    decl->vaoStride[stream] = stride;
    glVertexArrayVertexBuffer(decl->vao, stream, buffer, (GLintptr)offset, stride);
}

// The index buffer is also part of the vertex array, hence kept in the declaration.
void BindElements(Gl9VertexDeclaration *decl, uint32_t buffer)
{
    if (decl->vaoElements == buffer)
        return;
    decl->vaoElements = buffer;
    glVertexArrayElementBuffer(decl->vao, buffer);
}

// The GL buffer and offset of a vertex buffer's bytes for this draw.
template <class B> bool Source(Gl9DeviceImpl *d, B *b, uint32_t *buffer, size_t *offset)
{
    if (b->desc.Usage & D3DUSAGE_DYNAMIC) {
        // The copy in the ring serves later draws until the buffer is written again or the ring
        // moves to another region.
        if (b->dirty || b->ringFrame != d->ring.serial) {
            size_t at = RingAlloc(d->ring, b->bits.size());
            if (at == SIZE_MAX)
                return false;
            memcpy(d->ring.mapped + at, b->bits.data(), b->bits.size());
            d->counters.ringBytes += b->bits.size();
            b->ringOffset = at;
            // Read after RingAlloc, which may have moved to a new region and raised the number.
            b->ringFrame = d->ring.serial;
            b->dirty = false;
        }
        *buffer = d->ring.buffer;
        *offset = b->ringOffset;
        return true;
    }
    // A buffer with its own GL buffer is sent whole after a write and then drawn from offset 0.
    if (b->dirty) {
        glNamedBufferSubData(b->glName, 0, b->bits.size(), b->bits.data());
        b->dirty = false;
        d->counters.bufferUploads++;
    }
    *buffer = b->glName;
    *offset = 0;
    return true;
}

bool BindStreams(Gl9DeviceImpl *d)
{
    Gl9VertexDeclaration *decl = d->decl;
    for (int s = 0; s < GL9_STREAMS; s++) {
        if (!(decl->streamMask & (1u << s)))
            continue;
        Gl9DeviceImpl::Stream &st = d->streams[s];
        // A stream the declaration reads but that has no buffer makes the draw fail.
        if (!st.vb)
            return false;
        uint32_t buffer;
        size_t offset;
        if (!Source(d, st.vb, &buffer, &offset))
            return false;
        BindStream(decl, s, buffer, offset + st.offset, st.stride);
    }
    return true;
}

// An unseen frame's draw: the answer of PrepareDraw and BindStreams (with
// streams) without asking GL.  A buffer streamed through the ring must fit a
// region; what is not sent stays dirty for the next drawn frame.
bool UnseenDrawAccepted(Gl9DeviceImpl *d, bool streams)
{
    Gl9VertexDeclaration *decl = d->decl;
    if (!decl)
        return false;
    // Draws from the caller's own memory pass streams as false, since their vertices do not come
    // from a stream; they check the size themselves.
    for (int s = 0; streams && s < GL9_STREAMS; s++) {
        if (!(decl->streamMask & (1u << s)))
            continue;
        Gl9VertexBuffer *vb = d->streams[s].vb;
        if (!vb || ((vb->desc.Usage & D3DUSAGE_DYNAMIC) && (!d->ring.mapped || vb->bits.size() > d->ring.regionSize)))
            return false;
    }
    return true;
}

void DropOwedDepth(Gl9DeviceImpl *d)
{
    // Gives back the reference OweDepth took for each entry.
    for (Gl9DeviceImpl::OwedDepth &o : d->owedDepth)
        o.decl->Release();
    d->owedDepth.clear();
}

// The owed depth writes, made now: each draw again through its own program
// and vertices, where it was placed, the colour masked off and the depth
// test always passing.  The writes are all of depth 0, so their order among
// themselves does not matter.
void PayOwedDepth(Gl9DeviceImpl *d)
{
    if (d->owedDepth.empty())
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, d->fbo);
    // These calls go past the values remembered in d->fixed, which are therefore made invalid at
    // the end.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_SCISSOR_TEST);
    for (Gl9DeviceImpl::OwedDepth &o : d->owedDepth) {
        Gl9Program &p = *o.program;
        glUseProgram(p.name);
        if (p.uViewport >= 0)
            glProgramUniform4f(p.name, p.uViewport, (float)o.vp.X, (float)o.vp.Y, (float)o.vp.Width,
                               (float)o.vp.Height);
        // The program's uniform now holds the old draw's viewport. The 0 marks it as out of date,
        // so UploadUniforms sends the current one again.
        p.genViewport = 0;
        glViewport(o.vp.X, o.vp.Y, o.vp.Width, o.vp.Height);
        glDepthRange(o.vp.MinZ, o.vp.MaxZ);
        glScissor(o.sc.left, o.sc.top, o.sc.right - o.sc.left, o.sc.bottom - o.sc.top);
        if (o.cull == D3DCULL_CW || o.cull == D3DCULL_CCW) {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            glFrontFace(o.cull == D3DCULL_CCW ? GL_CW : GL_CCW);
        } else {
            glDisable(GL_CULL_FACE);
        }
        // The vertices come from the bytes saved with the draw, as the original buffer may hold
        // others by now. Only those used were saved, so the draw starts at vertex 0.
        size_t at = RingAlloc(d->ring, o.bytes.size());
        if (at != SIZE_MAX) {
            memcpy(d->ring.mapped + at, o.bytes.data(), o.bytes.size());
            d->counters.ringBytes += o.bytes.size();
            BindStream(o.decl, 0, d->ring.buffer, at, o.stride);
            glBindVertexArray(o.decl->vao);
            glDrawArrays(o.mode, 0, o.count);
            d->counters.depthWritesReplayed++;
        }
    }
    DropOwedDepth(d);
    // what was changed is looked at again by the next draw
    Gl9DeviceImpl::Fixed &f = d->fixed;
    // -1 equals no real setting, so ApplyFixed sends each of these again.
    f.colourMask = f.depthTest = f.depthWrite = f.depthFunc = f.blend = f.stencil = f.polyOffset = -1;
    f.fill = f.cull = f.scissor = -1;
    f.sc = {-1, -1, -1, -1};
    f.vpValid = false;
    d->fixedDirty = true;
    // Zero matches no program or vertex array in use, which makes PrepareDraw bind both again.
    d->currentProgram = 0;
    d->currentVao = 0;
}

// A draw just sent without its depth test that writes depth: kept to be
// written later.
void OweDepth(Gl9DeviceImpl *d, const uint8_t *bytes, uint32_t stride, uint32_t count, D3DPRIMITIVETYPE type)
{
    // With depth writing off, the skipped test changed nothing in the buffer and there is nothing
    // to make up for.
    if (!d->depthSkipped || !d->rs[D3DRS_ZWRITEENABLE])
        return;
    Gl9DeviceImpl::OwedDepth o;
    o.decl = d->decl;
    // The declaration is needed again when the draw is repeated and might otherwise be released
    // before that.
    o.decl->AddRef();
    o.program = d->drawProgram;
    o.bytes.assign(bytes, bytes + (size_t)count * stride);
    o.stride = stride;
    o.count = count;
    o.mode = PrimitiveMode(type);
    o.cull = (int)d->rs[D3DRS_CULLMODE];
    o.vp = d->viewport;
    // ApplyFixed has just worked out this box for the draw: the viewport, cut by the scissor
    // rectangle where that is on.
    o.sc = d->fixed.sc;
    d->owedDepth.push_back(std::move(o));
    // a long list is paid early: nothing has tested depth since
    if (d->owedDepth.size() >= 1024)
        PayOwedDepth(d);
}

void CountDraw(Gl9DeviceImpl *d, D3DPRIMITIVETYPE type, uint32_t prims)
{
    d->counters.draws++;
    // Triangle lists, strips and fans have the highest type numbers; points and lines count as
    // draws only.
    if (type >= D3DPT_TRIANGLELIST)
        d->counters.triangles += prims;
}

}   // namespace

HRESULT Gl9Device::DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount)
{
    Gl9DeviceImpl *d = impl;
    uint32_t n = VertexCount(type, primitiveCount);
    if (d->unseen) {
        // Accepts or refuses as a drawn frame would, so a caller sees no difference, and touches
        // no GL state.
        if (!n || !UnseenDrawAccepted(d, true))
            return D3DERR_INVALIDCALL;
        CountDraw(d, type, primitiveCount);
        return D3D_OK;
    }
    const Gl9DeviceImpl::Stream &s0 = d->streams[0];
    // An offset beyond the buffer's end would make the size below wrap around, so such a stream is
    // not examined.
    bool streamed = n && s0.vb && s0.offset <= s0.vb->bits.size();
    const uint8_t *base = streamed ? s0.vb->bits.data() + s0.offset : nullptr;
    size_t size = streamed ? s0.vb->bits.size() - s0.offset : 0;
    // Both facts are read from the CPU copy before PrepareDraw, which decides on blending and
    // depth from them. They are cleared right after it, so that they cannot reach a later draw by
    // another call.
    d->drawVertexAlphaOne = streamed && VertexAlphaOne(d, base, size, s0.stride, startVertex, n);
    d->drawDepthZero = streamed && VertexDepthZero(d, base, size, s0.stride, startVertex, n, type);
    bool prepared = n && PrepareDraw(d);
    d->drawVertexAlphaOne = d->drawDepthZero = false;
    if (!prepared || !BindStreams(d))
        return D3DERR_INVALIDCALL;
    glDrawArrays(PrimitiveMode(type), startVertex, n);
    // Done after the draw was sent: OweDepth may pay the whole list and change GL state on the
    // way.
    if (d->depthSkipped)
        OweDepth(d, base + (size_t)startVertex * s0.stride, s0.stride, n, type);
    CountDraw(d, type, primitiveCount);
    return D3D_OK;
}

HRESULT Gl9Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertex, uint32_t, uint32_t,
                                        uint32_t startIndex, uint32_t primitiveCount)
{
    Gl9DeviceImpl *d = impl;
    uint32_t n = VertexCount(type, primitiveCount);
    Gl9IndexBuffer *ib = d->indices;
    // The vertices are not examined here, so the depth test stays on. Blending can still be left
    // off where the alpha does not hang on the vertex colour.
    if (!n || !ib || !(d->unseen ? UnseenDrawAccepted(d, true) : PrepareDraw(d) && BindStreams(d)))
        return D3DERR_INVALIDCALL;
    uint32_t size = ib->desc.Format == D3DFMT_INDEX32 ? 4 : 2;
    // The range read must lie within the buffer: start 6 and 6 indices of 2 bytes need 24 bytes.
    if ((uint64_t)(startIndex + n) * size > ib->desc.Size)
        return D3DERR_INVALIDCALL;
    if (d->unseen) {
        if ((ib->desc.Usage & D3DUSAGE_DYNAMIC) && (!d->ring.mapped || ib->bits.size() > d->ring.regionSize))
            return D3DERR_INVALIDCALL;
        CountDraw(d, type, primitiveCount);
        return D3D_OK;
    }
    uint32_t buffer;
    size_t offset;
    if (!Source(d, ib, &buffer, &offset))
        return D3DERR_INVALIDCALL;
    BindElements(d->decl, buffer);
    // With an index buffer bound, the pointer argument is an offset into it. baseVertex is added
    // to each index, so it is not part of the stream's offset.
    glDrawElementsBaseVertex(PrimitiveMode(type), n, size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             (const void *)(offset + (size_t)startIndex * size), baseVertex);
    CountDraw(d, type, primitiveCount);
    return D3D_OK;
}

HRESULT Gl9Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void *vertices,
                                   uint32_t stride)
{
    Gl9DeviceImpl *d = impl;
    uint32_t n = VertexCount(type, primitiveCount);
    // The caller's vertices are examined while they are still in ordinary memory; a null pointer
    // gives false and is refused below.
    d->drawVertexAlphaOne = !d->unseen && n && VertexAlphaOne(d, (const uint8_t *)vertices, (size_t)n * stride,
                                                              stride, 0, n);
    bool prepared = n && vertices && stride && (d->unseen ? UnseenDrawAccepted(d, false) : PrepareDraw(d));
    d->drawVertexAlphaOne = false;
    if (!prepared)
        return D3DERR_INVALIDCALL;
    size_t bytes = (size_t)n * stride;
    if (d->unseen) {
        if (!d->ring.mapped || bytes > d->ring.regionSize)
            return D3DERR_INVALIDCALL;
    } else {
        size_t at = RingAlloc(d->ring, bytes);
        if (at == SIZE_MAX)
            return D3DERR_INVALIDCALL;
        // The bytes are copied before the call returns, so the caller may reuse its memory at
        // once.
        memcpy(d->ring.mapped + at, vertices, bytes);
        d->counters.ringBytes += bytes;
        BindStream(d->decl, 0, d->ring.buffer, at, stride);
        glDrawArrays(PrimitiveMode(type), 0, n);
    }
    CountDraw(d, type, primitiveCount);
    // as Direct3D does, stream 0 is unset afterwards
    Hold(d->streams[0].vb, (Gl9VertexBuffer *)nullptr);
    // Clearing these as well makes the next SetStreamSource of the old buffer count as a change.
    d->streams[0].offset = d->streams[0].stride = 0;
    return D3D_OK;
}

HRESULT Gl9Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t numVertices,
                                          uint32_t primitiveCount, const void *indices, D3DFORMAT indexFormat,
                                          const void *vertices, uint32_t stride)
{
    Gl9DeviceImpl *d = impl;
    uint32_t n = VertexCount(type, primitiveCount);
    if (!n || !indices || !vertices || !stride || !numVertices ||
        (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32) ||
        !(d->unseen ? UnseenDrawAccepted(d, false) : PrepareDraw(d)))
        return D3DERR_INVALIDCALL;
    uint32_t isize = indexFormat == D3DFMT_INDEX32 ? 4 : 2;
    // Indices count from the start of vertices, so the unused ones below minIndex are copied too:
    // minIndex 4, 8 vertices and a stride of 20 take 240 bytes.
    size_t vbytes = (size_t)(minIndex + numVertices) * stride, ibytes = (size_t)n * isize;
    if (d->unseen) {
        // two allocations that each fit a region always find room
        if (!d->ring.mapped || vbytes > d->ring.regionSize || ibytes > d->ring.regionSize)
            return D3DERR_INVALIDCALL;
        CountDraw(d, type, primitiveCount);
        Hold(d->streams[0].vb, (Gl9VertexBuffer *)nullptr);
        d->streams[0].offset = d->streams[0].stride = 0;
        Hold(d->indices, (Gl9IndexBuffer *)nullptr);
        return D3D_OK;
    }
    size_t vat = RingAlloc(d->ring, vbytes);
    size_t iat = vat == SIZE_MAX ? SIZE_MAX : RingAlloc(d->ring, ibytes);
    if (iat == SIZE_MAX || iat < vat)   // the ring moved between the two: start again in the new region
        vat = RingAlloc(d->ring, vbytes), iat = RingAlloc(d->ring, ibytes);
    if (vat == SIZE_MAX || iat == SIZE_MAX)
        return D3DERR_INVALIDCALL;
    // Nothing is written until both places are settled.
    memcpy(d->ring.mapped + vat, vertices, vbytes);
    memcpy(d->ring.mapped + iat, indices, ibytes);
    d->counters.ringBytes += vbytes + ibytes;
    BindStream(d->decl, 0, d->ring.buffer, vat, stride);
    BindElements(d->decl, d->ring.buffer);
    glDrawElements(PrimitiveMode(type), n, isize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, (const void *)iat);
    CountDraw(d, type, primitiveCount);
    // The vertex array now points into the ring, so stream 0 and the index buffer are both unset
    // and have to be set again before an ordinary indexed draw.
    Hold(d->streams[0].vb, (Gl9VertexBuffer *)nullptr);
    d->streams[0].offset = d->streams[0].stride = 0;
    Hold(d->indices, (Gl9IndexBuffer *)nullptr);
    return D3D_OK;
}
