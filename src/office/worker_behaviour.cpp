// The behaviour of office workers and IT staff: the day at the desk, the
// walks to spots, visits and zone doors, the way home at night and back in
// the morning, and the clips each mode plays.
#include "office/worker_behaviour.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/idset.h"
#include "engine/gfx_utils.h"
#include "model/computer.h"
#include "model/domains.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/physical_access.h"
#include "model/user.h"
#include "model/user_thoughts.h"
#include "model/zones.h"
#include "office/building_doors.h"
#include "office/character_walk.h"
#include "office/characters.h"
#include "office/clips.h"
#include "office/guard_zone_checks.h"
#include "office/office_layout.h"
#include "office/office_pick.h"
#include "office/workspace_slots.h"
#include "office/workspace_table.h"
#include "scenario/organization_options.h"
#include "base/event_log.h"

namespace {

enum {
    LOG_TYPE_NEW_MODE = 36,
    THOUGHT_AFTER_DOOR = 7,
    // The length of the longest exit spot table, the one with 18 entries; the other two have 9.
    // GoToExitSpot indexes exitTaken by a table's own count, so this must grow with any table that
    // outgrows it.
    EXIT_SPOTS_MAX = 18,
    // The radius from which a ring without any free spot ends FindSpotNear's search. A ring whose
    // spot was refused to the user does not end it.
    SPOT_RINGS = 20,
    // idle clips (about twenty game minutes each) a free worker stands
    // through on one spot before it moves on without waiting for the draw
    IDLE_ROUNDS_BEFORE_MOVING = 4,
};

struct SpotCell {
    int x, y;
};

// The order of each table is the order of choice, since GoToExitSpot takes the first free entry
// from the front. A taken spot is remembered by its index here, so an index means something only
// together with its table.
const SpotCell exitSpotsMs3a[] = {{27, 26}, {50, 25}, {32, 25}, {17, 26}, {17, 22},
                                  {17, 27}, {17, 21}, {17, 28}, {17, 20}};
const SpotCell exitSpotsMs3b[] = {{37, 18}, {43, 19}, {40, 18}, {46, 18}, {70, 18}, {66, 20},
                                  {71, 18}, {71, 32}, {18, 18}, {23, 19}, {18, 23}, {28, 18},
                                  {33, 19}, {53, 18}, {49, 18}, {64, 17}, {62, 17}, {71, 33}};
const SpotCell exitSpotsOther[] = {{17, 23}, {17, 25}, {17, 24}, {17, 26}, {17, 22},
                                   {17, 27}, {17, 21}, {17, 28}, {17, 20}};

// Taken flags per table, so that a change of office type finds its own.
bool exitTaken[3][EXIT_SPOTS_MAX];
// The spot each user took, -1 none: a walker's step aside can move the
// last point of its walk off the spot.
std::vector<int> exitSpotOfUser;

// Grows the list on demand with -1 entries. The id must not be negative, since it is used as an
// unsigned index. The reference points into the vector, so a later call with a higher id can
// invalidate it; don't keep it across such a call.
int &UserExitSpot(int userId)
{
    if ((int)exitSpotOfUser.size() <= userId)
        exitSpotOfUser.resize((size_t)userId + 1, -1);
    return exitSpotOfUser[(size_t)userId];
}

// One index serves both the cell tables in ExitSpots and the flags in exitTaken, so the two stay
// in step when the office type changes.
int ExitTable()
{
    return OfficeType.mainOffice == MAIN_OFFICE_MS3A ? 0 : OfficeType.mainOffice == MAIN_OFFICE_MS3B ? 1 : 2;
}

const SpotCell *ExitSpots(int *count)
{
    switch (ExitTable()) {
    case 0:
        *count = (int)(sizeof exitSpotsMs3a / sizeof exitSpotsMs3a[0]);
        return exitSpotsMs3a;
    case 1:
        *count = (int)(sizeof exitSpotsMs3b / sizeof exitSpotsMs3b[0]);
        return exitSpotsMs3b;
    default:
        *count = (int)(sizeof exitSpotsOther / sizeof exitSpotsOther[0]);
        return exitSpotsOther;
    }
}

// The gate for every user id in this code: null for no user list, an id out of range or a user
// that no longer exists. Callers can therefore pass an unset, negative id and only test the
// result.
User *LiveUser(int userId)
{
    if (!Enterprise.users || userId < 0 || userId >= Enterprise.totalUsers)
        return nullptr;
    User *u = UserGetById(userId);
    return u && u->exists ? u : nullptr;
}

Character *UserChar(int userId)
{
    User *u = LiveUser(userId);
    return u ? u->character : nullptr;
}

// A range of zero or less gives 0 and does not reach the generator, which lets RandomPointIn work
// on a zone without width or height.
int Random(int n) { return n > 0 ? gfxRandomInt(n) : 0; }

int CharacterCellX(const Character *c) { return WorldToCell(c->position[0]); }
int CharacterCellY(const Character *c) { return WorldToCell(c->position[2]); }

// The zone the character stands in; the lobby of the second office type
// counts as no zone while the main zone's door lies beyond it.
Zone *ZoneUnder(const Character *c)
{
    int x = CharacterCellX(c), y = CharacterCellY(c);
    // Inside this block of cells the answer depends on the main zone's door: with the door at row
    // 31 or beyond, a character at cell (45, 30) is outside all zones, and WalkToWithEntryCheck
    // then sends it through the main door first.
    if (OfficeType.mainOffice == MAIN_OFFICE_MS3B && x >= 40 && x <= 49 && y >= 24 && y <= 37) {
        Zone *mainZone = ZoneGetById(ZoneGetMainId());
        if (mainZone && mainZone->DoorGuardPosY > 30)
            return nullptr;
    }
    return ZoneAtPosition(c->position[0], 0, c->position[2]);
}

// A visit counts only while the visited user exists and has a character to walk to; otherwise -1,
// and the callers go on as if no visit were set.
int VisitedUser(User *u)
{
    int id = UserGetVisitingUser(u);
    return LiveUser(id) && LiveUser(id)->character ? id : -1;
}

// Also requires the computer to have an entity, because the callers read its position without a
// further test.
int VisitedComputer(User *u)
{
    int id = UserGetVisitingComputer(u);
    if (id < 0 || id >= Enterprise.totalComputers)
        return -1;
    Computer *c = ComputerGetById(id);
    return c && c->exists && c->entity ? id : -1;
}

bool Loggable(int from, int to)
{
    // Keeps the alternating steps of one walk out of the log. A walk goes start walk, 2, 1, 2, 1:
    // the change from start walk to 2 is logged, each later change to 1 or from 1 to 2 is not.
    return from != to && to != ANIM_MODE_WALKING_1 && !(from == ANIM_MODE_WALKING_1 && to == ANIM_MODE_WALKING_2);
}

void LogIfChanged(int userId, int before, const AnimState *s)
{
    if (Loggable(before, s->mode))
        LogModeChange(userId, s->mode);
}

// Walks straight to the cell: mode 5 when it starts now, else the walker
// retries it with nextMode.
void WalkOrRetry(int userId, AnimState *s, int x, int y, int retryMode)
{
    if (WalkCharacterTo(userId, x, y)) {
        s->mode = ANIM_MODE_START_WALK;
    } else {
        // The mode stays as WalkCharacterTo left it, which may be one of its suspended search
        // modes. The retry mode should be one from which the caller's activity takes the stored
        // goal up again.
        s->nextMode = retryMode;
        s->goalX = x;
        s->goalY = y;
    }
}

// The seat of the user's desk: its own workspace when furnished with a
// computer; for a visitor or a user of another domain, the first free
// computer that lists the user.
bool FindDeskCell(User *u, int *x, int *y)
{
    Workspace w, seat;
    if (GetWorkspace(u->PosIndex, &w) && w.furnished) {
        // Furniture alone is no desk to work at: without a computer in at least one slot the
        // search goes on below.
        bool computer = false;
        for (int i = 0; i < WORKSPACE_COMPUTER_SLOTS; i++)
            computer = computer || w.computers[i] >= 0;
        if (computer && GetWorkspaceSeat(u->PosIndex, &seat)) {
            *x = seat.cellX;
            *y = seat.cellY;
            return true;
        }
    }
    int userId = UserGetId(u);
    // Staff working in the domain of their post zone have only their own workspace. Visitors and
    // users of another domain go on to the shared computers.
    if (u->jobDesc != USERJOB_VISITOR && UserGetDomain(u) == ZoneGetDomain(u->postZone))
        return false;
    IDSet *ids = Enterprise.computerIds;
    for (int i = 0; ids && i < IDSetSize(ids); i++) {
        int id = IDSetGet(ids, i);
        Computer *c = ComputerGetById(id);
        int index;
        // Only computers assigned to nobody are considered, so a visitor does not take the seat of
        // a computer's own user.
        if (!c || !c->exists || c->assignedUser != INVALID_ID || !IDSetIsMember(c->localUsers, userId))
            continue;
        // A computer that stands in no workspace, or in one without a seat, is passed over and the
        // next one is tried.
        if (FindComputerWorkspace(id, &index) && GetWorkspaceSeat(index, &seat)) {
            *x = seat.cellX;
            *y = seat.cellY;
            return true;
        }
    }
    return false;
}

// The zone of the user's office: the main zone, or its offsite office's.
Zone *OfficeZone(const User *u)
{
    // Office index 0 is the main office, so offsite offices count from 1 while OffsiteZoneOfOffice
    // counts from 0: index 3 asks for offsite zone 2. The result can be null, and the callers test
    // it.
    if (u->officeIndex > 0)
        return OffsiteZoneOfOffice(u->officeIndex - 1);
    return ZoneGetById(ZoneGetMainId());
}

// Rows grow from the lower right corner towards the upper left one. With ULC (10, 30) and LRC (20,
// 25), x is 10 plus a draw from 10 and y is 25 plus a draw from 5.
void RandomPointIn(const Zone *z, int *x, int *y)
{
    *x = z->ULC.x + Random(z->LRC.x - z->ULC.x);
    *y = z->LRC.y + Random(z->ULC.y - z->LRC.y);
}

// Looks at the workspace nearest to where the character is, not at its assigned one, so it also
// holds for a visitor seated at a shared computer.
bool HasComputerNearby(const Character *c)
{
    float place[3];
    int index;
    Workspace w;
    if (!FindNearestWorkspace(c->position, place, &index) || !GetWorkspace(index, &w))
        return false;
    for (int i = 0; i < WORKSPACE_COMPUTER_SLOTS; i++)
        if (w.computers[i] >= 0)
            return true;
    return false;
}

// Wandering is tried only when there is no desk. True means that a goal was chosen, not that the
// walk has started: the character may still be waiting at a door or for its path.
bool DeskOrWander(int userId) { return GoToOwnDesk(userId) || WanderInOffice(userId); }

// What a character does once it has arrived somewhere: its visit, else
// its desk.
void NextAfterArrival(int userId, User *u, Character *c)
{
    int visited = VisitedUser(u);
    if (visited >= 0) {
        WalkToVisitedUser(userId, visited);
        return;
    }
    int computer = VisitedComputer(u);
    if (computer >= 0) {
        WalkToVisitedComputer(userId, computer);
        return;
    }
    // GoToOwnDesk has already set the character idle when it fails, so one that is told to stay,
    // stands in a zone or is no worker simply idles on.
    if (!GoToOwnDesk(userId) && !u->Stay && !ZoneUnder(c) && UserIsWorker(u))
        WanderInOffice(userId);
}

// The cell the door device of a zone is used from, and its kind.
bool DoorOf(int zoneId, int *x, int *y, int *kind)
{
    // The outputs hold a door only when this returns true. Negative or unknown zones give false,
    // so callers can pass ZoneEntering unchecked.
    Zone *z = zoneId >= 0 ? ZoneGetById(zoneId) : nullptr;
    int device;
    return z && ZoneFindDoorIDDevice(z, x, y, &device, kind);
}

// The start workspace's seat a refused character walks back to.
bool StartCell(const User *u, int *x, int *y)
{
    // A user without a start workspace of its own falls back to its assigned one.
    int index = u->StartIndex >= 0 ? u->StartIndex : u->PosIndex;
    Workspace seat;
    if (!GetWorkspaceSeat(index, &seat))
        return false;
    *x = seat.cellX;
    *y = seat.cellY;
    return true;
}

// The door check is over: in, or back.
void AfterDoorCheck(int userId, User *u, Character *c)
{
    AnimState *s = &c->anim;
    u->AIdest = 0;
    if (ZoneEntryCheck(u)) {
        // Remembers the zone the user was cleared for. Without it the walk planned by the next
        // line would lead to the same door again, and the check would repeat without end.
        u->Good2Go = u->ZoneEntering;
        NextAfterArrival(userId, u, c);
        return;
    }
    Zone *here = ZoneUnder(c);
    Zone *mainZone = ZoneGetById(ZoneGetMainId());
    bool nearMainDoor = false;
    if (here && here == mainZone && mainZone->DoorGuardPosX >= 0) {
        int dx = abs(CharacterCellX(c) - mainZone->DoorGuardPosX), dy = abs(CharacterCellY(c) - mainZone->DoorGuardPosY);
        // Near means at most 3 cells away on both axes. With the guard's cell at (20, 30), a
        // character at (23, 27) is near and one at (24, 30) is not.
        nearMainDoor = dx <= 3 && dy < 4;
    }
    int x, y;
    // Someone refused from outside, or just inside the main door, goes back to its start seat.
    // Only the goal and the activity are set here; the fixed cell activity starts the walk once
    // the idle clip has ended, and that walk has no door check.
    if ((!here || nearMainDoor) && StartCell(u, &x, &y)) {
        s->goalX = x;
        s->goalY = y;
        u->AIHI_MODE = ACTIVITY_TO_FIXED_CELL;
        s->mode = ANIM_MODE_IDLE;
        return;
    }
    WanderInOffice(userId);
}

// The test of FindSpotNear's rings.
struct SpotTest {
    // The searching user, whose own claim on a cell does not make it taken.
    int userId;
};

bool SeatSpotFree(int x, int y, const void *context)
{
    // The grid test comes first because rings may reach past the grid's edge, where the cell must
    // not be read. A spot is a cell with at least one use direction, which SpotCode needs to find
    // the object.
    if (!OfficeCellInGrid(x, y))
        return false;
    if (!(OfficeGridObject(x, y) & (GRID_USE_NORTH | GRID_USE_SOUTH | GRID_USE_EAST | GRID_USE_WEST)))
        return false;
    return CellNotClaimed(x, y, static_cast<const SpotTest *>(context)->userId);
}

// A spot of a worker (jobs 2 to 6) lies in a zone it may be in.
bool SpotAllowed(const User *u, int x, int y)
{
    // Jobs outside this range may use any spot. The others need a zone in their own set, or a
    // visit to a user in a zone that permits escorted visitors; cells outside all zones and the
    // main zone's patch are refused.
    if (u->jobDesc < USERJOB_RECEPTIONIST || u->jobDesc > USERJOB_VISITOR)
        return true;
    Zone *z = ZoneAtPosition(3.0f * (float)x, 0, 3.0f * (float)y);
    if (!z || TileIsMainZonePatch(x, y))
        return false;
    if (IDSetIsMember(u->zoneSet, ZoneGetId(z)))
        return true;
    return UserGetVisitingUser(const_cast<User *>(u)) >= 0 && ZoneHasSetting(z, "PermitEscortedVisitors:");
}

// The code of the object a seat or use cell faces.
int SpotCode(int x, int y)
{
    int32_t word = OfficeGridObject(x, y);
    if (word & GRID_USE_NORTH)
        y -= 1;
    else if (word & GRID_USE_SOUTH)
        y += 1;
    else if (word & GRID_USE_EAST)
        x -= 1;
    else
        x += 1;
    return OfficeCellInGrid(x, y) ? (int)(OfficeGridObject(x, y) & GRID_SHAPE_MASK) : 0;
}

// The clip a character plays at what its AIdest names.
void StartActionClip(User *u, AnimState *s, bool female)
{
    const char *clip = nullptr;
    int next = 0;
    switch (u->AIdest) {
    case 10: clip = female ? "copier girl" : "copier guy"; break;
    case 16: clip = female ? "cooler girl" : "cooler guy"; break;
    case 50: clip = female ? "card girl" : "card guy"; break;
    case 58: clip = female ? "hand girl" : "hand guy"; break;
    case 59: clip = female ? "hand girl" : "hand guy"; next = 50; break;
    case 60:
    case 61:
        clip = Random(100) < 30 ? (female ? "eye girl" : "eye guy") : (female ? "eye1 girl" : "eye1 guy");
        next = u->AIdest == 61 ? 50 : 0;
        break;
    case 62: clip = female ? "eye1 girl" : "eye1 guy"; break;
    case 63: clip = female ? "eye1 girl" : "eye1 guy"; next = 50; break;
    default: break;
    }
    if (!clip) {
        if (female)
            StartIdleClipFemale(s);
        else
            StartIdleClipMale(s);
        return;
    }
    StartClip(clip, s);
    // The code is used up by its clip, so an action plays once. Code 59 plays the hand clip and
    // leaves 50, the next call plays the card clip and leaves 0, and the one after that idles.
    u->AIdest = next;
}

// Turns the mode set by the behaviour step into a clip. Apart from the end of a walk, a new clip
// starts only when the last one has finished, and the mode then moves on to what that clip stands
// for.
void ChooseClipWorker(int userId, bool female)
{
    User *u = LiveUser(userId);
    Character *c = u ? u->character : nullptr;
    if (!c)
        return;
    AnimState *s = &c->anim;
    int before = s->mode;
    const char *g = female ? "girl" : "guy";
    char name[ANIM_CLIP_NAME_SIZE];
    // With no path left, a woman's walking clip is cut off at once, while a man's runs to its end
    // first.
    bool endNow = s->pathLeft == 0 && (female || s->finished);
    // The end clip carries the number of the walking mode, so that it continues the walking clip
    // being played.
    if (endNow && s->mode == ANIM_MODE_WALKING_1) {
        snprintf(name, sizeof name, "end walk %s 1", g);
        StartClip(name, s);
        s->mode = ANIM_MODE_END_WALK;
    } else if (endNow && s->mode == ANIM_MODE_WALKING_2) {
        snprintf(name, sizeof name, "end walk %s 2", g);
        StartClip(name, s);
        s->mode = ANIM_MODE_END_WALK_2;
    } else {
        // Only characters that are not just ending a walk give way to others; the call comes
        // before the test of finished, so it runs in the middle of clips too.
        AvoidOtherWalkers(userId);
        if (s->finished) {
            const char *format = nullptr;
            int next = s->mode;
            switch (s->mode) {
            case ANIM_MODE_SITTING:
                format = "sitting %s";
                ClearUserWorkspaceMarkerFor(userId);
                break;
            case ANIM_MODE_STANDING_UP: format = "standing %s"; break;
            case ANIM_MODE_TYPING: format = "typing %s"; break;
            // StartActionClip starts its clip itself. The format stays null, so the mode is kept
            // for the behaviour step to judge when the clip ends.
            case ANIM_MODE_IDLE:
            case ANIM_MODE_WAITING:
            case ANIM_MODE_SPECIAL_IDLE: StartActionClip(u, s, female); break;
            // A walk goes on with mode 2 after the start clip, and the two walking clips then
            // alternate for as long as there is path left.
            case ANIM_MODE_START_WALK: format = "start walk %s"; next = ANIM_MODE_WALKING_2; break;
            case ANIM_MODE_END_WALK: format = "end walk %s 1"; break;
            case ANIM_MODE_WALKING_1: format = "walking %s 2"; next = ANIM_MODE_WALKING_2; break;
            case ANIM_MODE_WALKING_2: format = "walking %s 1"; next = ANIM_MODE_WALKING_1; break;
            case ANIM_MODE_END_WALK_2: format = "end walk %s 2"; break;
            case ANIM_MODE_FRUSTRATED: format = "frustrated %s"; break;
            default: break;
            }
            if (format) {
                snprintf(name, sizeof name, format, g);
                StartClip(name, s);
                s->mode = next;
            }
        }
    }
    LogIfChanged(userId, before, s);
}

// The mode a loaded or disturbed character in a state the machine never
// makes is put back on its feet with.
void Recover(AnimState *s, int mode)
{
    if (mode == ANIM_MODE_TYPING || mode == ANIM_MODE_FRUSTRATED || mode == ANIM_MODE_SITTING)
        s->mode = ANIM_MODE_STANDING_UP;
    else
        s->mode = ANIM_MODE_IDLE;
}

// The way back from away: the exit spot the character took is free again
// (else the one its walk ended on).
void ReleaseOwnExitSpot(int userId, const Character *c)
{
    // Holding the reference is sound here because none of the calls below grows the list.
    int &spot = UserExitSpot(userId);
    if (spot >= 0) {
        int x, y;
        ExitSpotCell(spot, &x, &y);
        ReleaseExitSpot(x, y);
        spot = -1;
        return;
    }
    const AnimState *s = &c->anim;
    // Point 0 of a path is its last cell, the goal of the walk. ReleaseExitSpot ignores a cell
    // that is no exit spot, so an unrelated path does no harm.
    if (s->path.count > 0 && s->path.count <= CHARACTER_PATH_POINTS)
        ReleaseExitSpot(WorldToCell(s->path.x[0]), WorldToCell(s->path.z[0]));
}

void Hide(Character *c)
{
    c->anim.mode = ANIM_MODE_HIDDEN;
    c->hidden = 1;
}

}  // namespace

