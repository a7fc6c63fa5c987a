/*
 * Gives the engine its own memory pool, linked lists inside that pool, frame timing and small
 * colour and random helpers. The list functions allocate and free through gfxAlloc and gfxFree,
 * and the first allocation makes the pool. The timers share one ready flag: gfxResetTimers must
 * run first, then gfxTimerStart for a slot, and after that gfxTimerLap measures from one call to
 * the next.
 */
#include "engine/gfx_utils.h"

#include <cstring>

#include "base/mem.h"
#include "platform/game_rand.h"
#include "platform/plat_timer.h"

static int32_t enginePool = -1;

int32_t gfxPoolId() { return enginePool; }
void gfxPoolForget() { enginePool = -1; }

bool gfxPoolCreate()
{
    // a pool id from before the memory module was started again is stale
    if (enginePool >= 0 && !(_hmMemInited && enginePool < _hmMemMaxPools && _hmMemPools[enginePool].created &&
                             strcmp(_hmMemPools[enginePool].name, "General GFX") == 0))
        enginePool = -1;
    if (enginePool < 0)
        enginePool = memCreatePool("General GFX");
    return enginePool >= 0;
}

void *gfxAlloc(size_t size)
{
    if (enginePool < 0 && !gfxPoolCreate())
        return nullptr;
    void *p = memAlloc(enginePool, size);
    if (p)
        memset(p, 0xDD, size);
    return p;
}

void *gfxRealloc(void *block, size_t size)
{
    if (enginePool < 0 && !gfxPoolCreate())
        return nullptr;
    return memRealloc(block, enginePool, size);
}

void gfxFree(void *block)
{
    if (block)
        memFree(block);
}

bool gfxListPush(gfxListLink **head, size_t size)
{
    if (!head)
        return false;
    gfxListLink *e = (gfxListLink *)gfxAlloc(sizeof(gfxListLink) + size);
    if (!e)
        return false;
    // Overwrites the 0xDD fill of gfxAlloc, so a new record reads as zero.
    memset(e, 0, sizeof(gfxListLink) + size);
    e->next = *head;
    *head = e;
    return true;
}

bool gfxListRemove(gfxListLink **head, gfxListLink *element)
{
    if (!head || !*head || !element)
        return false;
    // p points at the link that leads to the element, not at the element before it, so removing
    // the head needs no case of its own.
    for (gfxListLink **p = head; *p; p = &(*p)->next) {
        if (*p == element) {
            *p = element->next;
            gfxFree(element);
            return true;
        }
    }
    return false;
}

bool gfxListFree(gfxListLink **head)
{
    if (!head || !*head)
        return false;
    gfxListLink *e = *head;
    while (e) {
        gfxListLink *next = e->next;
        gfxFree(e);
        e = next;
    }
    *head = nullptr;
    return true;
}

// ---- frame timers ----
namespace {
struct FrameTimer {
    uint64_t start, lastLap, frequency;
    int frames;
    float rate;
};
FrameTimer timers[GFX_TIMERS];
float accumulated[GFX_TIMERS];
bool timersReady = false;
float lastFrameMs = 0;
}   // namespace

void gfxResetTimers()
{
    for (int i = 0; i < GFX_TIMERS; i++) {
        timers[i] = {0, 0, 0, 0, 60.0f};
        accumulated[i] = 0;
    }
    timersReady = true;
    ovSeedFromTime();
}

bool gfxTimerStart(int n)
{
    if (!timersReady || n < 0 || n >= GFX_TIMERS)
        return false;
    uint64_t f = PlatGetPerformanceFrequency();
    if (f == 0)
        return false;
    timers[n].frequency = f;
    timers[n].start = timers[n].lastLap = PlatGetPerformanceCounter();
    return true;
}

bool gfxTimerLap(int n, float *instantRate, float *lapMs, float *averageRate)
{
    // A frequency of 0 marks a slot not started since the last reset; refusing it also keeps the
    // division below valid.
    if (!timersReady || n < 0 || n > 4 || timers[n].frequency == 0)
        return false;
    FrameTimer &t = timers[n];
    uint64_t now = PlatGetPerformanceCounter();
    double ms = (double)(now - t.lastLap) * 1000.0 / (double)t.frequency;
    t.lastLap = now;
    // A long pause counts as one second, both in the lap and in the average.
    if (ms > 1000)
        ms = 1000;
    float lap = (float)ms;
    // a lap of no time has no rate
    float instant = lap > 0 ? 1000.0f / lap : 0.0f;
    accumulated[n] += lap;
    t.frames++;
    // Sixteen laps of 16 ms make 256 ms, so the rate becomes 16 * 1000 / 256 = 62.5 and a new
    // count begins; until then the previous rate is reported.
    if (accumulated[n] > 250) {
        t.rate = t.frames * 1000.0f / accumulated[n];
        t.frames = 0;
        accumulated[n] = 0;
    }
    if (n == 0)
        lastFrameMs = lap;
    if (instantRate)
        *instantRate = instant;
    if (lapMs)
        *lapMs = lap;
    if (averageRate)
        *averageRate = t.rate;
    return true;
}

float gfxLastFrameMs() { return lastFrameMs; }

void gfxLerpColour(uint32_t *out, uint32_t a, uint32_t b, float x)
{
    uint32_t r = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t mask = 0xFFu << shift;
        // Each channel is blended in place and the mask cuts off the fraction: half of 0xFF00 is
        // 0x7F80, which leaves 0x7F00. x must lie in 0 to 1, since a negative sum has no defined
        // conversion to uint32_t.
        double v = x * (double)(a & mask) + (1.0 - x) * (double)(b & mask);
        r |= (uint32_t)v & mask;
    }
    *out = r;
}

float gfxRandomFloat(float x) { return (float)ovRand() / 32767.0f * x; }
int gfxRandomInt(int n) { return n == 0 ? 0 : ovRand() % n; }
bool gfxReturnFalse() { return false; }
