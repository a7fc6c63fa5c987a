// Saved games: the paragraph writer, save names, the header, the folder
// beside the file, and saves that load back into the same game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/idset.h"
#include "base/mem.h"
#include "base/textstr.h"
#include "model/enterprise.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/config.h"
#include "model/device.h"
#include "model/game_clock.h"
#include "model/policy.h"
#include "model/software.h"
#include "model/user.h"
#include "model/zones.h"
#include "office/characters.h"
#include "office/office_layout.h"
#include "office/workspace_table.h"
#include "scenario/hire_pool.h"
#include "scenario/parse_errors.h"
#include "platform/plat_timer.h"
#include "scenario/save_game.h"
#include "scenario/scenario_dump.h"
#include "scenario/scenario_loader.h"
#include "shell/command_line.h"
#include "base/event_log.h"
#include "base/game_flags.h"
#include "model/domains.h"
#include "shell/paths.h"
#include "sim/economy.h"
#include "sim/game_pause.h"
#include "test_support.h"
#include "triggers/trigger_tables.h"
#include "triggers/triggers.h"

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

// The lines that differ between two texts, "-" for a's and "+" for b's,
// empty when they are the same (a longest-common-subsequence diff).
std::string LineDiff(const std::string &a, const std::string &b)
{
    if (a == b)
        return std::string();
    std::vector<std::string> x = ovtest::SplitLines(a), y = ovtest::SplitLines(b);
    size_t n = x.size(), m = y.size();
    std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            common[i][j] = x[i] == y[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    std::string diff;
    size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && x[i] == y[j]) {
            i++, j++;
        } else if (i < n && (j == m || common[i + 1][j] >= common[i][j + 1])) {
            diff += "-" + x[i++] + "\n";
        } else {
            diff += "+" + y[j++] + "\n";
        }
    }
    return diff.empty() ? "(line ends differ)\n" : diff;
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
        ovtest::RunCommand(dir, "cp '" OV_GAME_DIR "'/*.txt .");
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
        // The options of the last game loaded are not left to later tests.
        EconomyResetState();
        beenUnpaused = false;
        if (oldCwd[0] && chdir(oldCwd) != 0)
            ADD_FAILURE() << "cannot return to " << oldCwd;
        SetOutputDir("");
        SetWorkspaceDir("");
    }
    // Loads a file as the game does after the model tables were made again:
    // a fresh trigger engine, economy and clock.
    void Load(const std::string &path)
    {
        if (EnterpriseExists())
            EnterpriseFree();
        TriggerSystemInit("", dir.c_str(), 1, "", 1);
        EconomyResetState();
        GameClockReset();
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
    std::string Errors() const { return ovtest::ReadFile(dir + "/ParseErrors.txt"); }
    // A fixture of the test data folder, copied into the test's folder.
    std::string Fixture(const char *name)
    {
        return Write(name, ovtest::ReadFile(std::string(OV_SOURCE_DIR "/tests/scenario/data/") + name));
    }
    // Loads path, then saves and reloads the game cycles times, checking
    // after every step (the same checks on every cycle, so that a loss or a
    // growth that shows only on a later cycle is caught): each reload has no
    // parse error and dumps as the game did when it was saved, and every save
    // is the one before it but for the real time.  check runs after the first
    // load and after every reload.  Returns the first save's text.
    std::string RoundTrip(const std::string &path, int cycles, const std::function<void(int)> &check = nullptr)
    {
        Load(path);
        EXPECT_EQ(parseErrorCount, 0) << path << "\n" << Errors();
        if (check)
            check(0);
        std::string first, previous;
        for (int cycle = 1; cycle <= cycles; cycle++) {
            char name[32];
            snprintf(name, sizeof name, "rt%d.sdf", cycle);
            std::string saved = Save(name);
            std::string dumpAtSave = Dump("saved.dump");
            if (cycle == 1)
                first = saved;
            else
                EXPECT_EQ(LineDiff(WithoutRealTime(previous), WithoutRealTime(saved)), "") << name;
            previous = saved;
            Load(dir + "/" + name);
            EXPECT_EQ(parseErrorCount, 0) << name << "\n" << Errors();
            EXPECT_EQ(LineDiff(WithoutStory(dumpAtSave), WithoutStory(Dump("loaded.dump"))), "") << name;
            if (check)
                check(cycle);
        }
        return first;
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

// A save killed before its rename left its working file beside the final
// name for good: the next save of that name removes it, and leaves alone
// what is not one of its working files.
TEST_F(SaveGameTest, TheNextSaveOfANameRemovesTheWorkingFilesAKilledOneLeft)
{
    std::string scenario = Write("mini.sdf", "ORGANIZATION:\n Name: Mini :end\n:end\n:EndOfFile\n");
    Load(scenario);
    for (const char *left : {"game2.sdf.Ab12Cd", "game2.sdf.zzzzzz", "game2.sdf.keep", "game2.sdf.Ab12Cd7",
                             "other.sdf.Ab12Cd"})
        ovtest::WriteFile(dir + "/" + left, "half a save");
    ASSERT_TRUE(SaveGameFileIn(dir.c_str(), "game2.sdf"));
    EXPECT_TRUE(ovtest::FileExists(dir + "/game2.sdf"));
    EXPECT_FALSE(ovtest::FileExists(dir + "/game2.sdf.Ab12Cd"));
    EXPECT_FALSE(ovtest::FileExists(dir + "/game2.sdf.zzzzzz"));
    EXPECT_TRUE(ovtest::FileExists(dir + "/game2.sdf.keep"));
    EXPECT_TRUE(ovtest::FileExists(dir + "/game2.sdf.Ab12Cd7"));
    EXPECT_TRUE(ovtest::FileExists(dir + "/other.sdf.Ab12Cd"));
}

// A save into another folder, with the working folder moved there (as the
// save screen does), copies the folder of the scenario that was loaded,
// not a folder of that name under the working folder of the moment.
TEST_F(SaveGameTest, SaveInAnotherFolderCopiesTheLoadedScenariosFolder)
{
    ASSERT_EQ(system(("mkdir -p '" + dir + "/mini/asset'").c_str()), 0);
    ovtest::WriteFile(dir + "/mini/asset/plans.tbl", "plans\n");
    Load(Write("mini.sdf", "ORGANIZATION:\n Name: Mini :end\n:end\n:EndOfFile\n"));
    std::string away = ovtest::MakeTempDir("save-away");
    // A decoy of the scenario's folder's name where the working folder goes.
    ASSERT_EQ(system(("mkdir -p '" + away + "/mini'").c_str()), 0);
    ovtest::WriteFile(away + "/mini/decoy.tbl", "decoy\n");
    ASSERT_EQ(chdir(away.c_str()), 0);
    EXPECT_TRUE(SaveGameFileIn(away.c_str(), "trip.sdf"));
    ASSERT_EQ(chdir(dir.c_str()), 0);
    EXPECT_TRUE(ovtest::FileExists(away + "/trip.sdf"));
    EXPECT_EQ(ovtest::ReadFile(away + "/trip/asset/plans.tbl"), "plans\n");
    EXPECT_FALSE(ovtest::FileExists(away + "/trip/decoy.tbl"));
    EXPECT_TRUE(ovtest::FileExists(away + "/trip/packetLogs"));
    // Nothing was written into the scenario's own folder.
    EXPECT_FALSE(ovtest::FileExists(dir + "/mini/trip"));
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

// A saved game loaded back builds its office on the cell the game's office
// stood on, though the scenarios' viewpoints moved the camera's centre
// elsewhere: the building stays under its furniture.
TEST_F(SaveGameTest, ALoadedSaveBuildsTheOfficeOnTheSameCentre)
{
    for (const char *name : {"mini.sdf", "office_day.sdf"}) {
        Load(Write(name, ovtest::ReadFile(std::string(OV_SOURCE_DIR "/content/game/") + name)));
        ASSERT_EQ(parseErrorCount, 0) << name << "\n" << Errors();
        int x = OfficeType.centreX, y = OfficeType.centreY;
        Save("centre.sdf");
        Load(dir + "/centre.sdf");
        EXPECT_EQ(OfficeType.centreX, x) << name;
        EXPECT_EQ(OfficeType.centreY, y) << name;
    }
}

// The fixture with almost every key family of the scenario files, saved
// and reloaded three times.
TEST_F(SaveGameTest, EveryKeyFamilyRoundTripsThreeTimes)
{
    Fixture("all_keys_workspaces.txt");
    RoundTrip(Fixture("all_keys.sdf"), 3);
}

// The software rows as "name/type" lines, in table order.
std::vector<std::string> SoftwareRows()
{
    std::vector<std::string> rows;
    for (int id = 0; id < softwareCount; id++) {
        const SoftwareRow *row = SoftwareGetById(id);
        rows.push_back(std::string(row->nameText) + "/" + std::to_string(row->SoftwareType));
    }
    return rows;
}

// Every computer's protection totals from its hardware, system and
// software, by name.
std::vector<std::string> ProtectionTotals()
{
    std::vector<std::string> totals;
    for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
        Computer *computer = ComputerGetById(IDSetGet(Enterprise.computerIds, i));
        if (!computer || computer->isTemporary)
            continue;
        ComputerSumProtection(computer);
        std::string line = computer->name;
        for (int p = 0; p < PROTECTION_COUNT; p++)
            line.append(" ").append(std::to_string(computer->protection[p]));
        totals.push_back(line);
    }
    return totals;
}

// A catalogue of the scenario's own: the rows come back in their places
// with their protection values however often the game is saved, the
// built-in name keeps the built-in's values, the secure twin of the
// server product is made once, and the scenario's own malware product
// neither ends the list nor is lost.
TEST_F(SaveGameTest, ScenarioCatalogueRoundTripsThreeTimes)
{
    std::vector<std::string> rows, totals;
    RoundTrip(Fixture("save_catalogue.sdf"), 3, [&](int cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        if (cycle == 0) {
            rows = SoftwareRows();
            totals = ProtectionTotals();
            // The five products, the twins of the two servers, the built-in
            // malware after them.
            ASSERT_EQ(softwareCount, 7 + BUILTIN_SOFTWARE_COUNT - 47);
            EXPECT_EQ(rows[0], "WordSmyth/18");
            EXPECT_EQ(rows[2], "Lab Web-SSL/1");
            EXPECT_EQ(rows[3], "Lab Trojan/35");
            EXPECT_EQ(rows[6], "Lab Base-SSL/6");
        }
        EXPECT_EQ(SoftwareRows(), rows);
        EXPECT_EQ(ProtectionTotals(), totals);
        int smyth = SoftwareFind("WordSmyth");
        ASSERT_EQ(smyth, 0);
        EXPECT_EQ(std::vector<int32_t>(SoftwareGetById(smyth)->protection,
                                       SoftwareGetById(smyth)->protection + PROTECTION_COUNT),
                  std::vector<int32_t>(_builtinSoftware[0].protection, _builtinSoftware[0].protection + PROTECTION_COUNT));
        EXPECT_EQ(SoftwareGetById(smyth)->Cost, 150);
        EXPECT_STREQ(SoftwareGetById(smyth)->Description, "The scenario's own edition.");
        int twins = 0;
        for (const std::string &row : SoftwareRows())
            twins += row.rfind("Lab Web-SSL/", 0) == 0;
        EXPECT_EQ(twins, 1);
        int desk = ComputerFind("Desk One");
        ASSERT_GE(desk, 0);
        EXPECT_TRUE(IDSetIsMember(ComputerGetById(desk)->software, SoftwareFind("Lab Trojan")));
        EXPECT_EQ(IDSetSize(ComputerGetById(desk)->software), 3);
        EXPECT_EQ(IDSetSize(ComputerGetById(ComputerFind("Web Box"))->software), 3);
    });
}

// A user's presence: job, shown or hidden, days till available, post, the
// desk's user and the character's cell, or "none" when there is no such
// user.
std::string Presence(const char *name)
{
    int id = UserFind(name);
    if (id < 0)
        return "none";
    const User *user = UserGetById(id);
    const Workspace *desk = user->PosIndex >= 0 ? WorkspaceAt(user->PosIndex) : nullptr;
    char text[160];
    snprintf(text, sizeof text, "job %d, shown %d, days %d, post %d, seated %d", user->jobDesc, user->exists,
             user->DaysTillAvailable, user->PosIndex, desk && desk->userId == id);
    std::string result = text;
    if (user->character) {
        snprintf(text, sizeof text, ", at %.1f %.1f facing %.2f hidden %d", user->character->position[0],
                 user->character->position[2], user->character->facing, user->character->hidden);
        result += text;
    }
    return result;
}

// Users of every presence come back as they were, however often the game
// is saved: the receptionist (written as a user: nothing in the loader
// makes receptionists from a zone's setting), the worker not yet arrived
// and the one hidden, each with its post and seat, and the IT candidate
// stays a candidate.
TEST_F(SaveGameTest, UsersComeBackAsTheyWere)
{
    const char *const names[] = { "Paula Present", "Rita Reception", "Nina New", "Hugo Hidden", "Vera Visitor" };
    std::vector<std::string> first;
    std::string saved = RoundTrip(Fixture("save_users.sdf"), 3, [&](int cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        std::vector<std::string> now;
        for (const char *name : names)
            now.push_back(std::string(name) + ": " + Presence(name));
        if (cycle == 0) {
            first = now;
            struct Expected {
                const char *name;
                int job, shown, days, post;
            };
            const Expected expected[] = {
                { "Paula Present", USERJOB_ENGINEER, 1, -1, 0 },   { "Rita Reception", USERJOB_RECEPTIONIST, 1, -1, 5 },
                { "Nina New", USERJOB_MARKETING, 0, 3, 1 },        { "Hugo Hidden", USERJOB_ADMIN, 0, 1, 2 },
                { "Vera Visitor", USERJOB_VISITOR, 1, 1, 3 },
            };
            for (const Expected &e : expected) {
                int id = UserFind(e.name);
                ASSERT_GE(id, 0) << e.name;
                const User *user = UserGetById(id);
                EXPECT_EQ(user->jobDesc, e.job) << e.name;
                EXPECT_EQ(user->exists, e.shown) << e.name;
                EXPECT_EQ(user->DaysTillAvailable, e.days) << e.name;
                EXPECT_EQ(user->PosIndex, e.post) << e.name;
            }
            // A worker whose goals are all quiet is given no desk.
            EXPECT_NE(WorkspaceAt(2)->userId, UserFind("Hugo Hidden"));
            EXPECT_EQ(WorkspaceAt(5)->userId, UserFind("Rita Reception"));
        }
        EXPECT_EQ(now, first);
        EXPECT_LT(UserFind("Ian Later"), 0);
        int candidates = 0;
        for (int i = 0; i < NumberInHirePool; i++) {
            if (strcmp(HirePool[i].Name, "Ian Later") != 0)
                continue;
            candidates++;
            EXPECT_EQ(HirePool[i].DaysTillAvailable, 4);
            EXPECT_EQ(HirePool[i].Skill, 40);
            EXPECT_STREQ(HirePool[i].UserDescription, "Knows the servers.\n\nStarts soon.\n\n");
        }
        EXPECT_EQ(candidates, 1);
    });
    size_t at = saved.find("     Name: Rita Reception :end\n");
    ASSERT_NE(at, std::string::npos) << saved;
    EXPECT_EQ(saved.compare(at - 6, 6, "User:\n"), 0);
}

// A game saved on its third day keeps the days its candidates still wait:
// a loaded game counts its days from 0 again, so the save holds what is
// left (one day for Ian Later, who comes on day 4; none for one whose day
// has passed), and the hiring list reads the same after the load.
TEST_F(SaveGameTest, TheHirePoolKeepsTheDaysLeft)
{
    struct Case {
        int dayAtSave, daysLeft;
    };
    const Case cases[] = { { 3, 1 }, { 0, 4 }, { 6, 0 } };
    for (const Case &c : cases) {
        SCOPED_TRACE("saved on day " + std::to_string(c.dayAtSave));
        Load(Fixture("save_users.sdf"));
        ASSERT_EQ(parseErrorCount, 0) << Errors();
        GameClock.dayCount = c.dayAtSave;
        std::string saved = Save("pool.sdf");
        EXPECT_NE(saved.find("     DaysTillAvailable: " + std::to_string(c.daysLeft) + " :end\n:end //  User"),
                  std::string::npos);
        Load(dir + "/pool.sdf");
        ASSERT_EQ(parseErrorCount, 0) << Errors();
        int found = 0;
        for (int i = 0; i < NumberInHirePool; i++) {
            if (strcmp(HirePool[i].Name, "Ian Later") != 0)
                continue;
            found++;
            EXPECT_EQ(HirePool[i].DaysTillAvailable - GameClock.dayCount, c.daysLeft);
        }
        EXPECT_EQ(found, 1);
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

// A locked e-mail goal that no user works on keeps its lock, its
// workstation and its CAs over a save and a load.
TEST_F(SaveGameTest, LockedEmailGoalWithoutUserKeepsItsLock)
{
    Load(Write("mini.sdf", ovtest::ReadFile(OV_SOURCE_DIR "/content/game/mini.sdf")));
    ASSERT_EQ(parseErrorCount, 0) << ovtest::ReadFile(dir + "/ParseErrors.txt");
    int goalId = AssetGoalFind("Check Records");
    ASSERT_GE(goalId, 0);
    int workstation = ComputerFind("Alice Workstation");
    ASSERT_GE(workstation, 0);
    AssetGoal *goal = AssetGoalGetById(goalId);
    // Nobody works on it any more.
    for (int id = 0; id < Enterprise.totalUsers; id++) {
        User *user = UserGetById(id);
        if (user->slotTaken && user->assetGoals && IDSetIsMember(user->assetGoals, goalId))
            IDSetRemove(user->assetGoals, goalId);
    }
    IDSetClear(goal->users);
    goal->PKIProtected = 1;
    goal->locked = 1;
    goal->EmailWorkstation = workstation;
    goal->EmailSignCA = workstation;

    std::string saved = Save("locked.sdf");
    EXPECT_NE(saved.find("    locked: true :end\n"), std::string::npos);
    EXPECT_EQ(saved.find("EmailUser:  :end"), std::string::npos);
    Load(dir + "/locked.sdf");
    EXPECT_EQ(parseErrorCount, 0) << ovtest::ReadFile(dir + "/ParseErrors.txt");
    goalId = AssetGoalFind("Check Records");
    ASSERT_GE(goalId, 0);
    goal = AssetGoalGetById(goalId);
    EXPECT_EQ(goal->locked, 1);
    EXPECT_EQ(goal->PKIProtected, 1);
    EXPECT_EQ(goal->EmailWorkstation, ComputerFind("Alice Workstation"));
    EXPECT_EQ(goal->EmailSignCA, ComputerFind("Alice Workstation"));
}

// The story sections come back as they were read: every key, every class
// name, negative delays, counts, intrinsic delays, masks up to bit 63,
// slaves and character parameters, over three saves.
TEST_F(SaveGameTest, TriggerTablesRoundTripThreeTimes)
{
    auto check = [](int cycle) {
        SCOPED_TRACE(cycle);
        // OneTime, the 13 conditions of the file, and Alarm_intrinsic.
        ASSERT_EQ(NumConditionsInSystem, 15);
        ASSERT_EQ(NumTriggersInSystem, 7);
        EXPECT_EQ(NumGamePhasesInSystem, 2);
        EXPECT_EQ(currentPhase, 1);
        EXPECT_EQ(objectiveTable[0].LastPhase, 1);
        EXPECT_STREQ(conditionTable[0].Tagname, "OneTime");
        EXPECT_STREQ(conditionTable[14].Tagname, "Alarm_intrinsic");
        const Trigger &alarm = triggerTable[0];
        EXPECT_TRUE(alarm.firstOnlyDelay);
        EXPECT_FLOAT_EQ(alarm.FixedDelay, 3.0f);
        EXPECT_EQ(alarm.TicksTillGoOff, 4500);
        EXPECT_EQ(alarm.pending, 0);
        EXPECT_EQ(alarm.slaveCount, 2);
        EXPECT_EQ(alarm.conditions[0].connective, CONNECTIVE_AND_NOT);
        EXPECT_EQ(alarm.conditions[0].depth, 1);
        const Trigger &follower = triggerTable[1];
        EXPECT_EQ(follower.masterIndex, 0);
        EXPECT_EQ(follower.conditions[0].IntrinsicDelay, -40);
        EXPECT_EQ(follower.conditions[1].Count, 5);
        EXPECT_EQ(follower.conditions[1].ConditionProfile,
                  (1ull << 3) | (1ull << 40) | (1ull << 60) | (1ull << 63));
        EXPECT_EQ(follower.conditions[3].ConditionProfile, (1ull << 0) | (1ull << 58));
        EXPECT_EQ(follower.conditions[1].depth, 1);
        EXPECT_EQ(follower.conditions[2].depth, 0);
        EXPECT_EQ(triggerTable[2].Profile, (1ull << 2) | (1ull << 57) | (1ull << 63));
        EXPECT_EQ(triggerTable[3].Parameter[0], 'y');
        EXPECT_EQ(triggerTable[3].Parameter[1], 'n');
        EXPECT_EQ(triggerTable[3].Parameter[2], -1);
        EXPECT_EQ(triggerTable[4].kind, 42);
        EXPECT_EQ(triggerTable[5].kind, 30);
        EXPECT_EQ(triggerTable[5].TicksTillValid, -1440);
        EXPECT_EQ(triggerTable[6].kind, 65);
        EXPECT_EQ(conditionTable[7].kind, 12);
        EXPECT_EQ(conditionTable[5].Parameter[0], 0);
        EXPECT_EQ(conditionTable[5].Parameter[1], 7);
    };
    std::string first = RoundTrip(Fixture("trigger_keys.sdf"), 3, check);
    EXPECT_NE(first.find("FixedDelay: -3 :end"), std::string::npos);
    EXPECT_NE(first.find("ConditionList: not (Poor or Rich) and Happy :end"), std::string::npos);
    EXPECT_NE(first.find("ConditionClass: UserFailsGoal :end"), std::string::npos);
    EXPECT_NE(first.find("TriggerClass: WalkComputerUser :end"), std::string::npos);
    EXPECT_NE(first.find("SlavedTo: Alarm :end"), std::string::npos);
    EXPECT_NE(first.find("ConditionProfile2: [3] [40] [60] [63] :end"), std::string::npos);
    EXPECT_EQ(first.find("Tagname: OneTime"), std::string::npos);
    // Only the condition that turned true has such a line.
    size_t turned = 0;
    for (size_t at = 0; (at = first.find("MostRecentlyTurnedTrue:", at)) != std::string::npos; at++)
        turned++;
    EXPECT_EQ(turned, 1u);
    EXPECT_NE(ovtest::ReadFile(dir + "/rt3.sdf").find("FixedDelay: -3 :end"), std::string::npos);
}

// A trigger of every class and a condition of every class the model can
// name: floats read back as the same float, paragraph texts that begin with
// a break are kept, QuestionUser numbers stay numbers; three saves equal.
TEST_F(SaveGameTest, EveryClassRoundTripsWithItsFloatsTextsAndNumbers)
{
    float fixed = 0, frequency = 0;
    auto check = [&](int cycle) {
        SCOPED_TRACE(cycle);
        ASSERT_EQ(NumTriggersInSystem, TRIGGER_KIND_COUNT);
        for (int i = 0; i < NumTriggersInSystem; i++)
            EXPECT_EQ(triggerTable[i].kind, i + 1);
        for (int kind = 1; kind <= CONDITION_KIND_COUNT; kind++) {
            bool found = !ConditionKindKeyword(kind)[0];
            for (int i = 0; i < NumConditionsInSystem && !found; i++)
                found = conditionTable[i].kind == kind;
            EXPECT_TRUE(found) << "condition class " << kind;
        }
        // The first save's values are the file's, bit for bit.
        const Trigger &t5 = triggerTable[4];
        if (cycle == 0) {
            fixed = t5.FixedDelay;
            frequency = triggerTable[7].FrequencyInDays;
            EXPECT_EQ(frequency, 14.3f);
            EXPECT_EQ(triggerTable[6].RandomDelay, 2.5e-05f);
        }
        EXPECT_EQ(t5.FixedDelay, fixed);
        EXPECT_EQ(triggerTable[7].FrequencyInDays, frequency);
        EXPECT_EQ(triggerTable[6].RandomDelay, 2.5e-05f);
        EXPECT_STREQ(triggerTable[2].SecondTriggerText, "\n\nThe second text begins with a break.\n\n");
        EXPECT_STREQ(triggerTable[3].ThirdTriggerText, "\n\n\n\nThird.\n\n");
        const Trigger &question = triggerTable[69];
        EXPECT_EQ(question.Parameter[0], 'y');
        EXPECT_EQ(question.Parameter[1], 5);
        EXPECT_EQ(question.Parameter[2], '0');
        EXPECT_EQ(question.Parameter[3], 12);
        EXPECT_EQ(question.Parameter[4], 0);
        EXPECT_EQ(triggerTable[54].Profile, (1ull << 3) | (1ull << 40) | (1ull << 63));
    };
    // On the virtual clock the header's real time is the clock's too: the
    // three saves are the same bytes, header included.
    PlatClockReset(20);
    std::string first = RoundTrip(Fixture("trigger_roundtrip.sdf"), 3, check);
    PlatClockReset(-1);
    EXPECT_NE(first.find("FrequencyInDays: 14.3000002 :end"), std::string::npos);
    EXPECT_NE(first.find("SecondTriggerText: \n(PARAGRAPH) The second text"), std::string::npos);
    EXPECT_NE(first.find("Parameter: 05 :end"), std::string::npos);
    EXPECT_NE(first.find(" 2001\n// Game Time: "), std::string::npos) << first.substr(0, 120);
    for (const char *name : {"/rt2.sdf", "/rt3.sdf"})
        EXPECT_TRUE(ovtest::ReadFile(dir + name) == first) << name;
}

// An unknown class is listed on every load of the game, saved or not; a
// file without a CONDITIONS section but with intrinsic references comes
// back without a OneTime of its own.
TEST_F(SaveGameTest, UnknownClassesAndIntrinsicOnlyTablesSurviveSaves)
{
    std::string prologue = "ORGANIZATION: Name: Story :end WorkSpaceFile: workspacelist.txt :end :end\n";
    Load(Write("unknown.sdf", prologue +
                                  "CONDITIONS: Condition: Tagname: Odd :end ConditionClass: Weather :end :end :end\n"
                                  "TRIGGERS: Trigger: TriggerName: Strange :end TriggerClass: Teleport :end"
                                  " ConditionList: Odd :end :end :end\n"));
    std::string errors = Errors();
    EXPECT_EQ(parseErrorCount, 2) << errors;
    std::string previous;
    for (int cycle = 1; cycle <= 3; cycle++) {
        std::string name = std::string("u").append(std::to_string(cycle)).append(".sdf");
        std::string saved = WithoutRealTime(Save(name.c_str()));
        if (cycle > 1) {
            EXPECT_EQ(saved, previous);
        }
        previous = saved;
        Load(dir + "/" + name);
        EXPECT_EQ(parseErrorCount, 2) << name;
        EXPECT_NE(Errors().find("Weather"), std::string::npos) << name;
        EXPECT_NE(Errors().find("Teleport"), std::string::npos) << name;
    }

    Load(Write("intrinsic.sdf", prologue +
                                    "TRIGGERS: Trigger: TriggerName: Alarm :end TriggerClass: LogTrigger :end :end\n"
                                    " Trigger: TriggerName: After :end TriggerClass: LogTrigger :end"
                                    " ConditionList: [Alarm{30}] :end :end :end\n"));
    EXPECT_EQ(parseErrorCount, 0) << Errors();
    ASSERT_EQ(NumConditionsInSystem, 1);
    for (int cycle = 1; cycle <= 3; cycle++) {
        std::string name = std::string("i").append(std::to_string(cycle)).append(".sdf");
        std::string saved = WithoutRealTime(Save(name.c_str()));
        if (cycle > 1) {
            EXPECT_EQ(saved, previous);
        }
        previous = saved;
        Load(dir + "/" + name);
        EXPECT_EQ(parseErrorCount, 0) << name << "\n" << Errors();
        ASSERT_EQ(NumConditionsInSystem, 1) << name;
        EXPECT_STREQ(conditionTable[0].Tagname, "Alarm_intrinsic");
        EXPECT_EQ(triggerTable[1].conditions[0].IntrinsicDelay, 30);
        EXPECT_EQ(triggerTable[1].conditions[0].ConditionParameter, 0);
    }
}

// The clock of the phase in force starts with the game read, not with the
// clock of the game it replaced, and a saved game keeps it.
TEST_F(SaveGameTest, ThePhaseClockStartsWithTheGameReadAndIsSaved)
{
    std::string path = Write("phase.sdf", "ORGANIZATION: Name: Story :end WorkSpaceFile: workspacelist.txt :end"
                                          " ActualMinutesSinceStart: 600 :end :end\n"
                                          "PHASES: Phase: TagName: One :end :end :end\n");
    // The game before ran for 5000 minutes.
    GameClock.elapsedMinutes = 5000;
    GameClock.elapsedSeconds = 5000u * 60u;
    Load(path);
    EXPECT_EQ(phaseStartClock.elapsedMinutes, 0);
    EXPECT_EQ(GameTimeElapsed(&phaseStartClock).elapsedSeconds, 600u * 60u);
    // The phase began at minute 550 of this game.
    phaseStartClock.elapsedMinutes = 550;
    phaseStartClock.elapsedSeconds = 550u * 60u;
    std::string saved = Save("p1.sdf");
    EXPECT_NE(saved.find("PhaseStartMinutes: 550 :end"), std::string::npos);
    GameClock.elapsedMinutes = 9000;
    GameClock.elapsedSeconds = 9000u * 60u;
    Load(dir + "/p1.sdf");
    EXPECT_EQ(parseErrorCount, 0) << Errors();
    EXPECT_EQ(GameClock.elapsedMinutes, 600);
    EXPECT_EQ(phaseStartClock.elapsedMinutes, 550);
    EXPECT_EQ(GameTimeElapsed(&phaseStartClock).elapsedSeconds, 50u * 60u);
}

TEST_F(SaveGameTest, TheDemoKeepsItsStoryOverARoundTrip)
{
    RoundTrip(Write("mini.sdf", ovtest::ReadFile(OV_SOURCE_DIR "/content/game/mini.sdf")), 1, [](int) {
        EXPECT_EQ(NumConditionsInSystem, 5);   // OneTime and the demo's four
        EXPECT_EQ(NumTriggersInSystem, 5);
        EXPECT_EQ(NumGamePhasesInSystem, 2);
        EXPECT_EQ(NumObjectivesInSystem, 1);
    });
}

// A filtered asset named without a type, and filter rules in an order other
// than outbound first: the first save's reload gives the same model.
TEST_F(SaveGameTest, FilteredAssetsAndFilterOrderComeBack)
{
    std::string path = Write("filters.sdf",
        "SDFID: filters :end\n"
        "SDFVERSION: 02.03 :end\n"
        "ORGANIZATION: Name: Filters :end WorkSpaceFile: workspacelist.txt :end StartMoney: 1000 :end :end\n"
        "NETWORK: Name: Inside :end :end\n"
        "NETWORK: Name: Outside :end :end\n"
        "ZONE: Name: Office :end ULC: 10 39 :end LRC: 43 20 :end :end\n"
        "ASSET: Name: Front :end :end\n"
        "ASSET: Name: Store :end :end\n"
        "ASSETGOAL: Name: Shop :end\n"
        "  asset: Name: Front :end AccessMode: YN :end filtered: true :end :end\n"
        "  asset: Name: Store :end AccessMode: YN :end backEnd: Database :end :end\n"
        ":end\n"
        "COMPONENT: Name: Server :end HW: Blato Server :end OS: Populos V9 Server :end posindex: 4 :end\n"
        "  assets: Front :end assets: Store :end Network: Name: Inside :end :end :end\n"
        "COMPONENT: Name: Wall :end HW: Five Inches of Asbestos :end posindex: 5 :end\n"
        "  Network: Name: Outside :end :end Network: Name: Inside :end :end :end\n"
        "FILTER: ComponentDevice: Wall :end Direction: BlockIn :end SoftwareType: Telnet :end"
        " NetworkAppliedTo: Outside :end :end\n"
        "FILTER: ComponentDevice: Wall :end Direction: BlockOut :end SoftwareType: FTP :end"
        " NetworkAppliedTo: Inside :end :end\n"
        "FILTER: ComponentDevice: Wall :end Direction: BlockOut :end SoftwareType: Telnet :end"
        " NetworkAppliedTo: Outside :end :end\n");
    std::string first = RoundTrip(path, 2, [&](int) {
        std::string dump = Dump("check.dump");
        EXPECT_NE(dump.find("back ends Store Database for Front"), std::string::npos) << dump;
        size_t in = dump.find("filter inbound on Outside"), out = dump.find("filter outbound on Inside");
        ASSERT_NE(in, std::string::npos) << dump;
        ASSERT_NE(out, std::string::npos) << dump;
        EXPECT_LT(in, out);
    });
    EXPECT_NE(first.find("          filtered: true :end\n"), std::string::npos) << first;
}

// The list in the output folder speaks for the last load: a load with an
// error writes it, a load without one takes away the one left before.
TEST_F(SaveGameTest, ALoadWithoutErrorsTakesAwayAnEarlierList)
{
    std::string mini = ovtest::ReadFile(OV_SOURCE_DIR "/content/game/mini.sdf");
    std::string broken = mini;
    broken.insert(broken.rfind(":EndOfFile"), "NOSUCHSECTION: :end\n");
    Load(Write("broken.sdf", broken));
    EXPECT_GT(parseErrorCount, 0);
    EXPECT_NE(Errors().find("NOSUCHSECTION"), std::string::npos);
    Load(Write("mini.sdf", mini));
    EXPECT_EQ(parseErrorCount, 0);
    EXPECT_FALSE(ovtest::FileExists(dir + "/ParseErrors.txt"));
}
