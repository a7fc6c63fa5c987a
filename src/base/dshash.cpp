// Chained hash tables with the ELF hash, and the prime-sized bucket count.
#include "base/dshash.h"

#include <cstdio>

#include "base/check.h"
#include "base/mem.h"
#include "platform/plat_file.h"

static const char *DSHASH = "DSHash";

#define DSHASH_MAX_PRIMES 1000

// The list links sit directly in front of the data, so this holds only for addresses of nodes laid
// out that way, such as those from DSHashNewNode.
static DSListNode *LinkOf(void *data)
{
    return reinterpret_cast<DSListNode *>(static_cast<char *>(data) - sizeof(DSListNode));
}

static void *DataOf(DSListNode *node)
{
    return node ? reinterpret_cast<char *>(node) + sizeof(DSListNode) : nullptr;
}

// The same hash function gets search keys and stored data, so it has to give equal results for a
// key and its entry. The unsigned modulo keeps the index within the table.
static DSHashBucket *BucketOf(DSHash *table, const void *keyOrData)
{
    return &table->table[table->hash(keyOrData) % (uint32_t)table->buckets];
}

DSHash *DSHashCreate(int32_t buckets, DSHashFn hash, DSCompareFn compare, DSAllocFn alloc, DSFreeFn freeFn)
{
    if (buckets == 0)
        buckets = DSHASH_DEFAULT_BUCKETS;
    if (!alloc)
        alloc = memDefaultAlloc;
    if (!freeFn)
        freeFn = memDefaultFree;
    DSHash *hashTable = static_cast<DSHash *>(
        alloc(sizeof(DSHash) + sizeof(DSHashBucket) * (size_t)buckets));
    OV_CHECK(hashTable != nullptr, "hashTable != NULL", DSHASH, 88);
    hashTable->count = 0;
    hashTable->buckets = buckets;
    hashTable->hash = hash;
    hashTable->compare = compare;
    hashTable->alloc = alloc;
    hashTable->free = freeFn;
    // The buckets follow the record in the same block, so a single free releases both.
    hashTable->table = reinterpret_cast<DSHashBucket *>(hashTable + 1);
    for (int32_t i = 0; i < buckets; i++) {
        hashTable->table[i].first = nullptr;
        hashTable->table[i].count = 0;
    }
    return hashTable;
}

void DSHashDestroy(DSHash *hashTable)
{
    OV_CHECK(hashTable != nullptr, "hashTable != NULL", DSHASH, 136);
    for (int32_t i = 0; i < hashTable->buckets; i++) {
        DSListNode *node = hashTable->table[i].first;
        while (node) {
            // Read before the node is freed, since the link is part of the node. Anything an entry
            // points to stays the caller's to release.
            DSListNode *next = node->next;
            hashTable->free(node);
            node = next;
        }
    }
    hashTable->free(hashTable);
}

void *DSHashNewNode(DSHash *hash, size_t size)
{
    OV_CHECK(hash != nullptr, "hash != NULL", DSHASH, 164);
    return DSListAllocNode(hash->alloc, size);
}

int DSHashFreeNode(DSHash *hash, void *data)
{
    OV_CHECK(hash != nullptr, "hash != NULL", DSHASH, 183);
    return DSListReleaseNode(hash->free, data);
}

// Does not look for an equal entry. As new nodes go to the front, DSHashFind returns the latest of
// several duplicates.
void *DSHashInsert(DSHash *table, void *data)
{
    DSHashBucket *bucket = BucketOf(table, data);
    DSListNode *node = LinkOf(data);
    node->prev = nullptr;
    node->next = bucket->first;
    if (bucket->first)
        bucket->first->prev = node;
    bucket->first = node;
    bucket->count++;
    table->count++;
    return data;
}

int DSHashRemove(DSHash *table, void *data)
{
    OV_CHECK(data != nullptr, "node != NULL", DSHASH, 224);
    // The bucket is computed afresh from the data. If the hashed part changed since the insert,
    // the search may look in the wrong bucket and return 0.
    DSHashBucket *bucket = BucketOf(table, data);
    DSListNode *dead = LinkOf(data);
    DSListNode *node = bucket->first;
    // Walks the chain to prove that the node is in it before any link is touched. The node is
    // unlinked only and not freed.
    while (node && node != dead)
        node = node->next;
    if (!node)
        return 0;
    if (dead->prev)
        dead->prev->next = dead->next;
    else
        bucket->first = dead->next;
    if (dead->next)
        dead->next->prev = dead->prev;
    dead->next = nullptr;
    dead->prev = nullptr;
    bucket->count--;
    table->count--;
    return 1;
}

void *DSHashFind(DSHash *table, const void *key)
{
    if (!table)
        return nullptr;
    for (DSListNode *node = BucketOf(table, key)->first; node; node = node->next) {
        if (table->compare(key, DataOf(node)) == 0)
            return DataOf(node);
    }
    return nullptr;
}

static void *FirstFrom(DSHash *table, int32_t bucket)
{
    for (int32_t i = bucket; i < table->buckets; i++) {
        if (table->table[i].first)
            return DataOf(table->table[i].first);
    }
    return nullptr;
}

void *DSHashFirst(DSHash *table)
{
    if (!table)
        return nullptr;
    return FirstFrom(table, 0);
}

void *DSHashNext(DSHash *table, void *data)
{
    if (!table || !data)
        return nullptr;
    DSListNode *node = LinkOf(data);
    if (node->next)
        return DataOf(node->next);
    // The node does not store its bucket, so it is hashed again here. Fetch the next entry before
    // removing the current one: removal clears the links, and the walk would then skip the rest of
    // the bucket.
    int32_t bucket = (int32_t)(table->hash(data) % (uint32_t)table->buckets);
    return FirstFrom(table, bucket + 1);
}

uint32_t DSHashElfHash(const char *text)
{
    uint32_t h = 0;
    for (; *text; text++) {
        // Characters count as signed, so a byte of 0xE9 adds -23 with wrap-around. For "AB" the
        // value goes from 65 to 65 * 16 + 66 = 1106.
        h = (h << 4) + (uint32_t)(int32_t)(signed char)*text;
        uint32_t top = h & 0xF0000000u;
        // The top four bits would be lost by the next shift, so they are folded into bits 4 to 7
        // and then cleared.
        if (top)
            h = (h ^ (top >> 24)) & ~0xF0000000u;
    }
    return h;
}

int DSHashPrimeSize(int n)
{
    FILE *f = PlatFileOpen("prime.txt", "r");
    if (!f)
        return 0;
    int result = 0;
    int value;
    // With a file of 2 3 5 7 11, n = 6 gives 7 and n = 20 gives 11. Reading also ends at the first
    // text that is no number.
    for (int i = 0; i < DSHASH_MAX_PRIMES && fscanf(f, "%d", &value) == 1; i++) {
        result = value;
        if (value >= n)
            break;
    }
    fclose(f);
    return result;
}
