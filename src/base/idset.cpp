// Sorted id sets.  The free slots (-1) stay at the front and the members
// follow in ascending order: an insertion finds its place by binary search
// and moves the smaller members one slot down into the free space, a
// removal moves them one slot up.
#include "base/idset.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "base/check.h"
#include "base/mem.h"

int32_t _IDSetPoolId = HM_MEM_INVALID_POOL_ID;

static const char *IDSET = "game\\idset";

// Sets made and not destroyed (the pool's end frees them all).
static int32_t liveSets = 0;

#define CHECK_SET(set, line) OV_CHECK((set) != nullptr, "idSet != NULL", IDSET, (line))

// A small block: a set and IDSET_SMALL_ROOM slots. Free ones are linked
// through their first bytes; the runs are blocks of the pool and go with it.
union SmallBlock {
    struct {
        IDSet set;
        int32_t slots[IDSET_SMALL_ROOM];
    } used;
    SmallBlock *nextFree;
};
enum { SMALL_BLOCKS_A_RUN = 1024 };
static SmallBlock *freeSmallBlocks = nullptr;
// The pool the free small blocks are of (its made number): a pool destroyed
// without IDSetPoolShutdown (memShutdown) takes them with it.
static uint32_t freeSmallBlocksPool = 0;

// A free small block is poisoned in the sanitizer build: a set used after
// its destruction is reported as a heap block's would be.
#if defined(__SANITIZE_ADDRESS__)
#define IDSET_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define IDSET_ASAN 1
#endif
#endif
#ifdef IDSET_ASAN
#include <sanitizer/asan_interface.h>
#define POISON_BLOCK(b) ASAN_POISON_MEMORY_REGION((b), sizeof(SmallBlock))
#define UNPOISON_BLOCK(b) ASAN_UNPOISON_MEMORY_REGION((b), sizeof(SmallBlock))
#else
#define POISON_BLOCK(b) ((void)(b))
#define UNPOISON_BLOCK(b) ((void)(b))
#endif

void IDSetPoolInit()
{
    _IDSetPoolId = memCreatePool("IDSet Pool");
    freeSmallBlocks = nullptr;
}

void IDSetPoolShutdown()
{
    if (_IDSetPoolId >= 0)
        memDestroyPool(_IDSetPoolId);
    _IDSetPoolId = HM_MEM_INVALID_POOL_ID;
    liveSets = 0;
    freeSmallBlocks = nullptr;
}

static IDSet *TakeSmallBlock()
{
    // The checks a block of the pool passes (fatal for a pool not made),
    // asked in place for a pool that is made: a set is made at every turn.
    int32_t poolId = _IDSetPoolId;
    MemPool *pool = poolId >= 0 && poolId < _hmMemMaxPools && _hmMemPools[poolId].created ? &_hmMemPools[poolId]
                                                                                          : memGetPool(poolId);
    if (pool->made != freeSmallBlocksPool) {
        freeSmallBlocks = nullptr;
        freeSmallBlocksPool = pool->made;
    }
    if (!freeSmallBlocks) {
        auto *run = static_cast<SmallBlock *>(memAlloc(_IDSetPoolId, sizeof(SmallBlock) * SMALL_BLOCKS_A_RUN));
        for (int i = SMALL_BLOCKS_A_RUN - 1; i >= 0; i--) {
            run[i].nextFree = freeSmallBlocks;
            freeSmallBlocks = &run[i];
            POISON_BLOCK(&run[i]);
        }
    }
    SmallBlock *block = freeSmallBlocks;
    UNPOISON_BLOCK(block);
    freeSmallBlocks = block->nextFree;
    return &block->used.set;
}

static void GiveSmallBlock(IDSet *set)
{
    auto *block = reinterpret_cast<SmallBlock *>(set);
    block->nextFree = freeSmallBlocks;
    freeSmallBlocks = block;
    POISON_BLOCK(block);
}

int IDSetCompareIds(const void *a, const void *b)
{
    int32_t x = *static_cast<const int32_t *>(a);
    int32_t y = *static_cast<const int32_t *>(b);
    if (x < y)
        return -1;
    return x > y ? 1 : 0;
}

void IDSetSort(IDSet *set)
{
    CHECK_SET(set, 636);
    if (set->capacity > 1)
        qsort(set->items, (size_t)set->capacity, sizeof(int32_t), IDSetCompareIds);
}

