// The game screens as the shell and the simulation reach them; what the
// lower layers call of them is in base/screen_calls.h, included here.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/screen_calls.h"
#include "platform/plat_types.h"

struct HMUIWidget;
struct HMUIButton;
struct HMUIScrollBar;

extern bool objectScreenOpen;

// The rest of the pending tooltip (its text is pendingToolTipText): the
// widget once shown, and the time of the last mouse movement.
extern HMUIWidget *pendingToolTipWidget;
extern int64_t pendingToolTipSeconds;
extern int pendingToolTipMs;

// Set-up and the frame
void UiSetup(PlatHwnd window, const char *saveGameDir);
void ShutdownUi();
// The status text into the info panel, then the widget tree and the
// cursor; the ticker's step follows.
void UpdateStatusLine();
// The status text as the status line shows it.
void ComposeStatusLine(char *out, size_t size);
// The economy's internet flag as the status line reads it.
extern bool internetIsDown;
void ResetScreens();
void GetMousePosition(int *x, int *y);

// Screens reset by the shell after a load
void DestroyBuyItems();
void ResetPolicyScreen();
void ResetNetView();

// Navigation bar
void NavTabClicked(HMUIButton *tab, int argument);
// "game", "user", "zone", "asset", "component", "objectives", "office",
// "network"; any other name does nothing.
void NavOpenTab(const char *name, int argument);
void NavSelectTab(int widgetId);
int GetNavTabIndex();
void ResetNavButtons();
void SetPauseLook(bool paused);
void SetGameOverLook(bool on);
void UpdateSiteLabel();
void UpdateScenarioLabel();
void ShowSiteSwitch(bool show);
void CloseTabScreens();
void HideViewButtons();
void ShowViewButtons();
int NavCurrentTab();   // the id of the tab shown pressed

// Briefing, quit box, game panel
void OpenBriefing();
void CloseBriefing();
void LoadBriefingText();
// While the briefing is shown and its text is longer than its box, moves
// the text by lines (below 0 up); true when the briefing took the move.
// The keys Up, Down, PageUp, PageDown, Home and End and the mouse wheel
// scroll it, the parse-error list above all.
bool BriefingScrollLines(int lines);
bool BriefingScrollKey(uint32_t key);
bool IsQuitDialogUp();
void CloseQuitDialog();
void UpdateQuitText();
void OpenGamePanel();
void CloseGamePanel();
void ResetGamePanel();
void ShowGameOverText();
bool IsGamePanelShown();            // screen 8
bool GamePanelShowsPolicyList();
void TextScrollToPercent(HMUIScrollBar *bar, int32_t value, void *textBox);
void TextScrollUp(HMUIButton *arrow, void *scrollBar);
void TextScrollDown(HMUIButton *arrow, void *scrollBar);

// Event ticker
int TickerPost(const char *text, int id);
bool TickerMessageShown(int id);
// Shown, or still queued to enter the strip (a cancelled chunk is not).
bool TickerMessageWaiting(int id);
void TickerUpdate();
void ResetTicker();

// Load and save popup, objectives
void OpenFilePopup(bool load);
void OpenObjectives();
void CloseObjectives();

// The buy and staff screens
bool IsBuyScreenOpen();
bool IsStaffScreenOpen();
void CloseBuyScreen();
// Escape over a popup opened through ModalOpen: presses the close button
// of the popup that holds the focus (only when press).  false when no such
// popup is up.
bool ModalEscape(bool press);

// Info panel
void ReselectInfoPanel();
void NextInfoPanelPage();
void PrevInfoPanelPage();
int GetInfoPanelUser();        // user id shown, -1 none
bool GetCameraUserSel();
void ResetInfoPanel();
void ShowCancelButton();
void ShowBuyButton();
void InfoPanelCancelKey();
void GreyAttackLogButton();
void ResetAttackLogButton();
void SetInfoPanelStatusText(const char *text);
void OffsetComponentPanel(int dx, int dy);
void InfoPanelAddChild(HMUIWidget *widget);
void InfoPanelRemoveChild(HMUIWidget *widget);
bool InfoPanelHasPendingAction();
void InfoPanelCancelAction();
int InfoPanelUser();       // user shown in the info panel, -1 none
int InfoPanelComputer();
int InfoPanelDevice();
