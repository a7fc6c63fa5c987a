// The policy screen's window and its two modes: zone mode lists the zones
// of the active offices with their floor plans, component mode the
// computers; a click shows the one chosen, a double click flies the
// camera to it.  The setting lists and the summaries are filled by their
// own modules.
#include "screens/policy_screen.h"

#include <cstdio>
#include <cstring>

#include "base/idset.h"
#include "hmui/button.h"
#include "hmui/listbox.h"
#include "hmui/scrollbar.h"
#include "hmui/textbox.h"
#include "hmui/ui_manager.h"
#include "hmui/window.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/os.h"
#include "model/zones.h"
#include "office/camera_flights.h"
#include "office/guard_zone_checks.h"
#include "office/entity.h"
#include "office/office.h"
#include "office/office_layout.h"
#include "office/camera_state.h"
#include "office/office_pick.h"
#include "office/policy_least.h"
#include "screens/other_screens.h"
#include "screens/screen_builders.h"
#include "screens/screen_services.h"
#include "screens/screens.h"
#include "base/fatal.h"
#include "shell/game_window.h"
#include "shell/help_viewer.h"
#include "base/java_bridge.h"
#include "shell/shell_utils_hover.h"

// Each pair is a widget id and its kind. As the code below uses them, kind 3 rows are list boxes,
// 4 scroll bars, 1 buttons, 2 text boxes, and 0 rows are handled as plain widgets. The casts in L,
// T, Bar and WireList are unchecked, so an id passed to them must stand here with the matching
// kind.
static const ScreenRow kRows[] = {
    {74, 0}, {75, 0}, {104, 0}, {94, 0}, {114, 0}, {124, 0}, {129, 0}, {125, 0}, {207, 0}, {250, 0}, {258, 0},
    {339, 0}, {514, 0}, {322, 0}, {312, 0}, {313, 0}, {323, 0}, {76, 0}, {77, 0}, {78, 0}, {79, 0}, {85, 0}, {86, 0},
    {87, 0}, {88, 0}, {95, 0}, {96, 0}, {97, 0}, {98, 0}, {105, 0}, {106, 0}, {107, 0}, {108, 0}, {115, 0}, {116, 0},
    {117, 0}, {118, 0}, {202, 0}, {203, 0}, {204, 0}, {205, 0}, {206, 0}, {208, 0}, {209, 0}, {316, 0}, {515, 0},
    {737, 0}, {84, 3}, {80, 4}, {82, 1}, {81, 1}, {217, 3}, {218, 4}, {221, 1}, {220, 1}, {89, 3}, {90, 4}, {91, 1},
    {92, 1}, {99, 3}, {100, 4}, {101, 1}, {102, 1}, {109, 3}, {110, 4}, {111, 1}, {112, 1}, {119, 3}, {120, 4},
    {121, 1}, {122, 1}, {516, 3}, {517, 4}, {519, 1}, {520, 1}, {317, 3}, {318, 4}, {320, 1}, {321, 1}, {341, 3},
    {342, 4}, {345, 1}, {344, 1}, {325, 2}, {126, 2}, {127, 2}, {521, 2}, {522, 2}, {132, 1}, {134, 1}, {130, 1},
    {131, 1}, {133, 1}, {247, 1}, {248, 1}, {249, 1}, {255, 1}, {256, 1}, {257, 1}, {263, 1}, {264, 1}, {265, 1},
    {276, 1}, {523, 1}, {524, 1}, {525, 1}, {529, 2}, {531, 2}, {533, 2}, {532, 2}, {526, 1}, {527, 1}, {528, 1},
    {530, 2}, {534, 2}, {536, 2}, {535, 2}, {324, 1}, {731, 1}, {745, 1}, {681, 1}, {346, 1}, {347, 1}, {348, 1},
    {503, 1}, {684, 1}, {736, 1}, {735, 1}, {738, 2}, {762, 1}, {763, 1}, {764, 1}
};
static ScreenLayout screen = {"policyscreen.hui", kRows, (int)(sizeof kRows / sizeof kRows[0]), nullptr, {}};

