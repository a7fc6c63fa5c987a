// The info panel's actions on the screens' test scenario: firing staff and
// scrapping components, with what they do to the model, the money, the
// status line, the floating labels, the panel and the sounds played.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "base/call_record.h"
#include "base/idset.h"
#include "engine/sound.h"
#include "engine/sound_effects.h"
#include "hmui/button.h"
#include "hmui/controls_support.h"
#include "hmui/textbox.h"
#include "hmui/window.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/device.h"
#include "model/enterprise.h"
#include "model/software.h"
#include "model/user.h"
#include "office/floating_label.h"
#include "platform/game_rand.h"
#include "scenario/hire_pool.h"
#include "scenario/parse_errors.h"
#include "scenario/scenario_loader.h"
#include "scenario/scenario_support.h"
#include "screens/objectives.h"
#include "screens/screen_builders.h"
#include "screens/screen_services.h"
#include "screens/screens.h"
#include "screens/staff_actions.h"
#include "base/game_flags.h"
#include "base/java_bridge.h"
#include "shell/paths.h"
#include "sim/economy.h"
#include "test_support.h"
#include "triggers/trigger_tables.h"
#include "triggers/triggers.h"

namespace {

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class PanelActions : public ctltest::Controls {
protected:
    void SetUp() override
    {
        scentest::EnsureBase();
        scenarioDir = ovtest::MakeTempDir("panel-actions");
        char cwd[4096];
        startDir = getcwd(cwd, sizeof cwd) ? cwd : ".";
        ASSERT_EQ(chdir(OV_GAME_DIR), 0);   // the office layout files
        SetWorkspaceDir(OV_GAME_DIR);
        SetOutputDir(scenarioDir.c_str());
        CloseParseErrorList();
        parseErrorCount = 0;
        if (EnterpriseExists())
            EnterpriseFree();
        EnterpriseInit();
        TriggerSystemInit("", scenarioDir.c_str(), 1, "", 0);
        ovSrand(1);
        LoadScenarioFile(OV_SOURCE_DIR "/tests/screens/screens.sdf");
        PostProcessScenario();
        ASSERT_EQ(parseErrorCount, 0);
        ASSERT_EQ(chdir(startDir.c_str()), 0);
        ctltest::Controls::SetUp();
        // the selection markers' models beside the toolkit's files
        for (const auto &entry : std::filesystem::directory_iterator(OV_BINARY_DIR "/office/models"))
            std::filesystem::copy_file(entry.path(), std::filesystem::path(dir) / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        ScreensForget();
        ClearFloatingLabels();
        // the four sounds of the screens, each play written to the trace
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(soundInit(nullptr, 10, 10, 10), 0);
        std::string game = OV_GAME_DIR "/";
        _sfxClink = soundLoadEffect((game + "HMS_clink.wav").c_str());
        _sfxKaching = soundLoadEffect((game + "HMS_kaching.wav").c_str());
        _sfxThump = soundLoadEffect((game + "HMS_thump.wav").c_str());
        _sfxBwing = soundLoadEffect((game + "HMS_bwing.wav").c_str());
        tracePath = scenarioDir + "/sounds.txt";
        setenv("OV_SOUND_TRACE", tracePath.c_str(), 1);
        oldUiEnabled = uiEnabled;
        uiEnabled = true;
        screensBuilt = true;
        currentScreen = SCREEN_OFFICE;
        javaDialogOpen = false;
        BuildInfoPanel();
        BuildStaffScreen(0);
    }
    void TearDown() override
    {
        unsetenv("OV_SOUND_TRACE");
        soundShutdown();
        _sfxClink = _sfxKaching = _sfxThump = _sfxBwing = -1;
        JavaSetAutoDismiss(0);
        ScreensForget();
        uiEnabled = oldUiEnabled;
        CloseParseErrorList();
        EnterpriseFree();
        SetOutputDir("");
        SetWorkspaceDir("");
        ctltest::Controls::TearDown();
    }
    // The sounds played since the last call, one "file volume" a line.
    std::string Sounds()
    {
        std::string text = ovtest::ReadFile(tracePath);
        remove(tracePath.c_str());
        return text;
    }
    std::string Status()
    {
        char text[4096];
        ComposeStatusLine(text, sizeof text);
        return text;
    }
    bool Shown(int id) { return !ScreenFindWidget("InfoPanel", id)->isHidden(); }
    int LiveLabels()
    {
        int n = 0;
        for (const FloatingLabel &l : FloatingLabels)
            n += l.time > 0;
        return n;
    }
    std::string scenarioDir, startDir, tracePath;
    bool oldUiEnabled = true;
};

} // namespace

// Staff are fired (a guard and IT support: gone, their salary off the
// costs and the status line); anybody else is refused and stays.
TEST_F(PanelActions, FireTakesStaffOffTheCostsAndRefusesUsers)
{
    int guardCandidate = -1;
    for (int i = 0; i < NumberInHirePool; i++)
        if (std::string(HirePool[i].Name) == "g1")
            guardCandidate = i;
    ASSERT_GE(guardCandidate, 0);
    ASSERT_TRUE(HireStaff(guardCandidate));
    int guard = UserFind("g1"), tech = UserFind("Dan Dietz"), alice = UserFind("Alice Archer");
    ASSERT_GE(guard, 0);
    ASSERT_GE(tech, 0);
    ASSERT_EQ(UserGetById(guard)->jobDesc, USERJOB_SECURITY);
    ASSERT_EQ(UserGetById(tech)->jobDesc, USERJOB_TECH);

    struct Case {
        int user;
        bool removed;
    } cases[] = {{alice, false}, {guard, true}, {tech, true}};
    for (const Case &c : cases) {
        std::string name = UserGetById(c.user)->Name;
        InfoPanelSelect(1, c.user);
        ASSERT_EQ(GetInfoPanelUser(), c.user) << name;
        int costs = EconomyState.staffCost, userCost = UserGetById(c.user)->Cost;
        std::string before = Status();
        ((HMUIButton *)ScreenFindWidget("InfoPanel", 11))->fire();
        if (c.removed) {
            EXPECT_LT(UserFind(name.c_str()), 0) << name;
            EXPECT_EQ(EconomyState.staffCost, costs - userCost) << name;
            EXPECT_EQ(EconomyState.staffCost, StaffCostSum()) << name;
            EXPECT_NE(Status(), before) << name << ": the costs row follows";
            EXPECT_EQ(GetInfoPanelUser(), -1) << name;
            EXPECT_FALSE(Shown(10)) << name << ": the user window closes";
        } else {
            EXPECT_EQ(UserFind(name.c_str()), c.user) << name;
            EXPECT_EQ(EconomyState.staffCost, costs) << name;
            EXPECT_EQ(GetInfoPanelUser(), c.user) << name;
        }
    }
}

// A scrap: a sale with its label and kaching, the accepting thump, the
// component gone and the panel closed; a certification authority and a
// static device are refused with a clink and nothing changes.
TEST_F(PanelActions, ScrapSellsAtTheResaleValueOrRefuses)
{
    JavaSetAutoDismiss(1);
    int pc = ComputerFind("Alice Workstation");
    ASSERT_GE(pc, 0);
    int resale = ComputerGetById(pc)->resale;
    ASSERT_EQ(resale, 400);
    bool placed = ComputerGetById(pc)->entity != nullptr;
    InfoPanelSelect(2, pc);
    ASSERT_TRUE(Shown(9));
    Sounds();
    double cash = EconomyState.cash;
    EXPECT_EQ(ScrapComputer(pc), 1);
    EXPECT_LT(ComputerFind("Alice Workstation"), 0);
    EXPECT_EQ(EconomyState.cash, cash + resale);
    EXPECT_EQ(Sounds(), "HMS_kaching.wav 255\nHMS_thump.wav 128\n");
    EXPECT_FALSE(Shown(9)) << "the component window closes";
    EXPECT_EQ(InfoPanelComputer(), -1);
    ASSERT_TRUE(placed) << "the scenario puts it on a desk";
    ASSERT_EQ(LiveLabels(), 1);
    for (const FloatingLabel &l : FloatingLabels)
        if (l.time > 0) {
            EXPECT_STREQ(l.text, "+$400");
            EXPECT_EQ(l.colourA, 0xff00ff00u);
        }

    // a certification authority: a product of that type on the server
    int ca = SoftwareFind("Palm Client");
    ASSERT_GE(ca, 0);
    int type = SoftwareGetById(ca)->SoftwareType;
    SoftwareGetById(ca)->SoftwareType = SERVICE_CERTIFICATION_AUTHORITY;
    int server = ComputerFind("Mail Server");
    ASSERT_GE(server, 0);
    Computer *mail = ComputerGetById(server);
    if (!mail->software)
        mail->software = IDSetCreate(4);
    IDSetAdd(mail->software, ca);
    cash = EconomyState.cash;
    EXPECT_EQ(ScrapComputer(server), 0);
    EXPECT_EQ(ComputerFind("Mail Server"), server);
    SoftwareGetById(ca)->SoftwareType = type;
    // a static computer
    int vault = ComputerFind("Vault Server");
    EXPECT_EQ(ScrapComputer(vault), 0);
    EXPECT_EQ(ComputerFind("Vault Server"), vault);
    EXPECT_EQ(EconomyState.cash, cash);
    EXPECT_EQ(Sounds(), "HMS_clink.wav 200\nHMS_clink.wav 200\n");

    // a device: sold, its panel mode forgets it
    int ids = DeviceFind("Watch IDS");
    ASSERT_GE(ids, 0);
    InfoPanelSelect(4, ids);
    ASSERT_TRUE(Shown(9));
    DeviceGetById(ids)->isStatic = false;
    EXPECT_EQ(ScrapDevice(ids), 1);
    EXPECT_LT(DeviceFind("Watch IDS"), 0);
    EXPECT_FALSE(Shown(9));
    EXPECT_EQ(InfoPanelDevice(), -1);
    EXPECT_TRUE(Has(Sounds(), "HMS_thump.wav 128\n"));
    // a static device is refused aloud
    int crypt = DeviceFind("Crypt A");
    ASSERT_GE(crypt, 0);
    DeviceGetById(crypt)->isStatic = true;
    EXPECT_EQ(ScrapDevice(crypt), 0);
    EXPECT_EQ(DeviceFind("Crypt A"), crypt);
    EXPECT_EQ(Sounds(), "HMS_clink.wav 200\n");
}

// A press on another phase of the objectives screen plays bwing; a press
// on the phase shown plays nothing.
TEST_F(PanelActions, ObjectivePhasePressPlaysBwing)
{
    BuildObjectives();
    int phases = NumGamePhasesInSystem;
    NumGamePhasesInSystem = 3;
    for (int i = 0; i < 3; i++) {
        snprintf(phaseTable[i].DisplayName, sizeof phaseTable[i].DisplayName, "Phase%d", i + 1);
        phaseTable[i].completed = false;
    }
    currentPhase = 0;
    OpenObjectives();
    Sounds();
    ((HMUIButton *)ScreenFindWidget("Objective", 739))->fire();
    EXPECT_EQ(Sounds(), "");
    ((HMUIButton *)ScreenFindWidget("Objective", 740))->fire();
    EXPECT_EQ(Sounds(), "HMS_bwing.wav 10\n");
    CloseObjectives();
    NumGamePhasesInSystem = phases;
}
