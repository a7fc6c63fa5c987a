// The incidents: motive picks, component failures, bad procedures, media
// thefts and the tap-path search.
#include <gtest/gtest.h>

#include <string>

#include "model/os.h"
#include "model/software.h"
#include "platform/game_rand.h"
#include "sim/attack_support.h"

namespace {

using attacktest::AttackTest;
using objtest::Count;

// Holds no members of its own; the fixture exists so that the table test below runs on the set-up
// of AttackTest.
class Incidents : public AttackTest {};

// The rows fit one rule: h measures how far the motive lies from the strength, as a share of the
// range on that side, and the pick succeeds when the draw is strictly above h. Below the strength
// the range is half of it, above it runs to the bound. For strength 100 and motive 550 with bound
// 1000, h = 450 / 900 = 0.5, so 0.51 picks and 0.49 does not. For strength 50 and motive 125, h =
// 75 / 150 = 0.5.
TEST_F(Incidents, MotivePickBoundaries)
{
    struct Row {
        float strength, motive, draw;
        bool picked;
    } rows[] = {
        {100, 49, 0.99f, false},   // below half the strength
        {100, 50, 0.99f, false},   // h = 1
        {100, 100, 0.01f, true},   // h = 0
        {100, 100, 0.0f, false},
        {100, 550, 0.51f, true},   // h = 0.5
        {100, 550, 0.49f, false},
        {100, 1000, 0.99f, false},
        {100, 1001, 0.99f, false},  // above the bound
        {50, 24, 0.99f, false},
        {50, 125, 0.51f, true},     // bound 200: h = 0.5
        {50, 201, 0.99f, false},
        {1000, 1000, 0.99f, false}, // no range above the strength: nothing to divide
        {1000, 750, 0.51f, true},   // h = 0.5 below the strength
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::to_string(r.strength) + " " + std::to_string(r.motive) + " " + std::to_string(r.draw));
        // Fixes the draw, so each row tests the formula and not the random generator.
        MotivePickSetDraw(r.draw);
        EXPECT_EQ(MotivePick(r.strength, r.motive), r.picked);
    }
}

// Four machines, each holding one asset, all start at availability 30. The tests read any value
// below 30 as a failure that has struck.
class Failures : public AttackTest {
protected:
    void SetUp() override
    {
        AttackTest::SetUp();
        for (const char *name : {"One", "Two", "Three", "Four"}) {
            int id = Machine(name);
            C(id)->availability = 30;
            PlacedAsset((std::string(name) + " data").c_str(), id);
            ids.push_back(id);
        }
        // With a workload of 100 the staff strength can be read straight as the ratio: 41 gives an
        // ITRatio() of 41.
        ITWorkload = 100;
    }
    std::vector<int> ids;
};

TEST_F(Failures, AnITRatioAboveFortyKeepsEveryComponentWell)
{
    ITStaffStrength = 41;
    ASSERT_EQ(ITRatio(), 41);
    StartLog();
    // A hundred seeds make it unlikely that components stay well by a lucky draw; the ratio has to
    // be what protects them.
    for (uint32_t seed = 1; seed <= 100; seed++) {
        ovSrand(seed);
        RunAttack(14, 0);
    }
    std::string log = StopLog();
    EXPECT_EQ(Count(log, "<warning>"), 0);
    for (int id : ids)
        EXPECT_EQ(C(id)->availability, 30);
}

TEST_F(Failures, ThinStaffLetsComponentsFail)
{
    // Against the workload of 100 this is far under the forty of the test above, so failures may
    // now be drawn.
    ITStaffStrength = 10;
    ovSrand(7);
    StartLog();
    for (int run = 0; run < 20; run++)
        RunAttack(14, 0);
    std::string log = StopLog();
    // Which kind of failure strikes depends on the draws, so either event is enough. The log is
    // printed when neither came.
    EXPECT_GT(Count(log, "<offNetworks>") + Count(log, "<hardDriveProblem>"), 0) << log;
    bool lower = false;
    // One component below its starting 30 is enough; the test does not fix which of the four it
    // is.
    for (int id : ids)
        lower = lower || C(id)->availability < 30;
    EXPECT_TRUE(lower);
}