// Decides what list 84 holds: zone names or computer names. The click handler and the Refresh
// functions branch on it, so it has to change together with the list's contents.
static int mode = POLICY_MODE_ZONE;
// Ids rather than pointers, with -1 for nothing shown yet. The accessors look the object up again
// on each call, so no stale pointer is kept here when a zone or computer goes away.
static int shownZoneId = -1, shownComputerId = -1;
// Row positions in list 84, one per mode, so that switching to the other mode and back returns to
// the row last chosen. They are positions and not ids, so the Fill functions check them against
// the new item count before using them.
static int zoneRow = 0, componentRow = 0;
static int selectedNetwork = -1;
// True while the plan windows don't match the loaded zones. The next ShowZonePolicy then rebuilds
// them, which lets a load or a reset just set the flag.
static bool plansDirty = true;
// Owned array indexed by zone id, planCount entries long. An entry is null where the id has no
// existing zone, so each loop over it tests the pointer first.
static HMUIWindow **plans = nullptr;
static int planCount = 0;

HMUIWidget *PolicyWidget(int id) { return ScreenWidget(&screen, id); }
static HMUIWidget *W(int id) { return ScreenWidget(&screen, id); }
static HMUIListBox *L(int id) { return (HMUIListBox *)ScreenWidget(&screen, id); }
static HMUITextBox *T(int id) { return (HMUITextBox *)ScreenWidget(&screen, id); }
static HMUIScrollBar *Bar(int id) { return (HMUIScrollBar *)ScreenWidget(&screen, id); }

int PolicyScreenMode() { return mode; }
Zone *PolicyShownZone() { return shownZoneId >= 0 ? ZoneGetById(shownZoneId) : nullptr; }
// The id can outlive its computer, so a computer that no longer exists counts as none shown and
// callers get null.
Computer *PolicyShownComputer()
{
    Computer *c = shownComputerId >= 0 ? ComputerGetById(shownComputerId) : nullptr;
    return c && c->exists ? c : nullptr;
}
int PolicySelectedNetwork() { return selectedNetwork; }
void PolicySetSelectedNetwork(int networkId) { selectedNetwork = networkId; }
// The window pointer is tested before isHidden, so this can be asked before the screen is built
// and then answers false.
bool IsPolicyScreenOpen() { return screensBuilt && screen.window && !screen.window->isHidden(); }

// Sizes the bar's thumb from the visible rows against the item count. Call it after the list is
// filled, since the count is read at that moment.
static void Thumb(int listId, int barId)
{
    HMUIListBox *list = L(listId);
    Bar(barId)->setThumbFraction(ScreenThumbFraction(list->getRows(), list->getItemCount()));
}

// Puts list and bar back to the start together; moving only one would leave the thumb pointing at
// rows that are not the ones in view.
static void Top(int listId, int barId)
{
    L(listId)->scrollTo(0);
    Bar(barId)->setValue(0, 0);
}

// A list with its bar and arrows on the shared scroll handlers: the bar
// carries the list, the arrows carry the bar.  An arrow given as 0 keeps
// no handler.
static void WireList(int listId, int barId, int upId, int downId)
{
    HMUIScrollBar *bar = (HMUIScrollBar *)W(barId);
    bar->setUserData(W(listId));
    bar->setMovedCallback(ListScrollMoved);
    if (upId) {
        HMUIButton *up = (HMUIButton *)W(upId);
        up->setUserData(bar);
        up->setClickCallback(ListScrollUp);
    }
    if (downId) {
        HMUIButton *down = (HMUIButton *)W(downId);
        down->setUserData(bar);
        down->setClickCallback(ListScrollDown);
    }
}

// Shared by three widgets, 207, 250 and 258, so a change of wording here shows in all of them.
static const char kPasswordHelp[] = "Users are asked to adhere to these password policies.  You can also configure the "
                                    "component to enforce these policies below under 'Configuration Settings'.";
static const char kShortConnectionHelp[] =
    "Configure an existing component network connection.  Select the network from the list below.  Then use the "
    "'ACL' button to set its access control list.";
static const char kLongConnectionHelp[] =
    "Configure an existing component network connection.  Select the network from the list below.  Then use the "
    "'ACL' button to set its access control list, or the 'SL' or 'ML' button to set its single-level or "
    "multilevel labels.";

