// Guards at zone doors and on patrol, their clips, and the checks the
// office runs when permissions, visits or furniture change.
#include "office/guard_zone_checks.h"

#include <cmath>

#include "base/idset.h"
#include "engine/gfx_utils.h"
#include "model/enterprise.h"
#include "model/user.h"
#include "model/zones.h"
#include "office/character_walk.h"
#include "office/characters.h"
#include "office/clips.h"
#include "office/office.h"
#include "office/office_layout.h"
#include "office/worker_behaviour.h"

namespace {

// Drives guards one tick at a time and corrects characters whose zone, visit or path has changed.
// Both guard behaviours find the live user and a zone, let GuardReady say whether a decision is
// due, order a walk through WalkOrRetry, and then have ChooseClipGuard turn the mode into a clip.
// The mode in the character's AnimState is the state they share, and it is copied to animState
// last. The rechecks work on the same modes and paths from outside that tick.
enum {
    GRID_GUARD_SPOTS_NEAR = 0xf0000,   // bits 16-19
    GRID_GUARD_SPOTS_FAR = 0xf00000,   // bits 20-23
};

// Null when there is no user table, the id is out of range or the user's exists flag is off, so
// callers need just one test.
User *LiveUser(int userId)
{
    if (!Enterprise.users || userId < 0 || userId >= Enterprise.totalUsers)
        return nullptr;
    User *u = UserGetById(userId);
    return u && u->exists ? u : nullptr;
}

// A postZone of 0 or more wins over guardZone. The result can still be negative, which PostZone
// turns into null.
int PostZoneId(const User *u) { return u->postZone >= 0 ? u->postZone : u->guardZone; }

Zone *PostZone(const User *u)
{
    int id = PostZoneId(u);
    return id >= 0 ? ZoneGetById(id) : nullptr;
}

// The cell a guard spot points at.
void PointedCell(int32_t word, int x, int y, int *px, int *py)
{
    *px = x;
    *py = y;
    // Each mask pairs one near bit with one far bit of the same direction, and the first match
    // wins. Bit 22 at cell (10, 5) matches 0x440000 and gives (9, 5); bits 19 and 23 fall through
    // to x + 1.
    if (word & 0x110000)
        *py = y - 1;
    else if (word & 0x220000)
        *py = y + 1;
    else if (word & 0x440000)
        *px = x - 1;
    else
        *px = x + 1;
}

// A spot at the edge can point off the grid, so a cell outside reads as code 0 instead of being
// looked up.
int CellCode(int x, int y) { return OfficeCellInGrid(x, y) ? (int)(OfficeGridObject(x, y) & GRID_SHAPE_MASK) : 0; }

struct PatrolTest {
    int32_t bits;
};

bool PatrolSpotFree(int x, int y, const void *context)
{
    if (!OfficeCellInGrid(x, y) || !(OfficeGridObject(x, y) & static_cast<const PatrolTest *>(context)->bits))
        return false;
    return CellNotClaimed(x, y, -1);
}

// On failure the mode stays as it is, and the goal is stored with a start-walk as the next mode,
// so the order is not lost.
void WalkOrRetry(int userId, AnimState *s, int x, int y)
{
    if (WalkCharacterTo(userId, x, y)) {
        s->mode = ANIM_MODE_START_WALK;
    } else {
        s->nextMode = ANIM_MODE_START_WALK;
        s->goalX = x;
        s->goalY = y;
    }
}

// The part of a guard's step both kinds share: false when the guard has
// nothing to decide this tick.
bool GuardReady(User *u, AnimState *s)
{
    // While a clip is still playing nothing is decided. The cases below that change the activity
    // or the mode also return false, so a decision waits for a later tick; only a free guard
    // already idle gets true.
    if (!s->finished)
        return false;
    if (u->AIHI_MODE == ACTIVITY_AT_DESK) {
        u->AIHI_MODE = ACTIVITY_FREE;
        return false;
    }
    if (u->AIHI_MODE != ACTIVITY_FREE)
        return false;
    switch (s->mode) {
    case ANIM_MODE_STANDING_UP:
    case ANIM_MODE_TYPING:
    case ANIM_MODE_FRUSTRATED:
    case ANIM_MODE_SITTING:
        // a guard never sits: a state read from a file stands up
        s->mode = ANIM_MODE_IDLE;
        return false;
    case ANIM_MODE_END_WALK:
    case ANIM_MODE_END_WALK_2:
        s->mode = ANIM_MODE_IDLE;
        return false;
    default:
        return s->mode == ANIM_MODE_IDLE;
    }
}

void MirrorMode(Character *c) { c->animState = c->anim.mode; }

}  // namespace

