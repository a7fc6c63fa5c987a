// The user tab: the list of workers and visitors, the selected user's
// description, goals and status lists, and three training buttons.
#include "screens/user_screen.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>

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
#include "model/game_clock.h"
#include "model/group.h"
#include "model/software.h"
#include "model/user.h"
#include "model/zones.h"
#include "office/office.h"
#include "screens/clearances_screen.h"
#include "screens/other_screens.h"
#include "screens/screen_builders.h"
#include "screens/screen_services.h"
#include "screens/screens.h"
#include "screens/text_wrap.h"
#include "base/fatal.h"
#include "shell/game_window.h"
#include "base/java_bridge.h"
#include "shell/shell_utils_hover.h"
#include "sim/economy.h"
#include "sim/game_pause.h"
#include "sim/staff_economy.h"

// Fills four list boxes from the model's users, goals, clearances and groups, and turns clicks
// into a change of the selected user. BuildUserScreen wires the widgets and has to run before
// either open function does anything. Opening fills the user list and selects a row through
// RowClicked, which resolves the row's text to a user id and calls ShowUser to rebuild the other
// three lists. The selected id stays in shownUser, which the training buttons read, and lastRow
// carries the chosen row over to the next opening.
static const ScreenRow kRows[] = {
    {172, 0}, {173, 0}, {174, 0}, {175, 0}, {176, 0}, {199, 0}, {211, 0}, {182, 0}, {183, 0}, {184, 0},
    {185, 0}, {191, 0}, {768, 0}, {198, 0}, {179, 3}, {177, 4}, {181, 1}, {180, 1}, {188, 3}, {186, 4},
    {190, 1}, {189, 1}, {197, 2}, {767, 3}, {192, 4}, {194, 1}, {195, 1}, {223, 3}, {224, 4}, {226, 1},
    {225, 1}, {645, 1}, {647, 1}, {646, 1}, {651, 2}, {648, 2}, {650, 2}, {649, 2}};
// The 38 is the number of rows in kRows and has to change with the table.
static ScreenLayout screen = {"userscreen.hui", kRows, 38, nullptr, {}};

// -1 until ShowUser first succeeds. Closing the screen does not reset it, so it still names the
// last user shown.
static int shownUser = -1;
static int lastRow = -1;
static const char *const kIndent = "  ";

// These three casts are unchecked. In kRows the ids used as list boxes carry kind 3, buttons kind
// 1 and scroll bars kind 4, so an id has to go to the matching helper.
static HMUIListBox *L(int id) { return (HMUIListBox *)ScreenWidget(&screen, id); }
static HMUIButton *B(int id) { return (HMUIButton *)ScreenWidget(&screen, id); }
static HMUIScrollBar *Bar(int id) { return (HMUIScrollBar *)ScreenWidget(&screen, id); }

int UserScreenShownUser() { return shownUser; }

// Resizes the bar's thumb from the list's visible rows and its item count, so it has to run after
// the list has been filled.
static void Thumb(int listId, int barId)
{
    HMUIListBox *list = L(listId);
    Bar(barId)->setThumbFraction(ScreenThumbFraction(list->getRows(), list->getItemCount()));
}

// Moves list and bar together; resetting only one would leave the thumb out of step with the
// visible rows.
static void Top(int listId, int barId)
{
    L(listId)->scrollTo(0);
    Bar(barId)->setValue(0, 0);
}

// ---- the lists ----

static void FillUsers()
{
    HMUIListBox *list = L(179);
    list->clear();
    for (int id = 0; id < Enterprise.totalUsers; id++) {
        User *user = UserGetById(id);
        if (!user || !user->exists)
            continue;
        if (UserIsWorker(user)) {
            list->addItem(user->Name);
        } else if (user->jobDesc == USERJOB_VISITOR) {
            char line[128];
            // The suffix has to match the one UserOfRow cuts off; otherwise clicks on visitors
            // would no longer find their user.
            snprintf(line, sizeof line, "%s (VISITOR)", user->Name);
            list->addItem(line);
        }
    }
    Thumb(179, 177);
}

