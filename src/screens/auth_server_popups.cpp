// The five authentication popups, each built from the one layout hidden at
// depth 12 with its title and the buttons it shows: a server's users and
// groups, a server's clients, a computer's server, a computer's local
// users and groups, and a computer's authorization profile.  Each moves
// names between its left list (available) and its right list (chosen) and
// writes the model set behind them.  The popups keep the screen shown and
// are modal through the focus stack; the computer is kept by id.
#include "screens/auth_server_popups.h"

#include <cstdint>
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
#include "model/asset_rights.h"
#include "model/clearance.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/domains.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/group.h"
#include "model/user.h"
#include "office/workspace_slots.h"
#include "scenario/organization_options.h"
#include "screens/policy_screen.h"
#include "screens/screen_builders.h"
#include "screens/screen_services.h"
#include "screens/screens.h"
#include "base/event_log.h"
#include "base/java_bridge.h"
#include "shell/java_dialogs.h"

// One table serves all five popups, so each has every widget and Build hides those it doesn't use.
// The second number goes with the widget's type in the casts below: 1 button, 2 text box, 3 list,
// 4 scrollbar.
static const ScreenRow kRows[] = {
    {659, 0}, {670, 0}, {677, 2}, {666, 3}, {664, 4}, {668, 1}, {667, 1}, {671, 3}, {672, 4}, {675, 1}, {674, 1},
    {679, 1}, {680, 1}, {732, 1}, {733, 1}, {678, 1}, {734, 1}, {746, 1}
};

// The state of one popup. Its index in popups travels through the widgets' user data, which is how
// one set of callbacks serves all five.
struct AuthPopup {
    ScreenLayout layout;
    int computerId;   // the computer worked on, -1 none
    bool back;        // the profile returns to the server users popup
};
static AuthPopup popups[AUTH_POPUP_COUNT];

// The clients' title names their server and is set when it opens.
static const char *const kTitles[AUTH_POPUP_COUNT] = {"Authentication Server Users & Groups", "",
                                                      "Authentication Server", "Local Users & Groups",
                                                      "Component Authorization Profile"};

// The widget ids the code refers to by name; NAME_SIZE is the room for one name with its ending
// zero.
enum { LEFT_LIST = 666, LEFT_BAR = 664, RIGHT_LIST = 671, RIGHT_BAR = 672, ADD = 679, REMOVE = 680, ADD_ALL = 732,
       REMOVE_ALL = 733, NAME_SIZE = 256 };

static HMUIWidget *W(int index, int id) { return ScreenWidget(&popups[index].layout, id); }
static HMUIListBox *L(int index, int id) { return (HMUIListBox *)W(index, id); }
// Tells which popups have add all and remove all; ShowAddSide must leave these buttons alone
// elsewhere, or it would bring back what Build hid.
static bool HasBulk(int index) { return index == AUTH_SERVER_USERS || index == AUTH_CLIENTS; }

// Looks the computer up afresh at each use. Null means none was set or the id is out of range, and
// callers then fill nothing or just close.
static Computer *ComputerOf(int index)
{
    int id = popups[index].computerId;
    return id >= 0 && id < Enterprise.totalComputers ? ComputerGetById(id) : nullptr;
}

// Takes an id straight from a name search: a negative or too large one gives null, as does a user
// who no longer exists.
static User *LiveUser(int id)
{
    User *u = id >= 0 && id < Enterprise.totalUsers ? UserGetById(id) : nullptr;
    return u && u->exists ? u : nullptr;
}

// Checks the range only; unlike LiveUser it has no test for existence.
static Group *LiveGroup(int id) { return id >= 0 && id < Enterprise.totalGroups ? GroupGetById(id) : nullptr; }

static Clearance *LiveClearance(int id)
{
    return id >= 0 && id < Enterprise.numClearances ? ClearanceGetById(id) : nullptr;
}

// One game event: the computer's name, the name moved and, for the
// account events, "LOCAL".
static void Log(int type, int code, const char *computer, const char *name)
{
    LogEvent event;
    ClearLogEvent(&event);
    event.type = type;
    event.code = code;
    event.texts[0] = computer;
    event.texts[1] = name;
    if (type >= 25 && type <= 28)
        event.texts[2] = "LOCAL";
    LogGameEvent(&event);
    ScreenTrace("auth event %d %d %s %s", type, code, computer, name);
}

