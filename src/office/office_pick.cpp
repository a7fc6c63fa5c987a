// Picking in the office: the entity and the floor under the mouse, the
// view clock, speech-hint expiry and the workspace markers.
#include "office/office_pick.h"

#include <cmath>
#include <cstring>

#include "engine/gfx_block.h"
#include "engine/gfx_camera.h"
#include "engine/gfx_geometry.h"
#include "engine/gfx_model.h"
#include "hmui/widget_access.h"
#include "base/idset.h"
#include "model/enterprise.h"
#include "model/user.h"
#include "office/characters.h"
#include "office/entity.h"
#include "office/entity_list.h"
#include "office/office.h"
#include "office/office_layout.h"
#include "office/workspace_slots.h"
#include "office/workspace_table.h"
#include "platform/plat_timer.h"

// The user of an id, none for an id outside the table (ids come from
// pending menus and replays).
static User *LiveUser(int id)
{
    return id >= 0 && id < Enterprise.totalUsers ? UserGetById(id) : nullptr;
}

// World point of the latest model or floor hit. Sphere hits, such as those on characters, leave it
// alone.
float lastPickPoint[3] = {0, 0, 0};

// Characters whose shape gives no radius.
static const float CHARACTER_PICK_RADIUS = 3.0f;

// Seconds counted by ViewClockStep, and the wall second it last saw. Hints and hover highlights
// are timed against the first.
static int64_t viewClock = 0;
static int64_t viewClockWall = 0;
// Index of the marked workspace, -2 for none; zoneMarker below holds a zone id instead, with the
// same -2.
static int userMarker = -2;
static int zoneMarker = -2;
static int zoneMarkerCursor = 0;
static int hoverWorkspace = -2;
static int hoverComputer = -2;
static int64_t hoverComputerStart = 0;

int64_t GetViewClock() { return viewClock; }

// Counts a second only when the wall clock has moved by exactly one since the last call. From 100,
// a call at 101 adds one, while a call at 104 adds nothing, so a stall or a changed system clock
// does not make the view clock jump. It must be called at least once a second to keep pace.
void ViewClockStep()
{
    int64_t seconds;
    int ms;
    PlatGetTime(&seconds, &ms);
    if (seconds == viewClockWall + 1)
        viewClock++;
    // Stored even when nothing was counted, so counting resumes with the next second after a gap.
    viewClockWall = seconds;
}

void ViewClockSet(int64_t clock, int64_t lastWallSecond)
{
    viewClock = clock;
    viewClockWall = lastWallSecond;
}

// Needed before a fresh pick: hits must be nearer than best, and 1000000 is the distance that
// stands for no hit in the functions below.
void PickResultReset(PickResult *result)
{
    result->best = 1000000.0f;
    result->hit[0] = result->hit[1] = result->hit[2] = 0;
    result->node[0] = '\0';
}

// A single matching name anywhere in the tree makes PickModel test boxes alone for the whole
// model.
static bool TreeHasBox(const HMLNode *node)
{
    for (; node; node = node->sibling) {
        if (strstr(node->name, "_BBOX") || TreeHasBox(node->child))
            return true;
    }
    return false;
}

// Null constraints let every point pass. The comparisons are strict, so a point exactly on a bound
// is kept.
static bool PassesConstraints(const gfxVector &p, const PickConstraints *c)
{
    if (!c)
        return true;
    return !((c->rejectXAbove && p.x > c->x) || (c->rejectXBelow && p.x < c->x) || (c->rejectYAbove && p.y > c->y) ||
             (c->rejectYBelow && p.y < c->y) || (c->rejectZAbove && p.z > c->z) || (c->rejectZBelow && p.z < c->z));
}

