// Heaps of fixed-size elements (source "DSHeap"): a 1-based binary
// min-heap under the heap's compare, or an array sorted for bisection after
// DSHeapSort.  Elements are copied in and out by value.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/dsalloc.h"

struct DSHeap {
    DSCompareFn compare;
    DSAllocFn alloc;
    DSReallocFn realloc;
    DSFreeFn free;
    int32_t elementSize;
    int32_t capacity;
    int32_t curSize;
    int32_t growable;
    int32_t sorted;
    uint8_t *elements;
    uint8_t *scratch;       // one element, allocated with the record
};

typedef int (*DSHeapForEachFn)(void *element, void *user);

// Null memory callbacks mean the default pool.
DSHeap *DSHeapCreate(DSCompareFn compare, DSAllocFn alloc, DSReallocFn reallocFn, DSFreeFn freeFn,
                     int32_t elementSize, int32_t capacity, bool growable);
void DSHeapDestroy(DSHeap *heap);
// 1, or 0 when full and not growable; a full growable heap grows to
// max(capacity + 1, capacity * 3 / 2).
int DSHeapInsert(DSHeap *heap, const void *element);
// Copies the smallest element out; 1, or 0 when empty.
int DSHeapPop(DSHeap *heap, void *out);
// Removes the element at that address; 0 when empty or outside the array.
int DSHeapRemove(DSHeap *heap, void *element);
// Array element n, counted from 0.
void *DSHeapGet(DSHeap *heap, int32_t n);
void *DSHeapTop(DSHeap *heap);
void *DSHeapLast(DSHeap *heap);
void *DSHeapPrev(DSHeap *heap, void *element);
// No fn and sorted: bisection with the heap's compare.  Otherwise the first
// element in array order with fn(key, element) == 0 (fn defaults to the
// heap's compare).
void *DSHeapFind(DSHeap *heap, DSCompareFn fn, const void *key);
void DSHeapClear(DSHeap *heap);
// Sorts ascending (with compare, which becomes the heap's; without, by the
// heap's own compare) and marks the heap sorted.
void DSHeapSort(DSHeap *heap, DSCompareFn compare);
// First non-zero result of fn in array order, else 1.
int DSHeapForEach(DSHeap *heap, DSHeapForEachFn fn, void *user);
int DSHeapCount(DSHeap *heap);
