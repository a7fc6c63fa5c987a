// What every game screen shares: the screen values (of the screens' calls),
// the built flag, the window builder that refuses an unbound control, modal
// opening and closing, the list thumb, the sounds and the event-log records
// of the screens, and the trace of their callbacks (OV_UI_TRACE).
#pragma once
#include <cstdint>

#include "base/screen_calls.h"

struct HMUIWidget;
struct HMUIWindow;
struct HMUIButton;
struct HMUIBuildPair;
struct HMUIEvent;

// Set once every screen is built (never with the user interface off): the
// screens' entry points do nothing before.
extern bool screensBuilt;

// Builds a window from its layout with the binding table, attaches it to
// the root and hides it.  A control of the table that the layout does not
// give is fatal ("HMUI: Bad hui file: [%s] (%s)\n").
HMUIWindow *ScreenBuildWindow(const char *file, HMUIBuildPair *pairs, int count);
// Every built window with the name of its layout (the dump, the script's
// "layout:id" names).
int ScreenWindowCount();
HMUIWindow *ScreenWindowAt(int index, const char **layout, HMUIBuildPair **pairs, int *count);
// The widget of layout:id, null when there is none; of the shown window
// where a layout was built more than once.
HMUIWidget *ScreenFindWidget(const char *layout, int id);

// A modal popup: saves currentScreen into *saved, sets screen (0 keeps
// it), drops the office hover tips, shows the window on top, focus mode 4
// and pushes it.  false (nothing done) when the window is up already.
bool ModalOpen(HMUIWindow *window, int screen, int *saved);
// Hides the window, puts the saved screen back (-1: leave it), focus mode
// 1 and pops the focus stack.
void ModalClose(HMUIWindow *window, int saved);

// The thumb of a list or text that shows visible of total lines: 1 when
// everything fits (an empty list too).
float ScreenThumbFraction(int visible, int total);

// Sounds of the screens.
void ScreenClink();            // a refused action, volume 200
void ScreenBwing();            // a tab or category change, volume 10
void ScreenThump(int volume);  // an accepted change
void ScreenKaching();          // money, volume 255

// One event-log record of type and code with one text (may be null).
void ScreenLogEvent(int type, int code, const char *text);

// A line in the callback trace (OV_UI_TRACE); nothing when it is not set.
void ScreenTrace(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// The shared help-text handler of every widget with a help text (the
// user data).
uint8_t TooltipCallback(HMUIWidget *widget, HMUIEvent *event, void *helpText);
// Gives a widget a help text shown through TooltipCallback.
void ScreenSetHelp(HMUIWidget *widget, const char *helpText);

// The cursor rows: 0 pointer, 1 hand, 2 disabled.
void UiSetCursor(int index);
void ReloadUiResources();

// The state every screen test returns to: the office (screen 2), no busy
// flag, an empty focus stack in mode 1 and only the navigation bar, the
// info panel and the ticker shown.  false with the reason.
bool ScreensAtRest(char *why, int size);

// The hooks of the headless runs (ui_hooks.cpp): the dump of every widget
// (OV_UI_DUMP), and the script's widget events once a frame.
void UiHooksStart();
void UiHooksFrame();
void UiDumpWrite(const char *tag);

// A screen's binding table: the rows {id, control type} of its layout and
// the widgets they received.  Screens keep one each and reach their
// controls by id.
enum { SCREEN_MAX_ROWS = 136 };
struct ScreenRow {
    int32_t id;
    int32_t type;
};
struct ScreenLayout {
    const char *file;
    const ScreenRow *rows;
    int count;
    HMUIWindow *window;
    HMUIWidget *widgets[SCREEN_MAX_ROWS];
};
// Builds the layout's window (ScreenBuildWindow) from its rows.
HMUIWindow *ScreenBuild(ScreenLayout *layout);
// The control of the row with that id; fatal for an id the table lacks.
HMUIWidget *ScreenWidget(ScreenLayout *layout, int id);

// Opens a tab whatever tab is shown (the quit box's OK at the game's end).
void NavForceOpenTab(int tabId);

// The info panel's part of a fire and of a scrap.
void InfoPanelAfterFire(int userId);
// After a scrap: the attack-log button when due, and the component
// forgotten (computer: true, device: false).
void InfoPanelAfterScrap(bool computer);

// The lists' shared scroll handlers: the bar carries its list, the arrows
// carry the bar.
struct HMUIScrollBar;
void ListScrollMoved(HMUIScrollBar *bar, int32_t value, void *list);
void ListScrollUp(HMUIButton *arrow, void *scrollBar);
void ListScrollDown(HMUIButton *arrow, void *scrollBar);

// Forgets every built screen without freeing (the toolkit's pool went):
// tests that build screens on a toolkit of their own.
void ScreensForget();
