// The pattern every model table follows: an array of fixed-size records
// in pages of its own, a capacity, a live count and a set of live ids.
// A new record takes the first free slot, or the table grows by exactly one
// record (the array may move: never keep a record address across a creation).
#pragma once
#include <cstddef>
#include <cstdint>

struct IDSet;

// A zero-filled array of capacity records (none for 0), each page unwritten
// until a record on it is.
void *TableAlloc(int32_t capacity, size_t recordSize);
// Releases the array; the count and capacity become 0.
void TableFree(void **records, int32_t *count, int32_t *total);

// The slot for a new record: the first one whose byte at freeByteOffset is
// 0, or (when the count has reached the capacity) a new zero-filled record
// at the end. Returns -1 when the table is full and may not grow. The count
// is updated; the caller marks the slot in use.
int TableCreateSlot(void **records, int32_t *count, int32_t *total, size_t recordSize,
                    size_t freeByteOffset, bool canGrow);
// As TableCreateSlot, but a new record at the end has only its first
// clearedBytes zero-filled: for a record ending in large buffers its creator
// sets itself (as it must for a free slot taken again, which is never
// cleared). *zeroed (when given) tells whether the whole record is known
// zero: a row never handed out before, whose buffers need no writing (a
// page of them written is a page the system must provide).
int TableCreateSlotClearing(void **records, int32_t *count, int32_t *total, size_t recordSize,
                            size_t freeByteOffset, bool canGrow, size_t clearedBytes, bool *zeroed = nullptr);

// Makes a record's set empty, or creates it with room for one id.
void TableResetSet(IDSet **set);
