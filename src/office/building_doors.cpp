// Doors of the office.  Building panels are nodes of the building model:
// once an animation tick the characters standing in a panel's window of
// cells ask it open, every other panel of the office is asked shut, and
// the building's animator slides the panel nodes.  Chairs are separate
// entities registered as automatic doors at the desks: one slides aside
// for the character that walks onto it and back when it sits down.
#include "office/building_doors.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/gfx_math.h"
#include "engine/gfx_model.h"
#include "model/enterprise.h"
#include "model/user.h"
#include "office/characters.h"
#include "office/clips.h"
#include "office/entity.h"
#include "office/entity_list.h"
#include "office/office.h"
#include "office/office_frame.h"
#include "office/office_layout.h"

// Drives two unrelated kinds of door. For building panels, UpdateBuildingDoors turns character
// cells into open and close requests, which only change flags in the building's BuildingDoorState;
// the Animate functions, installed as the entity's update by SetUpDoorState, later read those
// flags and move the model nodes. For chairs, RegisterDoor records the entity, UpdateDoorForUser
// starts or ends a slide according to the user's animation mode, and SlideAutomaticDoors moves the
// position and rebuilds the matrix. Chairs are kept by id and looked up on each use, so an entity
// that is gone is skipped.
static Entity *smallOfficeBuilding = nullptr;
// The automatic doors' entity ids, in registration order.  Kept apart
// from the model's id pools, which a new game frees and makes afresh.
static std::vector<int32_t> doorSet;

void SetUpDoorState(Entity *e)
{
    static const float office5[9] = {0.1f, -0.1f, 0.1f, -0.1f, -0.1f, -0.1f, -0.1f, 0.1f, 0.1f};
    static const float office6[10] = {0.4f, -0.4f, -0.4f, -0.4f, 0.4f, 0.4f, 0.4f, -0.4f, -0.4f, 0.4f};
    if (e->shape >= 18 && e->shape <= 20) {
        BuildingDoorState *d = new BuildingDoorState();
        memset(d, 0, sizeof *d);
        // Panels the shape does not use stay marked open and at rest; the loops below mark the
        // used ones shut. At rest, step already holds the direction of the next move.
        memset(d->open, 1, sizeof d->open);
        memset(d->atRest, 1, sizeof d->atRest);
        if (e->shape == 19) {
            for (int i = 0; i < 9; i++)
                d->open[i] = 0, d->step[i] = office5[i];
            e->update = AnimateOffice5Doors;
        } else if (e->shape == 20) {
            for (int i = 0; i < 10; i++)
                d->open[i] = 0, d->step[i] = office6[i];
            e->update = AnimateOffice6Doors;
        } else {
            for (int i = 0; i < 3; i++)
                d->open[i] = 0, d->step[i] = 0.4f;
            e->update = AnimateSmallOfficeDoors;
            // UpdateBuildingDoors finds the larger offices by entity id but the small one through
            // this pointer, so ForgetBuildingDoors has to clear it when the entity goes.
            smallOfficeBuilding = e;
        }
        e->state = d;
    } else if (e->shape == 35 || e->shape == 36) {
        // This state is a single integer and not a BuildingDoorState, so such entities must not be
        // passed to the panel requests, which cast without checking the shape.
        e->state = new int32_t(0);
        e->update = ResetDoorNodes;
    }
}

// The entity list is emptied: its ids are given out again, so the chairs'
// ids go too.
void ResetBuildingDoors()
{
    smallOfficeBuilding = nullptr;
    doorSet.clear();
}

// Reads the entity's id, so it has to be called while the entity still exists. One erase is
// enough, because RegisterDoor keeps ids unique.
void ForgetBuildingDoors(const Entity *entity)
{
    if (entity == smallOfficeBuilding)
        smallOfficeBuilding = nullptr;
    if (entity)
        for (size_t i = 0; i < doorSet.size(); i++)
            if (doorSet[i] == entity->id) {
                doorSet.erase(doorSet.begin() + (long)i);
                break;
            }
}

Entity *CurrentSmallOfficeBuilding() { return smallOfficeBuilding; }

// --- building panels

