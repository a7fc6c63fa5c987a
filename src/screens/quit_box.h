// The quit box as the event log and the trigger engine reach it.
#pragma once

enum { QUIT_BOX_TEXT_SIZE = 4096 };

// The text the quit box shows.
extern char _quitText[QUIT_BOX_TEXT_SIZE];

// Opens the quit box (nothing when it is open already).
void ShowQuitDialog();
