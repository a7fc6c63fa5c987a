// One row per action kind of the game flow and of the model: the change
// the firing makes and the event it logs.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/idset.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/clearance.h"
#include "model/computer.h"
#include "model/domains.h"
#include "model/packet_xform.h"
#include "model/pki.h"
#include "model/vpn_blocks.h"
#include "model/software.h"
#include "model/user.h"
#include "model/zones.h"
#include "scenario/scenario_support.h"
#include "hmui/hmui.h"
#include "office/office_layout.h"
#include "scenario/organization_options.h"
#include "screens/buy_screen.h"
#include "screens/quit_box.h"
#include "base/event_log.h"
#include "base/game_flags.h"
#include "shell/help_viewer.h"
#include "sim/attack_engine.h"
#include "sim/attacker_computer.h"
#include "base/java_bridge.h"
#include "sim/economy.h"
#include "triggers/trigger_pass.h"

namespace {

// Scenario text that FireOne puts between the shared prologue and the trigger under test. The
// checks count on its numbers and order: Happiness 20 and Productivity 80 are the starting points
// of the adjustment rows, phase One is index 0 and Two is index 1, and the SDFID act.test gives
// the save name act_save. Each trigger lists the condition Always; the other conditions are there
// as targets that trigger texts find by name (Reg, Dice, Hit, Gate).
const char *kModel =
    "SDFID: act.test :end\n"
    "ZONE: Name: Office :end ULC: 5 30 :end LRC: 35 5 :end :end\n"
    "SECRECY: Name: Public :end Level: 0 :end :end\n"
    "SECRECY: Name: Secret :end Level: 2 :end AttackerValue: 10 :end :end\n"
    "ASSET: Name: Memo :end CostList: Access: *.* :end AccessMode: YNNN :end Cost: 100 :end"
    "  AttackerMotive: 5 :end :end :end\n"
    "ASSETGOAL: Name: Mail :end asset: Name: Memo :end AccessMode: YN :end :end :end\n"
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

// Fixture for firing a single trigger on a freshly loaded model. FireOne does the loading, the
// preparation and the firing; the small lookups below give the checks the objects of the load that
// is current at that moment.
class TriggerActions : public scentest::ScenarioTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first; FireOne clears exitAtGameEnd once more after its load, so
        // the value at the moment of firing does not depend on what loading does.
        scentest::ScenarioTest::SetUp();
        exitAtGameEnd = false;
    }
    void TearDown() override
    {
        // The win and lose rows set these process-wide flags. They are put back here so that the
        // next test, which shares the process, does not start with a finished game or stopped
        // trigger passes.
        gameOver = false;
        triggerPassesStopped = false;
        scentest::ScenarioTest::TearDown();
    }
    // Loads the model with one trigger, fires it and returns the event log.
    std::string FireOne(const std::string &trigger, const std::function<void()> &before = nullptr,
                        const std::string &name = "T", const std::string &more = "")
    {
        // The trigger's own text goes between its name and its condition list, so callers pass
        // only class, texts and parameters. The name matters for actions that find their object by
        // it, hence the argument. Triggers given in more follow in the same section: the one under
        // test is index 0 and the first extra one is index 1.
        Load(std::string(scentest::kPrologue) + kModel + "TRIGGERS: Trigger: TriggerName: " + name + " :end " +
             trigger + " ConditionList: Always :end :end " + more + ":end\n");
        // EXPECT rather than ASSERT, because a googletest ASSERT returns without a value and
        // cannot be used in a function that returns a string.
        EXPECT_EQ(parseErrorCount, 0) << Errors();
        exitAtGameEnd = false;
        // Saves go to the test's own folder, where the save rows look for their files.
        snprintf(triggerSaveDir, sizeof triggerSaveDir, "%s", dir.c_str());
        // Preparation has to wait until the load is done, since it changes loaded users, assets
        // and conditions, and it comes before the log is opened, so the log covers the firing
        // alone.
        if (before)
            before();
        std::string log = dir + "/act.log";
        OpenGameLog(log.c_str());
        FireTrigger(0);
        // Closed before reading, so that the returned text holds everything the firing wrote.
        CloseGameLog();
        return ovtest::ReadFile(log);
    }
    // These look the object up by name on each call and keep no pointer, because every FireOne
    // loads the model again and an object from an earlier row may be gone.
    User *Eve() { return UserGetById(UserFind("Eve Engineer")); }
    Computer *EvePC() { return ComputerGetById(ComputerFind("Eve PC")); }
    Asset *Memo() { return AssetGetById(AssetFind("Memo")); }
    Condition *Named(const char *name) { return ConditionGet(ConditionFindByName(name)); }
};

