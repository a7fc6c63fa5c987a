// The loader: the section table and its dispatcher, the reset before a
// load, the steps after it, the trigger sections, and our demo scenario.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "base/idset.h"
#include "model/asset.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/os.h"
#include "model/software.h"
#include "scenario/scenario_dump.h"
#include "scenario/scenario_loader.h"
#include "scenario/scenario_state.h"
#include "scenario/section_handlers.h"
#include "scenario_support.h"
#include "triggers/trigger_loader.h"

using scentest::ScenarioTest;

namespace {

TEST(SectionTable, KeywordsMatchWithoutCaseAndFirstRowWins)
{
    const SectionRow *upper = FindSection("ZONE:");
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(FindSection("Zone:"), upper);
    EXPECT_EQ(FindSection("zone:"), upper);
    EXPECT_STREQ(upper->keyword, "ZONE:");
    EXPECT_EQ(FindSection("Zones:"), nullptr);
    EXPECT_EQ(FindSection("ZONE"), nullptr);
    // The two debriefings share one handler; the catalogue keyword reads nothing.
    ASSERT_NE(FindSection("DebriefWin:"), nullptr);
    EXPECT_EQ(FindSection("DebriefWin:")->handler, FindSection("DEBRIEFLOSE:")->handler);
    EXPECT_EQ(FindSection("Component_Catalogue:")->handler, ReturnZero);
    EXPECT_EQ(FindSection("QuitReading:")->handler, QuitReading);
    const char *keywords[] = {"ASSET:", "NETWORK:", "COMPONENT:", "USER:", "DACGROUPS:", "SITE:", "WORKSPACE:",
                              "DEPARTMENT:", "TRIGGERS:", "CONDITIONS:", "OBJECTIVES:", "PHASES:", "SECRECY:",
                              "INTEGRITY:", "CONDITIONCODES:", "ASSETGOAL:", "ORGANIZATION:", "SDFID:",
                              "SDFVERSION:", "BRIEFING:", "SHORTBRIEFING:", "CAMERA:", "FILTER:", "OPTIONS:",
                              "ATTACKMASKS:", "OSNAMES:", "HWNAMES:", "SWNAMES:", "VIEWPOINT:", "KEYLIFE:",
                              "APPLICATIONS:", "CAMERASTATE:", "TIMECOMPRESSION:", "PACKETXFORM:",
                              "ATTACKERDOMAIN:"};
    for (const char *keyword : keywords)
        EXPECT_NE(FindSection(keyword), nullptr) << keyword;
}

TEST_F(ScenarioTest, UnknownTopLevelTokensAreListedAndCountedOnce)
{
    Load("Zones: SDFID: demo :end\n");
    EXPECT_EQ(parseErrorCount, 1);
    ASSERT_EQ(ErrorLines().size(), 1u);
    EXPECT_EQ(ErrorLines()[0], "Main Loader: Unmatched _kfm Token:[Zones:]");
    EXPECT_STREQ(ScenarioInfo.sdfId, "demo");
}

TEST_F(ScenarioTest, AnEmptyFileGivesOnlyTheScratchAssetAndListsThatItHoldsNoSection)
{
    Load("");
    EXPECT_EQ(parseErrorCount, 1);
    ASSERT_EQ(ErrorLines().size(), 1u);
    EXPECT_EQ(ErrorLines()[0].rfind("Scenario Loader: the file holds no section", 0), 0u) << ErrorLines()[0];
    EXPECT_TRUE(scenarioLoaded);
    ASSERT_EQ(IDSetSize(Enterprise.assetIds), 1);
    Asset *key = AssetGetById(IDSetGet(Enterprise.assetIds, 0));
    EXPECT_STREQ(key->name, "internal key asset");
    EXPECT_EQ(key->computerId, INVALID_ID);
    EXPECT_EQ(key->costCount, 0);
    // No product was named: the built-in catalogue after the file.
    EXPECT_EQ(softwareCount, BUILTIN_SOFTWARE_COUNT);
}

TEST_F(ScenarioTest, ReadingStopsAtEndOfFileOrAtTheEndOfTheText)
{
    Load("SDFID: first :end\n:EndOfFile\nZones: SDFID: second :end\n");
    EXPECT_EQ(parseErrorCount, 0);
    EXPECT_STREQ(ScenarioInfo.sdfId, "first");

    // Without the end marker the after-load steps still run.
    Load("SDFID: third :end\n");
    EXPECT_STREQ(ScenarioInfo.sdfId, "third");
    EXPECT_EQ(IDSetSize(Enterprise.assetIds), 1);
    EXPECT_EQ(softwareCount, BUILTIN_SOFTWARE_COUNT);
}

// A file that is no scenario at all, or one cut short inside a section,
// says so in the list instead of loading as an empty or partial game; the
// check the load popup makes first refuses both, and a file without an
// organization.
TEST_F(ScenarioTest, NoSectionOrACutSectionIsListedAndRefusedByTheCheck)
{
    struct Case {
        const char *text;
        const char *listed;   // the one error line's start, null: no error
        const char *refused;  // the check's reason, null: accepted
    } cases[] = {
        {"", "Scenario Loader: the file holds no section", "holds no section"},
        {"\x01\x7f garbage words here\n", "Main Loader: Unmatched _kfm Token", "holds no section"},
        {"ORGANIZATION:\n Name: Acme :end\n:end\nSDFID: whole :end\n:EndOfFile\n", nullptr, nullptr},
        {"ORGANIZATION:\n Name: Acme :end\n:end\nSDFID: cut", "Scenario Loader: the file ends inside the section:[SDFID:]",
         "ends inside a section"},
        {"SDFID: noorg :end\n", nullptr, "no organization section"},
    };
    for (const Case &c : cases) {
        Load(c.text);
        std::vector<std::string> lines = ErrorLines();
        if (!c.listed) {
            EXPECT_EQ(parseErrorCount, 0) << c.text;
        } else {
            ASSERT_FALSE(lines.empty()) << c.text;
            bool found = false;
            for (const std::string &l : lines)
                found = found || l.rfind(c.listed, 0) == 0;
            EXPECT_TRUE(found) << c.text << " -> " << lines[0];
        }
        std::string path = dir + "/check.sdf";
        ovtest::WriteFile(path, c.text);
        char why[160] = "";
        EXPECT_EQ(ScenarioFileCheck(path.c_str(), why, sizeof why), c.refused == nullptr) << c.text;
        if (c.refused) {
            EXPECT_NE(std::string(why).find(c.refused), std::string::npos) << why;
        }
    }
}

TEST_F(ScenarioTest, QuitReadingKeepsTheEarlierSectionsOnlyForThatLoad)
{
    Load("SDFID: kept :end\nQUITREADING:\nSDFVERSION: 02.03 :end\n");
    EXPECT_STREQ(ScenarioInfo.sdfId, "kept");
    EXPECT_STREQ(ScenarioInfo.version, "00.00");
    EXPECT_EQ(IDSetSize(Enterprise.assetIds), 1);

    Load("SDFID: again :end\nSDFVERSION: 02.03 :end\n");
    EXPECT_STREQ(ScenarioInfo.version, "02.03");
}

TEST_F(ScenarioTest, CatalogueRenamesOfOneLoadAreGoneInTheNext)
{
    Load("OSNAMES:\n Rename: OldName: FlipOS :end NewName: Flip 2000 :end :end\n:end\n");
    EXPECT_EQ(parseErrorCount, 0);
    EXPECT_STREQ(OSGetById(OSFind("FlipOS"))->displayName, "Flip 2000");
    Load("SDFID: next :end\n");
    EXPECT_STREQ(OSGetById(OSFind("FlipOS"))->displayName, "FlipOS");
}

TEST_F(ScenarioTest, AMissingFileIsFatal)
{
    std::string path = dir + "/nope.sdf";
    std::string crash = scentest::CrashText([&] {
        EnterpriseInit();
        LoadScenarioFile(path.c_str());
    });
    EXPECT_NE(crash.find("Could not find SDF file "), std::string::npos) << crash;
    EXPECT_NE(crash.find("nope.sdf"), std::string::npos);
}

// The four sections of the trigger engine are stepped over by their
// grammar, nested blocks included, with no parse error.
TEST_F(ScenarioTest, TriggerSectionsLoadWithoutErrors)
{
    Load("PHASES:\n"
         "  Phase: TagName: One :end PhaseCompleted: True :end :end\n"
         "  Phase: TagName: Two :end CompletedText: done (PARAGRAPH) now :end :end\n"
         "  Phase: TagName: Three :end :end\n"
         ":end\n"
         "OBJECTIVES: stray\n"
         "  Objective: TagName: O :end Phase: 1 :end UncompletedText: a (PARAGRAPH) b :end :end\n"
         ":end\n"
         "CONDITIONS:\n"
         "  Condition: Tagname: C1 :end ConditionClass: TimeCondition :end Parameter: 2 :end :end\n"
         "  Condition: Tagname: C2 :end ConditionText: :end :end\n"
         ":end\n"
         "TRIGGERS:\n"
         "  Trigger:\n"
         "    TriggerName: T :end TriggerClass: WinTrigger :end\n"
         "    ConditionCounts: Index: 0 :end Count: 3 :end Index: 1 :end Count: 0 :end :end\n"
         "    IntrinsicDelays: Index: 0 :end IntrinsicDelay: 5 :end :end\n"
         "    ConditionList: not (C1 and [T{30}]) or C2 :end\n"
         "    ConditionParameter7: [3] [40] :end\n"
         "  :end\n"
         ":end\n"
         "SDFID: after :end\n");
    EXPECT_EQ(parseErrorCount, 0) << Errors();
    EXPECT_STREQ(ScenarioInfo.sdfId, "after");
    EXPECT_EQ(ScenarioInfo.definedPhaseCount, 3);
    EXPECT_EQ(currentPhase, 1);
}

// The shipped demo loads cleanly and gives the checked-in dump; the load
// runs in a child that works in the game folder, where the layout file is.
TEST_F(ScenarioTest, TheDemoScenarioLoadsWithoutErrorsAndGivesTheExpectedDump)
{
    std::string out = dir + "/dump.txt";
    std::string errors = dir + "/errors";
    ASSERT_EQ(mkdir(errors.c_str(), 0755), 0);
    EXPECT_EXIT(
        {
            if (chdir(OV_GAME_DIR) != 0)
                _exit(3);
            SetWorkspaceDir("");
            SetOutputDir(errors.c_str());
            if (EnterpriseExists())
                EnterpriseFree();
            EnterpriseInit();
            TriggerSystemInit("", "", 1, "", 0);
            ovSrand(1);
            LoadScenarioFile("mini.sdf");
            PostProcessScenario();
            FILE *f = fopen(out.c_str(), "w");
            DumpScenario(f);
            fclose(f);
            _exit(parseErrorCount == 0 ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(ovtest::FileExists(errors + "/ParseErrors.txt"));
    std::string expected = ovtest::ReadFile(std::string(OV_SOURCE_DIR) + "/tests/scenario/data/mini_dump.txt");
    EXPECT_EQ(ovtest::ReadFile(out), expected);
}

// A load leaves nothing of the game before it: the demo and then a small
// scenario give the same model as the small scenario alone.
TEST_F(ScenarioTest, ALoadAfterAnotherGameStartsFromTheStartState)
{
    std::string small = dir + "/small.sdf";
    ovtest::WriteFile(small, std::string(scentest::kPrologue) + scentest::kOfficeZone +
                                 "NETWORK: name: LAN :end :end\n"
                                 "USER: Name: Ann :end PosIndex: 0 :end :end\n"
                                 "COMPONENT: name: Desk PC :end HW: Blato Desktop Select :end OS: Populos V9 Desktop :end"
                                 " posindex: 0 :end User: Ann :end :end\n");
    std::string alone = dir + "/alone.txt", after = dir + "/after.txt";
    EXPECT_EXIT(
        {
            if (chdir(OV_GAME_DIR) != 0)
                _exit(3);
            SetWorkspaceDir("");
            auto loadAndDump = [&](const char *path, const std::string *out) {
                // As the game loads a file: a new model and a new clock.
                if (EnterpriseExists())
                    EnterpriseFree();
                GameClockReset();
                EnterpriseInit();
                TriggerSystemInit("", "", 1, "", 0);
                ovSrand(1);
                LoadScenarioFile(path);
                PostProcessScenario();
                if (out) {
                    FILE *f = fopen(out->c_str(), "w");
                    DumpScenario(f);
                    fclose(f);
                }
            };
            loadAndDump(small.c_str(), &alone);
            loadAndDump("mini.sdf", nullptr);
            loadAndDump(small.c_str(), &after);
            _exit(parseErrorCount == 0 ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
    std::string expected = ovtest::ReadFile(alone);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ovtest::ReadFile(after), expected);
    // Only the start state besides the small scenario's objects.
    EXPECT_NE(expected.find("\"Email Server\""), std::string::npos) << expected;
    EXPECT_EQ(expected.find("Alice"), std::string::npos);
}

// The scenario tool gives the same dump and exit code 0 (when it is built).
TEST(ScenarioTool, DumpsTheDemoScenario)
{
    std::string tool = std::string(OV_BINARY_DIR) + "/tools/sdfdump";
    if (!ovtest::FileExists(tool))
        GTEST_SKIP() << "sdfdump is not built";
    std::string out = ovtest::MakeTempDir("sdfdump");
    ovtest::RunResult r = ovtest::RunCommand(OV_GAME_DIR, "'" + tool + "' -L '" + out + "' mini.sdf");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    std::string expected = ovtest::ReadFile(std::string(OV_SOURCE_DIR) + "/tests/scenario/data/mini_dump.txt");
    EXPECT_EQ(r.out, expected);
    EXPECT_FALSE(ovtest::FileExists(out + "/ParseErrors.txt"));
}

}  // namespace
