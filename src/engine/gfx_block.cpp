// Geometry blocks, the welded character and shadow buffers, and sprites.
#include "engine/gfx_block.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "base/debug.h"
#include "engine/gfx.h"
#include "engine/gfx_model.h"
#include "engine/gfx_render.h"
#include "engine/gfx_states.h"
#include "engine/gfx_texture.h"
#include "engine/gfx_utils.h"
#include "base/fatal.h"

namespace {

// Numbers the names given in HML_CreateBoneIndexBuffer. It rises once for each index buffer made
// there and is not lowered when one is released, so a later buffer does not reuse an earlier name.
int boneIndexBuffers = 0;
// No mesh comes near this; it keeps the byte sizes far from overflow.
constexpr int MAX_BLOCK_ELEMENTS = 1 << 24;

// Kinds 1 to 6 live in system memory; 3 and 4 are dynamic as well, and 4 is also write-only. Any
// other number, including 0 and the -1 that HML_InitBlock leaves, falls to the last branch and
// gives the default pool with no usage bits.
void KindUsage(int kind, DWORD *usage, D3DPOOL *pool)
{
    *usage = 0;
    *pool = D3DPOOL_SYSTEMMEM;
    if (kind == 3)
        *usage = D3DUSAGE_DYNAMIC;
    else if (kind == 4)
        *usage = D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY;
    else if (kind < 1 || kind > 6)
        *pool = D3DPOOL_DEFAULT;
}

// A vertex buffer of count x stride bytes filled from data (zeros without),
// registered under name.
bool MakeVertexBuffer(int kind, int count, uint32_t stride, const void *data, const char *name, int *outId)
{
    // The count is checked before the unsigned multiplication below. At the limit, 16,777,216
    // vertices of 12 bytes make 201,326,592 bytes, which fits in 32 bits.
    if (count <= 0 || count > MAX_BLOCK_ELEMENTS)
        return false;
    DWORD usage;
    D3DPOOL pool;
    KindUsage(kind, &usage, &pool);
    IDirect3DVertexBuffer9 *vb = nullptr;
    uint32_t bytes = (uint32_t)count * stride;
    if (D3D_FAILED(gfxCreateVertexBuffer(bytes, usage, 0, pool, &vb)) || !vb)
        return false;
    int id;
    // From here on the buffer is handled through its id, so a failed lock gives it up with
    // geoRelease and not with a Release on vb.
    geoAddVertexBuffer(vb, stride, name, &id);
    void *p = geoLock(id);
    if (!p) {
        geoRelease(id);
        return false;
    }
    if (data)
        memcpy(p, data, bytes);
    else
        memset(p, 0, bytes);
    geoUnlock(id);
    *outId = id;
    return true;
}

// Returns a filled buffer of 16-bit indices that is not registered yet, or null on failure. The
// caller must either hand it to a geometry record or release it. The count is not checked here, so
// callers check it first.
IDirect3DIndexBuffer9 *MakeIndexBuffer(DWORD usage, D3DPOOL pool, const uint16_t *indices, int count)
{
    IDirect3DIndexBuffer9 *ib = nullptr;
    if (D3D_FAILED(gfxCreateIndexBuffer((uint32_t)count * 2, usage, D3DFMT_INDEX16, pool, &ib)) || !ib)
        return nullptr;
    void *p = nullptr;
    // An offset and size of 0 lock the whole buffer.
    if (D3D_FAILED(ib->Lock(0, 0, &p, 0)) || !p) {
        ib->Release();
        return nullptr;
    }
    memcpy(p, indices, (size_t)count * 2);
    ib->Unlock();
    gfxFrameStats.bufferFills++;
    return ib;
}

// GEO_CHARACTER_POSITIONS only marks a block whose vertices lie in the shared character buffer, so
// there is nothing of its own to release. Resetting the id to UNINITED makes a second call on the
// same field harmless.
void ReleaseId(int *id)
{
    if (*id != UNINITED && *id != GEO_CHARACTER_POSITIONS)
        geoRelease(*id);
    *id = UNINITED;
}

// Writes the corners around the origin at z 0 in the order top left, bottom left, bottom right,
// top right. Width 4 and height 2 give (-2, 1), (-2, -1), (2, -1), (2, 1). The index, normal and
// texture coordinate tables in geoCreateQuadBlock depend on this order.
void QuadPositions(float width, float height, float out[12])
{
    float w = width / 2, h = height / 2;
    const float p[12] = {-w, h, 0, -w, -h, 0, w, -h, 0, w, h, 0};
    memcpy(out, p, sizeof p);
}

// Both flags start on. Kind 1 turns off the second, kind 2 the first and kind 3 both; any other
// kind leaves both on.
void ClearFacing(HMLSprite *s, int facingKind)
{
    s->faceCamera[0] = s->faceCamera[1] = 1;
    if (facingKind == 1 || facingKind == 3)
        s->faceCamera[1] = 0;
    if (facingKind == 2 || facingKind == 3)
        s->faceCamera[0] = 0;
}

// Finds or loads the sheet, checks that the frame lies inside it, and only then changes the
// sprite. missingLine serves just to tell the two public callers apart in the fatal error for a
// null argument.
bool SetSpriteTexture(HMLSprite *sprite, const char *name, uint32_t colourKey, int frameWidth, int frameHeight,
                      unsigned frame, int missingLine)
{
    if (!sprite || !name)
        FatalError("0", "vostGEO", missingLine);
    int id = TEXTURE_INVALID_ID;
    texRecord *found = nullptr;
    // A texture already known by this name is shared by taking another reference. colourKey is
    // used only when the texture has to be loaded, first as a resource and then as a file.
    if (texFindByName(name, &found)) {
        id = found->textureId;
        texAddRef(id);
    } else if (!texLoadResource(name, colourKey, &id) && !texLoadFile(name, colourKey, &id)) {
        FatalError("sprite texture missing from the archive demo.HRF and the game folder (or not a readable image):",
                   name, 0);
    }
    int tw = 0, th = 0;
    texGetSize(id, &tw, &th);
    // a frame inside the sheet: its size above 0 and no larger than the
    // sheet, its number below the sheet's cell count
    int columns = frameWidth > 0 ? tw / frameWidth : 0;
    int rows = frameHeight > 0 ? th / frameHeight : 0;
    // A 256 x 128 sheet with 64 x 64 frames has 4 columns and 2 rows, so frames 0 to 7 pass and 8
    // is refused. A frame larger than the sheet divides to 0 and is refused too.
    if (columns <= 0 || rows <= 0 || frame >= (unsigned)(columns * rows)) {
        texRelease(id);
        FatalError("0", "vostGEO", 869);
    }
    // The old texture is let go only after the new one is held. If both are the same texture, its
    // reference count therefore cannot reach zero in between.
    if (sprite->textureId != TEXTURE_INVALID_ID)
        texRelease(sprite->textureId);
    sprite->textureId = id;
    sprite->frame = frame;
    // The frame size is kept as a fraction of the sheet: 64 of 256 pixels gives 0.25. The stale
    // mark records that the texture coordinates in the sprite's buffer still belong to the former
    // frame.
    sprite->frameWidth = (float)frameWidth / (float)tw;
    sprite->frameHeight = (float)frameHeight / (float)th;
    sprite->uvsStale = 1;
    return true;
}

} // namespace

