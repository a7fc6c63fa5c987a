// The condition kinds that read the economy's history, the IT staff, VPN
// blocks, connections, routes and certificate chains, on a small model
// completed in code; the change gate of the route kinds.
#include <gtest/gtest.h>

#include <string>

#include "base/idset.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/domains.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/network.h"
#include "model/rights.h"
#include "model/user.h"
#include "model/vpn_blocks.h"
#include "model/vpn_profiles.h"
#include "model/zones.h"
#include "scenario/scenario_support.h"
#include "sim/economy.h"
#include "sim/it_workload.h"
#include "base/java_bridge.h"
#include "sim/route_hop_list.h"
#include "triggers/trigger_pass.h"

namespace {

const char *kModel =
    "NETWORK: Name: Office LAN :end :end\n"
    "ZONE: Name: Office :end ULC: 5 30 :end LRC: 35 5 :end :end\n"
    "ASSET: Name: Memo :end :end\n"
    "ASSET: Name: Plans :end :end\n"
    "ASSETGOAL: Name: Mail :end asset: Name: Memo :end AccessMode: YN :end :end :end\n"
    "USER: Name: Eve Engineer :end Dept: Engineering :end PosIndex: 0 :end :end\n"
    "USER: Name: Mo Marketing :end Dept: MARKETING :end PosIndex: 1 :end :end\n"
    "COMPONENT: Name: Eve PC :end HW: Blato Desktop Select :end OS: Populos V9 Desktop :end posindex: 0 :end"
    "  User: Eve Engineer :end assets: Memo :end Network: Name: Office LAN :end :end :end\n"
    "COMPONENT: Name: Mo PC :end HW: Blato Desktop Select :end OS: Populos V9 Desktop :end posindex: 1 :end"
    "  User: Mo Marketing :end assets: Plans :end Network: Name: Office LAN :end :end :end\n"
    "COMPONENT: Name: CA One :end HW: Blato Desktop Select :end OS: Populos V9 Desktop :end posindex: 5 :end :end\n"
    "COMPONENT: Name: CA Two :end HW: Blato Desktop Select :end OS: Populos V9 Desktop :end posindex: 6 :end :end\n"
    "COMPONENT: Name: CA Far :end HW: Blato Desktop Select :end OS: Populos V9 Desktop :end posindex: 7 :end :end\n";

class SecurityConditions : public scentest::ScenarioTest {
protected:
    void SetUp() override
    {
        scentest::ScenarioTest::SetUp();
        Load(std::string(scentest::kPrologue) + kModel);
        ASSERT_EQ(parseErrorCount, 0) << Errors();
    }
    void TearDown() override
    {
        EconomyResetState();
        scentest::ScenarioTest::TearDown();
    }
    Condition Make(const char *cls, const char *t1 = "", const char *t2 = "", const char *t3 = "",
                   std::initializer_list<int> p = {})
    {
        Condition c;
        ConditionInit(&c);
        c.kind = ConditionKindFromKeyword(cls, &c.configuration);
        EXPECT_NE(c.kind, 0) << cls;
        snprintf(c.ConditionText, sizeof c.ConditionText, "%s", t1);
        snprintf(c.SecondConditionText, sizeof c.SecondConditionText, "%s", t2);
        snprintf(c.ThirdConditionText, sizeof c.ThirdConditionText, "%s", t3);
        int i = 0;
        for (int v : p)
            c.Parameter[i++] = v;
        c.EvalAnswer = EVAL_ANSWER_UNSET;
        return c;
    }
    bool Truth(const char *cls, const char *t1 = "", const char *t2 = "", const char *t3 = "",
               std::initializer_list<int> p = {}, int *answer = nullptr)
    {
        Condition c = Make(cls, t1, t2, t3, p);
        RunConditionEvaluator(&c);
        if (answer)
            *answer = c.EvalAnswer;
        return c.truth != 0;
    }
    int Id(const char *computer) { return ComputerFind(computer); }
    Computer *C(const char *computer) { return ComputerGetById(ComputerFind(computer)); }
};

TEST_F(SecurityConditions, AverageCashWaitsForFourteenDays)
{
    for (int day = 0; day < 13; day++) {
        EconomyState.cash = day < 7 ? 1000 : 3000;
        EconomyClearDailyTotals();
    }
    EXPECT_FALSE(Truth("AvgCash", "", "", "", {0, 5000}));
    EconomyState.cash = 3000;
    EconomyClearDailyTotals();
    // 7 days at 1000, 7 at 3000: the average is 2000.
    int answer = 0;
    EXPECT_TRUE(Truth("AvgCash", "", "", "", {1, 2000}, &answer));
    EXPECT_EQ(answer, 2000);
    EXPECT_FALSE(Truth("AvgCash", "", "", "", {1, 2001}));
    EXPECT_TRUE(Truth("AvgCash", "", "", "", {0, 2000}));
    EXPECT_FALSE(Truth("AvgCash", "", "", "", {0, 1999}));
    // A fifteenth day drops the first: 6 at 1000, 8 at 3000.
    EconomyClearDailyTotals();
    EXPECT_TRUE(Truth("AvgCash", "", "", "", {1, 2142}, &answer));
    EXPECT_EQ(answer, 2142);
}

TEST_F(SecurityConditions, ItStatusSelectors)
{
    int workload = ITWorkload, strength = ITStaffStrength;
    ITWorkload = 60;
    ITStaffStrength = 40;
    int answer = 0;
    EXPECT_TRUE(Truth("ItSecStatus", "", "", "", {0, 149}, &answer));
    EXPECT_EQ(answer, 150);
    EXPECT_FALSE(Truth("ItSecStatus", "", "", "", {0, 150}));
    EXPECT_TRUE(Truth("ItSecStatus", "", "", "", {1, 65}, &answer));
    EXPECT_EQ(answer, 66);
    EXPECT_FALSE(Truth("ItSecStatus", "", "", "", {2, -1}, &answer));
    EXPECT_EQ(answer, 0);
    ITWorkload = workload;
    ITStaffStrength = strength;
}

TEST_F(SecurityConditions, ConnectionsAndVpnBlocks)
{
    Computer *mo = C("Mo PC");
    int lan = NetworkFind("Office LAN");
    // Both computers on the LAN: connected; the connection's kind decides
    // between single-level and multilevel.
    EXPECT_TRUE(Truth("ComputersAreConnected", "Memo", "Mo Marketing"));
    EXPECT_FALSE(Truth("ComputersAreConnected", "Memo", "Nobody"));
    Rights *r = ComputerFindNetworkAccess(C("Eve PC"), lan);
    ASSERT_NE(r, nullptr);
    r->connectType = CONNECT_LABEL_RANGE;
    EXPECT_TRUE(Truth("AssetComputerMLNet", "Memo", "Mo Marketing"));
    EXPECT_FALSE(Truth("AssetComputerSLNet", "Memo", "Mo Marketing"));
    r->connectType = CONNECT_SINGLE_LABEL;
    EXPECT_FALSE(Truth("AssetComputerMLNet", "Memo", "Mo Marketing"));
    EXPECT_TRUE(Truth("AssetComputerSLNet", "Memo", "Mo Marketing"));
    // Measured boot: the VPN block's own flag, with profiles.
    EXPECT_FALSE(Truth("AssetComputerVPNNeedsMeasuredBoot", "Plans"));
    VPNBlock *block = ComputerVPNBlock(ComputerGetId(mo));
    ConnectionProfile profile = {"*", "*", "EA", "*", "*", "k", ""};
    ASSERT_TRUE(VPNBlockAddProfile(block, &profile));
    EXPECT_FALSE(Truth("AssetComputerVPNNeedsMeasuredBoot", "Plans"));
    block->VPNMeasuredBoot = 1;
    EXPECT_TRUE(Truth("AssetComputerVPNNeedsMeasuredBoot", "Plans"));
}

TEST_F(SecurityConditions, GoalsThroughVpnsAndRevocationLists)
{
    int goal = AssetGoalFind("Mail");
    ASSERT_GE(goal, 0);
    AssetGoal *g = AssetGoalGetById(goal);
    EXPECT_FALSE(Truth("GoalFailsCRL", "Mail"));
    g->needsCRLServer = 1;
    EXPECT_TRUE(Truth("GoalFailsCRL", "Mail"));
    EXPECT_FALSE(Truth("GoalFailsCRL", "No such goal"));

    // A route of the user for the goal that runs through a tunnel.
    Condition used = Make("GoalUsedVPN", "Eve Engineer", "Mail");
    RunConditionEvaluator(&used);
    EXPECT_FALSE(used.truth);
    // The network's route entry owns its tunnel list.
    RouteHopList *tunnel = new RouteHopList;
    tunnel->addComputerHop(ComputerFind("Eve PC"), 0, INVALID_ID);
    NetworkRouteEntry e = {};
    e.assetId = AssetFind("Memo");
    e.userId = UserFind("Eve Engineer");
    e.goalId = goal;
    e.componentId = ComputerFind("Eve PC");
    e.hops = tunnel;
    Network *lan = NetworkGetById(NetworkFind("Office LAN"));
    NetworkRouteListAppend(lan, &e);
    RunConditionEvaluator(&used);
    EXPECT_TRUE(used.truth);
    EXPECT_FALSE(Truth("GoalUsedVPN", "Mo Marketing", "Mail"));
    // Once true it stays true.
    NetworkRouteListClear(lan);
    RunConditionEvaluator(&used);
    EXPECT_TRUE(used.truth);
}

// Cross-certification chains: CAs of one top-level domain certify each
// other; the server is linked to the CA through them.
TEST_F(SecurityConditions, CrossCertificationChains)
{
    int orgA = DomainAdd("a.org.test", false, false), orgB = DomainAdd("b.org.test", false, false);
    int far = DomainAdd("far.example", false, false);
    int server = Id("Eve PC"), one = Id("CA One"), two = Id("CA Two"), farCA = Id("CA Far");
    C("Eve PC")->domain = orgA;
    C("CA One")->domain = orgB;
    C("CA Two")->domain = orgA;
    C("CA Far")->domain = far;
    auto certifies = [](int issuer, int subject) { IDSetAdd(ComputerVPNBlock(subject)->VPNRootList, issuer); };
    EXPECT_FALSE(CrossCertChainLinks(server, one));
    // Through a CA of the same top-level domain as the first.
    certifies(two, one);
    EXPECT_FALSE(CrossCertChainLinks(server, one));
    certifies(server, two);
    EXPECT_TRUE(CrossCertChainLinks(server, one));
    // A CA of another top-level domain on the way breaks the chain.
    IDSetRemove(ComputerVPNBlock(two)->VPNRootList, server);
    certifies(farCA, one);
    certifies(server, farCA);
    EXPECT_FALSE(CrossCertChainLinks(server, one));
    // The server's own cross-certified CAs stand in for it: the server
    // lists CA Two, which CA One lists.
    for (int id : {server, one, two, farCA})
        IDSetClear(ComputerVPNBlock(id)->VPNRootList);
    certifies(two, server);
    certifies(two, two);   // a CA listing itself ends the search too
    EXPECT_FALSE(CrossCertChainLinks(server, one));
    certifies(two, one);
    EXPECT_TRUE(CrossCertChainLinks(server, one));
    // Not through a stand-in of another top-level domain.
    IDSetClear(ComputerVPNBlock(server)->VPNRootList);
    IDSetClear(ComputerVPNBlock(one)->VPNRootList);
    certifies(farCA, server);
    certifies(farCA, one);
    EXPECT_FALSE(CrossCertChainLinks(server, one));
}

TEST_F(SecurityConditions, RouteKindsKeepTheirTruthUntilTheModelChanges)
{
    CreateAttackerUser();
    Condition c = Make("AssetToNetwork", "Memo", "Office LAN", "", {0, 0});
    c.changeStamp = Enterprise.changeCounter;
    c.truth = 1;
    c.EvalAnswer = 1;
    RunConditionEvaluator(&c);
    EXPECT_EQ(c.truth, 1);
    EXPECT_EQ(c.EvalAnswer, 1);
    Enterprise.changeCounter++;
    RunConditionEvaluator(&c);
    EXPECT_EQ(c.changeStamp, Enterprise.changeCounter);
    // The attacker on the office LAN reaches the memo's computer.
    EXPECT_EQ(c.truth, 1);
    EXPECT_FALSE(Truth("AssetVulnerable", "Memo", "", "", {1, 0}));
    EXPECT_FALSE(Truth("FilterNamesComponent", "Eve PC"));
    EXPECT_FALSE(Truth("EmailProtected", "Memo", "", "", {1, 10, 0}));
}

// The dispatcher's change gate is the only one: after a change the route
// kind runs once and finds the attacker's route on the LAN, then keeps its
// result while the model stands still.
TEST_F(SecurityConditions, RouteKindsRunOnceAfterAChange)
{
    CreateAttackerUser();
    Condition c = Make("AssetToNetwork", "Memo", "Office LAN", "", {0, 0});
    for (int change = 0; change < 2; change++) {
        Enterprise.changeCounter++;
        c.truth = 0;
        RunConditionEvaluator(&c);
        EXPECT_EQ(c.changeStamp, Enterprise.changeCounter);
        EXPECT_EQ(c.truth, 1) << change;
        EXPECT_EQ(c.EvalAnswer, 1);
        EXPECT_NE(c.mask, 0u);
        c.truth = 0;
        RunConditionEvaluator(&c);
        EXPECT_EQ(c.truth, 0) << "the model stood still";
    }
}

// UserFailsGoal counts minutes while the goal fails and is false again as
// soon as the goal is met.
TEST_F(SecurityConditions, UserFailsGoalEndsWhenTheGoalIsMet)
{
    User *u = UserGetById(UserFind("Eve Engineer"));
    int goal = AssetGoalFind("Mail");
    ASSERT_TRUE(u && goal >= 0);
    if (!u->failedGoals)
        u->failedGoals = IDSetCreate(0);
    IDSetAdd(u->failedGoals, goal);
    Condition c = Make("UserFailsGoal", "Eve Engineer", "Mail", "", {2});
    c.throttle = 59;   // a minute per evaluation
    RunConditionEvaluator(&c);
    EXPECT_EQ(c.truth, 0);
    RunConditionEvaluator(&c);
    EXPECT_EQ(c.truth, 1);
    EXPECT_EQ(c.EvalAnswer, 1);
    IDSetRemove(u->failedGoals, goal);
    RunConditionEvaluator(&c);
    EXPECT_EQ(c.truth, 0);
    EXPECT_EQ(c.EvalAnswer, 0);
    EXPECT_EQ(c.minuteCounter, 0.0f);
}

// A refusal counts at the zone being entered, an admission at the zone the
// user was let into; a new failure moves the time it last turned true.
TEST_F(SecurityConditions, CheckPointResultsAtTheirZones)
{
    User *eve = UserGetById(UserFind("Eve Engineer"));
    int office = ZoneFind("Office");
    eve->CheckPointFail = 1;
    eve->ZoneEntering = INVALID_ID;
    eve->Good2Go = office;
    int answer = 0;
    EXPECT_FALSE(Truth("CheckPointFail", "Office", "Eve Engineer", "", {1}));
    eve->ZoneEntering = office;
    Condition c = Make("CheckPointFail", "Office", "Eve Engineer", "", {1});
    eve->CheckPointFailCount = 3;
    GameClock.elapsedSeconds = 500;
    GameClock.second = 0;
    RunConditionEvaluator(&c);
    EXPECT_TRUE(c.truth);
    EXPECT_EQ(c.MscCounter, 3);
    EXPECT_EQ(c.MostRecentlyTurnedTrue, 500);
    EXPECT_FALSE(Truth("CheckPointFail", "Office", "Eve Engineer", "", {2}, &answer));
    EXPECT_EQ(answer, 1);
    eve->CheckPointFail = -2;
    eve->ZoneEntering = INVALID_ID;
    EXPECT_TRUE(Truth("CheckPointFail", "Office", "", "", {-2}, &answer));
    EXPECT_EQ(answer, -2);
    eve->CheckPointFail = 0;
    EXPECT_FALSE(Truth("CheckPointFail", "Office", "Eve Engineer", "", {0}, &answer));
    EXPECT_EQ(answer, 0);
    GameClock.elapsedSeconds = 0;
}

// The certificate actions find the authorities of the first public-key
// hop on the user's route to the asset.
TEST_F(SecurityConditions, VpnAuthoritiesComeFromTheProtectedHop)
{
    Load(std::string(scentest::kPrologue) + kModel +
         "CONDITIONS: Condition: Tagname: Always :end ConditionClass: Custom :end Parameter: 0 :end :end :end\n"
         "TRIGGERS:\n"
         " Trigger: TriggerName: CA Far :end TriggerClass: VPNXCertCA :end TriggerText: Eve Engineer :end"
         "  SecondTriggerText: Memo :end Parameter: 1 :end ConditionList: Always :end :end\n"
         " Trigger: TriggerName: Mo PC :end TriggerClass: VPNCA :end TriggerText: Eve Engineer :end"
         "  SecondTriggerText: Memo :end Parameter: 1 :end ConditionList: Always :end :end\n"
         ":end\n");
    ASSERT_EQ(parseErrorCount, 0) << Errors();
    int eve = Id("Eve PC"), mo = Id("Mo PC"), one = Id("CA One"), two = Id("CA Two"), far = Id("CA Far");
    int caA = 0, caB = 0;
    EXPECT_FALSE(RouteFindProtectingPair(AssetFind("Memo"), UserFind("Eve Engineer"), &caA, &caB));
    FireTrigger(0);
    EXPECT_FALSE(IDSetIsMember(ComputerVPNBlock(one)->VPNRootList, far));

    // Blocks are made on first use (which may move the others).
    ComputerVPNBlock(eve);
    ComputerVPNBlock(mo);
    C("Eve PC")->vpnKeyType = 1;   // the block reads its key type from the record
    ComputerVPNBlock(eve)->VPNMyCA = one;
    ComputerVPNBlock(mo)->VPNMyCA = two;
    // The user's route to the asset, protected by Eve's tunnel to Mo; the
    // network's entry owns its tunnel list.
    Network *lan = NetworkGetById(NetworkFind("Office LAN"));
    auto addRoute = [&] {
        RouteHopList *hops = new RouteHopList;
        hops->addComputerHop(eve, 0, INVALID_ID);
        hops->get(0)->peerKind = ROUTE_KIND_COMPUTER;
        hops->get(0)->peerId = mo;
        NetworkRouteEntry e = {};
        e.assetId = AssetFind("Memo");
        e.userId = UserFind("Eve Engineer");
        e.goalId = INVALID_ID;
        e.componentId = eve;
        e.hops = hops;
        NetworkRouteListAppend(lan, &e);
    };
    addRoute();
    ASSERT_TRUE(RouteFindProtectingPair(AssetFind("Memo"), UserFind("Eve Engineer"), &caA, &caB));
    EXPECT_EQ(caA, one);
    EXPECT_EQ(caB, two);
    configChangeCount++;
    FireTrigger(0);
    EXPECT_TRUE(IDSetIsMember(ComputerVPNBlock(one)->VPNRootList, far));
    // The action's re-evaluation made the route lists again.
    NetworkRouteListClear(lan);
    addRoute();
    FireTrigger(1);
    EXPECT_EQ(ComputerVPNBlock(mo)->VPNMyCA, one);
    EXPECT_TRUE(IDSetIsMember(ComputerVPNBlock(mo)->VPNRootList, one));
    NetworkRouteListClear(lan);
}

}  // namespace