namespace {

// A panel node: its name, panel index, axis (0 x, 1 y, 2 z), and its ends:
// open when the offset has passed openEnd on the side of openSign.
struct PanelNode {
    const char *name;
    int panel;
    int axis;
    float openEnd;
    int openSign;   // +1: open above openEnd, closed below 0; -1 the other way
};

// The panel column, not the row order, is the index into the state arrays. AnimateOffice5Doors
// passes the row count by hand, so a new row needs that number changed too.
const PanelNode OFFICE5_PANELS[] = {
    {"slidingdoor1", 0, 2, 5, 1}, {"slidingdoor3", 2, 2, 5, 1},   {"slidingdoor2", 1, 2, -5, -1},
    {"slidingdoor4", 3, 2, -5, -1}, {"door4", 8, 2, -5, -1},      {"door5", 4, 0, -5, -1},
    {"door1", 5, 0, -5, -1},        {"door2", 6, 0, -5, -1},      {"door3", 7, 0, -5, -1},
};
const PanelNode OFFICE6_PANELS[] = {
    {"blastdoor", 0, 1, -17.5f, -1},    {"slidingdoor1", 1, 1, -17.5f, -1}, {"slidingdoor2", 2, 1, -17.5f, -1},
    {"slidingdoor3", 3, 1, -17.5f, -1}, {"slidingdoor4", 4, 1, -17.5f, -1}, {"slidingdoor5", 5, 1, -17.5f, -1},
    {"slidingdoor6", 6, 1, -17.5f, -1}, {"slidingdoor7", 7, 1, -17.5f, -1}, {"slidingdoor8", 8, 1, -17.5f, -1},
    {"slidingdoor9", 9, 1, -17.5f, -1},
};
const PanelNode SMALL_PANELS[] = {
    {"slidingdoor_1", 0, 2, -9, -1}, {"slidingdoor_2", 1, 0, -9, -1}, {"slidingdoor_3", 2, 0, -9, -1}};

struct PanelSet {
    const PanelNode *nodes;
    int count;
};

// One step of the panel a node belongs to.
void StepPanel(BuildingDoorState *d, const PanelNode &p, HMLNode *node)
{
    int i = p.panel;
    if (d->atRest[i])
        return;
    // The offset advances here and again after the end test, while the node moves once, so openEnd
    // is about twice the real travel. With step -0.4 and openEnd -9 the node makes 11 moves, 4.4
    // units in all, before -8.8 - 0.4 = -9.2 passes the end.
    d->offset[i] += d->step[i];
    float o = d->offset[i];
    bool pastOpen = p.openSign > 0 ? o > p.openEnd : o < p.openEnd;
    bool pastClosed = p.openSign > 0 ? o < 0 : o > 0;
    if (pastOpen || pastClosed) {
        // Turning the step and adding it once takes back the overrun, so the way back has as many
        // moves as the way out. A first step pointing the closed way, such as 0.4 on a panel that
        // opens below -9, also ends here: it stays shut with its step turned, and the next request
        // opens it.
        d->step[i] = -d->step[i];
        d->offset[i] += d->step[i];
        d->atRest[i] = 1;
        d->open[i] = pastOpen ? 1 : 0;
        return;
    }
    gfxVector move = {0, 0, 0};
    (p.axis == 0 ? move.x : p.axis == 1 ? move.y : move.z) = d->step[i];
    d->offset[i] += d->step[i];
    HML_MoveNode(node, &move, nullptr);
}

// The model's nodes and the copied names walk in step, children first;
// a node is a panel when its copied name is one of the set's.
void WalkPanels(BuildingDoorState *d, const PanelSet &set, HMLNode *node, const DoorNode *names)
{
    // Both trees must have the same shape, as a name is matched to a node only by its place. A
    // panel's name should occur once in a model, since a second node would advance the same offset
    // again.
    for (; node && names; node = node->sibling, names = names->sibling) {
        WalkPanels(d, set, node->child, names->child);
        for (int k = 0; k < set.count; k++)
            if (strcmp(names->name, set.nodes[k].name) == 0) {
                StepPanel(d, set.nodes[k], node);
                break;
            }
    }
}

void AnimatePanels(Entity *e, const PanelSet &set)
{
    // On frames without an animation tick nothing moves. A building without state or a model
    // instance is left alone.
    if (!animTick || !e || !e->state || !e->instance)
        return;
    WalkPanels((BuildingDoorState *)e->state, set, e->instance->tree, e->doorNodes);
}

}  // namespace

void AnimateOffice5Doors(Entity *e) { AnimatePanels(e, {OFFICE5_PANELS, 9}); }
void AnimateOffice6Doors(Entity *e) { AnimatePanels(e, {OFFICE6_PANELS, 10}); }
void AnimateSmallOfficeDoors(Entity *e) { AnimatePanels(e, {SMALL_PANELS, 3}); }

// The door models' nodes carry no animation offsets of their own: their
// local matrices are the model's, so there is nothing to take back.
void ResetDoorNodes(Entity *) {}