// Both bounds are exclusive, so exactly a quarter or three quarters of the day is still night.
// HideNight makes it day at all hours: nobody sets out for home, and those away may come back.
bool IsDaytime()
{
    return (GameClock.dayFraction > 0.25f && GameClock.dayFraction < 0.75f) || HideNight;
}

// Maps the kind of door device to the AIdest code of its check clips; 0 means plain idle clips. A
// visitor not listed for the zone plays a check only where visitors are scanned, and without the
// card part: at kind 7 staff get 59, hand then card, but such a visitor gets 58, hand alone.
int DoorCheckClipCode(int deviceKind, int userId)
{
    User *u = LiveUser(userId);
    if (!u)
        return 0;
    bool listed = u->jobDesc != USERJOB_VISITOR || IDSetIsMember(u->zoneSet, u->ZoneEntering);
    if (listed) {
        switch (deviceKind) {
        case 3: return 60;
        case 4: return 58;
        case 5:
        case 8: return 50;
        case 6: return 61;
        case 7: return 59;
        case 9: return 62;
        case 10: return 63;
        default: return 0;
        }
    }
    Zone *z = u->ZoneEntering >= 0 ? ZoneGetById(u->ZoneEntering) : nullptr;
    if (!z || !ZoneHasSetting(z, "ScanVisitors:"))
        return 0;
    switch (deviceKind) {
    case 3:
    case 6: return 60;
    case 4:
    case 7: return 58;
    case 9:
    case 10: return 62;
    default: return 0;
    }
}

