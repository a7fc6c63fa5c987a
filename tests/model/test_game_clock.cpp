// The game clock, the gating of the re-evaluation pass and the start of
// the simulation.
#include <gtest/gtest.h>

#include <string>

#include "base/dsheap.h"
#include "base/timer.h"
#include "model/game_clock.h"
#include "model/user.h"
#include "model_support.h"
#include "screens/screens.h"
#include "base/game_flags.h"
#include "base/java_bridge.h"
#include "sim/economy.h"

// When true, each recorded goal check reports something new. TearDown clears it, since it would
// otherwise carry over into later tests.
extern bool checkUserGoalsLeastResult;

using modeltest::ModelTest;

namespace {

// A clock face to start from, on a twelve-hour dial: 12 with isAM true is midnight and 12 with
// isAM false is noon.
struct ClockStart {
    int month, day, hour, minute;
    bool isAM;
    float second;
};

// Runs the clock on made-up time: a frame lasts 1000 ms and the wall clock stands at 1000 s until
// a test changes them. The globals set here are the conditions under which ClockAdvance moves.
class ClockTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        GameClockReset();
        gamePaused = false;
        currentScreen = 2;
        modalDialogOpen = false;
        gameOver = false;
        ClockSetFixedFrameTime(1000);
        ClockSetFakeWallClock(1000);
    }
    // These globals outlive the test, so the fixed times are switched off with -1 and the game is
    // paused again before the base class takes the model down.
    void TearDown() override
    {
        ClockSetFixedFrameTime(-1);
        ClockSetFakeWallClock(-1);
        gamePaused = true;
        checkUserGoalsLeastResult = false;
        ModelTest::TearDown();
    }
    // The reset comes first because it clears the elapsed and day counters; the face and speed are
    // written over it. Running it before each table row keeps the rows independent.
    static void Start(const ClockStart &s, int speed)
    {
        GameClockReset();
        GameClock.month = s.month;
        GameClock.day = s.day;
        GameClock.hour = s.hour;
        GameClock.minute = s.minute;
        GameClock.isAM = s.isAM;
        GameClock.second = s.second;
        GameClock.timeCompression = speed;
    }
    // Matches the recorded text including the argument, so the two goal passes CheckUserGoals(0)
    // and CheckUserGoals(1) are counted apart.
    static int Count(const char *name) { return RecordedCallCount(name); }
};

}  // namespace