void RequestPanelOpen(Entity *building, int panel)
{
    if (!building || !building->state || panel < 0 || panel >= BUILDING_DOOR_PANELS)
        return;
    // The open flag tells the last end reached, and atRest tells whether the panel stands there:
    // shut and not at rest means opening, open and not at rest means closing. Requests that
    // already hold change nothing, so callers may repeat them on each tick.
    BuildingDoorState *d = (BuildingDoorState *)building->state;
    if (!d->open[panel] && d->atRest[panel]) {          // shut: opens
        d->atRest[panel] = 0;
    } else if (d->open[panel] && !d->atRest[panel]) {   // closing: turns round
        d->step[panel] = -d->step[panel];
        // Marked shut although it stands part way, because that is what the flags call an opening
        // panel; StepPanel sets open when the end is passed.
        d->open[panel] = 0;
    }
}

void RequestPanelClose(Entity *building, int panel)
{
    if (!building || !building->state || panel < 0 || panel >= BUILDING_DOOR_PANELS)
        return;
    BuildingDoorState *d = (BuildingDoorState *)building->state;
    if (!d->open[panel] && !d->atRest[panel]) {         // opening: turns round
        d->step[panel] = -d->step[panel];
        d->open[panel] = 1;
    } else if (d->open[panel] && d->atRest[panel]) {    // open: closes
        d->atRest[panel] = 0;
    }
}

namespace {

// A range of cells with both ends included, in the building's own cell coordinates, and the one or
// two panels it opens.
struct DoorWindow {
    int panels[2];   // -1: one panel only
    int x0, x1, y0, y1;
};

const DoorWindow MS3A_WINDOWS[] = {
    {{0, 1}, 43, 46, 48, 51}, {{2, 3}, 43, 46, 30, 33}, {{5, -1}, 36, 38, 35, 37}, {{4, -1}, 36, 38, 44, 46},
    {{6, -1}, 39, 41, 38, 40}, {{7, -1}, 48, 51, 35, 37}, {{8, -1}, 51, 53, 39, 42},
};
const DoorWindow MS3B_WINDOWS[] = {
    {{1, 2}, 33, 36, 39, 42}, {{3, 4}, 48, 51, 39, 42}, {{9, -1}, 48, 51, 52, 54}, {{8, -1}, 36, 38, 42, 45},
    {{7, -1}, 36, 38, 36, 38}, {{5, 6}, 44, 45, 36, 39}, {{0, -1}, 42, 47, 24, 27},
};
const DoorWindow SMALL_WINDOWS[] = {
    {{0, -1}, 44, 47, 41, 44}, {{1, -1}, 37, 40, 37, 40}, {{2, -1}, 49, 52, 37, 40}};

void OpenWindowsAt(Entity *building, const DoorWindow *windows, int count, int x, int y, bool held[])
{
    // Goes on after a hit, so a cell inside several windows opens the panels of each.
    for (int w = 0; w < count; w++) {
        const DoorWindow &d = windows[w];
        if (x < d.x0 || x > d.x1 || y < d.y0 || y > d.y1)
            continue;
        for (int p : d.panels)
            if (p >= 0) {
                RequestPanelOpen(building, p);
                held[p] = true;
            }
    }
}

// A character in the world that holds a door open: not idle, not waiting.
Character *DoorHolder(int userId)
{
    // The user is read without a null check, so the id has to be a valid index; the caller's loop
    // stays below totalUsers.
    User *u = UserGetById(userId);
    if (!u->exists || !u->character)
        return nullptr;
    int mode = u->character->anim.mode;
    return mode == ANIM_MODE_IDLE || mode == ANIM_MODE_WAITING ? nullptr : u->character;
}

}  // namespace

