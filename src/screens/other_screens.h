// The screens the navigation bar, the game panel and the info panel open
// that are not built out yet (their windows are, from their layouts).
#pragma once

void OpenPolicyScreen(int zoneMode, int argument);   // 1 zone, 0 component
void ClosePolicyScreen();
void OpenUserScreen(int argument);
void CloseUserScreen();
void OpenAssetScreen(int argument);
void CloseAssetScreen();
void OpenNetView(int component);
void HideNetView();
bool IsNetViewOpen();
void ShowNetList();
void ShowNetDiagram();
void OpenClearancesScreen(int clearances);
void OpenBuyScreen();
void OpenStaffScreen();
// The IT staff screen's list again (after a fire).
void RefreshStaffList();
// The policy screen's per-scenario list is gone (after a load).
void PolicyForgetScenarioList();
// The access control list editor (acl_editor.h) opened on an asset.
#include "screens/acl_editor.h"