// Overwrites every id without releasing it, so the block must not own buffers when this is called.
// UNINITED is the mark that ReleaseId tests for.
void HML_InitBlock(HMLBlock *block)
{
    memset(block, 0, sizeof *block);
    block->kind = -1;
    block->positions = block->indices = block->normals = block->colours = UNINITED;
    for (int &id : block->uvVB)
        id = UNINITED;
    block->interleaved = block->character = block->shadow = UNINITED;
    block->declKind = -1;
    block->renderMode = -1;
}

// Set the kind before adding buffers: each setter reads it to choose usage and pool, and a later
// change does not affect buffers already made.
bool HML_SetBlockKind(HMLBlock *block, int kind)
{
    if (!block || kind < 1 || kind > 6)
        return false;
    block->kind = kind;
    return true;
}

// Comes before the normals and texture coordinates, because it sets the vertexCount that their
// counts must equal. Null positions give a buffer of zeros.
bool HML_SetBlockPositions(HMLBlock *block, const float *positions, int count)
{
    if (!block || !MakeVertexBuffer(block->kind, count, 12, positions, "Block XYZ VB", &block->positions))
        return false;
    block->vertexCount = count;
    return true;
}

// Joins an index buffer to an existing geometry record instead of making a new id. block->indices
// then holds the same id as that record, normally the positions, and must not be released
// separately. The count must be a multiple of 3, since the indices form a triangle list.
bool HML_SetBlockIndices(HMLBlock *block, const uint16_t *indices, int count, int geometryId)
{
    if (!block || !indices || count <= 0 || count > MAX_BLOCK_ELEMENTS || count % 3 != 0)
        return false;
    // every index inside the vertices of the record it joins
    uint32_t capacity = geoVertexCapacity(geometryId);
    // The check runs before any buffer is made, so a refusal leaves the block unchanged. A record
    // of 4 vertices accepts indices 0 to 3.
    for (int i = 0; i < count; i++)
        if (indices[i] >= capacity)
            return false;
    // the kind's usage, always the pool of kind 0
    DWORD usage, unusedUsage;
    D3DPOOL pool, unusedPool;
    KindUsage(block->kind, &usage, &unusedPool);
    KindUsage(0, &unusedUsage, &pool);
    IDirect3DIndexBuffer9 *ib = MakeIndexBuffer(usage, pool, indices, count);
    if (!ib)
        return false;
    // Until the record has accepted the buffer it still belongs to this function, which must
    // release it on failure.
    if (!geoHashAdd(ib, geometryId)) {
        ib->Release();
        return false;
    }
    block->indices = geometryId;
    block->triangleCount = count / 3;
    return true;
}