// Add shown (with add all) and remove hidden, or the other way round.
static void ShowAddSide(int index, bool add)
{
    W(index, ADD)->setHidden(!add);
    W(index, REMOVE)->setHidden(add);
    if (HasBulk(index)) {
        W(index, ADD_ALL)->setHidden(!add);
        W(index, REMOVE_ALL)->setHidden(add);
    }
}

// The one place that ties membership to a side: chosen names go right, available ones left.
static void Put(int index, bool chosen, const char *name)
{
    L(index, chosen ? RIGHT_LIST : LEFT_LIST)->addItem(name);
}

// With foreignUsers set the domains are not compared at all.
static bool InDomain(int domain, int of)
{
    return foreignUsers || domain == of;
}

// The accounts a computer may hold: workers, then groups other than the
// public one, of its domain unless foreign users are allowed.
static void PutAccounts(int index, Computer *c)
{
    for (int id = 0; id < Enterprise.totalUsers; id++) {
        User *u = LiveUser(id);
        // The domain test comes before the membership test, so an account already on the computer
        // but from another domain shows in neither list while foreign users are barred.
        if (u && UserIsWorker(u) && InDomain(UserGetDomain(u), c->domain))
            Put(index, IDSetIsMember(c->localUsers, id), u->Name);
    }
    for (int id = 0; id < Enterprise.totalGroups; id++) {
        Group *g = LiveGroup(id);
        if (g && strcasecmp(g->name, "PUBLIC") != 0 && InDomain(GroupGetDomain(g), c->domain))
            Put(index, IDSetIsMember(c->localGroups, id), g->name);
    }
}

// Offers the computers under the same top-level domain that can reach the server.
static void PutClients(int index, Computer *server)
{
    int serverId = ComputerGetId(server);
    for (int id = 0; id < Enterprise.totalComputers; id++) {
        Computer *c = ComputerGetById(id);
        if (!c || !DomainSameTopLevel(c->domain, server->domain) || !ComputerCanReach(c, server))
            continue;
        // Present clients go right whatever they are. The server itself and static computers are
        // kept from the available side, so they appear only if they already use this server.
        if (c->authServer == serverId)
            Put(index, true, c->name);
        else if (c != server && !c->isStatic)
            Put(index, false, c->name);
    }
}

// Every server, the computer itself included when it is one.
static void PutServers(int index, Computer *c)
{
    for (int id = 0; id < Enterprise.totalComputers; id++) {
        Computer *s = ComputerGetById(id);
        // A computer holds one server id, so at most one name lands on the right and the other
        // servers stay on the left as replacements.
        if (s && ComputerIsServer(s))
            Put(index, c->authServer == id, s->name);
    }
}

// Groups come first, then clearances, in the same two lists; only the name tells them apart later,
// when AddToProfile and RemoveFromProfile look it up.
static void PutProfile(int index, Computer *c)
{
    for (int id = 0; id < Enterprise.totalGroups; id++)
        if (Group *g = LiveGroup(id))
            Put(index, IDSetIsMember(c->groupProfile, id), g->name);
    for (int id = 0; id < Enterprise.numClearances; id++)
        if (Clearance *cl = LiveClearance(id))
            Put(index, IDSetIsMember(c->clearanceProfile, id), cl->Name);
}