// The node's triangles under matrix m.
static bool PickNode(const HMLNode *node, const gfxMatrix &m, const gfxVector *origin, const gfxVector *direction,
                     PickResult *result, const PickConstraints *constraints)
{
    const HMLBlock &b = node->block;
    // grouping nodes, zero-vertex meshes and skinned parts have nothing to test
    if (b.positions < 0 || b.indices < 0 || b.vertexCount <= 0 || b.triangleCount <= 0)
        return false;
    // a record released or of an older bank has nothing to read
    geoRecord *rec = geoGetRecord(b.positions);
    geoRecord *irec = geoGetRecord(b.indices);
    // Three floats are copied from the start of each vertex, so the stride must be at least 12
    // bytes, and a write-only buffer cannot be read back.
    if (!rec || !irec || rec->id != b.positions || rec->references <= 0 || irec->id != b.indices ||
        irec->references <= 0 || rec->stride < 12 || !rec->vertexBuffer || !irec->indexBuffer ||
        (rec->usage & D3DUSAGE_WRITEONLY))
        return false;
    uint32_t capacity = geoVertexCapacity(b.positions);
    const uint8_t *v = static_cast<const uint8_t *>(geoLockRead(b.positions));
    if (!v)
        return false;
    const uint16_t *ix = static_cast<const uint16_t *>(geoLockIndicesRead(b.indices));
    // The vertices are already locked here, so this early return has to unlock them.
    if (!ix) {
        geoUnlock(b.positions);
        return false;
    }
    bool hit = false;
    for (int t = 0; t < b.triangleCount; t++) {
        gfxVector p[3];
        bool ok = true;
        for (int k = 0; k < 3; k++) {
            uint16_t i = ix[t * 3 + k];
            // An index past the buffer drops its triangle and the rest of the mesh is still
            // tested.
            if (i >= capacity) {
                ok = false;
                break;
            }
            gfxVector local;
            memcpy(&local, v + (size_t)i * rec->stride, sizeof local);
            matTransformPoint(&local, &m, &p[k]);
        }
        if (!ok)
            continue;
        gfxVector at;
        float d;
        // The constraints are checked before best is lowered, so a rejected point does not hide an
        // acceptable one farther along the ray.
        if (rayTriangleIntersect(origin, direction, &p[0], &p[1], &p[2], &at, &d) && d < result->best &&
            PassesConstraints(at, constraints)) {
            result->best = d;
            result->hit[0] = at.x;
            result->hit[1] = at.y;
            result->hit[2] = at.z;
            snprintf(result->node, sizeof result->node, "%s", node->name);
            hit = true;
        }
    }
    geoUnlockIndices(b.indices);
    geoUnlock(b.positions);
    return hit;
}

// Walks siblings in the loop and children by recursion, multiplying each node's local matrix onto
// its parent's. Since result->best is shared, what remains at the end is the nearest hit of the
// whole tree.
static bool WalkTree(const HMLNode *node, const gfxMatrix &parent, bool boxesOnly, const gfxVector *origin,
                     const gfxVector *direction, PickResult *result, const PickConstraints *constraints)
{
    bool hit = false;
    for (; node; node = node->sibling) {
        gfxMatrix m;
        matMultiply(&node->local, &parent, &m);
        // The call stands left of the || so that it runs even after an earlier hit; swapped,
        // nearer children would be missed. It also comes before the hidden test, so the children
        // of a hidden node are still tested.
        if (node->child)
            hit = WalkTree(node->child, m, boxesOnly, origin, direction, result, constraints) || hit;
        if (node->hidden || strstr(node->name, "windows"))
            continue;
        if (boxesOnly && !strstr(node->name, "_BBOX"))
            continue;
        hit = PickNode(node, m, origin, direction, result, constraints) || hit;
    }
    return hit;
}

// On entry result->best is the distance to beat: the caller resets it, or seeds it with the best
// so far to ignore anything farther. A null instance or one without a tree is a miss.
bool PickModel(const HMLInstance *instance, const gfxVector *origin, const gfxVector *direction, PickResult *result,
               const PickConstraints *constraints)
{
    if (!instance || !instance->tree)
        return false;
    bool boxes = TreeHasBox(instance->tree);
    bool hit = WalkTree(instance->tree, instance->world, boxes, origin, direction, result, constraints);
    if (hit) {
        lastPickPoint[0] = result->hit[0];
        lastPickPoint[1] = result->hit[1];
        lastPickPoint[2] = result->hit[2];
    }
    return hit && result->best < 1000000.0f;
}

// Measured to the centre of the sphere, not to its surface.
static float EyeDistance(const gfxVector *origin, const gfxVector &c)
{
    float dx = c.x - origin->x, dy = c.y - origin->y, dz = c.z - origin->z;
    return sqrtf(dx * dx + dy * dy + dz * dz);
}

// A candidate of the sphere rule replaces the best when nearer, or
// whenever the best so far is closer than 2.
static void TakeSphere(Entity *e, const gfxVector &centre, float candidate, Entity **best, float *bestDistance,
                       PickResult *result)
{
    // With a best of 1.5, a candidate at 8 still wins, so bestDistance can grow as well as shrink.
    if (candidate < *bestDistance || *bestDistance < 2) {
        *bestDistance = candidate;
        *best = e;
        result->best = candidate;
        result->hit[0] = centre.x;
        result->hit[1] = centre.y;
        result->hit[2] = centre.z;
        // A sphere has no model node, so the name left by an earlier model hit is cleared.
        result->node[0] = '\0';
    }
}

