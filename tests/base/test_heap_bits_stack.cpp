/*
 * Runs a binary heap, a bit map and an id stack through small hand-worked cases, checking struct
 * fields as well as return values. The heap tests insert Keyed records, with ByKey giving the heap
 * order, while Ascending and ByTag are handed to single sort or find calls. Objects are made
 * inside the test that uses them, so no heap, map or stack passes between tests. Misuse is wrapped
 * in a lambda and given to ExpectFatal with the condition text it must report.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base_support.h"
#include "base/dsboolmap.h"
#include "base/dsheap.h"
#include "base/idstack.h"

using basetest::ExpectFatal;

namespace {

// Only key takes part in the ordering. The tag numbers records by insertion, so records with equal
// keys can still be told apart.
struct Keyed {
    int key;
    int tag;
};

int ByKey(const void *a, const void *b)
{
    // Differences, not just -1/0/1.
    return static_cast<const Keyed *>(a)->key - static_cast<const Keyed *>(b)->key;
}

// Gives 0 for a match and 1 otherwise, so it says nothing about order and suits a linear scan, not
// a bisection. The first argument is a plain int, not a Keyed.
int ByTag(const void *key, const void *element)
{
    return *static_cast<const int *>(key) != static_cast<const Keyed *>(element)->tag;
}

class HeapTest : public ::testing::Test {
protected:
    void SetUp() override { basetest::EnsurePools(); }
};

TEST_F(HeapTest, PopOrderHoldsAfterRemovalsFromTheMiddle)
{
    // Repeats of 3, 7 and 19 test ties, and 18 keys force a heap made for 4 to grow.
    const int keys[] = {42, 7, 19, 7, 88, 3, 56, 19, 19, 1, 64, 33, 7, 25, 90, 12, 3, 71};
    for (int removals = 0; removals <= 6; removals++) {
        DSHeap *heap = DSHeapCreate(ByKey, nullptr, nullptr, nullptr, sizeof(Keyed), 4, true);
        int tag = 0;
        for (int k : keys) {
            Keyed e = {k, tag++};
            ASSERT_EQ(DSHeapInsert(heap, &e), 1);
        }
        std::vector<int> expected(std::begin(keys), std::end(keys));
        for (int r = 0; r < removals; r++) {
            // Somewhere in the middle of the array, never the top.
            int at = 1 + (r * 5) % (DSHeapCount(heap) - 1);
            // With 18 elements, r = 0 takes place 1; with 17 left, r = 1 takes 1 + 5 % 16 = 6. The
            // pointer leads into the heap's own array, as DSHeapRemove requires.
            Keyed *victim = static_cast<Keyed *>(DSHeapGet(heap, at));
            // Erases one copy of the key, not all equal ones, and reads it before the removal can
            // put another element in that slot.
            expected.erase(std::find(expected.begin(), expected.end(), victim->key));
            ASSERT_EQ(DSHeapRemove(heap, victim), 1);
        }
        std::sort(expected.begin(), expected.end());
        std::vector<int> popped;
        Keyed out;
        while (DSHeapPop(heap, &out))
            popped.push_back(out.key);
        EXPECT_EQ(popped, expected) << removals << " removals";
        EXPECT_EQ(DSHeapPop(heap, &out), 0);
        DSHeapDestroy(heap);
    }
}

TEST_F(HeapTest, CapacityGrowthAndAddressChecks)
{
    DSHeap *fixed = DSHeapCreate(ByKey, nullptr, nullptr, nullptr, sizeof(Keyed), 2, false);
    Keyed a = {5, 0}, b = {1, 1}, c = {0, 2};
    EXPECT_EQ(DSHeapInsert(fixed, &a), 1);
    EXPECT_EQ(DSHeapInsert(fixed, &b), 1);
    // The refused record has the smallest key, so a top of 1 below also shows that it left no
    // trace.
    EXPECT_EQ(DSHeapInsert(fixed, &c), 0);
    EXPECT_EQ(DSHeapCount(fixed), 2);
    EXPECT_EQ(static_cast<Keyed *>(DSHeapTop(fixed))->key, 1);
    EXPECT_EQ(DSHeapRemove(fixed, &c), 0);   // not inside the array
    // This address lies within the array but not at the start of an element.
    EXPECT_EQ(DSHeapRemove(fixed, reinterpret_cast<char *>(DSHeapTop(fixed)) + 1), 0);
    EXPECT_EQ(DSHeapPrev(fixed, DSHeapTop(fixed)), nullptr);
    EXPECT_EQ(DSHeapPrev(fixed, DSHeapLast(fixed)), DSHeapTop(fixed));
    DSHeapClear(fixed);
    EXPECT_EQ(DSHeapTop(fixed), nullptr);
    EXPECT_EQ(DSHeapLast(fixed), nullptr);
    DSHeapDestroy(fixed);

    DSHeap *growable = DSHeapCreate(ByKey, nullptr, nullptr, nullptr, sizeof(Keyed), 50, true);
    // The 51st insert finds the heap full and grows it to 50 * 3 / 2 = 75.
    for (int i = 0; i < 51; i++) {
        Keyed e = {i, i};
        DSHeapInsert(growable, &e);
    }
    EXPECT_EQ(growable->capacity, 75);
    DSHeapDestroy(growable);
    DSHeap *tiny = DSHeapCreate(ByKey, nullptr, nullptr, nullptr, sizeof(Keyed), 1, true);
    DSHeapInsert(tiny, &a);
    DSHeapInsert(tiny, &b);
    // Here 1 * 3 / 2 is still 1, so the capacity + 1 term is what makes room.
    EXPECT_EQ(tiny->capacity, 2);   // max(capacity + 1, capacity * 3 / 2)
    DSHeapDestroy(tiny);
}

int Ascending(const void *a, const void *b)
{
    int x = static_cast<const Keyed *>(a)->key, y = static_cast<const Keyed *>(b)->key;
    return x < y ? -1 : x > y;
}

TEST_F(HeapTest, SortWithAndWithoutCompareThenFind)
{
    for (bool withCompare : {true, false}) {
        DSHeap *heap = DSHeapCreate(ByKey, nullptr, nullptr, nullptr, sizeof(Keyed), 8, true);
        int tag = 0;
        for (int k : {9, 4, 4, 12, 0, 7, 30, 2, 4, 18}) {
            Keyed e = {k, tag++};
            DSHeapInsert(heap, &e);
        }
        // Without a compare function the result must be the same, since ByKey already orders the
        // heap by ascending key.
        DSHeapSort(heap, withCompare ? Ascending : nullptr);
        EXPECT_EQ(heap->sorted, 1);
        std::vector<int> keys;
        for (int i = 0; i < DSHeapCount(heap); i++)
            keys.push_back(static_cast<Keyed *>(DSHeapGet(heap, i))->key);
        EXPECT_EQ(keys, (std::vector<int>{0, 2, 4, 4, 4, 7, 9, 12, 18, 30})) << withCompare;
        Keyed probe = {12, 0};
        Keyed *hit = static_cast<Keyed *>(DSHeapFind(heap, nullptr, &probe));   // bisection
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->key, 12);
        // 5 falls between the stored 4 and 7, so the bisection must end without a hit.
        probe.key = 5;
        EXPECT_EQ(DSHeapFind(heap, nullptr, &probe), nullptr);
        // With a callback: a linear scan, the first match in array order.
        probe.key = 4;
        EXPECT_EQ(DSHeapFind(heap, ByKey, &probe), DSHeapGet(heap, 2));
        // Tags count from 0 in insertion order, so tag 3 belongs to the fourth key, 12.
        int wanted = 3;
        hit = static_cast<Keyed *>(DSHeapFind(heap, ByTag, &wanted));
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->key, 12);
        // Inserting clears the sorted mark.
        Keyed e = {1, 99};
        DSHeapInsert(heap, &e);
        EXPECT_EQ(heap->sorted, 0);
        DSHeapDestroy(heap);
    }
}

TEST_F(HeapTest, HeapFatalChecks)
{
    ExpectFatal([] { DSHeapDestroy(nullptr); }, "heap != NULL", "DSHeap", 118);
    ExpectFatal([] {
        DSHeap *h = DSHeapCreate(ByKey, nullptr, nullptr, nullptr, sizeof(Keyed), 2, false);
        // An empty heap has curSize 0, so even index 0 fails the upper bound.
        DSHeapGet(h, 0);
    }, "n < heap->curSize", "DSHeap", 395);
    ExpectFatal([] {
        DSHeap *h = DSHeapCreate(ByKey, nullptr, nullptr, nullptr, sizeof(Keyed), 2, false);
        DSHeapGet(h, -1);
    }, "n >= 0", "DSHeap", 393);
}

TEST_F(HeapTest, BoolMapWordsAndBits)
{
    DSBoolMap *map = DSBoolMapCreate(33, 2, 1, memDefaultAlloc, memDefaultFree);
    // 33 columns take two 32-bit words, so two rows take 2 * 2 * 4 = 16 bytes.
    EXPECT_EQ(map->wordsPerRow, 2);
    EXPECT_EQ(map->byteLength, 16);
    DSBoolMapClearBit(map, 32, 1);
    EXPECT_EQ(map->fields[0], 0xFFFFFFFFu);
    EXPECT_EQ(map->fields[1], 0xFFFFFFFFu);
    EXPECT_EQ(map->fields[2], 0xFFFFFFFFu);
    // Row 1 starts at word 2 and column 32 is bit 0 of that row's second word, so only word 3
    // changes. The initial value 1 also sets the padding bits, which is why word 1 is all ones.
    EXPECT_EQ(map->fields[3], 0xFFFFFFFEu);
    EXPECT_FALSE(DSBoolMapTest(map, 32, 1));
    EXPECT_TRUE(DSBoolMapTest(map, 31, 1));
    EXPECT_TRUE(DSBoolMapTest(map, 32, 0));
    // Reset goes to 0, not back to the initial value 1.
    DSBoolMapReset(map);
    EXPECT_FALSE(DSBoolMapTest(map, 0, 0));
    DSBoolMapDestroy(map);
    DSBoolMap *exact = DSBoolMapCreate(64, 1, 0, memDefaultAlloc, memDefaultFree);
    // An exact multiple of 32 must not add a spare word.
    EXPECT_EQ(exact->wordsPerRow, 2);
    DSBoolMapDestroy(exact);

    struct Row {
        int x, y;
        const char *text;
        int line;
    };
    // Each row puts one coordinate just outside the 33 by 2 map and keeps the other valid.
    const Row rows[] = {
        {0, 2, "y < map->height", 95}, {33, 0, "x < map->width", 96},
        {0, -1, "y >= 0", 95}, {-1, 0, "x >= 0", 96},
    };
    for (const Row &r : rows) {
        ExpectFatal([&] {
            DSBoolMap *m = DSBoolMapCreate(33, 2, 0, memDefaultAlloc, memDefaultFree);
            DSBoolMapTest(m, r.x, r.y);
        }, r.text, "DSBoolMap", r.line);
    }
    ExpectFatal([] { DSBoolMapTest(nullptr, 0, 0); }, "map != NULL", "DSBoolMap", 94);
}

TEST_F(HeapTest, IdStackPushPopGrow)
{
    IDStack *stack = IDStackCreate(2, "test ids");
    EXPECT_EQ(IDStackPop(stack), IDSTACK_EMPTY);
    EXPECT_EQ(IDStackPeek(stack), -128);
    IDStackPush(stack, 4);
    IDStackPush(stack, 9);
    IDStackPush(stack, 1);   // full: grows by one
    EXPECT_EQ(stack->totalIds, 3);
    EXPECT_EQ(IDStackPeek(stack), 1);
    EXPECT_EQ(IDStackPop(stack), 1);
    EXPECT_EQ(IDStackPop(stack), 9);
    EXPECT_EQ(IDStackPop(stack), 4);
    EXPECT_EQ(IDStackPop(stack), IDSTACK_EMPTY);
    IDStackGrow(stack, 5);
    // The argument is added to the capacity, 3 + 5, and is not a new total.
    EXPECT_EQ(stack->totalIds, 8);
    IDStackDestroy(stack);
    ExpectFatal([] { IDStackCreate(0, "none"); }, "totalIds > 0", "idstack", 76);
    ExpectFatal([] { IDStackGrow(IDStackCreate(1, "one"), 0); }, "sizeIncrease > 0", "idstack", 164);
}

} // namespace
