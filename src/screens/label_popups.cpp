// The label popups: the single-level popup chooses one secrecy and one
// integrity label of a computer's access entry, the multilevel popup the
// low and high end of each type on an entry or on a zone.  The entry is
// found again on every use by its computer and its index.
#include "screens/label_popups.h"

#include <cstdio>
#include <cstring>

#include "base/idset.h"
#include "hmui/button.h"
#include "hmui/font.h"
#include "hmui/listbox.h"
#include "hmui/scrollbar.h"
#include "hmui/textbox.h"
#include "hmui/ui_manager.h"
#include "hmui/window.h"
#include "model/clearance.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/recipe.h"
#include "model/rights.h"
#include "model/zones.h"
#include "screens/policy_screen.h"
#include "screens/screen_builders.h"
#include "screens/screen_services.h"
#include "screens/screens.h"
#include "base/event_log.h"
#include "base/fatal.h"
#include "base/java_bridge.h"
#include "shell/java_dialogs.h"

// Runs two modal label popups that share one set of helpers. An open function first stores in a
// LabelPopupState which computer entry, zone or computer default is edited, then opens the window
// and fills its lists from the model. A click on a list row finds the edited object again through
// that state, changes it at once and logs an event, so closing has nothing left to save. The close
// handler asks about a half-finished label definition, refreshes the other screens and updates the
// enterprise. The build functions must have run before, since the open functions do nothing
// without a window.
static const ScreenRow kSingleRows[] = {
    {456, 0}, {466, 0}, {461, 3}, {471, 3}, {462, 4}, {472, 4}, {464, 1}, {465, 1}, {474, 1}, {475, 1}, {512, 1}
};
static const ScreenRow kMultiRows[] = {
    {354, 0}, {364, 0}, {374, 0}, {384, 0}, {355, 0}, {365, 0}, {375, 0}, {385, 0}, {359, 3}, {369, 3}, {379, 3},
    {389, 3}, {360, 4}, {370, 4}, {380, 4}, {390, 4}, {362, 1}, {363, 1}, {372, 1}, {373, 1}, {382, 1}, {383, 1},
    {392, 1}, {393, 1}, {448, 2}, {450, 2}, {449, 2}, {444, 1}
};
// The row count comes from the array itself, so a row added to the table is picked up here. The
// null window stays until the build function runs, and the open functions test it.
static ScreenLayout single = {"SLMacScreen.hui", kSingleRows, (int)(sizeof kSingleRows / sizeof kSingleRows[0]),
                              nullptr, {}};
static ScreenLayout multi = {"MACMLScreen.hui", kMultiRows, (int)(sizeof kMultiRows / sizeof kMultiRows[0]), nullptr,
                             {}};

enum { NAME_SIZE = 128 };
// What one popup is editing. At most one of three targets is set: an entry (computerId with
// entryIndex), a zone (zoneId) or a computer's defaults (recipeComputerId). Ids are kept instead
// of pointers, so a target that can no longer be found gives null.
struct LabelPopupState {
    int computerId;        // the entry's computer, -1 for a zone
    int entryIndex;
    int zoneId;            // -1 for an entry
    int recipeComputerId;  // the computer whose default asset rights are edited, -1 none
    // Besides going into log events, this name is what MayChange uses to find the computer.
    char name[NAME_SIZE];  // the component's or the zone's name
    char text[NAME_SIZE];  // the opener's text for the event log
    // The screen number that ModalOpen writes and that the close handler puts back.
    int saved;
    // Set by a click on a list row that passes the MayChange check, and reset after each opening.
    // The close handlers ask about an incomplete definition only when it is set.
    bool changed;
};
// All ids start at -1, so a lookup before the first opening finds nothing.
static LabelPopupState singleState = {-1, -1, -1, -1, "", "", -1, false};
static LabelPopupState multiState = {-1, -1, -1, -1, "", "", -1, false};

// Multilevel lists: low secrecy, high secrecy, low integrity, high integrity.
static const int kMultiLists[4] = {359, 369, 379, 389};

