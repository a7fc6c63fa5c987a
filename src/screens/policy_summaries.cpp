// The read-mostly lists of the policy screen: the zone summary and the
// component description, the zone access list and the component's
// identities, its software and assets, its network connections with their
// labels, and the buttons that reach the other popups.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "base/idset.h"
#include "hmui/button.h"
#include "hmui/listbox.h"
#include "hmui/scrollbar.h"
#include "hmui/ui_manager.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/clearance.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/domains.h"
#include "model/enterprise.h"
#include "model/group.h"
#include "model/network.h"
#include "model/os.h"
#include "model/rights.h"
#include "model/rights_mask.h"
#include "model/software.h"
#include "model/user.h"
#include "model/vpn_dialogs.h"
#include "model/zones.h"
#include "scenario/organization_options.h"
#include "screens/acl_editor.h"
#include "screens/assign_asset_popup.h"
#include "screens/auth_server_popups.h"
#include "screens/buy_software.h"
#include "screens/label_popups.h"
#include "screens/policy_screen.h"
#include "screens/screen_services.h"
#include "screens/screens.h"
#include "screens/text_wrap.h"
#include "base/event_log.h"
#include "base/java_bridge.h"
#include "sim/economy.h"
#include "sim/email_goals.h"

// Fills the text lists of the policy screen from the model and handles the clicks on them and on
// the buttons that open other popups. A fill empties its box and rebuilds it, so a change to the
// model is shown by calling the fill again. Boxes are shared between modes: 217 holds the zone
// summary or the component description, and 109 the zone access list or the component's
// identities. Handlers fetch the shown zone or computer at the time of the click and turn row text
// back into ids by name. PolicySummariesBuild connects the handlers and must run before clicks can
// arrive.
enum { LINE_SIZE = 512 };

// An unchecked cast, as in Bar below: the id must belong to a widget of that kind.
static HMUIListBox *L(int id) { return (HMUIListBox *)PolicyWidget(id); }
static HMUIScrollBar *Bar(int id) { return (HMUIScrollBar *)PolicyWidget(id); }
// Depends on the item count, so it belongs after the last addItem of a fill.
static void Thumb(int listId, int barId)
{
    Bar(barId)->setThumbFraction(ScreenThumbFraction(L(listId)->getRows(), L(listId)->getItemCount()));
}
// List and bar go back to the top together; otherwise the bar would keep the position of the
// previous contents.
static void Clear(int listId, int barId)
{
    L(listId)->clear();
    L(listId)->scrollTo(0);
    Bar(barId)->setValue(0, 0);
}

// Description lines: at most 34 characters, broken after the last blank
// among the first 33 when 35 or more remain; "!" and two blanks before each.
static void WrapDescription(HMUIListBox *list, const char *text)
{
    char line[LINE_SIZE];
    size_t length = strlen(text), at = 0;
    while (at < length) {
        // Fewer than 35 remaining characters go out as one last line; a longer rest is cut at a
        // blank.
        size_t take = length - at;
        if (take >= 35) {
            take = 1;
            // The search runs backwards from offset 33. With the last blank at offset 30, take
            // becomes 31: the blank ends this line and the next starts with a word. The starting
            // value of 1 keeps the outer loop advancing when no blank is found.
            for (size_t i = 33; i >= 1; i--)
                if (text[at + i] == ' ') {
                    take = i + 1;
                    break;
                }
        } else if (take > 34) {
            take = 34;
        }
        snprintf(line, sizeof line, "!%s%.*s\n", "  ", (int)take, text + at);
        list->addItem(line);
        at += take;
    }
}

