// One monotonic millisecond clock and a performance counter.
// OV_CLOCK_STEP_MS=N makes the clock virtual: it advances by exactly N ms
// each time the message queue is polled empty, and never otherwise.
#pragma once
#include <cstdint>

uint32_t PlatGetTicks();                 // milliseconds since start
uint64_t PlatGetPerformanceCounter();
uint64_t PlatGetPerformanceFrequency();
void PlatSleep(uint32_t ms);             // no wait on the virtual clock: advances it instead
bool PlatClockIsVirtual();
void PlatClockIdleStep();                // called by the queue on an empty poll
// Wall time in seconds and milliseconds (virtual clock: start time + ticks).
void PlatGetTime(int64_t *seconds, int *milliseconds);
// Tests: set up the clock again from the environment (or a given step).
void PlatClockReset(int stepMs);
