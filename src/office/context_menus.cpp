// The office's context menus: the computer, device, floor, network, user
// and asset menus, their exchange with the Java menu dialog and the choice
// carried out; the component dialog's replayed answer.
#include "office/context_menus.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/call_record.h"
#include "base/idset.h"
#include "model/asset.h"
#include "model/hardware.h"
#include "office/characters.h"
#include "screens/other_screens.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/device.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/network.h"
#include "model/network_membership.h"
#include "model/packet_xform.h"
#include "model/policy.h"
#include "model/ssl_dialogs.h"
#include "model/ssl_service_types.h"
#include "model/user.h"
#include "model/vpn_dialogs.h"
#include "model/zones.h"
#include "office/office.h"
#include "platform/plat_window.h"
#include "scenario/organization_options.h"
#include "screens/asset_screen.h"
#include "screens/assign_asset_popup.h"
#include "screens/buy_screen.h"
#include "screens/buy_software.h"
#include "screens/clearances_screen.h"
#include "base/screen_calls.h"
#include "screens/screen_entry_by_id.h"
#include "screens/screens.h"
#include "screens/staff_actions.h"
#include "screens/staff_screen.h"
#include "shell/exchange_files.h"
#include "shell/help_viewer.h"
#include "base/java_bridge.h"
#include "shell/java_dialogs.h"
#include "shell/java_menus.h"
#include "shell/replay.h"
#include "shell/shell_utils_model.h"
#include "sim/app_filter.h"
#include "sim/economy.h"
#include "sim/email_client_dialog.h"
#include "sim/email_goals.h"
#include "triggers/trigger_pass.h"

// The user of an id, none for an id outside the table (ids come from
// pending menus and replays).
static User *LiveUser(int id)
{
    // Only the range is checked here. The record may belong to a user that no longer exists, so
    // callers test exists as well.
    return id >= 0 && id < Enterprise.totalUsers ? UserGetById(id) : nullptr;
}
static Computer *LiveComputer(int id)
{
    return id >= 0 && id < Enterprise.totalComputers ? ComputerGetById(id) : nullptr;
}
static Device *LiveDevice(int id)
{
    return id >= 0 && id < Enterprise.totalDevices ? DeviceGetById(id) : nullptr;
}
static Asset *LiveAsset(int id)
{
    return id >= 0 && id < Enterprise.totalAssets ? AssetGetById(id) : nullptr;
}

// Copy of the menu last passed to AskMenu, stored whether the hook or the Java dialog answers it.
MenuBuild lastMenuSent;
// When set, it supplies the answer in place of the Java dialog. A null return counts as an empty
// answer.
const char *(*menuAnswerHook)(const MenuBuild *menu) = nullptr;

static const char NEED_IDS_TEXT[] = "That function can only occur on an IDS in this scenario, do you have one?";

// Computers a "Hit and Miss Diagnostics" has looked at.
static std::vector<int> diagnosedComputers;

// The target must hold MENU_ENTRY_SIZE bytes. Longer text is cut to leave room for the terminator,
// and a null text becomes an empty entry.
static void CopyEntry(char *to, const char *text)
{
    // A bounded scan of our own: the entries are often short literals,
    // which strnlen's bound would read past in the optimiser's view.
    size_t n = 0;
    while (text && n < MENU_ENTRY_SIZE - 1 && text[n])
        n++;
    if (n)
        memcpy(to, text, n);
    to[n] = '\0';
}

// Zeroes the counts along with the text, so it has to run before MenuTop, MenuSub or MenuThird,
// which index by those counts.
void MenuStart(MenuBuild *menu, const char *title)
{
    memset(menu, 0, sizeof *menu);
    CopyEntry(menu->title, title);
}

// The three levels lie in flat arrays, and each parent stores only how many children it has. If
// the first top entry has two subs, the second one's subs begin at sub[2], so entries must be
// added in display order. Once the array is full, further entries are dropped.
void MenuTop(MenuBuild *menu, const char *text)
{
    if (menu->topCount >= MENU_TOP_ENTRIES)
        return;
    CopyEntry(menu->top[menu->topCount], text);
    menu->topSubs[menu->topCount++] = 0;
}

// Attaches the entry to the top entry added last, and is ignored when there is none yet or the
// array is full. The limit is shared by the whole menu, not counted per top entry.
void MenuSub(MenuBuild *menu, const char *text)
{
    if (menu->topCount == 0 || menu->subCount >= MENU_SUB_ENTRIES)
        return;
    CopyEntry(menu->sub[menu->subCount], text);
    menu->subThirds[menu->subCount++] = 0;
    menu->topSubs[menu->topCount - 1]++;
}

