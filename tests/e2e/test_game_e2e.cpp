// The real program, run in a copy of the game folder (or an empty one).
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <unistd.h>

#include "test_support.h"

using ovtest::FileExists;
using ovtest::MakeTempDir;
using ovtest::ReadFile;
using ovtest::RunCommand;
using ovtest::SplitLines;
using ovtest::WriteFile;

namespace {

const std::string kGame = std::string(OV_GAME_DIR) + "/ostravelle";

// The instance name carries the test program's pid, so runs of the suite in
// other build trees never share a lock with this one.
std::string Env(const std::string &instance)
{
    return "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OV_MSGBOX=stderr OV_INSTANCE_NAME=" + instance + "-" +
           std::to_string(getpid()) + " ";
}

// A command line run in a subshell of its own.
std::string Subshell(const std::string &command)
{
    return "(" + command + ")";
}

// A copy of the game folder's data files (not the program).
std::string GameFolderCopy(const char *tag)
{
    std::string dir = MakeTempDir(tag);
    RunCommand(dir, "cp '" OV_GAME_DIR "'/*.HRF '" OV_GAME_DIR "'/*.sdf '" OV_GAME_DIR "'/*.txt '" OV_GAME_DIR "'/*.anb . 2>/dev/null; true");
    return dir;
}

// Shell lines that wait until the log file has its start entry (the game
// runs).  The count only keeps a broken start from hanging the test.
std::string StartWait(const std::string &log)
{
    return "i=0; until grep -q '<start>' '" + log + "' 2>/dev/null || [ $i -ge 3000 ]; do sleep 0.1; i=$((i+1)); done;";
}

void WaitForStart(const std::string &dir, const std::string &log)
{
    RunCommand(dir, StartWait(log) + " true");
}

int CountOf(const std::string &text, const std::string &what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

} // namespace

TEST(GameProgram, OptionCExitsAtOnceAndWritesNothing)
{
    std::string dir = GameFolderCopy("optc");
    std::string before = RunCommand(dir, "ls -A").out;
    auto r = RunCommand(dir, Env("e2e-c") + kGame + " -C");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(RunCommand(dir, "ls -A").out, before);
}

TEST(GameProgram, DisplayDpiAbove100IsRefused)
{
    std::string dir = GameFolderCopy("dpi");
    auto r = RunCommand(dir, Env("e2e-dpi") + "OV_FAKE_DPI=120 " + kGame + " -B -S");
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("The User DPI settings are greater than 100.  Change your Display Settings so that items on your screen are displayed at 100 percent"),
              std::string::npos)
        << r.out;
}

TEST(GameProgram, MissingArchiveIsFatalWithCrashReport)
{
    std::string dir = MakeTempDir("empty");
    for (int run = 1; run <= 2; run++) {
        auto r = RunCommand(dir, Env("e2e-empty") + kGame + " -B -S");
        EXPECT_EQ(r.exitCode, 255) << r.out;
        EXPECT_NE(r.out.find("Ostravelle crashed: could not open resource demo.hrf \n"), std::string::npos) << r.out;
    }
    auto lines = SplitLines(ReadFile(dir + "/crash.txt"));
    // Two reports, each: "", title, date, File, Line, Error, [Errno], End, "".
    ASSERT_GE(lines.size(), 14u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "Dratchley Wardenfield Crash");
    EXPECT_EQ(lines[3], "File: ");
    EXPECT_EQ(lines[4], "   Line: 0");
    EXPECT_EQ(lines[5], "   Error: could not open resource demo.hrf");
    size_t end = lines[6].rfind("   Errno: ", 0) == 0 ? 7 : 6;
    EXPECT_EQ(lines[end], "End Crash Report");
    EXPECT_EQ(lines[end + 1], "");
    EXPECT_EQ(CountOf(ReadFile(dir + "/crash.txt"), "Dratchley Wardenfield Crash"), 2);
}

TEST(GameProgram, BatchGameEndsWhenTheWindowIsClosed)
{
    std::string dir = GameFolderCopy("batch");
    WriteFile(dir + "/close.txt", "# close after a few passes\npass 20 close\n");
    auto r = RunCommand(dir, Env("e2e-batch") + "OV_CLOCK_STEP_MS=10 OV_INPUT_SCRIPT=close.txt " + kGame +
                                 " -B -S -Lout/run");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_FALSE(FileExists(dir + "/out/crash.txt")) << ReadFile(dir + "/out/crash.txt");
    EXPECT_FALSE(FileExists(dir + "/out/run-001.logtmp"));
    std::string log = ReadFile(dir + "/out/run-001.log");
    auto lines = SplitLines(log);
    ASSERT_GE(lines.size(), 4u) << log;
    EXPECT_EQ(lines[0], "<?xml version=\"1.0\"?>");
    EXPECT_EQ(lines[1], "<!DOCTYPE OstravelleeventLog SYSTEM \"..\\..\\eventlog.dtd\">");
    EXPECT_EQ(lines[2], "<OstravelleeventLog>");
    EXPECT_NE(log.find("<start></start>"), std::string::npos) << log;
    EXPECT_EQ(CountOf(log, "<end>quit</end>"), 1) << log;
    EXPECT_EQ(log.substr(log.size() - 21), "</OstravelleeventLog>");
    // A second run numbers its log on.
    r = RunCommand(dir, Env("e2e-batch") + "OV_CLOCK_STEP_MS=10 OV_INPUT_SCRIPT=close.txt " + kGame + " -B -S -Lout/run");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(FileExists(dir + "/out/run-002.log"));
}