// A leading '!' marks a row that DescriptionEvent ignores. Clearance and group names are added
// without it, so a click on them can open their information.
static void FillDescription(User *user)
{
    HMUIListBox *list = L(188);
    Top(188, 186);
    list->clear();
    TextWrap(user->UserDescription, list, 40);
    list->addItem("!");
    list->addItem("!Clearances:");
    bool anyClearance = false;
    char line[256];
    // The set may be null, which counts as empty; ids whose clearance no longer exists are skipped
    // and do not prevent the "None" row.
    for (int i = 0; user->clearanceSet && i < IDSetSize(user->clearanceSet); i++) {
        Clearance *c = ClearanceGetById(IDSetGet(user->clearanceSet, i));
        if (!c || !c->exists)
            continue;
        snprintf(line, sizeof line, "%s%s", kIndent, c->Name);
        list->addItem(line);
        anyClearance = true;
    }
    if (!anyClearance) {
        snprintf(line, sizeof line, "!%sNone", kIndent);
        list->addItem(line);
    }
    list->addItem("! ");
    list->addItem("!Groups: ");
    bool anyGroup = false;
    for (int i = 0; user->DACGroups && i < IDSetSize(user->DACGroups); i++) {
        Group *g = GroupGetById(IDSetGet(user->DACGroups, i));
        // The "Public" group is left out in any letter case, so a user who belongs only to it gets
        // the "None" row.
        if (!g || !g->exists || strcasecmp(g->name, "Public") == 0)
            continue;
        snprintf(line, sizeof line, "%s%s", kIndent, g->name);
        list->addItem(line);
        anyGroup = true;
    }
    // "None" when no group was listed
    if (!anyGroup) {
        snprintf(line, sizeof line, "%sNone", kIndent);
        list->addItem(line);
    }
    Thumb(188, 186);
}

// Only bit 2 of the access mode decides: a mode of 3 gives "Modify" because 3 & 2 is 2, while a
// mode of 1 gives "Read".
static const char *Mode(AssetGoal *goal, int assetId)
{
    return (AssetGoalGetAccessMode(goal, assetId) & 2) ? "Modify" : "Read";
}

// fmt has to take exactly two strings, the asset's name and then its mode. An unknown asset id
// adds no row.
static void AssetLine(HMUIListBox *list, const char *fmt, AssetGoal *goal, int assetId)
{
    Asset *asset = AssetGetById(assetId);
    if (!asset)
        return;
    char line[256];
    snprintf(line, sizeof line, fmt, asset->name, Mode(goal, assetId));
    list->addItem(line);
}

static void FillGoals(User *user)
{
    HMUIListBox *list = L(767);
    Top(767, 192);
    list->clear();
    int number = 0;
    char line[256];
    for (int g = 0; g < Enterprise.numAssetGoals; g++) {
        AssetGoal *goal = AssetGoalGetById(g);
        if (!goal || !goal->exists || !UserGetAssetUsage(user, g))
            continue;
        // The number counts the goals listed for this user and is not the goal's id: if only goals
        // 0 and 4 pass the test above, they appear as 1 and 2.
        snprintf(line, sizeof line, "!Asset Goal %d:", ++number);
        list->addItem(line);
        TextWrap(goal->name, list, 40);
        list->addItem("! ");
        TextWrap(goal->Description, list, 40);
        bool services = goal->filteredList.count > 0;
        for (int i = 0; i < goal->filteredList.count; i++) {
            const AssetGoalEntry &e = goal->filteredList.items[i];
            const char *type = SoftwareTypeGetName(e.type);
            snprintf(line, sizeof line, "  Service: %s", type ? type : "");
            list->addItem(line);
            AssetLine(list, "   Asset:  %s (%s)", goal, e.assetId);
            // Back-end entries are tied to a service by its asset id, so each one is listed
            // beneath the service whose asset it names.
            for (int k = 0; k < goal->backEndList.count; k++) {
                const AssetGoalEntry &b = goal->backEndList.items[k];
                if (b.filteredAssetId != e.assetId)
                    continue;
                const char *backType = SoftwareTypeGetName(b.type);
                snprintf(line, sizeof line, "  Back-end service: %s", backType ? backType : "");
                list->addItem(line);
                AssetLine(list, "   Asset:  %s (%s)", goal, b.assetId);
            }
        }
        bool first = true;
        for (int i = 0; goal->SoftwareType && i < IDSetSize(goal->SoftwareType); i++) {
            int type = IDSetGet(goal->SoftwareType, i);
            // Software types already covered by the filtered list are not repeated as local
            // software.
            if (AssetGoalHasFilteredType(goal, type))
                continue;
            const char *name = SoftwareTypeGetName(type);
            // Only the first type printed carries the label; later ones are indented beneath it.
            // The flag is used instead of i == 0 because the first entries may have been skipped.
            if (first)
                snprintf(line, sizeof line, "  Local Software: %s", name ? name : "");
            else
                snprintf(line, sizeof line, "          %s", name ? name : "");
            list->addItem(line);
            first = false;
        }
        bool heading = false;
        for (int i = 0; goal->assetSet && i < IDSetSize(goal->assetSet); i++) {
            int assetId = IDSetGet(goal->assetSet, i);
            // Assets shown above as part of a service or back-end are left out, and the heading
            // waits for the first one that remains, so no heading appears when all were covered.
            if (AssetGoalIsBackEndAsset(goal, assetId) || AssetGoalIsFilteredAsset(goal, assetId))
                continue;
            if (!heading)
                list->addItem(services ? "  Local Assets:" : "  Assets:");
            heading = true;
            AssetLine(list, "    %s (%s)", goal, assetId);
        }
        list->addItem("! ");
    }
    Thumb(767, 192);
}

