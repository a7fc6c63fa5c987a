// Asset goals: the table and the lookups over their lists.
#include <gtest/gtest.h>

#include <string>

#include "objects_support.h"

using namespace objtest;

namespace {

// Sets up three goals over three assets and checks what the goal lookups make of their lists. The
// assets come first because goal entries refer to them by id. "Report" and "Portal" both use
// software type 0 and both list db, but only "Report" keeps it as a back end, so the same asset
// and type can be answered differently for each goal. "Backup" stays empty for the answers that
// find nothing. Tests then change these goals or add users and a server, and read the effect back
// through the lookups.
class GoalTest : public ObjectsTest {
protected:
    int report = 0, portal = 0, backup = 0;
    int doc = 0, db = 0, page = 0;
    void SetUp() override
    {
        ObjectsTest::SetUp();
        doc = NewAsset("doc");
        db = NewAsset("db");
        page = NewAsset("page");
        // "Report": doc through a web filter (type 0), db behind it as back end.
        report = NewGoal("Report");
        AssetGoal *g = AssetGoalGetById(report);
        AssetGoalAddAsset(g, doc);
        AssetGoalAddAsset(g, db);
        AssetGoalSetAccessMode(g, doc, RIGHTS_READ, false);
        AssetGoalSetAccessMode(g, db, RIGHTS_READ | RIGHTS_WRITE, true);
        AssetGoalAddFiltered(g, doc, 0);
        AssetGoalAddFiltered(g, page, 0);   // type 0 listed twice: doc first
        AssetGoalAddFiltered(g, doc, 4);
        // The entry ties db to type 0 and to doc, the filtered asset in front of it. Removing doc
        // later must clear that reference.
        AssetGoalAddBackEnd(g, db, 0, doc);
        IDSetAdd(g->SoftwareType, 0);
        // "Portal": db directly over the web.
        portal = NewGoal("Portal");
        g = AssetGoalGetById(portal);
        AssetGoalAddAsset(g, db);
        AssetGoalSetAccessMode(g, db, RIGHTS_WRITE, false);
        IDSetAdd(g->SoftwareType, 0);
        backup = NewGoal("Backup");
    }
};

TEST_F(GoalTest, TableAndLookups)
{
    EXPECT_EQ(AssetGoalFind("REPORT"), report);
    EXPECT_EQ(AssetGoalFind("none"), -1);
    EXPECT_EQ(Enterprise.numAssetGoals, 3);
    // The table grows by one record beyond its 20.
    while (Enterprise.numAssetGoals < Enterprise.totalAssetGoals)
        NewGoal("filler");
    // The table is full at this point. Ids count from 0, so the next goal gets the old total as
    // its id and the total rises by one.
    int total = Enterprise.totalAssetGoals;
    EXPECT_EQ(NewGoal("grown"), total);
    EXPECT_EQ(Enterprise.totalAssetGoals, total + 1);
    // Goals made before the growth keep their ids and contents.
    EXPECT_EQ(AssetGoalFind("Report"), report);
    EXPECT_EQ(AssetGoalGetById(report)->EmailEncryptCA, INVALID_ID);
}

TEST_F(GoalTest, FilteredAndBackEndLists)
{
    AssetGoal *g = AssetGoalGetById(report);
    EXPECT_EQ(AssetGoalGetFilteredAsset(g, 0), doc);
    EXPECT_EQ(AssetGoalGetFilteredAsset(g, 7), INVALID_ID);
    EXPECT_TRUE(AssetGoalIsFiltered(g, page, 0));
    EXPECT_FALSE(AssetGoalIsFiltered(g, page, 4));
    // The set is made for the caller, who must destroy it. An asset that is not filtered gives
    // null instead of an empty set.
    IDSet *types = AssetGoalGetFilteredTypes(g, doc);
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(IDSetSize(types), 2);
    IDSetDestroy(types);
    EXPECT_EQ(AssetGoalGetFilteredTypes(g, db), nullptr);
    IDSet *all = AssetGoalGetAllFilteredTypes(g);
    // The three filter entries hold types 0, 0 and 4, and a type listed for two assets counts
    // once.
    EXPECT_EQ(IDSetSize(all), 2);
    IDSetDestroy(all);
    EXPECT_EQ(AssetGoalGetFirstFilteredAsset(g), doc);
    EXPECT_EQ(AssetGoalGetFirstFilteredAsset(AssetGoalGetById(backup)), INVALID_ID);
    EXPECT_TRUE(AssetGoalIsFilteredAsset(g, page));
    EXPECT_TRUE(AssetGoalIsBackEndAsset(g, db));
    EXPECT_FALSE(AssetGoalIsBackEndAsset(g, doc));
    EXPECT_TRUE(AssetGoalHasBackEnd(g));
    EXPECT_FALSE(AssetGoalHasBackEnd(AssetGoalGetById(portal)));
    // A back-end asset is not served by the type even when it matches.
    EXPECT_FALSE(AssetGoalUsesSoftwareType(g, 0, db));
    // doc is listed by the goal, type 0 is among its software types and doc is no back end, so the
    // type serves it.
    EXPECT_TRUE(AssetGoalUsesSoftwareType(g, 0, doc));
    // The first goal that lists the asset for the type skips back ends.
    int mode = 0;
    // "Report" comes first and lists db too, but as a back end, so the search goes on to "Portal"
    // and returns that goal's mode.
    EXPECT_TRUE(AssetGoalFindForType(db, 0, &mode));
    EXPECT_EQ(mode, RIGHTS_WRITE);   // "Portal"'s
    EXPECT_TRUE(AssetGoalFindForType(doc, 0, &mode));
    EXPECT_EQ(mode, RIGHTS_READ);
    EXPECT_FALSE(AssetGoalFindForType(doc, 2, &mode));
}

TEST_F(GoalTest, AccessModesAndTheirFatalCheck)
{
    AssetGoal *g = AssetGoalGetById(report);
    EXPECT_EQ(AssetGoalGetAccessMode(g, db), RIGHTS_READ | RIGHTS_WRITE);
    EXPECT_EQ(AssetGoalMissingAccessMode(g), INVALID_ID);
    AssetGoalAddAsset(g, page);   // listed without an access mode
    // The check names the offending asset, so it can be reported before AssetGoalGetAccessMode
    // ends the game over it.
    EXPECT_EQ(AssetGoalMissingAccessMode(g), page);
    std::string crash = modeltest::CrashText([&] { AssetGoalGetAccessMode(AssetGoalGetById(report), page); });
    EXPECT_NE(crash.find("Error: 0"), std::string::npos);
    EXPECT_NE(crash.find("game\\asset"), std::string::npos);
}

// An id outside the table is fatal, with the check and the line it has
// always named; a free slot inside it is none.
TEST_F(GoalTest, BadGoalIdsAreFatal)
{
    // The last case is the first id past the table, so both bounds are tried. The total is read at
    // run time because the table can grow.
    struct Case {
        int id;
        const char *text, *line;
    } cases[] = {
        {-1, "id >= 0", "Line: 30\n"},
        {-7, "id >= 0", "Line: 30\n"},
        {Enterprise.totalAssetGoals, "id < Enterprise.totalAssetGoals", "Line: 31\n"},
    };
    for (const Case &c : cases) {
        std::string crash = modeltest::CrashText([&] { AssetGoalGetById(c.id); });
        SCOPED_TRACE(crash);
        EXPECT_NE(crash.find(c.text), std::string::npos) << c.id;
        EXPECT_NE(crash.find("game\\asset"), std::string::npos) << c.id;
        EXPECT_NE(crash.find(c.line), std::string::npos) << c.id;
    }
    // The result points into the table itself, so changes made through it are changes to the goal.
    EXPECT_EQ(AssetGoalGetById(report), &Enterprise.assetGoals[report]);
}

TEST_F(GoalTest, FindUsingIgnoresUsersWhoFailedTheGoal)
{
    // The catalogue is searched for the first software of type 0, so the test does not depend on
    // its order. Without one the assertion ends the test.
    int web = -1;
    for (int id = 0; id < softwareCount && web < 0; id++)
        if (SoftwareGetById(id)->SoftwareType == 0)
            web = id;
    ASSERT_GE(web, 0);
    int server = NewComputer("Web", HW_SERVER, OS_SERVER);
    IDSetAdd(C(server)->software, web);
    IDSetAdd(C(server)->assets, doc);
    int ann = NewUser("Ann");
    // The goal is found only through a user: Ann works on it and can reach a server that holds
    // both the asset and the software.
    UserAddAssetUsage(U(ann), report, 40, 0, 0);
    IDSetAdd(U(ann)->reachableComputers, server);
    EXPECT_EQ(AssetGoalFindUsing(doc, web, RIGHTS_READ), report);
    EXPECT_EQ(AssetGoalFindUsing(doc, web, RIGHTS_WRITE), INVALID_ID);   // the mode shares no bit
    // Nothing else changes before the next check, so the failed goal alone makes Ann stop
    // counting.
    IDSetAdd(U(ann)->failedGoals, report);
    EXPECT_EQ(AssetGoalFindUsing(doc, web, RIGHTS_READ), INVALID_ID);
}

TEST_F(GoalTest, RemovingAnAssetOrAComponentClearsTheGoalFields)
{
    AssetGoal *g = AssetGoalGetById(report);
    // One call clears the asset set, the access entry and the filter entries. The back-end entry
    // itself remains, with its filtered asset set to INVALID_ID.
    AssetGoalRemoveAsset(g, doc);
    EXPECT_FALSE(IDSetIsMember(g->assetSet, doc));
    EXPECT_EQ(AssetGoalFindAccess(g, doc), nullptr);
    EXPECT_FALSE(AssetGoalIsFilteredAsset(g, doc));
    EXPECT_EQ(g->backEndList.items[0].filteredAssetId, INVALID_ID);
    // All these fields name the same component, so the single call below must clear each of them
    // and drop the PKI protection as well.
    g->EmailEncryptCA = 4;
    g->EmailSignCA = 4;
    g->EmailWorkstation = 4;
    g->PKIProtected = 1;
    IDSetAdd(g->emailComponents, 4);
    AssetGoalForgetComputer(g, 4);
    EXPECT_EQ(g->EmailEncryptCA, INVALID_ID);
    EXPECT_EQ(g->EmailSignCA, INVALID_ID);
    EXPECT_EQ(g->EmailWorkstation, INVALID_ID);
    EXPECT_EQ(g->PKIProtected, 0);
    EXPECT_FALSE(IDSetIsMember(g->emailComponents, 4));
}

}  // namespace
