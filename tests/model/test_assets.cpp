// Assets: bookings of compromises and thefts, effective rights, label
// checks, cost entries and motives, placement tests and content files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "base/call_record.h"
#include "model/asset_rights.h"
#include "model/clearance.h"
#include "model/game_clock.h"
#include "model/rights.h"
#include "objects_support.h"
#include "sim/economy.h"

using namespace objtest;

namespace {

// Follows assets through the game's bookkeeping: what a compromise or theft costs, who ends up
// with which rights, which labels allow an access, what an attacker's motive is worth and what
// remains after deletion. Each test starts with a reset clock, 10000 in cash and no losses, so
// bookings can be checked as plain balances. The clock is moved by hand, because cost entries
// remember when they were last hit. Entries name their user or group as text, and
// AssetResolveCostEntries ties these names to ids before motives are looked up.
class AssetTest : public ObjectsTest {
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        GameClockReset();
        EconomyState.cash = 10000;
        EconomyState.TotalLosses = 0;
    }
    // Categories are stored as character codes in an id set, so {'A'} and {'B'} share nothing and
    // labels with them cannot be ordered, whatever their levels.
    int Label(int type, int level, std::initializer_list<char> categories = {})
    {
        Clearance *c = ClearanceCreate(type);
        c->Level = level;
        for (char k : categories)
            IDSetAdd(c->categories, k);
        return ClearanceGetId(c);
    }
};

TEST_F(AssetTest, CostListCompromisesBookOncePerFourHoursOutsideAttackRuns)
{
    int pc = NewComputer("Vault");
    int plans = NewAsset("Plans");
    ComputerPutAsset(C(pc), plans, "COMPUTER_REMOVE");
    Asset *a = A(plans);
    // Ann's entry is first and dearer than the one for Public. Booking it by mistake would leave
    // 9100 in cash, not 9500.
    AssetAddCostEntry(a, "Ann", COST_ENTRY_USER, RIGHTS_READ, 900, 80);
    AssetAddCostEntry(a, "Public", COST_ENTRY_GROUP, RIGHTS_READ | RIGHTS_WRITE, 500, 40);
    AssetResolveCostEntries(a);
    StartLog();
    GameClock.elapsedSeconds = 1000;
    AssetCompromise("Attacker", a, 2, false, "sniffed");
    // This is one second short of the 14400 that make four hours, so the second compromise must
    // leave cash, log and counts as they are.
    GameClock.elapsedSeconds = 1000 + 14399;
    AssetCompromise("Attacker", a, 2, false, "sniffed");
    std::string log = StopLog();
    EXPECT_DOUBLE_EQ(EconomyState.cash, 9500);
    EXPECT_DOUBLE_EQ(EconomyState.TotalLosses, 500);
    EXPECT_EQ(Count(log, "<assetAttacked>"), 1);
    EXPECT_EQ(Count(log, "<motiveType>Modification</motiveType>"), 1);
    EXPECT_EQ(Count(log, "<computerName>Vault</computerName>"), 1);
    EXPECT_EQ(Count(log, "<attacker>Attacker</attacker>"), 1);
    EXPECT_EQ(Count(log, "<cost>500</cost>"), 1);
    EXPECT_EQ(Count(log, "<motive>40</motive>"), 1);
    EXPECT_EQ(Count(log, "<reason>none</reason>"), 1);
    EXPECT_EQ(RecordedCallCount("ShowITAlert"), 1);
    // Only the "Public" entry is booked; the user entry before it is timed.
    EXPECT_EQ(a->CostList[0].count, 0);
    EXPECT_EQ(a->CostList[0].lastTime, 1000);
    EXPECT_EQ(a->CostList[1].count, 1);
    // The attack table has one column for each kind of attack, here kind 2. After a single booking
    // the lowest and the highest motive are the same 40.
    EXPECT_EQ(a->attackTable[ATTACK_ROW_COUNT][2], 1);
    EXPECT_EQ(a->attackTable[ATTACK_ROW_LOWEST][2], 40);
    EXPECT_EQ(a->attackTable[ATTACK_ROW_HIGHEST][2], 40);
    // The effect row keeps the rights mask of the booked entry, not just the right that was
    // attacked.
    EXPECT_EQ(a->attackTable[ATTACK_ROW_EFFECT][2], RIGHTS_READ | RIGHTS_WRITE);
    EXPECT_EQ(LastAttackKind, 2);
    // After four hours, and within an attack run at any time, it books again.
    GameClock.elapsedSeconds = 1000 + 14400;
    AssetCompromise("Attacker", a, 2, false, "");
    EXPECT_EQ(a->CostList[1].count, 2);
    // The clock has not moved since the last booking, so only the attack run lets this one
    // through. The flag is global and is cleared straight after the call.
    attackInProgress = true;
    AssetCompromise("Attacker", a, 2, false, "");
    attackInProgress = false;
    EXPECT_EQ(a->CostList[1].count, 3);
    // Three bookings of 500 leave 8500 of the 10000.
    EXPECT_DOUBLE_EQ(EconomyState.cash, 8500);
}

