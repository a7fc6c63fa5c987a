// Hiring from the hire pool, firing staff and scrapping components: what
// these actions do to the model, the money and the event log.
#include "screens/staff_actions.h"

#include <cstdio>
#include <cstring>

#include "base/call_record.h"
#include "base/debug.h"
#include "base/idset.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/device.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/group.h"
#include "model/network.h"
#include "model/physical_access.h"
#include "model/user.h"
#include "model/zones.h"
#include "office/camera_commands.h"
#include "office/characters.h"
#include "office/floating_label.h"
#include "office/office.h"
#include "office/guard_zone_checks.h"
#include "office/office_layout.h"
#include "office/workspace_slots.h"
#include "office/workspace_table.h"
#include "scenario/hire_pool.h"
#include "scenario/organization_options.h"
#include "scenario/user_section.h"
#include "screens/net_view.h"
#include "screens/screen_services.h"
#include "screens/staff_screen.h"
#include "base/event_log.h"
#include "base/java_bridge.h"
#include "shell/java_dialogs.h"
#include "shell/shell_utils_money.h"
#include "sim/economy.h"

namespace {

// Changes the staff and the equipment of the model, with the money, zones, panels and log that
// depend on them. Each action records its call, turns down bad ids and forbidden cases before it
// touches anything, then makes the change and refreshes what was derived from the old state.
// HireStaff turns a HirePool entry into a user, FireStaffUser removes one, and the two scrap
// functions share the refusal, question and sale helpers. With the network view open a scrap is
// handed to that view instead of being done here.
const int kLogTypeHire = 4;

// A null text becomes an empty string. snprintf cuts what does not fit and still ends the text
// with a zero, so size must be the full size of the array.
void CopyBounded(char *out, size_t size, const char *text)
{
    snprintf(out, size, "%s", text ? text : "");
}

bool CellIsFree(int x, int y)
{
    // The range test has to come first, since the index below would otherwise reach outside the
    // grid or into a neighbouring column.
    if (x < 0 || y < 0 || x >= OFFICE_GRID_SIZE || y >= OFFICE_GRID_SIZE)
        return false;
    return OfficeGrid.objects[x * OFFICE_GRID_SIZE + y] == 0;
}

// The cell a new hire starts on: the seat, or the first free cell beside it.
void StartCell(const Workspace &seat, int *x, int *y)
{
    // Tried in this order. For a seat at (10, 10) the cells are (10, 10), (12, 10), (10, 8) and
    // (8, 8); when all four are taken the result is (8, 10), clamped to the grid but not tested
    // for being free.
    const int offsets[4][2] = {{0, 0}, {2, 0}, {0, -2}, {-2, -2}};
    for (const auto &o : offsets) {
        if (CellIsFree(seat.cellX + o[0], seat.cellY + o[1])) {
            *x = seat.cellX + o[0];
            *y = seat.cellY + o[1];
            return;
        }
    }
    // the last resort stays on the grid too
    int cx = seat.cellX - 2, cy = seat.cellY;
    *x = cx < 0 ? 0 : cx >= OFFICE_GRID_SIZE ? OFFICE_GRID_SIZE - 1 : cx;
    *y = cy < 0 ? 0 : cy >= OFFICE_GRID_SIZE ? OFFICE_GRID_SIZE - 1 : cy;
}

bool OnStaticNetwork(IDSet *networks)
{
    // A null set counts as empty, and ids that are negative or name no network are passed over.
    // One static network is enough to block the scrap.
    for (int i = 0; networks && i < IDSetSize(networks); i++) {
        int id = IDSetGet(networks, i);
        Network *network = id >= 0 ? NetworkGetById(id) : nullptr;
        if (network && network->isStatic)
            return true;
    }
    return false;
}

void Refuse(const char *message)
{
    // With a null message the refusal is the sound alone, which is how ScrapDevice uses it.
    ScreenClink();
    if (message)
        JavaShowMessage(message, 0);
}

// The money of a sale over the component, and the sound of it.
void SaleLabel(Entity *entity, int resale)
{
    // A worthless item gives neither a label nor the sale sound.
    if (resale <= 0)
        return;
    char label[32];
    snprintf(label, sizeof label, "+$%d", resale);
    // green, raised half a unit over the component, drifting up and away
    if (entity)
        AddFloatingLabel(label, entity->position[0], entity->position[1] + 0.5f, entity->position[2], 0.75f, 2.0f,
                         -0.75f, 0xff00ff00u, 0xff008800u, 3.0f);
    ScreenKaching();
}

// The scrap question; true when the player agreed (or nobody is asked).
bool ConfirmScrap(const char *name, int resale)
{
    // Dialogs that dismiss themselves have nobody to answer them, so the scrap counts as agreed.
    if (JavaGetAutoDismiss())
        return true;
    char question[512];
    if (resale <= 0)
        snprintf(question, sizeof question, "Are you sure you want to scrap %s?", name);
    else
        snprintf(question, sizeof question, "Are you sure you want to scrap %s and receive $%d for it?", name, resale);
    JavaShowYesNo(question, "Scrap It!", "Cancel");
    return JavaGetYesNoResponse();
}

} // namespace

