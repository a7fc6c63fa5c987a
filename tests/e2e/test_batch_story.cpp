// The batch game from its start to its end, on the demo scenario and its
// variants: the program ends by itself with the scenario's win or loss.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

#include "test_support.h"

using ovtest::MakeTempDir;
using ovtest::ReadFile;
using ovtest::RunCommand;
using ovtest::SplitLines;

namespace {

const std::string kGame = std::string(OV_GAME_DIR) + "/ostravelle";

int CountOf(const std::string &text, const std::string &what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

struct GameRun {
    int exitCode;
    std::string log;
};

// One batch game without an input script on the virtual clock (its frames
// not drawn unless extra says OV_DRAW_UNSEEN=1).
GameRun Play(const std::string &tag, const char *scenario, const std::string &extra = "")
{
    std::string dir = MakeTempDir(tag.c_str());
    RunCommand(dir, "cp '" OV_GAME_DIR "'/*.HRF '" OV_GAME_DIR "'/*.sdf '" OV_GAME_DIR "'/*.txt '" OV_GAME_DIR "'/*.anb . 2>/dev/null; true");
    std::string env = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OV_MSGBOX=stderr OV_SEED=1 "
                      "OV_CLOCK_STEP_MS=20 OV_INSTANCE_NAME=e2e-story-" + tag + "-" + std::to_string(getpid()) + " " +
                      extra;
    ovtest::RunResult r = RunCommand(dir, env + "timeout 600 " + kGame + " -B -S -F" + scenario + " -Lout/w");
    return {r.exitCode, ReadFile(dir + "/out/w-001.log")};
}

// The log without its real-time stamps.
std::string WithoutRealTime(const std::string &log)
{
    std::string out;
    for (std::string line : SplitLines(log)) {
        size_t at = line.find("<dtimeReal>");
        if (at != std::string::npos)
            line.erase(at, line.find("</dtimeReal>") + 12 - at);
        out += line + "\n";
    }
    return out;
}

// The game time (dtimeGame) of the first entry holding what, in minutes
// of its year (the demo's story stays within one); -1 without one.
long EntryMinutes(const std::string &log, const std::string &what)
{
    size_t at = log.find(what);
    if (at == std::string::npos)
        return -1;
    size_t stamp = log.rfind("<dtimeGame>", at);
    if (stamp == std::string::npos)
        return -1;
    std::string t = log.substr(stamp + 11, 14);
    static const int before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    int month = std::stoi(t.substr(4, 2)), day = std::stoi(t.substr(6, 2));
    return ((long)(before[(month - 1) % 12] + day - 1) * 24 + std::stoi(t.substr(8, 2))) * 60 + std::stoi(t.substr(10, 2));
}

TEST(BatchStory, TheDemoIsWonAndEndsByItself)
{
    GameRun r = Play("win", "mini.sdf");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(CountOf(r.log, "<end>win</end>"), 1) << r.log;
    EXPECT_EQ(CountOf(r.log, "<end>"), 1);
    EXPECT_NE(r.log.find("<triggerType>WIN_TRIGGER</triggerType>"), std::string::npos);
    EXPECT_NE(r.log.find("<name>Welcome</name>"), std::string::npos);
    EXPECT_LT(r.log.find("<triggerType>WIN_TRIGGER</triggerType>"), r.log.find("<end>win</end>"));
    EXPECT_EQ(r.log.substr(r.log.size() - 21), "</OstravelleeventLog>");
    // The win of a 72-hour condition comes 72 game hours after the start on
    // the clock the log shows (its hours keep the minutes a fast pass
    // gathers), within the pass that finds it.
    long start = EntryMinutes(r.log, "<start>"), won = EntryMinutes(r.log, "<end>win</end>");
    ASSERT_GE(start, 0);
    EXPECT_GE(won - start, 72 * 60) << won - start;
    EXPECT_LE(won - start, 72 * 60 + 15) << won - start;
    // Every goal failure says why.
    EXPECT_EQ(CountOf(r.log, "<reason></reason>"), 0);
    // The same seed gives the same game, whether its frames are drawn or not.
    GameRun again = Play("win2", "mini.sdf", "OV_DRAW_UNSEEN=1 ");
    EXPECT_EQ(WithoutRealTime(again.log), WithoutRealTime(r.log));
}

TEST(BatchStory, TheLoseVariantIsLost)
{
    GameRun r = Play("lose", "mini-lose.sdf");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(CountOf(r.log, "<end>lose</end>"), 1) << r.log;
    EXPECT_NE(r.log.find("<name>LoseBroke</name>"), std::string::npos);
}

// The attack variant's attacks are launched and the insider breaks into
// the server room: each success is booked as an asset-attacked event.
TEST(BatchStory, TheAttackVariantRunsItsAttacks)
{
    GameRun r = Play("attack", "mini-attack.sdf");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_GE(CountOf(r.log, "<triggerType>ATTACK_TRIGGER</triggerType>"), 10) << r.log;
    EXPECT_GE(CountOf(r.log, "<assetAttacked>"), 1) << r.log;
    EXPECT_NE(r.log.find("<attackType>ATTACK_INSIDER_HACKING</attackType>"), std::string::npos);
    EXPECT_EQ(CountOf(r.log, "<end>"), 1);
}

// Seven triggers, each naming the next ten times as its slave, added to the
// demo: the chain fires every one of them once (not the last a million
// times), the game ends by itself, and signalled as timeout does it ends
// with its log closed whatever it was doing.
TEST(BatchStory, ASevenLayerSlaveFanOutFiresItsLastTriggerOnce)
{
    std::string dir = MakeTempDir("fanout");
    RunCommand(dir, "cp '" OV_GAME_DIR "'/*.HRF '" OV_GAME_DIR "'/*.sdf '" OV_GAME_DIR "'/*.txt '" OV_GAME_DIR "'/*.anb . 2>/dev/null; true");
    std::string layers = "TRIGGERS:\n";
    for (int i = 1; i <= 7; i++) {
        layers += " Trigger: TriggerName: Layer" + std::to_string(i) + " :end TriggerClass: LogTrigger :end";
        if (i == 1)
            layers += " ConditionList: OneTime :end RunsWhilePaused: true :end FrequencyInDays: 999 :end";
        for (int n = 0; i < 7 && n < 10; n++)
            layers += " Slave: Layer" + std::to_string(i + 1) + " :end";
        layers += " :end\n";
    }
    std::string mini = ReadFile(dir + "/mini.sdf");
    size_t end = mini.rfind(":EndOfFile");
    ASSERT_NE(end, std::string::npos);
    ovtest::WriteFile(dir + "/fanout.sdf", mini.substr(0, end) + layers + ":end\n" + mini.substr(end));
    std::string env = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OV_MSGBOX=stderr OV_SEED=1 "
                      "OV_CLOCK_STEP_MS=20 OV_INSTANCE_NAME=e2e-story-fanout-" + std::to_string(getpid()) + " ";
    auto fired = [](const std::string &log, int layer) {
        return CountOf(log, "<name>Layer" + std::to_string(layer) + "</name>\n\t<triggerType>");
    };
    // To its end: each layer once.  A game that no longer answers is
    // killed, which fails the test.
    ovtest::RunResult r = RunCommand(dir, env + "timeout -k 20 300 " + kGame + " -B -S -Ffanout.sdf -Lout/f");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    std::string log = ReadFile(dir + "/out/f-001.log");
    EXPECT_EQ(CountOf(log, "<end>win</end>"), 1);
    for (int i = 1; i <= 7; i++)
        EXPECT_EQ(fired(log, i), 1) << i;
    // Signalled at some point of the game: it ends normally, log closed.
    r = RunCommand(dir, env + "timeout --preserve-status -k 60 -s TERM 10 " + kGame + " -B -S -Ffanout.sdf -Lout/f");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    log = ReadFile(dir + "/out/f-002.log");
    ASSERT_GE(log.size(), 21u);
    EXPECT_EQ(log.substr(log.size() - 21), "</OstravelleeventLog>");
    for (int i = 1; i <= 7; i++)
        EXPECT_LE(fired(log, i), 1) << i;
}

}  // namespace
