// The entity list: entities by id in an ordered map of stable records, so
// pointers the model keeps stay good until the entity is removed.
#include "office/entity_list.h"

#include <cmath>
#include <cstring>
#include <map>

#include "base/check.h"
#include "base/lazy_text.h"
#include "engine/gfx.h"
#include "engine/gfx_math.h"
#include "engine/gfx_model.h"
#include "model/computer.h"
#include "model/device.h"
#include "model/user.h"
#include "office/building_doors.h"
#include "office/characters.h"
#include "office/entity.h"
#include "office/object_shape.h"
#include "office/office_footprint.h"
#include "office/office_layout.h"
#include "office/shape_table.h"
#include "base/fatal.h"

namespace {

// Never destroyed, so nothing depends on the order of static destruction and
// the records stay the list's until ResetEntityList frees them.
std::map<int, Entity *> &entities = *new std::map<int, Entity *>;

// The loop walks the siblings and recursion handles the children, so the call depth follows the
// depth of the model tree, not its width. Null is an empty list.
void FreeDoorNodes(DoorNode *n)
{
    while (n) {
        DoorNode *next = n->sibling;
        FreeDoorNodes(n->child);
        delete n;
        n = next;
    }
}

// Frees the record and what hangs on it, but leaves the map alone: callers erase or clear the
// entry themselves.
void FreeEntity(Entity *e)
{
    // The hint text goes first because characters can have one too, and their branch returns
    // early.
    EntityFreeHintText(e);
    if (e->isCharacter) {
        FreeCharacterRecord(e);
        return;
    }
    if (e->instance)
        HML_FreeInstance(e->instance);
    FreeDoorNodes(e->doorNodes);
    // The state pointer is untyped, so the shape row decides which type to delete. Another row
    // that allocates state needs its own branch here.
    if (e->shape >= 18 && e->shape <= 20)
        delete (BuildingDoorState *)e->state;
    else if (e->shape == 35 || e->shape == 36)
        delete (int32_t *)e->state;
    delete e;
}

// One record per node of the model tree, in the tree's shape.
DoorNode *CopyNodeNames(const HMLNode *node)
{
    // link points at the pointer the next copy must fill, first the head and then the last
    // sibling, which keeps the order without a special case for the first node.
    DoorNode *first = nullptr, **link = &first;
    for (const HMLNode *n = node; n; n = n->sibling) {
        DoorNode *d = new DoorNode();
        snprintf(d->name, sizeof d->name, "%s", n->name);
        d->child = CopyNodeNames(n->child);
        *link = d;
        link = &d->sibling;
    }
    return first;
}

// Without a model, nodes or a graphics device the instance stays null, so the other functions test
// it before use.
void MakeInstance(Entity *e)
{
    ShapeRecord *s = e->shapeRecord;
    if (!s || s->nodes.empty() || !gfxDevice)
        return;
    gfxMatrix m;
    matFromPositionAngles(&m, e->position[0], e->position[1], e->position[2], e->rotation[0], e->rotation[1],
                          e->rotation[2]);
    e->instance = HML_CreateInstance(&m, s->nodes[0]);
    if (e->instance) {
        e->instance->maxRenderPass = HML_GetMaxRenderPass(e->instance->tree);
        // Carries the entity's own flag over, so something hidden while it had no instance stays
        // hidden when one is made.
        e->instance->hidden = e->hidden;
    }
}

}  // namespace

const char *EntityHintText(const Entity *entity)
{
    return LazyTextGet(entity->hintBuffer);
}

void EntitySetHintText(Entity *entity, const char *text)
{
    LazyTextSet(&entity->hintBuffer, ENTITY_HINT_TEXT_SIZE, text);
}

void EntityFreeHintText(Entity *entity)
{
    LazyTextFree(&entity->hintBuffer);
}

bool ResetEntityList()
{
    // The map holds plain pointers, so clearing it alone would leak the records. Entity pointers
    // kept elsewhere are dead after this.
    for (auto &p : entities)
        FreeEntity(p.second);
    entities.clear();
    ResetCharacterCounters();
    ResetBuildingDoors();
    return true;
}

bool InitEntityList(int keep)
{
    if (keep)
        return true;
    // with a device every model loads now: a bad one ends the program at
    // start-up, never in the middle of a game
    LoadAllObjectShapes();
    return ResetEntityList();
}

int NewEntityId()
{
    int n = (int)entities.size();
    while (entities.count(n))
        n--;
    return n;
}

