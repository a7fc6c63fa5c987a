// The info panel: the selected user, computer or device in pages, the Buy,
// Hire, Fire and Assign buttons, the cancel button of a placement, the
// component menu and close buttons, and the attack-log button.
#include "screens/info_panel.h"

#include <cstdio>
#include <cstring>

#include "base/idset.h"
#include "hmui/button.h"
#include "hmui/textbox.h"
#include "hmui/window.h"
#include "model/asset.h"
#include "model/clearance.h"
#include "model/computer.h"
#include "model/device.h"
#include "model/domains.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/group.h"
#include "model/network.h"
#include "model/os.h"
#include "model/software.h"
#include "model/user.h"
#include "model/user_thoughts.h"
#include "model/zones.h"
#include "office/camera_commands.h"
#include "office/entity.h"
#include "office/entity_list.h"
#include "office/office.h"
#include "scenario/organization_options.h"
#include "screens/attack_log_button.h"
#include "screens/buy_screen.h"
#include "screens/other_screens.h"
#include "screens/screen_builders.h"
#include "screens/screen_services.h"
#include "screens/screens.h"
#include "screens/staff_actions.h"
#include "base/fatal.h"
#include "base/game_flags.h"
#include "base/java_bridge.h"

// Draws the panel that describes the selected user, computer or device, and keeps the record of
// what is selected. InfoPanelSelect is the centre: a mode and an object id come in, the old marker
// goes, windows are shown or hidden, and ShowUserInfo, ShowComputerInfo or ShowDeviceInfo fills
// the text. The static ids below are the shared state, and the paging, refresh, menu and fire code
// reads them instead of keeping its own. BuildInfoPanel must run before widgets are touched, so
// the entry points that other screens call test screensBuilt first. The attack-log button has its
// own small state beside this, shown again by selections in the office until it is greyed.
enum {
    W_USER = 10, W_COMPONENT = 9, W_EXTRA = 266, W_BASE = 14, W_BUTTONS = 277,
    T_USER = 24, T_COMPONENT = 29, T_STATUS = 201, T_CENTRE = 272,
    B_BUY = 279, B_HIRE = 278, B_FIRE = 11, B_ASSIGN = 685, B_CANCEL = 723, B_MENU = 761, B_CLOSE1 = 328,
    B_CLOSE2 = 273, B_PLAIN1 = 274, B_PLAIN2 = 326, B_ATTACK = 747, B_ATTACK_CASA = 769,
};

// Pairs of widget id and kind: the W_ ids carry 0, the B_ ids 1 and the T_ ids 2. The kind has to
// agree with the cast that B() or T() makes for the same id.
static const ScreenRow kRows[] = {
    {W_USER, 0},   {W_COMPONENT, 0}, {W_EXTRA, 0},   {W_BASE, 0},     {W_BUTTONS, 0},  {25, 0},
    {26, 0},       {27, 0},          {28, 0},        {267, 0},        {269, 0},        {271, 0},
    {T_USER, 2},   {T_COMPONENT, 2}, {T_STATUS, 2},  {T_CENTRE, 2},   {B_BUY, 1},      {B_HIRE, 1},
    {B_FIRE, 1},   {B_ASSIGN, 1},    {B_CANCEL, 1},  {B_MENU, 1},     {B_CLOSE1, 1},   {B_CLOSE2, 1},
    {B_PLAIN1, 1}, {B_PLAIN2, 1},    {B_ATTACK, 1},  {B_ATTACK_CASA, 1},
};
// The row count comes from the size of the table, so a row added to kRows is counted without a
// change here.
static ScreenLayout info = {"InfoPanel.hui", kRows, (int)(sizeof kRows / sizeof kRows[0]), nullptr, {}};

static HMUIWidget *W(int id) { return ScreenWidget(&info, id); }
// An unchecked cast, as in T() below: pass only ids whose widget really is a button, or a text box
// for T().
static HMUIButton *B(int id) { return (HMUIButton *)ScreenWidget(&info, id); }
static HMUITextBox *T(int id) { return (HMUITextBox *)ScreenWidget(&info, id); }

