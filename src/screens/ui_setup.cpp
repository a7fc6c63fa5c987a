// Screen set-up: the toolkit, the catalogue and every screen in their
// fixed order, the cursors, the built-window registry, modal opening and
// closing, the sounds and log records of the screens, and the test of a
// screen set at rest.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/call_record.h"
#include "base/check.h"
#include "base/debug.h"
#include "engine/sound_effects.h"
#include "hmui/button.h"
#include "hmui/catalog.h"
#include "hmui/cursor.h"
#include "hmui/hmui.h"
#include "hmui/hui.h"
#include "hmui/image.h"
#include "hmui/textbox.h"
#include "hmui/ui_manager.h"
#include "hmui/widget.h"
#include "hmui/window.h"
#include "platform/plat_window.h"
#include "screens/buy_screen.h"
#include "screens/screen_builders.h"
#include "screens/screen_services.h"
#include "office/floor_scan.h"
#include "screens/screens.h"
#include "shell/command_line.h"
#include "base/event_log.h"
#include "base/fatal.h"
#include "base/game_flags.h"
#include "base/java_bridge.h"
#include "shell/shell_utils_hover.h"

// Builds the screens once and keeps a registry of their windows, through which the other functions
// find widgets, open and close popups and judge whether the screens are idle. UiSetup starts the
// toolkit, loads the catalogue and runs the builders; those that use ScreenBuild pass through
// ScreenBuildWindow, which checks the controls and records the window. ModalOpen and ModalClose
// work as a pair around currentScreen and the focus stack, with the caller holding the saved
// screen in between. ShutdownUi and ScreensForget empty the registry again.
int currentScreen = 1;
bool objectScreenOpen = false;
bool screensBuilt = false;
char pendingToolTipText[1024];
HMUIWidget *pendingToolTipWidget = nullptr;
int64_t pendingToolTipSeconds = 0;
int pendingToolTipMs = 0;

// ---- the built windows ----

enum { MAX_SCREEN_WINDOWS = 48 };
// An entry holds the pointers it was given and copies neither the name nor the pairs, so both must
// live as long as the entry is in use.
struct BuiltWindow {
    const char *layout;
    HMUIWindow *window;
    HMUIBuildPair *pairs;
    int count;
};
static BuiltWindow builtWindows[MAX_SCREEN_WINDOWS];
static int builtWindowCount = 0;

HMUIWindow *ScreenBuildWindow(const char *file, HMUIBuildPair *pairs, int count)
{
    HMUIWindow *window = new HMUIWindow(file, pairs, count);
    for (int i = 0; i < count; i++) {
        // Each pair must have its widget filled in once the window has been constructed; a control
        // that is absent from the layout stops the program here rather than failing later through
        // a null pointer.
        if (pairs[i].widget && *pairs[i].widget)
            continue;
        static char refusal[512];
        char reason[96];
        snprintf(reason, sizeof reason, "no control %d of type %d", pairs[i].id, pairs[i].type);
        snprintf(refusal, sizeof refusal, "HMUI: Bad hui file: [%s] (%s)\n", file, reason);
        debugPrint("%s", refusal);
        FatalError(refusal, "huibuild", 255);
    }
    uiAttachToRoot(window);
    // A new window starts hidden, and its builder or ModalOpen shows it when wanted, as
    // BuildTicker does at once.
    window->hide();
    if (builtWindowCount < MAX_SCREEN_WINDOWS)
        builtWindows[builtWindowCount++] = {file, window, pairs, count};
    return window;
}

int ScreenWindowCount() { return builtWindowCount; }

// An index out of range gives null and leaves the outputs untouched, so callers set them
// beforehand. Each output may be null when it is not wanted.
HMUIWindow *ScreenWindowAt(int index, const char **layout, HMUIBuildPair **pairs, int *count)
{
    if (index < 0 || index >= builtWindowCount)
        return nullptr;
    if (layout)
        *layout = builtWindows[index].layout;
    if (pairs)
        *pairs = builtWindows[index].pairs;
    if (count)
        *count = builtWindows[index].count;
    return builtWindows[index].window;
}

