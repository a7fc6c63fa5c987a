// Auto-reset events (the sound streaming thread waits on one).
#pragma once
#include <cstdint>

typedef struct PlatEventRec *PlatEvent;
PlatEvent PlatEventCreate(bool initiallySignalled);
void PlatEventSet(PlatEvent);
// Waits until signalled (then resets it) or the timeout; true when signalled.
// timeoutMs < 0 waits forever.
bool PlatEventWait(PlatEvent, int timeoutMs);
void PlatEventDestroy(PlatEvent);