// Either set may be null to skip that kind. Ids are added to what the sets already hold; nothing
// is cleared first.
void FindUnguardedZones(IDSet *patrolZones, IDSet *doorZones)
{
    for (int i = 0; i < IDSetSize(Enterprise.zoneIds); i++) {
        int id = IDSetGet(Enterprise.zoneIds, i);
        Zone *zone = ZoneGetById(id);
        if (!zone)
            continue;
        if (patrolZones && ZoneHasSetting(zone, "PatrollingGuard:") && !zone->patrolGuardPosted)
            IDSetAdd(patrolZones, id);
        if (doorZones && ZoneHasSetting(zone, "GuardAtDoor:") && !zone->doorGuardPosted)
            IDSetAdd(doorZones, id);
    }
}

void GuardAtDoorBehaviour(int userId)
{
    User *u = LiveUser(userId);
    Character *c = u ? u->character : nullptr;
    if (!c)
        return;
    AnimState *s = &c->anim;
    // GuardReady changes modes as it tests, so it comes before the post coordinates in the
    // condition below: a guard whose zone has no door post still drops from an ended walk to idle.
    Zone *zone = PostZone(u);
    // A door guard without a post (withdrawn, or read so from a file)
    // only idles.
    if (zone && GuardReady(u, s) && zone->DoorGuardPosX >= 0 && zone->DoorGuardPosY >= 0) {
        int px = zone->DoorGuardPosX, py = zone->DoorGuardPosY;
        int x = WorldToCell(c->position[0]), y = WorldToCell(c->position[2]);
        if (x != px && y != py) {
            // The destination code is that of the post cell itself, whereas a patrol takes the
            // code of the cell its spot points at.
            u->AIdest = CellCode(px, py);
            WalkOrRetry(userId, s, px, py);
        }
    }
    // Runs after the decision, so a walk just ordered can get its start clip in this same tick.
    ChooseClipGuard(userId);
    // Must follow ChooseClipGuard, which may change the mode again.
    MirrorMode(c);
}

void PatrollingGuardBehaviour(int userId)
{
    User *u = LiveUser(userId);
    Character *c = u ? u->character : nullptr;
    if (!c)
        return;
    AnimState *s = &c->anim;
    Zone *zone = PostZone(u);
    // A patrol without a zone of its own walks the main zone.
    if (!zone)
        zone = ZoneGetById(ZoneGetMainId());
    // The draw comes last, so it is made only by a guard who is ready; on a miss he idles through
    // another clip.
    if (zone && GuardReady(u, s) && gfxRandomInt(2) == 0) {
        u->AIHI_MODE = ACTIVITY_FREE;
        int x, y, code;
        if (FindPatrolSpot(zone->ULC.x, zone->ULC.y, zone->LRC.x, zone->LRC.y, 3, &x, &y, &code)) {
            u->AIdest = code;
            WalkOrRetry(userId, s, x, y);
        }
    }
    ChooseClipGuard(userId);
    MirrorMode(c);
}

// Starts from a random cell and searches growing rings, clipped to the rectangle, so patrols vary.
// ulcY is the upper bound and lrcY the lower. The outputs are written only on success.
bool FindPatrolSpot(int ulcX, int ulcY, int lrcX, int lrcY, int type, int *spotX, int *spotY, int *code)
{
    PatrolTest test = {type == 1   ? (int32_t)GRID_GUARD_SPOTS_FAR
                       : type == 2 ? (int32_t)GRID_GUARD_SPOTS_NEAR
                                   : (int32_t)(GRID_GUARD_SPOTS_NEAR | GRID_GUARD_SPOTS_FAR)};
    // The random draw is made only for a positive width; a zone one cell wide starts at its edge.
    int x = ulcX + (lrcX - ulcX > 0 ? gfxRandomInt(lrcX - ulcX) : 0);
    int y = lrcY + (ulcY - lrcY > 0 ? gfxRandomInt(ulcY - lrcY) : 0);
    for (int r = 0;; r++) {
        bool clipLeft = x - r < ulcX, clipRight = x + r > lrcX, clipBottom = y - r < lrcY, clipTop = y + r > ulcY;
        // Ends once the ring passes all four sides. With x 10 to 20, y 5 to 15 and a start at (12,
        // 9), the sides are passed at r = 3, 9, 5 and 7, so r = 8 is the last ring searched.
        if (clipLeft && clipRight && clipBottom && clipTop)
            return false;
        int left = clipLeft ? ulcX : x - r, right = clipRight ? lrcX : x + r;
        int bottom = clipBottom ? lrcY : y - r, top = clipTop ? ulcY : y + r;
        int fx, fy;
        if (ScanRing(left, right, bottom, top, PatrolSpotFree, &test, &fx, &fy)) {
            int px, py;
            PointedCell(OfficeGridObject(fx, fy), fx, fy, &px, &py);
            *spotX = fx;
            *spotY = fy;
            *code = CellCode(px, py);
            return true;
        }
    }
}

