// The office characters' walking: paths from the path finder, the
// per-frame walker, the pace matched to the step clips, turns, arrival
// facings, avoidance of other walkers, detours and the per-tick callbacks.
#include "office/character_walk.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "base/debug.h"
#include "base/idset.h"
#include "engine/gfx_model.h"
#include "engine/gfx_utils.h"
#include "model/enterprise.h"
#include "model/user.h"
#include "office/characters.h"
#include "office/entity_list.h"
#include "office/office.h"
#include "office/office_frame.h"
#include "office/office_footprint.h"
#include "office/office_layout.h"
#include "office/path_search.h"
#include "office/shape_table.h"
#include "office/workspace_table.h"
#include "sim/game_pause.h"

namespace {

const float PI_F = 3.14159265f;
const float TWO_PI_F = 6.2831853f;
const float DEG = PI_F / 180.0f;

// A path point by its number: 1 is the goal, count the start.
inline float PointX(const AnimState *s, int n) { return s->path.x[n - 1]; }
inline float PointZ(const AnimState *s, int n) { return s->path.z[n - 1]; }
inline void SetPoint(AnimState *s, int n, float x, float z)
{
    s->path.x[n - 1] = x;
    s->path.z[n - 1] = z;
}

// A walk state read back from elsewhere may hold any count: outside the
// path's room the walk is over.
void KeepPathInRange(AnimState *s)
{
    if (s->pathLeft < 0 || s->pathLeft > CHARACTER_PATH_POINTS)
        s->pathLeft = 0;
    if (s->path.count < 0 || s->path.count > CHARACTER_PATH_POINTS)
        s->path.count = s->pathLeft;
}

float WrapPi(float a)
{
    while (a > PI_F)
        a -= TWO_PI_F;
    while (a < -PI_F)
        a += TWO_PI_F;
    return a;
}

Character *UserCharacter(int userId)
{
    if (!Enterprise.users || userId < 0 || userId >= Enterprise.totalUsers)
        return nullptr;
    User *user = UserGetById(userId);
    return user->exists ? user->character : nullptr;
}

bool Walking(int mode)
{
    return mode == ANIM_MODE_START_WALK || mode == ANIM_MODE_END_WALK || mode == ANIM_MODE_WALKING_1 ||
           mode == ANIM_MODE_WALKING_2 || mode == ANIM_MODE_END_WALK_2;
}

bool Seated(int mode)
{
    return mode == ANIM_MODE_SITTING || mode == ANIM_MODE_STANDING_UP || mode == ANIM_MODE_TYPING ||
           mode == ANIM_MODE_FRUSTRATED;
}

void SetFacing(Character *c, float facing)
{
    c->facing = facing;
    c->rotation[0] = facing;
}

// The facing a character ends its walk with on the cell, false for none.
bool ArrivalFacing(int cellX, int cellY, float *facing)
{
    int32_t word = OfficeGridObject(cellX, cellY);
    if ((word & GRID_SHAPE_MASK) == 26) {
        int best = -1;
        float bestD = 0;
        for (int i = 0; i < WorkspaceCount(); i++) {
            Workspace *w = WorkspaceAt(i);
            if (!w)
                continue;
            float dx = (float)w->cellX - (float)cellX, dy = (float)w->cellY - (float)cellY;
            float d = dx * dx + dy * dy;
            if (best < 0 || d < bestD) {
                best = i;
                bestD = d;
            }
        }
        if (best >= 0) {
            *facing = WorkspaceAt(best)->facing - PI_F / 2;
            return true;
        }
        return false;
    }
    static const float byBit[4] = {PI_F, 0, -PI_F / 2, PI_F / 2};
    for (int group = 0; group < 3; group++) {
        int bits = (word >> (12 + 4 * group)) & 0xf;
        for (int b = 0; b < 4; b++)
            if (bits & (1 << b)) {
                *facing = byBit[b];
                return true;
            }
    }
    return false;
}

// The clip family of a user's character: guards, IT staff, women, men.
const char *ClipFamily(const User *user)
{
    if (user->jobDesc == USERJOB_SECURITY)
        return "guard";
    if (user->jobDesc == USERJOB_TECH)
        return "IT";
    return user->sex == USER_FEMALE ? "girl" : "guy";
}

void StartFamilyClip(const char *format, const User *user, AnimState *s)
{
    char name[ANIM_CLIP_NAME_SIZE];
    snprintf(name, sizeof name, format, ClipFamily(user));
    StartClip(name, s);
}

} // namespace

