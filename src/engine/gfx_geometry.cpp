// The geometry bank and the matrix stacks.
#include "engine/gfx_geometry.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "base/idstack.h"
#include "engine/gfx.h"
#include "base/fatal.h"

// The number of record slots, free and live together, and so the upper bound for a valid id. It
// has to match records.size(), so NewRecord, geoBankInit and geoBankFree change both.
int geoAllocated = 0;
int geoLiveCount = 0;
int geoBankGeneration = 0;
matrixStack gfxMatrixStacks[2];
matrixStack *gfxCurrentStack = nullptr;

namespace {

// Ids index this vector. Growing it in NewRecord can move the records, so a geoRecord pointer or
// reference must not be kept across an add.
std::vector<geoRecord> records;
IDStack *freeIds = nullptr;
// buffer address (the whole pointer) -> record id
std::unordered_map<const void *, int> byBuffer;

void Fatal(int line) { FatalError("0", "vostGEO", line); }

// Hands out a zeroed record without references; the caller sets the count to 1, fills the map and
// raises geoLiveCount. When the free stack is empty the bank first grows by a third, at least by
// one: 2003 records become 2003 + 667 = 2670.
int NewRecord()
{
    if (freeIds->count == 0) {
        int old = geoAllocated;
        int grow = old / 3 > 0 ? old / 3 : 1;
        IDStackGrow(freeIds, grow);
        // Pushed from the highest down, so that the lowest new id is popped first.
        for (int id = old + grow - 1; id >= old; id--)
            IDStackPush(freeIds, id);
        records.resize(old + grow);
        for (int i = old; i < old + grow; i++)
            memset(&records[i], 0, sizeof(geoRecord));
        geoAllocated = old + grow;
    }
    int id = IDStackPop(freeIds);
    geoRecord &r = records[id];
    memset(&r, 0, sizeof r);
    r.id = id;
    return id;
}

geoRecord &Inside(int id, int line)
{
    if (id < 0 || id >= geoAllocated)
        Fatal(line);
    return records[id];
}

// A live record of the bank; a released one is a broken invariant too.
geoRecord &Live(int id, int line)
{
    geoRecord &r = Inside(id, line);
    // geoRelease leaves references at 0 and the id at GEO_RELEASED_ID, so a stale id is caught
    // here, but only until its slot is handed out again; from then on it names the new owner's
    // buffer.
    if (r.references <= 0 || r.id != id)
        FatalError("curr->references > 0", "vostGEO", line);
    return r;
}

void SetName(geoRecord &r, const char *name) { snprintf(r.name, sizeof r.name, "%s", name ? name : ""); }

} // namespace

bool geoBankInit()
{
    if (freeIds)
        geoBankFree();   // a second start-up without a release keeps no stale buffer
    geoBankGeneration++;
    records.assign(2003, geoRecord{});
    for (geoRecord &r : records)
        memset(&r, 0, sizeof r);
    geoAllocated = 2003;
    if (freeIds)
        IDStackDestroy(freeIds);
    freeIds = IDStackCreate(2003, "geometry free stack");
    for (int id = 2002; id >= 0; id--)
        IDStackPush(freeIds, id);
    byBuffer.clear();
    geoLiveCount = 0;
    return true;
}

bool geoBankFree()
{
    // Each buffer is released once whatever the record's count, because the bank holds a single
    // buffer reference however many users share the record.
    for (geoRecord &r : records) {
        if (r.references > 0) {
            if (r.vertexBuffer)
                r.vertexBuffer->Release();
            if (r.indexBuffer)
                r.indexBuffer->Release();
        }
        memset(&r, 0, sizeof r);
    }
    if (freeIds)
        IDStackDestroy(freeIds);
    freeIds = nullptr;
    byBuffer.clear();
    records.clear();
    geoAllocated = 0;
    geoLiveCount = 0;
    return true;
}

bool geoBankReady() { return freeIds != nullptr; }

geoRecord *geoGetRecord(int id) { return id >= 0 && id < geoAllocated ? &records[id] : nullptr; }

// Registers a buffer or, when its address is already known, adds a reference to the existing
// record and leaves that record's name and stride as they were. The buffer's own AddRef is not
// called: the bank takes over the caller's reference and gives it back with one Release when the
// last user is gone.
bool geoAddVertexBuffer(IDirect3DVertexBuffer9 *buffer, uint32_t stride, const char *name, int *outId)
{
    if (!buffer)
        Fatal(195);
    D3DVERTEXBUFFER_DESC desc;
    if (D3D_FAILED(buffer->GetDesc(&desc)))
        Fatal(200);
    auto it = byBuffer.find(buffer);
    if (it != byBuffer.end()) {
        records[it->second].references++;
        *outId = it->second;
        return true;
    }
    int id = NewRecord();
    geoRecord &r = records[id];
    SetName(r, name);
    r.usage = desc.Usage;
    r.size = desc.Size;
    r.stride = stride;
    r.references = 1;
    r.vertexBuffer = buffer;
    byBuffer[buffer] = id;
    geoLiveCount++;
    *outId = id;
    return true;
}

