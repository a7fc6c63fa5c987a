// The game's own dialog box: the start-up box shown when no Java VM
// starts is a toolkit dialog in the game window, drawn in the frames the
// game writes out, and an input-script click on its OK answers it (its
// answer ends the game through the fatal-error routine, with "Exiting
// Ostravelle" in crash.txt).
#include <gtest/gtest.h>

#include "test_support.h"

using namespace ovtest;

namespace {
const std::string kGame = std::string(OV_GAME_DIR) + "/ostravelle";
const std::string kProbe = std::string(OV_BINARY_DIR) + "/tools/pixelprobe";

std::string GameFolder(const char *tag, const std::string &script)
{
    std::string dir = MakeTempDir(tag);
    RunCommand(dir, "cp '" OV_GAME_DIR "'/*.HRF '" OV_GAME_DIR "'/*.sdf '" OV_GAME_DIR "'/*.txt '" OV_GAME_DIR "'/*.anb . 2>/dev/null; true");
    WriteFile(dir + "/script.txt", script);
    return dir;
}

std::string Env(const char *instance)
{
    return "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OV_MSGBOX=stderr OV_CLOCK_STEP_MS=10 "
           "OV_INPUT_SCRIPT=script.txt OV_INSTANCE_NAME=" + std::string(instance) + "-$$ ";
}
} // namespace

TEST(GameDialog, AClickOnTheStartUpBoxsOkAnswersIt)
{
    // OK of a one- or two-line box sits at (360, 400..407), 52 x 24
    std::string dir = GameFolder("dialog-ok", "pass 5 move 388 415\npass 10 lclick 388 415\npass 40 close\n");
    auto r = RunCommand(dir, Env("e2e-dialog-ok") + kGame + " -B -S -Lout/run");
    EXPECT_NE(r.out.find("No Java dialogs"), std::string::npos) << r.out;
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

// The box in a written frame: 250 wide at x 265, its two text lines make it
// 126 high about y 395; the OK button at (360, 407) with its white tick.
TEST(GameDialog, TheStartUpBoxIsInTheScreenshot)
{
    std::string dir = GameFolder("dialog-shot", "pass 20 close\n");
    auto r = RunCommand(dir, Env("e2e-dialog-shot") + "OV_SCREENSHOT=out/d.tga:3 " + kGame + " -B -S -Lout/run");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    ASSERT_TRUE(FileExists(dir + "/out/d.tga")) << r.out;
    const char *probes[] = {
        // the office floor just outside each edge (in the start hour's day
        // light), the frame just inside
        "264,400=FF8C8577~16", "265,400=FF96AABE~12", "514,400=FF96AABE~12", "515,400=FF8C8577~16",
        "400,331=FF8C8577~16", "400,332=FF96AABE~12", "400,457=FF96AABE~12", "400,458=FF8C8577~16",
        // the OK button: its light rim, its upper face, the tick; the
        // transparent corner shows the box's light inside behind it; the
        // button's last column is 411
        "362,409=FFBED2E1~8", "370,412=FF5C7C96~12", "386,420=FFFFFFFF~12", "360,407=FFD3DBE5~8",
        "411,420=FFBED2E1~8", "412,420=FFD0D8E3~8",
        // right of the button, inside the box: no Cancel button
        "440,420=FFD0D8E3~8",
    };
    std::string args;
    for (const char *p : probes)
        args += std::string(" ") + p;
    auto probe = RunCommand(dir, kProbe + " out/d.tga" + args);
    EXPECT_EQ(probe.exitCode, 0) << probe.out;
}
