// Saved games: the paragraph writer, save names, the header, the folder
// beside the file, and saves that load back into the same game.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/mem.h"
#include "base/textstr.h"
#include "model/enterprise.h"
#include "model/asset.h"
#include "model/computer.h"
#include "model/config.h"
#include "model/device.h"
#include "model/game_clock.h"
#include "model/software.h"
#include "model/user.h"
#include "model/zones.h"
#include "scenario/hire_pool.h"
#include "scenario/parse_errors.h"
#include "scenario/save_game.h"
#include "scenario/scenario_dump.h"
#include "scenario/scenario_loader.h"
#include "shell/command_line.h"
#include "shell/event_log.h"
#include "shell/game_flags.h"
#include "model/domains.h"
#include "shell/paths.h"
#include "sim/economy.h"
#include "test_support.h"

namespace {

// A dump without the story's line: phases, objectives, conditions and
// triggers are the trigger engine's to write.
std::string WithoutStory(const std::string &dump)
{
    std::string result;
    for (const std::string &line : ovtest::SplitLines(dump)) {
        if (line.rfind("Phases:", 0) == 0)
            continue;
        result += line + "\n";
    }
    return result;
}

// The file without its real-time line.
std::string WithoutRealTime(const std::string &text)
{
    std::string result;
    for (const std::string &line : ovtest::SplitLines(text)) {
        if (line.rfind("// Real Time:", 0) == 0)
            continue;
        result += line + "\n";
    }
    return result;
}

class SaveGameTest : public ::testing::Test {
protected:
    std::string dir;
    char oldCwd[4096] = "";