void FillZoneSummary(Zone *zone)
{
    if (!zone)
        return;
    HMUIListBox *list = L(217);
    Clear(217, 218);
    char line[LINE_SIZE];
    snprintf(line, sizeof line, "!CASH: %d", (int)EconomyState.cash);
    list->addItem(line);
    // Strength is recomputed first, so that the figure below reflects the settings the zone holds
    // now.
    ZoneUpdateStrength(zone);
    // The display is held to 0..1000: 1250 shows as 1000 and -5 as 0. The zone's own value isn't
    // changed.
    int strength = zone->strength < 0 ? 0 : zone->strength > 1000 ? 1000 : zone->strength;
    snprintf(line, sizeof line, "Phy Security: %d", strength);
    list->addItem(line);
    const char *domain = DomainGetName(zone->Site);
    snprintf(line, sizeof line, "Domain: %s", domain ? domain : "");
    list->addItem(line);
    // A description of two characters or fewer counts as absent and gets no heading.
    if (strlen(zone->Description) > 2) {
        snprintf(line, sizeof line, "!Description of %s:", zone->Name);
        list->addItem(line);
        WrapDescription(list, zone->Description);
    }
    int zoneId = ZoneGetId(zone);
    list->addItem("!Computers In Zone:");
    // Ids can have gaps, so a lookup may give null or an entry that doesn't exist; both are passed
    // over here and in the two loops below.
    for (int id = 0; id < Enterprise.totalComputers; id++) {
        Computer *c = ComputerGetById(id);
        if (c && c->exists && c->zone == zoneId) {
            snprintf(line, sizeof line, "%s%s", "  ", c->name);
            list->addItem(line);
        }
    }
    list->addItem("!Assets In Zone:");
    for (int id = 0; id < Enterprise.numAssets; id++) {
        Asset *a = AssetGetById(id);
        // An asset is placed in a zone through its computer. One without a computer, with
        // computerId below 0, appears in no zone summary.
        Computer *c = a && a->exists && a->computerId >= 0 ? ComputerGetById(a->computerId) : nullptr;
        if (c && c->zone == zoneId && !AssetHasNoUtility(a)) {
            snprintf(line, sizeof line, "%s%s", "  ", a->name);
            list->addItem(line);
        }
    }
    list->addItem("!Users Allowed in Zone:");
    for (int id = 0; id < Enterprise.totalUsers; id++) {
        User *u = UserGetById(id);
        // Users without a character and those with the USERJOB_ZONE job are left out even when
        // their zone set includes this zone.
        if (u && u->exists && u->character && u->jobDesc != USERJOB_ZONE && ZoneInSet(zone, u->zoneSet)) {
            snprintf(line, sizeof line, "%s%s", "  ", u->Name);
            list->addItem(line);
        }
    }
    Thumb(217, 218);
}

static bool SoftwareShown(int softwareId, bool skipType1)
{
    SoftwareRow *s = SoftwareGetById(softwareId);
    if (!s)
        return false;
    // Type 1 software is hidden on request: the description passes true and omits it, the software
    // list passes false and shows it.
    return !(skipType1 && s->SoftwareType == 1);
}

void FillComponentDescription(Computer *computer)
{
    HMUIListBox *list = L(217);
    Clear(217, 218);
    // Runs before the null test so that the connection boxes are emptied too when no computer is
    // shown. Row 0 makes the first network the selected one, so a caller that wants another must
    // fill the connections again afterwards.
    FillConnectionList(computer, 0);
    if (!computer)
        return;
    char line[LINE_SIZE];
    snprintf(line, sizeof line, "!CASH: %d", (int)EconomyState.cash);
    list->addItem(line);
    // Negative ids mean no reference here and in the similar tests below, so the lookup is skipped
    // and the line is left out or given a default.
    if (User *u = computer->assignedUser >= 0 ? UserGetById(computer->assignedUser) : nullptr) {
        snprintf(line, sizeof line, "Assigned User: %s", u->Name);
        list->addItem(line);
    }
    if (strlen(computer->description) > 2) {
        list->addItem("!Description:");
        // The marker is cut from a copy because the computer's own description is still needed:
        // ShowFixedComponentMessage searches it for "(STATIC)".
        char text[sizeof computer->description];
        snprintf(text, sizeof text, "%s", computer->description);
        // Closes the gap of 8 characters; the extra byte moves the terminator along.
        if (char *marker = strstr(text, "(STATIC)"))
            memmove(marker, marker + 8, strlen(marker + 8) + 1);
        WrapDescription(list, text);
    }
    // States 0 and 2 have names of their own; any other value reads as connected.
    snprintf(line, sizeof line, "Status:  %s",
             computer->state == 0 ? "Disconnected" : computer->state == 2 ? "Turned Off" : "Connected");
    list->addItem(line);
    if (Computer *device = computer->attachedIdDevice >= 0 ? ComputerGetById(computer->attachedIdDevice) : nullptr) {
        snprintf(line, sizeof line, "ID Device: %s\n", device->name);
        list->addItem(line);
    }
    snprintf(line, sizeof line, "Hardware:  %s", computer->hwName);
    list->addItem(line);
    OSRow *os = computer->osId >= 0 ? OSGetById(computer->osId) : nullptr;
    snprintf(line, sizeof line, "OS:  %s", os ? os->displayName : "None");
    list->addItem(line);
    Zone *zone = computer->zone >= 0 ? ZoneGetById(computer->zone) : nullptr;
    if (zone)
        snprintf(line, sizeof line, "In Zone: %s", zone->Name);
    else
        snprintf(line, sizeof line, "In Zone: Unknown");
    list->addItem(line);
    // An unused server gets no line at all, since servers aren't expected to have someone sitting
    // at them.
    if (IDSetIsEmpty(computer->usageUsers)) {
        if (!ComputerIsServer(computer))
            list->addItem("Not Being Used");
    } else {
        for (int i = 0; i < IDSetSize(computer->usageUsers); i++) {
            User *u = UserGetById(IDSetGet(computer->usageUsers, i));
            if (!u)
                continue;
            snprintf(line, sizeof line, "Being Used by %s", u->Name);
            list->addItem(line);
            // The usage entries of all users are in one array, so each user picks out those with
            // the matching id. A goal line reads like "   Payroll (80)", with 0 when the user has
            // no usage record for that goal.
            for (int k = 0; k < computer->usageCount; k++) {
                const ComputerUsage &use = computer->usageEntries[k];
                if (use.userId != IDSetGet(computer->usageUsers, i))
                    continue;
                AssetGoal *goal = AssetGoalGetById(use.goalId);
                UserAssetUsage *usage = UserGetAssetUsage(u, use.goalId);
                snprintf(line, sizeof line, "   %s (%d)", goal ? goal->name : "", usage ? usage->TargetUsage : 0);
                list->addItem(line);
            }
        }
        snprintf(line, sizeof line, "Total Utilization: %d", computer->usageLoad);
        list->addItem(line);
    }
    snprintf(line, sizeof line, "Availability: %d%%", computer->availability);
    list->addItem(line);
    // Delays the heading until a row is really shown. If the computer holds type 1 software alone,
    // neither this heading nor "No Applications" appears, because the latter tests the whole set.
    bool any = false;
    for (int i = 0; i < IDSetSize(computer->software); i++) {
        int id = IDSetGet(computer->software, i);
        if (!SoftwareShown(id, true))
            continue;
        if (!any)
            list->addItem("Software:");
        any = true;
        snprintf(line, sizeof line, "  %s", SoftwareGetById(id)->name);
        list->addItem(line);
    }
    if (IDSetIsEmpty(computer->software))
        list->addItem("No Applications");
    if (Computer *server = computer->authServer >= 0 ? ComputerGetById(computer->authServer) : nullptr) {
        snprintf(line, sizeof line, "Authentication Server: %s", server->name);
        list->addItem(line);
    }
    Thumb(217, 218);
}