// "navbar" and "navbar.hui" both name the layout "navbar.hui".
static bool SameLayout(const char *built, const char *asked)
{
    size_t n = strlen(asked);
    if (strncmp(built, asked, n) != 0)
        return false;
    // The rest after the common start must be empty or exactly ".hui", so "nav" does not find
    // "navbar.hui".
    return built[n] == '\0' || strcmp(built + n, ".hui") == 0;
}

// A layout built more than once (the authentication popups) answers with
// the window shown, else the first built.
HMUIWidget *ScreenFindWidget(const char *layout, int id)
{
    HMUIWidget *first = nullptr;
    for (int i = 0; i < builtWindowCount; i++) {
        const BuiltWindow &b = builtWindows[i];
        if (!SameLayout(b.layout, layout))
            continue;
        for (int k = 0; k < b.count; k++)
            if (b.pairs[k].id == id && b.pairs[k].widget) {
                if (b.window && !b.window->isHidden())
                    return *b.pairs[k].widget;
                // A match in a hidden window is only remembered, since a later window of the same
                // layout may be the one on show.
                if (!first)
                    first = *b.pairs[k].widget;
            }
    }
    return first;
}

// The registry keeps pointers to these pairs after ScreenBuild returns, so they stand in static
// storage and not on the stack.
struct LayoutPairs {
    ScreenLayout *layout;
    HMUIBuildPair pairs[SCREEN_MAX_ROWS];
};
static LayoutPairs layoutPairs[MAX_SCREEN_WINDOWS];
static int layoutPairCount = 0;

HMUIWindow *ScreenBuild(ScreenLayout *layout)
{
    OV_CHECK(layout->count <= SCREEN_MAX_ROWS && layoutPairCount < MAX_SCREEN_WINDOWS, "layout->count <= SCREEN_MAX_ROWS",
             "UISCREEN\\uiscreen", 120);
    LayoutPairs &lp = layoutPairs[layoutPairCount++];
    lp.layout = layout;
    for (int i = 0; i < layout->count; i++) {
        // Cleared before the build, so that a control the layout lacks is still null when
        // ScreenBuildWindow checks it.
        layout->widgets[i] = nullptr;
        // The pair points at the layout's own widget slot, so the build fills layout->widgets
        // directly and in row order.
        lp.pairs[i] = {layout->rows[i].id, layout->rows[i].type, &layout->widgets[i]};
    }
    layout->window = ScreenBuildWindow(layout->file, lp.pairs, layout->count);
    return layout->window;
}

// Looks a control up by its id in the layout's rows. An id that is not among them is fatal, so
// callers need no null test for a wrong id.
HMUIWidget *ScreenWidget(ScreenLayout *layout, int id)
{
    for (int i = 0; i < layout->count; i++)
        if (layout->rows[i].id == id)
            return layout->widgets[i];
    char text[96];
    snprintf(text, sizeof text, "%s has no control %d", layout->file, id);
    FatalError(text, "UISCREEN\\uiscreen", 140);
}

// ---- modal popups ----

bool ModalOpen(HMUIWindow *window, int screen, int *saved)
{
    // A popup already on show is refused before *saved is written; otherwise the popup's own
    // screen would replace the one to go back to.
    if (!window || !window->isHidden())
        return false;
    if (saved)
        *saved = currentScreen;
    // A screen of 0 or less leaves currentScreen as it is, for popups that have no screen number
    // of their own.
    if (screen > 0)
        currentScreen = screen;
    ClearObjectTooltips();
    // the help of the widget under the pointer belongs to what the popup
    // now covers: no tip of it is shown over the popup
    pendingToolTipText[0] = '\0';
    pendingToolTipWidget = nullptr;
    uiRemoveAllToolTips();
    window->show();
    // The popup takes the toolkit's greatest depth, and then the modal mode and the focus, in that
    // order.
    window->setDepth(uiGetMaxDepth());
    uiSetFocusMode(HMUI_FOCUS_MODAL);
    uiPushFocus(window);
    ScreenTrace("modal open %d", window->id);
    return true;
}

