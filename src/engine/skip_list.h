// An ordered map from float keys to copied records: a skip list of at most
// 16 levels with a promotion chance of one in four, in the engine pool.
#pragma once
#include <cstddef>

enum { SKIPLIST_MAX_LEVELS = 16 };

struct skipListNode {
    float key;
    skipListNode **forward;   // one link per level, 0 .. the node's level
    void *data;               // the payload, a byte copy of the caller's record
};

struct skipList {
    char name[40];
    int topLevel;             // levels - 1
    skipListNode *header;     // key -1.0, no payload, a link per level of the list
};

// Levels: 1 below 3 expected nodes, else the smallest L with 2^L >= count;
// none above 65536 (more than 16 levels).
skipList *skipListCreate(int expectedCount, const char *name);
// The new node, or the node already holding the key (its payload unchanged).
skipListNode *skipListInsert(skipList *list, float key, const void *data, size_t size);
void *skipListFind(skipList *list, float key);
bool skipListRemove(skipList *list, float key);
bool skipListDestroy(skipList *list);
skipListNode *skipListFirst(skipList *list);
skipListNode *skipListNext(skipListNode *node);
