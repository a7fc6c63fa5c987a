// Binary heaps over an element array.  Positions are 1-based (parent i/2,
// children 2i and 2i+1); DSHeapGet counts from 0.
#include "base/dsheap.h"

#include <cstdlib>
#include <cstring>

#include "base/check.h"
#include "base/mem.h"

static const char *DSHEAP = "DSHeap";

#define CHECK_HEAP(heap, line) OV_CHECK((heap) != nullptr, "heap != NULL", DSHEAP, (line))

static uint8_t *At(DSHeap *heap, int32_t position)
{
    return heap->elements + (size_t)(position - 1) * (size_t)heap->elementSize;
}

// Uses the heap's own scratch element, so exchanging two elements allocates nothing.
static void Swap(DSHeap *heap, int32_t a, int32_t b)
{
    size_t size = (size_t)heap->elementSize;
    memcpy(heap->scratch, At(heap, a), size);
    memcpy(At(heap, a), At(heap, b), size);
    memcpy(At(heap, b), heap->scratch, size);
}

static void SiftUp(DSHeap *heap, DSCompareFn compare, int32_t i)
{
    // Equal elements change places too, so a newly inserted element rises above its equals and the
    // heap keeps no order of insertion among them.
    while (i != 1 && compare(At(heap, i / 2), At(heap, i)) >= 0) {
        Swap(heap, i / 2, i);
        i /= 2;
    }
}

// The end n is passed in rather than taken from the heap, so that the sort can keep its finished
// tail out of reach.
static void SiftDown(DSHeap *heap, DSCompareFn compare, int32_t i, int32_t n)
{
    while (2 * i <= n) {
        int32_t child = 2 * i;
        // The smaller child has to move up, or it would end above a sibling that is smaller than
        // itself. The right one is taken only if it exists and is strictly smaller.
        if (child + 1 <= n && compare(At(heap, child + 1), At(heap, child)) < 0)
            child++;
        if (compare(At(heap, i), At(heap, child)) < 0)
            return;
        Swap(heap, i, child);
        i = child;
    }
}

// Position (1-based) of an element address, or 0 when it is not the start
// of an element in use.
static int32_t PositionOf(DSHeap *heap, const void *element)
{
    const uint8_t *p = static_cast<const uint8_t *>(element);
    if (p < heap->elements || heap->curSize <= 0)
        return 0;
    size_t offset = (size_t)(p - heap->elements);
    if (offset % (size_t)heap->elementSize != 0)
        return 0;
    size_t index = offset / (size_t)heap->elementSize;
    if (index >= (size_t)heap->curSize)
        return 0;
    return (int32_t)index + 1;
}

DSHeap *DSHeapCreate(DSCompareFn compare, DSAllocFn alloc, DSReallocFn reallocFn, DSFreeFn freeFn,
                     int32_t elementSize, int32_t capacity, bool growable)
{
    if (!alloc)
        alloc = memDefaultAlloc;
    if (!reallocFn)
        reallocFn = memDefaultRealloc;
    if (!freeFn)
        freeFn = memDefaultFree;
    // One extra element behind the record serves as the scratch space for Swap.
    DSHeap *heap = static_cast<DSHeap *>(alloc(sizeof(DSHeap) + (size_t)elementSize));
    OV_CHECK(heap != nullptr, "heap != NULL", DSHEAP, 85);
    heap->compare = compare;
    heap->alloc = alloc;
    heap->realloc = reallocFn;
    heap->free = freeFn;
    heap->elementSize = elementSize;
    heap->capacity = capacity;
    heap->curSize = 0;
    heap->growable = growable ? 1 : 0;
    heap->sorted = 0;
    heap->elements = static_cast<uint8_t *>(alloc((size_t)elementSize * (size_t)capacity));
    heap->scratch = reinterpret_cast<uint8_t *>(heap + 1);
    return heap;
}

void DSHeapDestroy(DSHeap *heap)
{
    CHECK_HEAP(heap, 118);
    heap->free(heap->elements);
    heap->free(heap);
}

int DSHeapInsert(DSHeap *heap, const void *element)
{
    CHECK_HEAP(heap, 250);
    OV_CHECK(element != nullptr, "node != NULL", DSHEAP, 251);
    if (heap->curSize >= heap->capacity) {
        if (!heap->growable)
            return 0;
        // Grows by half: 10 becomes 15. Integer division would leave a capacity of 1 at 1, so the
        // next line forces at least one more place.
        int32_t grown = heap->capacity * 3 / 2;
        if (grown < heap->capacity + 1)
            grown = heap->capacity + 1;
        // The array may move, so element addresses obtained earlier are no longer valid after an
        // insert that grows the heap. For the same reason the inserted element must not lie in the
        // heap itself.
        heap->elements = static_cast<uint8_t *>(
            heap->realloc(heap->elements, (size_t)grown * (size_t)heap->elementSize));
        heap->capacity = grown;
    }
    heap->curSize++;
    memcpy(At(heap, heap->curSize), element, (size_t)heap->elementSize);
    SiftUp(heap, heap->compare, heap->curSize);
    heap->sorted = 0;
    return 1;
}

int DSHeapPop(DSHeap *heap, void *out)
{
    CHECK_HEAP(heap, 314);
    OV_CHECK(out != nullptr, "node != NULL", DSHEAP, 315);
    if (heap->curSize <= 0)
        return 0;
    size_t size = (size_t)heap->elementSize;
    // The output may be the first element itself, as when DSHeapRemove passes the top on, and
    // memmove allows that overlap.
    memmove(out, At(heap, 1), size);
    // The last element fills the gap at the top and then sinks to its place.
    if (heap->curSize > 1)
        memcpy(At(heap, 1), At(heap, heap->curSize), size);
    heap->curSize--;
    SiftDown(heap, heap->compare, 1, heap->curSize);
    heap->sorted = 0;
    return 1;
}

