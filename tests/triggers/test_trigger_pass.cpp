// The trigger pass on a virtual clock: frequencies, fixed and random
// delays, the first-firing delay, the five-minute rate limit, slaves,
// triggers that run while paused, and the gates of the pass.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "model/game_clock.h"
#include "office/office.h"
#include "platform/plat_msgqueue.h"
#include "base/game_flags.h"
#include "scenario/scenario_support.h"
#include "base/java_bridge.h"
#include "sim/attack_state.h"
#include "sim/economy.h"
#include "triggers/trigger_pass.h"

namespace {

class TriggerPass : public scentest::ScenarioTest {
protected:
    void LoadTriggers(const std::string &triggers)
    {
        Load(std::string(scentest::kPrologue) +
             "CONDITIONS: Condition: Tagname: Always :end ConditionClass: Custom :end Parameter: 0 :end :end :end\n"
             "TRIGGERS:\n" + triggers + ":end\n");
        ASSERT_EQ(parseErrorCount, 0) << Errors();
        customConditionFlags[0] = 1;
        gamePaused = false;
        GameClock.elapsedMinutes = 0;
        realSecondFlag = false;
        TriggerSetFakeRealSeconds(1000);
    }
    void TearDown() override
    {
        TriggerSetFakeRealSeconds(-1);
        customConditionFlags[0] = 0;
        gamePaused = true;
        scentest::ScenarioTest::TearDown();
    }
    // Runs the pass once per game minute and lists the minutes at which
    // trigger t fired.
    std::vector<int> Minutes(int t, int minutes)
    {
        std::vector<int> fired;
        for (int m = 1; m <= minutes; m++) {
            GameClock.elapsedMinutes = m;
            GameClock.minutePassed = 1;
            int before = triggerTable[t].TimesGoneOff;
            UpdateTriggers(0);
            if (triggerTable[t].TimesGoneOff != before)
                fired.push_back(m);
        }
        GameClock.minutePassed = 0;
        return fired;
    }
};

std::string Log(const char *name, const char *keys)
{
    return std::string(" Trigger: TriggerName: ") + name + " :end TriggerClass: LogTrigger :end ConditionList: Always :end " +
           keys + " :end\n";
}

TEST_F(TriggerPass, Schedules)
{
    struct Row {
        const char *keys;
        int minutes;
        std::vector<int> fired;
    } rows[] = {
        // Evaluated every fifth minute; then once per 1440 game minutes.
        {"FrequencyInDays: 1 :end", 3000, {5, 1445, 2885}},
        {"FrequencyInDays: 0.5 :end", 1500, {5, 725, 1445}},
        {"FrequencyInDays: 999 :end", 3000, {5}},
        // A fixed delay of half a day before every firing.
        {"FrequencyInDays: 1 :end FixedDelay: 0.5 :end", 3000, {725, 2165}},
        // Only before the first firing; the later ones wait the frequency.
        {"FrequencyInDays: 1 :end FixedDelay: -0.5 :end", 3000, {725, 2165}},
        {"FrequencyInDays: 2 :end FixedDelay: -0.5 :end", 5000, {725, 3605}},
        // A first-only delay longer than the frequency: once, then daily.
        {"FrequencyInDays: 1 :end FixedDelay: -2 :end", 5000, {2885, 4325}},
    };
    for (const Row &r : rows) {
        LoadTriggers(Log("T", r.keys));
        EXPECT_EQ(Minutes(0, r.minutes), r.fired) << r.keys;
    }
}

TEST_F(TriggerPass, RandomDelaysStayWithinTheirBound)
{
    LoadTriggers(Log("T", "FrequencyInDays: 999 :end RandomDelay: 0.25 :end"));
    int drawn = triggerTable[0].TicksTillGoOff;
    EXPECT_GE(drawn, 0);
    EXPECT_LE(drawn, 360);
    std::vector<int> fired = Minutes(0, 400);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_GE(fired[0], 5 + drawn);
    EXPECT_LE(fired[0], 5 + drawn + 5);
}

TEST_F(TriggerPass, PausedGamesRunOnlyTriggersThatRunWhilePaused)
{
    LoadTriggers(Log("Game", "FrequencyInDays: 999 :end") +
                 Log("Paused", "FrequencyInDays: 10 :end RunsWhilePaused: true :end"));
    gamePaused = true;
    // Real seconds alone: the paused trigger fires every 10 seconds.
    std::vector<int> fired;
    for (int s = 1; s <= 25; s++) {
        TriggerSetFakeRealSeconds(1000 + s);
        realSecondFlag = true;
        int before = triggerTable[1].TimesGoneOff;
        UpdateTriggers(0);
        if (triggerTable[1].TimesGoneOff != before)
            fired.push_back(s);
    }
    realSecondFlag = false;
    EXPECT_EQ(fired, (std::vector<int>{1, 11, 21}));
    EXPECT_EQ(triggerTable[0].TimesGoneOff, 0);
}

// A frequency or delay beyond any count of minutes (or no number at all)
// keeps its meaning: very long, very negative or none; it never wraps round.
TEST_F(TriggerPass, NumbersBeyondAnyClockKeepTheirMeaning)
{
    struct Row {
        const char *keys;
        int32_t valid, goOff;
        std::vector<int> fired;
    } rows[] = {
        {"FrequencyInDays: 1e30 :end", INT32_MAX, 0, {5}},
        {"FrequencyInDays: -1e30 :end", INT32_MIN, 0, {}},
        {"FrequencyInDays: nan :end", 0, 0, {5, 10, 15}},
        {"FrequencyInDays: 1e30 :end RunsWhilePaused: true :end", INT32_MAX, 0, {1}},
        {"FrequencyInDays: 1 :end FixedDelay: 1e30 :end", 1440, INT32_MAX, {}},
        {"FrequencyInDays: 1 :end FixedDelay: -1e30 :end", 1440, INT32_MAX, {}},
        {"FrequencyInDays: 1 :end FixedDelay: 1e30 :end RandomDelay: 1e30 :end", 1440, INT32_MAX, {}},
    };
    int saved = AttackCount;
    AttackCount = 0;
    for (const Row &r : rows) {
        LoadTriggers(Log("T", r.keys));
        EXPECT_EQ(triggerTable[0].TicksTillValid, r.valid) << r.keys;
        EXPECT_EQ(triggerTable[0].TicksTillGoOff, r.goOff) << r.keys;
        EXPECT_EQ(Minutes(0, 15), r.fired) << r.keys;
    }
    AttackCount = saved;
}

TEST_F(TriggerPass, ANegativeFrequencyFiresOncePerCompromise)
{
    LoadTriggers(Log("T", "FrequencyInDays: -1 :end"));
    int saved = AttackCount;
    AttackCount = 0;
    EXPECT_TRUE(Minutes(0, 20).empty());
    AttackCount = 1;
    EXPECT_EQ(Minutes(0, 40).size(), 1u);
    AttackCount = 3;
    EXPECT_EQ(Minutes(0, 60).size(), 1u);
    AttackCount = saved;
}

TEST_F(TriggerPass, SlavesFollowTheirMasterAndCyclesEnd)
{
    LoadTriggers(" Trigger: TriggerName: A :end TriggerClass: LogTrigger :end ConditionList: Always :end"
                 "  Slave: B :end Slave: A :end FrequencyInDays: 999 :end :end\n"
                 " Trigger: TriggerName: B :end TriggerClass: LogTrigger :end Slave: A :end Slave: C :end :end\n"
                 " Trigger: TriggerName: C :end TriggerClass: LogTrigger :end Slave: B :end :end\n");
    FireTrigger(0);
    EXPECT_EQ(triggerTable[0].TimesGoneOff, 1);
    EXPECT_EQ(triggerTable[1].TimesGoneOff, 1);
    EXPECT_EQ(triggerTable[2].TimesGoneOff, 1);
}

// A trigger named by several triggers of one chain fires once in it: a
// diamond fires its last trigger once, and seven triggers that each name the
// next ten times fire the last once (not a million times).
TEST_F(TriggerPass, SlaveChainsFireEachTriggerOnce)
{
    LoadTriggers(" Trigger: TriggerName: A :end TriggerClass: LogTrigger :end ConditionList: Always :end"
                 "  Slave: B :end Slave: C :end FrequencyInDays: 999 :end :end\n"
                 " Trigger: TriggerName: B :end TriggerClass: LogTrigger :end Slave: D :end :end\n"
                 " Trigger: TriggerName: C :end TriggerClass: LogTrigger :end Slave: D :end :end\n"
                 " Trigger: TriggerName: D :end TriggerClass: LogTrigger :end :end\n");
    FireTrigger(0);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(triggerTable[i].TimesGoneOff, 1) << triggerTable[i].TriggerName;
    // A new chain fires them all again.
    FireTrigger(0);
    EXPECT_EQ(triggerTable[3].TimesGoneOff, 2);

    std::string layers;
    for (int i = 1; i <= 7; i++) {
        layers += " Trigger: TriggerName: L" + std::to_string(i) + " :end TriggerClass: LogTrigger :end";
        if (i == 1)
            layers += " ConditionList: Always :end FrequencyInDays: 999 :end";
        for (int n = 0; i < 7 && n < 10; n++)
            layers += " Slave: L" + std::to_string(i + 1) + " :end";
        layers += " :end\n";
    }
    LoadTriggers(layers);
    EXPECT_EQ(Minutes(0, 5), (std::vector<int>{5}));
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(triggerTable[i].TimesGoneOff, 1) << triggerTable[i].TriggerName;
}

// A terminating signal that arrives during a long pass is taken before
// more triggers and slaves run, so that the next poll closes the game.
TEST_F(TriggerPass, ACloseSignalStopsThePassAndItsSlaves)
{
    LoadTriggers(" Trigger: TriggerName: A :end TriggerClass: LogTrigger :end ConditionList: Always :end"
                 "  Slave: B :end FrequencyInDays: 0 :end :end\n"
                 " Trigger: TriggerName: B :end TriggerClass: LogTrigger :end :end\n" +
                 Log("C", "FrequencyInDays: 0 :end"));
    PlatInstallSignalHandlers();
    raise(SIGTERM);
    ASSERT_TRUE(PlatCloseSignalPending());
    FireTrigger(0);
    EXPECT_EQ(triggerTable[0].TimesGoneOff, 1);
    EXPECT_EQ(triggerTable[1].TimesGoneOff, 0);
    GameClock.elapsedMinutes = 10;
    GameClock.minutePassed = 1;
    UpdateTriggers(1);
    EXPECT_EQ(triggerTable[2].TimesGoneOff, 0);
    PlatMsgQueueReset();
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    EXPECT_FALSE(PlatCloseSignalPending());
    UpdateTriggers(1);
    GameClock.minutePassed = 0;
    EXPECT_EQ(triggerTable[1].TimesGoneOff, 1);
    EXPECT_EQ(triggerTable[2].TimesGoneOff, 1);
}

// The first end of the game in a pass is its end: a LoseTrigger after a
// WinTrigger in the same pass, or fired later, does nothing.
TEST_F(TriggerPass, NoLossAfterAWin)
{
    LoadTriggers(" Trigger: TriggerName: Win :end TriggerClass: WinTrigger :end TriggerText: Won. :end"
                 " ConditionList: Always :end :end\n"
                 " Trigger: TriggerName: Lose :end TriggerClass: LoseTrigger :end TriggerText: Lost. :end"
                 " ConditionList: Always :end :end\n" +
                 Log("After", ""));
    exitAtGameEnd = false;
    gameOver = false;
    GameClock.elapsedMinutes = 10;
    GameClock.minutePassed = 1;
    UpdateTriggers(1);
    GameClock.minutePassed = 0;
    EXPECT_TRUE(gameOver);
    EXPECT_EQ(triggerTable[0].TimesGoneOff, 1);
    EXPECT_EQ(triggerTable[1].TimesGoneOff, 0);
    EXPECT_EQ(triggerTable[2].TimesGoneOff, 0);
    FireTrigger(1);
    EXPECT_EQ(triggerTable[1].TimesGoneOff, 0);
    // Other kinds still act after the end (the player may look on).
    FireTrigger(2);
    EXPECT_EQ(triggerTable[2].TimesGoneOff, 1);
    gameOver = false;
    triggerPassesStopped = false;
}

// The pass's dialog gate is the Java bridge's wait; a window that lost
// its focus (the clock held) holds no trigger that runs while paused.
TEST_F(TriggerPass, OnlyAJavaWaitHoldsTriggers)
{
    LoadTriggers(Log("Paused", "FrequencyInDays: 999 :end RunsWhilePaused: true :end TriggerClass: MaskAttackTrigger :end") +
                 Log("Safe", "FrequencyInDays: 999 :end RunsWhilePaused: true :end"));
    realSecondFlag = true;
    modalDialogOpen = true;   // as when the window loses its focus
    javaDialogWait = true;
    UpdateTriggers(0);
    EXPECT_EQ(triggerTable[0].TimesGoneOff, 0);
    EXPECT_EQ(triggerTable[1].TimesGoneOff, 1);
    javaDialogWait = false;
    UpdateTriggers(0);
    EXPECT_EQ(triggerTable[0].TimesGoneOff, 1);
    modalDialogOpen = false;
    realSecondFlag = false;
}

TEST_F(TriggerPass, GatesOfThePass)
{
    LoadTriggers(Log("T", "FrequencyInDays: 999 :end"));
    // Neither a minute nor a second: an unforced pass looks at nothing.
    GameClock.elapsedMinutes = 10;
    GameClock.minutePassed = 0;
    UpdateTriggers(0);
    EXPECT_EQ(triggerTable[0].TimesGoneOff, 0);
    // An open Java dialog holds unforced passes.
    GameClock.minutePassed = 1;
    javaDialogOpen = true;
    UpdateTriggers(0);
    EXPECT_EQ(triggerTable[0].TimesGoneOff, 0);
    javaDialogOpen = false;
    UpdateTriggers(0);
    EXPECT_EQ(triggerTable[0].TimesGoneOff, 1);
    GameClock.minutePassed = 0;
}

}  // namespace
