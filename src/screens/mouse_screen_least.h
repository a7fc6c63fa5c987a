// Screen entries the office's mouse and menus call, until their screens
// land: each records the call.
#pragma once

void OpenZonePolicy(int zoneId);
void OpenComponentPolicy(int computerId);
void OpenSingleLevelLabelPopup(int computerId, int networkId);
void OpenMultilevelLabelPopup(int computerId, int networkId, const char *title);
// The hint of the network view's connect buttons.
void ShowNetworkViewHint(const char *text);
// The first argument of the last recorded call.
extern int lastScreenCallArgument;
