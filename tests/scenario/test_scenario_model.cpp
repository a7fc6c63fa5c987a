// The sections that fill the model: assets and goals, groups and labels,
// users, zones, components and filters, and the post-processing that
// resolves the names they refer to.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/dslist.h"
#include "base/idset.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/clearance.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/config.h"
#include "model/device.h"
#include "model/group.h"
#include "model/hardware.h"
#include "model/network.h"
#include "model/pki_records.h"
#include "model/policy.h"
#include "model/recipe.h"
#include "model/rights.h"
#include "model/rights_mask.h"
#include "model/software.h"
#include "model/user.h"
#include "model/zones.h"
#include "model/os.h"
#include "office/characters.h"
#include "office/office_layout.h"
#include "office/workspace_slots.h"
#include "office/workspace_table.h"
#include "scenario/component_record.h"
#include "scenario/filter_section.h"
#include "sim/filter_blocks.h"
#include "scenario/hire_pool.h"
#include "scenario/organization_options.h"
#include "scenario/scenario_options.h"
#include "scenario/section_tables.h"
#include "scenario/software_names.h"
#include "scenario/text_reader.h"
#include "scenario/user_section.h"
#include "scenario_support.h"
#include "base/game_flags.h"

using scentest::ScenarioTest;

namespace {

// Scenario text placed in front of the sections under test where users or components need a
// PosIndex in a zone. Cases that write their own zones, such as the one with the zone "Vault", use
// the prologue alone and leave this zone out.
const std::string kOffice = std::string(scentest::kPrologue) + scentest::kOfficeZone;

// Turns a failed lookup, a negative id, into a null pointer, so a caller can stop with ASSERT_NE
// before it dereferences. Id 0 counts as found; the test is `>= 0`, not `> 0`. The pointer belongs
// to the model, and callers do not free it.
Asset *AssetNamed(const char *name)
{
    int id = AssetFind(name);
    return id >= 0 ? AssetGetById(id) : nullptr;
}

// Works like AssetNamed, on users. Callers also rely on the null result itself, for instance to
// show that a user without a readable post was not made.
User *UserNamed(const char *name)
{
    int id = UserFind(name);
    return id >= 0 ? UserGetById(id) : nullptr;
}

// Works like AssetNamed, on computers. Devices such as routers are looked up through DeviceFind
// instead, so a device name is not expected to be found here.
Computer *ComputerNamed(const char *name)
{
    int id = ComputerFind(name);
    return id >= 0 ? ComputerGetById(id) : nullptr;
}

// Checks what a reader of an asset may rely on when keys are absent: no cost entries, no label in
// either clearance slot, and no users in the access list. The list is still queried without a null
// check, so it must exist even when it is empty.
TEST_F(ScenarioTest, AnAssetWithOnlyANameHasNothingElse)
{
    Load("ASSET: name: Plans :end :end\n");
    EXPECT_EQ(parseErrorCount, 0);
    Asset *a = AssetNamed("Plans");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->costCount, 0);
    EXPECT_EQ(AssetGetClearance(a, 0), nullptr);
    EXPECT_EQ(AssetGetClearance(a, 1), nullptr);
    // The first two rows of the attack table start at -1 rather than 0, which keeps "no history
    // given" apart from a recorded count of zero.
    for (int k = 0; k < ATTACK_KIND_COUNT; k++) {
        EXPECT_EQ(a->attackTable[0][k], -1);
        EXPECT_EQ(a->attackTable[1][k], -1);
    }
    // RightsGetUsers hands back a set that the caller has to destroy; without the IDSetDestroy
    // below, the set would leak.
    IDSet *users = RightsGetUsers(a->AccessList);
    EXPECT_EQ(IDSetSize(users), 0);
    IDSetDestroy(users);
}

TEST_F(ScenarioTest, AssetAccessListsCostListsAndAttackHistory)
{
    // The group and the user come before the asset, so the names in its lists already exist when
    // it is read. The four CostList blocks cover a user, the public group, a named group and a
    // refused entry, and two of the valid ones share the motive 5 to fix the order of ties.
    Load(kOffice +
         "DACGROUPS: Group: Staff :end InitialBackGroundCheck: Low :end :end\n"
         "USER: Name: Jane Smith :end PosIndex: 0 :end :end\n"
         "ASSET: name: Files :end\n"
         "  ActualAccessList: Jane Smith YYNN :end\n"
         "  AccessList: Jane Smith YNNY *.* YNNN *.Staff YYXN :end\n"
         "  CostList: Access: Jane Smith :end AccessMode: YNNN :end Cost: 10 :end AttackerMotive: 5 :end :end\n"
         "  CostList: Access: *.* :end AccessMode: NYNN :end Cost: 20 :end AttackerMotive: 50 :end :end\n"
         "  CostList: Access: *.Staff :end AccessMode: YNNN :end Cost: 30 :end AttackerMotive: 5 :end :end\n"
         "  CostList: Access: Jane Smith :end AccessMode: YYNNY :end Cost: 1 :end AttackerMotive: 1 :end :end\n"
         "  AttackHistory: 3 2 7 4 900 :end\n"
         "  AttackHistory: 30 1 1 :end\n"
         "  AttackCounter: 6 :end\n"
         ":end\n");
    Asset *a = AssetNamed("Files");
    ASSERT_NE(a, nullptr);
    int jane = UserFind("Jane Smith"), staff = GroupFind("Staff");
    ASSERT_GE(jane, 0);
    // The letters of a rights word stand for fixed positions. YYNN gives read and write here, and
    // YNNY below gives read and execute, so execute is the fourth letter.
    EXPECT_EQ(RightsGetUserMask(a->ActualAccessList, jane), RIGHTS_READ | RIGHTS_WRITE);
    EXPECT_EQ(RightsGetUserMask(a->AccessList, jane), RIGHTS_READ | RIGHTS_EXECUTE);
    // The principal *.* is stored as the group "Public", and *.Staff as the group "Staff". The
    // cost entries further down follow the same naming.
    EXPECT_EQ(RightsGetGroupMask(a->AccessList, GroupFind("Public")), RIGHTS_READ);
    // The rights word is YYXN, and its X may set bits other than plain grants. Masking with read
    // and write compares just the two letters that are certain.
    EXPECT_EQ(RightsGetGroupMask(a->AccessList, staff) & (RIGHTS_READ | RIGHTS_WRITE), RIGHTS_READ | RIGHTS_WRITE);
    // Descending motive; of two equal motives the later entry first.
    ASSERT_EQ(a->costCount, 3);
    // In file order the motives are 5 for Jane Smith, 50 for Public and 5 for Staff. Sorting gives
    // Public first, then Staff before Jane Smith because it was read later. The fourth block is
    // not among them, since its rights word has five letters.
    EXPECT_STREQ(a->CostList[0].Access, "Public");
    EXPECT_EQ(a->CostList[0].kind, COST_ENTRY_GROUP);
    EXPECT_STREQ(a->CostList[1].Access, "Staff");
    EXPECT_STREQ(a->CostList[2].Access, "Jane Smith");
    EXPECT_EQ(a->CostList[2].kind, COST_ENTRY_USER);
    EXPECT_EQ(a->CostList[2].id, jane);
    // AttackHistory "3 2 7 4 900" names kind 3 first, and the next three numbers go to rows 0, 1
    // and 2 of that column. AttackCounter 6 lands in row 2 of column 0, so it shares the table
    // with the history.
    EXPECT_EQ(a->attackTable[0][3], 2);
    EXPECT_EQ(a->attackTable[1][3], 7);
    EXPECT_EQ(a->attackTable[2][3], 4);
    EXPECT_EQ(a->attackTable[2][0], 6);
    // The five-letter rights word and the kind beyond the table are listed.
    std::vector<std::string> lines = ErrorLines();
    ASSERT_EQ(lines.size(), 2u) << Errors();
    // Both messages quote the offending value in brackets and appear in the order in which the
    // mistakes stand in the file: the cost entry first, then the attack kind 30.
    EXPECT_EQ(lines[0], "Asset Loader: bad rights in cost entry:[YYNNY]");
    EXPECT_EQ(lines[1], "Asset Loader: attack kind out of range:[30]");
}

TEST_F(ScenarioTest, TheScratchAssetNameIsRefusedInAnyCase)
{
    // The refused asset comes first and a normal one follows. Finding "Doc" afterwards shows that
    // the refusal skips one whole section and leaves the reader at the start of the next.
    Load("ASSET: name: Internal Key Asset :end :end\nASSET: name: Doc :end :end\n");
    EXPECT_NE(Errors().find("Asset Loader: name: the name of the game's own asset, asset not made:[Internal Key Asset]"),
              std::string::npos)
        << Errors();
    EXPECT_EQ(parseErrorCount, 1);
    EXPECT_NE(AssetNamed("Doc"), nullptr);
}

