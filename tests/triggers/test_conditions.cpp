// Condition kinds on a small model, the throttle of EvalCondition, and the
// names that the loader lists because they resolve to nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "base/idset.h"
#include "model/asset.h"
#include "model/computer.h"
#include "model/game_clock.h"
#include "model/user.h"
#include "office/office.h"
#include "scenario/scenario_support.h"
#include "screens/screens.h"
#include "base/java_bridge.h"
#include "sim/economy.h"
#include "triggers/trigger_pass.h"

namespace {

// Checks how conditions turn a small office model into a truth and an answer. Eval builds one
// condition by class keyword and hands it straight to the evaluator, so the tables of rows check
// the kinds without any waiting. The throttle test goes through AddCondition and EvalCondition
// instead, on entries of conditionTable. The last test loads further sections with names that
// resolve to nothing and compares the loader's messages. Clock, cash, screen and custom flags are
// globals shared by the tests, so a test sets the ones it relies on and several are put back at
// the end.
const char *kModel =
    "NETWORK: Name: Office LAN :end :end\n"
    "ZONE: Name: Office :end ULC: 5 30 :end LRC: 35 5 :end :end\n"
    "ASSET: Name: Memo :end :end\n"
    "ASSET: Name: Plans :end :end\n"
    "USER: Name: Eve Engineer :end Dept: Engineering :end PosIndex: 0 :end Happiness: 40 :end"
    "  Productivity: 70 :end InitialTraining: 30 :end :end\n"
    "USER: Name: Mo Marketing :end Dept: MARKETING :end PosIndex: 1 :end Happiness: 60 :end :end\n"
    "USER: Name: Gus Guard :end Dept: SECURITY :end PosIndex: 2 :end Happiness: 95 :end :end\n"
    "USER: Name: Ted Tech :end Dept: Tech :end PosIndex: 3 :end Happiness: 99 :end :end\n"
    "COMPONENT: Name: Eve PC :end HW: Blato Desktop Select :end OS: Populos V9 Desktop :end posindex: 0 :end"
    "  User: Eve Engineer :end assets: Memo :end assets: Plans :end Network: Name: Office LAN :end :end :end\n"
    "COMPONENT: Name: Mo PC :end HW: Blato Desktop Select :end OS: Populos V9 Desktop :end posindex: 1 :end"
    "  User: Mo Marketing :end :end\n"
    "COMPONENT: Name: Spare PC :end HW: Blato Desktop Select :end OS: Populos V9 Desktop :end posindex: 5 :end :end\n"
    "PHASES: Phase: TagName: One :end PhaseCompleted: True :end :end Phase: TagName: Two :end :end :end\n"
    "OBJECTIVES: Objective: TagName: Goal :end ObjectiveCompleted: True :end :end :end\n"
    "CONDITIONS: Condition: Tagname: Any :end ConditionClass: Custom :end Parameter: 0 :end :end :end\n"
    "TRIGGERS:\n"
    " Trigger: TriggerName: Three :end TriggerClass: LogTrigger :end ConditionList: Any :end TimesGoneOff: 3 :end :end\n"
    " Trigger: TriggerName: Two :end TriggerClass: LogTrigger :end ConditionList: Any :end TimesGoneOff: 2 :end :end\n"
    " Trigger: TriggerName: ThreeToo :end TriggerClass: LogTrigger :end ConditionList: Any :end TimesGoneOff: 3 :end :end\n"
    ":end\n";

class ConditionKinds : public scentest::ScenarioTest {
protected:
    // The base set-up has to come before Load. A parse error is a fatal failure here, which makes
    // gtest skip the test body: rows worked out for the complete model would otherwise fail far
    // from the cause.
    void SetUp() override
    {
        scentest::ScenarioTest::SetUp();
        Load(std::string(scentest::kPrologue) + kModel);
        ASSERT_EQ(parseErrorCount, 0) << Errors();
    }
    // A condition of the kind, evaluated once.
    Condition Eval(const char *cls, const char *t1 = "", const char *t2 = "", std::initializer_list<int> p = {})
    {
        // The condition is a local that is not entered in conditionTable, so it gets its two ID
        // sets here. RunConditionEvaluator is called directly and therefore skips the waiting that
        // EvalCondition does. The struct goes back by value with the same set pointers in it,
        // which lets the RandomValue test go on drawing with the returned copy.
        Condition c;
        ConditionInit(&c);
        // The lookup returns the kind and writes the configuration flag through the pointer.
        c.kind = ConditionKindFromKeyword(cls, &c.configuration);
        EXPECT_NE(c.kind, 0) << cls;
        snprintf(c.ConditionText, sizeof c.ConditionText, "%s", t1);
        snprintf(c.SecondConditionText, sizeof c.SecondConditionText, "%s", t2);
        int i = 0;
        // Parameters past the end of the list keep what ConditionInit gave them; an empty list is
        // how the random test asks for a draw without a highest value.
        for (int v : p)
            c.Parameter[i++] = v;
        // The sentinel tells a kind that leaves the answer alone from one that answers 0, as
        // PhaseCompleted does for the finished phase.
        c.EvalAnswer = EVAL_ANSWER_UNSET;
        c.drawnValues = IDSetCreate(0);
        c.triggers = IDSetCreate(0);
        RunConditionEvaluator(&c);
        return c;
    }
    User *UserNamed(const char *name) { return UserGetById(UserFind(name)); }
};

TEST_F(ConditionKinds, OneRowPerKind)
{
    // The rows are built around these figures. With cash at 500, MinCashOnHand holds for 501 and
    // fails for 500, so the cash must lie below the limit; MaxCashOnHand is its exact opposite.
    // The 7200 seconds are 2 hours or 120 minutes.
    EconomyState.cash = 500;
    currentScreen = 2;
    GameClock.elapsedSeconds = 7200;
    GameClock.second = 0;
    // Ranges include both ends: three computers satisfy {2, 5} and fail {1, 2} and {4, 5}. The
    // third number of a TimeCondition picks the unit, so {1, 0, 0} compares 2 hours with 1 and
    // {119, 0, 1} compares 120 minutes with 119. AvgUserHappiness averages the staff's 40 and 60
    // to 50.
    struct Row {
        const char *cls, *t1, *t2;
        std::initializer_list<int> p;
        bool truth;
        int answer;   // EVAL_ANSWER_UNSET: not looked at
    } rows[] = {
        {"MinCashOnHand", "", "", {501}, true, EVAL_ANSWER_UNSET},
        {"MinCashOnHand", "", "", {500}, false, EVAL_ANSWER_UNSET},
        {"MaxCashOnHand", "", "", {500}, true, EVAL_ANSWER_UNSET},
        {"MaxCashOnHand", "", "", {501}, false, EVAL_ANSWER_UNSET},
        // 7200 game seconds: more than 1 hour, not more than 2.
        {"TimeCondition", "", "", {1, 0, 0}, true, 2},
        {"TimeCondition", "", "", {2, 0, 0}, false, 2},
        {"TimeCondition", "", "", {119, 0, 1}, true, 120},
        {"TimeCondition", "", "", {120, 0, 1}, false, 120},
        // "*": staff only; the guard (95) and the IT worker (99) do not count.
        {"UserHappiness", "*", "", {1, 61}, false, EVAL_ANSWER_UNSET},
        {"UserHappiness", "*", "", {1, 60}, true, EVAL_ANSWER_UNSET},
        {"UserHappiness", "*", "", {0, 40}, true, EVAL_ANSWER_UNSET},
        {"UserHappiness", "Eve Engineer", "", {0, 39}, false, EVAL_ANSWER_UNSET},
        {"UserProductivity", "Eve Engineer", "", {1, 70}, true, EVAL_ANSWER_UNSET},
        {"UserTraining", "Eve Engineer", "", {30, 40}, true, EVAL_ANSWER_UNSET},
        {"UserTraining", "Eve Engineer", "", {31, 40}, false, EVAL_ANSWER_UNSET},
        {"AvgUserHappiness", "", "", {1, 50}, true, 50},
        {"AvgUserHappiness", "", "", {0, 49}, false, 50},
        {"CompanyHasComputers", "", "", {2, 5}, true, 3},
        {"CompanyHasComputers", "", "", {4, 5}, false, 3},
        {"CompanyHasComputers", "", "", {1, 2}, false, 3},
        {"GameOnScreen", "", "", {2}, true, 2},
        {"GameOnScreen", "", "", {1}, false, 2},
        {"TriggerGoneOff", "Three", "", {3, 3}, true, 3},
        {"TriggerGoneOff", "Two", "", {3, 9}, false, 2},
        {"ObjectiveCompleted", "Goal", "", {}, true, EVAL_ANSWER_UNSET},
        {"ObjectiveCompleted", "Missing", "", {}, false, EVAL_ANSWER_UNSET},
        {"PhaseCompleted", "One", "", {}, true, 0},
        {"PhaseCompleted", "Two", "", {}, false, 1},
        {"NumComputersOnNetwork", "Office LAN", "", {1, 1}, true, 1},
        {"AssetInZone", "Memo", "Office", {}, true, EVAL_ANSWER_UNSET},
        {"AssetInZone", "Memo", "", {}, true, EVAL_ANSWER_UNSET},
        {"UserHasAssignedComputer", "Eve Engineer", "", {}, true, EVAL_ANSWER_UNSET},
        {"UserHasAssignedComputer", "Gus Guard", "", {}, false, EVAL_ANSWER_UNSET},
        {"Custom", "", "", {3}, true, EVAL_ANSWER_UNSET},
        {"Custom", "", "", {4}, false, EVAL_ANSWER_UNSET},
        {"Custom", "", "", {16}, false, EVAL_ANSWER_UNSET},
        {"GameStateInfo", "", "", {}, true, 1},
        {"VirusPresent", "", "", {}, false, 0},
        {"Register", "", "", {0}, false, 0},
        {"CompareTriggerCounts", "Three", "ThreeToo", {}, false, 0},
        {"CompareTriggerCounts", "Two", "Three", {}, false, -2},
        {"CompareTriggerCounts", "Three", "Two", {}, true, 1},
        {"AssetsOnSameComputer", "Memo", "Plans", {}, true, EVAL_ANSWER_UNSET},
        {"UserAssignedZone", "Eve Engineer", "Office", {}, true, EVAL_ANSWER_UNSET},
        {"ComputerOff", "Eve Engineer", "", {}, false, EVAL_ANSWER_UNSET},
        {"ReimageCount", "Eve Engineer", "", {0}, true, 0},
        {"ReimageCount", "Eve Engineer", "", {1}, false, 0},
        {"AssetAttacked", "Memo", "", {-1, 1, 10}, false, EVAL_ANSWER_UNSET},
        {"UserTrust", "Eve Engineer", "", {0, 100}, true, EVAL_ANSWER_UNSET},
        {"UserTrust", "Eve Engineer", "", {101, 200}, false, EVAL_ANSWER_UNSET},
        {"CompanyHasWorkstations", "", "", {3, 3}, true, 3},
        {"CompanyHasWorkstations", "", "", {4, 9}, false, 3},
        {"NumLinkEncryptOnNetwork", "Office LAN", "", {0, 0}, true, 0},
        {"CompanyHasVPN", "", "", {1, 5}, false, 0},
        // No link encryptor: the key life -3, out of any sensible range.
        {"NetworkKeyLife", "Office LAN", "", {-5, 100}, false, -3},
        {"IdsOnNetwork", "Office LAN", "", {}, false, EVAL_ANSWER_UNSET},
        {"AssetSuffersDoS", "Memo", "", {}, false, EVAL_ANSWER_UNSET},
        {"AssetSuffersDoS", "Nothing", "", {}, false, EVAL_ANSWER_UNSET},
        {"ComputerHasVPNClient", "Eve Engineer", "", {}, false, EVAL_ANSWER_UNSET},
        {"ComputerDiagnosticUser", "Eve Engineer", "", {}, true, EVAL_ANSWER_UNSET},
        {"ComputerDiagnosticUser", "Gus Guard", "", {}, false, EVAL_ANSWER_UNSET},
        {"UserWsHasIdDevice", "Eve Engineer", "", {-1}, false, EVAL_ANSWER_UNSET},
        {"ItSecStatus", "", "", {7, -5}, false, 0},
        {"GoalFailsCRL", "No goal", "", {}, false, EVAL_ANSWER_UNSET},
    };
    // Has to be set before the rows run: Custom with parameter 3 reads this flag and holds, while
    // 4 and 16 are expected to be false.
    customConditionFlags[3] = 1;
    gamePaused = true;
    for (const Row &r : rows) {
        Condition c = Eval(r.cls, r.t1, r.t2, r.p);
        EXPECT_EQ(c.truth != 0, r.truth) << r.cls << " " << r.t1 << " " << r.t2;
        if (r.answer != EVAL_ANSWER_UNSET) {
            EXPECT_EQ(c.EvalAnswer, r.answer) << r.cls << " " << r.t1;
        }
    }
    // The flag is a global that outlives the test, so it is cleared for the tests that follow.
    customConditionFlags[3] = 0;
}

TEST_F(ConditionKinds, AssetAttackedRangesAtTheirEdges)
{
    // Column 4 gets the attack range 10 to 20. A row holds when p2 to p3 overlaps it: 1 to 10 and
    // 20 to 30 touch an end and count, 1 to 9 and 21 to 30 miss by one. p1 picks the column, and
    // -1 finds the range without naming it; column 5, left alone, fails even for 1 to 100.
    Asset *memo = AssetGetById(AssetFind("Memo"));
    memo->attackTable[ATTACK_ROW_LOWEST][4] = 10;
    memo->attackTable[ATTACK_ROW_HIGHEST][4] = 20;
    struct Row {
        int p1, p2, p3;
        bool truth;
    } rows[] = {
        {-1, 1, 10, true}, {-1, 1, 9, false}, {-1, 20, 30, true}, {-1, 21, 30, false}, {4, 12, 15, true},
        {4, 1, 9, false},  {5, 1, 100, false},
    };
    for (const Row &r : rows)
        EXPECT_EQ(Eval("AssetAttacked", "Memo", "", {r.p1, r.p2, r.p3}).truth != 0, r.truth)
            << r.p1 << " " << r.p2 << " " << r.p3;
}

TEST_F(ConditionKinds, RandomValueDrawsEveryValueBeforeRepeating)
{
    // Setting truth to 1 is the request for a draw, and the evaluator puts the value in
    // EvalAnswer. With top at 2, three requests must give 0, 1 and 2 in some order. 0 is the
    // smallest range there is, with a single value to draw.
    for (int top : {0, 2, 999}) {
        Condition c = Eval("RandomValue", "", "", {top});
        std::set<int> seen;
        for (int i = 0; i <= top; i++) {
            c.truth = 1;
            RunConditionEvaluator(&c);
            ASSERT_GE(c.EvalAnswer, 0);
            ASSERT_LE(c.EvalAnswer, top);
            // insert reports in second whether the value was new. With the bounds checked above,
            // top + 1 new values mean that the whole range came up.
            EXPECT_TRUE(seen.insert(c.EvalAnswer).second) << top;
        }
        // One request more than there are values: it too must end with truth back at 0.
        c.truth = 1;
        RunConditionEvaluator(&c);
        EXPECT_EQ(c.truth, 0);
    }
    // Without a highest value nothing is drawn (no division by zero).
    Condition none = Eval("RandomValue", "", "", {});
    none.truth = 1;
    RunConditionEvaluator(&none);
    EXPECT_EQ(none.EvalAnswer, EVAL_ANSWER_UNSET);
}

// Simulation conditions wait six game minutes between evaluations (seven
// at first); configuration ones run every real second, in batch mode on
// every call; counted kinds wait for the configuration counter to move.
TEST_F(ConditionKinds, TheThrottle)
{
    exitAtGameEnd = false;
    Condition sim;
    ConditionInit(&sim);
    snprintf(sim.Tagname, sizeof sim.Tagname, "Cash");
    // The kind is given by number and the configuration flag stays as ConditionInit left it, so
    // this entry runs on the simulation's timing; the one below takes its flag from the keyword.
    sim.kind = 1;
    sim.Parameter[0] = 1000000;
    // AddCondition returns the index in conditionTable. From here on the test reads and writes
    // that entry, not the local.
    int s = AddCondition(&sim);
    Condition conf;
    ConditionInit(&conf);
    snprintf(conf.Tagname, sizeof conf.Tagname, "Computers");
    conf.kind = ConditionKindFromKeyword("CompanyHasComputers", &conf.configuration);
    conf.Parameter[0] = 0;
    conf.Parameter[1] = 99;
    int k = AddCondition(&conf);
    std::string simCalls, confCalls;
    // Both flags stay up during the loop, so each call passes for a new minute and a new second,
    // and the pattern shows the waiting alone.
    GameClock.minutePassed = 1;
    realSecondFlag = true;
    for (int call = 1; call <= 14; call++) {
        // Truth is wiped before the call, so an x means that this very call evaluated the
        // condition and a dot that it was held back.
        conditionTable[s].truth = 0;
        conditionTable[k].truth = 0;
        EvalCondition(s, 0);
        EvalCondition(k, 0);
        simCalls += conditionTable[s].truth ? "x" : ".";
        confCalls += conditionTable[k].truth ? "x" : ".";
        // Raised after call 9, so the counted kind is looked at again on call 10. The simulation
        // entry takes no notice of it: its marks are calls 7 and 13, six apart.
        if (call == 9)
            configChangeCount++;
    }
    EXPECT_EQ(simCalls, "......x.....x.");
    // Evaluated on its second call, then only after the counter moved.
    EXPECT_EQ(confCalls, ".x.......x....");
    // Without the real second or the minute nothing is looked at, unless
    // forced.
    GameClock.minutePassed = 0;
    realSecondFlag = false;
    conditionTable[s].truth = 0;
    EvalCondition(s, 0);
    EXPECT_EQ(conditionTable[s].truth, 0);
    EvalCondition(s, 1);
    EXPECT_EQ(conditionTable[s].truth, 1);
    // OneTime is true until the first pass is over.
    int one = ConditionFindByName("OneTime");
    // OneTime is not among the conditions of kModel, yet it is found by name. The expected value
    // follows firstPassDone because this test has not set that flag so far.
    EvalCondition(one, 1);
    EXPECT_EQ(conditionTable[one].truth, firstPassDone ? 0 : 1);
    firstPassDone = true;
    EvalCondition(one, 1);
    EXPECT_EQ(conditionTable[one].truth, 0);
}

// Elapsed time counts in whole minutes: at exactly the limit a time
// condition is still false, whatever part of the next minute has run.
TEST_F(ConditionKinds, TimeConditionsCountWholeMinutes)
{
    memset(&phaseStartClock, 0, sizeof phaseStartClock);
    // 1800 seconds are 30 whole minutes, which do not exceed a limit of 30, and 59.5 seconds more
    // change nothing; 1860 seconds make 31 and do. In hours, 3600 seconds fail a limit of 1 and
    // 3660 pass.
    struct Row {
        uint32_t seconds;
        float second;
        std::initializer_list<int> p;
        bool truth;
    } rows[] = {
        {1800, 0, {30, 0, 1}, false},   {1800, 59.5f, {30, 0, 1}, false}, {1860, 0, {30, 0, 1}, true},
        {3600, 30, {1, 0, 0}, false},   {3660, 0, {1, 0, 0}, true},       {1800, 59.5f, {30, 1, 1}, false},
        {86400, 59, {1440, 0, 1}, false},
    };
    for (const Row &r : rows) {
        GameClock.elapsedSeconds = r.seconds;
        // Kept in step with the seconds, as 1860 seconds and 31 minutes.
        GameClock.elapsedMinutes = (int32_t)(r.seconds / 60);
        GameClock.second = r.second;
        Condition c = Eval("TimeCondition", "", "", r.p);
        EXPECT_EQ(c.truth != 0, r.truth) << r.seconds << " + " << r.second << " s";
    }
    GameClock.second = 0;
}

// AwaitClick holds while the Java bridge waits on a dialog (not while the
// window merely lost its focus).
TEST_F(ConditionKinds, AwaitClickReadsTheJavaWait)
{
    // The flags go up one after the other. An open modal dialog alone is not enough, the Java wait
    // makes the condition true, and javaDialogOpen on top of it makes it false again.
    modalDialogOpen = true;
    EXPECT_FALSE(Eval("AwaitClick").truth);
    javaDialogWait = true;
    Condition c = Eval("AwaitClick");
    EXPECT_TRUE(c.truth);
    EXPECT_EQ(c.EvalAnswer, 1);
    javaDialogOpen = true;
    EXPECT_FALSE(Eval("AwaitClick").truth);
    javaDialogOpen = javaDialogWait = modalDialogOpen = false;
}

// Has no set-up of its own: ConditionKinds demands a load without errors, and the test below needs
// one with them.
class ConditionNames : public scentest::ScenarioTest {};

TEST_F(ConditionNames, NamesOfNothingAndUnknownClassesAreListed)
{
    // The added sections follow the model's own in one text and extend them, so Odd is the fourth
    // trigger. The classes userhappiness and setphase differ from known keywords in case alone,
    // which is enough to make them unknown.
    Load(std::string(scentest::kPrologue) + kModel +
         "CONDITIONS:\n"
         " Condition: Tagname: Typo :end ConditionClass: userhappiness :end :end\n"
         " Condition: Tagname: Ghost :end ConditionText: Nobody :end ConditionClass: UserTraining :end :end\n"
         " Condition: Tagname: Lost :end ConditionText: No Asset :end ConditionClass: AssetAttacked :end :end\n"
         " Condition: Tagname: NoPhase :end ConditionText: Three :end ConditionClass: PhaseCompleted :end :end\n"
         " Condition: Tagname: NoTrigger :end ConditionText: Gone :end ConditionClass: TriggerGoneOff :end :end\n"
         " Condition: Tagname: Fine :end ConditionText: Eve Engineer :end ConditionClass: UserTraining :end :end\n"
         " Condition: Tagname: NoObjective :end ConditionText: Missing :end ConditionClass: ObjectiveCompleted :end :end\n"
         // Tested by name though no rows of the settings table.
         " Condition: Tagname: NoPatches :end ConditionText: Eve Engineer :end SecondConditionText: UpdatePatches:None :end"
         "  ConditionClass: AssignedComputerHas :end :end\n"
         " Condition: Tagname: NoAntivirus :end ConditionText: Office :end SecondConditionText: UpdateAntivirus:None :end"
         "  ConditionClass: ZoneHasPolicy :end :end\n"
         ":end\n"
         "TRIGGERS: Trigger: TriggerName: Odd :end TriggerClass: setphase :end ConditionList: Fine :end :end :end\n");
    // The order is checked too: unknown classes are listed before the names of nothing, even for
    // the trigger that stands last in the text. NoPhase names Three, which exists but is a
    // trigger, so a name must be found among its own sort. NoObjective is left out of the list
    // although its objective does not exist.
    std::vector<std::string> expected = {
        "Condition Loader: Unknown ConditionClass:[userhappiness]",
        "Trigger Loader: Unknown TriggerClass:[setphase]",
        "Condition Loader: Name Of Nothing:[Ghost: Nobody]",
        "Condition Loader: Name Of Nothing:[Lost: No Asset]",
        "Condition Loader: Name Of Nothing:[NoPhase: Three]",
        "Condition Loader: Name Of Nothing:[NoTrigger: Gone]",
    };
    EXPECT_EQ(ErrorLines(), expected) << Errors();
    // The rest loaded; the listed conditions are false, the good one works.
    EXPECT_EQ(NumTriggersInSystem, 4);
    // The listed conditions keep their place in the table, so they can still be found and
    // evaluated; the forced call gives them no chance to be false just for waiting.
    for (const char *name : {"Typo", "Ghost", "Lost", "NoPhase", "NoTrigger"}) {
        int c = ConditionFindByName(name);
        ASSERT_GE(c, 0) << name;
        EvalCondition(c, 1);
        EXPECT_EQ(conditionTable[c].truth, 0) << name;
    }
    int fine = ConditionFindByName("Fine");
    // Fine was loaded without parameters. The range 0 to 100 takes in Eve's training of 30.
    conditionTable[fine].Parameter[0] = 0;
    conditionTable[fine].Parameter[1] = 100;
    EvalCondition(fine, 1);
    EXPECT_EQ(conditionTable[fine].truth, 1);
    // A trigger of an unknown class never acts.
    int odd = TriggerFindByName("odd");
    // Fired directly, so no condition stands in the way and the count of 0 is due to the class
    // alone. The trigger was loaded as Odd and found as odd, so the lookup ignores case.
    FireTrigger(odd);
    EXPECT_EQ(triggerTable[odd].TimesGoneOff, 0);
}

}  // namespace
