// The texts the screens compose from the model: the status line, the file
// popup's folder listing and names, the objectives and the info panel's
// pages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/game_clock.h"
#include "office/office.h"
#include "screens/file_popup.h"
#include "screens/info_panel.h"
#include "screens/objectives.h"
#include "screens/screens.h"
#include "base/game_flags.h"
#include "sim/economy.h"
#include "sim/it_workload.h"
#include "test_support.h"
#include "triggers/trigger_tables.h"

namespace {

// One case of the status line. The rows fill it by position, so a field added or moved here shifts
// the values in each row of the table below.
struct StatusRow {
    const char *what;
    // unpaused is copied to beenUnpaused and gates the penalty: -9000 prints a line in the row
    // where it is true and none in the row where it is false.
    bool over, paused, unpaused;
    // staffCost and budget are not hourly figures. The expected texts show them divided by 720
    // with the fraction cut: 7200 gives $10/hr, 1440 gives $2/hr, and 700 comes to less than a
    // dollar, so its line is missing.
    int compression, staffCost, budget;
    double cash, penalty, income;
    int workload, strength, security, need;
    bool internetDown;
    const char *expected;
};

// The composer is given only a buffer and its size, so the case has to reach it through globals.
// Every field but what and expected is written on each call, which keeps one row's values from
// leaking into the next.
std::string Status(const StatusRow &r)
{
    // The clock is fixed so that one heading, "Mar 2 09:05 am", serves all rows. Months count from
    // 1 here, unlike the struct tm used for the proposed file name.
    GameClock.month = 3;
    GameClock.day = 2;
    GameClock.hour = 9;
    GameClock.minute = 5;
    GameClock.isAM = 1;
    GameClock.timeCompression = r.compression;
    gameOver = r.over;
    gamePaused = r.paused;
    beenUnpaused = r.unpaused;
    CameraState.currentSite = 0;
    EconomyState.cash = r.cash;
    EconomyState.staffCost = r.staffCost;
    EconomyState.budget = r.budget;
    EconomyState.goalPenalty = r.penalty;
    EconomyState.incomePerHour = r.income;
    ITWorkload = r.workload;
    ITStaffStrength = r.strength;
    SecurityStaffCount = r.security;
    SecurityGuardNeed = r.need;
    internetIsDown = r.internetDown;
    char text[512];
    ComposeStatusLine(text, sizeof text);
    return text;
}

} // namespace

TEST(StatusLine, RowsInTheirOrderAndOnlyWhenDue)
{
    const char *head = "Mar 2 09:05 am \n";
    // Amounts lose their fraction: cash 99.9 prints $99, a penalty of -9000 is 12.5 an hour and
    // prints -$12, and income 3.75 prints $3. The IT line appears at workload 100 but not at 99.
    // Security prints staff over need, so 1 of 3 gives 33%, while 3 of 2 is held at 100%; a need
    // of 0 prints no line.
    const StatusRow rows[] = {
        {"game over wins over paused", true, true, true, 1, 0, 0, 100, 0, 0, 50, 0, 0, 0, false,
         "Game Over\nMain Office\nMoney: $100\n"},
        {"paused wins over the speed", false, true, true, 16, 0, 0, 100, 0, 0, 50, 0, 0, 0, false,
         "Paused\nMain Office\nMoney: $100\n"},
        {"normal time", false, false, true, 1, 0, 0, 100, 0, 0, 50, 0, 0, 0, false,
         "Time Normal\nMain Office\nMoney: $100\n"},
        {"compressed, costs, budget", false, false, false, 16, 7200, 1440, 99.9, 0, 0, 50, 0, 0, 0, false,
         "Time Comp X16\nMain Office\nMoney: $99\nCosts: $10/hr\nBudget: $2/hr\n"},
        {"costs under a dollar an hour are left out", false, false, false, 1, 700, 0, 5, 0, 0, 50, 0, 0, 0, false,
         "Time Normal\nMain Office\nMoney: $5\n"},
        {"a penalty with its sign", false, false, true, 1, 0, 0, 5, -9000, 0, 50, 0, 0, 0, false,
         "Time Normal\nMain Office\nMoney: $5\nPenalty: -$12/hr\n"},
        {"no penalty before the first resume", false, false, false, 1, 0, 0, 5, -9000, 0, 50, 0, 0, 0, false,
         "Time Normal\nMain Office\nMoney: $5\n"},
        {"a bonus", false, false, true, 1, 0, 0, 5, 0, 3.75, 50, 0, 0, 0, false,
         "Time Normal\nMain Office\nMoney: $5\nBonus: $3/hr\n"},
        {"IT under staffed at full workload", false, false, false, 1, 0, 0, 5, 0, 0, 100, 10, 0, 0, false,
         "Time Normal\nMain Office\nMoney: $5\nIT Under Staffed!\n"},
        {"IT fully staffed", false, false, false, 1, 0, 0, 5, 0, 0, 100, 80, 0, 0, false,
         "Time Normal\nMain Office\nMoney: $5\nIT Fully Staffed\n"},
        {"security over-staffed prints 100", false, false, false, 1, 0, 0, 5, 0, 0, 99, 10, 3, 2, false,
         "Time Normal\nMain Office\nMoney: $5\nSec 100% staffed\n"},
        {"security under-staffed", false, false, false, 1, 0, 0, 5, 0, 0, 99, 10, 1, 3, false,
         "Time Normal\nMain Office\nMoney: $5\nSec 33% staffed\n"},
        {"internet down", false, false, false, 1, 0, 0, 5, 0, 0, 99, 10, 0, 0, true,
         "Time Normal\nMain Office\nMoney: $5\n\nInternet is DOWN!"},
        {"cash beyond an int is held at its bounds", false, false, false, 1, 0, 0, 1e30, 0, 0, 50, 0, 0, 0, false,
         "Time Normal\nMain Office\nMoney: $2147483647\n"},
    };
    for (const StatusRow &r : rows)
        EXPECT_EQ(Status(r), std::string(head) + r.expected) << r.what;
    // These flags are globals that outlive the test, so they are cleared for whatever runs next in
    // the same program.
    gameOver = false;
    internetIsDown = false;
}

