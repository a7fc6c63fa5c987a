// Screen entries the office's mouse and menus call, by the ids the world
// keeps: each records the call, then opens its screen on the record the id
// names. The network view's hint still only records.
#pragma once

void OpenZonePolicy(int zoneId);
void OpenComponentPolicy(int computerId);
void OpenSingleLevelLabelPopup(int computerId, int networkId);
void OpenMultilevelLabelPopup(int computerId, int networkId, const char *title);
// The hint of the network view's connect buttons.
void ShowNetworkViewHint(const char *text);
// The first argument of the last recorded call.
extern int lastScreenCallArgument;
