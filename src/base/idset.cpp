// Sorted id sets.  Every change re-sorts the whole slot array, so the free
// slots (-1) stay at the front and the members follow in ascending order.
#include "base/idset.h"

#include <cstdlib>
#include <cstring>

#include "base/check.h"
#include "base/mem.h"

int32_t _IDSetPoolId = HM_MEM_INVALID_POOL_ID;

static const char *IDSET = "game\\idset";

#define CHECK_SET(set, line) OV_CHECK((set) != nullptr, "idSet != NULL", IDSET, (line))

void IDSetPoolInit()
{
    _IDSetPoolId = memCreatePool("IDSet Pool");
}

void IDSetPoolShutdown()
{
    if (_IDSetPoolId >= 0)
        memDestroyPool(_IDSetPoolId);
    _IDSetPoolId = HM_MEM_INVALID_POOL_ID;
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
    return static_cast<int32_t *>(
        bsearch(&id, set->items, (size_t)set->capacity, sizeof(int32_t), IDSetCompareIds));
}

IDSet *IDSetCreate(int32_t capacity)
{
    IDSet *set = static_cast<IDSet *>(memAlloc(_IDSetPoolId, sizeof(IDSet)));
    set->size = 0;
    set->capacity = capacity;
    set->items = static_cast<int32_t *>(memAlloc(_IDSetPoolId, sizeof(int32_t) * (size_t)capacity));
    for (int32_t i = 0; i < capacity; i++)
        set->items[i] = IDSET_INVALID_ID;
    return set;
}

void IDSetDestroy(IDSet *set)
{
    CHECK_SET(set, 105);
    memFree(set->items);
    memFree(set);
}

void IDSetAdd(IDSet *set, int32_t id)
{
    CHECK_SET(set, 123);
    OV_CHECK(id != IDSET_INVALID_ID, "id != IDSET_INVALID_ID", IDSET, 124);
    // Any other negative id would sort among the free slots and break the
    // layout that IDSetGet relies on.
    OV_CHECK(id >= 0, "id >= 0", IDSET, 124);
    if (IDSetFind(set, id))
        return;
    int32_t newIdIndex = -1;
    if (set->size == set->capacity) {
        set->items = static_cast<int32_t *>(
            memRealloc(set->items, _IDSetPoolId, sizeof(int32_t) * (size_t)(set->capacity + 1)));
        newIdIndex = set->capacity;
        set->capacity++;
    } else {
        for (int32_t i = 0; i < set->capacity; i++) {
            if (set->items[i] == IDSET_INVALID_ID) {
                newIdIndex = i;
                break;
            }
        }
    }
    OV_CHECK(newIdIndex != -1, "newIdIndex != -1", IDSET, 143);
    set->items[newIdIndex] = id;
    set->size++;
    IDSetSort(set);
}

int IDSetRemove(IDSet *set, int32_t id)
{
    CHECK_SET(set, 157);
    OV_CHECK(id != IDSET_INVALID_ID, "id != IDSET_INVALID_ID", IDSET, 158);
    int32_t *slot = IDSetFind(set, id);
    if (!slot)
        return 0;
    *slot = IDSET_INVALID_ID;
    IDSetSort(set);
    set->size--;
    return 1;
}

bool IDSetIsMember(IDSet *set, int32_t id)
{
    CHECK_SET(set, 215);
    // Free slots hold -1: without this test a set with room would claim it.
    if (id < 0)
        return false;
    return IDSetFind(set, id) != nullptr;
}

int32_t IDSetGet(IDSet *set, int32_t i)
{
    CHECK_SET(set, 198);
    if (i < 0 || i >= set->size)
        return IDSET_INVALID_ID;
    return set->items[set->capacity - set->size + i];
}

int32_t IDSetSize(IDSet *set)
{
    CHECK_SET(set, 264);
    return set->size;
}

bool IDSetIsEmpty(IDSet *set)
{
    CHECK_SET(set, 255);
    return set->size == 0;
}

void IDSetClear(IDSet *set)
{
    CHECK_SET(set, 245);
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
    for (int32_t i = 0; i < set->size; i++) {
        if (IDSetGet(set, i) == id) {
            if (index)
                *index = i;
            return true;
        }
    }
    return false;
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
    IDSet *copy = IDSetCreate(IDSetSize(set));
    for (int32_t i = 0; i < set->size; i++)
        copy->items[i] = IDSetGet(set, i);
    copy->size = set->size;
    return copy;
}

void IDSetCopy(IDSet *destination, IDSet *source)
{
    int32_t count = IDSetSize(source);
    // Copying a set onto itself would clear it before reading it.
    if (destination == source)
        return;
    IDSetClear(destination);
    for (int32_t i = 0; i < count; i++)
        IDSetAdd(destination, IDSetGet(source, i));
}

static void AddAll(IDSet *to, IDSet *from)
{
    for (int32_t i = 0; i < from->size; i++)
        IDSetAdd(to, IDSetGet(from, i));
}

void IDSetUnion(IDSet *a, IDSet *b, IDSet *unionSet)
{
    OV_CHECK(unionSet != nullptr, "unionSet != NULL", IDSET, 366);
    IDSet *cloneA = IDSetClone(a);
    if (!b) {
        AddAll(unionSet, cloneA);
        IDSetDestroy(cloneA);
        return;
    }
    IDSet *cloneB = IDSetClone(b);
    IDSetClear(unionSet);
    AddAll(unionSet, cloneA);
    AddAll(unionSet, cloneB);
    IDSetDestroy(cloneA);
    IDSetDestroy(cloneB);
}

void IDSetIntersection(IDSet *a, IDSet *b, IDSet *intersectionSet)
{
    OV_CHECK(intersectionSet != nullptr, "intersectionSet != NULL", IDSET, 449);
    IDSet *cloneA = IDSetClone(a);
    IDSet *cloneB = IDSetClone(b);
    IDSetClear(intersectionSet);
    for (int32_t i = 0; i < cloneA->size; i++) {
        int32_t id = IDSetGet(cloneA, i);
        if (IDSetIsMember(cloneB, id))
            IDSetAdd(intersectionSet, id);
    }
    IDSetDestroy(cloneA);
    IDSetDestroy(cloneB);
}