TEST_F(AssetTest, LabelCompromisesUseTheLabellingClearance)
{
    int pc = NewComputer("Vault");
    // This second secrecy clearance labels neither asset. Its value of 11 would show in the cash
    // if the wrong one were picked.
    int other = Label(CLEARANCE_SECRECY, 1);
    int secret = Label(CLEARANCE_SECRECY, 3);
    ClearanceGetById(other)->SecrecyValue = 11;
    ClearanceGetById(secret)->SecrecyValue = 700;
    ClearanceGetById(secret)->AttackerValue = 90;
    int withList = NewAsset("Plans"), without = NewAsset("Notes");
    for (int id : {withList, without}) {
        ComputerPutAsset(C(pc), id, "COMPUTER_REMOVE");
        AssetSetClearance(A(id), secret);
    }
    // The entry is cheap on purpose: with the label flag set the loss is the clearance's 700, not
    // this 5.
    AssetAddCostEntry(A(withList), "Public", COST_ENTRY_GROUP, RIGHTS_READ, 5, 1);
    GameClock.elapsedSeconds = 500;
    AssetCompromise("Attacker", A(withList), 1, true, "");
    EXPECT_DOUBLE_EQ(EconomyState.cash, 9300);
    EXPECT_EQ(A(withList)->attackTable[ATTACK_ROW_EFFECT][1], 1);
    // The motive is the clearance's AttackerValue, not the 1 of the cost entry.
    EXPECT_EQ(A(withList)->attackTable[ATTACK_ROW_HIGHEST][1], 90);
    AssetCompromise("Attacker", A(withList), 1, true, "");   // within four hours
    EXPECT_DOUBLE_EQ(EconomyState.cash, 9300);
    // The four-hour guard rests on the times in the cost list. Without a list both calls book, and
    // 9300 less twice 700 is 7900.
    AssetCompromise("Attacker", A(without), 1, true, "");
    AssetCompromise("Attacker", A(without), 1, true, "");    // no list, no guard
    EXPECT_DOUBLE_EQ(EconomyState.cash, 7900);
}

TEST_F(AssetTest, TheftsBookTheRecordsCostAndSkipUselessAssets)
{
    int pc = NewComputer("Laptop");
    int plans = NewAsset("Plans");
    ComputerPutAsset(C(pc), plans, "COMPUTER_REMOVE");
    AssetCostEntry *entry = AssetAddCostEntry(A(plans), "Public", COST_ENTRY_GROUP, RIGHTS_READ, 300, 20);
    // The record brings its own motive, 55, and its own cost, 1200, next to the entry it came
    // from. Both differ from the entry's 20 and 300, so the log and the cash show which were used.
    AssetTheft theft = {55, 1, 1200, 1, entry};
    StartLog();
    GameClock.elapsedSeconds = 100;
    AssetBookTheft(A(plans), "Attacker", &theft, 5, "walked out");
    std::string log = StopLog();
    // 10000 less the record's 1200 is 8800; the entry's cost would have left 9700.
    EXPECT_DOUBLE_EQ(EconomyState.cash, 8800);
    EXPECT_EQ(entry->count, 0);   // its own cost: the entry is only timed
    EXPECT_EQ(entry->lastTime, 100);
    EXPECT_EQ(Count(log, "<motive>55</motive>"), 1);
    // The text is matched exactly as it is logged, with the space before the closing tag.
    EXPECT_EQ(Count(log, "<motiveType>Dislosure </motiveType>"), 1);
    EXPECT_EQ(Count(log, "<attackIndex>walked out</attackIndex>"), 1);
    EXPECT_EQ(Count(log, "<reason>"), 0);   // the fifth text is empty
    // A switched-off component's asset has no utility: nothing is booked.
    C(pc)->state = COMPUTER_STATE_OFF;
    // 20000 seconds are well past the four hours, so the unchanged cash can only come from the
    // missing utility.
    GameClock.elapsedSeconds = 100 + 20000;
    AssetBookTheft(A(plans), "Attacker", &theft, 5, "");
    EXPECT_DOUBLE_EQ(EconomyState.cash, 8800);
}

TEST_F(AssetTest, UtilityFollowsTheOptionAndActiveGoals)
{
    int pc = NewComputer("Desk");
    int plans = NewAsset("Plans");
    ComputerPutAsset(C(pc), plans, "COMPUTER_REMOVE");
    // While the option is off even an asset that no goal uses counts as useful.
    EXPECT_FALSE(AssetHasNoUtility(A(plans)));
    HideAssetsWithoutUtil = true;
    EXPECT_TRUE(AssetHasNoUtility(A(plans)));
    int goal = NewGoal("Work");
    AssetGoalAddAsset(AssetGoalGetById(goal), plans);
    int ann = NewUser("Ann");
    // The goal now lists the asset and Ann has the goal, but with a target usage of 0 it is not
    // active and gives the asset no utility.
    UserAddAssetUsage(U(ann), goal, 0, 0, 0);
    EXPECT_TRUE(AssetHasNoUtility(A(plans)));
    UserGetAssetUsage(U(ann), goal)->TargetUsage = 20;
    EXPECT_FALSE(AssetHasNoUtility(A(plans)));
    UserGetAssetUsage(U(ann), goal)->TargetUsage = 0;
    // With the target back at 0 the asset would be useless again; NeverHide overrides that.
    A(plans)->NeverHide = 1;
    EXPECT_FALSE(AssetHasNoUtility(A(plans)));
}