// Undoes ModalOpen with the screen number it saved; a negative number leaves currentScreen alone.
// A window already hidden still has its focus taken off, but no close is traced.
void ModalClose(HMUIWindow *window, int saved)
{
    if (!window)
        return;
    // Read before hide, because the trace at the end needs to know whether the popup was up.
    bool wasShown = !window->isHidden();
    window->hide();
    // A tab screen saved when the popup opened may have gone while it was
    // up (Escape, a trigger, a loaded game): with the office tab pressed
    // the office is what shows, and it gets the keys and the clicks.
    bool tabScreen = (saved >= SCREEN_OFFICE && saved <= SCREEN_GAME_PANEL) || saved == SCREEN_OBJECTIVES;
    if (saved >= 0)
        currentScreen = tabScreen && NavCurrentTab() == 4 ? SCREEN_OFFICE : saved;
    uiPopFocusOf(window);
    // Popups can lie over one another, so normal focus comes back only when the focus stack is
    // empty; until then the one below stays modal.
    if (uiFocusDepth() == 0)
        uiSetFocusMode(HMUI_FOCUS_NORMAL);
    if (wasShown)
        ScreenTrace("modal close %d", window->id);
}

// The close button of each popup that opens through ModalOpen: Escape
// presses it on the popup that holds the focus, so the popup goes as its
// own button takes it (drawn, focus and the screen it covered together).
static const struct {
    const char *layout;
    int closeId;
} kPopupCloseButtons[] = {
    {"BuySoftware.hui", 146}, {"IT_ManageScreen.hui", 60},  {"AssignAssetScreen.hui", 500},
    {"MACBACKScreen.hui", 507}, {"AuthServerScreen.hui", 678}, {"MACMLScreen.hui", 444},
    {"SLMacScreen.hui", 512},   {"LePopBackHold.hui", 703},   {"ACLHolder.hui", 159},
    {"FileOPenPU.hui", 604},
};

// With press false it only answers whether Escape would close a popup; with true it also runs the
// close button's callback. It returns false when nothing visible has the focus or the focused
// window is not in the table.
bool ModalEscape(bool press)
{
    if (!screensBuilt)
        return false;
    HMUIWidget *top = uiGetFocusedWidget();
    if (!top || top->isHidden())
        return false;
    for (int i = 0; i < ScreenWindowCount(); i++) {
        const char *layout = "";
        HMUIBuildPair *pairs = nullptr;
        int count = 0;
        // The focused widget must be the registered window itself; a focused control inside a
        // window matches no entry.
        if (ScreenWindowAt(i, &layout, &pairs, &count) != top)
            continue;
        for (const auto &popup : kPopupCloseButtons) {
            if (strcmp(layout, popup.layout) != 0)
                continue;
            for (int k = 0; k < count; k++) {
                if (pairs[k].id != popup.closeId || !pairs[k].widget || !*pairs[k].widget)
                    continue;
                HMUIButton *close = (HMUIButton *)*pairs[k].widget;
                if (!press)
                    return true;
                ScreenTrace("escape %s", layout);
                // Running the button's own callback lets the popup do its usual closing work. The
                // callback may hide the window, so nothing of it is touched afterwards.
                if (close->clickCallback)
                    close->clickCallback(close, close->getUserData());
                return true;
            }
        }
        // The focused window was found but has no close button in the table, so the search ends
        // here.
        return false;
    }
    return false;
}