TEST(FileList, FoldersThenScenariosSortedWithoutCase)
{
    std::string dir = ovtest::MakeTempDir("filelist");
    // The mixed case tells the sort apart from a byte-wise one, which would put Zed before sub and
    // B.SDF before a.sdf. The names logs, saved_1 and c.txt are made only to be left out.
    ovtest::RunCommand(dir, "mkdir sub logs LOGS2 saved_1 Zed && touch a.sdf B.SDF c.txt sub/inner.sdf");
    std::vector<std::string> rows = FileListFolder(dir);
    std::vector<std::string> want = {"..", "LOGS2", "sub", "Zed", "a.sdf", "B.SDF"};
    EXPECT_EQ(rows, want);
    EXPECT_EQ(FileListFolder(dir + "/sub"), (std::vector<std::string>{"..", "inner.sdf"}));
    // A folder that can't be read still yields the parent row, so the list is not empty.
    EXPECT_EQ(FileListFolder(dir + "/missing"), (std::vector<std::string>{".."}));
}

TEST(FileList, ProposedAndTypedNames)
{
    // tm_mon counts from 0, so 2 is March. Hour and minute go into the name without padding: 9 and
    // 5 give "9_5".
    struct tm when = {};
    when.tm_mon = 2;
    when.tm_mday = 3;
    when.tm_hour = 9;
    when.tm_min = 5;
    EXPECT_EQ(FileProposedName(when), "saved_Mar3_9_5.sdf");
    // An empty result means the name is refused: any slash or backslash, or nothing left once the
    // outer spaces are trimmed. Otherwise .sdf is added unless the name already ends in it in
    // either case, so "a.b" becomes "a.b.sdf".
    const char *rows[][2] = {{"game", "game.sdf"}, {"game.SDF", "game.SDF"}, {"a.b", "a.b.sdf"},
                             {"game.sdf", "game.sdf"}, {"  spaced ", "spaced.sdf"}, {"../x", ""},
                             {"a/b", ""},           {"/tmp/abs", ""},       {"a\\b", ""},
                             {"", ""},              {"   ", ""}};
    for (const auto &r : rows)
        EXPECT_EQ(FileSaveName(r[0]), r[1]) << r[0];
}

