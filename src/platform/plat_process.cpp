/*
 * Starts programs directly through posix_spawnp and collects their exit statuses with waitpid. A
 * caller that waits gets the decoded status; otherwise the pid goes into a fixed table, which each
 * later spawn sweeps without blocking and PlatWaitSpawned drains. Opening a document is such a
 * spawn without waiting. The table and its count are plain shared state with no lock, so calls
 * must come from one thread at a time.
 */
#include "platform/plat_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// Children started without waiting, reaped by their own pid only (never
// waitpid(-1), which would steal other children of the process).
const int kMaxChildren = 32;
pid_t pendingChildren[kMaxChildren];
int pendingCount = 0;

void ReapPending(bool block)
{
    int kept = 0;
    for (int i = 0; i < pendingCount; i++) {
        pid_t pid = pendingChildren[i];
        pid_t r;
        int status;
        do
            r = waitpid(pid, &status, block ? 0 : WNOHANG);
        while (r < 0 && errno == EINTR);
        // Only a child still running, for which WNOHANG gives 0, stays in the table; a reaped pid
        // and one that waitpid rejects are both dropped. Compacting in place works because kept
        // never passes i.
        if (r == 0)
            pendingChildren[kept++] = pid;
    }
    pendingCount = kept;
}

int StatusCode(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

} // namespace

int PlatSpawn(const char *const argv[], bool wait)
{
    ReapPending(false);
    if (!argv || !argv[0] || !argv[0][0])
        return -1;

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Handled signals return to their defaults by the exec itself; ignored
    // ones would stay ignored in the child, so these are reset explicitly.
    sigset_t reset, none;
    sigemptyset(&reset);
    const int resetSignals[] = {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD, SIGUSR1, SIGUSR2, SIGALRM, SIGXFSZ};
    for (int sig : resetSignals)
        sigaddset(&reset, sig);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &reset);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = 0;
    int err = posix_spawnp(&pid, argv[0], nullptr, &attr, const_cast<char *const *>(argv), environ);
    posix_spawnattr_destroy(&attr);
    if (err != 0)
        return -1;

    if (!wait) {
        // A full table blocks here until all 32 earlier children have ended, which leaves
        // pendingCount at 0 and room for this pid.
        if (pendingCount == kMaxChildren)
            ReapPending(true);
        pendingChildren[pendingCount++] = pid;
        return 0;
    }
    int status = 0;
    pid_t r;
    do
        r = waitpid(pid, &status, 0);
    while (r < 0 && errno == EINTR);
    if (r < 0)
        return -1;
    return StatusCode(status);
}

int PlatOpenDocument(const char *pathOrUrl)
{
    if (!pathOrUrl || !*pathOrUrl)
        return -1;
    const char *opener = getenv("OV_OPEN_CMD");
    if (!opener || !*opener)
        opener = "xdg-open";
    const char *argv[] = {opener, pathOrUrl, nullptr};
    return PlatSpawn(argv, false);
}

void PlatWaitSpawned()
{
    ReapPending(true);
}

bool PlatSetEnv(const char *name, const char *value)
{
    return setenv(name, value, 1) == 0;
}
