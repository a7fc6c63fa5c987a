// The buy software popup: a modal list of the software one computer may
// run and does not have (Buy), or of what it has (Remove).
#include "screens/buy_software.h"

#include <cstdio>
#include <cstring>

#include "base/debug.h"
#include "base/idset.h"
#include "engine/sound_effects.h"
#include "hmui/button.h"
#include "hmui/hmui.h"
#include "hmui/listbox.h"
#include "hmui/scrollbar.h"
#include "hmui/textbox.h"
#include "hmui/window.h"
#include "model/computer.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/os.h"
#include "model/software.h"
#include "model/ssl_service_types.h"
#include "screens/screen_builders.h"
#include "screens/screen_services.h"
#include "screens/screens.h"
#include "base/event_log.h"
#include "base/java_bridge.h"
#include "sim/economy.h"

// Lists the software that one computer can be given or can lose, and carries out the purchase or
// removal. OpenBuySoftware records the computer, sets the tab and fills the list through
// BuySoftwareOffered before it opens the window. The list holds only names, so a clicked row is
// looked up again by name, and the resulting catalogue id in selectedSoftware is what the Buy and
// Remove buttons act on. Both actions change the model, log an event and fill the list again. The
// state is in file statics, so the popup serves one computer at a time, and BuildBuySoftwarePopup
// has to run before it can open.
static const ScreenRow kRows[] = {{136, 0}, {137, 0}, {139, 0}, {138, 0}, {200, 0}, {140, 0}, {141, 0},
                                  {142, 2}, {143, 2}, {144, 2}, {147, 3}, {166, 4}, {167, 1}, {168, 1},
                                  {145, 1}, {644, 1}, {146, 1}, {642, 1}, {643, 1}};
// The 19 is the number of rows in kRows and has to change with the table.
static ScreenLayout popup = {"BuySoftware.hui", kRows, 19, nullptr, {}};

// MALWARE_TYPES is an exclusive bound in Offerable: type 33 passes, type 34 does not.
enum { MODE_BUY = 0, MODE_REMOVE = 1, MALWARE_TYPES = 34 };
// Outlives the popup: OpenBuySoftware hands it back to ShowMode, so the popup opens again on the
// tab used last.
static int mode = MODE_BUY;
static int computerShown = -1;
// A catalogue id, not a row number; -1 makes the Buy and Remove buttons only clink.
static int selectedSoftware = -1;
static int selectedRow = -1;
// Written by ModalOpen and given back to ModalClose, so it must not change while the popup is up.
static int savedScreen = -1;

// These casts are unchecked: an id passed here must belong to a widget of the matching kind in
// kRows.
static HMUIListBox *List() { return (HMUIListBox *)ScreenWidget(&popup, 147); }
static HMUITextBox *T(int id) { return (HMUITextBox *)ScreenWidget(&popup, id); }
static HMUIButton *B(int id) { return (HMUIButton *)ScreenWidget(&popup, id); }

// Applies to both lists. A negative cost keeps a row out of them, while a cost of 0 passes and is
// shown as free. A null row gives false, so callers can pass a lookup result straight in.
static bool Offerable(const SoftwareRow *row)
{
    return row && row->SoftwareType < MALWARE_TYPES && row->Cost >= 0 && !SoftwareTypeIsSecure(row->SoftwareType);
}

// An unknown or no longer existing computer gives an empty list. Buy walks the whole catalogue in
// id order; Remove walks only the computer's own set and does not ask the operating system.
std::vector<std::string> BuySoftwareOffered(int computerId, bool remove)
{
    std::vector<std::string> names;
    Computer *computer = computerId >= 0 ? ComputerGetById(computerId) : nullptr;
    if (!computer || !computer->exists)
        return names;
    if (!remove) {
        // The range check comes before the lookup; with no valid system os stays null and the loop
        // below offers nothing.
        OSRow *os = computer->osId >= 0 && computer->osId < OSCount() ? OSGetById(computer->osId) : nullptr;
        // every row of the catalogue in use, the scenario's products first
        for (int id = 0; id < softwareCount; id++) {
            SoftwareRow *row = SoftwareGetById(id);
            if (!Offerable(row) || !os || !os->availSoftwareSet || !IDSetIsMember(os->availSoftwareSet, id))
                continue;
            // A computer without a software set counts as owning nothing.
            if (computer->software && IDSetIsMember(computer->software, id))
                continue;
            names.push_back(row->name);
        }
    } else {
        // The null test is part of the loop condition, so a missing set ends the loop before its
        // size is asked for.
        for (int i = 0; computer->software && i < IDSetSize(computer->software); i++) {
            SoftwareRow *row = SoftwareGetById(IDSetGet(computer->software, i));
            if (Offerable(row))
                names.push_back(row->name);
        }
    }
    return names;
}

std::string BuySoftwarePriceText(int cost)
{
    if (cost == 0)
        return "Free";
    char text[32];
    snprintf(text, sizeof text, "%d", cost);
    return text;
}

