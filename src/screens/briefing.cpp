// The briefing (or the parse-error list), the quit box with the end text,
// and the game tab's panel with the long briefing and its buttons; the
// text-scrolling callbacks the panels share.
#include <cstdio>
#include <cstring>
#include <string>

#include "base/call_record.h"

#include "hmui/button.h"
#include "hmui/hmui.h"
#include "hmui/scrollbar.h"
#include "hmui/textbox.h"
#include "hmui/ui_manager.h"
#include "hmui/window.h"
#include "platform/plat_file.h"
#include "scenario/parse_errors.h"
#include "scenario/scenario_state.h"
#include "screens/other_screens.h"
#include "screens/quit_box.h"
#include "screens/screen_builders.h"
#include "screens/screen_services.h"
#include "screens/screens.h"
#include "base/event_log.h"
#include "base/game_flags.h"
#include "shell/game_main.h"
#include "shell/game_window.h"
#include "shell/paths.h"
#include "sim/economy.h"

// Three HMUI windows are built from static layouts, and their widgets are reached by id through
// ScreenWidget, so each build function has to run before its window is filled or opened. Text
// flows from ScenarioInfo into the text boxes, and _quitText is a shared buffer that feeds both
// the quit box and the game over text. The briefing and the quit box go through ModalOpen and
// ModalClose, while the game panel is simply shown and hidden. The public functions that load,
// open, close or refill a window do nothing until screensBuilt is set.
char _quitText[QUIT_BOX_TEXT_SIZE] = "Press OK to exit Ostravelle -- or press the Esc key to continue.";
// Set by ShowQuitDialog and cleared by HideQuitBox and BuildQuitBox. It keeps a second
// ShowQuitDialog from opening the box twice and a stray CloseQuitDialog from switching tabs.
static bool quitBoxOpen = false;

// Each pair is a widget id and a kind. The kind has to agree with the casts below: 1 is used as a
// button, 2 as a text box, 4 as a scroll bar. The count in the layout must match the number of
// rows.
static const ScreenRow kBriefRows[] = {{64, 0}, {65, 0}, {67, 2}, {66, 1}};
static ScreenLayout brief = {"Brief_Screen.hui", kBriefRows, 4, nullptr, {}};
static const ScreenRow kQuitRows[] = {{69, 0}, {70, 0}, {72, 2}, {71, 1}};
static ScreenLayout quitBox = {"Debrief_Screen.hui", kQuitRows, 4, nullptr, {}};
static const ScreenRow kPanelRows[] = {{573, 0}, {15, 0},  {574, 0}, {579, 2}, {580, 4}, {581, 1},
                                       {582, 1}, {18, 1},  {16, 1},  {17, 1},  {506, 1}, {537, 1}};
static ScreenLayout panel = {"gameview.hui", kPanelRows, 12, nullptr, {}};

static int briefSaved = -1, quitSaved = -1;

// ---- text scrolling ----

static void SetThumb(HMUIScrollBar *bar, HMUITextBox *box)
{
    int lines = box->getLineCount();
    // A text that fits gets a full-length thumb, so the fraction is only worked out when some
    // lines are hidden.
    bar->setThumbFraction(box->overflows() ? ScreenThumbFraction(box->getVisibleLines(), lines) : 1.0f);
}

void TextScrollToPercent(HMUIScrollBar *, int32_t value, void *textBox)
{
    if (textBox)
        ((HMUITextBox *)textBox)->scrollToPercent(value);
}

// Finds the text box through the scroll bar's user data, which must therefore be an HMUITextBox.
// The box moves first and the bar then follows it.
static void ScrollText(void *scrollBar, bool up)
{
    HMUIScrollBar *bar = (HMUIScrollBar *)scrollBar;
    if (!bar)
        return;
    HMUITextBox *box = (HMUITextBox *)bar->getUserData();
    if (!box || !box->overflows())
        return;
    if (up)
        box->scrollUp();
    else
        box->scrollDown();
    int hidden = box->getLineCount() - box->getVisibleLines();
    // The percentage is taken over the hidden lines, not over all of them: 50 lines with 20
    // visible leave 30 as the divisor. The test on hidden avoids a division by zero.
    int value = hidden > 0 ? box->getFirstLine() * 100 / hidden + 1 : 0;
    bar->setValue(value, 1);
}

void TextScrollUp(HMUIButton *, void *scrollBar) { ScrollText(scrollBar, true); }
void TextScrollDown(HMUIButton *, void *scrollBar) { ScrollText(scrollBar, false); }

// ---- briefing ----

