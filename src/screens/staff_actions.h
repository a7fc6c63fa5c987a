// The hiring, firing and scrapping actions of the staff screen and the info
// panel, on the model: the screens' buttons and the replay of a recorded
// game call them.
#pragma once

// Hires the hire-pool candidate at that index: a new guard or IT support
// user at the candidate's workspace; false when the index names nobody, the
// workspace is missing or the up-front cost of a guard was refused.
bool HireStaff(int candidate);
// Fires a guard or IT support user; anybody else gets the refusal.
void FireStaffUser(int userId);
// Scraps a computer or a device for its resale value: 0 when refused, 1
// when scrapped or when the player said no.  The question is skipped while
// the dialogs close by themselves (a replay).
int ScrapComputer(int computerId);
int ScrapDevice(int deviceId);