void LogModeChange(int userId, int mode)
{
    User *u = LiveUser(userId);
    if (!u)
        return;
    LogEvent e;
    e.type = LOG_TYPE_NEW_MODE;
    e.code = 0;
    ClearLogEvent(&e);
    e.texts[0] = u->Name;
    e.values[0] = mode;
    LogGameEvent(&e);
}

// Whether another character holds the cell, leaving out the door guard
// of the zone (none for -2).
static bool CellHeldByOther(int x, int y, int userId, int guardedZone)
{
    for (int id = 0; Enterprise.users && id < Enterprise.totalUsers; id++) {
        if (id == userId)
            continue;
        User *o = UserGetById(id);
        if (!o->exists || !o->character || o->DaysTillAvailable >= 0)
            continue;
        if (guardedZone >= 0 && o->postZone == guardedZone && o->character->behaviour == GuardAtDoorBehaviour)
            continue;
        const AnimState *s = &o->character->anim;
        // A cell counts as held from the moment someone's walk leads to it, not only on arrival,
        // so two walkers do not pick the same spot.
        if (s->path.count > 0 && s->path.count <= CHARACTER_PATH_POINTS && WorldToCell(s->path.x[0]) == x &&
            WorldToCell(s->path.z[0]) == y)
            return true;
        // Only idle characters hold the cell they stand on here. Waiting ones do not, unlike in
        // NoIdleCharacterAt.
        if (s->mode == ANIM_MODE_IDLE && CharacterCellX(o->character) == x && CharacterCellY(o->character) == y)
            return true;
    }
    return false;
}

