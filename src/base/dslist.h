// Intrusive doubly linked lists (source "DSList").  Every node carries a
// small link in front of the caller's data; all functions take and return
// the address of the data, never the link.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/dsalloc.h"

struct DSListNode {
    DSListNode *next;
    DSListNode *prev;
};

struct DSList {
    DSListNode *first;
    DSListNode *last;              // the end node while first is set: appends take no walk
    int32_t count;
    DSAllocFn alloc;
    DSFreeFn free;
};

typedef int (*DSListForEachFn)(void *data, void *user);

// A null alloc (or free) means the default pool.
DSList *DSListCreate(DSAllocFn alloc, DSFreeFn freeFn);
// Forgets the nodes without touching them.
void DSListReset(DSList *list);
void *DSListAllocNode(DSAllocFn alloc, size_t size);
int DSListReleaseNode(DSFreeFn freeFn, void *data);
void *DSListNewNode(DSList *list, size_t size);
int DSListFreeNode(DSList *list, void *data);
void *DSListNewNodeCopy(DSList *list, const void *bytes, size_t size);
void *DSListFirst(DSList *list);
void *DSListLast(DSList *list);
void *DSListNext(void *data);
void *DSListPrev(void *data);
// First node from the front with compare(key, data) == 0.
void *DSListFind(DSList *list, const void *key, DSCompareFn compare);
void *DSListPushFront(DSList *list, void *data);
// A null list is created first (default pool); the list is returned.
DSList *DSListAppend(DSList *list, void *data);
// Links data before the first node for which compare(existing, data) is
// not negative, else at the end: a new node goes before equal ones.
// Null data gives null; a null list is created first.
DSList *DSListInsertSorted(DSList *list, void *data, DSCompareFn compare);
// Unlinks without freeing; 1, or 0 for null data.
int DSListUnlink(DSList *list, void *data);
// Links data in old's place and unlinks old without freeing it.
void DSListReplace(DSList *list, void *old, void *data);
// fn(data, user) from the front; the next node is fetched before each call,
// so fn may unlink and free the current node.  First non-zero result, or 0.
int DSListForEach(DSList *list, DSListForEachFn fn, void *user);
// -10 for a null list.
int DSListCount(DSList *list);
// The n-th node counted from 1; null past the end.
void *DSListNth(DSList *list, int n);
void DSListRemoveAll(DSList *list);
int DSListDestroy(DSList *list);
