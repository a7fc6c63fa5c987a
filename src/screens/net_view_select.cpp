// The network view's actions: selecting a component (icon, cloud or list
// row), connecting it to a network or taking it off with a plug (with the
// zone's one-time cabling cost asked first), taking it off everything,
// scrapping it, its menus, the connection list and its sort, and scrolling.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "base/idset.h"
#include "hmui/button.h"
#include "hmui/dialog.h"
#include "hmui/listbox.h"
#include "hmui/scrollbar.h"
#include "hmui/textbox.h"
#include "hmui/tooltip.h"
#include "hmui/ui_manager.h"
#include "hmui/widget.h"
#include "hmui/window.h"
#include "engine/sound_effects.h"
#include "model/asset.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/device.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/group.h"
#include "model/hardware.h"
#include "model/network.h"
#include "model/network_membership.h"
#include "model/user.h"
#include "model/zones.h"
#include "office/camera_flights.h"
#include "office/entity.h"
#include "office/office.h"
#include "office/workspace_slots.h"
#include "scenario/organization_options.h"
#include "base/screen_calls.h"
#include "screens/net_view_state.h"
#include "screens/other_screens.h"
#include "screens/screen_services.h"
#include "screens/screens.h"
#include "base/event_log.h"
#include "base/fatal.h"
#include "base/java_bridge.h"
#include "sim/economy.h"

// Turns clicks on icons, clouds, list rows and plugs into one shared selection and into changes of
// the model's network memberships. The selection lives in netView as a computer id or a device id,
// -1 for none, plus an icon index. A plug click drops the cable widgets, changes the model, then
// routes the cables and refills the list again. A connection that has a zone cost stops halfway:
// the pending fields hold it until the dialog calls ConfirmNetworkCost or DeclineCost. The list
// keeps an array of component and network pairs in the same order as the list box rows.
static const char kSelectedHelp[] =
    "Click on one of the network buttons on the right to connect or disconnect this component to/from the network.";
static const char kOtherHelp[] = "Click on a component to select it.  Then click on one of the network buttons on the "
                                 "right to connect or disconnect the component to/from the network.";
[[maybe_unused]] static const char kFixedHelp[] = "You cannot alter this component's network connections.";
static const char kDisconnectHelp[] = "Click this to disconnect this network from the selected component on the left.";
static const char kConnectHelp[] = "Click this to connect this network to the selected component on the left.";

// Gives null both when nothing is selected and when the selected id no longer names an existing
// computer, so callers need to test one pointer only.
static Computer *SelComputer()
{
    int id = netView.selectedComputer;
    Computer *c = id >= 0 ? ComputerGetById(id) : nullptr;
    return c && c->exists ? c : nullptr;
}

static Device *SelDevice()
{
    int id = netView.selectedDevice;
    Device *d = id >= 0 ? DeviceGetById(id) : nullptr;
    return d && d->exists ? d : nullptr;
}

// The index holds only until the icon array changes: scrapping a component moves the last icon
// into the freed slot.
static int IconIndexOf(HMUIButton *button)
{
    for (int i = 0; i < netView.iconCount; i++)
        if (netView.icons[i].button == button)
            return i;
    return -1;
}

// Null when the component is gone or its zone id is negative. A kind other than computer is looked
// up as a device.
static Zone *ZoneOf(int kind, int id)
{
    int zone = INVALID_ID;
    if (kind == NET_ICON_COMPUTER) {
        Computer *c = id >= 0 ? ComputerGetById(id) : nullptr;
        zone = c && c->exists ? c->zone : INVALID_ID;
    } else {
        Device *d = id >= 0 ? DeviceGetById(id) : nullptr;
        zone = d && d->exists ? d->zone : INVALID_ID;
    }
    return zone >= 0 ? ZoneGetById(zone) : nullptr;
}

static void LogConnection(int code, const char *component, const char *network)
{
    LogEvent record;
    record.type = 24;
    record.code = code;
    ClearLogEvent(&record);
    record.texts[0] = component;
    record.texts[1] = network;
    LogGameEvent(&record);
}

// An index that matches no icon, such as -1, releases them all.
void NetMarkSelectedIcon(int index)
{
    for (int i = 0; i < netView.iconCount; i++) {
        NetIcon &icon = netView.icons[i];
        icon.button->setState(i == index ? HMUI_BUTTON_DOWN : HMUI_BUTTON_UP);
        // A fixed icon keeps the help text it already has, because both texts here invite the
        // player to change connections.
        if (!icon.fixed)
            snprintf(icon.help, sizeof icon.help, "%s", i == index ? kSelectedHelp : kOtherHelp);
    }
}

