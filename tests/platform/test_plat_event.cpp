// Auto-reset events: one wait takes the signal; timeouts; a wake across threads.
#include <thread>

#include <gtest/gtest.h>

#include "platform/plat_event.h"

TEST(PlatEvent, AutoResetAndTimeouts)
{
    PlatEvent ev = PlatEventCreate(false);
    EXPECT_FALSE(PlatEventWait(ev, 0));
    EXPECT_FALSE(PlatEventWait(ev, 20));
    PlatEventSet(ev);
    PlatEventSet(ev);   // setting twice is still one signal
    EXPECT_TRUE(PlatEventWait(ev, 0));
    EXPECT_FALSE(PlatEventWait(ev, 0));
    PlatEventDestroy(ev);

    ev = PlatEventCreate(true);
    EXPECT_TRUE(PlatEventWait(ev, 0));
    EXPECT_FALSE(PlatEventWait(ev, 0));
    PlatEventDestroy(ev);
}

TEST(PlatEvent, WakesAWaitingThread)
{
    PlatEvent ev = PlatEventCreate(false);
    bool woke = false;
    std::thread waiter([&] { woke = PlatEventWait(ev, -1); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    PlatEventSet(ev);
    waiter.join();
    EXPECT_TRUE(woke);
    EXPECT_FALSE(PlatEventWait(ev, 0));
    PlatEventDestroy(ev);
}
