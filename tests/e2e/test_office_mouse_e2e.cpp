// The mouse in the office, end to end: the shipped input scripts over
// mini.sdf in a copy of the game folder.  A right click on a workstation
// sends its menu to the Java menu dialog and the scripted answer runs a
// malware scan; a left drag moves the workstation to another desk, and
// another carries a worker to a free desk.  Quick clicks, whose press and
// release come in the same pass, place a bought workstation and open a
// computer menu.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
