// The avenues that try an asset somewhere else for a moment (on each CA, on
// the e-mail's endpoints) move it back and count no change of the model; a
// dry run books nothing.  After a denial-of-service recovery the next
// re-evaluation checks the goals again.
#include <gtest/gtest.h>

#include "later_support.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/pki.h"
#include "screens/screens.h"
#include "base/game_flags.h"

namespace {

using latertest::LaterAvenues;
using latertest::ProductOfType;

class DryRuns : public LaterAvenues {
protected:
    void SetUp() override
    {
        LaterAvenues::SetUp();
        ann = Insider("Ann");
        bob = Insider("Bob");
        deskA = Server("DeskA", ann);
        deskB = Server("DeskB", bob);
        mail = Target("Memo", deskA, ann, 3, 500, 90);
        send = Goal("Send Memo", {mail}, {ann});
        AssetGoalSetAccessMode(G(send), mail, 3, false);
        AssetGoalAddFiltered(G(send), mail, EMAIL_SERVER_TYPE);
        receive = Goal("Read Memo", {mail}, {bob});
        AssetGoalAddFiltered(G(receive), mail, EMAIL_SERVER_TYPE);
        G(send)->PKIProtected = 1;
        G(send)->encrypted = G(receive)->encrypted = 1;
        key = NewAsset("internal key asset");
        A(key)->placed = 0;
        A(key)->computerId = INVALID_ID;
    }
    // A certification authority on the LAN.
    int CA(const char *name)
    {
        SoftwareDefinition definition = {};
        definition.name = "Dry run CA";
        definition.SoftwareType = CA_SOFTWARE_TYPE;
        definition.osMask = 0x7ffff;
        int product = SoftwareFind(definition.name);
        if (product < 0) {
            EXPECT_TRUE(SoftwareAdd(&definition));
            product = softwareCount - 1;
        }
        int id = Server(name);
        ComputerAddSoftware(C(id), product);
        return id;
    }
    void ExpectMailAtHome()
    {
        EXPECT_EQ(A(mail)->computerId, deskA);
        EXPECT_TRUE(IDSetIsMember(C(deskA)->assets, mail));
        EXPECT_EQ(A(mail)->moveInProgress, 0);
        for (int id : {deskB})
            EXPECT_FALSE(IDSetIsMember(C(id)->assets, mail));
    }
    int ann = -1, bob = -1, deskA = -1, deskB = -1, mail = -1, send = -1, receive = -1, key = -1;
};

TEST_F(DryRuns, TheCaAvenueMovesTheAssetBackAndCountsNoChange)
{
    int ca = CA("Corp CA");
    Internet();
    AttackExposureRefresh();
    for (bool record : {false, true}) {
        uint64_t counter = Enterprise.changeCounter;
        uint64_t reasons = 0;
        AttackViaCA(A(mail), ATTACK_MODE_READ, 600, U(attacker), record, &reasons);
        EXPECT_EQ(Enterprise.changeCounter, counter) << record;
        ExpectMailAtHome();
        EXPECT_FALSE(IDSetIsMember(C(ca)->assets, mail));
    }
}

TEST_F(DryRuns, TheKeyAvenuesEndpointsMoveTheEmailBackAndCountNoChange)
{
    // Without the Internet the key is out of reach: the endpoints are tried.
    for (bool record : {false, true}) {
        for (int mode : {ATTACK_MODE_READ, ATTACK_MODE_MODIFY}) {
            uint64_t counter = Enterprise.changeCounter;
            uint64_t reasons = 0;
            EXPECT_FALSE(AttackKeys(A(mail), mode, 600, U(attacker), record, &reasons, 9));
            EXPECT_EQ(Enterprise.changeCounter, counter) << record << " " << mode;
            ExpectMailAtHome();
        }
    }
}

TEST_F(DryRuns, AKeyReachedInADryRunBooksNothing)
{
    Internet();
    AttackExposureRefresh();
    uint64_t counter = Enterprise.changeCounter;
    uint64_t reasons = 0;
    ASSERT_TRUE(AttackKeys(A(mail), ATTACK_MODE_READ, 600, U(attacker), false, &reasons, 19));
    EXPECT_EQ(Enterprise.changeCounter, counter);
    EXPECT_EQ(Bookings(mail, 19), 0);
    ExpectMailAtHome();
    // The same attack for real books once and counts its change.
    reasons = 0;
    ASSERT_TRUE(AttackKeys(A(mail), ATTACK_MODE_READ, 600, U(attacker), true, &reasons, 19));
    EXPECT_EQ(Bookings(mail, 19), 1);
    EXPECT_GT(Enterprise.changeCounter, counter);
}

TEST_F(DryRuns, AfterADosRecoveryTheNextReevaluationChecksTheGoals)
{
    int server = Server("Server1", ann);
    ComputerAddSoftware(C(server), ProductOfType(server, 0));
    int plans = Target("Plans", server, ann, 2, 500, 90);
    A(plans)->dosMotive = 80;
    Internet();
    ASSERT_TRUE(AttackDoS(A(plans), ATTACK_NO_STRENGTH, true));
    Cut();
    bool paused = gamePaused;
    gamePaused = false;
    int screen = currentScreen;
    currentScreen = 2;
    ClockSetFakeWallClock(1000);
    // This pass checks the goals and then brings the server back.
    RecordedCallsClear();
    EnterpriseUpdate(1, 0, 0, 0, 0);
    EXPECT_EQ(RecordedCallCount("CheckUserGoals(0)"), 1);
    EXPECT_EQ(C(server)->availability, 100);
    // The next one, within ten seconds and with no other change, checks
    // the goals against the server that is back.
    ClockSetFakeWallClock(1002);
    RecordedCallsClear();
    EnterpriseUpdate(1, 0, 0, 0, 0);
    EXPECT_EQ(RecordedCallCount("CheckUserGoals(0)"), 1);
    // And then the model stands: no check until something changes.
    RecordedCallsClear();
    EnterpriseUpdate(1, 0, 0, 0, 0);
    EXPECT_EQ(RecordedCallCount("CheckUserGoals(0)"), 0);
    ClockSetFakeWallClock(-1);
    currentScreen = screen;
    gamePaused = paused;
}

}  // namespace
