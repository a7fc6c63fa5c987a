// The game started once per test program with the Java dialog classes in
// their headless (script) mode, and a runner of one action under an answers
// script that gives back the transcript of the Java calls.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/plat_java.h"
#include "platform/plat_timer.h"
#include "base/game_flags.h"
#include "shell/game_main.h"
#include "test_support.h"

namespace javatest {

using ovtest::MakeTempDir;
using ovtest::ReadFile;
using ovtest::RunCommand;
using ovtest::SplitLines;
using ovtest::WriteFile;

inline const std::string kJava = std::string(OV_GAME_DIR) + "/java";

inline std::string GameCopy(const char *tag)
{
    std::string dir = MakeTempDir(tag);
    RunCommand(dir, "cp '" OV_GAME_DIR "'/*.HRF '" OV_GAME_DIR "'/*.sdf '" OV_GAME_DIR "'/*.txt '" OV_GAME_DIR "'/*.anb . 2>/dev/null; true");
    mkdir((dir + "/data").c_str(), 0755);
    return dir;
}


class JavaDialogs : public ::testing::Test {
protected:
    static inline std::string dir;

    static void SetUpTestSuite()
    {
        if (!dir.empty())
            return;
        dir = GameCopy("dialogs");
        ASSERT_EQ(chdir(dir.c_str()), 0);
        setenv("OV_INSTANCE_NAME", ("java-dialogs-" + std::to_string(getpid())).c_str(), 1);
        setenv("OV_JAVA_MODE", "script", 1);
        setenv("OV_CLOCK_STEP_MS", "10", 1);
        PlatClockReset(10);
        ASSERT_EQ(GameStartup(("-B -S -Y" + kJava + " -Z" + dir + "/data").c_str(), 1), -1);
        ASSERT_TRUE(javaRunning);
        ASSERT_TRUE(PlatJavaFindClass("OVscript"));
    }

    // Runs the action with the answers script; the transcript it made.
    static std::vector<std::string> Run(const std::string &answers, const std::function<void()> &action)
    {
        static int n;
        std::string a = dir + "/answers" + std::to_string(++n) + ".txt";
        std::string t = dir + "/transcript" + std::to_string(n) + ".txt";
        WriteFile(a, answers);
        PlatJavaArg args[2] = {PlatJavaString(a.c_str()), PlatJavaString(t.c_str())};
        EXPECT_EQ(PlatJavaCallStatic("OVscript", "reset", "(Ljava/lang/String;Ljava/lang/String;)V", PLAT_JRET_VOID,
                                     args, 2, nullptr, nullptr, 0),
                  PLAT_JAVA_OK);
        action();
        return SplitLines(ReadFile(t));
    }
};


}  // namespace javatest