// Rebuilds both lists from the model, so they show what was really stored and not what a click
// asked for. It reads the add button's visibility, so ShowAddSide has to run before it.
static void Fill(int index)
{
    for (int list : {(int)LEFT_LIST, (int)RIGHT_LIST}) {
        L(index, list)->clear();
        L(index, list)->scrollTo(0);
    }
    Computer *c = ComputerOf(index);
    if (c) {
        if (index == AUTH_SERVER_USERS || index == AUTH_LOCAL_USERS)
            PutAccounts(index, c);
        else if (index == AUTH_CLIENTS)
            PutClients(index, c);
        else if (index == AUTH_SERVER)
            PutServers(index, c);
        else
            PutProfile(index, c);
    }
    // The thumb size depends on the item counts, so the bars are set only after the lists are
    // full.
    const int bars[2][2] = {{LEFT_LIST, LEFT_BAR}, {RIGHT_LIST, RIGHT_BAR}};
    for (const auto &pair : bars) {
        HMUIListBox *list = L(index, pair[0]);
        HMUIScrollBar *bar = (HMUIScrollBar *)W(index, pair[1]);
        bar->setValue(0, 0);
        bar->setThumbFraction(ScreenThumbFraction(list->getRows(), list->getItemCount()));
    }
    // The visible add button stands for the side in use. That side gets its first row selected, so
    // repeated clicks on Add move one name after another; the other side has no selection.
    bool addShown = !W(index, ADD)->isHidden();
    L(index, addShown ? RIGHT_LIST : LEFT_LIST)->setSelection(-1);
    HMUIListBox *selected = L(index, addShown ? LEFT_LIST : RIGHT_LIST);
    selected->setSelection(selected->getItemCount() > 0 ? 0 : -1);
}

// ---- moving one name ----

// A user's or a group's account on the computer; the local users' popup
// also seats a new user at the computer's workspace.
static void AddAccount(int index, Computer *c, const char *name)
{
    // A name is tried as a user first, and a live user ends the search even if already present, so
    // a group of the same name is never reached.
    int id = UserFind(name);
    if (LiveUser(id)) {
        if (IDSetIsMember(c->localUsers, id))
            return;
        IDSetAdd(c->localUsers, id);
        Log(25, 36, c->name, name);
        // Seating happens only if the computer has no assigned user, the user has no computer and
        // a workspace is found for the computer; otherwise the account is added without a seat.
        int slot;
        if (index == AUTH_LOCAL_USERS && c->assignedUser < 0 && UserGetById(id)->computer < 0 &&
            FindComputerWorkspace(ComputerGetId(c), &slot))
            AssignUserToWorkspace(slot, id, false);
        return;
    }
    id = GroupFind(name);
    if (LiveGroup(id) && !IDSetIsMember(c->localGroups, id)) {
        IDSetAdd(c->localGroups, id);
        Log(25, 37, c->name, name);
    }
}

static void RemoveAccount(Computer *c, const char *name)
{
    int id = UserFind(name);
    if (LiveUser(id)) {
        // IDSetRemove reports whether the id was in the set, so a name that was not there logs no
        // event.
        if (IDSetRemove(c->localUsers, id))
            Log(26, 36, c->name, name);
        return;
    }
    id = GroupFind(name);
    if (LiveGroup(id) && IDSetRemove(c->localGroups, id))
        Log(26, 37, c->name, name);
}

// Writes the client's own authServer field; the server keeps no list here, and PutClients finds
// its clients by that field. Nothing is written or logged when the client is already in the wanted
// state.
static void SetClient(Computer *server, const char *name, bool on)
{
    Computer *client = ComputerGetByName(name);
    if (!client)
        return;
    int serverId = ComputerGetId(server);
    // Taking a client also takes it from any server it had before, since the field holds one id.
    if (on && client->authServer != serverId) {
        client->authServer = serverId;
        Log(29, 0, client->name, server->name);
    } else if (!on && client->authServer == serverId) {
        // Reached only if the client still points at this server, so a client of another server is
        // not cut off.
        client->authServer = IDSET_INVALID_ID;
        Log(30, 0, client->name, server->name);
    }
}

// Locally defined accounts that an authentication server would replace:
// any group, or a user other than a zone's pseudo-user.
static bool HasLocalAccounts(Computer *c)
{
    if (!IDSetIsEmpty(c->localGroups))
        return true;
    for (int i = 0; i < IDSetSize(c->localUsers); i++) {
        User *u = LiveUser(IDSetGet(c->localUsers, i));
        // Users with jobDesc 8 don't count, so a computer with only such users and no groups gets
        // its server without a question.
        if (u && u->jobDesc != 8)
            return true;
    }
    return false;
}