// INVALID_ID is negative, so no door guard is left out and a guard's cell counts as held.
bool CellNotClaimed(int x, int y, int userId) { return !CellHeldByOther(x, y, userId, INVALID_ID); }

// The guard posted at the zone's own door may stand on the door cell without blocking it for those
// who want to enter.
bool DoorCellNotClaimed(int zoneId, int x, int y, int userId)
{
    return !CellHeldByOther(x, y, userId, zoneId >= 0 ? zoneId : INVALID_ID);
}

// Looks only at characters standing still, idle or waiting, and not at walks that lead to the
// cell. It tells whether somebody is already queuing.
bool NoIdleCharacterAt(int x, int y, int userId)
{
    for (int id = 0; Enterprise.users && id < Enterprise.totalUsers; id++) {
        if (id == userId)
            continue;
        User *o = UserGetById(id);
        if (!o->exists || !o->character)
            continue;
        int mode = o->character->anim.mode;
        if ((mode == ANIM_MODE_IDLE || mode == ANIM_MODE_WAITING) && CharacterCellX(o->character) == x &&
            CharacterCellY(o->character) == y)
            return false;
    }
    return true;
}

// Tests the bottom edge, the top edge, one column and the right edge; the last match wins. Each
// later pass starts from the match so far. For the ring from 3 to 7, a match at (4, 3) makes the
// top pass run over x 4 to 7 and the column pass over x 4, y 4 to 6. Without a match the whole
// outline is tested. The outputs are written only on success.
bool ScanRing(int left, int right, int bottom, int top, RingCellTest test, const void *context, int *foundX,
              int *foundY)
{
    int bx = left, by = bottom;
    bool found = false;
    auto check = [&](int x, int y) {
        if (test(x, y, context)) {
            bx = x;
            by = y;
            found = true;
        }
    };
    for (int x = left; x <= right; x++)
        check(x, bottom);
    int from = bx;
    for (int x = from; x <= right; x++)
        check(x, top);
    int column = bx, start = by + 1;
    for (int y = start; y <= top - 1; y++)
        check(column, y);
    start = by + 1;
    for (int y = start; y <= top - 1; y++)
        check(right, y);
    if (found) {
        *foundX = bx;
        *foundY = by;
    }
    return found;
}

bool FindSpotNear(int x, int y, int userId, int *spotX, int *spotY, int *code)
{
    User *u = LiveUser(userId);
    SpotTest test = {userId};
    // A ring whose spot is refused goes on outwards; past the grid there
    // is nothing more to find.
    for (int r = 0; r < OFFICE_GRID_SIZE; r++) {
        // Only the lower bounds are clamped to 0. Cells past the upper edge are turned down by
        // SeatSpotFree itself.
        int left = x - r > 0 ? x - r : 0, bottom = y - r > 0 ? y - r : 0;
        int fx, fy;
        if (ScanRing(left, x + r, bottom, y + r, SeatSpotFree, &test, &fx, &fy)) {
            // Only the one cell the ring reported is put to this test. The continue also skips the
            // radius limit below, so refused rings can lead the search beyond it.
            if (u && !SpotAllowed(u, fx, fy))
                continue;
            *spotX = fx;
            *spotY = fy;
            *code = SpotCode(fx, fy);
            return true;
        }
        if (r >= SPOT_RINGS)
            return false;
    }
    return false;
}

