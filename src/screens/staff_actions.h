// The hiring, firing and scrapping actions of the staff and component
// screens, also used by the replay.
#pragma once

// Hires the hire-pool candidate at that index.
void HireStaff(int candidate);
// Fires the staff member.
void FireStaffUser(int userId);
// Scraps a computer or a device (its resale value is income).
void ScrapComputer(int computerId);
void ScrapDevice(int deviceId);