// Attaches to the sub entry added last, so a MenuSub call has to come before its third-level
// entries.
void MenuThird(MenuBuild *menu, const char *text)
{
    if (menu->subCount == 0 || menu->thirdCount >= MENU_THIRD_ENTRIES)
        return;
    CopyEntry(menu->third[menu->thirdCount++], text);
    menu->subThirds[menu->subCount - 1]++;
}

// Splits "top|second|third". "Networks|Connect|LAN" fills all three parts, while "Scrap|" fills
// only the first. An answer without a bar is refused. Each output needs MENU_ENTRY_SIZE bytes, and
// all are emptied first, so they can be read even after a refusal.
bool SplitMenuAnswer(const char *answer, char *top, char *second, char *third)
{
    top[0] = second[0] = third[0] = '\0';
    if (!answer)
        return false;
    // Looking one character beyond the limit tells an answer of exactly the allowed length from
    // one that is too long. Passing this test also proves the text is terminated, which strchr
    // needs.
    size_t n = strnlen(answer, MENU_ANSWER_LIMIT + 1);
    if (n > MENU_ANSWER_LIMIT)
        return false;
    const char *bar1 = strchr(answer, '|');
    if (!bar1)
        return false;
    const char *bar2 = strchr(bar1 + 1, '|');
    // Cuts a part to the same length as CopyEntry cuts an entry, so an overlong part cannot
    // overrun its buffer.
    auto part = [](char *out, const char *from, const char *to) {
        size_t len = (size_t)(to - from);
        if (len >= MENU_ENTRY_SIZE)
            len = MENU_ENTRY_SIZE - 1;
        memcpy(out, from, len);
        out[len] = '\0';
    };
    part(top, answer, bar1);
    // Everything after the second bar goes into the third part, further bars included.
    if (bar2) {
        part(second, bar1 + 1, bar2);
        part(third, bar2 + 1, answer + n);
    } else {
        part(second, bar1 + 1, answer + n);
    }
    return true;
}

// Sends the menu and waits for the answer.
static void AskMenu(const MenuBuild *menu, char *answer, size_t size)
{
    lastMenuSent = *menu;
    answer[0] = '\0';
    // With a hook, neither the mouse, the window nor Java is touched, so a menu can be answered
    // without a display.
    if (menuAnswerHook) {
        const char *a = menuAnswerHook(menu);
        snprintf(answer, size, "%s", a ? a : "");
        return;
    }
    // The window's position is added to the mouse position to place the menu on the desktop.
    // Without a window the offset stays zero.
    int x, y, wx = 0, wy = 0;
    GetMousePosition(&x, &y);
    PlatHwnd window = PlatGetGameWindow();
    if (window)
        PlatGetWindowPosition(window, &wx, &wy);
    JavaShowMenu(menu->title, menu->top, menu->topSubs, menu->topCount, menu->sub, menu->subThirds, menu->subCount,
                 menu->third, menu->thirdCount, x + wx, y + wy);
    JavaGetMenuSelection(answer, size);
}

// Each choice handler ends here, also when the answer is refused or matches no entry, so the
// enterprise is refreshed after every answered menu.
static void MenuDone() { EnterpriseUpdate(true, false, true, true, true); }

// Menu answers carry names, not ids, so the name is looked up again. An empty name, as when the
// answer has no third level, gives -1. If two existing networks share a name, the first in the set
// is taken.
static int NetworkByName(const char *name)
{
    if (!Enterprise.networkIds || !name[0])
        return -1;
    for (int32_t i = 0; i < IDSetSize(Enterprise.networkIds); i++) {
        int id = IDSetGet(Enterprise.networkIds, i);
        Network *n = NetworkGetById(id);
        if (n && n->exists && strcmp(n->name, name) == 0)
            return id;
    }
    return -1;
}

// The networks a component may be connected to: none without a zone or in
// a static zone; not the zone's own networks.
static void CandidateNetworks(int id, int kind, int zoneId, std::vector<int> *out)
{
    // Emptied before the early return, so a component with no usable zone gets an empty list and
    // not the caller's old contents.
    out->clear();
    Zone *zone = zoneId >= 0 ? ZoneGetById(zoneId) : nullptr;
    if (!zone || zone->Static || !Enterprise.networkIds)
        return;
    for (int32_t i = 0; i < IDSetSize(Enterprise.networkIds); i++) {
        int n = IDSetGet(Enterprise.networkIds, i);
        Network *net = NetworkGetById(n);
        if (!net || !net->exists)
            continue;
        if (zone->networkSet && IDSetIsMember(zone->networkSet, n))
            continue;
        // Kind 2 is a computer; the device menu passes 12, and any value other than 2 is tested as
        // a device.
        if (kind == 2 ? NetworkCanAddComputer(n, id) : NetworkCanAddDevice(n, id))
            out->push_back(n);
    }
}