// false: the player kept the local accounts.
static bool AssignServer(Computer *c, const char *name)
{
    Computer *server = ComputerGetByName(name);
    // An unknown name changes nothing but returns true, so the caller refills the lists and the
    // row that led nowhere is dropped if the model no longer has it.
    if (!server)
        return true;
    if (HasLocalAccounts(c)) {
        JavaShowYesNo("Assigning an authentication server will remove locally defined users and groups.", "Continue",
                      "Cancel");
        // The sets are emptied only after the player agrees; on Cancel the computer keeps its
        // accounts and its old server.
        if (!JavaGetYesNoResponse())
            return false;
        IDSetClear(c->localUsers);
        IDSetClear(c->localGroups);
    }
    c->authServer = ComputerGetId(server);
    Log(29, 0, c->name, server->name);
    return true;
}

static void ClearServer(Computer *c)
{
    // The old server is looked up before the field is overwritten, because its name is needed for
    // the event; an id out of range logs an empty name.
    Computer *server = c->authServer >= 0 && c->authServer < Enterprise.totalComputers
                           ? ComputerGetById(c->authServer) : nullptr;
    c->authServer = IDSET_INVALID_ID;
    Log(30, 0, c->name, server ? server->name : "");
}

// Clearances are tried before groups, so a name shared by both is taken as the clearance. A name
// already in the profile changes nothing.
static void AddToProfile(Computer *c, const char *name)
{
    int id = ClearanceFind(name);
    if (LiveClearance(id)) {
        if (!IDSetIsMember(c->clearanceProfile, id)) {
            IDSetAdd(c->clearanceProfile, id);
            Log(25, 38, c->name, name);
        }
        return;
    }
    id = GroupFind(name);
    if (!LiveGroup(id) || IDSetIsMember(c->groupProfile, id))
        return;
    IDSetAdd(c->groupProfile, id);
    Log(27, 37, c->name, name);
    // the group needs an account here to log in with it
    if (!ComputerHasLocalGroup(c, id))
        IDSetAdd(c->localGroups, id);
}

// Looks names up in the same order as AddToProfile, so a shared name means the same entry both
// ways. The group's local account, which adding may have created, is left in place.
static void RemoveFromProfile(Computer *c, const char *name)
{
    int id = ClearanceFind(name);
    if (LiveClearance(id)) {
        if (IDSetRemove(c->clearanceProfile, id))
            Log(28, 38, c->name, name);
        return;
    }
    id = GroupFind(name);
    if (LiveGroup(id) && IDSetRemove(c->groupProfile, id))
        Log(28, 37, c->name, name);
}

// Moves the names to the chosen side (add) or back; false when the move
// was refused as a whole.
static bool Move(int index, Computer *c, char (*names)[NAME_SIZE], int count, bool add)
{
    // The server popup deals with one value and not a set, so it is settled here apart from the
    // loop.
    if (index == AUTH_SERVER) {
        if (c->isStatic) {
            JavaShowMessage("You cannot modify this component.", 0);
            return false;
        }
        // Only the first name is used. False comes back when the player declines to give up the
        // local accounts.
        if (add)
            return count == 0 || AssignServer(c, names[0]);
        ClearServer(c);
        return true;
    }
    // This refusal is silent, unlike the server popup's message. The clients and profile popups
    // are not stopped on a static computer.
    if (c->isStatic && (index == AUTH_SERVER_USERS || index == AUTH_LOCAL_USERS))
        return false;
    // In the clients popup c is the server and the names are its clients; in the others c is the
    // computer being changed.
    for (int i = 0; i < count; i++) {
        if (index == AUTH_CLIENTS)
            SetClient(c, names[i], add);
        else if (index == AUTH_PROFILE)
            add ? AddToProfile(c, names[i]) : RemoveFromProfile(c, names[i]);
        else
            add ? AddAccount(index, c, names[i]) : RemoveAccount(c, names[i]);
    }
    return true;
}

static void CloseClicked(HMUIButton *, void *index);

