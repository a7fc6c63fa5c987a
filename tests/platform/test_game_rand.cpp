// The game's generator: 15-bit results of the classic linear congruence.
#include <gtest/gtest.h>

#include "platform/game_rand.h"
#include "platform/plat_timer.h"

TEST(GameRand, FirstValuesForSeedOne)
{
    ovSrand(1);
    const int want[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int w : want)
        EXPECT_EQ(ovRand(), w);
    ovSrand(1);
    EXPECT_EQ(ovRand(), 41);   // seeding again starts over
}

TEST(GameRand, StaysInFifteenBits)
{
    ovSrand(0xDEADBEEF);
    int highest = 0;
    for (int i = 0; i < 100000; i++) {
        int v = ovRand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, OV_RAND_MAX);
        if (v > highest)
            highest = v;
    }
    EXPECT_GT(highest, 32000);
}

TEST(GameRand, SeedFromEnvironmentOrTime)
{
    setenv("OV_SEED", "1", 1);
    ovSeedFromTime();
    EXPECT_EQ(ovRand(), 41);
    setenv("OV_SEED", "0x10", 1);
    ovSeedFromTime();
    int a = ovRand();
    ovSrand(16);
    EXPECT_EQ(ovRand(), a);
    unsetenv("OV_SEED");

    // On the virtual clock the time is fixed, so the seed is too.
    PlatClockReset(10);
    ovSeedFromTime();
    int first = ovRand();
    ovSrand(1000000000u);
    EXPECT_EQ(ovRand(), first);
    PlatClockReset(0);
}