// Which plugs the selection may use, and which are down.
void NetUpdatePlugsForSelection()
{
    Computer *c = SelComputer();
    Device *d = SelDevice();
    // With nothing selected this falls through to a device with id -1, so the zone is null and
    // each plug ends up hidden.
    int kind = c ? NET_ICON_COMPUTER : NET_ICON_DEVICE;
    int id = c ? netView.selectedComputer : netView.selectedDevice;
    Zone *zone = ZoneOf(kind, id);
    IDSet *networks = NetComponentNetworks(kind, id);
    int offered = 0;
    for (int k = 0; k < netView.plugCount; k++) {
        NetPlug &plug = netView.plugs[k];
        // A new connection needs a zone that is not static, a network outside the zone's excluded
        // set, and the model's consent for this component.
        bool ok = (c || d) && zone && !zone->Static &&
                  !(zone->ExcludeNetwork && IDSetIsMember(zone->ExcludeNetwork, plug.network)) &&
                  (c ? NetworkCanAddComputer(plug.network, id) : NetworkCanAddDevice(plug.network, id));
        bool on = networks && IDSetIsMember(networks, plug.network);
        // a member stays offered so that it can be taken off
        ok = ok || ((c || d) && zone && !zone->Static && on);
        plug.button->setHidden(ok ? 0 : 1);
        plug.label->setHidden(ok ? 0 : 1);
        // A hidden plug keeps its old state and help; both are set afresh when it is offered
        // again.
        if (!ok)
            continue;
        offered++;
        plug.button->setState(on ? HMUI_BUTTON_DOWN : HMUI_BUTTON_UP);
        snprintf(plug.help, sizeof plug.help, "%s", on ? kDisconnectHelp : kConnectHelp);
    }
    // The tip needs a selection. Without one the plugs are hidden as well, but silently.
    if ((c || d) && offered == 0) {
        HMUIToolTip("You cannot modify this component's network connections.", 0, 810, 80, 810, 80, 200);
        ScreenTrace("netview no plug offered");
    }
}

// Common path of icon clicks, cloud clicks and right clicks. The icon is marked first, then either
// a pending pick is answered or the icon becomes the selection.
static void SelectIcon(HMUIButton *button, int kind)
{
    if (!screensBuilt)
        return;
    int index = IconIndexOf(button);
    if (index < 0)
        return;
    NetIcon &icon = netView.icons[index];
    NetMarkSelectedIcon(index);
    // Pick mode lasts for one click. It is switched off before the policy or device screen opens,
    // and the stored selection stays as it was.
    if (netView.pickMode) {
        netView.pickMode = false;
        if (kind == NET_ICON_COMPUTER) {
            OpenPolicyScreen(0, icon.id);
        } else {
            NavSelectTab(4);
            if (Device *d = DeviceGetById(icon.id))
                CameraToDevice(d);
            InfoPanelSelect(4, icon.id);
        }
        return;
    }
    // One id is set and the other cleared. Both must be written, since the rest of the code
    // prefers the computer whenever its id is valid.
    netView.selectedComputer = kind == NET_ICON_COMPUTER ? icon.id : -1;
    netView.selectedDevice = kind == NET_ICON_DEVICE ? icon.id : -1;
    netView.selectedIcon = index;
    InfoPanelSelect(kind == NET_ICON_COMPUTER ? 2 : 4, icon.id);
    NetUpdatePlugsForSelection();
    ScreenThump(128);
    snprintf(netView.rememberedName, sizeof netView.rememberedName, "%s", icon.name);
    netView.rememberedKind = kind;
    ScreenTrace("netview select %s", icon.name);
}

void SelectComputerIcon(HMUIButton *icon) { SelectIcon(icon, NET_ICON_COMPUTER); }
void SelectDeviceIcon(HMUIButton *icon) { SelectIcon(icon, NET_ICON_DEVICE); }

// Common end of a connection change. Callers drop the old cables beforehand, as this only routes
// them. The plugs are updated last from the real memberships, which also corrects a plug whose
// state was not set during the change.
static void AfterChange()
{
    RouteNetworkCables();
    RefreshNetList();
    if (netView.selectedComputer >= 0)
        InfoPanelSelect(2, netView.selectedComputer);
    else if (netView.selectedDevice >= 0)
        InfoPanelSelect(4, netView.selectedDevice);
    NetUpdatePlugsForSelection();
    Enterprise.changeCounter++;
    EnterpriseUpdate(1, 0, 1, 0, 1);
    ScreenThump(255);
}

// Call this only after the computer has joined the network: the access entry is looked up by
// network, and without an entry, or without a PUBLIC group, nothing is granted.
static void GrantPublic(Computer *c, int network)
{
    int group = GroupFind("PUBLIC");
    int entry = ComputerGetNetworkAccessIndex(c, network);
    if (group >= 0 && entry >= 0)
        ComputerSetGroupAccess(c, group, entry, 11);
}

// The zone's cost of the first connection to the network, 0 none.
static float ZoneCost(Zone *zone, const char *network)
{
    if (!zone)
        return 0;
    // Limited by the array size as well as the stored count. Names match whatever their case, and
    // an entry with a cost of 0 or less is passed over, so a later entry of the same name could
    // still count.
    for (int i = 0; i < zone->networkCostCount && i < ZONE_NETWORK_COST_COUNT; i++)
        if (strcasecmp(zone->NetworkCost[i].Name, network) == 0 && zone->NetworkCost[i].Cost > 0)
            return zone->NetworkCost[i].Cost;
    return 0;
}

