// The Java bridge with a real virtual machine in the process, and with a
// stand-in libjvm.so.  A process holds one virtual machine at most: the
// start-up cases run in child processes before the suite that starts the
// game with its machine once for all its cases.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/plat_java.h"
#include "platform/plat_msgqueue.h"
#include "platform/plat_timer.h"
#include "shell/command_line.h"
#include "shell/exchange_paths.h"
#include "base/game_flags.h"
#include "shell/game_main.h"
#include "base/java_bridge.h"
#include "shell/java_check_list.h"
#include "shell/java_dialogs.h"
#include "shell/java_menus.h"
#include "shell/shell_utils_money.h"
#include "sim/economy.h"
#include "test_support.h"
#include "java_dialogs_support.h"

using ovtest::FileExists;
using ovtest::MakeTempDir;
using ovtest::ReadFile;
using ovtest::RunCommand;
using ovtest::SplitLines;
using ovtest::WriteFile;

namespace {

using javatest::GameCopy;
using javatest::JavaDialogs;

// Kept in this file's own namespace; only GameCopy and JavaDialogs are taken from javatest, so its
// constant of the same name does not clash.
const std::string kJava = std::string(OV_GAME_DIR) + "/java";
const std::string kFakeJre = std::string(OV_BINARY_DIR) + "/fakejvm/jre";
const std::string kNoYesNo = std::string(OV_BINARY_DIR) + "/java-noyesno";


// A Java folder whose jre is the stand-in library's.
std::string FakeJavaFolder(const std::string &path)
{
    // Only the jre inside is a link; the folder itself is real, so javaError.txt can be written
    // into it. With -n an existing link is replaced instead of being followed into its target.
    RunCommand("/", "mkdir -p '" + path + "' && ln -sfn '" + kFakeJre + "' '" + path + "/jre'");
    return path;
}

// Runs body in a child process; its exit code (128 + signal when killed).
int InChild(const std::function<void()> &body)
{
    // Text still buffered at the fork would be copied into the child and printed twice.
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // The bodies here leave through _exit with a code of their own; one that simply returns
        // counts as 0. The code is the only verdict that reaches the parent, since an expectation
        // failing in the child would be recorded in the child's memory.
        body();
        // _exit does not flush stdio, so what the body printed has to be written out first. Using
        // _exit keeps the child from running the exit handlers and static destructors it inherited
        // from the test program.
        fflush(nullptr);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by signal 11 gives 139, which cannot be mistaken for the small codes the
    // bodies use.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int LineCount(const std::string &path)
{
    return FileExists(path) ? (int)SplitLines(ReadFile(path)).size() : 0;
}

// ---- start-up with the stand-in library ----

TEST(JavaStart, FailingCreationIsTriedOnceMoreAndItsCodeWritten)
{
    std::string dir = MakeTempDir("fail2");
    std::string java = FakeJavaFolder(dir + "/java");
    int rc = InChild([&] {
        setenv("OV_FAKE_JVM_COUNT", (dir + "/count.txt").c_str(), 1);
        setenv("OV_FAKE_JVM_CODES", "-1,-6", 1);
        // The exit code is inverted: 0 means that StartJava reported failure, as the case expects.
        _exit(StartJava((dir + "/data").c_str(), java.c_str()) ? 1 : 0);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(LineCount(dir + "/count.txt"), 2);
    // The code of the second attempt is the one written; -1 from the first leaves no trace.
    EXPECT_EQ(ReadFile(java + "/javaError.txt"), "Could not create jvm dedirevir -6\n");
}

TEST(JavaStart, JavaFolderOf232CharactersIsTriedAndOf233Refused)
{
    struct Case {
        size_t length;
        int calls;
        std::string errorStart;
    } cases[] = {
        {232, 2, "Could not create jvm dedirevir -1"},
        {233, 0, "ovse path too long "},
    };
    for (const Case &c : cases) {
        std::string dir = MakeTempDir("len");
        std::string java = dir + "/";
        // Keeps the unsigned subtraction below from wrapping when the temporary folder's own path
        // is long.
        ASSERT_LT(java.size() + 1, c.length);
        // Pads the last path component to the exact length: a prefix of 20 characters gets 212
        // more for the 232 case.
        java += std::string(c.length - java.size(), 'j');
        ASSERT_EQ(java.size(), c.length);
        FakeJavaFolder(java);
        int rc = InChild([&] {
            setenv("OV_FAKE_JVM_COUNT", (dir + "/count.txt").c_str(), 1);
            _exit(StartJava((dir + "/data").c_str(), java.c_str()) ? 1 : 0);
        });
        EXPECT_EQ(rc, 0) << c.length;
        EXPECT_EQ(LineCount(dir + "/count.txt"), c.calls) << c.length;
        // rfind with position 0 matches only at the start, so this is a prefix test. Even the
        // refused path gets its error file inside the Java folder itself.
        EXPECT_EQ(ReadFile(java + "/javaError.txt").rfind(c.errorStart, 0), 0u)
            << c.length << ": " << ReadFile(java + "/javaError.txt");
    }
}

TEST(JavaStart, DataFolderBeforeJavaFolderStartsWithoutIt)
{
    std::string dir = MakeTempDir("zfirst");
    std::string java = FakeJavaFolder(dir + "/java");
    int rc = InChild([&] {
        // The error file is expected in the working folder, so the child moves to its own. Code 90
        // tells a failed chdir from a wrong result.
        if (chdir(dir.c_str()) != 0)
            _exit(90);
        setenv("OV_FAKE_JVM_COUNT", (dir + "/count.txt").c_str(), 1);
        setenv("JAVA_HOME", kFakeJre.c_str(), 1);
        // ParseCommandLine starts Java through this hook, so it has to be set before the parse.
        commandLineStartJava = StartJava;
        // The order is the point of the case: -Z comes first, and the start-up it sets off does
        // not yet know the folder named by -Y.
        ParseCommandLine(("-Z" + dir + "/data -Y" + java).c_str());
        _exit(javaRunning ? 1 : 0);
    });
    EXPECT_EQ(rc, 0);
    // Found through JAVA_HOME, tried twice, reported in the working folder.
    EXPECT_EQ(LineCount(dir + "/count.txt"), 2);
    EXPECT_EQ(ReadFile(dir + "/javaError.txt"), "Could not create jvm dedirevir -1\n");
    // The folder given by the later -Y must not have been used for the report.
    EXPECT_FALSE(FileExists(java + "/javaError.txt"));
}

TEST(JavaStart, ClassesWithoutShowYesNoEndALoanPurchase)
{
    std::string dir = GameCopy("noyesno");
    // The whole game runs in the child because the expected outcome is the end of the process.
    // Codes 90 to 93 name the step that went wrong, and 93 means OfferLoan came back.
    int rc = InChild([&] {
        if (chdir(dir.c_str()) != 0)
            _exit(90);
        setenv("OV_INSTANCE_NAME", ("noyesno-" + std::to_string(getpid())).c_str(), 1);
        setenv("OV_JAVA_MODE", "script", 1);
        setenv("OV_CLOCK_STEP_MS", "10", 1);
        PlatClockReset(10);
        // -1 is what GameStartup returns when start-up succeeded and the game can go on, as in the
        // fixture.
        if (GameStartup(("-B -S -Y" + kNoYesNo + " -Z" + dir + "/data").c_str(), 1) != -1)
            _exit(91);
        if (!javaRunning)
            _exit(92);
        // Puts the economy in a state where a loan of 2500 is offered, which brings up the yes/no
        // question and with it the Java method these classes lack.
        EconomyState.cash = 100;
        EconomyState.Loan = 5000;
        EconomyState.TotalLosses = 10000;
        EconomyState.TotalLoans = 0;
        EconomyState.loansAllowed = true;
        OfferLoan(2500);
        _exit(93);
    });
    // An exit status keeps only its low eight bits, so 255 is also how exit(-1) shows. It lies
    // outside both 90 to 93 and the 128 + signal range.
    EXPECT_EQ(rc, 255);
    EXPECT_NE(ReadFile(dir + "/crash.txt").find("Error: could not find showYesNoMethod java method"),
              std::string::npos)
        << ReadFile(dir + "/crash.txt");
}

// ---- the dialog calls over the headless classes ----

std::vector<std::string> Repeat(const std::string &line, int n)
{
    // For long runs of identical polls; n = 0 gives an empty list.
    return std::vector<std::string>(n, line);
}

// Lets a row put single lines before and after a repeated block, in the order given.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST_F(JavaDialogs, EachWaitOverItsAnswersScript)
{
    // Static, so the lambdas below can use these tables without capturing them.
    static char checkRows[3][JAVA_CHECK_LIST_ROW_SIZE] = {"Pick", "one", "two"};
    static char abcRows[JAVA_ABC_ROWS][JAVA_ABC_ROW_SIZE] = {"Multiple Choice", "Which?", "this", "that"};
    static char entries[3][JAVA_MENU_ROW_SIZE] = {"Open", "Discover", "Scrap"};
    static char subEntries[2][JAVA_MENU_ROW_SIZE] = {"Now", "Later"};
    // Only the first flag is set and the rest are zero, which the menu row's transcript shows as
    // 2, 0*19.
    static int32_t flags[JAVA_MENU_ENTRIES] = {2};
    static int32_t subFlags[JAVA_MENU_SUB_ENTRIES] = {};
    const std::string yn = "OVforms.showYesNo([3: \"Buy it?\", \"Yes\", \"No\"], 300, 150)";
    const std::string data = dir + "/data/";
    const std::string email = "OVforms.showEmailClient(\"" + data + "emailDataStart.xml\", \"" + data +
                              "emailDataFinish.xml\", 0, 0)";

    // Each row holds an answers script, an action, the action's result as text and the exact Java
    // calls expected. The scripts give an answer, then optionally how often it repeats, with * for
    // without end.
    struct Row {
        const char *name;
        std::string answers;
        std::function<std::string()> action;
        std::string result;
        std::vector<std::string> transcript;
    } rows[] = {
        {"yes/no answered yes", "yesno 1\n",
         [] {
             JavaShowYesNo("Buy it?", "Yes", "No");
             return std::to_string(JavaGetYesNoResponse());
         },
         "1", {yn, "OVforms.getYNResponse(0) = 1"}},
        {"yes/no pending, then no", "yesno 2 2\nyesno 0\n",
         [] {
             // 2 means still undecided. The first poll passes 0 and the later ones 1, so the two
             // 2s and the final 0 make three calls.
             JavaShowYesNo("Buy it?", "Yes", "No");
             return std::to_string(JavaGetYesNoResponse());
         },
         "0", {yn, "OVforms.getYNResponse(0) = 2", "OVforms.getYNResponse(1) = 2", "OVforms.getYNResponse(1) = 0"}},
        {"yes/no kept up for 15 polls, then disposed", "yesno 2 *\n",
         [] {
             // The answer stays at 2, so after 15 polls the dialog is disposed and the wait
             // returns 1. Here the first poll already passes 1.
             JavaShowYesNo("Buy it?", "Yes", "No");
             return std::to_string(JavaWaitYesNoDispose(15));
         },
         "1", Join({{yn}, Repeat("OVforms.getYNResponse(1) = 2", 15), {"OVforms.disposeYN()"}})},
        {"check list pending, then answered", "checklist 255\nchecklist 5\n",
         [] {
             // 255 means pending. A real answer arrives with 256 added, so 5 comes as 261 and the
             // low byte is returned.
             JavaShowCheckList(checkRows, 2, 0);
             return std::to_string(JavaGetCheckListResponse());
         },
         "5",
         {"OVforms.showCheckList([3: \"Pick\", \"one\", \"two\"], 2, 0, 300, 20)",
          "OVforms.getCheckListResponse(0) = char 255", "OVforms.getCheckListResponse(0) = char 261"}},
        {"check list with all eight rows checked ends", "checklist 0x1ff\n",
         [] {
             // 0x1ff is 511, that is 256 + 255. The extra bit tells eight checked rows from the
             // pending value 255, though the result is 255 as well.
             JavaShowCheckList(checkRows, 2, 3);
             return std::to_string(JavaGetCheckListResponse());
         },
         "255",
         {"OVforms.showCheckList([3: \"Pick\", \"one\", \"two\"], 2, 3, 300, 20)",
          "OVforms.getCheckListResponse(0) = char 511"}},
        {"data dialog answering -2, -2, 0", "dialog -2 2\ndialog 0\n",
         [] {
             // -2 keeps the wait going; 0 ends it and is returned.
             JavaShowEmailClient();
             return std::to_string(JavaWaitDialogResponse("EmailClient"));
         },
         "0",
         {email, "OVforms.getOstraDialogResponse(\"EmailClient\", 0) = -2",
          "OVforms.getOstraDialogResponse(\"EmailClient\", 1) = -2",
          "OVforms.getOstraDialogResponse(\"EmailClient\", 1) = 0"}},
        {"multiple choice pending, then c", "abc 0 2\nabc c\n",
         [] {
             // Character 0 means no choice yet, so two polls pass before 'c' is returned.
             JavaShowABC(abcRows);
             return std::string(1, JavaGetABCResponse());
         },
         "c",
         {"OVforms.showABC([8: \"Multiple Choice\", \"Which?\", \"this\", \"that\", \"\", \"\", \"\", \"\"], 300, 150)",
          "OVforms.getABCresponse(1) = char 0", "OVforms.getABCresponse(1) = char 0", "OVforms.getABCresponse(1) = 'c'"}},
        {"question: None keeps waiting without a pass, a reply ends it", "question null 3\nreply None\nreply \"Bob, the door\"\n",
         [] {
             JavaShowQuestion("q.xml", "second", "");
             // Taken after the dialog is shown, so the difference counts only the passes made
             // while asking for the answer.
             uint64_t passes = PlatIdlePollCount();
             char answer[256], reply[4096];
             bool got = JavaQuestionAnswered(answer, sizeof answer, false);
             // Asks again as long as the reply is "None": the first round gets that, the second
             // the real text. The result reads got|reply|passes, here not answered, the text and
             // 0.
             JavaLastQuestionResponse(reply, sizeof reply);
             return std::to_string(got) + "|" + reply + "|" + std::to_string(PlatIdlePollCount() - passes);
         },
         "0|Bob, the door|0",
         {"OVforms.showQuestion(\"q.xml\", \"second\", \"\", 300, 20)", "OVforms.questionAnswered(0, false) = null",
          "OVforms.questionAnswered(1, false) = null", "OVforms.questionResponse() = \"None\"",
          "OVforms.questionAnswered(1, false) = null", "OVforms.questionResponse() = \"Bob, the door\""}},
        {"three-entry menu passes arrays of 20 and 400", "",
         [] {
             // Three entries and two sub-entries are given, yet Java receives the full arrays of
             // 20 and 400, padded with null or 0. The null last table still arrives as 400 nulls.
             JavaShowMenu("Computer", entries, flags, 3, subEntries, subFlags, 2, nullptr, 0, 10, 20);
             char choice[256];
             JavaGetMenuSelection(choice, sizeof choice);
             return std::string(choice);
         },
         "Open|Now",
         {"OVmenus.showMenu1(\"Computer\", [20: \"Open\", \"Discover\", \"Scrap\", null*17], [20: 2, 0*19], 3, "
          "[400: \"Now\", \"Later\", null*398], [400: 0*400], 2, [400: null*400], 0, 10, 20)",
          "OVmenus.getMenuSelection() = \"Open|Now\""}},
        {"a one-character message makes no call", "", [] { return std::to_string(JavaShowMessage("x", 0)); }, "1",
         {}},
        {"an unanswered message is dismissed after 202 polls", "message 0 *\n",
         [] {
             // The setting outlives the row, so the old value is put back after the message. The
             // 202 polls are one passing 0 and 201 passing 1.
             int before = JavaSetAutoDismiss(1);
             int answer = JavaShowMessage("hello", 0);
             JavaSetAutoDismiss(before);
             return std::to_string(answer);
         },
         "0",
         Join({{"OVforms.showMessage(\"hello\", 300, 150)", "OVforms.getMessageOK(0) = 0"},
               Repeat("OVforms.getMessageOK(1) = 0", 201), {"OVforms.hideMessage()"}})},
    };
    // The machine checks every JNI call (-Xcheck:jni) and reports on stdout.
    std::string jniOut = dir + "/jni-check.txt";
    // Sends what is already buffered to the real stdout before descriptor 1 is pointed elsewhere.
    fflush(stdout);
    int savedOut = dup(1);
    int captured = open(jniOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(captured, 0);
    // The machine runs in this process and writes to descriptor 1 itself, so the redirection has
    // to happen at that level.
    dup2(captured, 1);
    close(captured);
    struct Outcome {
        std::string result;
        std::vector<std::string> transcript;
        bool flags;
    };
    // Results are collected first and compared once stdout is restored, so that failed comparisons
    // are printed on the console and not into the captured file.
    std::vector<Outcome> outcomes;
    for (const Row &row : rows) {
        Outcome o;
        o.transcript = Run(row.answers, [&] { o.result = row.action(); });
        // All three flags must be down after each row; one left up would mean a dialog still
        // counted as open.
        o.flags = modalDialogOpen || javaDialogOpen || javaDialogWait;
        outcomes.push_back(o);
    }
    // Has to come before the descriptor is restored, or buffered text would miss the captured
    // file.
    fflush(stdout);
    dup2(savedOut, 1);
    close(savedOut);
    for (size_t i = 0; i < outcomes.size(); i++) {
        EXPECT_EQ(outcomes[i].result, rows[i].result) << rows[i].name;
        EXPECT_EQ(outcomes[i].transcript, rows[i].transcript) << rows[i].name;
        EXPECT_FALSE(outcomes[i].flags) << rows[i].name;
    }
    std::string jni = ReadFile(jniOut);
    for (const char *bad : {"WARNING", "JNI local refs", "Exception"})
        EXPECT_EQ(jni.find(bad), std::string::npos) << bad << "\n" << jni;
}

TEST_F(JavaDialogs, DataDialogEchoesItsStartFileAndHoldsAutoDismissOff)
{
    // Written before the dialog opens, because the headless classes copy the start file's content
    // into the finish file.
    WriteFile(EmailStartPath(), "<emailData></emailData>\n");
    JavaSetAutoDismiss(1);
    // A value the dialog does not give, so the 0 checked later must come from the wait.
    int answer = -9;
    auto transcript = Run("", [&] {
        JavaShowEmailClient();
        // Switched on just above, yet it must read 0 while the data dialog is up.
        EXPECT_EQ(JavaGetAutoDismiss(), 0);
        answer = JavaWaitDialogResponse("EmailClient");
    });
    JavaSetAutoDismiss(0);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(ReadFile(EmailFinishPath()), "<emailData></emailData>\n");
    // One call to show the dialog and one poll that is answered at once.
    EXPECT_EQ(transcript.size(), 2u);
}

TEST_F(JavaDialogs, MessageTimeOutHidesItAfterItsSeconds)
{
    // Measured on the game's own clock, which the fixture sets up with a step of 10 ms.
    uint32_t start = PlatGetTicks();
    auto transcript = Run("message 0 *\n", [] { EXPECT_EQ(JavaShowMessage("saved", 5), 0); });
    uint32_t elapsed = PlatGetTicks() - start;
    // The time-out of 5 seconds must have run out in full; the upper bound leaves 2 seconds for
    // the polling around it.
    EXPECT_GT(elapsed, 5000u);
    EXPECT_LT(elapsed, 7000u);
    ASSERT_GT(transcript.size(), 202u);
    EXPECT_EQ(transcript.back(), "OVforms.hideMessage()");
}

// ---- the game program ----

TEST(JavaGameProgram, BatchGameStartsTheClassesWithTheirArguments)
{
    // A folder whose name is not ASCII (UTF-8 bytes) reaches Java as the
    // same name, not as one char per byte.
    for (const char *folder : {"data", "d\xc3\xa4t\xc3\xa4 \xe2\x82\xac"}) {
    std::string dir = GameCopy("e2ejava");
    // Ends the game by itself at pass 200, so the command returns.
    WriteFile(dir + "/close.txt", "pass 200 close\n");
    std::string data = dir + "/" + folder;
    RunCommand(dir, "mkdir -p '" + data + "'");
    // The data folder is passed relative to the working folder and in quotes, as the second name
    // contains a space. $$ gives each run its own instance name.
    auto r = RunCommand(dir, "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OV_MSGBOX=stderr OV_JAVA_MODE=script "
                             "OV_INSTANCE_NAME=e2e-java-$$ OV_CLOCK_STEP_MS=10 OV_INPUT_SCRIPT=close.txt "
                             "OV_JAVA_TRANSCRIPT=t.txt '" OV_GAME_DIR "/ostravelle' -B -S -Y'" +
                                 kJava + "' '-Z" + folder + "'");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    auto lines = SplitLines(ReadFile(dir + "/t.txt"));
    // Stops here if the transcript is too short for the three lines read below.
    ASSERT_GE(lines.size(), 3u);
    // Java must get the full path although -Z was relative, and the four file names are built on
    // it.
    EXPECT_EQ(lines[0], "OVforms.main([7: \"\", \".\", \"" + data + "\", \"" + data + "/vpnPotentials.xml\", \"" + data +
                            "/certStart.xml\", \"" + data + "/certFinish.xml\", \"" + data + "/allCerts.xml\"])");
    EXPECT_EQ(lines[1], "OVmenus.main([1: \"\"])");
    EXPECT_EQ(lines[2], "OVcustomClass.main([2: \"\", \"" + data + "\"])");
    EXPECT_NE(r.out.find("Creating Java VM"), std::string::npos) << r.out;
    // The search is case-sensitive, hence both spellings of the warning.
    for (const char *bad : {"WARNING", "Warning", "JNI local refs", "Exception"})
        EXPECT_EQ(r.out.find(bad), std::string::npos) << bad << "\n" << r.out;
    }
}

TEST(JavaGameProgram, TerminateSignalStaysTheGamesWithTheMachineRunning)
{
    // -Xrs: SIGTERM reaches the game's own handler, which closes the game
    // as its window would be closed, event log included.  The game runs in
    // the background list that enters its folder, so the wait for its
    // transcript names the folder (the shell itself stays where it began).
    std::string dir = GameCopy("sigterm");
    // Keeps the scenario from reaching its end and closing the game before the signal arrives.
    ovtest::MakeScenarioEndless(dir + "/mini.sdf");
    // The scripted close is set so late that the signal is what ends the run.
    WriteFile(dir + "/never.txt", "at 600000 close\n");
    // Polls for at most 1200 times 0.1 seconds, about two minutes, until OVcustomClass appears;
    // its main is the last of the three start calls. Signalling earlier could hit the game before
    // the machine is up. The final wait hands on the exit code of the signalled process.
    auto r = RunCommand(dir, "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OV_MSGBOX=stderr OV_JAVA_MODE=script "
                             "OV_INSTANCE_NAME=java-sigterm-" + std::to_string(getpid()) +
                                 " OV_INPUT_SCRIPT=never.txt OV_JAVA_TRANSCRIPT=t.txt '" OV_GAME_DIR
                                 "/ostravelle' -B -S -Lout/run -Y'" + kJava +
                                 "' -Zdata & pid=$!; for i in $(seq 1200); do grep -q OVcustomClass '" + dir +
                                 "/t.txt' 2>/dev/null && break; "
                                 "sleep 0.1; done; sleep 0.5; kill -TERM $pid; wait $pid");
    // A process ended by SIGTERM's default action would give 143 here, 128 + 15.
    EXPECT_EQ(r.exitCode, 0) << r.out;
    std::string log = ReadFile(dir + "/out/run-001.log");
    EXPECT_NE(log.find("<end>quit</end>"), std::string::npos) << log;
    // The last Java call is the exit of the forms, so the signal led through the ordinary closing
    // of the Java side too.
    EXPECT_EQ(SplitLines(ReadFile(dir + "/t.txt")).back(), "OVforms.exit()");
}

} // namespace
