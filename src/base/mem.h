// Named memory pools: every block carries a header naming its pool and
// linking it to its neighbours, so a pool can be released as a whole.
#pragma once
#include <cstddef>
#include <cstdint>

#define HM_MEM_MAX_POOLS 50
#define HM_MEM_INVALID_POOL_ID (-2)
#define HM_MEM_NAME_SIZE 32

struct MemBlockHeader;

struct MemPool {
    char name[HM_MEM_NAME_SIZE + 1];   // room for the terminator of a 32-character name
    int32_t bytes;
    int32_t blocks;
    int32_t id;
    MemBlockHeader *first;
    MemBlockHeader *last;
    int32_t reserved;
    int32_t created;
    uint32_t made;     // distinct for every pool made: tells a new pool from an old one with its id
};

extern MemPool *_hmMemPools;
extern int32_t _hmMemMaxPools;
extern bool _hmMemInited;
extern int32_t _hmMemDefaultPool;

void memInit(int32_t maxPools);
int32_t memCreatePool(const char *name);
void memDestroyPool(int32_t poolId);
void *memAlloc(int32_t poolId, size_t size);
void *memRealloc(void *address, int32_t poolId, size_t size);
int memFree(void *address);
MemPool *memGetPool(int32_t poolId);
void memShutdown();

// The header of a block (the pool's first and last point at headers).
MemBlockHeader *memHeaderOf(void *address);

void *memDefaultAlloc(size_t size);
void *memDefaultRealloc(void *address, size_t size);
void memDefaultFree(void *address);