// A text box whose words depend on the mode. A null help leaves the hover text set by
// BuildPolicyScreen in place, while an empty heading really clears the box, as 127 does in zone
// mode.
struct ModeText {
    int id;
    const char *heading;
    const char *help;
};
static const ModeText kZoneTexts[] = {
    {126, "Zone Access List",
     "Who is permitted to enter the zone, based on user name; group membership; or clearance.To remove access, "
     "select the name and click the delete button.  To add access, click the add button."},
    {325, "Defaults Applied to New Components",
     "When new computers are placed in the selected zone they will inherit these procedural settings and "
     "configuration settings."},
    {127, "", nullptr},
    {522, "Default Configuration Settings",
     "When new computers are placed in the selected zone, they will have these configuration settings."},
    {521, "Default Procedural Settings",
     "When new computers are placed in the selected zone, users will be instructed to follow these procedures"},
};
// Lists the same five ids as kZoneTexts. An id present in only one of the tables would keep the
// other mode's heading after a switch.
static const ModeText kComponentTexts[] = {
    {126, "User and Group Identity",
     "Users and groups this component can identity. Click -local- for locally defined identites.  Click "
     "-Servers- for authentication servers."},
    {325, "Component Settings",
     "Settings associated with the selected computer. -Procedures- are things you ask your users to do.  "
     "-Configurations- are settings made to the component and enforced by the component or administrators."},
    {127, "ASSETS", nullptr},
    {522, "Configuration Settings",
     "The selected computer has these configuration settings.  These settings are enforced by the computer or by "
     "an administrator."},
    {521, "Procedural Settings",
     "Users of the selected comptuter are instructed to follow these procedures.  Compliance depends on user "
     "training."},
};

static void ApplyModeTexts(const ModeText *texts, int count)
{
    for (int i = 0; i < count; i++) {
        ((HMUITextBox *)W(texts[i].id))->setText(texts[i].heading);
        if (texts[i].help)
            ScreenSetHelp(W(texts[i].id), texts[i].help);
    }
}

static void HidePlans()
{
    for (int i = 0; i < planCount; i++)
        if (plans[i])
            plans[i]->hide();
}

// Switches the whole window to one mode: common widgets first, then those that differ, then the
// list. Filling the list also shows the remembered row, so the detail panes are refreshed by this
// call too.
void SetPolicyScreenMode(int newMode)
{
    if (!screensBuilt || !screen.window)
        return;
    // Shown in both modes at first; 94 is hidden again further down when the mode is component,
    // while 104, 74 and 75 stay.
    for (int id : {104, 74, 75, 94})
        W(id)->setHidden(0);
    screen.window->show();
    // Any value other than component falls back to zone mode, so mode never holds a third value.
    mode = newMode == POLICY_MODE_COMPONENT ? POLICY_MODE_COMPONENT : POLICY_MODE_ZONE;
    bool zone = mode == POLICY_MODE_ZONE;
    W(132)->setHidden(!zone);
    W(134)->setHidden(!zone);
    if (zone) {
        for (int id : {762, 763, 764})
            W(id)->setHidden(1);
        ApplyModeTexts(kZoneTexts, (int)(sizeof kZoneTexts / sizeof kZoneTexts[0]));
        for (int id : {124, 125, 94})
            W(id)->setHidden(0);
        // 681 is hidden here but not shown again in the component branch, because
        // ShowComponentPolicy decides it from whether the computer is a server. 762 is handled the
        // same way.
        for (int id : {129, 114, 312, 313, 681, 503})
            W(id)->setHidden(1);
    } else {
        // Drops the row left selected in the identity list from an earlier computer.
        L(109)->setSelection(-1);
        W(763)->setHidden(0);
        W(764)->setHidden(0);
        ApplyModeTexts(kComponentTexts, (int)(sizeof kComponentTexts / sizeof kComponentTexts[0]));
        for (int id : {124, 94})
            W(id)->setHidden(1);
        for (int id : {129, 114, 312, 313, 503})
            W(id)->setHidden(0);
        // The plans are separate child windows, so hiding the zone widgets does not take them
        // away. In zone mode ShowZoneFloorPlan picks the one to show again.
        HidePlans();
    }
    InfoPanelSelect(101, -1);
    ScreenLogEvent(43, 0, zone ? "zone" : "component");
    ScreenTrace("policy mode %s", zone ? "zone" : "component");
    // Runs last because it ends in ShowZonePolicy or ShowComponentPolicy, which adjust single
    // widgets for the chosen object; the visibility loops above would otherwise overwrite their
    // choices.
    if (zone)
        FillZoneList();
    else
        FillComponentList();
}

// --- floor plans

static const char kPlanHelp[] = "Click on the floor plan to display the corresponding zone.";

