// A batch game that asks a multiple-choice question through the game's Java
// classes answering from a script, and a replay of its log without Java:
// the recorded answer decides the game again.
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
const std::string kJava = std::string(OV_GAME_DIR) + "/java";

// The demo scenario with a question after an hour whose answer "b" wins.
std::string QuizScenario()
{
    std::string text = ReadFile(std::string(OV_GAME_DIR) + "/mini.sdf");
    auto insertAfter = [&](const std::string &marker, const std::string &what) {
        size_t at = text.find(marker);
        EXPECT_NE(at, std::string::npos) << marker;
        if (at != std::string::npos)
            text.insert(at + marker.size(), what);
    };
    insertAfter("CONDITIONS:\n", "     Condition: Tagname: Choice :end ConditionClass: Register :end :end\n"
                                  "     Condition: Tagname: AnHour :end ConditionClass: TimeCondition :end\n"
                                  "          Parameter: 1 :end Parameter: 0 :end Parameter: 0 :end :end\n");
    insertAfter("TRIGGERS:\n",
                "     Trigger: TriggerName: Ask :end TriggerClass: Question :end\n"
                "          TriggerText: Which plan? (a) Keep it (b) Ship it :end\n"
                "          SecondTriggerText: Choice :end ConditionList: AnHour :end FrequencyInDays: 999 :end :end\n"
                "     Trigger: TriggerName: Shipped :end TriggerClass: WinTrigger :end\n"
                "          TriggerText: Shipped. :end ConditionList: Choice :end ConditionParameter1: 98 :end\n"
                "          FrequencyInDays: 999 :end :end\n");
    return text;
}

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
    RunCommand(dir, "cp '" OV_GAME_DIR "'/*.HRF '" OV_GAME_DIR "'/*.txt . 2>/dev/null; mkdir -p data; true");
    WriteFile(dir + "/quiz.sdf", QuizScenario());
    WriteFile(dir + "/answers.txt", "abc b\n");
    std::string env = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OV_MSGBOX=stderr OV_SEED=1 "
                      "OV_CLOCK_STEP_MS=20 OV_JAVA_MODE=script OV_JAVA_ANSWERS=answers.txt "
                      "OV_JAVA_TRANSCRIPT=t.txt OV_INSTANCE_NAME=quiz-" + std::to_string(getpid()) + " ";
    auto r = RunCommand(dir, env + "timeout 120 " + kGame + " -B -S -Fquiz.sdf -Lout/q -Y'" + kJava + "' -Zdata");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    std::string log = ReadFile(dir + "/out/q-001.log");
    EXPECT_NE(ReadFile(dir + "/t.txt").find("OVforms.showABC"), std::string::npos) << ReadFile(dir + "/t.txt");
    size_t response = log.find("<playerResponse>");
    ASSERT_NE(response, std::string::npos) << log;
    EXPECT_NE(log.find("<triggerName>Ask</triggerName>", response), std::string::npos) << log;
    EXPECT_NE(log.find("<answer>b</answer>", response), std::string::npos) << log;
    EXPECT_EQ(CountOf(log, "<end>win</end>"), 1) << log;
    EXPECT_NE(log.find("Shipped"), std::string::npos) << log;

    // The replay answers the question itself: no Java, the same win.
    RunCommand(dir, "cp out/q-001.log recorded.log");
    r = RunCommand(dir, env + "timeout 120 " + kGame + " -B -S -Fquiz.sdf -Lout/r -Xrecorded.log::1");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    std::string replayed = ReadFile(dir + "/out/r-001.log");
    EXPECT_NE(replayed.find("<answer>b</answer>"), std::string::npos) << replayed;
    EXPECT_NE(replayed.find("Shipped"), std::string::npos) << replayed;
    EXPECT_EQ(CountOf(replayed, "<end>win</end>"), 1) << replayed;
}

}  // namespace
