// The asset tab: the list of the organisation's assets, the selected one's
// description and the computers that hold it, and its intended access:
// labels, users and groups with their modes.
#include "screens/asset_screen.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "base/idset.h"
#include "hmui/button.h"
#include "hmui/listbox.h"
#include "hmui/scrollbar.h"
#include "hmui/textbox.h"
#include "hmui/window.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/clearance.h"
#include "model/computer.h"
#include "model/enterprise.h"
#include "model/group.h"
#include "model/rights.h"
#include "model/user.h"
#include "office/office.h"
#include "screens/clearances_screen.h"
#include "screens/other_screens.h"
#include "screens/screen_builders.h"
#include "screens/screen_services.h"
#include "screens/screens.h"
#include "screens/text_wrap.h"
#include "shell/game_window.h"
#include "base/java_bridge.h"
#include "sim/email_goal_profiles.h"
#include "sim/email_goals.h"

static const ScreenRow kRows[] = {{236, 3}, {234, 4}, {238, 1}, {237, 1}, {240, 3}, {281, 4}, {284, 1},
                                  {283, 1}, {295, 3}, {293, 4}, {297, 1}, {296, 1}, {241, 2}, {242, 2},
                                  {721, 1}, {229, 0}, {230, 0}, {231, 0}, {232, 0}, {233, 0}, {239, 0},
                                  {286, 0}, {287, 0}, {288, 0}, {289, 0}, {290, 0}, {291, 0}, {292, 0},
                                  {298, 0}, {299, 0}, {300, 0}, {301, 0}, {303, 0}, {304, 0}};
// 34 is the number of entries in kRows and has to change with the table.
static ScreenLayout screen = {"AssetScreen.hui", kRows, 34, nullptr, {}};
// The id of the asset last shown, -1 before the first. It outlives closing the screen, so its
// users check that the asset still exists or can be found.
static int shownAsset = -1;
// A row, not an asset id; FillAssets uses it to return to the same place when the tab is opened
// again.
static int lastRow = 0;
// Put before names in both lists; AccessListEvent strips it again before looking a name up.
static const char *const kIndent = "  ";

static HMUIListBox *L(int id) { return (HMUIListBox *)ScreenWidget(&screen, id); }
static HMUIButton *B(int id) { return (HMUIButton *)ScreenWidget(&screen, id); }
static HMUIScrollBar *Bar(int id) { return (HMUIScrollBar *)ScreenWidget(&screen, id); }

int AssetScreenShownAsset() { return shownAsset; }

// Has to follow each refill, since the thumb's size depends on the visible rows and the number of
// items.
static void Thumb(int listId, int barId)
{
    HMUIListBox *list = L(listId);
    Bar(barId)->setThumbFraction(ScreenThumbFraction(list->getRows(), list->getItemCount()));
}

// Adds a line on how mail is protected, judged by the sender's goal that belongs to the asset's
// receiving goal. Other assets, and mail without a receiving goal, get no line; nor does a sender
// that neither signs nor encrypts.
static void EmailLine(HMUIListBox *list, Asset *asset)
{
    int receiving = AssetReceiveGoal(AssetGetId(asset));
    if (!AssetIsEmail(asset) || receiving == INVALID_ID)
        return;
    AssetGoal *sender = AssetGoalFindSender(AssetGoalGetById(receiving));
    if (!sender || !sender->exists)
        list->addItem("!Email unprotected.");
    else if (sender->signedEmail && sender->encrypted)
        list->addItem("!Email encrypted and signed");
    else if (sender->signedEmail)
        list->addItem("!Email signed");
    else if (sender->encrypted)
        list->addItem("!Email encrypted");
}