// Plans a walk and, where a zone must be entered, leads it to the door or the queue instead. The
// caller must set its activity first, because this may replace it with entering a zone or walking
// to a fixed cell. True means that the walk has started; false covers both waiting at a door and a
// path to be retried.
bool WalkToWithEntryCheck(int x, int y, int userId, bool checkEntry)
{
    User *u = LiveUser(userId);
    Character *c = u ? u->character : nullptr;
    if (!c)
        return false;
    AnimState *s = &c->anim;
    if (checkEntry) {
        Zone *target = ZoneAtCell(x, y);
        Zone *here = ZoneUnder(c);
        // The clearance is spent once the user stands in that zone, so coming back after leaving
        // takes a new check.
        if (u->Good2Go >= 0 && here && ZoneGetId(here) == u->Good2Go)
            u->Good2Go = INVALID_ID;
        // No check for offsite targets or within one zone. Two cells outside all zones also
        // compare equal, as both zones are null.
        bool needed = !(target && ZoneIsOffsite(target)) && target != here;
        if (needed) {
            int doorX, doorY, kind, zoneId = -1;
            bool door = false;
            // From outside, the main zone's door comes first whatever the target is. The target's
            // own door is used only when the main zone has none; from inside a zone it is the
            // target's door at once.
            if (!here) {
                zoneId = ZoneGetMainId();
                door = DoorOf(zoneId, &doorX, &doorY, &kind);
                if (!door && target && ZoneGetId(target) != zoneId) {
                    zoneId = ZoneGetId(target);
                    door = DoorOf(zoneId, &doorX, &doorY, &kind);
                }
            } else if (target) {
                zoneId = ZoneGetId(target);
                door = DoorOf(zoneId, &doorX, &doorY, &kind);
            }
            if (door && zoneId != u->Good2Go) {
                u->ZoneEntering = zoneId;
                u->AIdest = DoorCheckClipCode(kind, userId);
                u->AIHI_MODE = ACTIVITY_ENTERING_ZONE;
            }
        }
    }
    if (u->AIHI_MODE == ACTIVITY_ENTERING_ZONE) {
        int doorX, doorY, kind;
        Zone *z = u->ZoneEntering >= 0 ? ZoneGetById(u->ZoneEntering) : nullptr;
        if (z && DoorOf(u->ZoneEntering, &doorX, &doorY, &kind)) {
            int qx = z->UserQueuePosX, qy = z->UserQueuePosY;
            bool queue = qx >= 0 && qy >= 0;
            if (DoorCellNotClaimed(u->ZoneEntering, doorX, doorY, userId)) {
                // The door is free but somebody stands in the queue, so the newcomer waits and
                // lets that one go first.
                if (queue && !NoIdleCharacterAt(qx, qy, userId)) {
                    s->mode = ANIM_MODE_WAITING;
                    u->AIdest = 0;
                    return false;
                }
                // The door replaces the original goal, which is not kept. After the check the
                // character decides again where to go, from its visit or its desk.
                x = doorX;
                y = doorY;
            } else {
                // The queue is already the goal for one on its way there,
                // and for one whose walk there has ended (a finished walk
                // clears its goal): it waits, and a wait at a door gives up.
                bool atQueue = CharacterCellX(c) == qx && CharacterCellY(c) == qy;
                if (queue && !(s->goalX == qx && s->goalY == qy) && !atQueue && CellNotClaimed(qx, qy, userId)) {
                    // Reaching the queue ends in the arrived activity, which plans the whole way
                    // again and so tries the door once more.
                    u->AIHI_MODE = ACTIVITY_TO_FIXED_CELL;
                    u->AIdest = 0;
                    s->goalX = qx;
                    s->goalY = qy;
                    WalkOrRetry(userId, s, qx, qy, ANIM_MODE_START_WALK);
                    return s->mode == ANIM_MODE_START_WALK;
                }
                s->mode = ANIM_MODE_WAITING;
                return false;
            }
        } else {
            // No door to pass after all (a state read from a file): a plain walk.
            u->AIHI_MODE = ACTIVITY_FREE;
        }
    }
    if (WalkCharacterTo(userId, x, y)) {
        s->mode = ANIM_MODE_START_WALK;
        return true;
    }
    // The goal and the mode are stored for the walker, which can start the walk later without a
    // new plan.
    s->nextMode = ANIM_MODE_START_WALK;
    s->goalX = x;
    s->goalY = y;
    return false;
}

bool GoToOwnDesk(int userId)
{
    User *u = LiveUser(userId);
    if (!u || !u->character)
        return false;
    int x, y;
    if (!FindDeskCell(u, &x, &y)) {
        u->character->anim.mode = ANIM_MODE_IDLE;
        return false;
    }
    // Set before the walk is planned, since the entry check may change it; set afterwards, it
    // would wipe out the door activity. The result of the walk is ignored: true here means that
    // there is a desk.
    u->AIHI_MODE = ACTIVITY_AT_DESK;
    WalkToWithEntryCheck(x, y, userId, true);
    return true;
}

bool WanderInOffice(int userId)
{
    User *u = LiveUser(userId);
    if (!u || !u->character)
        return false;
    Character *c = u->character;
    Zone *z = OfficeZone(u);
    int sx, sy, code;
    bool found = false;
    // the spot it stands on is no place to wander to: it would end its
    // walk where it began and idle on there
    for (int attempt = 0; z && attempt < 5 && !found; attempt++) {
        int px, py;
        RandomPointIn(z, &px, &py);
        found = FindSpotNear(px, py, userId, &sx, &sy, &code) &&
                (sx != CharacterCellX(c) || sy != CharacterCellY(c));
    }
    if (!found) {
        c->anim.mode = ANIM_MODE_IDLE;
        return false;
    }
    // The spot's code picks the clip on arrival. If a door lies in the way, the next call
    // overwrites it with the code of the door check.
    u->AIdest = code;
    u->AIHI_MODE = ACTIVITY_FREE;
    WalkToWithEntryCheck(sx, sy, userId, true);
    return true;
}

void GoToExitSpot(int userId)
{
    User *u = LiveUser(userId);
    if (!u || !u->character)
        return;
    AnimState *s = &u->character->anim;
    int count;
    const SpotCell *spots = ExitSpots(&count);
    bool *taken = exitTaken[ExitTable()];
    int i = 0;
    while (i < count && taken[i])
        i++;
    if (i == count) {
        // Nowhere to go: one who stood up from the desk sits down again;
        // one on its feet walks back to its desk, or idles on where it is
        // and tries again later.
        if (s->mode == ANIM_MODE_STANDING_UP) {
            u->AIHI_MODE = ACTIVITY_AT_DESK;
            s->mode = ANIM_MODE_SITTING;
        } else if (!GoToOwnDesk(userId)) {
            u->AIHI_MODE = ACTIVITY_FREE;
            s->mode = ANIM_MODE_IDLE;
        }
        return;
    }
    // Claimed before the path is known, so the spot stays reserved while the search for a way is
    // suspended. Each way out below either keeps the claim or takes it back together with the
    // user's entry.
    taken[i] = true;
    UserExitSpot(userId) = i;
    u->AIHI_MODE = ACTIVITY_LEAVING;
    if (WalkCharacterTo(userId, spots[i].x, spots[i].y)) {
        s->mode = ANIM_MODE_START_WALK;
        return;
    }
    // The search has not ended yet, so this is no refusal: the claim stands and the walk starts
    // later.
    if (s->mode == ANIM_MODE_SEARCH_SUSPENDED || s->mode == ANIM_MODE_SEARCH_RETRY) {
        s->nextMode = ANIM_MODE_START_WALK;
        s->goalX = spots[i].x;
        s->goalY = spots[i].y;
        return;
    }
    // Refused (no way there): the spot stays free for the next one.
    taken[i] = false;
    UserExitSpot(userId) = -1;
}

void ReleaseExitSpot(int x, int y)
{
    int count;
    const SpotCell *spots = ExitSpots(&count);
    for (int i = 0; i < count; i++)
        if (spots[i].x == x && spots[i].y == y) {
            exitTaken[ExitTable()][i] = false;
            return;
        }
}

// The test for negative ids is needed because UserExitSpot cannot take them.
int UserExitSpotIndex(int userId) { return userId >= 0 ? UserExitSpot(userId) : -1; }

// The flags and the users' entries are cleared together: an entry left behind would later free a
// spot that somebody else has taken by then.
void ResetExitSpots()
{
    exitSpotOfUser.clear();
    for (auto &table : exitTaken)
        for (bool &t : table)
            t = false;
}

bool ExitSpotTaken(int x, int y)
{
    int count;
    const SpotCell *spots = ExitSpots(&count);
    for (int i = 0; i < count; i++)
        if (spots[i].x == x && spots[i].y == y)
            return exitTaken[ExitTable()][i];
    return false;
}

int ExitSpotCount()
{
    int count;
    ExitSpots(&count);
    return count;
}

