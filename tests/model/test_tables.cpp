// The model's table blocks: rows handed out by growth are zero whatever the
// block held before, the rows a caller reserved are cleared when handed out,
// earlier rows keep their contents as the block moves, and a free slot taken
// again is left to its creator.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/table.h"

namespace {

// A table of its own, outside the enterprise's.
struct Table {
    void *records = nullptr;
    int32_t count = 0;
    int32_t total = 0;
    size_t recordSize;
    explicit Table(size_t size) : recordSize(size) {}
    ~Table() { TableFree(&records, &count, &total); }
    unsigned char *Row(int id) { return (unsigned char *)records + recordSize * (size_t)id; }
    // A new row, as a record with a free byte at 0 and buffers from byte 8 on.
    int Create(bool *zeroed) { return TableCreateSlotClearing(&records, &count, &total, recordSize, 0, true, 8, zeroed); }
    bool AllZero(int id)
    {
        for (size_t i = 0; i < recordSize; i++)
            if (Row(id)[i] != 0)
                return false;
        return true;
    }
    bool Holds(int id, unsigned char fill)
    {
        for (size_t i = 1; i < recordSize; i++)
            if (Row(id)[i] != fill)
                return false;
        return Row(id)[0] == 1;
    }
    void Dirty(int id, unsigned char fill)
    {
        memset(Row(id), fill, recordSize);
        Row(id)[0] = 1;   // in use
    }
};

// Records of a few bytes, of a page and a little, and of several pages
// ending in large buffers (as an asset's).
const size_t kRecordSizes[] = {24, 4104, 12928};

TEST(TableBlocks, GrownRowsAreZeroAndEarlierRowsKeepTheirContents)
{
    for (size_t size : kRecordSizes) {
        SCOPED_TRACE(size);
        Table t(size);
        // Each row written whole before the next is made, over a few
        // megabytes: the block grows (and may move) on the way.
        const int rows = (int)((3u << 20) / size) + 1;
        for (int id = 0; id < rows; id++) {
            bool zeroed = false;
            ASSERT_EQ(t.Create(&zeroed), id);
            ASSERT_TRUE(zeroed) << id;
            ASSERT_TRUE(t.AllZero(id)) << id;
            t.Dirty(id, (unsigned char)(id + 2));
        }
        for (int id = 0; id < rows; id++)
            ASSERT_TRUE(t.Holds(id, (unsigned char)(id + 2))) << id;
    }
}

TEST(TableBlocks, RowsTheCallerReservedAreClearedWhenHandedOut)
{
    for (size_t size : kRecordSizes) {
        SCOPED_TRACE(size);
        // Room for four rows of which three are counted: the fourth is the
        // caller's to write (a spare record), so it is cleared, not trusted.
        Table t(size);
        t.records = TableAlloc(4, size);
        t.total = 3;
        t.count = 0;
        for (int id = 0; id < 4; id++)
            EXPECT_TRUE(t.AllZero(id));
        for (int id = 0; id < 3; id++)
            t.Dirty(id, 0x55);
        t.count = 3;
        memset(t.Row(3), 0x77, size);
        bool zeroed = true;
        ASSERT_EQ(t.Create(&zeroed), 3);
        EXPECT_FALSE(zeroed);
        for (size_t i = 0; i < 8; i++)
            EXPECT_EQ(t.Row(3)[i], 0) << i;
        ASSERT_EQ(t.Create(&zeroed), 4);
        EXPECT_TRUE(zeroed);
        EXPECT_TRUE(t.AllZero(4));
    }
}

TEST(TableBlocks, AFreeSlotTakenAgainIsLeftToItsCreator)
{
    Table t(12928);
    bool zeroed = false;
    for (int id = 0; id < 3; id++) {
        ASSERT_EQ(t.Create(&zeroed), id);
        t.Dirty(id, 0x33);
    }
    t.Row(1)[0] = 0;   // deleted
    t.count--;
    zeroed = true;
    ASSERT_EQ(t.Create(&zeroed), 1);
    EXPECT_FALSE(zeroed);
    EXPECT_EQ(t.Row(1)[8], 0x33);
}

TEST(TableBlocks, ABlockMadeAgainAfterAFreeStartsZero)
{
    for (size_t size : kRecordSizes) {
        SCOPED_TRACE(size);
        for (int round = 0; round < 3; round++) {
            Table t(size);
            t.records = TableAlloc(5, size);
            t.total = 5;
            for (int id = 0; id < 5; id++)
                EXPECT_TRUE(t.AllZero(id));
            for (int id = 0; id < 5; id++)
                t.Dirty(id, 0x99);
            t.count = 5;
            for (int id = 5; id < 20; id++) {
                bool zeroed = false;
                ASSERT_EQ(t.Create(&zeroed), id);
                EXPECT_TRUE(zeroed && t.AllZero(id));
                t.Dirty(id, 0x99);
            }
        }
    }
}

}  // namespace
