/*
 * Drives the linked list, the hash table and the hash's string and size helpers through their
 * calls, and checks contents, counts and return values. A node is allocated first and linked by a
 * separate insert or append, and the caller holds the pointer to its data, which is also what the
 * next, previous, unlink and free calls take. Items carry a key to order or look up by and a tag
 * that tells equal keys apart. Two counting callbacks share one global balance that shows whether
 * memory came back. The fatal checks pass code that breaks a precondition, with the condition text
 * expected to be reported.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base_support.h"
#include "base/dshash.h"
#include "base/dslist.h"

using basetest::ExpectFatal;

namespace {

struct Item {
    int key;
    int tag;
};

// The fixture holds no state of its own. Its SetUp makes the memory pools exist before a test body
// creates its first list or table.
class ListHashTest : public ::testing::Test {
protected:
    void SetUp() override { basetest::EnsurePools(); }
};

// The item comes from the list's allocator but is not linked yet: the caller must hand it to an
// insert, append, push or replace on the same list, or free it.
Item *NewItem(DSList *list, int key, int tag)
{
    Item *item = static_cast<Item *>(DSListNewNode(list, sizeof(Item)));
    item->key = key;
    item->tag = tag;
    return item;
}

// Answers a - b, so values other than -1, 0, 1 occur.
int CompareKeys(const void *a, const void *b)
{
    // The difference must fit an int, so keys have to stay small as they do here. The size of the
    // answer carries no meaning, just its sign: 9 against 13 gives -4.
    return static_cast<const Item *>(a)->key - static_cast<const Item *>(b)->key;
}

// Flattens the list from first to last into (key, tag) pairs, so one comparison checks the order
// and which of several equal keys stands where.
std::vector<std::pair<int, int>> Walk(DSList *list)
{
    std::vector<std::pair<int, int>> out;
    for (Item *i = static_cast<Item *>(DSListFirst(list)); i; i = static_cast<Item *>(DSListNext(i)))
        out.push_back({i->key, i->tag});
    return out;
}

TEST_F(ListHashTest, SortedInsertPutsNewNodesBeforeEqualOnes)
{
    DSList *list = DSListCreate(nullptr, nullptr);
    DSListInsertSorted(list, NewItem(list, 5, 1), CompareKeys);
    DSListInsertSorted(list, NewItem(list, 3, 2), CompareKeys);
    // The second 5 carries tag 3 and must land ahead of the 5 with tag 1, which was there first.
    DSListInsertSorted(list, NewItem(list, 5, 3), CompareKeys);
    EXPECT_EQ(Walk(list), (std::vector<std::pair<int, int>>{{3, 2}, {5, 3}, {5, 1}}));
    // A compare answering -8 (not -1) still means "goes after".
    DSListInsertSorted(list, NewItem(list, 13, 4), CompareKeys);
    // 9 has to go between the last 5 and 13, so this covers an insert in the middle after one at
    // the end.
    DSListInsertSorted(list, NewItem(list, 9, 5), CompareKeys);
    EXPECT_EQ(Walk(list), (std::vector<std::pair<int, int>>{{3, 2}, {5, 3}, {5, 1}, {9, 5}, {13, 4}}));
    EXPECT_EQ(DSListCount(list), 5);
    EXPECT_EQ(static_cast<Item *>(DSListLast(list))->key, 13);
    EXPECT_EQ(static_cast<Item *>(DSListPrev(DSListLast(list)))->key, 9);
    // Positions count from 1: the second node is the 5 with tag 3. Past the end the answer is
    // null, while position 0 is fatal, as ListFatalChecks shows.
    EXPECT_EQ(static_cast<Item *>(DSListNth(list, 2))->tag, 3);
    EXPECT_EQ(DSListNth(list, 6), nullptr);
    EXPECT_EQ(DSListInsertSorted(list, nullptr, CompareKeys), nullptr);
    DSListDestroy(list);
    // A null list is created on the way.
    DSList *made = DSListInsertSorted(nullptr, DSListAllocNode(nullptr, sizeof(Item)), CompareKeys);
    // The test never fills in the node's fields, so the count is checked and not the contents.
    EXPECT_EQ(DSListCount(made), 1);
    DSListDestroy(made);
}

// Allocations minus frees through the two callbacks below. Being global, it has to be set to 0
// before a list that uses them is created.
int liveBlocks = 0;

// Passes on to memDefaultAlloc, so it must be paired with CountingFree, which gives the block to
// memDefaultFree.
void *CountingAlloc(size_t n)
{
    liveBlocks++;
    return memDefaultAlloc(n);
}

void CountingFree(void *p)
{
    liveBlocks--;
    memDefaultFree(p);
}

// The callback receives the data pointer alone, so the list travels in as the user argument. The
// node is unlinked before it is freed, since its neighbours would otherwise keep pointing at
// released memory. The walk must therefore have read the next link before making this call.
int FreeOdd(void *data, void *user)
{
    DSList *list = static_cast<DSList *>(user);
    if (static_cast<Item *>(data)->key % 2) {
        DSListUnlink(list, data);
        DSListFreeNode(list, data);
    }
    return 0;
}

// A result other than 0 becomes the answer of DSListForEach; 77 shows that the value itself is
// handed back and not just a yes.
int FindSeven(void *data, void *)
{
    return static_cast<Item *>(data)->key == 7 ? 77 : 0;
}

TEST_F(ListHashTest, ForEachSurvivesUnlinkingTheCurrentNode)
{
    liveBlocks = 0;
    DSList *list = DSListCreate(CountingAlloc, CountingFree);
    for (int k = 1; k <= 6; k++)
        DSListAppend(list, NewItem(list, k, 0));
    EXPECT_EQ(DSListForEach(list, FreeOdd, list), 0);
    EXPECT_EQ(Walk(list), (std::vector<std::pair<int, int>>{{2, 0}, {4, 0}, {6, 0}}));
    // 7 goes to the front, so its 77 must not be overwritten by the zeros the nodes 2, 4 and 6
    // would answer.
    DSListPushFront(list, NewItem(list, 7, 0));
    EXPECT_EQ(DSListForEach(list, FindSeven, nullptr), 77);
    int key = 4;
    Item probe = {key, 0};
    EXPECT_EQ(static_cast<Item *>(DSListFind(list, &probe, CompareKeys))->key, 4);
    Item copy = {11, 12};
    // The copy is never linked, so DSListRemoveAll cannot reach it and it needs its own
    // DSListFreeNode below.
    Item *c = static_cast<Item *>(DSListNewNodeCopy(list, &copy, sizeof copy));
    EXPECT_EQ(c->tag, 12);
    DSListUnlink(list, nullptr);
    DSListFreeNode(list, c);
    DSListRemoveAll(list);
    EXPECT_EQ(DSListCount(list), 0);
    EXPECT_EQ(DSListFirst(list), nullptr);
    DSListDestroy(list);
    EXPECT_EQ(liveBlocks, 0);   // every node and the head went back through the list's callbacks
    // A null list answers -10, which keeps it apart from an empty list's 0.
    EXPECT_EQ(DSListCount(nullptr), -10);
    EXPECT_EQ(DSListUnlink(nullptr, nullptr), 0);
}

// Every change that can move a list's end, then two appends: the list reads
// the same from both ends, the appended nodes last. An append that linked
// behind a stale end would lose them or break the backward walk.
TEST_F(ListHashTest, AppendFollowsEveryChangeOfTheEnd)
{
    // The name is more than a label: the clean-up below compares it to single out "remove all".
    // The lambdas capture nothing, which lets them convert to a plain function pointer.
    struct Case {
        const char *name;
        void (*change)(DSList *list);
        std::vector<int> before;   // the keys after the change
    };
    const Case cases[] = {
        {"unlink the last", [](DSList *l) { DSListUnlink(l, DSListLast(l)); }, {1, 2}},
        {"unlink the last two",
         [](DSList *l) {
             DSListUnlink(l, DSListLast(l));
             // The end has to be asked for again: after the first unlink it is node 2.
             DSListUnlink(l, DSListLast(l));
         },
         {1}},
        {"unlink every node",
         [](DSList *l) {
             while (DSListFirst(l))
                 DSListUnlink(l, DSListFirst(l));
         },
         {}},
        {"unlink the first", [](DSList *l) { DSListUnlink(l, DSListFirst(l)); }, {2, 3}},
        {"replace the last", [](DSList *l) { DSListReplace(l, DSListLast(l), NewItem(l, 8, 0)); }, {1, 2, 8}},
        {"replace the first", [](DSList *l) { DSListReplace(l, DSListFirst(l), NewItem(l, 9, 0)); }, {9, 2, 3}},
        {"insert sorted at the end", [](DSList *l) { DSListInsertSorted(l, NewItem(l, 7, 0), CompareKeys); },
         {1, 2, 3, 7}},
        {"remove all", [](DSList *l) { DSListRemoveAll(l); }, {}},
        {"reset", [](DSList *l) { DSListReset(l); }, {}},
        {"reset, then push to the front",
         [](DSList *l) {
             // Reset empties the list without freeing its nodes, so the three originals are still
             // released by the clean-up. The node pushed next becomes both first and last.
             DSListReset(l);
             DSListPushFront(l, NewItem(l, 6, 0));
         },
         {6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DSList *list = DSListCreate(nullptr, nullptr);
        // Remembers the three original nodes, because one that has been unlinked can no longer be
        // reached from the list.
        std::vector<Item *> made;
        for (int k = 1; k <= 3; k++) {
            made.push_back(NewItem(list, k, 0));
            DSListAppend(list, made.back());
        }
        c.change(list);
        DSListAppend(list, NewItem(list, 20, 0));
        DSListAppend(list, NewItem(list, 21, 0));
        std::vector<int> want = c.before;
        want.push_back(20);
        want.push_back(21);
        std::vector<int> forward, backward;
        for (Item *i = static_cast<Item *>(DSListFirst(list)); i; i = static_cast<Item *>(DSListNext(i)))
            forward.push_back(i->key);
        // Each key is put at the front, so the backward walk also ends up in forward order and can
        // be compared with the same vector.
        for (Item *i = static_cast<Item *>(DSListLast(list)); i; i = static_cast<Item *>(DSListPrev(i)))
            backward.insert(backward.begin(), i->key);
        EXPECT_EQ(forward, want);
        EXPECT_EQ(backward, want);
        // The count has to follow as well: "unlink the last two" leaves 1 node, and the two
        // appends make 3.
        EXPECT_EQ(DSListCount(list), (int)want.size());
        // The nodes the change took out of the list are the test's to free.
        std::set<Item *> linked;
        for (Item *i = static_cast<Item *>(DSListFirst(list)); i; i = static_cast<Item *>(DSListNext(i)))
            linked.insert(i);
        // Remove all has already freed the originals, so their pointers in made are stale and must
        // not be freed again. In the other cases an original that is no longer linked, such as a
        // replaced one, is still allocated.
        if (std::strcmp(c.name, "remove all") != 0)
            for (Item *i : made)
                if (!linked.count(i))
                    DSListFreeNode(list, i);
        DSListRemoveAll(list);
        DSListDestroy(list);
    }
}

TEST_F(ListHashTest, ListFatalChecks)
{
    ExpectFatal([] {
        DSList *list = DSListCreate(nullptr, nullptr);
        DSListNth(list, 0);
    }, "n > 0", "DSList", 374);
    ExpectFatal([] { DSListNth(nullptr, 1); }, "list != NULL", "DSList", 373);
    ExpectFatal([] { DSListPushFront(nullptr, DSListAllocNode(nullptr, 4)); }, "list != NULL", "DSList", 434);
    ExpectFatal([] { DSListPushFront(DSListCreate(nullptr, nullptr), nullptr); }, "node != NULL", "DSList", 435);
    // The node has no neighbours, which is possible for a linked node just when it is the sole
    // one. The list's count is 0 and not 1, so the node cannot belong to it.
    ExpectFatal([] { DSListUnlink(DSListCreate(nullptr, nullptr), DSListAllocNode(nullptr, 4)); },
                "!((dead->next == NULL) && (dead->prev == NULL)) || (list->count == 1)", "DSList", 728);
    ExpectFatal([] { DSListForEach(nullptr, FindSeven, nullptr); }, "list != NULL", "DSList", 807);
}

// The key serves as its own hash, so equal keys hash alike and a probe Item works as well as a
// stored one.
uint32_t HashItem(const void *p)
{
    return (uint32_t)static_cast<const Item *>(p)->key;
}

// Answers 0 for a match, like a compare function. The look-up key comes first, the stored data
// second.
int SameKey(const void *key, const void *data)
{
    return static_cast<const Item *>(key)->key != static_cast<const Item *>(data)->key;
}

TEST_F(ListHashTest, HashTableKeepsDuplicatesAndIteratesEveryNodeOnce)
{
    // A size of 0 selects the default of 101 buckets.
    DSHash *table = DSHashCreate(0, HashItem, SameKey, nullptr, nullptr);
    EXPECT_EQ(table->buckets, 101);
    DSHashDestroy(table);

    table = DSHashCreate(7, HashItem, SameKey, nullptr, nullptr);
    EXPECT_EQ(DSHashFirst(table), nullptr);
    std::vector<Item *> items;
    // 0, 7 and 14 leave the same remainder by 7, the bucket count, and 3 occurs twice to test
    // duplicates.
    for (int k : {0, 7, 14, 3, 3, 100, 6}) {
        Item *item = static_cast<Item *>(DSHashNewNode(table, sizeof(Item)));
        item->key = k;
        // The tag is the order of insertion, so the two items with key 3 get tags 3 and 4.
        item->tag = (int)items.size();
        DSHashInsert(table, item);
        items.push_back(item);
    }
    EXPECT_EQ(table->count, 7);
    // A multiset ignores the order in which buckets are visited but still counts both 3s.
    std::multiset<int> seen;
    for (void *p = DSHashFirst(table); p; p = DSHashNext(table, p))
        seen.insert(static_cast<Item *>(p)->key);
    EXPECT_EQ(seen, (std::multiset<int>{0, 7, 14, 3, 3, 100, 6}));

    Item key = {3, 0};
    Item *found = static_cast<Item *>(DSHashFind(table, &key));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->tag, 4);   // the newer of the two, at the front
    EXPECT_EQ(DSHashRemove(table, found), 1);
    // The second removal reports 0 because the item is no longer in the table. Its memory must
    // still be valid for this call, so it is freed afterwards.
    EXPECT_EQ(DSHashRemove(table, found), 0);
    DSHashFreeNode(table, found);
    EXPECT_EQ(static_cast<Item *>(DSHashFind(table, &key))->tag, 3);
    // 21 is a multiple of 7 like three of the stored keys, so the search has to compare keys and
    // not trust the bucket.
    key.key = 21;
    EXPECT_EQ(DSHashFind(table, &key), nullptr);
    EXPECT_EQ(DSHashFind(nullptr, &key), nullptr);
    EXPECT_EQ(table->count, 6);
    DSHashDestroy(table);
    ExpectFatal([] { DSHashDestroy(nullptr); }, "hashTable != NULL", "DSHash", 136);
}

// Each character is added to the hash shifted left by 4 bits: "ab" gives 0x61 * 16 + 0x62 = 0x672.
// The longer texts also exercise folding the top four bits back in.
TEST_F(ListHashTest, ElfHashValues)
{
    const std::map<std::string, uint32_t> expected = {
        {"", 0}, {"a", 0x61}, {"ab", 0x672}, {"ICONS.HUI", 0x4366019},
        {"WINDOW.TGA", 0x94d8691}, {"abcdefghijklmnop", 0xbb9a310},
    };
    for (const auto &[text, hash] : expected)
        EXPECT_EQ(DSHashElfHash(text.c_str()), hash) << text;
}

TEST_F(ListHashTest, PrimeSizeFromTheWorkingDirectory)
{
    std::string dir = ovtest::MakeTempDir("primes");
    // The prime list is looked up relative to the working directory, which belongs to the whole
    // process, so the old one is kept and restored for the tests that follow.
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    EXPECT_EQ(DSHashPrimeSize(10), 0);   // no file
    ovtest::WriteFile("prime.txt", "2 3 5 7 11 13\n");
    // The answer is the first listed prime not below n: 6 gives 7 and 13 gives 13. Past the end of
    // the list the last one is used, so 100 gives 13.
    const std::pair<int, int> cases[] = {{6, 7}, {12, 13}, {2, 2}, {1, 2}, {13, 13}, {100, 13}};
    for (auto [n, prime] : cases)
        EXPECT_EQ(DSHashPrimeSize(n), prime) << n;
    ASSERT_EQ(chdir(old), 0);
    // The list the game ships reaches far enough for the catalogues.
    ASSERT_EQ(chdir(OV_SOURCE_DIR "/content/game"), 0);
    EXPECT_EQ(DSHashPrimeSize(1000), 1009);
    EXPECT_EQ(DSHashPrimeSize(7919), 7919);
    ASSERT_EQ(chdir(old), 0);
}

} // namespace