// Needs exactly one normal of three floats per vertex, so the positions must be set first. Null
// normals give zeros.
bool HML_SetBlockNormals(HMLBlock *block, const float *normals, int count)
{
    if (!block || count != block->vertexCount)
        return false;
    return MakeVertexBuffer(block->kind, count, 12, normals, "GFXNode norm VB", &block->normals);
}

// Each vertex takes two floats, 8 bytes. As with the normals, the count must match the positions
// already set.
bool HML_SetBlockUVs(HMLBlock *block, const float *coordinates, int slot, int count)
{
    if (!block || slot < 0 || slot >= HML_UV_SLOTS || count != block->vertexCount)
        return false;
    return MakeVertexBuffer(block->kind, count, 8, coordinates, "GFXNode uv VB", &block->uvVB[slot]);
}

// Alpha comes first in the parameters but last in the colour structures. The colour serves as both
// diffuse and ambient, while the specular part is the same for every block.
bool HML_SetBlockMaterial(HMLBlock *block, float alpha, float red, float green, float blue)
{
    if (!block)
        return false;
    D3DMATERIAL9 &m = block->material;
    m.Diffuse = {red, green, blue, alpha};
    m.Ambient = {red, green, blue, alpha};
    m.Specular = {0.09f, 0.09f, 0.07f, 0.1f};
    m.Emissive = {0, 0, 0, 0};
    m.Power = 7.0f;
    return true;
}

// Makes a registered buffer without filling it; HML_CreateBoneIndexBuffer later writes each part
// into its own range. When gfxBlendMatricesShort is set the buffer is marked for software vertex
// processing, as the index buffers of the parts are.
static bool SharedBuffer(int count, uint32_t stride, const char *name, int *outId)
{
    if (count <= 0 || count > MAX_BLOCK_ELEMENTS || !outId)
        return false;
    IDirect3DVertexBuffer9 *vb = nullptr;
    DWORD usage = gfxBlendMatricesShort ? (DWORD)D3DUSAGE_SOFTWAREPROCESSING : 0u;
    if (D3D_FAILED(gfxCreateVertexBuffer((uint32_t)count * stride, usage, 0, D3DPOOL_SYSTEMMEM, &vb)) || !vb)
        return false;
    return geoAddVertexBuffer(vb, stride, name, outId);
}

bool HML_CreateCharacterBuffer(int count, int *outId)
{
    return SharedBuffer(count, sizeof(HMLCharacterVertex), "Block Character VB", outId);
}