void LoadBriefingText()
{
    if (!screensBuilt)
        return;
    HMUITextBox *box = (HMUITextBox *)ScreenWidget(&brief, 67);
    // Parse errors take precedence: while there are any, the box shows the error file and the
    // short briefing is not loaded.
    if (parseErrorCount > 0) {
        char path[1024];
        if (GetOutputDir()[0])
            PathJoin(path, sizeof path, GetOutputDir(), "ParseErrors.txt");
        else
            snprintf(path, sizeof path, "ParseErrors.txt");
        box->setColour(0xFFFF0000);
        FILE *f = PlatFileOpen(path, "rb");
        if (!f) {
            box->setText("Parse Errors detected but no ParseErrors.txt found\n");
            return;
        }
        std::string text;
        char buffer[4096];
        size_t n;
        // The file is read in blocks of 4096 bytes and appended by count, so its length is not
        // limited by the buffer.
        while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
            text.append(buffer, n);
        fclose(f);
        box->setText(text.c_str());
        return;
    }
    // The box keeps its colour between loads, so the error colour has to be replaced once a
    // scenario parses without errors.
    box->setColour(HMUITextBox::getDefaultEditColour());
    box->setText(ScenarioInfo.shortBriefing);
}

// Positive counts scroll down and negative ones up, one line at a time, stopping at either end:
// asking for 10 with 3 lines left moves 3. Returns true even when the text is already at the end,
// and false only if the briefing is hidden or its text fits.
bool BriefingScrollLines(int lines)
{
    if (!screensBuilt || brief.window->isHidden())
        return false;
    HMUITextBox *box = (HMUITextBox *)ScreenWidget(&brief, 67);
    if (!box || !box->overflows())
        return false;
    for (; lines > 0 && box->getFirstLine() + box->getVisibleLines() < box->getLineCount(); lines--)
        box->scrollDown();
    for (; lines < 0 && box->getFirstLine() > 0; lines++)
        box->scrollUp();
    return true;
}

bool BriefingScrollKey(uint32_t key)
{
    if (!screensBuilt || brief.window->isHidden())
        return false;
    HMUITextBox *box = (HMUITextBox *)ScreenWidget(&brief, 67);
    // A page is one line less than the visible height, so one line carries over: 20 visible lines
    // move by 19. The minimum of 1 keeps a tiny box scrolling.
    int page = box ? box->getVisibleLines() - 1 : 1;
    if (page < 1)
        page = 1;
    // The whole line count is more than is ever needed to reach either end; BriefingScrollLines
    // stops at the edge.
    int all = box ? box->getLineCount() : 0;
    switch (key) {
    case VK_DOWN: return BriefingScrollLines(1);
    case VK_UP: return BriefingScrollLines(-1);
    case VK_NEXT: return BriefingScrollLines(page);
    case VK_PRIOR: return BriefingScrollLines(-page);
    case VK_END: return BriefingScrollLines(all);
    case VK_HOME: return BriefingScrollLines(-all);
    default: return false;
    }
}

void OpenBriefing()
{
    RecordCall("OpenBriefing");
    if (!screensBuilt)
        return;
    ModalOpen(brief.window, SCREEN_MESSAGE, &briefSaved);
}

void CloseBriefing()
{
    RecordCall("CloseBriefing");
    // A second close stops here, so ModalClose does not run for a briefing that is already hidden.
    if (!screensBuilt || brief.window->isHidden())
        return;
    ModalClose(brief.window, SCREEN_OFFICE);
}

static void BriefingOk(HMUIButton *, void *)
{
    ScreenTrace("briefing ok");
    CloseBriefing();
    uiRemoveAllToolTips();
}

void BuildBriefing()
{
    HMUIWindow *window = ScreenBuild(&brief);
    HMUITextBox *box = (HMUITextBox *)ScreenWidget(&brief, 67);
    box->setAlignment(2);
    box->setColour(0xFFFFFFFF);
    LoadBriefingText();
    ((HMUIButton *)ScreenWidget(&brief, 66))->setClickCallback(BriefingOk);
    window->setDepth(3);
    window->setDefaultButton(ScreenWidget(&brief, 66));
}

// ---- quit box ----

bool IsQuitDialogUp() { return quitBoxOpen; }

void UpdateQuitText()
{
    if (!screensBuilt)
        return;
    HMUITextBox *box = (HMUITextBox *)ScreenWidget(&quitBox, 72);
    // Both the word EmptyCode and an empty string mean that the scenario has no end text of its
    // own. The buffer then stays as it is and is shown unchanged.
    if (strcmp(ScenarioInfo.quitText, "EmptyCode") == 0 || !ScenarioInfo.quitText[0]) {
        box->setText(_quitText);
        return;
    }
    // The text is copied into the shared buffer, cut to its size, because ShowQuitDialog and
    // ShowGameOverText read it from there later.
    snprintf(_quitText, sizeof _quitText, "%s", ScenarioInfo.quitText);
    box->setText(_quitText);
}

void ShowQuitDialog()
{
    RecordCall("ShowQuitDialog");
    if (!screensBuilt || quitBoxOpen)
        return;
    // Tab screens, view buttons and the log are cleared away and the pause flag is set before the
    // box takes the focus.
    CloseTabScreens();
    HideViewButtons();
    CloseAuxLog();
    GameSetPausedFlag();
    ((HMUITextBox *)ScreenWidget(&quitBox, 72))->setText(_quitText);
    ModalOpen(quitBox.window, SCREEN_MESSAGE, &quitSaved);
    quitBoxOpen = true;
}

