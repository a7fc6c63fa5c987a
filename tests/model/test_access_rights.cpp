// Rights masks and texts, access lists with their effective rights, and
// access recipes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/idset.h"
#include "base/mem.h"
#include "model/group.h"
#include "model/recipe.h"
#include "model/rights.h"
#include "model/rights_mask.h"
#include "model/user.h"
#include "model_support.h"
#include "platform/game_rand.h"

using modeltest::ModelTest;

namespace {

TEST(RightsTexts, ConvertersReadTheLettersAsTheySay)
{
    struct Row {
        const char *text;
        int plain;          // RightsStringToMask, random mode 0
        int combined;       // RightsStringToDontCareMask
        int dontCareBits;   // RightsStringToDontCareBits
    } rows[] = {
        {"YXNN", 1, 0x20001, 2},
        {"YXNX", 1, 0xA0001, 10},
        {"NNNN", 0, 0, 0},
        {"YYYY", 15, 15, 0},
        {"XXXX", 0, 0xF0000, 15},
        {"Y", 1, 1, 0},          // positions past the end are 'N'
        {"NY", 2, 2, 0},
        {"yQ?Y", 8, 8, 0},       // any other letter grants nothing
        {"", 0, 0, 0},
        {nullptr, 0, 0, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.text ? r.text : "(null)");
        EXPECT_EQ(RightsStringToMask(r.text, 0), r.plain);
        EXPECT_EQ(RightsStringToDontCareMask(r.text), r.combined);
        EXPECT_EQ(RightsStringToDontCareBits(r.text), r.dontCareBits);
    }
    // Only the first four letters count where no length check is made.
    EXPECT_EQ(RightsStringToDontCareMask("YYYYY"), 15);
    EXPECT_TRUE(RightsStringIsValid("YYYY"));
    EXPECT_FALSE(RightsStringIsValid("YYYYY"));
}

TEST(RightsTexts, RandomModeDrawsOncePerDontCareLetter)
{
    bool sawOne = false, sawThree = false;
    for (uint32_t seed = 1; seed < 40; seed++) {
        ovSrand(seed);
        int first = ovRand() % 2;
        ovSrand(seed);
        int mask = RightsStringToMask("YXNN", 1);
        EXPECT_EQ(mask, first ? 3 : 1);
        sawOne |= mask == 1;
        sawThree |= mask == 3;
    }
    EXPECT_TRUE(sawOne && sawThree);
    // Mode 0 never draws.
    ovSrand(7);
    int next = ovRand();
    ovSrand(7);
    EXPECT_EQ(RightsStringToMask("XXXX", 0), 0);
    EXPECT_EQ(ovRand(), next);
}

TEST(RightsTexts, MasksToTextsAndTwoTextsInOneExpression)
{
    EXPECT_STREQ(RightsMasksToString(15, 2).text, "YXYY");   // the mark wins over a grant
    EXPECT_STREQ(RightsMasksToString(0, 0).text, "NNNN");
    EXPECT_STREQ(RightsMaskToString(9).text, "YNNY");
    // Each call gives its own text.
    char both[32];
    snprintf(both, sizeof both, "%s-%s", RightsMaskToString(1).text, RightsMaskToString(8).text);
    EXPECT_STREQ(both, "YNNN-NNNY");
}

TEST(RightsTextsDeath, OverlongWordsAreFatalWhereTheLengthIsChecked)
{
    std::string crash = modeltest::CrashText([] { RightsStringToMask("YYYYY", 0); });
    EXPECT_NE(crash.find("length <= 4"), std::string::npos);
    EXPECT_NE(crash.find("game\\rights"), std::string::npos);
    crash = modeltest::CrashText([] { RightsStringToDontCareBits("YYYYY"); });
    EXPECT_NE(crash.find("length <= 4"), std::string::npos);
}

TEST(RightsMasks, MatchesSatisfiesAndMissing)
{
    struct Row {
        int have, want;
        bool matches;
    } matchRows[] = {
        {1, 0x10000, true},    // granted, wanted as don't care
        {0x10000, 1, true},    // held as don't care passes anything
        {0, 0x10000, false},
        {0, 1, false},
        {2, 0, false},         // a right held that the recipe does not mention
        {0, 0, true},
        {3, 0x10002, true},
        {15, 0xF0000, true},
    };
    for (const Row &r : matchRows)
        EXPECT_EQ(RightsMaskMatches(r.have, r.want), r.matches) << r.have << " vs " << r.want;

    EXPECT_TRUE(RightsMaskSatisfies(1, 0x10000));
    EXPECT_FALSE(RightsMaskSatisfies(3, 1));
    EXPECT_TRUE(RightsMaskSatisfies(3, 0x20001));
    EXPECT_TRUE(RightsMaskSatisfies(0, 0));

    int missing = -1;
    EXPECT_FALSE(RightsMaskMissing(1, 6, &missing));
    EXPECT_EQ(missing, 1);
    EXPECT_TRUE(RightsMaskMissing(2, 6, &missing));
    EXPECT_EQ(missing, 0);
    EXPECT_FALSE(RightsMaskMissing(11, 9, &missing));
    EXPECT_EQ(missing, 2);
}

// A model with group G (members U and V), and users U, V, W.
class RightsTest : public ModelTest {
public:
    int g = -1, u = -1, v = -1, w = -1;
    Rights rights;