// Adds its entries below the top entry added last, so the caller must have just added "Networks".
// Both lists are drawn from the same candidates: a network the component is on but fails the
// candidate tests does not show under "Disconnect" either.
static void NetworksSubmenu(MenuBuild *m, int id, int kind, int zoneId, IDSet *networks)
{
    std::vector<int> candidates;
    CandidateNetworks(id, kind, zoneId, &candidates);
    std::vector<int> on, off;
    for (int n : candidates)
        (networks && IDSetIsMember(networks, n) ? on : off).push_back(n);
    MenuSub(m, "Connect");
    // The placeholder keeps the third level from being empty. Choosing it is harmless as long as
    // no network bears that name, because NetworkByName then gives -1 and the handler does
    // nothing.
    if (off.empty())
        MenuThird(m, "No networks to connect");
    for (int n : off)
        MenuThird(m, NetworkGetById(n)->name);
    MenuSub(m, "Disconnect");
    if (on.empty())
        MenuThird(m, "No networks to disconnect");
    for (int n : on)
        MenuThird(m, NetworkGetById(n)->name);
    if (currentScreen != 3)
        MenuSub(m, "Show network topology");
    // Scanning, VPN and label entries are for computers only, so a device's submenu ends here.
    if (kind != 2)
        return;
    int count = networks ? IDSetSize(networks) : 0;
    MenuSub(m, "Discover/Scan");
    // With exactly one network no third level is added, and RunComputerMenuChoice fills in that
    // network itself. Two or more are listed by name.
    if (count == 0)
        MenuThird(m, "No networks to scan");
    else if (count >= 2)
        for (int32_t i = 0; i < count; i++) {
            Network *n = NetworkGetById(IDSetGet(networks, i));
            if (n)
                MenuThird(m, n->name);
        }
    if (AllowVPNs)
        MenuSub(m, "VPN Connections");
    Computer *c = ComputerGetById(id);
    // Labels need mandatory access control on the computer and at least one network. Unlike the
    // scan entry, a single network is listed here too, since the handler needs its name.
    if (c && ComputerHasMAC(c) && count > 0) {
        for (const char *entry : {"Label Single Level Network", "Label Multilevel Network"}) {
            MenuSub(m, entry);
            for (int32_t i = 0; i < count; i++) {
                Network *n = NetworkGetById(IDSetGet(networks, i));
                if (n)
                    MenuThird(m, n->name);
            }
        }
    }
}

// Callers pass -2 as the computer when the scan does not start from one. The data must be written
// before the dialog opens, and when WriteDiscoverData reports failure no dialog is shown. With
// needIDS set, the scan is replaced by a message.
static void Discover(int networkId, int computerId)
{
    if (needIDS) {
        JavaShowMessage(NEED_IDS_TEXT, 0);
        return;
    }
    if (WriteDiscoverData(networkId, computerId)) {
        JavaShowDiscover();
        JavaWaitDialogResponse("Discover");
    }
}

// An ID device some workstation has attached.
static bool IdDeviceAttached(int computerId)
{
    if (!Enterprise.computerIds)
        return false;
    // The link is stored on the workstation, not on the ID device, so finding it means going
    // through all computers.
    for (int32_t i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
        Computer *c = ComputerGetById(IDSetGet(Enterprise.computerIds, i));
        if (c && c->exists && c->attachedIdDevice == computerId)
            return true;
    }
    return false;
}

// The configure entries of a computer's applications: the client
// applications with the users to configure them for, the servers.
struct AppEntry {
    // Shown in the menu and compared again when the answer comes back, so each row needs its own
    // wording.
    const char *text;
    // Software type the computer must have for the entry to appear, also handed to the SSL
    // dialogs.
    int type;
    // True when the dialog is opened for one user; false when it configures the server on the
    // computer as a whole.
    bool client;
};
// The row order is the menu order. Both email client rows have type 22, which is why a choice is
// recognised by its text and not by its type.
static const AppEntry kAppEntries[] = {
    {"Configure Email Application", 22, true},   {"Configure Email SSL", 22, true},
    {"Configure Browser Application", 21, true}, {"Configure FTP Client for SSH", 32, true},
    {"Configure Telnet Client for SSH", 31, true}, {"Configure Database Client for SSH", 33, true},
    {"Configure Email Server", 2, false},        {"Configure SSH Server", 6, false},
    {"Configure LDAP SSL", 15, false},
};

// The workers among the computer's users.
static std::vector<int> AppUsers(Computer *c)
{
    // A computer without a usage set gives an empty list, because the loop condition tests the
    // pointer before asking for the size.
    std::vector<int> users;
    for (int32_t i = 0; c->usageUsers && i < IDSetSize(c->usageUsers); i++) {
        int id = IDSetGet(c->usageUsers, i);
        User *u = id >= 0 && id < Enterprise.totalUsers ? UserGetById(id) : nullptr;
        if (u && u->exists && UserIsWorker(u))
            users.push_back(id);
    }
    return users;
}