int32_t *IDSetFind(IDSet *set, int32_t id)
{
    CHECK_SET(set, 645);
    if (set->capacity <= 0)
        return nullptr;
    if (id == IDSET_INVALID_ID)
        return static_cast<int32_t *>(
            bsearch(&id, set->items, (size_t)set->capacity, sizeof(int32_t), IDSetCompareIds));
    return IDSetFindMember(set, id);
}

// The slots a set is made with, in its own block right after it: most sets
// never grow past them, and a set then costs one allocation, not two.  A
// set that grows moves its slots to a block of their own.
static int32_t *FirstSlots(IDSet *set)
{
    return reinterpret_cast<int32_t *>(set + 1);
}
static_assert(sizeof(IDSet) % alignof(int32_t) == 0, "the first slots follow the set aligned");
static_assert(offsetof(SmallBlock, used.slots) == sizeof(IDSet), "a small block's slots follow its set");

int32_t IDSetLiveCount()
{
    return liveSets;
}

IDSet *IDSetCreate(int32_t capacity)
{
    IDSet *set;
    if (capacity >= 0 && capacity <= IDSET_SMALL_ROOM && _hmMemInited) {
        // Both slots of the block free whatever the capacity: a slot past
        // the capacity is never read, and two stores cost less than a call
        // to fill one or two.
        set = TakeSmallBlock();
        set->items = FirstSlots(set);
        set->room = IDSET_SMALL_ROOM;
        set->size = 0;
        set->capacity = capacity;
        static_assert(IDSET_SMALL_ROOM == 2, "a small block's slots are filled one by one");
        set->items[0] = IDSET_INVALID_ID;
        set->items[1] = IDSET_INVALID_ID;
        liveSets++;
        return set;
    } else if (capacity >= 0) {
        set = static_cast<IDSet *>(memAlloc(_IDSetPoolId, sizeof(IDSet) + sizeof(int32_t) * (size_t)capacity));
        set->items = FirstSlots(set);
        set->room = capacity;
    } else {
        // Refused by the allocator's size check, as it always was.
        set = static_cast<IDSet *>(memAlloc(_IDSetPoolId, sizeof(IDSet)));
        set->room = 0;
        set->items = static_cast<int32_t *>(memAlloc(_IDSetPoolId, sizeof(int32_t) * (size_t)capacity));
    }
    set->size = 0;
    set->capacity = capacity;
    for (int32_t i = 0; i < capacity; i++)
        set->items[i] = IDSET_INVALID_ID;
    liveSets++;
    return set;
}

void IDSetDestroy(IDSet *set)
{
    CHECK_SET(set, 105);
    if (set->items != FirstSlots(set))
        memFree(set->items);
    if (set->room == IDSET_SMALL_ROOM)
        GiveSmallBlock(set);
    else
        memFree(set);
    liveSets--;
}

// The first member slot (the slots before it are free).
static inline int32_t FirstMember(const IDSet *set)
{
    return set->capacity - set->size;
}

// Room for at least one more member: the array grows geometrically and
// the members move to the back of the new array.
static void Grow(IDSet *set, int32_t wanted)
{
    int32_t capacity = set->capacity;
    if (wanted <= capacity)
        return;
    int32_t grown = capacity < 1 ? 1 : capacity * 2;
    if (grown < wanted)
        grown = wanted;
    int32_t offset = grown - capacity;
    if (set->items == FirstSlots(set) && grown <= set->room) {
        // Room enough in the set's own block.
        memmove(set->items + offset, set->items, sizeof(int32_t) * (size_t)capacity);
    } else if (set->items == FirstSlots(set)) {
        int32_t *items = static_cast<int32_t *>(memAlloc(_IDSetPoolId, sizeof(int32_t) * (size_t)grown));
        if (capacity > 0)
            memcpy(items + offset, set->items, sizeof(int32_t) * (size_t)capacity);
        set->items = items;
    } else {
        set->items = static_cast<int32_t *>(memRealloc(set->items, _IDSetPoolId, sizeof(int32_t) * (size_t)grown));
        memmove(set->items + offset, set->items, sizeof(int32_t) * (size_t)capacity);
    }
    for (int32_t i = 0; i < offset; i++)
        set->items[i] = IDSET_INVALID_ID;
    set->capacity = grown;
}

