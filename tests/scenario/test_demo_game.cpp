// The game program loads our demo scenario on start-up in batch mode.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace {

TEST(DemoGame, BatchGameLoadsTheDemoScenarioWithoutParseErrors)
{
    std::string dir = ovtest::MakeTempDir("demo-game");
    ovtest::RunCommand(dir, "cp '" OV_GAME_DIR "'/*.HRF '" OV_GAME_DIR "'/*.sdf '" OV_GAME_DIR "'/*.txt '" OV_GAME_DIR "'/*.anb .");
    ovtest::WriteFile(dir + "/close.txt", "pass 30 close\n");
    ovtest::RunResult r = ovtest::RunCommand(
        dir, "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OV_MSGBOX=stderr OV_INSTANCE_NAME=demo-game-$$ "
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
    // Alice's and Bob's routes to the file server cross the office router:
    // neither of them fails a goal.
    for (size_t at = log.find("<goalFailure>"); at != std::string::npos; at = log.find("<goalFailure>", at + 1)) {
        std::string failure = log.substr(at, log.find("</goalFailure>", at) - at);
        EXPECT_EQ(failure.find("Alice Archer"), std::string::npos) << failure;
        EXPECT_EQ(failure.find("Bob Baker"), std::string::npos) << failure;
    }
}

// A scenario mistake that once ended the game at start-up or in play is
// listed, and the batch game runs to its end: an EventSequence naming
// itself (it evaluated itself until the stack ran out), and an asset goal
// naming a missing asset (a goal on no asset ended the start-up).
TEST(DemoGame, ListedMistakesLeaveTheBatchGameRunningToItsEnd)
{
    struct Row {
        const char *what, *instance;
        std::string from, to, line;
    } rows[] = {
        {"an EventSequence naming itself", "mistake-sequence", "CONDITIONS:\n",
         "CONDITIONS:\n     Condition:\n          Tagname: Loop :end\n          ConditionText: Loop :end\n"
         "          SecondConditionText: PlansStolen :end\n          ConditionClass: EventSequence :end\n     :end\n",
         "Condition Loader: EventSequence Condition names itself, not an event:[Loop: Loop]"},
        {"an asset goal of a missing asset", "mistake-goal", "          Name: Design Plans :end\n          AccessMode: YYNN",
         "          Name: Design Plnas :end\n          AccessMode: YYNN",
         "Asset Goal Loader: asset: Name: no such asset in goal Edit Plans, goal dropped:[Design Plnas]"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        std::string dir = ovtest::MakeTempDir("demo-mistake");
        ovtest::RunCommand(dir, "cp '" OV_GAME_DIR "'/*.HRF '" OV_GAME_DIR "'/*.txt '" OV_GAME_DIR "'/*.anb .");
        std::string scenario = ovtest::ReadFile(OV_GAME_DIR "/mini.sdf");
        size_t at = scenario.find(row.from);
        ASSERT_NE(at, std::string::npos);
        scenario.replace(at, row.from.size(), row.to);
        if (std::string(row.instance) == "mistake-sequence") {
            // A trigger that reads it.
            at = scenario.find("TRIGGERS:\n") + 10;
            scenario.insert(at, "     Trigger:\n          TriggerName: InOrder :end\n          TriggerClass: TickerTrigger :end\n"
                                "          TriggerText: In order. :end\n          ConditionList: Loop :end\n     :end\n");
        }
        ovtest::WriteFile(dir + "/bad.sdf", scenario);
        ovtest::RunResult tool = ovtest::RunCommand(dir, "mkdir -p tool && '" OV_BINARY_DIR "/tools/sdfdump' -e -L tool bad.sdf");
        EXPECT_EQ(tool.exitCode, 1) << tool.out;
        EXPECT_NE(tool.out.find(row.line + "\n"), std::string::npos) << tool.out;
        ovtest::RunResult r = ovtest::RunCommand(
            dir, std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OV_MSGBOX=stderr OV_INSTANCE_NAME=") +
                     row.instance + "-$$ OV_CLOCK_STEP_MS=10 '" OV_GAME_DIR "/ostravelle' -B -S -Fbad.sdf -Lout/run");
        EXPECT_EQ(r.exitCode, 0) << r.out;
        EXPECT_FALSE(ovtest::FileExists(dir + "/out/crash.txt")) << ovtest::ReadFile(dir + "/out/crash.txt");
        EXPECT_NE(ovtest::ReadFile(dir + "/out/ParseErrors.txt").find(row.line), std::string::npos);
        std::string log = ovtest::ReadFile(dir + "/out/run-001.log");
        EXPECT_NE(log.find("<end>win</end>"), std::string::npos) << log.substr(log.size() > 800 ? log.size() - 800 : 0);
        EXPECT_NE(log.find("</OstravelleeventLog>"), std::string::npos);
    }
}

}  // namespace