Entity *AddEntity(const Entity &entity)
{
    // The copy is shallow: the pointers in the source now belong to the stored record, and
    // FreeEntity will free them.
    Entity *e = new Entity(entity);
    e->id = NewEntityId();
    entities[e->id] = e;
    return e;
}

// The record must come from the heap and, for a character, have isCharacter set, because
// FreeEntity chooses how to free it by that flag.
Entity *AddEntityRecord(Entity *record)
{
    record->id = NewEntityId();
    entities[record->id] = record;
    return record;
}

Entity *CreateEntity(int shape, float x, float y, float z, float a, float b, float c)
{
    ShapeRecord *record = GetObjectShape(shape);
    if (!record)
        FatalError("0", "EntityManager", 191);
    Entity e;
    memset(&e, 0, sizeof e);
    e.shape = shape;
    e.shapeRecord = record;
    e.position[0] = x, e.position[1] = y, e.position[2] = z;
    e.rotation[0] = a, e.rotation[1] = b, e.rotation[2] = c;
    // Zero does not mean "none" in these fields, so they are set by hand after the memset.
    e.modelId = -2;
    e.questionTrigger = -2;
    e.hintAnchor[0] = -1;
    e.radius = record->boundingRadius;
    ShapeEntityKind(shape, &e.type, &e.subtype);
    Entity *stored = AddEntity(e);
    // The instance, door nodes and door state are made on the stored record, not on the local one,
    // since that is the address the list keeps.
    MakeInstance(stored);
    if (record->isBuilding == 1) {
        stored->isBuilding = 1;
        if (stored->instance)
            stored->doorNodes = CopyNodeNames(stored->instance->tree);
    }
    SetUpDoorState(stored);
    return stored;
}

Entity *FindEntity(int id)
{
    auto it = entities.find(id);
    return it == entities.end() ? nullptr : it->second;
}