// Each row loads the model anew, so changes to users, assets or conditions do not reach the next
// row; process-wide state does and is put back by the row or the loop. Several rows choose numbers
// that run into a limit: happiness 20 with -30 ends at 0, not -10, and 80 with 50 ends at 100, not
// 130.
TEST_F(TriggerActions, OneRowPerKind)
{
    // Lives outside the table because one lambda stores the count and another compares it: asking
    // for a configuration that does not exist must not build the buy screen again.
    int builds = 0;
    struct Row {
        const char *trigger;
        // Either function may be null: FireOne skips an empty before and the loop an empty check,
        // which leaves the row to be judged by its log text alone.
        std::function<void()> before;
        std::function<void()> check;
        // Searched as a plain substring, so a row may give a whole element or just the event's
        // name.
        const char *event;   // an element the log holds
    } rows[] = {
        {"TriggerClass: HappyAdjTrigger :end TriggerText: Eve Engineer :end Parameter: -30 :end", nullptr,
         [&] { EXPECT_EQ(Eve()->Happiness, 0); }, "<triggerType>HAPPYADJ_TRIGGER</triggerType>"},
        {"TriggerClass: HappyAdjTrigger :end TriggerText: Eve Engineer :end Parameter: 50 :end",
         [&] { Eve()->Happiness = Eve()->baseHappiness = 80; }, [&] { EXPECT_EQ(Eve()->Happiness, 100); },
         "<trigger>"},
        // The re-evaluation's goal check starts productivity from its base:
        // the base moves too, so the change outlasts that pass.
        {"TriggerClass: ProdAdjTrigger :end TriggerText: Eve Engineer :end Parameter: -30 :end", nullptr,
         [&] {
             // 80 - 30 = 50. The row after this one adds 30 to 80 and expects the base to stop at
             // 100 instead of 110.
             EXPECT_EQ(Eve()->baseProductivity, 50);
             EXPECT_EQ(Eve()->Productivity, Eve()->baseProductivity);
         },
         "PRODADJ_TRIGGER"},
        {"TriggerClass: ProdAdjTrigger :end TriggerText: Eve Engineer :end Parameter: 30 :end", nullptr,
         [&] { EXPECT_EQ(Eve()->baseProductivity, 100); }, "PRODADJ_TRIGGER"},
        {"TriggerClass: InternetDown :end Parameter: 1 :end", nullptr,
         [&] {
             EXPECT_FALSE(InternetWorking);
             // The flag is global and is not part of what the loop resets, so the row turns it
             // back on itself.
             InternetWorking = true;
         },
         "INTERNET_DOWN"},
        {"TriggerClass: InternetDown :end Parameter: 0 :end", [&] { InternetWorking = false; },
         [&] { EXPECT_TRUE(InternetWorking); }, "INTERNET_DOWN"},
        {"TriggerClass: HelpTipTrigger :end TriggerText: Look here. :end Parameter: 10 :end Parameter: 20 :end"
         " Parameter: 30 :end Parameter: 40 :end",
         nullptr, [&] { EXPECT_STREQ(uiLastToolTipCall(), "HMUIToolTip(Look here.,0,10,20,30,40,300)"); },
         "HELPTIP_TRIGGER"},
        {"TriggerClass: CatalogueExists :end TriggerText: No such configuration :end Parameter: 1 :end",
         [&] { builds = BuyScreenBuildCount(); }, [&] { EXPECT_EQ(BuyScreenBuildCount(), builds); },
         "CATALOGUE_EXISTS"},
        {"TriggerClass: CustomTrigger :end TriggerText: one \"two three\" four :end SecondTriggerText: Reg :end",
         nullptr, [&] { EXPECT_EQ(Named("Reg")->EvalAnswer, 'n'); }, "CUSTOM_TRIGGER"},
        {"TriggerClass: AddZoneAccess :end TriggerText: Office :end SecondTriggerText: Eve Engineer :end", nullptr,
         [&] { EXPECT_TRUE(IDSetIsMember(ZoneGetById(ZoneFind("Office"))->PermittedUsers, UserFind("Eve Engineer"))); },
         "ADD_ZONE_ACCESS"},
        {"TriggerClass: VPNLimit :end TriggerText: Office :end Parameter: 3 :end", nullptr,
         [&] { EXPECT_EQ(ZoneGetById(ZoneFind("Office"))->VPNLimit, 3); }, "VPN_LIMIT"},
        {"TriggerClass: AttackerName :end TriggerText: evil1 :end SecondTriggerText: bad.example :end", nullptr,
         [&] {
             EXPECT_STREQ(AttackerComputerName(), "evil1");
             EXPECT_STREQ(AttackerDomainName(), "bad.example");
         },
         "ATTACKER_NAME"},
        {"TriggerClass: ComputerAddUser :end TriggerText: Eve PC :end SecondTriggerText: Eve Engineer :end", nullptr,
         [&] { EXPECT_TRUE(IDSetIsMember(EvePC()->localUsers, UserFind("Eve Engineer"))); }, "COMPUTER_ADD_USER"},
        {"TriggerClass: ChangeEncyloTrigger :end TriggerText: topics/firewalls.html :end", nullptr,
         [&] {
             // A relative topic path is taken over unchanged. In the next row the path climbs out
             // with two dots, and the topic emptied beforehand must still be empty after the
             // firing.
             EXPECT_STREQ(helpTopic, "topics/firewalls.html");
             EXPECT_TRUE(helpTopicSet);
         },
         "ECONTEXT_TRIGGER"},
        {"TriggerClass: ChangeEncyloTrigger :end TriggerText: ../../etc/passwd :end",
         [&] { helpTopic[0] = '\0'; }, [&] { EXPECT_STREQ(helpTopic, ""); }, "ECONTEXT_TRIGGER"},
        {"TriggerClass: ResetEncyclopedia :end", [&] { helpTopicSet = true; }, [&] { EXPECT_FALSE(helpTopicSet); },
         "RESET_ENCY"},
        {"TriggerClass: ChangeAssetUsageTrigger :end TriggerText: Eve Engineer :end SecondTriggerText: mail :end"
         " Parameter: 40 :end",
         [&] { UserAddAssetUsage(Eve(), AssetGoalFind("Mail"), 10, 1, 1); },
         [&] { EXPECT_EQ(UserGetAssetUsage(Eve(), AssetGoalFind("Mail"))->TargetUsage, 40); },
         "CHANGE_ASSET_USAGE_TRIGGER"},
        {"TriggerClass: HideSite :end TriggerText: Office :end Parameter: 1 :end",
         [&] { OfficeType.active[0] = 1; }, [&] { EXPECT_EQ(OfficeType.active[0], 1); }, "HIDE_SITE"},
        {"TriggerClass: TrustAdjTrigger :end TriggerText: Eve Engineer :end Parameter: 12 :end", nullptr,
         [&] { EXPECT_EQ(Eve()->Trustworthiness, 12); }, "TRUSTADJ_TRIGGER"},
        {"TriggerClass: BudgetTrigger :end Parameter: 700 :end", [&] { EconomyState.budget = 100; },
         [&] { EXPECT_EQ(EconomyState.budget, 800); }, "BUDGET_TRIGGER"},
        {"TriggerClass: CashTrigger :end Parameter: -300 :end",
         [&] { EconomyState.cash = 1000; EconomyState.TotalLosses = 0; },
         [&] {
             // A negative amount is booked twice: 1000 - 300 leaves 700 in cash, and the 300 is
             // also added to the losses, which started at 0.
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
             // Moving from One to Two marks the phase left behind as completed and clears the
             // custom condition flags, so a flag raised in the old phase does not carry over.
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
             // Column 3 matches the Parameter 3 of the condition Hit, which the trigger names.
             // Both rows get different values other than -1, so the check proves that each of them
             // was reset.
             Memo()->attackTable[ATTACK_ROW_LOWEST][3] = 4;
             Memo()->attackTable[ATTACK_ROW_HIGHEST][3] = 9;
             Named("Hit")->truth = 1;
         },
         [&] {
             EXPECT_EQ(Memo()->attackTable[ATTACK_ROW_LOWEST][3], -1);
             EXPECT_EQ(Memo()->attackTable[ATTACK_ROW_HIGHEST][3], -1);
             // The condition's stored truth has to fall along with the table, otherwise Hit would
             // still read as true after its cause was erased.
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
             // The drawn number is not fixed, so only its range is checked; for Dice, with
             // Parameter 5, both 0 and 5 are allowed.
             EXPECT_GE(Named("Dice")->EvalAnswer, 0);
             EXPECT_LE(Named("Dice")->EvalAnswer, 5);
         },
         "SET_RANDOM"},
        {"TriggerClass: ResetCheckPointFailure :end TriggerText: Gate :end",
         [&] { Eve()->CheckPointFail = 2; Eve()->CheckPointFailCount = 1; },
         [&] {
             // Gate names the zone and the user whose result is cleared. The result 2 goes to 0
             // while the count rises from 1 to 2, so a reset does not wipe the count.
             EXPECT_EQ(Eve()->CheckPointFail, 0);
             EXPECT_EQ(Eve()->CheckPointFailCount, 2);
         },
         "RESET_CHECKPOINT_FALURE"},
        {"TriggerClass: SetZoneBlocked :end TriggerText: Office :end SecondTriggerText: Eve Engineer :end"
         " Parameter: 2 :end",
         nullptr,
         [&] {
             // The parameter is stored at the zone, while the user's own set records which zone is
             // blocked for him; both sides have to change together.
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
             // Taking the disk out leaves the computer in the same state 2 as the PowerOff row,
             // besides clearing the disk flag.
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
             // The placeholder %sdfId becomes the part of the SDFID before the dot: act.test gives
             // act, and with the rest of the text act_save.
             EXPECT_TRUE(ovtest::FileExists(dir + "/act_save"));
             EXPECT_STREQ(LastSaveName(), "act_save");
         },
         "SAVEGAME_TRIGGER"},
        {"TriggerClass: SaveGameTrigger :end TriggerText: ../../escape.sdf :end",
         [&] { remove((dir + "/../../escape.sdf").c_str()); },
         [&] {
             // The folders in the name are dropped and the last part is kept, so the save lands in
             // the save folder as escape.sdf. The preparation removes a file left over from an
             // earlier run, which would make this check fail for the wrong reason.
             EXPECT_FALSE(ovtest::FileExists(dir + "/../../escape.sdf"));
             EXPECT_TRUE(ovtest::FileExists(dir + "/escape.sdf"));
         },
         "SAVEGAME_TRIGGER"},
        {"TriggerClass: WinTrigger :end TriggerText: The plans arrived. :end", nullptr,
         [&] {
             EXPECT_STREQ(_quitText, "You won!  The plans arrived.");
             EXPECT_TRUE(gameOver);
             EXPECT_TRUE(triggerPassesStopped);
         },
         "<end>win</end>"},
        // The default text of a loss is the last success's attack-log line,
        // not the lines the attack log dialog was sent.
        {"TriggerClass: LoseTrigger :end",
         [&] {
             // The two texts are filled differently so the check can tell which one the loss used:
             // the dialog's line must not show up in the quit text.
             TriggerAttackLog("Dialog only.\n", 1);
             AttackLogTextSet("First line.\nSecond line.\n");
         },
         [&] {
             // Each line break of the attack-log text turns into a space, which is why the
             // expected text ends with one. The text is global and is emptied again for the rows
             // and tests that follow.
             EXPECT_STREQ(_quitText, "First line. Second line. ");
             AttackLogTextSet("");
         },
         "<end>lose</end>"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.trigger);
        std::string log = FireOne(r.trigger, r.before);
        // Loading starts the count at zero, so 1 means that the trigger went off in this firing
        // and only once.
        EXPECT_EQ(triggerTable[0].TimesGoneOff, 1);
        if (r.check)
            r.check();
        EXPECT_NE(log.find(r.event), std::string::npos) << log;
        // TearDown runs only after the last row. Without this reset the rows after DisablePause,
        // WinTrigger or LoseTrigger would run with pausing disabled, the game over or the passes
        // stopped.
        SetPauseDisabled("", false);
        gameOver = false;
        triggerPassesStopped = false;
    }
}