// Closes the box without choosing what comes next. CloseQuitDialog goes on to a tab, and QuitOk to
// the game panel or to the exit.
static void HideQuitBox()
{
    ModalClose(quitBox.window, -1);
    quitBoxOpen = false;
}

void CloseQuitDialog()
{
    RecordCall("CloseQuitDialog");
    if (!screensBuilt || !quitBoxOpen)
        return;
    HideQuitBox();
    NavSelectTab(4);
}

static void QuitOk(HMUIButton *, void *)
{
    ScreenTrace("quit ok");
    HideQuitBox();
    // After a lost or finished game, OK leads back to the game panel instead of ending the
    // program; leaving from there is done with panel button 18.
    if (gameOver) {
        currentScreen = SCREEN_GAME_PANEL;
        NavForceOpenTab(8);
        RefreshInfoPanel();
        SetPauseLook(true);
        return;
    }
    // The event is logged before the quit is requested.
    LogQuitEvent();
    RequestQuit();
}

void BuildQuitBox()
{
    HMUIWindow *window = ScreenBuild(&quitBox);
    HMUITextBox *box = (HMUITextBox *)ScreenWidget(&quitBox, 72);
    box->setAlignment(2);
    box->setColour(0xFFFFFFFF);
    UpdateQuitText();
    ((HMUIButton *)ScreenWidget(&quitBox, 71))->setClickCallback(QuitOk);
    window->setDepth(15);
    window->setDefaultButton(ScreenWidget(&quitBox, 71));
    quitBoxOpen = false;
}

// ---- game panel ----

// The game panel with nothing over it: a popup opened from the panel (the
// file popup) keeps the screen value, and the keys typed there are not the
// panel's restart and back keys.
bool IsGamePanelShown() { return currentScreen == SCREEN_GAME_PANEL && uiFocusDepth() == 0; }
// The panel's policy list: the clearances or groups opened over the shown
// game panel.
bool GamePanelShowsPolicyList()
{
    return screensBuilt && panel.window && !panel.window->isHidden() && currentScreen == SCREEN_CLEARANCES;
}

void OpenGamePanel()
{
    if (!screensBuilt)
        return;
    ScreenLogEvent(43, 0, "game");
    panel.window->show();
    panel.window->clearOffset();
}

void CloseGamePanel()
{
    if (screensBuilt)
        panel.window->hide();
}

static void SetPanelText(const char *text)
{
    HMUITextBox *box = (HMUITextBox *)ScreenWidget(&panel, 579);
    box->setText(text);
    // The thumb depends on the line counts of the new text, so it is set after setText.
    SetThumb((HMUIScrollBar *)ScreenWidget(&panel, 580), box);
}

void ResetGamePanel()
{
    if (!screensBuilt)
        return;
    char text[BRIEFING_SIZE];
    snprintf(text, sizeof text, "%s", ScenarioInfo.briefing);
    SetPanelText(text);
}

// Replaces the long briefing in the panel until ResetGamePanel puts it back. The scenario's end
// text follows the key hints.
void ShowGameOverText()
{
    if (!screensBuilt)
        return;
    std::string text = "GAME OVER.  Press \"r\" to restart, or \"b\" to return to beginning of the latest phase.\n\n";
    text += _quitText;
    SetPanelText(text.c_str());
}

static void PanelButton(HMUIButton *button, void *)
{
    ScreenTrace("game panel %d", button->id);
    switch (button->id) {
    case 18:
        // With the game over there is nothing to confirm, so the button quits at once rather than
        // opening the quit box.
        if (gameOver) {
            RequestQuit();
            return;
        }
        ShowQuitDialog();
        ScreenThump(128);
        break;
    case 16: OpenFilePopup(true); break;
    case 17:
        ScreenThump(128);
        OpenFilePopup(false);
        break;
    case 506:
        OpenClearancesScreen(1);
        ScreenThump(128);
        break;
    case 537:
        OpenClearancesScreen(0);
        ScreenThump(128);
        break;
    default: break;
    }
}

void BuildGamePanel()
{
    HMUIWindow *window = ScreenBuild(&panel);
    window->setDraggable(1);
    for (int id : {18, 16, 17, 506, 537})
        ((HMUIButton *)ScreenWidget(&panel, id))->setClickCallback(PanelButton);
    HMUITextBox *box = (HMUITextBox *)ScreenWidget(&panel, 579);
    box->setAlignment(2);
    box->setColour(0xFF01263A);
    HMUIScrollBar *bar = (HMUIScrollBar *)ScreenWidget(&panel, 580);
    // ScrollText depends on this chain: the arrow buttons carry the bar and the bar carries the
    // box. A missing link makes the arrows do nothing.
    bar->setUserData(box);
    bar->setMovedCallback(TextScrollToPercent);
    HMUIButton *up = (HMUIButton *)ScreenWidget(&panel, 581);
    HMUIButton *down = (HMUIButton *)ScreenWidget(&panel, 582);
    up->setUserData(bar);
    down->setUserData(bar);
    up->setClickCallback(TextScrollUp);
    down->setClickCallback(TextScrollDown);
    // Runs last because it fills the text box and sizes the thumb of the bar set up above.
    ResetGamePanel();
}