void ExitSpotCell(int index, int *x, int *y)
{
    int count;
    const SpotCell *spots = ExitSpots(&count);
    // An index outside the current table gives (-1, -1), a cell that is in no table, so releasing
    // it changes nothing.
    if (index < 0 || index >= count) {
        *x = *y = -1;
        return;
    }
    *x = spots[index].x;
    *y = spots[index].y;
}

// A visit: the free spot nearest the cell of what is visited.
static bool WalkToVisitedPoint(int userId, const float position[3])
{
    User *u = LiveUser(userId);
    if (!u || !u->character)
        return false;
    AnimState *s = &u->character->anim;
    // World units become cells at 3 to a cell, with the fraction dropped first: 20.9 becomes 20,
    // then cell 6.
    int x = (int)position[0] / 3, y = (int)position[2] / 3;
    int sx, sy, code;
    if (!FindSpotNear(x, y, userId, &sx, &sy, &code)) {
        s->mode = ANIM_MODE_IDLE;
        return false;
    }
    u->AIdest = code;
    u->AIHI_MODE = ACTIVITY_FREE;
    WalkToWithEntryCheck(sx, sy, userId, true);
    // Marks the current clip as finished, so that the clip choice after this step starts the clip
    // of the new mode at once.
    s->finished = 1;
    return true;
}

bool WalkToVisitedUser(int userId, int visitedId)
{
    Character *v = UserChar(visitedId);
    return v && WalkToVisitedPoint(userId, v->position);
}

bool WalkToVisitedComputer(int userId, int computerId)
{
    if (computerId < 0 || computerId >= Enterprise.totalComputers)
        return false;
    Computer *c = ComputerGetById(computerId);
    return c && c->exists && c->entity && WalkToVisitedPoint(userId, c->entity->position);
}

// The decision step: the activity says what the user is about, the mode which clip has just ended,
// and together they give the next mode. It runs before the clip is chosen, so a mode set here
// plays in the same pass.
void StepCharacterBehaviour(int userId)
{
    User *u = LiveUser(userId);
    Character *c = u ? u->character : nullptr;
    if (!c)
        return;
    AnimState *s = &c->anim;
    int before = s->mode;
    if (u->AIHI_MODE == ACTIVITY_AWAY) {
        int r = Random(1000);
        // Characters who are away return only by day and only on a draw above 950, so they come
        // back spread over the morning and not all at once.
        if (IsDaytime() && r > 950) {
            ReleaseOwnExitSpot(userId, c);
            c->hidden = 0;
            DeskOrWander(userId);
            LogIfChanged(userId, before, s);
        }
        return;
    }
    // Decisions are made only when a clip ends; until then the mode must not change under it.
    if (!s->finished)
        return;
    int mode = s->mode;
    bool day = IsDaytime();
    switch (u->AIHI_MODE) {
    case ACTIVITY_FREE:
        if (mode == ANIM_MODE_STANDING_UP) {
            WanderInOffice(userId);
        } else if (mode == ANIM_MODE_TYPING || mode == ANIM_MODE_FRUSTRATED) {
            s->mode = ANIM_MODE_STANDING_UP;
        } else if (mode == ANIM_MODE_IDLE) {
            int r = Random(1000);
            // One on its feet idles on a spot a while, not for the rest of
            // the day: after a few idle clips it moves on whatever the draw.
            bool restless = ++s->idleRounds >= IDLE_ROUNDS_BEFORE_MOVING;
            // Only users of the main office go home through the exit spots; those of offsite
            // offices stay for the night.
            if (!day && r > 750 && u->officeIndex == 0) {
                GoToExitSpot(userId);
            } else if ((Random(4) == 0 || restless) && VisitedUser(u) < 0 && VisitedComputer(u) < 0) {
                if (Random(100) % 2) {
                    DeskOrWander(userId);
                } else if (Zone *z = OfficeZone(u)) {
                    for (int attempt = 0; attempt < 5; attempt++) {
                        int px, py, sx, sy, code;
                        RandomPointIn(z, &px, &py);
                        // the spot it stands on is no place to go to
                        if (FindSpotNear(px, py, userId, &sx, &sy, &code) &&
                            (sx != CharacterCellX(c) || sy != CharacterCellY(c))) {
                            u->AIdest = code;
                            // Walks straight to the spot without an entry check, unlike the other
                            // half of the draws.
                            WalkOrRetry(userId, s, sx, sy, ANIM_MODE_START_WALK);
                            break;
                        }
                    }
                }
            }
        } else if (mode == ANIM_MODE_END_WALK || mode == ANIM_MODE_END_WALK_2) {
            s->mode = ANIM_MODE_IDLE;
            // The count of idle clips starts afresh on each new spot.
            s->idleRounds = 0;
        }
        break;
    case ACTIVITY_AT_DESK:
        if (mode == ANIM_MODE_SITTING) {
            s->mode = ANIM_MODE_TYPING;
        } else if (mode == ANIM_MODE_TYPING || mode == ANIM_MODE_FRUSTRATED) {
            // A desk whose computer has been taken away is left at this character's next decision.
            bool computer = HasComputerNearby(c);
            int r = Random(1000);
            if (!day && r > 900 && u->officeIndex == 0) {
                u->AIHI_MODE = ACTIVITY_LEAVING;
                s->mode = ANIM_MODE_STANDING_UP;
                break;
            }
            int r2 = Random(1000);
            if ((u->Wander && r2 > 985) || !computer) {
                u->AIHI_MODE = ACTIVITY_FREE;
                s->mode = ANIM_MODE_STANDING_UP;
                break;
            }
            // The unhappier the user, the likelier the frustrated clip. With a base happiness of
            // 30, draws of 40 and 7 give 40 - 30 + 7 - 5 = 12 and typing turns to frustration;
            // draws of 20 and 5 give -10 and it turns back. A result of 0 changes nothing.
            int t = Random(60) - u->baseHappiness + Random(10) - 5;
            if (mode == ANIM_MODE_TYPING && t > 0)
                s->mode = ANIM_MODE_FRUSTRATED;
            else if (mode == ANIM_MODE_FRUSTRATED && t < 0)
                s->mode = ANIM_MODE_TYPING;
        } else if (mode == ANIM_MODE_END_WALK || mode == ANIM_MODE_END_WALK_2) {
            s->mode = ANIM_MODE_SITTING;
        } else if (mode == ANIM_MODE_IDLE || mode == ANIM_MODE_WAITING || mode == ANIM_MODE_SPECIAL_IDLE) {
            // on its feet away from the desk (a walk that did not start):
            // to the desk again, else free
            if (!DeskOrWander(userId)) {
                u->AIHI_MODE = ACTIVITY_FREE;
                s->mode = ANIM_MODE_IDLE;
            }
        }
        break;
    case ACTIVITY_LEAVING:
        // Someone seated has to stand up first; the walk out begins when that clip has ended.
        if (mode == ANIM_MODE_SITTING || mode == ANIM_MODE_TYPING || mode == ANIM_MODE_FRUSTRATED)
            s->mode = ANIM_MODE_STANDING_UP;
        else if (mode == ANIM_MODE_STANDING_UP || mode == ANIM_MODE_IDLE)
            GoToExitSpot(userId);
        else if (mode == ANIM_MODE_END_WALK || mode == ANIM_MODE_END_WALK_2) {
            // Hidden only after the clip that ends the walk, so the character is seen until it has
            // reached its exit spot.
            u->AIHI_MODE = ACTIVITY_AWAY;
            Hide(c);
        }
        break;
    case ACTIVITY_ARRIVED:
        if (mode == ANIM_MODE_IDLE || mode == ANIM_MODE_SPECIAL_IDLE)
            NextAfterArrival(userId, u, c);
        else if (mode == ANIM_MODE_STANDING_UP || mode == ANIM_MODE_TYPING || mode == ANIM_MODE_FRUSTRATED ||
                 mode == ANIM_MODE_END_WALK || mode == ANIM_MODE_END_WALK_2)
            Recover(s, mode);
        break;
    case ACTIVITY_REPLAN:
        // Standing up keeps the activity, so the new plan is made one clip later.
        if (mode == ANIM_MODE_SITTING || mode == ANIM_MODE_TYPING || mode == ANIM_MODE_FRUSTRATED) {
            s->mode = ANIM_MODE_STANDING_UP;
            break;
        }
        s->walkSpeed = 0;
        if (VisitedUser(u) >= 0) {
            // When no free spot is found near the visited user, the activity stays on replan and
            // the visit is tried again after the next clip.
            WalkToVisitedUser(userId, VisitedUser(u));
        } else if (VisitedComputer(u) >= 0) {
            WalkToVisitedComputer(userId, VisitedComputer(u));
        } else if (u->Stay) {
            WalkOrRetry(userId, s, u->nextDestX, u->nextDestY, ANIM_MODE_START_WALK);
            u->AIHI_MODE = ACTIVITY_FREE;
        } else if (!DeskOrWander(userId)) {
            u->AIHI_MODE = ACTIVITY_FREE;
        }
        break;
    case ACTIVITY_ENTERING_ZONE:
        if (mode == ANIM_MODE_SITTING || mode == ANIM_MODE_STANDING_UP) {
            DeskOrWander(userId);
        } else if (mode == ANIM_MODE_WAITING) {
            // A wait at a door gives up for the desk; a desk behind that
            // same door would only wait there again, so it wanders off, or
            // stands free and tries again later.
            int door = u->ZoneEntering;
            DeskOrWander(userId);
            if (u->AIHI_MODE == ACTIVITY_ENTERING_ZONE && u->ZoneEntering == door && s->mode == ANIM_MODE_WAITING &&
                !WanderInOffice(userId)) {
                u->AIHI_MODE = ACTIVITY_FREE;
                s->mode = ANIM_MODE_IDLE;
            }
        } else if (mode == ANIM_MODE_TYPING || mode == ANIM_MODE_FRUSTRATED) {
            Recover(s, mode);
        } else if (mode == ANIM_MODE_IDLE) {
            // The door check takes two clips, one in the idle mode and one in the special idle
            // mode. This gives codes such as 59 time for both of their parts before AfterDoorCheck
            // decides.
            s->mode = ANIM_MODE_SPECIAL_IDLE;
        } else if (mode == ANIM_MODE_END_WALK || mode == ANIM_MODE_END_WALK_2) {
            int x, y, kind;
            if (DoorOf(u->ZoneEntering, &x, &y, &kind)) {
                // Sets the code again on arrival, so the check fits the device that is at the door
                // now.
                u->AIdest = DoorCheckClipCode(kind, userId);
                s->mode = ANIM_MODE_IDLE;
            } else {
                // no door to pass (any more): decide afresh
                u->AIHI_MODE = ACTIVITY_ARRIVED;
                s->mode = ANIM_MODE_IDLE;
            }
        } else if (mode == ANIM_MODE_SPECIAL_IDLE) {
            if (u->ZoneEntering >= 0 && ZoneGetById(u->ZoneEntering)) {
                AfterDoorCheck(userId, u, c);
            } else {
                u->AIHI_MODE = ACTIVITY_ARRIVED;
                s->mode = ANIM_MODE_IDLE;
            }
        }
        break;
    case ACTIVITY_TO_FIXED_CELL:
        if (mode == ANIM_MODE_SITTING || mode == ANIM_MODE_TYPING || mode == ANIM_MODE_FRUSTRATED) {
            s->mode = ANIM_MODE_STANDING_UP;
        } else if ((mode == ANIM_MODE_STANDING_UP || mode == ANIM_MODE_IDLE || mode == ANIM_MODE_START_WALK) &&
                   s->goalX >= 0 && s->goalY >= 0) {
            // The retry mode is standing up because this same branch accepts it, so a walk that
            // could not start is tried again with the stored goal.
            WalkOrRetry(userId, s, s->goalX, s->goalY, ANIM_MODE_STANDING_UP);
        } else if (mode == ANIM_MODE_END_WALK || mode == ANIM_MODE_END_WALK_2 || mode == ANIM_MODE_STANDING_UP ||
                   mode == ANIM_MODE_IDLE || mode == ANIM_MODE_START_WALK) {
            // arrived, or the cell was reached before (a finished walk
            // clears its goal)
            u->AIHI_MODE = ACTIVITY_ARRIVED;
            s->mode = ANIM_MODE_IDLE;
            u->AIdest = 0;
            UserClearThought(u, THOUGHT_AFTER_DOOR);
        }
        break;
    default:
        break;
    }
    UpdateDoorForUser(userId);
    LogIfChanged(userId, before, s);
}