TEST_F(ScenarioTest, AssetGoalsTheirListsAndSameNamedGoals)
{
    // The first "Write" goal carries the lists under test, the second is bare and has the same
    // name, and "Lost" has one known and one unknown asset. The unknown asset comes second, so the
    // goal must be dropped even after part of it has been resolved.
    Load("ASSET: name: Doc :end :end\nASSET: name: Db :end :end\n"
         "ASSETGOAL: Name: Write :end Shared: true :end AvailabilityCostPenalty: 40 :end\n"
         "  asset: Name: Doc :end AccessMode: YN :end shared: true :end filtered: Web Server :end :end\n"
         "  asset: Name: Db :end AccessMode: YYNN :end backEnd: Database :end :end\n"
         "  Software: WordSmyth :end SoftwareType: Spreadsheet :end HwBase: Blato Server :end\n"
         "  FilteredSoftwareType: FTP :end\n"
         ":end\n"
         "ASSETGOAL: Name: Write :end :end\n"
         "ASSETGOAL: Name: Lost :end asset: Name: Doc :end AccessMode: YN :end :end"
         "  asset: Name: Missing :end AccessMode: YN :end :end :end\n");
    // Three goal sections are read and "Lost" is dropped, so 2 means that both goals named "Write"
    // are kept. The lookup by name returns the first of them, the one with Shared and the penalty
    // of 40.
    EXPECT_EQ(Enterprise.numAssetGoals, 2);
    AssetGoal *g = AssetGoalGetById(AssetGoalFind("Write"));
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->Shared);
    EXPECT_EQ(g->AvailabilityCostPenalty, 40);
    int doc = AssetFind("Doc"), db = AssetFind("Db");
    EXPECT_TRUE(IDSetIsMember(g->assetSet, doc));
    EXPECT_TRUE(IDSetIsMember(g->assetSet, db));
    // The scenario gives the two-letter mode "YN". It must equal the mask of "YNXX", so letters
    // left out are taken as X and not as N.
    EXPECT_EQ(AssetGoalGetAccessMode(g, doc), RightsStringToMask("YNXX", 0));
    EXPECT_TRUE(AssetGoalFindAccess(g, doc)->shared);
    // Filtering can come from two places. "Web Server" is named inside the asset's own block,
    // while "FTP" comes from FilteredSoftwareType at the level of the goal, yet it answers for
    // this asset too.
    EXPECT_TRUE(AssetGoalIsFiltered(g, doc, SoftwareTypeFind("Web Server")));
    EXPECT_TRUE(AssetGoalIsFiltered(g, doc, SoftwareTypeFind("FTP")));
    EXPECT_TRUE(AssetGoalIsBackEndAsset(g, db));
    EXPECT_TRUE(IDSetIsMember(g->Software, SoftwareFind("WordSmyth")));
    // No key names the type "Word Processor"; it is in the set because the goal names the software
    // WordSmyth. In the same way, "FTP" enters the set through FilteredSoftwareType. Code that
    // reads SoftwareType must expect more entries than the SoftwareType keys gave.
    EXPECT_TRUE(IDSetIsMember(g->SoftwareType, SoftwareTypeFind("Word Processor")));
    EXPECT_TRUE(IDSetIsMember(g->SoftwareType, SoftwareTypeFind("Spreadsheet")));
    EXPECT_TRUE(IDSetIsMember(g->SoftwareType, SoftwareTypeFind("FTP")));
    EXPECT_TRUE(IDSetIsMember(g->HwBase, HardwareFind("Blato Server")));
    // An unknown asset of a goal drops the goal with a counted line.
    EXPECT_LT(AssetGoalFind("Lost"), 0);
    EXPECT_EQ(parseErrorCount, 1);
    EXPECT_NE(Errors().find("Asset Goal Loader: asset: Name: no such asset in goal Lost, goal dropped:[Missing]\n"),
              std::string::npos)
        << Errors();
}

// E-mail goals without their counterpart, or whose receiving goal has no
// user, are listed at load.
TEST_F(ScenarioTest, UnbalancedEmailGoalsAreListed)
{
    // "Send Memo" asks for write access and "Read Memo" for read access to the same asset, so
    // those two are counterparts, but no user section gives anyone the reading goal. "Read Note"
    // has no goal that writes to its asset.
    Load("ASSET: name: Memo :end :end\nASSET: name: Note :end :end\n"
         "ASSETGOAL: Name: Send Memo :end\n"
         "  asset: Name: Memo :end AccessMode: YY :end filtered: eMail Server :end :end\n:end\n"
         "ASSETGOAL: Name: Read Memo :end\n"
         "  asset: Name: Memo :end AccessMode: YN :end filtered: eMail Server :end :end\n:end\n"
         "ASSETGOAL: Name: Read Note :end\n"
         "  asset: Name: Note :end AccessMode: YN :end filtered: eMail Server :end :end\n:end\n");
    std::vector<std::string> lines = ErrorLines();
    ASSERT_EQ(lines.size(), 2u) << Errors();
    // The two kinds of message are told apart by cause. A pair without a receiving user is listed
    // under the sending goal; a goal without its partner is listed under its own name.
    EXPECT_EQ(lines[0], "no receiver for goal:[Send Memo]");
    EXPECT_EQ(lines[1], "unbalanced email goal :[Read Note]");
}

// A goal asset without "AccessMode:" (or with a mode that is no mode) is a
// parse error of the scenario; the goal still answers for every asset it
// holds, asking read access of that one.
TEST_F(ScenarioTest, GoalAssetWithoutAccessModeIsAParseError)
{
    // `dbKeys` is spliced into the block of the asset "Db" in place of a correct AccessMode, and
    // `errors` is the exact count expected. The misspelt key costs two, one for the unknown key
    // and one for the mode that is therefore missing; the five-letter mode costs one, because the
    // key itself was found.
    struct Row {
        const char *dbKeys, *error;
        int errors;
    } rows[] = {
        {"", "Asset Goal Loader: no AccessMode for asset:[Db]", 1},
        // the misspelt key is listed too
        {"AclessMode: YYNN :end", "Asset Goal Loader: no AccessMode for asset:[Db]", 2},
        {"AccessMode: YYNNY :end", "Asset Goal Loader: bad access mode:[YYNNY]", 1},
    };
    for (const Row &r : rows) {
        // Each row starts from a new load, and the asset "Doc" keeps its valid mode "YY" in all
        // three. That gives a neighbour to compare with: a mistake in one asset of the goal must
        // not change the mode of the other.
        Load(std::string("ASSET: name: Doc :end :end\nASSET: name: Db :end :end\n"
                         "ASSETGOAL: Name: Write :end\n"
                         "  asset: Name: Doc :end AccessMode: YY :end :end\n"
                         "  asset: Name: Db :end ") + r.dbKeys + " :end\n"
             ":end\n");
        EXPECT_EQ(parseErrorCount, r.errors) << Errors();
        EXPECT_NE(Errors().find(r.error), std::string::npos) << Errors();
        AssetGoal *goal = AssetGoalGetById(AssetGoalFind("Write"));
        ASSERT_NE(goal, nullptr);
        // INVALID_ID means that no asset of the goal lacks a mode. The loader has filled in read
        // access for "Db", so later code can ask for the mode without handling a gap.
        EXPECT_EQ(AssetGoalMissingAccessMode(goal), INVALID_ID) << r.dbKeys;
        EXPECT_EQ(AssetGoalGetAccessMode(goal, AssetFind("Db")), RIGHTS_READ) << r.dbKeys;
        EXPECT_EQ(AssetGoalGetAccessMode(goal, AssetFind("Doc")), RIGHTS_READ | RIGHTS_WRITE) << r.dbKeys;
    }
}

TEST_F(ScenarioTest, GroupsAndLabels)
{
    // "PUBLIC" and "Team" test a group that exists already, and "Loose" a group without
    // InitialBackGroundCheck. The unknown key Colour stands in both labels with a known key behind
    // it, to show how the two loaders recover differently.
    Load("DACGROUPS: Group: PUBLIC :end Description: everybody :end InitialBackGroundCheck: none :end\n"
         "  Group: Team :end Domain: team.net :end InitialBackGroundCheck: High :end\n"
         "  Group: Team :end InitialBackGroundCheck: Medium :end\n"
         "  Group: Loose :end :end\n"
         "SECRECY: name: Secret :end level: 3 :end category: A :end category: B :end Colour: red :end\n"
         "  SecrecyValue: 7 :end :end\n"
         "INTEGRITY: name: Clean :end Colour: red :end level: 2 :end :end\n");
    // The section spelt "PUBLIC" fills in the built-in group with id 0 instead of adding a new
    // one, so group names are matched without regard to case.
    EXPECT_EQ(GroupFind("Public"), 0);
    EXPECT_STREQ(GroupGetById(0)->Description, "everybody");
    int team = GroupFind("Team");
    ASSERT_GE(team, 0);
    // The second "Team" section replaces the first one completely. The check becomes Medium, which
    // is 2, and the domain is empty again although the first section had given "team.net".
    EXPECT_EQ(GroupGetById(team)->InitialBackGroundCheck, 2);
    EXPECT_STREQ(GroupGetById(team)->Domain, "");
    // The two groups are Public and the single "Team". "Loose" is missing because it gave no
    // background check, and the error lines below contain nothing about it.
    EXPECT_EQ(IDSetSize(Enterprise.groupIds), 2);
    EXPECT_EQ(GroupFind("Loose"), -1);
    Clearance *secret = ClearanceGetById(ClearanceFind("Secret"));
    ASSERT_NE(secret, nullptr);
    EXPECT_EQ(secret->Level, 3);
    // SecrecyValue stands after the unknown key, so reading 7 here proves that a secrecy label
    // skips such a key with its value and carries on.
    EXPECT_EQ(secret->SecrecyValue, 7);
    // Categories are stored as character codes, so the letter itself is the member of the set. A
    // repeated category key adds to the set and does not replace what was there.
    EXPECT_TRUE(IDSetIsMember(secret->categories, 'A'));
    EXPECT_TRUE(IDSetIsMember(secret->categories, 'B'));
    // The integrity label ends at the unknown key's value: its level is
    // never read, and the rest of its section is unmatched at the top level.
    Clearance *clean = ClearanceGetById(ClearanceFind("Clean"));
    ASSERT_NE(clean, nullptr);
    EXPECT_EQ(clean->Level, 0);
    std::vector<std::string> lines = ErrorLines();
    ASSERT_EQ(lines.size(), 9u) << Errors();
    // Nine lines make seven errors. The secrecy key gives one, and the integrity label gives two
    // whose text breaks over two lines each. The remaining level:, 2, :end and :end give four at
    // the top level, so the sum is 1 + 2 + 4 = 7.
    EXPECT_EQ(lines[0], "Secrecy Loader: Unmatched Token:[Colour:]");
    EXPECT_EQ(lines[1], "Integrity Loader: Unmatched Token");
    EXPECT_EQ(lines[2], ":[Colour:]");
    EXPECT_EQ(lines[4], ":[red]");
    EXPECT_EQ(lines[5], "Main Loader: Unmatched _kfm Token:[level:]");
    EXPECT_EQ(lines[8], "Main Loader: Unmatched _kfm Token:[:end]");
    EXPECT_EQ(parseErrorCount, 7);
}

// Needs no loaded scenario, hence a plain TEST without the fixture. Departments are matched
// without regard to case, and both an empty and an unknown department fall back to engineer, so
// the function has an answer for arbitrary text.
TEST(DeptToJob, DepartmentsGiveJobs)
{
    struct Case {
        const char *dept;
        int job;
    } cases[] = {{"SECURITY", USERJOB_SECURITY}, {"security", USERJOB_SECURITY}, {"Tech", USERJOB_TECH},
                 {"Receptionist", USERJOB_RECEPTIONIST}, {"Engineering", USERJOB_ENGINEER},
                 {"Admin", USERJOB_ADMIN}, {"marketing", USERJOB_MARKETING}, {"Visitor", USERJOB_VISITOR},
                 {"", USERJOB_ENGINEER}, {"Sales", USERJOB_ENGINEER}};
    for (const Case &c : cases)
        EXPECT_EQ(DeptToJob(c.dept), c.job) << c.dept;
}