// Panel state: objects by id, -1 none.
static int shownUser = -1;
// Holds a computer id or a device id; componentIsComputer tells which, so the two must be set
// together. While this is -1 the flag means nothing.
static int shownComponent = -1;
static bool componentIsComputer = false;
// Both count from 0. The user has two pages and a component three, which is where the % 2 and % 3
// in the paging code come from.
static int userPage = 0, componentPage = 0;
static int panelKind = 0;
static bool showsUser = false;
// The last user, computer or device chosen (modes 1, 2 and 4 only), replayed by ReselectInfoPanel.
// Commands such as hiding the buttons do not overwrite it.
static int selectionMode = 3, selectionObject = -1;
// The arguments of the latest InfoPanelSelect call of whatever mode, replayed by RefreshInfoPanel.
// Closing one kind of object can put the surviving selection back in here.
static int lastMode = 0, lastObject = -1;
// attackShown means the button has been asked for, even if it is hidden at the moment;
// attackGreyed overrides it and keeps the button hidden.
static bool attackShown = false, attackGreyed = false;
static int attackState = 0;

static const char *Word(int value)
{
    // Each limit belongs to the word above it: 59 is "Poor", 60 is "Low", 79 is "Avg" and 80 is
    // "High".
    return value < 25 ? "Vile" : value < 60 ? "Poor" : value < 70 ? "Low" : value < 80 ? "Avg" : "High";
}

std::string InfoPanelPage(const std::string &text, int page)
{
    // Steps over page times INFO_PANEL_PAGE_LINES line ends to find the start. Page 0 skips
    // nothing, and a last line without a newline still counts as a line.
    size_t pos = 0;
    for (int skip = page * INFO_PANEL_PAGE_LINES; skip > 0 && pos < text.size(); skip--) {
        size_t nl = text.find('\n', pos);
        pos = nl == std::string::npos ? text.size() : nl + 1;
    }
    // An empty result means the page lies past the end of the text. ShowComputerInfo relies on
    // this to move on to another page.
    if (pos >= text.size())
        return "";
    size_t end = pos;
    // Takes whole lines, newline included, so the piece ends just after a line end or at the end
    // of the text.
    for (int taken = 0; taken < INFO_PANEL_PAGE_LINES && end < text.size(); taken++) {
        size_t nl = text.find('\n', end);
        end = nl == std::string::npos ? text.size() : nl + 1;
    }
    std::string out = text.substr(pos, end - pos);
    // The hint is added only when text remains. A cut page ends in a newline, so the hint gets its
    // own line, and it comes on top of the page's line count.
    if (end < text.size())
        out += "DOWN ARROW FOR MORE\n";
    return out;
}

// ---- markers ----

static void RemoveShownMarker()
{
    // Works from the shown ids, so it has to run before a new selection overwrites them;
    // afterwards the old marker could no longer be found. A component is tried before a user.
    if (shownComponent >= 0 && componentIsComputer) {
        Computer *c = ComputerGetById(shownComponent);
        if (c && c->selectionMarker) {
            RemoveEntity(c->selectionMarker->id);
            // The model object keeps a pointer to its marker entity, so it is cleared along with
            // the removal; otherwise the next call would remove an entity that is already gone.
            c->selectionMarker = nullptr;
        }
    } else if (shownComponent >= 0) {
        Device *d = DeviceGetById(shownComponent);
        if (d && d->selectionMarker) {
            RemoveEntity(d->selectionMarker->id);
            d->selectionMarker = nullptr;
        }
    } else if (shownUser >= 0) {
        User *u = UserGetById(shownUser);
        if (u && u->marker) {
            RemoveEntity(u->marker->id);
            u->marker = nullptr;
        }
    }
}

// ---- texts ----

