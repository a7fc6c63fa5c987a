// The IT alert box of compromises and thefts.
#pragma once

// Shows "IT Alert:" and the text in a box that pauses the game (when the
// alert may be shown); the caller's text is left as it is.
void ShowITAlert(const char *text);
// An alert is open.
bool ITAlertIsShown();