TEST_F(ScenarioTest, UsersTheirGoalsGroupsAndTheHirePool)
{
    // Ann refers to one unknown group and one unknown goal among valid ones, so her valid entries
    // must survive. Ted and Tia share post 4, which works because Tia is still a candidate and
    // takes no seat. Gil and Tia have days to wait; Ted has none.
    Load(kOffice +
         "SECRECY: name: Secret :end :end\n"
         "DACGROUPS: Group: Staff :end InitialBackGroundCheck: Low :end :end\n"
         "ASSETGOAL: Name: A :end :end\nASSETGOAL: Name: B :end :end\n"
         "USER: Name: Ann :end Dept: Admin :end Gender: Female :end SecrecyClearance: Secret :end\n"
         "  DACGroups: Staff :end Nobody Here :end :end DefaultDAC: staff :end\n"
         "  AssetGoal: AssetGoalName: A :end TargetUsage: 80 :end Happiness: 50 :end Productivity: 25 :end :end\n"
         "  AssetGoal: AssetGoalName: B :end TargetUsage: 70 :end Happiness: 0 :end Productivity: 75 :end :end\n"
         "  AssetGoal: AssetGoalName: C :end TargetUsage: 10 :end Happiness: 0 :end Productivity: 0 :end :end\n"
         "  PosIndex: 1 :end Cost: 900 :end BlockedZone: Office :end\n"
         "  UserDescription: first (PARAGRAPH) second :end :end\n"
         "USER: Name: Bert :end Gender: F :end PosIndex: 2 :end Colour: red :end :end\n"
         "USER: Name: Gil :end Dept: SECURITY :end DaysTillAvailable: 3 :end PosIndex: 3 :end :end\n"
         "USER: Name: Ted :end Dept: Tech :end PosIndex: 4 :end :end\n"
         "USER: Name: Tia :end Dept: Tech :end DaysTillAvailable: 5 :end PosIndex: 4 :end :end\n"
         "USER: Name: Cleo :end SecrecyClearance: Topmost :end PosIndex: 5 :end :end\n");
    User *ann = UserNamed("Ann");
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->jobDesc, USERJOB_ADMIN);
    EXPECT_EQ(ann->sex, USER_FEMALE);
    EXPECT_EQ(ann->PosIndex, 1);
    // A post is recorded on both sides, in the user's PosIndex and in the workspace's userId. Code
    // that moves a user has to change both.
    EXPECT_EQ(WorkspaceAt(1)->userId, UserFind("Ann"));
    EXPECT_EQ(ann->Cost, 900);
    // The marker (PARAGRAPH) turns into two newlines with the blanks around it removed, and two
    // more newlines close the text. The description of a zone is expected in the same form.
    EXPECT_STREQ(ann->UserDescription, "first\n\nsecond\n\n");
    EXPECT_TRUE(IDSetIsMember(ann->clearanceSet, ClearanceFind("Secret")));
    EXPECT_TRUE(GroupHasUser(GroupGetById(GroupFind("Staff")), UserFind("Ann")));
    // DefaultDAC is written "staff" in the scenario and still finds the group "Staff".
    EXPECT_EQ(ann->DefaultDAC, GroupFind("Staff"));
    EXPECT_TRUE(IDSetIsMember(ann->BlockedZone, ZoneFind("Office")));
    // Usages above 100 in all are scaled: 80 and 70 give 53 and 46.
    ASSERT_EQ(ann->assetUsageCount, 2);
    // The total is 80 + 70 = 150. Scaling gives 80 * 100 / 150 = 53.3 and 70 * 100 / 150 = 46.7,
    // and both are cut down to whole numbers, so the sum is 99 and not 100. The goal "C" is
    // unknown and was left out of the total.
    EXPECT_EQ(ann->assetUsages[0].TargetUsage, 53);
    EXPECT_EQ(ann->assetUsages[1].TargetUsage, 46);
    // Percentages in the file become fractions in the model: Happiness 50 is stored as 0.5 and
    // Productivity 75 as 0.75.
    EXPECT_FLOAT_EQ(ann->assetUsages[0].happinessWeight, 0.5f);
    EXPECT_FLOAT_EQ(ann->assetUsages[1].productivityWeight, 0.75f);
    EXPECT_EQ(ann->postZone, ZoneFind("Office"));
    // "F" is not accepted as an abbreviation of "Female"; the user gets the male value, and no
    // error line is produced for it.
    EXPECT_EQ(UserNamed("Bert")->sex, USER_MALE);
    // Candidates wait in the pool; a present IT worker is created too.
    EXPECT_EQ(UserFind("Gil"), -1);
    EXPECT_EQ(UserFind("Tia"), -1);
    ASSERT_NE(UserNamed("Ted"), nullptr);
    EXPECT_EQ(UserNamed("Ted")->jobDesc, USERJOB_TECH);
    // The IT worker sits at the seat of its workspace, facing the desk.
    Workspace seat;
    ASSERT_TRUE(GetWorkspaceSeat(4, &seat));
    ASSERT_NE(UserNamed("Ted")->character, nullptr);
    // The character's position is in world units with the grid's y on index 2, so both seat cells
    // go through CellToWorld before they are compared.
    EXPECT_FLOAT_EQ(UserNamed("Ted")->character->position[0], CellToWorld(seat.cellX));
    EXPECT_FLOAT_EQ(UserNamed("Ted")->character->position[2], CellToWorld(seat.cellY));
    EXPECT_FLOAT_EQ(UserNamed("Ted")->character->facing, seat.facing);
    ASSERT_EQ(NumberInHirePool, 3);
    // The pool runs backwards through the file: Tia was read last and comes first. Ted appears in
    // it although he is already a user, so being in the pool does not mean that a person is
    // absent.
    EXPECT_STREQ(HirePool[0].Name, "Tia");
    EXPECT_STREQ(HirePool[1].Name, "Ted");
    EXPECT_STREQ(HirePool[2].Name, "Gil");
    EXPECT_EQ(HirePool[2].DaysTillAvailable, 3);
    // An unknown clearance is listed and counted and the user still made.
    ASSERT_NE(UserNamed("Cleo"), nullptr);
    std::string errors = Errors();
    EXPECT_NE(errors.find("ReadUser Error- undefined DAC Group: :[Nobody Here]"), std::string::npos);
    EXPECT_NE(errors.find("UserLoader- invalid asset goal: for user: :[Ann]"), std::string::npos);
    EXPECT_NE(errors.find("User Loader: Unmatched Token:[Colour:]"), std::string::npos);
    EXPECT_NE(errors.find("ReadUser Error- undefined clearance: :[Topmost]"), std::string::npos);
    // Every listed line counts.
    EXPECT_EQ(parseErrorCount, 4);
}

// With users hidden while they have no work: a user whose goals are all
// quiet is hidden and takes no seat, a visitor shows only with a host.
TEST_F(ScenarioTest, HiddenUsersAndVisitors)
{
    // The four users cover both rules. Busy has a goal with usage 50, and Quiet has the same goal
    // with usage 0. Vic names a host who is present, and Val names none.
    Load("SDFVERSION: 02.03 :end\n" + kOffice +
         "OPTIONS: HideUsers: true :end :end\n"
         "ASSETGOAL: Name: A :end :end\n"
         "USER: Name: Busy :end PosIndex: 0 :end\n"
         "  AssetGoal: AssetGoalName: A :end TargetUsage: 50 :end Happiness: 0 :end Productivity: 0 :end :end :end\n"
         "USER: Name: Quiet :end PosIndex: 1 :end\n"
         "  AssetGoal: AssetGoalName: A :end TargetUsage: 0 :end Happiness: 0 :end Productivity: 0 :end :end :end\n"
         "USER: Name: Vic :end Dept: Visitor :end Visiting: Busy :end PosIndex: 2 :end :end\n"
         "USER: Name: Val :end Dept: Visitor :end PosIndex: 3 :end :end\n");
    // The OPTIONS section has set this global. It is cleared before the first ASSERT, because a
    // failing ASSERT leaves the function at once and would otherwise carry the setting into later
    // tests.
    HideUsers = false;
    ASSERT_EQ(parseErrorCount, 0) << Errors();
    struct Case {
        const char *name;
        bool present;
        int seat;
    } cases[] = {{"Busy", true, 0}, {"Quiet", false, -1}, {"Vic", true, 2}, {"Val", false, 3}};
    for (const Case &c : cases) {
        User *user = UserNamed(c.name);
        // Hidden users are still made and can be found by name; only their `exists` field differs.
        // Val is hidden yet keeps seat 3, while Quiet gives up seat 1, which the last check
        // confirms.
        ASSERT_NE(user, nullptr) << c.name;
        EXPECT_EQ(user->exists != 0, c.present) << c.name;
        if (c.seat >= 0) {
            EXPECT_EQ(WorkspaceAt(c.seat)->userId, UserFind(c.name)) << c.name;
        }
    }
    EXPECT_EQ(WorkspaceAt(1)->userId, -1);
}

TEST_F(ScenarioTest, AUserWithoutAReadablePostIsNotMade)
{
    // The post "x" is not a number, so Pat has no place to stand and is refused as a whole. Ann
    // follows to show that the next section is read normally.
    LoadWithOffice("USER: Name: Pat :end PosIndex: x :end :end\nUSER: Name: Ann :end PosIndex: 0 :end :end\n");
    EXPECT_NE(Errors().find("User Loader: PosIndex: a user needs a post, user not made:[Pat]"), std::string::npos)
        << Errors();
    EXPECT_EQ(UserNamed("Pat"), nullptr);
    EXPECT_NE(UserNamed("Ann"), nullptr);
}