void ChooseClipGuard(int userId)
{
    User *u = LiveUser(userId);
    Character *c = u ? u->character : nullptr;
    if (!c)
        return;
    AnimState *s = &c->anim;
    bool day = IsDaytime();
    // Tested before the finished check, so a guard at the end of his path breaks off the stride at
    // once. The end clip matches the stride that was playing.
    if (s->pathLeft == 0 && s->mode == ANIM_MODE_WALKING_1) {
        StartClip(day ? "end walk guard 1" : "end walk nite guard 1", s);
        s->mode = ANIM_MODE_END_WALK;
        return;
    }
    if (s->pathLeft == 0 && s->mode == ANIM_MODE_WALKING_2) {
        StartClip(day ? "end walk guard 2" : "end walk nite guard 2", s);
        s->mode = ANIM_MODE_END_WALK_2;
        return;
    }
    // Done on each tick of a walk that has not just ended, not only when a clip is over.
    AvoidOtherWalkers(userId);
    if (!s->finished)
        return;
    switch (s->mode) {
    case ANIM_MODE_IDLE: {
        bool watching = false;
        int zoneId = PostZoneId(u);
        // Looks for another user entering this guard's zone within 7 units on both axes, a square
        // and not a circle: offsets of 6 and 7 count, 6 and 8 do not. Without a post the loop is
        // skipped.
        for (int id = 0; zoneId >= 0 && id < Enterprise.totalUsers && !watching; id++) {
            User *o = UserGetById(id);
            if (id == userId || !o->exists || !o->character || o->ZoneEntering != zoneId)
                continue;
            watching = fabsf(o->character->position[0] - c->position[0]) <= 7.0f &&
                       fabsf(o->character->position[2] - c->position[2]) <= 7.0f;
        }
        // A guard who is watching someone never scratches; otherwise a draw of 800 or more out of
        // 1000 picks it.
        StartClip(!watching && gfxRandomInt(1000) >= 800 ? "idle guard scratch" : "idle guard 1", s);
        break;
    }
    case ANIM_MODE_START_WALK:
        StartClip(day ? "start walk guard" : "start walk nite guard", s);
        // The start clip counts as stride 2, so stride 1 follows. From then on the mode names the
        // stride playing and the two alternate.
        s->mode = ANIM_MODE_WALKING_2;
        break;
    case ANIM_MODE_END_WALK: StartClip(day ? "end walk guard 1" : "end walk nite guard 1", s); break;
    case ANIM_MODE_END_WALK_2: StartClip(day ? "end walk guard 2" : "end walk nite guard 2", s); break;
    case ANIM_MODE_WALKING_1:
        StartClip(day ? "walking guard 2" : "walking nite guard 2", s);
        s->mode = ANIM_MODE_WALKING_2;
        break;
    case ANIM_MODE_WALKING_2:
        StartClip(day ? "walking guard 1" : "walking nite guard 1", s);
        s->mode = ANIM_MODE_WALKING_1;
        break;
    case ANIM_MODE_THREATEN:
        StartClip("guard threaten", s);
        s->mode = ANIM_MODE_IDLE;
        break;
    // Denying leads to threatening and that to idle, one clip each, as each case sets the mode for
    // the next choice.
    case ANIM_MODE_DENY:
        StartClip("guard deny", s);
        s->mode = ANIM_MODE_THREATEN;
        break;
    default: break;
    }
}