    void SetUp() override
    {
        if (!_hmMemInited)
            memInit(HM_MEM_MAX_POOLS - 1);
        if (!_hmTextStrInited)
            textStrInit();
        dir = ovtest::MakeTempDir("save");
        // The game folder's office files.
        ovtest::RunCommand(dir, "cp '" OV_SOURCE_DIR "'/content/game/*.txt .");
        SetOutputDir(dir.c_str());
        SetWorkspaceDir(dir.c_str());
        if (!getcwd(oldCwd, sizeof oldCwd))
            oldCwd[0] = '\0';
        // The save's folder copies the scenario's folder relative to the
        // working folder, as in the game.
        ASSERT_EQ(chdir(dir.c_str()), 0);
        if (EnterpriseExists())
            EnterpriseFree();
        EnterpriseInit();
    }
    void TearDown() override
    {
        if (EnterpriseExists())
            EnterpriseFree();
        if (oldCwd[0] && chdir(oldCwd) != 0)
            ADD_FAILURE() << "cannot return to " << oldCwd;
        SetOutputDir("");
        SetWorkspaceDir("");
    }
    // Loads a file as the game does after the model tables were made again.
    static void Load(const std::string &path)
    {
        if (EnterpriseExists())
            EnterpriseFree();
        EconomyResetState();
        EnterpriseInit();
        LoadScenarioFile(path.c_str());
        SetScenarioDir(path.c_str());
        PostProcessScenario();
        StaffCostUpdate();
    }
    std::string Dump(const char *name)
    {
        std::string path = dir + "/" + name;
        FILE *f = fopen(path.c_str(), "w");
        if (!f)
            return std::string();
        DumpScenario(f);
        fclose(f);
        return ovtest::ReadFile(path);
    }
    std::string Save(const char *name)
    {
        EXPECT_TRUE(SaveGameFileIn(dir.c_str(), name)) << name;
        return ovtest::ReadFile(dir + "/" + name);
    }
    std::string Write(const char *name, const std::string &text)
    {
        ovtest::WriteFile(dir + "/" + name, text);
        return dir + "/" + name;
    }
};

TEST(SaveParagraphs, BreaksBecomeParagraphMarksAndAFinalBreakIsDropped)
{
    struct Case {
        const char *text;
        const char *value;
    };
    const Case cases[] = {
        { "A\n\nB", "A\n(PARAGRAPH) B" },
        { "A\n\nB\n\n", "A\n(PARAGRAPH) B" },
        { "One line", "One line" },
        { "A\nB", "A\nB" },
        { "\n\n", "" },
        { "", "" },
    };
    for (const Case &c : cases) {
        char value[256];
        ASSERT_TRUE(SaveParagraphValue(value, sizeof value, c.text));
        EXPECT_STREQ(value, c.value) << c.text;
    }
    char small[8];
    EXPECT_FALSE(SaveParagraphValue(small, sizeof small, "A\n\nB long"));

    std::string path = ovtest::MakeTempDir("para") + "/p.txt";
    FILE *out = fopen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    SaveParagraphText(out, "A\n\nB", "Briefing");
    fclose(out);
    EXPECT_EQ(ovtest::ReadFile(path), "     Briefing:\nA\n(PARAGRAPH) B\n     :end //  Briefing\n\n");
}

TEST(SaveNames, OnlyOneFileNameIsAccepted)
{
    struct Case {
        const char *name;
        bool valid;
    };
    const Case cases[] = {
        { "game1.sdf", true },   { "My Game.sdf", true }, { "../game1.sdf", false }, { "a/b.sdf", false },
        { "a\\b.sdf", false },   { "/tmp/x.sdf", false }, { "C:x.sdf", false },       { ".sdf", false },
        { "", false },           { "...sdf", false },     { "x.sdf", true },
        { "a123456789012345678901234567890123456789012345678901234567890123.sdf", false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(SaveNameIsValid(c.name), c.valid) << c.name;
    EXPECT_FALSE(SaveNameIsValid(nullptr));
}

TEST_F(SaveGameTest, HeaderCarriesTheGameTimeAndTheOrganisationTheHour)
{
    Load(Write("t.sdf", "ORGANIZATION:\n Name: Acme :end\n StartMonth: 2 :end StartDay: 7 :end\n"
                        " StartHour: 15 :end StartMinute: 5 :end\n:end\n:EndOfFile\n"));
    char text[64];
    SaveGameTimeText(text, sizeof text);
    EXPECT_STREQ(text, "Feb 7 03:05 pm");
    std::string saved = Save("s.sdf");
    EXPECT_EQ(saved.rfind("// Game generated save game file\n// Real Time: ", 0), 0u) << saved;
    EXPECT_NE(saved.find("// Game Time: Feb 7 03:05 pm\n//\n"), std::string::npos);
    EXPECT_NE(saved.find("SDFVERSION: 02.03 :end\n"), std::string::npos);
    EXPECT_NE(saved.find("     StartHour: 15 :end\n"), std::string::npos);
    EXPECT_NE(saved.find("     Name: Acme :end\n"), std::string::npos);
    EXPECT_NE(saved.find(":EndOfFile\n"), std::string::npos);
}

TEST_F(SaveGameTest, SaveFolderHoldsTheScenarioFolderAndBadNamesAreRefused)
{
    // The scenario's folder beside its file.
    ASSERT_EQ(system(("mkdir -p '" + dir + "/mini/asset'").c_str()), 0);
    ovtest::WriteFile(dir + "/mini/asset/plans.tbl", "plans\n");
    std::string scenario = Write("mini.sdf", "ORGANIZATION:\n Name: Mini :end\n:end\n:EndOfFile\n");
    Load(scenario);

    ASSERT_TRUE(SaveGameFileIn(dir.c_str(), "game1.sdf"));
    EXPECT_TRUE(ovtest::FileExists(dir + "/game1.sdf"));
    EXPECT_EQ(ovtest::ReadFile(dir + "/game1/asset/plans.tbl"), "plans\n");
    EXPECT_TRUE(ovtest::FileExists(dir + "/game1/packetLogs"));

    // Saving under the name of the game loaded keeps its folder intact.
    Load(dir + "/game1.sdf");
    ASSERT_TRUE(SaveGameFileIn(dir.c_str(), "game1.sdf"));
    EXPECT_EQ(ovtest::ReadFile(dir + "/game1/asset/plans.tbl"), "plans\n");

    for (const char *bad : { "../escape.sdf", "sub/x.sdf", "/tmp/abs.sdf", ".sdf" })
        EXPECT_FALSE(SaveGameFileIn(dir.c_str(), bad)) << bad;
    EXPECT_FALSE(ovtest::FileExists(dir + "/../escape.sdf"));
    // A folder that cannot be written: reported, and the game goes on.
    EXPECT_FALSE(SaveGameFileIn((dir + "/missing/folder").c_str(), "x.sdf"));
}

// mini.sdf, saved, loaded and saved again: the two saves are the same but
// for the real time, over three cycles, and the catalogue does not grow.
TEST_F(SaveGameTest, MiniScenarioRoundTripsThreeTimes)
{
    std::string mini = ovtest::ReadFile(OV_SOURCE_DIR "/content/game/mini.sdf");
    ASSERT_FALSE(mini.empty());
    Load(Write("mini.sdf", mini));
    int rows = softwareCount;
    int configs = ConfigGetCount();

    std::string first = Save("s1.sdf");
    std::string dumpAtSave = Dump("saved.dump");
    Load(dir + "/s1.sdf");
    EXPECT_EQ(WithoutStory(Dump("loaded.dump")), WithoutStory(dumpAtSave));
    std::string previous = first;
    for (int cycle = 2; cycle <= 4; cycle++) {
        char from[32], to[32];
        snprintf(from, sizeof from, "s%d.sdf", cycle - 1);
        snprintf(to, sizeof to, "s%d.sdf", cycle);
        Load(dir + "/" + from);
        EXPECT_EQ(parseErrorCount, 0) << from << "\n" << ovtest::ReadFile(dir + "/ParseErrors.txt");
        EXPECT_EQ(softwareCount, rows) << from;
        EXPECT_EQ(ConfigGetCount(), configs) << from;
        std::string next = Save(to);
        EXPECT_EQ(WithoutRealTime(next), WithoutRealTime(previous)) << to;
        previous = next;
    }
}

// What the player changed comes back: a switched-off computer, the drive
// and re-image counters, the hire pool, a zone description with a break,
// the money, and the same catalogue of products and configurations.
TEST_F(SaveGameTest, TargetedStateComesBack)
{
    std::string mini = ovtest::ReadFile(OV_SOURCE_DIR "/content/game/mini.sdf");
    // With a link encryptor on key C.
    size_t end = mini.rfind(":EndOfFile");
    ASSERT_NE(end, std::string::npos);
    mini.insert(end, "COMPONENT:\n Name: Lab Crypto :end\n HW: Enigma2000 :end\n posindex: 7 :end\n"
                     " Network:\n Name: Office LAN :end\n :end\n LEKey: C :end\n Static: true :end\n"
                     " ConfigStatic: true :end\n packetLogs: true :end\n DomainName: Hide :end\n:end\n");
    Load(Write("mini.sdf", mini));
    ASSERT_EQ(parseErrorCount, 0) << ovtest::ReadFile(dir + "/ParseErrors.txt");
    int alice = ComputerFind("Alice Workstation");
    ASSERT_GE(alice, 0);
    ComputerSetPower(ComputerGetById(alice), true);
    ComputerGetById(alice)->reimageCount = 2;
    ComputerGetById(alice)->replaceDriveCount = 3;
    // The marks, cost and description a scenario gives a computer.
    Computer *marked = ComputerGetById(alice);
    marked->isStatic = 1;
    marked->configStatic = 0;
    marked->noScrap = 1;
    marked->packetLogs = 1;
    marked->cost = 950;
    snprintf(marked->description, sizeof marked->description, "Alice's desk machine");
    // A character's facing is an angle, not a whole number.
    int alicePerson = UserFind("Alice Archer");
    ASSERT_GE(alicePerson, 0);
    ASSERT_NE(UserGetById(alicePerson)->character, nullptr);
    UserGetById(alicePerson)->character->facing = 1.5f;
    Zone *lobby = ZoneGetByName("Lobby");
    ASSERT_NE(lobby, nullptr);
    snprintf(lobby->Description, sizeof lobby->Description, "Line one\n\nLine two");
    EconomyState.cash = 1234.75;
    EconomyState.TotalLosses = 321;
    EconomyState.TotalLoans = 100;
    int rows = softwareCount;
    int configs = ConfigGetCount();
    int pool = NumberInHirePool;

    std::string saved = Save("t1.sdf");
    EXPECT_NE(saved.find("    TurnedOff: true :end\n"), std::string::npos);
    EXPECT_EQ(saved.find("ComputerOff"), std::string::npos);
    EXPECT_NE(saved.find("    ReplaceDrive: 3 :end\n"), std::string::npos);
    EXPECT_NE(saved.find("          LEKey: C :end\n"), std::string::npos);
    EXPECT_EQ(saved.find("DACGroups:\n     Group: Public"), std::string::npos);

    Load(dir + "/t1.sdf");
    EXPECT_EQ(parseErrorCount, 0) << ovtest::ReadFile(dir + "/ParseErrors.txt");
    alice = ComputerFind("Alice Workstation");
    ASSERT_GE(alice, 0);
    EXPECT_EQ(ComputerGetById(alice)->state, COMPUTER_STATE_OFF);
    EXPECT_EQ(ComputerGetById(alice)->reimageCount, 2);
    EXPECT_EQ(ComputerGetById(alice)->replaceDriveCount, 3);
    ASSERT_GE(DeviceFind("Lab Crypto"), 0);
    Device *crypto = DeviceGetById(DeviceFind("Lab Crypto"));
    EXPECT_EQ(crypto->keyIndex, 2);
    EXPECT_EQ(crypto->isStatic, 1);
    EXPECT_EQ(crypto->configStatic, 0);
    EXPECT_EQ(crypto->packetLogs, 1);
    // Saved under the name the scenario gave, not the name it shows.
    EXPECT_STREQ(DomainGetStoredName(crypto->domain), "Hide");
    alicePerson = UserFind("Alice Archer");
    ASSERT_GE(alicePerson, 0);
    ASSERT_NE(UserGetById(alicePerson)->character, nullptr);
    EXPECT_FLOAT_EQ(UserGetById(alicePerson)->character->facing, 1.5f);
    marked = ComputerGetById(alice);
    EXPECT_EQ(marked->isStatic, 1);
    EXPECT_EQ(marked->configStatic, 0);
    EXPECT_EQ(marked->noScrap, 1);
    EXPECT_EQ(marked->packetLogs, 1);
    EXPECT_EQ(marked->cost, 950);
    EXPECT_STREQ(marked->description, "Alice's desk machine");
    EXPECT_NE(marked->creationTime[0], '\0');
    EXPECT_STREQ(ZoneGetByName("Lobby")->Description, "Line one\n\nLine two\n\n");
    EXPECT_DOUBLE_EQ(EconomyState.cash, 1234);
    EXPECT_EQ(EconomyState.TotalLosses, 321);
    EXPECT_EQ(EconomyState.TotalLoans, 100);
    EXPECT_EQ(softwareCount, rows);
    EXPECT_EQ(ConfigGetCount(), configs);
    // The candidates not yet available stay in the pool and are nobody yet.
    EXPECT_EQ(NumberInHirePool, pool);
    EXPECT_LT(UserFind("Gina Grant"), 0);
    bool found = false;
    for (int i = 0; i < NumberInHirePool; i++)
        if (strcmp(HirePool[i].Name, "Gina Grant") == 0 && HirePool[i].DaysTillAvailable == 3)
            found = true;
    EXPECT_TRUE(found);
}

// A saved asset: an asset on no computer has no actual list, and the wished
// list keeps group rights as group rights.
TEST_F(SaveGameTest, AssetListsFollowTheirRules)
{
    std::string mini = ovtest::ReadFile(OV_SOURCE_DIR "/content/game/mini.sdf");
    Load(Write("mini.sdf", mini));
    int plans = AssetFind("Design Plans");
    ASSERT_GE(plans, 0);
    int server = AssetGetById(plans)->computerId;
    ASSERT_GE(server, 0);
    ComputerRemoveAsset(ComputerGetById(server), plans, "PLAYER");
    std::string saved = Save("a1.sdf");
    size_t at = saved.find("     Name: Design Plans :end\n");
    ASSERT_NE(at, std::string::npos);
    std::string block = saved.substr(at, saved.find(":end //  Asset", at) - at);
    EXPECT_EQ(block.find("ActualAccessList:"), std::string::npos) << block;
    EXPECT_NE(block.find("          *.Engineers YYNN\n"), std::string::npos) << block;
    EXPECT_NE(block.find("          Alice Archer  YYYN\n"), std::string::npos) << block;
    // Carol, an engineer only through her groups, has no line of her own.
    EXPECT_EQ(block.find("Carol Chen"), std::string::npos) << block;
    at = saved.find("     Name: Client Records :end\n");
    block = saved.substr(at, saved.find(":end //  Asset", at) - at);
    EXPECT_NE(block.find("     ActualAccessList:\n"), std::string::npos) << block;
}

}  // namespace