// The cast is unchecked: the id must be that of a list box in this layout's table. The same holds
// for ML.
static HMUIListBox *SL(int id) { return (HMUIListBox *)ScreenWidget(&single, id); }
static HMUIListBox *ML(int id) { return (HMUIListBox *)ScreenWidget(&multi, id); }

// Links the widgets through their user data: the arrows point to the bar and the bar points to the
// list, so the shared scroll handlers need no state from this file. Zero for either arrow id
// leaves both arrows without a handler.
static void WireList(ScreenLayout *layout, int listId, int barId, int upId, int downId)
{
    HMUIScrollBar *bar = (HMUIScrollBar *)ScreenWidget(layout, barId);
    bar->setUserData(ScreenWidget(layout, listId));
    bar->setMovedCallback(ListScrollMoved);
    if (upId && downId) {
        HMUIButton *up = (HMUIButton *)ScreenWidget(layout, upId);
        HMUIButton *down = (HMUIButton *)ScreenWidget(layout, downId);
        up->setUserData(bar);
        down->setUserData(bar);
        up->setClickCallback(ListScrollUp);
        down->setClickCallback(ListScrollDown);
    }
}

// Fills the state for a new target. It resets zoneId and recipeComputerId, so callers that edit a
// zone or a computer's defaults must set those after this call. With a null entry, or one not on
// the named computer, computerId and entryIndex stay -1 and EntryOf gives null.
static void Remember(LabelPopupState *s, Rights *entry, const char *name, const char *text)
{
    s->computerId = -1;
    s->entryIndex = -1;
    s->zoneId = -1;
    s->recipeComputerId = -1;
    // A longer name is cut to 127 characters, and a null one becomes empty.
    snprintf(s->name, sizeof s->name, "%s", name ? name : "");
    snprintf(s->text, sizeof s->text, "%s", text ? text : "");
    Computer *c = name ? ComputerGetByName(name) : nullptr;
    // The entry is found by comparing pointers over all slots of the computer, which turns the
    // caller's pointer into a lasting index.
    for (int i = 0; c && entry && i < c->maxAccesses; i++)
        if (ComputerGetAccessEntry(c, i) == entry) {
            s->computerId = ComputerGetId(c);
            s->entryIndex = i;
        }
}

// Gives null when no entry was remembered or the computer is gone, so callers check the result on
// every use.
static Rights *EntryOf(const LabelPopupState *s)
{
    Computer *c = s->computerId >= 0 ? ComputerGetById(s->computerId) : nullptr;
    return c && s->entryIndex >= 0 ? ComputerGetAccessEntry(c, s->entryIndex) : nullptr;
}

// The range edited without an entry: a zone's or a computer's defaults.
static Recipe *RecipeOf(const LabelPopupState *s)
{
    // The zone comes first. Remember clears both ids and each opener sets only one of them, so the
    // two cases cannot mix.
    if (Zone *zone = s->zoneId >= 0 ? ZoneGetById(s->zoneId) : nullptr)
        return &zone->recipe;
    Computer *c = s->recipeComputerId >= 0 ? ComputerGetById(s->recipeComputerId) : nullptr;
    return c ? (Recipe *)c->recipe : nullptr;
}

// Null for a negative or unknown id. SelectByName accepts that null and then selects nothing.
static const char *LabelName(int id)
{
    Clearance *c = id >= 0 ? ClearanceGetById(id) : nullptr;
    return c ? c->Name : nullptr;
}

// Leaves the selection alone when the name is null or not in the list, so the lists are cleared
// before they are filled. The loop does not stop at a match: with equal names the last one is
// selected.
static void SelectByName(HMUIListBox *list, const char *name)
{
    for (int i = 0; name && i < list->getItemCount(); i++)
        if (strcmp(list->getItem(i), name) == 0)
            list->setSelection(i);
}

// Sizes the bar from the visible rows and the item count, so it has to run after the list is
// filled.
static void Thumb(ScreenLayout *layout, int listId, int barId)
{
    HMUIListBox *list = (HMUIListBox *)ScreenWidget(layout, listId);
    ((HMUIScrollBar *)ScreenWidget(layout, barId))
        ->setThumbFraction(ScreenThumbFraction(list->getRows(), list->getItemCount()));
}