// IT staff at the door of a zone they are entering: the door check lets
// them in (cleared for the zone, they go on to what they came for) or
// turns them away (they stop trying and stand free).  Anywhere else a walk
// that ended leaves them idle, to plan again.
static void ITStaffAtDoor(int userId, User *u, Character *c)
{
    AnimState *s = &c->anim;
    // Set first, so that every early return below leaves the character idle and free to plan
    // again.
    s->mode = ANIM_MODE_IDLE;
    int x, y, kind;
    if (u->ZoneEntering < 0 || !DoorOf(u->ZoneEntering, &x, &y, &kind))
        return;
    // One cell of tolerance on each axis, since giving way to another walker can end the walk
    // beside the door cell.
    if (abs(CharacterCellX(c) - x) > 1 || abs(CharacterCellY(c) - y) > 1)
        return;
    u->AIdest = 0;
    if (ZoneEntryCheck(u)) {
        // With the clearance set, the next plan passes this door without being sent back to it.
        u->Good2Go = u->ZoneEntering;
        u->AIHI_MODE = ACTIVITY_ARRIVED;
        return;
    }
    u->ZoneEntering = INVALID_ID;
    u->AIHI_MODE = ACTIVITY_FREE;
}

// The IT counterpart of StepCharacterBehaviour. These characters have no desk life: a desk
// activity turns free at once, and an idle one without a visit or an order to stay moves on after
// each idle clip.
void StepITStaffBehaviour(int userId)
{
    User *u = LiveUser(userId);
    Character *c = u ? u->character : nullptr;
    if (!c)
        return;
    AnimState *s = &c->anim;
    int before = s->mode;
    bool day = IsDaytime();
    if (u->AIHI_MODE == ACTIVITY_AWAY) {
        // Users with the attacker job do not come back by this route. The draw is made only by
        // day.
        if (u->jobDesc != USERJOB_ATTACKER && day && Random(1000) > 950) {
            ReleaseOwnExitSpot(userId, c);
            c->hidden = 0;
            WanderInOffice(userId);
            LogIfChanged(userId, before, s);
        }
        return;
    }
    // Activities numbered above the fixed cell one are left alone here.
    if (!s->finished || u->AIHI_MODE > ACTIVITY_TO_FIXED_CELL)
        return;
    int mode = s->mode;
    bool walkEnded = mode == ANIM_MODE_END_WALK || mode == ANIM_MODE_END_WALK_2;
    bool seated = mode == ANIM_MODE_STANDING_UP || mode == ANIM_MODE_TYPING || mode == ANIM_MODE_FRUSTRATED;
    switch (u->AIHI_MODE) {
    case ACTIVITY_FREE:
        // Modes of desk work have no clip in ChooseClipIT, so the character goes straight to idle
        // without a standing up clip.
        if (seated) {
            s->mode = ANIM_MODE_IDLE;
        } else if (mode == ANIM_MODE_IDLE) {
            int visited = VisitedUser(u), computer = VisitedComputer(u);
            if (!u->Stay && visited < 0 && computer < 0) {
                int r = Random(1000);
                if (!day && r > 750 && u->officeIndex == 0)
                    GoToExitSpot(userId);
                else
                    WanderInOffice(userId);
            } else if (visited >= 0 || computer >= 0) {
                const float *p = visited >= 0 ? UserChar(visited)->position : ComputerGetById(computer)->entity->position;
                // Closer than 6 units, two cells, on both axes counts as being there: offsets of 5
                // and 3 keep it standing, while 6 on either axis starts a new walk.
                if (fabsf(p[0] - c->position[0]) >= 6.0f || fabsf(p[2] - c->position[2]) >= 6.0f) {
                    if (visited >= 0)
                        WalkToVisitedUser(userId, visited);
                    else
                        WalkToVisitedComputer(userId, computer);
                }
            }
        } else if (walkEnded) {
            s->mode = ANIM_MODE_IDLE;
        }
        break;
    case ACTIVITY_AT_DESK:
        u->AIHI_MODE = ACTIVITY_FREE;
        break;
    case ACTIVITY_LEAVING:
        if (mode == ANIM_MODE_IDLE || mode == ANIM_MODE_STANDING_UP)
            GoToExitSpot(userId);
        else if (walkEnded) {
            u->AIHI_MODE = ACTIVITY_AWAY;
            Hide(c);
        }
        break;
    case ACTIVITY_ENTERING_ZONE:
        if (seated) {
            s->mode = ANIM_MODE_IDLE;
        } else if (mode == ANIM_MODE_IDLE || mode == ANIM_MODE_WAITING || mode == ANIM_MODE_SPECIAL_IDLE) {
            // waiting at a door held by another ends like an idle clip: the
            // walk is planned again, through the door once it is free
            if (u->Stay)
                s->mode = ANIM_MODE_IDLE;
            else {
                if (!day && Random(1000) > 750 && u->officeIndex == 0)
                    GoToExitSpot(userId);
                else
                    WanderInOffice(userId);
            }
        } else if (walkEnded) {
            ITStaffAtDoor(userId, u, c);
        }
        break;
    case ACTIVITY_TO_FIXED_CELL:
        // sent to a zone's queue on the way: it walks there, then goes on
        if ((mode == ANIM_MODE_IDLE || mode == ANIM_MODE_STANDING_UP) && s->goalX >= 0 && s->goalY >= 0)
            WalkOrRetry(userId, s, s->goalX, s->goalY, ANIM_MODE_IDLE);
        else if (walkEnded || mode == ANIM_MODE_IDLE || mode == ANIM_MODE_STANDING_UP) {
            u->AIHI_MODE = ACTIVITY_FREE;
            s->mode = ANIM_MODE_IDLE;
        }
        break;
    case ACTIVITY_ARRIVED:
    case ACTIVITY_REPLAN:
        if (seated || mode == ANIM_MODE_IDLE || walkEnded) {
            if (VisitedUser(u) >= 0)
                WalkToVisitedUser(userId, VisitedUser(u));
            else if (VisitedComputer(u) < 0) {
                // nothing to visit: free again (an idle one wanders)
                if (ZoneUnder(c) || !WanderInOffice(userId)) {
                    u->AIHI_MODE = ACTIVITY_FREE;
                    s->mode = ANIM_MODE_IDLE;
                }
            } else {
                // If no spot is free, the activity is unchanged and the visit is tried again after
                // the next clip.
                WalkToVisitedComputer(userId, VisitedComputer(u));
            }
        }
        break;
    default:
        break;
    }
    LogIfChanged(userId, before, s);
}

