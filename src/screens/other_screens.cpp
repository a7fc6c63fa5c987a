// Least bodies of the screens that are not built out yet: their openers and
// closers record the call; the tab screens log their tab word as their
// openers will, so that the navigation bar can be followed in the log.
#include "screens/other_screens.h"

#include "base/call_record.h"
#include "screens/buy_screen.h"
#include "screens/screen_builders.h"
#include "screens/screen_services.h"
#include "screens/screens.h"

void OpenPolicyScreen(int zoneMode, int)
{
    RecordCall("OpenPolicyScreen");
    ScreenLogEvent(43, 0, zoneMode ? "zone" : "component");
}
void ClosePolicyScreen() {}
void OpenUserScreen(int)
{
    RecordCall("OpenUserScreen");
    ScreenLogEvent(43, 0, "user");
}
void CloseUserScreen() {}
void OpenAssetScreen(int)
{
    RecordCall("OpenAssetScreen");
    ScreenLogEvent(43, 0, "asset");
}
void CloseAssetScreen() {}
void OpenClearancesScreen(int) { RecordCall("OpenClearancesScreen"); }
void OpenBuyScreen() { RecordCall("OpenBuyScreen"); }
void OpenStaffScreen() { RecordCall("OpenStaffScreen"); }
void RefreshStaffList() { RecordCall("RefreshStaffList"); }
void PolicyForgetScenarioList() {}

void DestroyBuyItems() {}
void ResetPolicyScreen() {}
bool IsBuyScreenOpen() { return false; }
bool IsStaffScreenOpen() { return false; }
void CloseBuyScreen() { RecordCall("CloseBuyScreen"); }

void BuildStaffScreen(int) { RecordCall("BuildStaffScreen"); }
void BuildPolicyScreen() { RecordCall("BuildPolicyScreen"); }
void BuildBuySoftwarePopup() { RecordCall("BuildBuySoftwarePopup"); }
void BuildAclEditor() { RecordCall("BuildAclEditor"); }
void BuildUserScreen() { RecordCall("BuildUserScreen"); }
void BuildAssetScreen() { RecordCall("BuildAssetScreen"); }
void BuildClearancesScreen() { RecordCall("BuildClearancesScreen"); }
void BuildMultilevelLabelPopup() { RecordCall("BuildMultilevelLabelPopup"); }
void BuildSingleLevelLabelPopup() { RecordCall("BuildSingleLevelLabelPopup"); }
void BuildAuthServerPopup(int) { RecordCall("BuildAuthServerPopup"); }