TEST_F(ClockTest, AdvanceTable)
{
    struct Case {
        const char *what;
        ClockStart start;
        int speed, frameMs, passes;
        int month, day, hour, minute;
        bool isAM;
        int dayCount, elapsedMinutes;
        bool minutePassed;
    };
    // One second of frame time is 288 game seconds at speed 1 and 36864 s, or 614 min 24 s, at
    // speed 128. Speed 7 gives 2016 s, so 9:45 plus 33 whole minutes is 10:18. Over 72 passes the
    // 24 s remainders add up to 28 more minutes: 44236 minutes is 30 days, 17 h 16 min, which
    // turns midnight on March 10 into 5:16 PM on April 9.
    const Case cases[] = {
        {"1000 ms at speed 1 is 288 s", {3, 10, 9, 0, true, 0}, 1, 1000, 1, 3, 10, 9, 4, true, 0, 4, true},
        {"a short frame passes no minute", {3, 10, 9, 0, true, 0}, 1, 100, 1, 3, 10, 9, 0, true, 0, 0, false},
        {"speed 128 carries 614 minutes into ten hours", {3, 10, 9, 0, true, 0}, 128, 1000, 1, 3, 10, 7, 14, false, 0, 614, true},
        {"minutes past the hour carry over", {3, 10, 9, 45, true, 0}, 7, 1000, 1, 3, 10, 10, 18, true, 0, 33, true},
        {"speed 128 over midnight is one new day", {3, 10, 11, 30, false, 0}, 128, 1000, 1, 3, 11, 9, 44, true, 1, 614, true},
        {"speed 128 over noon is no new day", {3, 10, 11, 30, true, 0}, 128, 1000, 1, 3, 10, 9, 44, false, 0, 614, true},
        {"Dec 31 at speed 128 rolls the year", {12, 31, 8, 0, false, 0}, 128, 1000, 1, 1, 1, 6, 14, true, 1, 614, true},
        {"72 passes at speed 128 keep the face with the elapsed time", {3, 10, 12, 0, true, 0}, 128, 1000, 72,
         4, 9, 5, 16, false, 30, 72 * 614 + 28, true},
        {"11 PM to 12 AM is a new day", {3, 10, 11, 59, false, 0}, 1, 1000, 1, 3, 11, 12, 3, true, 1, 4, true},
        {"11 AM to 12 PM is no new day", {3, 10, 11, 59, true, 0}, 1, 1000, 1, 3, 10, 12, 3, false, 0, 4, true},
        {"12 to 1 keeps AM", {3, 10, 12, 59, true, 0}, 1, 1000, 1, 3, 10, 1, 3, true, 0, 4, true},
        {"Dec 31 rolls to Jan 1", {12, 31, 11, 59, false, 0}, 1, 1000, 1, 1, 1, 12, 3, true, 1, 4, true},
        {"Feb 28 rolls to Mar 1", {2, 28, 11, 59, false, 0}, 1, 1000, 1, 3, 1, 12, 3, true, 1, 4, true},
        {"a frame over 1000 ms counts 1000", {3, 10, 9, 0, true, 0}, 1, 5000, 1, 3, 10, 9, 4, true, 0, 4, true},
        {"five passes", {3, 10, 9, 0, true, 0}, 1, 1000, 5, 3, 10, 9, 24, true, 0, 24, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.start, c.speed);
        ClockSetFixedFrameTime(c.frameMs);
        for (int i = 0; i < c.passes; i++)
            ClockAdvance();
        EXPECT_EQ(GameClock.month, c.month);
        EXPECT_EQ(GameClock.day, c.day);
        EXPECT_EQ(GameClock.hour, c.hour);
        EXPECT_EQ(GameClock.minute, c.minute);
        EXPECT_EQ(GameClock.isAM != 0, c.isAM);
        EXPECT_EQ(GameClock.dayCount, c.dayCount);
        EXPECT_EQ(GameClock.elapsedMinutes, c.elapsedMinutes);
        // Elapsed time advances in whole minutes: the 288 s of the first row count as 240 here,
        // and the other 48 stay in GameClock.second.
        EXPECT_EQ(GameClock.elapsedSeconds, (uint32_t)c.elapsedMinutes * 60);
        EXPECT_EQ(GameClock.minutePassed != 0, c.minutePassed);
    }
}

TEST_F(ClockTest, SecondsAndDayFraction)
{
    Start({3, 10, 9, 0, true, 0}, 1);
    ClockAdvance();
    EXPECT_FLOAT_EQ(GameClock.second, 48.0f);   // 288 s = 4 min 48 s
    EXPECT_FLOAT_EQ(GameClock.secondOfDay, 9 * 3600 + 4 * 60 + 48);
    Start({3, 10, 3, 0, false, 0}, 128);
    ClockAdvance();
    EXPECT_FLOAT_EQ(GameClock.second, 24.0f);   // 36864 s = 614 min 24 s: 3 PM + 10 h 14 min
    EXPECT_FLOAT_EQ(GameClock.secondOfDay, 1 * 3600 + 14 * 60 + 24);
    EXPECT_FLOAT_EQ(GameClock.dayFraction, GameClock.secondOfDay / 86400.0f);
}

