// One monotonic millisecond clock and a performance counter.
// OV_CLOCK_STEP_MS=N makes the clock virtual: it advances by exactly N ms
// each time the message queue is polled empty, and never otherwise, except
// that PlatSleep on the virtual clock advances it by the time slept instead
// of waiting (so a 100 ms pause of an inactive window still passes 100 ms of
// game time, and a batch run never waits).
#pragma once
#include <cstdint>

uint32_t PlatGetTicks();                 // milliseconds since start
// Nanoseconds since start on the real clock; on the virtual clock the ticks
// times one million, so both always agree with PlatGetTicks.
uint64_t PlatGetPerformanceCounter();
uint64_t PlatGetPerformanceFrequency();  // counts a second (1000000000)
void PlatSleep(uint32_t ms);             // no wait on the virtual clock: advances it instead
bool PlatClockIsVirtual();
void PlatClockIdleStep();                // called by the queue on an empty poll
// Wall time in seconds and milliseconds (virtual clock: start time + ticks,
// the start time being fixed at 1000000000 seconds, 2001-09-09 01:46:40 UTC).
void PlatGetTime(int64_t *seconds, int *milliseconds);
// Whole seconds of the system's monotonic clock (since the machine
// started), the real clock whatever OV_CLOCK_STEP_MS says.
int64_t PlatMonotonicSeconds();
// Tests: set up the clock again from the environment (stepMs < 0), as the
// real clock (0) or as a virtual clock with the given step (> 0).  The ticks
// start again from 0.
void PlatClockReset(int stepMs);