// The computer must exist; a static one refuses with its message.
static bool MayChange(const LabelPopupState *s, const char *refusal)
{
    // Looked up by name and not by computerId, because the popup for a computer's defaults has no
    // entry and leaves computerId at -1.
    Computer *c = ComputerGetByName(s->name);
    if (!c) {
        char message[256];
        snprintf(message, sizeof message, "bad computer name in MLPop %s", s->name);
        FatalError(message, "UISCREEN\\MLPop", __LINE__);
    }
    if (c->isStatic) {
        JavaShowMessage(refusal, 0);
        return false;
    }
    return true;
}

// --- single level

static void FillSingle()
{
    // The window is reused for every entry, so names and selection of the previous opening must go
    // first.
    for (int id : {461, 471}) {
        SL(id)->setSelection(-1);
        SL(id)->clear();
    }
    // Labels are listed in id order, type 0 on the left list and any other type on the right one.
    // The multilevel popup sorts by level instead.
    for (int id = 0; id < Enterprise.numClearances; id++)
        if (Clearance *c = ClearanceGetById(id))
            SL(c->type == 0 ? 461 : 471)->addItem(c->Name);
    Rights *entry = EntryOf(&singleState);
    // An entry whose connect type is not single label opens with nothing selected, whatever its
    // label fields hold.
    if (entry && entry->connectType == CONNECT_SINGLE_LABEL) {
        SelectByName(SL(461), LabelName(entry->secrecyLabel));
        SelectByName(SL(471), LabelName(entry->integrityLabel));
    }
    Thumb(&single, 461, 462);
    Thumb(&single, 471, 472);
}

// Stores the clicked label on the entry at once. Entering and leaving the list only changes the
// cursor, and other events, or a press on a row without an item, return 0.
static uint8_t SingleListEvent(HMUIListBox *list, HMUIEvent *event, int32_t row, void *)
{
    if (event->type == HMUI_EVENT_ENTER || event->type == HMUI_EVENT_LEAVE) {
        UiSetCursor(event->type == HMUI_EVENT_ENTER ? 1 : 0);
        return 1;
    }
    if (event->type != HMUI_EVENT_LEFT_DOWN || !list->getItem(row))
        return 0;
    // Asked before anything changes, so a static computer keeps both its selection and its entry.
    if (!MayChange(&singleState, "You cannot modify this computer."))
        return 1;
    singleState.changed = true;
    list->setSelection(row);
    // The lists hold only names, so the label id is found again from the row's text.
    int label = ClearanceFind(list->getItem(row));
    Rights *entry = EntryOf(&singleState);
    if (label < 0 || !entry)
        return 1;
    // One handler serves both lists, and the list pointer tells which label type was clicked.
    bool secrecy = list == SL(461);
    // Labels of the clicked type are removed before the new one is set, so choosing another row
    // replaces the label. The other type is left alone.
    if (secrecy)
        RightsRemoveSecrecyLabels(entry);
    else
        RightsRemoveIntegrityLabels(entry);
    RightsSetLabel(entry, secrecy ? 0 : 1, label);
    HMUIListBox *other = SL(secrecy ? 471 : 461);
    // The event waits until both types are chosen: the first click in a fresh popup stores its
    // label but logs nothing, the second click, in the other list, logs both. If the other list
    // has no items there is nothing to wait for, and its text is logged as null.
    if (other->getItemCount() > 0 && other->getSelection() < 0)
        return 1;
    LogEvent event39;
    ClearLogEvent(&event39);
    event39.type = 39;
    event39.texts[0] = singleState.name;
    event39.texts[1] = singleState.text;
    // The clicked label always goes in this slot and the other list's label in the next, so which
    // slot holds the secrecy label depends on the last click.
    event39.texts[2] = list->getItem(row);
    event39.texts[3] = other->getSelection() >= 0 ? other->getItem(other->getSelection()) : nullptr;
    LogGameEvent(&event39);
    ScreenTrace("single-level label %s", list->getItem(row));
    return 1;
}