    void SetUp() override
    {
        ModelTest::SetUp();
        Group *group = GroupCreate();
        snprintf(group->name, sizeof group->name, "Engineering");
        g = GroupGetId(group);
        u = NewUser("Uma");
        v = NewUser("Vic");
        w = NewUser("Wes");
        group = GroupGetById(g);
        IDSetAdd(group->members, u);
        IDSetAdd(group->members, v);
        RightsInit(&rights, 0, RIGHTS_OWNER_ASSET, INVALID_ID);
    }
    void TearDown() override
    {
        RightsFree(&rights);
        ModelTest::TearDown();
    }
    static int NewUser(const char *name)
    {
        User *user = UserCreate(USERJOB_ENGINEER, USER_MALE, 1, 1, 0, 0, 0, 0, 0, INVALID_ID);
        snprintf(user->Name, sizeof user->Name, "%s", name);
        return UserGetId(user);
    }
    int Effective(int user) { return RightsGetEffectiveMask(&rights, user); }
};

TEST_F(RightsTest, EffectiveRightsOfGroupsExplicitGrantsAndMarks)
{
    RightsSetGroup(&rights, g, RIGHTS_READ | RIGHTS_WRITE);
    EXPECT_EQ(Effective(u), 3);
    EXPECT_EQ(Effective(v), 3);
    EXPECT_EQ(Effective(w), 0);

    // An explicit grant replaces what the groups give...
    RightsSetUser(&rights, u, RIGHTS_READ);
    EXPECT_EQ(Effective(u), 1);
    // ...except for a right marked don't care, which keeps the group's.
    RightsSetUserDontCare(&rights, u, RIGHTS_WRITE);
    EXPECT_EQ(Effective(u), 3);
    // Marks alone, without an explicit grant, leave the group's rights.
    RightsSetUserDontCare(&rights, v, RIGHTS_EXECUTE);
    EXPECT_EQ(Effective(v), 3);

    // A combined grant of Read plus a Read mark: Read only through a group.
    RightsAddUser(&rights, w, 0x10001);
    EXPECT_EQ(RightsGetUserMask(&rights, w), 1);
    EXPECT_EQ(RightsGetUserDontCareMask(&rights, w), 1);
    EXPECT_EQ(Effective(w), 0);

    // For a group a don't-care mark grants the right.
    RightsRemoveGroup(&rights, g);
    RightsAddGroup(&rights, g, 0x20000);
    EXPECT_EQ(RightsGetGroupMask(&rights, g), RIGHTS_WRITE);
    EXPECT_EQ(Effective(v), RIGHTS_WRITE);
    EXPECT_EQ(Effective(u), RIGHTS_WRITE | RIGHTS_READ);   // explicit Read, Write marked

    // The "deny" names are the same operations.
    RightsSetUserDeny(&rights, v, RIGHTS_CONTROL);
    EXPECT_EQ(RightsGetUserDenyMask(&rights, v), RIGHTS_CONTROL);
    RightsRemoveUserDeny(&rights, v);
    EXPECT_EQ(RightsGetUserDontCareMask(&rights, v), 0);
}

// The one-question form reads as the full mask for every user, every mask
// (with bits beyond the four rights, as the spoofing mode asks) and an
// excluded user.
TEST_F(RightsTest, HaveEffectiveAgreesWithTheEffectiveMask)
{
    RightsSetGroup(&rights, g, RIGHTS_READ | RIGHTS_CONTROL);
    RightsSetUser(&rights, w, RIGHTS_WRITE);
    RightsSetUser(&rights, v, RIGHTS_READ | RIGHTS_EXECUTE);
    RightsExcludeUser(&rights, u);
    for (int user : {u, v, w})
        for (int mask = 0; mask < 32; mask++)
            EXPECT_EQ(RightsHaveEffective(&rights, user, mask), (Effective(user) & mask) != 0)
                << "user " << user << " mask " << mask;
}

TEST_F(RightsTest, ExclusionsOnPlacedAndUnplacedRecords)
{
    RightsSetGroup(&rights, g, RIGHTS_MASK_ALL);
    RightsExcludeUser(&rights, u);
    // Unplaced: the effective sets keep u, the query reads 0.
    EXPECT_TRUE(IDSetIsMember(rights.effectiveUsers[0], u));
    EXPECT_EQ(Effective(u), 0);
    EXPECT_EQ(RightsGetUserMaskFull(&rights, u), 0);

    Rights placed;
    RightsInit(&placed, 0, RIGHTS_OWNER_ASSET, 3);
    RightsSetGroup(&placed, g, RIGHTS_MASK_ALL);
    RightsExcludeUser(&placed, u);
    EXPECT_FALSE(IDSetIsMember(placed.effectiveUsers[0], u));
    RightsUnexcludeUser(&placed, u);
    EXPECT_EQ(RightsGetEffectiveMask(&placed, u), RIGHTS_MASK_ALL);

    // Denying a group drops its grants; lifting the denial restores nothing.
    RightsExcludeGroup(&placed, g);
    EXPECT_EQ(RightsGetGroupMask(&placed, g), 0);
    EXPECT_EQ(RightsGetEffectiveMask(&placed, v), 0);
    RightsUnexcludeGroup(&placed, g);
    EXPECT_EQ(RightsGetGroupMask(&placed, g), 0);
    EXPECT_FALSE(IDSetIsMember(placed.excludedGroups, g));
    RightsFree(&placed);
}

TEST_F(RightsTest, FullMaskIgnoresGroupsOnceAUserHasAnExplicitGrant)
{
    RightsSetGroup(&rights, g, RIGHTS_READ | RIGHTS_WRITE);
    EXPECT_EQ(RightsGetUserMaskFull(&rights, u), 3);
    RightsSetUser(&rights, u, RIGHTS_EXECUTE);
    EXPECT_EQ(RightsGetUserMaskFull(&rights, u), RIGHTS_EXECUTE);
    EXPECT_EQ(RightsGetUserMaskFull(nullptr, u), 0);
}

TEST_F(RightsTest, CoversNeedsOneUserHoldingTheRightsInBothRecords)
{
    Rights other;
    RightsInit(&other, 0, RIGHTS_OWNER_NETWORK, 1);
    int before = IDSetLiveCount();

    struct Row {
        const char *what;
        void (*setA)(RightsTest *, Rights *);
        void (*setB)(RightsTest *, Rights *);
        int wanted;
        bool covers;
    } rows[] = {
        {"nobody anywhere", [](RightsTest *, Rights *) {}, [](RightsTest *, Rights *) {}, 0, false},
        {"wanted 0: a user named in both",
         [](RightsTest *t, Rights *r) { RightsSetUserDontCare(r, t->u, 1); },
         [](RightsTest *t, Rights *r) { RightsSetUser(r, t->u, 2); }, 0, true},
        {"wanted 0: the user is denied in one",
         [](RightsTest *t, Rights *r) { RightsSetUser(r, t->v, 1); RightsExcludeUser(r, t->v); },
         [](RightsTest *t, Rights *r) { RightsSetUser(r, t->v, 1); }, 0, false},
        {"wanted 0 examines no group",
         [](RightsTest *t, Rights *r) { RightsSetGroup(r, t->g, 15); },
         [](RightsTest *t, Rights *r) { RightsSetGroup(r, t->g, 15); }, 0, false},
        {"group Read in both", [](RightsTest *t, Rights *r) { RightsSetGroup(r, t->g, 1); },
         [](RightsTest *t, Rights *r) { RightsSetGroup(r, t->g, 3); }, 1, true},
        {"group lacks Write on one side", [](RightsTest *t, Rights *r) { RightsSetGroup(r, t->g, 1); },
         [](RightsTest *t, Rights *r) { RightsSetGroup(r, t->g, 3); }, 3, false},
        {"explicit Write on A beats the group",
         [](RightsTest *t, Rights *r) { RightsSetGroup(r, t->g, 3); RightsSetUser(r, t->u, 2); },
         [](RightsTest *t, Rights *r) { RightsSetGroup(r, t->g, 3); }, 1, true},   // v still covers
        {"different users on each side", [](RightsTest *t, Rights *r) { RightsSetUser(r, t->u, 15); },
         [](RightsTest *t, Rights *r) { RightsSetUser(r, t->w, 15); }, 1, false},
        // A group is listed under each right it is granted: read once,
        // from whichever list, with all of its grants.
        {"a group granted Write alone", [](RightsTest *t, Rights *r) { RightsSetGroup(r, t->g, 2); },
         [](RightsTest *t, Rights *r) { RightsSetGroup(r, t->g, 2); }, 2, true},
        {"a group listed under Read and Write, asked for Write",
         [](RightsTest *t, Rights *r) { RightsSetGroup(r, t->g, 3); },
         [](RightsTest *t, Rights *r) { RightsSetGroup(r, t->g, 6); }, 2, true},
        {"a group under Write and Execute, asked for both",
         [](RightsTest *t, Rights *r) { RightsSetGroup(r, t->g, 6); },
         [](RightsTest *t, Rights *r) { RightsSetGroup(r, t->g, 14); }, 6, true},
        {"each member of the group denied on one side",
         [](RightsTest *t, Rights *r) { RightsSetGroup(r, t->g, 3); RightsExcludeUser(r, t->u); },
         [](RightsTest *t, Rights *r) { RightsSetGroup(r, t->g, 3); RightsExcludeUser(r, t->v); }, 2, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        RightsClear(&rights);
        RightsClear(&other);
        row.setA(this, &rights);
        row.setB(this, &other);
        EXPECT_EQ(RightsCovers(&rights, &other, row.wanted), row.covers);
    }
    EXPECT_EQ(IDSetLiveCount(), before);   // no set made and left behind
    RightsFree(&other);
}

// The second record is read by look-ups of its users while the first few
// fail, and in full after: a big group whose first members the second
// record spoils (denied, or an explicit grant that replaces the group's)
// covers exactly while one member is left unspoiled, wherever he sits.
TEST_F(RightsTest, CoversFindsTheOneUnspoiledMemberOfABigGroup)
{
    Rights other;
    RightsInit(&other, 0, RIGHTS_OWNER_NETWORK, 1);
    std::vector<int> members = {u, v};
    for (const char *name : {"Ann", "Bob", "Cal", "Dee", "Eve", "Fay"})
        members.push_back(NewUser(name));
    for (int id : members)
        IDSetAdd(GroupGetById(g)->members, id);
    int before = IDSetLiveCount();
    for (bool deny : {false, true}) {
        for (int spoiled : {0, 1, 3, 4, 5, 7, 8}) {
            SCOPED_TRACE(testing::Message() << (deny ? "denied " : "own Write ") << spoiled);
            RightsClear(&rights);
            RightsClear(&other);
            RightsSetGroup(&rights, g, RIGHTS_READ);
            RightsSetGroup(&other, g, RIGHTS_READ | RIGHTS_WRITE);
            for (int i = 0; i < spoiled; i++) {
                if (deny)
                    RightsExcludeUser(&other, members[(size_t)i]);
                else
                    RightsSetUser(&other, members[(size_t)i], RIGHTS_WRITE);
            }
            bool covers = spoiled < (int)members.size();
            EXPECT_EQ(RightsCovers(&rights, &other, RIGHTS_READ), covers);
            EXPECT_EQ(RightsCovers(&other, &rights, RIGHTS_READ), covers);
        }
    }
    EXPECT_EQ(IDSetLiveCount(), before);
    RightsFree(&other);
}

TEST_F(RightsTest, CopiesAndLabels)
{
    RightsSetGroup(&rights, g, RIGHTS_READ);
    RightsSetUser(&rights, w, RIGHTS_WRITE);
    RightsExcludeUser(&rights, v);
    rights.secrecyLabel = 4;
    Rights copy;
    RightsInit(&copy, 9, RIGHTS_OWNER_NETWORK, 2);
    RightsCopy(&copy, &rights);
    EXPECT_EQ(copy.ownerId, 0);
    EXPECT_EQ(copy.computerId, INVALID_ID);
    EXPECT_EQ(copy.secrecyLabel, RIGHTS_NO_LABEL);   // labels are not copied
    EXPECT_EQ(RightsGetEffectiveMask(&copy, u), RIGHTS_READ);
    EXPECT_EQ(RightsGetEffectiveMask(&copy, w), RIGHTS_WRITE);
    EXPECT_EQ(RightsGetEffectiveMask(&copy, v), 0);
    RightsFree(&copy);

    // Without labels of the other kind in the scenario a single label is enough.
    RightsSetLabel(&rights, 0, 4);
    EXPECT_EQ(rights.connectType, CONNECT_SINGLE_LABEL);
    EXPECT_EQ(RecipeLabelToRightsLabel(RECIPE_NO_LABEL), RIGHTS_NO_LABEL);
    EXPECT_EQ(RecipeLabelToRightsLabel(3), 3);
}

class RecipeTest : public RightsTest {
protected:
    Recipe recipe;
    void SetUp() override
    {
        RightsTest::SetUp();
        RecipeInit(&recipe, RECIPE_OWNER_ZONE);
    }
    void TearDown() override
    {
        RecipeFree(&recipe);
        RightsTest::TearDown();
    }
};

TEST_F(RecipeTest, MasksAndTextsOfGroupsAndUsers)
{
    EXPECT_TRUE(RecipeIsEmpty(&recipe));
    EXPECT_EQ(recipe.minSecrecyLabel, RECIPE_NO_LABEL);
    RecipeAddGroup(&recipe, g, 0x20001);
    EXPECT_EQ(RecipeGetGroupMask(&recipe, g), 0x20001);
    EXPECT_STREQ(RecipeGroupRightsString(&recipe, g).text, "YXNN");
    // Mask 0 drops the grants and keeps the marks.
    RecipeAddGroup(&recipe, g, 0);
    EXPECT_EQ(RecipeGetGroupMask(&recipe, g), 0x20000);
    RecipeRemoveGroupDontCare(&recipe, g);
    EXPECT_EQ(RecipeGetGroupMask(&recipe, g), 0);

    RecipeSetUser(&recipe, u, 0x80003);
    RecipeSetUser(&recipe, u, 0x40004);   // replaces both halves
    EXPECT_EQ(RecipeGetUserMask(&recipe, u), 0x40004);
    EXPECT_EQ(RecipeGetUserDontCareMask(&recipe, u), RIGHTS_CONTROL);
    EXPECT_STREQ(RecipeUserRightsString(&recipe, u).text, "NNYN");
    RecipeSetUserDeny(&recipe, u, RIGHTS_READ);
    EXPECT_EQ(RecipeGetUserDenyMask(&recipe, u), RIGHTS_READ);
    EXPECT_STREQ(RecipeUserRightsString(&recipe, u).text, "XNYN");

    // A group id equal to an excluded user id is still read as a group.
    IDSetAdd(recipe.excludedUsers, g);
    RecipeSetGroup(&recipe, g, 1);
    EXPECT_EQ(RecipeGetGroupMask(&recipe, g), 1);
    IDSetAdd(recipe.excludedGroups, g);
    EXPECT_EQ(RecipeGetGroupMask(&recipe, g), 0);

    IDSet *users = RecipeGetUsers(&recipe);
    EXPECT_EQ(IDSetSize(users), 1);
    IDSetDestroy(users);
    RecipeSetLabelRange(&recipe, 1, 2, 5);
    EXPECT_EQ(recipe.minIntegrityLabel, 2);
    EXPECT_EQ(recipe.maxIntegrityLabel, 5);
    RecipeReset(&recipe, RECIPE_OWNER_COMPUTER);
    EXPECT_TRUE(RecipeIsEmpty(&recipe));
    EXPECT_EQ(recipe.maxIntegrityLabel, RECIPE_NO_LABEL);
    EXPECT_EQ(recipe.ownerKind, RECIPE_OWNER_COMPUTER);
}

TEST_F(RecipeTest, SatisfiedByAnAccessList)
{
    int before = IDSetLiveCount();
    // A recipe that names nobody is satisfied by anything.
    RightsSetUser(&rights, u, RIGHTS_MASK_ALL);
    EXPECT_TRUE(RecipeSatisfiedBy(&recipe, &rights));

    // Read wanted for u, who holds Write only.
    RightsSetUser(&rights, u, RIGHTS_WRITE);
    RecipeSetUser(&recipe, u, RIGHTS_READ);
    EXPECT_FALSE(RecipeSatisfiedBy(&recipe, &rights));
    // A right marked don't care in the recipe must still be held...
    RecipeSetUser(&recipe, u, 0x30000);
    EXPECT_FALSE(RecipeSatisfiedBy(&recipe, &rights));
    // ...while a right marked don't care in the record passes anything.
    RightsSetUserDontCare(&rights, u, RIGHTS_READ);
    EXPECT_TRUE(RecipeSatisfiedBy(&recipe, &rights));
    RightsRemoveUserDontCare(&rights, u);
    RecipeSetUser(&recipe, u, RIGHTS_WRITE);
    EXPECT_TRUE(RecipeSatisfiedBy(&recipe, &rights));
    // A group that holds a right the recipe does not mention fails it.
    RightsSetGroup(&rights, g, RIGHTS_EXECUTE);
    RecipeSetGroup(&recipe, g, RIGHTS_READ);
    EXPECT_FALSE(RecipeSatisfiedBy(&recipe, &rights));
    RecipeSetGroup(&recipe, g, RIGHTS_EXECUTE);
    EXPECT_TRUE(RecipeSatisfiedBy(&recipe, &rights));
    EXPECT_EQ(IDSetLiveCount(), before);   // no set made and left behind
}

TEST_F(RecipeTest, FatalChecks)
{
    std::string crash = modeltest::CrashText([this] { RecipeSetGroupDontCare(&recipe, g, 16); });
    EXPECT_NE(crash.find("(rightsMask >= 0) && (rightsMask <= RIGHTS_MASK_ALL)"), std::string::npos);
    EXPECT_NE(crash.find("game\\recipe"), std::string::npos);
    crash = modeltest::CrashText([this] { RecipeSetLabelRange(&recipe, 2, 0, 0); });
    EXPECT_NE(crash.find("Error: 0"), std::string::npos);
    crash = modeltest::CrashText([this] { RightsSetUser(&rights, u, 16); });
    EXPECT_NE(crash.find("game\\rights"), std::string::npos);
}

}  // namespace