float ScreenThumbFraction(int visible, int total)
{
    // This test comes first, so an empty list gives a full thumb even with no visible rows, and
    // the division below cannot meet a zero total. With 5 of 20 rows visible the result is 0.25.
    if (total <= 0 || visible >= total)
        return 1.0f;
    if (visible <= 0)
        return 0.0f;
    return (float)visible / (float)total;
}

// ---- sounds and log records ----

void ScreenClink() { soundPlayEffect(_sfxClink, 200); }
void ScreenBwing() { soundPlayEffect(_sfxBwing, 10); }
void ScreenThump(int volume) { soundPlayEffect(_sfxThump, volume); }
void ScreenKaching() { soundPlayEffect(_sfxKaching, 255); }

void ScreenLogEvent(int type, int code, const char *text)
{
    LogEvent record;
    record.type = type;
    record.code = code;
    ClearLogEvent(&record);
    record.texts[0] = text;
    LogGameEvent(&record);
}

static FILE *traceFile = nullptr;
static bool traceOpened = false;

void ScreenTrace(const char *fmt, ...)
{
    // The environment is read at the first call only; if the variable is unset or the file cannot
    // be opened, later calls return at once.
    if (!traceOpened) {
        traceOpened = true;
        const char *path = getenv("OV_UI_TRACE");
        if (path && *path)
            traceFile = fopen(path, "w");
    }
    if (!traceFile)
        return;
    va_list args;
    va_start(args, fmt);
    vfprintf(traceFile, fmt, args);
    va_end(args);
    fputc('\n', traceFile);
    // Flushed line by line, so the trace reaches up to the last event even when the program ends
    // abruptly.
    fflush(traceFile);
}

// ---- cursors ----

struct UiCursorRow {
    const char *file;
    HMUIImage *image;
    int32_t hotX, hotY;
};
static UiCursorRow _uiCursors[3] = {
    {"pointer.tga", nullptr, 4, 3}, {"handcursor.tga", nullptr, 14, 2}, {"disabled.tga", nullptr, 14, 2}};

static void LoadCursors()
{
    static const char *checks[] = {"_uiCursors[0].cursorImage != NULL", "_uiCursors[1].cursorImage != NULL",
                                   "_uiCursors[2].cursorImage != NULL"};
    for (int i = 0; i < 3; i++) {
        _uiCursors[i].image = catalogGetImage(_uiCursors[i].file);
        // A missing picture is fatal and names its own row, so past this loop the three rows hold
        // an image.
        if (!_uiCursors[i].image)
            FatalError(checks[i], "UISCREEN\\uiscreen", 46);
    }
    UiSetCursor(0);
}

void UiSetCursor(int index)
{
    // Indexes outside 0 to 2 are ignored, and so is a call made before the toolkit has a cursor or
    // the row has its image.
    if (index < 0 || index > 2 || !uiManager.cursor || !_uiCursors[index].image)
        return;
    uiManager.cursor->setImage(_uiCursors[index].image, _uiCursors[index].hotX, _uiCursors[index].hotY);
    uiManager.cursor->clearTextEntry();
}

void GetMousePosition(int *x, int *y)
{
    PlatPoint p = {0, 0};
    // The toolkit's cursor is preferred and the platform's position is the fallback, so the call
    // also works before there is a cursor.
    if (uiManager.cursor)
        uiManager.cursor->getPosition(&p);
    else
        PlatGetMousePosition(&p.x, &p.y);
    *x = p.x;
    *y = p.y;
}

// ---- set-up and the shell's calls ----