// Shadow vertices carry only position and blend values. A part is written at the same baseVertex
// here as in the character buffer, so both buffers need room for the same range.
bool HML_CreateShadowBuffer(int count, int *outId)
{
    return SharedBuffer(count, sizeof(HMLShadowVertex), "Block Shadow VB", outId);
}

// Texture coordinates and blend values may differ by up to 1e-7. Such a comparison does not chain:
// a may equal b and b equal c while a differs from c, so the result of welding depends on the
// order in which vertices are compared.
bool HML_VertexEqual(const HMLSourceVertex *a, const HMLSourceVertex *b)
{
    if (!vec4Equal(a->position, b->position) || !vec4Equal(a->normal, b->normal))
        return false;
    const float x[5] = {a->u, a->v, a->blend[0], a->blend[1], a->blend[2]};
    const float y[5] = {b->u, b->v, b->blend[0], b->blend[1], b->blend[2]};
    for (int i = 0; i < 5; i++)
        if (std::fabs(x[i] - y[i]) > 1e-7f)
            return false;
    return true;
}

// The walk compares each vertex with the distinct ones found so far and
// takes the first that matches.  Distinct vertices are kept in cells of
// their rounded position so that only those near enough are compared; two
// positions within the tolerance lie in the same or neighbouring cells, and
// the lowest matching number is the walk's first match.  A vertex with a
// coordinate that is not finite compares unlike any cell (a NaN difference
// passes the tolerance test), so such vertices are compared with all.
int HML_WeldVertices(const HMLSourceVertex *vertices, int vertexCount, uint16_t *indexArray,
                     HMLSourceVertex *outDistinct)
{
    const double cell = 1.0 / 1024;
    auto cellOf = [cell](float v) {
        // Rounds down and not towards zero: 0.0001 falls in cell 0 and -0.0001 in cell -1, which
        // are neighbours. The clamp keeps huge coordinates within the range of int64_t, with room
        // for the neighbour steps of one.
        double c = std::floor((double)v / cell);
        return (int64_t)(c < -4e18 ? -4e18 : c > 4e18 ? 4e18 : c);
    };
    // Different cells may share a key. That costs only extra comparisons, because each candidate
    // still has to pass HML_VertexEqual.
    auto key = [](int64_t x, int64_t y, int64_t z) {
        uint64_t h = (uint64_t)x * 0x9E3779B97F4A7C15ull;
        h ^= (uint64_t)y * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= (uint64_t)z * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        return h;
    };
    auto finite = [](const HMLSourceVertex &v) {
        return std::isfinite(v.position[0]) && std::isfinite(v.position[1]) && std::isfinite(v.position[2]) &&
               std::isfinite(v.position[3]);
    };
    std::vector<int> distinct;              // source numbers of the distinct vertices
    std::vector<int> unbucketed;            // distinct numbers of non-finite ones
    std::unordered_map<uint64_t, std::vector<int>> cells;
    distinct.reserve((size_t)vertexCount);
    for (int i = 0; i < vertexCount; i++) {
        const HMLSourceVertex &v = vertices[i];
        int match = -1;
        // Keeps the lowest matching number whatever order the cells are visited in. Candidates
        // that could not improve on the present match are skipped without a comparison.
        auto consider = [&](int d) {
            if ((match < 0 || d < match) && HML_VertexEqual(&vertices[distinct[(size_t)d]], &v))
                match = d;
        };
        bool isFinite = finite(v);
        int64_t cx = 0, cy = 0, cz = 0;
        if (isFinite) {
            cx = cellOf(v.position[0]), cy = cellOf(v.position[1]), cz = cellOf(v.position[2]);
            // Looks through the vertex's own cell and its 26 neighbours, since two nearly equal
            // positions can lie on either side of a cell border.
            for (int dx = -1; dx <= 1; dx++)
                for (int dy = -1; dy <= 1; dy++)
                    for (int dz = -1; dz <= 1; dz++) {
                        auto it = cells.find(key(cx + dx, cy + dy, cz + dz));
                        if (it != cells.end())
                            for (int d : it->second)
                                consider(d);
                    }
            for (int d : unbucketed)
                consider(d);
        } else {
            // The numbers are tried in rising order, so the first match is also the lowest and the
            // loop can stop there.
            for (size_t d = 0; d < distinct.size() && match < 0; d++)
                consider((int)d);
        }
        // A vertex without a match gets the next number, so distinct vertices are numbered by
        // first appearance. Sources A, B, A, C give indices 0, 1, 0, 2 and a result of 3.
        if (match < 0) {
            match = (int)distinct.size();
            distinct.push_back(i);
            if (isFinite) {
                std::vector<int> &c = cells[key(cx, cy, cz)];
                if (c.empty() || c.back() != match)
                    c.push_back(match);
            } else {
                unbucketed.push_back(match);
            }
        }
        if (indexArray)
            indexArray[i] = (uint16_t)match;   // the caller refuses more than 65535
    }
    // The output needs room for vertexCount entries, because in the worst case no two vertices
    // match.
    if (outDistinct)
        for (size_t d = 0; d < distinct.size(); d++)
            outDistinct[d] = vertices[distinct[d]];
    return (int)distinct.size();
}