bool geoAddIndexBuffer(IDirect3DIndexBuffer9 *buffer, const char *name, int *outId)
{
    if (!buffer)
        Fatal(240);
    auto it = byBuffer.find(buffer);
    if (it != byBuffer.end()) {
        records[it->second].references++;
        *outId = it->second;
        return true;
    }
    // An index-only record keeps usage, size and stride at 0, so geoVertexCapacity answers 0 for
    // it.
    int id = NewRecord();
    geoRecord &r = records[id];
    SetName(r, name);
    r.references = 1;
    r.indexBuffer = buffer;
    byBuffer[buffer] = id;
    geoLiveCount++;
    *outId = id;
    return true;
}

// Attaches an index buffer to a record that already exists, so one id and one count cover both
// buffers; neither references nor geoLiveCount changes.
bool geoHashAdd(IDirect3DIndexBuffer9 *buffer, int id)
{
    if (id < 0 || id >= geoAllocated)
        return false;
    if (!buffer)
        Fatal(306);
    auto known = byBuffer.find(buffer);
    if (known != byBuffer.end() && known->second != id)
        Fatal(306);   // one buffer in two records would be released twice
    geoRecord &r = records[id];
    if (r.indexBuffer && r.indexBuffer != buffer) {
        // a record holds one index buffer: the one it had goes
        byBuffer.erase(r.indexBuffer);
        r.indexBuffer->Release();
    }
    r.indexBuffer = buffer;
    byBuffer[buffer] = id;
    return true;
}

IDirect3DVertexBuffer9 *geoGetVertexBuffer(int id)
{
    geoRecord *r = geoGetRecord(id);
    return r && r->references > 0 ? r->vertexBuffer : nullptr;
}

IDirect3DIndexBuffer9 *geoGetIndexBuffer(int id)
{
    geoRecord *r = geoGetRecord(id);
    return r && r->references > 0 ? r->indexBuffer : nullptr;
}

// Gives back one reference and returns true only when it was the last: with a count of 2, the
// first call returns false and the second true. The character id has to be turned away before
// Live, where -3 would be fatal as an id outside the bank.
bool geoRelease(int id)
{
    if (id == GEO_CHARACTER_POSITIONS)
        return false;
    geoRecord &r = Live(id, 372);
    if (--r.references > 0)
        return false;
    if (r.vertexBuffer) {
        // The address must leave the map, since a later buffer may be created at the same address
        // and would be taken for this record.
        byBuffer.erase(r.vertexBuffer);
        r.vertexBuffer->Release();
    }
    if (r.indexBuffer) {
        byBuffer.erase(r.indexBuffer);
        r.indexBuffer->Release();
    }
    r.vertexBuffer = nullptr;
    r.indexBuffer = nullptr;
    r.id = GEO_RELEASED_ID;
    IDStackPush(freeIds, id);
    geoLiveCount--;
    return true;
}

void geoAddRef(int id)
{
    if (id == GEO_CHARACTER_POSITIONS)
        return;
    Live(id, 747).references++;
}

bool geoSetStream(int id, uint32_t stream)
{
    geoRecord &r = Live(id, 547);
    if (D3D_FAILED(gfxSetStreamSource(stream, r.vertexBuffer, r.stride)))
        Fatal(551);
    r.uses++;
    return true;
}

bool geoSetStreamAndIndices(int vertexId, int indexId, uint32_t stream)
{
    geoRecord &r = Live(vertexId, 567);
    if (D3D_FAILED(gfxSetStreamSource(stream, r.vertexBuffer, r.stride)))
        Fatal(571);
    r.uses++;
    // When one record holds both buffers it serves twice here, and its use is counted once.
    geoRecord &ir = vertexId == indexId ? r : Live(indexId, 589);
    if (!ir.indexBuffer)
        Fatal(vertexId == indexId ? 579 : 589);
    if (D3D_FAILED(gfxSetIndices(ir.indexBuffer)))
        Fatal(vertexId == indexId ? 584 : 594);
    if (&ir != &r)
        ir.uses++;
    gfxFrameStats.vertexBytes += (float)ir.indexBuffer->desc.Size;
    return true;
}

