/*
 * An auto-reset event built from a flag, a mutex and a condition variable: setting it releases one
 * waiter, which clears the flag.
 */
#include "platform/plat_event.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

struct PlatEventRec {
    std::mutex lock;
    std::condition_variable wake;
    bool signalled;
};

PlatEvent PlatEventCreate(bool initiallySignalled)
{
    PlatEvent ev = new PlatEventRec;
    ev->signalled = initiallySignalled;
    return ev;
}

// Without a waiter the signal stays for the next wait; two sets before it count as one.
void PlatEventSet(PlatEvent ev)
{
    if (!ev)
        return;
    {
        std::lock_guard<std::mutex> hold(ev->lock);
        ev->signalled = true;
    }
    ev->wake.notify_one();
}

bool PlatEventWait(PlatEvent ev, int timeoutMs)
{
    if (!ev)
        return false;
    std::unique_lock<std::mutex> hold(ev->lock);
    // The predicate guards against spurious wakeups.
    if (timeoutMs < 0)
        ev->wake.wait(hold, [ev] { return ev->signalled; });
    else if (!ev->wake.wait_for(hold, std::chrono::milliseconds(timeoutMs), [ev] { return ev->signalled; }))
        return false;
    ev->signalled = false;   // auto-reset: one waiter takes the signal
    return true;
}

void PlatEventDestroy(PlatEvent ev)
{
    delete ev;
}
