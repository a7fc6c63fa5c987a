// Memory pools, pooled text strings and the debug line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/debug.h"
#include "base/mem.h"
#include "base/textstr.h"
#include "base_support.h"
#include "platform/plat_debug.h"

using basetest::EnsurePools;
using basetest::ExpectFatal;

// Children start from no pool table, whatever the tests before them made.
static void NoPoolTable()
{
    // A child process can inherit the parent's pool table, and the checks below need to call
    // memInit with a size of their own. The flag skips the shutdown when there is no table.
    if (_hmMemInited)
        memShutdown();
}


// A pool links its blocks from the oldest (first) to the newest (last), and a free has different
// links to repair depending on where the block stands. The byte count covers what callers asked
// for, without headers: 10 + 20 + 30 = 60.
TEST(MemPools, AccountingWhenFreeingOldestNewestMiddleAndOnly)
{
    EnsurePools();
    int32_t id = memCreatePool("accounting");
    ASSERT_GE(id, 0);
    MemPool *pool = memGetPool(id);
    // The declarators run from left to right, so a is the oldest block and c the newest.
    void *a = memAlloc(id, 10), *b = memAlloc(id, 20), *c = memAlloc(id, 30);
    EXPECT_EQ(pool->bytes, 60);
    EXPECT_EQ(pool->blocks, 3);
    EXPECT_EQ(pool->first, memHeaderOf(a));
    EXPECT_EQ(pool->last, memHeaderOf(c));
    // The header stands in front of the data, and its size must not spoil the alignment callers
    // may rely on for any type.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % alignof(std::max_align_t), 0u);

    memFree(b);   // middle
    EXPECT_EQ(pool->bytes, 40);
    EXPECT_EQ(pool->first, memHeaderOf(a));
    EXPECT_EQ(pool->last, memHeaderOf(c));
    // With b gone, a's neighbour is c. That first now moves to c shows the earlier free joined the
    // two.
    memFree(a);   // oldest
    EXPECT_EQ(pool->first, memHeaderOf(c));
    EXPECT_EQ(pool->blocks, 1);
    // d puts a newer block behind c, so freeing it must move last back to c.
    void *d = memAlloc(id, 5);
    memFree(d);   // newest
    EXPECT_EQ(pool->last, memHeaderOf(c));
    memFree(c);   // only
    EXPECT_EQ(pool->first, nullptr);
    EXPECT_EQ(pool->last, nullptr);
    EXPECT_EQ(pool->bytes, 0);
    EXPECT_EQ(pool->blocks, 0);
    EXPECT_EQ(memFree(nullptr), 0);
    memDestroyPool(id);
}

// b stands between two others, so when it moves, both neighbours must be pointed at its new
// address. Freeing c and a afterwards goes through those links and must leave b as both first and
// last.
TEST(MemPools, ReallocMovingAMiddleBlockKeepsTheLinks)
{
    EnsurePools();
    int32_t id = memCreatePool("realloc");
    char *a = static_cast<char *>(memAlloc(id, 8));
    char *b = static_cast<char *>(memAlloc(id, 8));
    char *c = static_cast<char *>(memAlloc(id, 8));
    strcpy(b, "middle");
    b = static_cast<char *>(memRealloc(b, id, 1 << 20));
    EXPECT_STREQ(b, "middle");
    MemPool *pool = memGetPool(id);
    // The old 8 bytes of b are taken off before the new size is added: 8 + 8 + 1048576.
    EXPECT_EQ(pool->bytes, 16 + (1 << 20));
    EXPECT_EQ(pool->blocks, 3);
    memFree(c);
    memFree(a);
    EXPECT_EQ(pool->first, memHeaderOf(b));
    EXPECT_EQ(pool->last, memHeaderOf(b));
    memDestroyPool(id);
}

TEST(MemPools, ThirtyTwoCharacterNamesAreTerminated)
{
    EnsurePools();
    const char *name = "0123456789abcdef0123456789ABCDEF";
    int32_t id = memCreatePool(name);
    // The comparison runs up to the terminator, so a name cut short or left unterminated would
    // show here.
    EXPECT_STREQ(memGetPool(id)->name, name);
    memDestroyPool(id);
}

