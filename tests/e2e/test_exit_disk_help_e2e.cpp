// The real program at its edges: the help of the run.sh launch, saves and
// the event log on a full disk, the end of a game with a help tip pending,
// and what the player is told when the Java dialogs are missing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <sys/mount.h>
#include <unistd.h>

#include "test_support.h"

using ovtest::FileExists;
using ovtest::MakeTempDir;
using ovtest::ReadFile;
using ovtest::RunCommand;
using ovtest::WriteFile;

namespace {

const std::string kGame = std::string(OV_GAME_DIR) + "/ostravelle";

std::string Env(const std::string &instance)
{
    return "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OV_MSGBOX=stderr OV_CLOCK_STEP_MS=20 OV_INSTANCE_NAME=" +
           instance + "-" + std::to_string(getpid()) + " ";
}

// A copy of the game folder's data files and its encyclopedia.
std::string GameFolderCopy(const char *tag)
{
    std::string dir = MakeTempDir(tag);
    RunCommand(dir, "cp '" OV_GAME_DIR "'/*.HRF '" OV_GAME_DIR "'/*.sdf '" OV_GAME_DIR "'/*.txt '" OV_GAME_DIR "'/*.anb . 2>/dev/null; "
                    "cp -r '" OV_SOURCE_DIR "/content/game/encylo' .; true");
    return dir;
}

// mini.sdf with a trigger added in front of the others.
void ScenarioWithTrigger(const std::string &dir, const std::string &name, const std::string &trigger)
{
    std::string text = ReadFile(dir + "/mini.sdf");
    size_t at = text.find("TRIGGERS:\n");
    ASSERT_NE(at, std::string::npos);
    text.insert(at + strlen("TRIGGERS:\n"), trigger);
    WriteFile(dir + "/" + name, text);
}

const char *const kSaveAtStart = "     Trigger:\n          TriggerName: SaveAtStart :end\n"
                                 "          TriggerClass: SaveGameTrigger :end\n"
                                 "          TriggerText: start.sdf :end\n          ConditionList: OneTime :end\n"
                                 "          RunsWhilePaused: true :end\n          FrequencyInDays: 999 :end\n     :end\n";

} // namespace

TEST(HelpAndPrograms, TheKKeyInTheRunShLaunchOpensTheGameFoldersKeyboardPage)
{
    // As run.sh starts the game without a display: the Java dialogs from
    // java/, their files in data/, which holds no encyclopedia.
    std::string dir = GameFolderCopy("help-k");
    RunCommand(dir, "mkdir -p data && ln -s '" OV_GAME_DIR "/java' java");
    std::string recorder = dir + "/open.sh";
    WriteFile(recorder, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + dir + "/opened.txt\"\n");
    RunCommand(dir, "chmod +x open.sh");
    WriteFile(dir + "/keys.txt", "pass 20 press K\npass 60 close\n");
    auto r = RunCommand(dir, Env("help-k") + "OV_JAVA_MODE=script OV_OPEN_CMD='" + recorder +
                                 "' OV_INPUT_SCRIPT=keys.txt timeout 600 " + kGame +
                                 " -B -S -Lout/demo -Yjava -Zdata");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    // The opener does not wait: it may still be writing when the game ends.
    for (int i = 0; i < 100 && !FileExists(dir + "/opened.txt"); i++)
        usleep(50000);
    usleep(100000);
    EXPECT_EQ(ReadFile(dir + "/opened.txt"), "file://" + dir + "/encylo/Keyboard.html\n") << r.out;
}

TEST(SavesAndLog, ASaveThatFailsOnAFileSizeLimitKeepsTheOldSave)
{
    std::string dir = GameFolderCopy("save-limit");
    ScenarioWithTrigger(dir, "saving.sdf", kSaveAtStart);
    WriteFile(dir + "/keys.txt", "pass 40 close\n");
    auto first = RunCommand(dir, Env("save-1") + "OV_INPUT_SCRIPT=keys.txt timeout 600 " + kGame +
                                     " -B -S -Fsaving.sdf -Lout/first");
    ASSERT_EQ(first.exitCode, 0) << first.out;
    std::string old = ReadFile(dir + "/start.sdf");
    // The save is larger than the limit (40 blocks of 1024 bytes).
    ASSERT_GT(old.size(), 40u * 1024) << first.out;
    old += "// the save before the limit\n";
    WriteFile(dir + "/start.sdf", old);

    auto limited = RunCommand(dir, "ulimit -f 40 && " + Env("save-2") + "OV_INPUT_SCRIPT=keys.txt timeout 600 " +
                                       kGame + " -B -S -Fsaving.sdf -Lout/second");
    EXPECT_EQ(limited.exitCode, 0) << limited.out;
    EXPECT_EQ(ReadFile(dir + "/start.sdf"), old);
    EXPECT_NE(limited.out.find("the game could not be saved as "), std::string::npos) << limited.out;
    EXPECT_NE(limited.out.find("start.sdf: File too large"), std::string::npos) << limited.out;
    std::string crash = ReadFile(dir + "/out/crash.txt");
    EXPECT_NE(crash.find("   Error: The game could not be saved as \n   Errno: 27 File too large\n"), std::string::npos)
        << crash;
    // No temporary file is left beside it.
    EXPECT_EQ(RunCommand(dir, "ls start.sdf.* 2>/dev/null | wc -l").out, "0\n");
    EXPECT_TRUE(FileExists(dir + "/out/second-001.log"));
}

