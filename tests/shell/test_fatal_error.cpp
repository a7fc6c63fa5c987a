// Fatal errors: the player message, the crash report and the exit code,
// including the start-up steps that end in one.
#include <gtest/gtest.h>

#include <string>

#include "base/call_record.h"
#include "engine/gfx.h"
#include "engine/sound.h"
#include "platform/plat_msgqueue.h"
#include "platform/plat_timer.h"
#include "base/event_log.h"
#include "base/fatal.h"
#include "base/game_flags.h"
#include "shell/game_main.h"
#include "shell/game_window.h"
#include "shell/paths.h"
#include "test_support.h"

using ovtest::MakeTempDir;
using ovtest::ReadFile;
using ovtest::SplitLines;

namespace {

// Gives each start-up test a temporary folder with its own game data, so that the crash.txt it
// reads comes from its own child process.
std::string GameCopy(const char *tag)
{
    std::string dir = MakeTempDir(tag);
    // The closing "true" lets the command succeed even when one of the patterns matches no file.
    ovtest::RunCommand(dir, "cp '" OV_GAME_DIR "'/*.HRF '" OV_GAME_DIR "'/*.sdf '" OV_GAME_DIR "'/*.txt '" OV_GAME_DIR "'/*.anb . 2>/dev/null; true");
    return dir;
}

// The lines of every report in a crash file, with the date line left out.
std::vector<std::string> ReportLines(const std::string &crash)
{
    // The line after each report's title holds the date, which differs from run to run, so it is
    // dropped before comparing. The test for i > 0 keeps the first line from looking at an index
    // before the start.
    std::vector<std::string> lines = SplitLines(crash);
    std::vector<std::string> out;
    for (size_t i = 0; i < lines.size(); i++)
        if (!(i > 0 && lines[i - 1] == "Dratchley Wardenfield Crash"))
            out.push_back(lines[i]);
    return out;
}

} // namespace

TEST(FatalError, ReportsAndExitCodes)
{
    // The message is a regular expression searched for in the child's error output, so a row may
    // give just part of the text, as the second does. The third row shows that the file name can
    // choose the player message: the text is "x", yet the player reads about large fonts.
    struct Row {
        const char *text, *file;
        int line;
        const char *message;
    } rows[] = {
        {"could not open resource demo.hrf", "", 0, "Ostravelle crashed: could not open resource demo.hrf \n"},
        {"idSet != NULL", "game\\idset", 105,
         "Ostravelle has crashed.  Check saved games to see if you can restart.  Notify "},
        {"x", ".\\font", 12, "Ostravelle cannot run with 'large' fonts."},
    };
    for (const Row &row : rows) {
        std::string dir = MakeTempDir("fatal");
        // Both runs share one output folder, which shows that a second crash adds its report
        // behind the first instead of replacing it.
        for (int run = 0; run < 2; run++) {
            // FatalError ends the process, so it runs in a child. The output folder and errno set
            // there do not reach this process, but the crash file stays on disk to be read.
            EXPECT_EXIT(
                {
                    SetOutputDir(dir.c_str());
                    errno = 0;
                    FatalError(row.text, row.file, row.line);
                },
                ::testing::ExitedWithCode(255), row.message);
        }
        // An empty line stands before the title and after the end line, so two reports in a row
        // give two empty lines between them. With errno at 0 there is no Errno line.
        std::vector<std::string> expected = {"", "Dratchley Wardenfield Crash",
                                             std::string("File: ") + row.file,
                                             "   Line: " + std::to_string(row.line),
                                             std::string("   Error: ") + row.text, "End Crash Report", ""};
        std::vector<std::string> twice = expected;
        twice.insert(twice.end(), expected.begin(), expected.end());
        EXPECT_EQ(ReportLines(ReadFile(dir + "/crash.txt")), twice) << row.text;
    }
}

TEST(FatalError, ErrnoLineOnlyForTheFailingCallsOwnErrorAndLongDetails)
{
    std::string dir = MakeTempDir("errno");
    // Long enough to show that the File line is written whole and not cut to a fixed size.
    std::string longDetail(5000, 'd');
    // errno holds EACCES (13) while FatalErrorCause is given ENOENT (2). The report must carry 2
    // and leave 13 out, so the cause handed over wins over whatever errno contains.
    EXPECT_EXIT(
        {
            SetOutputDir(dir.c_str());
            errno = EACCES;   // left by some earlier call: not this failure's cause
            FatalErrorCause(ENOENT);
            FatalError("Could not find SDF file ", longDetail.c_str(), 0);
        },
        ::testing::ExitedWithCode(255), "");
    std::string crash = ReadFile(dir + "/crash.txt");
    EXPECT_NE(crash.find("   Errno: 2 No such file or directory\n"), std::string::npos) << crash;
    EXPECT_EQ(crash.find("Errno: 13"), std::string::npos) << crash;
    EXPECT_NE(crash.find("File: " + longDetail + "\n"), std::string::npos);

    // A stale errno alone gives no Errno line.
    std::string stale = MakeTempDir("errno-stale");
    EXPECT_EXIT(
        {
            SetOutputDir(stale.c_str());
            errno = ENOENT;
            FatalError("0", "font", 217);
        },
        ::testing::ExitedWithCode(255), "");
    std::string report = ReadFile(stale + "/crash.txt");
    // The Error line must be followed directly by the end line, which leaves no room for an Errno
    // line between them.
    EXPECT_NE(report.find("   Error: 0\nEnd Crash Report\n"), std::string::npos) << report;
}