void *geoLock(int id)
{
    geoRecord &r = Live(id, 638);
    if (!r.vertexBuffer)
        return nullptr;
    void *p = nullptr;
    // Discard is allowed on dynamic buffers only and drops the old contents, so the caller must
    // rewrite everything it will draw; other buffers are locked without flags and keep theirs.
    DWORD flags = (r.usage & D3DUSAGE_DYNAMIC) ? (DWORD)D3DLOCK_DISCARD : 0u;
    if (D3D_FAILED(r.vertexBuffer->Lock(0, 0, &p, flags)))
        return nullptr;
    r.uses++;
    gfxFrameStats.bufferFills++;
    return p;
}

void *geoLockRead(int id)
{
    geoRecord &r = Live(id, 610);
    if (r.usage & D3DUSAGE_WRITEONLY)
        Fatal(615);
    if (!r.vertexBuffer)
        return nullptr;
    void *p = nullptr;
    if (D3D_FAILED(r.vertexBuffer->Lock(0, 0, &p, D3DLOCK_READONLY)))
        return nullptr;
    r.uses++;
    gfxFrameStats.readLocks++;
    return p;
}

bool geoUnlock(int id)
{
    geoRecord &r = Live(id, 655);
    return r.vertexBuffer && D3D_SUCCEEDED(r.vertexBuffer->Unlock());
}

void *geoLockIndicesRead(int id)
{
    geoRecord &r = Live(id, 680);
    if (!r.indexBuffer)
        return nullptr;
    // The record's usage field describes the vertex buffer, so the flag is read from the index
    // buffer itself.
    if (r.indexBuffer->desc.Usage & D3DUSAGE_WRITEONLY)
        Fatal(685);
    void *p = nullptr;
    if (D3D_FAILED(r.indexBuffer->Lock(0, 0, &p, D3DLOCK_READONLY)))
        return nullptr;
    r.uses++;
    gfxFrameStats.readLocks++;
    return p;
}

bool geoUnlockIndices(int id)
{
    geoRecord &r = Live(id, 700);
    return r.indexBuffer && D3D_SUCCEEDED(r.indexBuffer->Unlock());
}

uint32_t geoVertexCapacity(int id)
{
    geoRecord *r = geoGetRecord(id);
    // A stride of 0 is caught before the division. With a stride of 32, 9600 bytes give 300
    // vertices.
    if (!r || r->references <= 0 || !r->vertexBuffer || !r->stride)
        return 0;
    return r->size / r->stride;
}

// ---- matrix stacks ----
void stackInit()
{
    gfxMatrixStacks[0].top = -1;
    gfxMatrixStacks[1].top = -1;
    gfxCurrentStack = &gfxMatrixStacks[0];
}

bool stackReset(matrixStack *stack)
{
    if (stack != &gfxMatrixStacks[0] && stack != &gfxMatrixStacks[1])
        FatalError("0", "vostSTACK", 40);
    stack->top = -1;
    return true;
}

static matrixStack &Current(int line)
{
    if (!gfxCurrentStack)
        FatalError("0", "vostSTACK", line);
    return *gfxCurrentStack;
}

// The new matrix goes on the left, so with row vectors it acts before what the stack already
// holds, as a child's local matrix must before its parent's. The top is overwritten: push a copy
// first if the parent is needed again.
bool stackMultiply(const gfxMatrix *m)
{
    matrixStack &s = Current(64);
    if (s.top < 0)
        FatalError("0", "vostSTACK", 66);
    matMultiply(m, &s.entries[s.top], &s.entries[s.top]);
    return true;
}

// Stores the matrix as given, without combining it with the entry below. The last valid top is
// 255, so a 257th entry is fatal.
bool stackPush(const gfxMatrix *m)
{
    matrixStack &s = Current(78);
    if (s.top + 1 >= MATRIX_STACK_DEPTH)
        FatalError("0", "vostSTACK", 82);
    s.entries[++s.top] = *m;
    return true;
}

bool stackPop()
{
    matrixStack &s = Current(93);
    if (s.top < 0)
        FatalError("0", "vostSTACK", 97);
    s.top--;
    return true;
}

// An empty stack is an ordinary answer here, false with out untouched, while stackPop and
// stackMultiply treat it as fatal.
bool stackTop(gfxMatrix *out)
{
    matrixStack &s = Current(105);
    if (s.top < 0)
        return false;
    *out = s.entries[s.top];
    return true;
}

int stackDepth() { return gfxCurrentStack ? gfxCurrentStack->top + 1 : 0; }
