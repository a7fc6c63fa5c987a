// The user tab: the workers and visitors, the selected user's description,
// goals and status, and the training buttons.
#pragma once

void OpenUserScreen(int argument);
// Opens the tab on that user (the office's double click).
void OpenUserScreenOn(int userId);
void CloseUserScreen();
// The user shown, -1 none.
int UserScreenShownUser();
