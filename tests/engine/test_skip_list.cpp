// The float-keyed skip list against std::map, its level limits and the
// removal of a node on the top level.
#include <gtest/gtest.h>

#include <map>

#include "engine/skip_list.h"
#include "engine_support.h"
#include "platform/game_rand.h"

using namespace enginetest;

namespace {
// The first field stores the number of the operation that inserted the payload, so comparing it
// shows whether a node still holds its first payload after a duplicate insert.
struct Payload {
    int a;
    float b;
};

// Searches from the top level down, so the first hit is the highest one. Nodes are compared by
// address, not by key; -1 means the node isn't linked at all.
int NodeLevel(skipList *list, skipListNode *node)
{
    // the highest level on which the node is linked
    for (int l = list->topLevel; l >= 0; l--)
        for (skipListNode *n = list->header->forward[l]; n; n = n->forward[l])
            if (n == node)
                return l;
    return -1;
}
} // namespace

TEST(SkipList, RandomOperationsAgreeWithAStdMap)
{
    MemoryOnce();
    ovSrand(4711);
    skipList *list = skipListCreate(5000, "test");
    ASSERT_NE(list, nullptr);
    std::map<float, Payload> ref;
    uint32_t x = 12345;
    // A generator of its own, apart from the one seeded by ovSrand, so choosing keys and
    // operations doesn't disturb the list's level draws. The shift drops the low bits, which
    // repeat quickly in such a generator.
    auto next = [&x]() { return (x = x * 1103515245u + 12345u) >> 8; };
    for (int op = 0; op < 10000; op++) {
        // keys from a small set, so duplicates and removals of present keys happen
        float key = (float)((int)(next() % 400) - 200) / 4.0f;
        if (op % 97 == 0)
            key = -1.0f;
        switch (next() % 3) {
        case 0: {
            Payload p = {op, key * 2};
            skipListNode *n = skipListInsert(list, key, &p, sizeof p);
            ASSERT_NE(n, nullptr);
            auto it = ref.find(key);
            // Inserting a present key returns the existing node and leaves its payload alone, so
            // the map isn't updated either.
            if (it != ref.end()) {
                EXPECT_EQ(((Payload *)n->data)->a, it->second.a);   // the old payload stays
            } else {
                ref[key] = p;
            }
            break;
        }
        case 1: {
            Payload *p = (Payload *)skipListFind(list, key);
            auto it = ref.find(key);
            ASSERT_EQ(p != nullptr, it != ref.end()) << key;
            if (p) {
                EXPECT_EQ(p->a, it->second.a);
            }
            break;
        }
        default:
            EXPECT_EQ(skipListRemove(list, key), ref.erase(key) == 1) << key;
            break;
        }
        // Every 500 operations both containers are walked side by side, which checks order, keys
        // and payloads. The test against end() inside the loop catches a list that is too long,
        // the one after it a list that is too short.
        if (op % 500 == 499) {
            auto it = ref.begin();
            for (skipListNode *n = skipListFirst(list); n; n = skipListNext(n), ++it) {
                ASSERT_NE(it, ref.end());
                EXPECT_EQ(n->key, it->first);
                EXPECT_EQ(((Payload *)n->data)->a, it->second.a);
            }
            EXPECT_EQ(it, ref.end());
        }
    }
    // promotions happened: the list has nodes above level 0
    int highest = 0;
    for (skipListNode *n = skipListFirst(list); n; n = skipListNext(n))
        highest = std::max(highest, NodeLevel(list, n));
    EXPECT_GE(highest, 2);
    EXPECT_TRUE(skipListDestroy(list));
}

TEST(SkipList, LevelLimits)
{
    MemoryOnce();
    struct Case {
        // The level count is the smallest n with 2^n at least as large as the count, but never
        // below 1. Thus 5 needs 3 levels, since 4 < 5 <= 8, and 65536 needs 16; 65537 would need
        // 17 and is refused.
        int count, levels;   // 0: refused
    } cases[] = {{0, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {8, 3}, {9, 4}, {65536, 16}, {65537, 0}};
    for (const Case &c : cases) {
        skipList *l = skipListCreate(c.count, "levels");
        if (!c.levels) {
            EXPECT_EQ(l, nullptr) << c.count;
            continue;
        }
        ASSERT_NE(l, nullptr) << c.count;
        EXPECT_EQ(l->topLevel + 1, c.levels) << c.count;
        skipListDestroy(l);
    }
    EXPECT_FALSE(skipListDestroy(nullptr));
    EXPECT_EQ(skipListFirst(nullptr), nullptr);
    EXPECT_EQ(skipListNext(nullptr), nullptr);
    EXPECT_EQ(skipListFind(nullptr, 1), nullptr);
    EXPECT_FALSE(skipListRemove(nullptr, 1));
}

TEST(SkipList, ANodeOnTheTopLevelIsUnlinkedEverywhere)
{
    MemoryOnce();
    skipList *list = skipListCreate(16, "top");
    int v = 0;
    skipListNode *top = nullptr;
    // draw seeds until one insert reaches the top level
    for (uint32_t seed = 1; seed < 10000 && !top; seed++) {
        ovSrand(seed);
        // The seed doubles as the key, so each try inserts a new node and never meets a duplicate.
        float key = (float)seed;
        skipListNode *n = skipListInsert(list, key, &v, sizeof v);
        if (NodeLevel(list, n) == list->topLevel)
            top = n;
    }
    ASSERT_NE(top, nullptr);
    // Copied out first, so nothing below reads the node once it has been removed.
    float key = top->key;
    EXPECT_TRUE(skipListRemove(list, key));
    // Each level has its own chain; a link left behind on just one of them would still lead to the
    // removed node.
    for (int l = 0; l <= list->topLevel; l++)
        for (skipListNode *n = list->header->forward[l]; n; n = n->forward[l])
            EXPECT_NE(n->key, key);
    EXPECT_FALSE(skipListRemove(list, key));
    skipListDestroy(list);
    // the only node removed leaves an empty list
    list = skipListCreate(4, "one");
    skipListInsert(list, -1.0f, &v, sizeof v);
    EXPECT_TRUE(skipListRemove(list, -1.0f));
    EXPECT_EQ(skipListFirst(list), nullptr);
    skipListDestroy(list);
}
