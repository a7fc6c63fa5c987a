// Programs and question files a scenario names: the checked path runs as one
// word with its arguments apart, and a question file never lies at the root.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "scenario/scenario_state.h"
#include "base/game_flags.h"
#include "shell/paths.h"
#include "test_support.h"
#include "triggers/trigger_pass.h"
#include "triggers/trigger_tables.h"

namespace {

// Checks how a scenario's program is started and where a question file is placed, by setting the
// global folder buffers and looking at the result. In the program test small shell scripts append
// to a record file, which shows what ran and with which arguments; the question test compares
// paths only. Both tests save the buffers they overwrite and copy them back at the end, since
// other tests in the process share them.
void WriteScript(const std::string &path, const std::string &body)
{
    ovtest::WriteFile(path, "#!/bin/sh\n" + body);
    chmod(path.c_str(), 0755);
}

TEST(ScenarioProgram, AFolderWithABlankRunsTheProgramInsideItNotAPrefix)
{
    std::string root = ovtest::MakeTempDir("program");
    std::string folder = root + "/my game";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    std::string record = root + "/ran.txt";
    // What splitting the path at its blank would run instead.
    WriteScript(root + "/my", "echo prefix >> '" + record + "'\n");
    // Writes $0 and each argument in brackets on a line of its own, so a path cut at its blank, or
    // an empty argument from the two blanks in "one  two", would show.
    WriteScript(folder + "/show.sh", "for a in \"$0\" \"$@\"; do echo \"[$a]\"; done >> '" + record + "'\n");
    char savedDir[sizeof scenarioDir], savedWork[sizeof workingDirectory];
    memcpy(savedDir, scenarioDir, sizeof savedDir);
    memcpy(savedWork, workingDirectory, sizeof savedWork);
    snprintf(scenarioDir, sizeof scenarioDir, "%s/", folder.c_str());
    workingDirectory[0] = '\0';

    EXPECT_EQ(RunScenarioProgram("show.sh one  two"), 0);
    EXPECT_EQ(ovtest::ReadFile(record), "[" + folder + "/show.sh]\n[one]\n[two]\n");
    // A program outside both folders is refused.
    EXPECT_EQ(RunScenarioProgram((root + "/my").c_str()), -1);
    // The record is unchanged: had the refused script run, it would have added a "prefix" line.
    EXPECT_EQ(ovtest::ReadFile(record), "[" + folder + "/show.sh]\n[one]\n[two]\n");

    memcpy(scenarioDir, savedDir, sizeof savedDir);
    memcpy(workingDirectory, savedWork, sizeof savedWork);
}

TEST(QuestionFile, InTheWorkspaceFolderElseTheOutputFolder)
{
    char savedQuestions[sizeof questionDir], savedWork[sizeof workingDirectory], savedId[sizeof ScenarioInfo.sdfId];
    memcpy(savedQuestions, questionDir, sizeof savedQuestions);
    memcpy(savedWork, workingDirectory, sizeof savedWork);
    memcpy(savedId, ScenarioInfo.sdfId, sizeof savedId);
    snprintf(ScenarioInfo.sdfId, sizeof ScenarioInfo.sdfId, "quiz.test");
    snprintf(workingDirectory, sizeof workingDirectory, "/game");
    char path[TAG_SIZE + 32];

    snprintf(questionDir, sizeof questionDir, "/game/ws");
    // The "../" is dropped and "quiz.test" gives its part before the dot, so the file is
    // quiz-Q7.xml inside the workspace folder.
    ASSERT_TRUE(QuestionFilePath("../Q7", path, sizeof path));
    EXPECT_STREQ(path, "/game/ws/quiz-Q7.xml");

    // With no workspace folder, "out" is taken below the working folder /game; an empty output
    // folder then leaves /game itself.
    questionDir[0] = '\0';
    SetOutputDir("out");
    ASSERT_TRUE(QuestionFilePath("Q7", path, sizeof path));
    EXPECT_STREQ(path, "/game/out/quiz-Q7.xml");
    SetOutputDir("");
    ASSERT_TRUE(QuestionFilePath("Q7", path, sizeof path));
    EXPECT_STREQ(path, "/game/quiz-Q7.xml");

    memcpy(questionDir, savedQuestions, sizeof savedQuestions);
    memcpy(workingDirectory, savedWork, sizeof savedWork);
    memcpy(ScenarioInfo.sdfId, savedId, sizeof savedId);
}

} // namespace
