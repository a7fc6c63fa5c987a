/*
 * Checks when timers fire, in what order, and what adding or removing them inside a callback does.
 * Time is virtual: PollAt sleeps up to a chosen moment and then polls the queue, which runs the
 * callbacks that are due. Those append to the shared list fired, which SetUp clears and the tests
 * inspect. Timer lengths are given in units of the 10 ms quantum passed to timerInit, while clock
 * values are in milliseconds.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base_support.h"
#include "base/timer.h"
#include "platform/plat_debug.h"
#include "platform/plat_timer.h"

namespace {

std::vector<std::pair<int, uint32_t>> fired;   // (tag, queue clock)

// The data pointer is never followed: it carries a small integer as the tag.
void Record(int32_t, void *data)
{
    fired.push_back({(int)(intptr_t)data, timerClock()});
}

// Runs the queue on the virtual clock: every step of time is a sleep.
class TimerTest : public ::testing::Test {
protected:
    std::string debugFile;

    void SetUp() override
    {
        basetest::EnsurePools();
        std::string dir = ovtest::MakeTempDir("timer");
        debugFile = dir + "/debug.txt";
        setenv("OV_DEBUG_OUT", debugFile.c_str(), 1);
        PlatDebugReset();
        // The clock is reset before timerInit so that the queue's start and the times given to
        // PollAt count from the same zero.
        PlatClockReset(1);
        fired.clear();
        timerInit(nullptr, 10);
    }
    void TearDown() override
    {
        timerShutdown();
        unsetenv("OV_DEBUG_OUT");
        PlatDebugReset();
        PlatClockReset(-1);
    }
    // Moves the platform clock to t ms after the queue started and polls.
    void PollAt(uint32_t t)
    {
        // t is an absolute time and must not lie before the current one, or the unsigned
        // difference wraps into a huge sleep. From 19999, PollAt(20037) sleeps 38 ms.
        PlatSleep(t - PlatGetTicks());
        timerPoll();
    }
    std::string Debug() { return ovtest::ReadFile(debugFile); }
};

TEST_F(TimerTest, RepeatingTimerIsRescheduledFromWhenItFired)
{
    int32_t id = timerAdd(2000, 1, Record, (void *)1);
    EXPECT_EQ(id, 2);
    const TimerEntry *entry = static_cast<const TimerEntry *>(DSHeapTop(_HmTimerQueue));
    // 2000 units of 10 ms.
    EXPECT_EQ(entry->due, 20000u);
    PollAt(19999);
    EXPECT_TRUE(fired.empty());
    PollAt(20037);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].second, 20037u);
    // The next due time counts from the late firing: 20037 + 20000, not 40000.
    EXPECT_EQ(static_cast<const TimerEntry *>(DSHeapTop(_HmTimerQueue))->due, 40037u);
    PollAt(40036);
    EXPECT_EQ(fired.size(), 1u);
    PollAt(40037);
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(TimerTest, WindowTimerMessagesDoNotAdvanceTheClock)
{
    timerAdd(2, 1, Record, (void *)1);   // 20 ms
    PollAt(15);
    // Fifty messages arrive while the clock stands at 15, so the timer due at 20 must stay quiet.
    for (int i = 0; i < 50; i++)
        timerProc(nullptr, WM_TIMER, 1, PlatGetTicks());
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(timerClock(), 15u);
    // 60 s of measured time: a 20 ms repeating timer fires 3000 times, not more.
    for (uint32_t t = 20; t <= 60000; t += 10) {
        PollAt(t);
        timerProc(nullptr, WM_TIMER, 1, t);
    }
    // Firing at 20, 40 and so on up to 60000 makes 60000 / 20 = 3000.
    EXPECT_EQ(fired.size(), 3000u);
}

TEST_F(TimerTest, RepeatingZeroLengthTimerBecomesOneShot)
{
    // A repeating timer of length 0 would be due again the moment it fired, so it runs once and
    // leaves the queue.
    timerAdd(0, 1, Record, (void *)7);
    EXPECT_NE(Debug().find("   Attempt to set repeating 0 length timer\n"), std::string::npos);
    PollAt(1);
    PollAt(2);
    PollAt(500);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].first, 7);
    EXPECT_EQ(DSHeapCount(_HmTimerQueue), 0);
}

TEST_F(TimerTest, DueOrderWithinOneAdvance)
{
    timerAdd(30, 0, Record, (void *)3);
    timerAdd(10, 0, Record, (void *)1);
    timerAdd(20, 0, Record, (void *)2);
    timerAdd(40, 0, Record, (void *)4);
    // One jump passes the due times 100, 200 and 300, which must run in that order although they
    // were added differently. The fourth waits for 400.
    PollAt(350);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[0].first, 1);
    EXPECT_EQ(fired[1].first, 2);
    EXPECT_EQ(fired[2].first, 3);
    PollAt(400);
    EXPECT_EQ(fired.size(), 4u);
}

// Globals, because the callbacks are plain functions and cannot capture a test's variables.
int32_t victim = 0;
int32_t added = 0;

// Runs at 15, before the victim is due at 20, so the removal still finds it. By the poll at 30 the
// new timer has fired in its place.
void AddAndRemove(int32_t, void *)
{
    fired.push_back({100, timerClock()});
    added = timerAdd(1, 0, Record, (void *)5);   // due 10 ms from now
    EXPECT_EQ(timerRemove(victim), 1);
}

int32_t self = 0;

// The timer must still be found by its id while its own callback runs, and must not be queued
// again afterwards.
void RemoveSelf(int32_t id, void *)
{
    fired.push_back({200, timerClock()});
    EXPECT_EQ(id, self);
    EXPECT_EQ(timerRemove(id), 1);
}

TEST_F(TimerTest, CallbacksAddAndRemoveTimers)
{
    timerAdd(1, 0, AddAndRemove, nullptr);
    victim = timerAdd(2, 0, Record, (void *)9);
    PollAt(15);
    ASSERT_EQ(fired.size(), 1u);
    PollAt(30);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[1].first, 5);
    EXPECT_EQ(timerRemove(victim), 0);

    // A repeating timer that removes itself stays removed.
    self = timerAdd(1, 1, RemoveSelf, nullptr);
    PollAt(50);
    PollAt(100);
    PollAt(200);
    EXPECT_EQ(fired.size(), 3u);
    EXPECT_EQ(timerRemove(self), 0);
}

TEST_F(TimerTest, RemoveInitAndShutdown)
{
    EXPECT_EQ(timerRemove(0), 0);
    int32_t id = timerAdd(5, 0, Record, nullptr);
    EXPECT_EQ(timerRemove(id), 1);
    EXPECT_EQ(timerRemove(id), 0);
    timerShutdown();
    EXPECT_EQ(timerAdd(5, 0, Record, nullptr), 0);   // no queue
    EXPECT_NE(Debug().find("   Couldn't insert timer in list\n"), std::string::npos);
    EXPECT_EQ(timerRemove(3), 0);
    timerPoll();   // nothing to run, no queue: harmless

    timerInit(nullptr, 0);   // keeps the quantum of 10
    EXPECT_NE(Debug().find("   Invalid timer quantum = 0\n"), std::string::npos);
    // The first id after an init is 2 again, and 3 units of the kept quantum make the due time 30.
    EXPECT_EQ(timerAdd(3, 0, Record, nullptr), 2);
    EXPECT_EQ(static_cast<const TimerEntry *>(DSHeapTop(_HmTimerQueue))->due, 30u);
}

} // namespace