// Clearing the kind is enough, since ConfirmNetworkCost returns at once on 0 and then never uses
// the other pending fields.
static void DeclineCost() { netView.pendingKind = 0; }

// Asks the zone's cost when there is one: true when the question is up.
static bool AskCost(int kind, int id, int network)
{
    Zone *zone = ZoneOf(kind, id);
    Network *n = NetworkGetById(network);
    float cost = n ? ZoneCost(zone, n->name) : 0;
    // A cost above 0 also proves that the network and the zone were found, so the text below can
    // use both without a test. A cost of 500 reads as $500.00.
    if (cost <= 0)
        return false;
    char text[512];
    snprintf(text, sizeof text,
             "To connect the first component to the %s network in the %s zone, it will cost you $%3.2f dollars. "
             "Are you sure you want to do this?",
             n->name, zone->Name, cost);
    // Ids are stored, not pointers, because the answer comes later; ConfirmNetworkCost looks
    // everything up again.
    netView.pendingKind = kind;
    netView.pendingId = id;
    netView.pendingNetwork = network;
    new HMUIDialogBox(text, ConfirmNetworkCost, HMUI_DIALOG_FLAG_CANCEL | HMUI_DIALOG_FLAG_MODAL, DeclineCost);
    ScreenTrace("netview cost asked %s %.2f", n->name, cost);
    return true;
}

// A link encryptor takes its own route and reports no result here, so its plug gets its state
// later from NetUpdatePlugsForSelection. For other devices the plug goes down only if the model
// accepts the connection. The cost is 0 when no question was asked.
static void ConnectDevice(Device *d, Network *network, int networkId, float cost = 0)
{
    if (DeviceIsLinkEncryptor(d)) {
        LinkEncryptorConnectNetwork(d, networkId, cost);
        return;
    }
    if (NetworkAddDevice(network, DeviceGetId(d), cost)) {
        for (int k = 0; k < netView.plugCount; k++)
            if (netView.plugs[k].network == networkId)
                netView.plugs[k].button->setState(HMUI_BUTTON_DOWN);
    }
}

// A plug works as a toggle: it takes a member off the network and connects a component that is not
// on it. Nothing is changed until the plug, selection and network have passed their tests, and
// most refusals just clink.
void ConnectToNetwork(HMUIButton *plugButton)
{
    if (!screensBuilt)
        return;
    Computer *c = SelComputer();
    Device *d = SelDevice();
    NetPlug *plug = nullptr;
    for (int k = 0; k < netView.plugCount; k++)
        if (netView.plugs[k].button == plugButton)
            plug = &netView.plugs[k];
    // The index is -1 when a component was chosen from the list and has no icon. It then counts as
    // not fixed, and the component's own isStatic flag still refuses the change.
    bool fixed = netView.selectedIcon >= 0 && netView.selectedIcon < netView.iconCount &&
                 netView.icons[netView.selectedIcon].fixed;
    if (!plug || (!c && !d) || fixed || (c && c->isStatic) || (d && d->isStatic)) {
        ScreenClink();
        return;
    }
    int networkId = plug->network;
    Network *network = NetworkGetById(networkId);
    if (!network || !network->exists) {
        ScreenClink();
        return;
    }
    if (c) {
        // Computers are refused on the Internet network outright; for devices the entity subtype
        // decides further down.
        if (networkId == internetNetworkId) {
            ScreenClink();
            return;
        }
        // From here on the cables are gone, so each way out has to route them again, directly or
        // through AfterChange.
        NetDropCables();
        if (NetworkHasComputer(netView.selectedComputer, networkId)) {
            // the model writes the computer's type-24 record itself
            NetworkRemoveComputer(network, netView.selectedComputer);
        } else {
            if (AskCost(NET_ICON_COMPUTER, netView.selectedComputer, networkId)) {
                // The model is still unchanged at this point. The cables come back while the
                // question is up, and the connection is left to ConfirmNetworkCost.
                RouteNetworkCables();
                return;
            }
            // The public access and the pressed plug both depend on the model accepting the
            // computer; after a refusal the plug keeps its state.
            if (NetworkAddComputer(network, netView.selectedComputer)) {
                GrantPublic(c, networkId);
                plugButton->setState(HMUI_BUTTON_DOWN);
            }
        }
    } else {
        int deviceId = netView.selectedDevice;
        HardwareRow *row = DeviceGetHardware(d);
        // A device without an entity counts as subtype 0 and is therefore refused on the Internet
        // network, which takes only subtypes 1 and 2.
        int deviceKind = d->entity ? d->entity->subtype : 0;
        if (networkId == internetNetworkId && deviceKind != 1 && deviceKind != 2) {
            ScreenClink();
            return;
        }
        (void)row;
        NetDropCables();
        if (NetworkHasDevice(deviceId, networkId)) {
            LogConnection(35, d->name, network->name);
            NetworkRemoveDevice(network, deviceId);
        } else if (DeviceIsLinkEncryptor(d) && IDSetSize(d->networks) >= 2) {
            // A link encryptor already on two networks gets its popup in place of a third
            // connection. Choosing a network it is on does not come here, as the branch above
            // takes it off.
            RouteNetworkCables();
            ShowLinkEncryptorPopup(deviceId);
            return;
        } else if (DeviceIsIDS(d) && IDSetSize(d->networks) >= 1) {
            RouteNetworkCables();
            JavaShowMessage("This IDS has only one network port.", 0);
            return;
        } else {
            if (AskCost(NET_ICON_DEVICE, deviceId, networkId)) {
                RouteNetworkCables();
                return;
            }
            ConnectDevice(d, network, networkId);
        }
    }
    // Reached even when the model refused the connection, because the cables were dropped and must
    // be routed again.
    AfterChange();
}