TEST(FatalError, UnwritableOutputFolderStillEnds)
{
    // No crash file can be written in a folder that does not exist, so the player message and the
    // exit code are what is left to check.
    EXPECT_EXIT(
        {
            SetOutputDir("/nonexistent/ostravelle/out");
            FatalError("boom", "", 0);
        },
        ::testing::ExitedWithCode(255), "Ostravelle crashed: boom");
}

TEST(FatalError, FailedLogCopyInsideAFatalErrorEndsOnce)
{
    // The final log name is taken by a folder, so closing the log inside
    // the fatal error fails and raises a second one.
    std::string dir = MakeTempDir("logcopy");
    // The log is opened first and the folder made second, so the final name is free at opening and
    // taken by the time the log is closed.
    EXPECT_EXIT(
        {
            SetOutputDir(dir.c_str());
            OpenGameLog((dir + "/run").c_str());
            mkdir((dir + "/run-001.log").c_str(), 0755);
            FatalError("idSet != NULL", "game\\idset", 105);
        },
        ::testing::ExitedWithCode(255), "");
    std::string crash = ReadFile(dir + "/crash.txt");
    EXPECT_NE(crash.find("   Error: idSet != NULL\n"), std::string::npos) << crash;
    // Both errors must be in the same file: the second failure must not hide the one that started
    // it.
    EXPECT_NE(crash.find("   Error: Log copy error, failed to copy to: "), std::string::npos) << crash;
}

TEST(StartUpFailures, NoGraphicsDeviceIsFatal)
{
    std::string dir = GameCopy("nogfx");
    // The child changes its own working directory, so the test program stays where it was. The
    // process id in the instance name keeps it different for each child. Exit code 90 means the
    // folder could not be entered, and the 0 after GameStartup fails the test too, since 255 is
    // expected.
    EXPECT_EXIT(
        {
            if (chdir(dir.c_str()) != 0)
                _exit(90);
            setenv("OV_INSTANCE_NAME", ("fatal-nogfx-" + std::to_string(getpid())).c_str(), 1);
            gfxSimulateInitFailure = true;
            GameStartup("-B -S", 1);
            _exit(0);
        },
        ::testing::ExitedWithCode(255), "");
    EXPECT_NE(ReadFile(dir + "/crash.txt")
                  .find("   Error: Unable to access Direct3D Acceleration.  Try updating video driver from system manufacturer.\n"),
              std::string::npos);
}

TEST(StartUpFailures, NoSoundDriverIsFatal)
{
    std::string dir = GameCopy("nosound");
    // Without -S the start-up tries the sound driver, which the simulated failure then refuses. In
    // the expected text the brackets are escaped because it is a regular expression, and ".*"
    // covers the parts of the temporary path that vary.
    EXPECT_EXIT(
        {
            if (chdir(dir.c_str()) != 0)
                _exit(90);
            setenv("OV_INSTANCE_NAME", ("fatal-nosound-" + std::to_string(getpid())).c_str(), 1);
            soundSimulateInitFailure = true;
            GameStartup("-B", 1);
            _exit(0);
        },
        // The way out names the option and this game folder's own file.
        ::testing::ExitedWithCode(255),
        "start the game with the option -S \\(no sound\\), or edit inifile.txt in the game folder \\(.*nosound.*/inifile.txt\\)");
    std::string crash = ReadFile(dir + "/crash.txt");
    // The report keeps the bare file, line and "0" of the failing call, while the player gets the
    // longer advice checked above.
    EXPECT_NE(crash.find("File: dedirevir\n   Line: 854\n   Error: 0\n"), std::string::npos) << crash;
}

TEST(StartUpFailures, AFontFailureIsReportedOnceAndTheGameGoesOn)
{
    std::string dir = GameCopy("nofont");
    // Each check has its own exit code, 91 to 94, so a failure names the step that broke. The loop
    // allows up to 100 passes for the quit request. The 20 passes after it must leave the count of
    // gfxReportError at 1, which shows that the error is not reported again on every pass.
    EXPECT_EXIT(
        {
            if (chdir(dir.c_str()) != 0)
                _exit(90);
            setenv("OV_INSTANCE_NAME", ("fatal-nofont-" + std::to_string(getpid())).c_str(), 1);
            setenv("OV_CLOCK_STEP_MS", "10", 1);
            PlatClockReset(10);
            gfxSimulateFontFailure = true;
            if (GameStartup("-B -S", 1) != -1)
                _exit(91);
            if (graphicsError == 0)
                _exit(92);
            // The report closes the window; the loop then ends normally.
            for (int i = 0; i < 100 && !quitRequested; i++)
                GameMainLoopPass();
            if (!quitRequested || RecordedCallCount("gfxReportError") != 1)
                _exit(93);
            for (int i = 0; i < 20; i++)
                GameMainLoopPass();
            if (RecordedCallCount("gfxReportError") != 1)
                _exit(94);
            GameShutdown();
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
