// The mouse in the office, end to end: the shipped input scripts over
// mini.sdf in a copy of the game folder.  A right click on a workstation
// sends its menu to the Java menu dialog and the scripted answer runs a
// malware scan; a left drag moves the workstation to another desk, and
// another carries a worker to a free desk.  Quick clicks, whose press and
// release come in the same pass, place a bought workstation and open a
// computer menu.  A workstation bought and put back before its drop, over
// and over, leaves the model as it found it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

using namespace ovtest;

namespace {

std::string GameCopy(const char *tag)
{
    std::string dir = MakeTempDir(tag);
    RunCommand(dir, "cp -r '" OV_GAME_DIR "'/. . && mkdir -p out");
    return dir;
}

std::string Env(const char *instance, const char *script)
{
    return std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OV_MSGBOX=stderr OV_SEED=1 "
                       "OV_CLOCK_STEP_MS=20 OV_INPUT_SCRIPT=") +
           script + " OV_INSTANCE_NAME=" + instance + "-$$ ";
}

TEST(OfficeMouseGame, ARightClickOnAComputerShowsItsMenuAndRunsTheAnswer)
{
    std::string dir = GameCopy("mouse-menus");
    auto r = RunCommand(dir, Env("e2e-mouse-menus", "menus.script") +
                                 "OV_JAVA_ANSWERS=menus.answers OV_JAVA_TRANSCRIPT=out/t.txt timeout 600 "
                                 "./ostravelle -B -S -Lout/m -Yjava -Zdata");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    std::string transcript = ReadFile(dir + "/out/t.txt");
    size_t menu = transcript.find("OVmenus.showMenu1(\"Computer: ");
    ASSERT_NE(menu, std::string::npos) << transcript;
    for (const char *entry : {"\"Networks\"", "\"Trouble Shoot\"", "\"Malware Scan\"", "\"No networks to connect\""})
        EXPECT_NE(transcript.find(entry, menu), std::string::npos) << entry;
    EXPECT_NE(transcript.find("getMenuSelection() = \"Trouble Shoot|Malware Scan|\""), std::string::npos);
    EXPECT_NE(ReadFile(dir + "/out/m-001.log").find("<scan>"), std::string::npos);
}

TEST(OfficeMouseGame, ALeftDragMovesAComputerToAnotherDesk)
{
    std::string dir = GameCopy("mouse-move");
    auto r = RunCommand(dir, Env("e2e-mouse-move", "move_drop.script") +
                                 "timeout 600 ./ostravelle -B -S -Lout/m -Yjava -Zdata");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    std::string log = ReadFile(dir + "/out/m-001.log");
    size_t move = log.find("<move>");
    ASSERT_NE(move, std::string::npos) << log.substr(0, 2000);
    // to the free desk the script drops it on
    std::string entry = log.substr(move, log.find("</move>", move) - move);
    EXPECT_NE(entry.find("<position>5</position>"), std::string::npos) << entry;
}

TEST(OfficeMouseGame, ALeftDragCarriesAWorkerToAFreeDesk)
{
    std::string dir = GameCopy("mouse-user");
    auto r = RunCommand(dir, Env("e2e-mouse-user", "user_drag.script") +
                                 "timeout 600 ./ostravelle -B -S -Lout/m -Yjava -Zdata");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    std::string log = ReadFile(dir + "/out/m-001.log");
    size_t assign = log.find("<assign>");
    ASSERT_NE(assign, std::string::npos) << log.substr(0, 2000);
    size_t end = log.find("</assign>", assign);
    std::string entry = log.substr(assign, end - assign);
    EXPECT_NE(entry.find("<name>Alice Archer</name>"), std::string::npos) << entry;
    EXPECT_NE(entry.find("<position>5</position>"), std::string::npos) << entry;
}

// A press and its release in one pass are seen as the press and the
// release they are: a bought workstation is placed by a quick click, and a
// quick right click opens the computer menu.
TEST(OfficeMouseGame, QuickClicksPlaceABoughtComputerAndOpenAComputerMenu)
{
    std::string dir = GameCopy("mouse-quick");
    WriteFile(dir + "/quick.answers", "menu \"Trouble Shoot|Malware Scan|\"\n");
    auto r = RunCommand(dir, Env("e2e-mouse-quick", "'" OV_SOURCE_DIR "/tests/e2e/quick_clicks.script'") +
                                 "OV_JAVA_MODE=script OV_JAVA_ANSWERS=quick.answers OV_JAVA_TRANSCRIPT=out/t.txt "
                                 "timeout 600 ./ostravelle -Lout/m -Yjava -Zdata");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    std::string log = ReadFile(dir + "/out/m-001.log");
    size_t buy = log.find("<buy>");
    ASSERT_NE(buy, std::string::npos) << log.substr(0, 3000);
    std::string entry = log.substr(buy, log.find("</buy>", buy) - buy);
    EXPECT_NE(entry.find("<position>5</position>"), std::string::npos) << entry;
    std::string transcript = ReadFile(dir + "/out/t.txt");
    size_t menu = transcript.find("OVmenus.showMenu1(\"Computer: ");
    ASSERT_NE(menu, std::string::npos) << transcript;
    EXPECT_NE(log.find("<scan>"), std::string::npos);
}