void ChooseClipMale(int userId) { ChooseClipWorker(userId, false); }
void ChooseClipFemale(int userId) { ChooseClipWorker(userId, true); }

void ChooseClipIT(int userId)
{
    Character *c = UserChar(userId);
    if (!c)
        return;
    AnimState *s = &c->anim;
    int before = s->mode;
    // Both conditions are needed: the path is used up and the walking clip has run to its end, as
    // for the male workers.
    if (s->pathLeft == 0 && s->finished && s->mode == ANIM_MODE_WALKING_1) {
        StartClip("end walk IT 1", s);
        s->mode = ANIM_MODE_END_WALK;
    } else if (s->pathLeft == 0 && s->finished && s->mode == ANIM_MODE_WALKING_2) {
        StartClip("end walk IT 2", s);
        s->mode = ANIM_MODE_END_WALK_2;
    } else {
        AvoidOtherWalkers(userId);
        if (s->finished) {
            switch (s->mode) {
            case ANIM_MODE_IDLE:
            case ANIM_MODE_WAITING:
            case ANIM_MODE_SPECIAL_IDLE: StartIdleClipIT(s); break;
            case ANIM_MODE_START_WALK:
                StartClip("start walk IT", s);
                s->mode = ANIM_MODE_WALKING_2;
                break;
            case ANIM_MODE_END_WALK: StartClip("end walk IT 1", s); break;
            case ANIM_MODE_WALKING_1:
                StartClip("walking IT 2", s);
                s->mode = ANIM_MODE_WALKING_2;
                break;
            case ANIM_MODE_WALKING_2:
                StartClip("walking IT 1", s);
                s->mode = ANIM_MODE_WALKING_1;
                break;
            case ANIM_MODE_END_WALK_2:
                StartClip("end walk IT 2", s);
                s->mode = ANIM_MODE_IDLE;
                break;
            // Modes without an IT clip start nothing here; the behaviour step has to move them on
            // to idle.
            default: break;
            }
        }
    }
    LogIfChanged(userId, before, s);
}

// The model reads a character's clip mode from its own copy.
static void MirrorMode(int userId)
{
    // Has to come last in each behaviour, since both the step and the clip choice can change the
    // mode.
    if (Character *c = UserChar(userId))
        c->animState = c->anim.mode;
}

// One pass for a male worker: decide the mode, start its clip, copy the mode out. Choosing the
// clip first would play the clip of the mode that has just ended. Users with the attacker or zone
// job are left untouched.
void BehaviourMaleWorker(int userId)
{
    User *u = LiveUser(userId);
    if (!u || u->jobDesc == USERJOB_ATTACKER || u->jobDesc == USERJOB_ZONE)
        return;
    StepCharacterBehaviour(userId);
    ChooseClipMale(userId);
    MirrorMode(userId);
}

void BehaviourFemaleWorker(int userId)
{
    StepCharacterBehaviour(userId);
    ChooseClipFemale(userId);
    MirrorMode(userId);
}

void BehaviourITStaff(int userId)
{
    StepITStaffBehaviour(userId);
    ChooseClipIT(userId);
    MirrorMode(userId);
}