// Uses box 99, which in zone mode carries the physical settings, so this fill replaces those rows.
// The leading " |" leaves the first column blank.
void FillSoftwareList(Computer *computer)
{
    Clear(99, 100);
    if (!computer)
        return;
    char line[LINE_SIZE];
    for (int i = 0; i < IDSetSize(computer->software); i++) {
        int id = IDSetGet(computer->software, i);
        if (!SoftwareShown(id, false))
            continue;
        snprintf(line, sizeof line, " |%s", SoftwareGetById(id)->name);
        L(99)->addItem(line);
    }
    Thumb(99, 100);
}

void FillAssetsList(Computer *computer)
{
    Clear(119, 120);
    if (!computer)
        return;
    for (int i = 0; i < IDSetSize(computer->assets); i++) {
        Asset *a = AssetGetById(IDSetGet(computer->assets, i));
        // Missing assets and those without utility are skipped, so row numbers needn't match
        // positions in the computer's asset set.
        if (a && a->exists && !AssetHasNoUtility(a))
            L(119)->addItem(a->name);
    }
    // Preselecting the first row gives AssetButton an asset to work on without a click in the
    // list.
    if (L(119)->getItemCount() > 0)
        L(119)->setSelection(0);
    Thumb(119, 120);
}

// A computer isn't marked as an authentication server; it counts as one as soon as an existing
// computer names it in authServer. The scan covers the whole enterprise on each call.
static bool ServesOthers(int computerId)
{
    for (int id = 0; id < Enterprise.totalComputers; id++) {
        Computer *c = ComputerGetById(id);
        if (c && c->exists && c->authServer == computerId)
            return true;
    }
    return false;
}