void UiSetup(PlatHwnd window, const char *gameFolder)
{
    RecordCall("UiSetup");
    uiInit(window, HMUI_DISPLAY_1024X768);
    uiLoadCatalog("Icons.hui");
    if (uiEnabled) {
        // each builder may use the screens built before it
        screensBuilt = true;
        BuildNavBar();
        BuildInfoPanel();
        BuildTicker();
        BuildNetView();
        BuildGamePanel();
        BuildStaffScreen(0);
        BuildBuyScreen(true);
        BuildBriefing();
        BuildQuitBox();
        BuildPolicyScreen();
        BuildBuySoftwarePopup();
        BuildAclEditor();
        BuildUserScreen();
        BuildAssetScreen();
        BuildAssignAssetPopup();
        BuildClearancesScreen();
        BuildMultilevelLabelPopup();
        BuildSingleLevelLabelPopup();
        BuildFilePopup(gameFolder);
        BuildAuthUsersPopup();
        BuildAuthClientsPopup();
        BuildAuthServerPopup();
        BuildLocalUsersPopup();
        BuildAuthProfilePopup();
        BuildLinkEncryptorPopup();
        BuildObjectives();
    }
    // the office view's developer menus need both debug switches
    if (debugBreakEnabled && debugMenusEnabled)
        BuildDebugMenus();
    // The cursor pictures come from the catalogue, so this must follow uiLoadCatalog. It also runs
    // when uiEnabled is false and no screens were built.
    LoadCursors();
    // Comes last, so that the registry is already filled when script events look for widgets.
    UiHooksStart();
}

void ReloadUiResources()
{
    if (!uiIsActive())
        return;
    uiRestore();
    // The cursor images are held in this table, so they are restored one by one here, after
    // uiRestore; rows not loaded yet are skipped.
    for (UiCursorRow &row : _uiCursors)
        if (row.image)
            row.image->restore();
}

void ShutdownUi()
{
    RecordCall("ShutdownUi");
    if (!uiIsActive() || uiIsDisabled())
        return;
    // The closing dump reads the windows and widgets, so it must be written before the catalogue
    // and the toolkit are taken down.
    UiDumpWrite("end");
    catalogFree();
    uiShutdown();
    screensBuilt = false;
    // With the counts at zero the old entries can no longer be reached, and a later UiSetup fills
    // the tables from the start.
    builtWindowCount = 0;
    layoutPairCount = 0;
}

void ResetScreens()
{
    RecordCall("ResetScreens");
    if (!screensBuilt)
        return;
    // The flag is false here and true in UiSetup, which sets this call apart from the first build.
    BuildBuyScreen(false);
    ResetNetView();
    UpdateScenarioLabel();
    ResetGamePanel();
    LoadBriefingText();
    UpdateQuitText();
    ResetTicker();
}

// Checks the conditions in order and reports the first that fails; why may be null when only the
// answer matters, and it is emptied on success.
bool ScreensAtRest(char *why, int size)
{
    auto fail = [&](const char *text) {
        if (why && size > 0)
            snprintf(why, (size_t)size, "%s", text);
        return false;
    };
    if (currentScreen != SCREEN_OFFICE)
        return fail("currentScreen is not 2");
    if (modalDialogOpen)
        return fail("busy");
    if (uiFocusDepth() != 0)
        return fail("focus stack not empty");
    if (uiGetFocusMode() != HMUI_FOCUS_NORMAL)
        return fail("focus mode not 1");
    for (int i = 0; i < builtWindowCount; i++) {
        const BuiltWindow &b = builtWindows[i];
        // These three windows may be on show while the office is idle. The names are compared
        // whole, so they must match the file names the windows were built with.
        bool allowed = strcmp(b.layout, "navbar.hui") == 0 || strcmp(b.layout, "InfoPanel.hui") == 0 ||
                       strcmp(b.layout, "EventTicker.hui") == 0;
        if (!allowed && !b.window->isHidden()) {
            static char text[128];
            snprintf(text, sizeof text, "%s is shown", b.layout);
            return fail(text);
        }
    }
    if (why && size > 0)
        why[0] = '\0';
    return true;
}

// Drops the records just as the end of ShutdownUi does, but frees nothing, writes no dump and
// leaves the toolkit alone.
void ScreensForget()
{
    screensBuilt = false;
    builtWindowCount = 0;
    layoutPairCount = 0;
}
