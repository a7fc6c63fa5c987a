// The clearances and groups screen: a modal list of the secrecy or
// integrity labels (or of the groups), their details, and the four
// background-check levels bought for everybody who holds one.
#include "screens/clearances_screen.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "base/idset.h"
#include "engine/sound_effects.h"
#include "hmui/button.h"
#include "hmui/listbox.h"
#include "hmui/scrollbar.h"
#include "hmui/textbox.h"
#include "hmui/window.h"
#include "model/asset.h"
#include "model/clearance.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/group.h"
#include "model/user.h"
#include "screens/other_screens.h"
#include "screens/screen_builders.h"
#include "screens/screen_services.h"
#include "screens/screens.h"
#include "screens/text_wrap.h"
#include "base/event_log.h"
#include "sim/economy.h"

// Shows either clearances or groups in one list, with the details of the chosen row and a price
// for each background-check level. Each way in sets the mode, fills the list and ends in ShowRow,
// which looks the row's name up in the model and shows its details and prices. ShowPrices leaves
// its result in shownPrices, and LevelClicked charges from that table, so the prices must belong
// to the selected row. A level is stored on the clearance or group, not on a user, and after a
// click the trust of the existing users is worked out again.
static const ScreenRow kRows[] = {{399, 0}, {400, 0}, {422, 0}, {415, 0}, {420, 0}, {416, 0}, {404, 3}, {405, 4},
                                  {408, 1}, {407, 1}, {410, 3}, {411, 4}, {413, 1}, {414, 1}, {538, 2}, {432, 1},
                                  {433, 1}, {507, 1}, {428, 1}, {431, 1}, {430, 1}, {429, 1}, {438, 2}, {435, 2},
                                  {440, 2}, {442, 2}, {437, 0}, {434, 0}, {439, 0}, {441, 0}};
// The 30 is the number of rows in kRows and has to change with the table.
static ScreenLayout mac = {"MACBACKScreen.hui", kRows, 30, nullptr, {}};
// Indexed by level, 0 to 3. The widget ids do not follow the level order, so go through this table
// and never compute an id from a level; kPriceBoxes runs parallel to it.
static const int kLevelButtons[4] = {428, 431, 430, 429};
static const int kPriceBoxes[4] = {438, 435, 440, 442};

enum { MODE_CLEARANCES = 1, MODE_GROUPS = 2 };
static int mode = MODE_CLEARANCES;
// 0 or 1 as set by the two tabs; -1 for a moment while the screen opens, so that no tab counts as
// current.
static int clearanceType = 0;
static int selectedRow = 0;
static int pressedLevel = 3;      // -1: none pressed
static int savedScreen = -1;
static bool onClearances = false;
// The prices last put on screen, and the amounts LevelClicked takes. Whatever changes the row, its
// level or its holders has to go through ShowPrices again.
static int shownPrices[4];

static const char *const kSecrecyHelp =
    "Select from one of the secrecy  labels.  The value of assets having this label is described below. The "
    "current background checks for users having this clearance is denoted by the green button.  Costs of "
    "additional background checks are listed with the other buttons.";

static HMUIListBox *L(int id) { return (HMUIListBox *)ScreenWidget(&mac, id); }
static HMUIButton *B(int id) { return (HMUIButton *)ScreenWidget(&mac, id); }
static HMUITextBox *T(int id) { return (HMUITextBox *)ScreenWidget(&mac, id); }

bool ClearancesScreenOnClearances() { return onClearances; }

// Charges the difference between two levels for each holder. With current 1 and 3 holders, level 2
// costs 30000 - 1500 = 28500 and level 3 costs 90000 - 1500 = 88500, while levels 0 and 1 cost 0.
// current indexes the unit table, so it must lie in 0 to 3. With no holders every price is 0.
void BackgroundCheckPrices(int current, int holders, int prices[4])
{
    const double unit[4] = {0, 500, 10000, 30000};
    for (int level = 0; level < 4; level++)
        prices[level] = level <= current ? 0 : (int)(unit[level] * holders - unit[current] * holders);
}

// Makes buttons, price boxes, shownPrices and pressedLevel agree on one level.
static void ShowPrices(int current, int holders)
{
    BackgroundCheckPrices(current, holders, shownPrices);
    for (int level = 0; level < 4; level++) {
        B(kLevelButtons[level])->setState(level == current ? HMUI_BUTTON_DOWN : HMUI_BUTTON_UP);
        char text[32];
        // The number is padded to four places, so 0 becomes " $   0", while 28500 simply runs
        // wider.
        snprintf(text, sizeof text, " $%4d", shownPrices[level]);
        T(kPriceBoxes[level])->setText(text);
    }
    pressedLevel = current;
}