void OpenSingleLevelLabelPopup(Rights *entry, const char *componentName, const char *text)
{
    if (!screensBuilt || !single.window)
        return;
    // Must come before FillSingle, which reads the entry through this state.
    Remember(&singleState, entry, componentName, text);
    if (!ModalOpen(single.window, SCREEN_SL_LABEL, &singleState.saved))
        return;
    FillSingle();
    singleState.changed = false;
}

// "Don't close" keeps the popup; "Close anyway" clears both label types.
static bool AskIncomplete(Rights *entry)
{
    // The question is shown first and its answer read afterwards. A true result from this function
    // means that the popup may close.
    JavaShowYesNo("Incomplete label definition .  Closing will clear selections", "Don't close", "Close anyway");
    if (JavaGetYesNoResponse())
        return false;
    if (entry) {
        RightsRemoveSecrecyLabels(entry);
        RightsRemoveIntegrityLabels(entry);
        // Both popups use this function, so the single labels and both ranges are reset together.
        entry->secrecyLabel = entry->integrityLabel = RIGHTS_NO_LABEL;
        entry->minSecrecyLabel = entry->maxSecrecyLabel = RIGHTS_NO_LABEL;
        entry->minIntegrityLabel = entry->maxIntegrityLabel = RIGHTS_NO_LABEL;
    }
    return true;
}

static void SingleCloseClicked(HMUIButton *, void *)
{
    Rights *entry = EntryOf(&singleState);
    // Asks only after a change. An unlabelled entry that was opened and merely looked at closes
    // without a question, and so does a popup whose entry can no longer be found.
    if (entry && entry->connectType != CONNECT_SINGLE_LABEL && singleState.changed && !AskIncomplete(entry))
        return;
    ScreenTrace("single-level label close");
    ModalClose(single.window, singleState.saved);
    RefreshComponentProcedural(nullptr);
    RefreshConnections();
    Enterprise.changeCounter++;
    EnterpriseUpdate(1, 0, 1, 0, 1);
}

// --- multilevel

int LabelRangeChoice(bool lowList, int chosenId, int otherEnd)
{
    Clearance *chosen = chosenId >= 0 ? ClearanceGetById(chosenId) : nullptr;
    Clearance *other = otherEnd >= 0 ? ClearanceGetById(otherEnd) : nullptr;
    // With no other end to compare against, the choice stands as it is.
    if (!chosen || !other)
        return chosenId;
    if (chosen->type != other->type)
        return otherEnd;
    // Compares levels, not ids. In the low list a choice of level 3 against a high end of level 2
    // gives back the high end's id, so the range becomes 2 to 2. Equal levels pass, so a range may
    // hold a single label.
    if (lowList ? chosen->Level > other->Level : chosen->Level < other->Level)
        return otherEnd;
    return chosenId;
}

// The labels of one type in ascending order of level.
static void AddAscending(int type, HMUIListBox *low, HMUIListBox *high)
{
    // A selection sort over a set of ids: each round takes the label with the lowest level, adds
    // it to both lists and removes it. Levels 3, 1 and 2 come out as 1, 2, 3. The set belongs to
    // this function and is destroyed at the end.
    IDSet *left = IDSetCreate(8);
    for (int id = 0; id < Enterprise.numClearances; id++)
        if (Clearance *c = ClearanceGetById(id))
            if (c->type == type)
                IDSetAdd(left, id);
    while (!IDSetIsEmpty(left)) {
        int lowest = IDSetGet(left, 0);
        for (int i = 1; i < IDSetSize(left); i++)
            if (ClearanceGetById(IDSetGet(left, i))->Level < ClearanceGetById(lowest)->Level)
                lowest = IDSetGet(left, i);
        low->addItem(ClearanceGetById(lowest)->Name);
        high->addItem(ClearanceGetById(lowest)->Name);
        IDSetRemove(left, lowest);
    }
    IDSetDestroy(left);
}