float PathLength(const Character *c, const AnimState *s)
{
    if (s->pathLeft <= 0 || s->pathLeft > CHARACTER_PATH_POINTS)
        return 0;
    float dx = PointX(s, s->pathLeft) - c->position[0], dz = PointZ(s, s->pathLeft) - c->position[2];
    float length = sqrtf(dx * dx + dz * dz);
    for (int n = s->pathLeft; n > 1; n--) {
        float lx = PointX(s, n - 1) - PointX(s, n), lz = PointZ(s, n - 1) - PointZ(s, n);
        length += sqrtf(lx * lx + lz * lz);
    }
    return length;
}

void ComputeWalkPace(const Character *c, AnimState *s)
{
    float length = PathLength(c, s);
    int frames = (s->endFrame - s->frame) * s->step + 15 * (int)(length / 2.25f);
    // A step clip on its last frame with less than one stride to go would
    // leave no tick to walk in.
    s->walkFrames = frames < 1 ? 1 : frames;
    s->walkSpeed = length / (float)s->walkFrames;
}

int StorePath(const PathResult *result, AnimState *s)
{
    int keep[PATH_MAX_CELLS];
    int n = 0;
    if (result->count <= CHARACTER_PATH_POINTS) {
        for (int i = 0; i < result->count; i++)
            keep[n++] = i;
    } else {
        // Only the turning points: the same route with its straight runs
        // drawn from end to end.
        keep[n++] = 0;
        for (int i = 1; i + 1 < result->count; i++) {
            int ax = result->cells[i].x - result->cells[i - 1].x, ay = result->cells[i].y - result->cells[i - 1].y;
            int bx = result->cells[i + 1].x - result->cells[i].x, by = result->cells[i + 1].y - result->cells[i].y;
            if (ax != bx || ay != by)
                keep[n++] = i;
        }
        keep[n++] = result->count - 1;
        if (n > CHARACTER_PATH_POINTS)
            return 0;
    }
    for (int i = 0; i < n; i++) {
        s->path.x[i] = CellToWorld(result->cells[keep[i]].x);
        s->path.z[i] = CellToWorld(result->cells[keep[i]].y);
    }
    s->path.count = n;
    s->pathLeft = n;
    s->detours = 0;
    s->walkSpeed = 0;
    return n;
}

// A walk that cannot be had: a character waiting for its search stops
// waiting (it would search again on every frame) and stands idle for its
// behaviour to choose anew; any other keeps its mode.
static void GiveUpWaiting(AnimState *s)
{
    if (s->mode == ANIM_MODE_SEARCH_SUSPENDED || s->mode == ANIM_MODE_SEARCH_RETRY) {
        s->mode = ANIM_MODE_IDLE;
        s->finished = 1;
    }
}

bool WalkCharacterTo(int userId, int goalX, int goalY)
{
    Character *c = UserCharacter(userId);
    if (!c)
        return false;
    AnimState *s = CharacterAnimState(c);
    PathCell start = {WorldToCell(c->position[0]), WorldToCell(c->position[2])};
    PathCell goal = {goalX, goalY};
    bool resume = s->mode == ANIM_MODE_SEARCH_SUSPENDED;
    static PathResult result;
    int r = PathSearch(start, goal, 0, 299, 299, 0, PathStepCost, resume, 20.0f, &result, userId);
    switch (r) {
    case PATH_FOUND:
        if (StorePath(&result, s))
            return true;
        debugPrint("user path too long, perhaps a user is not within a defined zone boundary?\n");
        GiveUpWaiting(s);
        return false;
    case PATH_SUSPENDED:
        s->mode = ANIM_MODE_SEARCH_SUSPENDED;
        return false;
    case PATH_BUSY:
        s->mode = ANIM_MODE_SEARCH_RETRY;
        return false;
    default:
        // No way there: the character stays; its behaviour picks another
        // goal later.
        GiveUpWaiting(s);
        return false;
    }
}