// Welds one part's triangle list, makes its index buffer and copies the distinct vertices into the
// shared character and shadow buffers from baseVertex on. The indices start at 0 for each part, so
// drawing has to add the part's baseVertex. indexArray is only written to, and receives the welded
// indices.
bool HML_CreateBoneIndexBuffer(HMLBlock *block, HMLCharacterPart *characterPart, const HMLSourceVertex *vertices,
                               int vertexCount, uint16_t *indexArray, int indexCount, int characterBufferId,
                               int shadowBufferId, int baseVertex)
{
    // the counts the model data gives must agree before anything is written
    if (!block || !characterPart || !vertices || !indexArray || vertexCount <= 0 ||
        vertexCount > MAX_BLOCK_ELEMENTS || vertexCount % 3 != 0 || indexCount != vertexCount || baseVertex < 0) {
        debugPrint("HML_CreateBoneIndexBuffer: %d vertices and %d indices refused\n", vertexCount, indexCount);
        return false;
    }
    // Welding goes into temporary arrays so that a refusal below leaves the caller's indexArray
    // untouched.
    std::vector<HMLSourceVertex> distinct((size_t)vertexCount);
    std::vector<uint16_t> welded((size_t)vertexCount);
    int count = HML_WeldVertices(vertices, vertexCount, welded.data(), distinct.data());
    // With 65535 distinct vertices the highest index is 65534, which fits in 16 bits.
    if (count > 65535) {
        debugPrint("HML_CreateBoneIndexBuffer: %d distinct vertices (65535 at most)\n", count);
        return false;
    }
    // The sums are made in 64 bits so they cannot wrap. With a baseVertex of 900 and a capacity of
    // 1000, 100 vertices fit and 101 are refused.
    if ((uint64_t)baseVertex + (uint64_t)count > geoVertexCapacity(characterBufferId) ||
        (uint64_t)baseVertex + (uint64_t)count > geoVertexCapacity(shadowBufferId)) {
        debugPrint("HML_CreateBoneIndexBuffer: vertices %d + %d beyond the shared buffers\n", baseVertex, count);
        return false;
    }
    memcpy(indexArray, welded.data(), (size_t)vertexCount * 2);
    DWORD usage;
    D3DPOOL pool;
    KindUsage(block->kind, &usage, &pool);
    if (gfxBlendMatricesShort)
        usage |= D3DUSAGE_SOFTWAREPROCESSING;
    IDirect3DIndexBuffer9 *ib = MakeIndexBuffer(usage, pool, indexArray, indexCount);
    if (!ib)
        return false;
    char name[32];
    snprintf(name, sizeof name, "Bone Index Buffer %d", boneIndexBuffers++);
    int ibId;
    geoAddIndexBuffer(ib, name, &ibId);
    // The index buffer belongs to the part, while the block only refers to the shared vertex
    // buffers.
    characterPart->indexBuffer = ibId;
    block->character = characterBufferId;
    block->shadow = shadowBufferId;
    block->positions = GEO_CHARACTER_POSITIONS;
    HMLCharacterVertex *cv = (HMLCharacterVertex *)geoLock(characterBufferId);
    if (!cv)
        FatalError("0", "vostLOADER", 1555);
    for (int i = 0; i < count; i++) {
        const HMLSourceVertex &s = distinct[(size_t)i];
        cv[baseVertex + i] = {s.position[0], s.position[1], s.position[2], {s.blend[0], s.blend[1], s.blend[2]},
                              s.normal[0],   s.normal[1],   s.normal[2],   s.u, s.v};
    }
    geoUnlock(characterBufferId);
    // The same vertices go to the same places as in the character buffer, so one index buffer and
    // one baseVertex fit both.
    HMLShadowVertex *sv = (HMLShadowVertex *)geoLock(shadowBufferId);
    if (!sv)
        FatalError("0", "vostLOADER", 1579);
    for (int i = 0; i < count; i++) {
        const HMLSourceVertex &s = distinct[(size_t)i];
        sv[baseVertex + i] = {s.position[0], s.position[1], s.position[2], {s.blend[0], s.blend[1], s.blend[2]}};
    }
    geoUnlock(shadowBufferId);
    characterPart->baseVertex = baseVertex;
    // Vertices are counted after welding but triangles from the source list: 6 source vertices
    // that form a quad with two shared corners give 4 vertices and 2 triangles.
    block->vertexCount = count;
    block->triangleCount = vertexCount / 3;
    characterPart->vertexCount = count;
    characterPart->triangleCount = vertexCount / 3;
    return true;
}