// Turns a name into the current selection and fills the text boxes. A null or unknown name clears
// the selection, so no action can hit the software shown before.
static void ShowDetails(const char *name)
{
    int id = name ? SoftwareFind(name) : INVALID_ID;
    SoftwareRow *row = id >= 0 ? SoftwareGetById(id) : nullptr;
    selectedSoftware = row ? id : -1;
    if (!row) {
        T(142)->setText("");
        return;
    }
    // Price and cash are filled only in Buy mode, because ShowMode hides both boxes in Remove
    // mode.
    if (mode == MODE_BUY) {
        T(143)->setText(BuySoftwarePriceText(row->Cost).c_str());
        char cash[32];
        snprintf(cash, sizeof cash, "%d", (int)EconomyState.cash);
        T(144)->setText(cash);
    }
    const char *type = SoftwareTypeGetName(row->SoftwareType);
    char text[1024];
    snprintf(text, sizeof text, "Type: %s\n%s", type ? type : "", row->Description);
    T(142)->setText(text);
}

// Reads mode and computerShown, so both must be set before the call. It ends with the first row
// selected, or with no selection when nothing is offered.
static void FillList()
{
    HMUIListBox *list = List();
    list->unhighlightSelection();
    list->clear();
    for (const std::string &name : BuySoftwareOffered(computerShown, mode == MODE_REMOVE))
        list->addItem(name.c_str());
    HMUIScrollBar *bar = (HMUIScrollBar *)ScreenWidget(&popup, 166);
    bar->setHidden(0);
    B(167)->setHidden(0);
    B(168)->setHidden(0);
    bar->setThumbFraction(ScreenThumbFraction(list->getRows(), list->getItemCount()));
    bar->setValue(0, 1);
    const char *first = list->getItem(0);
    if (first && *first) {
        list->setSelection(0);
        selectedRow = 0;
        ShowDetails(first);
    } else {
        selectedSoftware = -1;
        selectedRow = -1;
        T(142)->setText("");
    }
}

// Sets only the tabs, buttons and boxes. The rows still belong to the former mode until the caller
// runs FillList.
static void ShowMode(int newMode)
{
    mode = newMode;
    bool buying = mode == MODE_BUY;
    B(642)->setState(buying ? HMUI_BUTTON_DOWN : HMUI_BUTTON_UP);
    B(643)->setState(buying ? HMUI_BUTTON_UP : HMUI_BUTTON_DOWN);
    B(145)->setHidden(buying ? 0 : 1);
    B(644)->setHidden(buying ? 1 : 0);
    for (int id : {140, 141, 143, 144})
        ScreenWidget(&popup, id)->setHidden(buying ? 0 : 1);
}

static void TabClicked(HMUIButton *, void *data)
{
    ShowMode((int)(intptr_t)data);
    FillList();
}

// Returns 1 for an event it has handled and 0 for the rest.
static uint8_t ListEvent(HMUIListBox *list, HMUIEvent *event, int32_t row, void *)
{
    switch (event->type) {
    case HMUI_EVENT_LEFT_DOWN: {
        list->setSelection(row);
        const char *text = list->getItem(row);
        if (text && *text)
            ShowDetails(text);
        else
            debugPrint("No string found for the software popup\n");
        selectedRow = row;
        return 1;
    }
    case HMUI_EVENT_ENTER: {
        UiSetCursor(1);
        pendingToolTipMs = 0;
        const char *text = list->getItem(row);
        int id = text ? SoftwareFind(text) : INVALID_ID;
        // Entering a row only stores its description; the right click below is what shows it.
        SoftwareRow *sw = id >= 0 ? SoftwareGetById(id) : nullptr;
        if (sw)
            snprintf(pendingToolTipText, sizeof pendingToolTipText, "%s", sw->Description);
        return 1;
    }
    case HMUI_EVENT_RIGHT_DOWN:
        if (pendingToolTipText[0]) {
            int x, y;
            GetMousePosition(&x, &y);
            HMUIToolTip(pendingToolTipText, 0, x, y, x, y, 300);
        }
        return 1;
    case HMUI_EVENT_LEAVE:
        UiSetCursor(0);
        // Emptying the text keeps a later right click from showing the description of a row the
        // mouse has left.
        pendingToolTipText[0] = '\0';
        return 1;
    default:
        return 0;
    }
}

// Runs after refusals as well as successes, and computer may be null here.
static void AfterAction(Computer *computer)
{
    InfoPanelSelect(6, -1);
    if (computer && computer->entity)
        InfoPanelSelect(2, computerShown);
}

