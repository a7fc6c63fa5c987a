// The IT alert box of compromises and thefts.
#pragma once

// Shows the text in the IT alert (when the alert may be shown).
void ShowITAlert(const char *text);
