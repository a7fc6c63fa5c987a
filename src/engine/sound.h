// Sound effects and streamed music.
#pragma once
#include "platform/plat_types.h"

// 0 on success.
int soundInit(PlatHwnd window, int a, int b, int c);
int soundPlayEffect(int index, int volume);
// Stops the streaming thread (before the process exits).
void soundShutdown();

// A failure to simulate (tests of the start-up's error paths).
extern bool soundSimulateInitFailure;