void FillComponentIdentities()
{
    HMUIListBox *list = L(109);
    // The computer comes from the user data of the list, not from PolicyShownComputer, so that
    // data has to be set before this is called. Null leaves the list empty.
    Computer *computer = (Computer *)list->getUserData();
    list->clear();
    if (!computer)
        return;
    char line[LINE_SIZE];
    int id = ComputerGetId(computer);
    bool serves = ServesOthers(id);
    // A computer that serves others doesn't show a server of its own, even when authServer is set.
    if (!serves && computer->authServer >= 0) {
        Computer *server = ComputerGetById(computer->authServer);
        if (server && server->exists && ComputerIsServer(server)) {
            snprintf(line, sizeof line, "Auth Server: %s", server->name);
            list->addItem(line);
        }
    }
    if (!IDSetIsEmpty(computer->localUsers) || !IDSetIsEmpty(computer->localGroups)) {
        list->addItem(serves ? "Auth Server Users & Groups:" : "Local Users & Groups:");
        for (int i = 0; i < IDSetSize(computer->localUsers); i++) {
            User *u = UserGetById(IDSetGet(computer->localUsers, i));
            // Local users who aren't workers are left out without a note, so the heading can stand
            // without rows below it.
            if (u && UserIsWorker(u)) {
                snprintf(line, sizeof line, "  %s", u->Name);
                list->addItem(line);
            }
        }
        for (int i = 0; i < IDSetSize(computer->localGroups); i++)
            if (Group *g = GroupGetById(IDSetGet(computer->localGroups, i))) {
                snprintf(line, sizeof line, "  %s", g->name);
                list->addItem(line);
            }
    }
    if (!IDSetIsEmpty(computer->groupProfile) || !IDSetIsEmpty(computer->clearanceProfile)) {
        list->addItem("Authorization Profile:");
        for (int i = 0; i < IDSetSize(computer->groupProfile); i++)
            if (Group *g = GroupGetById(IDSetGet(computer->groupProfile, i))) {
                snprintf(line, sizeof line, "  %s", g->name);
                list->addItem(line);
            }
        for (int i = 0; i < IDSetSize(computer->clearanceProfile); i++)
            if (Clearance *c = ClearanceGetById(IDSetGet(computer->clearanceProfile, i))) {
                snprintf(line, sizeof line, "  %s", c->Name);
                list->addItem(line);
            }
    }
    Thumb(109, 110);
    // Nothing is preselected here, unlike the zone access list, because IdentityEvent ignores
    // clicks on this box in component mode.
    list->setSelection(-1);
}

void FillZoneAccessList(Zone *zone)
{
    HMUIListBox *list = L(109);
    list->clear();
    if (!zone)
        return;
    char line[LINE_SIZE];
    // Headings and placeholders start with "!", which IdentityEvent and the selection loop below
    // use to tell them from names. Keep the mark on rows that mustn't be selected.
    list->addItem("!Users/Groups:");
    // Counts rows really added, from users and groups together, so "None" also appears when the
    // sets hold ids that no longer resolve.
    bool any = false;
    for (int i = 0; i < IDSetSize(zone->PermittedUsers); i++)
        if (User *u = UserGetById(IDSetGet(zone->PermittedUsers, i))) {
            snprintf(line, sizeof line, "%s%s", "  ", u->Name);
            list->addItem(line);
            any = true;
        }
    for (int i = 0; i < IDSetSize(zone->groupSet); i++)
        if (Group *g = GroupGetById(IDSetGet(zone->groupSet, i))) {
            snprintf(line, sizeof line, "%s%s", "  ", g->name);
            list->addItem(line);
            any = true;
        }
    if (!any)
        list->addItem("!  None");
    list->addItem("!Clearances:");
    if (IDSetIsEmpty(zone->clearanceSet))
        list->addItem("!  None");
    for (int i = 0; i < IDSetSize(zone->clearanceSet); i++)
        if (Clearance *c = ClearanceGetById(IDSetGet(zone->clearanceSet, i))) {
            snprintf(line, sizeof line, "%s%s", "  ", c->Name);
            list->addItem(line);
        }
    // Zone mode has no use for these three widgets. FillConnectionList brings 312 and 313 back
    // when a component is shown.
    for (int id : {323, 312, 313})
        PolicyWidget(id)->setHidden(1);
    Thumb(109, 110);
    list->setSelection(-1);
    // Selects the first row that is a name. For "!Users/Groups:", "!  None", "!Clearances:", "
    // Secret" that is row 3; if there are just "!" rows, the selection stays at -1.
    for (int i = 0; i < list->getItemCount(); i++)
        if (list->getItem(i)[0] != '!') {
            list->setSelection(i);
            break;
        }
}

// Codes in use are 36 for a user, 37 for a group and 38 for a clearance. The event borrows both
// name pointers, so they have to stay valid during the LogGameEvent call.
static void LogZoneAccess(int code, const Zone *zone, const char *name)
{
    LogEvent event;
    ClearLogEvent(&event);
    event.type = 32;
    event.code = code;
    event.texts[0] = zone->Name;
    event.texts[1] = name;
    LogGameEvent(&event);
}