// The row's text is the key into the model; a missing row or an unknown name gives null.
static Clearance *ClearanceOfRow(int row)
{
    const char *name = L(404)->getItem(row);
    int id = name ? ClearanceFind(name) : -1;
    return id >= 0 ? ClearanceGetById(id) : nullptr;
}

static Group *GroupOfRow(int row)
{
    const char *name = L(404)->getItem(row);
    int id = name ? GroupFind(name) : -1;
    return id >= 0 ? GroupGetById(id) : nullptr;
}

static void ShowClearance(Clearance *c)
{
    HMUIListBox *details = L(410);
    details->clear();
    // The details are already cleared, so an empty list leaves an empty panel.
    if (!c)
        return;
    TextWrap(c->Description, details, 34);
    char line[256];
    snprintf(line, sizeof line, "!Level:    %d", c->Level);
    details->addItem(line);
    details->addItem("!Category Set:");
    for (int i = 0; c->categories && i < IDSetSize(c->categories); i++) {
        // A category is stored as a character code: the id 65 is listed as "A".
        snprintf(line, sizeof line, "!%s%s%c", "  ", "  ", (char)IDSetGet(c->categories, i));
        details->addItem(line);
    }
    details->addItem("!Assets With This Label:");
    for (int i = 0; c->labelledAssets && i < IDSetSize(c->labelledAssets); i++) {
        Asset *asset = AssetGetById(IDSetGet(c->labelledAssets, i));
        // The set can hold ids of assets that do not exist at present; these are passed over, as
        // are such users below.
        if (!asset || !asset->exists)
            continue;
        snprintf(line, sizeof line, "!%s%s%s", "  ", "  ", asset->name);
        details->addItem(line);
    }
    details->addItem("!Users With This Clearance:");
    for (int i = 0; c->holders && i < IDSetSize(c->holders); i++) {
        User *user = UserGetById(IDSetGet(c->holders, i));
        if (!user || !user->exists)
            continue;
        snprintf(line, sizeof line, "!%s%s%s", "  ", "  ", user->Name);
        details->addItem(line);
    }
    ShowPrices(c->InitialBackGroundCheck, UsersCountLive(c->holders));
}

static void ShowGroup(Group *g)
{
    HMUIListBox *details = L(410);
    details->clear();
    if (!g)
        return;
    TextWrap(g->Description, details, 34);
    char line[256];
    snprintf(line, sizeof line, "!Users in %s:", g->name);
    details->addItem(line);
    bool any = false;
    for (int i = 0; g->members && i < IDSetSize(g->members); i++) {
        User *user = UserGetById(IDSetGet(g->members, i));
        // Security staff, technicians and attackers are not listed even when they are members. The
        // price at the end does not use this loop's result; it counts through UsersCountLive.
        if (!user || !user->exists || user->jobDesc == USERJOB_SECURITY || user->jobDesc == USERJOB_TECH ||
            user->jobDesc == USERJOB_ATTACKER)
            continue;
        snprintf(line, sizeof line, "!%s%s%s", "  ", "  ", user->Name);
        details->addItem(line);
        any = true;
    }
    // Tests what was listed, not the size of the set: a group holding only technicians shows
    // -NONE- too.
    if (!any) {
        snprintf(line, sizeof line, "!%s%s-NONE-", "  ", "  ");
        details->addItem(line);
    }
    ShowPrices(g->InitialBackGroundCheck, UsersCountLive(g->members));
}

// Stores the row before showing it, because LevelClicked later finds its clearance or group
// through selectedRow.
static void ShowRow(int row)
{
    selectedRow = row;
    L(404)->setSelection(row);
    if (mode == MODE_CLEARANCES)
        ShowClearance(ClearanceOfRow(row));
    else
        ShowGroup(GroupOfRow(row));
}

static void FillClearances(int type)
{
    HMUIListBox *list = L(404);
    list->clear();
    list->scrollTo(0);
    for (int id = 0; id < Enterprise.numClearances; id++) {
        Clearance *c = ClearanceGetById(id);
        // Only clearances in use and of the wanted type are listed, so a row number is not a
        // clearance id.
        if (c && ClearanceIsInUse(id) && c->type == type)
            list->addItem(c->Name);
    }
}

