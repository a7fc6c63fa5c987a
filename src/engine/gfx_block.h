// Geometry blocks: the drawable part of every model node and sprite (the
// geometry ids of its streams and indices, counts, declaration, render
// mode, material), filled from arrays; the shared welded character and
// shadow buffers of skinned characters; camera-facing sprites showing one
// frame of a sheet.
#pragma once
#include <cstdint>

#include "engine/gfx_geometry.h"
#include "engine/gfx_math.h"
#include "platform/plat_gfx.h"

enum { HML_UV_SLOTS = 8 };

struct HMLBlock {
    int kind;                // -1 at creation; 1 ... 6 choose usage and pool
    int positions;           // geometry ids, UNINITED for none
    int indices;             // the positions' record
    int normals;
    int colours;
    int uvVB[HML_UV_SLOTS];
    int interleaved;
    int character;
    int shadow;
    int declKind;
    int renderMode;
    int vertexCount;
    int triangleCount;
    int lineCount;
    D3DMATERIAL9 material;
};

// The skinned part of a node (filled by the office world and the writer
// of the bone index buffer).
struct HMLCharacterPart {
    int number;              // -1: not a character part
    int indexBuffer;         // geometry id, UNINITED at creation
    int baseVertex;
    int bones[4];            // bone-matrix table entries, -1 unused
    int vertexCount;
    int triangleCount;
};

struct HMLSprite {
    char name[52];
    int references;
    int textureId;
    HMLBlock block;
    int renderPass;
    uint8_t faceCamera[2];   // the sprite faces the camera when either is set
    uint8_t animated;
    uint8_t uvsStale;
    unsigned frame;
    float frameWidth, frameHeight;   // fractions of the texture
    gfxMatrix matrix;
};

struct HMLSpriteDesc {
    char name[52];
    int facingKind;          // 1 and 2 each clear one face-camera byte, 3 both
    char textureName[52];
    uint32_t colourKey;
    float width, height;
    int frameWidth, frameHeight;   // pixels
    unsigned frame;
};

#pragma pack(push, 1)
struct HMLCharacterVertex {
    float x, y, z;
    float blend[3];
    float nx, ny, nz;
    float u, v;
};
struct HMLShadowVertex {
    float x, y, z;
    float blend[3];
};
// The office world's vertex of a skinned part before welding.
struct HMLSourceVertex {
    float position[4];
    float normal[4];
    float u, v;
    float blend[3];
};
#pragma pack(pop)
static_assert(sizeof(HMLCharacterVertex) == 44, "character vertex of 44 bytes");
static_assert(sizeof(HMLShadowVertex) == 24, "shadow vertex of 24 bytes");
static_assert(sizeof(HMLSourceVertex) == 52, "source vertex of 52 bytes");

// A block with nothing in it (kind -1, every id UNINITED).
void HML_InitBlock(HMLBlock *block);
bool HML_SetBlockKind(HMLBlock *block, int kind);
bool HML_SetBlockPositions(HMLBlock *block, const float *positions, int count);
bool HML_SetBlockIndices(HMLBlock *block, const uint16_t *indices, int count, int geometryId);
bool HML_SetBlockNormals(HMLBlock *block, const float *normals, int count);
bool HML_SetBlockUVs(HMLBlock *block, const float *coordinates, int slot, int count);
bool HML_SetBlockMaterial(HMLBlock *block, float alpha, float red, float green, float blue);
bool HML_CreateCharacterBuffer(int count, int *outId);
bool HML_CreateShadowBuffer(int count, int *outId);
bool HML_VertexEqual(const HMLSourceVertex *a, const HMLSourceVertex *b);
// Welds the vertices into indexArray (one entry per vertex), returns the
// distinct count; the distinct vertices are written to outDistinct when
// given (room for vertexCount).
int HML_WeldVertices(const HMLSourceVertex *vertices, int vertexCount, uint16_t *indexArray,
                     HMLSourceVertex *outDistinct);
bool HML_CreateBoneIndexBuffer(HMLBlock *block, HMLCharacterPart *characterPart, const HMLSourceVertex *vertices,
                               int vertexCount, uint16_t *indexArray, int indexCount, int characterBufferId,
                               int shadowBufferId, int baseVertex);
void HML_FreeBlock(HMLSprite **sprite);

HMLSprite *HML_CreateBlockNode(const char *name, float width, float height, int facingKind);
HMLSprite *HML_CreateNodeFromMesh(const HMLSpriteDesc *description);
bool HML_FillNodeFromMesh(HMLSprite *sprite, const HMLSpriteDesc *description);
bool geoCreateQuadBlock(HMLBlock *block, float width, float height);
bool geoSetSpriteSize(HMLSprite *sprite, float width, float height);
bool geoSetSpriteTexture(HMLSprite *sprite, const char *name, uint32_t colourKey, int frameWidth, int frameHeight,
                         unsigned frame);
bool geoSetSpriteTextureOrFail(HMLSprite *sprite, const char *name, uint32_t colourKey, int frameWidth,
                               int frameHeight, unsigned frame);