// Add, remove, add all and remove all: the names are taken first (all:
// the rows the list shows), moved, and the lists filled once.
static void MoveClicked(HMUIButton *button, void *data)
{
    int index = (int)(intptr_t)data;
    // A click is dropped while a Java dialog is up, so the model isn't changed beneath an open
    // question.
    if (javaDialogOpen)
        return;
    Computer *c = ComputerOf(index);
    // With the computer gone there is nothing to edit, so the popup is closed.
    if (!c) {
        CloseClicked(nullptr, data);
        return;
    }
    bool add = button->id == ADD || button->id == ADD_ALL;
    bool all = button->id == ADD_ALL || button->id == REMOVE_ALL;
    HMUIListBox *list = L(index, add ? LEFT_LIST : RIGHT_LIST);
    // Holds copies, because Fill clears the lists the item texts come from. It is static to keep
    // the large array off the stack, so a move must not be entered again while one is running.
    static char names[SCREEN_MAX_ROWS][NAME_SIZE];
    int count = 0;
    if (all) {
        // Takes the visible page, not the whole list. With 10 rows, 25 items and row 5 on top it
        // takes rows 5 to 14; with row 20 on top it takes 20 to 24 and stops at the first missing
        // item.
        for (int row = list->getFirstVisible(); count < list->getRows() && count < SCREEN_MAX_ROWS; row++) {
            const char *item = list->getItem(row);
            if (!item)
                break;
            snprintf(names[count++], NAME_SIZE, "%s", item);
        }
    } else if (const char *item = list->getSelection() >= 0 ? list->getItem(list->getSelection()) : nullptr) {
        snprintf(names[count++], NAME_SIZE, "%s", item);
    }
    // the server's removal needs no row: a computer has one server
    if (count == 0 && !(index == AUTH_SERVER && !add && c->authServer >= 0)) {
        ScreenClink();
        return;
    }
    ScreenTrace("auth popup %d %s%s %d", index, add ? "add" : "remove", all ? " all" : "", count);
    // A refused move leaves lists and selection as they were, so the player can choose again.
    if (!Move(index, c, names, count, add))
        return;
    // After a bulk move the opposite buttons are shown, and Fill then selects a row on the side
    // the names went to. A single move keeps its side.
    if (all)
        ShowAddSide(index, !add);
    Fill(index);
    ScreenThump(128);
}

// Recomputes the effective rights of the computer's assets after its accounts or profile changed,
// passing over ids that lead to no existing asset.
static void UpdateAssets(Computer *c)
{
    for (int i = 0; i < IDSetSize(c->assets); i++) {
        int id = IDSetGet(c->assets, i);
        Asset *a = id >= 0 && id < Enterprise.totalAssets ? AssetGetById(id) : nullptr;
        if (a && a->exists)
            AssetUpdateEffectiveRights(a);
    }
}

static void Hide(int index)
{
    ModalClose(popups[index].layout.window, -1);
}

// The moves write only the sets and fields; what follows from them, such as effective rights and
// the enterprise update, is worked out here once for the whole visit.
static void CloseClicked(HMUIButton *, void *data)
{
    int index = (int)(intptr_t)data;
    if (javaDialogOpen)
        return;
    ScreenTrace("auth popup %d close", index);
    Computer *c = ComputerOf(index);
    // each step leaves the focus stack as it found it before the next
    // window is opened
    Hide(index);
    // Without a computer the window is still hidden, so the player can't get stuck in a modal
    // popup.
    if (!c)
        return;
    switch (index) {
    case AUTH_SERVER_USERS:
        // Authentication is applied before the assets' rights are updated and the policy is
        // opened, so both work from the new accounts.
        ComputerApplyAuthentication(c);
        ComputerUpdateAssetsRights(c);
        OpenComponentPolicy(c);
        EnterpriseUpdate(1, 0, 1, 0, 1);
        break;
    case AUTH_CLIENTS:
        // The policy is opened first and the server's users popup after it, which leaves the popup
        // as the last window opened.
        OpenComponentPolicy(c);
        OpenAuthUsersPopup(c);
        break;
    case AUTH_SERVER:
        OpenComponentPolicy(c);
        break;
    case AUTH_LOCAL_USERS:
        ComputerApplyAuthentication(c);
        UpdateAssets(c);
        OpenComponentPolicy(c);
        EnterpriseUpdate(1, 0, 1, 1, 1);
        break;
    default:
        // The way back was fixed when the profile was opened: true from the server users' popup,
        // false when it was opened for the computer alone.
        if (popups[index].back)
            OpenAuthUsersPopup(c);
        else
            OpenComponentPolicy(c);
        UpdateAssets(c);
        Enterprise.changeCounter++;
        EnterpriseUpdate(1, 0, 1, 0, 1);
        break;
    }
    ScreenThump(128);
}