static void FillStatus(User *user)
{
    HMUIListBox *list = L(223);
    list->clear();
    char line[512];
    if (beenUnpaused) {
        // 60% productivity is break-even: above it the surplus counts four times, below it the
        // shortfall counts twice. With productivity 80, Cost 9000 and a factor of 1, f is 0.2, g
        // is 0.8, and 4 * 9000 * 0.8 = 28800, divided by 720, gives $40 per hour.
        double f = user->Productivity / 100.0 - 0.6;
        double g = f > 0 ? 4 * f : 2 * f;
        int perHour = (int)((int)(4 * EconomyState.productivityFactor * user->Cost * g) / 720);
        snprintf(line, sizeof line, "!Contribution: $%d/hour", perHour);
        list->addItem(line);
        list->addItem("!   ");
    }
    list->addItem("!Asset Failures:");
    if (!user->failedGoals || IDSetSize(user->failedGoals) == 0) {
        // With no failures recorded, failedWhilePaused tells a result still to come from a real
        // "None".
        list->addItem(user->failedWhilePaused ? "!   Unpause to see" : "!   None");
        list->addItem("!   ");
    }
    for (int i = 0; user->failedGoals && i < IDSetSize(user->failedGoals); i++) {
        AssetGoal *goal = AssetGoalGetById(IDSetGet(user->failedGoals, i));
        // A failed goal that does not exist is fatal here, whereas the other lists skip missing
        // entries.
        if (!goal || !goal->exists)
            FatalError("0", "UISCREEN\\userscreen", 842);
        TextWrap(goal->name, list, 24);
        // what keeps the user from it
        UserGoalAccess *access = UserFindGoalAccess(user, IDSetGet(user->failedGoals, i));
        if (access && access->why[0]) {
            snprintf(line, sizeof line, "(%s)", access->why);
            TextWrap(line, list, 24);
        }
        if (goal->AvailabilityCostPenalty > 0 && beenUnpaused) {
            snprintf(line, sizeof line, "Penalty = -$%d", goal->AvailabilityCostPenalty);
            TextWrap(line, list, 24);
        }
        list->addItem("!   ");
    }
    static const char *const kLevels[4] = {"None", "Low", "Medium", "High"};
    // Clamped to 0..3 because it indexes kLevels; a value of 5 reads "High" and -1 reads "None".
    int check = user->backgroundCheck < 0 ? 0 : user->backgroundCheck > 3 ? 3 : user->backgroundCheck;
    snprintf(line, sizeof line, "!Background Check: |%s", kLevels[check]);
    list->addItem(line);
    snprintf(line, sizeof line, "!Training:|%d%%", user->InitialTraining);
    list->addItem(line);
    snprintf(line, sizeof line, "!Productivity:|%d%%", user->Productivity);
    list->addItem(line);
    int happiness = user->Happiness < 0 ? 0 : user->Happiness > 100 ? 100 : user->Happiness;
    snprintf(line, sizeof line, "!Happiness:|%d%%", happiness);
    list->addItem(line);
    list->addItem("!Assigned Computer:");
    // A negative id means no computer; an id whose computer no longer exists also reads "None
    // Assigned".
    Computer *computer = user->computer >= 0 ? ComputerGetById(user->computer) : nullptr;
    TextWrap(computer && computer->exists ? computer->name : "None Assigned", list, 24);
    list->addItem("!   ");
    Zone *zone = user->postZone >= 0 ? ZoneGetById(user->postZone) : nullptr;
    if (!zone) {
        list->addItem("!Assigned Zone:  None Assigned");
    } else {
        snprintf(line, sizeof line, "!Zone:|%s", zone->Name);
        list->addItem(line);
    }
    snprintf(line, sizeof line, "!Asset Usage:|%d", user->goalReachPercent);
    list->addItem(line);
    list->addItem("!");
    list->addItem("!Local Access:");
    for (int i = 0; user->loginComputers && i < IDSetSize(user->loginComputers); i++) {
        Computer *c = ComputerGetById(IDSetGet(user->loginComputers, i));
        if (!c || !c->exists)
            continue;
        snprintf(line, sizeof line, "!   %s", c->name);
        list->addItem(line);
    }
    Thumb(223, 224);
    Bar(224)->setValue(0, 1);
}