TEST_F(ScenarioTest, ZonesTheirCornersSettingsAndAccessEntries)
{
    // The network is defined ahead of the zones, but the label, the group and the user come after
    // them, so those names can be resolved only when the file has been read. The empty Integrity
    // value must pass without an error line.
    Load(std::string(scentest::kPrologue) +
         "NETWORK: name: LAN :end :end\n"
         "ZONE: name: Vault :end ulc: 10 20 :end lrc: 12 20 :end Order: 3 :end\n"
         "  ExpensiveIrisScanner: true :end CM: Strict :end PasswordLength: short :end Badges: false :end\n"
         "  PermittedUsers: *.* :end PermittedUsers: *.Staff :end PermittedUsers: Ann :end\n"
         "  Secrecy: Secret :end Integrity: :end ExcludeNetwork: LAN :end KeySet: 4 :end KeySet: 9 :end\n"
         "  NetworkCost: Name: LAN :end Cost: 2.5 :end :end\n"
         "  AccessList: *.Staff :end AccessMode: YXNN :end AccessList: *.* :end AccessMode: YNNN :end\n"
         "  DoorGuardFacing: west :end UserQueueFacing: Up :end Description: a (PARAGRAPH) b :end\n"
         "  Colour: red :end VPNLimit: 55 :end :end\n"
         "ZONE: name: Flat :end ulc: 10 20 :end lrc: 9 20 :end :end\n"
         "SECRECY: name: Secret :end :end\n"
         "DACGROUPS: Group: Staff :end InitialBackGroundCheck: Low :end :end\n"
         "USER: Name: Ann :end PosIndex: 0 :end :end\n");
    Zone *z = ZoneGetById(ZoneFind("Vault"));
    ASSERT_NE(z, nullptr);
    // A one-row zone is a zone; one whose corners cross is not made.
    EXPECT_EQ(z->ULC.x, 10);
    EXPECT_EQ(z->ULC.y, 20);
    EXPECT_EQ(z->LRC.x, 12);
    EXPECT_EQ(ZoneFind("Flat"), -1);
    EXPECT_EQ(z->Order, 3);
    // Some keys and values in the file are older or looser names for a policy:
    // ExpensiveIrisScanner sets "ModerateIrisScanner:", and CM: Strict sets "CM:Strong". A setting
    // given as false, like Badges, adds nothing to the set.
    EXPECT_TRUE(IDSetIsMember(z->policySet, PolicyFind("ModerateIrisScanner:")));
    EXPECT_TRUE(IDSetIsMember(z->policySet, PolicyFind("CM:Strong")));
    EXPECT_TRUE(IDSetIsMember(z->policySet, PolicyFind("PasswordLength:Short")));
    EXPECT_FALSE(IDSetIsMember(z->policySet, PolicyFind("Badges:")));
    // One key, PermittedUsers, feeds three places: *.* opens the zone to the public, *.Staff adds
    // a group, and a plain name adds a user.
    EXPECT_TRUE(ZoneAdmitsPublic(z));
    EXPECT_TRUE(ZoneHasGroup(z, GroupFind("Staff")));
    EXPECT_TRUE(IDSetIsMember(z->PermittedUsers, UserFind("Ann")));
    EXPECT_TRUE(IDSetIsMember(z->clearanceSet, ClearanceFind("Secret")));
    EXPECT_TRUE(IDSetIsMember(z->ExcludeNetwork, NetworkFind("LAN")));
    EXPECT_TRUE(IDSetIsMember(z->KeySet, 4));
    EXPECT_TRUE(IDSetIsMember(z->KeySet, 9));
    ASSERT_EQ(z->networkCostCount, 1);
    EXPECT_FLOAT_EQ(z->NetworkCost[0].Cost, 2.5f);
    // An AccessList key names the principal, and the AccessMode after it supplies the rights, so
    // the two keys work as a pair and their order matters. The expected value is a don't-care
    // mask, since the word YXNN contains an X.
    EXPECT_EQ(RecipeGetGroupMask(&z->recipe, GroupFind("Staff")), RightsStringToDontCareMask("YXNN"));
    EXPECT_EQ(RecipeGetGroupMask(&z->recipe, GroupFind("Public")), RightsStringToDontCareMask("YNNN"));
    EXPECT_EQ(z->DoorGuardFacing, FACING_WEST);
    // Facings accept screen words as well as compass words: "Up" gives north, and "west" is
    // matched in lower case.
    EXPECT_EQ(z->UserQueueFacing, FACING_NORTH);
    EXPECT_STREQ(z->Description, "a\n\nb\n\n");
    // VPNLimit stands behind the unknown key Colour, so the value 55 shows that a zone skips an
    // unknown key with its value and goes on reading.
    EXPECT_EQ(z->VPNLimit, 55);
    std::vector<std::string> lines = ErrorLines();
    ASSERT_EQ(lines.size(), 2u) << Errors();
    EXPECT_EQ(lines[0], "Zone Loader: Unmatched Token:[Colour:]");
    EXPECT_EQ(lines[1], "Zone Loader: bad area, zone not made:[Flat ULC 10 20 LRC 9 20]");
    EXPECT_EQ(parseErrorCount, 2);
}

TEST_F(ScenarioTest, TheLargestZoneIsTheMainZoneTheFirstOnATie)
{
    // Zone A spans 10 by 10 cells, B and C span 10 by 12. B and C tie for the largest area, and B
    // wins because it was read first, so the order of the zone sections can decide which one
    // becomes the main zone.
    Load("ZONE: name: A :end ulc: 0 10 :end lrc: 10 0 :end :end\n"
         "ZONE: name: B :end ulc: 20 12 :end lrc: 30 0 :end :end\n"
         "ZONE: name: C :end ulc: 40 12 :end lrc: 50 0 :end :end\n");
    EXPECT_EQ(ZoneGetMainId(), ZoneFind("B"));
}

TEST_F(ScenarioTest, ComponentsBecomeComputersDevicesAndTemplates)
{
    // The router names the switch before the switch is read, which forces a later resolution.
    // "Desk PC" mixes one good piece of software with an unknown one and one for another operating
    // system. The last four components each lack something that a placed computer needs, or are
    // meant as a template.
    Load(kOffice +
         "NETWORK: name: LAN :end :end\n"
         "USER: Name: Ann :end PosIndex: 0 :end :end\n"
         "COMPONENT: name: Router :end HW: Bit Flipper :end posindex: 3 :end\n"
         "  Network: Name: LAN :end :end Network: Name: Internet :end :end AttachDevice: Switch :end :end\n"
         "COMPONENT: name: Switch :end HW: Bit Flipper Switch :end posindex: 3 :end\n"
         "  Network: Name: LAN :end :end :end\n"
         "COMPONENT: name: Desk PC :end HW: Blato Desktop Select :end OS: Populos V9 Desktop :end posindex: 0 :end\n"
         "  software: WordSmyth :end software: Nonesuch :end software: Populos Web Slave :end\n"
         "  User: Ann :end UseSmartCard: true :end Availability: 90 :end Resale: 77 :end\n"
         "  Network: Name: LAN :end AccessList: Ann :end AccessMode: YYNN :end :end\n"
         "  ComponentProceduralSettings: PasswordLength: long :end AccessList: Ann :end AccessMode: YXNN :end :end\n"
         "  AccessListLocal: Ann :end TurnedOff: false :end :end\n"
         "COMPONENT: name: Kit :end IsTemplate: true :end HW: Blato Server :end OS: Populos V9 Server :end :end\n"
         "COMPONENT: name: Ghost :end HW: Quantum Box :end OS: Populos V9 Desktop :end posindex: 1 :end :end\n"
         "COMPONENT: name: Headless :end HW: Blato Desktop Select :end posindex: 1 :end :end\n"
         "COMPONENT: name: Nowhere :end HW: Blato Desktop Select :end OS: Populos V9 Desktop :end :end\n");
    // The router stands on workspace 3 and is attached to the switch read after it.
    int router = DeviceFind("Router"), sw = DeviceFind("Switch");
    ASSERT_GE(router, 0);
    ASSERT_GE(sw, 0);
    // Devices fill the slots of a workspace in file order. Two of them may share workspace 3,
    // whereas a second computer in one workspace is refused, as ComponentMistakesDropTheirItem
    // shows.
    EXPECT_EQ(WorkspaceAt(3)->devices[0], router);
    EXPECT_EQ(WorkspaceAt(3)->devices[1], sw);
    EXPECT_EQ(DeviceGetById(router)->attachKind, DEVICE_ATTACH_DEVICE);
    EXPECT_EQ(DeviceGetById(router)->attachId, sw);
    // A device may be attached to the Internet directly. The same Network block on a computer is
    // an error.
    EXPECT_TRUE(IDSetIsMember(DeviceGetById(router)->networks, internetNetworkId));
    EXPECT_EQ(DeviceGetById(router)->zone, ZoneFind("Office"));

    Computer *pc = ComputerNamed("Desk PC");
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(WorkspaceAt(0)->computers[0], ComputerFind("Desk PC"));
    EXPECT_TRUE(IDSetIsMember(pc->software, SoftwareFind("WordSmyth")));
    EXPECT_FALSE(IDSetIsMember(pc->software, SoftwareFind("Populos Web Slave")));
    // The component key is spelt UseSmartCard, the policy "UseSmartcard:". Settings from such
    // direct keys and from ComponentProceduralSettings end up in the same set.
    EXPECT_TRUE(IDSetIsMember(pc->settings, PolicyFind("UseSmartcard:")));
    EXPECT_TRUE(IDSetIsMember(pc->settings, PolicyFind("PasswordLength:Long")));
    EXPECT_EQ(pc->availability, 90);
    EXPECT_EQ(pc->resale, 77);
    EXPECT_EQ(pc->assignedUser, UserFind("Ann"));
    EXPECT_EQ(pc->zone, ZoneFind("Office"));
    EXPECT_TRUE(IDSetIsMember(pc->networks, NetworkFind("LAN")));
    EXPECT_TRUE(IDSetIsMember(pc->localUsers, UserFind("Ann")));
    Recipe *recipe = (Recipe *)pc->recipe;
    // The procedural settings give Ann the word YXNN. The Y appears as a read grant and the X as
    // write in the separate don't-care mask, so a caller who looks at just one of the two masks
    // misses part of the word.
    EXPECT_EQ(RecipeGetUserMask(recipe, UserFind("Ann")) & RIGHTS_MASK_ALL, RIGHTS_READ);
    EXPECT_EQ(RecipeGetUserDontCareMask(recipe, UserFind("Ann")), RIGHTS_WRITE);
    // A template makes no computer and takes no workspace.
    EXPECT_EQ(ComputerFind("Kit"), -1);
    // Both "Ghost" and "Headless" asked for workspace 1. An empty slot shows that a refused
    // component leaves no reservation behind.
    EXPECT_EQ(WorkspaceAt(1)->computers[0], -1);
    // Unknown hardware, a missing OS and a missing workspace make nothing.
    EXPECT_EQ(ComputerFind("Ghost"), -1);
    EXPECT_EQ(ComputerFind("Headless"), -1);
    EXPECT_EQ(ComputerFind("Nowhere"), -1);
    std::string errors = Errors();
    EXPECT_NE(errors.find("ComputerLoader: invalid hardware for computer:[Ghost]"), std::string::npos) << errors;
    // Unknown hardware is reported once, as invalid. The message for missing hardware must not
    // follow it, or one mistake would look like two.
    EXPECT_EQ(errors.find("ComputerLoader: no hardware for computer:[Ghost]"), std::string::npos);
    EXPECT_NE(errors.find("ComputerLoader: no os for computer:[Headless]"), std::string::npos);
    EXPECT_NE(errors.find("ComputerLoader: no workspace for component:[Nowhere]"), std::string::npos);
    EXPECT_NE(errors.find("ComputerLoader: software does not run on the os of computer:[Desk PC]"),
              std::string::npos);
    EXPECT_NE(errors.find("ComputerLoader: invalid software for computer:[Desk PC]"), std::string::npos);
}

