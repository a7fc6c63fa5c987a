// The game's own dialog box: the start-up box shown when no Java VM
// starts is a toolkit dialog in the game window, and an input-script click
// on its OK answers it (its answer ends the game through the fatal-error
// routine, with "Exiting Ostravelle" in crash.txt).
#include <gtest/gtest.h>

#include "test_support.h"

using namespace ovtest;

namespace {
const std::string kGame = std::string(OV_GAME_DIR) + "/ostravelle";

std::string GameFolder(const char *tag, const std::string &script)
{
    std::string dir = MakeTempDir(tag);
    RunCommand(dir, "cp '" OV_GAME_DIR "'/*.HRF '" OV_GAME_DIR "'/*.sdf '" OV_GAME_DIR "'/*.txt . 2>/dev/null; true");
    WriteFile(dir + "/script.txt", script);
    return dir;
}

std::string Env(const char *instance)
{
    return "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OV_MSGBOX=stderr OV_CLOCK_STEP_MS=10 "
           "OV_INPUT_SCRIPT=script.txt OV_INSTANCE_NAME=" + std::string(instance) + " ";
}
} // namespace

TEST(GameDialog, AClickOnTheStartUpBoxsOkAnswersIt)
{
    // OK of a one- or two-line box sits at (360, 400..407), 56 x 24
    std::string dir = GameFolder("dialog-ok", "pass 5 move 388 415\npass 10 lclick 388 415\npass 40 close\n");
    auto r = RunCommand(dir, Env("e2e-dialog-ok") + kGame + " -B -S -Lout/run");
    EXPECT_NE(r.out.find("Error creating jvm"), std::string::npos) << r.out;
    EXPECT_EQ(r.exitCode, 255) << r.out;
    EXPECT_NE(ReadFile(dir + "/out/crash.txt").find("Exiting Ostravelle"), std::string::npos)
        << ReadFile(dir + "/out/crash.txt");
}

TEST(GameDialog, AClickBesideTheBoxLeavesItOpen)
{
    std::string dir = GameFolder("dialog-beside", "pass 5 move 100 100\npass 10 lclick 100 100\npass 40 close\n");
    auto r = RunCommand(dir, Env("e2e-dialog-beside") + kGame + " -B -S -Lout/run");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_FALSE(FileExists(dir + "/out/crash.txt"));
}