// The walls of the office are drawn on the cells' low edges (cell c spans
// world 3c to 3c + 3 in the building model), while a world point's cell
// rounds to the nearest third, so a point the cell tests pass can stand up
// to 1.5 units behind a drawn wall.  This test walks the segment, and the
// two beside it half a unit to either side, through the cells as they are
// drawn: a wall between two drawn cells in a row blocks it.
static bool DrawnLineClear(float x0, float z0, float x1, float z1)
{
    float dx = x1 - x0, dz = z1 - z0;
    float d = sqrtf(dx * dx + dz * dz);
    float px = d > 0 ? -dz / d * 0.5f : 0, pz = d > 0 ? dx / d * 0.5f : 0;
    for (int side = -1; side <= 1; side++) {
        float ax = x0 + px * (float)side, az = z0 + pz * (float)side;
        PathCell last = {(int)floorf(ax / 3.0f), (int)floorf(az / 3.0f)};
        for (float t = 0.15f;; t += 0.15f) {
            float f = d > 0 && t < d ? t / d : 1.0f;
            PathCell cell = {(int)floorf((ax + dx * f) / 3.0f), (int)floorf((az + dz * f) / 3.0f)};
            if (cell.x < 0 || cell.y < 0 || cell.x >= OFFICE_GRID_SIZE - 1 || cell.y >= OFFICE_GRID_SIZE - 1)
                return false;
            if (cell.x != last.x || cell.y != last.y) {
                if (abs(cell.x - last.x) > 1 || abs(cell.y - last.y) > 1 || !CanStepBetween(last, cell))
                    return false;
                // a corner crossed: both ways round it must be open
                if (cell.x != last.x && cell.y != last.y &&
                    (!CanStepBetween(last, PathCell{cell.x, last.y}) || !CanStepBetween(PathCell{cell.x, last.y}, cell)) &&
                    (!CanStepBetween(last, PathCell{last.x, cell.y}) || !CanStepBetween(PathCell{last.x, cell.y}, cell)))
                    return false;
                last = cell;
            }
            if (f >= 1.0f)
                break;
        }
    }
    return true;
}

bool InsertDetour(int userId, float x, float z)
{
    Character *c = UserCharacter(userId);
    if (!c)
        return false;
    AnimState *s = CharacterAnimState(c);
    KeepPathInRange(s);
    if (s->detours >= 6 || s->pathLeft <= 0)
        return false;
    float tx = PointX(s, s->pathLeft), tz = PointZ(s, s->pathLeft);
    if (!LineIsClear(c->position[0], c->position[2], x, z) || !LineIsClear(x, z, tx, tz))
        return false;
    // nor may the step aside lead behind a wall as the office draws it
    if (!DrawnLineClear(c->position[0], c->position[2], x, z) || !DrawnLineClear(x, z, tx, tz))
        return false;
    float dx = tx - x, dz = tz - z;
    if (sqrtf(dx * dx + dz * dz) > 1.5f) {
        if (s->pathLeft >= CHARACTER_PATH_POINTS)
            return false;   // the path is full: no room in front of the target
        s->pathLeft++;
        if (s->pathLeft > s->path.count)
            s->path.count = s->pathLeft;
    }
    SetPoint(s, s->pathLeft, x, z);
    if (s->pathLeft > 2 && LineIsClear(x, z, PointX(s, s->pathLeft - 2), PointZ(s, s->pathLeft - 2))) {
        s->pathLeft--;
        SetPoint(s, s->pathLeft, x, z);
    }
    s->detours++;
    return true;
}