// Belongs directly after the "Applications" top entry, since the entries attach to whichever top
// entry was added last.
static void ApplicationEntries(MenuBuild *m, Computer *c)
{
    std::vector<int> users = AppUsers(c);
    for (const AppEntry &e : kAppEntries) {
        if (!ComputerHasSoftwareType(c, e.type))
            continue;
        // With no worker to configure for, a client entry survives only if the computer lacks the
        // LocalAuthentication setting and the program is type 21 or a client tool. For example,
        // the browser entry stays on a computer without users until that setting is on.
        if (e.client && users.empty() &&
            (ComputerHasSetting(c, "LocalAuthentication:") || (e.type != 21 && !SoftwareTypeIsClientTool(e.type))))
            continue;
        MenuSub(m, e.text);
        // A third level appears only from two users up. With one user the name is left out and
        // RunApplicationEntry supplies it.
        if (e.client && users.size() > 1)
            for (int id : users)
                MenuThird(m, UserGetById(id)->Name);
    }
}

// The choice of a configure entry: its dialog for the chosen user (the only
// one when the entry had no third level).
static void RunApplicationEntry(Computer *c, int computerId, const char *second, const char *third)
{
    for (const AppEntry &e : kAppEntries) {
        if (strcmp(second, e.text) != 0)
            continue;
        if (!e.client) {
            SSLServerDialog(computerId, e.type);
            return;
        }
        // The name from the answer comes first; if it is empty and there is exactly one worker,
        // that worker is used. With no workers the dialog gets an empty name.
        const char *user = third;
        std::vector<int> users = AppUsers(c);
        if (!user[0] && users.size() == 1)
            user = UserGetById(users[0])->Name;
        // The text decides here because "Configure Email SSL" has the same software type but opens
        // the SSL dialog.
        if (strcmp(e.text, "Configure Email Application") == 0)
            ShowEmailClientDialog(computerId, user);
        else
            SSLClientDialog(computerId, user, e.type);
        return;
    }
}

// Builds the menu from the computer's present state, then hands the answer to
// RunComputerMenuChoice. Keeping the two apart lets an answer be carried out without showing the
// menu. A computer that does not exist gets no menu.
void ShowComputerMenu(int computerId)
{
    RecordCall("ShowComputerMenu");
    Computer *c = LiveComputer(computerId);
    if (!c || !c->exists)
        return;
    MenuBuild *m = new MenuBuild;
    char title[MENU_ENTRY_SIZE + 16];
    snprintf(title, sizeof title, "Computer: %s", c->name);
    MenuStart(m, title);
    bool idDevice = ComputerIsIdDevice(c);
    // An ID device attached to a workstation can only be scrapped; the other entries are for
    // computers that stand on their own.
    if (idDevice && IdDeviceAttached(computerId)) {
        MenuTop(m, "Scrap");
    } else {
        MenuTop(m, "Networks");
        NetworksSubmenu(m, computerId, 2, c->zone, c->networks);
        MenuTop(m, "Scrap");
        // Entries that do not apply are added as empty text and not left out, so the entries after
        // them keep their place in the list.
        MenuTop(m, !idDevice ? "Configure"
                             : IdDeviceHasDatabaseGoal(computerId) ? "Select Identity Databases and Logs" : "");
        MenuTop(m, idDevice ? "" : "Applications");
        // Guarded because the top entry is empty for an ID device, and subs added now would hang
        // below that empty entry.
        if (!idDevice) {
            MenuSub(m, "Add/Remove Software");
            ApplicationEntries(m, c);
        }
        MenuTop(m, "");
        MenuTop(m, "Trouble Shoot");
        for (const char *e : {"Malware Scan", "Hit and Miss Diagnostics", "Reimage System", "Replace & reload drive"})
            MenuSub(m, e);
        MenuTop(m, "");
        MenuTop(m, "");
        MenuTop(m, ComputerHasSoftwareType(c, 29) ? "Sign a Certificate" : "");
        MenuTop(m, "");
        MenuTop(m, "");
        MenuTop(m, idDevice ? "" : "Move asset to this computer");
        MenuTop(m, c->packetLogs ? "View packet log" : "");
        MenuTop(m, Custom ? "Custom Component Configuration" : "");
        // State 2 is the switched-off state, so it offers turning the computer on. Outside CASA
        // the place stays empty.
        MenuTop(m, !CASA ? "" : c->state == 2 ? "Turn On Computer" : "Turn Off Computer");
        MenuTop(m, "");
    }
    char answer[2048];
    AskMenu(m, answer, sizeof answer);
    // AskMenu has already kept its own copy in lastMenuSent, so the build is no longer needed once
    // the answer is here.
    delete m;
    RunComputerMenuChoice(computerId, answer);
}