// A computer placed on a user's desk later in the game: the user takes it,
// and with default workstation accounts gets a local account on it.
TEST_F(ScenarioTest, AComputerPutOnAUsersDeskGivesTheUserAnAccount)
{
    // The scenario supplies a user at workspace 0 and no computer, so the loop below can put
    // computers there itself and see what the attachment alone changes.
    Load(kOffice + "USER: Name: Ann :end PosIndex: 0 :end :end\n");
    ASSERT_EQ(parseErrorCount, 0);
    int ann = UserFind("Ann");
    ASSERT_GE(ann, 0);
    // The first pass runs without default accounts and the second with them. The user is expected
    // to take the computer in both passes, and the account is expected in the second alone.
    for (bool accounts : {false, true}) {
        DefaultWSaccounts = accounts;
        float facing[3] = {0, 0, 0};
        Computer *pc = ComputerCreate(OSFind("Populos V9 Desktop"), HardwareFind("Blato Desktop Select"), 5, 5, 0,
                                      0, 0, facing);
        int id = ComputerGetId(pc);
        // On the second pass the computer of the first is still on the desk and has to go first,
        // so that the new one is the computer the user is given.
        if (WorkspaceAt(0)->computers[0] >= 0)
            RemoveComputerFromWorkspace(0, WorkspaceAt(0)->computers[0]);
        AttachComputerToWorkspace(0, id, false, true);
        // The record is fetched again by its id, so the checks below read it as it stands after
        // the attachment.
        pc = ComputerGetById(id);
        EXPECT_EQ(pc->assignedUser, ann);
        // The account is a local one; the authentication settings decide
        // what the LOCAL entry then grants.
        EXPECT_EQ(IDSetIsMember(pc->localUsers, ann), accounts) << accounts;
    }
    // Puts the global back to off, since later tests share it and would otherwise find local
    // accounts they did not ask for.
    DefaultWSaccounts = false;
}

TEST_F(ScenarioTest, APkiBlockWithAnUnknownKeyMakesNoComponent)
{
    // The component is complete and valid up to the PKIApp block. The unknown key inside that
    // block fails the whole component, which is harsher than an unknown key directly in a zone or
    // user section, where reading goes on.
    Load(kOffice +
         "COMPONENT: name: Srv :end HW: Blato Server :end OS: Populos V9 Server :end posindex: 4 :end\n"
         "  PKIApp: softwareType: Web Server :end Frobnicate: yes :end :end :end\n");
    EXPECT_EQ(ComputerFind("Srv"), -1);
    // The rest of the block is read as top-level tokens.
    EXPECT_GT(parseErrorCount, 0);
    // The value "yes" shows where reading resumed: the block is left at its unknown key, and what
    // follows is offered to the main loader word by word. One mistake therefore gives several
    // lines, and the count is checked only as greater than zero.
    EXPECT_NE(Errors().find("Main Loader: Unmatched _kfm Token:[yes]"), std::string::npos) << Errors();
}