void AddIdentityByName(const char *name)
{
    Zone *zone = PolicyShownZone();
    if (javaDialogOpen || !name || !name[0] || !zone)
        return;
    // the model's sets say whether the name is on the list already
    int group = GroupFind(name), user = group < 0 ? UserFind(name) : -1;
    // The name is tried as a group, then a user, then a clearance, and the first hit ends the
    // search. At most one of the three ids is therefore not negative.
    int clearance = group < 0 && user < 0 ? ClearanceFind(name) : -1;
    // A name already on the list is dropped here, so it is neither added nor logged a second time.
    if ((group >= 0 && IDSetIsMember(zone->groupSet, group)) || (user >= 0 && IDSetIsMember(zone->PermittedUsers, user)) ||
        (clearance >= 0 && IDSetIsMember(zone->clearanceSet, clearance)))
        return;
    if (group >= 0) {
        ZoneAddGroup(zone, group);
        LogZoneAccess(37, zone, GroupGetById(group)->name);
    } else if (user >= 0) {
        ZoneAddUser(zone, user);
        LogZoneAccess(36, zone, UserGetById(user)->Name);
    } else if (clearance >= 0) {
        ZoneAddClearance(zone, clearance);
        LogZoneAccess(38, zone, ClearanceGetById(clearance)->Name);
    } else {
        return;
    }
    ScreenTrace("zone access add %s", name);
    // The model has changed, so the list is rebuilt from it instead of a row being added by hand.
    FillZoneAccessList(zone);
}

// --- network connections

void FillConnectionLabels(Computer *computer, const char *networkName)
{
    int networkId = networkName ? NetworkFind(networkName) : -1;
    if (networkId < 0 || !computer)
        return;
    // The network becomes the selected one even if the computer turns out to have no entry for it
    // below, in which case the label box stays empty.
    PolicySetSelectedNetwork(networkId);
    HMUIListBox *list = L(341);
    list->clear();
    Rights *entry = nullptr;
    // Looks from entry 2 on for an owner of kind 3, the kind that carries a network id in ownerId.
    // ComputerNetworkEntry makes the same search, so a change to one belongs in both.
    for (int i = 2; i < computer->maxAccesses; i++) {
        Rights *r = ComputerGetAccessEntry(computer, i);
        if (r && r->ownerKind == 3 && r->ownerId == networkId) {
            entry = r;
            break;
        }
    }
    if (!entry)
        return;
    char line[LINE_SIZE];
    // Gives an empty string for a negative or unknown id, so the formats below can print the
    // result directly.
    auto name = [](int id) {
        Clearance *c = id >= 0 ? ClearanceGetById(id) : nullptr;
        return c ? (const char *)c->Name : "";
    };
    // Type 0 carries one secrecy and one integrity label, each shown if set; the notice appears
    // when both are missing. Type 1 carries ranges.
    if (entry->connectType == 0) {
        if (entry->secrecyLabel < 0 && entry->integrityLabel < 0) {
            list->addItem("Label(s) Not");
            list->addItem("Yet Assigned.");
        }
        if (entry->secrecyLabel >= 0) {
            snprintf(line, sizeof line, "Secrecy Label:|%s", name(entry->secrecyLabel));
            list->addItem(line);
        }
        if (entry->integrityLabel >= 0) {
            snprintf(line, sizeof line, "Integrity Label:|%s", name(entry->integrityLabel));
            list->addItem(line);
        }
    } else if (entry->connectType == 1) {
        // A range is shown when both of its ends are set; one end alone prints nothing. Integrity
        // below follows the same rule.
        if (entry->minSecrecyLabel >= 0 && entry->maxSecrecyLabel >= 0) {
            snprintf(line, sizeof line, "Min Secrecy:|%s", name(entry->minSecrecyLabel));
            list->addItem(line);
            snprintf(line, sizeof line, "Max Secrecy:|%s", name(entry->maxSecrecyLabel));
            list->addItem(line);
        }
        if (entry->minIntegrityLabel >= 0 && entry->maxIntegrityLabel >= 0) {
            snprintf(line, sizeof line, "Min Integrity:|%s", name(entry->minIntegrityLabel));
            list->addItem(line);
            snprintf(line, sizeof line, "Max Integrity:|%s", name(entry->maxIntegrityLabel));
            list->addItem(line);
        }
    }
    // who may use the connection: each listed user's and group's rights
    list->addItem("!Discretionary:| R W C E");
    for (int id = 0; id < Enterprise.totalUsers; id++) {
        User *u = UserGetById(id);
        int grant = RightsGetUserMask(entry, id), deny = RightsGetUserDenyMask(entry, id);
        // A user is listed when something is granted, denied or excluded. An excluded user with no
        // rights therefore still gets a row.
        if (!u || !u->exists || (!grant && !deny && !IDSetIsMember(entry->excludedUsers, id)))
            continue;
        // The four characters of the text line up with the R W C E columns of the heading.
        RightsText t = RightsMasksToString(grant, deny);
        snprintf(line, sizeof line, "%s| %c %c %c %c", u->Name, t.text[0], t.text[1], t.text[2], t.text[3]);
        list->addItem(line);
    }
    for (int id = 0; id < Enterprise.totalGroups; id++) {
        Group *g = GroupGetById(id);
        // Groups are read by their grant mask and the excluded set; no deny mask is consulted for
        // them.
        int grant = RightsGetGroupMask(entry, id);
        if (!g || (!grant && !IDSetIsMember(entry->excludedGroups, id)))
            continue;
        RightsText t = RightsMaskToString(grant);
        snprintf(line, sizeof line, "%s| %c %c %c %c", g->name, t.text[0], t.text[1], t.text[2], t.text[3]);
        list->addItem(line);
    }
    list->addItem("! ");
}