// Carries out an answer by comparing its parts with the entry texts, so a wording changed in
// ShowComputerMenu or NetworksSubmenu must be changed here too. The computer is looked up anew,
// since it may be gone by the time the answer arrives.
void RunComputerMenuChoice(int computerId, const char *answer)
{
    char top[MENU_ENTRY_SIZE], second[MENU_ENTRY_SIZE], third[MENU_ENTRY_SIZE];
    Computer *c = LiveComputer(computerId);
    if (!c || !c->exists || !SplitMenuAnswer(answer, top, second, third)) {
        MenuDone();
        return;
    }
    if (strcmp(top, "Networks") == 0) {
        // Looked up once for all the network entries. Those without a third level get -1, so each
        // action that needs a network checks n first.
        int n = NetworkByName(third);
        if (strcmp(second, "Connect") == 0 && n >= 0)
            NetworkAddComputer(NetworkGetById(n), computerId);
        else if (strcmp(second, "Disconnect") == 0 && n >= 0)
            NetworkRemoveComputer(NetworkGetById(n), computerId);
        else if (strcmp(second, "Show network topology") == 0)
            ShowComponentNetworks(computerId, 2);
        else if (strcmp(second, "Label Single Level Network") == 0 && n >= 0)
            OpenSingleLevelLabelPopup(computerId, n);
        else if (strcmp(second, "Label Multilevel Network") == 0 && n >= 0)
            OpenMultilevelLabelPopup(computerId, n, "Multilevel Network Range");
        else if (strcmp(second, "Discover/Scan") == 0) {
            // The menu names no network when the computer is on just one. An answer of
            // "Discover/Scan" with an empty third part then scans that one.
            if (!third[0] && c->networks && IDSetSize(c->networks) == 1)
                n = IDSetGet(c->networks, 0);
            if (n >= 0)
                Discover(n, computerId);
        } else if (strcmp(second, "VPN Connections") == 0)
            VPNClientDialog(computerId, 2);
    } else if (strcmp(top, "Scrap") == 0) {
        ScrapComputer(computerId);
    } else if (strcmp(top, "Configure") == 0) {
        OpenComponentPolicy(computerId);
    } else if (strcmp(top, "Select Identity Databases and Logs") == 0) {
        IdDeviceSelectDatabasesDialog(computerId);
    } else if (strcmp(top, "Applications") == 0) {
        if (strcmp(second, "Add/Remove Software") == 0)
            OpenBuySoftware(computerId);
        else
            RunApplicationEntry(c, computerId, second, third);
    } else if (strcmp(top, "Trouble Shoot") == 0) {
        if (strcmp(second, "Malware Scan") == 0) {
            ComputerScanMalware(c, 0);
        } else if (strcmp(second, "Reimage System") == 0) {
            JavaShowYesNo("Re-installing a system image will elimiate newly introduced malware, but will cost you $500",
                          "Reimage system", "Cancel");
            // Money, scan and counter change only after a yes; cancelling leaves the computer and
            // the cash as they were.
            if (JavaGetYesNoResponse()) {
                EconomyState.cash -= 500;
                ComputerScanMalware(c, 69);
                c->reimageCount++;
            }
        } else if (strcmp(second, "Replace & reload drive") == 0) {
            JavaShowYesNo("Replacing & reloading the hard drive will elimiate newly introduced malware, but will cost "
                          "you $1000",
                          "Replace drive", "Cancel");
            if (JavaGetYesNoResponse()) {
                EconomyState.cash -= 1000;
                ComputerScanMalware(c, 70);
                c->replaceDriveCount++;
                c->hasDisk = 1;
                // The second argument of ComputerSetPower asks for off, so false switches a
                // computer that was off back on with its new drive.
                if (c->state == 2)
                    ComputerSetPower(c, false);
            }
        } else if (strcmp(second, "Hit and Miss Diagnostics") == 0) {
            // Each computer is diagnosed once through this entry. It is remembered before the
            // diagnosis runs, whatever the result, and later requests only get "Time will tell".
            bool seen = false;
            for (int id : diagnosedComputers)
                seen = seen || id == computerId;
            if (seen) {
                ComputerShowMessage(c, "Time will tell", 5);
            } else {
                diagnosedComputers.push_back(computerId);
                if (!ComputerDiagnose(c, 0, 0))
                    ComputerShowMessage(c, "I'm good.", 5);
            }
        }
    } else if (strcmp(top, "Sign a Certificate") == 0) {
        CertSignDialog(computerId);
    } else if (strcmp(top, "Move asset to this computer") == 0) {
        OpenAssignAssetScreen(computerId);
    } else if (strcmp(top, "View packet log") == 0) {
        PacketLogOpen(c);
    } else if (strcmp(top, "Turn On Computer") == 0 || strcmp(top, "Turn Off Computer") == 0) {
        // In state 2 the comparison gives false, which turns the computer on; in any other state
        // it gives true and turns it off. The current state decides, not which of the two texts
        // was chosen.
        ComputerSetPower(c, c->state != 2);
    } else if (strcmp(top, "Custom Component Configuration") == 0) {
        RunComponentDialog(c->name, 2);
    }
    MenuDone();
}

