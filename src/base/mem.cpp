// Memory pools (source name "mem").  Blocks of a pool form a doubly linked
// list in allocation order: first is the oldest, last the newest.
#include "base/mem.h"

#include <cstdlib>
#include <cstring>

#include "base/check.h"

// Hands out heap blocks that carry a header just before the data, so a data address alone is
// enough to find a block's pool and neighbours. memInit must come first: it makes the pool table
// and the default pool, and pool ids are indices into that table. Allocating, resizing and freeing
// keep the pool's list, byte total and block count in step; destroying a pool or shutting down
// frees whatever is still linked. The header has the strictest standard alignment, so the data
// after it suits ordinary types too.
struct alignas(std::max_align_t) MemBlockHeader {
    int32_t poolId;
    int32_t size;
    MemBlockHeader *next;   // newer neighbour
    MemBlockHeader *prev;   // older neighbour
};

MemPool *_hmMemPools = nullptr;
int32_t _hmMemMaxPools = 0;
bool _hmMemInited = false;
int32_t _hmMemDefaultPool = HM_MEM_INVALID_POOL_ID;

static const char *MEM = "mem";

static MemBlockHeader *HeaderOf(void *address)
{
    return reinterpret_cast<MemBlockHeader *>(static_cast<char *>(address) - sizeof(MemBlockHeader));
}

static void *DataOf(MemBlockHeader *header)
{
    return reinterpret_cast<char *>(header) + sizeof(MemBlockHeader);
}

static void ResetPoolRecord(MemPool *pool)
{
    memset(pool->name, 0, sizeof pool->name);
    pool->bytes = 0;
    pool->blocks = 0;
    pool->id = HM_MEM_INVALID_POOL_ID;
    pool->first = nullptr;
    pool->last = nullptr;
    pool->reserved = 0;
    pool->created = 0;
    pool->made = 0;
}

// The pools made so far (never 0 for a pool made).
static uint32_t poolsMade = 0;

MemPool *memGetPool(int32_t poolId)
{
    OV_CHECK(poolId >= 0, "poolId >= 0", MEM, 107);
    OV_CHECK(poolId < _hmMemMaxPools, "poolId < _hmMemMaxPools", MEM, 108);
    OV_CHECK(_hmMemPools[poolId].created, "_hmMemPools[poolId].created", MEM, 109);
    return &_hmMemPools[poolId];
}

void memInit(int32_t maxPools)
{
    OV_CHECK(maxPools >= 0, "maxPools >= 0", MEM, 120);
    OV_CHECK(maxPools < HM_MEM_MAX_POOLS, "maxPools < HM_MEM_MAX_POOLS", MEM, 124);
    // One record more than asked for, because the default pool takes one: memInit(10) makes ids 0
    // to 10 and leaves ten for callers.
    _hmMemPools = static_cast<MemPool *>(malloc(sizeof(MemPool) * (maxPools + 1)));
    OV_CHECK(_hmMemPools != nullptr, "_hmMemPools != NULL", MEM, 130);
    _hmMemMaxPools = maxPools + 1;
    // malloc leaves the records unset, and memCreatePool reads created to find a free one.
    for (int32_t i = 0; i < _hmMemMaxPools; i++)
        ResetPoolRecord(&_hmMemPools[i]);
    // Set before the default pool is made, since memCreatePool checks it.
    _hmMemInited = true;
    _hmMemDefaultPool = memCreatePool("DEFAULT POOL");
}

// Frees from newest to oldest and leaves first and last pointing at freed blocks, so both callers
// reset the record straight afterwards.
static void FreeAllBlocks(MemPool *pool)
{
    MemBlockHeader *block = pool->last;
    while (block) {
        // Read before the free, which takes the link with it.
        MemBlockHeader *older = block->prev;
        free(block);
        block = older;
    }
}

void memShutdown()
{
    OV_CHECK(_hmMemInited, "_hmMemInited", MEM, 145);
    OV_CHECK(_hmMemPools != nullptr, "_hmMemPools != NULL", MEM, 146);
    for (int32_t i = 0; i < _hmMemMaxPools; i++) {
        if (_hmMemPools[i].created) {
            FreeAllBlocks(&_hmMemPools[i]);
            ResetPoolRecord(&_hmMemPools[i]);
        }
    }
    free(_hmMemPools);
    _hmMemPools = nullptr;
    _hmMemMaxPools = 0;
    _hmMemInited = false;
    _hmMemDefaultPool = HM_MEM_INVALID_POOL_ID;
}