TEST(GameProgram, SecondInstanceAsksTheFirstToRaiseItsWindow)
{
    std::string dir = GameFolderCopy("second");
    // Its own instance name: test runs of other builds may run beside it.
    std::string instance = "e2e-second-" + std::to_string(getpid());
    // The demo ends by itself: this copy has no end, and the first instance
    // runs until it is sent a termination signal.
    ovtest::MakeScenarioEndless(dir + "/mini.sdf");
    std::atomic<bool> firstEnded{false};
    ovtest::RunResult first;
    std::thread runner([&] {
        first = RunCommand(dir, Subshell(Env(instance) + "OV_DEBUG_OUT=debug.txt " + kGame +
                                         " -B -S -Lout/first & echo $! > first.pid; wait $!"));
        firstEnded = true;
    });
    // It holds the lock once its log has its start.
    WaitForStart(dir, "out/first-001.logtmp");
    pid_t firstPid = (pid_t)atoi(ReadFile(dir + "/first.pid").c_str());
    ASSERT_GT(firstPid, 0);

    auto second = RunCommand(dir, Env(instance) + kGame + " -B -S -Lout/second");
    EXPECT_EQ(second.exitCode, 0) << second.out;
    EXPECT_NE(second.out.find("another instance is running"), std::string::npos) << second.out;
    // The second start ended while the first still runs, and wrote no log.
    EXPECT_FALSE(firstEnded);
    EXPECT_EQ(kill(firstPid, 0), 0);
    EXPECT_FALSE(FileExists(dir + "/out/second-001.log"));
    EXPECT_FALSE(FileExists(dir + "/out/second-001.logtmp"));

    // The raise request came before the close that follows it.
    kill(firstPid, SIGTERM);
    runner.join();
    EXPECT_EQ(first.exitCode, 0) << first.out;
    std::string debug = ReadFile(dir + "/debug.txt");
    EXPECT_NE(debug.find("raise request"), std::string::npos) << debug;
    EXPECT_NE(ReadFile(dir + "/out/first-001.log").rfind("</OstravelleeventLog>"), std::string::npos);
}

TEST(GameProgram, KilledInstanceLeavesNoLockBehind)
{
    std::string dir = GameFolderCopy("killed");
    ovtest::MakeScenarioEndless(dir + "/mini.sdf");
    // Killed once it holds the lock (its log has its start).
    auto r = RunCommand(dir, Subshell(Env("e2e-killed") + kGame + " -B -S -Lout/k & pid=$!; " +
                                      StartWait("out/k-001.logtmp") + " kill -9 $pid; wait $pid; true"));
    EXPECT_TRUE(FileExists(dir + "/out/k-001.logtmp"));
    WriteFile(dir + "/close.txt", "pass 5 close\n");
    r = RunCommand(dir, Env("e2e-killed") + "OV_CLOCK_STEP_MS=10 OV_INPUT_SCRIPT=close.txt " + kGame + " -B -S");
    EXPECT_EQ(r.exitCode, 0) << r.out;
}

// Start-up mistakes of a batch run end it at once with exit code 2 and the
// reason, instead of a game that never ends or options split in two.
TEST(GameProgram, BadInputScriptsAndArgumentsExitTwoAtStartUp)
{
    std::string dir = GameFolderCopy("startup-mistakes");
    WriteFile(dir + "/bad.txt", "pass -5 close\n");
    struct Row {
        const char *what, *command, *message;
    } rows[] = {
        {"a bad script line", "OV_INPUT_SCRIPT=bad.txt timeout 600 ", "input script line 1: bad number '-5'"},
        {"a missing script", "OV_INPUT_SCRIPT=missing.txt timeout 600 ", "input script: cannot open missing.txt"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        auto r = RunCommand(dir, Env("e2e-startup") + row.command + kGame + " -B -S -Lout/run");
        EXPECT_EQ(r.exitCode, 2) << r.out;
        EXPECT_NE(r.out.find(row.message), std::string::npos) << r.out;
    }
    auto r = RunCommand(dir, Env("e2e-startup") + "timeout 600 " + kGame + " -B -S \"$(printf -- '-Lout/a\\nb')\"");
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_NE(r.out.find("may not hold a line feed or carriage return"), std::string::npos) << r.out;
    EXPECT_FALSE(FileExists(dir + "/out")) << "a log was written";
}

TEST(GameProgram, NestedLogFoldersAreMade)
{
    std::string dir = GameFolderCopy("nested-log");
    WriteFile(dir + "/close.txt", "pass 20 close\n");
    auto r = RunCommand(dir, Env("e2e-nested") + "OV_CLOCK_STEP_MS=10 OV_INPUT_SCRIPT=close.txt " + kGame +
                                 " -B -S -Lx/y/run");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(FileExists(dir + "/x/y/run-001.log"));
}

// timeout signals the game and its process group at once: the two signals
// ask for one close, and the game ends normally with its log closed.  The
// signal goes once the game has logged its start.
TEST(GameProgram, TerminationSignalsCloseTheGameAndItsLog)
{
    std::string dir = GameFolderCopy("term");
    ovtest::MakeScenarioEndless(dir + "/mini.sdf");
    for (int run = 1; run <= 5; run++) {
        std::string log = "out/t" + std::to_string(run);
        auto r = RunCommand(dir, Subshell(Env("e2e-term") + "timeout --preserve-status -s TERM 600 " + kGame +
                                          " -B -S -L" + log + " & t=$!; " + StartWait(log + "-001.logtmp") +
                                          " kill -TERM $t; wait $t"));
        EXPECT_EQ(r.exitCode, 0) << "run " << run << "\n" << r.out;
        std::string text = ReadFile(dir + "/" + log + "-001.log");
        EXPECT_NE(text.find("<start></start>"), std::string::npos) << log;
        EXPECT_NE(text.rfind("</OstravelleeventLog>"), std::string::npos) << log;
    }
}