void FillConnectionList(Computer *computer, int start)
{
    int row = start;
    // A negative start asks for the remembered network. With networks 4, 7 and 9 on the computer
    // and 7 selected, row becomes 1. If the computer lacks that network, row stays negative and
    // both boxes end up empty.
    if (row < 0 && computer) {
        Network *remembered = PolicySelectedNetwork() >= 0 ? NetworkGetById(PolicySelectedNetwork()) : nullptr;
        for (int i = 0; remembered && i < IDSetSize(computer->networks); i++)
            if (IDSetGet(computer->networks, i) == PolicySelectedNetwork())
                row = i;
    }
    L(317)->clear();
    L(341)->clear();
    if (!computer || row < 0)
        return;
    for (int i = 0; i < IDSetSize(computer->networks); i++)
        if (Network *n = NetworkGetById(IDSetGet(computer->networks, i)))
            L(317)->addItem(n->name);
    // Undoes the hiding done by FillZoneAccessList.
    PolicyWidget(312)->setHidden(0);
    PolicyWidget(313)->setHidden(0);
    const char *name = L(317)->getItem(row);
    // A row past the end, such as row 0 on a computer without networks, clears the remembered
    // selection, so that ConnectionButton finds no entry to open.
    if (!name) {
        PolicySetSelectedNetwork(-1);
        return;
    }
    L(317)->setSelection(row);
    PolicySetSelectedNetwork(NetworkFind(name));
    FillConnectionLabels(computer, name);
    // Both thumbs wait until the labels are filled, since the second depends on the rows
    // FillConnectionLabels adds.
    Thumb(317, 318);
    Thumb(341, 342);
}

// --- list and button handlers

static uint8_t IdentityEvent(HMUIListBox *list, HMUIEvent *event, int32_t row, void *)
{
    // Box 109 shows identities in component mode, where rows can't be picked, so events are taken
    // as handled there.
    if (javaDialogOpen || PolicyScreenMode() != POLICY_MODE_ZONE)
        return 1;
    if (event->type == HMUI_EVENT_ENTER || event->type == HMUI_EVENT_LEAVE) {
        UiSetCursor(event->type == HMUI_EVENT_ENTER ? 1 : 0);
        return 1;
    }
    if (event->type != HMUI_EVENT_LEFT_DOWN)
        return 0;
    const char *text = list->getItem(row);
    if (!text)
        return 1;
    // Headings and "None" rows clink and leave the present selection alone.
    if (text[0] == '!')
        ScreenClink();
    else
        list->setSelection(row);
    return 1;
}

static uint8_t ConnectionEvent(HMUIListBox *list, HMUIEvent *event, int32_t row, void *)
{
    if (javaDialogOpen)
        return 1;
    if (event->type == HMUI_EVENT_ENTER || event->type == HMUI_EVENT_LEAVE) {
        UiSetCursor(event->type == HMUI_EVENT_ENTER ? 1 : 0);
        return 1;
    }
    // A press below the last row has no item and is passed back as not handled.
    if (event->type != HMUI_EVENT_LEFT_DOWN || !list->getItem(row))
        return 0;
    list->setSelection(row);
    // The network is stored before the refresh. The connections are then filled again with the
    // explicit row, so the clicked network ends up selected whatever the refresh did to the list.
    PolicySetSelectedNetwork(NetworkFind(list->getItem(row)));
    RefreshComponentProcedural(nullptr);
    FillConnectionList(PolicyShownComputer(), row);
    return 1;
}