// Fills the description and access lists for a row of the asset list. The row is resolved through
// its name, because FillAssets leaves assets out and rows therefore do not match ids.
static void ShowAsset(int row)
{
    HMUIListBox *description = L(240);
    description->clear();
    const char *name = L(236)->getItem(row);
    int id = name ? AssetFind(name) : -1;
    Asset *asset = id >= 0 ? AssetGetById(id) : nullptr;
    if (!asset || !asset->exists) {
        ScreenClink();
        return;
    }
    // Set only once the asset is known to exist, so a failed click does not change which asset the
    // label button opens.
    shownAsset = id;
    lastRow = row;
    description->addItem("!Description:");
    TextWrap(asset->Description, description, 40);
    char line[256];
    bool located = false;
    // Every computer is searched, as an asset may be held by several; the heading is added with
    // the first hit only.
    for (int c = 0; c < Enterprise.totalComputers; c++) {
        Computer *computer = ComputerGetById(c);
        if (!computer || !computer->exists || !computer->assets || !IDSetIsMember(computer->assets, id))
            continue;
        if (!located) {
            description->addItem("! ");
            description->addItem("!Located On:");
        }
        located = true;
        snprintf(line, sizeof line, "!%s%s", kIndent, computer->name);
        description->addItem(line);
    }
    if (!located) {
        description->addItem("! ");
        description->addItem("!Asset not on any computer:");
    } else {
        EmailLine(description, asset);
    }

    HMUIListBox *access = L(295);
    access->clear();
    bool labels = false;
    Rights *effective = asset->rights;
    if (effective) {
        // Secrecy first, then integrity. A negative label or a clearance that no longer exists is
        // passed over, and the heading appears only with the first label found.
        for (int kind = 0; kind < 2; kind++) {
            int label = kind == 0 ? effective->secrecyLabel : effective->integrityLabel;
            Clearance *c = label >= 0 ? ClearanceGetById(label) : nullptr;
            if (!c || !c->exists)
                continue;
            if (!labels)
                access->addItem("!Security Labels:");
            labels = true;
            snprintf(line, sizeof line, "%s%s", kIndent, c->Name);
            access->addItem(line);
        }
    }
    // The button that opens the access list editor is offered only for an asset with at least one
    // label.
    B(721)->setHidden(labels ? 0 : 1);
    L(236)->setSelection(row);

    // The intended list, as opposed to ActualAccessList, which LabelClicked opens for editing.
    Rights *intended = asset->AccessList;
    if (intended) {
        IDSet *groups = RightsGetGroups(intended);
        IDSet *users = RightsGetUsers(intended);
        IDSet *denied = RightsGetDeniedUsers(intended);
        // Joined in before the size test below, so a list that holds nothing but denials still
        // gets its heading.
        for (int i = 0; denied && i < IDSetSize(denied); i++)
            IDSetAdd(users, IDSetGet(denied, i));
        if (IDSetSize(groups) > 0 || IDSetSize(users) > 0) {
            if (labels)
                access->addItem("! ");
            access->addItem("!Discretionary User/Group |Mode");
            access->addItem("!================== |====");
            for (int i = 0; i < IDSetSize(groups); i++) {
                Group *g = GroupGetById(IDSetGet(groups, i));
                if (!g || !g->exists)
                    continue;
                int mask = RightsGetGroupMask(intended, IDSetGet(groups, i));
                // Bit 2 is Write: mask 3 shows "Modify", mask 1 shows "Read".
                snprintf(line, sizeof line, "%s%s|%s", kIndent, g->name, (mask & 2) ? "Modify" : "Read");
                access->addItem(line);
            }
            for (int i = 0; i < IDSetSize(users); i++) {
                User *u = UserGetById(IDSetGet(users, i));
                if (!u || !u->exists)
                    continue;
                int mask = RightsGetUserMask(intended, IDSetGet(users, i));
                snprintf(line, sizeof line, "%s%s|%s", kIndent, u->Name, (mask & 2) ? "Modify" : "Read");
                access->addItem(line);
            }
        }
        // The three sets belong to this function and must be destroyed here; only the denied one
        // may be null.
        IDSetDestroy(groups);
        IDSetDestroy(users);
        if (denied)
            IDSetDestroy(denied);
    }
    Thumb(240, 281);
    Thumb(295, 293);
    ScreenTrace("asset shown %d", id);
}

// Rebuilds the asset list without assets that have no utility or the internal key asset, then
// shows one of them.
static void FillAssets()
{
    HMUIListBox *list = L(236);
    list->clear();
    for (int id = 0; id < Enterprise.totalAssets; id++) {
        Asset *asset = AssetGetById(id);
        if (!asset || !asset->exists || AssetHasNoUtility(asset) || strcasecmp(asset->name, "internal key asset") == 0)
            continue;
        list->addItem(asset->name);
    }
    for (int bar : {234, 281, 293})
        Bar(bar)->setValue(0, 0);
    Thumb(236, 234);
    // The list may have become shorter since the row was remembered; then the first asset is
    // shown, and with an empty list none.
    if (lastRow < list->getItemCount())
        ShowAsset(lastRow);
    else if (list->getItemCount() > 0)
        ShowAsset(0);
}

// A left click shows the asset, a right click leaves a request in PendingMenu for its context
// menu.
static uint8_t AssetListEvent(HMUIListBox *, HMUIEvent *event, int32_t row, void *)
{
    switch (event->type) {
    case HMUI_EVENT_LEFT_DOWN:
        ShowAsset(row);
        // The request is cleared before it is acted on, so it serves one click only. The asset
        // comes from shownAsset, since ShowAsset may have refused the row.
        if (deviceDialogRequested) {
            deviceDialogRequested = false;
            Asset *asset = shownAsset >= 0 ? AssetGetById(shownAsset) : nullptr;
            if (asset && AssetHasTable(asset))
                AssetShowTable(asset);
        }
        return 1;
    case HMUI_EVENT_RIGHT_DOWN: {
        const char *name = L(236)->getItem(row);
        int id = name ? AssetFind(name) : -1;
        if (id >= 0) {
            PendingMenu.kind = 5;
            PendingMenu.id = id;
        }
        return 1;
    }
    case HMUI_EVENT_ENTER:
        UiSetCursor(1);
        return 1;
    case HMUI_EVENT_LEAVE:
        UiSetCursor(0);
        return 1;
    default:
        return 0;
    }
}