// A certificate action runs once per change of the configuration counter
// that it did not make itself, so two of them never re-arm each other.
TEST_F(TriggerActions, CertificateActionsRunOncePerOutsideChange)
{
    // Filled in by the preparation below, because the computer can be looked up only after FireOne
    // has loaded the model.
    int ca = -1;
    FireOne("TriggerClass: XCertCA :end",
            [&] {
                // The action needs an authority in the main domain. Making the new domain the main
                // zone's site and giving it to the computer puts Eve PC there, and the software of
                // the CA type makes it an authority. It is also the computer both triggers are
                // named after, so a run shows as Eve PC listing itself as a root.
                int domain = DomainAdd("org.test", false, false);
                ZoneGetById(ZoneGetMainId())->Site = domain;
                EvePC()->domain = domain;
                SoftwareDefinition d = {"Test CA", 0, 50, "", 0, 0, CA_SOFTWARE_TYPE, 0xffffffffu, 0};
                ASSERT_TRUE(SoftwareAdd(&d));
                ComputerAddSoftware(EvePC(), SoftwareFind("Test CA"));
                ca = ComputerFind("Eve PC");
            },
            "Eve PC", "Trigger: TriggerName: Eve PC :end TriggerClass: XCertCA :end ConditionList: Always :end :end ");
    IDSet *set = ComputerVPNBlock(ca)->VPNRootList;
    ASSERT_TRUE(IDSetIsMember(set, ca));
    // Emptied before each firing that is judged, so that finding the computer in the set again can
    // only come from a new run.
    IDSetClear(set);
    // Call this value N. Trigger 1 runs and makes it N + 1 by its own change; the two firings
    // after that leave it at N + 1, which shows that neither ran.
    int config = configChangeCount;
    // The second trigger has not run yet: it runs once.
    FireTrigger(1);
    EXPECT_TRUE(IDSetIsMember(set, ca));
    EXPECT_EQ(configChangeCount, config + 1);
    // Neither runs again on the other's change.
    IDSetClear(set);
    FireTrigger(0);
    FireTrigger(1);
    EXPECT_FALSE(IDSetIsMember(set, ca));
    EXPECT_EQ(configChangeCount, config + 1);
    // A change from outside re-arms both.
    configChangeCount++;
    FireTrigger(0);
    EXPECT_TRUE(IDSetIsMember(set, ca));
    IDSetClear(set);
    FireTrigger(1);
    EXPECT_TRUE(IDSetIsMember(set, ca));
}