int32_t memCreatePool(const char *name)
{
    OV_CHECK(_hmMemInited, "_hmMemInited", MEM, 167);
    // The lowest free record wins, so a destroyed pool's id is given out again. The made number
    // tells the two pools apart: id 3 may come back, but with a higher number.
    for (int32_t i = 0; i < _hmMemMaxPools; i++) {
        MemPool *pool = &_hmMemPools[i];
        if (pool->created)
            continue;
        ResetPoolRecord(pool);
        strncpy(pool->name, name ? name : "", HM_MEM_NAME_SIZE);
        pool->name[HM_MEM_NAME_SIZE] = '\0';
        pool->id = i;
        pool->created = 1;
        pool->made = ++poolsMade;
        // Zero marks a record without a pool, so a counter that wraps round skips it.
        if (pool->made == 0)
            pool->made = ++poolsMade;
        return i;
    }
    return -1;
}

void memDestroyPool(int32_t poolId)
{
    OV_CHECK(_hmMemInited, "_hmMemInited", MEM, 199);
    OV_CHECK(poolId >= 0, "poolId >= 0", MEM, 107);
    OV_CHECK(poolId < _hmMemMaxPools, "poolId < _hmMemMaxPools", MEM, 108);
    MemPool *poolPtr = &_hmMemPools[poolId];
    OV_CHECK(poolPtr->id != HM_MEM_INVALID_POOL_ID, "poolPtr->id != HM_MEM_INVALID_POOL_ID", MEM, 201);
    OV_CHECK(poolPtr->created, "poolPtr->created", MEM, 202);
    FreeAllBlocks(poolPtr);
    ResetPoolRecord(poolPtr);
}

void *memAlloc(int32_t poolId, size_t size)
{
    OV_CHECK(_hmMemInited, "_hmMemInited", MEM, 620);
    MemPool *pool = memGetPool(poolId);
    // Header and data together must fit in 31 bits, as sizes are stored in int32_t. A negative
    // count turned into size_t becomes huge and is stopped here.
    OV_CHECK(size <= 0x7FFFFFFF - sizeof(MemBlockHeader), "size < 2GB", MEM, 622);
    MemBlockHeader *block = static_cast<MemBlockHeader *>(malloc(sizeof(MemBlockHeader) + size));
    OV_CHECK(block != nullptr, "block != NULL", MEM, 625);
    block->poolId = poolId;
    block->size = (int32_t)size;
    block->next = nullptr;
    block->prev = pool->last;
    if (pool->last)
        pool->last->next = block;
    else
        pool->first = block;
    pool->last = block;
    // Counts the caller's bytes only, without the header; memRealloc and memFree adjust by the
    // same measure.
    pool->bytes += (int32_t)size;
    pool->blocks += 1;
    return DataOf(block);
}

void *memRealloc(void *address, int32_t poolId, size_t size)
{
    OV_CHECK(address != nullptr, "ptr != NULL", MEM, 660);
    MemBlockHeader *old = HeaderOf(address);
    // The block's own header names its pool; a caller's different id would
    // corrupt two pools' links and counts.
    OV_CHECK(old->poolId == poolId, "header->poolId == poolId", MEM, 664);
    MemPool *pool = memGetPool(old->poolId);
    OV_CHECK(size <= 0x7FFFFFFF - sizeof(MemBlockHeader), "size < 2GB", MEM, 666);
    // Kept now because realloc may free the old header. Growing from 40 to 100 bytes then adds 60
    // to the pool's total.
    int32_t oldSize = old->size;
    MemBlockHeader *block = static_cast<MemBlockHeader *>(realloc(old, sizeof(MemBlockHeader) + size));
    OV_CHECK(block != nullptr, "block != NULL", MEM, 669);
    pool->bytes += (int32_t)size - oldSize;
    block->size = (int32_t)size;
    // realloc carries the header's links along, but the neighbours, or the pool's first and last,
    // still point to the old address. The block keeps its place in the list.
    if (block != old) {
        if (block->prev)
            block->prev->next = block;
        else
            pool->first = block;
        if (block->next)
            block->next->prev = block;
        else
            pool->last = block;
    }
    return DataOf(block);
}

int memFree(void *address)
{
    OV_CHECK(_hmMemInited, "_hmMemInited", MEM, 705);
    if (!address)
        return 0;
    MemBlockHeader *block = HeaderOf(address);
    MemPool *pool = memGetPool(block->poolId);
    // A block without an older neighbour is the pool's first, and one without a newer neighbour
    // its last, so the pool's own ends are moved instead.
    if (block->prev)
        block->prev->next = block->next;
    else
        pool->first = block->next;
    if (block->next)
        block->next->prev = block->prev;
    else
        pool->last = block->prev;
    pool->bytes -= block->size;
    pool->blocks -= 1;
    free(block);
    return 0;
}

MemBlockHeader *memHeaderOf(void *address) { return HeaderOf(address); }

void *memDefaultAlloc(size_t size) { return memAlloc(_hmMemDefaultPool, size); }
void *memDefaultRealloc(void *address, size_t size) { return memRealloc(address, _hmMemDefaultPool, size); }
void memDefaultFree(void *address) { memFree(address); }