static void ShowUserInfo()
{
    User *user = shownUser >= 0 ? UserGetById(shownUser) : nullptr;
    if (!user)
        return;
    // The second page holds only clearances and groups, so what it would contain is worked out
    // before the page is chosen.
    bool hasClearances = user->clearanceSet && IDSetSize(user->clearanceSet) > 0;
    bool hasGroups = false;
    for (int i = 0; user->DACGroups && i < IDSetSize(user->DACGroups); i++) {
        Group *g = GroupGetById(IDSetGet(user->DACGroups, i));
        // Everyone's "public" group is not worth a page: a user whose only group is "public" and
        // who has no clearance stays on page 0.
        if (g && strcmp(g->name, "public") != 0)
            hasGroups = true;
    }
    // Turns the page back in the stored state too, so the next press of the down key starts from
    // page 0 again.
    if (userPage == 1 && !hasClearances && !hasGroups)
        userPage = 0;
    std::string text;
    char piece[4096];
    if (userPage == 0) {
        char dept[128] = "";
        if (user->Dept[0])
            snprintf(dept, sizeof dept, "Dept: %s", user->Dept);
        const char *bubble = UserGetBubbleText(user);
        // snprintf cuts a long thought at the size of the buffer, so the text is shortened and
        // never overruns.
        snprintf(piece, sizeof piece, "%s:\n%s\nHappiness:%9s\nProductivity:%7s\n\nThoughts:\n\t%s", user->Name, dept,
                 Word(user->Happiness), Word(user->Productivity), bubble ? bubble : "");
        text = piece;
        T(T_USER)->desc.tabLength = 2;
        T(T_USER)->desc.hangingIndent = 1;
    } else {
        snprintf(piece, sizeof piece, "%s:\n", user->Name);
        text = piece;
        if (hasClearances) {
            text += "Clearances:\n";
            for (int i = 0; i < IDSetSize(user->clearanceSet); i++) {
                Clearance *c = ClearanceGetById(IDSetGet(user->clearanceSet, i));
                if (c) {
                    snprintf(piece, sizeof piece, "\t%s\n", c->Name);
                    text += piece;
                }
            }
        }
        if (hasGroups) {
            text += "DAC Groups:\n";
            for (int i = 0; i < IDSetSize(user->DACGroups); i++) {
                Group *g = GroupGetById(IDSetGet(user->DACGroups, i));
                if (g && strcmp(g->name, "public") != 0) {
                    snprintf(piece, sizeof piece, "\t%s\n", g->name);
                    text += piece;
                }
            }
        }
    }
    T(T_USER)->setText(text.c_str());
    // Set only when a user was really drawn; the component texts set it back to false.
    // GetCameraUserSel reports it.
    showsUser = true;
}

static void AppendNames(std::string *text, IDSet *set, const char *(*name)(int))
{
    // A null set adds nothing, and an id for which the lookup gives null is skipped without
    // leaving an empty line.
    for (int i = 0; set && i < IDSetSize(set); i++) {
        const char *n = name(IDSetGet(set, i));
        if (n) {
            *text += "\n  ";
            *text += n;
        }
    }
}

// The product's own name (not the name of its service type).
static const char *SoftwareName(int id)
{
    // The range is tested before the lookup, so an id such as -1 for no product gives null and not
    // a table access.
    SoftwareRow *row = id >= 0 && id < softwareCount ? SoftwareGetById(id) : nullptr;
    return row ? row->name : nullptr;
}
// The operating system's shown name, null for none.
static const char *OsName(int osId)
{
    // Same order as above: -1 stands for no operating system and never reaches OSGetById.
    OSRow *os = osId >= 0 && osId < OSCount() ? OSGetById(osId) : nullptr;
    return os ? os->displayName : nullptr;
}
static const char *AssetName(int id)
{
    Asset *a = AssetGetById(id);
    return a ? a->name : nullptr;
}
static const char *NetworkName(int id)
{
    Network *n = NetworkGetById(id);
    return n ? n->name : nullptr;
}

std::string InfoPanelComputerText(int computerId)
{
    // An id that is negative or unknown gives an empty text, which makes every page of it empty as
    // well.
    Computer *c = computerId >= 0 ? ComputerGetById(computerId) : nullptr;
    if (!c)
        return "";
    std::string text = c->name;
    char piece[512];
    User *assigned = c->assignedUser >= 0 ? UserGetById(c->assignedUser) : nullptr;
    if (assigned) {
        snprintf(piece, sizeof piece, "\nAssigned To: %s", assigned->Name);
        text += piece;
    } else if (!ComputerIsServer(c)) {
        // Only a machine that is not a server is reported as unassigned; a server without a user
        // gets no line at all.
        text += "\nAssigned To:  Nobody";
    }
    const char *os = OsName(c->osId);
    text += "\nOS: ";
    text += os ? os : "";
    text += "\nHW: ";
    text += c->hwName;
    snprintf(piece, sizeof piece, "\nAvailaiblity: %d\n", c->availability);
    text += piece;
    text += "\nSoftware:";
    if (c->software && IDSetSize(c->software) > 0)
        AppendNames(&text, c->software, SoftwareName);
    else
        text += "No applications";
    const char *domain = DomainGetName(c->domain);
    snprintf(piece, sizeof piece, "\nDomain: %s", domain ? domain : "");
    text += piece;
    if (c->assets && IDSetSize(c->assets) > 0) {
        text += "\nAssets:";
        AppendNames(&text, c->assets, AssetName);
    } else {
        text += "\nNo Assets\n";
    }
    text += "\nStatus: ";
    // State 2 is off, 0 is disconnected and every other value reads as connected. The network
    // names follow whatever the state is.
    text += c->state == 2 ? "Turned Off" : c->state != 0 ? "Connected\n" : "Disconnected\n";
    AppendNames(&text, c->networks, NetworkName);
    return text;
}

