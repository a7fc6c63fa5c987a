// Least body until the entity list lands: entities are plain records with
// their shape row and hidden mark; freed records are reused.
#include "office/entity_list.h"

#include <cstring>
#include <deque>
#include <vector>

#include "base/check.h"
#include "office/entity.h"
#include "office/shape_table.h"

namespace {

struct EntitySlot {
    bool used;
    bool hidden;
    int shape;
    Entity entity;
};

std::deque<EntitySlot> slots;   // stable addresses
std::vector<size_t> freeSlots;  // indexes of the unused slots, reused last-freed first
int nextEntityId = 1;

EntitySlot *SlotOf(const Entity *entity)
{
    for (EntitySlot &slot : slots)
        if (slot.used && &slot.entity == entity)
            return &slot;
    return nullptr;
}

}  // namespace

Entity *PlaceShapeEntity(int shape, int cellX, int cellY, const float *orientation, float height,
                         float offsetX, float offsetY)
{
    if (shape == 0)
        return nullptr;
    if (freeSlots.empty()) {
        slots.emplace_back();
        freeSlots.push_back(slots.size() - 1);
    }
    EntitySlot &slot = slots[freeSlots.back()];
    freeSlots.pop_back();
    memset(&slot, 0, sizeof slot);
    slot.used = true;
    slot.shape = shape;
    Entity *e = &slot.entity;
    e->id = nextEntityId++;
    e->modelId = -2;
    e->position[0] = (float)cellX * 3.0f + offsetX;
    e->position[1] = height;
    e->position[2] = (float)cellY * 3.0f + offsetY;
    for (int i = 0; i < 3; i++)
        e->rotation[i] = orientation ? orientation[i] : 0.0f;
    e->hintAnchor[0] = -1;
    e->questionTrigger = -2;
    // The entity's type and subtype by the shape table's one rule.
    ShapeEntityKind(shape, &e->type, &e->subtype);
    return e;
}

void RemoveEntity(int id)
{
    for (size_t i = 0; i < slots.size(); i++) {
        if (slots[i].used && slots[i].entity.id == id) {
            slots[i].used = false;
            freeSlots.push_back(i);
            return;
        }
    }
    FatalError("0", "EntityManager", __LINE__);
}

Entity *FindEntityOfType(int modelId, int type)
{
    for (EntitySlot &slot : slots)
        if (slot.used && slot.entity.modelId == modelId && slot.entity.type == type)
            return &slot.entity;
    return nullptr;
}

void HideEntity(Entity *entity)
{
    if (EntitySlot *slot = SlotOf(entity))
        slot->hidden = true;
}

void ShowEntity(Entity *entity)
{
    if (EntitySlot *slot = SlotOf(entity))
        slot->hidden = false;
}

bool EntityIsHidden(const Entity *entity)
{
    EntitySlot *slot = SlotOf(entity);
    return slot && slot->hidden;
}

int EntityListCount()
{
    int n = 0;
    for (const EntitySlot &slot : slots)
        n += slot.used ? 1 : 0;
    return n;
}