void AvoidOtherWalkers(int userId)
{
    Character *c = UserCharacter(userId);
    if (!c)
        return;
    AnimState *s = CharacterAnimState(c);
    if (!Walking(s->mode))
        return;
    IDSet *ids = Enterprise.userIds;
    // the live users in set order; without the set, every slot
    int count = ids ? IDSetSize(ids) : Enterprise.totalUsers;
    for (int i = 0; i < count; i++) {
        int other = ids ? IDSetGet(ids, i) : i;
        if (other == userId)
            continue;
        Character *o = UserCharacter(other);
        if (!o)
            continue;
        float dx = o->position[0] - c->position[0], dz = o->position[2] - c->position[2];
        if (dx * dx + dz * dz >= 144.0f)
            continue;
        // one standing at the end of this walk (a guard at the door the
        // walker goes to) cannot be passed by stepping aside: the walker
        // would circle the goal for ever
        if (o->velocity[0] == 0 && o->velocity[2] == 0 && s->path.count > 0) {
            float gx = s->path.x[0] - o->position[0], gz = s->path.z[0] - o->position[2];
            if (gx * gx + gz * gz < 2.25f)
                continue;
        }
        bool meet = false;
        for (int j = 0; j < 80 && !meet; j++) {
            float ax = c->position[0] + (float)j * c->velocity[0], az = c->position[2] + (float)j * c->velocity[2];
            float bx = o->position[0] + (float)j * o->velocity[0], bz = o->position[2] + (float)j * o->velocity[2];
            meet = (ax - bx) * (ax - bx) + (az - bz) * (az - bz) < 2.25f;
        }
        if (!meet)
            continue;
        s->walkSpeed = 0;
        float r = (atan2f(c->velocity[0], c->velocity[2]) - atan2f(o->velocity[0], o->velocity[2])) / DEG;
        while (r > 340.0f)
            r -= 360.0f;
        while (r < -20.0f)
            r += 360.0f;
        bool aside;
        if (r < 20.0f)
            aside = (c->velocity[0] > 0 && o->position[0] > c->position[0]) ||
                    (c->velocity[0] < 0 && o->position[0] < c->position[0]);
        else
            aside = true;
        if (!aside)
            continue;
        float vx = c->velocity[0] * 40.0f, vz = c->velocity[2] * 40.0f;
        float cs = cosf(15.0f * DEG), sn = sinf(15.0f * DEG);
        float px = vx * cs + vz * sn, pz = vz * cs - vx * sn;
        InsertDetour(userId, c->position[0] + px, c->position[2] + pz);
    }
}

// The walking clips while a walk lasts: start, the two step clips in turn,
// and the end of the walk once the last point is reached.
static void StepWalkClips(const User *user, AnimState *s)
{
    if (s->pathLeft == 0 && (s->mode == ANIM_MODE_START_WALK || s->mode == ANIM_MODE_WALKING_1 ||
                             s->mode == ANIM_MODE_WALKING_2)) {
        bool second = s->mode == ANIM_MODE_WALKING_2;
        StartFamilyClip(second ? "end walk %s 2" : "end walk %s 1", user, s);
        s->mode = second ? ANIM_MODE_END_WALK_2 : ANIM_MODE_END_WALK;
        return;
    }
    if (!s->finished)
        return;
    switch (s->mode) {
    case ANIM_MODE_START_WALK:
    case ANIM_MODE_WALKING_2:
        StartFamilyClip("walking %s 1", user, s);
        s->mode = ANIM_MODE_WALKING_1;
        break;
    case ANIM_MODE_WALKING_1:
        StartFamilyClip("walking %s 2", user, s);
        s->mode = ANIM_MODE_WALKING_2;
        break;
    case ANIM_MODE_END_WALK:
    case ANIM_MODE_END_WALK_2:
        if (user->jobDesc == USERJOB_SECURITY)
            StartClip("idle guard 1", s);
        else if (user->jobDesc == USERJOB_TECH)
            StartIdleClipIT(s);
        else if (user->sex == USER_FEMALE)
            StartIdleClipFemale(s);
        else
            StartIdleClipMale(s);
        s->mode = ANIM_MODE_IDLE;
        break;
    default:
        break;
    }
}

