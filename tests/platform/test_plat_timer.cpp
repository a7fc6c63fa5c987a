// The clock: virtual steps per empty poll, sleeps on the virtual clock, the
// performance counter and wall time agreeing with it; the real clock.
#include <gtest/gtest.h>

#include "plat_test_support.h"

using namespace plattest;

TEST(PlatClock, VirtualClockStepsOnlyOnEmptyPolls)
{
    Fresh(10);
    ASSERT_TRUE(PlatClockIsVirtual());
    EXPECT_EQ(PlatGetTicks(), 0u);
    PlatMsg m;
    for (int i = 0; i < 5; i++)
        EXPECT_FALSE(PlatPeekMessage(&m, true));
    EXPECT_EQ(PlatGetTicks(), 50u);
    PlatPostMessage(nullptr, WM_USER, 0, 0);
    EXPECT_TRUE(PlatPeekMessage(&m, true));
    EXPECT_EQ(m.time, 50u);
    EXPECT_EQ(PlatGetTicks(), 50u);   // a poll with a message moves nothing

    PlatSleep(100);   // no wait: the time slept passes at once
    EXPECT_EQ(PlatGetTicks(), 150u);
    EXPECT_EQ(PlatGetPerformanceCounter(), 150u * 1000000u);
    EXPECT_EQ(PlatGetPerformanceFrequency(), 1000000000u);
    int64_t s;
    int ms;
    PlatGetTime(&s, &ms);
    EXPECT_EQ(s, 1000000000);
    EXPECT_EQ(ms, 150);
    for (int i = 0; i < 100; i++)
        PlatPeekMessage(&m, true);
    PlatGetTime(&s, &ms);
    EXPECT_EQ(s, 1000000001);
    EXPECT_EQ(ms, 150);
}

TEST(PlatClock, StepComesFromTheEnvironment)
{
    setenv("OV_CLOCK_STEP_MS", "7", 1);
    PlatClockReset(-1);
    EXPECT_TRUE(PlatClockIsVirtual());
    PlatClockIdleStep();
    PlatClockIdleStep();
    EXPECT_EQ(PlatGetTicks(), 14u);
    for (const char *bad : {"0", "-3", "abc", "5ms", ""}) {
        setenv("OV_CLOCK_STEP_MS", bad, 1);
        PlatClockReset(-1);
        EXPECT_FALSE(PlatClockIsVirtual()) << bad;
    }
    unsetenv("OV_CLOCK_STEP_MS");
    PlatClockReset(-1);
    EXPECT_FALSE(PlatClockIsVirtual());
}

// On a loaded machine any real time may pass between two steps: only the
// order of the readings is asserted.
TEST(PlatClock, RealClockRunsAndSleeps)
{
    PlatClockReset(0);
    uint32_t t0 = PlatGetTicks();
    uint64_t c0 = PlatGetPerformanceCounter();
    PlatSleep(30);
    uint64_t c1 = PlatGetPerformanceCounter();
    uint32_t t1 = PlatGetTicks();
    uint64_t c2 = PlatGetPerformanceCounter();
    EXPECT_GE(t1 - t0, 30u);
    EXPECT_GE(c1 - c0, 30u * 1000000u);
    // the ticks are the counter's milliseconds, read between its readings
    EXPECT_LE(c1 / 1000000u, t1);
    EXPECT_LE(t1, c2 / 1000000u);
    // the idle steps of the virtual clock move nothing on the real one: the
    // ticks after a thousand of them still lie within the counter's
    for (int i = 0; i < 1000; i++)
        PlatClockIdleStep();
    uint32_t t2 = PlatGetTicks();
    uint64_t c3 = PlatGetPerformanceCounter();
    EXPECT_LE(c2 / 1000000u, t2);
    EXPECT_LE(t2, c3 / 1000000u);
    int64_t s;
    int ms;
    PlatGetTime(&s, &ms);
    EXPECT_GT(s, 1600000000);
    EXPECT_GE(ms, 0);
    EXPECT_LT(ms, 1000);
}