// Releases the sprite's buffers and texture, frees its memory and clears the caller's pointer, so
// a repeated call does nothing. The indices need no release of their own because they are joined
// to the positions record.
void HML_FreeBlock(HMLSprite **sprite)
{
    if (!sprite || !*sprite)
        return;
    HMLSprite *s = *sprite;
    ReleaseId(&s->block.positions);
    ReleaseId(&s->block.normals);
    ReleaseId(&s->block.colours);
    ReleaseId(&s->block.uvVB[0]);
    // The texture is released only while the texture table exists and the entry still has
    // references, so a sprite can be freed after its texture has already gone.
    if (s->textureId != TEXTURE_INVALID_ID && texAllocated && s->textureId < texAllocated &&
        texGet(s->textureId)->references > 0)
        texRelease(s->textureId);
    gfxFree(s);
    *sprite = nullptr;
}

// Builds a textured rectangle centred on the origin. The block is initialised first, so any ids it
// held are lost; pass one that owns no buffers. On failure the buffers made so far are released.
bool geoCreateQuadBlock(HMLBlock *block, float width, float height)
{
    if (!block)
        return false;
    HML_InitBlock(block);
    block->kind = 2;
    float positions[12];
    QuadPositions(width, height, positions);
    // Two triangles share the edge between corners 3 and 1. With x to the right and y up, both run
    // clockwise.
    static const uint16_t indices[6] = {0, 3, 1, 3, 2, 1};
    static const float normals[12] = {-0.25f, 0.25f, 1, -0.25f, -0.25f, 1, 0.25f, -0.25f, 1, 0.25f, 0.25f, 1};
    static const float uvs[8] = {0, 0, 0, 1, 1, 1, 1, 0};
    // The order matters: the indices need the id the positions have just been given, and the
    // normals and texture coordinates are checked against the vertex count set with them. The
    // first failure skips the rest.
    bool ok = HML_SetBlockPositions(block, positions, 4) &&
              HML_SetBlockIndices(block, indices, 6, block->positions) && HML_SetBlockNormals(block, normals, 4) &&
              HML_SetBlockUVs(block, uvs, 0, 4);
    // The state block is recorded when first needed and shared by later quads. The table entry is
    // filled only if it is empty, so one already there stays.
    if (ok && !gfxRecordedStates[GFX_MODE_TEXTURE_ALPHA])
        ok = gfxRecordStateTextureAlpha(&gfxRecordedStates[GFX_MODE_TEXTURE_ALPHA]);
    if (ok && !gfxStateBlockTable[GFX_MODE_TEXTURE_ALPHA])
        gfxStateBlockTable[GFX_MODE_TEXTURE_ALPHA] = gfxRecordedStates[GFX_MODE_TEXTURE_ALPHA];
    if (!ok) {
        ReleaseId(&block->positions);
        ReleaseId(&block->normals);
        ReleaseId(&block->uvVB[0]);
        // Only cleared, because this id is that of the positions record released above.
        block->indices = UNINITED;
        return false;
    }
    block->colours = UNINITED;
    block->triangleCount = 2;
    block->vertexCount = 4;
    block->renderMode = GFX_MODE_TEXTURE_ALPHA;
    gfxGetVertexDecl(&block->declKind, 0);
    HML_SetBlockMaterial(block, 1, 1, 1, 1);
    return true;
}