static void FillGroups()
{
    HMUIListBox *list = L(404);
    list->clear();
    list->scrollTo(0);
    for (int id = 0; id < Enterprise.numGroups; id++) {
        Group *g = GroupGetById(id);
        // The public group is left out whatever its case, in line with OpenGroupInfo, which
        // refuses that name.
        if (g && g->exists && GroupIsInUse(g) && strcasecmp(g->name, "public") != 0)
            list->addItem(g->name);
    }
    if (list->getItemCount() > 0)
        list->setSelection(0);
}

static void ShowType(int type, bool sound)
{
    B(432)->setState(type == 0 ? HMUI_BUTTON_DOWN : HMUI_BUTTON_UP);
    B(433)->setState(type == 1 ? HMUI_BUTTON_DOWN : HMUI_BUTTON_UP);
    // Has to come before clearanceType is overwritten, or the comparison could never find a change
    // and the tab would stay silent.
    if (sound && type != clearanceType)
        ScreenThump(128);
    clearanceType = type;
    FillClearances(type);
    ShowRow(0);
}

static void TabClicked(HMUIButton *, void *data) { ShowType((int)(intptr_t)data, true); }

// Moves the pressed button, then buys the level for the selected clearance or group. The price
// comes from the table on screen, and going down costs nothing because levels at or below the
// current one are priced 0.
static void LevelClicked(HMUIButton *button, void *data)
{
    int level = (int)(intptr_t)data;
    // With no level pressed there is no row to act on, so the button springs back up.
    if (pressedLevel < 0) {
        button->setState(HMUI_BUTTON_UP);
    } else if (level == pressedLevel) {
        // A second click on the pressed level must not release it, since one button always marks
        // the current level.
        button->setState(HMUI_BUTTON_DOWN);
    } else {
        B(kLevelButtons[pressedLevel])->setState(HMUI_BUTTON_UP);
        pressedLevel = level;
    }
    // the level is read from the model, whatever button was down
    Clearance *c = mode == MODE_CLEARANCES ? ClearanceOfRow(selectedRow) : nullptr;
    Group *g = mode == MODE_GROUPS ? GroupOfRow(selectedRow) : nullptr;
    if (!c && !g) {
        ScreenClink();
        return;
    }
    // One pointer to the stored level lets clearances and groups share the purchase code below.
    int *current = c ? &c->InitialBackGroundCheck : &g->InitialBackGroundCheck;
    if (level != *current) {
        int old = *current;
        // Read before ShowPrices rewrites the table. Going from 1 to 2 with 3 holders takes 28500
        // here, and afterwards level 3 costs 90000 - 30000 = 60000.
        int price = shownPrices[level];
        *current = level;
        soundPlayEffect(_sfxKaching, 128);
        EconomyState.cash -= price;
        LogEvent event;
        event.type = 21;
        event.code = c ? 31 : 32;
        ClearLogEvent(&event);
        event.texts[0] = c ? c->Name : g->name;
        event.values[0] = old;
        event.values[1] = level;
        event.amount = (float)price;
        event.cash = (float)EconomyState.cash;
        LogGameEvent(&event);
        ScreenTrace("background check %s %d -> %d price %d", c ? c->Name : g->name, old, level, price);
        ShowPrices(level, UsersCountLive(c ? c->holders : g->members));
    }
    // Runs for each existing user, not only the holders, and also when the level did not change.
    for (int id = 0; id < Enterprise.totalUsers; id++) {
        User *user = UserGetById(id);
        if (user && user->exists)
            UserUpdateTrust(user);
    }
}

static uint8_t ListEvent(HMUIListBox *, HMUIEvent *event, int32_t row, void *)
{
    if (event->type == HMUI_EVENT_LEFT_DOWN) {
        // A click on the row already shown is taken but does not rebuild the details.
        if (row != selectedRow)
            ShowRow(row);
        return 1;
    }
    if (event->type == HMUI_EVENT_ENTER) {
        UiSetCursor(1);
        return 1;
    }
    if (event->type == HMUI_EVENT_LEAVE) {
        UiSetCursor(0);
        return 1;
    }
    return 0;
}

static void CloseClicked(HMUIButton *, void *)
{
    onClearances = false;
    ModalClose(mac.window, savedScreen);
    ScreenThump(128);
}