// The world position under a floor-plan pixel of the office layout.
void FloorPlanToWorld(int layout, int mouseX, int mouseY, float *worldX, float *worldZ)
{
    // One row per layout: the pixel column of the x origin, pixels per world unit along x, the
    // pixel row of the z origin, pixels per world unit along z. The row order must match the
    // numbers PlanLayout returns.
    static const float kMapping[5][4] = {
        {719, 2.5f, 708, 2.5f}, {691, 2.1f, 700, 1.2f}, {707, 1.56f, 695, 1.3f}, {738, 2.0f, 712, 2.0f},
        {738, 2.0f, 712, 2.0f}};
    // An unknown layout is read as layout 0, which keeps the table index in range.
    if (layout < 0 || layout > 4)
        layout = 0;
    Zone *main = ZoneGetById(ZoneGetMainId());
    // Zone corners are scaled by 3 to get world units. They shift the result to the main zone's
    // place in the world; without a main zone both shifts are 0.
    float d = main ? 3.0f * (float)main->ULC.x : 0, c = main ? 3.0f * (float)main->LRC.y : 0;
    // With layout 0 and both shifts 0, the pixel 769,558 gives x = (769 - 719) / 2.5 = 20 and z =
    // (708 - 558) / 2.5 = 60. The z subtraction is the other way round because pixel rows grow
    // downwards while z grows upwards on the plan.
    const float *m = kMapping[layout];
    *worldX = ((float)mouseX - m[0]) / m[1] + d;
    *worldZ = (m[2] - (float)mouseY) / m[3] + c;
}

// The layout index the plans are drawn for: the large main office (the
// default) is drawn as layout 0.
static int PlanLayout()
{
    switch (OfficeType.mainOffice) {
    case MAIN_OFFICE_MS3B: return 1;
    case MAIN_OFFICE_MS3A: return 2;
    case MAIN_OFFICE_SMALL: return 3;
    case MAIN_OFFICE_SMALLB: return 4;
    default: return 0;
    }
    return 0;
}

// Returns 1 for the events it deals with and 0 for the rest. While a Java dialog is open it takes
// every event and does nothing, so the plan cannot change the screen behind the dialog.
static uint8_t PlanEvent(HMUIWidget *, HMUIEvent *event, void *)
{
    if (javaDialogOpen)
        return 1;
    switch (event->type) {
    case HMUI_EVENT_LEFT_DOWN: {
        // The mouse position is passed on as it comes, not made relative to the plan window, since
        // the origins in kMapping are in these same coordinates. Moving the plan window therefore
        // means changing that table.
        int mx = 0, my = 0;
        GetMousePosition(&mx, &my);
        float x, z;
        FloorPlanToWorld(PlanLayout(), mx, my, &x, &z);
        Zone *zone = ZoneAtPosition(x, 0, z);
        ScreenTrace("floor plan %d,%d -> %.1f,%.1f zone %s", mx, my, x, z, zone ? zone->Name : "none");
        // Goes through the full opening path, so list 84's selection and the visible plan follow
        // the click. A click outside every zone changes nothing.
        if (zone)
            OpenZonePolicy(zone);
        return 1;
    }
    case HMUI_EVENT_ENTER:
        UiSetCursor(1);
        // Copied with a size limit into the shared tooltip buffer; the leave event empties it
        // again so the tip does not linger.
        snprintf(pendingToolTipText, sizeof pendingToolTipText, "%s", kPlanHelp);
        return 1;
    case HMUI_EVENT_LEAVE:
        UiSetCursor(0);
        pendingToolTipText[0] = 0;
        return 1;
    default:
        return 0;
    }
}

// Makes one hidden window per existing zone, with the zone's art as its picture. Needs
// screen.window, to which the plans are added as children.
void BuildZoneFloorPlans()
{
    // Frees the plans of the previous set first; the array is overwritten just below and the old
    // windows would be lost otherwise. On the first run there are none and this does nothing.
    ResetPolicyScreen();
    int count = Enterprise.numZones;
    plans = count > 0 ? new HMUIWindow *[count] : nullptr;
    for (int i = 0; i < count; i++) {
        Zone *zone = ZoneGetById(i);
        plans[i] = nullptr;
        if (!zone || !zone->exists)
            continue;
        // The loop index is the zone id, so zone 3 gets window id 2003 and sits in plans[3]. The
        // zone's name becomes the title, which ShowZoneFloorPlan later compares to find the plan.
        HMUIWindow *plan = new HMUIWindow(2000 + i, 685, 470, 270, 135, zone->Art, 0, 0, 270, 135, 0, zone->Name);
        screen.window->addChild(plan);
        plan->show();
        plan->hide();
        // A zone with the placeholder picture has no drawing to click on, so its plan gets no
        // handler.
        if (strcmp(zone->Art, "nothing.tga") != 0)
            plan->setEventHandler(PlanEvent);
        plans[i] = plan;
    }
    planCount = count;
    plansDirty = false;
}

