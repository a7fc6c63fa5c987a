// Sorted sets of object ids (source "game\\idset") and their unsorted,
// order-keeping companion, the vector (source "game\\vector", vector.h).
// A set keeps all of its slots sorted ascending; free slots hold -1 and so
// come first: member i is items[capacity - size + i].  Sets never shrink
// and grow by exactly one slot when an insertion finds them full.
#pragma once
#include <cstdint>

#define IDSET_INVALID_ID (-1)

struct IDSet {
    int32_t size;       // number of members
    int32_t capacity;   // number of slots of items
    int32_t *items;     // capacity slots, sorted ascending, free slots -1
    int32_t room;       // slots of the set's own block, right after it
};

typedef void *(*IDSetForEachFn)(int32_t id, void *user);

// Pool id of "IDSet Pool" (HM_MEM_INVALID_POOL_ID while there is none).
extern int32_t _IDSetPoolId;

void IDSetPoolInit();
void IDSetPoolShutdown();

// A set and the slots it is made with are one block; a set that grows past
// the block's room moves its slots to a second block of the pool. A set made
// with IDSET_SMALL_ROOM slots or fewer takes a small block from a run of them
// (one block of the pool holds many: most sets are made with one slot, and a
// rights record alone makes two dozen); a destroyed set's small block serves
// the next set made.
enum { IDSET_SMALL_ROOM = 2 };
IDSet *IDSetCreate(int32_t capacity);
void IDSetDestroy(IDSet *set);
// The sets made and not destroyed yet (the pool's block count moves with
// the runs of small blocks and as sets grow out of their first slots): what a
// check for lost sets reads.
int32_t IDSetLiveCount();
// Ids below 0 are refused (fatal); an existing member changes nothing.
void IDSetAdd(IDSet *set, int32_t id);
// 1 when removed, 0 when the id was not a member.
int IDSetRemove(IDSet *set, int32_t id);
// Removes member i (ascending from 0) wherever drop[i] is set, one pass for
// all of them; drop has a flag for every member.
void IDSetRemoveFlagged(IDSet *set, const uint8_t *drop);
// A null set given to the accessors below (fatal).
[[noreturn]] void IDSetNullSet(int line);
// The slot holding id among the members (the free slots before them hold
// -1); none when it is not one. A plain binary search over the members.
inline int32_t *IDSetFindMember(IDSet *set, int32_t id)
{
    int32_t lo = set->capacity - set->size, hi = set->capacity;
    const int32_t *items = set->items;
    while (lo < hi) {
        int32_t mid = lo + (hi - lo) / 2;
        if (items[mid] < id)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < set->capacity && items[lo] == id ? set->items + lo : nullptr;
}
// False for every id below 0. Inline: asked in every route step.
inline bool IDSetIsMember(IDSet *set, int32_t id)
{
    if (!set)
        IDSetNullSet(215);
    // Free slots hold -1: without this test a set with room would claim it.
    if (id < 0)
        return false;
    return IDSetFindMember(set, id) != nullptr;
}
// Member i, ascending from 0; -1 when i is out of range.  These three are
// read in every step of the route searches, so they are inline.
inline int32_t IDSetGet(IDSet *set, int32_t i)
{
    if (!set)
        IDSetNullSet(198);
    if (i < 0 || i >= set->size)
        return IDSET_INVALID_ID;
    return set->items[set->capacity - set->size + i];
}
inline int32_t IDSetSize(IDSet *set)
{
    if (!set)
        IDSetNullSet(264);
    return set->size;
}
inline bool IDSetIsEmpty(IDSet *set)
{
    if (!set)
        IDSetNullSet(255);
    return set->size == 0;
}
// Every slot free again; the capacity is kept.
void IDSetClear(IDSet *set);
// Calls fn for the members in ascending order; the first non-null result
// stops the walk and is returned.
void *IDSetForEach(IDSet *set, IDSetForEachFn fn, void *user);
bool IDSetIndexOf(IDSet *set, int32_t id, int32_t *index);
// Every member of b is a member of a (true when b is empty).
bool IDSetContainsAll(IDSet *a, IDSet *b);
// False when either set is null.
bool IDSetIntersects(IDSet *a, IDSet *b);
// A new set whose capacity is the source's size.
IDSet *IDSetClone(IDSet *set);
void IDSetCopy(IDSet *destination, IDSet *source);
// out may be a or b.  With b null, a's members are added to out and out
// is not cleared first.
void IDSetUnion(IDSet *a, IDSet *b, IDSet *unionSet);
void IDSetIntersection(IDSet *a, IDSet *b, IDSet *intersectionSet);

// Internal helpers, kept visible for the tests.
int IDSetCompareIds(const void *a, const void *b);
void IDSetSort(IDSet *set);
int32_t *IDSetFind(IDSet *set, int32_t id);