void ConfirmNetworkCost()
{
    // The pending values are copied and the kind cleared before any work, so a second call for the
    // same question finds nothing to do.
    int kind = netView.pendingKind, id = netView.pendingId, networkId = netView.pendingNetwork;
    netView.pendingKind = 0;
    if (!screensBuilt || !kind)
        return;
    Network *network = NetworkGetById(networkId);
    Zone *zone = ZoneOf(kind, id);
    // The network or the component may have gone since the question was asked; nothing has been
    // dropped or changed yet, so leaving here is enough.
    if (!network || !network->exists || !zone)
        return;
    // The connection pays the cost (and writes it on its record) once it
    // is made; a refused one costs nothing.
    float cost = ZoneCost(zone, network->name);
    NetDropCables();
    if (kind == NET_ICON_COMPUTER) {
        Computer *c = ComputerGetById(id);
        if (c && c->exists && NetworkAddComputer(network, id, cost))
            GrantPublic(c, networkId);
    } else {
        Device *d = DeviceGetById(id);
        if (d && d->exists)
            ConnectDevice(d, network, networkId, cost);
    }
    // The zone's cost is read a second time: if it was above 0 before the connection and no longer
    // is, it has been paid. Only the trace depends on this.
    if (cost > 0 && ZoneCost(ZoneOf(kind, id), network->name) <= 0)
        ScreenTrace("netview cost paid %.2f", cost);
    AfterChange();
}

void DisconnectSelectedFromAll()
{
    if (!screensBuilt)
        return;
    Computer *c = SelComputer();
    Device *d = SelDevice();
    if (!c && !d) {
        ScreenClink();
        return;
    }
    // The loop walks a copy because each removal changes the component's own set, which would
    // shift the positions still to be visited. The copy belongs to this function and is destroyed
    // after the loop.
    IDSet *copy = IDSetClone(c ? c->networks : d->networks);
    for (int i = 0; i < IDSetSize(copy); i++) {
        int id = IDSetGet(copy, i);
        Network *network = id >= 0 ? NetworkGetById(id) : nullptr;
        // An id in the set may name a network that no longer exists; it is skipped without a
        // record.
        if (!network || !network->exists)
            continue;
        // a computer's type-24 record comes from the model, a device's from here
        if (!c)
            LogConnection(35, d->name, network->name);
        if (c)
            NetworkRemoveComputer(network, netView.selectedComputer);
        else
            NetworkRemoveDevice(network, netView.selectedDevice);
    }
    IDSetDestroy(copy);
    // The old cable widgets go before the new routing, which then follows the reduced memberships.
    NetDropCables();
    RefreshNetList();
    RouteNetworkCables();
    if (c)
        InfoPanelSelect(2, netView.selectedComputer);
    else
        InfoPanelSelect(4, netView.selectedDevice);
    NetUpdatePlugsForSelection();
    Enterprise.changeCounter++;
    soundPlayEffect(_sfxPoing, 45);
    ScreenTrace("netview disconnected from all");
}

