// Creation of records in the model's tables.
#include "model/table.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "base/check.h"
#include "base/idset.h"
#include "platform/plat_pages.h"

// Each table's block is pages of its own from the system (made, grown and
// freed here only): zero-filled, a page costing nothing until written, and
// grown by moving its pages, so the rows past the last one ever handed out
// are still zero and need no clearing. The block's bytes and, from
// `zeroFrom` on, the rows known zero.
struct TableBlock {
    size_t bytes;
    int32_t zeroFrom;
};
static std::unordered_map<const void *, TableBlock> blocks;

static const char *const TABLE_SOURCE = "game\\table";

// In the sanitizer build the room past a table's rows is poisoned, so a
// record read or written past the count is reported as past a heap block's
// end would be.
#if defined(__SANITIZE_ADDRESS__)
#define TABLE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TABLE_ASAN 1
#endif
#endif
#ifdef TABLE_ASAN
#include <sanitizer/asan_interface.h>
#define POISON_SPAN(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define UNPOISON_SPAN(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define POISON_SPAN(p, n) ((void)(p), (void)(n))
#define UNPOISON_SPAN(p, n) ((void)(p), (void)(n))
#endif

// A block's pages cost nothing until written, and rows past the count are
// never written: a block is made with room for at least this many bytes and
// grows fourfold, so that a load's tables seldom move (a move of a mapping
// is a system call that remaps every page written so far).
static const size_t TABLE_BLOCK_MIN_BYTES = 256 * 1024;
static const int32_t TABLE_GROWTH = 4;

static size_t BlockBytes(int32_t rows, size_t recordSize)
{
    return std::max(recordSize * (size_t)rows, TABLE_BLOCK_MIN_BYTES);
}

void *TableAlloc(int32_t capacity, size_t recordSize)
{
    if (capacity <= 0)
        return nullptr;
    size_t bytes = BlockBytes(capacity, recordSize);
    void *records = PlatPagesMap(bytes);
    OV_CHECK(records != nullptr, "records != NULL", TABLE_SOURCE, __LINE__);
    // The rows the caller asked for are its own to write (the computers'
    // spare row past the count); only those past them are known zero.
    blocks[records] = TableBlock{PlatPagesRound(bytes), capacity};
    size_t owned = recordSize * (size_t)capacity;
    POISON_SPAN((char *)records + owned, PlatPagesRound(bytes) - owned);
    return records;
}

void TableFree(void **records, int32_t *count, int32_t *total)
{
    if (*records) {
        auto known = blocks.find(*records);
        OV_CHECK(known != blocks.end(), "known table block", TABLE_SOURCE, __LINE__);
        UNPOISON_SPAN(*records, known->second.bytes);
        PlatPagesUnmap(*records, known->second.bytes);
        blocks.erase(known);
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
                            size_t freeByteOffset, bool canGrow, size_t clearedBytes, bool *zeroed)
{
    if (zeroed)
        *zeroed = false;
    if (*count >= *total) {
        if (!canGrow)
            return -1;
        int id = *total;
        TableBlock block{0, 0};
        if (*records) {
            auto known = blocks.find(*records);
            OV_CHECK(known != blocks.end(), "known table block", TABLE_SOURCE, __LINE__);
            block = known->second;
        }
        if ((size_t)(id + 1) * recordSize > block.bytes) {
            // Grown by far more than one record: a load creates records one
            // at a time.
            size_t bytes = BlockBytes(std::max(id + 1, id * TABLE_GROWTH), recordSize);
            if (*records)
                UNPOISON_SPAN(*records, block.bytes);
            void *grown = *records ? PlatPagesResize(*records, block.bytes, bytes) : PlatPagesMap(bytes);
            OV_CHECK(grown != nullptr, "grown != NULL", TABLE_SOURCE, __LINE__);
            if (*records)
                blocks.erase(*records);
            block.bytes = PlatPagesRound(bytes);
            *records = grown;
            size_t owned = recordSize * (size_t)std::max(id, block.zeroFrom);
            POISON_SPAN((char *)grown + owned, block.bytes - owned);
        }
        UNPOISON_SPAN((char *)*records + recordSize * (size_t)id, recordSize);
        bool fresh = id >= block.zeroFrom;
        if (!fresh)
            memset((char *)*records + recordSize * (size_t)id, 0, std::min(clearedBytes, recordSize));
        else
            block.zeroFrom = id + 1;
        blocks[*records] = block;
        if (zeroed)
            *zeroed = fresh;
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
