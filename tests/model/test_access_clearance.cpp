// Security labels: comparisons, ranges, assignment to users.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/idset.h"
#include "model/clearance.h"
#include "model/user.h"
#include "model/zones.h"
#include "model_support.h"

using modeltest::ModelTest;

namespace {

// Pins down how security labels compare and what follows from that for minimum and maximum, range
// sets, users and zones. The tests build labels from a type, a level and category letters, then
// check results by id. A comparison first needs equal types; level and categories together then
// decide whether one label lies below the other. The later tests use that order: a range keeps
// what lies between two labels, and assigning a label to a user updates the zones. Checks that
// must stop the program run in a child process, so the model here stays usable.
class ClearanceTest : public ModelTest {
protected:
    // A label of the type and level with the categories (one letter each).
    static int Label(int type, int level, const char *categories, const char *name = nullptr)
    {
        Clearance *c = ClearanceCreate(type);
        c->Level = level;
        for (const char *p = categories; *p; p++)
            IDSetAdd(c->categories, *p);
        snprintf(c->Name, sizeof c->Name, "%s", name ? name : categories);
        return ClearanceGetId(c);
    }
    static int Cmp(int a, int b) { return ClearanceCompareIds(a, b); }
};

// The result -1 means that the base lies below the challenge, as A at level 1 does against AB at
// level 2. The result 1 covers both "above" and "not ordered", so A against B gives 1 in both
// directions and must not be read as "higher". At equal levels, differing categories are unordered
// even when one set contains the other.
TEST_F(ClearanceTest, ComparisonTable)
{
    int a1 = Label(0, 1, "A");
    int b1 = Label(0, 1, "B");
    int ab2 = Label(0, 2, "AB");
    int ab1 = Label(0, 1, "AB");
    int a2 = Label(0, 2, "A");
    int none2 = Label(0, 2, "");
    int integrity = Label(1, 1, "A");
    struct Row {
        const char *what;
        int base, challenge, result;
    } rows[] = {
        {"same level, unrelated categories", a1, b1, 1},
        {"the same, reversed", b1, a1, 1},
        {"lower level, contained categories", a1, ab2, -1},
        {"higher, containing", ab2, a1, 1},
        {"lower level with more categories", ab1, a2, 1},
        {"higher level with fewer categories", a2, ab1, 1},
        {"equal level, no categories against some", none2, a2, 1},
        {"the same, reversed", a2, none2, 1},
        {"equal", a1, a1, 0},
        {"secrecy against integrity", a1, integrity, INVALID_CLEARANCE_CMP},
        {"no base record", -1, a1, INVALID_CLEARANCE_CMP},
    };
    for (const Row &r : rows)
        EXPECT_EQ(Cmp(r.base, r.challenge), r.result) << r.what;

    // No label has the id -5, so the checks below can tell whether the call wrote its result.
    int id = -5;
    EXPECT_TRUE(ClearanceMin(a1, b1, &id));
    EXPECT_EQ(id, b1);   // not ordered: the second
    EXPECT_TRUE(ClearanceMin(a1, ab2, &id));
    EXPECT_EQ(id, a1);
    EXPECT_TRUE(ClearanceMax(a1, ab2, &id));
    EXPECT_EQ(id, ab2);
    EXPECT_TRUE(ClearanceMax(ab2, a1, &id));
    EXPECT_EQ(id, ab2);
    // With labels of different types the calls return false and must leave the caller's variable
    // alone, hence the marker again.
    id = -5;
    EXPECT_FALSE(ClearanceMin(a1, integrity, &id));
    EXPECT_FALSE(ClearanceMax(a1, integrity, &id));
    EXPECT_EQ(id, -5);

    // The level comparison of the label screens has the opposite sign.
    EXPECT_EQ(ClearanceCompareLevel(ClearanceGetById(a2), ClearanceGetById(a1)), -1);
    // Categories play no part here: A and B at level 1 give 0, where the full comparison gives 1.
    // Different types are still refused.
    EXPECT_EQ(ClearanceCompareLevel(ClearanceGetById(a1), ClearanceGetById(a2)), 1);
    EXPECT_EQ(ClearanceCompareLevel(ClearanceGetById(a1), ClearanceGetById(b1)), 0);
    EXPECT_EQ(ClearanceCompareLevel(ClearanceGetById(a1), ClearanceGetById(integrity)), INVALID_CLEARANCE_CMP);
}

// Success is reported by the return value and the label by the pointer, so an id can have any
// value without being taken for a failure.
TEST_F(ClearanceTest, AHundredLabelsDoNotMistakeId99ForNotComparable)
{
    int ids[101];
    for (int i = 0; i <= 100; i++)
        ids[i] = Label(0, i, "");
    // The test depends on ids being handed out in order from 0; otherwise the label at level 99
    // would not have the id 99 and the checks would prove nothing.
    ASSERT_EQ(ids[99], 99);
    int result = -1;
    EXPECT_TRUE(ClearanceMax(ids[5], ids[99], &result));
    EXPECT_EQ(result, 99);
    EXPECT_TRUE(ClearanceMin(ids[99], ids[100], &result));
    EXPECT_EQ(result, 99);
}

// LowTwin equals Low in type, level and categories, so it belongs to each set that Low is in. The
// integrity label matches Mid in all but its type, and the set sizes show that it stays out.
TEST_F(ClearanceTest, DominatedAndRangeSets)
{
    int low = Label(0, 1, "A", "Low");
    int mid = Label(0, 2, "A", "Mid");
    int high = Label(0, 3, "AB", "High");
    int other = Label(0, 2, "C", "Other");
    int lowTwin = Label(0, 1, "A", "LowTwin");
    Label(1, 2, "A", "Integrity");

    // The returned set belongs to the caller, so it is destroyed before the variable is used for
    // the next one.
    IDSet *set = ClearanceGetRangeSet(low, low);
    EXPECT_EQ(IDSetSize(set), 2);
    EXPECT_TRUE(IDSetIsMember(set, low));
    EXPECT_TRUE(IDSetIsMember(set, lowTwin));
    IDSetDestroy(set);

    set = ClearanceGetRangeSet(low, high);
    EXPECT_TRUE(IDSetIsMember(set, low));
    EXPECT_TRUE(IDSetIsMember(set, mid));
    EXPECT_TRUE(IDSetIsMember(set, high));
    // Not ordered against the low end counts as above it; below the top it is in.
    EXPECT_FALSE(IDSetIsMember(set, other));   // {C} is not below {A,B}
    // The four are Low, LowTwin, Mid and High; both ends belong to the range.
    EXPECT_EQ(IDSetSize(set), 4);
    IDSetDestroy(set);

    set = ClearanceGetDominatedSet(ClearanceGetById(mid), 0);
    EXPECT_EQ(IDSetSize(set), 3);   // Low, Mid, LowTwin
    EXPECT_FALSE(IDSetIsMember(set, high));
    IDSetDestroy(set);

    EXPECT_TRUE(ClearanceTypeExists(1));
    // Ids start at 0 in a fresh model, so 5 is the sixth label made above, the integrity one. A
    // range between two types has no meaning and stops the program.
    std::string crash = modeltest::CrashText([&] { ClearanceGetRangeSet(low, 5); });
    EXPECT_NE(crash.find("minClearance->type == maxClearance->type"), std::string::npos);
}

TEST_F(ClearanceTest, AssignmentReplacesTheLabelOfTheSameTypeAndRefreshesZones)
{
    int secret = Label(0, 2, "", "Secret");
    int confidential = Label(0, 1, "", "Confidential");
    int trusted = Label(1, 1, "", "Trusted");
    User *user = UserCreate(USERJOB_ENGINEER, USER_MALE, 1, 1, 0, 0, 0, 0, 0, INVALID_ID);
    snprintf(user->Name, sizeof user->Name, "Ann");
    int ann = UserGetId(user);

    Zone *vault = ZoneCreate(1);
    snprintf(vault->Name, sizeof vault->Name, "Vault");
    int vaultId = ZoneGetId(vault);
    // The zone asks for Secret at level 2, so Ann gets in once she holds it, and Confidential at
    // level 1 will not be enough.
    ZoneAddClearance(vault, secret);

    ClearanceAssignUser(ClearanceGetById(secret), ann);
    EXPECT_TRUE(IDSetIsMember(ZoneGetById(vaultId)->allowedUsers, ann));
    // Trusted is of type 1, so it joins the secrecy label instead of replacing it.
    ClearanceAssignUser(ClearanceGetById(trusted), ann);
    user = UserGetById(ann);
    EXPECT_TRUE(IDSetIsMember(user->clearanceSet, secret));
    EXPECT_TRUE(IDSetIsMember(user->clearanceSet, trusted));

    // A downgrade replaces the secrecy label in both directions and takes
    // the user out of the zone that only the old label opened.
    ClearanceAssignUser(ClearanceGetById(confidential), ann);
    user = UserGetById(ann);
    EXPECT_FALSE(IDSetIsMember(user->clearanceSet, secret));
    EXPECT_FALSE(IDSetIsMember(ClearanceGetById(secret)->holders, ann));
    EXPECT_TRUE(IDSetIsMember(user->clearanceSet, confidential));
    EXPECT_TRUE(IDSetIsMember(user->clearanceSet, trusted));
    EXPECT_FALSE(IDSetIsMember(ZoneGetById(vaultId)->allowedUsers, ann));
    EXPECT_FALSE(IDSetIsMember(user->zoneSet, vaultId));

    EXPECT_TRUE(ClearanceIsInUse(confidential));
    // The vault still carries Secret, yet the label is not in use: a user holding it counts, a
    // zone asking for it does not.
    EXPECT_FALSE(ClearanceIsInUse(secret));
    ClearanceRemoveUser(ClearanceGetById(confidential), ann);
    EXPECT_FALSE(ClearanceIsInUse(confidential));
    // The search ignores case, as the label was named "Secret"; an unknown name gives -1.
    EXPECT_EQ(ClearanceFind("secret"), secret);
    EXPECT_EQ(ClearanceFind("nothing"), -1);
}

// The table is made anew with eight slots and one label. Id 1 then lies inside the allocated table
// but past the last live label, and the lookup must stop there instead of returning an unused
// slot.
TEST_F(ClearanceTest, LookupsAreBoundedByTheLiveCount)
{
    Label(0, 1, "");
    ClearanceTableFree();
    ClearanceTableAlloc(8);
    Label(0, 1, "");
    ASSERT_EQ(Enterprise.numClearances, 1);
    ASSERT_EQ(Enterprise.totalClearances, 8);
    std::string crash = modeltest::CrashText([] { ClearanceGetById(1); });
    EXPECT_NE(crash.find("id < Enterprise.numClearances"), std::string::npos);
    EXPECT_NE(crash.find("game\\clearance"), std::string::npos);
    // The first label is valid, so the message can only come from the check of the second.
    crash = modeltest::CrashText([] { ClearanceCompare(ClearanceGetById(0), nullptr); });
    EXPECT_NE(crash.find("challengeClearance != NULL"), std::string::npos);
}

}  // namespace