static void FillMulti()
{
    for (int id : kMultiLists) {
        ML(id)->setSelection(-1);
        ML(id)->clear();
    }
    AddAscending(0, ML(359), ML(369));
    AddAscending(1, ML(379), ML(389));
    // An entry takes precedence over the defaults. One that holds no complete range shows no
    // selection and does not fall back to a recipe.
    if (Rights *entry = EntryOf(&multiState)) {
        if (entry->connectType == CONNECT_LABEL_RANGE) {
            SelectByName(ML(359), LabelName(entry->minSecrecyLabel));
            SelectByName(ML(369), LabelName(entry->maxSecrecyLabel));
            SelectByName(ML(379), LabelName(entry->minIntegrityLabel));
            SelectByName(ML(389), LabelName(entry->maxIntegrityLabel));
        }
    } else if (Recipe *recipe = RecipeOf(&multiState)) {
        SelectByName(ML(359), LabelName(recipe->minSecrecyLabel));
        SelectByName(ML(369), LabelName(recipe->maxSecrecyLabel));
        SelectByName(ML(379), LabelName(recipe->minIntegrityLabel));
        SelectByName(ML(389), LabelName(recipe->maxIntegrityLabel));
    }
    Thumb(&multi, 359, 360);
    Thumb(&multi, 369, 370);
    Thumb(&multi, 379, 380);
    Thumb(&multi, 389, 390);
}

// Gives the label id of the selected row, or -1 without a selection. It goes through the name
// because row numbers follow the level order, not the ids.
static int SelectedLabel(int listId)
{
    HMUIListBox *list = ML(listId);
    return list->getSelection() >= 0 ? ClearanceFind(list->getItem(list->getSelection())) : -1;
}

static bool TypeComplete(int type)
{
    // A type without any clearances cannot be chosen, so it counts as complete and does not hold
    // up the log event.
    if (!ClearanceTypeExists(type))
        return true;
    return SelectedLabel(type == 0 ? 359 : 379) >= 0 && SelectedLabel(type == 0 ? 369 : 389) >= 0;
}

// Stores a range on the entry: the connect type becomes 1 when both ends
// are set and the other type, where it exists, is complete too.
static void StoreEntryRange(Rights *entry, int type, int low, int high)
{
    if (type == 0) {
        entry->minSecrecyLabel = low;
        entry->maxSecrecyLabel = high;
    } else {
        entry->minIntegrityLabel = low;
        entry->maxIntegrityLabel = high;
    }
    int otherLow = type == 0 ? entry->minIntegrityLabel : entry->minSecrecyLabel;
    int otherHigh = type == 0 ? entry->maxIntegrityLabel : entry->maxSecrecyLabel;
    // The other type is judged by the entry's fields, not by the lists. If integrity labels exist
    // but the entry's integrity ends are still negative, a full secrecy range leaves the entry
    // unusable until the integrity range is set too.
    bool otherSet = !ClearanceTypeExists(1 - type) || (otherLow >= 0 && otherHigh >= 0);
    entry->connectType = low >= 0 && high >= 0 && otherSet ? CONNECT_LABEL_RANGE : CONNECT_UNUSABLE;
}