namespace {
// Fills one record only; the caller must set NumGamePhasesInSystem itself.
void Phase(int i, const char *name, const char *done, const char *todo, bool completed)
{
    snprintf(phaseTable[i].DisplayName, sizeof phaseTable[i].DisplayName, "%s", name);
    snprintf(phaseTable[i].CompletedText, sizeof phaseTable[i].CompletedText, "%s", done);
    snprintf(phaseTable[i].UncompletedText, sizeof phaseTable[i].UncompletedText, "%s", todo);
    phaseTable[i].completed = completed;
}
// first and last are phase indexes counted from 0, both inclusive: 0 and 2 make the objective
// belong to three phases.
void Objective(int i, const char *name, const char *done, const char *todo, bool completed, int first, int last)
{
    GameObjective &o = objectiveTable[i];
    snprintf(o.DisplayName, sizeof o.DisplayName, "%s", name);
    snprintf(o.CompletedText, sizeof o.CompletedText, "%s", done);
    snprintf(o.UncompletedText, sizeof o.UncompletedText, "%s", todo);
    o.completed = completed;
    o.Phase = first;
    o.LastPhase = last;
}
} // namespace

TEST(ObjectiveText, CurrentPhaseListsEarlierAndLaterHide)
{
    NumGamePhasesInSystem = 3;
    Phase(0, "One", "done one", "do one", true);
    Phase(1, "Two", "done two", "do two", false);
    Phase(2, "Three", "done three", "do three", false);
    NumObjectivesInSystem = 3;
    Objective(0, "Plans", "kept safe.", "keep them safe.", true, 1, 1);
    // The text "->" stands for no text: the list shows the name, a space and the blank line, as in
    // "Span \n\n".
    Objective(1, "Span", "->", "->", false, 0, 2);
    Objective(2, "Later", "x", "y", false, 2, 2);
    currentPhase = 1;
    // The title takes the uncompleted text while a phase is open and the completed text once it is
    // done.
    EXPECT_EQ(ObjectiveTitle(1), "Two: do two");
    EXPECT_EQ(ObjectiveTitle(0), "One: done one");
    EXPECT_EQ(ObjectiveCompletedText(1), "Plans kept safe.\n\n");
    EXPECT_EQ(ObjectiveRemainingText(1), "Span \n\n");
    EXPECT_EQ(ObjectiveCompletedText(0), "Already completed in a previous phase.");
    EXPECT_EQ(ObjectiveRemainingText(2), "You can not see these objectives until you reach this phase.");
    // every phase done: the last one is shown, never a record past the table
    currentPhase = 3;
    EXPECT_EQ(ObjectiveShownPhase(), 2);
    // Plans is completed but covers phase 1 alone, so phase 2 has nothing to list as done.
    EXPECT_EQ(ObjectiveCompletedText(2), "None.");
    EXPECT_EQ(ObjectiveRemainingText(2), "Span \n\nLater y\n\n");
    // no phases at all
    NumGamePhasesInSystem = 0;
    currentPhase = 0;
    EXPECT_EQ(ObjectiveRemainingText(0), "This scenario has no phases.  Just play until you win or lose.");
    EXPECT_EQ(ObjectiveTitle(0), "Objective of this phase is to complete the following...");
    // The phase count is already 0 here; clearing this one too leaves no objectives behind for
    // later tests.
    NumObjectivesInSystem = 0;
}

TEST(InfoPanelPages, TenTenFiveAndPastTheEnd)
{
    std::string text;
    // The last line gets no newline, so the final page must end without one as well.
    for (int i = 1; i <= 25; i++)
        text += "line " + std::to_string(i) + (i < 25 ? "\n" : "");
    std::string p0 = InfoPanelPage(text, 0), p1 = InfoPanelPage(text, 1), p2 = InfoPanelPage(text, 2);
    auto lines = [](const std::string &s) { return (int)std::count(s.begin(), s.end(), '\n'); };
    // Ten lines of text plus the prompt line make eleven newlines. The prompt with its newline is
    // 20 characters, which is the length cut from the end below.
    EXPECT_EQ(lines(p0), 11);
    EXPECT_EQ(p0.substr(0, 7), "line 1\n");
    EXPECT_EQ(p0.substr(p0.size() - 20), "DOWN ARROW FOR MORE\n");
    EXPECT_EQ(lines(p1), 11);
    EXPECT_EQ(p1.substr(0, 8), "line 11\n");
    EXPECT_EQ(p1.substr(p1.size() - 20), "DOWN ARROW FOR MORE\n");
    EXPECT_EQ(p2, "line 21\nline 22\nline 23\nline 24\nline 25");
    // Pages count from 0, so 25 lines fill pages 0 to 2 and page 3 is the first past the end.
    EXPECT_EQ(InfoPanelPage(text, 3), "");
    EXPECT_EQ(InfoPanelPage("", 0), "");
}