// Opens details for a clicked label or principal. The whole text is tried as a clearance first;
// failing that, the part before the bar is taken as a group name, so "  Staff|Read" gives "Staff".
// Rows without a bar end there.
static uint8_t AccessListEvent(HMUIListBox *list, HMUIEvent *event, int32_t row, void *)
{
    if (event->type == HMUI_EVENT_LEFT_DOWN) {
        const char *text = list->getItem(row);
        if (!text)
            return 1;
        list->setSelection(row);
        while (*text == ' ')
            text++;
        if (!OpenClearanceInfo(text)) {
            const char *bar = strchr(text, '|');
            if (bar) {
                char group[128];
                snprintf(group, sizeof group, "%.*s", (int)(bar - text), text);
                OpenGroupInfo(group);
            }
        }
        return 1;
    }
    if (event->type == HMUI_EVENT_ENTER || event->type == HMUI_EVENT_LEAVE) {
        UiSetCursor(event->type == HMUI_EVENT_ENTER ? 1 : 0);
        return 1;
    }
    return 0;
}

// The asset is checked again, as it may have gone since it was shown.
static void LabelClicked(HMUIButton *, void *)
{
    Asset *asset = shownAsset >= 0 ? AssetGetById(shownAsset) : nullptr;
    if (!asset || !asset->exists)
        return;
    // the configured list of the asset on its computer, as the policy screen opens it
    OpenAclEditorForAsset(4, asset->ActualAccessList, asset->computerId, shownAsset);
}

// Ties a list, its bar and its two arrow buttons together. The bar carries the list and the
// buttons carry the bar as user data, which is all the shared scroll callbacks are given.
static void Wire(int listId, int barId, int upId, int downId)
{
    HMUIScrollBar *bar = Bar(barId);
    bar->setUserData(L(listId));
    bar->setMovedCallback(ListScrollMoved);
    B(upId)->setUserData(bar);
    B(downId)->setUserData(bar);
    B(upId)->setClickCallback(ListScrollUp);
    B(downId)->setClickCallback(ListScrollDown);
}

void BuildAssetScreen()
{
    HMUIWindow *window = ScreenBuild(&screen);
    window->setDepth(6);
    L(236)->setCallback(AssetListEvent);
    L(295)->setCallback(AccessListEvent);
    Wire(236, 234, 238, 237);
    Wire(240, 281, 284, 283);
    Wire(295, 293, 297, 296);
    ((HMUITextBox *)ScreenWidget(&screen, 241))->setText("Enterprise Assets");
    ((HMUITextBox *)ScreenWidget(&screen, 242))->setText("Intended Access");
    B(721)->setClickCallback(LabelClicked);
    // Hidden until ShowAsset finds a label.
    B(721)->setHidden(1);
    ScreenSetHelp(ScreenWidget(&screen, 242),
                  "A summary of who is supposed to have access to the asset based on management decisions and "
                  "discretionary choices made by users who control the assets.  If an asset has a security label, "
                  "click on it to see the value of the information.");
    ScreenSetHelp(ScreenWidget(&screen, 241),
                  "Select an asset from the list.  A description of the asset will appear below, and a description "
                  "of the intended access appears on the right.");
}

// Refills the lists on each opening, so changes made elsewhere show up; the argument is not used.
void OpenAssetScreen(int)
{
    if (!screensBuilt || !screen.window)
        return;
    ScreenLogEvent(43, 0, "asset");
    // Hidden before filling, because with an empty list ShowAsset does not run and the button
    // would keep its old state.
    B(721)->setHidden(1);
    FillAssets();
    screen.window->show();
}

// Shows the asset of that name, opening the tab first if needed. A name that FillAssets left out
// matches no row, and the asset shown before stays.
void OpenAssetScreenByName(const char *name)
{
    if (!screensBuilt || !screen.window || !name)
        return;
    // as the asset tab opens it (a second click on the tab would close it)
    if (currentScreen != SCREEN_ASSET || screen.window->isHidden())
        NavOpenTab("asset", 0);
    HMUIListBox *list = L(236);
    for (int row = 0; row < list->getItemCount(); row++)
        if (strcmp(list->getItem(row), name) == 0) {
            ShowAsset(row);
            break;
        }
}

// Only hides the window; shownAsset and lastRow are kept for the next opening.
void CloseAssetScreen()
{
    if (screensBuilt && screen.window)
        screen.window->hide();
}