// A hundred cycles create 300 pools in a table set up for ten, which works just if destroyed
// records are used again. The exit code tells the failures apart: 1 for a pool that could not be
// created, 2 for a wrong record.
TEST(MemPools, LoadCyclesNeverExhaustTheTableAndTakeTheLowestFreeRecord)
{
    EXPECT_EXIT(
        {
            NoPoolTable();
            memInit(10);
            int32_t keep = memCreatePool("Resource Manager");
            int32_t game = -1;
            for (int cycle = 0; cycle < 100; cycle++) {
                // Created first in the cycle, this pool must take the lowest free record, 2, every
                // time.
                game = memCreatePool("Game");
                int32_t sets = memCreatePool("IDSet Pool");
                int32_t vectors = memCreatePool("Vector Pool");
                if (game < 0 || sets < 0 || vectors < 0)
                    _exit(1);
                memAlloc(game, 100);
                memAlloc(sets, 100);
                // Two of the pools still hold a block when they are destroyed and the third never
                // had one; both must release their record.
                memDestroyPool(game);
                memDestroyPool(sets);
                memDestroyPool(vectors);
            }
            memDestroyPool(keep);
            // keep's record (1) is free again and is the lowest.
            _exit(memCreatePool("again") == keep && game == 2 ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(MemPools, FatalChecks)
{
    ExpectFatal([] { NoPoolTable(); memInit(50); }, "maxPools < HM_MEM_MAX_POOLS", "mem", 124);
    ExpectFatal([] { NoPoolTable(); memInit(-1); }, "maxPools >= 0", "mem", 120);
    ExpectFatal(
        [] {
            NoPoolTable();
            memInit(10);
            memGetPool(11);
        },
        "poolId < _hmMemMaxPools", "mem", 108);
    ExpectFatal(
        [] {
            NoPoolTable();
            memInit(10);
            for (int i = 0; i < 10; i++)
                memCreatePool("filler");
            // A full table is reported as -1 and is not fatal in itself. Allocating with that id
            // is what stops the program.
            int32_t none = memCreatePool("eleventh");
            if (none != -1)
                _exit(1);
            memAlloc(none, 8);
        },
        "poolId >= 0", "mem", 107);
    ExpectFatal([] { NoPoolTable(); memCreatePool("too early"); }, "_hmMemInited", "mem", 167);
    ExpectFatal(
        [] {
            NoPoolTable();
            memInit(10);
            // Id 3 is within the table's range, but no pool was created there, so its record is
            // marked invalid.
            memDestroyPool(3);
        },
        "poolPtr->id != HM_MEM_INVALID_POOL_ID", "mem", 201);
    ExpectFatal(
        [] {
            NoPoolTable();
            memInit(10);
            // Unlike the standard realloc, memRealloc does not treat a null pointer as a request
            // for a new block.
            memRealloc(nullptr, 0, 8);
        },
        "ptr != NULL", "mem", 660);
    // A block reallocated under another pool's id would corrupt both pools.
    ExpectFatal(
        [] {
            NoPoolTable();
            memInit(10);
            int32_t other = memCreatePool("other");
            // Pool 0 is usable straight after memInit, without a memCreatePool of its own.
            void *block = memAlloc(0, 8);
            memRealloc(block, other, 16);
        },
        "header->poolId == poolId", "mem", 664);
}

TEST(TextStrings, CompareNoCase)
{
    // The result is good for testing equality and not for sorting: texts of different length give
    // -1 in either order. Only ASCII letters are folded: 0xC4 and 0xE4 differ just in the bit that
    // separates ASCII cases, yet they count as different.
    struct Row {
        const char *a, *b;
        int expected;
    } rows[] = {
        {"Abc", "aBC", 0}, {"abc", "abd", 1}, {"ab", "abc", -1}, {"abc", "ab", -1}, {"", "", 0},
        {"\xC4x", "\xC4X", 0}, {"\xC4", "\xE4", 1}, {"DEMO.HRF", "demo.hrf", 0},
    };
    for (const Row &row : rows)
        EXPECT_EQ(textStrCompareNoCase(row.a, row.b), row.expected) << row.a << " / " << row.b;
}

// The sized test the table look-ups use says equal exactly where the plain
// comparison does: names of another length, another last letter (in or out
// of case) or another letter before it.
TEST(TextStrings, SizedEqualityReadsAsTheComparison)
{
    const char *names[] = {"Attacker", "attacker", "ATTACKEr", "Attackers", "Attacke", "Attacked", "Bttacker",
                           "Goal 12", "goal 12", "Goal 13", "Goal 112", "Goal 1", "Goal 1a", "Goal 1A", "Goal 1B",
                           "", "a", "A", "b", "1", "2",
                           "\xC4x", "\xC4X", "\xE4x"};
    for (const char *text : names)
        for (const char *name : names) {
            // The plain comparison sets the expected answer for every pair, including each name
            // against itself.
            bool equal = textStrCompareNoCase(text, name) == 0;
            size_t n = strlen(name), length = strlen(text);
            EXPECT_EQ(textStrEqualsNoCaseSized(text, name, n), equal) << text << " / " << name;
            // In a table's array: one with room whose bytes past the text
            // are the name's own (what a longer name left there), and one
            // just large enough for the text.
            char roomy[16];
            memset(roomy, 0, sizeof roomy);
            memcpy(roomy, name, n + 1);
            // The order matters: the text with its terminator goes over the name and leaves the
            // name's tail behind it. With "Goal 1" over "Goal 112" the final 2 stays at index 7,
            // where a test of the last letter alone would be fooled.
            memcpy(roomy, text, length + 1);
            EXPECT_EQ(textStrEqualsNoCaseInArray(roomy, sizeof roomy, name, n), equal) << text << " / " << name;
            // This array ends at the text's terminator, so a longer name must be turned down by
            // size before its last position is read.
            EXPECT_EQ(textStrEqualsNoCaseInArray(text, length + 1, name, n), equal) << text << " / " << name;
        }
}

TEST(TextStrings, CopyAndUpper)
{
    // Runs before the textStrInit below, since a child started after it could inherit the
    // initialised state.
    ExpectFatal([] { textStrCopy("x"); }, "_hmTextStrInited", "textstr", 109);
    EnsurePools();
    if (!_hmTextStrInited)
        textStrInit();
    MemPool *pool = memGetPool(_hmTextStrPool);
    int32_t blocks = pool->blocks;
    // Empty and null text both give null and take no block, so callers must accept null as a copy.
    EXPECT_EQ(textStrCopy(""), nullptr);
    EXPECT_EQ(textStrCopy(nullptr), nullptr);
    EXPECT_EQ(pool->blocks, blocks);

    // One character over the limit: the copy is cut to 204800 and still takes a single block,
    // which the caller releases with memFree.
    std::string huge(204801, 'q');
    char *copy = textStrCopy(huge.c_str());
    EXPECT_EQ(strlen(copy), 204800u);
    EXPECT_EQ(pool->blocks, blocks + 1);
    memFree(copy);

    // The text is changed in place, so it needs a writable array. The byte 0xE9 is outside ASCII
    // and stays as it is.
    char name[] = "demo.hrf \xE9";
    textStrToUpper(name);
    EXPECT_STREQ(name, "DEMO.HRF \xE9");
}

TEST(DebugOutput, LinesBeginWithThreeBlanksAndAreCut)
{
    std::string dir = ovtest::MakeTempDir("debug");
    std::string path = dir + "/debug.txt";
    setenv("OV_DEBUG_OUT", path.c_str(), 1);
    PlatDebugReset();
    debugPrint("%s\n", "x");
    std::string longText(5000, 'y');
    debugPrint("%s", longText.c_str());
    PlatDebugReset();
    unsetenv("OV_DEBUG_OUT");
    std::string written = ovtest::ReadFile(path);
    ASSERT_GE(written.size(), 5u);
    // Three blanks, the x and the newline make 5 characters, so the second line starts at offset
    // 5.
    EXPECT_EQ(written.substr(0, 5), "   x\n");
    // The cut line fills the buffer up to its terminator: 3 blanks plus DEBUG_LINE_SIZE - 4
    // letters leave one byte, and nothing is added for the part that was lost.
    EXPECT_EQ(written.substr(5), "   " + std::string(DEBUG_LINE_SIZE - 4, 'y'));
}