// Shows the plan whose title equals the zone's name and hides the others in the same pass. A null
// zone hides them all. Zones sharing a name would have their plans shown together.
void ShowZoneFloorPlan(Zone *zone)
{
    for (int i = 0; i < planCount; i++)
        if (plans[i]) {
            if (zone && strcmp(plans[i]->getTitle(), zone->Name) == 0)
                plans[i]->show();
            else
                plans[i]->hide();
        }
}

// Frees the plan windows only; mode, shown ids and remembered rows stay. It can be called
// repeatedly, since pointer and count are cleared at the end.
void ResetPolicyScreen()
{
    for (int i = 0; i < planCount; i++)
        if (plans[i]) {
            // Detached from the parent before being deleted, so the parent window does not keep a
            // pointer to a freed child.
            if (screen.window)
                screen.window->removeChild(plans[i]);
            delete plans[i];
        }
    delete[] plans;
    plans = nullptr;
    planCount = 0;
    plansDirty = true;
}

// --- showing a zone or a computer

void ShowZonePolicy(Zone *zone)
{
    if (!screensBuilt || !screen.window || !zone)
        return;
    Top(89, 90);
    Top(99, 100);
    // Must come before ShowZoneFloorPlan at the end, which can only show plans that have been
    // built.
    if (plansDirty)
        BuildZoneFloorPlans();
    // Set before the fillers run, so that PolicyShownZone already answers with the new zone while
    // they work.
    shownZoneId = ZoneGetId(zone);
    FillZoneProceduralList(zone);
    FillZoneTechnicalList(zone);
    FillZonePhysicalList(zone);
    FillZoneAccessList(zone);
    FillZoneSummary(zone);
    mode = POLICY_MODE_ZONE;
    ShowZoneFloorPlan(zone);
}

// Fills every component pane for one computer and shows or hides the buttons that depend on its
// kind. Like ShowZonePolicy, it leaves the selection in list 84 to the caller.
void ShowComponentPolicy(Computer *computer)
{
    if (!screensBuilt || !screen.window || !computer)
        return;
    Top(89, 90);
    shownComputerId = ComputerGetId(computer);
    mode = POLICY_MODE_COMPONENT;
    // The identity list carries its computer as user data. It is set before
    // FillComponentIdentities, which takes no argument; RefreshComponentProcedural keeps the same
    // order.
    L(109)->setUserData(computer);
    FillComponentProceduralList(computer);
    FillComponentTechnicalList(computer);
    FillComponentIdentities();
    FillSoftwareList(computer);
    FillAssetsList(computer);
    FillComponentDescription(computer);
    W(323)->setHidden(0);
    // The single-level and multilevel label buttons, 347 and 348, are shown only for a computer
    // with MAC, and the longer help text that mentions them goes with them.
    bool labelled = ComputerHasMAC(computer);
    ScreenSetHelp(W(322), labelled ? kLongConnectionHelp : kShortConnectionHelp);
    W(347)->setHidden(!labelled);
    W(348)->setHidden(!labelled);
    // 681 and 762 exclude each other: a server shows the first, any other computer the second.
    bool server = ComputerIsServer(computer);
    W(681)->setHidden(!server);
    W(762)->setHidden(server);
}

// Refills the procedural list after a change elsewhere. A null zone means the one shown; in
// component mode nothing happens, as zone settings are not on view.
void RefreshZoneProcedural(Zone *zone)
{
    if (!screensBuilt || mode != POLICY_MODE_ZONE)
        return;
    if (!zone)
        zone = PolicyShownZone();
    if (zone)
        FillZoneProceduralList(zone);
}

// The component counterpart: a null computer means the one shown, and the identities are refilled
// along with the procedures. Does nothing in zone mode or when no computer is shown.
void RefreshComponentProcedural(Computer *computer)
{
    if (!screensBuilt || mode != POLICY_MODE_COMPONENT)
        return;
    if (!computer)
        computer = PolicyShownComputer();
    if (!computer)
        return;
    FillComponentProceduralList(computer);
    L(109)->setUserData(computer);
    FillComponentIdentities();
    W(323)->setHidden(0);
}

void RefreshConnections()
{
    if (!screensBuilt || mode != POLICY_MODE_COMPONENT)
        return;
    if (Computer *computer = PolicyShownComputer())
        FillConnectionList(computer, -1);
}

// --- the zone and component list