// The pool index, the workspace and a guard's up-front cost are settled before a user is created,
// so a false from any of these leaves the staff unchanged. After creation the order matters:
// fields first, then groups, then the zones that depend on them, then the screen and the log.
bool HireStaff(int candidate)
{
    char call[32];
    snprintf(call, sizeof call, "HireStaff(%d)", candidate);
    RecordCall(call);
    if (candidate < 0 || candidate >= NumberInHirePool)
        return false;
    UserParseRecord *p = &HirePool[candidate];
    if (!WorkspaceAt(p->PosIndex))
        return false;
    Workspace seat;
    GetWorkspaceSeat(p->PosIndex, &seat);
    int job = DeptToJob(p->Dept);

    // Only guards are charged up front, and only with GuardCostsAtStartup set. An answer of -1
    // tells the player the cash is missing, 0 ends the hire without a message, and any other
    // answer goes on.
    if (job == USERJOB_SECURITY && GuardCostsAtStartup) {
        int answer = OfferLoan(p->Cost);
        if (answer == -1) {
            modalDialogOpen = false;
            JavaShowMessage("You don't have the cash for that!", 0);
            return false;
        }
        if (answer == 0)
            return false;
        // An accepted loan stays in the cash and is booked as a purchase
        // books it; the cost itself enters the salaries.
        EconomyBookPendingLoan();
    }

    User *user;
    // A guard is made from the workspace index alone; other staff need a start cell and take the
    // seat's facing.
    if (job == USERJOB_SECURITY) {
        user = MakeGuard(p->PosIndex, p->sex);
    } else {
        int x, y;
        StartCell(seat, &x, &y);
        user = UserCreate(job, p->sex, x, y, seat.facing, 0, 0, 0, 0, INVALID_ID);
    }
    if (!user)
        return false;
    int id = UserGetId(user);
    user->PosIndex = p->PosIndex;
    user->StartIndex = p->StartIndex;
    user->sex = p->sex;
    if (Enterprise.hireCandidates)
        IDSetAdd(Enterprise.hireCandidates, id);
    user->Cost = p->Cost;
    user->Skill = p->Skill;
    user->InitialTraining = p->InitialTraining;
    user->Trustworthiness = p->Trustworthiness;
    // The current and the base value start out equal; the same goes for productivity below.
    user->Happiness = user->baseHappiness = p->Happiness;
    user->Productivity = user->baseProductivity = p->Productivity;
    user->HWSupportSkill = p->HWSupportSkill;
    user->SWSupportSkill = p->SWSupportSkill;
    user->HISupportSkill = p->HISupportSkill;
    user->DaysTillAvailable = -1;
    CopyBounded(user->Name, sizeof user->Name, p->Name);
    CopyBounded(user->UserDescription, sizeof user->UserDescription, p->UserDescription);
    CopyBounded(user->Dept, sizeof user->Dept, p->Dept);
    // The candidate is on staff now.
    p->DaysTillAvailable = -1;

    // A guard more changes what the zones' strength is worked out from; FireStaffUser does the
    // same for a guard less.
    if (job == USERJOB_SECURITY)
        ZonesUpdateStrength();
    // groupCount may be larger than the array, so both limits are needed. An undefined group is
    // reported and skipped, and the hire still goes through.
    for (int i = 0; i < p->groupCount && i < USER_PARSE_GROUPS; i++) {
        int group = GroupFind(p->groups[i]);
        if (group < 0) {
            debugPrint("ReadUser Error- undefined DAC Group: %s\n", p->groups[i]);
            continue;
        }
        GroupAddUser(GroupGetById(group), id);
    }
    // Runs after the groups are joined, so that the new user's memberships count when each zone
    // works out whom it permits.
    for (int i = 0; Enterprise.zoneIds && i < IDSetSize(Enterprise.zoneIds); i++)
        if (Zone *zone = ZoneGetById(IDSetGet(Enterprise.zoneIds, i)))
            ZoneUpdatePermittedUsers(zone);
    user = UserGetById(id);
    UserUpdateTrust(user);
    // The pool entry is already marked -1 here, so the rebuilt list shows the candidate as hired.
    StaffScreenAfterHire();
    SetInitialPose(id);
    StaffCostUpdate();

    LogEvent event;
    event.type = kLogTypeHire;
    event.code = 0;
    ClearLogEvent(&event);
    // Filled in after ClearLogEvent, so that clearing cannot wipe the amount and the name.
    event.amount = (float)p->Cost;
    event.texts[0] = UserGetById(id)->Name;
    LogGameEvent(&event);
    return true;
}

