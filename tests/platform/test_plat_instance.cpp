// The single-instance lock: a second start is refused and asks the first to
// raise its window; the lock dies with its holder, children never keep it.
#include <csignal>
#include <cstddef>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "plat_test_support.h"
#include "platform/plat_instance.h"
#include "platform/plat_process.h"

using namespace plattest;

namespace {

// Tests the single-instance lock between real processes, because one process must be refused while
// another holds the name. A test sets the name in the environment before it forks, so both sides
// agree on it, and the child reports through its exit status or a pipe. UniqueName puts the
// process id into the name, which keeps test runs at the same time apart. A forked child starts
// with a copy of its parent's hold and has to release that copy before it can stand for a fresh
// start.
std::string UniqueName(const char *tag)
{
    return std::string("ovtest-") + tag + "-" + std::to_string(getpid());
}

// Takes messages off the queue and drops those that come before the raise request. Only the sleeps
// are counted, so the real wait can be longer than timeoutMs.
bool WaitForRaise(int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs; waited += 5) {
        PlatMsg m;
        while (PlatPeekMessage(&m, true))
            if (m.message == WM_APP_RAISE)
                return true;
        usleep(5000);
    }
    return false;
}

} // namespace

TEST(PlatInstance, SecondStartIsRefusedAndAsksTheFirstToRaise)
{
    setenv("OV_INSTANCE_NAME", UniqueName("second").c_str(), 1);
    Fresh(0);
    ASSERT_TRUE(PlatInstanceAcquire("Ostravelle"));
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        PlatInstanceRelease();   // a fresh start holds nothing: drop the copy fork made
        // Status 0 stands for the refusal that is wanted here. _exit skips the exit handlers and
        // buffered output copied from the test program.
        _exit(PlatInstanceAcquire("Ostravelle") ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the second acquire must answer false";
    EXPECT_TRUE(WaitForRaise(60000));   // a cap, not a bound: the request is sent before the child ends
    PlatInstanceRelease();

    // Released: the next start holds it.
    pid = fork();
    ASSERT_GE(pid, 0);
    // Here 0 means acquired, the reverse of the first child. The parent released before this fork,
    // so there is no copy to drop.
    if (pid == 0)
        _exit(PlatInstanceAcquire("Ostravelle") ? 0 : 1);
    waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    unsetenv("OV_INSTANCE_NAME");
}

TEST(PlatInstance, LockDiesWithAKilledHolderEvenWhenItsChildLives)
{
    setenv("OV_INSTANCE_NAME", UniqueName("killed").c_str(), 1);
    Fresh(0);
    std::string dir = ovtest::MakeTempDir("inst");
    std::string pidFile = dir + "/grandchild.pid";
    // The holder writes one byte when it has tried the lock and its child program is running;
    // until then the parent waits in read.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        char answer = PlatInstanceAcquire("Ostravelle") ? 'y' : 'n';
        // A long-lived child program (a document viewer, say).
        std::string cmd = "echo $$ > '" + pidFile + "'; exec sleep 30";
        // The shell writes its own process id and exec keeps that id, so the file names the sleep
        // process itself.
        const char *argv[] = {"sh", "-c", cmd.c_str(), nullptr};
        PlatSpawn(argv, false);
        // The shell creates the file before echo fills it, so the newline is what shows that the
        // number is complete.
        while (!ovtest::FileExists(pidFile) || ovtest::ReadFile(pidFile).find('\n') == std::string::npos)
            usleep(2000);
        if (write(ready[1], &answer, 1) != 1)
            _exit(3);
        // The holder stays here until it is killed, so the lock ends without a release call.
        for (;;)
            pause();
    }
    // If the parent kept its own write end, a holder that died early would leave the read below
    // waiting for ever.
    close(ready[1]);
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    close(ready[0]);
    EXPECT_EQ(answer, 'y');
    EXPECT_FALSE(PlatInstanceAcquire("Ostravelle"));   // held

    kill(holder, SIGKILL);
    int status = 0;
    // Once this returns the holder is gone and its descriptors are closed, so the next acquire
    // does not race with its end.
    waitpid(holder, &status, 0);
    EXPECT_TRUE(PlatInstanceAcquire("Ostravelle")) << "no lock may be left behind";
    PlatInstanceRelease();

    pid_t grandchild = (pid_t)atoi(ovtest::ReadFile(pidFile).c_str());
    ASSERT_GT(grandchild, 0);
    // Signal 0 sends nothing and just asks whether the process exists. The acquire above succeeded
    // while it was running, so it had not inherited the lock.
    EXPECT_EQ(kill(grandchild, 0), 0) << "the child program still runs";
    kill(grandchild, SIGKILL);
    unsetenv("OV_INSTANCE_NAME");
}

TEST(PlatInstance, NameIsTheProductInLowerCaseAndTheUser)
{
    unsetenv("OV_INSTANCE_NAME");
    std::string product = "OvTestProduct" + std::to_string(getpid());
    ASSERT_TRUE(PlatInstanceAcquire(product.c_str()));

    // Process 1234 of user 1000 would give ovtestproduct1234-1000.
    std::string name = "ovtestproduct" + std::to_string(getpid()) + "-" + std::to_string(getuid());
    struct sockaddr_un addr;
    memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    // The first byte of sun_path stays zero, which on Linux puts the name in the abstract
    // namespace, with no file on disk.
    memcpy(addr.sun_path + 1, name.data(), name.size());
    // Abstract names are told apart by their length as well as their bytes. Passing sizeof addr
    // would add trailing zeros, name another socket, and let the bind succeed.
    socklen_t len = (socklen_t)(offsetof(struct sockaddr_un, sun_path) + 1 + name.size());
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    EXPECT_NE(bind(fd, (struct sockaddr *)&addr, len), 0);
    EXPECT_EQ(errno, EADDRINUSE);
    close(fd);
    PlatInstanceRelease();
}

TEST(PlatInstance, TheSameNameInTwoScopesIsTwoInstances)
{
    setenv("OV_INSTANCE_NAME", UniqueName("scoped").c_str(), 1);
    setenv("OV_INSTANCE_SCOPE", "one", 1);
    ASSERT_TRUE(PlatInstanceAcquire("Ostravelle"));
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        PlatInstanceRelease();
        setenv("OV_INSTANCE_SCOPE", "two", 1);
        bool other = PlatInstanceAcquire("Ostravelle");
        // Scope two is given back first, so that the next answer depends on the parent's hold on
        // scope one and not on one of the child's own.
        PlatInstanceRelease();
        setenv("OV_INSTANCE_SCOPE", "one", 1);
        bool same = PlatInstanceAcquire("Ostravelle");
        _exit(other && !same ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "scope two is free, scope one is held";
    PlatInstanceRelease();
    unsetenv("OV_INSTANCE_SCOPE");
    unsetenv("OV_INSTANCE_NAME");
}