void FillZoneList()
{
    HMUIListBox *list = L(84);
    list->clear();
    Top(84, 80);
    Top(89, 90);
    for (int i = 0; i < ZoneOrderCount(); i++) {
        Zone *zone = ZoneGetByIndex(i);
        if (zone && zone->exists && ZoneOfficeIsActive(zone))
            list->addItem(zone->Name);
    }
    Zone *zone = nullptr;
    if (zoneRow >= 0 && zoneRow < list->getItemCount()) {
        list->setSelection(zoneRow);
        zone = ZoneGetByName(list->getItem(zoneRow));
    } else if (ZoneOrderCount() > 0) {
        // The remembered row is not in the list, for instance row 5 when only three zones are
        // listed. The last zone in the order is then shown without any row being selected.
        zone = ZoneGetByIndex(ZoneOrderCount() - 1);
    }
    if (zone)
        ShowZonePolicy(zone);
    Thumb(84, 80);
}

// Lists computers in id order, leaving out identity devices and computers in inactive offices. If
// the remembered row is outside the list, nothing is selected and no new computer is shown.
void FillComponentList()
{
    HMUIListBox *list = L(84);
    list->clear();
    Top(84, 80);
    for (int id = 0; id < Enterprise.totalComputers; id++) {
        Computer *c = ComputerGetById(id);
        if (c && c->exists && !ComputerIsIdDevice(c) && ComputerOfficeIsActive(c))
            list->addItem(c->name);
    }
    if (componentRow >= 0 && componentRow < list->getItemCount()) {
        list->setSelection(componentRow);
        if (Computer *c = ComputerGetByName(list->getItem(componentRow)))
            ShowComponentPolicy(c);
    }
    Thumb(84, 80);
}

// Handles presses on list 84 for both modes. The row is remembered and the object shown first; the
// camera flight or the context menu comes on top of that.
static uint8_t ObjectListEvent(HMUIListBox *list, HMUIEvent *event, int32_t row, void *)
{
    if (javaDialogOpen)
        return 1;
    if (event->type == HMUI_EVENT_ENTER || event->type == HMUI_EVENT_LEAVE) {
        UiSetCursor(event->type == HMUI_EVENT_ENTER ? 1 : 0);
        return 1;
    }
    if (event->type != HMUI_EVENT_LEFT_DOWN && event->type != HMUI_EVENT_RIGHT_DOWN)
        return 0;
    // A press below the last item has no name; it is taken but leaves selection and remembered row
    // alone.
    const char *name = list->getItem(row);
    if (!name)
        return 1;
    list->setSelection(row);
    if (mode == POLICY_MODE_ZONE) {
        zoneRow = row;
        Zone *zone = ZoneGetByName(name);
        if (!zone)
            return 1;
        ShowZonePolicy(zone);
        ScreenTrace("policy zone %s", zone->Name);
        // Cleared before acting on it, so one request moves the camera once. NavSelectTab(4) then
        // leaves this tab for the view the camera flies in.
        if (deviceDialogRequested) {
            deviceDialogRequested = false;
            NavSelectTab(4);
            CameraState.cameraUserSel = false;
            int zoneId = ZoneGetId(zone);
            // The marker is set only for a zone inside the main office, and not for the main zone
            // itself or for offsite zones.
            if (zoneId != ZoneGetMainId() && !ZoneIsOffsite(zone))
                ShowWorkspaceMarker(zoneId);
            int office = ZoneGetOffsiteOffice(zoneId);
            // Site 0 is the main office and offsite offices follow from 1, so a negative office
            // gives 0 and office 2 gives site 3. UpdateSiteLabel comes after, once the new site is
            // stored.
            CameraState.currentSite = office < 0 ? 0 : office + 1;
            UpdateSiteLabel();
            CameraState.cameraZoneSel = true;
            CameraToZone(zone);
        }
    } else {
        componentRow = row;
        Computer *computer = ComputerGetByName(name);
        if (!computer)
            return 1;
        ShowComponentPolicy(computer);
        ScreenTrace("policy component %s", computer->name);
        if (deviceDialogRequested) {
            deviceDialogRequested = false;
            NavSelectTab(4);
            CameraState.cameraUserSel = false;
            CameraState.cameraComputerSel = true;
            CameraToComputer(computer);
            // A computer without an entity has no position, so the info panel and the current site
            // are left as they are.
            if (computer->entity) {
                InfoPanelSelect(2, ComputerGetId(computer));
                float x = computer->entity->position[0], z = computer->entity->position[2];
                // The site is derived from the position: an x below the offsite border, scaled by
                // 3 to world units, is the main office; beyond it the z coordinate tells which
                // offsite office.
                int office = x < (float)ZONE_OFFSITE_X * 3 ? -1 : OffsiteOfficeAtX(z);
                CameraState.currentSite = office < 0 ? 0 : office + 1;
            }
            UpdateSiteLabel();
        } else if (event->type == HMUI_EVENT_RIGHT_DOWN) {
            PendingMenu.kind = 2;
            PendingMenu.id = ComputerGetId(computer);
        }
    }
    return 1;
}