// The server users' way into its clients and its profile.
static void OnwardClicked(HMUIButton *button, void *)
{
    if (javaDialogOpen)
        return;
    Computer *c = ComputerOf(AUTH_SERVER_USERS);
    // Hides without the work CloseClicked does. Changes already made stay in the model, and
    // authentication is applied when the player comes back to this popup and closes it.
    Hide(AUTH_SERVER_USERS);
    if (!c)
        return;
    if (button->id == 734)
        OpenAuthClientsPopup(c);
    else
        OpenAuthProfilePopup(c, true);
}

// A press in one list selects its row and offers the move to the other.
static uint8_t ListEvent(HMUIListBox *list, HMUIEvent *event, int32_t row, void *data)
{
    int index = (int)(intptr_t)data;
    if (event->type == HMUI_EVENT_ENTER || event->type == HMUI_EVENT_LEAVE) {
        UiSetCursor(event->type == HMUI_EVENT_ENTER ? 1 : 0);
        return 1;
    }
    // A press below the last item is not handled and leaves selection and buttons as they are.
    if (event->type != HMUI_EVENT_LEFT_DOWN || !list->getItem(row))
        return 0;
    bool left = list == L(index, LEFT_LIST);
    list->setSelection(row);
    // Only one list holds a selection at a time, so the visible button always agrees with the
    // selected row.
    L(index, left ? RIGHT_LIST : LEFT_LIST)->setSelection(-1);
    ShowAddSide(index, left);
    return 1;
}

// The popup's index hangs on the list for ListEvent, while the list hangs on the bar and the bar
// on the arrows for the shared scroll callbacks.
static void WireList(ScreenLayout *layout, int index, int listId, int barId, int upId, int downId)
{
    HMUIListBox *list = (HMUIListBox *)ScreenWidget(layout, listId);
    list->setUserData((void *)(intptr_t)index);
    list->setCallback(ListEvent);
    HMUIScrollBar *bar = (HMUIScrollBar *)ScreenWidget(layout, barId);
    bar->setUserData(list);
    bar->setMovedCallback(ListScrollMoved);
    HMUIButton *up = (HMUIButton *)ScreenWidget(layout, upId);
    HMUIButton *down = (HMUIButton *)ScreenWidget(layout, downId);
    up->setUserData(bar);
    down->setUserData(bar);
    up->setClickCallback(ListScrollUp);
    down->setClickCallback(ListScrollDown);
}

// Has to run once for each popup before it can be opened, since Open does nothing without a
// window. The callbacks set here stay for good; only the computer, the lists and the clients'
// title change with each opening.
static void Build(int index)
{
    AuthPopup *p = &popups[index];
    // The count is computed from kRows, so a widget added there needs no change here.
    p->layout = {"AuthServerScreen.hui", kRows, (int)(sizeof kRows / sizeof kRows[0]), nullptr, {}};
    p->computerId = -1;
    p->back = false;
    ScreenLayout *layout = &p->layout;
    HMUIWindow *window = ScreenBuild(layout);
    window->setDepth(12);
    WireList(layout, index, LEFT_LIST, LEFT_BAR, 668, 667);
    WireList(layout, index, RIGHT_LIST, RIGHT_BAR, 675, 674);
    ((HMUITextBox *)ScreenWidget(layout, 677))->setText(kTitles[index]);
    // The index is stored in the pointer itself, not in memory it points to, and the handlers cast
    // it back to a number.
    for (int id : {678, (int)ADD, (int)REMOVE, (int)ADD_ALL, (int)REMOVE_ALL}) {
        HMUIButton *button = (HMUIButton *)ScreenWidget(layout, id);
        button->setUserData((void *)(intptr_t)index);
        button->setClickCallback(id == 678 ? CloseClicked : MoveClicked);
    }
    // the server users' popup alone opens the clients and the profile; only
    // it and the clients move names in bulk
    if (index == AUTH_SERVER_USERS) {
        ScreenSetHelp(ScreenWidget(layout, 734), "Define the set of client computers (workstations and/or servers) "
                                                 "that will use this authentication server.");
        ScreenSetHelp(ScreenWidget(layout, 746), "Define the authorization profile to enable access to client "
                                                 "workstations having authorization ID devices.");
        for (int id : {734, 746})
            ((HMUIButton *)ScreenWidget(layout, id))->setClickCallback(OnwardClicked);
    } else {
        ScreenWidget(layout, 734)->setHidden(1);
        ScreenWidget(layout, 746)->setHidden(1);
    }
    // Hidden once here and never shown again, because ShowAddSide touches the bulk buttons only
    // where HasBulk is true.
    if (!HasBulk(index)) {
        ScreenWidget(layout, ADD_ALL)->setHidden(1);
        ScreenWidget(layout, REMOVE_ALL)->setHidden(1);
    }
}