// Removes the icon, pays the resale value, frees the workspace slot and then removes the component
// from the model. This order matters: the icon is found by kind and id, and the name, resale value
// and slot are read while the component still exists.
void ScrapSelectedComponent()
{
    if (!screensBuilt)
        return;
    Computer *c = SelComputer();
    Device *d = SelDevice();
    if (!c && !d) {
        ScreenClink();
        return;
    }
    int kind = c ? NET_ICON_COMPUTER : NET_ICON_DEVICE;
    int id = c ? netView.selectedComputer : netView.selectedDevice;
    InfoPanelSelect(c ? 6 : 8, -1);
    int index = NetFindIcon(kind, id);
    if (index >= 0) {
        NetIcon &icon = netView.icons[index];
        // Cells are stored column by column: with 8 rows, column 3 and row 2 give cell 3 * 8 + 2 =
        // 26. A value of -1 marks the cell empty.
        netView.grid.icon[icon.column * netView.grid.rows + icon.row] = -1;
        if (icon.holder && icon.holder->getParent())
            icon.holder->getParent()->removeChild(icon.holder);
        // The holder must be handed over before the slot is refilled below, since icon refers to
        // the slot and would then name the moved icon's holder.
        uiDeleteLater(icon.holder);
        // The array is kept without gaps by moving the last icon into the hole. With 10 icons and
        // index 3, icon 9 moves to slot 3, its grid cell is set to 3 and the count becomes 9.
        int last = netView.iconCount - 1;
        if (index != last) {
            netView.icons[index] = netView.icons[last];
            NetIcon &moved = netView.icons[index];
            netView.grid.icon[moved.column * netView.grid.rows + moved.row] = index;
            // The widgets carry a pointer to their icon's slot, so they must be pointed at the new
            // one; CloudClicked would otherwise read the abandoned slot. A label without user data
            // is left without it.
            moved.button->setUserData(&moved);
            if (moved.label->getUserData())
                moved.label->setUserData(&moved);
            if (moved.cloud)
                moved.cloud->setUserData(&moved);
        }
        netView.iconCount--;
    }
    // The name is copied because the trace at the end needs it after the component has been
    // removed.
    char name[64];
    snprintf(name, sizeof name, "%s", c ? c->name : d->name);
    int resale = c ? c->resale : d->resale;
    // the resale value, as the scrap question said
    EconomyIncome(name, resale > 0 ? resale : 0);
    int workspace;
    // The slot is looked up by component id, so it is emptied before the component goes. A
    // component in no workspace skips this step.
    if (c) {
        if (FindComputerWorkspace(id, &workspace))
            RemoveComputerFromWorkspace(workspace, id);
        ComputerRemove(id, true);
    } else {
        if (FindDeviceWorkspace(id, &workspace))
            RemoveDeviceFromWorkspace(workspace, id);
        DeviceRemove(id);
    }
    // Cleared before the list is refilled, so that nothing later acts on the id of a removed
    // component.
    netView.selectedComputer = netView.selectedDevice = netView.selectedIcon = -1;
    NetDropCables();
    RouteNetworkCables();
    RefreshNetList();
    soundPlayEffect(_sfxKaching, 230);
    ScreenTrace("netview scrapped %s for %d", name, resale);
}

// Scraps a component that need not be selected, by making it the selection first. Disconnecting
// has to come before scrapping, because scrapping clears the selection that both calls work on.
void NetViewScrap(int kind, int id)
{
    netView.selectedComputer = kind == NET_ICON_COMPUTER ? id : -1;
    netView.selectedDevice = kind == NET_ICON_DEVICE ? id : -1;
    netView.selectedIcon = NetFindIcon(kind, id);
    DisconnectSelectedFromAll();
    ScrapSelectedComponent();
}

void CloudClicked(HMUIButton *cloud)
{
    if (!screensBuilt || !cloud)
        return;
    NetIcon *icon = (NetIcon *)cloud->getUserData();
    if (!icon)
        return;
    // The device must be selected first, because ConnectToNetwork acts on the selection. The click
    // then counts as one on the first plug, so a device already on that plug's network is taken
    // off it.
    SelectDeviceIcon(icon->button);
    if (netView.plugCount > 0)
        ConnectToNetwork(netView.plugs[0].button);
}

// Serves icons, clouds and plugs alike, telling them apart by comparing the widget pointer with
// the stored ones. A cloud finds its icon's index but gets no help text.
uint8_t NetIconEvent(HMUIWidget *widget, HMUIEvent *event, void *data)
{
    const char *help = nullptr;
    int iconIndex = -1;
    for (int i = 0; i < netView.iconCount; i++) {
        if (netView.icons[i].button == widget || netView.icons[i].cloud == widget) {
            iconIndex = i;
            help = netView.icons[i].button == widget ? netView.icons[i].help : nullptr;
        }
    }
    for (int k = 0; k < netView.plugCount; k++)
        if (netView.plugs[k].button == widget)
            help = netView.plugs[k].help;
    (void)data;
    if (event->type == HMUI_EVENT_RIGHT_DOWN) {
        if (iconIndex >= 0 && netView.icons[iconIndex].button == widget) {
            NetIcon &icon = netView.icons[iconIndex];
            int kind = icon.kind, id = icon.id;
            SelectIcon(icon.button, kind);
            kind == NET_ICON_COMPUTER ? ShowComputerMenu(id) : ShowDeviceMenu(id);
            // The cables are routed again only if the network view is still the current screen
            // once the menu call returns.
            if (currentScreen == SCREEN_NETWORK) {
                NetDropCables();
                RouteNetworkCables();
            }
            return 1;
        }
        // the network menus of clouds and plugs belong to the office's menus
        ScreenTrace("netview network menu");
        return 1;
    }
    // The help text found above is passed on in place of the handler's own data; it is null for a
    // cloud or an unknown widget.
    if (event->type == HMUI_EVENT_LEAVE || event->type == HMUI_EVENT_ENTER)
        return TooltipCallback(widget, event, (void *)help);
    return 0;
}