// Mistakes that once ended the load drop the component or its setting.
TEST_F(ScenarioTest, ComponentMistakesDropTheirItem)
{
    // Pairs a scenario fragment with the message it must produce. "Twin" and "twin" collide
    // because names are compared without regard to case. "self-signed" is refused as a computer
    // name because it has a meaning of its own as a value of myCA.
    struct Case {
        const char *text;
        const char *message;
    } cases[] = {
        {"ASSET: name: Doc :end :end\n"
         "COMPONENT: name: R :end HW: Bit Flipper :end posindex: 3 :end assets: Doc :end :end\n",
         "Component Loader: assets: no assets allowed on devices, component not made:[R]"},
        {"COMPONENT: name: Twin :end HW: Blato Server :end OS: Populos V9 Server :end posindex: 4 :end :end\n"
         "COMPONENT: name: twin :end HW: Blato Server :end OS: Populos V9 Server :end posindex: 5 :end :end\n",
         "Component Loader: name: a second computer of this name, component not made:[twin]"},
        {"COMPONENT: name: R :end HW: Bit Flipper :end posindex: 3 :end :end\n"
         "COMPONENT: name: R :end HW: Bit Flipper :end posindex: 3 :end :end\n",
         "Component Loader: name: a second device of this name, component not made:[R]"},
        {"COMPONENT: name: A :end HW: Blato Desktop Select :end OS: Populos V9 Desktop :end posindex: 0 :end :end\n"
         "COMPONENT: name: B :end HW: Blato Desktop Select :end OS: Populos V9 Desktop :end posindex: 0 :end :end\n",
         "Component Loader: posindex: a second computer in the workspace, component not made:[B]"},
        {"COMPONENT: name: A :end HW: Blato Desktop Select :end OS: Populos V9 Desktop :end posindex: 0 :end\n"
         "  Network: Name: Internet :end :end :end\n",
         "Component Loader: Network: the Internet cannot attach to a computer directly, network dropped:[A]"},
        {"COMPONENT: name: self-signed :end HW: Blato Desktop Select :end OS: Populos V9 Desktop :end posindex: 0 :end"
         " :end\n",
         "Component Loader: name: 'self-signed' is no computer name, component not made:[self-signed]"},
        {"COMPONENT: name: S :end HW: Blato Server :end OS: Populos V9 Server :end posindex: 4 :end\n"
         "  PKIApp: softwareType: Web Server :end root: self-signed :end :end :end\n",
         "Component Loader: PKIApp: a server application on a computer that is no server, dropped:[S]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // A new load for each case keeps the fragments apart. Several of them reuse the names A
        // and R and the same workspaces, and they would collide if they were read into one model.
        Load(kOffice + c.text);
        // The appended newline makes the message match to the end of its line. The count is a
        // lower bound, so a case may give further lines without failing.
        EXPECT_NE(Errors().find(std::string(c.message) + "\n"), std::string::npos) << Errors();
        EXPECT_GE(parseErrorCount, 1);
    }
}

TEST_F(ScenarioTest, FiltersOfFilteringDevices)
{
    // The first filter has a second SoftwareType after its NetworkAppliedTo, a position where it
    // has no effect. The second filter names a missing device and the third a missing network, and
    // neither may leave a filter on FW1.
    Load(kOffice +
         "NETWORK: name: LAN :end :end\n"
         "COMPONENT: name: FW1 :end HW: Bit Flipper :end posindex: 3 :end Network: Name: LAN :end :end :end\n"
         "FILTER: ComponentDevice: FW1 :end Direction: BlockOut :end SoftwareType: Web Browser :end\n"
         "  DomainException: partner :end NetworkAppliedTo: LAN :end SoftwareType: FTP :end :end\n"
         "FILTER: ComponentDevice: FW2 :end Direction: To :end NetworkAppliedTo: LAN :end :end\n"
         "FILTER: ComponentDevice: FW1 :end Direction: To :end NetworkAppliedTo: WAN :end :end\n");
    Device *fw = DeviceGetById(DeviceFind("FW1"));
    ASSERT_NE(fw, nullptr);
    ASSERT_EQ(DSListCount(fw->filterRules), 1);
    // List items are untyped, so each level needs its own cast: a device holds filter entries, an
    // entry holds rules for software types, and a rule holds exceptions. "BlockOut" is stored as
    // the outbound direction.
    FilterEntry *f = (FilterEntry *)DSListFirst(fw->filterRules);
    EXPECT_EQ(f->direction, FILTER_OUTBOUND);
    EXPECT_EQ(f->networkId, NetworkFind("LAN"));
    // The single rule is the one for "Web Browser". "FTP" came after NetworkAppliedTo and makes
    // neither a rule nor an error line.
    ASSERT_EQ(DSListCount(f->rules), 1);
    FilterRule *rule = (FilterRule *)DSListFirst(f->rules);
    EXPECT_EQ(rule->type, SoftwareTypeFind("Web Browser"));
    ASSERT_EQ(DSListCount(rule->exceptions), 1);
    FilterException *e = (FilterException *)DSListFirst(rule->exceptions);
    EXPECT_EQ(e->kind, FILTER_EXCEPTION_DOMAIN);
    EXPECT_STREQ(e->name, "partner");
    std::vector<std::string> lines = ErrorLines();
    ASSERT_EQ(lines.size(), 2u) << Errors();
    EXPECT_EQ(lines[0], "FilterRead Error: cannot find device specified:[FW2]");
    EXPECT_EQ(lines[1], "FilterRead Error: cannot find network specified:[WAN]");

    // An unknown direction is listed and its filter is not made; the next
    // filter of the device still is.
    Load(kOffice +
         "NETWORK: name: LAN :end :end\n"
         "COMPONENT: name: FW1 :end HW: Bit Flipper :end posindex: 3 :end Network: Name: LAN :end :end :end\n"
         "FILTER: ComponentDevice: FW1 :end Direction: Sideways :end NetworkAppliedTo: LAN :end :end\n"
         "FILTER: ComponentDevice: FW1 :end Direction: From :end NetworkAppliedTo: LAN :end :end\n");
    EXPECT_TRUE(scenarioLoaded);
    lines = ErrorLines();
    ASSERT_EQ(lines.size(), 1u) << Errors();
    EXPECT_EQ(lines[0], "FilterRead Error: unknown direction:[Sideways]");
    // The second load has built the model again, so the device must be looked up anew; the pointer
    // from the first load no longer describes it.
    fw = DeviceGetById(DeviceFind("FW1"));
    ASSERT_EQ(DSListCount(fw->filterRules), 1);
    // "From" is another word for the outbound direction, equal to "BlockOut" above.
    EXPECT_EQ(((FilterEntry *)DSListFirst(fw->filterRules))->direction, FILTER_OUTBOUND);
}

// "BlockBothDirections" makes an inbound and an outbound rule, each with
// lists of its own.
TEST_F(ScenarioTest, FilterBlockingBothDirectionsMakesTwoRules)
{
    Load(kOffice +
         "NETWORK: name: LAN :end :end\n"
         "COMPONENT: name: FW1 :end HW: Bit Flipper :end posindex: 3 :end Network: Name: LAN :end :end :end\n"
         "FILTER: ComponentDevice: FW1 :end Direction: BlockBothDirections :end SoftwareType: Web Browser :end\n"
         "  HostException: Partner :end NetworkAppliedTo: LAN :end :end\n");
    ASSERT_EQ(parseErrorCount, 0) << Errors();
    int fw = DeviceFind("FW1");
    ASSERT_GE(fw, 0);
    int lan = NetworkFind("LAN");
    // The lookup key is device, network and direction, so the one filter section can be found
    // twice, once in each direction.
    FilterEntry *in = FilterRuleFind(fw, lan, FILTER_INBOUND);
    FilterEntry *out = FilterRuleFind(fw, lan, FILTER_OUTBOUND);
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    // The two entries must not share their lists. With a shared list, a change to the outbound
    // rules would also alter the inbound ones, and deleting both entries would release the same
    // list twice. The exceptions below are compared for the same reason.
    ASSERT_NE(in->rules, out->rules);
    int browser = SoftwareTypeFind("Web Browser");
    EXPECT_TRUE(FilterBlocks(fw, browser, lan, FILTER_INBOUND, INVALID_ID));
    EXPECT_TRUE(FilterBlocks(fw, browser, lan, FILTER_OUTBOUND, INVALID_ID));
    FilterRule *inRule = (FilterRule *)DSListFirst(in->rules);
    FilterRule *outRule = (FilterRule *)DSListFirst(out->rules);
    ASSERT_NE(inRule->exceptions, outRule->exceptions);
    EXPECT_STREQ(((FilterException *)DSListFirst(outRule->exceptions))->name, "Partner");
}

// Names that refer to later sections resolve after the whole file: zone
// access lists and permitted users, asset access lists, authentication
// servers, certificate CAs, PKI roots and attached devices.
TEST_F(ScenarioTest, ForwardReferencesResolveWhateverTheOrder)
{
    // The sections stand in roughly the reverse of their dependencies: label, group and user come
    // last, though the zone, the asset and the components name them. Client and Server also refer
    // to each other, so no order of the two components could avoid a forward reference.
    Load(std::string(scentest::kPrologue) +
         "NETWORK: name: LAN :end :end\n"
         "ZONE: name: Office :end ULC: 5 30 :end LRC: 35 5 :end\n"
         "  AccessList: *.Later :end AccessMode: YYNN :end AccessList: Zed :end AccessMode: YNNN :end\n"
         "  PermittedUsers: Zed :end PermittedUsers: *.Later :end Secrecy: Top :end\n"
         "  MinSecrecyLabel: Top :end MaxSecrecyLabel: Top :end :end\n"
         "ASSET: name: Doc :end AccessList: *.Later YNNN Zed YYNN :end\n"
         "  CostList: Access: Zed :end AccessMode: YNNN :end Cost: 9 :end AttackerMotive: 9 :end :end :end\n"
         "COMPONENT: name: Client :end HW: Blato Desktop Select :end OS: Populos V9 Desktop :end posindex: 0 :end\n"
         "  AuthServerList: Name: Server :end :end\n"
         "  CertList: User: Zed :end Cert: CA: Server :end Type: identity :end SerialNum: 42 :end :end :end :end\n"
         "COMPONENT: name: Gate :end HW: Bit Flipper :end posindex: 3 :end AttachDevice: Hub :end :end\n"
         "COMPONENT: name: Server :end HW: Blato Server :end OS: Populos V9 Server :end posindex: 4 :end\n"
         "  software: Populos Web Slave :end\n"
         "  CertList: Cert: CA: Client :end Type: email :end :end :end\n"
         "  PKIApp: softwareType: Web Server :end root: Client :end myCA: self-signed :end :end :end\n"
         "COMPONENT: name: Hub :end HW: Bit Flipper Switch :end posindex: 3 :end :end\n"
         "SECRECY: name: Top :end :end\n"
         "DACGROUPS: Group: Later :end InitialBackGroundCheck: Low :end :end\n"
         "USER: Name: Zed :end PosIndex: 1 :end :end\n");
    Zone *zone = ZoneGetById(ZoneFind("Office"));
    int later = GroupFind("Later"), zed = UserFind("Zed"), top = ClearanceFind("Top");
    ASSERT_GE(later, 0);
    ASSERT_GE(zed, 0);
    // Resolving late must give the same masks as resolving at once: YYNN for the group becomes
    // read and write, and YNNN for the user becomes read.
    EXPECT_EQ(RecipeGetGroupMask(&zone->recipe, later), RIGHTS_READ | RIGHTS_WRITE);
    EXPECT_EQ(RecipeGetUserMask(&zone->recipe, zed) & RIGHTS_MASK_ALL, RIGHTS_READ);
    EXPECT_TRUE(IDSetIsMember(zone->PermittedUsers, zed));
    EXPECT_TRUE(ZoneHasGroup(zone, later));
    EXPECT_TRUE(IDSetIsMember(zone->clearanceSet, top));
    EXPECT_EQ(zone->recipe.minSecrecyLabel, top);
    Asset *doc = AssetNamed("Doc");
    EXPECT_EQ(RightsGetGroupMask(doc->AccessList, later), RIGHTS_READ);
    EXPECT_EQ(RightsGetUserMask(doc->AccessList, zed), RIGHTS_READ | RIGHTS_WRITE);
    // The cost entry was read when "Zed" was unknown and kept only the name; its id is filled in
    // later.
    EXPECT_EQ(doc->CostList[0].id, zed);
    int client = ComputerFind("Client"), server = ComputerFind("Server");
    EXPECT_EQ(ComputerGetById(client)->authServer, server);
    // The certificate is found with INVALID_ID as its owner, although the list named Zed. The
    // authority "Server" is resolved after the file, but the owner is looked up while the list is
    // read, so the certificate is kept without a user and an error line is written.
    Certificate *cert = CertFind(client, INVALID_ID, CERT_KIND_IDENTITY, server);
    ASSERT_NE(cert, nullptr);
    EXPECT_STREQ(cert->SerialNum, "42");
    EXPECT_NE(CertFind(server, INVALID_ID, CERT_KIND_EMAIL, client), nullptr);
    // The server has "Populos Web Slave" installed, which the component "S" in
    // ComponentMistakesDropTheirItem lacks. That is why the application is kept here and dropped
    // there, on the same hardware and operating system.
    PKIApp *app = ServerPKIAppGet(server, SoftwareTypeFind("Web Server"), false);
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(IDSetIsMember(app->root, client));
    // "self-signed" makes the server its own CA with one certificate.
    EXPECT_EQ(app->myCA, server);
    EXPECT_NE(CertFind(server, INVALID_ID, CERT_KIND_IDENTITY, INVALID_ID), nullptr);
    EXPECT_EQ(DeviceGetById(DeviceFind("Gate"))->attachId, DeviceFind("Hub"));
    // The certificate list named its owner before the user was read: listed
    // and counted.
    EXPECT_NE(Errors().find("bad user in certlist :[Zed]"), std::string::npos) << Errors();
    EXPECT_EQ(parseErrorCount, 1);
}

// One mistake of each kind gives exactly its line in "ParseErrors.txt", is
// counted once, and the rest of the file is loaded.
TEST_F(ScenarioTest, OneMistakeOfEachKind)
{
    // The fixture is copied into the test's own directory and loaded from there, so the load does
    // not work in the source tree.
    std::string path = std::string(OV_SOURCE_DIR) + "/tests/scenario/data/mistakes.sdf";
    std::string copy = dir + "/mistakes.sdf";
    ovtest::WriteFile(copy, ovtest::ReadFile(path));
    LoadPath(copy);
    std::vector<std::string> expected =
        ovtest::SplitLines(ovtest::ReadFile(std::string(OV_SOURCE_DIR) + "/tests/scenario/data/mistakes_errors.txt"));
    // The whole list is compared, so the order of the lines matters as well as their text. A new
    // error message in the loader needs its line in the expected file at the right place.
    EXPECT_EQ(ErrorLines(), expected) << Errors();
    // Every line counts, the asset's unknown label included.
    EXPECT_EQ(parseErrorCount, (int)expected.size());
    // What the mistakes did not touch is there.
    EXPECT_NE(UserNamed("Ann"), nullptr);
    EXPECT_NE(ComputerNamed("Ann PC"), nullptr);
    EXPECT_NE(AssetNamed("Doc"), nullptr);
    // The fixture's mistakes include filters, and one filter of "FW" is expected to remain.
    EXPECT_EQ(DSListCount(DeviceGetById(DeviceFind("FW"))->filterRules), 1);
}

TEST_F(ScenarioTest, AnUnknownCostPrincipalIsFatalOnlyInDebugMode)
{
    // Outside debug mode the unknown principal is an ordinary counted mistake, and the load
    // returns.
    Load("ASSET: name: Doc :end CostList: Access: Nobody :end AccessMode: YNNN :end Cost: 1 :end\n"
         "  AttackerMotive: 1 :end :end :end\n");
    EXPECT_EQ(parseErrorCount, 1);
    EXPECT_NE(Errors().find("Invalid Cost Entry for asset"), std::string::npos);
    // The flag is set inside the callable, after the ordinary load above has run without it. The
    // text caught must contain the failed condition itself, so renaming `costEntry` or rewriting
    // that check in the loader breaks this expectation.
    std::string crash = scentest::CrashText([&] {
        debugBreakEnabled = true;
        Load("ASSET: name: Doc :end CostList: Access: Nobody :end AccessMode: YNNN :end Cost: 1 :end\n"
             "  AttackerMotive: 1 :end :end :end\n");
    });
    EXPECT_NE(crash.find("costEntry->id != INVALID_ID"), std::string::npos) << crash;
}

}  // namespace

