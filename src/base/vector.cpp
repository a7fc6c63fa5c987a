// Id vectors: items stay in insertion order; the slots behind them hold -1.
#include "base/vector.h"

#include "base/check.h"
#include "base/mem.h"

// Keeps growable arrays of 32-bit ids, with each struct and its slots taken from the pool that
// VectorPoolInit creates. The functions share one rule: items[0..count-1] are in use and the slots
// from there up to capacity hold -1. VectorAdd finds its slot by that -1, so code that shortens a
// vector must refill the tail, as VectorRemove and VectorClear do.
int32_t _VectorPoolId = HM_MEM_INVALID_POOL_ID;

static const char *VECTOR = "game\\vector";

#define CHECK_VECTOR(v, line) OV_CHECK((v) != nullptr, "Vector != NULL", VECTOR, (line))

void VectorPoolInit()
{
    _VectorPoolId = memCreatePool("Vector Pool");
}

void VectorPoolShutdown()
{
    if (_VectorPoolId >= 0)
        memDestroyPool(_VectorPoolId);
    _VectorPoolId = HM_MEM_INVALID_POOL_ID;
}

Vector *VectorCreate(int32_t capacity)
{
    Vector *vector = static_cast<Vector *>(memAlloc(_VectorPoolId, sizeof(Vector)));
    vector->count = 0;
    vector->capacity = capacity;
    vector->items = static_cast<int32_t *>(memAlloc(_VectorPoolId, sizeof(int32_t) * (size_t)capacity));
    for (int32_t i = 0; i < capacity; i++)
        vector->items[i] = Vector_INVALID_ID;
    return vector;
}

void VectorDestroy(Vector *vector)
{
    CHECK_VECTOR(vector, 101);
    // The slots go first, because their pointer is read from the struct.
    memFree(vector->items);
    memFree(vector);
}

void VectorAdd(Vector *vector, int32_t id)
{
    CHECK_VECTOR(vector, 119);
    OV_CHECK(id != Vector_INVALID_ID, "id != Vector_INVALID_ID", VECTOR, 120);
    int32_t newIdIndex = -1;
    // A full vector grows by one slot, and the new item takes it: with capacity 3 the id goes to
    // index 3 and capacity becomes 4.
    if (vector->count == vector->capacity) {
        vector->items = static_cast<int32_t *>(
            memRealloc(vector->items, _VectorPoolId, sizeof(int32_t) * (size_t)(vector->capacity + 1)));
        newIdIndex = vector->capacity;
        vector->capacity++;
    } else {
        // The first -1 is at items[count]: {7, 9, -1, -1} with count 2 gives index 2, so insertion
        // order is kept.
        for (int32_t i = 0; i < vector->capacity; i++) {
            if (vector->items[i] == Vector_INVALID_ID) {
                newIdIndex = i;
                break;
            }
        }
    }
    OV_CHECK(newIdIndex != -1, "newIdIndex != -1", VECTOR, 139);
    vector->items[newIdIndex] = id;
    vector->count++;
}

void VectorAddIDSet(Vector *vector, IDSet *set)
{
    int32_t n = IDSetSize(set);
    for (int32_t i = 0; i < n; i++)
        VectorAdd(vector, IDSetGet(set, i));
}

int32_t VectorGet(Vector *vector, int32_t i)
{
    CHECK_VECTOR(vector, 151);
    // Tested against count, not capacity, so free slots cannot be read as items.
    if (i < 0 || i >= vector->count)
        return Vector_INVALID_ID;
    return vector->items[i];
}

int32_t VectorSize(Vector *vector)
{
    CHECK_VECTOR(vector, 270);
    return vector->count;
}

bool VectorIsMember(Vector *vector, int32_t id)
{
    CHECK_VECTOR(vector, 186);
    for (int32_t i = 0; i < vector->count; i++) {
        if (vector->items[i] == id)
            return true;
    }
    return false;
}

// When the id is absent, index is left untouched, unlike in VectorIndexOfFrom.
bool VectorIndexOf(Vector *vector, int32_t id, int32_t *index)
{
    CHECK_VECTOR(vector, 203);
    for (int32_t i = 0; i < vector->count; i++) {
        if (vector->items[i] == id) {
            if (index)
                *index = i;
            return true;
        }
    }
    return false;
}

bool VectorIndexOfFrom(Vector *vector, int32_t id, int32_t start, int32_t *index)
{
    CHECK_VECTOR(vector, 223);
    if (index)
        *index = -1;
    for (int32_t i = start < 0 ? 0 : start; i < vector->count; i++) {
        if (vector->items[i] == id) {
            if (index)
                *index = i;
            return true;
        }
    }
    return false;
}

void VectorRemove(Vector *vector, int32_t id)
{
    int32_t at;
    if (!VectorIndexOf(vector, id, &at))
        return;
    // Closes the gap without changing the order: removing 5 from {5, 7, 5, 9} gives {7, 5, 9, -1}
    // and count 3.
    for (int32_t i = at; i + 1 < vector->count; i++)
        vector->items[i] = vector->items[i + 1];
    vector->items[vector->count - 1] = Vector_INVALID_ID;
    vector->count--;
}

void VectorClear(Vector *vector)
{
    CHECK_VECTOR(vector, 251);
    vector->count = 0;
    for (int32_t i = 0; i < vector->capacity; i++)
        vector->items[i] = Vector_INVALID_ID;
}

Vector *VectorClone(Vector *vector)
{
    // The copy has no spare slot, so the first VectorAdd to it reallocates.
    Vector *copy = VectorCreate(VectorSize(vector));
    for (int32_t i = 0; i < vector->count; i++)
        copy->items[i] = vector->items[i];
    copy->count = vector->count;
    return copy;
}