// ---- the connection list ----

struct NetEntry {
    // One list row. A component has a row for each of its networks, or a single row with network
    // -2 when it has none.
    int32_t kind, id, network;
};
// Room for 256 * 12 = 3072 rows. The position in this array is also the row number in the list
// box, which NetListEvent relies on.
static NetEntry entries[NET_MAX_ICONS * 12];
static int entryCount = 0;

static const char *TypeName(int kind, int id)
{
    HardwareRow *row = nullptr;
    if (kind == NET_ICON_COMPUTER) {
        Computer *c = ComputerGetById(id);
        row = c ? ComputerGetHardware(c) : nullptr;
    } else {
        Device *d = DeviceGetById(id);
        row = d ? DeviceGetHardware(d) : nullptr;
    }
    return row ? row->displayName : "";
}

static const char *NetworkNameOf(int network)
{
    if (network < 0)
        return "NONE";
    Network *n = NetworkGetById(network);
    return n && n->exists ? n->name : "NONE";
}

// The row is built afresh from the model on each call and only borrows its names, so it should not
// be kept once components can change.
static NetListRow RowOf(const NetEntry &e)
{
    IDSet *networks = NetComponentNetworks(e.kind, e.id);
    return {e.kind,
            e.id,
            e.network,
            networks ? IDSetSize(networks) : 0,
            NetComponentName(e.kind, e.id),
            TypeName(e.kind, e.id),
            NetworkNameOf(e.network)};
}

// Returns a negative number when a goes first. An unknown column makes all rows equal, which
// leaves them in the order they were gathered.
int NetListCompare(int column, const NetListRow *a, const NetListRow *b)
{
    switch (column) {
    case 0: return strcasecmp(a->name, b->name);
    case 1:
        if (a->kind != b->kind)
            return a->kind == NET_ICON_COMPUTER ? -1 : 1;
        return strcasecmp(a->typeName, b->typeName);
    case 2: {
        bool an = a->network < 0, bn = b->network < 0;
        // Unconnected rows go to the top whatever their text: network -2 comes before network 5.
        if (an != bn)
            return an ? -1 : 1;
        return strcasecmp(a->networkName, b->networkName);
    }
    // The larger count goes first: 1 network in a and 3 in b give 2, which puts b ahead.
    case 3: return b->networkCount - a->networkCount;
    default: return 0;
    }
}

static void AddEntries(int kind, int id, IDSet *networks)
{
    int n = networks ? IDSetSize(networks) : 0;
    bool any = false;
    for (int i = 0; i < n; i++) {
        int network = IDSetGet(networks, i);
        // Negative ids are ignored, and once the array is full further rows are dropped rather
        // than written past its end.
        if (network < 0 || entryCount >= (int)(sizeof entries / sizeof entries[0]))
            continue;
        entries[entryCount++] = {kind, id, network};
        any = true;
    }
    // Tests whether a row was added, not the size of the set, so a set holding only negative ids
    // still gives the component its one unconnected row.
    if (!any && entryCount < (int)(sizeof entries / sizeof entries[0]))
        entries[entryCount++] = {kind, id, -2};
}

static const char *AccessText(Computer *c, int network, char *out, size_t size)
{
    if (network < 0)
        return "none";
    (void)c;
    snprintf(out, size, "%s", "User-Group-World");
    return out;
}