// Characters stand in the world only through their users: one without a
// user is passed over.  Two spheres of half the radius, the legs and the
// head.
static void PickCharacters(const gfxVector *origin, const gfxVector *direction, Entity **best, float *bestDistance,
                           PickResult *result)
{
    if (!Enterprise.userIds)
        return;
    for (int32_t i = 0; i < IDSetSize(Enterprise.userIds); i++) {
        int id = IDSetGet(Enterprise.userIds, i);
        User *user = UserGetById(id);
        if (!user || !user->exists || !user->character)
            continue;
        Character *c = user->character;
        // Cleared before the hidden test, so a hidden character does not keep an old hover mark.
        c->hover = 0;
        if (c->hidden || (c->instance && c->instance->hidden))
            continue;
        float radius = c->radius > 0 ? c->radius : CHARACTER_PICK_RADIUS;
        // A wide sphere at height 3 rejects most misses cheaply. The character's own height is not
        // used. With the default radius of 3, the half spheres at 1.5 and 4.5 cover heights 0 to 3
        // and 3 to 6.
        gfxVector centre = {c->position[0], 3.0f, c->position[2]};
        if (!raySphereHit(origin, direction, &centre, radius))
            continue;
        gfxVector low = {centre.x, 1.5f, centre.z}, high = {centre.x, 4.5f, centre.z};
        // The legs are tried first, and when they are hit the head is not tested.
        if (raySphereHit(origin, direction, &low, radius / 2))
            TakeSphere(c, low, EyeDistance(origin, low), best, bestDistance, result);
        else if (raySphereHit(origin, direction, &high, radius / 2))
            TakeSphere(c, high, EyeDistance(origin, high), best, bestDistance, result);
    }
}

// Tests the entity list first and the characters last, against the same running best. If nothing
// is hit, *result stays as the caller left it, so it should be reset beforehand. Hover flags of
// the listed entities are cleared on the way.
Entity *PickEntityAlong(const gfxVector *origin, const gfxVector *direction, PickResult *result)
{
    Entity *best = nullptr;
    float bestDistance = 1000000.0f;
    for (Entity *e = EntityListFirst(); e; e = EntityListNext(e)) {
        e->hover = 0;
        if (e->isCharacter || !e->instance || e->instance->hidden || e->hidden)
            continue;
        gfxVector centre = {e->position[0], e->position[1], e->position[2]};
        // The bounding sphere spares the triangle test for entities the ray misses, so a radius
        // too small makes parts of a model impossible to pick.
        if (!raySphereHit(origin, direction, &centre, e->radius))
            continue;
        // These two types are taken by their sphere alone, without looking at triangles.
        if (e->type == 1 || e->type == 7) {
            TakeSphere(e, centre, EyeDistance(origin, centre), &best, &bestDistance, result);
            continue;
        }
        // A separate result seeded with the best distance: a model that is missed or farther away
        // cannot disturb what *result already holds.
        PickResult r;
        PickResultReset(&r);
        r.best = bestDistance;
        if (PickModel(e->instance, origin, direction, &r, nullptr) && r.best < bestDistance) {
            bestDistance = r.best;
            best = e;
            *result = r;
        }
    }
    PickCharacters(origin, direction, &best, &bestDistance, result);
    return best;
}

Entity *PickEntityUnderMouse(PickResult *result)
{
    gfxVector origin, direction;
    PickResultReset(result);
    if (!gfxPickRay(&origin, &direction))
        return nullptr;
    return PickEntityAlong(&origin, &direction, result);
}

// 18, 19 and 20 are building shapes set in BuildOffice, and 64 is the offsite building
// LoadOfficeModel places. A new building shape must be added here before its floor can be picked.
static bool IsFloorShape(int shape)
{
    return shape == 1 || shape == 17 || shape == 18 || shape == 19 || shape == 20 || shape == 64;
}

// The models share one result, so each later hit must be nearer than the last and the final entity
// kept is the nearest. The caller resets the result first.
Entity *PickFloorAlong(const gfxVector *origin, const gfxVector *direction, PickResult *result)
{
    // Rejects points higher than 0.1, so walls and other raised parts of a building model do not
    // count as floor.
    PickConstraints floor = {false, false, true, false, false, false, 0, 0.1f, 0};
    Entity *best = nullptr;
    for (Entity *e = EntityListFirst(); e; e = EntityListNext(e)) {
        if (!IsFloorShape(e->shape) || !e->instance || e->instance->hidden)
            continue;
        if (PickModel(e->instance, origin, direction, result, &floor))
            best = e;
    }
    if (best) {
        lastPickPoint[0] = result->hit[0];
        lastPickPoint[1] = result->hit[1];
        lastPickPoint[2] = result->hit[2];
    }
    return best;
}