static void ShowComputerInfo(int computerId)
{
    // The Menu button starts hidden and appears with the first component drawn, since MenuClicked
    // needs one to act on.
    B(B_MENU)->setHidden(0);
    panelKind = 1;
    showsUser = false;
    std::string all = InfoPanelComputerText(computerId);
    std::string page;
    // Finds a page that has text, wrapping round. With a text of one page and componentPage at 1,
    // page 1 is empty, page 2 is empty, and the third try shows page 0. Three tries cover pages 0
    // to 2, so an empty text ends the loop too.
    for (int tries = 0; tries < 3; tries++) {
        page = InfoPanelPage(all, componentPage);
        if (!page.empty())
            break;
        componentPage = (componentPage + 1) % 3;
    }
    T(T_COMPONENT)->setText(page.c_str());
    CameraState.currentSelCameraComputer = computerId;
}

static void ShowDeviceInfo(int deviceId)
{
    Device *d = deviceId >= 0 ? DeviceGetById(deviceId) : nullptr;
    // Leaves text, page and camera selection as they were. InfoPanelSelect counts on this and
    // hides the window itself for a missing device.
    if (!d)
        return;
    B(B_MENU)->setHidden(0);
    panelKind = 1;
    showsUser = false;
    std::string text = d->name;
    char piece[512];
    if (componentPage == 0) {
        text += "\n  ";
        const char *os = OsName(d->osId);
        if (os) {
            text += "\nOS: ";
            text += os;
        }
        text += "\nHW: ";
        text += d->hwName;
        Zone *zone = d->zone >= 0 ? ZoneGetById(d->zone) : nullptr;
        if (zone) {
            const char *domain = DomainGetName(d->domain);
            snprintf(piece, sizeof piece, "\nZone: %s\nDomain: %s", zone->Name, domain ? domain : "");
            text += piece;
        }
        text += "\nNetworks:";
        // Only a link encryptor has the notes after its network names; other devices list the bare
        // names.
        bool encryptor = DeviceIsLinkEncryptor(d);
        for (int i = 0; d->networks && i < IDSetSize(d->networks); i++) {
            int n = IDSetGet(d->networks, i);
            const char *name = NetworkName(n);
            text += "\n  ";
            text += name ? name : "";
            if (!encryptor)
                continue;
            // The plain side reads UNENC, a network that is neither side reads NONE, and the
            // encrypted side shows its key. That key is a letter when the device has no operating
            // system, and AUTO KEY when it has one.
            if (n == d->plainNetwork)
                text += "  UNENC";
            else if (n != d->encryptedNetwork)
                text += "  NONE";
            else if (d->osId < 0) {
                // The key index counts from A: 0 gives "KEY A" and 2 gives "KEY C". A negative
                // index is shown as A.
                snprintf(piece, sizeof piece, "  KEY %1c", 'A' + (d->keyIndex > 0 ? d->keyIndex : 0));
                text += piece;
            } else
                text += "  AUTO KEY";
        }
        T(T_COMPONENT)->setText(text.c_str());
    } else if (componentPage == 1) {
        text += "\nUser-Owner\n";
        T(T_COMPONENT)->setText(text.c_str());
    }
    CameraState.currentSelCameraDevice = deviceId;
}

// Gives an empty string, not null, before the screens are built or when the box has no text, so
// callers can use the result directly.
const char *InfoPanelUserText() { return screensBuilt && T(T_USER)->getText() ? T(T_USER)->getText() : ""; }
const char *InfoPanelComponentText()
{
    return screensBuilt && T(T_COMPONENT)->getText() ? T(T_COMPONENT)->getText() : "";
}
int InfoPanelComponentPage() { return componentPage; }

// ---- the attack-log button ----

static HMUIButton *AttackButton() { return B(CASA ? B_ATTACK_CASA : B_ATTACK); }

// Button states: 1 down, 2 up.  The button reads up while the log has news.
static int32_t AttackButtonState(int on) { return on ? HMUI_BUTTON_UP : HMUI_BUTTON_DOWN; }

int GetAttackLogState() { return attackState; }