static void BuyClicked(HMUIButton *, void *)
{
    Computer *computer = computerShown >= 0 ? ComputerGetById(computerShown) : nullptr;
    SoftwareRow *row = selectedSoftware >= 0 ? SoftwareGetById(selectedSoftware) : nullptr;
    if (!row || !computer) {
        soundPlayEffect(_sfxClink, 230);
    } else if (computer->isStatic) {
        JavaShowMessage("You cannot add software to this computer.", 0);
    } else if (row->Cost != 0 && EconomyState.cash < row->Cost && EconomyState.loansAllowed) {
        JavaShowMessage("You don't have the cash for that!", 0);
    } else {
        // Both names are copied before the model changes, so the log and the trace do not depend
        // on the rows afterwards.
        char software[128], name[128];
        snprintf(software, sizeof software, "%s", row->name);
        snprintf(name, sizeof name, "%s", computer->name);
        int price = row->Cost;
        ComputerAddSoftware(computer, selectedSoftware);
        EconomyState.cash -= price;
        LogEvent event;
        event.type = 1;
        event.code = 9;
        // Called after type and code are set but before the other fields, which would be at risk
        // if they were filled earlier.
        ClearLogEvent(&event);
        event.amount = (float)price;
        // Taken after the deduction: with 1000 in cash and a price of 300, the event carries
        // amount 300 and cash 700.
        event.cash = (float)EconomyState.cash;
        event.texts[0] = software;
        event.texts[1] = name;
        LogGameEvent(&event);
        ScreenTrace("software bought %s on %s for %d", software, name, price);
        // The bought name drops out of the list, and selecting the new first row also refreshes
        // the cash box.
        FillList();
    }
    AfterAction(computer);
}

// Follows the same steps as BuyClicked but moves no money: nothing is refunded and the event
// carries no amount.
static void RemoveClicked(HMUIButton *, void *)
{
    Computer *computer = computerShown >= 0 ? ComputerGetById(computerShown) : nullptr;
    SoftwareRow *row = selectedSoftware >= 0 ? SoftwareGetById(selectedSoftware) : nullptr;
    if (!row || !computer) {
        soundPlayEffect(_sfxClink, 230);
    } else if (computer->isStatic) {
        JavaShowMessage("You cannot remove software from this computer.", 0);
    } else {
        char software[128], name[128];
        snprintf(software, sizeof software, "%s", row->name);
        snprintf(name, sizeof name, "%s", computer->name);
        ComputerRemoveSoftware(computer, selectedSoftware);
        LogEvent event;
        event.type = 12;
        event.code = 0;
        ClearLogEvent(&event);
        event.texts[0] = software;
        event.texts[1] = name;
        LogGameEvent(&event);
        ScreenTrace("software removed %s from %s", software, name);
        FillList();
    }
    AfterAction(computer);
}

static void CloseClicked(HMUIButton *, void *)
{
    ModalClose(popup.window, savedScreen);
    modalDialogOpen = false;
    EnterpriseUpdate(1, 0, 1, 0, 1);
}

void BuildBuySoftwarePopup()
{
    // Has to come first, since the lookups by id below need the built widgets.
    HMUIWindow *window = ScreenBuild(&popup);
    window->setDepth(5);
    List()->setCallback(ListEvent);
    HMUIScrollBar *bar = (HMUIScrollBar *)ScreenWidget(&popup, 166);
    // The bar carries its list as user data and the arrow buttons carry the bar, which is how the
    // shared scroll callbacks find their targets.
    bar->setUserData(List());
    bar->setMovedCallback(ListScrollMoved);
    B(167)->setUserData(bar);
    B(168)->setUserData(bar);
    B(167)->setClickCallback(ListScrollUp);
    B(168)->setClickCallback(ListScrollDown);
    B(168)->setHidden(1);
    B(145)->setClickCallback(BuyClicked);
    B(644)->setClickCallback(RemoveClicked);
    B(146)->setClickCallback(CloseClicked);
    // The mode number itself travels in the pointer; TabClicked casts it back.
    B(642)->setUserData((void *)(intptr_t)MODE_BUY);
    B(643)->setUserData((void *)(intptr_t)MODE_REMOVE);
    B(642)->setClickCallback(TabClicked);
    B(643)->setClickCallback(TabClicked);
    // Also resets mode, so a rebuild forgets the tab used last. The list stays unfilled because no
    // computer is chosen yet.
    ShowMode(MODE_BUY);
    selectedSoftware = -1;
    ScreenSetHelp(ScreenWidget(&popup, 200),
                  "Click the 'Buy' tab to view software you can purchase for this computer.  The 'Remove' tablists "
                  "software already on the computer that can be removed.  Right click on an application name for "
                  "its full description.  Note buying some software types results in removal of existing "
                  "softwareof that same type.");
}

void OpenBuySoftware(int computerId)
{
    Computer *computer = computerId >= 0 ? ComputerGetById(computerId) : nullptr;
    if (!screensBuilt || !popup.window || !computer || !computer->exists)
        return;
    selectedSoftware = -1;
    computerShown = computerId;
    ShowMode(mode);
    FillList();
    // When the window is refused, the contents are already refreshed but modalDialogOpen stays
    // untouched, since no CloseClicked would follow to clear it.
    if (!ModalOpen(popup.window, SCREEN_BUY_SOFTWARE, &savedScreen))
        return;
    modalDialogOpen = true;
    ScreenTrace("software open %d mode %d", computerId, mode);
}