// Ids that are negative, unknown or no longer in existence are ignored. Everything that needs the
// user, from the economy entry to the info panel, is done before UserRemove; the totals are worked
// out afterwards, without the user.
void FireStaffUser(int userId)
{
    char call[32];
    snprintf(call, sizeof call, "FireStaffUser(%d)", userId);
    RecordCall(call);
    User *user = userId >= 0 ? UserGetById(userId) : nullptr;
    if (!user || !user->exists)
        return;
    bool guard = user->jobDesc == USERJOB_SECURITY;
    // Users of any other job cannot be fired: the economy refuses by name if the user has a
    // character, and nothing changes.
    if (!guard && user->jobDesc != USERJOB_TECH) {
        if (user->character)
            EconomyRefuseFire(user->Name);
        return;
    }
    if (!user->character)
        return;
    char name[USER_NAME_SIZE];
    CopyBounded(name, sizeof name, user->Name);
    EconomyFire(name, user->Cost, UserJobName(user->jobDesc));
    if (Enterprise.hireCandidates)
        IDSetRemove(Enterprise.hireCandidates, userId);
    InfoPanelAfterFire(userId);
    UserRemove(userId);
    StaffCostUpdate();
    // With a guard gone, users' zone access may no longer hold, so it is checked again before the
    // strength is updated.
    if (guard) {
        RecheckUserZoneAccess();
        ZonesUpdateStrength();
    }
    Enterprise.changeCounter++;
    EnterpriseUpdate(true, false, false, false, true);
}

// The refusals run before the question, so the player is never asked about a computer that cannot
// go. A "no" still returns 1, so callers cannot take 1 as proof that the computer is gone.
int ScrapComputer(int computerId)
{
    char call[32];
    snprintf(call, sizeof call, "ScrapComputer(%d)", computerId);
    RecordCall(call);
    Computer *computer = computerId >= 0 ? ComputerGetById(computerId) : nullptr;
    if (!computer || !computer->exists)
        return 0;
    if (ComputerHasSoftwareType(computer, SERVICE_CERTIFICATION_AUTHORITY)) {
        Refuse("You cannot scrap a Certification Authority.");
        return 0;
    }
    if (computer->isStatic || computer->noScrap) {
        Refuse("You cannot scrap this computer.");
        return 0;
    }
    if (OnStaticNetwork(computer->networks)) {
        Refuse("Nothing on this network can be disconnected or scrapped");
        return 0;
    }
    char name[COMPUTER_NAME_SIZE];
    CopyBounded(name, sizeof name, computer->name);
    int resale = computer->resale;
    if (!ConfirmScrap(name, resale))
        return 1;
    // A camera still flying to this computer would be left with a target that no longer exists, so
    // the flight ends and the selection drops the id.
    if (CameraFlyingToComputer() && CameraState.currentSelCameraComputer == computerId) {
        CameraStopFlight();
        CameraState.currentSelCameraComputer = -2;
    }
    if (IsNetViewOpen()) {
        // the view takes it off its networks and out of the diagram
        NetViewScrap(NET_ICON_COMPUTER, computerId);
    } else {
        SaleLabel(computer->entity, resale);
        // A negative resale is booked as 0, so a scrap never costs money here.
        EconomyIncome(name, resale > 0 ? resale : 0);
        int index;
        // The workspace gives up the id before the computer is removed, so that no slot keeps
        // naming it.
        if (FindComputerWorkspace(computerId, &index))
            RemoveComputerFromWorkspace(index, computerId);
        ComputerRemove(computerId, true);
    }
    InfoPanelAfterScrap(true);
    EnterpriseUpdate(true, true, false, false, true);
    ScreenThump(128);
    Enterprise.changeCounter++;
    return 1;
}

// Follows ScrapComputer, with the same meaning of 0 and 1, but has no certification authority test
// and no camera flight to stop.
int ScrapDevice(int deviceId)
{
    char call[32];
    snprintf(call, sizeof call, "ScrapDevice(%d)", deviceId);
    RecordCall(call);
    Device *device = deviceId >= 0 ? DeviceGetById(deviceId) : nullptr;
    if (!device || !device->exists)
        return 0;
    // All reasons share one refusal without a message. An open dialog counts as a reason too, so
    // that the scrap question cannot come up on top of it.
    if (device->isStatic || javaDialogOpen || OnStaticNetwork(device->networks)) {
        Refuse(nullptr);
        return 0;
    }
    char name[DEVICE_NAME_SIZE];
    CopyBounded(name, sizeof name, device->name);
    int resale = device->resale;
    if (!ConfirmScrap(name, resale))
        return 1;
    if (IsNetViewOpen()) {
        NetViewScrap(NET_ICON_DEVICE, deviceId);
    } else {
        SaleLabel(device->entity, resale);
        EconomyIncome(name, resale > 0 ? resale : 0);
        int index;
        if (FindDeviceWorkspace(deviceId, &index))
            RemoveDeviceFromWorkspace(index, deviceId);
        DeviceRemove(deviceId);
    }
    InfoPanelAfterScrap(false);
    EnterpriseUpdate(true, true, false, false, true);
    ScreenThump(128);
    Enterprise.changeCounter++;
    return 1;
}