void BuildAuthUsersPopup() { Build(AUTH_SERVER_USERS); }
void BuildAuthClientsPopup() { Build(AUTH_CLIENTS); }
void BuildAuthServerPopup() { Build(AUTH_SERVER); }
void BuildLocalUsersPopup() { Build(AUTH_LOCAL_USERS); }
void BuildAuthProfilePopup() { Build(AUTH_PROFILE); }

// Shared by all five openers: notes the computer, shows the add side, fills the lists and only
// then shows the window.
static void Open(int index, Computer *c, bool back)
{
    AuthPopup *p = &popups[index];
    // An opening is ignored while the popup is already shown, so it can't switch computers in the
    // middle of an edit or be opened modally twice.
    if (!screensBuilt || !p->layout.window || !c || !p->layout.window->isHidden())
        return;
    // Set before Fill, which finds its computer through this id.
    p->computerId = ComputerGetId(c);
    p->back = back;
    if (index == AUTH_CLIENTS) {
        char title[NAME_SIZE];
        // A long computer name is cut to fit the buffer.
        snprintf(title, sizeof title, "Authentication Clients of %s", c->name);
        ((HMUITextBox *)W(index, 677))->setText(title);
    }
    // Each opening starts on the add side, whatever side the last visit ended on.
    ShowAddSide(index, true);
    Fill(index);
    ModalOpen(p->layout.window, 0, nullptr);
    ScreenTrace("auth popup %d open %s", index, c->name);
}

// In the four openers that pass false the flag has no effect, because CloseClicked reads it only
// for the profile.
void OpenAuthUsersPopup(Computer *server) { Open(AUTH_SERVER_USERS, server, false); }
void OpenAuthClientsPopup(Computer *server) { Open(AUTH_CLIENTS, server, false); }
void OpenAuthServerPopup(Computer *computer) { Open(AUTH_SERVER, computer, false); }
void OpenLocalUsersPopup(Computer *computer) { Open(AUTH_LOCAL_USERS, computer, false); }
void OpenAuthProfilePopup(Computer *computer, bool backToServerUsers)
{
    Open(AUTH_PROFILE, computer, backToServerUsers);
}

// These closers take the same path as the close button, so the rights and the enterprise are
// updated and the follow-up screen opens. Like the button, they do nothing while a Java dialog is
// open.
void CloseAuthUsersPopup() { CloseClicked(nullptr, (void *)(intptr_t)AUTH_SERVER_USERS); }
void CloseLocalUsersPopup() { CloseClicked(nullptr, (void *)(intptr_t)AUTH_LOCAL_USERS); }
void CloseAuthProfilePopup() { CloseClicked(nullptr, (void *)(intptr_t)AUTH_PROFILE); }

// False for an index out of range and for a popup not built yet; the range is tested first because
// it guards the array access.
bool AuthPopupShown(int index)
{
    return index >= 0 && index < AUTH_POPUP_COUNT && popups[index].layout.window &&
           !popups[index].layout.window->isHidden();
}
