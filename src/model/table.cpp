// Creation of records in the model's tables.
#include "model/table.h"

#include <cstring>

#include "base/idset.h"
#include "base/mem.h"

void *TableAlloc(int32_t capacity, size_t recordSize)
{
    if (capacity <= 0)
        return nullptr;
    size_t bytes = recordSize * (size_t)capacity;
    void *records = memDefaultAlloc(bytes);
    memset(records, 0, bytes);
    return records;
}

void TableFree(void **records, int32_t *count, int32_t *total)
{
    if (*records)
        memDefaultFree(*records);
    *records = nullptr;
    *count = 0;
    *total = 0;
}

int TableCreateSlot(void **records, int32_t *count, int32_t *total, size_t recordSize,
                    size_t freeByteOffset, bool canGrow)
{
    if (*count >= *total) {
        if (!canGrow)
            return -1;
        int id = *total;
        size_t bytes = recordSize * (size_t)(id + 1);
        *records = *records ? memDefaultRealloc(*records, bytes) : memDefaultAlloc(bytes);
        memset((char *)*records + recordSize * (size_t)id, 0, recordSize);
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