TEST_F(Failures, ADiskFailureUnplacesTheLostAsset)
{
    int id = ids[0];
    // Taken before the failure, because afterwards the component's set is empty and the id could
    // no longer be read from it.
    int asset = IDSetGet(C(id)->assets, 0);
    bool lost = false;
    // A disk failure need not lose the asset, so seeds are tried until one does. The ASSERT after
    // the loop stops the test if none of the 49 did, as the checks below would then mean nothing.
    for (uint32_t seed = 1; seed < 50 && !lost; seed++) {
        ovSrand(seed);
        lost = DiskFailure(id);
    }
    ASSERT_TRUE(lost);
    EXPECT_FALSE(AssetIsPlaced(asset));
    EXPECT_TRUE(IDSetIsEmpty(C(id)->assets));
}

TEST_F(Failures, ADroppedComponentLeavesItsNetworksUnlessItIsStatic)
{
    // The two components differ in this flag alone, so it must be what keeps the second one on its
    // networks.
    C(ids[1])->isStatic = 1;
    StartLog();
    ComponentDropOff(ids[0]);
    ComponentDropOff(ids[1]);
    std::string log = StopLog();
    EXPECT_TRUE(IDSetIsEmpty(C(ids[0])->networks));
    EXPECT_FALSE(IDSetIsEmpty(C(ids[1])->networks));
    // Exactly one event for two calls: the static component is skipped in the log as well.
    EXPECT_EQ(Count(log, "<offNetworks>"), 1) << log;
}

// Two users with little training and full trust, each on a machine that runs privileged. Each test
// changes the attack's second argument or removes one of these conditions.
class BadPolicies : public AttackTest {
protected:
    void SetUp() override
    {
        AttackTest::SetUp();
        // Untrained users who trust what they install.
        int lowUser = Insider("Lou Low"), highUser = Insider("Hal High");
        for (int u : {lowUser, highUser}) {
            U(u)->InitialTraining = 40;
            U(u)->Trustworthiness = 100;
        }
        low = Machine("Low", lowUser);
        high = Machine("High", highUser);
        C(low)->availability = 44;
        C(high)->availability = 80;
        for (int id : {low, high})
            Set(id, "UserRunsPrivileged:");
        // Both ids are looked up for the operating system of low but are also used to check high,
        // so the tests rely on both machines getting the same products.
        ASSERT_TRUE(OSFindSoftware(&trojan, C(low)->osId, 35, 0));
        ASSERT_TRUE(OSFindSoftware(&virus, C(low)->osId, 36, 0));
    }
    int low = -1, high = -1, trojan = INVALID_ID, virus = INVALID_ID;
};

TEST_F(BadPolicies, MinusFiveSpreadsVirusesOnly)
{
    StartLog();
    RunAttack(7, -5);
    std::string log = StopLog();
    EXPECT_EQ(Count(log, "Virus:"), 2) << log;
    EXPECT_EQ(Count(log, "Trojan Horse:"), 0);
    // The two results fit a loss of 40 that stops at 5: 80 - 40 = 40 on high, while 44 - 40 = 4
    // ends as 5 on low.
    EXPECT_EQ(C(low)->availability, 5);
    EXPECT_EQ(C(high)->availability, 40);
    EXPECT_TRUE(ComputerHasSoftware(C(low), virus));
    EXPECT_FALSE(ComputerHasSoftware(C(low), trojan));
    EXPECT_STREQ(C(low)->malwareNote, "User runs privileded");
}

TEST_F(BadPolicies, MinusFourPlantsTrojansOnly)
{
    StartLog();
    RunAttack(7, -4);
    std::string log = StopLog();
    EXPECT_EQ(Count(log, "Trojan Horse:"), 2) << log;
    EXPECT_EQ(Count(log, "Virus:"), 0);
    // Unlike the virus, a trojan takes no availability: low keeps its 44.
    EXPECT_EQ(C(low)->availability, 44);
    EXPECT_TRUE(ComputerHasSoftware(C(high), trojan));
}

TEST_F(BadPolicies, TrainedUsersAndStaticServersCatchNothing)
{
    int user = Insider("Trained Tess");
    U(user)->InitialTraining = 95;
    U(user)->Trustworthiness = 100;
    // The machines are spared for different reasons: low gets a trained user, while high keeps its
    // untrained one but becomes a static server.
    C(low)->assignedUser = user;
    C(high)->isStatic = 1;
    C(high)->hardwareId = objtest::HW_SERVER;
    StartLog();
    RunAttack(7, 0);
    std::string log = StopLog();
    EXPECT_EQ(Count(log, "<malware>"), 0) << log;
}