// result may be null when the caller wants just the yes or no; the point still reaches
// lastPickPoint.
bool PickFloor(PickResult *result)
{
    gfxVector origin, direction;
    PickResult local;
    PickResult *r = result ? result : &local;
    PickResultReset(r);
    if (!gfxPickRay(&origin, &direction))
        return false;
    return PickFloorAlong(&origin, &direction, r) != nullptr;
}

void UpdateEntityHint(Entity *entity)
{
    if (!entity || !EntityHintText(entity)[0])
        return;
    // The limit itself still counts as valid: a hint of 5 seconds started at 100 stays through 105
    // and goes at 106. With hintSeconds at 0 or less it does not expire here.
    if (entity->hintSeconds > 0 && GetViewClock() - entity->hintStart > entity->hintSeconds) {
        if (entity->hint)
            uiDestroyToolTip(entity->hint);
        entity->hint = nullptr;
        EntitySetHintText(entity, "");
        entity->hintActive = 0;
        entity->hintSeconds = 0;
        entity->hintAnchor[0] = -1;
        return;
    }
    entity->hintActive = 1;
}

void ShowWorkspaceMarker(int zoneId)
{
    zoneMarker = zoneId;
    zoneMarkerCursor = 0;
}

void ClearZoneWorkspaceMarkers()
{
    zoneMarker = -2;
    zoneMarkerCursor = 0;
}

int ZoneWorkspaceMarker() { return zoneMarker; }

// An unknown user, or one without a furnished workspace, leaves the earlier marker in place.
void ShowUserWorkspaceMarker(int userId)
{
    User *user = LiveUser(userId);
    if (!user)
        return;
    int index;
    if (!FindWorkspaceOfUser(userId, &index))
        return;
    Workspace *w = WorkspaceAt(index);
    if (!w || !w->furnished)
        return;
    const Entity *c = user->character;
    float wx = CellToWorld(w->cellX), wz = CellToWorld(w->cellY);
    // Someone already within 2 units of the workspace on both axes needs no marker. For cell 45,
    // at world 136.44, a character at x 138 counts as there. A user without a character still gets
    // the marker.
    if (c && fabsf(c->position[0] - wx) <= 2 && fabsf(c->position[2] - wz) <= 2) {
        userMarker = -2;
        return;
    }
    userMarker = index;
}

void ClearUserWorkspaceMarker() { userMarker = -2; }

// Clears the marker only if it points at this user's own workspace, so another user's marker
// stays.
void ClearUserWorkspaceMarkerFor(int userId)
{
    int index;
    if (userMarker >= 0 && FindWorkspaceOfUser(userId, &index) && index == userMarker)
        userMarker = -2;
}

int UserWorkspaceMarker() { return userMarker; }

// Leaves the view clock running; ViewClockSet is what changes that.
void ResetPickState()
{
    hoverWorkspace = -2;
    hoverComputer = -2;
    hoverComputerStart = 0;
    userMarker = -2;
    zoneMarker = -2;
    zoneMarkerCursor = 0;
    lastPickPoint[0] = lastPickPoint[1] = lastPickPoint[2] = 0;
}

void ClearHoverWorkspace() { hoverWorkspace = -2; }

// Forgets the computer without touching its highlighted flag, which has to be cleared first, as
// ExpireHoverHighlight does.
void ClearHoverComputer()
{
    hoverComputer = -2;
    hoverComputerStart = 0;
}

void HighlightHoveredComputer(Entity *computer)
{
    if (!computer)
        return;
    // A different computer restarts the wait, so the highlight needs a later call for the same
    // one: started at 50, it lights from 51 on.
    if (hoverComputer != computer->id) {
        hoverComputer = computer->id;
        hoverComputerStart = GetViewClock();
        return;
    }
    // the mouse rested on it: its status highlight
    if (GetViewClock() - hoverComputerStart >= 1)
        computer->highlighted = 1;
}

void ExpireHoverHighlight()
{
    // Counted from the start of the hover, not from the last call: started at 50, it ends at 54.
    // If the mouse is still there, the next HighlightHoveredComputer call begins a new wait.
    if (hoverComputer < 0 || GetViewClock() - hoverComputerStart <= 3)
        return;
    // Looked up by id because the entity may have gone since the hover began.
    Entity *e = FindEntity(hoverComputer);
    if (e)
        e->highlighted = 0;
    ClearHoverComputer();
}

int HoveredWorkspace() { return hoverWorkspace; }