// The slot of the first member above id (capacity when none).
static int32_t UpperSlot(const IDSet *set, int32_t id)
{
    int32_t lo = FirstMember(set), hi = set->capacity;
    while (lo < hi) {
        int32_t mid = lo + (hi - lo) / 2;
        if (set->items[mid] <= id)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

void IDSetAdd(IDSet *set, int32_t id)
{
    CHECK_SET(set, 123);
    OV_CHECK(id != IDSET_INVALID_ID, "id != IDSET_INVALID_ID", IDSET, 124);
    // Any other negative id would sort among the free slots and break the
    // layout that IDSetGet relies on.
    OV_CHECK(id >= 0, "id >= 0", IDSET, 124);
    int32_t at = UpperSlot(set, id);
    if (at > FirstMember(set) && set->items[at - 1] == id)
        return;
    if (set->size == set->capacity) {
        int32_t before = set->capacity;
        Grow(set, set->size + 1);
        at += set->capacity - before;
    }
    int32_t first = FirstMember(set);
    OV_CHECK(first > 0, "newIdIndex != -1", IDSET, 143);
    // The members below id move one slot down; id takes the slot before at.
    memmove(set->items + first - 1, set->items + first, sizeof(int32_t) * (size_t)(at - first));
    set->items[at - 1] = id;
    set->size++;
}

int IDSetRemove(IDSet *set, int32_t id)
{
    CHECK_SET(set, 157);
    OV_CHECK(id != IDSET_INVALID_ID, "id != IDSET_INVALID_ID", IDSET, 158);
    int32_t *slot = IDSetFind(set, id);
    if (!slot)
        return 0;
    int32_t first = FirstMember(set);
    int32_t at = (int32_t)(slot - set->items);
    memmove(set->items + first + 1, set->items + first, sizeof(int32_t) * (size_t)(at - first));
    set->items[first] = IDSET_INVALID_ID;
    set->size--;
    return 1;
}


void IDSetRemoveFlagged(IDSet *set, const uint8_t *drop)
{
    CHECK_SET(set, 157);
    // The kept members move up from the top in one pass: a member is read
    // before any slot at or below it is written.
    int32_t first = FirstMember(set), to = set->capacity;
    for (int32_t i = set->size - 1; i >= 0; i--) {
        int32_t id = set->items[first + i];
        if (!drop[i])
            set->items[--to] = id;
    }
    for (int32_t slot = first; slot < to; slot++)
        set->items[slot] = IDSET_INVALID_ID;
    set->size = set->capacity - to;
}

[[noreturn]] void IDSetNullSet(int line)
{
    FatalError("idSet != NULL", IDSET, line);
}

void IDSetClear(IDSet *set)
{
    CHECK_SET(set, 245);
    // Free slots hold -1: an empty set is cleared already (the rights
    // records and the goal check clear many).
    if (set->size == 0)
        return;
    set->size = 0;
    for (int32_t i = 0; i < set->capacity; i++)
        set->items[i] = IDSET_INVALID_ID;
}

void *IDSetForEach(IDSet *set, IDSetForEachFn fn, void *user)
{
    CHECK_SET(set, 179);
    for (int32_t i = 0; i < set->size; i++) {
        void *result = fn(IDSetGet(set, i), user);
        if (result)
            return result;
    }
    return nullptr;
}

bool IDSetIndexOf(IDSet *set, int32_t id, int32_t *index)
{
    CHECK_SET(set, 225);
    if (id < 0)
        return false;
    int32_t at = UpperSlot(set, id) - 1;
    if (at < FirstMember(set) || set->items[at] != id)
        return false;
    if (index)
        *index = at - FirstMember(set);
    return true;
}

bool IDSetContainsAll(IDSet *a, IDSet *b)
{
    if (IDSetSize(b) > IDSetSize(a))
        return false;
    for (int32_t i = 0; i < b->size; i++) {
        if (!IDSetIsMember(a, IDSetGet(b, i)))
            return false;
    }
    return true;
}

bool IDSetIntersects(IDSet *a, IDSet *b)
{
    if (!a || !b)
        return false;
    for (int32_t i = 0; i < b->size; i++) {
        if (IDSetIsMember(a, IDSetGet(b, i)))
            return true;
    }
    return false;
}

IDSet *IDSetClone(IDSet *set)
{
    int32_t count = IDSetSize(set);
    IDSet *copy = IDSetCreate(count);
    // The copy's slots are exactly the members: one block copy.
    if (count > 0)
        memcpy(copy->items, set->items + FirstMember(set), sizeof(int32_t) * (size_t)count);
    copy->size = count;
    return copy;
}

void IDSetCopy(IDSet *destination, IDSet *source)
{
    int32_t count = IDSetSize(source);
    // Copying a set onto itself would clear it before reading it.
    if (destination == source)
        return;
    IDSetClear(destination);
    Grow(destination, count);
    memcpy(destination->items + destination->capacity - count, source->items + FirstMember(source),
           sizeof(int32_t) * (size_t)count);
    destination->size = count;
}

// Room for n members in a set a merge fills: one that must grow keeps a few
// slots spare past them. A set made by a merge is most often made again by
// one (the effective rights of a group), and a group one member larger
// would otherwise move every such set to a block twice its size.
static void GrowForMerge(IDSet *set, int32_t n)
{
    if (n > set->capacity)
        Grow(set, (n + 8) & ~7);
}

// to becomes the union of to and from, by one merge of the two runs.
static void MergeInto(IDSet *to, IDSet *from)
{
    int32_t fromCount = from->size;
    if (fromCount == 0)
        return;
    const int32_t *b = from->items + FirstMember(from);
    if (to->size == 0) {
        GrowForMerge(to, fromCount);
        memcpy(to->items + to->capacity - fromCount, b, sizeof(int32_t) * (size_t)fromCount);
        to->size = fromCount;
        return;
    }
    int32_t toCount = to->size;
    int32_t *merged = static_cast<int32_t *>(memAlloc(_IDSetPoolId, sizeof(int32_t) * (size_t)(toCount + fromCount)));
    const int32_t *a = to->items + FirstMember(to);
    int32_t i = 0, j = 0, n = 0;
    while (i < toCount && j < fromCount) {
        if (a[i] < b[j])
            merged[n++] = a[i++];
        else if (b[j] < a[i])
            merged[n++] = b[j++];
        else {
            merged[n++] = a[i++];
            j++;
        }
    }
    while (i < toCount)
        merged[n++] = a[i++];
    while (j < fromCount)
        merged[n++] = b[j++];
    GrowForMerge(to, n);
    for (int32_t k = 0; k < to->capacity - n; k++)
        to->items[k] = IDSET_INVALID_ID;
    memcpy(to->items + to->capacity - n, merged, sizeof(int32_t) * (size_t)n);
    to->size = n;
    memFree(merged);
}

void IDSetUnion(IDSet *a, IDSet *b, IDSet *unionSet)
{
    OV_CHECK(unionSet != nullptr, "unionSet != NULL", IDSET, 366);
    CHECK_SET(a, 366);
    if (!b) {
        if (a != unionSet)
            MergeInto(unionSet, a);
        return;
    }
    if (unionSet == a) {
        MergeInto(unionSet, b);
        return;
    }
    if (unionSet == b) {
        MergeInto(unionSet, a);
        return;
    }
    IDSetCopy(unionSet, a);
    MergeInto(unionSet, b);
}

void IDSetIntersection(IDSet *a, IDSet *b, IDSet *intersectionSet)
{
    OV_CHECK(intersectionSet != nullptr, "intersectionSet != NULL", IDSET, 449);
    CHECK_SET(a, 449);
    CHECK_SET(b, 449);
    // One merge of the two sorted runs into a scratch array (the result
    // may be a or b), then one copy into the result.
    int32_t aCount = a->size, bCount = b->size;
    int32_t most = aCount < bCount ? aCount : bCount;
    int32_t local[64];
    int32_t *common = most <= 64 ? local
                                 : static_cast<int32_t *>(memAlloc(_IDSetPoolId, sizeof(int32_t) * (size_t)most));
    const int32_t *x = a->items + FirstMember(a), *y = b->items + FirstMember(b);
    int32_t i = 0, j = 0, n = 0;
    while (i < aCount && j < bCount) {
        if (x[i] < y[j])
            i++;
        else if (y[j] < x[i])
            j++;
        else {
            common[n++] = x[i];
            i++;
            j++;
        }
    }
    IDSetClear(intersectionSet);
    Grow(intersectionSet, n);
    memcpy(intersectionSet->items + intersectionSet->capacity - n, common, sizeof(int32_t) * (size_t)n);
    intersectionSet->size = n;
    if (common != local)
        memFree(common);
}