// Ties a list, its bar and the two arrow buttons together through user data, which the shared
// scroll callbacks read. Used for the name list and for the details list.
static void Wire(int listId, int barId, int upId, int downId)
{
    HMUIScrollBar *bar = (HMUIScrollBar *)ScreenWidget(&mac, barId);
    bar->setUserData(ScreenWidget(&mac, listId));
    bar->setMovedCallback(ListScrollMoved);
    B(upId)->setUserData(bar);
    B(downId)->setUserData(bar);
    B(upId)->setClickCallback(ListScrollUp);
    B(downId)->setClickCallback(ListScrollDown);
}

void BuildClearancesScreen()
{
    HMUIWindow *window = ScreenBuild(&mac);
    window->setDepth(11);
    Wire(404, 405, 408, 407);
    Wire(410, 411, 413, 414);
    L(404)->setCallback(ListEvent);
    // Each button carries its level, not its widget id, so LevelClicked can use it as an index
    // directly.
    for (int level = 0; level < 4; level++) {
        B(kLevelButtons[level])->setUserData((void *)(intptr_t)level);
        B(kLevelButtons[level])->setClickCallback(LevelClicked);
    }
    B(507)->setClickCallback(CloseClicked);
    B(432)->setUserData((void *)(intptr_t)0);
    B(433)->setUserData((void *)(intptr_t)1);
    B(432)->setClickCallback(TabClicked);
    B(433)->setClickCallback(TabClicked);
    selectedRow = 0;
    clearanceType = 0;
    pressedLevel = 3;
}

static bool Open()
{
    return ModalOpen(mac.window, SCREEN_CLEARANCES, &savedScreen);
}

void OpenClearancesScreen(int clearances)
{
    if (!screensBuilt || !mac.window || !Open())
        return;
    // Starts with no level pressed and all buttons up. If the list has a first row, ShowRow sets
    // the real level; if it is empty, this state remains and level clicks only clink.
    pressedLevel = -1;
    for (int b : kLevelButtons)
        B(b)->setState(HMUI_BUTTON_UP);
    if (clearances) {
        mode = MODE_CLEARANCES;
        onClearances = true;
        clearanceType = -1;
        ShowType(0, false);
        T(538)->setText("Clearances");
        B(432)->setHidden(0);
        B(433)->setHidden(0);
    } else {
        mode = MODE_GROUPS;
        onClearances = false;
        // Fills the names only; the details and prices need the ShowRow call after it.
        FillGroups();
        ShowRow(0);
        T(538)->setText("Groups");
        B(432)->setHidden(1);
        B(433)->setHidden(1);
    }
}

// Compares without regard to case and falls back to row 0, so a clearance or group that is not
// listed opens the screen on the first row.
static int RowOf(const char *name)
{
    HMUIListBox *list = L(404);
    for (int i = 0; i < list->getItemCount(); i++)
        if (strcasecmp(list->getItem(i), name) == 0)
            return i;
    return 0;
}

// The result tells whether the name is known, not whether the screen came up: it is true even when
// the window cannot be opened.
bool OpenClearanceInfo(const char *name)
{
    int id = name && screensBuilt ? ClearanceFind(name) : -1;
    Clearance *c = id >= 0 ? ClearanceGetById(id) : nullptr;
    if (!c || !mac.window)
        return false;
    if (!Open())
        return true;
    mode = MODE_CLEARANCES;
    onClearances = true;
    T(538)->setText("Clearances");
    ScreenSetHelp(T(538), kSecrecyHelp);
    B(432)->setHidden(0);
    B(433)->setHidden(0);
    // The type and tabs are set here instead of through ShowType, which would always show row 0
    // and so build details for the wrong row first.
    clearanceType = c->type;
    B(432)->setState(c->type == 0 ? HMUI_BUTTON_DOWN : HMUI_BUTTON_UP);
    B(433)->setState(c->type == 1 ? HMUI_BUTTON_DOWN : HMUI_BUTTON_UP);
    FillClearances(c->type);
    ShowRow(RowOf(c->Name));
    return true;
}

bool OpenGroupInfo(const char *name)
{
    // The public group is turned away before the lookup, so it is reported like an unknown name.
    int id = name && screensBuilt && strcasecmp(name, "Public") != 0 ? GroupFind(name) : -1;
    Group *g = id >= 0 ? GroupGetById(id) : nullptr;
    if (!g || !mac.window)
        return false;
    if (!Open())
        return true;
    mode = MODE_GROUPS;
    onClearances = false;
    T(538)->setText("Groups");
    B(432)->setHidden(1);
    B(433)->setHidden(1);
    FillGroups();
    ShowRow(RowOf(g->name));
    return true;
}
