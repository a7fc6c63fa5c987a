/*
 * Answers time queries from one of two sources, picked in PlatClockReset: the system clocks, or a
 * virtual millisecond count. The first call to most functions sets the clock up through
 * EnsureClock. The virtual count moves only when PlatSleep or PlatClockIdleStep adds to it, and
 * ticks, performance counter and wall time are all derived from it. PlatMonotonicSeconds bypasses
 * this choice.
 */
#include "platform/plat_timer.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace {

const int64_t kVirtualStartSeconds = 1000000000;

std::atomic<bool> clockReady{false};
bool clockVirtual = false;
uint32_t clockStepMs = 0;
std::atomic<uint64_t> virtualMs{0};   // PlatSleep may run on any thread
struct timespec realStart;

uint64_t NanosSince(const struct timespec &start)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    int64_t ns = (int64_t)(now.tv_sec - start.tv_sec) * 1000000000LL + (now.tv_nsec - start.tv_nsec);
    return ns < 0 ? 0 : (uint64_t)ns;
}

// OV_CLOCK_STEP_MS: a positive whole number of milliseconds; anything else
// leaves the real clock.
int StepFromEnvironment()
{
    const char *text = getenv("OV_CLOCK_STEP_MS");
    if (!text || !*text)
        return 0;
    char *end = nullptr;
    errno = 0;
    long v = strtol(text, &end, 10);
    // strtol reports overflow only through errno, hence the clearing beforehand. With "16" end
    // reaches the terminator and 16 is returned; with "16ms" it stops at 'm' and the result is 0.
    if (errno || *end || v <= 0 || v > 1000000)
        return 0;
    return (int)v;
}

void EnsureClock()
{
    if (!clockReady.load(std::memory_order_acquire))
        PlatClockReset(-1);
}

} // namespace

void PlatClockReset(int stepMs)
{
    if (stepMs < 0)
        stepMs = StepFromEnvironment();
    clockVirtual = stepMs > 0;
    clockStepMs = clockVirtual ? (uint32_t)stepMs : 0;
    virtualMs.store(0);
    clock_gettime(CLOCK_MONOTONIC, &realStart);
    // Stored last with release order, so a thread whose acquire load in EnsureClock sees true also
    // sees the plain fields written above.
    clockReady.store(true, std::memory_order_release);
}

bool PlatClockIsVirtual()
{
    EnsureClock();
    return clockVirtual;
}

uint32_t PlatGetTicks()
{
    EnsureClock();
    if (clockVirtual)
        return (uint32_t)virtualMs.load();
    // The cast wraps to 0 after 2^32 ms, about 49.7 days.
    return (uint32_t)(NanosSince(realStart) / 1000000u);
}

uint64_t PlatGetPerformanceCounter()
{
    EnsureClock();
    if (clockVirtual)
        return virtualMs.load() * 1000000u;
    return NanosSince(realStart);
}

uint64_t PlatGetPerformanceFrequency()
{
    return 1000000000u;
}

void PlatSleep(uint32_t ms)
{
    EnsureClock();
    if (clockVirtual) {
        virtualMs.fetch_add(ms);
        return;
    }
    struct timespec ts;
    ts.tv_sec = ms / 1000;
    ts.tv_nsec = (long)(ms % 1000) * 1000000L;
    // nanosleep writes the unslept time back into ts, so a sleep cut short by a signal resumes
    // with the remainder.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

void PlatClockIdleStep()
{
    EnsureClock();
    if (clockVirtual)
        virtualMs.fetch_add(clockStepMs);
}

void PlatGetTime(int64_t *seconds, int *milliseconds)
{
    EnsureClock();
    int64_t s;
    int ms;
    if (clockVirtual) {
        uint64_t t = virtualMs.load();
        // A count of 1500 gives 1000000001 seconds and 500 ms.
        s = kVirtualStartSeconds + (int64_t)(t / 1000);
        ms = (int)(t % 1000);
    } else {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        s = (int64_t)now.tv_sec;
        ms = (int)(now.tv_nsec / 1000000L);
    }
    if (seconds)
        *seconds = s;
    if (milliseconds)
        *milliseconds = ms;
}

int64_t PlatMonotonicSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec;
}