class Thefts : public AttackTest {
protected:
    void SetUp() override
    {
        AttackTest::SetUp();
        pc = Machine("Laptop");
    }
    int pc = -1;
};

TEST_F(Thefts, AStolenComputerLeavesTheModelWithItsEvent)
{
    // A weak zone, so that the single run below takes the laptop.
    ZoneGetById(zone)->strength = 10;
    StartLog();
    RunAttack(13, 0);
    std::string log = StopLog();
    EXPECT_FALSE(IDSetIsMember(Enterprise.computerIds, pc));
    // The component has left the model by now, so its name can only be checked in the log.
    EXPECT_NE(log.find("<hwStolen>Laptop</hwStolen>"), std::string::npos) << log;
    EXPECT_NE(log.find("<attackType>13</attackType>"), std::string::npos);
}

TEST_F(Thefts, NothingIsEverTakenFromAStaticZone)
{
    // Strength 0 offers no protection, which leaves the Static flag as the one thing that can stop
    // the thefts over the 50 seeds.
    ZoneGetById(zone)->strength = 0;
    ZoneGetById(zone)->Static = 1;
    StartLog();
    for (uint32_t seed = 1; seed <= 50; seed++) {
        ovSrand(seed);
        RunAttack(13, 0);
    }
    std::string log = StopLog();
    EXPECT_TRUE(IDSetIsMember(Enterprise.computerIds, pc));
    EXPECT_EQ(Count(log, "<hwStolen>"), 0);
}

TEST_F(Thefts, ADeviceOnNoWorkspaceIsReportedToo)
{
    // Without the laptop the hub is what remains for the thief to take.
    ComputerRemove(pc, false);
    int hub = NewDevice("Hub", objtest::HW_HUB, 3, 3);
    D(hub)->zone = zone;
    // The membership is kept on both sides, in the device's zone field and in the zone's own list,
    // so the test sets both.
    ZoneAddDevice(ZoneGetById(zone), hub);
    bool gone = false;
    StartLog();
    // Seeds far apart: the first draws of neighbouring small seeds are all
    // close to 0.
    for (uint32_t seed = 1; seed <= 50 && !gone; seed++) {
        // The unsigned product wraps around, which spreads the small loop values over the whole
        // 32-bit range.
        ovSrand(seed * 2654435761u);
        MediaTheft(true);
        gone = !IDSetIsMember(Enterprise.deviceIds, hub);
    }
    std::string log = StopLog();
    ASSERT_TRUE(gone);
    EXPECT_NE(log.find("<hwStolen>Hub</hwStolen>"), std::string::npos) << log;
}

TEST_F(Thefts, ATargetedTheftBooksTheStolenAsset)
{
    ZoneGetById(zone)->strength = 0;
    int asset = PlacedAsset("Payroll", pc);
    AssetAddCostEntry(A(asset), "Public", COST_ENTRY_GROUP, RIGHTS_READ, 700, 90);
    AssetResolveCostEntries(A(asset));
    // A draw of 0.99 passes for nearly every motive within the range, so the pick does not decide
    // this test.
    MotivePickSetDraw(0.99f);
    StartLog();
    RunAttack(11, 100);
    std::string log = StopLog();
    EXPECT_FALSE(IDSetIsMember(Enterprise.computerIds, pc));
    EXPECT_FALSE(AssetIsPlaced(asset));
    // The theft logs two things: one attack on the asset, with a named type, and the theft of the
    // hardware, with the number 11.
    EXPECT_EQ(Count(log, "<assetAttacked>"), 1) << log;
    EXPECT_NE(log.find("<attacker>EXTERNAL</attacker>"), std::string::npos);
    EXPECT_NE(log.find("<attackType>ATTACK_THIEF_TARGETED</attackType>"), std::string::npos);
    EXPECT_NE(log.find("<hwStolen>Laptop</hwStolen>"), std::string::npos);
    EXPECT_NE(log.find("<attackType>11</attackType>"), std::string::npos);
    // The cost entry's 700 is charged once to the starting cash of 10000.
    EXPECT_DOUBLE_EQ(EconomyState.cash, 10000 - 700);
}

