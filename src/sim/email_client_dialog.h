// The e-mail client dialog of a user's e-mail client profile on a component.
#pragma once

struct PKIApp;

// The named user's profile (an unknown name is fatal; an empty one means
// the component's first local worker) on the component.
void ShowEmailClientDialog(int componentId, const char *userName);
// The e-mail event of the profile's settings, with one more event per
// further root and goal.
void EmailEventLog(const PKIApp *profile, int componentId);
