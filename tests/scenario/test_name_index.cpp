// The loader's index of goal and asset names: every answer the table's
// own look-up would give, as rows are made, named, renamed and deleted
// between two look-ups, and in loads whose sections name rows before and
// after they are made.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/idset.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/enterprise.h"
#include "model/user.h"
#include "scenario/name_index.h"
#include "scenario_support.h"

using scentest::ScenarioTest;

namespace {

// Holds the loader's name index to the answers of AssetGoalFind and AssetFind, which serve as the
// yardstick. The first test changes rows step by step and asks a fixed list of names after each
// step; the second loads a scenario whose users and goals name rows before and after they are
// made. MakeGoal and MakeAsset write the name straight into the row, so the index is told of it
// only where the caller passes the id on to LoaderGoalNamed or LoaderAssetNamed. The steps share
// rows and ids, so their order matters.
int MakeGoal(const char *name)
{
    AssetGoal *goal = AssetGoalCreate();
    snprintf(goal->name, sizeof goal->name, "%s", name);
    return AssetGoalGetId(goal);
}

int MakeAsset(const char *name)
{
    Asset *asset = AssetCreate();
    snprintf(asset->name, sizeof asset->name, "%s", name);
    return AssetGetId(asset);
}

// Writes into the row without telling the index. size is that of the target array, so a longer
// name is cut.
void Rename(char *to, size_t size, const char *name)
{
    snprintf(to, size, "%s", name);
}

// Every name asked after each step, in several cases, with names no row
// has and the empty one.
const char *const kAsked[] = {"Read",  "READ", "read",   "Write", "write ",   "Twin", "TWIN", "Late",
                              "Later", "Doc",  "DOC",    "Db",    "Renamed",  "Gone", "",     "Outside",
                              "Row 7", "row 250", "Row 299", "Nowhere"};

// Compares ids, not just whether a name was found: among rows of one name both sides must pick the
// same row. Both tables are asked all the names, so a name that one table lacks tests the miss as
// well.
void ExpectAnswersOfTheTables(const char *step)
{
    for (const char *name : kAsked) {
        EXPECT_EQ(LoaderGoalFind(name), AssetGoalFind(name)) << step << ": goal " << name;
        EXPECT_EQ(LoaderAssetFind(name), AssetFind(name)) << step << ": asset " << name;
    }
}

TEST(LoaderNameIndex, AnswersAsTheTablesAfterEveryChangeBetweenTwoLookUps)
{
    // A plain TEST has no fixture to set up the memory pools and text strings, so it is done here,
    // before the model is made.
    scentest::EnsureBase();
    EnterpriseInit();
    LoaderNamesBegin();
    struct Step {
        const char *name;
        std::function<void()> change;
    };
    // Captured by reference: the first step fills these in when the loop below runs it, and later
    // steps read them.
    int read = -1, twin = -1, doc = -1, twinAsset = -1, db = -1;
    const Step steps[] = {
        {"first rows, two of one name, before the index is made",
         [&] {
             read = MakeGoal("Read");
             MakeGoal("Write");
             twin = MakeGoal("twin");
             MakeGoal("TWIN");
             doc = MakeAsset("Doc");
             db = MakeAsset("Db");
             twinAsset = MakeAsset("twin");
             MakeAsset("Twin");
         }},
        {"rows made and named by the loader, of a name rows have",
         [&] {
             LoaderGoalNamed(MakeGoal("Twin"));
             LoaderAssetNamed(MakeAsset("TWIN"));
         }},
        {"the first of the same-named rows renamed and told",
         [&] {
             AssetGoal *goal = AssetGoalGetById(twin);
             Rename(goal->name, sizeof goal->name, "Renamed");
             // The index may hold this id under "Twin". That name must now lead to another row,
             // and "Renamed" to this one.
             LoaderGoalNamed(twin);
             Asset *asset = AssetGetById(twinAsset);
             Rename(asset->name, sizeof asset->name, "Renamed");
             LoaderAssetNamed(twinAsset);
         }},
        {"a row renamed to a name later rows have, and told",
         [&] {
             // This goal was made before the other rows of the name. An index that ranked rows by
             // when it was told of them could pick a different one than the table does.
             AssetGoal *goal = AssetGoalGetById(read);
             Rename(goal->name, sizeof goal->name, "Twin");
             LoaderGoalNamed(read);
             Asset *asset = AssetGetById(db);
             Rename(asset->name, sizeof asset->name, "twin");
             LoaderAssetNamed(db);
         }},
        {"a row renamed away from its name without telling",
         [&] {
             Asset *asset = AssetGetById(doc);
             // Nothing tells the index, so it has to notice by itself that "Doc" no longer fits
             // this row and that "Gone" now does.
             Rename(asset->name, sizeof asset->name, "Gone");
         }},
        {"a row emptied",
         [&] {
             Asset *asset = AssetGetById(doc);
             // The empty name is among those asked, so this row shows whether both sides treat it
             // alike.
             asset->name[0] = '\0';
             LoaderAssetNamed(doc);
         }},
        {"a row deleted", [&] { AssetDelete(doc); }},
        {"rows made and named outside the loader, one in the deleted row with a name later rows have",
         [&] {
             MakeGoal("Outside");
             // The freed id is given out again, so the newest row sits ahead of older rows with
             // the same name.
             EXPECT_EQ(MakeAsset("TWIN"), doc);
             MakeAsset("Outside");
         }},
        {"the tables grown many times over, some rows told",
         [&] {
             for (int i = 0; i < 300; i++) {
                 char name[16];
                 snprintf(name, sizeof name, "Row %d", i);
                 int asset = MakeAsset(name);
                 // Tells the odd assets only, and below the goals whose number is not a multiple
                 // of 3. Of the names asked, asset "Row 250" is thus one the index was never told
                 // of, while goal "Row 250" was told, as 250 % 3 is 1.
                 if (i % 2)
                     LoaderAssetNamed(asset);
                 int goal = MakeGoal(name);
                 if (i % 3)
                     LoaderGoalNamed(goal);
             }
         }},
        {"a late row of a name asked before",
         [&] {
             // "Late" was asked and missed after all the earlier steps; a remembered miss must not
             // hide the new row.
             LoaderGoalNamed(MakeGoal("Late"));
             LoaderAssetNamed(MakeAsset("LATE"));
         }},
    };
    // Empty tables come first: all names must miss alike.
    ExpectAnswersOfTheTables("no rows");
    for (const Step &step : steps) {
        step.change();
        ExpectAnswersOfTheTables(step.name);
    }
    LoaderNamesEnd();
    // Once the load has ended, the same calls must still give the tables' answers.
    ExpectAnswersOfTheTables("after the load");
    EnterpriseFree();
}

// The goal ids of a user's usages, in order.
std::vector<int> UsageGoals(const char *user)
{
    std::vector<int> goals;
    int id = UserFind(user);
    // An unknown user gives an empty list, which then fails the comparison in the caller instead
    // of reading a missing row.
    if (id < 0)
        return goals;
    const User *u = UserGetById(id);
    for (int i = 0; i < u->assetUsageCount; i++)
        goals.push_back(u->assetUsages[i].goalId);
    return goals;
}

// Follows a goal name directly: the first :end closes the name, the last one the AssetGoal block.
const char *const kUsage = " :end TargetUsage: 10 :end Happiness: 0 :end Productivity: 0 :end :end\n";

std::string Goal(const char *name) { return std::string("  AssetGoal: AssetGoalName: ") + name + kUsage; }

TEST_F(ScenarioTest, NamesResolveAsTheTablesDoWhereTheyAreMadeBeforeAndAfterTheLookUps)
{
    LoadWithOffice("ASSET: name: Doc :end :end\n"
                   "ASSETGOAL: Name: Read :end asset: Name: doc :end AccessMode: YN :end :end :end\n"
                   "ASSETGOAL: Name: Twin :end :end\n"
                   "ASSETGOAL: Name: TWIN :end :end\n"
                   "USER: Name: Ann :end PosIndex: 1 :end\n" +
                   Goal("READ") + Goal("twin") + Goal("Later") +
                   ":end\n"
                   // Made after the first look-ups of each table.
                   "ASSET: name: Late Doc :end :end\n"
                   "ASSETGOAL: Name: Later :end asset: Name: LATE DOC :end AccessMode: YN :end :end :end\n"
                   "USER: Name: Bob :end PosIndex: 2 :end\n" +
                   Goal("later") + Goal("Twin") + ":end\n");
    // twin is whichever of the rows "Twin" and "TWIN" the table answers with; both users' usages
    // must have got that same one.
    int read = AssetGoalFind("Read"), twin = AssetGoalFind("Twin"), later = AssetGoalFind("Later");
    ASSERT_GE(read, 0);
    ASSERT_GE(later, 0);
    // Ann's "Later" was not made yet when she was.
    EXPECT_EQ(UsageGoals("Ann"), (std::vector<int>{read, twin}));
    EXPECT_EQ(UsageGoals("Bob"), (std::vector<int>{later, twin}));
    EXPECT_TRUE(IDSetIsMember(AssetGoalGetById(read)->assetSet, AssetFind("Doc")));
    EXPECT_TRUE(IDSetIsMember(AssetGoalGetById(later)->assetSet, AssetFind("Late Doc")));
    // Ann's early "Later" is dropped from her usages and listed as an error, without stopping the
    // load.
    EXPECT_NE(Errors().find("UserLoader- invalid asset goal: for user: "), std::string::npos) << Errors();
}

}   // namespace