TEST_F(AssetTest, EffectiveRightsFromAccountsGroupsAndPseudoUsers)
{
    int pc = NewComputer("Server", HW_SERVER, OS_SERVER);
    int u1 = NewUser("u1"), u2 = NewUser("u2"), u3 = NewUser("u3");
    int zone = NewUser("ZoneA", USERJOB_ZONE);
    int g = NewGroup("g");
    GroupAddUser(GroupGetById(g), u1);
    GroupAddUser(GroupGetById(g), u2);
    // The server has accounts for u1 and for group g. That lets in u1 directly and u2 through the
    // group, while u3 and the group "lonely" have no way in.
    IDSetAdd(C(pc)->localUsers, u1);
    IDSetAdd(C(pc)->localGroups, g);
    int x = NewAsset("X");
    Asset *a = A(x);
    // The asset is placed by hand so that the access list holds just the entries made below. The
    // rights record has a computer id of its own, which must be set too.
    a->computerId = pc;
    a->placed = 1;
    a->rights->computerId = pc;
    RightsAddUser(a->ActualAccessList, u1, RIGHTS_READ);
    RightsAddGroup(a->ActualAccessList, g, RIGHTS_READ | RIGHTS_WRITE);
    RightsAddUser(a->ActualAccessList, u3, RIGHTS_WRITE);
    int lonely = NewGroup("lonely");
    RightsAddGroup(a->ActualAccessList, lonely, RIGHTS_READ);
    AssetUpdateEffectiveRights(a);
    // A member's own entry comes before the group's: u1 was given Read, so the group's Write does
    // not reach u1, while u2 without an entry gets both.
    EXPECT_EQ(RightsGetEffectiveMask(a->rights, u1), RIGHTS_READ);
    EXPECT_EQ(RightsGetEffectiveMask(a->rights, u2), RIGHTS_READ | RIGHTS_WRITE);
    EXPECT_EQ(RightsGetEffectiveMask(a->rights, u3), 0);
    // A grant on the list is worth nothing without an account. u3 gets mask 0 and is recorded as
    // unreachable, so the grant is not lost unnoticed.
    EXPECT_TRUE(IDSetIsMember(a->unreachableUsers, u3));
    EXPECT_FALSE(IDSetIsMember(a->unreachableUsers, u2));
    EXPECT_TRUE(IDSetIsMember(a->unreachableGroups, lonely));
    EXPECT_FALSE(IDSetIsMember(a->unreachableGroups, g));
    // The zone pseudo-user has neither an account nor an entry and still gets every right.
    EXPECT_EQ(RightsGetEffectiveMask(a->rights, zone), RIGHTS_MASK_ALL);
    // A don't-care mark of the member's own entry lets the group's right in.
    RightsSetUserDontCare(a->ActualAccessList, u1, RIGHTS_WRITE);
    AssetUpdateEffectiveRights(a);
    EXPECT_EQ(RightsGetEffectiveMask(a->rights, u1), RIGHTS_READ | RIGHTS_WRITE);
}

TEST_F(AssetTest, ActualAccessListFromTheWishListAndAccounts)
{
    int pc = NewComputer("Server", HW_SERVER, OS_SERVER);
    int ann = NewUser("Ann"), bob = NewUser("Bob"), cy = NewUser("Cy");
    int eng = NewGroup("Eng"), ops = NewGroup("Ops");
    GroupAddUser(GroupGetById(ops), bob);
    GroupAddUser(GroupGetById(ops), cy);
    // Ann, Bob and Eng have accounts; Cy and Ops have none. The wishes below are chosen so that
    // each of these cases comes up.
    IDSetAdd(C(pc)->localUsers, ann);
    IDSetAdd(C(pc)->localUsers, bob);
    IDSetAdd(C(pc)->localGroups, eng);
    int x = NewAsset("X");
    Asset *a = A(x);
    AssetSetUserRights(a, ann, RIGHTS_READ);
    AssetSetGroupRights(a, eng, RIGHTS_WRITE);
    AssetSetGroupRights(a, ops, RIGHTS_EXECUTE);
    AssetSetGroupRights(a, GroupFind("Public"), RIGHTS_READ);
    // The wish list is what should hold and the actual list what the computer's accounts can
    // express. This call derives the second from the first.
    AssetUpdateActualAccessList(C(pc), a);
    Rights *actual = a->ActualAccessList;
    EXPECT_EQ(RightsGetUserMask(actual, ann), RIGHTS_READ);
    EXPECT_EQ(RightsGetGroupMask(actual, eng), RIGHTS_WRITE);
    // Public is carried over although the computer has no local account for it.
    EXPECT_EQ(RightsGetGroupMask(actual, GroupFind("Public")), RIGHTS_READ);
    EXPECT_EQ(RightsGetGroupMask(actual, ops), 0);          // no account for the group
    EXPECT_EQ(RightsGetUserMask(actual, bob), RIGHTS_EXECUTE);   // ... but for its member
    // Cy is in Ops just as Bob is, but has no account, so nothing is left of the group's Execute.
    EXPECT_EQ(RightsGetUserMask(actual, cy), 0);
    // Each group tracks the assets whose actual list names it. Ops was replaced by its member and
    // must not claim the asset.
    EXPECT_TRUE(IDSetIsMember(GroupGetById(eng)->actualAssets, x));
    EXPECT_FALSE(IDSetIsMember(GroupGetById(ops)->actualAssets, x));
    // A mask of 0 takes the group off the list and also drops the asset from the group's own set.
    AssetSetActualGroupRights(a, eng, 0);
    EXPECT_FALSE(IDSetIsMember(GroupGetById(eng)->actualAssets, x));
    EXPECT_EQ(RightsGetGroupMask(actual, eng), 0);
}