void RecheckUserZoneAccess()
{
    if (!Enterprise.users)
        return;
    int mainId = ZoneGetMainId();
    for (int id = 0; id < Enterprise.totalUsers; id++) {
        User *u = UserGetById(id);
        if (!u->exists || !u->character || u->ZoneEntering < 0 || u->jobDesc == USERJOB_VISITOR ||
            u->jobDesc == USERJOB_ATTACKER)
            continue;
        Character *c = u->character;
        int x = WorldToCell(c->position[0]), y = WorldToCell(c->position[2]);
        if (OfficeType.mainOffice == MAIN_OFFICE_MS3B && x >= 40 && x <= 49 && y >= 24 && y <= 37) {
            Zone *mainZone = ZoneGetById(mainId);
            if (mainZone && mainZone->DoorGuardPosY > 30)
                continue;
        }
        Zone *z = ZoneAtPosition(c->position[0], 0, c->position[2]);
        if (!z)
            continue;
        int zoneId = ZoneGetId(z);
        // Someone entering the main zone who already stands in another onsite zone counts as
        // having got in.
        bool inner = !ZoneIsOffsite(z) && zoneId != mainId && u->ZoneEntering == mainId;
        if (zoneId == u->ZoneEntering || inner) {
            u->CheckPointFailCount++;
            u->ZoneEntering = INVALID_ID;
            u->Good2Go = INVALID_ID;
            u->CheckPointFail = 0;
            continue;
        }
        // The zone being entered is the one already granted, so the walk is left alone.
        if (u->ZoneEntering == u->Good2Go)
            continue;
        AnimState *s = &c->anim;
        bool walking = s->mode == ANIM_MODE_START_WALK || s->mode == ANIM_MODE_WALKING_1 ||
                       s->mode == ANIM_MODE_WALKING_2;
        bool active = u->AIHI_MODE == ACTIVITY_FREE || u->AIHI_MODE == ACTIVITY_AT_DESK ||
                      u->AIHI_MODE == ACTIVITY_ENTERING_ZONE;
        if (!u->VisitingComputer[0] && active && walking) {
            u->AIHI_MODE = ACTIVITY_ARRIVED;
            s->mode = ANIM_MODE_IDLE;
            // The next mode is cleared too, so that no stored walk starts again. Setting finished
            // and emptying the path lets the next tick decide afresh.
            s->nextMode = ANIM_MODE_IDLE;
            s->finished = 1;
            s->pathLeft = 0;
            // No behaviour runs here to mirror the mode, so it is copied by hand.
            c->animState = s->mode;
        }
    }
}

void CheckVisitorTarget(int userId)
{
    User *u = LiveUser(userId);
    if (!u || !u->character || u->AIHI_MODE != ACTIVITY_FREE)
        return;
    int mode = u->character->anim.mode;
    if (mode != ANIM_MODE_STANDING_UP && mode != ANIM_MODE_START_WALK && mode != ANIM_MODE_WALKING_1 &&
        mode != ANIM_MODE_WALKING_2)
        return;
    if (UserGetVisitingUser(u) < 0 && UserGetVisitingComputer(u) < 0)
        u->AIHI_MODE = ACTIVITY_REPLAN;
    // Runs whether or not a re-plan was just ordered, but not after the early returns above.
    RunCharacterCallbacks();
}

void RerouteCharactersAround(int x0, int y0, int x1, int y1)
{
    float ax = CellToWorld(x0), bx = CellToWorld(x1), az = CellToWorld(y0), bz = CellToWorld(y1);
    // The corners may come in either order.
    float minX = fminf(ax, bx), maxX = fmaxf(ax, bx), minZ = fminf(az, bz), maxZ = fmaxf(az, bz);
    for (int id = 0; Enterprise.users && id < Enterprise.totalUsers; id++) {
        User *u = UserGetById(id);
        if (!u->exists || !u->character || u->DaysTillAvailable >= 0)
            continue;
        AnimState *s = &u->character->anim;
        if (s->pathLeft <= 0 || s->pathLeft > CHARACTER_PATH_POINTS || s->path.count <= 0 ||
            s->path.count > CHARACTER_PATH_POINTS)
            continue;
        // Paths are stored goal first, so the points ahead are those from pathLeft - 1 down to 0.
        // One point more is included when there is one: with pathLeft 4 of 9, indices 4 to 0 are
        // tested.
        int first = s->pathLeft + 1 <= s->path.count ? s->pathLeft + 1 : s->pathLeft;
        for (int n = first; n >= 1; n--) {
            float px = s->path.x[n - 1], pz = s->path.z[n - 1];
            if (px < minX || px > maxX || pz < minZ || pz > maxZ)
                continue;
            int m = s->mode;
            // Point 0 is the goal, so the new search keeps the destination. If it fails, the old
            // mode and the goal are stored for later, except for a walker already in one of the
            // two search modes.
            int gx = WorldToCell(s->path.x[0]), gy = WorldToCell(s->path.z[0]);
            if (!WalkCharacterTo(id, gx, gy) && m != ANIM_MODE_SEARCH_SUSPENDED && m != ANIM_MODE_SEARCH_RETRY) {
                s->nextMode = m;
                s->goalX = gx;
                s->goalY = gy;
            }
            // One point inside is enough; the search may have replaced the path, so the loop must
            // not read on.
            break;
        }
    }
}
