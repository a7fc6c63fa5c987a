// The game screens as the shell, the model and the simulation reach them.
#pragma once
#include <cstdint>

#include "platform/plat_types.h"

struct HMUIWidget;

// 1 modal message or briefing, 2 office view, 3 network view, ... up to 24.
extern int currentScreen;
extern bool objectScreenOpen;

// The pending tooltip: text (empty = none), the widget once shown, and
// the time of the last mouse movement.
extern char pendingToolTipText[1024];
extern HMUIWidget *pendingToolTipWidget;
extern int64_t pendingToolTipSeconds;
extern int pendingToolTipMs;

void UiSetup(PlatHwnd window, const char *saveGameDir);
void ShutdownUi();
// The status line and the widget tree, drawn once a frame.
void UpdateStatusLine();
void ResetScreens();
void DestroyBuyItems();
void ResetPolicyScreen();
void ResetNetView();
void ResetNavButtons();
void ResetInfoPanel();
void OpenBriefing();
void CloseBriefing();
bool IsQuitDialogUp();
void CloseQuitDialog();
bool IsGamePanelShown();            // screen 8
bool GamePanelShowsPolicyList();
void ShowSiteSwitch(bool show);
void UpdateSiteLabel();
void NavSelectTab(int widgetId);
int GetNavTabIndex();
bool IsBuyScreenOpen();
bool IsStaffScreenOpen();
void CloseBuyScreen();
void SetGameOverLook(bool on);
void SetPauseLook(bool paused);
void GetMousePosition(int *x, int *y);
void InfoPanelSelect(int mode, int object);
void RefreshInfoPanel();
void NextInfoPanelPage();
void PrevInfoPanelPage();
bool InfoPanelHasPendingAction();
void InfoPanelCancelAction();
int InfoPanelUser();       // user shown in the info panel, -1 none
int InfoPanelComputer();
int InfoPanelDevice();
int TickerPostText(const char *text);
void TickerCancel(int id, bool now);