// A workstation bought through the info panel and taken back before its
// drop, every way the placement can end without one: Escape, the info
// panel's Cancel, a right click, and a drop on a taken desk (refused: the
// workstation stays under the mouse) followed by Escape.  Each way runs
// the given number of cycles (10; OV_BUY_CANCEL_CYCLES sets another for a
// longer run); every cancel takes the computer it bought out of the model,
// so the count after each one is where it started.
TEST(OfficeMouseGame, ABoughtWorkstationPutBackLeavesNothingBehind)
{
    const char *asked = getenv("OV_BUY_CANCEL_CYCLES");
    const int cycles = asked && atoi(asked) > 0 ? atoi(asked) : 10;
    std::string dir = GameCopy("mouse-cancel");
    std::ostringstream script;
    script << "pass 5 press RETURN\n";
    int pass = 10;
    const char *ways[] = {"escape", "cancel", "right", "refused"};
    for (const char *way : ways)
        for (int i = 0; i < cycles; i++) {
            script << "pass " << pass << " click InfoPanel:279\n";
            script << "pass " << pass + 3 << " click buyscreen:34\n";
            script << "pass " << pass + 6 << " click buyscreen:39\n";
            std::string w = way;
            if (w == "refused") {
                // Alice's desk, whose one computer slot is taken
                script << "pass " << pass + 9 << " move 547 276\n";
                script << "pass " << pass + 14 << " ldown 547 276\n";
                script << "pass " << pass + 15 << " lup 547 276\n";
                script << "pass " << pass + 17 << " press ESCAPE\n";
                pass += 20;
                continue;
            }
            script << "pass " << pass + 9 << " move 300 335\n";
            if (w == "escape")
                script << "pass " << pass + 11 << " press ESCAPE\n";
            else if (w == "cancel")
                script << "pass " << pass + 11 << " click InfoPanel:723\n";
            else
                script << "pass " << pass + 11 << " rdown 300 335\n"
                       << "pass " << pass + 12 << " rup 300 335\n";
            pass += 15;
        }
    script << "pass " << pass + 5 << " close\n";
    WriteFile(dir + "/cancel.script", script.str());
    auto r = RunCommand(dir, Env("e2e-mouse-cancel", "cancel.script") +
                                 "OV_UI_TRACE=out/cb.txt timeout 900 ./ostravelle -S -Lout/m -Yjava -Zdata");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out.find("ERROR: AddressSanitizer"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("runtime error"), std::string::npos) << r.out;
    std::string trace = ReadFile(dir + "/out/cb.txt");
    int bought = 0, cancelled = 0, refusedBuys = 0;
    int start = -1;
    std::istringstream lines(trace);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find("buy made") != std::string::npos)
            bought++;
        if (line.find("buy refused") != std::string::npos)
            refusedBuys++;
        int entity, before, after, devicesBefore, devicesAfter;
        size_t at = line.find("buy cancelled ");
        if (at == std::string::npos)
            continue;
        ASSERT_EQ(sscanf(line.c_str() + at, "buy cancelled entity %d computers %d->%d devices %d->%d", &entity, &before,
                         &after, &devicesBefore, &devicesAfter),
                  5)
            << line;
        cancelled++;
        if (start < 0)
            start = after;
        EXPECT_EQ(before, start + 1) << "cancel " << cancelled << ": " << line;
        EXPECT_EQ(after, start) << "cancel " << cancelled << ": " << line;
        EXPECT_EQ(devicesAfter, devicesBefore) << line;
    }
    EXPECT_EQ(refusedBuys, 0);
    EXPECT_EQ(bought, 4 * cycles) << trace.substr(0, 2000);
    EXPECT_EQ(cancelled, 4 * cycles) << trace.substr(0, 2000);
    // nothing was dropped, so nothing was bought
    EXPECT_EQ(ReadFile(dir + "/out/m-001.log").find("<buy>"), std::string::npos);
}

}  // namespace