void UpdateBuildingDoors()
{
    if (!animTick)
        return;
    int site = CameraState.currentSite;
    int main = OfficeType.mainOffice;
    bool ms3 = (main == MAIN_OFFICE_MS3A || main == MAIN_OFFICE_MS3B) && site == 0;
    int originX = 0, originY = 0;
    if (!ms3) {
        // An offsite small office uses the same window table as the main one, moved by this
        // origin: world cell (98, 20) becomes (44, 41), a corner of the first window.
        if (site > 0 && site <= MAX_OFFSITE_OFFICES && OfficeType.offsiteKind[site - 1] == OFFSITE_SMALL)
            originX = 54, originY = -21;
        else if (!(site == 0 && (main == MAIN_OFFICE_SMALL || main == MAIN_OFFICE_SMALLB)))
            return;
    }
    // Collected over all characters before anything is closed, so that one of them in a window is
    // enough to keep its panels from being asked shut.
    bool held[BUILDING_DOOR_PANELS] = {};
    Entity *building = nullptr;
    const DoorWindow *windows;
    int windowCount, panels;
    if (ms3) {
        building = FindEntity(OfficeType.buildingEntity);
        bool a = main == MAIN_OFFICE_MS3A;
        windows = a ? MS3A_WINDOWS : MS3B_WINDOWS;
        windowCount = 7;
        panels = a ? 9 : 10;
    } else {
        building = smallOfficeBuilding;
        windows = SMALL_WINDOWS;
        windowCount = 3;
        panels = 3;
    }
    if (!building || !building->state)
        return;
    for (int id = 0; Enterprise.users && id < Enterprise.totalUsers; id++) {
        Character *c = DoorHolder(id);
        if (!c)
            continue;
        // In a small office only workers assigned to the current site count; in the larger offices
        // any user's character can hold a door.
        if (!ms3 && (!UserIsWorker(UserGetById(id)) || UserGetById(id)->officeIndex != site))
            continue;
        int x = WorldToCell(c->position[0]) - originX, y = WorldToCell(c->position[2]) - originY;
        OpenWindowsAt(building, windows, windowCount, x, y, held);
    }
    // Runs only over the panels this building has, as the unused ones are marked open and would be
    // set moving.
    for (int p = 0; p < panels; p++)
        if (!held[p])
            RequestPanelClose(building, p);
}

// --- chairs

void CreateDoorSet() { doorSet.clear(); }

static const float PI_F = 3.14159265f;

// The facing's quarter within 5 degrees: 0 for 3pi/2, 1 pi/2, 2 zero,
// 3 pi; -1 for any other facing.
static int DoorFacing(const Entity *door)
{
    float f = NormalizeAngle(door->rotation[0]);
    const float tolerance = 5.0f * PI_F / 180.0f;
    const float facings[4] = {3 * PI_F / 2, PI_F / 2, 0, PI_F};
    for (int k = 0; k < 4; k++) {
        // The second test catches angles just below a full turn: 359 degrees is 6.27 away from 0
        // but only 0.017 from it after taking off 2 pi, within the tolerance of 0.087.
        float d = fabsf(f - facings[k]);
        if (d < tolerance || fabsf(d - 2 * PI_F) < tolerance)
            return k;
    }
    return -1;
}

void RegisterDoor(Entity *door)
{
    if (!door)
        return;
    bool known = false;
    for (int32_t id : doorSet)
        known = known || id == door->id;
    if (!known)
        doorSet.push_back(door->id);
    // Done for a known door as well, so registering again takes the present position as the new
    // rest place.
    memcpy(door->closedPosition, door->position, sizeof door->closedPosition);
    int x = WorldToCell(door->position[0]), y = WorldToCell(door->position[2]);
    // Indexed by DoorFacing and in step with vx and vz in StartDoorOpening: the marked cell is the
    // neighbour on the side the chair slides towards. Other facings mark none.
    static const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, -1, 1};
    int k = DoorFacing(door);
    if (k >= 0)
        OfficeGridSetObject(x + dx[k], y + dy[k], 1);
}

Entity *DoorAt(int cellX, int cellY)
{
    // Compares the rest place and not the present one, so a chair that has slid aside is still
    // found at its own cell.
    for (int32_t id : doorSet) {
        Entity *e = FindEntity(id);
        if (e && WorldToCell(e->closedPosition[0]) == cellX && WorldToCell(e->closedPosition[2]) == cellY)
            return e;
    }
    return nullptr;
}

Entity *DoorOfUser(int userId)
{
    for (int32_t id : doorSet) {
        Entity *e = FindEntity(id);
        if (e && e->modelId == userId)
            return e;
    }
    return nullptr;
}

void StartDoorOpening(Entity *door, int userId)
{
    if (!door)
        return;
    // a door at rest starts from where it stands; one on its way keeps its
    // rest place
    if (!door->moving)
        memcpy(door->closedPosition, door->position, sizeof door->closedPosition);
    door->closing = 0;
    door->moving = 1;
    // Not a speed but the whole displacement: the slide ends at closedPosition plus this. A door
    // at another facing keeps the velocity it had.
    static const float vx[4] = {1.5f, -1.5f, 0, 0}, vz[4] = {0, 0, -1.5f, 1.5f};
    int k = DoorFacing(door);
    if (k >= 0) {
        door->velocity[0] = vx[k];
        door->velocity[2] = vz[k];
    }
    door->modelId = userId;
}