// Gathers computers and then devices, sorts the entries and writes one line for each. The entries
// array is rebuilt from nothing on each call, so row numbers from before the call no longer apply.
void FillNetList()
{
    if (!screensBuilt)
        return;
    entryCount = 0;
    for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
        int id = IDSetGet(Enterprise.computerIds, i);
        Computer *c = id >= 0 ? ComputerGetById(id) : nullptr;
        if (!c || !c->exists)
            continue;
        int idDevice = c->attachedIdDevice;
        Computer *attached = idDevice >= 0 ? ComputerGetById(idDevice) : nullptr;
        if ((attached && attached->exists) || HardwareIsIdDevice(c->hardwareId))
            continue;
        AddEntries(NET_ICON_COMPUTER, id, c->networks);
    }
    for (int i = 0; i < IDSetSize(Enterprise.deviceIds); i++) {
        int id = IDSetGet(Enterprise.deviceIds, i);
        Device *d = id >= 0 ? DeviceGetById(id) : nullptr;
        HardwareRow *row = d && d->exists ? DeviceGetHardware(d) : nullptr;
        // The entity's type decides when there is an entity; the hardware row is asked only for a
        // device without one.
        bool networkType = d && d->entity ? d->entity->type == ENTTYPE_NETWORK_DEVICE : row && row->entityType == 7;
        if (!d || !d->exists || !networkType)
            continue;
        AddEntries(NET_ICON_DEVICE, id, d->networks);
    }
    int column = netView.sortColumn;
    // The sort is stable, so equal rows keep the gathered order, computers before devices. It
    // reorders entries itself, not a copy, which keeps the array in step with the list box.
    std::stable_sort(entries, entries + entryCount, [column](const NetEntry &a, const NetEntry &b) {
        NetListRow ra = RowOf(a), rb = RowOf(b);
        return NetListCompare(column, &ra, &rb) < 0;
    });
    HMUIListBox *list = (HMUIListBox *)NetWidget(631);
    list->clear();
    for (int i = 0; i < entryCount; i++) {
        const NetEntry &e = entries[i];
        NetListRow r = RowOf(e);
        char line[512];
        if (e.kind == NET_ICON_COMPUTER) {
            Computer *c = ComputerGetById(e.id);
            User *user = c->assignedUser >= 0 ? UserGetById(c->assignedUser) : nullptr;
            char access[128];
            snprintf(line, sizeof line, "%s|%s|%s|%d|%s|%s|%s", r.name, r.typeName, r.networkName, r.networkCount,
                     c->assets && IDSetSize(c->assets) > 0 ? "yes" : "no", user && user->exists ? user->Name : "none",
                     AccessText(c, e.network, access, sizeof access));
        } else if (e.kind == NET_ICON_DEVICE) {
            // The last three fields are fixed, so that a device line has the same seven fields as
            // a computer line.
            snprintf(line, sizeof line, "%s|%s|%s|%d|no|-|-", r.name, r.typeName, r.networkName, r.networkCount);
        } else {
            // The two AddEntries calls above pass only the computer and device kinds, so another
            // kind here means the array was damaged.
            FatalError("0", "UISCREEN\\netview", 1210);
        }
        list->addItem(line);
    }
}

void RefreshNetList()
{
    // The list is refilled in diagram mode too; only a view without a window is left alone.
    if (!screensBuilt || !netView.layout.window)
        return;
    FillNetList();
}

void SortNetList(HMUIButton *button)
{
    if (!screensBuilt || !button)
        return;
    // The button carries its column number as user data. Columns 0 to 3 belong to widgets 635 to
    // 638, so column 2 presses 637 and releases the other three.
    int column = (int)(intptr_t)button->getUserData();
    netView.sortColumn = column;
    for (int i = 0; i < 4; i++)
        ((HMUIButton *)NetWidget(635 + i))->setState(i == column ? HMUI_BUTTON_DOWN : HMUI_BUTTON_UP);
    InfoPanelSelect(101, -1);
    FillNetList();
    ScreenTrace("netview sort %d", column);
}

uint8_t NetListEvent(HMUIListBox *, HMUIEvent *event, int32_t row, void *)
{
    if (event && (event->type == HMUI_EVENT_ENTER || event->type == HMUI_EVENT_LEAVE)) {
        UiSetCursor(event->type == HMUI_EVENT_ENTER ? 1 : 0);
        return 1;
    }
    // The row is checked against entryCount, since a click can fall below the last line.
    if (!event || event->type != HMUI_EVENT_LEFT_DOWN || row < 0 || row >= entryCount)
        return 0;
    const NetEntry &e = entries[row];
    netView.selectedComputer = e.kind == NET_ICON_COMPUTER ? e.id : -1;
    netView.selectedDevice = e.kind == NET_ICON_DEVICE ? e.id : -1;
    // May be -1, as a listed component need not have an icon.
    netView.selectedIcon = NetFindIcon(e.kind, e.id);
    InfoPanelSelect(e.kind == NET_ICON_COMPUTER ? 2 : 4, e.id);
    ScreenTrace("netview list select %s", NetComponentName(e.kind, e.id));
    return 1;
}

// The mode is set and the list filled before the scroll bars are reset, because NetResetScrollBars
// reads the mode and asks the filled list whether it needs scrolling.
void ShowNetList()
{
    if (!screensBuilt || !netView.layout.window)
        return;
    netView.listMode = true;
    netView.clip->setHidden(1);
    for (int id : {631, 635, 636, 637, 638, 639})
        NetWidget(id)->setHidden(0);
    FillNetList();
    NetResetScrollBars();
}

void ShowNetDiagram()
{
    if (!screensBuilt || !netView.layout.window)
        return;
    netView.listMode = false;
    netView.clip->setHidden(0);
    for (int id : {631, 635, 636, 637, 638, 639})
        NetWidget(id)->setHidden(1);
    // List mode has set scrollX to 0, so the diagram returns at its left edge; its vertical offset
    // survives only if the list needed its scroll bar.
    NetResetScrollBars();
}

// ---- scrolling ----