void ShowAttackLogButton(int lit)
{
    // Recorded even before the screens exist, so GetAttackLogState answers correctly without a
    // panel.
    attackState = lit;
    if (!screensBuilt)
        return;
    attackShown = true;
    if (attackGreyed)
        return;
    HMUIButton *button = AttackButton();
    if (CASA)
        B(B_ATTACK)->setHidden(1);
    // Outside the office the button stays hidden, but attackShown is already set, so the next
    // selection made in the office brings it out.
    button->setHidden(currentScreen == SCREEN_OFFICE ? 0 : 1);
    button->setState(AttackButtonState(lit));
}

// Greyed for good: both buttons hidden, never shown again this game.
void GreyAttackLogButton()
{
    if (!screensBuilt)
        return;
    // From here on the other methods test this flag before showing the button; ResetInfoPanel is
    // what clears it.
    attackGreyed = true;
    B(B_ATTACK)->setHidden(1);
    B(B_ATTACK_CASA)->setHidden(1);
    B(B_ATTACK)->setState(HMUI_BUTTON_UP);
}

void ResetAttackLogButton()
{
    if (!screensBuilt || attackGreyed)
        return;
    B(B_ATTACK)->setHidden(CASA ? 1 : 0);
    if (CASA)
        B(B_ATTACK_CASA)->setHidden(0);
}

static void HideAttackButtonUnlessGreyed()
{
    // A greyed button is already hidden, both variants of it, so there is nothing left to do.
    if (!attackGreyed)
        AttackButton()->setHidden(1);
}

static void AttackLogClicked(HMUIButton *, void *)
{
    ScreenTrace("attack log");
    // A click is dropped while a Java dialog is open, so a second one is not opened on top of it.
    if (javaDialogOpen || attackGreyed)
        return;
    // A scenario that needs an IDS answers once with the message and then greys the button, so
    // later clicks end at the test above.
    if (needIDS) {
        JavaShowMessage("Attack logs are only available from IDS components in this scenario.  Do you have an IDS?", 0);
        AttackButton()->setState(HMUI_BUTTON_DOWN);
        attackState = 0;
        GreyAttackLogButton();
        return;
    }
    // The log counts as the current screen only while JavaShowAttackLog runs, and the screen that
    // was current before is put back afterwards.
    int saved = currentScreen;
    currentScreen = SCREEN_ATTACK_LOG;
    // Sets the look from attackState, so the button does not keep whatever state the click gave
    // it. The state itself is not changed by opening the log.
    AttackButton()->setState(AttackButtonState(attackState));
    JavaShowAttackLog("dum");
    currentScreen = saved;
}

// ---- selection ----