void CloseDoor(Entity *door)
{
    if (!door)
        return;
    door->closing = 1;
    door->moving = 1;
    // User ids start at 0, so -2 matches nobody: DoorOfUser stops finding the door, and the same
    // user can open it again later.
    door->modelId = -2;
}

static bool ChairCell(int x, int y) { return OfficeGridObject(x, y) == 26; }

void UpdateDoorForUser(int userId)
{
    if (!Enterprise.users || userId < 0 || userId >= Enterprise.totalUsers)
        return;
    User *u = UserGetById(userId);
    Character *c = u->character;
    if (!u->exists || !c)
        return;
    int mode = c->anim.mode;
    int x = WorldToCell(c->position[0]), y = WorldToCell(c->position[2]);
    if (u->AIHI_MODE == 2 && (mode == ANIM_MODE_END_WALK || mode == ANIM_MODE_WALKING_1 ||
                              mode == ANIM_MODE_WALKING_2 || mode == ANIM_MODE_END_WALK_2)) {
        if (!ChairCell(x, y)) {
            // When the character is not yet on a chair cell, the cell five velocity steps ahead is
            // tried, so the chair starts to move before the character arrives.
            x = WorldToCell(c->position[0] + 5 * c->velocity[0]);
            y = WorldToCell(c->position[2] + 5 * c->velocity[2]);
        }
        Entity *door = ChairCell(x, y) ? DoorAt(x, y) : nullptr;
        // modelId remembers whom the door was opened for, so repeated calls for the same user do
        // not restart the slide.
        if (door && door->modelId != userId) {
            door->delay = 0;
            StartDoorOpening(door, userId);
        }
    } else if (mode == ANIM_MODE_SITTING || mode == ANIM_MODE_WALKING_1) {
        // ANIM_MODE_WALKING_1 arrives here only when AIHI_MODE is not 2, as the first branch takes
        // it otherwise.
        if (Entity *door = DoorOfUser(userId))
            CloseDoor(door);
    } else if (mode == ANIM_MODE_STANDING_UP && ChairCell(x, y)) {
        Entity *door = DoorAt(x, y);
        if (door && door->modelId != userId) {
            // The slide counts this down by one a call, so the chair stands still for 100 calls
            // before it moves.
            door->delay = 100;
            StartDoorOpening(door, userId);
        }
    }
}

static void PlaceDoor(Entity *door)
{
    if (!door->instance)
        return;
    matFromPositionAngles(&door->instance->world, door->position[0], door->position[1], door->position[2],
                          door->rotation[0], door->rotation[1], door->rotation[2]);
}

void SlideAutomaticDoor(Entity *door)
{
    if (!door)
        return;
    const float rate = 0.02f;
    // The first non-zero component picks the axis, x before z; with neither, the position does not
    // change.
    int axis = door->velocity[0] != 0 ? 0 : door->velocity[2] != 0 ? 2 : -1;
    if (!door->closing && door->moving) {
        if (door->delay > 0) {
            door->delay--;
        } else if (axis >= 0) {
            float end = door->closedPosition[axis] + door->velocity[axis];
            float dir = door->velocity[axis] > 0 ? 1.0f : -1.0f;
            door->position[axis] += dir * rate;
            // Accepts the end within half a step and sets it exactly, since sums of 0.02 need not
            // hit it. A slide of 1.5 takes about 75 calls.
            if ((end - door->position[axis]) * dir < rate * 0.5f) {
                door->position[axis] = end;
                door->moving = 0;
            }
        }
    } else if (axis >= 0) {
        float rest = door->closedPosition[axis];
        float d = rest - door->position[axis];
        // The last step is shortened to the distance left, so the chair does not overshoot: from
        // 10.015 with rest at 10 it goes straight to 10.
        door->position[axis] += fabsf(d) < rate ? d : d > 0 ? rate : -rate;
        if (fabsf(rest - door->position[axis]) < rate * 0.5f) {
            door->position[axis] = rest;
            door->moving = 0;
            door->closing = 0;
        }
    }
    PlaceDoor(door);
}

void SlideAutomaticDoors()
{
    for (int32_t id : doorSet) {
        Entity *e = FindEntity(id);
        if (!e)
            continue;
        // Exact comparison works because a finished return copies the rest place into the
        // position. Height is left out, as the slide changes only x or z.
        bool away = e->position[0] != e->closedPosition[0] || e->position[2] != e->closedPosition[2];
        if (e->moving || away)
            SlideAutomaticDoor(e);
    }
}
