// The timer queue: a growable heap of entries ordered by due time.
#include "base/timer.h"

#include <cstring>

#include "base/check.h"
#include "base/debug.h"
#include "base/mem.h"
#include "platform/plat_timer.h"

DSHeap *_HmTimerQueue = nullptr;

static const char *TIMER = "TIMER";

static uint32_t queueClock = 0;
static int timerQuantum = TIMER_DEFAULT_QUANTUM;
static uint32_t lastReading = 0;
static uint32_t timerPeriod = 0;        // the multimedia period in use, 0 for none
static int32_t nextTimerId = 2;
// The timer whose callback runs now (out of the heap meanwhile), and
// whether that callback removed it.
static int32_t runningId = 0;
static bool runningRemoved = false;

// Linux has no multimedia timer to tune: the platform clock is already
// millisecond-exact, so these always succeed.
static int timeGetDevCaps(uint32_t *periodMin) { *periodMin = 1; return TIMERR_NOERROR; }
static int timeBeginPeriod(uint32_t) { return TIMERR_NOERROR; }
static int timeEndPeriod(uint32_t) { return TIMERR_NOERROR; }

int timerCompareDue(const void *a, const void *b)
{
    uint32_t x = static_cast<const TimerEntry *>(a)->due;
    uint32_t y = static_cast<const TimerEntry *>(b)->due;
    if (x < y)
        return -1;
    return x > y ? 1 : 0;
}

int timerIdMatch(const void *key, const void *entry)
{
    int32_t k, e;
    memcpy(&k, key, sizeof k);
    memcpy(&e, entry, sizeof e);
    return k == e ? 0 : 1;
}

void timerInit(PlatHwnd window, int quantum)
{
    queueClock = 0;
    if (quantum > 0)
        timerQuantum = quantum;
    else
        debugPrint("Invalid timer quantum = %d\n", quantum);
    uint32_t periodMin = 0;
    int timeResult = timeGetDevCaps(&periodMin);
    OV_CHECK(timeResult == TIMERR_NOERROR, "timeResult == TIMERR_NOERROR", TIMER, 86);
    timeResult = timeBeginPeriod(periodMin);
    OV_CHECK(timeResult == TIMERR_NOERROR, "timeResult == TIMERR_NOERROR", TIMER, 90);
    timerPeriod = periodMin;
    lastReading = PlatGetTicks();
    if (_HmTimerQueue)
        DSHeapDestroy(_HmTimerQueue);
    _HmTimerQueue = DSHeapCreate(timerCompareDue, nullptr, nullptr, nullptr, sizeof(TimerEntry),
                                 TIMER_QUEUE_CAPACITY, true);
    OV_CHECK(_HmTimerQueue != NULL, "_HmTimerQueue != NULL", TIMER, 99);
    nextTimerId = 2;
    runningId = 0;
    runningRemoved = false;
    // The window timer of one quantum: timerPoll on every pass of the main
    // loop already runs what is due, so the window needs no timer of its own.
    (void)window;
}

int32_t timerAdd(int32_t ticks, int repeating, TimerCallback callback, void *data)
{
    if (repeating && ticks == 0) {
        debugPrint("Attempt to set repeating 0 length timer\n");
        repeating = 0;
    }
    if (!_HmTimerQueue) {
        debugPrint("Couldn't insert timer in list\n");
        return 0;
    }
    TimerEntry entry;
    entry.id = nextTimerId++;
    entry.due = queueClock + (uint32_t)timerQuantum * (uint32_t)ticks;
    entry.ticks = ticks;
    entry.repeating = repeating ? 1 : 0;
    entry.callback = callback;
    entry.data = data;
    if (!DSHeapInsert(_HmTimerQueue, &entry)) {
        debugPrint("Couldn't insert timer in list\n");
        return 0;
    }
    return entry.id;
}

int timerRemove(int32_t id)
{
    if (!_HmTimerQueue || id == 0)
        return 0;
    void *entry = DSHeapFind(_HmTimerQueue, timerIdMatch, &id);
    if (entry)
        return DSHeapRemove(_HmTimerQueue, entry);
    if (id == runningId && !runningRemoved) {
        runningRemoved = true;
        return 1;
    }
    return 0;
}

static void RunDueTimers()
{
    for (;;) {
        if (!_HmTimerQueue)
            return;
        TimerEntry *top = static_cast<TimerEntry *>(DSHeapTop(_HmTimerQueue));
        if (!top || top->due > queueClock)
            return;
        TimerEntry entry;
        if (!DSHeapPop(_HmTimerQueue, &entry)) {
            debugPrint("Timer Error: should have extracted\n");
            return;
        }
        int32_t outerId = runningId;
        bool outerRemoved = runningRemoved;
        runningId = entry.id;
        runningRemoved = false;
        if (entry.callback)
            entry.callback(entry.id, entry.data);
        bool removed = runningRemoved;
        runningId = outerId;
        runningRemoved = outerRemoved;
        if (entry.repeating && !removed) {
            entry.due = (uint32_t)timerQuantum * (uint32_t)entry.ticks + queueClock;
            if (!_HmTimerQueue || !DSHeapInsert(_HmTimerQueue, &entry))
                debugPrint("Couldn't insert timer in list\n");
        }
    }
}

void timerPoll()
{
    uint32_t now = PlatGetTicks();
    queueClock += now - lastReading;
    lastReading = now;
    RunDueTimers();
}

void timerProc(PlatHwnd window, uint32_t message, uintptr_t id, uint32_t time)
{
    if (message != WM_TIMER)
        return;
    // Only the poll moves the clock: counting a quantum here as well would
    // count the same milliseconds twice.
    RunDueTimers();
}

void timerShutdown()
{
    if (timerPeriod) {
        timeEndPeriod(timerPeriod);
        timerPeriod = 0;
    }
    if (_HmTimerQueue)
        DSHeapDestroy(_HmTimerQueue);
    _HmTimerQueue = nullptr;
}

uint32_t timerClock()
{
    return queueClock;
}