TEST_F(AssetTest, LabelChecks)
{
    // The labels share category A, so they differ by level alone, with the asset at level 1
    // between a higher and a lower connection.
    int s1 = Label(CLEARANCE_SECRECY, 1, {'A'});
    int s2 = Label(CLEARANCE_SECRECY, 2, {'A'});
    int s0 = Label(CLEARANCE_SECRECY, 0, {'A'});
    int sx = Label(CLEARANCE_SECRECY, 2, {'B'});   // not comparable with s1
    int i1 = Label(CLEARANCE_INTEGRITY, 1, {'A'});
    int i2 = Label(CLEARANCE_INTEGRITY, 2, {'A'});
    int i0 = Label(CLEARANCE_INTEGRITY, 0, {'A'});
    int secretAsset = NewAsset("secret"), integralAsset = NewAsset("integral"), plain = NewAsset("plain");
    AssetSetClearance(A(secretAsset), s1);
    AssetSetClearance(A(integralAsset), i1);
    // An asset is asked for its clearance by type, and null means it has none of that type. The
    // clearance in turn lists the assets it labels.
    EXPECT_EQ(AssetGetClearance(A(secretAsset), CLEARANCE_SECRECY), ClearanceGetById(s1));
    EXPECT_EQ(AssetGetClearance(A(secretAsset), CLEARANCE_INTEGRITY), nullptr);
    EXPECT_TRUE(IDSetIsMember(ClearanceGetById(s1)->labelledAssets, secretAsset));
    const int R = RIGHTS_READ, W = RIGHTS_WRITE;
    // The two label columns belong to the connection, and INVALID_ID means it has no label of that
    // type.
    struct Row {
        int asset, secrecy, integrity, rights;
        bool ok;
    } rows[] = {
        {secretAsset, s2, INVALID_ID, R, true},    // connection higher: read down
        {secretAsset, s2, INVALID_ID, W, false},   // ... no write down
        {secretAsset, s1, INVALID_ID, R | W, true},
        {secretAsset, s0, INVALID_ID, R, false},   // connection lower: no read up
        {secretAsset, s0, INVALID_ID, W, false},
        {secretAsset, sx, INVALID_ID, R, false},   // not comparable
        {secretAsset, INVALID_ID, i1, R, false},   // no secrecy label on the connection
        {integralAsset, INVALID_ID, i0, R, true},  // connection lower: read down
        {integralAsset, INVALID_ID, i0, W, false},
        {integralAsset, INVALID_ID, i2, R, false}, // connection higher: no read up
        {integralAsset, INVALID_ID, i2, W, true},
        {integralAsset, INVALID_ID, i1, R | W, true},
        {plain, s1, INVALID_ID, R | W, true},      // no label imposes nothing
        {plain, INVALID_ID, INVALID_ID, R, false}, // a connection without labels
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << A(r.asset)->name << " s" << r.secrecy << " i" << r.integrity << " rights "
                                        << r.rights);
        // A request for Read and Write together must pass both rules. They pull in opposite
        // directions, so for a labelled asset only an equal label passes, as with s1 and i1.
        EXPECT_EQ(AssetCheckSingleLevel(A(r.asset), r.secrecy, r.integrity, r.rights), r.ok);
    }
    // Ranges: read against the top of the secrecy range and the bottom of the
    // integrity range, write against the other ends.
    EXPECT_TRUE(AssetCheckMultiLevel(A(secretAsset), s2, s0, INVALID_ID, INVALID_ID, R));
    // The arguments run secrecy top, secrecy bottom, integrity top, integrity bottom. Here the
    // bottom is level 2, above the asset's 1, so a write could carry higher data down and is
    // refused; the next row lowers the bottom to 0 and passes.
    EXPECT_FALSE(AssetCheckMultiLevel(A(secretAsset), s2, s2, INVALID_ID, INVALID_ID, W));
    EXPECT_TRUE(AssetCheckMultiLevel(A(secretAsset), s2, s0, INVALID_ID, INVALID_ID, W));
    // The top of this range is level 0, below the asset's 1, so reading is refused.
    EXPECT_FALSE(AssetCheckMultiLevel(A(secretAsset), s0, s0, INVALID_ID, INVALID_ID, R));
    // Reading passes because the bottom i0 is not above the asset's i1, and writing because the
    // top i2 is not below it. Raising the bottom to i2 in the next row refuses the read.
    EXPECT_TRUE(AssetCheckMultiLevel(A(integralAsset), INVALID_ID, INVALID_ID, i2, i0, R | W));
    EXPECT_FALSE(AssetCheckMultiLevel(A(integralAsset), INVALID_ID, INVALID_ID, i2, i2, R));
    // A connection without any labels is refused even for an asset that has none.
    EXPECT_FALSE(AssetCheckMultiLevel(A(plain), INVALID_ID, INVALID_ID, INVALID_ID, INVALID_ID, R));
}

