// Chained hash tables (source "DSHash").  The buckets are list heads of
// intrusive nodes (see dslist.h); functions take and return data addresses.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/dsalloc.h"
#include "base/dslist.h"

#define DSHASH_DEFAULT_BUCKETS 101

typedef uint32_t (*DSHashFn)(const void *data);

struct DSHashBucket {
    DSListNode *first;
    int32_t count;
};

struct DSHash {
    int32_t count;          // entries in the table
    int32_t buckets;        // number of buckets
    DSHashFn hash;          // of a key and of a stored node alike
    DSCompareFn compare;    // (key, data) -> 0 when equal
    DSAllocFn alloc;
    DSFreeFn free;
    DSHashBucket *table;    // the buckets, allocated with the record
};

// 0 buckets means 101; null memory callbacks mean the default pool.
DSHash *DSHashCreate(int32_t buckets, DSHashFn hash, DSCompareFn compare, DSAllocFn alloc, DSFreeFn freeFn);
void DSHashDestroy(DSHash *table);
void *DSHashNewNode(DSHash *table, size_t size);
int DSHashFreeNode(DSHash *table, void *data);
// Pushes at the front of its bucket; duplicates are kept.
void *DSHashInsert(DSHash *table, void *data);
// 1 when unlinked, 0 when the node is not in the table.
int DSHashRemove(DSHash *table, void *data);
void *DSHashFind(DSHash *table, const void *key);
// Iteration over every node: bucket after bucket, front to back.
void *DSHashFirst(DSHash *table);
void *DSHashNext(DSHash *table, void *data);
// ELF hash of a zero-terminated string (28 significant bits).
uint32_t DSHashElfHash(const char *text);
// The first number of "prime.txt" (working directory) not below n, or the
// last one read when n is above them all; 0 without the file.
int DSHashPrimeSize(int n);
