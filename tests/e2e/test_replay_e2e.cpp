// A recorded game replayed against its scenario: the game program repeats
// the recorded player actions, ends where the recording ended and writes
// the same actions into its own log.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "test_support.h"

using ovtest::FileExists;
using ovtest::MakeTempDir;
using ovtest::ReadFile;
using ovtest::RunCommand;
using ovtest::WriteFile;

namespace {

const std::string kGame = std::string(OV_GAME_DIR) + "/ostravelle";
const std::string kDump = std::string(OV_BINARY_DIR) + "/tools/sdfdump";

std::string Env(const std::string &tag)
{
    return "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OV_MSGBOX=stderr OV_SEED=1 OV_CLOCK_STEP_MS=20 "
           "OV_INSTANCE_NAME=e2e-replay-" + tag + "-" + std::to_string(getpid()) + " ";
}

// The demo scenario with a save trigger two game hours after the start.
std::string ScenarioWithSave(const std::string &dir)
{
    std::string text = ReadFile(std::string(OV_GAME_DIR) + "/mini.sdf");
    auto insertAfter = [&](const std::string &mark, const std::string &what) {
        size_t at = text.find(mark);
        if (at != std::string::npos)
            text.insert(at + mark.size(), what);
    };
    insertAfter("CONDITIONS:\n", "     Condition:\n          Tagname: TwoHours :end\n"
                                 "          ConditionClass: TimeCondition :end\n          Parameter: 2 :end\n"
                                 "          Parameter: 0 :end\n          Parameter: 0 :end\n     :end\n");
    insertAfter("TRIGGERS:\n", "     Trigger:\n          TriggerName: SaveAtTwo :end\n"
                               "          TriggerClass: SaveGameTrigger :end\n          TriggerText: endsave :end\n"
                               "          ConditionList: TwoHours :end\n          FrequencyInDays: 999 :end\n     :end\n");
    WriteFile(dir + "/replayed.sdf", text);
    return "replayed.sdf";
}

std::string Entry(const char *label, const char *stamp, const std::string &body)
{
    return std::string("<") + label + ">\n\t<dtimeGame>" + stamp + "</dtimeGame>\t<dtimeReal>20260101000000</dtimeReal>\n" +
           body + "</" + label + ">\n";
}

// The player's actions of a log (entries of the kinds a replay applies, and
// the game's own start and end), without their time lines and layout.
std::vector<std::string> Actions(const std::string &log)
{
    std::vector<std::string> out;
    const char *labels[] = {"gameEvent", "componentEvent", "userEvent", "zoneEvent", "summaryEvent"};
    size_t at = 0;
    while ((at = log.find('<', at)) != std::string::npos) {
        size_t close = log.find('>', at);
        if (close == std::string::npos)
            break;
        std::string label = log.substr(at + 1, close - at - 1);
        bool wanted = false;
        for (const char *l : labels)
            wanted = wanted || label == l;
        size_t end = wanted ? log.find("</" + label + ">", close) : std::string::npos;
        if (end == std::string::npos) {
            at = close;
            continue;
        }
        std::string body = log.substr(close + 1, end - close - 1);
        size_t stamp = body.find("</dtimeReal>");
        if (stamp != std::string::npos)
            body = body.substr(stamp + 12);
        std::string compact;
        for (char c : body)
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                compact += c;
        out.push_back(label + ":" + compact);
        at = end;
    }
    return out;
}

int Count(const std::string &text, const std::string &what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

std::string Dump(const std::string &dir, const std::string &file)
{
    return RunCommand(dir, "'" + kDump + "' '" + file + "'").out;
}

TEST(ReplayGame, ARecordedGameReplaysToTheSameSavedGame)
{
    if (!FileExists(kDump))
        GTEST_SKIP() << "sdfdump is not built";
    std::string dir = MakeTempDir("e2e-replay");
    RunCommand(dir, "cp '" OV_GAME_DIR "'/*.HRF '" OV_GAME_DIR "'/*.sdf '" OV_GAME_DIR "'/*.txt '" OV_GAME_DIR "'/*.anb . 2>/dev/null; true");
    std::string scenario = ScenarioWithSave(dir);

    // The player's actions while the game stands paused at the start: a
    // purchase, a setting, a hire, a fire and a scrap, then the game runs
    // until the player quits.
    const char *start = "20260302090000";
    std::string actions =
        "<OstravelleeventLog>\n" + Entry("gameEvent", start, "\t<start></start>\n") +
        Entry("gameEvent", start, "\t<pause></pause>\n") +
        Entry("componentEvent", start,
              "\t<name>Analyst Workstation_1</name>\n\t<buy>\n\t\t<catalogName>Analyst Workstation</catalogName>\n"
              "\t\t<position>7</position>\n\t</buy>\n\t<cost>1800</cost><cash>58200</cash>\n") +
        Entry("componentEvent", start,
              "\t<name>Bob Workstation</name>\n\t<procSetting>\n\t\t<field>UpdateAntivirus:Regular</field>\n"
              "\t\t<value>true</value>\n\t\t<newProtection>0</newProtection>\n\t</procSetting>\n"
              "\t<cost>150</cost><cash>58050</cash>\n") +
        Entry("userEvent", start, "\t<hire>\n\t\t<name>Tom Tan</name>\n\t\t<salary>4000</salary>\n\t</hire>\n"
                                  "\t<cost>4000</cost><cash>58050</cash>\n") +
        Entry("userEvent", start, "\t<fire>\n\t\t<name>Dan Dietz</name>\n\t\t<salary>6000</salary>\n\t</fire>\n"
                                  "\t<cost>6000</cost><cash>58050</cash>\n") +
        Entry("componentEvent", start, "\t<name>Carol Workstation</name>\n\t<sell>\n\t</sell>\n"
                                       "\t<cost>0</cost><cash>58050</cash>\n") +
        Entry("gameEvent", start, "\t<resume></resume>\n") +
        Entry("gameEvent", "20260302113000", "\t<end>quit</end>\n") + "</OstravelleeventLog>\n";
    WriteFile(dir + "/actions.log", actions);

    // The recording: the game plays those actions and logs what it did.
    ovtest::RunResult recording = RunCommand(
        dir, Env("rec") + "timeout 600 " + kGame + " -B -S -F" + scenario + " -Xactions.log::-1 -Lout/rec");
    ASSERT_EQ(recording.exitCode, 0) << recording.out;
    ASSERT_TRUE(FileExists(dir + "/endsave")) << recording.out;
    RunCommand(dir, "mv endsave recorded.save");
    std::string recorded = ReadFile(dir + "/out/rec-001.log");
    EXPECT_EQ(Count(recorded, "<buy>"), 1) << recorded;
    EXPECT_EQ(Count(recorded, "<procSetting>"), 1);
    EXPECT_EQ(Count(recorded, "<hire>"), 1);
    EXPECT_EQ(Count(recorded, "<fire>"), 1);
    EXPECT_EQ(Count(recorded, "<sell>"), 1);
    EXPECT_EQ(Count(recorded, "<pause></pause>"), 1);
    EXPECT_EQ(Count(recorded, "<resume></resume>"), 1);
    EXPECT_EQ(Count(recorded, "<end>quit</end>"), 1);

    // The replay of the recording.
    ovtest::RunResult replay = RunCommand(
        dir, Env("rep") + "timeout 600 " + kGame + " -B -S -F" + scenario + " -Xout/rec-001.log::-1 -Lout/rep");
    ASSERT_EQ(replay.exitCode, 0) << replay.out;
    ASSERT_TRUE(FileExists(dir + "/endsave")) << replay.out;
    std::string replayed = ReadFile(dir + "/out/rep-001.log");

    std::string recordedDump = Dump(dir, "recorded.save");
    EXPECT_NE(recordedDump.find("\"Analyst Workstation_1\""), std::string::npos) << recordedDump;
    EXPECT_NE(recordedDump.find("User 7: \"Tom Tan\""), std::string::npos);
    EXPECT_EQ(recordedDump.find("\"Dan Dietz\", job"), std::string::npos);
    EXPECT_EQ(recordedDump.find("\"Carol Workstation\""), std::string::npos);
    EXPECT_NE(recordedDump.find("Money: cash "), std::string::npos);
    EXPECT_EQ(Dump(dir, "endsave"), recordedDump);
    EXPECT_EQ(Actions(replayed), Actions(recorded));
}

TEST(ReplayGame, APlayersPauseAndResumeAreReplayedAndTheReplayEnds)
{
    std::string dir = MakeTempDir("e2e-replay-keys");
    RunCommand(dir, "cp '" OV_GAME_DIR "'/*.HRF '" OV_GAME_DIR "'/*.sdf '" OV_GAME_DIR "'/*.txt '" OV_GAME_DIR "'/*.anb . 2>/dev/null; true");
    WriteFile(dir + "/keys.txt", "at 400 char p\nat 600 char p\nat 900 close\n");
    ovtest::RunResult recording =
        RunCommand(dir, Env("keys") + "OV_INPUT_SCRIPT=keys.txt timeout 600 " + kGame + " -B -S -Fmini.sdf -Lout/rec");
    ASSERT_EQ(recording.exitCode, 0) << recording.out;
    std::string recorded = ReadFile(dir + "/out/rec-001.log");
    ASSERT_EQ(Count(recorded, "<pause></pause>"), 1) << recorded;
    ASSERT_EQ(Count(recorded, "<resume></resume>"), 2);   // the batch game's and the player's

    ovtest::RunResult replay = RunCommand(
        dir, Env("keys2") + "timeout 600 " + kGame + " -B -S -Fmini.sdf -Xout/rec-001.log::-1 -Lout/rep");
    ASSERT_EQ(replay.exitCode, 0) << replay.out;
    EXPECT_EQ(replay.out.find("replay log not open"), std::string::npos);
    std::string replayed = ReadFile(dir + "/out/rep-001.log");
    EXPECT_EQ(Count(replayed, "<pause></pause>"), 1) << replayed;
    // The batch game's own resume at the start, then the player's.
    EXPECT_EQ(Count(replayed, "<resume></resume>"), 2);
    EXPECT_EQ(Count(replayed, "<end>quit</end>"), 1);
    EXPECT_LT(replayed.find("<resume></resume>"), replayed.find("<pause></pause>"));
    EXPECT_LT(replayed.find("<pause></pause>"), replayed.rfind("<resume></resume>"));
}

// The demo scenario with a multiple-choice question after an hour, a yes/no
// question after 90 minutes, answers that move the cash, and a save after
// two hours.
std::string ScenarioWithQuestions(const std::string &dir)
{
    std::string text = ReadFile(std::string(OV_GAME_DIR) + "/mini.sdf");
    auto insertAfter = [&](const std::string &mark, const std::string &what) {
        size_t at = text.find(mark);
        EXPECT_NE(at, std::string::npos) << mark;
        if (at != std::string::npos)
            text.insert(at + mark.size(), what);
    };
    insertAfter("CONDITIONS:\n",
                "     Condition: Tagname: Choice :end ConditionClass: Register :end :end\n"
                "     Condition: Tagname: Agree :end ConditionClass: Register :end :end\n"
                "     Condition: Tagname: AnHour :end ConditionClass: TimeCondition :end\n"
                "          Parameter: 1 :end Parameter: 0 :end Parameter: 0 :end :end\n"
                "     Condition: Tagname: NinetyMinutes :end ConditionClass: TimeCondition :end\n"
                "          Parameter: 90 :end Parameter: 0 :end Parameter: 1 :end :end\n"
                "     Condition: Tagname: TwoHours :end ConditionClass: TimeCondition :end\n"
                "          Parameter: 2 :end Parameter: 0 :end Parameter: 0 :end :end\n");
    insertAfter("TRIGGERS:\n",
                "     Trigger: TriggerName: Ask :end TriggerClass: Question :end\n"
                "          TriggerText: Which plan? (a) Keep it (b) Ship it (c) Drop it :end\n"
                "          SecondTriggerText: Choice :end ConditionList: AnHour :end FrequencyInDays: 999 :end :end\n"
                "     Trigger: TriggerName: Shipped :end TriggerClass: CashTrigger :end Parameter: 500 :end\n"
                "          ConditionList: Choice :end ConditionParameter1: 98 :end FrequencyInDays: 999 :end :end\n"
                "     Trigger: TriggerName: Confirm :end TriggerClass: Question :end TriggerText: Ship it now? :end\n"
                "          SecondTriggerText: Agree :end ConditionList: NinetyMinutes :end FrequencyInDays: 999 :end :end\n"
                "     Trigger: TriggerName: Held :end TriggerClass: CashTrigger :end Parameter: -300 :end\n"
                "          ConditionList: Agree :end ConditionParameter1: 110 :end FrequencyInDays: 999 :end :end\n"
                "     Trigger: TriggerName: SaveAtTwo :end TriggerClass: SaveGameTrigger :end TriggerText: endsave :end\n"
                "          ConditionList: TwoHours :end FrequencyInDays: 999 :end :end\n");
    WriteFile(dir + "/questions.sdf", text);
    return "questions.sdf";
}

// A game played in batch mode with the Java dialogs answering from a
// script and the player's keys from an input script: the player pauses and
// resumes before the questions, answers b and no, and the scenario saves.
// Its replay (without Java: the log answers) gives the same saved game.
TEST(ReplayGame, ARealRecordingReplaysToTheSameSavedGame)
{
    if (!FileExists(kDump))
        GTEST_SKIP() << "sdfdump is not built";
    std::string dir = MakeTempDir("e2e-replay-real");
    RunCommand(dir, "cp '" OV_GAME_DIR "'/*.HRF '" OV_GAME_DIR "'/*.txt '" OV_GAME_DIR "'/*.anb . 2>/dev/null; mkdir -p data; true");
    std::string scenario = ScenarioWithQuestions(dir);
    WriteFile(dir + "/answers.txt", "abc b\nyesno 0\n");
    WriteFile(dir + "/keys.txt", "pass 3 char p\npass 6 char p\npass 2000 close\n");
    ovtest::RunResult recording =
        RunCommand(dir, Env("real") + "OV_JAVA_MODE=script OV_JAVA_ANSWERS=answers.txt OV_JAVA_TRANSCRIPT=t.txt "
                                      "OV_INPUT_SCRIPT=keys.txt timeout 300 " + kGame + " -B -S -F" + scenario +
                                      " -Lout/rec -Y" + std::string(OV_GAME_DIR) + "/java -Zdata");
    ASSERT_EQ(recording.exitCode, 0) << recording.out;
    ASSERT_TRUE(FileExists(dir + "/endsave")) << recording.out;
    RunCommand(dir, "mv endsave recorded.save");
    std::string recorded = ReadFile(dir + "/out/rec-001.log");
    EXPECT_NE(ReadFile(dir + "/t.txt").find("OVforms.showABC"), std::string::npos);
    EXPECT_NE(ReadFile(dir + "/t.txt").find("OVforms.showYesNo"), std::string::npos);
    // The batch game's resume, the player's pause and resume, the two
    // answers, the save and the quit, in this order.
    std::vector<size_t> order = {recorded.find("<resume></resume>"), recorded.find("<pause></pause>"),
                                 recorded.rfind("<resume></resume>"), recorded.find("<answer>b</answer>"),
                                 recorded.find("<answer>n</answer>"), recorded.find("<saveFile>endsave</saveFile>"),
                                 recorded.find("<end>quit</end>")};
    for (size_t i = 0; i < order.size(); i++) {
        ASSERT_NE(order[i], std::string::npos) << i << "\n" << recorded;
        if (i > 0) {
            EXPECT_LT(order[i - 1], order[i]) << i;
        }
    }

    ovtest::RunResult replay = RunCommand(
        dir, Env("real2") + "timeout 300 " + kGame + " -B -S -F" + scenario + " -Xout/rec-001.log::-1 -Lout/rep");
    ASSERT_EQ(replay.exitCode, 0) << replay.out;
    ASSERT_TRUE(FileExists(dir + "/endsave")) << replay.out;
    std::string recordedDump = Dump(dir, "recorded.save");
    EXPECT_NE(recordedDump.find("Money: cash "), std::string::npos) << recordedDump;
    EXPECT_NE(recordedDump.find("elapsed minutes "), std::string::npos) << recordedDump;
    EXPECT_EQ(Dump(dir, "endsave"), recordedDump);
    std::string replayed = ReadFile(dir + "/out/rep-001.log");
    EXPECT_EQ(Count(replayed, "<answer>b</answer>"), 1) << replayed;
    EXPECT_EQ(Count(replayed, "<answer>n</answer>"), 1);
    EXPECT_EQ(Count(replayed, "<pause></pause>"), 1);
    EXPECT_EQ(Count(replayed, "<resume></resume>"), 2);

    // The same replay with the Java dialogs running: the recorded answers
    // are applied, and the same saved game is reached.
    RunCommand(dir, "rm -f endsave");
    ovtest::RunResult withJava = RunCommand(
        dir, Env("real3") + "OV_JAVA_MODE=script OV_JAVA_TRANSCRIPT=t3.txt timeout 300 " + kGame + " -B -S -F" +
                 scenario + " -Xout/rec-001.log::-1 -Lout/repj -Y" + std::string(OV_GAME_DIR) + "/java -Zdata");
    ASSERT_EQ(withJava.exitCode, 0) << withJava.out;
    ASSERT_TRUE(FileExists(dir + "/endsave")) << withJava.out;
    EXPECT_NE(ReadFile(dir + "/t3.txt").find("OVforms.main"), std::string::npos);
    EXPECT_EQ(Dump(dir, "endsave"), recordedDump);
    std::string javaLog = ReadFile(dir + "/out/repj-001.log");
    EXPECT_EQ(Count(javaLog, "<answer>b</answer>"), 1) << javaLog;
    EXPECT_EQ(Count(javaLog, "<pause></pause>"), 1);
}

// A player's pause and resume recorded on a short clock step (10 ms) replay
// in the pass they were recorded in, and the replay reaches the
// recording's saved game.
TEST(ReplayGame, AShortClockStepReplaysToTheSameSavedGame)
{
    if (!FileExists(kDump))
        GTEST_SKIP() << "sdfdump is not built";
    std::string dir = MakeTempDir("e2e-replay-step");
    RunCommand(dir, "cp '" OV_GAME_DIR "'/*.HRF '" OV_GAME_DIR "'/*.txt '" OV_GAME_DIR "'/*.anb . 2>/dev/null; true");
    // The save comes 20 game minutes after the start (the player's resume
    // plays at speed 1: some 420 passes).
    std::string scenario = ScenarioWithSave(dir);
    std::string text = ReadFile(dir + "/" + scenario);
    const std::string twoHours = "Parameter: 2 :end\n          Parameter: 0 :end\n          Parameter: 0 :end";
    size_t at = text.find(twoHours);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, twoHours.size(), "Parameter: 20 :end\n          Parameter: 0 :end\n          Parameter: 1 :end");
    WriteFile(dir + "/" + scenario, text);
    WriteFile(dir + "/keys.txt", "pass 3 char p\npass 6 char p\npass 600 close\n");
    ovtest::RunResult recording = RunCommand(
        dir, Env("step") + "OV_CLOCK_STEP_MS=10 OV_INPUT_SCRIPT=keys.txt timeout 300 " + kGame + " -B -S -F" +
                 scenario + " -Lout/rec");
    ASSERT_EQ(recording.exitCode, 0) << recording.out;
    ASSERT_TRUE(FileExists(dir + "/endsave")) << recording.out;
    RunCommand(dir, "mv endsave recorded.save");
    ovtest::RunResult replay = RunCommand(dir, Env("step2") + "OV_CLOCK_STEP_MS=10 timeout 300 " + kGame + " -B -S -F" +
                                                   scenario + " -Xout/rec-001.log::-1 -Lout/rep");
    ASSERT_EQ(replay.exitCode, 0) << replay.out;
    ASSERT_TRUE(FileExists(dir + "/endsave")) << replay.out;
    std::string recordedDump = Dump(dir, "recorded.save");
    EXPECT_NE(recordedDump.find("elapsed minutes "), std::string::npos) << recordedDump;
    EXPECT_EQ(Dump(dir, "endsave"), recordedDump);
}

// A log whose game ends paused (the player quit while paused, or the log
// stops after a pause) ends the batch replay there, with exit code 0.
TEST(ReplayGame, ALogEndingPausedEndsTheBatchReplay)
{
    std::string dir = MakeTempDir("e2e-replay-paused");
    RunCommand(dir, "cp '" OV_GAME_DIR "'/*.HRF '" OV_GAME_DIR "'/*.sdf '" OV_GAME_DIR "'/*.txt '" OV_GAME_DIR "'/*.anb . 2>/dev/null; true");
    // The demo would end by itself: this copy has no end.
    ovtest::MakeScenarioEndless(dir + "/mini.sdf");
    WriteFile(dir + "/keys.txt", "pass 10 char p\npass 20 close\n");
    ovtest::RunResult recording =
        RunCommand(dir, Env("paused") + "OV_INPUT_SCRIPT=keys.txt timeout 600 " + kGame + " -B -S -Lout/rec");
    ASSERT_EQ(recording.exitCode, 0) << recording.out;
    std::string recorded = ReadFile(dir + "/out/rec-001.log");
    ASSERT_LT(recorded.find("<pause></pause>"), recorded.find("<end>quit</end>")) << recorded;
    // The same log cut right after its pause, as a crash would leave it.
    size_t cut = recorded.find("</gameEvent>", recorded.find("<pause></pause>"));
    WriteFile(dir + "/cut.log", recorded.substr(0, cut + strlen("</gameEvent>\n")));

    struct Row {
        const char *what, *log, *stderrText;
    } rows[] = {
        {"ended paused", "out/rec-001.log", ""},
        {"cut after its pause", "cut.log", "cut off"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        RunCommand(dir, "rm -rf out2");
        ovtest::RunResult replay = RunCommand(
            dir, Env("paused2") + "timeout 600 " + kGame + " -B -S -X" + row.log + "::-1 -Lout2/rep");
        EXPECT_EQ(replay.exitCode, 0) << replay.out;
        EXPECT_NE(replay.out.find(row.stderrText), std::string::npos) << replay.out;
        std::string replayed = ReadFile(dir + "/out2/rep-001.log");
        EXPECT_EQ(Count(replayed, "<pause></pause>"), 1) << replayed;
        EXPECT_EQ(Count(replayed, "<end>quit</end>"), 1);
        EXPECT_LT(replayed.find("<pause></pause>"), replayed.find("<end>quit</end>"));
    }
    // The cut is named in the log folder's crash report.
    EXPECT_NE(ReadFile(dir + "/out2/crash.txt").find("cut.log"), std::string::npos);
}

// Entries the replay cannot apply stop it there, named on stderr and in the
// crash report: the entries after them are not applied.
TEST(ReplayGame, ABadEntryStopsTheReplayThere)
{
    std::string dir = MakeTempDir("e2e-replay-bad");
    RunCommand(dir, "cp '" OV_GAME_DIR "'/*.HRF '" OV_GAME_DIR "'/*.sdf '" OV_GAME_DIR "'/*.txt '" OV_GAME_DIR "'/*.anb . 2>/dev/null; true");
    const char *start = "20260302090000";
    std::string hire = Entry("userEvent", start, "\t<hire>\n\t\t<name>Tom Tan</name>\n\t\t<salary>4000</salary>\n"
                                                 "\t</hire>\n\t<cost>4000</cost><cash>58050</cash>\n");
    std::string resume = Entry("gameEvent", start, "\t<resume></resume>\n");
    struct Row {
        const char *what, *entry, *named;
    } rows[] = {
        {"unknown type", "<bogusEvent>\n\t<dtimeGame>20260302090000</dtimeGame>\n</bogusEvent>\n",
         "<bogusEvent> is no entry of an event log"},
        // The file ends inside the entry.
        {"cut inside an entry", "<userEvent>\n\t<dtimeGame>20260302090000</dtimeGame>\n\t<hire>\n",
         "cut off inside <userEvent>"},
        {"no game time", "<uiEvent>\n\t<tab>3</tab>\n</uiEvent>\n", "can never come due"},
        {"a time outside the calendar", "<uiEvent>\n\t<dtimeGame>20269932250000</dtimeGame>\n</uiEvent>\n",
         "can never come due"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        RunCommand(dir, "rm -rf out");
        // While the game runs: an entry that is never due stops it only then.
        bool cut = strstr(row.what, "cut") != nullptr;
        WriteFile(dir + "/bad.log", "<OstravelleeventLog>\n" + Entry("gameEvent", start, "\t<start></start>\n") +
                                        resume + row.entry + (cut ? "" : hire + "</OstravelleeventLog>\n"));
        ovtest::RunResult replay =
            RunCommand(dir, Env("bad") + "timeout 600 " + kGame + " -B -S -Xbad.log::-1 -Lout/rep");
        EXPECT_EQ(replay.exitCode, 0) << replay.out;
        EXPECT_NE(replay.out.find("replay of bad.log stops at entry 3: "), std::string::npos) << replay.out;
        EXPECT_NE(replay.out.find(row.named), std::string::npos) << replay.out;
        EXPECT_NE(ReadFile(dir + "/out/crash.txt").find(row.named), std::string::npos);
        // The game played on to its end without the later hire.
        std::string replayed = ReadFile(dir + "/out/rep-001.log");
        EXPECT_EQ(Count(replayed, "<hire>"), 0) << replayed;
        EXPECT_EQ(Count(replayed, "<end>win</end>"), 1) << replayed;
    }
}

} // namespace