// Works like ShowComputerMenu, with 12 as the kind, so the networks submenu stops after the
// connection and topology entries.
void ShowDeviceMenu(int deviceId)
{
    RecordCall("ShowDeviceMenu");
    Device *d = LiveDevice(deviceId);
    if (!d || !d->exists)
        return;
    MenuBuild *m = new MenuBuild;
    char title[MENU_ENTRY_SIZE + 16];
    snprintf(title, sizeof title, "Device: %s", d->name);
    MenuStart(m, title);
    MenuTop(m, "Networks");
    NetworksSubmenu(m, deviceId, 12, d->zone, d->networks);
    MenuTop(m, "Scrap");
    // A device gets one special entry, by the first test that holds: a VPN gateway is offered its
    // connections whatever the later tests would say. A switch or hub gets an empty place, and the
    // remaining devices get the filters.
    MenuTop(m, DeviceIsVPNGateway(d)      ? "VPN Connections"
               : DeviceIsLinkEncryptor(d) ? "Link Encryptor Configuration"
               : DeviceIsIDS(d)           ? "IDS Reports"
               : !DeviceIsSwitchOrHub(d)  ? "Network Filters"
                                          : "");
    MenuTop(m, "Hit and Miss Diagnostics");
    MenuTop(m, Custom ? "Custom Component Configuration" : "");
    char answer[2048];
    AskMenu(m, answer, sizeof answer);
    delete m;
    RunDeviceMenuChoice(deviceId, answer);
}

// Matches the texts of ShowDeviceMenu in the same way as the computer handler. The diagnostics are
// a top entry here, and no record is kept, so they can be repeated.
void RunDeviceMenuChoice(int deviceId, const char *answer)
{
    char top[MENU_ENTRY_SIZE], second[MENU_ENTRY_SIZE], third[MENU_ENTRY_SIZE];
    Device *d = LiveDevice(deviceId);
    if (!d || !d->exists || !SplitMenuAnswer(answer, top, second, third)) {
        MenuDone();
        return;
    }
    if (strcmp(top, "Networks") == 0) {
        int n = NetworkByName(third);
        if (strcmp(second, "Connect") == 0 && n >= 0) {
            // A link encryptor joins a network through its own function; leaving one is the same
            // for every device.
            if (DeviceIsLinkEncryptor(d))
                LinkEncryptorConnectNetwork(d, n);
            else
                NetworkAddDevice(NetworkGetById(n), deviceId);
        } else if (strcmp(second, "Disconnect") == 0 && n >= 0) {
            NetworkRemoveDevice(NetworkGetById(n), deviceId);
        } else if (strcmp(second, "Show network topology") == 0) {
            ShowComponentNetworks(deviceId, 12);
        }
    } else if (strcmp(top, "Scrap") == 0) {
        ScrapDevice(deviceId);
    } else if (strcmp(top, "Link Encryptor Configuration") == 0) {
        ShowLinkEncryptorPopup(deviceId);
    } else if (strcmp(top, "IDS Reports") == 0) {
        // Reports cover the first network in the device's set, and nothing happens when it has
        // none. Both data files are written before the dialog opens, and the log button is greyed
        // only after the dialog has answered.
        if (d->networks && IDSetSize(d->networks) > 0) {
            int n = IDSetGet(d->networks, 0);
            WriteDiscoverData(n, -2);
            WriteIdsDataStart(n);
            JavaShowIDS(n, "");
            JavaWaitDialogResponse("IDSdialog");
            GreyAttackLogButton();
        }
    } else if (strcmp(top, "Network Filters") == 0) {
        ShowAppFilterDialog(deviceId);
    } else if (strcmp(top, "VPN Connections") == 0) {
        VPNClientDialog(deviceId, 12);
    } else if (strcmp(top, "Hit and Miss Diagnostics") == 0) {
        if (!DeviceDiagnose(d, 0))
            DeviceShowMessage(d, "I'm good.", 5);
    } else if (strcmp(top, "Custom Component Configuration") == 0) {
        RunComponentDialog(d->name, 12);
    }
    MenuDone();
}

// Finds the first existing user with this exact name. It does not ask whether the user is a
// worker; the floor menu has already limited its list to workers.
static int UserByName(const char *name)
{
    if (!Enterprise.userIds || !name[0])
        return -1;
    for (int32_t i = 0; i < IDSetSize(Enterprise.userIds); i++) {
        int id = IDSetGet(Enterprise.userIds, i);
        User *u = UserGetById(id);
        if (u && u->exists && strcmp(u->Name, name) == 0)
            return id;
    }
    return -1;
}