// For a missing user it returns before touching anything, so the previous user's lists and
// shownUser stay as they were.
static void ShowUser(int id)
{
    User *user = id >= 0 ? UserGetById(id) : nullptr;
    if (!user || !user->exists)
        return;
    shownUser = id;
    FillGoals(user);
    FillDescription(user);
    FillStatus(user);
}

// Turns a row back into an id by its text, with the visitor suffix removed: "Guest (VISITOR)" is
// looked up as "Guest". Returns -1 when the row has no text.
static int UserOfRow(int row)
{
    const char *text = L(179)->getItem(row);
    if (!text)
        return -1;
    std::string name = text;
    size_t visitor = name.find(" (VISITOR)");
    if (visitor != std::string::npos)
        name.resize(visitor);
    return UserFind(name.c_str());
}

// Refills only when the row differs from the current selection, so clicking the selected row again
// costs nothing. Code that needs a refill has to clear the selection first, as ShowAndFill does.
static void RowClicked(int row)
{
    lastRow = row;
    HMUIListBox *list = L(179);
    if (row != list->getSelection()) {
        list->setSelection(row);
        int id = UserOfRow(row);
        if (id >= 0)
            ShowUser(id);
    }
}

static uint8_t UserListEvent(HMUIListBox *, HMUIEvent *event, int32_t row, void *)
{
    if (event->type == HMUI_EVENT_LEFT_DOWN) {
        RowClicked(row);
        ScreenTrace("user row %d user %d", row, shownUser);
        if (deviceDialogRequested) {
            // Cleared before the lookup, so the request is used up even when the row yields no
            // user and cannot fire on a later click.
            deviceDialogRequested = false;
            int id = UserOfRow(row);
            User *user = id >= 0 ? UserGetById(id) : nullptr;
            if (user) {
                NavSelectTab(4);
                InfoPanelSelect(1, user->character ? id : id);
                CameraState.cameraUserSel = true;
                SelectCameraUser(id, 1);
                ScreenTrace("user follow %d", id);
            }
        }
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

static uint8_t DescriptionEvent(HMUIListBox *list, HMUIEvent *event, int32_t row, void *)
{
    if (event->type == HMUI_EVENT_LEFT_DOWN) {
        const char *text = list->getItem(row);
        if (!text || text[0] == '!')
            return 1;
        list->setSelection(row);
        // Strips the indent added by FillDescription, since the lookups below need the bare name.
        while (*text == ' ')
            text++;
        // Clearances are tried first, so a name shared by a clearance and a group opens the
        // clearance.
        if (!OpenClearanceInfo(text))
            OpenGroupInfo(text);
        return 1;
    }
    if (event->type == HMUI_EVENT_ENTER || event->type == HMUI_EVENT_LEAVE) {
        UiSetCursor(event->type == HMUI_EVENT_ENTER ? 1 : 0);
        return 1;
    }
    return 0;
}

static uint8_t CursorEvent(HMUIListBox *, HMUIEvent *event, int32_t, void *)
{
    if (event->type == HMUI_EVENT_ENTER || event->type == HMUI_EVENT_LEAVE) {
        UiSetCursor(event->type == HMUI_EVENT_ENTER ? 1 : 0);
        return 1;
    }
    return 0;
}

static void TrainClicked(HMUIButton *, void *data)
{
    // The level travels inside the user data pointer itself, as BuildUserScreen stored it; it is
    // never dereferenced.
    int level = (int)(intptr_t)data;
    User *user = shownUser >= 0 ? UserGetById(shownUser) : nullptr;
    if (!user || !user->exists) {
        // nobody shown: nobody to train
        ScreenClink();
        return;
    }
    // the receipt's dialog must not hand the clock back while the tab is up
    bool busy = modalDialogOpen;
    EconomyTrain(level, user);
    modalDialogOpen = busy;
    ScreenKaching();
    ScreenTrace("user train %d level %d", shownUser, level);
    // Calls ShowUser directly because RowClicked would do nothing for a row that is already
    // selected, leaving the old figures on screen.
    ShowUser(shownUser);
}

// The shared scroll handlers find their target through user data: each button points to the bar,
// and the bar to its list. The up button's id comes before the down button's.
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

void BuildUserScreen()
{
    HMUIWindow *window = ScreenBuild(&screen);
    window->setDepth(3);
    Wire(179, 177, 181, 180);
    Wire(188, 186, 190, 189);
    Wire(767, 192, 194, 195);
    Wire(223, 224, 226, 225);
    L(179)->setCallback(UserListEvent);
    L(188)->setCallback(DescriptionEvent);
    L(767)->setCallback(CursorEvent);
    L(223)->setCallback(CursorEvent);
    // Each pair is a button id and the level passed to EconomyTrain. The levels 1, 5 and 10 stand
    // in the same ratio as the $250, $1250 and $2500 in the labels below, which are fixed text and
    // do not follow a change in cost.
    const int levels[3][2] = {{645, 1}, {647, 5}, {646, 10}};
    for (const auto &l : levels) {
        B(l[0])->setUserData((void *)(intptr_t)l[1]);
        B(l[0])->setClickCallback(TrainClicked);
    }
    const struct {
        int id;
        const char *text;
    } texts[] = {{651, "Train Selected User:"},
                 {648, "Low Training.        Cost:  $250"},
                 {650, "Medium Training. Cost:  $1250"},
                 {649, "High Training.       Cost:  $2500"},
                 {197, "User Description"}};
    for (const auto &t : texts)
        ((HMUITextBox *)ScreenWidget(&screen, t.id))->setText(t.text);
    ScreenSetHelp(ScreenWidget(&screen, 199),
                  "Select one of the users from the list below.  The user description and the user's goals appear "
                  "on the right.  The user's status is described below.  Note any 'Asset Failures'. -- Double "
                  "click on a user to select it in the OFFICE screen.");
    ScreenSetHelp(ScreenWidget(&screen, 198),
                  "The users goals are defined below in terms of the assets the user must access to achieve the "
                  "goal.");
    ScreenSetHelp(ScreenWidget(&screen, 197),
                  "If the user has a Clearance, click on it to see information about the sensitivity of the "
                  "corresponding information.");
}

// Clearing the selection to -1 makes the next RowClicked count as a change, even for the row
// chosen last time.
static void ShowAndFill()
{
    screen.window->show();
    FillUsers();
    L(179)->setSelection(-1);
    L(188)->setSelection(-1);
    L(767)->setSelection(-1);
}

void OpenUserScreen(int)
{
    if (!screensBuilt || !screen.window)
        return;
    // Runs before the lists are filled, so they show the state it leaves behind.
    EnterpriseUpdate(1, 0, 0, 0, 1);
    ShowAndFill();
    // The remembered row may lie beyond a list that has since shrunk: row 7 of a 5-row list falls
    // back to row 0.
    int row = lastRow >= 0 && lastRow < L(179)->getItemCount() ? lastRow : 0;
    if (L(179)->getItemCount() > 0)
        RowClicked(row);
    Top(188, 186);
    Top(223, 224);
    Top(767, 192);
    ScreenLogEvent(43, 0, "user");
}

// An invalid user leaves the current screen untouched, because the checks come before any tab is
// closed.
void OpenUserScreenOn(int userId)
{
    User *user = userId >= 0 ? UserGetById(userId) : nullptr;
    if (!screensBuilt || !screen.window || !user || !user->exists)
        return;
    CloseTabScreens();
    NavSelectTab(7);
    ShowAndFill();
    modalDialogOpen = true;
    ClearObjectTooltips();
    // Searches by row because skipped users shift the rows against the ids. If the user has no
    // row, nothing is selected.
    for (int row = 0; row < L(179)->getItemCount(); row++)
        if (UserOfRow(row) == userId) {
            RowClicked(row);
            break;
        }
    Top(188, 186);
    Top(223, 224);
    Top(767, 192);
    InfoPanelSelect(9, -1);
    currentScreen = SCREEN_USER;
    // Tells CloseUserScreen that the tab was opened on a particular user and that it has to run
    // the enterprise update on closing.
    objectScreenOpen = true;
}

void CloseUserScreen()
{
    if (!screensBuilt || !screen.window)
        return;
    screen.window->hide();
    // Only a screen opened through an object runs the update here; clearing the flag keeps a
    // second close from repeating it.
    if (objectScreenOpen) {
        objectScreenOpen = false;
        EnterpriseUpdate(1, 0, 0, 0, 1);
    }
}