namespace {

// The fixture that uses every key family the demo does not: it loads
// without a parse error, and the keys reach the model.
TEST_F(ScenarioTest, EveryOtherKeyFamilyLoadsWithoutErrors)
{
    std::string data = std::string(OV_SOURCE_DIR) + "/tests/scenario/data/";
    // The workspace file is written next to the scenario before the load, under the name it has in
    // the data directory, because the scenario depends on it.
    ovtest::WriteFile(dir + "/all_keys_workspaces.txt", ovtest::ReadFile(data + "all_keys_workspaces.txt"));
    ovtest::WriteFile(dir + "/all_keys.sdf", ovtest::ReadFile(data + "all_keys.sdf"));
    LoadPath(dir + "/all_keys.sdf");
    EXPECT_EQ(parseErrorCount, 0) << Errors();
    // A load without mistakes must leave no error file at all, not an empty one.
    EXPECT_FALSE(ErrorFileExists());

    EXPECT_TRUE(endOnCompromise);
    EXPECT_TRUE(scenarioForceCamera);
    EXPECT_EQ(ScenarioInitialUser(), UserFind("Vic Visitor"));
    User *lab = UserNamed("Lab User");
    ASSERT_NE(lab, nullptr);
    EXPECT_EQ(lab->HWSupportSkill, 3);
    EXPECT_EQ(lab->AIHI_MODE, 2);
    EXPECT_EQ(lab->CheckPointFailCount, 2);
    EXPECT_TRUE(lab->Wander);
    User *vic = UserNamed("Vic Visitor");
    ASSERT_NE(vic, nullptr);
    EXPECT_EQ(vic->jobDesc, USERJOB_VISITOR);
    EXPECT_STREQ(vic->Visiting, "Lab User");
    EXPECT_EQ(vic->DaysTillAvailable, 1);
    // A user posted in the offsite office gets that office's number.
    EXPECT_EQ(UserNamed("Remy")->officeIndex, 1);
    EXPECT_STREQ(SoftwareDisplayName(SoftwareFind("WordSmyth")), "Smyth");
    Zone *home = ZoneGetById(ZoneFind("Home"));
    ASSERT_NE(home, nullptr);
    EXPECT_NE(home->Site, 0);
    EXPECT_TRUE(ZoneGetById(ZoneFind("Lab"))->StaticSelectable);

    Computer *ca = ComputerNamed("CA Server");
    ASSERT_NE(ca, nullptr);
    // The component's hwName is text of its own for this one computer. The names checked further
    // down with displayName belong to catalogue rows and so apply to whatever uses that row.
    EXPECT_STREQ(ca->hwName, "Lab CA");
    EXPECT_TRUE(ca->publicCA);
    EXPECT_STREQ(ca->malwareNote, "A friendly worm.");
    EXPECT_EQ(ca->reimageCount, 2);
    EXPECT_TRUE(ca->packetLogs);
    EXPECT_TRUE(ca->noScrap);
    EXPECT_STREQ(ca->description, "The lab's certificate authority.");
    // Renamed catalogue rows show their new names.
    EXPECT_STREQ(OSGetById(OSFind("FlipOS"))->displayName, "Flip 2000");
    EXPECT_STREQ(HardwareGetById(HardwareFind("Bit Flipper"))->displayName, "Flipper");
    // A Web Browser block is the user's client application, not a server one.
    PKIApp *browser = ClientPKIAppGet(ComputerFind("CA Server"), UserFind("Lab User"), SoftwareTypeFind("Web Server"),
                                      false);
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->softwareType, SoftwareTypeFind("Web Browser"));
    EXPECT_EQ(browser->User, UserFind("Lab User"));
    EXPECT_TRUE(browser->promiscRoots);
    EXPECT_EQ(browser->myCA, ComputerFind("CA Server"));
    EXPECT_TRUE(IDSetIsMember(browser->root, ComputerFind("CA Server")));
    EXPECT_TRUE(IDSetIsMember(ca->clearanceProfile, ClearanceFind("Signed")));
    // Here the certificate does have an owner, as "Lab User" is known when the list is read, and
    // the search needs the right user as well as the kind and the authority.
    Certificate *signing = CertFind(ComputerFind("CA Server"), UserFind("Lab User"), CERT_KIND_CODE_SIGNING,
                                    ComputerFind("CA Server"));
    ASSERT_NE(signing, nullptr);
    EXPECT_TRUE(signing->revoked);
    EXPECT_TRUE(signing->exposed);
    PKIApp *server = ServerPKIAppGet(ComputerFind("CA Server"), SoftwareTypeFind("eMail Server"), false);
    ASSERT_NE(server, nullptr);
    ASSERT_EQ(server->sslAssetCount, 1);
    EXPECT_TRUE(server->sslAssets[0].requiresTLS);
    // Every goal a key names is kept, not only the last.
    EXPECT_EQ(IDSetSize(server->encryptGoals), 2);
    EXPECT_TRUE(IDSetIsMember(server->encryptGoals, AssetGoalFind("Mail Two")));
    EXPECT_EQ(IDSetSize(server->signGoals), 1);
    int mail = AssetGoalFind("Mail");
    EXPECT_EQ(AssetGoalGetById(mail)->EmailWorkstation, ComputerFind("Lab PC"));
    EXPECT_EQ(AssetGoalGetById(mail)->EmailEncryptCA, ComputerFind("CA Server"));

    int crypt = DeviceFind("Crypt A"), gate = DeviceFind("Gateway");
    ASSERT_GE(crypt, 0);
    ASSERT_GE(gate, 0);
    EXPECT_EQ(DeviceGetById(crypt)->keyIndex, 1);
    EXPECT_EQ(DeviceGetById(crypt)->encryptedNetwork, NetworkFind("WAN"));
    EXPECT_EQ(DeviceCertCount(gate), 1);
    EXPECT_EQ(DSListCount(DeviceGetById(gate)->filterRules), 1);
    // The door reader is a computer by its id, yet it sits in the workspace's idDevices and not in
    // its list of computers.
    EXPECT_EQ(WorkspaceAt(5)->idDevices[0], ComputerFind("Door Reader"));
}


// A saved user's place beyond the office (or no number at all) does not put
// the character there: it stands on the nearest edge cell and faces a way.
TEST_F(ScenarioTest, ASavedPlaceOffTheOfficeKeepsTheUserOnTheGrid)
{
    std::string data = std::string(OV_SOURCE_DIR) + "/tests/scenario/data/";
    // The full fixture serves as a base, and three of its values are replaced for each row, so the
    // saved place is tested in a scenario that otherwise loads without errors.
    std::string text = ovtest::ReadFile(data + "all_keys.sdf");
    // The first two rows expect a clamp to the grid: 1e30 and inf go to the last cell, -1e30 and
    // nan to cell 0. The third row lies inside the office and must come through unchanged, which
    // shows that valid places are not rounded to a cell.
    struct Row {
        const char *x, *y, *angle;
        float wantX, wantY;
    } rows[] = {
        {"1e30", "-1e30", "nan", CellToWorld(OFFICE_GRID_SIZE - 1), CellToWorld(0)},
        {"nan", "inf", "1e30", CellToWorld(0), CellToWorld(OFFICE_GRID_SIZE - 1)},
        {"40.5", "50.5", "1.5", 40.5f, 50.5f},
    };
    for (const Row &r : rows) {
        std::string sdf = text;
        // Replaces the text from the first occurrence of the key up to the next " :end" with the
        // key and a new value. An ASSERT here leaves only the lambda and not the test, so a
        // missing key is reported but the row still runs on.
        auto put = [&sdf](const char *key, const char *value) {
            size_t at = sdf.find(key);
            ASSERT_NE(at, std::string::npos);
            size_t end = sdf.find(" :end", at);
            sdf.replace(at, end - at, std::string(key) + " " + value);
        };
        put("StartX:", r.x);
        put("StartY:", r.y);
        put("Angle:", r.angle);
        ovtest::WriteFile(dir + "/all_keys_workspaces.txt", ovtest::ReadFile(data + "all_keys_workspaces.txt"));
        ovtest::WriteFile(dir + "/all_keys.sdf", sdf);
        LoadPath(dir + "/all_keys.sdf");
        EXPECT_EQ(parseErrorCount, 0) << Errors();
        User *lab = UserNamed("Lab User");
        ASSERT_NE(lab, nullptr);
        ASSERT_NE(lab->character, nullptr);
        EXPECT_FLOAT_EQ(lab->character->position[0], r.wantX) << r.x;
        EXPECT_FLOAT_EQ(lab->character->position[2], r.wantY) << r.y;
        // A NaN or an infinite angle would spread through later rotations, so the facing is
        // checked for being finite and not for a certain value.
        EXPECT_TRUE(std::isfinite(lab->character->facing)) << r.angle;
    }
}

// The loader reads every component block into one record and clears of its
// long lists only what the entry before reached. After the reset the record
// is byte for byte a fresh one, and the next block reads into it as into a
// fresh record: nothing of the entry before leaks into it. The blocks are
// those of the fixture with every key and some that fill a list past its
// limit or fail inside a list's block.
TEST_F(ScenarioTest, AComponentRecordReusedLeavesNothingOfTheEntryBefore)
{
    std::string data = std::string(OV_SOURCE_DIR) + "/tests/scenario/data/";
    ovtest::WriteFile(dir + "/all_keys_workspaces.txt", ovtest::ReadFile(data + "all_keys_workspaces.txt"));
    std::string fixture = ovtest::ReadFile(data + "all_keys.sdf");
    ovtest::WriteFile(dir + "/all_keys.sdf", fixture);
    LoadPath(dir + "/all_keys.sdf");

    // Collects the component sections of the fixture as separate texts. A section starts at a line
    // beginning with "Component:" and ends at a line with ":end" in the first column; indented
    // ":end" lines belong to inner blocks, so the fixture's indentation matters here.
    std::vector<std::string> blocks;
    std::string block;
    for (const std::string &line : ovtest::SplitLines(fixture)) {
        if (line.rfind("Component:", 0) == 0)
            block = line + "\n";
        else if (!block.empty() && line.rfind(":end", 0) == 0) {
            blocks.push_back(block + ":end\n");
            block.clear();
        } else if (!block.empty())
            block += line + "\n";
    }
    ASSERT_GE(blocks.size(), 5u);
    // Two entries more than the network list can hold. Both the reading and the later reset must
    // stay within the array, and the reset must clear it up to its limit.
    std::string manyNetworks = "Component: Name: Many :end\n";
    for (int i = 0; i < COMPONENT_NETWORK_LIMIT + 2; i++)
        manyNetworks += "  Network: Name: LAN :end AccessList: Lab User :end AccessMode: YYNN :end :end\n";
    // The PKI list is overfilled by one in the same way, with values in several fields of each
    // entry so that a leftover would show.
    std::string manyApps = "Component: Name: Apps :end\n";
    for (int i = 0; i < COMPONENT_PKI_LIMIT + 1; i++)
        manyApps += "  PKIApp: softwareType: Web Browser :end root: CA Server :end index: 2 :end :end\n";
    blocks.push_back(manyNetworks + ":end\n");
    blocks.push_back(manyApps + ":end\n");
    // Failed inside the third network's block and inside the second PKI
    // application (an unknown key fails it).
    blocks.push_back("Component: Name: Cut :end Network: Name: LAN :end :end Network: Name: WAN :end :end "
                     "Network: Name: LAN :end AccessList: Lab User :end AccessMode: YYNN");
    blocks.push_back("Component: Name: Bad :end PKIApp: index: 3 :end :end PKIApp: ssl: true :end odd: 1 :end "
                     ":end :end\n");
    // The first section is repeated after the failing ones, so a normal read also has to follow a
    // read that broke off inside a list.
    blocks.push_back(blocks.front());

    auto fresh = std::make_unique<ComponentRecord>();
    auto reused = std::make_unique<ComponentRecord>();
    auto alone = std::make_unique<ComponentRecord>();
    // The pattern 0x5a makes a byte that is not cleared visible, where zeroed memory would hide
    // it. It is also why the first reset must be told that the whole lists are in use.
    memset(reused.get(), 0x5a, sizeof *reused);   // never cleared yet: the whole record
    ComponentListsUsed used = ComponentListsWhole();
    InitComponentTags(fresh.get());
    // The section keyword is consumed first, because ReadSectionFields starts with the fields
    // behind it. The result tells whether the section was read to its end, and failing sections
    // are wanted here, so the result is returned and not asserted.
    auto read = [](const std::string &text, ComponentRecord *c) {
        TextReader r;
        TextReaderInit(&r, text.data(), (int32_t)text.size());
        EXPECT_GE(NextToken(&r, sdfToken), 0);
        return ReadSectionFields(&r, &kComponentTable, c);
    };
    for (size_t i = 0; i < blocks.size(); i++) {
        SCOPED_TRACE(blocks[i].substr(0, blocks[i].find('\n')));
        // The reset clears the lists up to what `used` says, so `used` must describe the read just
        // before it. If a reader filled an entry that ComponentListsUsedBy does not count, the
        // byte comparison below would find it in the next round.
        ResetComponentTags(reused.get(), used);
        ASSERT_EQ(memcmp(reused.get(), fresh.get(), sizeof *fresh), 0) << "the reset left a byte of the entry before";
        bool readReused = read(blocks[i], reused.get());
        used = ComponentListsUsedBy(reused.get());
        // The second record is initialised in full each time and serves as the reference for the
        // same text. Comparing both the results and the bytes covers sections that fail halfway as
        // well as those that succeed.
        InitComponentTags(alone.get());
        bool readAlone = read(blocks[i], alone.get());
        EXPECT_EQ(readReused, readAlone);
        EXPECT_EQ(memcmp(reused.get(), alone.get(), sizeof *alone), 0) << "read differently into the reused record";
    }
    // Even a fresh record counts one network as used, so the reset touches at least the first
    // entry.
    EXPECT_EQ(ComponentListsUsedBy(fresh.get()).networks, 1);
}

