// Child programs: exit status, no shell between, the document opener.
#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include "platform/plat_process.h"
#include "test_support.h"

// Runs real child programs through PlatSpawn and PlatOpenDocument and checks what comes back: a
// normal exit code as it is, 128 plus the signal number for a killed child, -1 when nothing could
// be started. The document opener is named by OV_OPEN_CMD, and its result is read from a file that
// the child writes.
TEST(PlatProcess, SpawnReturnsTheExitStatus)
{
    const char *ok[] = {"true", nullptr};
    const char *fail[] = {"false", nullptr};
    const char *seven[] = {"sh", "-c", "exit 7", nullptr};
    const char *killed[] = {"sh", "-c", "kill -9 $$", nullptr};
    const char *missing[] = {"ovtest-no-such-program", nullptr};
    EXPECT_EQ(PlatSpawn(ok, true), 0);
    EXPECT_EQ(PlatSpawn(fail, true), 1);
    EXPECT_EQ(PlatSpawn(seven, true), 7);
    EXPECT_EQ(PlatSpawn(killed, true), 128 + 9);
    EXPECT_EQ(PlatSpawn(missing, true), -1);
    EXPECT_EQ(PlatSpawn(missing, false), -1);
    const char *empty[] = {nullptr};
    EXPECT_EQ(PlatSpawn(empty, true), -1);
}

TEST(PlatProcess, ChildDoesNotInheritAnIgnoredSigpipe)
{
    struct sigaction old;
    struct sigaction ign;
    memset(&ign, 0, sizeof ign);
    ign.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ign, &old);
    const char *argv[] = {"sh", "-c", "kill -PIPE $$; exit 0", nullptr};
    // An ignored signal stays ignored across exec. A child that inherited SIG_IGN would outlive
    // its own kill and end with exit 0.
    EXPECT_EQ(PlatSpawn(argv, true), 128 + SIGPIPE);
    sigaction(SIGPIPE, &old, nullptr);
}

TEST(PlatProcess, DocumentOpenerGetsThePathAsItsOneArgument)
{
    std::string dir = ovtest::MakeTempDir("open");
    std::string recorder = dir + "/recorder";
    std::string record = dir + "/opened.txt";
    ovtest::WriteFile(recorder, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$OVTEST_RECORD\"\n");
    chmod(recorder.c_str(), 0755);
    setenv("OV_OPEN_CMD", recorder.c_str(), 1);
    setenv("OVTEST_RECORD", record.c_str(), 1);

    // A shell in between would split this at the space and run touch after the semicolon.
    std::string path = dir + "/help page.pdf; touch pwned";
    EXPECT_EQ(PlatOpenDocument(path.c_str()), 0);
    // The recorder writes from its own process, so wait for it before reading.
    PlatWaitSpawned();
    EXPECT_EQ(ovtest::ReadFile(record), "1\n" + path + "\n");
    EXPECT_FALSE(ovtest::FileExists(dir + "/pwned"));
    EXPECT_FALSE(ovtest::FileExists("pwned"));

    setenv("OV_OPEN_CMD", "ovtest-no-such-viewer", 1);
    EXPECT_EQ(PlatOpenDocument("x.pdf"), -1);
    EXPECT_EQ(PlatOpenDocument(""), -1);
    unsetenv("OV_OPEN_CMD");
    unsetenv("OVTEST_RECORD");
}
