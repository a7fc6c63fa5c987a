// Vectors of ids: insertion order kept, duplicates allowed, growth by one
// slot (source "game\\vector").  Slots behind the items hold -1.
#pragma once
#include <cstdint>

#include "base/idset.h"

#define Vector_INVALID_ID (-1)

struct Vector {
    int32_t count;      // number of items
    int32_t capacity;   // number of slots
    int32_t *items;     // items 0..count-1 in insertion order, then -1
};

// Pool id of "Vector Pool" (HM_MEM_INVALID_POOL_ID while there is none).
extern int32_t _VectorPoolId;

void VectorPoolInit();
void VectorPoolShutdown();

Vector *VectorCreate(int32_t capacity);
void VectorDestroy(Vector *vector);
// Appends; -1 is refused (fatal); no duplicate test.
void VectorAdd(Vector *vector, int32_t id);
// Appends every member of the set, ascending.
void VectorAddIDSet(Vector *vector, IDSet *set);
// Item i; -1 when i is out of range.
int32_t VectorGet(Vector *vector, int32_t i);
int32_t VectorSize(Vector *vector);
bool VectorIsMember(Vector *vector, int32_t id);
// First position of the id.
bool VectorIndexOf(Vector *vector, int32_t id, int32_t *index);
// Writes -1 to index first, then searches from position start on.
bool VectorIndexOfFrom(Vector *vector, int32_t id, int32_t start, int32_t *index);
// Removes the first occurrence; nothing when absent.
void VectorRemove(Vector *vector, int32_t id);
void VectorClear(Vector *vector);
// A new vector whose capacity is the source's count.
Vector *VectorClone(Vector *vector);
