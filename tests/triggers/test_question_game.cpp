// A batch game that asks a multiple-choice question through the game's Java
// classes answering from a script, and a replay of its log without Java:
// the recorded answer decides the game again.
#include <gtest/gtest.h>

#include <string>

#include <cstring>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/plat_timer.h"
#include "base/game_flags.h"
#include "shell/game_main.h"
#include "shell/replay.h"
#include "test_support.h"
#include "triggers/trigger_pass.h"

using ovtest::MakeTempDir;
using ovtest::ReadFile;
using ovtest::RunCommand;
using ovtest::WriteFile;

namespace {

const std::string kGame = std::string(OV_GAME_DIR) + "/ostravelle";
const std::string kJava = std::string(OV_GAME_DIR) + "/java";

// The demo scenario with a question after an hour whose answer "b" wins.
std::string QuizScenario()
{
    std::string text = ReadFile(std::string(OV_GAME_DIR) + "/mini.sdf");
    auto insertAfter = [&](const std::string &marker, const std::string &what) {
        size_t at = text.find(marker);
        EXPECT_NE(at, std::string::npos) << marker;
        // EXPECT_NE records a failure but carries on, so this check is still needed: npos plus the
        // marker length wraps round to a small offset, and the text would land near the top of the
        // file.
        if (at != std::string::npos)
            text.insert(at + marker.size(), what);
    };
    insertAfter("CONDITIONS:\n", "     Condition: Tagname: Choice :end ConditionClass: Register :end :end\n"
                                  "     Condition: Tagname: AnHour :end ConditionClass: TimeCondition :end\n"
                                  "          Parameter: 1 :end Parameter: 0 :end Parameter: 0 :end :end\n");
    // Ask waits on AnHour and names Choice as its second text, the condition that receives the
    // answer. Shipped tests Choice against 98, the character code of 'b', so answering 'a' (97)
    // would not match.
    insertAfter("TRIGGERS:\n",
                "     Trigger: TriggerName: Ask :end TriggerClass: Question :end\n"
                "          TriggerText: Which plan? (a) Keep it (b) Ship it :end\n"
                "          SecondTriggerText: Choice :end ConditionList: AnHour :end FrequencyInDays: 999 :end :end\n"
                "     Trigger: TriggerName: Shipped :end TriggerClass: WinTrigger :end\n"
                "          TriggerText: Shipped. :end ConditionList: Choice :end ConditionParameter1: 98 :end\n"
                "          FrequencyInDays: 999 :end :end\n");
    return text;
}

// Moves on one character after each match, so overlapping matches count too: "aa" in "aaa" gives
// 2.
int CountOf(const std::string &text, const std::string &what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

TEST(QuestionGame, TheScriptedChoiceIsLoggedAndReplayedWithoutJava)
{
    std::string dir = MakeTempDir("quizgame");
    // The closing "true" and the discarded error output let a pattern that matches no file pass.
    // The data directory has to exist for -Zdata below.
    RunCommand(dir, "cp '" OV_GAME_DIR "'/*.HRF '" OV_GAME_DIR "'/*.txt '" OV_GAME_DIR "'/*.anb . 2>/dev/null; mkdir -p data; true");
    WriteFile(dir + "/quiz.sdf", QuizScenario());
    WriteFile(dir + "/answers.txt", "abc b\n");
    // These assignments prefix the shell command, so they reach the game but not the test process;
    // the trailing space separates them from "timeout". The process id keeps instance names of
    // parallel test runs apart.
    std::string env = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OV_MSGBOX=stderr OV_SEED=1 "
                      "OV_CLOCK_STEP_MS=20 OV_JAVA_MODE=script OV_JAVA_ANSWERS=answers.txt "
                      "OV_JAVA_TRANSCRIPT=t.txt OV_INSTANCE_NAME=quiz-" + std::to_string(getpid()) + " ";
    auto r = RunCommand(dir, env + "timeout 600 " + kGame + " -B -S -Fquiz.sdf -Lout/q -Y'" + kJava + "' -Zdata");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    std::string log = ReadFile(dir + "/out/q-001.log");
    EXPECT_NE(ReadFile(dir + "/t.txt").find("OVforms.showABC"), std::string::npos) << ReadFile(dir + "/t.txt");
    // The searches for the trigger and the answer start from this offset, so an earlier mention of
    // Ask in the log cannot satisfy them.
    size_t response = log.find("<playerResponse>");
    ASSERT_NE(response, std::string::npos) << log;
    EXPECT_NE(log.find("<triggerName>Ask</triggerName>", response), std::string::npos) << log;
    EXPECT_NE(log.find("<answer>b</answer>", response), std::string::npos) << log;
    EXPECT_EQ(CountOf(log, "<end>win</end>"), 1) << log;
    EXPECT_NE(log.find("Shipped"), std::string::npos) << log;

    // The replay answers the question itself: no Java, the same win.
    RunCommand(dir, "cp out/q-001.log recorded.log");
    // Seed and clock step stay the same as in the recorded run, while -Y is dropped so no Java
    // directory is given. The new prefix out/r keeps this run's log apart from the first.
    r = RunCommand(dir, env + "timeout 600 " + kGame + " -B -S -Fquiz.sdf -Lout/r -Xrecorded.log::1");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    std::string replayed = ReadFile(dir + "/out/r-001.log");
    EXPECT_NE(replayed.find("<answer>b</answer>"), std::string::npos) << replayed;
    EXPECT_NE(replayed.find("Shipped"), std::string::npos) << replayed;
    EXPECT_EQ(CountOf(replayed, "<end>win</end>"), 1) << replayed;
}

// With the Java classes up, a replayed yes/no answer keeps the dialog up
// for exactly 15 polls and then closes it (the game runs in a child: a
// process holds one virtual machine).
TEST(QuestionGame, AReplayedYesNoAnswerClosesTheDialogAfterFifteenPolls)
{
    std::string dir = MakeTempDir("quizyn");
    RunCommand(dir, "cp '" OV_GAME_DIR "'/*.HRF '" OV_GAME_DIR "'/*.txt '" OV_GAME_DIR "'/*.anb . 2>/dev/null; mkdir -p data; true");
    std::string text = QuizScenario();
    size_t at = text.find("TriggerText: Which plan? (a) Keep it (b) Ship it :end");
    ASSERT_NE(at, std::string::npos);
    // Without the (a) and (b) choices the same trigger is shown as a yes/no question. The
    // replacement keeps the ":end" that closes the field.
    text.replace(at, strlen("TriggerText: Which plan? (a) Keep it (b) Ship it :end"), "TriggerText: Ship it? :end");
    WriteFile(dir + "/quiz.sdf", text);
    WriteFile(dir + "/recorded.log",
              "<?xml version=\"1.0\"?>\n<OstravelleeventLog>\n<playerResponse>\n"
              "\t<dtimeGame>20260302090000</dtimeGame>\n\t<triggerName>Ask</triggerName>\n"
              "\t<answer>y</answer>\n</playerResponse>\n</OstravelleeventLog>\n");
    // Empties the stdio buffers before the fork; otherwise the child would inherit pending output
    // and it could be printed twice.
    fflush(nullptr);
    pid_t pid = fork();
    // The child reports through its exit code, since a failed gtest assertion here would not reach
    // the parent: 90 to 94 mark the setup step that failed, 95 a wrong stored answer. _exit also
    // keeps it from returning into the test runner.
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(90);
        setenv("OV_JAVA_MODE", "script", 1);
        setenv("OV_JAVA_TRANSCRIPT", "t.txt", 1);
        // The test never creates none.txt, so the 'y' has to come from the recorded log.
        setenv("OV_JAVA_ANSWERS", "none.txt", 1);
        setenv("OV_CLOCK_STEP_MS", "10", 1);
        setenv("OV_INSTANCE_NAME", ("quizyn-" + std::to_string(getpid())).c_str(), 1);
        PlatClockReset(10);
        // Here -1 is the result that lets the test go on; any other value ends the child.
        if (GameStartup(("-B -S -Fquiz.sdf -Y" + kJava + " -Zdata").c_str(), 1) != -1)
            _exit(91);
        if (!javaRunning)
            _exit(92);
        if (!ReplayOpen("recorded.log", false))
            _exit(93);
        int ask = TriggerFindByName("Ask");
        if (ask < 0)
            _exit(94);
        // Fired directly, without waiting for AnHour. The answer must be stored by the time this
        // returns, because the condition is read straight after.
        FireTrigger(ask);
        int d, f;
        _exit(conditionTable[FindCondition("Choice", &d, &f)].EvalAnswer == 'y' ? 0 : 95);
    }
    int status = 0;
    // Waiting for the child to end also ensures the transcript is no longer being written when it
    // is read below.
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::vector<std::string> lines = ovtest::SplitLines(ReadFile(dir + "/t.txt"));
    // The line count stands for "not found"; the loop keeps the last showYesNo call.
    size_t shown = lines.size();
    for (size_t i = 0; i < lines.size(); i++)
        if (lines[i].rfind("OVforms.showYesNo(", 0) == 0)
            shown = i;
    ASSERT_LT(shown, lines.size()) << ReadFile(dir + "/t.txt");
    int polls = 0;
    size_t i = shown + 1;
    // Counts only an unbroken run of polls. With the dialog shown at index 4, polls fill 5 to 19
    // and i stops at 20, which must be the dispose call.
    for (; i < lines.size() && lines[i].rfind("OVforms.getYNResponse(", 0) == 0; i++)
        polls++;
    EXPECT_EQ(polls, 15) << ReadFile(dir + "/t.txt");
    ASSERT_LT(i, lines.size());
    EXPECT_EQ(lines[i], "OVforms.disposeYN()");
}

}  // namespace