// Handles a click in any of the four lists for all three targets: a zone, an entry or a computer's
// defaults. The clicked label is first checked against the opposite end, then the whole range of
// that type is stored.
static uint8_t MultiListEvent(HMUIListBox *list, HMUIEvent *event, int32_t row, void *)
{
    if (event->type == HMUI_EVENT_ENTER || event->type == HMUI_EVENT_LEAVE) {
        UiSetCursor(event->type == HMUI_EVENT_ENTER ? 1 : 0);
        return 1;
    }
    if (event->type != HMUI_EVENT_LEFT_DOWN || !list->getItem(row))
        return 0;
    // The position in kMultiLists encodes both answers: half of it is the type, and an even
    // position is the low end. List 389 is at position 3, so type 1 and the high end.
    int which = 0;
    for (int i = 0; i < 4; i++)
        if (ML(kMultiLists[i]) == list)
            which = i;
    int type = which / 2;
    bool lowList = which % 2 == 0;
    Zone *zone = multiState.zoneId >= 0 ? ZoneGetById(multiState.zoneId) : nullptr;
    Recipe *recipe = RecipeOf(&multiState);
    // A zone has no computer behind its name, so the check for a static computer is skipped.
    if (!zone && !MayChange(&multiState, "You cannot modifiy this computer."))
        return 1;
    multiState.changed = true;
    // Clicking the selected row of a zone clears both ends of that type. This must be tested
    // before the row is selected below, or every click would look like a second one. Entries and
    // computer defaults have no such toggle.
    if (zone && list->getSelection() == row) {
        ML(kMultiLists[type * 2])->setSelection(-1);
        ML(kMultiLists[type * 2 + 1])->setSelection(-1);
        RecipeSetLabelRange(&zone->recipe, type, -1, -1);
        LogEvent e;
        ClearLogEvent(&e);
        e.type = 42;
        e.texts[0] = zone->Name;
        e.values[0] = type;
        e.values[1] = -1;
        e.values[2] = -1;
        LogGameEvent(&e);
        ScreenTrace("zone label range %d cleared", type);
        return 1;
    }
    list->setSelection(row);
    int chosen = ClearanceFind(list->getItem(row));
    if (chosen < 0)
        return 1;
    // The opposite end is the neighbour in kMultiLists: for list 379 at position 2 it is position
    // 3, list 389.
    int other = SelectedLabel(kMultiLists[type * 2 + (lowList ? 1 : 0)]);
    int stored = LabelRangeChoice(lowList, chosen, other);
    // The clicked row is already selected, so when the choice was refused the selection moves to
    // the label that is really stored.
    if (stored != chosen)
        SelectByName(list, LabelName(stored));
    // With only one end chosen, the model gets it for both: label 5 alone is stored as 5 to 5. The
    // other list still shows no selection.
    if (other < 0)
        other = stored;
    int low = lowList ? stored : other, high = lowList ? other : stored;
    if (zone) {
        // The recipe cannot be null here, as RecipeOf looks up the same zone id first.
        RecipeSetLabelRange(recipe, type, low, high);
        LogEvent e;
        ClearLogEvent(&e);
        e.type = 42;
        e.texts[0] = zone->Name;
        e.values[0] = type;
        e.values[1] = low;
        e.values[2] = high;
        LogGameEvent(&e);
    } else if (Rights *entry = EntryOf(&multiState)) {
        // An entry also needs its connect type worked out, which is why it does not go through
        // RecipeSetLabelRange.
        StoreEntryRange(entry, type, low, high);
    } else if (recipe) {
        RecipeSetLabelRange(recipe, type, low, high);
    }
    // For computers the event waits until the lists of the other type are complete. It then
    // carries only the range of the type just clicked.
    if (!zone && TypeComplete(1 - type)) {
        LogEvent e;
        ClearLogEvent(&e);
        e.type = 40;
        e.texts[0] = multiState.name;
        e.texts[1] = multiState.text;
        e.texts[2] = LabelName(low);
        e.texts[3] = LabelName(high);
        LogGameEvent(&e);
    }
    ScreenTrace("multilevel label %d %d..%d", type, low, high);
    return 1;
}

static void OpenMulti(const char *prompt)
{
    ((HMUITextBox *)ScreenWidget(&multi, 448))->setText(prompt ? prompt : "");
    FillMulti();
    multiState.changed = false;
}

void OpenMultilevelLabelPopup(Rights *entry, const char *componentName, const char *prompt, const char *text)
{
    if (!screensBuilt || !multi.window)
        return;
    Remember(&multiState, entry, componentName, text);
    if (!ModalOpen(multi.window, SCREEN_ML_LABEL, &multiState.saved))
        return;
    OpenMulti(prompt);
}

void OpenRecipeLabelPopup(int computerId, const char *prompt, const char *text)
{
    Computer *c = computerId >= 0 ? ComputerGetById(computerId) : nullptr;
    if (!screensBuilt || !multi.window || !c || !c->recipe)
        return;
    // The null entry makes EntryOf return null, which sends the edits to the computer's recipe.
    // The computer's own name is passed so that MayChange can find it.
    Remember(&multiState, nullptr, c->name, text);
    // Set after Remember, which resets it.
    multiState.recipeComputerId = computerId;
    if (!ModalOpen(multi.window, SCREEN_ML_LABEL, &multiState.saved))
        return;
    OpenMulti(prompt);
}