TEST_F(AssetTest, CostEntriesAndMotives)
{
    int ann = NewUser("Ann"), bob = NewUser("Bob");
    U(ann)->Trustworthiness = 10;
    U(ann)->effectiveTrust = 10;
    int eng = NewGroup("Eng");
    GroupAddUser(GroupGetById(eng), ann);
    int x = NewAsset("X");
    Asset *a = A(x);
    EXPECT_EQ(AssetFindCostEntry(a, ann, RIGHTS_READ), nullptr);   // no list
    // The returned pointers are kept while further entries are added and are compared with later
    // results, so the entries must stay where they are.
    AssetCostEntry *bobs = AssetAddCostEntry(a, "Bob", COST_ENTRY_USER, RIGHTS_WRITE, 100, 70);
    AssetCostEntry *engs = AssetAddCostEntry(a, "Eng", COST_ENTRY_GROUP, RIGHTS_READ, 200, 60);
    AssetCostEntry *pub = AssetAddCostEntry(a, "Public", COST_ENTRY_GROUP, RIGHTS_READ, 300, 50);
    AssetResolveCostEntries(a);
    // Ann has no entry of her own, so the groups decide. She is in Eng, whose entry comes before
    // the one for Public.
    EXPECT_EQ(AssetFindCostEntry(a, ann, RIGHTS_READ), engs);
    // Bob's own entry covers Write only. It still settles the matter for him, so the Read entry
    // for Public is not tried.
    EXPECT_EQ(AssetFindCostEntry(a, bob, RIGHTS_READ), nullptr);   // his own entry decides
    EXPECT_EQ(AssetFindCostEntry(a, bob, RIGHTS_WRITE), bobs);
    int cy = NewUser("Cy");
    EXPECT_EQ(AssetFindCostEntry(a, cy, RIGHTS_READ), pub);
    // A user who already holds the right has no entry.
    AssetSetUserRights(a, cy, RIGHTS_READ);
    EXPECT_EQ(AssetFindCostEntry(a, cy, RIGHTS_READ), nullptr);

    AssetCostEntry *entry = nullptr;
    bool fromLabel = true;
    int cost = 0;
    // The call returns the motive and fills in the entry, the cost and whether they come from a
    // label. Eng's 60 counts because Ann's trust of 10 is below it.
    EXPECT_EQ(AssetGetMotive(a, ann, RIGHTS_READ, &entry, &fromLabel, &cost), 60);
    EXPECT_EQ(entry, engs);
    EXPECT_FALSE(fromLabel);
    EXPECT_EQ(cost, 200);
    // Trust of 61 is just above Eng's motive of 60, so the motive drops to 0.
    U(ann)->Trustworthiness = 61;   // a group motive below the trust counts 0
    EXPECT_EQ(AssetGetMotiveValue(a, ann, RIGHTS_READ), 0);
    // A secrecy label worth more than both replaces the entry.
    Clearance *label = ClearanceCreate(CLEARANCE_SECRECY);
    label->AttackerValue = 95;
    label->SecrecyValue = 4000;
    AssetSetClearance(a, ClearanceGetId(label));
    EXPECT_EQ(AssetGetMotive(a, ann, RIGHTS_READ, &entry, &fromLabel, &cost), 95);
    EXPECT_EQ(entry, nullptr);
    // When the label wins there is no entry to point at: the entry becomes null, and motive and
    // cost come from the clearance.
    EXPECT_TRUE(fromLabel);
    EXPECT_EQ(cost, 4000);
    // Copies are sorted, so the asset's list keeps its order. The comparison puts the strongest
    // motive first: 70, 60, 50.
    AssetCostEntry sorted[3] = {*pub, *bobs, *engs};
    qsort(sorted, 3, sizeof sorted[0], CostEntryCompareMotive);
    EXPECT_EQ(sorted[0].AttackerMotive, 70);
    EXPECT_EQ(sorted[2].AttackerMotive, 50);
}

// A mode no entry grants (Execute, or the spoofing bit 16) finds no entry
// for anybody; the group entries are still checked on the way, so one whose
// group never resolved stops the game as it does for a granted mode.
TEST_F(AssetTest, AModeNoEntryGrantsFindsNoneButStillChecksTheGroups)
{
    int ann = NewUser("Ann"), bob = NewUser("Bob");
    int eng = NewGroup("Eng");
    GroupAddUser(GroupGetById(eng), ann);
    Asset *a = A(NewAsset("X"));
    AssetAddCostEntry(a, "Bob", COST_ENTRY_USER, RIGHTS_WRITE, 100, 70);
    AssetAddCostEntry(a, "Eng", COST_ENTRY_GROUP, RIGHTS_READ, 200, 60);
    AssetAddCostEntry(a, "Public", COST_ENTRY_GROUP, RIGHTS_READ, 300, 50);
    AssetResolveCostEntries(a);
    for (int user : {ann, bob})
        for (int rights : {(int)RIGHTS_EXECUTE, 16}) {
            SCOPED_TRACE(testing::Message() << "user " << user << " rights " << rights);
            EXPECT_EQ(AssetFindCostEntry(a, user, rights), nullptr);
            // The cost starts at -1, so the 0 checked below must have been written by the call.
            // The entry and label results may be left out by passing null.
            int cost = -1;
            EXPECT_EQ(AssetGetMotive(a, user, rights, nullptr, nullptr, &cost), 0);
            EXPECT_EQ(cost, 0);
        }
    // No group is called Gone, so resolving leaves this entry without an id.
    AssetAddCostEntry(a, "Gone", COST_ENTRY_GROUP, RIGHTS_READ, 400, 40);
    AssetResolveCostEntries(a);
    int cy = NewUser("Cy");   // in no group: the walk reaches the broken entry
    EXPECT_NE(modeltest::CrashText([&] { AssetFindCostEntry(a, cy, RIGHTS_READ); }), "");
    // Execute is granted by no entry, yet the broken group must stop the game here too. A shortcut
    // that returned early for such modes would fail this check.
    EXPECT_NE(modeltest::CrashText([&] { AssetFindCostEntry(a, cy, RIGHTS_EXECUTE); }), "");
}

