// The pause switch of the game clock and the two toolkit pop-ups that
// pause the game while they are open.
#pragma once

extern bool gamePaused;     // the game starts paused
extern bool beenUnpaused;   // play has been resumed at least once

bool GameIsPaused();
// Sets the flag with no other effect (the quit dialog).
void GameSetPausedFlag();
// Pauses or resumes; nothing while the game is frozen, outside the office
// view, for a resume on the user screen, or when the flag already has the
// asked value.
void GamePause(bool pause);
void GameTogglePause();

// The purchase receipt: shown only with the InfoPopUps option on.
void PurchasePopUp(const char *text);
void MessagePopUp(const char *text);