// Takes the address of an element inside the heap, not a value to look for, and returns 0 for an
// address that is not an element in use.
int DSHeapRemove(DSHeap *heap, void *element)
{
    CHECK_HEAP(heap, 352);
    OV_CHECK(element != nullptr, "node != NULL", DSHEAP, 353);
    int32_t hole = PositionOf(heap, element);
    if (hole == 0)
        return 0;
    if (hole == 1)
        return DSHeapPop(heap, element);
    size_t size = (size_t)heap->elementSize;
    int32_t last = heap->curSize;
    heap->curSize--;
    heap->sorted = 0;
    // The last element leaves no gap, so shortening the heap was enough.
    if (hole == last)
        return 1;
    memcpy(At(heap, hole), At(heap, last), size);
    // The moved element may come from another branch and be smaller than the parent of the gap. In
    // 1 10 2 11 12 3 4, removing 11 puts 4 below 10, so it has to rise. Otherwise it can only need
    // to sink.
    if (heap->compare(At(heap, hole), At(heap, hole / 2)) < 0)
        SiftUp(heap, heap->compare, hole);
    else
        SiftDown(heap, heap->compare, hole, heap->curSize);
    return 1;
}

void *DSHeapGet(DSHeap *heap, int32_t n)
{
    CHECK_HEAP(heap, 392);
    OV_CHECK(n >= 0, "n >= 0", DSHEAP, 393);
    OV_CHECK(n < heap->curSize, "n < heap->curSize", DSHEAP, 395);
    return At(heap, n + 1);
}

void *DSHeapTop(DSHeap *heap)
{
    CHECK_HEAP(heap, 412);
    return heap->curSize > 0 ? At(heap, 1) : nullptr;
}

void *DSHeapLast(DSHeap *heap)
{
    CHECK_HEAP(heap, 430);
    return heap->curSize > 0 ? At(heap, heap->curSize) : nullptr;
}

// Steps back in array order. Starting from DSHeapLast this visits every element, from largest to
// smallest if the heap is sorted.
void *DSHeapPrev(DSHeap *heap, void *element)
{
    CHECK_HEAP(heap, 450);
    int32_t position = PositionOf(heap, element);
    if (position <= 1)
        return nullptr;
    return At(heap, position - 1);
}

void *DSHeapFind(DSHeap *heap, DSCompareFn fn, const void *key)
{
    CHECK_HEAP(heap, 507);
    OV_CHECK(key != nullptr, "key != NULL", DSHEAP, 508);
    // Binary search needs ascending order under the heap's own compare, so a caller's function
    // always takes the linear path. Among equal elements bsearch may return any one, the linear
    // path returns the first.
    if (!fn && heap->sorted) {
        if (heap->curSize <= 0)
            return nullptr;
        return bsearch(key, heap->elements, (size_t)heap->curSize, (size_t)heap->elementSize, heap->compare);
    }
    if (!fn)
        fn = heap->compare;
    for (int32_t i = 1; i <= heap->curSize; i++) {
        if (fn(key, At(heap, i)) == 0)
            return At(heap, i);
    }
    return nullptr;
}

// Only the count is reset. The array keeps its capacity for later inserts.
void DSHeapClear(DSHeap *heap)
{
    CHECK_HEAP(heap, 542);
    heap->curSize = 0;
}

// The heap's compare during a sort without one (so never two at once).
static DSCompareFn sortCompare = nullptr;

// A compare callback has no argument for context, so the function to negate is passed through the
// static above.
static int DSHeapReverseCompare(const void *a, const void *b)
{
    return -sortCompare(a, b);
}

void DSHeapSort(DSHeap *heap, DSCompareFn compare)
{
    CHECK_HEAP(heap, 582);
    if (compare) {
        // The new compare stays with the heap, so later inserts, pops and finds follow it as well.
        // An ascending array is also a valid heap under it.
        heap->compare = compare;
        if (heap->curSize > 1)
            qsort(heap->elements, (size_t)heap->curSize, (size_t)heap->elementSize, compare);
    } else {
        // Max-heap under the negated compare, then move the top behind the
        // unsorted part, n - 1 times: ascending order.
        sortCompare = heap->compare;
        int32_t n = heap->curSize;
        for (int32_t i = 2; i <= n; i++)
            SiftUp(heap, DSHeapReverseCompare, i);
        for (int32_t last = n; last > 1; last--) {
            // For 3 1 2 the largest goes to the end, giving 2 1 3. Then 2 moves behind 1 and the
            // result is 1 2 3.
            Swap(heap, 1, last);
            SiftDown(heap, DSHeapReverseCompare, 1, last - 1);
        }
        sortCompare = nullptr;
    }
    heap->sorted = 1;
}

// A non-zero result from the callback ends the walk and is returned. A complete pass returns 1,
// also for an empty heap, so a callback needs another value to make an early stop recognisable.
int DSHeapForEach(DSHeap *heap, DSHeapForEachFn fn, void *user)
{
    CHECK_HEAP(heap, 626);
    for (int32_t i = 1; i <= heap->curSize; i++) {
        int result = fn(At(heap, i), user);
        if (result)
            return result;
    }
    return 1;
}

int DSHeapCount(DSHeap *heap)
{
    CHECK_HEAP(heap, 650);
    return heap->curSize;
}