TEST_F(AssetTest, PlacementTestsAndDeletion)
{
    int x = NewAsset("X");
    EXPECT_FALSE(AssetIsPlaced(x));   // unplaced: false, not the end of the game
    int pc = NewComputer("Desk");
    ComputerPutAsset(C(pc), x, "PLAYER");
    EXPECT_TRUE(AssetIsPlaced(x));
    int goal = NewGoal("Work");
    AssetGoalAddAsset(AssetGoalGetById(goal), x);
    int ann = NewUser("Ann");
    UserAddAssetUsage(U(ann), goal, 30, 0, 0);
    // The asset is placed and serves a goal that Ann uses, so deleting it is fatal, and the
    // message names the asset.
    std::string crash = modeltest::CrashText([&] { AssetDelete(x); });
    EXPECT_NE(crash.find("Deleting asset with a goal."), std::string::npos);
    EXPECT_NE(crash.find("File: X"), std::string::npos);
    // Unplaced it goes, and with it every trace of its id.
    ComputerRemoveAsset(C(pc), x, "PLAYER");
    AssetDelete(x);
    EXPECT_EQ(AssetGetById(x), nullptr);
    EXPECT_FALSE(AssetIsPlaced(x));
    // The goal itself stays, but must no longer list the id.
    EXPECT_FALSE(IDSetIsMember(AssetGoalGetById(goal)->assetSet, x));
    int y = NewAsset("Y");
    // A freed id is handed out again. A reference left behind by X would now point at Y, which is
    // why deletion has to clear every trace.
    EXPECT_EQ(y, x);
    EXPECT_EQ(A(y)->computerId, INVALID_ID);
    EXPECT_EQ(A(y)->costCount, 0);
    EXPECT_EQ(AssetGetClearance(A(y), CLEARANCE_SECRECY), nullptr);
}

// Every set of a rights record the public remake writes or reads, each as
// its members, in record order.
std::vector<std::vector<int>> RecordMembers(const Rights *r)
{
    std::vector<std::vector<int>> out;
    // Each set becomes a vector of its own, and an empty set still takes its place. An id that
    // moved from one set to another therefore shows up as a difference.
    auto add = [&](IDSet *set) {
        std::vector<int> members;
        for (int i = 0; i < IDSetSize(set); i++)
            members.push_back(IDSetGet(set, i));
        out.push_back(members);
    };
    for (int k = 0; k < RIGHTS_COUNT; k++) {
        add(r->grantGroups[k]);
        add(r->grantUsers[k]);
        add(r->effectiveUsers[k]);
        add(r->dontCareUsers[k]);
        add(r->dontCareGroups[k]);
    }
    add(r->excludedUsers);
    add(r->excludedGroups);
    return out;
}

// An asset made public a second time reads as one made public once, after
// whatever changed either of its records or the Public group in between;
// only records already as the remake would leave them may be kept.
TEST_F(AssetTest, MadePublicAgainReadsAsMadePublicOnce)
{
    struct Case {
        const char *what;
        // The change gets the asset and the ids of Ann, Public and a second group. Each case uses
        // what it needs.
        std::function<void(Asset *, int ann, int pub, int other)> change;
    };
    const Case cases[] = {
        {"nothing changed", [](Asset *, int, int, int) {}},
        // The records' effective sets no longer the group's members: a user
        // made later joins Public and only the access list is recomputed.
        {"a user joins Public later", [](Asset *, int, int, int) { NewUser("Late"); }},
        {"Public loses a member unseen",
         [](Asset *, int ann, int pub, int) { IDSetRemove(GroupGetById(pub)->members, ann); }},
        {"an effective set emptied", [](Asset *a, int, int, int) { IDSetClear(a->rights->effectiveUsers[2]); }},
        {"a user granted", [](Asset *a, int ann, int, int) { RightsAddUser(a->rights, ann, RIGHTS_READ); }},
        {"a user granted on the actual list",
         [](Asset *a, int ann, int, int) { RightsAddUser(a->ActualAccessList, ann, RIGHTS_WRITE); }},
        {"a user marked don't care",
         [](Asset *a, int ann, int, int) { RightsSetUserDontCare(a->ActualAccessList, ann, RIGHTS_WRITE); }},
        {"a user denied", [](Asset *a, int ann, int, int) { RightsExcludeUser(a->rights, ann); }},
        {"a group denied", [](Asset *a, int, int, int other) { RightsExcludeGroup(a->ActualAccessList, other); }},
        {"a second group granted",
         [](Asset *a, int, int, int other) { RightsAddGroup(a->rights, other, RIGHTS_READ); }},
        {"Public holds fewer rights",
         [](Asset *a, int, int pub, int) { RightsSetGroup(a->ActualAccessList, pub, RIGHTS_READ); }},
    };
    int pc = NewComputer("Desk");
    int ann = NewUser("Ann");
    NewUser("Bob");
    int pub = GroupFind("Public");
    ASSERT_GE(pub, 0);
    int other = NewGroup("Other");
    GroupAddUser(GroupGetById(other), ann);
    // Changes to users and groups carry over to later cases: Late stays, and Ann is no longer in
    // Public once removed. This does no harm, since each round compares two assets made in the
    // same state.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int x = NewAsset("X");
        ComputerPutAsset(C(pc), x, "PLAYER");
        AssetMakePublic(A(x));
        c.change(A(x), ann, pub, other);
        AssetMakePublic(A(x));
        // The reference asset is made after the change and made public once, so it shows what the
        // records should be for the group as it is now.
        int fresh = NewAsset("Fresh");
        ComputerPutAsset(C(pc), fresh, "PLAYER");
        AssetMakePublic(A(fresh));
        EXPECT_EQ(RecordMembers(A(x)->rights), RecordMembers(A(fresh)->rights));
        EXPECT_EQ(RecordMembers(A(x)->ActualAccessList), RecordMembers(A(fresh)->ActualAccessList));
        EXPECT_TRUE(IDSetIsMember(GroupGetById(pub)->actualAssets, x));
        // The cases may grant or deny the second group, so it must not be left holding the asset.
        EXPECT_FALSE(IDSetIsMember(GroupGetById(other)->actualAssets, x));
        // Two empty records would also compare equal. This makes sure that somebody really has a
        // right.
        EXPECT_FALSE(IDSetIsEmpty(A(x)->rights->effectiveUsers[0]));
    }
}