void StartCharacterWalk(int userId)
{
    Character *c = UserCharacter(userId);
    if (!c)
        return;
    AnimState *s = CharacterAnimState(c);
    StartFamilyClip("start walk %s", UserGetById(userId), s);
    s->mode = ANIM_MODE_START_WALK;
    s->walkSpeed = 0;
}

void CharacterBehaviourTick(int userId)
{
    Character *c = UserCharacter(userId);
    if (!c)
        return;
    AnimState *s = CharacterAnimState(c);
    if (Walking(s->mode)) {
        AvoidOtherWalkers(userId);
        StepWalkClips(UserGetById(userId), s);
    }
}

void RunCharacterCallbacks()
{
    if (!animTick || !Enterprise.users)
        return;
    for (int id = 0; id < Enterprise.totalUsers; id++) {
        User *user = UserGetById(id);
        Character *c = user->exists ? user->character : nullptr;
        if (!c)
            continue;
        // a character without a routine of its own still walks its clips
        if (!c->behaviour)
            CharacterBehaviourTick(id);
        else if (c->behaviourOn)
            c->behaviour(id);
    }
}

// The walker of one character for one frame.
static void WalkOneFrame(Character *c, bool unhide)
{
    AnimState *s = CharacterAnimState(c);
    KeepPathInRange(s);
    if (s->mode == ANIM_MODE_HIDDEN) {
        // the world passes read the entity's own hidden byte
        c->hidden = 1;
        HideEntity(c);
        return;
    }
    if (s->mode == ANIM_MODE_SEARCH_SUSPENDED || s->mode == ANIM_MODE_SEARCH_RETRY) {
        if (WalkCharacterTo(c->userId, s->goalX, s->goalY)) {
            // a walk that begins plays its start clip from its first frame,
            // whatever clip the character stood in
            if (s->nextMode == ANIM_MODE_START_WALK)
                StartCharacterWalk(c->userId);
            else
                s->mode = s->nextMode;
        }
        return;
    }
    if (s->mode == ANIM_MODE_RETRY_WAIT) {
        if (!GameIsPaused()) {
            s->retryTimer -= gfxLastFrameMs();
            if (s->retryTimer <= 0)
                s->mode = ANIM_MODE_SEARCH_RETRY;
        }
        return;
    }
    if (unhide && (c->hidden || c->Entity::hidden)) {
        c->hidden = 0;
        ShowEntity(c);
    }
    if (!animTick || GameIsPaused())
        return;
    float facing = c->facing;
    AdvanceClip(s);
    if (s->pathLeft > 0) {
        float tx = PointX(s, s->pathLeft), tz = PointZ(s, s->pathLeft);
        float dx = tx - c->position[0], dz = tz - c->position[2];
        float d = sqrtf(dx * dx + dz * dz);
        if (d <= 0.15f) {
            s->pathLeft--;
            s->detours = 0;
            // a finished walk has no goal left to retry or to wait for
            if (s->pathLeft == 0)
                s->goalX = s->goalY = -1;
        }
        if (d < 1e-4f) {
            // Standing on the point (the start of every walk): it gives no
            // heading to turn to.
            c->velocity[0] = c->velocity[1] = c->velocity[2] = 0;
            SetFacing(c, facing);
            return;
        }
        float heading = WrapPi(atan2f(dx, dz));
        float diff = WrapPi(heading - facing);
        float ad = fabsf(diff);
        if (ad < 5.0f * DEG)
            facing = heading;
        else if (ad < PI_F / 4)
            facing += diff * 0.125f;
        else if (ad < PI_F / 2)
            facing += diff / 12.0f;
        if (ad < PI_F / 2) {
            if (s->walkSpeed == 0)
                ComputeWalkPace(c, s);
            float length = PathLength(c, s);
            s->walkSpeed = s->walkFrames > 0 ? length / (float)s->walkFrames : 0;
            float mx = sinf(heading) * s->walkSpeed, mz = cosf(heading) * s->walkSpeed;
            c->position[0] += mx;
            c->position[2] += mz;
            c->velocity[0] = mx;
            c->velocity[1] = 0;
            c->velocity[2] = mz;
            s->walkFrames--;
        } else {
            facing += diff * 0.125f;
            c->velocity[0] = c->velocity[1] = c->velocity[2] = 0;
        }
    } else {
        float want;
        if (ArrivalFacing(WorldToCell(c->position[0]), WorldToCell(c->position[2]), &want)) {
            float diff = WrapPi(want - facing);
            float ad = fabsf(diff);
            if (ad < 5.0f * DEG)
                facing = want;
            else if (ad < PI_F / 4)
                facing += diff * 0.125f;
            else
                facing += diff / 5.0f;
        }
        c->velocity[0] = c->velocity[1] = c->velocity[2] = 0;
        s->walkSpeed = 0;
    }
    SetFacing(c, WrapPi(facing));
}

