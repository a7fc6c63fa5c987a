// E-mail goals: which goal sends and which receives, the receiver's
// profile, the sender's failure, and the protection of the e-mail.
#include <gtest/gtest.h>

#include "goals_support.h"
#include "model/group.h"
#include "model/pki_records.h"
#include "model/rights.h"
#include "model/software.h"
#include "sim/goal_workstations.h"
#include "sim/email_goal_kinds.h"
#include "sim/email_goal_profiles.h"
#include "sim/email_goals.h"

using goaltest::GoalsTest;

namespace {

class EmailGoalsTest : public GoalsTest {
protected:
    int ann = -1, bob = -1, mail = -1, send = -1, receive = -1, deskA = -1, deskB = -1;
    void SetUp() override
    {
        GoalsTest::SetUp();
        ann = Worker("Ann");
        bob = Worker("Bob");
        deskA = Desk("DeskA", ann, true);
        deskB = Desk("DeskB", bob, true);
        mail = PlacedAsset("Memo", deskA);
        send = Goal("Send Memo", {mail}, {ann});
        AssetGoalSetAccessMode(G(send), mail, 3, false);
        AssetGoalAddFiltered(G(send), mail, EMAIL_SERVER_TYPE);
        receive = Goal("Read Memo", {mail}, {bob});
        AssetGoalAddFiltered(G(receive), mail, EMAIL_SERVER_TYPE);
    }
};

}  // namespace

TEST_F(EmailGoalsTest, SendingAndReceivingGoals)
{
    EXPECT_EQ(AssetGoalSentEmail(G(send)), mail);
    EXPECT_EQ(AssetGoalReceivedEmail(G(send)), INVALID_ID);
    EXPECT_EQ(AssetGoalReceivedEmail(G(receive)), mail);
    EXPECT_EQ(AssetGoalSentEmail(G(receive)), INVALID_ID);
    EXPECT_EQ(AssetGoalFindReceiver(G(send)), G(receive));
    EXPECT_EQ(AssetGoalFindSender(G(receive)), G(send));
    EXPECT_TRUE(AssetIsEmail(A(mail)));
    EXPECT_EQ(AssetSendGoal(mail), send);
    EXPECT_EQ(AssetReceiveGoal(mail), receive);
    EXPECT_TRUE(AssetIsSentByUser(mail, ann));
    EXPECT_FALSE(AssetIsSentByUser(mail, bob));
    int other = PlacedAsset("Other", deskA);
    EXPECT_FALSE(AssetIsEmail(A(other)));
}

// The receiver's profile: validating the signature and accepting a
// self-signed one need training above 69.
TEST_F(EmailGoalsTest, ReceiverProfileNeedsTraining)
{
    struct Case {
        int training;
        bool sign, selfOK;
        bool isProtected, isSigned, selfSigned;
    } cases[] = {
        {69, true, false, false, false, false},
        {70, true, false, true, true, false},
        {70, false, true, true, false, true},
        {69, false, true, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.training);
        PKIApp *profile = ComputerGetEmailProfile(deskB, bob, true);
        ASSERT_NE(profile, nullptr);
        profile->myCA = deskA;
        if (!profile->signGoals)
            profile->signGoals = IDSetCreate(1);
        if (!profile->selfOKGoals)
            profile->selfOKGoals = IDSetCreate(1);
        IDSetClear(profile->signGoals);
        IDSetClear(profile->selfOKGoals);
        if (c.sign)
            IDSetAdd(profile->signGoals, receive);
        if (c.selfOK)
            IDSetAdd(profile->selfOKGoals, receive);
        U(bob)->InitialTraining = c.training;
        EmailGoalReset(G(receive));
        G(receive)->selfSignedAccepted = 0;
        EmailGoalApplyReceiverProfile(G(receive), deskB, bob);
        EXPECT_EQ(G(receive)->PKIProtected != 0, c.isProtected);
        EXPECT_EQ(G(receive)->signedEmail != 0, c.isSigned);
        EXPECT_EQ(G(receive)->selfSignedAccepted != 0, c.selfSigned);
        EXPECT_EQ(G(receive)->EmailWorkstation, deskB);
    }
}

// A receiver whose sender failed complains about him; the answer is no.
TEST_F(EmailGoalsTest, ReceiverOfAFailedSender)
{
    EXPECT_TRUE(EmailReceiveCheck(G(receive), U(bob), nullptr));
    IDSetAdd(U(ann)->failedGoals, send);
    EXPECT_FALSE(EmailReceiveCheck(G(receive), U(bob), nullptr));
    EXPECT_STREQ(U(bob)->complaint, "Ann can't send the email.");
    // A goal without a sender has nothing to check.
    EXPECT_TRUE(EmailReceiveCheck(G(send), U(ann), nullptr));
}

