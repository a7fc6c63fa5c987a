// The geometry bank: every vertex and index buffer of the program, named by
// a geometry id (the index of its record), shared by reference count; a
// mesh's positions and its index buffer share one record.  Beside it the
// two matrix stacks through which model trees compose world matrices.
#pragma once
#include <cstdint>

#include "engine/gfx_math.h"
#include "platform/plat_gfx.h"

#define UNINITED (-1)
#define GEO_RELEASED_ID (-25)
// The positions id of a skinned character's block: its vertices live in the
// shared character buffer.  Drawing accepts it; add-ref and release skip it.
#define GEO_CHARACTER_POSITIONS (-3)

struct geoRecord {
    int id;                  // GEO_RELEASED_ID after release
    DWORD usage;             // of the vertex buffer, 0 without one
    char name[32];
    int references;
    int uses;                // stream sets and locks, statistics only
    uint32_t size;           // bytes of the vertex buffer
    uint32_t stride;
    IDirect3DVertexBuffer9 *vertexBuffer;
    IDirect3DIndexBuffer9 *indexBuffer;
};

extern int geoAllocated;
extern int geoLiveCount;
// Counts the banks made (geoBankInit): ids of an older bank are stale.
extern int geoBankGeneration;

bool geoBankInit();
bool geoBankFree();
bool geoBankReady();
// The record of an id inside the bank (none outside it).
geoRecord *geoGetRecord(int id);
bool geoAddVertexBuffer(IDirect3DVertexBuffer9 *buffer, uint32_t stride, const char *name, int *outId);
bool geoAddIndexBuffer(IDirect3DIndexBuffer9 *buffer, const char *name, int *outId);
bool geoHashAdd(IDirect3DIndexBuffer9 *buffer, int id);
IDirect3DVertexBuffer9 *geoGetVertexBuffer(int id);
IDirect3DIndexBuffer9 *geoGetIndexBuffer(int id);
bool geoRelease(int id);
void geoAddRef(int id);
bool geoSetStream(int id, uint32_t stream);
bool geoSetStreamAndIndices(int vertexId, int indexId, uint32_t stream);
void *geoLock(int id);
void *geoLockRead(int id);
bool geoUnlock(int id);
void *geoLockIndicesRead(int id);
bool geoUnlockIndices(int id);
// Vertices the record's buffer holds (size / stride; 0 without a buffer).
uint32_t geoVertexCapacity(int id);

enum { MATRIX_STACK_DEPTH = 256 };
struct matrixStack {
    gfxMatrix entries[MATRIX_STACK_DEPTH];
    int top;                 // -1 when empty
};
extern matrixStack gfxMatrixStacks[2];
extern matrixStack *gfxCurrentStack;

void stackInit();
bool stackReset(matrixStack *stack);
bool stackPush(const gfxMatrix *m);
bool stackPop();
// top = m x top
bool stackMultiply(const gfxMatrix *m);
bool stackTop(gfxMatrix *out);
// Entries on the current stack.
int stackDepth();