TEST_F(TriggerActions, ActionsWithoutTheirObjectsDoNothingOrStop)
{
    // RemoveAsset deletes the asset its trigger is named after.
    FireOne("TriggerClass: RemoveAsset :end TriggerText: yes :end", nullptr, "Memo");
    // A negative result is how the lookup reports that no asset has this name.
    EXPECT_LT(AssetFind("Memo"), 0);
    // The same action as in the table, but without the usage being added to the user first. It
    // stops with a message, which CrashText hands back as text.
    std::string usage = scentest::CrashText([&] {
        FireOne("TriggerClass: ChangeAssetUsageTrigger :end TriggerText: Eve Engineer :end"
                " SecondTriggerText: Mail :end Parameter: 40 :end");
    });
    EXPECT_NE(usage.find("attempt to change usage of goal not assigned to user."), std::string::npos) << usage;
    // No CA of the main domain: the slaves do not follow.
    FireOne("TriggerClass: XCertCA :end Slave: Follower :end", nullptr, "Eve PC",
            "Trigger: TriggerName: Follower :end TriggerClass: LogTrigger :end ConditionList: Always :end :end ");
    // Eve PC has no CA software in this load, so the master's action finds no authority. Its slave
    // is index 1, and a count of 0 shows that it was not fired along.
    EXPECT_EQ(triggerTable[1].TimesGoneOff, 0);
    // A packet transform writes its file and hands it to the viewer.
    PacketXformSetFolder(dir.c_str());
    // The folder is set once more after the load, so it is in force when the transform writes its
    // file.
    std::string log = FireOne("TriggerClass: PacketXform :end TriggerText: Set :end SecondTriggerText: View :end",
                              [&] { PacketXformSetFolder(dir.c_str()); });
    EXPECT_TRUE(ovtest::FileExists(PacketXformPath())) << PacketXformPath();
    // Put back only after the path has been checked, since the folder is global and would
    // otherwise point later tests at this test's folder.
    PacketXformSetFolder("");
    EXPECT_NE(log.find("PACKET_XFORM"), std::string::npos);
    // Exposed keys only for e-mail.
    std::string crash = scentest::CrashText([&] {
        FireOne("TriggerClass: KeyExposed :end TriggerText: Eve Engineer :end SecondTriggerText: Work :end"
                " ThirdTriggerText: Web Server :end");
    });
    // Work is not a goal this action accepts, so it stops with the message instead of going on to
    // the named server.
    EXPECT_NE(crash.find("unknown goal in trigger "), std::string::npos) << crash;
}

}  // namespace
