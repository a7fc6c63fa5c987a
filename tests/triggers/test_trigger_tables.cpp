// The tables: condition tokens and intrinsic conditions, the limits, and
// the lookups by name.
#include <gtest/gtest.h>

#include <string>

#include "platform/plat_timer.h"
#include "scenario/scenario_support.h"
#include "triggers/trigger_loader.h"
#include "triggers/trigger_pass.h"

namespace {

// Loads small scenarios and checks the condition and trigger tables that result. A bracketed token
// adds a condition on first use and finds it again later, and its delay is weighed against the
// trigger's last firing. Faked seconds or a stepped virtual clock stand in for waiting, and
// overfilling a table happens inside CrashText so that the stop can be read as text.
class TriggerTables : public scentest::ScenarioTest {};

TEST_F(TriggerTables, ConditionTokens)
{
    Load(std::string(scentest::kPrologue) +
         "CONDITIONS: Condition: Tagname: Alarm :end ConditionClass: Custom :end :end :end\n"
         "TRIGGERS: Trigger: TriggerName: Alarm :end TriggerClass: LogTrigger :end ConditionList: Alarm :end :end :end\n");
    int before = NumConditionsInSystem;
    int delay, flag;
    // The first bracketed use adds the condition "Alarm_intrinsic"; the lower-case spelling
    // returns the same index, so the count grows by just one. Without braces the delay comes back
    // as -1.
    int a = FindCondition("[Alarm{30}]", &delay, &flag);
    EXPECT_EQ(delay, 30);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(FindCondition("[alarm{30}]", &delay, &flag), a);
    EXPECT_EQ(NumConditionsInSystem, before + 1);
    const Condition *c = ConditionGet(a);
    EXPECT_STREQ(c->Tagname, "Alarm_intrinsic");
    EXPECT_EQ(c->kind, 19);
    EXPECT_EQ(c->Parameter[0], 1);
    EXPECT_EQ(c->Parameter[1], 9999);
    EXPECT_EQ(FindCondition("[Alarm]", &delay, &flag), a);
    EXPECT_EQ(delay, -1);
    EXPECT_EQ(FindCondition("((Alarm))", &delay, &flag), ConditionFindByName("Alarm"));
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(TriggerFindByName("alarm"), 0);
    EXPECT_EQ(TriggerFindByName("missing"), -2);
    // An intrinsic slot with its delay: false while the trigger fired
    // within the delay, by real seconds.
    static Trigger t;
    TriggerTagInit(&t);
    snprintf(t.TriggerName, sizeof t.TriggerName, "Watcher");
    ParseConditionListText(&t, "[Alarm{30}]");
    int w = AddTrigger(&t);
    EXPECT_EQ(triggerTable[w].conditions[0].IntrinsicDelay, 30);
    EXPECT_EQ(triggerTable[w].conditions[0].ConditionParameter, 0);
    // Trigger 0 last fired at 4990. At 5000 only 10 of the 30 seconds have passed, so the slot is
    // false; at 5031 it is 41 and the slot is true.
    TriggerSetFakeRealSeconds(5000);
    triggerTable[0].TimesGoneOff = 1;
    triggerTable[0].lastFiredTime = 4990;
    EvalCondition(a, 1);
    EXPECT_FALSE(EvalTriggerExpression(w, 0));
    TriggerSetFakeRealSeconds(5031);
    EXPECT_TRUE(EvalTriggerExpression(w, 0));
    TriggerSetFakeRealSeconds(-1);
}

// On the virtual clock the real seconds of paused triggers and timed effects
// are the clock's: a batch game's delays repeat however slowly it runs.
TEST_F(TriggerTables, RealSecondsFollowTheVirtualClock)
{
    PlatClockReset(250);
    int64_t start = TriggerRealSeconds();
    // An idle step is 250 ms, so three make 750 ms and no new second; the fourth makes 1000. The
    // sleep then adds 5 seconds, 6 in all.
    for (int i = 0; i < 3; i++)
        PlatClockIdleStep();
    EXPECT_EQ(TriggerRealSeconds(), start);
    PlatClockIdleStep();
    EXPECT_EQ(TriggerRealSeconds(), start + 1);
    PlatSleep(5000);
    EXPECT_EQ(TriggerRealSeconds(), start + 6);
    PlatClockReset(-1);
}

TEST_F(TriggerTables, LimitsStopTheProgram)
{
    std::string crash = scentest::CrashText([&] {
        Load(std::string(scentest::kPrologue));
        static Trigger t;
        TriggerTagInit(&t);
        // Runs once past the limit, so the last add is one too many whatever the prologue loaded.
        for (int i = 0; i <= MAX_TRIGGERS_IN_GAME; i++)
            AddTrigger(&t);
    });
    EXPECT_NE(crash.find("too many triggers in game"), std::string::npos) << crash;
    crash = scentest::CrashText([&] {
        Load(std::string(scentest::kPrologue));
        static Condition c;
        ConditionInit(&c);
        c.kind = 33;
        for (int i = 0; i <= MAX_CONDITIONS_IN_GAME; i++)
            AddCondition(&c);
    });
    // The text searched for is the checked expression itself, so rewording that check breaks this
    // test.
    EXPECT_NE(crash.find("NumConditionsInSystem < MAX_CONDITIONS_IN_GAME"), std::string::npos) << crash;
}

}  // namespace