// A new asset starts blank whether its row is one the table grew by or a
// deleted asset's taken again: the texts, the attack table and the rest of
// the record.
TEST_F(AssetTest, NewAssetsStartBlankInGrownAndReusedRows)
{
    // The texts carry the asset's id, so a leftover shows which row it came from, and each field
    // gets a value that differs from its blank one.
    auto dirty = [](int id) {
        Asset *a = A(id);
        AssetSetText(a, ASSET_TEXT_ATTACK, ("attacked " + std::to_string(id)).c_str());
        AssetSetText(a, ASSET_TEXT_ROUTE, ("route " + std::to_string(id)).c_str());
        AssetSetText(a, ASSET_TEXT_PENDING_LOG, ("pending " + std::to_string(id)).c_str());
        a->attackTable[ATTACK_ROW_COUNT][3] = 7;
        a->attackTable[ATTACK_ROW_LOWEST][3] = 2;
        a->reasonBits[1] = 5;
        a->lastAttacker = 3;
        a->availabilityPenalty = 9;
        a->dosMotive = 4;
        AssetAddCostEntry(a, "Ann", COST_ENTRY_USER, 1, 100, 2);
    };
    auto expectBlank = [](int id, const char *what) {
        SCOPED_TRACE(what);
        Asset *a = A(id);
        EXPECT_STREQ(AssetText(a, ASSET_TEXT_ATTACK), "");
        EXPECT_STREQ(AssetText(a, ASSET_TEXT_ROUTE), "");
        EXPECT_STREQ(AssetText(a, ASSET_TEXT_PENDING_LOG), "");
        for (int kind = 0; kind < ATTACK_KIND_COUNT; kind++) {
            // An untouched column holds -1 for both motives, not 0, while its count starts at 0.
            EXPECT_EQ(a->attackTable[ATTACK_ROW_LOWEST][kind], -1);
            EXPECT_EQ(a->attackTable[ATTACK_ROW_HIGHEST][kind], -1);
            EXPECT_EQ(a->attackTable[ATTACK_ROW_COUNT][kind], 0);
        }
        // Joined by OR, the two words give 0 only when both are clear.
        EXPECT_EQ(a->reasonBits[0] | a->reasonBits[1], 0u);
        EXPECT_EQ(a->lastAttacker, INVALID_ID);
        EXPECT_EQ(a->availabilityPenalty, 0);
        EXPECT_EQ(a->dosMotive, 0);
        EXPECT_EQ(a->costCount, 0);
        EXPECT_EQ(AssetFindCostEntry(a, 0, 1), nullptr);
        EXPECT_EQ(a->computerId, INVALID_ID);
    };
    // Enough assets for the table to grow several times.
    std::vector<int> ids;
    for (int i = 0; i < 40; i++) {
        ids.push_back(NewAsset(("A" + std::to_string(i)).c_str()));
        // A row is checked before it is filled. All earlier rows are full of data by then, so
        // anything that growth drags into a new row is caught.
        expectBlank(ids.back(), "a grown row");
        dirty(ids.back());
    }
    // Ten rows are freed, ids[0] to ids[36] in steps of four, and the next loop makes exactly ten
    // assets to take them again.
    for (int i = 0; i < 40; i += 4)
        AssetDelete(ids[i]);
    for (int i = 0; i < 40; i += 4)
        expectBlank(NewAsset("again"), "a row taken again");
    // The freed rows are used up now, so these assets need rows that no asset has held.
    for (int i = 0; i < 20; i++)
        expectBlank(NewAsset("more"), "a grown row after the reuse");
}

