// Small engine services: lists of raw records in the engine pool, five frame
// timers on the performance counter, a colour blend and the random numbers
// every subsystem draws (all from the platform's one generator).
#pragma once
#include <cstddef>
#include <cstdint>

// The engine pool "General GFX": blocks filled with 0xDD.  The pool is made
// by gfxInit, or by the first allocation.
void *gfxAlloc(size_t size);
void *gfxRealloc(void *block, size_t size);
void gfxFree(void *block);
int32_t gfxPoolId();          // -1 before the pool exists
bool gfxPoolCreate();         // makes the pool unless it exists; false when no slot is left
void gfxPoolForget();         // the pool was destroyed as a whole

// Engine list: the caller's head pointer; each element is one block that
// begins with the link to the next element, then the caller's record of
// `size` bytes, zero-filled.  New elements go to the front.
struct gfxListLink {
    gfxListLink *next;
};
bool gfxListPush(gfxListLink **head, size_t size);
bool gfxListRemove(gfxListLink **head, gfxListLink *element);
bool gfxListFree(gfxListLink **head);
// The caller's record behind an element's link.
inline void *gfxListData(gfxListLink *element) { return element + 1; }

enum { GFX_TIMERS = 5 };
// Every slot to its start values (rate 60), the ready flag on, and the
// generator seeded from the time (OV_SEED wins).
void gfxResetTimers();
bool gfxTimerStart(int n);
// Milliseconds since the previous lap (at most 1000), 1000 / ms (0 for a
// 0 ms lap), and the rate over at least 250 ms of laps (60 until then).
bool gfxTimerLap(int n, float *instantRate, float *lapMs, float *averageRate);
// The last lap of timer 0 (the frame timer) in milliseconds.
float gfxLastFrameMs();

// Channel by channel: x times a plus (1 - x) times b.
void gfxLerpColour(uint32_t *out, uint32_t a, uint32_t b, float x);
float gfxRandomFloat(float x);     // draw / 32767 x x: 0 .. x inclusive
int gfxRandomInt(int n);           // draw % n; 0 without a draw when n is 0
bool gfxReturnFalse();