// The zone plays no part in building the menu and is only passed on for the zone details entry.
void ShowFloorMenu(int zoneId)
{
    RecordCall("ShowFloorMenu");
    MenuBuild *m = new MenuBuild;
    MenuStart(m, "Menu");
    MenuTop(m, "Buy Stuff");
    for (const char *e : {"Buy Workstation", "Buy Server", "Buy Network Device", "Buy ID Device", "Buy Furniture"})
        MenuSub(m, e);
    MenuTop(m, "Help");
    MenuTop(m, "Details of this physical zone");
    MenuTop(m, "Hire IT or Security");
    MenuTop(m, "Scan from Internet");
    // The worker names become subs of this entry, so no other top entry may come between it and
    // the loop. They share MENU_SUB_ENTRIES with the five buying entries, and names beyond the
    // limit are dropped.
    MenuTop(m, "Find user");
    if (Enterprise.userIds)
        for (int32_t i = 0; i < IDSetSize(Enterprise.userIds); i++) {
            User *u = UserGetById(IDSetGet(Enterprise.userIds, i));
            if (u && u->exists && UserIsWorker(u))
                MenuSub(m, u->Name);
        }
    char answer[2048];
    AskMenu(m, answer, sizeof answer);
    delete m;
    RunFloorMenuChoice(zoneId, answer);
}

void RunFloorMenuChoice(int zoneId, const char *answer)
{
    char top[MENU_ENTRY_SIZE], second[MENU_ENTRY_SIZE], third[MENU_ENTRY_SIZE];
    if (!SplitMenuAnswer(answer, top, second, third)) {
        MenuDone();
        return;
    }
    if (strcmp(top, "Buy Stuff") == 0) {
        if (strcmp(second, "Buy Workstation") == 0)
            OpenBuyWorkstation();
        else if (strcmp(second, "Buy Server") == 0)
            OpenBuyServer();
        else if (strcmp(second, "Buy Network Device") == 0)
            OpenBuyNetworkDevice();
        else if (strcmp(second, "Buy ID Device") == 0)
            OpenBuyIdDevice();
        else if (strcmp(second, "Buy Furniture") == 0)
            OpenBuyFurniture();
    } else if (strcmp(top, "Help") == 0) {
        ShowEncyclopedia("");
    } else if (strcmp(top, "Details of this physical zone") == 0) {
        // A zone of -2 has no details to open, so the choice then does nothing.
        if (zoneId != -2)
            OpenZonePolicy(zoneId);
    } else if (strcmp(top, "Hire IT or Security") == 0) {
        OpenStaffScreen();
    } else if (strcmp(top, "Scan from Internet") == 0) {
        // The scan starts from no computer, hence the -2.
        Discover(NetworkByName("Internet"), -2);
    } else if (strcmp(top, "Find user") == 0) {
        int id = UserByName(second);
        User *u = id >= 0 ? UserGetById(id) : nullptr;
        // A name that no longer matches an existing user leaves the panel and the camera alone.
        if (u) {
            InfoPanelSelect(1, id);
            CameraState.autoTurn = true;
            SelectCameraUser(id, false);
        }
    }
    MenuDone();
}

// With a single entry, the answer is handled on the spot and not in a separate function. The
// network id comes from the caller, so no name lookup is needed.
void ShowNetworkMenu(int networkId)
{
    RecordCall("ShowNetworkMenu");
    MenuBuild *m = new MenuBuild;
    MenuStart(m, "Menu");
    MenuTop(m, "Discover/Scan");
    char answer[2048];
    AskMenu(m, answer, sizeof answer);
    delete m;
    char top[MENU_ENTRY_SIZE], second[MENU_ENTRY_SIZE], third[MENU_ENTRY_SIZE];
    if (SplitMenuAnswer(answer, top, second, third) && strcmp(top, "Discover/Scan") == 0)
        Discover(networkId, -2);
    MenuDone();
}

// Security and technical staff can only be fired; other users get the question and background
// check entries.
void ShowUserMenu(int userId)
{
    RecordCall("ShowUserMenu");
    User *u = LiveUser(userId);
    if (!u || !u->exists)
        return;
    MenuBuild *m = new MenuBuild;
    char title[MENU_ENTRY_SIZE + 16];
    snprintf(title, sizeof title, "User: %s", u->Name);
    MenuStart(m, title);
    if (u->jobDesc == USERJOB_SECURITY || u->jobDesc == USERJOB_TECH) {
        MenuTop(m, "Fire");
    } else {
        // A questionTrigger of -2 means there is no earlier question to return to.
        bool question = u->character && u->character->questionTrigger != -2;
        if (question)
            MenuTop(m, "Revisit Previous Question");
        MenuTop(m, "Background Checks");
        MenuSub(m, "Group Background Checks");
        if (Enterprise.clearanceIds && IDSetSize(Enterprise.clearanceIds) > 0)
            MenuSub(m, "Clearance Background Checks");
        // Fills the place of the missing question entry, so the menu has two top entries either
        // way.
        if (!question)
            MenuTop(m, "");
    }
    char answer[2048];
    AskMenu(m, answer, sizeof answer);
    delete m;
    RunUserMenuChoice(userId, answer);
}