// The asset and goal records are reused too, their long texts emptied by
// their first letter: an asset or goal after one that has every text takes
// none of them.
TEST_F(ScenarioTest, ABareAssetOrGoalAfterAFullOneTakesNoneOfItsTexts)
{
    // Full and bare sections alternate, so a text left in the reused record would appear in the
    // bare one. "Dropped Goal" sits between the two goals to show that a refused goal does not
    // upset the record either.
    std::string data = std::string(OV_SOURCE_DIR) + "/tests/scenario/data/";
    ovtest::WriteFile(dir + "/all_keys_workspaces.txt", ovtest::ReadFile(data + "all_keys_workspaces.txt"));
    std::string text = ovtest::ReadFile(data + "all_keys.sdf");
    // The new sections go in front of "QUITREADING:", since reading stops there and anything
    // appended to the end of the file would be ignored.
    size_t end = text.find("QUITREADING:");
    ASSERT_NE(end, std::string::npos);
    text.insert(end, "Asset: Name: Full Asset :end Description: Every word of it :end Secrecy: High :end "
                 "Integrity: Signed :end :end\n"
                 "Asset: Name: Bare Asset :end :end\n"
                 "AssetGoal: Name: Full Goal :end Description: Its own words :end PKIProtected: true :end "
                 "locked: true :end EmailUser: Lab User :end EmailWorkstation: Lab PC :end "
                 "EmailEncryptCA: CA Server :end EmailSignCA: CA Server :end :end\n"
                 "AssetGoal: Name: Dropped Goal :end asset: Name: Nowhere :end :end :end\n"
                 // Locked to a workstation without a user or an authority.
                 "AssetGoal: Name: Bare Goal :end PKIProtected: true :end locked: true :end "
                 "EmailWorkstation: Lab PC :end :end\n");
    ovtest::WriteFile(dir + "/after.sdf", text);
    LoadPath(dir + "/after.sdf");

    Asset *full = AssetNamed("Full Asset"), *bare = AssetNamed("Bare Asset");
    ASSERT_NE(full, nullptr);
    ASSERT_NE(bare, nullptr);
    EXPECT_STREQ(full->Description, "Every word of it");
    // The full asset must really have both labels; otherwise the two null checks on the bare one
    // would prove nothing.
    EXPECT_NE(AssetGetClearance(full, 0), nullptr);
    EXPECT_NE(AssetGetClearance(full, 1), nullptr);
    EXPECT_TRUE(bare->Description == nullptr || bare->Description[0] == '\0') << bare->Description;
    EXPECT_EQ(AssetGetClearance(bare, 0), nullptr);
    EXPECT_EQ(AssetGetClearance(bare, 1), nullptr);

    int fullGoal = AssetGoalFind("Full Goal"), bareGoal = AssetGoalFind("Bare Goal");
    ASSERT_GE(fullGoal, 0);
    ASSERT_GE(bareGoal, 0);
    EXPECT_LT(AssetGoalFind("Dropped Goal"), 0);
    EXPECT_EQ(AssetGoalGetById(fullGoal)->EmailWorkstation, ComputerFind("Lab PC"));
    EXPECT_EQ(AssetGoalGetById(fullGoal)->EmailSignCA, ComputerFind("CA Server"));
    AssetGoal *goal = AssetGoalGetById(bareGoal);
    EXPECT_TRUE(goal->Description == nullptr || goal->Description[0] == '\0') << goal->Description;
    // The workstation is the one value that the bare goal gives itself. The two authorities were
    // set by "Full Goal", and INVALID_ID shows that they were not carried over.
    EXPECT_EQ(goal->EmailWorkstation, ComputerFind("Lab PC"));
    EXPECT_EQ(goal->EmailEncryptCA, INVALID_ID);
    EXPECT_EQ(goal->EmailSignCA, INVALID_ID);
    EXPECT_STREQ(goal->name, "Bare Goal");
}

}  // namespace

namespace {

// The effective masks of every user in a rights record.
std::vector<int> EffectiveMasks(const Rights *rights)
{
    std::vector<int> masks;
    for (int i = 0; i < IDSetSize(Enterprise.userIds); i++)
        masks.push_back(RightsGetEffectiveMask(rights, IDSetGet(Enterprise.userIds, i)));
    return masks;
}

// The record's effective masks are the ones it would be made with now.
void ExpectCurrent(Rights *rights, const std::string &what)
{
    // Takes the masks first, recomputes them, and takes them again. A difference means the record
    // was stale before the call. The record is up to date afterwards in either case, so checking
    // it twice would hide the problem.
    std::vector<int> before = EffectiveMasks(rights);
    RightsUpdate(rights);
    EXPECT_EQ(before, EffectiveMasks(rights)) << what;
}

// Users join their groups and get their labels in runs of user sections
// whose effective rights are made when each run ends: after the load (no
// post-processing yet) every record granting their groups or labelled with
// their labels is as a recomputation makes it.
TEST_F(ScenarioTest, EffectiveRightsAreCurrentAfterEachRunOfUsers)
{
    // The SITE section splits the users into two runs, Ann and Bob before it and Cy after it. The
    // asset, its label and the computer come first, so their records exist already when the users
    // join the group. The last argument, false, leaves out the post-processing, which could
    // otherwise repair stale masks.
    Load(std::string(scentest::kPrologue) + scentest::kOfficeZone +
             "SECRECY: name: Secret :end :end\n"
             "DACGROUPS: Group: Staff :end InitialBackGroundCheck: Low :end :end\n"
             "NETWORK: name: LAN :end :end\n"
             "ASSET: name: Doc :end Secrecy: Secret :end AccessList: *.Staff YNNN :end :end\n"
             "ASSET: name: Memo :end :end\n"
             "COMPONENT: name: PC :end HW: Blato Desktop Select :end OS: Populos V9 Desktop :end posindex: 0 :end\n"
             "  Network: Name: LAN :end :end assets: Doc :end assets: Memo :end :end\n"
             "USER: Name: Ann :end PosIndex: 1 :end SecrecyClearance: Secret :end DACGroups: Staff :end :end :end\n"
             "USER: Name: Bob :end PosIndex: 2 :end DACGroups: Staff :end :end :end\n"
             "SITE: :end\n"
             "USER: Name: Cy :end PosIndex: 3 :end SecrecyClearance: Secret :end DACGroups: Staff :end :end :end\n",
         "runs.sdf", false);
    // Goes through the entries of each computer up to maxAccesses and names the computer and the
    // entry number, so that a failure points at one record.
    for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
        Computer *computer = ComputerGetById(IDSetGet(Enterprise.computerIds, i));
        Rights *entries = (Rights *)computer->accessEntries;
        for (int e = 0; computer && entries && e < computer->maxAccesses; e++)
            ExpectCurrent(&entries[e], std::string(computer->name) + " entry " + std::to_string(e));
    }
    for (int i = 0; i < IDSetSize(Enterprise.assetIds); i++) {
        Asset *asset = AssetGetById(IDSetGet(Enterprise.assetIds, i));
        // An asset may have no rights record, and such assets are skipped.
        if (asset && asset->rights)
            ExpectCurrent(asset->rights, asset->name);
    }
    // Everyone is in the public group, which the desktop's network entry
    // grants; the labelled asset grants its group.
    Computer *pc = ComputerGetById(ComputerFind("PC"));
    ASSERT_NE(pc, nullptr);
    for (const char *name : {"Ann", "Bob", "Cy"}) {
        // The masks of the entries are combined because it does not matter which entry grants the
        // access. The check guards against masks that are current but empty, which ExpectCurrent
        // alone would accept.
        int user = UserFind(name), mask = 0;
        for (int e = 0; e < pc->maxAccesses; e++)
            mask |= RightsGetEffectiveMask(&((Rights *)pc->accessEntries)[e], user);
        EXPECT_NE(mask, 0) << name;
        // Bob has no secrecy clearance and still gets a mask other than zero through the group
        // Staff, so this checks that the grant arrived and not which rights the label leaves.
        EXPECT_NE(RightsGetEffectiveMask(AssetNamed("Doc")->rights, user), 0) << name;
    }
}

}   // namespace
