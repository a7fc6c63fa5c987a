// Memory and comparison callbacks shared by the containers (lists, hash
// tables, heaps, bit maps).  The defaults are the default pool's
// memDefaultAlloc / memDefaultRealloc / memDefaultFree.
#pragma once
#include <cstddef>

typedef void *(*DSAllocFn)(size_t size);
typedef void *(*DSReallocFn)(void *address, size_t size);
typedef void (*DSFreeFn)(void *address);
// Negative, 0 or positive; an equality test where only 0 matters.
typedef int (*DSCompareFn)(const void *a, const void *b);
