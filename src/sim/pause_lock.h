// The pause lock of the trigger engine's DisablePause action: while it
// holds, the pause key and the pause button do nothing.
#pragma once

// Stores a copy of the message and the switch.
void SetPauseDisabled(const char *message, bool disabled);
// False while pausing is allowed; otherwise shows the stored message for
// 3 seconds, when there is one, and answers true.
bool PauseIsDisabled();
// The stored message ("" none).
const char *PauseLockMessage();
// Clears the lock and its message (every new game and load).
void PauseLockReset();