TEST_F(Thefts, AnInsiderStealsHisOwnComputerWithItsAsset)
{
    ZoneGetById(zone)->strength = 0;
    int thief = Insider("Ted Thief");
    U(thief)->effectiveTrust = 0;
    int asset = PlacedAsset("Designs", pc);
    AssetAddCostEntry(A(asset), "Public", COST_ENTRY_GROUP, RIGHTS_READ, 300, 90);
    AssetResolveCostEntries(A(asset));
    // The thief is tied to the asset by a goal, to the laptop as its assigned user and to the zone
    // as an allowed user; his trust of 0 leaves nothing against the motive.
    Goal("Draw", {asset}, {thief});
    C(pc)->assignedUser = thief;
    IDSetAdd(ZoneGetById(zone)->allowedUsers, thief);
    MotivePickSetDraw(0.99f);
    // Mode 1 is no insider theft.
    InsiderTheft(100, 1);
    EXPECT_TRUE(IDSetIsMember(Enterprise.computerIds, pc));
    StartLog();
    // Stops at the first theft, since the laptop can be taken only once.
    for (uint32_t seed = 1; seed <= 20 && IDSetIsMember(Enterprise.computerIds, pc); seed++) {
        ovSrand(seed * 2654435761u);
        RunAttack(12, 100);
    }
    std::string log = StopLog();
    EXPECT_FALSE(IDSetIsMember(Enterprise.computerIds, pc));
    EXPECT_NE(log.find("<attacker>Ted Thief</attacker>"), std::string::npos) << log;
    EXPECT_NE(log.find("<attackType>ATTACK_THIEF_TARGETED_ANY</attackType>"), std::string::npos);
    EXPECT_NE(log.find("<attackType>12</attackType>"), std::string::npos);
}

TEST_F(Thefts, NoTargetNoTheft)
{
    // The zone is open, but the laptop holds no asset, so a targeted theft finds no reason to take
    // it.
    ZoneGetById(zone)->strength = 0;
    StartLog();
    RunAttack(11, 100);
    std::string log = StopLog();
    EXPECT_TRUE(IDSetIsMember(Enterprise.computerIds, pc));
    EXPECT_EQ(Count(log, "<warning>"), 0);
}

TEST_F(Thefts, AVirusSpreadsToTheUsersOtherComponentsButNotToStaticOnes)
{
    int user = Insider("Vic Victim");
    int first = Machine("First", user), second = Machine("Second"), fixed = Machine("Fixed");
    for (int id : {second, fixed})
        C(id)->assignedUser = user;
    // All three machines belong to the same user; this flag is what sets fixed apart from second.
    C(fixed)->isStatic = 1;
    int trojan = INVALID_ID;
    ASSERT_TRUE(OSFindSoftware(&trojan, C(first)->osId, 35, 0));
    ComputerAddSoftware(C(first), trojan);
    StartLog();
    // Ends as soon as second is infected, so the log should hold one malware event: first had its
    // trojan beforehand and fixed must catch none.
    for (uint32_t seed = 1; seed <= 40 && !ComputerHasSoftware(C(second), trojan); seed++) {
        ovSrand(seed * 2654435761u);
        RunAttack(20, 100);
    }
    std::string log = StopLog();
    EXPECT_TRUE(ComputerHasSoftware(C(second), trojan));
    EXPECT_FALSE(ComputerHasSoftware(C(fixed), trojan));
    EXPECT_EQ(Count(log, "<malware>"), 1) << log;
    // The operating system's protection 3 (66) stops a weaker strength.
    ComputerRemoveSoftware(C(second), trojan);
    for (uint32_t seed = 1; seed <= 40; seed++) {
        ovSrand(seed * 2654435761u);
        // A strength equal to the protection, 66 against 66, is not enough in any of the 40 tries.
        VirusSpread(66);
    }
    EXPECT_FALSE(ComputerHasSoftware(C(second), trojan));
}

TEST_F(Thefts, TheTapPathSearchFindsNothingWithoutNetworks)
{
    int asset = PlacedAsset("Lonely", pc);
    for (int n : std::vector<int>{lan})
        NetworkDelete(n);
    // Starts at 1 to show that a failed search clears the reasons and does not leave the caller's
    // old value.
    uint64_t reasons = 1;
    EXPECT_FALSE(AssetAttackPathBest(A(asset), &reasons));
    EXPECT_EQ(reasons, 0u);
}

}  // namespace