void UpdateWorkerCharacter(Entity *entity)
{
    if (entity && entity->isCharacter)
        WalkOneFrame(static_cast<Character *>(entity), true);
}

void UpdateGuardCharacter(Entity *entity)
{
    if (entity && entity->isCharacter)
        WalkOneFrame(static_cast<Character *>(entity), false);
}

void UpdateTypistCharacter(Entity *entity)
{
    if (!entity || !entity->isCharacter || !animTick || GameIsPaused())
        return;
    AnimState *s = CharacterAnimState(static_cast<Character *>(entity));
    AdvanceClip(s);
    if (s->finished) {
        StartClip(gfxRandomInt(1000) > 166 ? "typing girl" : "phone girl", s);
        s->mode = ANIM_MODE_TYPING;
    }
}

void CharacterDrawPosition(const Character *c, float out[3])
{
    out[0] = c->position[0];
    out[1] = c->position[1];
    out[2] = c->position[2];
    AnimState *s = CharacterAnimState(const_cast<Character *>(c));
    if (s && Seated(s->mode)) {
        out[0] += sinf(c->facing) * 1.1f;
        out[2] += cosf(c->facing) * 1.1f;
    }
}

HMLNode *FindNodeByName(HMLNode *node, const char *name)
{
    for (; node; node = node->sibling) {
        if (strcasecmp(node->name, name) == 0)
            return node;
        if (HMLNode *found = FindNodeByName(node->child, name))
            return found;
    }
    return nullptr;
}

bool SnapEntityToGrid(Entity *entity, const float fallback[3])
{
    if (!entity)
        return false;
    const ShapeDef *row = ShapeTableRow(entity->shape);
    int width = row ? row->footprintW : 1, height = row ? row->footprintH : 1;
    float degrees = entity->rotation[0] / DEG;
    while (degrees < 0)
        degrees += 360.0f;
    while (degrees >= 360.0f)
        degrees -= 360.0f;
    if ((degrees > 85.0f && degrees < 95.0f) || (degrees > 265.0f && degrees < 275.0f)) {
        int t = width;
        width = height;
        height = t;
    }
    entity->position[0] = 3.0f * truncf(entity->position[0] / 3.0f) + (width % 2 ? 1.5f : 0.0f);
    entity->position[2] = 3.0f * truncf(entity->position[2] / 3.0f) + (height % 2 ? 1.5f : 0.0f);
    bool free = !FootprintIsBlocked(entity);
    if (!free && fallback) {
        entity->position[0] = fallback[0];
        entity->position[1] = fallback[1];
        entity->position[2] = fallback[2];
    }
    MarkFootprint(entity);
    return free;
}

AnimState *CharacterAnimState(Character *character)
{
    return character ? &character->anim : nullptr;
}
