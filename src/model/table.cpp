// Creation of records in the model's tables.
#include "model/table.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "base/idset.h"
#include "base/mem.h"

// The records each table's block has room for, where a table grew past
// its slots (every table block is made, grown and freed here). A block not
// listed has room for its slots only.
static std::unordered_map<const void *, int32_t> roomOf;

void *TableAlloc(int32_t capacity, size_t recordSize)
{
    if (capacity <= 0)
        return nullptr;
    size_t bytes = recordSize * (size_t)capacity;
    void *records = memDefaultAlloc(bytes);
    memset(records, 0, bytes);
    roomOf.erase(records);
    return records;
}

void TableFree(void **records, int32_t *count, int32_t *total)
{
    if (*records) {
        roomOf.erase(*records);
        memDefaultFree(*records);
    }
    *records = nullptr;
    *count = 0;
    *total = 0;
}

int TableCreateSlot(void **records, int32_t *count, int32_t *total, size_t recordSize,
                    size_t freeByteOffset, bool canGrow)
{
    return TableCreateSlotClearing(records, count, total, recordSize, freeByteOffset, canGrow, recordSize);
}

int TableCreateSlotClearing(void **records, int32_t *count, int32_t *total, size_t recordSize,
                            size_t freeByteOffset, bool canGrow, size_t clearedBytes)
{
    if (*count >= *total) {
        if (!canGrow)
            return -1;
        int id = *total;
        // Grown by half again, not by one record: a load creates records
        // one at a time, and large records copied on every creation cost
        // more than the load's own work.
        auto known = *records ? roomOf.find(*records) : roomOf.end();
        int32_t room = known != roomOf.end() ? known->second : id;
        if (id + 1 > room) {
            if (known != roomOf.end())
                roomOf.erase(known);
            room = std::max(id + 1, std::max(8, id + id / 2));
            size_t bytes = recordSize * (size_t)room;
            *records = *records ? memDefaultRealloc(*records, bytes) : memDefaultAlloc(bytes);
            roomOf[*records] = room;
        }
        memset((char *)*records + recordSize * (size_t)id, 0, std::min(clearedBytes, recordSize));
        *total = id + 1;
        *count = *total;
        return id;
    }
    for (int id = 0; id < *total; id++) {
        const char *record = (const char *)*records + recordSize * (size_t)id;
        if (record[freeByteOffset] == 0) {
            *count += 1;
            return id;
        }
    }
    return -1;
}

void TableResetSet(IDSet **set)
{
    if (*set)
        IDSetClear(*set);
    else
        *set = IDSetCreate(1);
}