// Works out the world position from the cell, creates the entity there, then marks the cells it
// takes on the office grid. Shape 0 is an empty place and gives null, while an unknown row ends
// the program.
Entity *PlaceShapeEntity(int shape, int cellX, int cellY, const float *orientation, float height,
                         float offsetX, float offsetY)
{
    if (shape == 0)
        return nullptr;
    const ShapeDef *row = ShapeTableRow(shape);
    if (!row)
        FatalError("0", "EntityManager", 191);
    float angles[3] = {0, 0, 0};
    if (orientation)
        memcpy(angles, orientation, sizeof angles);
    // the stored facing is brought into 0..2pi, so every later facing test holds
    angles[0] = NormalizeAngle(angles[0]);
    int q, o;
    FacingQuadrant(angles[0], &q, &o);
    float wx = CellToWorld(cellX), wz = CellToWorld(cellY);
    bool northSouth = q == 0 || q == 2;
    // An even side has no middle cell, so the centre moves by 1.5 units. Quadrants 1 and 3 swap
    // width and depth: a footprint 2 wide and 3 deep moves along x in quadrant 0 and along z in
    // quadrant 1.
    if ((northSouth ? row->footprintW : row->footprintH) % 2 == 0)
        wx -= 1.5f;
    if ((northSouth ? row->footprintH : row->footprintW) % 2 == 0)
        wz -= 1.5f;
    int markY = cellY;
    if (shape == 35 || shape == 36) {
        // a door stands ajar by up to 30 degrees, the angle taken from its
        // cell so that building the office leaves the game's random
        // numbers to the game
        float turn = 3.1415927f / 6 * (float)((cellX * 7 + cellY * 13) % 8) / 7.0f;
        // Cell (2, 1) gives 27 % 8 = 3, so 3/7 of 30 degrees, about 12.9. A door facing 0 there is
        // marked at row 0 instead of 1, while in cell (0, 0) the turn is 0 and the row stays.
        angles[0] = NormalizeAngle(angles[0] + turn);
        if (angles[0] > 0 && angles[0] < 3.1415927f / 2)
            markY = cellY - 1;
    } else if (shape == 3) {
        if (q == 1)
            wx += 0.35f;
        else if (q == 0)
            wx -= 0.35f;
        else if (q == 3)
            wz -= 0.3f;
        else
            wz += 0.3f;
    } else if (shape >= 67 && shape <= 72) {
        // These rows take their offsets in tenths of a unit, so 5 moves the object by 0.5. For
        // other rows the offsets are ignored.
        wx += offsetX * 0.1f;
        wz += offsetY * 0.1f;
    }
    Entity *e = CreateEntity(shape, wx, height, wz, angles[0], angles[1], angles[2]);
    // Marking comes last because MarkFootprint works from the finished entity. Row 66 leaves the
    // grid untouched.
    switch (shape) {
    case 6: MarkWorkdesk(cellX, cellY, angles[0]); break;
    case 24: MarkCubeWalls(cellX, cellY, angles[0]); break;
    case 35:
    case 36: OfficeGridSetObject(cellX, markY, shape); break;
    case 41: {
        static const int32_t none[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
        if (e->instance)
            FindComputerNodes(e->instance->tree, none);
        MarkFootprint(e);
        break;
    }
    case 66: break;
    default: MarkFootprint(e); break;
    }
    return e;
}

void RemoveEntity(int id)
{
    auto it = entities.find(id);
    if (it == entities.end())
        FatalError("0", "EntityManager", 763);
    Entity *e = it->second;
    entities.erase(it);
    // The doors must forget the record while it still exists, so this comes before the free.
    ForgetBuildingDoors(e);
    FreeEntity(e);
}

// Ids of computers, users and devices can coincide, so the type must match as well. The walk is in
// id order, so the lowest entity id wins.
Entity *FindEntityOfType(int modelId, int type)
{
    for (auto &p : entities)
        if (p.second->modelId == modelId && p.second->type == type)
            return p.second;
    return nullptr;
}

void HideEntity(Entity *entity)
{
    if (!entity)
        return;
    // The entity's flag outlives the instance, and the instance has its own copy. Both must change
    // together.
    entity->hidden = 1;
    if (entity->instance)
        entity->instance->hidden = 1;
}

void ShowEntity(Entity *entity)
{
    if (!entity)
        return;
    entity->hidden = 0;
    if (entity->instance)
        entity->instance->hidden = 0;
}

bool EntityIsHidden(const Entity *entity) { return entity && entity->hidden; }

void *EntityModelObject(const Entity *entity, int type)
{
    if (!entity)
        FatalError("entity != NULL", "EntityManager", 737);
    if (entity->type != type)
        FatalError("entity->type == entityType", "EntityManager", 739);
    switch (type) {
    case 1:
    case 9: return ComputerGetById(entity->modelId);
    case 2: return UserGetById(entity->modelId);
    case 7:
    case 8: return DeviceGetById(entity->modelId);
    default: FatalError("0", "EntityManager", 752);
    }
}

int EntityListCount() { return (int)entities.size(); }

Entity *EntityListFirst() { return entities.empty() ? nullptr : entities.begin()->second; }

Entity *EntityListNext(const Entity *entity)
{
    // Searches by id instead of keeping an iterator, so the list may change between steps. The
    // entity passed in must still exist, so fetch the next one before removing it.
    auto it = entities.upper_bound(entity->id);
    return it == entities.end() ? nullptr : it->second;
}

// Call this after moving or turning an entity, since its instance keeps a separate matrix.
void UpdateEntityInstance(Entity *entity)
{
    if (!entity || !entity->instance)
        return;
    matFromPositionAngles(&entity->instance->world, entity->position[0], entity->position[1], entity->position[2],
                          entity->rotation[0], entity->rotation[1], entity->rotation[2]);
}

bool ReleaseEntityDeviceObjects()
{
    for (auto &p : entities) {
        Entity *e = p.second;
        if (!e->instance)
            continue;
        // The tree is reached through the instance, so its handles are dropped before the instance
        // is freed. After a failure the entities already handled have no instance, and a repeated
        // call skips them.
        if (!HML_DropModelHandles(e->instance->tree))
            return false;
        HML_FreeInstance(e->instance);
        e->instance = nullptr;
    }
    return true;
}

bool RestoreEntityDeviceObjects()
{
    // MakeInstance overwrites the pointer, so remaining instances are released first.
    if (!ReleaseEntityDeviceObjects())
        return false;
    for (auto &p : entities) {
        Entity *e = p.second;
        // The model is looked up again by name, and the old record is kept when the name is not
        // found.
        if (e->shapeRecord)
            e->shapeRecord = FindShape(e->shapeRecord->name) ? FindShape(e->shapeRecord->name) : e->shapeRecord;
        MakeInstance(e);
    }
    return true;
}

// An update must not remove its own entity, because that would invalidate the iterator this loop
// stands on.
void RunEntityUpdates()
{
    for (auto &p : entities)
        if (p.second->update)
            p.second->update(p.second);
}
