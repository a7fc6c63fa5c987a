// The assign asset popup: a modal list of the assets that may be assigned,
// where the selected one is and its labels, and the Assign that puts it on
// the target computer or moves it there.
#include "screens/assign_asset_popup.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "hmui/button.h"
#include "hmui/listbox.h"
#include "hmui/scrollbar.h"
#include "hmui/textbox.h"
#include "hmui/window.h"
#include "model/asset.h"
#include "model/clearance.h"
#include "model/computer.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/rights.h"
#include "screens/other_screens.h"
#include "screens/screen_builders.h"
#include "screens/screen_services.h"
#include "screens/screens.h"
#include "base/java_bridge.h"
#include "sim/email_goals.h"

// Each entry pairs a widget id with a number that agrees with the type the code casts that widget
// to: 1 for buttons, 2 for text boxes, 3 for the list, 4 for scrollbars.
static const ScreenRow kRows[] = {{481, 0}, {492, 0}, {493, 0}, {505, 2}, {488, 3}, {486, 4}, {490, 1},
                                  {489, 1}, {504, 2}, {494, 4}, {497, 1}, {496, 1}, {499, 1}, {500, 1}};
// The 14 is the number of entries in kRows and has to change with them.
static ScreenLayout popup = {"AssignAssetScreen.hui", kRows, 14, nullptr, {}};
static int savedScreen = -1;   // kept by ModalOpen, not put back
// The target and the selected asset are held as ids and looked up again when Assign is clicked, so
// one that is gone by then gives null and not a stale pointer.
static int targetComputer = -1;
static int selectedAsset = -1;
static int selectedRow = -1;

static HMUIListBox *List() { return (HMUIListBox *)ScreenWidget(&popup, 488); }
static HMUITextBox *Info() { return (HMUITextBox *)ScreenWidget(&popup, 504); }

static void Close()
{
    // the popup keeps the screen value it was opened on
    ModalClose(popup.window, -1);
    ScreenThump(128);
}

// Turns a list row back into an asset by the name the row shows, then makes it the one
// AssignClicked will place. A row without an item, or a name that finds no asset, sets
// selectedAsset to -1 and leaves the box blank.
static void ShowInfo(int row)
{
    // Blanked first, because the early return below would otherwise leave the previous asset's
    // text standing.
    Info()->setText(" ");
    selectedRow = row;
    const char *name = List()->getItem(row);
    int id = name ? AssetFind(name) : -1;
    Asset *asset = id >= 0 ? AssetGetById(id) : nullptr;
    selectedAsset = asset ? id : -1;
    if (!asset)
        return;
    std::string text;
    char line[512];
    // Null both for an unplaced asset and for one whose computer can't be found; either is
    // described as not assigned.
    Computer *holder = asset->computerId != INVALID_ID ? ComputerGetById(asset->computerId) : nullptr;
    if (!holder) {
        text = "Asset is not currently assigned to a component.\n\n";
    } else {
        snprintf(line, sizeof line, "Asset '%s' is currently on component:  %s\n\n", asset->name, holder->name);
        text = line;
    }
    Rights *rights = asset->rights;
    // A negative label id means no label. With secrecy 2 and integrity -1 the heading is followed
    // by one line, for clearance 2; with both negative even the heading is left out.
    if (rights && (rights->secrecyLabel >= 0 || rights->integrityLabel >= 0)) {
        text += "Security labels for this asset:\n";
        for (int label : {rights->secrecyLabel, rights->integrityLabel}) {
            Clearance *c = label >= 0 ? ClearanceGetById(label) : nullptr;
            if (!c)
                continue;
            snprintf(line, sizeof line, "%s%s\n", "  ", c->Name);
            text += line;
        }
    }
    Info()->setText(text.c_str());
    ScreenTrace("assign shows %d", selectedAsset);
}

// Checks the move, carries it out or tells the player why not, and closes the popup in either
// case, so after a refusal the popup has to be opened again for another try.
static void AssignClicked(HMUIButton *, void *)
{
    Asset *asset = selectedAsset >= 0 ? AssetGetById(selectedAsset) : nullptr;
    Computer *target = targetComputer >= 0 ? ComputerGetById(targetComputer) : nullptr;
    if (!asset || !target) {
        Close();
        return;
    }
    // placed means on a computer now: an unplaced asset is put, not moved
    if (asset->computerId != INVALID_ID) {
        // The refusals are tried in order and the first that fits is the one shown: a static
        // source, then a static target, then email. If the id leads to no computer there is
        // nothing to move from, and the asset is put as if unplaced.
        Computer *from = ComputerGetById(asset->computerId);
        if (from && from->isStatic)
            JavaShowMessage("You cannot move assets from that computer.", 0);
        else if (target->isStatic)
            JavaShowMessage("You cannot place assets on that computer.", 0);
        else if (AssetIsEmail(asset))
            JavaShowMessage("You cannot move email assets.  The users will be able to see email addressed to them "
                            "if you've configured things properly.",
                            0);
        else if (from)
            ComputerMoveAsset(from, selectedAsset, target, "PLAYER");
        else
            ComputerPutAsset(target, selectedAsset, "PLAYER");
    } else if (target->isStatic) {
        JavaShowMessage("You cannot place assets on that computer.", 0);
    } else {
        ComputerPutAsset(target, selectedAsset, "PLAYER");
    }
    ScreenTrace("assign %d to %d", selectedAsset, targetComputer);
    // The popup is closed before the policy screen is reopened on the target, which shows the new
    // holding only if that screen is current.
    ModalClose(popup.window, -1);
    if (currentScreen == SCREEN_COMPONENT_POLICY)
        OpenPolicyScreen(0, targetComputer);
    EnterpriseUpdate(1, 0, 1, 1, 1);
    ScreenThump(128);
}