void NetApplyScroll()
{
    // The furthest offsets, with margins of 25 and 100 beyond the diagram. A width of 800 gives
    // 800 + 25 - 548 = 277, and a height of 900 gives 900 + 100 - 552 - 80 - 28 = 340.
    int maxX = netView.extentW + 25 - NET_CLIP_W, maxY = netView.extentH + 100 - NET_CLIP_H - NET_VIEW_Y - NET_CLIP_Y;
    // A diagram smaller than the clip gives a negative limit, which std::clamp must not receive as
    // its upper bound.
    if (maxX < 0)
        maxX = 0;
    if (maxY < 0)
        maxY = 0;
    netView.scrollX = std::clamp(netView.scrollX, 0, maxX);
    netView.scrollY = std::clamp(netView.scrollY, 0, maxY);
    // Scrolling moves the diagram the opposite way: offsets 40 and 20 place it at -40 and -128.
    netView.diagram->setPosition(-NET_VIEW_X - NET_CLIP_X - netView.scrollX, -NET_VIEW_Y - NET_CLIP_Y - netView.scrollY);
    // what lies wholly outside the shown part is not drawn (frames and lines
    // are not cut by the clip; the plug panel covers the rest)
    auto outside = [](HMUIWidget *w) {
        // Only the horizontal range is tested. With scrollX 100, a box at x 600 and 50 wide spans
        // 500 to 550 and is shown; with scrollX 650 its right edge is at 0 and it is hidden.
        int left = w->x - netView.scrollX, right = left + w->getWidth();
        return left >= NET_CLIP_W || right <= 0;
    };
    for (int i = 0; i < netView.zoneBoxCount; i++)
        netView.zoneBoxes[i]->setHidden(outside(netView.zoneBoxes[i]) ? 1 : 0);
    for (int i = 0; i < netView.segmentCount; i++)
        netView.segments[i].widget->setHidden(outside(netView.segments[i].widget) ? 1 : 0);
    netView.layout.window->updatePosition();
    ((HMUIScrollBar *)NetWidget(539))->setValue(maxX ? netView.scrollX * 100 / maxX : 0, 0);
    ((HMUIScrollBar *)NetWidget(541))->setValue(maxY ? netView.scrollY * 100 / maxY : 0, 0);
}

void NetResetScrollBars()
{
    // Uses the same margins as NetApplyScroll, so in diagram mode a bar shows exactly when its
    // limit is above 0: widths over 523 and heights over 560.
    bool wide = !netView.listMode && netView.extentW + 25 > NET_CLIP_W;
    bool tall = netView.listMode ? false : netView.extentH + 100 > NET_CLIP_H + NET_VIEW_Y + NET_CLIP_Y;
    HMUIListBox *list = (HMUIListBox *)NetWidget(631);
    if (netView.listMode)
        tall = list->needsScroll();
    for (int id : {539, 545, 546})
        NetWidget(id)->setHidden(wide ? 0 : 1);
    for (int id : {541, 544, 543})
        NetWidget(id)->setHidden(tall ? 0 : 1);
    // Without a bar or arrows the player could not scroll back, so the offset returns to 0.
    if (!wide)
        netView.scrollX = 0;
    if (!tall)
        netView.scrollY = 0;
    if (wide)
        ((HMUIScrollBar *)NetWidget(539))->setThumbFraction(ScreenThumbFraction(NET_CLIP_W, netView.extentW + 25));
    NetApplyScroll();
}

void ScrollNetLeft(HMUIButton *, void *)
{
    // The offset may pass the edge here; NetApplyScroll brings it back into range. The other
    // diagram arrows rely on this too.
    netView.scrollX -= 20;
    NetApplyScroll();
}

void ScrollNetRight(HMUIButton *, void *)
{
    netView.scrollX += 20;
    NetApplyScroll();
}

void ScrollNetUp(HMUIButton *, void *)
{
    // The vertical arrows serve both modes, and in list mode they leave the diagram's offset
    // alone.
    if (netView.listMode) {
        ((HMUIListBox *)NetWidget(631))->scrollUp();
        return;
    }
    netView.scrollY -= 20;
    NetApplyScroll();
}

void ScrollNetDown(HMUIButton *, void *)
{
    if (netView.listMode) {
        ((HMUIListBox *)NetWidget(631))->scrollDown();
        return;
    }
    netView.scrollY += 20;
    NetApplyScroll();
}

void NetScrollBarMoved(HMUIScrollBar *bar, int32_t percent, void *)
{
    if (!screensBuilt)
        return;
    if (netView.listMode && bar == NetWidget(541)) {
        HMUIListBox *list = (HMUIListBox *)NetWidget(631);
        // With 40 items, 50 percent gives row 20; 0 percent gives 0, which is raised to 1.
        int row = percent * list->getItemCount() / 100;
        list->scrollTo(row < 1 ? 1 : row);
        return;
    }
    int maxX = netView.extentW + 25 - NET_CLIP_W, maxY = netView.extentH + 100 - NET_CLIP_H - NET_VIEW_Y - NET_CLIP_Y;
    // The reverse of the percentage set in NetApplyScroll, rounded down both ways: a limit of 277
    // at 50 percent gives 138, which is then shown as 49 percent.
    if (bar == NetWidget(539))
        netView.scrollX = maxX > 0 ? maxX * percent / 100 : 0;
    else
        netView.scrollY = maxY > 0 ? maxY * percent / 100 : 0;
    NetApplyScroll();
}
