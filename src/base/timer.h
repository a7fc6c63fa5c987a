// The timer queue (source "TIMER"): callbacks after a number of quanta,
// once or repeatedly, on the main thread.  Its clock (ms) advances only by
// the time measured on the platform clock (PlatGetTicks) at each poll.
#pragma once
#include <cstdint>

#include "base/dsheap.h"
#include "platform/plat_types.h"

typedef void (*TimerCallback)(int32_t id, void *data);

struct TimerEntry {
    int32_t id;             // from timerAdd; consecutive from 2, never 0
    uint32_t due;           // queue-clock time at which it fires
    int32_t ticks;          // period in quanta
    int32_t repeating;      // queued again after firing
    TimerCallback callback; // may be null
    void *data;
};

#define TIMER_QUEUE_CAPACITY 50
#define TIMER_DEFAULT_QUANTUM 100
#define TIMERR_NOERROR 0

extern DSHeap *_HmTimerQueue;

// Clock 0, quantum (kept at its old value unless above 0), a new queue.
void timerInit(PlatHwnd window, int quantum);
// The new timer's id; 0 when there is no queue.  A repeating timer of 0
// ticks is made one-shot.
int32_t timerAdd(int32_t ticks, int repeating, TimerCallback callback, void *data);
// 1 when the timer was queued (or is running now and so will not repeat).
int timerRemove(int32_t id);
// Advances the clock by the time measured since the last poll and runs
// every timer that is due.
void timerPoll();
// The window's timer message: runs what is due, without moving the clock.
void timerProc(PlatHwnd window, uint32_t message, uintptr_t id, uint32_t time);
void timerShutdown();
// The queue clock (ms since timerInit).
uint32_t timerClock();
// -1 when a is due before b, 1 after, 0 at the same time.
int timerCompareDue(const void *a, const void *b);
// 0 when the first 32-bit words of key and entry are equal (the id).
int timerIdMatch(const void *key, const void *entry);