void OpenZoneLabelPopup(Zone *zone, const char *prompt, const char *zoneName)
{
    if (!screensBuilt || !multi.window || !zone)
        return;
    Remember(&multiState, nullptr, zoneName, "");
    // Set after Remember, which resets it. From here on the list handler treats the popup as
    // editing a zone.
    multiState.zoneId = ZoneGetId(zone);
    if (!ModalOpen(multi.window, 0, &multiState.saved))
        return;
    OpenMulti(prompt);
}

static void MultiCloseClicked(HMUIButton *, void *)
{
    Rights *entry = EntryOf(&multiState);
    // The same question as in the single-level popup: only for an entry that was changed and still
    // has no complete range.
    if (entry && entry->connectType != CONNECT_LABEL_RANGE && multiState.changed && !AskIncomplete(entry))
        return;
    ScreenTrace("multilevel label close");
    int saved = multiState.saved;
    ModalClose(multi.window, -1);
    RefreshComponentProcedural(nullptr);
    RefreshConnections();
    EnterpriseUpdate(1, 0, 1, 0, 1);
    Enterprise.changeCounter++;
    // ModalClose gets -1, so the saved screen is put back by hand. As the last step it overrides
    // any screen number the calls above may set.
    currentScreen = saved;
}

// A heading over a list, in the room the layout leaves above it.
static void HeadList(HMUIListBox *list, const char *text)
{
    HMUIFont *font = uiGetFont("Arial", 9, 1, 0, 0);
    if (!list || !list->getParent() || !font)
        return;
    // Placed 18 above the list, so a list at y 100 gets its heading at 82. The position is taken
    // from the list's own coordinates, so the heading must go to the same parent.
    HMUITextBox *heading = new HMUITextBox(list->x, list->y - 18, font, list->getWidth(), HMUI_ALIGN_LEFT, 1);
    heading->setColour(0xFFFFFFFF);
    heading->setText(text);
    list->getParent()->addChild(heading);
}

void BuildMultilevelLabelPopup()
{
    // Comes first, as the ScreenWidget calls below need the built widgets.
    HMUIWindow *window = ScreenBuild(&multi);
    window->setDepth(10);
    WireList(&multi, 359, 360, 362, 363);
    WireList(&multi, 369, 370, 372, 373);
    WireList(&multi, 379, 380, 382, 383);
    WireList(&multi, 389, 390, 392, 393);
    // All four lists share one handler, which finds the clicked one by comparing it with
    // kMultiLists.
    for (int id : kMultiLists)
        ML(id)->setCallback(MultiListEvent);
    ((HMUITextBox *)ScreenWidget(&multi, 450))->setText("Secrecy");
    ((HMUITextBox *)ScreenWidget(&multi, 449))->setText("Integrity");
    HeadList(ML(359), "Lowest");
    HeadList(ML(369), "Highest");
    HeadList(ML(379), "Lowest");
    HeadList(ML(389), "Highest");
    ((HMUIButton *)ScreenWidget(&multi, 444))->setClickCallback(MultiCloseClicked);
}

void BuildSingleLevelLabelPopup()
{
    HMUIWindow *window = ScreenBuild(&single);
    window->setDepth(10);
    // the arrows of these two lists are bound but not wired
    WireList(&single, 461, 462, 0, 0);
    // The zeros tell WireList to leave out the arrows, so these lists scroll by their bar.
    WireList(&single, 471, 472, 0, 0);
    SL(461)->setCallback(SingleListEvent);
    SL(471)->setCallback(SingleListEvent);
    HeadList(SL(461), "Secrecy");
    HeadList(SL(471), "Integrity");
    ((HMUIButton *)ScreenWidget(&single, 512))->setClickCallback(SingleCloseClicked);
}