// Overwrites the four corners in place, 48 bytes. Normals, indices and texture coordinates do not
// depend on the size and stay as they are.
bool geoSetSpriteSize(HMLSprite *sprite, float width, float height)
{
    float positions[12];
    QuadPositions(width, height, positions);
    void *p = geoLock(sprite->block.positions);
    if (!p)
        FatalError("0", "vostGEO", 883);
    memcpy(p, positions, sizeof positions);
    geoUnlock(sprite->block.positions);
    return true;
}

bool geoSetSpriteTexture(HMLSprite *sprite, const char *name, uint32_t colourKey, int frameWidth, int frameHeight,
                         unsigned frame)
{
    return SetSpriteTexture(sprite, name, colourKey, frameWidth, frameHeight, frame, 847);
}

// Works like geoSetSpriteTexture; only the number passed to FatalError for a null sprite or name
// differs.
bool geoSetSpriteTextureOrFail(HMLSprite *sprite, const char *name, uint32_t colourKey, int frameWidth,
                               int frameHeight, unsigned frame)
{
    return SetSpriteTexture(sprite, name, colourKey, frameWidth, frameHeight, frame, 913);
}

// Makes a sprite with one reference, an identity matrix and no texture yet. A null name becomes an
// empty one, and a long name is cut to fit. Returns null if memory or the quad cannot be had.
HMLSprite *HML_CreateBlockNode(const char *name, float width, float height, int facingKind)
{
    HMLSprite *s = (HMLSprite *)gfxAlloc(sizeof(HMLSprite));
    if (!s)
        return nullptr;
    memset(s, 0, sizeof *s);
    snprintf(s->name, sizeof s->name, "%s", name ? name : "");
    s->references = 1;
    s->textureId = TEXTURE_INVALID_ID;
    s->renderPass = 0;
    ClearFacing(s, facingKind);
    // A failed quad has already released its own buffers, so only the sprite's memory is left to
    // free.
    if (!geoCreateQuadBlock(&s->block, width, height)) {
        gfxFree(s);
        return nullptr;
    }
    matIdentity(&s->matrix);
    // A frame of 1 x 1 covers the whole texture, which agrees with the 0 to 1 coordinates the quad
    // starts with.
    s->frameWidth = s->frameHeight = 1;
    return s;
}

// Builds a complete sprite from a description, and treats a null description or any failed step as
// fatal instead of returning null.
HMLSprite *HML_CreateNodeFromMesh(const HMLSpriteDesc *d)
{
    HMLSprite *s = d ? HML_CreateBlockNode(d->name, d->width, d->height, d->facingKind) : nullptr;
    if (!s)
        FatalError("0", "vostLOADER", 1149);
    if (!geoSetSpriteTexture(s, d->textureName, d->colourKey, d->frameWidth, d->frameHeight, d->frame))
        FatalError("0", "vostLOADER", 1153);
    // Must follow the texture, which sets the frame number and frame fractions. The stale mark is
    // cleared below once the coordinates have been brought up to date.
    if (!renderUpdateSpriteUVs(s))
        FatalError("0", "vostLOADER", 1157);
    s->animated = 1;
    s->uvsStale = 0;
    return s;
}

// Turns an existing sprite into the one described, reusing its buffers and keeping its matrix and
// reference count. A null argument returns false, but a texture that cannot be found or loaded is
// still fatal.
bool HML_FillNodeFromMesh(HMLSprite *sprite, const HMLSpriteDesc *d)
{
    if (!sprite || !d)
        return false;
    snprintf(sprite->name, sizeof sprite->name, "%s", d->name);
    ClearFacing(sprite, d->facingKind);
    geoSetSpriteSize(sprite, d->width, d->height);
    geoSetSpriteTextureOrFail(sprite, d->textureName, d->colourKey, d->frameWidth, d->frameHeight, d->frame);
    return renderUpdateSpriteUVs(sprite);
}
