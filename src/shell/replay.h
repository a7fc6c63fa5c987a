// Replaying an event log on the game clock.
#pragma once
#include "model/game_clock.h"

// Opens a log for replay; paused: start with the game paused.
bool ReplayOpen(const char *path, bool paused);
// Applies the entries whose time has come; below 0 when the replay ended.
int ReplayStep(GameClockRecord clock);
void ReplayCancelAutoResume();