void InfoPanelSelect(int mode, int object)
{
    // Modes 1, 2 and 4 select a user, a computer and a device, and 5, 6 and 8 close them in the
    // same order. Mode 3 shows the base and its buttons, 7 hides the base, 9 and 10 hide and show
    // the buttons, 100 redraws what is visible, and other values hide the windows.
    if (!screensBuilt || !uiEnabled) {
        // without the panel the selection is still what the office asks
        if (mode == 1) {
            shownUser = object;
        } else if (mode == 2 || mode == 4) {
            shownComponent = object;
            componentIsComputer = mode == 2;
        }
        return;
    }
    if (attackShown && currentScreen == SCREEN_OFFICE && !attackGreyed)
        AttackButton()->setHidden(0);
    lastMode = mode;
    lastObject = object;
    if (mode == 1 || mode == 2 || mode == 4) {
        selectionMode = mode;
        selectionObject = object;
    }
    // Must come before the switch, which changes the ids that name the marker's owner. It runs for
    // every mode, so a command mode takes the marker away as well.
    RemoveShownMarker();
    switch (mode) {
    case 1: {
        W(W_COMPONENT)->setHidden(1);
        W(W_EXTRA)->setHidden(1);
        W(W_BASE)->setHidden(0);
        if (object >= 0) {
            User *user = UserGetById(object);
            // A user can be shown only when existing and with DaysTillAvailable below zero;
            // otherwise the user window is hidden and nobody is shown.
            if (user && user->exists && user->DaysTillAvailable < 0) {
                // The page goes back to the first only for a different user, so a refresh of the
                // same one keeps the page being read.
                if (shownUser != object)
                    userPage = 0;
                shownUser = object;
                W(W_USER)->setHidden(0);
                if (currentScreen == SCREEN_OFFICE)
                    UserAttachMarker(user);
            } else {
                shownUser = -1;
                W(W_USER)->setHidden(1);
            }
        }
        ShowUserInfo();
        shownComponent = -1;
        break;
    }
    case 2: {
        W(W_USER)->setHidden(1);
        W(W_EXTRA)->setHidden(1);
        W(W_COMPONENT)->setHidden(1);
        // Compared by id and kind, because computer 4 and device 4 are different objects with the
        // same number. This has to happen before the shown id is updated below.
        if (object != shownComponent || !componentIsComputer)
            componentPage = 0;
        if (object < 0)
            break;
        Computer *c = ComputerGetById(object);
        // The component window was hidden above, so a computer that is gone simply leaves it
        // closed.
        if (!c || !c->exists) {
            shownComponent = -1;
            break;
        }
        ShowComputerInfo(object);
        shownUser = -1;
        // The base belongs to the office view; the component window is shown on other screens too.
        if (currentScreen == SCREEN_OFFICE)
            W(W_BASE)->setHidden(0);
        W(W_COMPONENT)->setHidden(0);
        shownComponent = object;
        componentIsComputer = true;
        ComputerCreateMarker(c);
        break;
    }
    case 3:
        W(W_BASE)->setHidden(0);
        W(W_BUTTONS)->setHidden(0);
        break;
    case 4: {
        if (currentScreen == SCREEN_OFFICE)
            W(W_BASE)->setHidden(0);
        W(W_COMPONENT)->setHidden(1);
        W(W_EXTRA)->setHidden(1);
        W(W_USER)->setHidden(1);
        if (object != shownComponent || componentIsComputer)
            componentPage = 0;
        ShowDeviceInfo(object);
        shownComponent = object;
        componentIsComputer = false;
        shownUser = -1;
        Device *d = object >= 0 ? DeviceGetById(object) : nullptr;
        // The window opens only for a device that exists. Otherwise the id set just above is taken
        // back, so paging and the menu find no component.
        if (d && d->exists) {
            W(W_COMPONENT)->setHidden(0);
            DeviceCreateMarker(d);
        } else {
            shownComponent = -1;
        }
        break;
    }
    case 5:
        W(W_USER)->setHidden(1);
        showsUser = false;
        shownUser = -1;
        // The call has already put its own arguments in lastMode and lastObject. If computer 7 is
        // the selection when the user closes, they return to mode 2 and object 7, so
        // RefreshInfoPanel redraws the computer.
        if (selectionMode == 1)
            selectionObject = -1;
        else
            lastObject = selectionObject, lastMode = selectionMode;
        break;
    case 6:
    case 8:
        W(W_COMPONENT)->setHidden(1);
        W(W_EXTRA)->setHidden(1);
        panelKind = 0;
        shownComponent = -1;
        // Mode 6 closes a computer (selection mode 2) and mode 8 a device (selection mode 4). A
        // selection of another kind survives and becomes what a refresh redraws.
        if (selectionMode == (mode == 6 ? 2 : 4))
            selectionObject = -1;
        else
            lastObject = selectionObject, lastMode = selectionMode;
        break;
    case 7: W(W_BASE)->setHidden(1); break;
    case 9:
        W(W_BUTTONS)->setHidden(1);
        B(B_BUY)->setHidden(1);
        B(B_HIRE)->setHidden(1);
        HideAttackButtonUnlessGreyed();
        break;
    case 10:
        W(W_BUTTONS)->setHidden(0);
        B(B_BUY)->setHidden(0);
        B(B_HIRE)->setHidden(0);
        if (attackShown && !attackGreyed)
            AttackButton()->setHidden(0);
        break;
    case 100:
        // Opens nothing that was closed: the user window is tried first, then the component
        // window, whose text is rebuilt from the object passed in.
        if (!W(W_USER)->isHidden()) {
            W(W_USER)->setHidden(0);
        } else if (!W(W_COMPONENT)->isHidden()) {
            ShowComputerInfo(object);
            W(W_COMPONENT)->setHidden(0);
        }
        break;
    default:
        W(W_COMPONENT)->setHidden(1);
        W(W_USER)->setHidden(1);
        W(W_BASE)->setHidden(1);
        W(W_EXTRA)->setHidden(1);
        HideAttackButtonUnlessGreyed();
        break;
    }
}

void RefreshInfoPanel()
{
    // A command mode called with -1 leaves nothing to repeat, so the panel stays as it is.
    if (lastObject >= 0)
        InfoPanelSelect(lastMode, lastObject);
}

// With nothing selected yet this is mode 3, which just shows the base and its buttons.
void ReselectInfoPanel() { InfoPanelSelect(selectionMode, selectionObject); }

