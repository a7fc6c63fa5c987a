// The clearances and groups screen: the labels or the groups of the
// scenario, their details and the background checks bought for them.
#pragma once
#include <string>
#include <vector>

void OpenClearancesScreen(int clearances);
// false when no clearance (group) has the name; "Public" is no group here.
bool OpenClearanceInfo(const char *name);
bool OpenGroupInfo(const char *name);
// Set while the screen was opened on clearances (the ACL help reads it).
bool ClearancesScreenOnClearances();

// The four level prices for a current level of n holders: the price of
// raising to each level (0 for the current one and the ones below).
void BackgroundCheckPrices(int currentLevel, int holders, int prices[4]);