void RunUserMenuChoice(int userId, const char *answer)
{
    char top[MENU_ENTRY_SIZE], second[MENU_ENTRY_SIZE], third[MENU_ENTRY_SIZE];
    User *u = LiveUser(userId);
    if (!u || !u->exists || !SplitMenuAnswer(answer, top, second, third)) {
        MenuDone();
        return;
    }
    if (strcmp(top, "Fire") == 0) {
        FireStaffUser(userId);
    } else if (strcmp(top, "Revisit Previous Question") == 0) {
        // Tested again because the answer may be carried out later than the menu was built, when
        // the character or its question may be gone.
        if (u->character && u->character->questionTrigger != -2) {
            FireTrigger(u->character->questionTrigger);
        }
    } else if (strcmp(top, "Background Checks") == 0) {
        // An empty second part or the group entry opens the screen with 0, any other second part
        // with 1. "Background Checks|Clearance Background Checks" therefore gives 1.
        OpenClearancesScreen(second[0] && strcmp(second, "Group Background Checks") != 0 ? 1 : 0);
    }
    MenuDone();
}

// Builds the menu and handles the answer in one place, so the asset pointer found at the start
// serves both. Entries that do not apply are left out here, with no empty places kept.
void ShowAssetMenu(int assetId)
{
    RecordCall("ShowAssetMenu");
    Asset *a = LiveAsset(assetId);
    if (!a)
        return;
    MenuBuild *m = new MenuBuild;
    char title[MENU_ENTRY_SIZE + 16];
    snprintf(title, sizeof title, "Asset: %s", a->name);
    MenuStart(m, title);
    if (currentScreen != 7)
        MenuTop(m, "Go to Asset Screen");
    MenuTop(m, "Set ACL");
    if (AssetHasTable(a))
        MenuTop(m, "View asset content");
    char answer[2048];
    AskMenu(m, answer, sizeof answer);
    delete m;
    char top[MENU_ENTRY_SIZE], second[MENU_ENTRY_SIZE], third[MENU_ENTRY_SIZE];
    if (SplitMenuAnswer(answer, top, second, third)) {
        if (strcmp(top, "View asset content") == 0) {
            AssetShowTable(a);
        } else if (strcmp(top, "Set ACL") == 0) {
            // The order matters: an email asset gets its own explanation even when it is on no
            // computer, and the editor opens only for an asset with a computer id of zero or more.
            if (AssetIsEmail(a))
                JavaShowMessage("Email assets do not have ACL's.  They are managed by Mail Daemons that are trusted "
                                "to properly deliver messages to the intended recipient.",
                                0);
            else if (a->computerId < 0)
                JavaShowMessage("Asset not on a computer, and thus it has no ACL.", 0);
            else
                OpenAclEditorForAsset(4, a->rights, a->computerId, assetId);
        } else if (strcmp(top, "Go to Asset Screen") == 0) {
            OpenAssetScreenByName(a->name);
        }
    }
    MenuDone();
}

// On screen 3 the component's connections are already at hand, so only a hint is shown, worded by
// whether it can join any network. From other screens the network tab is opened for the component.
void ShowComponentNetworks(int componentId, int kind)
{
    if (currentScreen == 3) {
        ShowNetworkViewHint(CanJoinAnyNetwork(componentId, kind)
                                ? "Use these buttons to connect or disconnect the selected component to/from networks."
                                : "You cannot modify network connections to this component");
        return;
    }
    NavOpenTab("network", componentId);
}

// Lets the Java dialog write its result to a file, then replays that file step by step. Returns 0
// when there is no file or it cannot be opened, and otherwise the negative value that ended the
// replay.
int RunComponentDialog(const char *componentName, int kind)
{
    JavaDoComponent(componentName, kind);
    char file[1024];
    JavaGetComponentFile(file, sizeof file);
    if (!file[0])
        return 0;
    if (!ReplayOpen(file, false))
        return 0;
    int result;
    // The body is empty because ReplayStep does the work. Zero or more means go on, and GameClock
    // is read afresh for each step.
    while ((result = ReplayStep(GameClock)) >= 0) {
    }
    ReplayClose();
    return result;
}