// A text's block grows with the text and is kept when it shrinks: each
// text reads back whole (cut at the size the engine keeps), with no bytes
// of a longer one before it, and the three texts stay apart.
TEST_F(AssetTest, TextsReadBackAsSetThroughGrowthAndCuts)
{
    // The text is 100 characters over the limit. What is kept is one less than ASSET_TEXT_SIZE,
    // leaving room for the terminator.
    const std::string longest(ASSET_TEXT_SIZE + 100, 'x');
    const std::string kept = longest.substr(0, ASSET_TEXT_SIZE - 1);
    // The steps grow, shrink and overrun a text. Lengths 255 and 256 lie on either side of a
    // 256-byte block once the terminator is counted, and "ab" after 2000 characters shows whether
    // old bytes shine through.
    struct Step {
        int which;
        std::string text;
        std::string expected;
    } steps[] = {
        {ASSET_TEXT_ROUTE, "", ""},
        {ASSET_TEXT_ROUTE, "short", "short"},
        {ASSET_TEXT_ROUTE, std::string(255, 'a'), std::string(255, 'a')},
        {ASSET_TEXT_ROUTE, std::string(256, 'b'), std::string(256, 'b')},
        {ASSET_TEXT_ROUTE, std::string(2000, 'c'), std::string(2000, 'c')},
        {ASSET_TEXT_ROUTE, "ab", "ab"},
        {ASSET_TEXT_ATTACK, longest, kept},
        {ASSET_TEXT_ATTACK, kept, kept},
        {ASSET_TEXT_PENDING_LOG, "entry\n", "entry\n"},
        {ASSET_TEXT_ATTACK, "", ""},
        {ASSET_TEXT_ATTACK, "again", "again"},
    };
    Asset *a = A(NewAsset("Texts"));
    // This holds what each of the three texts should read at the moment, indexed by the text's
    // number.
    std::string now[3];
    for (const Step &step : steps) {
        SCOPED_TRACE(std::to_string(step.which) + ": " + step.text.substr(0, 20));
        AssetSetText(a, step.which, step.text.c_str());
        now[step.which] = step.expected;
        // All three texts are read after every step, so a write that spills into another text is
        // seen at once.
        for (int which = 0; which < 3; which++)
            EXPECT_EQ(AssetText(a, which), now[which]);
    }
    // An emptied text stays empty until it is set again.
    AssetClearText(a, ASSET_TEXT_ROUTE);
    AssetClearText(a, ASSET_TEXT_PENDING_LOG);
    EXPECT_STREQ(AssetText(a, ASSET_TEXT_ROUTE), "");
    EXPECT_STREQ(AssetText(a, ASSET_TEXT_PENDING_LOG), "");
    // Clearing the other two must not touch this one.
    EXPECT_STREQ(AssetText(a, ASSET_TEXT_ATTACK), "again");
}

TEST_F(AssetTest, ContentFiles)
{
    // A folder name of 250 characters is the longest accepted; 251 is fatal.
    std::string folder(250, 'd');
    AssetDirSet(folder.c_str());
    EXPECT_EQ(std::string(AssetDir()), folder + "/asset/");
    std::string tooLong(251, 'd');
    std::string crash = modeltest::CrashText([&] { AssetDirSet(tooLong.c_str()); });
    EXPECT_NE(crash.find("sdf and asset dir name too long "), std::string::npos);

    std::string dir = ovtest::MakeTempDir("assets");
    ASSERT_EQ(mkdir((dir + "/asset").c_str(), 0755), 0);
    ovtest::WriteFile(dir + "/asset/Plans.tbl", "a\tb\n");
    ovtest::WriteFile(dir + "/asset/Notes.tbl", "c\n");
    // The folder is given with a trailing slash this time. The path checked below has a single
    // slash, so one is added only where it is missing.
    AssetDirSet((dir + "/").c_str());
    // The third name would lead back to the existing Plans.tbl. It is refused for what the name
    // contains, not because a file is absent.
    int plans = NewAsset("Plans"), missing = NewAsset("Missing"), sneaky = NewAsset("../asset/Plans");
    char path[ASSET_PATH_SIZE];
    ASSERT_TRUE(AssetTablePath(A(plans), path, sizeof path));
    EXPECT_EQ(std::string(path), dir + "/asset/Plans.tbl");
    EXPECT_TRUE(AssetHasTable(A(plans)));
    EXPECT_FALSE(AssetHasTable(A(missing)));
    EXPECT_FALSE(AssetTablePath(A(sneaky), path, sizeof path));
    EXPECT_FALSE(AssetHasTable(A(sneaky)));

    // Showing a table counts as a change. The counter is noted first, so that the two requests
    // with nothing to show can be seen to leave it alone.
    uint64_t counter = Enterprise.changeCounter;
    AssetShowTable(A(missing));
    AssetShowTable(A(sneaky));
    EXPECT_EQ(RecordedCallCount("JavaShowAssetContent"), 0);
    EXPECT_EQ(Enterprise.changeCounter, counter);
    AssetShowTable(A(plans));
    EXPECT_EQ(RecordedCallCount("JavaShowAssetContent"), 1);
    EXPECT_EQ(Enterprise.changeCounter, counter + 1);

    // The assets are given by name, and a content file is enough: Notes has a file but no asset
    // was made for it.
    EXPECT_FALSE(AssetInference("Plans", "Notes", "same?"));   // the stand-in answers nothing
    EXPECT_EQ(RecordedCallCount("JavaGetAssetInference"), 1);
    // Missing has an asset but no file, and asking for an inference without content on both sides
    // is fatal.
    crash = modeltest::CrashText([] { AssetInference("Plans", "Missing", "?"); });
    EXPECT_NE(crash.find("inference assets lack content "), std::string::npos);
    EXPECT_NE(crash.find("Plans"), std::string::npos);
}

}  // namespace