void NextInfoPanelPage()
{
    if (!screensBuilt)
        return;
    // A shown component takes the key before a user does. The page may land where there is no
    // text; ShowComputerInfo and ShowUserInfo then move to one that has some.
    if (shownComponent >= 0) {
        componentPage = (componentPage + 1) % 3;
        if (componentIsComputer)
            ShowComputerInfo(shownComponent);
        else
            ShowDeviceInfo(shownComponent);
    } else if (shownUser >= 0) {
        userPage = (userPage + 1) % 2;
        ShowUserInfo();
    }
}

void PrevInfoPanelPage()
{
    if (!screensBuilt)
        return;
    if (shownComponent >= 0) {
        // Going back stops at the first page, while going forward wraps round to it.
        if (componentPage > 0) {
            componentPage--;
            if (componentIsComputer)
                ShowComputerInfo(shownComponent);
            else
                ShowDeviceInfo(shownComponent);
        }
    } else if (shownUser >= 0 && userPage > 0) {
        userPage--;
        ShowUserInfo();
    }
}

int GetInfoPanelUser() { return shownUser; }
bool GetCameraUserSel() { return showsUser; }
int InfoPanelUser() { return shownUser; }
// The component id is shared by both kinds, so this gives -1 while a device is shown, and
// InfoPanelDevice gives -1 while a computer is.
int InfoPanelComputer() { return shownComponent >= 0 && componentIsComputer ? shownComponent : -1; }
int InfoPanelDevice() { return shownComponent >= 0 && !componentIsComputer ? shownComponent : -1; }

void ResetInfoPanel()
{
    // lastMode and componentIsComputer keep their old values, which does no harm: they are not
    // used while their ids are -1.
    panelKind = 0;
    showsUser = false;
    shownComponent = -1;
    lastObject = -1;
    shownUser = -1;
    selectionObject = -1;
    selectionMode = 3;
    attackShown = false;
    // a new game's button is its own: greyed only once that game asks
    attackGreyed = false;
    // In the CASA variant the button stays visible from the start, as BuildInfoPanel sets it up.
    if (screensBuilt && !CASA)
        B(B_ATTACK)->setHidden(1);
}

void ShowCancelButton()
{
    if (!screensBuilt)
        return;
    // Cancel and Buy take turns: one is hidden whenever the other is shown, here and in
    // ShowBuyButton.
    B(B_CANCEL)->setHidden(0);
    B(B_BUY)->setHidden(1);
}

void ShowBuyButton()
{
    if (!screensBuilt)
        return;
    B(B_CANCEL)->setHidden(1);
    B(B_BUY)->setHidden(0);
    // a placement has ended: the office has the player again
    if (!javaDialogOpen)
        modalDialogOpen = false;
}

// An action is pending while an entity is being placed; a negative id means none is.
bool InfoPanelHasPendingAction() { return PlacingEntityId() >= 0; }

void InfoPanelCancelKey()
{
    // the purchase goes back with its model object, as the buy screen's
    // own undo takes it back
    CancelPendingPurchase();
    ShowBuyButton();
}

void InfoPanelCancelAction() { InfoPanelCancelKey(); }

void SetInfoPanelStatusText(const char *text)
{
    if (screensBuilt)
        T(T_STATUS)->setText(text);
}

void OffsetComponentPanel(int dx, int dy)
{
    if (!screensBuilt)
        return;
    HMUIWidget *w = W(W_COMPONENT);
    // The shift is relative and adds up: after (10, 0) only a call with (-10, 0) puts the window
    // back.
    w->setPosition(w->x + dx, w->y + dy);
}

void InfoPanelAddChild(HMUIWidget *widget)
{
    // The window pointer is null until the screens are built, so the flag guards it here and in
    // the removal below.
    if (screensBuilt && widget)
        info.window->addChild(widget);
}

void InfoPanelRemoveChild(HMUIWidget *widget)
{
    if (screensBuilt && widget)
        info.window->removeChild(widget);
}

// ---- buttons ----

static void CancelClicked(HMUIButton *, void *) { InfoPanelCancelKey(); }

static void CloseClicked(HMUIButton *, void *)
{
    W(W_EXTRA)->setHidden(1);
    W(W_COMPONENT)->setHidden(1);
    // On other screens only the windows close, and the selection is kept for the office.
    if (currentScreen != SCREEN_OFFICE || !uiEnabled)
        return;
    // Mode 10 brings back the buttons and, while the component is still known, removes its marker;
    // mode 6 then forgets the component, and mode 3 shows the base.
    InfoPanelSelect(10, -1);
    InfoPanelSelect(6, -1);
    InfoPanelSelect(3, -1);
}

