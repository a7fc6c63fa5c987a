// Question actions: answers from the dialogs (the bridge's headless
// bodies), from "answered.txt", and the default of a run without Java.
#include <gtest/gtest.h>

#include <string>

#include "base/call_record.h"
#include "scenario/scenario_support.h"
#include "base/event_log.h"
#include "base/game_flags.h"
#include "shell/java_check_list.h"
#include "shell/replay.h"
#include "triggers/trigger_pass.h"

namespace {

class Questions : public scentest::ScenarioTest {
protected:
    void TearDown() override
    {
        javaRunning = false;
        scentest::ScenarioTest::TearDown();
    }
    void LoadQuestions(const std::string &triggers)
    {
        Load(std::string(scentest::kPrologue) + "SDFID: quiz.test :end\n" +
             "CONDITIONS: Condition: Tagname: Answer :end ConditionClass: Register :end :end :end\n"
             "TRIGGERS:\n" + triggers + ":end\n");
        ASSERT_EQ(parseErrorCount, 0) << Errors();
    }
    std::string Fire(int t)
    {
        std::string log = dir + "/quiz.log";
        OpenGameLog(log.c_str());
        RecordedCallsClear();
        FireTrigger(t);
        CloseGameLog();
        return ovtest::ReadFile(log);
    }
    int Answer() { return conditionTable[ConditionFindByName("Answer")].EvalAnswer; }
};

std::string Question(const char *cls, const char *name, const char *text)
{
    return std::string(" Trigger: TriggerName: ") + name + " :end TriggerClass: " + cls + " :end TriggerText: " + text +
           " :end SecondTriggerText: Answer :end ConditionList: OneTime :end :end\n";
}

TEST_F(Questions, ScriptedAnswersAreThePlayersResponses)
{
    LoadQuestions(Question("Question", "YesNo", "Is the door locked?") +
                  Question("Question", "Checks", "Which are on? [a] Lights [b] Heating [c] Radio"));
    javaRunning = true;
    std::string log = Fire(0);
    EXPECT_EQ(Answer(), 'y');
    EXPECT_GT(RecordedCallCount("JavaShowYesNo"), 0);
    EXPECT_NE(log.find("<playerResponse>"), std::string::npos) << log;
    EXPECT_NE(log.find("<triggerName>YesNo</triggerName>"), std::string::npos) << log;
    EXPECT_NE(log.find("<answer>y</answer>"), std::string::npos) << log;
    JavaCheckListSetAnswer('b');
    log = Fire(1);
    EXPECT_EQ(Answer(), 'b');
    EXPECT_EQ(JavaCheckListShownRows(), 3);
    EXPECT_STREQ(JavaCheckListShownRow(0), "Which are on?");
    EXPECT_STREQ(JavaCheckListShownRow(2), "[b] Heating");
    EXPECT_NE(log.find("<answer>b</answer>"), std::string::npos) << log;
}

TEST_F(Questions, WithoutJavaNothingWaits)
{
    LoadQuestions(Question("Question", "YesNo", "Is the door locked?") +
                  Question("QuestionMult", "File", "Q7"));
    javaRunning = false;
    std::string log = Fire(0);
    EXPECT_EQ(Answer(), 'n');
    EXPECT_EQ(RecordedCallCount("JavaShowYesNo"), 0);
    EXPECT_NE(log.find("<answer>n</answer>"), std::string::npos) << log;
    Fire(1);
    EXPECT_EQ(Answer(), 'n');
}

TEST_F(Questions, AnsweredEntriesAnswerOnlyTheirOwnQuestion)
{
    ovtest::WriteFile(dir + "/answered.txt", "Q1:a\nQ10x:c\n");
    LoadQuestions(Question("QuestionMult", "One", "Q1") + Question("QuestionMult", "Ten", "Q10"));
    // Again with the data folder that holds the list.
    EnterpriseFree();
    EnterpriseInit();
    TriggerSystemInit("", dir.c_str(), 1, dir.c_str(), 0);
    EXPECT_EQ(answeredCount, 2);
    LoadScenarioFile((dir + "/test.sdf").c_str());
    PostProcessScenario();
    javaRunning = true;
    std::string log = Fire(0);
    EXPECT_EQ(Answer(), 'a');
    EXPECT_NE(log.find("<previousAnswer>a</previousAnswer>"), std::string::npos) << log;
    // "Q1:a" does not answer "Q10": the dialog asks (its headless answer
    // is the first choice), and without Java the answer is "n".
    log = Fire(1);
    EXPECT_EQ(Answer(), 'a');
    EXPECT_EQ(log.find("previousAnswer"), std::string::npos) << log;
    javaRunning = false;
    log = Fire(1);
    EXPECT_EQ(Answer(), 'n');
    EXPECT_EQ(log.find("previousAnswer"), std::string::npos) << log;
    EXPECT_EQ(AnsweredFor("Q10x"), 'c');
    EXPECT_EQ(AnsweredFor("Q10"), 0);
}

TEST_F(Questions, OptionsAreCutFromTheEnd)
{
    char text[TRIGGER_TEXT_SIZE] = "Pick one: (a) red (b) blue";
    static char options[6][TRIGGER_TEXT_SIZE];
    EXPECT_EQ(SplitQuestionOptions(text, '(', ')', options), 2);
    EXPECT_STREQ(text, "Pick one:");
    EXPECT_STREQ(options[0], "(a) red");
    EXPECT_STREQ(options[1], "(b) blue");
    EXPECT_STREQ(options[2], "");
}

// The answered list holds at most 50 words and is read afresh.
TEST_F(Questions, TheAnsweredListHoldsFiftyEntries)
{
    std::string words;
    for (int i = 0; i < 60; i++)
        words.append("Q").append(std::to_string(i)).append(":y\n");
    ovtest::WriteFile(dir + "/answered.txt", words);
    TriggerSystemInit("", "", 1, dir.c_str(), 0);
    EXPECT_EQ(answeredCount, 50);
    ovtest::WriteFile(dir + "/answered.txt", "\n");
    TriggerSystemInit("", "", 1, dir.c_str(), 1);
    EXPECT_EQ(answeredCount, 0);
}

// Multiple choice: the ABC dialog with its options; a replayed answer
// answers every kind of question, with or without the dialogs.
TEST_F(Questions, ReplayedAnswersAnswerWithoutWaiting)
{
    LoadQuestions(Question("Question", "YesNo", "Is the door locked?") +
                  Question("Question", "Pick", "Which colour? (a) red (b) blue") +
                  Question("Question", "Checks", "Which are on? [a] Lights [b] Heating [c] Radio"));
    javaRunning = true;
    std::string recorded = dir + "/quiz.log";
    std::string log = Fire(1);
    EXPECT_EQ(Answer(), 'a');
    EXPECT_NE(log.find("<triggerName>Pick</triggerName>"), std::string::npos) << log;
    // Record a game: yes, the first choice, the third box.
    OpenGameLog(recorded.c_str());
    FireTrigger(0);
    FireTrigger(1);
    JavaCheckListSetAnswer('c');
    FireTrigger(2);
    CloseGameLog();
    std::string saved = dir + "/recorded.log";
    ovtest::WriteFile(saved, ovtest::ReadFile(recorded));
    ASSERT_TRUE(ReplayOpen(saved.c_str(), false));
    // Without Java: the recorded answers instead of "n".
    javaRunning = false;
    JavaCheckListSetAnswer('a');
    Fire(0);
    EXPECT_EQ(Answer(), 'y');
    Fire(1);
    EXPECT_EQ(Answer(), 'a');
    log = Fire(2);
    EXPECT_EQ(Answer(), 'c');
    EXPECT_NE(log.find("<answer>c</answer>"), std::string::npos) << log;
    // With the dialogs: the yes/no dialog is shown and closed by itself,
    // the check list is not shown at all.
    javaRunning = true;
    Fire(0);
    EXPECT_EQ(Answer(), 'y');
    EXPECT_EQ(RecordedCallCount("JavaShowYesNo"), 1);
    JavaCheckListSetAnswer('a');
    Fire(2);
    EXPECT_EQ(Answer(), 'c');
    ReplayClose();
}

TEST_F(Questions, CustomTriggersAskTheScenariosJavaClass)
{
    LoadQuestions(" Trigger: TriggerName: Custom :end TriggerClass: CustomTrigger :end"
                  " TriggerText: alpha \"beta gamma\" delta :end SecondTriggerText: Answer :end"
                  " ConditionList: OneTime :end :end\n");
    javaRunning = false;
    Fire(0);
    EXPECT_EQ(Answer(), 'n');
    // The bridge's headless answer is the first choice.
    javaRunning = true;
    Fire(0);
    EXPECT_EQ(Answer(), 'a');
}

}  // namespace