static void ZoneAccessDelete(HMUIButton *, void *)
{
    Zone *zone = PolicyShownZone();
    if (javaDialogOpen || !zone)
        return;
    if (zone->Static) {
        JavaShowMessage("That zone cannot be changed.", 0);
        return;
    }
    HMUIListBox *list = L(109);
    // FillZoneAccessList preselects a name, so a press without a click in the list acts on that
    // first name.
    const char *text = list->getSelection() >= 0 ? list->getItem(list->getSelection()) : nullptr;
    if (!text) {
        ScreenClink();
        return;
    }
    // Strips the two blanks the fill puts before a name; the lookups below need the bare name.
    while (*text == ' ')
        text++;
    int id;
    // A row doesn't record what kind of identity it is, so the name is tried as user, group and
    // clearance in turn. A row that matches none clinks and changes nothing.
    if ((id = UserFind(text)) >= 0)
        ZoneRemoveUser(zone, id);
    else if ((id = GroupFind(text)) >= 0)
        ZoneRemoveGroup(zone, id);
    else if ((id = ClearanceFind(text)) >= 0)
        ZoneRemoveClearance(zone, id);
    else {
        ScreenClink();
        return;
    }
    // Traced before the refill, because text comes from the list row that the refill clears.
    ScreenTrace("zone access delete %s", text);
    FillZoneAccessList(zone);
    ScreenThump(128);
}

static void ComponentButton(HMUIButton *button, void *)
{
    Computer *computer = PolicyShownComputer();
    if (javaDialogOpen)
        return;
    switch (button->id) {
    case 503:
        // The asset popup needs component mode as well as a computer and clinks without them; the
        // other buttons here quietly do nothing when no computer is shown.
        if (PolicyScreenMode() != POLICY_MODE_COMPONENT || !computer) {
            ScreenClink();
            return;
        }
        OpenAssignAssetScreen(ComputerGetId(computer));
        ScreenThump(128);
        return;
    case 763:
        if (computer)
            OpenBuySoftware(ComputerGetId(computer));
        return;
    case 762:
        if (computer)
            VPNClientDialog(ComputerGetId(computer), 2);
        return;
    case 764:
        if (computer)
            ComputerScanMalware(computer, 0);
        return;
    case 681:
        if (computer)
            OpenAuthUsersPopup(computer);
        return;
    case 745:
        if (computer)
            OpenAuthProfilePopup(computer, false);
        return;
    case 324:
    case 731:
        if (!computer)
            return;
        // This test covers both buttons and comes first: a computer that others authenticate
        // against can open neither popup. After it, 731 opens the server popup, and 324 opens
        // local users if the computer has no server of its own.
        if (ServesOthers(ComputerGetId(computer)))
            JavaShowMessage("This server is acting as an authentication server for other clients.  It can only be "
                            "managedvia the 'Authentication Server' button.  To change this component to no longer "
                            "serve as an authentication server,click the Authentication Server button, and then the "
                            "CLIENTS button and remove all clients from this server",
                            0);
        else if (button->id == 731)
            OpenAuthServerPopup(computer);
        else if (computer->authServer < 0)
            OpenLocalUsersPopup(computer);
        else
            JavaShowMessage("This component is configured to use an authentication server.  Local users and groups "
                            "cannot be defined here.  Select the authentication server and manage users there. You "
                            "can choose to not use an authentication server by clicking the SERVER button and "
                            "removing the defined authentication server.",
                            0);
        ScreenThump(128);
        return;
    default:
        return;
    }
}

static void ZoneAccessAdd(HMUIButton *, void *)
{
    Zone *zone = PolicyShownZone();
    if (javaDialogOpen || !zone)
        return;
    // A fixed zone gets the message instead of the editor; the thump sounds in both cases.
    if (zone->Static)
        JavaShowMessage("That zone cannot be changed.", 0);
    else
        OpenAclEditor(ACL_MODE_ZONE_ACCESS, zone, -1);
    ScreenThump(128);
}

Rights *ComputerNetworkEntry(Computer *computer, int network, int *index)
{
    // A null computer or a negative network ends the loop before it starts, so callers may pass
    // either and get null back. The index is optional and is written just when an entry is found.
    for (int i = 2; computer && network >= 0 && i < computer->maxAccesses; i++) {
        Rights *r = ComputerGetAccessEntry(computer, i);
        if (r && r->ownerKind == 3 && r->ownerId == network) {
            if (index)
                *index = i;
            return r;
        }
    }
    return nullptr;
}

