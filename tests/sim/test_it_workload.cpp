// The IT workload against the IT staff: restored availability, the
// understaffed notice, the loss of the busy components, and base
// protection totals that do not drift.
#include <gtest/gtest.h>

#include "model/objects_support.h"
#include "model/policy.h"
#include "sim/economy.h"
#include "sim/it_workload.h"

namespace {

class ITWorkloadTest : public objtest::ObjectsTest {
protected:
    int zone = -1;
    void SetUp() override
    {
        ObjectsTest::SetUp();
        zone = NewZone("Main", 0, 0, 20, 20);
        gamePaused = false;
    }
    void TearDown() override
    {
        gamePaused = true;
        ObjectsTest::TearDown();
    }
    int Busy(const char *name, int workload, int availability)
    {
        int id = NewComputer(name);
        C(id)->zone = zone;
        C(id)->workload = workload;
        C(id)->availability = availability;
        C(id)->maxAvailability = 100;
        return id;
    }
    void Tech(int productivity)
    {
        int id = NewUser("Tech", USERJOB_TECH);
        U(id)->Productivity = productivity;
    }
    // One pass after the game time of one periodic re-evaluation.
    static void Pass()
    {
        GameClock.elapsedSeconds += IT_OVERWORK_SECONDS;
        ITWorkloadUpdate();
    }
};

}  // namespace

TEST_F(ITWorkloadTest, BelowOneHundredPointsRestoresAvailability)
{
    int a = Busy("A", 60, 30);
    int b = Busy("B", 39, 0);
    Tech(10);
    Pass();
    EXPECT_EQ(ITWorkload, 99);
    EXPECT_EQ(ITStaffStrength, 11);
    EXPECT_EQ(C(a)->availability, 100);
    EXPECT_EQ(C(b)->availability, 100);
    EXPECT_EQ(ITUnderstaffedNotices(), 0);
}

TEST_F(ITWorkloadTest, WorkloadTable)
{
    struct Case {
        int points, expected;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {99, 99}, {100, 100}, {250, 100}};
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        Busy("A", c.points, 100);
        Tech(100);
        Pass();
        EXPECT_EQ(ITWorkload, c.expected) << c.points;
    }
}

// 100 points with a strength of 59: the notice once per game day, and 20
// points per pass of play from every component whose workload is above 10.
TEST_F(ITWorkloadTest, UnderstaffedLosesAvailabilityWithGameTime)
{
    int busy = Busy("Busy", 90, 100);
    int quiet = Busy("Quiet", 10, 100);
    Tech(58);
    ITWorkloadUpdate();   // the first pass only marks the game time
    EXPECT_EQ(C(busy)->availability, 100);
    Pass();
    EXPECT_EQ(ITStaffStrength, 59);
    EXPECT_EQ(ITWorkload, 100);
    EXPECT_EQ(C(busy)->availability, 80);
    EXPECT_EQ(C(quiet)->availability, 100);
    EXPECT_EQ(ITUnderstaffedNotices(), 1);
    Pass();
    EXPECT_EQ(C(busy)->availability, 60);
    EXPECT_EQ(ITUnderstaffedNotices(), 1);   // the same day
    // A forced pass without game time takes nothing.
    ITWorkloadUpdate();
    EXPECT_EQ(C(busy)->availability, 60);
    // Half the time, half the loss.
    GameClock.elapsedSeconds += IT_OVERWORK_SECONDS / 2;
    ITWorkloadUpdate();
    EXPECT_EQ(C(busy)->availability, 50);
    // Paused: no loss.
    gamePaused = true;
    Pass();
    EXPECT_EQ(C(busy)->availability, 50);
    gamePaused = false;
    // Never below 0; the next day brings the notice again.
    GameClock.dayCount++;
    for (int i = 0; i < 5; i++)
        Pass();
    EXPECT_EQ(C(busy)->availability, 0);
    EXPECT_EQ(ITUnderstaffedNotices(), 2);
}

// With sufficient staff the running game gives availability back, up to
// 100.
TEST_F(ITWorkloadTest, SufficientStaffRestores)
{
    int busy = Busy("Busy", 150, 20);
    Tech(59);
    Pass();
    EXPECT_EQ(ITStaffStrength, 60);
    EXPECT_EQ(C(busy)->availability, 100);
    EXPECT_EQ(ITUnderstaffedNotices(), 0);
}

// The base totals are made afresh each pass: settings added on top do not
// pile up over repeated re-evaluations.
TEST_F(ITWorkloadTest, ProtectionTotalsDoNotDrift)
{
    int id = Busy("A", 1, 100);
    int net = NewNetwork("LAN");
    NetworkAddComputer(N(net), id);
    int setting = PolicyFind("PasswordLength:Long");
    ASSERT_GE(setting, 0);
    IDSetAdd(C(id)->settings, setting);
    ITWorkloadUpdate();
    ProtectionRecomputeAll();
    int first[PROTECTION_COUNT], firstNet[PROTECTION_COUNT];
    for (int i = 0; i < PROTECTION_COUNT; i++) {
        first[i] = C(id)->protection[i];
        firstNet[i] = N(net)->protection[i];
    }
    for (int pass = 0; pass < 3; pass++) {
        ITWorkloadUpdate();
        ProtectionRecomputeAll();
    }
    for (int i = 0; i < PROTECTION_COUNT; i++) {
        EXPECT_EQ(C(id)->protection[i], first[i]) << i;
        EXPECT_EQ(N(net)->protection[i], firstNet[i]) << i;
    }
}