// --- opening and closing

static bool FindRow(const char *name, int *row)
{
    HMUIListBox *list = L(84);
    for (int i = 0; i < list->getItemCount(); i++)
        if (strcmp(list->getItem(i), name) == 0) {
            *row = i;
            return true;
        }
    return false;
}

// The list and column heads: their hover text as any help text, and a
// left press opens the help pages of the mode.
static uint8_t HelpPanelEvent(HMUIWidget *widget, HMUIEvent *event, void *helpText)
{
    if (javaDialogOpen)
        return 1;
    if (event->type == HMUI_EVENT_LEFT_DOWN) {
        int page = mode == POLICY_MODE_COMPONENT ? 1 : 5;
        ScreenTrace("policy help page %d", page);
        ShowHelpPage(page);
        return 1;
    }
    return TooltipCallback(widget, event, helpText);
}

// The steps shared by opening a zone or a computer directly, as opposed to switching by the
// navigation bar's tab.
static void OpenCommon(const char *heading, int tab)
{
    modalDialogOpen = true;
    ClearObjectTooltips();
    ((HMUITextBox *)W(126))->setText(heading);
    CloseTabScreens();
    NavSelectTab(tab);
    HideViewButtons();
    screen.window->show();
    // Set after CloseTabScreens, because ClosePolicyScreen clears this flag. It is also what makes
    // the later close run EnterpriseUpdate.
    objectScreenOpen = true;
}

// Opens the screen on a given zone. If the zone is not in the list, as with an inactive office,
// the screen still opens but stays on what the mode switch has shown.
void OpenZonePolicy(Zone *zone)
{
    if (!screensBuilt || !screen.window || !zone)
        return;
    OpenCommon("Zone Access List", 6);
    // Comes before FindRow, since this call fills list 84 with zone names. It shows the remembered
    // zone for a moment, and the block below replaces it with the one asked for.
    SetPolicyScreenMode(POLICY_MODE_ZONE);
    currentScreen = SCREEN_ZONE_POLICY;
    int row;
    if (FindRow(zone->Name, &row)) {
        L(84)->setSelection(row);
        zoneRow = row;
        ShowZonePolicy(zone);
    }
}

// Same path as OpenZonePolicy, for a computer. Identity devices are refused at once because
// FillComponentList never lists them.
void OpenComponentPolicy(Computer *computer)
{
    if (!screensBuilt || !screen.window || !computer || ComputerIsIdDevice(computer))
        return;
    OpenCommon("Component Access List", 216);
    SetPolicyScreenMode(POLICY_MODE_COMPONENT);
    currentScreen = SCREEN_COMPONENT_POLICY;
    int row;
    if (FindRow(computer->name, &row)) {
        L(84)->setSelection(row);
        componentRow = row;
        ShowComponentPolicy(computer);
    }
}

// The navigation bar's tab: the remembered row of the mode, or the
// computer given (the network view's and the asset popup's way in).
void OpenPolicyScreen(int zoneMode, int argument)
{
    if (!screensBuilt || !screen.window)
        return;
    // Computer id 0 is valid, so a negative argument stands for no computer. In zone mode the
    // argument is ignored.
    Computer *computer = !zoneMode && argument >= 0 ? ComputerGetById(argument) : nullptr;
    if (computer && computer->exists) {
        OpenComponentPolicy(computer);
        return;
    }
    // This way in does not set objectScreenOpen, so closing the screen afterwards hides it without
    // running EnterpriseUpdate.
    screen.window->show();
    SetPolicyScreenMode(zoneMode ? POLICY_MODE_ZONE : POLICY_MODE_COMPONENT);
}

// The change counter and the zone access check are updated on every close, since access lists and
// settings may have been edited here. EnterpriseUpdate follows only after an opening through
// OpenCommon.
void ClosePolicyScreen()
{
    if (!screensBuilt || !screen.window)
        return;
    Enterprise.changeCounter++;
    RecheckUserZoneAccess();
    screen.window->hide();
    if (objectScreenOpen) {
        // Cleared before the update, so a second close does not run it again.
        objectScreenOpen = false;
        EnterpriseUpdate(1, 0, 0, 0, 1);
    }
}