// The selected network's entry on the computer.
static Rights *ConnectionEntry(Computer *computer, int *index)
{
    // The selection is kept by network id, so it may name a network this computer isn't on; the
    // result is then null.
    return ComputerNetworkEntry(computer, PolicySelectedNetwork(), index);
}

static void ConnectionButton(HMUIButton *button, void *)
{
    Computer *computer = PolicyShownComputer();
    if (javaDialogOpen)
        return;
    // The lookup accepts a null computer, so one test below covers both a missing computer and a
    // missing entry.
    Rights *entry = ConnectionEntry(computer, nullptr);
    if (!computer || !entry) {
        ScreenClink();
        return;
    }
    int computerId = ComputerGetId(computer);
    Network *network = NetworkGetById(PolicySelectedNetwork());
    const char *networkName = network ? network->name : "";
    // 346 edits who may use the connection, 347 its label range, and the remaining button, 348,
    // its single labels.
    if (button->id == 346)
        OpenAclEditor(ACL_MODE_NETWORK, entry, computerId);
    else if (button->id == 347)
        OpenMultilevelLabelPopup(entry, computer->name, "Multilevel Network Range", networkName);
    else
        OpenSingleLevelLabelPopup(entry, computer->name, networkName);
    ScreenThump(128);
}

static void AssetButton(HMUIButton *button, void *)
{
    if (javaDialogOpen)
        return;
    Computer *computer = PolicyShownComputer();
    Zone *zone = PolicyShownZone();
    bool component = PolicyScreenMode() == POLICY_MODE_COMPONENT;
    if (button->id == 736) {
        // The condition splits by mode: a component needs both a computer and its recipe, a zone
        // needs just the zone. The computer's recipe is held by pointer and can be null, while the
        // zone's is part of the zone and is passed by address.
        if (component ? !computer || !computer->recipe : !zone) {
            ScreenClink();
            return;
        }
        if (component)
            OpenAclEditor(ACL_MODE_COMPONENT_DEFAULTS, computer->recipe, ComputerGetId(computer));
        else
            OpenAclEditor(ACL_MODE_ZONE_DEFAULTS, &zone->recipe, -1);
    } else if (button->id == 735) {
        if (component ? !computer : !zone) {
            ScreenClink();
            return;
        }
        // the labels allowed for assets placed on the computer, or the
        // zone's label range
        if (component)
            OpenRecipeLabelPopup(ComputerGetId(computer), "Allocation of Labeled Assets", computer->name);
        else
            OpenZoneLabelPopup(zone, "Allocation of Labeled Assets", zone->Name);
    } else {
        HMUIListBox *assets = L(119);
        // The row text is the asset's bare name as FillAssetsList added it, which is what lets
        // AssetFind lead back to the asset.
        const char *name = assets->getSelection() >= 0 ? assets->getItem(assets->getSelection()) : nullptr;
        int assetId = name ? AssetFind(name) : -1;
        Asset *asset = assetId >= 0 ? AssetGetById(assetId) : nullptr;
        if (!asset || !computer) {
            ScreenClink();
            return;
        }
        // E-mail assets have no access list to edit, so the explanation replaces the editor and
        // the closing thump is skipped.
        if (AssetIsEmail(asset)) {
            JavaShowMessage("Email assets do not have ACL's.  They are managed by Mail Daemons that are trusted to "
                            "properly deliver messages to the intended recipient.",
                            0);
            return;
        }
        OpenAclEditorForAsset(ACL_MODE_ASSET, asset->ActualAccessList, ComputerGetId(computer), assetId);
    }
    ScreenThump(128);
}

// Buttons that share a handler are told apart by their id, so a new id in one of these loops also
// needs a branch in its handler. The unnamed last branches in ConnectionButton and AssetButton
// would otherwise take it as 348 or 684.
void PolicySummariesBuild()
{
    ((HMUIButton *)PolicyWidget(132))->setClickCallback(ZoneAccessAdd);
    for (int id : {346, 347, 348})
        ((HMUIButton *)PolicyWidget(id))->setClickCallback(ConnectionButton);
    for (int id : {736, 735, 684})
        ((HMUIButton *)PolicyWidget(id))->setClickCallback(AssetButton);
    L(109)->setCallback(IdentityEvent);
    L(317)->setCallback(ConnectionEvent);
    ((HMUIButton *)PolicyWidget(134))->setClickCallback(ZoneAccessDelete);
    for (int id : {503, 763, 762, 764, 681, 745, 324, 731})
        ((HMUIButton *)PolicyWidget(id))->setClickCallback(ComponentButton);
}
