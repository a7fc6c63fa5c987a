// The game program loads our demo scenario on start-up in batch mode.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace {

TEST(DemoGame, BatchGameLoadsTheDemoScenarioWithoutParseErrors)
{
    std::string dir = ovtest::MakeTempDir("demo-game");
    ovtest::RunCommand(dir, "cp '" OV_GAME_DIR "'/*.HRF '" OV_GAME_DIR "'/*.sdf '" OV_GAME_DIR "'/*.txt .");
    ovtest::WriteFile(dir + "/close.txt", "pass 30 close\n");
    ovtest::RunResult r = ovtest::RunCommand(
        dir, "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OV_MSGBOX=stderr OV_INSTANCE_NAME=demo-game "
             "OV_CLOCK_STEP_MS=10 OV_INPUT_SCRIPT=close.txt '" OV_GAME_DIR "/ostravelle' -B -S -Lout/run");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_FALSE(ovtest::FileExists(dir + "/out/ParseErrors.txt")) << ovtest::ReadFile(dir + "/out/ParseErrors.txt");
    EXPECT_FALSE(ovtest::FileExists(dir + "/out/crash.txt")) << ovtest::ReadFile(dir + "/out/crash.txt");
    std::string log = ovtest::ReadFile(dir + "/out/run-001.log");
    EXPECT_NE(log.find("<loadFile>mini.sdf</loadFile>"), std::string::npos) << log;
    EXPECT_NE(log.find("<loadFile>ostravelle.mini</loadFile>"), std::string::npos);
    EXPECT_NE(log.find("<user>Alice Archer</user>"), std::string::npos);
    // Events before the scenario sets the clock carry a real date (Jan 1).
    size_t stamp = log.find("<dtimeGame>");
    ASSERT_NE(stamp, std::string::npos);
    EXPECT_EQ(log.substr(stamp + 15, 4), "0101") << log.substr(stamp, 40);
    // Every component's creation is logged.
    EXPECT_NE(log.find("<creates>\n\t\t<computerName>Alice Workstation</computerName>\n\t</creates>"),
              std::string::npos);
}

}  // namespace