TEST_F(ClockTest, NothingMovesWhenTheClockStands)
{
    struct Case {
        const char *what;
        bool paused;
        int screen;
        bool dialog;
        bool moves;
    };
    // Screens 1 and 2 let time run, 3 and 6 stop it; a pause or an open dialog stops it on the
    // office view as well.
    const Case cases[] = {
        {"office view", false, 2, false, true}, {"briefing", false, 1, false, true},
        {"paused", true, 2, false, false},      {"network view", false, 3, false, false},
        {"user screen", false, 6, false, false}, {"dialog open", false, 2, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Start({5, 5, 5, 5, true, 30}, 64);
        // Set beforehand so that a standing clock has to clear the flag, rather than merely leave
        // it alone.
        GameClock.minutePassed = 1;
        gamePaused = c.paused;
        currentScreen = c.screen;
        modalDialogOpen = c.dialog;
        ClockAdvance();
        EXPECT_EQ(GameClock.elapsedMinutes > 0, c.moves);
        EXPECT_EQ(GameClock.minutePassed != 0, c.moves);
        if (!c.moves) {
            EXPECT_EQ(GameClock.minute, 5);
            EXPECT_FLOAT_EQ(GameClock.second, 30.0f);
        }
    }
    modalDialogOpen = false;
}

TEST_F(ClockTest, TimeElapsedSinceASnapshot)
{
    GameClockRecord snapshot = GameClock;
    snapshot.elapsedSeconds = 600;
    GameClock.elapsedSeconds = 600 + 2 * 86400 + 5 * 3600 + 7 * 60;
    // The result is a span and not a date: 191220 s splits into 2 days, 5 hours and 7 minutes, and
    // month and speed stay 0.
    GameClockRecord e = GameTimeElapsed(&snapshot);
    EXPECT_EQ(e.day, 2);
    EXPECT_EQ(e.hour, 5);
    EXPECT_EQ(e.minute, 7);
    EXPECT_EQ(e.second, 0.0f);
    EXPECT_EQ(e.elapsedSeconds, (uint32_t)(2 * 86400 + 5 * 3600 + 7 * 60));
    EXPECT_EQ(e.month, 0);
    EXPECT_EQ(e.timeCompression, 0);
}

TEST_F(ClockTest, UnforcedWithoutTheTimerRunsOnlyTheTriggerPass)
{
    // Without force and with no periodic update due, the fourth argument decides whether the
    // trigger pass runs; the second call differs in that alone.
    EnterpriseUpdate(0, 1, 1, 1, 1);
    EXPECT_EQ(std::string(RecordedCalls()).find("UpdateTriggers(1) ProductivityRateUpdate"), 0u);
    EXPECT_EQ(Count("UpdateTriggers(1)"), 1);
    EXPECT_EQ(Count("AccessMatrixBuild"), 0);
    EXPECT_EQ(Count("CheckUserGoals(0)"), 0);
    RecordedCallsClear();
    EnterpriseUpdate(0, 1, 1, 0, 1);
    EXPECT_EQ(Count("UpdateTriggers(1)"), 0);
    EXPECT_EQ(Count("AccessMatrixBuild"), 0);
}

TEST_F(ClockTest, ForcedRunsTheRebuildsAndBothGoalPassesOnce)
{
    EnterpriseUpdate(1, 0, 1, 0, 1);
    EXPECT_EQ(Count("AccessMatrixBuild"), 1);
    EXPECT_EQ(Count("ITWorkloadUpdate"), 1);
    EXPECT_EQ(Count("CheckUserGoals(0)"), 1);
    EXPECT_EQ(Count("CheckUserGoals(1)"), 1);
    EXPECT_EQ(Count("DoSRecoveryPass"), 1);
    EXPECT_EQ(Count("UsersCheckWorkplaces"), 1);
    std::string calls = RecordedCalls();
    // Goals are checked after the access matrix is rebuilt, so they see the current access rights.
    // The order of the first occurrences in the record shows it.
    EXPECT_LT(calls.find("AccessMatrixBuild"), calls.find("CheckUserGoals(0)"));
    EXPECT_LT(calls.find("CheckUserGoals(0)"), calls.find("CheckUserGoals(1)"));
}

TEST_F(ClockTest, PeriodicTickAsksForAFullPassOnce)
{
    // The tick does no work itself; it leaves a flag, and the next EnterpriseUpdate does the full
    // pass unforced and clears it.
    EnterpriseUpdateTimerTick(5, nullptr);
    EXPECT_EQ(periodicUpdateDue, 1);
    EnterpriseUpdate(0, 1, 1, 1, 1);
    EXPECT_EQ(Count("AccessMatrixBuild"), 1);
    EXPECT_EQ(Count("UpdateTriggers(1)"), 2);   // before and after the goal check
    EXPECT_EQ(periodicUpdateDue, 0);
}

TEST_F(ClockTest, RepeatWithinTenSecondsAndNoChangeRunsNoGoalCheck)
{
    Enterprise.changeCounter = 5;   // a loaded model has counted its changes
    EnterpriseUpdate(1, 0, 1, 0, 1);
    ASSERT_EQ(Count("CheckUserGoals(0)"), 1);
    // Two game hours pass; the wall clock moves 5 s.
    GameClock.elapsedSeconds += 2 * 3600;
    ClockSetFakeWallClock(1005);
    RecordedCallsClear();
    // The rebuild runs again, but the goal check needs a changed counter or more than ten real
    // seconds since the last one; 1005 less 1000 is 5.
    EnterpriseUpdate(1, 0, 1, 0, 1);
    EXPECT_EQ(Count("AccessMatrixBuild"), 1);
    EXPECT_EQ(Count("CheckUserGoals(0)"), 0);
    // The snapshot still moved: those hours are not counted later.
    EXPECT_EQ(clockAtGoalCheck.elapsedSeconds, GameClock.elapsedSeconds);

    // A model change brings the check back.
    Enterprise.changeCounter++;
    RecordedCallsClear();
    EnterpriseUpdate(1, 0, 1, 0, 1);
    EXPECT_EQ(Count("CheckUserGoals(0)"), 1);

    // So do more than 10 real seconds.
    ClockSetFakeWallClock(1016);
    // 1016 is 11 s after the check made at 1005, with no further model change.
    RecordedCallsClear();
    EnterpriseUpdate(1, 0, 1, 0, 1);
    EXPECT_EQ(Count("CheckUserGoals(0)"), 1);
}

TEST_F(ClockTest, GoalCheckOnlyOnTheOfficeBriefingAndUserScreens)
{
    currentScreen = 3;
    EnterpriseUpdate(1, 0, 1, 0, 1);
    EXPECT_EQ(Count("AccessMatrixBuild"), 1);
    EXPECT_EQ(Count("CheckUserGoals(0)"), 0);
    currentScreen = 6;
    EnterpriseUpdate(1, 0, 1, 0, 1);
    // Still one in total: the network view added none. The user screen runs the check although the
    // clock stands there.
    EXPECT_EQ(Count("CheckUserGoals(0)"), 1);
}

TEST_F(ClockTest, FrozenGameRunsNothing)
{
    gameOver = true;
    EnterpriseUpdateTimerTick(5, nullptr);
    EnterpriseUpdate(1, 1, 1, 1, 1);
    gameOver = false;
    EXPECT_STREQ(RecordedCalls(), "");
    // The tick's request survives a frozen game: the update returns before it clears the flag, so
    // the full pass is still owed.
    EXPECT_EQ(periodicUpdateDue, 1);
}

TEST_F(ClockTest, AGoalPassThatAlwaysFindsSomethingNewStillEnds)
{
    checkUserGoalsLeastResult = true;
    uint64_t before = Enterprise.changeCounter;
    EnterpriseUpdate(1, 0, 1, 0, 1);
    int passes = Count("CheckUserGoals(0)");
    // A pass that finds something new causes another, and the upper bound keeps this from going on
    // without end.
    EXPECT_GT(passes, 1);
    EXPECT_LE(passes, 10);
    // Every pass that found a change counts it, the deepest one too.
    EXPECT_EQ(Enterprise.changeCounter, before + (uint64_t)passes);
    // The deepest pass ran the recovery and workplace checks.
    EXPECT_EQ(Count("DoSRecoveryPass"), 1);
}

TEST_F(ClockTest, SimulationStartCreatesTheAttackerAndOneTimer)
{
    timerInit(nullptr, 10);
    int timersBefore = _HmTimerQueue->curSize;
    // A nonzero time lets the test tell a snapshot of the clock from a cleared record.
    GameClock.elapsedSeconds = 7200;
    SimulationStart(1);
    int attacker = UserFind("Attacker");
    ASSERT_GE(attacker, 0);
    EXPECT_EQ(UserGetById(attacker)->jobDesc, USERJOB_ATTACKER);
    EXPECT_EQ(_HmTimerQueue->curSize, timersBefore + 1);
    EXPECT_NE(updateTimerId, 0);
    // 2000 quanta of the 10 ms queue (20 s), again and again.
    const TimerEntry *timer = nullptr;
    for (int n = 0; n < _HmTimerQueue->curSize; n++) {
        const TimerEntry *entry = (const TimerEntry *)DSHeapGet(_HmTimerQueue, n);
        if (entry && entry->id == updateTimerId)
            timer = entry;
    }
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->ticks, 2000);
    EXPECT_TRUE(timer->repeating);
    EXPECT_EQ(startupRefresh, 0);
    EXPECT_EQ(clockAtGoalCheck.elapsedSeconds, 7200u);
    EXPECT_EQ(clockAtStart.elapsedSeconds, 7200u);
    EXPECT_EQ(Count("AccessMatrixAlloc"), 1);
    EXPECT_EQ(Count("CheckUserGoals(0)"), 1);

    // A load starts again without a second timer.
    EnterpriseFree();
    EnterpriseInit();
    // The fresh model has no attacker, so this call must create one again, while the timer from
    // the first start lives outside the model and must be kept rather than doubled.
    SimulationStart(0);
    EXPECT_GE(UserFind("Attacker"), 0);
    EXPECT_EQ(_HmTimerQueue->curSize, timersBefore + 1);
    timerShutdown();
}