TEST(SavesAndLog, ALogOnAFullDeviceEndsTheBatchGameWithExit4)
{
    // /dev/full takes the log's bytes and fails every flush with ENOSPC,
    // as a full disk does; the crash report goes to the output folder.
    std::string dir = GameFolderCopy("log-full");
    RunCommand(dir, "mkdir -p out && ln -s /dev/full out/game.txt");
    WriteFile(dir + "/keys.txt", "pass 2000 close\n");
    auto r = RunCommand(dir, Env("log-full") + "OV_INPUT_SCRIPT=keys.txt timeout 600 " + kGame +
                                 " -B -S -Lout/game.txt");
    EXPECT_EQ(r.exitCode, 4) << r.out;
    EXPECT_NE(r.out.find("ostravelle: the event log out/game.txt cannot be written: No space left on device"),
              std::string::npos)
        << r.out;
    std::string crash = ReadFile(dir + "/out/crash.txt");
    EXPECT_NE(crash.find("File: out/game.txt\n   Line: 0\n   Error: Event log write error: \n   Errno: 28 "),
              std::string::npos)
        << crash;
}

TEST(SavesAndLog, ALogFolderOnAFullTmpfsEndsTheBatchGameWithExit4)
{
    std::string dir = GameFolderCopy("log-tmpfs");
    std::string full = dir + "/full";
    RunCommand(dir, "mkdir -p full");
    if (mount("tmpfs", full.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here: " << strerror(errno);
    RunCommand(dir, "dd if=/dev/zero of=full/filler bs=4096 count=64 2>/dev/null; true");
    WriteFile(dir + "/keys.txt", "pass 2000 close\n");
    auto r = RunCommand(dir, Env("log-tmpfs") + "OV_INPUT_SCRIPT=keys.txt timeout 600 " + kGame + " -B -S -Lfull/run");
    umount(full.c_str());
    EXPECT_EQ(r.exitCode, 4) << r.out;
    EXPECT_NE(r.out.find("cannot be written: No space left on device"), std::string::npos) << r.out;
}

TEST(ExitAndStartUp, ABatchGameEndingWithAHelpTipPendingExitsCleanly)
{
    // The demo with its Welcome ticker made a help tip: the game's end
    // removes the tip, which then waits for deletion as the process ends.
    std::string dir = GameFolderCopy("helptip");
    std::string text = ReadFile(dir + "/mini.sdf");
    std::string ticker = "TriggerName: Welcome :end\n          TriggerClass: TickerTrigger :end";
    size_t at = text.find(ticker);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, ticker.size(),
                 "TriggerName: Welcome :end\n          TriggerClass: HelpTipTrigger :end\n"
                 "          Parameter: 200 :end\n          Parameter: 200 :end\n"
                 "          Parameter: 210 :end\n          Parameter: 210 :end");
    // It ends at once, while the tip is up.
    std::string endNow = "     Trigger:\n          TriggerName: EndNow :end\n          TriggerClass: WinTrigger :end\n"
                         "          TriggerText: Over. :end\n          ConditionList: OneTime :end\n"
                         "          FrequencyInDays: 999 :end\n     :end\n";
    at = text.rfind(":end\n\n:EndOfFile");
    ASSERT_NE(at, std::string::npos);
    text.insert(at, endNow);
    WriteFile(dir + "/tip.sdf", text);
    WriteFile(dir + "/keys.txt", "pass 3000 close\n");
    auto r = RunCommand(dir, Env("helptip") + "OV_INPUT_SCRIPT=keys.txt timeout 300 " + kGame +
                                 " -B -S -Ftip.sdf -Lout/tip");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out.find("AddressSanitizer"), std::string::npos) << r.out;
    std::string log = ReadFile(dir + "/out/tip-001.log");
    EXPECT_NE(log.find("<end>win</end>"), std::string::npos) << log;
    EXPECT_NE(log.find("</OstravelleeventLog>"), std::string::npos) << log;
}

TEST(ExitAndStartUp, TheJavaErrorLineOnlyWhenAMachineWasTriedAndItsFileWritten)
{
    std::string dir = GameFolderCopy("nojava");
    WriteFile(dir + "/keys.txt", "pass 20 close\n");
    // No -Z: no machine is tried, nothing points at javaError.txt.
    auto none = RunCommand(dir, Env("nojava-1") + "OV_INPUT_SCRIPT=keys.txt timeout 600 " + kGame + " -B -S -Lout/a");
    EXPECT_EQ(none.out.find("javaError.txt"), std::string::npos) << none.out;
    EXPECT_NE(none.out.find("No Java dialogs: the game was started without a data folder (option -Z)"),
              std::string::npos)
        << none.out;
    EXPECT_FALSE(FileExists(dir + "/javaError.txt"));

    // -Z with a Java folder whose machine is no library: the file is
    // written in the Java folder and the message says where.
    RunCommand(dir, "mkdir -p data nojre/jre/lib/server && echo broken > nojre/jre/lib/server/libjvm.so");
    auto tried = RunCommand(dir, Env("nojava-2") + "OV_INPUT_SCRIPT=keys.txt timeout 600 " + kGame +
                                     " -B -S -Lout/b -Ynojre -Zdata");
    ASSERT_TRUE(FileExists(dir + "/nojre/javaError.txt")) << tried.out;
    EXPECT_NE(tried.out.find("Error creating jvm, see javaError.txt in " + dir + "/nojre\n"), std::string::npos)
        << tried.out;
}