static void MenuClicked(HMUIButton *, void *)
{
    if (shownComponent < 0)
        return;
    if (componentIsComputer)
        ShowComputerMenu(shownComponent);
    else
        ShowDeviceMenu(shownComponent);
}

static void FireAssignClicked(HMUIButton *button, void *)
{
    ScreenTrace("info panel %d", button->id);
    if (javaDialogOpen)
        return;
    // Fire and Assign share this callback and are told apart by the button's id. Assigning is done
    // from the buy screen.
    if (button->id == B_ASSIGN) {
        OpenBuyScreen();
        return;
    }
    if (shownUser >= 0)
        FireStaffUser(shownUser);
}

static void BuyClicked(HMUIButton *, void *)
{
    // Set before the call, so the buy screen always opens as if from the office, whichever screen
    // was current.
    currentScreen = SCREEN_OFFICE;
    OpenBuyScreen();
}

static void HireClicked(HMUIButton *, void *) { OpenStaffScreen(); }

void InfoPanelAfterFire(int userId)
{
    if (!screensBuilt)
        return;
    if (shownUser == userId || selectionObject == userId)
        selectionObject = -1;
    // Closes the user window and forgets the shown user before the staff list is redrawn.
    InfoPanelSelect(5, -1);
    RefreshStaffList();
}

void InfoPanelAfterScrap(bool computer)
{
    if (!screensBuilt)
        return;
    // Cleared first, so that the marker removal inside InfoPanelSelect does not look up the
    // scrapped object.
    shownComponent = -1;
    if (attackShown && !attackGreyed && currentScreen == SCREEN_OFFICE)
        AttackButton()->setHidden(0);
    InfoPanelSelect(computer ? 6 : 8, -1);
}

void BuildInfoPanel()
{
    // Everything below reaches its widgets through info, so the layout has to be built first.
    HMUIWindow *window = ScreenBuild(&info);
    window->show();
    for (int id : {T_CENTRE, T_USER, T_COMPONENT, T_STATUS})
        T(id)->setColour(0xFFFFFFFF);
    T(T_CENTRE)->setAlignment(2);
    for (int id : {W_USER, W_COMPONENT, W_EXTRA})
        W(id)->setHidden(1);
    window->setDepth(2);
    // The component window stands beside the base window, not in it: the
    // network view hides the base and still describes its selection. It
    // lies above the base, which covers the whole panel and would otherwise
    // take the presses meant for the component's Menu and close buttons.
    W(W_COMPONENT)->setDepth(W(W_BASE)->getDepth() + 1);
    B(B_CANCEL)->setClickCallback(CancelClicked);
    B(B_CLOSE1)->setClickCallback(CloseClicked);
    B(B_CLOSE2)->setClickCallback(CloseClicked);
    B(B_FIRE)->setClickCallback(FireAssignClicked);
    B(B_ASSIGN)->setClickCallback(FireAssignClicked);
    B(B_BUY)->setClickCallback(BuyClicked);
    B(B_HIRE)->setClickCallback(HireClicked);
    B(B_MENU)->setClickCallback(MenuClicked);
    ScreenSetHelp(B(B_BUY), "Buy a workstation, server, desk or server rack...");
    ScreenSetHelp(B(B_HIRE), "Hire IT Support staff or a security guard...");
    ScreenSetHelp(B(B_FIRE), "Fire the selected guard or support staff -- you cannot fire your users!");
    ScreenSetHelp(B(B_ASSIGN), "Assign the currently selected user to a workspace.  Legal moves appear as white "
                               "boxes; illegal moves as red boxes; user's current assigned space as a blue box.");
    // Only the variant in use gets the callback, so CASA must have its final value before the
    // panel is built.
    AttackButton()->setClickCallback(AttackLogClicked);
    B(B_CANCEL)->setHidden(1);
    userPage = componentPage = 0;
    B(B_ATTACK)->setHidden(1);
    if (CASA) {
        HMUIButton *casa = B(B_ATTACK_CASA);
        // The CASA button takes the place of the ordinary one, which stays hidden but still
        // supplies the position.
        casa->setPosition(B(B_ATTACK)->x, B(B_ATTACK)->y);
        casa->setHidden(0);
        casa->setState(HMUI_BUTTON_DOWN);
    } else {
        B(B_ATTACK_CASA)->setHidden(1);
    }
    B(B_ASSIGN)->setHidden(1);
    B(B_ATTACK)->setState(HMUI_BUTTON_DOWN);
    B(B_MENU)->setHidden(1);
}