// Only reads and modifies are asked of an e-mail: any other mode answers
// "not protected" without stopping the game.
TEST_F(EmailGoalsTest, ProtectionTest)
{
    G(send)->PKIProtected = 1;
    G(send)->encrypted = 1;
    struct Case {
        const char *what;
        int mode, level;
        bool moving, encrypted;
        bool isProtected;
        uint32_t high;
    } cases[] = {
        {"a read below the chain's strength", 1, 600, false, true, true, 0},
        {"a read at the chain's strength", 1, 700, false, true, true, 0},
        {"a read above it", 1, 701, false, true, false, 0x1},
        {"a read of an unencrypted e-mail", 1, 10, false, false, false, 0x4},
        {"an e-mail on the move", 1, 10, true, true, false, 0},
        {"mode 0", 0, 10, false, true, false, 0},
        {"mixed mode 3", 3, 10, false, true, false, 0},
        {"spoofed view 16", 16, 10, false, true, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        G(send)->locked = G(receive)->locked = 0;
        G(send)->encrypted = c.encrypted ? 1 : 0;
        A(mail)->moveInProgress = c.moving ? 1 : 0;
        uint32_t reasons[2] = {0, 0};
        EXPECT_EQ(EmailProtectionTest(A(mail), c.mode, c.level, false, ann, reasons), c.isProtected);
        EXPECT_EQ(reasons[1], c.high);
        EXPECT_EQ(G(send)->locked != 0, c.isProtected);
        EXPECT_EQ(G(receive)->locked != 0, c.isProtected);
    }
    A(mail)->moveInProgress = 0;
    EXPECT_FALSE(EmailProtectionTest(nullptr, 1, 10, false, ann, nullptr));
}

TEST_F(EmailGoalsTest, GoalProtectionStrength)
{
    EXPECT_EQ(EmailGoalProtection(G(send), 1), 0);
    G(send)->PKIProtected = 1;
    EXPECT_EQ(EmailGoalProtection(G(send), 2), 700);
    EXPECT_EQ(EmailGoalProtection(G(receive), 2), 700);
    EXPECT_EQ(EmailGoalProtection(G(receive), 1), 0);   // a read needs encryption
    G(send)->encrypted = 1;
    EXPECT_EQ(EmailGoalProtection(G(receive), 1), 700);
    EXPECT_EQ(EmailGoalProtection(nullptr, 1), 0);
}

// The sender's workstation tries the e-mail from its server's proxy: the
// e-mail is moved there for the search and back, leaving its access lists,
// its place and the change counter as they were.
TEST_F(EmailGoalsTest, TrialMoveToTheProxyLeavesNoTrace)
{
    int mailType = EMAIL_SERVER_TYPE;
    int mailSoftware = INVALID_ID;
    for (int id = 0; id < softwareCount && mailSoftware == INVALID_ID; id++)
        if (SoftwareGetById(id)->SoftwareType == mailType)
            mailSoftware = id;
    ASSERT_NE(mailSoftware, INVALID_ID);
    int server = Desk("Mail", -1, false);
    int proxy = Desk("Proxy", -1, false);
    Unwire(server);   // the desk reaches the e-mail only through the proxy
    IDSetAdd(C(server)->software, mailSoftware);   // the OS check aside
    IDSetAdd(C(proxy)->software, mailSoftware);
    PKIApp *app = ServerPKIAppGet(proxy, mailType, true);
    ASSERT_NE(app, nullptr);
    app->proxyFor = server;
    app->proxyReached = 1;
    ComputerMoveAsset(C(deskA), mail, C(server), "SCENARIO_FILE");
    int publicId = GroupFind("Public");
    RightsSetGroup(A(mail)->ActualAccessList, publicId, 1);
    int actual = RightsGetGroupMask(A(mail)->ActualAccessList, publicId);
    uint64_t counter = Enterprise.changeCounter;
    int searches = GoalRouteSearchCount();
    IDSet *candidates = IDSetCreate(1);
    IDSetAdd(candidates, deskA);
    IDSet *proxies = IDSetCreate(1);
    IDSet *reachable = GoalWorkstationRoutes(true, proxies, U(ann), candidates, G(send), true);
    // The search from the server finds nothing; the trial from the proxy does.
    EXPECT_TRUE(IDSetIsMember(reachable, deskA));
    EXPECT_TRUE(IDSetIsMember(proxies, deskA));
    EXPECT_EQ(GoalRouteSearchCount(), searches + 2);
    EXPECT_EQ(A(mail)->computerId, server);
    EXPECT_EQ(A(mail)->moveInProgress, 0);
    EXPECT_EQ(RightsGetGroupMask(A(mail)->ActualAccessList, publicId), actual);
    EXPECT_EQ(Enterprise.changeCounter, counter);
    IDSetDestroy(candidates);
    IDSetDestroy(proxies);
    IDSetDestroy(reachable);
}
