// The Java dialog calls the game makes (yes/no questions).
#pragma once

// Shows a yes/no question with the two button labels and returns at once.
void JavaShowYesNo(const char *question, const char *yesLabel, const char *noLabel);
// Waits for the answer of the question shown last; true for yes.
bool JavaGetYesNoResponse();