static void CancelClicked(HMUIButton *, void *)
{
    ScreenTrace("assign cancel");
    Close();
}

// Returns 1 for the events it handles and 0 for the rest. A press below the last item also reaches
// ShowInfo, which then clears the selected asset.
static uint8_t ListEvent(HMUIListBox *list, HMUIEvent *event, int32_t row, void *)
{
    if (event->type == HMUI_EVENT_LEFT_DOWN) {
        list->setSelection(row);
        ShowInfo(row);
        return 1;
    }
    if (event->type == HMUI_EVENT_ENTER || event->type == HMUI_EVENT_LEAVE) {
        UiSetCursor(event->type == HMUI_EVENT_ENTER ? 1 : 0);
        return 1;
    }
    return 0;
}

// Chains the user data: the scrolled widget hangs on the bar and the bar on both arrow buttons, so
// the shared scroll callbacks can reach what they move. It serves the list and the text box alike.
static void WireScroll(int barId, int upId, int downId, void *target, void (*moved)(HMUIScrollBar *, int32_t, void *),
                       void (*up)(HMUIButton *, void *), void (*down)(HMUIButton *, void *))
{
    HMUIScrollBar *bar = (HMUIScrollBar *)ScreenWidget(&popup, barId);
    bar->setUserData(target);
    bar->setMovedCallback(moved);
    HMUIButton *upButton = (HMUIButton *)ScreenWidget(&popup, upId);
    HMUIButton *downButton = (HMUIButton *)ScreenWidget(&popup, downId);
    upButton->setUserData(bar);
    downButton->setUserData(bar);
    upButton->setClickCallback(up);
    downButton->setClickCallback(down);
}

void BuildAssignAssetPopup()
{
    HMUIWindow *window = ScreenBuild(&popup);
    window->setDepth(12);
    List()->setCallback(ListEvent);
    WireScroll(486, 490, 489, ScreenWidget(&popup, 488), ListScrollMoved, ListScrollUp, ListScrollDown);
    HMUITextBox *info = Info();
    info->setAlignment(2);
    WireScroll(494, 497, 496, info, TextScrollToPercent, TextScrollUp, TextScrollDown);
    ((HMUIButton *)ScreenWidget(&popup, 499))->setClickCallback(AssignClicked);
    ((HMUIButton *)ScreenWidget(&popup, 500))->setClickCallback(CancelClicked);
}

// Ignored before the screens are built or when the computer is unknown or no longer exists;
// nothing is changed in those cases.
void OpenAssignAssetScreen(int computerId)
{
    Computer *computer = computerId >= 0 ? ComputerGetById(computerId) : nullptr;
    if (!screensBuilt || !popup.window || !computer || !computer->exists)
        return;
    targetComputer = computerId;
    ((HMUITextBox *)ScreenWidget(&popup, 505))->setText(computer->name);
    HMUIListBox *list = List();
    list->clear();
    // Ids are walked in order, and those that are gone, blocked for the player or without utility
    // are left out, so a row number is not an asset id.
    for (int id = 0; id < Enterprise.totalAssets; id++) {
        Asset *asset = AssetGetById(id);
        if (asset && asset->exists && !asset->BlockUserAssign && !AssetHasNoUtility(asset))
            list->addItem(asset->name);
    }
    selectedAsset = -1;
    if (list->getItemCount() > 0)
        list->setSelection(0);
    HMUIScrollBar *bar = (HMUIScrollBar *)ScreenWidget(&popup, 486);
    bar->setValue(0, 1);
    // Needs the final item count, so it comes after the list is filled.
    bar->setThumbFraction(ScreenThumbFraction(list->getRows(), list->getItemCount()));
    // Matches the selection of row 0 above; on an empty list it blanks the text and keeps
    // selectedAsset at -1, which makes Assign merely close.
    ShowInfo(0);
    ModalOpen(popup.window, 0, &savedScreen);
    ScreenTrace("assign open %d", computerId);
}
