// One row per action kind of the game flow and of the model: the change
// the firing makes and the event it logs.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/idset.h"
#include "model/asset.h"
#include "model/clearance.h"
#include "model/computer.h"
#include "model/software.h"
#include "model/user.h"
#include "model/zones.h"
#include "scenario/scenario_support.h"
#include "screens/quit_box.h"
#include "shell/event_log.h"
#include "shell/game_flags.h"
#include "sim/economy.h"
#include "triggers/trigger_pass.h"

namespace {

const char *kModel =
    "SDFID: act.test :end\n"
    "ZONE: Name: Office :end ULC: 5 30 :end LRC: 35 5 :end :end\n"
    "SECRECY: Name: Public :end Level: 0 :end :end\n"
    "SECRECY: Name: Secret :end Level: 2 :end AttackerValue: 10 :end :end\n"
    "ASSET: Name: Memo :end CostList: Access: *.* :end AccessMode: YNNN :end Cost: 100 :end"
    "  AttackerMotive: 5 :end :end :end\n"
    "USER: Name: Eve Engineer :end Dept: Engineering :end PosIndex: 0 :end Happiness: 20 :end"
    "  Productivity: 80 :end :end\n"
    "COMPONENT: Name: Eve PC :end HW: Blato Desktop Select :end OS: Populos V9 Desktop :end posindex: 0 :end"
    "  User: Eve Engineer :end assets: Memo :end HasDisk: true :end :end\n"
    "PHASES: Phase: TagName: One :end :end Phase: TagName: Two :end :end :end\n"
    "OBJECTIVES: Objective: TagName: Goal :end :end :end\n"
    "CONDITIONS:\n"
    " Condition: Tagname: Always :end ConditionClass: Custom :end Parameter: 0 :end :end\n"
    " Condition: Tagname: Reg :end ConditionClass: Register :end :end\n"
    " Condition: Tagname: Dice :end ConditionClass: RandomValue :end Parameter: 5 :end :end\n"
    " Condition: Tagname: Hit :end ConditionText: Memo :end ConditionClass: AssetAttacked :end"
    "  Parameter: 3 :end :end\n"
    " Condition: Tagname: Gate :end ConditionText: Office :end SecondConditionText: Eve Engineer :end"
    "  ConditionClass: CheckPointFail :end :end\n"
    ":end\n";

class TriggerActions : public scentest::ScenarioTest {
protected:
    void SetUp() override
    {
        scentest::ScenarioTest::SetUp();
        exitAtGameEnd = false;
    }
    void TearDown() override
    {
        gameOver = false;
        triggerPassesStopped = false;
        scentest::ScenarioTest::TearDown();
    }
    // Loads the model with one trigger, fires it and returns the event log.
    std::string FireOne(const std::string &trigger, const std::function<void()> &before = nullptr)
    {
        Load(std::string(scentest::kPrologue) + kModel + "TRIGGERS: Trigger: TriggerName: T :end " + trigger +
             " ConditionList: Always :end :end :end\n");
        EXPECT_EQ(parseErrorCount, 0) << Errors();
        exitAtGameEnd = false;
        snprintf(triggerSaveDir, sizeof triggerSaveDir, "%s", dir.c_str());
        if (before)
            before();
        std::string log = dir + "/act.log";
        OpenGameLog(log.c_str());
        FireTrigger(0);
        CloseGameLog();
        return ovtest::ReadFile(log);
    }
    User *Eve() { return UserGetById(UserFind("Eve Engineer")); }
    Computer *EvePC() { return ComputerGetById(ComputerFind("Eve PC")); }
    Asset *Memo() { return AssetGetById(AssetFind("Memo")); }
    Condition *Named(const char *name) { return ConditionGet(ConditionFindByName(name)); }
};

TEST_F(TriggerActions, OneRowPerKind)
{
    struct Row {
        const char *trigger;
        std::function<void()> before;
        std::function<void()> check;
        const char *event;   // an element the log holds
    } rows[] = {
        {"TriggerClass: HappyAdjTrigger :end TriggerText: Eve Engineer :end Parameter: -30 :end", nullptr,
         [&] { EXPECT_EQ(Eve()->Happiness, 0); }, "<triggerType>HAPPYADJ_TRIGGER</triggerType>"},
        {"TriggerClass: HappyAdjTrigger :end TriggerText: Eve Engineer :end Parameter: 50 :end",
         [&] { Eve()->Happiness = Eve()->baseHappiness = 80; }, [&] { EXPECT_EQ(Eve()->Happiness, 100); },
         "<trigger>"},
        // The re-evaluation's goal check starts productivity from its base
        // again, so the change lasts until that pass.
        {"TriggerClass: ProdAdjTrigger :end TriggerText: Eve Engineer :end Parameter: 30 :end", nullptr,
         [&] { EXPECT_EQ(Eve()->Productivity, Eve()->baseProductivity); }, "PRODADJ_TRIGGER"},
        {"TriggerClass: TrustAdjTrigger :end TriggerText: Eve Engineer :end Parameter: 12 :end", nullptr,
         [&] { EXPECT_EQ(Eve()->Trustworthiness, 12); }, "TRUSTADJ_TRIGGER"},
        {"TriggerClass: BudgetTrigger :end Parameter: 700 :end", [&] { EconomyState.budget = 100; },
         [&] { EXPECT_EQ(EconomyState.budget, 800); }, "BUDGET_TRIGGER"},
        {"TriggerClass: CashTrigger :end Parameter: -300 :end",
         [&] { EconomyState.cash = 1000; EconomyState.TotalLosses = 0; },
         [&] {
             EXPECT_EQ(EconomyState.cash, 700);
             EXPECT_EQ(EconomyState.TotalLosses, 300);
         },
         "CASH_TRIGGER"},
        {"TriggerClass: Loan :end Parameter: 5000 :end", nullptr, [&] { EXPECT_EQ(EconomyState.Loan, 5000); },
         "<triggerType>LOAN</triggerType>"},
        {"TriggerClass: LogTrigger :end TriggerText: Noted. :end", nullptr, nullptr, "<message>Noted.</message>"},
        {"TriggerClass: SetObjectiveStatus :end TriggerText: goal :end Parameter: 1 :end", nullptr,
         [&] { EXPECT_EQ(objectiveTable[0].completed, 1); }, "SET_OBJECTIVE_STATUS"},
        {"TriggerClass: SetPhase :end TriggerText: Two :end", [&] { customConditionFlags[5] = 1; },
         [&] {
             EXPECT_EQ(currentPhase, 1);
             EXPECT_EQ(phaseTable[0].completed, 1);
             EXPECT_EQ(customConditionFlags[5], 0);
         },
         "SET_PHASE"},
        {"TriggerClass: ChangeUserDesc :end TriggerText: Eve Engineer :end SecondTriggerText: New desc. :end",
         nullptr, [&] { EXPECT_STREQ(Eve()->UserDescription, "New desc."); }, "CHANGE_USER_DESC_TRIGGER"},
        {"TriggerClass: ChangeCostMotive :end TriggerText: Memo :end Parameter: 0 :end Parameter: 77 :end",
         nullptr, [&] { EXPECT_EQ(Memo()->CostList[0].AttackerMotive, 77); }, "CHANGE_COST_MOTIVE"},
        {"TriggerClass: ChangeLabelMotive :end TriggerText: secret :end Parameter: 44 :end", nullptr,
         [&] { EXPECT_EQ(ClearanceGetById(ClearanceFind("Secret"))->AttackerValue, 44); },
         "CHANGE_LABEL_MOTIVE"},
        {"TriggerClass: ResetAssetAttacked :end TriggerText: Hit :end",
         [&] {
             Memo()->attackTable[ATTACK_ROW_LOWEST][3] = 4;
             Memo()->attackTable[ATTACK_ROW_HIGHEST][3] = 9;
             Named("Hit")->truth = 1;
         },
         [&] {
             EXPECT_EQ(Memo()->attackTable[ATTACK_ROW_LOWEST][3], -1);
             EXPECT_EQ(Memo()->attackTable[ATTACK_ROW_HIGHEST][3], -1);
             EXPECT_EQ(Named("Hit")->truth, 0);
         },
         "RESET_ASSET_ATTACKED"},
        {"TriggerClass: ComputerAvailability :end TriggerText: Eve PC :end Parameter: 30 :end", nullptr,
         [&] {
             EXPECT_EQ(EvePC()->availability, 30);
             // Undone when the expression turns false: the availability 100.
             TriggerTurnedFalse(0);
             EXPECT_EQ(EvePC()->maxAvailability, 100);
         },
         "COMPUTER_AVAIABILITY"},
        {"TriggerClass: InstallMalware :end TriggerText: Eve PC :end Parameter: 0 :end",
         [&] { EvePC()->availability = 100; },
         [&] { EXPECT_EQ(EvePC()->availability, 60); }, "<malware>Trojan Horse:"},
        {"TriggerClass: ClearMalware :end", nullptr, nullptr, "CLEAR_MALWARE"},
        {"TriggerClass: SetRegister :end TriggerText: Reg :end", nullptr,
         [&] { EXPECT_EQ(Named("Reg")->EvalAnswer, 1); }, "SET_REGISTER"},
        {"TriggerClass: ClearRegister :end TriggerText: Reg :end", [&] { Named("Reg")->EvalAnswer = 1; },
         [&] { EXPECT_EQ(Named("Reg")->EvalAnswer, 0); }, "CLEAR_REGISTER"},
        {"TriggerClass: SetRandom :end TriggerText: Dice :end", nullptr,
         [&] {
             EXPECT_GE(Named("Dice")->EvalAnswer, 0);
             EXPECT_LE(Named("Dice")->EvalAnswer, 5);
         },
         "SET_RANDOM"},
        {"TriggerClass: ResetCheckPointFailure :end TriggerText: Gate :end",
         [&] { Eve()->CheckPointFail = 2; Eve()->CheckPointFailCount = 1; },
         [&] {
             EXPECT_EQ(Eve()->CheckPointFail, 0);
             EXPECT_EQ(Eve()->CheckPointFailCount, 2);
         },
         "RESET_CHECKPOINT_FALURE"},
        {"TriggerClass: SetZoneBlocked :end TriggerText: Office :end SecondTriggerText: Eve Engineer :end"
         " Parameter: 2 :end",
         nullptr,
         [&] {
             EXPECT_EQ(ZoneGetById(ZoneFind("Office"))->zoneBlocked, 2);
             EXPECT_TRUE(IDSetIsMember(Eve()->BlockedZone, ZoneFind("Office")));
         },
         "SET_ZONE_BLOCKED"},
        {"TriggerClass: UserSetClearance :end TriggerText: Eve Engineer :end SecondTriggerText: Secret :end",
         nullptr, [&] { EXPECT_TRUE(IDSetIsMember(Eve()->clearanceSet, ClearanceFind("Secret"))); },
         "USER_SET_CLEARANCE"},
        {"TriggerClass: ChangeComponentName :end TriggerText: Eve PC :end SecondTriggerText: Eve Laptop :end",
         nullptr, [&] { EXPECT_GE(ComputerFind("Eve Laptop"), 0); }, "CHANGE_COMPONENT_NAME"},
        {"TriggerClass: AddSoftware :end TriggerText: WordSmyth :end SecondTriggerText: Eve PC :end", nullptr,
         [&] { EXPECT_TRUE(ComputerHasSoftware(EvePC(), SoftwareFind("WordSmyth"))); }, "ADD_SOFTWARE"},
        {"TriggerClass: PowerOff :end TriggerText: Eve PC :end", nullptr,
         [&] { EXPECT_EQ(EvePC()->state, 2); }, "COMPUTER_OFF"},
        {"TriggerClass: RemoveDisk :end TriggerText: Eve PC :end", nullptr,
         [&] {
             EXPECT_EQ(EvePC()->state, 2);
             EXPECT_EQ(EvePC()->hasDisk, 0);
         },
         "REMOVE_DISK"},
        {"TriggerClass: AttackLog :end TriggerText: Line one. :end", nullptr,
         [&] { EXPECT_NE(std::string(TriggerAttackLogText()).find("Line one.\n"), std::string::npos); },
         "ATTACK_LOG"},
        {"TriggerClass: DisablePause :end TriggerText: Not now. :end Parameter: 1 :end", nullptr,
         [&] { EXPECT_TRUE(PauseIsDisabled()); }, "DISABLE_PAUSE"},
        {"TriggerClass: SaveGameTrigger :end TriggerText: %sdfId_save :end", nullptr,
         [&] {
             EXPECT_TRUE(ovtest::FileExists(dir + "/act_save"));
             EXPECT_STREQ(LastSaveName(), "act_save");
         },
         "SAVEGAME_TRIGGER"},
        {"TriggerClass: SaveGameTrigger :end TriggerText: ../../escape.sdf :end",
         [&] { remove((dir + "/../../escape.sdf").c_str()); },
         [&] {
             EXPECT_FALSE(ovtest::FileExists(dir + "/../../escape.sdf"));
             EXPECT_TRUE(ovtest::FileExists(dir + "/escape.sdf"));
         },
         "SAVEGAME_TRIGGER"},
        {"TriggerClass: WinTrigger :end TriggerText: You won. :end", nullptr,
         [&] {
             EXPECT_STREQ(_quitText, "You won.");
             EXPECT_TRUE(gameOver);
             EXPECT_TRUE(triggerPassesStopped);
         },
         "<end>win</end>"},
        {"TriggerClass: LoseTrigger :end", [&] { TriggerAttackLog("First line.\nSecond line.\n", 1); },
         [&] { EXPECT_STREQ(_quitText, "First line. Second line. "); }, "<end>lose</end>"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.trigger);
        std::string log = FireOne(r.trigger, r.before);
        EXPECT_EQ(triggerTable[0].TimesGoneOff, 1);
        if (r.check)
            r.check();
        EXPECT_NE(log.find(r.event), std::string::npos) << log;
        SetPauseDisabled("", false);
        gameOver = false;
        triggerPassesStopped = false;
    }
}

}  // namespace
