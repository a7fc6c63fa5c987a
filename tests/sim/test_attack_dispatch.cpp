// The dispatcher: the kinds, the motive order, the walk over the assets,
// dry runs, and the temporary rights of an insider.
#include <gtest/gtest.h>

#include <string>

#include "office/characters.h"
#include "sim/attack_support.h"

namespace {

using attacktest::AttackTest;
using objtest::Count;

// Two assets on one component of the main zone that an insider may read
// there ("Public" has the rights and the component has no local
// authentication); the insider values the plans more.
class AttackDispatch : public AttackTest {
protected:
    void SetUp() override
    {
        AttackTest::SetUp();
        insider = Insider("Ivan Inside");
        server = Machine("Server");
        // The two numbers are the cost and then the motive. Later tests rely on them: plans costs
        // 30 and is tried at level 70, memo costs 20 at level 40.
        memo = Target("Memo", server, insider, RIGHTS_READ, 20, 40);
        plans = Target("Plans", server, insider, RIGHTS_READ, 30, 70);
        AttackOrderAssets();
    }
    int insider = -1, server = -1, memo = -1, plans = -1;
};

TEST_F(AttackDispatch, TheInsiderStandsInTheMainZone)
{
    // The local-access tests below depend on this placement, so a wrong starting position shows up
    // here and not as a puzzling missing success.
    const float *p = U(insider)->character->position;
    ASSERT_EQ(ZoneAtPosition(p[0], p[1], p[2]), ZoneGetById(zone));
}

TEST_F(AttackDispatch, KindsWithoutARoutineChangeNothing)
{
    // The asset's attack table is indexed by kind, so values such as -1 and 99 have to be turned
    // away before any table is touched.
    for (int kind : {-1, 0, 3, 4, 5, 6, 22, 99}) {
        SCOPED_TRACE(kind);
        StartLog();
        EXPECT_EQ(RunAttack(kind, 90), 0);
        std::string log = StopLog();
        EXPECT_EQ(Count(log, "<assetAttacked>"), 0);
        EXPECT_DOUBLE_EQ(EconomyState.cash, 10000);
        EXPECT_FALSE(attackInProgress);
    }
}

TEST_F(AttackDispatch, TiesInTheMotiveOrderKeepTheOrderOfTheLiveIds)
{
    // Neither asset tempts the Attacker yet: the live ids' order.
    ASSERT_EQ(AttackOrderCount(), 2);
    EXPECT_EQ(AttackOrderGet(0), memo);
    EXPECT_EQ(AttackOrderGet(1), plans);
    // Ties keep the order of the live ids, however often the order is built.
    int third = Target("Third", server, insider, RIGHTS_READ, 1, 70);
    AssetAddCostEntry(A(memo), "Attacker", COST_ENTRY_USER, RIGHTS_READ, 1, 70);
    AssetAddCostEntry(A(plans), "Attacker", COST_ENTRY_USER, RIGHTS_READ, 1, 70);
    AssetAddCostEntry(A(third), "Attacker", COST_ENTRY_USER, RIGHTS_READ, 1, 70);
    for (int id : {memo, plans, third})
        AssetResolveCostEntries(A(id));
    // Sorting again from an order that is already built must not swap equal entries, which one
    // round alone might not reveal.
    for (int round = 0; round < 3; round++) {
        AttackOrderAssets();
        EXPECT_EQ(AttackOrderGet(0), memo);
        EXPECT_EQ(AttackOrderGet(1), plans);
        EXPECT_EQ(AttackOrderGet(2), third);
    }
}

TEST_F(AttackDispatch, TheAttackerMotiveDecidesTheOrder)
{
    // Memo would come first on a tie as well, because it has the earlier live id. The signs of
    // AssetCompareMotive below are what prove that the motive of 90 counts; a negative result puts
    // the first argument ahead.
    AssetAddCostEntry(A(memo), "Attacker", COST_ENTRY_USER, RIGHTS_WRITE, 1, 90);
    AssetResolveCostEntries(A(memo));
    AttackOrderAssets();
    EXPECT_EQ(AttackOrderGet(0), memo);
    EXPECT_LT(AssetCompareMotive(memo, plans), 0);
    EXPECT_GT(AssetCompareMotive(plans, memo), 0);
}

TEST_F(AttackDispatch, FirstSuccessStopsTheWalkAndNoStrengthWalksAll)
{
    // Insider values: plans 70, memo 40; the attacker's motives are equal,
    // so the order follows the live ids.
    AssetAddCostEntry(A(plans), "Attacker", COST_ENTRY_USER, RIGHTS_READ, 1, 80);
    AssetResolveCostEntries(A(plans));
    // The Attacker's motive of 80 now moves plans ahead of memo, so the first success falls on
    // plans and the walk ends before memo.
    AttackOrderAssets();
    StartLog();
    RunAttack(17, ATTACK_FIRST_SUCCESS);
    std::string log = StopLog();
    EXPECT_EQ(Count(log, "<assetAttacked>"), 1) << log;
    EXPECT_EQ(Bookings(plans, 17), 1);
    EXPECT_EQ(Bookings(memo, 17), 0);

    StartLog();
    // This strength keeps the walk going after a success, so plans is booked a second time and
    // memo for the first.
    RunAttack(17, ATTACK_NO_STRENGTH);
    log = StopLog();
    EXPECT_EQ(Count(log, "<assetAttacked>"), 2);
    EXPECT_LT(log.find("<name>Plans</name>"), log.find("<name>Memo</name>"));
    // A local-access success is booked once: no island hop books it again.
    EXPECT_EQ(Bookings(plans, 17), 2);
    EXPECT_EQ(Bookings(memo, 17), 1);
    EXPECT_EQ(A(memo)->attackTable[ATTACK_ROW_LOWEST][17], 40);
    // Plans was booked in both runs at 30 each and memo once at 20, which leaves 9920.
    EXPECT_DOUBLE_EQ(EconomyState.cash, 10000 - 30 - 30 - 20);
    EXPECT_FALSE(attackInProgress);
}

TEST_F(AttackDispatch, TheWalkStopsOnceTheGameIsLost)
{
    // The previous test shows that this strength reaches both assets; here the first booking ends
    // the game and the second asset is left alone.
    endOnCompromise = true;
    StartLog();
    RunAttack(17, ATTACK_NO_STRENGTH);
    std::string log = StopLog();
    EXPECT_TRUE(gameOver);
    EXPECT_EQ(Count(log, "<assetAttacked>"), 1) << log;
}

TEST_F(AttackDispatch, RemovedAndNewAssetsRebuildTheOrder)
{
    AssetDelete(plans);
    // One asset goes and one comes, so the number of assets is 2 as before and comparing counts
    // would not reveal the change. The test does not call AttackOrderAssets, leaving the rebuild
    // to RunAttack.
    int fresh = Target("Fresh", server, insider, RIGHTS_READ, 5, 60);
    StartLog();
    RunAttack(17, ATTACK_NO_STRENGTH);
    std::string log = StopLog();
    EXPECT_EQ(Count(log, "<assetAttacked>"), 2) << log;
    EXPECT_EQ(Bookings(fresh, 17), 1);
    EXPECT_EQ(AttackOrderCount(), 2);
}

TEST_F(AttackDispatch, UnplacedAssetsAndAssetsWithoutUtilityAreNeverAttacked)
{
    // Each asset covers one case: memo is no longer on any computer, while plans stays on a server
    // that is switched off.
    ComputerRemoveAsset(C(server), memo, "PLAYER");
    C(server)->state = COMPUTER_STATE_OFF;
    StartLog();
    RunAttack(17, ATTACK_NO_STRENGTH);
    std::string log = StopLog();
    EXPECT_EQ(Count(log, "<assetAttacked>"), 0);
}

TEST_F(AttackDispatch, ADryRunReportsTheModeAndBooksNothing)
{
    for (int kind = 0; kind < ATTACK_KIND_COUNT; kind++) {
        SCOPED_TRACE(kind);
        // The shape has to match attackTable, since the copy and the later comparison both take
        // their length from this array.
        int before[5][ATTACK_KIND_COUNT];
        memcpy(before, A(plans)->attackTable, sizeof before);
        // A search may lend an insider rights while it tries him, so the user's actual and
        // effective masks and the mask of Public are noted here and must be back afterwards,
        // whether the try succeeds or not.
        int rights = RightsGetUserMask(A(plans)->ActualAccessList, insider);
        int effective = RightsGetUserMask(A(plans)->rights, insider);
        int publicRights = RightsGetGroupMask(A(plans)->ActualAccessList, GroupFind("Public"));
        uint64_t reasons = 0;
        int level = 0, mode = 0, user = -1, cost = 0;
        StartLog();
        bool ok = AttackTryAsset(A(plans), kind, ATTACK_NO_STRENGTH, 0, false, &reasons, &level, &mode, &user, &cost);
        std::string log = StopLog();
        // Only kind 17 has a fixed outcome here, with the level of 70 and the cost of 30 that
        // plans got in SetUp. The other kinds are held just to leaving no trace.
        if (kind == 17) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(mode, 1);
            EXPECT_EQ(user, insider);
            EXPECT_EQ(level, 70);
            EXPECT_EQ(cost, 30);
        }
        EXPECT_EQ(Count(log, "<assetAttacked>"), 0);
        EXPECT_DOUBLE_EQ(EconomyState.cash, 10000);
        EXPECT_EQ(memcmp(before, A(plans)->attackTable, sizeof before), 0);
        EXPECT_EQ(RightsGetUserMask(A(plans)->ActualAccessList, insider), rights);
        EXPECT_EQ(RightsGetUserMask(A(plans)->rights, insider), effective);
        EXPECT_EQ(RightsGetGroupMask(A(plans)->ActualAccessList, GroupFind("Public")), publicRights);
        EXPECT_EQ(AttackCount, 0);
    }
}

TEST_F(AttackDispatch, TheTemporaryReadRightLeavesTheUsersOwnEntry)
{
    // Giving the insider an entry of his own first matters: an undo that simply deleted his entry
    // would lose this write right, and the masks noted next would no longer match.
    AssetSetActualUserRights(A(plans), insider, RIGHTS_WRITE);
    int actual = RightsGetUserMask(A(plans)->ActualAccessList, insider);
    int effective = RightsGetUserMask(A(plans)->rights, insider);
    // A subverted CA of the organisation asks for the temporary right.
    uint64_t reasons = 0x10000000;
    int level = 0, user = -1, cost = 0;
    // The reasons word is read as well as written, so it is filled before the call. Whether the
    // search succeeds is not checked, since the rights must be restored either way.
    AttackSearchUsers(A(plans), 17, ATTACK_NO_STRENGTH, 1, false, &reasons, &level, &user, &cost);
    EXPECT_EQ(RightsGetUserMask(A(plans)->ActualAccessList, insider), actual);
    EXPECT_EQ(RightsGetUserMask(A(plans)->rights, insider), effective);
}

}  // namespace
