/*
 * Checks sorted id sets and insertion-ordered id vectors, partly with fixed cases and partly by
 * running random operations beside a std::set model. Members and Items turn a container into a
 * plain std::vector for comparison, while other checks read capacity, size and items directly. A
 * set keeps its free slots, holding -1, in front of its ascending members; a vector fills from the
 * front and has its free slots at the end. Small sets also share memory blocks that are reused
 * after destruction, so two tests follow blocks through being given back and taken again.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base_support.h"
#include "base/idset.h"
#include "base/mem.h"
#include "base/vector.h"

using basetest::ExpectFatal;

namespace {

class IdSetTest : public ::testing::Test {
protected:
    void SetUp() override { basetest::EnsurePools(); }
};

// Index i counts members in ascending order, not slots of the items array, so free slots do not
// show up here.
std::vector<int> Members(IDSet *set)
{
    std::vector<int> ids;
    for (int i = 0; i < IDSetSize(set); i++)
        ids.push_back(IDSetGet(set, i));
    return ids;
}

std::vector<int> Items(Vector *v)
{
    std::vector<int> ids;
    for (int i = 0; i < VectorSize(v); i++)
        ids.push_back(VectorGet(v, i));
    return ids;
}

// One step: 'a' add, 'r' remove, 'c' clear.
struct Step {
    char op;
    // Ignored for 'c'.
    int id;
};

struct SetCase {
    const char *what;
    int capacity;
    std::vector<Step> steps;
    std::vector<int> members;
    // Growth doubles, with 0 going to 1, so three adds to a set of capacity 0 pass through 1 and 2
    // and end at 4. Removing and clearing do not shrink it.
    int finalCapacity;
};

TEST_F(IdSetTest, OperationSequencesGiveSortedMembersAndCapacity)
{
    const SetCase cases[] = {
        {"capacity 0 doubles when full: 1, 2, 4", 0, {{'a', 7}, {'a', 3}, {'a', 5}}, {3, 5, 7}, 4},
        {"a full set of 4 doubles to 8", 4, {{'a', 4}, {'a', 3}, {'a', 2}, {'a', 1}, {'a', 0}}, {0, 1, 2, 3, 4}, 8},
        {"adding a member again changes nothing", 0, {{'a', 4}, {'a', 4}, {'a', 4}}, {4}, 1},
        {"free slots are filled before growing", 4, {{'a', 9}, {'a', 0}}, {0, 9}, 4},
        {"remove leaves a hole that is reused", 2, {{'a', 1}, {'a', 2}, {'r', 1}, {'a', 8}}, {2, 8}, 2},
        {"removing a non-member changes nothing", 1, {{'a', 6}, {'r', 5}}, {6}, 1},
        {"clear keeps the capacity", 0, {{'a', 1}, {'a', 2}, {'a', 3}, {'c', 0}}, {}, 4},
        {"large ids sort after small ones", 0, {{'a', 100000}, {'a', 0}, {'a', 42}}, {0, 42, 100000}, 4},
    };
    for (const SetCase &c : cases) {
        IDSet *set = IDSetCreate(c.capacity);
        for (const Step &s : c.steps) {
            if (s.op == 'a')
                IDSetAdd(set, s.id);
            else if (s.op == 'r')
                IDSetRemove(set, s.id);
            else
                IDSetClear(set);
        }
        EXPECT_EQ(Members(set), c.members) << c.what;
        EXPECT_EQ(set->capacity, c.finalCapacity) << c.what;
        EXPECT_EQ(IDSetIsEmpty(set), c.members.empty()) << c.what;
        IDSetDestroy(set);
    }
}

// The second argument is the starting capacity handed to IDSetCreate, not room on top of the ids.
// The caller must destroy the returned set.
IDSet *SetOf(std::initializer_list<int> ids, int extraCapacity = 0)
{
    IDSet *set = IDSetCreate(extraCapacity);
    for (int id : ids)
        IDSetAdd(set, id);
    return set;
}

// Long random runs of adds, removes, unions, intersections and copies
// against a std::set: the members, the slot layout (free slots first,
// members ascending) and membership.
TEST_F(IdSetTest, RandomOperationsKeepTheMembersAndTheSlotLayout)
{
    // A fixed seed makes each run take the same steps, so the step number in a failure message can
    // be reached again.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of a generator that wraps at a power of two repeat quickly, so the lowest
        // eight are dropped before the remainder is taken. The result lies in 0 to bound - 1.
        return (seed >> 8) % bound;
    };
    IDSet *set = IDSetCreate(1);
    IDSet *other = IDSetCreate(0);
    std::set<int> expected, otherExpected;
    for (int step = 0; step < 4000; step++) {
        int id = (int)next(300);
        // Cases 6 to 9 fall to default, so adds to set outnumber removals by four to three. With
        // only 300 possible ids, repeated adds and removals that hit are both common.
        switch (next(10)) {
        case 0:
            // A null second input adds to the output without clearing it, so the model inserts
            // rather than assigns.
            IDSetUnion(other, nullptr, set);
            expected.insert(otherExpected.begin(), otherExpected.end());
            break;
        case 1:
            IDSetAdd(other, id);
            otherExpected.insert(id);
            break;
        case 2:
            // Each next call here draws a new number. A copy happens one time in 8, an
            // intersection in a quarter of the rest, a flagged removal in a third of what then
            // remains, and otherwise the step changes nothing.
            if (next(8) == 0) {
                IDSetCopy(other, set);
                otherExpected = expected;
            } else if (next(4) == 0) {
                // Into a third set holding something else, then in place.
                IDSet *common = SetOf({7, 299}, (int)next(4));
                IDSetIntersection(set, other, common);
                std::vector<int> both;
                // Walking the ordered model gives the common ids already ascending, as Members
                // returns them. The old 7 and 299 may stay only if both inputs hold them.
                for (int x : expected)
                    if (otherExpected.count(x))
                        both.push_back(x);
                EXPECT_EQ(Members(common), both) << step;
                for (int i = 0; i < common->capacity - common->size; i++)
                    EXPECT_EQ(common->items[i], -1) << step;
                IDSetDestroy(common);
                if (next(3) == 0) {
                    bool intoSet = next(2) == 0;
                    // The output is now one of the inputs, so writing it must not spoil ids still
                    // to be read. The model takes the result worked out above, and the checks
                    // after the switch compare it.
                    IDSetIntersection(set, other, intoSet ? set : other);
                    (intoSet ? expected : otherExpected) = std::set<int>(both.begin(), both.end());
                }
            } else if (next(3) == 0) {
                // Some members at once, by their places (none, some or all).
                std::vector<uint8_t> drop((size_t)IDSetSize(set));
                // 0 flags each member, 1 flags none, and 2 or 3 toss a coin for each member, so
                // both extremes turn up often.
                int every = (int)next(4);
                for (int i = 0; i < IDSetSize(set); i++) {
                    drop[(size_t)i] = every == 0 ? 1 : every == 1 ? 0 : next(2) == 0;
                    if (drop[(size_t)i])
                        expected.erase(IDSetGet(set, i));
                }
                // The flags go by place, and places shift once members leave, so the loop above
                // had to read the dropped ids first.
                IDSetRemoveFlagged(set, drop.data());
            }
            break;
        case 3:
        case 4:
        case 5:
            // Both calls return the number of ids removed, 1 or 0.
            EXPECT_EQ(IDSetRemove(set, id), (int)expected.erase(id)) << step;
            break;
        default:
            IDSetAdd(set, id);
            expected.insert(id);
        }
        ASSERT_EQ(Members(set), std::vector<int>(expected.begin(), expected.end())) << "step " << step;
        ASSERT_EQ(Members(other), std::vector<int>(otherExpected.begin(), otherExpected.end())) << "step " << step;
        // The number of free slots is capacity - size, and they come first. A slot left with an
        // old id would break the ascending layout.
        for (int i = 0; i < set->capacity - set->size; i++)
            ASSERT_EQ(set->items[i], -1) << "free slot " << i << " at step " << step;
        int32_t index = -1;
        EXPECT_EQ(IDSetIndexOf(set, id, &index), expected.count(id) == 1) << step;
        // -1 is the value held by free slots, so a search that ran into them would wrongly report
        // it as a member.
        for (int probe : {id, (int)next(300), -1})
            EXPECT_EQ(IDSetIsMember(set, probe), expected.count(probe) == 1) << "probe " << probe << " step " << step;
        if (expected.count(id)) {
            EXPECT_EQ(IDSetGet(set, index), id) << step;
        }
    }
    IDSetDestroy(set);
    IDSetDestroy(other);
}

// Sets made with a few slots share blocks made in runs and given back at
// their destruction: many sets of every size, grown within their block and
// out of it, destroyed in an interleaved order and made again in the blocks
// given back, keep their own members.
TEST_F(IdSetTest, SmallBlocksGivenBackAndTakenAgainKeepEachSetsMembers)
{
    // Comparing against the count at the start keeps sets left alive by other tests out of the
    // result.
    const int liveBefore = IDSetLiveCount();
    const int count = 3000;   // more than one run of small blocks
    std::vector<IDSet *> sets;
    std::vector<std::set<int>> model;
    // Ids start at k * 10 with at most six per set, so no two sets share an id and a write into a
    // neighbour's block shows up as a foreign number. Set 12 gets 12 % 7 = 5 members, 120 to 124.
    auto fill = [&](int k) {
        // Set k gets k % 7 members: within its first slots, grown in its
        // block (one slot to two) and moved out of it.
        for (int m = 0; m < k % 7; m++) {
            IDSetAdd(sets[k], k * 10 + m);
            model[k].insert(k * 10 + m);
        }
    };
    for (int k = 0; k < count; k++) {
        sets.push_back(IDSetCreate(k % 4));
        model.emplace_back();
        // Must follow both pushes, because fill indexes sets and model by k.
        fill(k);
    }
    // Every third set goes, and new sets take the blocks it gave back.
    for (int k = 0; k < count; k += 3) {
        IDSetDestroy(sets[k]);
        sets[k] = nullptr;
    }
    for (int k = 0; k < count; k += 3) {
        sets[k] = IDSetCreate(k % 3);
        // fill only adds, so the ids of the destroyed set must leave the model first.
        model[k].clear();
        fill(k);
    }
    for (int k = 0; k < count; k++) {
        // The check waits until all sets are filled again, so damage done by a later set to an
        // earlier one is seen too.
        ASSERT_EQ(Members(sets[k]), std::vector<int>(model[k].begin(), model[k].end())) << "set " << k;
        IDSetDestroy(sets[k]);
    }
    EXPECT_EQ(IDSetLiveCount(), liveBefore);
}

// A pool destroyed without the sets' shutdown (as memShutdown does) takes
// the small blocks with it: a set made afterwards in a pool with the same id
// gets a block of that pool, not one of the old pool's given-back blocks.
TEST_F(IdSetTest, SmallBlocksOfADestroyedPoolAreNotTakenAgain)
{
    // The body runs in a child process, so destroying the pool does not touch the other tests.
    // Exit code 2 means the new pool got a different id and the case was not reached; 1 means the
    // pool's block count was not 1 or the id did not read back as 5.
    EXPECT_EXIT(
        {
            IDSetDestroy(IDSetCreate(1));   // a block given back to the pool's list
            int32_t old = _IDSetPoolId;
            memDestroyPool(old);
            int32_t id = memCreatePool("IDSet Pool again");
            if (id != old)
                exit(2);
            IDSet *set = IDSetCreate(1);
            IDSetAdd(set, 5);
            exit(memGetPool(id)->blocks == 1 && IDSetGet(set, 0) == 5 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(IdSetTest, LookupsAndOutOfRangeIndexes)
{
    IDSet *set = IDSetCreate(5);   // three slots stay free (-1)
    IDSetAdd(set, 10);
    IDSetAdd(set, 2);
    EXPECT_EQ(IDSetGet(set, IDSetSize(set)), -1);
    EXPECT_EQ(IDSetGet(set, -1), -1);
    EXPECT_TRUE(IDSetIsMember(set, 10));
    EXPECT_FALSE(IDSetIsMember(set, 3));
    // A lookup's "not found" must not look like a member of a set with room.
    EXPECT_FALSE(IDSetIsMember(set, -1));
    EXPECT_FALSE(IDSetIsMember(set, -2));
    int32_t index = -7;
    EXPECT_TRUE(IDSetIndexOf(set, 10, &index));
    // A place among the members, not a slot: 10 is at place 1 although three free slots come
    // before the members.
    EXPECT_EQ(index, 1);
    // Set to a value the lookup would not produce, to show that a failed IDSetIndexOf leaves it
    // alone. VectorIndexOfFrom differs and writes -1.
    index = -7;
    EXPECT_FALSE(IDSetIndexOf(set, -1, &index));
    EXPECT_EQ(index, -7);
    EXPECT_EQ(IDSetRemove(set, 2), 1);
    EXPECT_EQ(IDSetRemove(set, 2), 0);
    EXPECT_EQ(Members(set), std::vector<int>({10}));
    IDSetDestroy(set);
}

// Records each visited id, then returns a non-null pointer at 3 to end the walk. The user pointer
// must lead to a std::vector<int>.
void *StopAtThree(int32_t id, void *user)
{
    static_cast<std::vector<int> *>(user)->push_back(id);
    return id == 3 ? user : nullptr;
}

TEST_F(IdSetTest, ForEachVisitsAscendingAndStopsAtFirstResult)
{
    IDSet *set = IDSetCreate(0);
    for (int id : {5, 1, 3, 2})
        IDSetAdd(set, id);
    std::vector<int> seen;
    // The callback's non-null result comes back unchanged, and 5 is not visited because the walk
    // ended at 3.
    EXPECT_EQ(IDSetForEach(set, StopAtThree, &seen), &seen);
    EXPECT_EQ(seen, std::vector<int>({1, 2, 3}));
    IDSetDestroy(set);
}


TEST_F(IdSetTest, SetAlgebraWithAliasedOutputs)
{
    IDSet *a = SetOf({1, 2, 3});
    IDSet *b = SetOf({3, 4});
    IDSetUnion(a, b, a);
    EXPECT_EQ(Members(a), std::vector<int>({1, 2, 3, 4}));

    IDSet *c = SetOf({2, 4, 9});
    // The output is the second input here, where the union above wrote over its first.
    IDSetIntersection(a, c, c);
    EXPECT_EQ(Members(c), std::vector<int>({2, 4}));

    IDSet *out = SetOf({50});
    IDSetUnion(b, nullptr, out);   // adds without clearing
    EXPECT_EQ(Members(out), std::vector<int>({3, 4, 50}));
    IDSetUnion(b, c, out);         // clears first
    // 50 is gone because a non-null second input makes the union start from an empty output.
    EXPECT_EQ(Members(out), std::vector<int>({2, 3, 4}));

    EXPECT_TRUE(IDSetIntersects(a, b));
    EXPECT_FALSE(IDSetIntersects(b, nullptr));
    // Has three free slots and no members, so a comparison that looked at slots would find false
    // matches here.
    IDSet *empty = IDSetCreate(3);
    EXPECT_TRUE(IDSetContainsAll(a, empty));
    EXPECT_TRUE(IDSetContainsAll(a, b));
    EXPECT_FALSE(IDSetContainsAll(b, a));
    EXPECT_FALSE(IDSetIntersects(a, empty));

    IDSet *clone = IDSetClone(a);
    EXPECT_EQ(clone->capacity, 4);
    EXPECT_EQ(Members(clone), Members(a));
    IDSetCopy(empty, b);
    EXPECT_EQ(Members(empty), std::vector<int>({3, 4}));
    IDSetCopy(b, b);               // onto itself: unchanged
    EXPECT_EQ(Members(b), std::vector<int>({3, 4}));
    for (IDSet *s : {a, b, c, out, empty, clone})
        IDSetDestroy(s);
}

TEST_F(IdSetTest, VectorKeepsOrderAndDuplicates)
{
    Vector *v = VectorCreate(0);
    for (int id : {5, 3, 5, 7, 5})
        VectorAdd(v, id);
    EXPECT_EQ(Items(v), std::vector<int>({5, 3, 5, 7, 5}));
    // Doubling would have ended at 8, so the vector does not grow the way a set does.
    EXPECT_EQ(v->capacity, 5);
    VectorRemove(v, 5);            // the first only
    EXPECT_EQ(Items(v), std::vector<int>({3, 5, 7, 5}));
    // Later items move down one place to keep their order, and the slot freed at the end goes back
    // to -1.
    EXPECT_EQ(v->items[4], -1);
    VectorRemove(v, 99);
    EXPECT_EQ(VectorSize(v), 4);

    int32_t index = 0;
    EXPECT_TRUE(VectorIndexOf(v, 5, &index));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(VectorIndexOfFrom(v, 5, 2, &index));
    EXPECT_EQ(index, 3);
    // The only 3 is at place 0, before the starting place, so it does not count.
    EXPECT_FALSE(VectorIndexOfFrom(v, 3, 1, &index));
    EXPECT_EQ(index, -1);
    EXPECT_TRUE(VectorIsMember(v, 7));
    EXPECT_EQ(VectorGet(v, 4), -1);
    EXPECT_EQ(VectorGet(v, -1), -1);

    Vector *clone = VectorClone(v);
    // The clone is sized to the four items, not to the source's capacity of 5.
    EXPECT_EQ(clone->capacity, 4);
    EXPECT_EQ(Items(clone), Items(v));
    IDSet *set = SetOf({9, 1});
    VectorAddIDSet(clone, set);
    // The set hands over its ids in ascending order, so 1 comes before 9 although 9 was added
    // first.
    EXPECT_EQ(Items(clone), std::vector<int>({3, 5, 7, 5, 1, 9}));
    VectorClear(v);
    EXPECT_EQ(VectorSize(v), 0);
    EXPECT_EQ(v->capacity, 5);
    VectorDestroy(v);
    VectorDestroy(clone);
    IDSetDestroy(set);
}

TEST_F(IdSetTest, NullSetsAndBadIdsAreFatal)
{
    IDSet *none = nullptr;
    Vector *noVector = nullptr;
    int32_t index;
    struct Row {
        // Holds the call back until ExpectFatal runs it, so building the table triggers no check.
        std::function<void()> fn;
        const char *text;
        const char *source;
        int line;
    };
    const char *S = "game\\idset";
    const char *V = "game\\vector";
    // Clone rows expect the same place as the Size rows, 264 for sets and 270 for vectors, so a
    // null source is caught by the size check. An id of -1 has a check of its own, apart from the
    // one for other negative ids.
    const Row rows[] = {
        {[&] { IDSetDestroy(none); }, "idSet != NULL", S, 105},
        {[&] { IDSetAdd(none, 1); }, "idSet != NULL", S, 123},
        {[&] { IDSetRemove(none, 1); }, "idSet != NULL", S, 157},
        {[&] { IDSetIsMember(none, 1); }, "idSet != NULL", S, 215},
        {[&] { IDSetGet(none, 0); }, "idSet != NULL", S, 198},
        {[&] { IDSetSize(none); }, "idSet != NULL", S, 264},
        {[&] { IDSetIsEmpty(none); }, "idSet != NULL", S, 255},
        {[&] { IDSetClear(none); }, "idSet != NULL", S, 245},
        {[&] { IDSetForEach(none, StopAtThree, nullptr); }, "idSet != NULL", S, 179},
        {[&] { IDSetIndexOf(none, 1, &index); }, "idSet != NULL", S, 225},
        {[&] { IDSetClone(none); }, "idSet != NULL", S, 264},
        {[&] { IDSetUnion(none, none, none); }, "unionSet != NULL", S, 366},
        {[&] { IDSetIntersection(none, none, none); }, "intersectionSet != NULL", S, 449},
        {[&] { IDSetAdd(IDSetCreate(1), -1); }, "id != IDSET_INVALID_ID", S, 124},
        {[&] { IDSetAdd(IDSetCreate(1), -2); }, "id >= 0", S, 124},
        {[&] { IDSetRemove(IDSetCreate(1), -1); }, "id != IDSET_INVALID_ID", S, 158},
        {[&] { VectorDestroy(noVector); }, "Vector != NULL", V, 101},
        {[&] { VectorAdd(noVector, 1); }, "Vector != NULL", V, 119},
        {[&] { VectorGet(noVector, 0); }, "Vector != NULL", V, 151},
        {[&] { VectorSize(noVector); }, "Vector != NULL", V, 270},
        {[&] { VectorIsMember(noVector, 1); }, "Vector != NULL", V, 186},
        {[&] { VectorIndexOf(noVector, 1, &index); }, "Vector != NULL", V, 203},
        {[&] { VectorIndexOfFrom(noVector, 1, 0, &index); }, "Vector != NULL", V, 223},
        {[&] { VectorClear(noVector); }, "Vector != NULL", V, 251},
        {[&] { VectorClone(noVector); }, "Vector != NULL", V, 270},
        {[&] { VectorAdd(VectorCreate(1), -1); }, "id != Vector_INVALID_ID", V, 120},
    };
    for (const Row &row : rows)
        ExpectFatal(row.fn, row.text, row.source, row.line);
}

} // namespace