// The per-scenario list is the floor plans: rebuilt for the scenario read.
void PolicyForgetScenarioList() { plansDirty = true; }

// Builds the window and does the wiring that lasts for the screen's life. It comes before
// everything else here, as the widget lookups need the built layout.
void BuildPolicyScreen()
{
    HMUIWindow *window = ScreenBuild(&screen);
    window->setDepth(3);
    for (int id : {104, 74, 75, 94})
        W(id)->setDepth(3);
    WireList(84, 80, 82, 81);
    WireList(217, 218, 221, 220);
    WireList(89, 90, 91, 92);
    WireList(99, 100, 101, 102);
    WireList(109, 110, 111, 112);
    WireList(119, 120, 0, 0);
    WireList(516, 517, 519, 520);
    WireList(317, 318, 0, 0);
    WireList(341, 342, 345, 344);
    // the setting lists' first column: tick boxes of the control atlas
    for (int id : {89, 99, 516})
        if (!L(id)->setTickColumn(0, "tick_off.tga", "tick_on.tga"))
            FatalError("tick_off.tga and tick_on.tga are not in the catalogue", "UISCREEN\\policyscreen", id);
    L(84)->setCallback(ObjectListEvent);
    const struct {
        int id;
        const char *text;
    } labels[] = {{738, "Asset Allocation"}, {529, "Email Settings"}, {530, "Browser Settings"},
                  {531, "Loose"},            {534, "Loose"},          {533, "Normal"},
                  {536, "Normal"},           {532, "Strict"},         {535, "Strict"}};
    for (const auto &l : labels)
        T(l.id)->setText(l.text);
    // Starting help texts. Those of 126 and 325 are replaced on each mode switch and that of 322
    // each time a computer is shown; 127 keeps its text, because both mode tables give it a null
    // help.
    const struct {
        int id;
        const char *text;
    } help[] = {
        {125, "These settings eforce the limitations on user entry to the zone as defined under the 'Zone Access List'.  "
              "Note setting strong security is not enough, you also must constrain who is permitted to enter. Costs are "
              "displyed next to the items.  Note their effect on the Phys Security value.  Refunds are given for "
              "purchases until a different zone is selected."},
        {207, kPasswordHelp},
        {250, kPasswordHelp},
        {258, kPasswordHelp},
        {339, "Loose settings permit html script execution and remote image loading."},
        {514, "Loose settings permit scripting and active language execution (e.g., java or active X).  Medium "
              "settings permit scripting."},
        {129, "Select one of the components from the list below.  You may configure the component or select its "
              "procedural settings on the right.  Limit who can access the component under 'Component Access List'. "
              "-- Double click on a component to select it in the OFFICE screen. Right click on the component for "
              "more configuration options."},
        {124, "Select one of the zones from the list below.  The diagram in the lower right corner shows where this "
              "zone is.  Note the zone's 'Phy Security' value in the summary below."},
        {738, "Constrain user placement of assets on the selected component based on the label of the asset or the "
              "intended users and groups."},
        {322, kShortConnectionHelp},
        {127, "Below is a list of assets on the selected component.  Use the 'Assign Asset' button to assign a "
              "different asset to this component.  Use the 'ACL' button to define the access control list for the "
              "selected asset."},
        {126, "Who can access this component locally or remotely.  Click the Local or Remote button to view/modify "
              "local and remote users."},
        {325, "Things you ask your users to do.  Compliance depends on training"},
        {347, "Define multilevel device labels..."},
        {348, "Define single leve device label..."},
        {346, "Network Connectionx Access Control List..."},
        {503, "Assign some other asset to this component..."},
        {684, "Set the access control list for this asset on the selected component..."},
        {731, "Select an authentication server to identify users of this component."},
        {324, "Managed locally maintained accounts for user access."},
        {681, "Configure this server as an authentication server for selected users and define clients managed by "
              "this server."},
        {745, "Define the authorization profile for this component, i.e., smartcard attributes (e.g., group "
              "membership) necessary to access this component."},
    };
    for (const auto &h : help)
        ScreenSetHelp(W(h.id), h.text);
    for (int id : {124, 129, 126, 325})
        W(id)->setEventHandler(HelpPanelEvent);
    for (int id : {130, 131, 133})
        W(id)->setHidden(1);
    // No plan is made here; the first ShowZonePolicy builds them, when the zones are there to be
    // read.
    plansDirty = true;
    PolicySettingsBuild();
    PolicySummariesBuild();
}
