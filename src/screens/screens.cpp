// Least body until the game screens land: the shared state is real, the
// screens themselves show nothing; the toolkit runs, with the catalogue,
// so that the game's own dialog boxes and tool tips show and answer.
#include "screens/screens.h"

#include "base/call_record.h"
#include "hmui/catalog.h"
#include "hmui/ui_manager.h"
#include "platform/plat_window.h"

// Holds the screen state shared with the shell and the simulation, and answers their screen calls
// with as little as they need. UiSetup starts the toolkit and loads the catalogue,
// UpdateStatusLine draws a frame, and ShutdownUi takes both down again. The briefing calls move
// currentScreen between 1 and 2, and IsGamePanelShown reads the same variable. Most other calls
// leave a record at most and hand back a fixed answer.
int currentScreen = 1;
bool objectScreenOpen = false;
char pendingToolTipText[1024];
HMUIWidget *pendingToolTipWidget = nullptr;
int64_t pendingToolTipSeconds = 0;
int pendingToolTipMs = 0;
static bool quitDialogUp = false;

void UiSetup(PlatHwnd window, const char *)
{
    RecordCall("UiSetup");
    uiInit(window, HMUI_DISPLAY_1024X768);
    uiLoadCatalog("Icons.hui");
}

void UpdateStatusLine() { uiDraw(); }

void ShutdownUi()
{
    RecordCall("ShutdownUi");
    // The call is recorded either way, but nothing is freed unless the toolkit is active and not
    // disabled.
    if (!uiIsActive() || uiIsDisabled())
        return;
    // Reverse order of UiSetup: the catalogue goes while the toolkit is still up.
    catalogFree();
    uiShutdown();
}
void ResetScreens() { RecordCall("ResetScreens"); }
void DestroyBuyItems() {}
void ResetPolicyScreen() {}
void ResetNetView() {}
void ResetNavButtons() {}
void ResetInfoPanel() {}
void OpenBriefing() { RecordCall("OpenBriefing"); currentScreen = 1; }
void CloseBriefing() { RecordCall("CloseBriefing"); currentScreen = 2; }
bool IsQuitDialogUp() { return quitDialogUp; }
void CloseQuitDialog() { RecordCall("CloseQuitDialog"); quitDialogUp = false; }
// The briefing calls store only 1 or 2, so this turns true only when other code puts 8 into
// currentScreen.
bool IsGamePanelShown() { return currentScreen == 8; }
bool GamePanelShowsPolicyList() { return false; }
void ShowSiteSwitch(bool) {}
void UpdateSiteLabel() {}
void NavSelectTab(int) {}
int GetNavTabIndex() { return 6; }
bool IsBuyScreenOpen() { return false; }
bool IsStaffScreenOpen() { return false; }
void CloseBuyScreen() { RecordCall("CloseBuyScreen"); }
void SetGameOverLook(bool) {}
void SetPauseLook(bool) {}
void GetMousePosition(int *x, int *y) { PlatGetMousePosition(x, y); }
void InfoPanelSelect(int, int) { RecordCall("InfoPanelSelect"); }
void RefreshInfoPanel() {}
void NextInfoPanelPage() { RecordCall("NextInfoPanelPage"); }
void PrevInfoPanelPage() { RecordCall("PrevInfoPanelPage"); }
bool InfoPanelHasPendingAction() { return false; }
void InfoPanelCancelAction() {}
int InfoPanelUser() { return -1; }
int InfoPanelComputer() { return -1; }
int InfoPanelDevice() { return -1; }
int TickerPostText(const char *) { RecordCall("TickerPostText"); return -1; }
void TickerCancel(int, bool) {}
