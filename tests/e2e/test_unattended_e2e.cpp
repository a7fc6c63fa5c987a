// Batch games that would wait for a player: headless and with no input
// script left, they end with exit code 3 and the reason; with a display they
// wait (a termination signal then closes them normally).
#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

#include "test_support.h"

using ovtest::MakeTempDir;
using ovtest::ReadFile;
using ovtest::RunCommand;
using ovtest::WriteFile;

namespace {

const std::string kGame = std::string(OV_GAME_DIR) + "/ostravelle";

std::string Env(const std::string &tag)
{
    return "SDL_AUDIODRIVER=dummy OV_MSGBOX=stderr OV_CLOCK_STEP_MS=20 OV_JAVA_MODE=script "
           "OV_INSTANCE_NAME=e2e-unattended-" + tag + "-" + std::to_string(getpid()) + " ";
}

std::string Replace(std::string text, const std::string &what, const std::string &with)
{
    size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    if (at != std::string::npos)
        text.replace(at, what.size(), with);
    return text;
}

struct Case {
    const char *what;
    std::string args;    // after -B -S
    const char *reason;  // in the line that ends the run
};

class Unattended : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = MakeTempDir("e2e-unattended");
        RunCommand(dir, "cp '" OV_GAME_DIR "'/*.HRF '" OV_GAME_DIR "'/*.sdf '" OV_GAME_DIR
                        "'/*.txt '" OV_GAME_DIR "'/*.anb . 2>/dev/null; mkdir -p data; true");
        std::string mini = ReadFile(dir + "/mini.sdf");
        WriteFile(dir + "/errors.sdf",
                  Replace(mini, "TimeCompression: 1 :end", "TimeCompression: 1 :end\n     NoSuchKey: 3 :end"));
        WriteFile(dir + "/resumed.sdf", Replace(mini, "NetworksEverywhere: True :end",
                                                "NetworksEverywhere: True :end\n     beenUnpaused: True :end"));
        WriteFile(dir + "/bad.log", "<OstravelleeventLog>\n<gameEvent>\n\t<dtimeGame>20260302090000</dtimeGame>\n"
                                    "\t<start></start>\n</gameEvent>\n<bogusEvent>\n</bogusEvent>\n"
                                    "</OstravelleeventLog>\n");
    }
    std::string dir;
    const std::string java = " -Y" + std::string(OV_GAME_DIR) + "/java -Zdata";
    const Case cases[3] = {
        // The Java dialogs must run: without them a batch game stays batch.
        {"parse errors", "-Ferrors.sdf" + java, "the scenario has parse errors"},
        {"a loaded game marked as resumed", "-Fresumed.sdf", "marked as resumed before (beenUnpaused)"},
        {"a replay stopped paused", "-Xbad.log::-1", "the replay stopped at an entry it cannot apply"},
    };
};

TEST_F(Unattended, HeadlessWithoutInputTheGameEndsWithExitThreeAndWhy)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RunCommand(dir, "rm -rf out");
        auto r = RunCommand(dir, Env("headless") + "SDL_VIDEODRIVER=offscreen timeout 600 " + kGame + " -B -S " +
                                     c.args + " -Lout/run");
        EXPECT_EQ(r.exitCode, 3) << r.out;
        EXPECT_NE(r.out.find(c.reason), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("nobody can answer in a headless run"), std::string::npos) << r.out;
        // It ends as a closed game: its log is complete.
        EXPECT_NE(ReadFile(dir + "/out/run-001.log").rfind("<end>quit</end>"), std::string::npos);
    }
}

// An input script still to come keeps the run going: its close ends it.
TEST_F(Unattended, AScriptStillToComeIsWaitedFor)
{
    WriteFile(dir + "/late.txt", "pass 300 close\n");
    auto r = RunCommand(dir, Env("script") + "SDL_VIDEODRIVER=offscreen OV_INPUT_SCRIPT=late.txt timeout 600 " + kGame +
                                 " -B -S -Fresumed.sdf -Lout/run");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out.find("nobody can answer"), std::string::npos) << r.out;
}

// With a display the game waits for its player, as a player's game does:
// the signal sent once it has logged its start closes it.
TEST_F(Unattended, WithADisplayTheGameWaits)
{
    if (RunCommand(dir, "command -v xvfb-run").exitCode != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RunCommand(dir, "rm -rf out");
        std::string game = "timeout --preserve-status -s TERM 600 " + kGame + " -B -S " + c.args + " -Lout/run";
        auto r = RunCommand(
            dir, "xvfb-run -a -s '-screen 0 1280x1024x24' sh -c \"(" + Env("display") + "SDL_VIDEODRIVER=x11 " +
                     game + " & t=\\$!; i=0; until grep -q '<start>' out/run-001.logtmp 2>/dev/null || "
                            "[ \\$i -ge 3000 ]; do sleep 0.1; i=\\$((i+1)); done; sleep 1; kill -TERM \\$t; wait \\$t)\"");
        EXPECT_EQ(r.exitCode, 0) << r.out;
        EXPECT_EQ(r.out.find("nobody can answer"), std::string::npos) << r.out;
        EXPECT_NE(ReadFile(dir + "/out/run-001.log").rfind("</OstravelleeventLog>"), std::string::npos);
    }
}

} // namespace
