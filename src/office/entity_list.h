// The office world's entity list as the model reaches it: placing a shape,
// finding, hiding and removing entities.
#pragma once
#include <cstdint>

struct Entity;

// A new entity of shape-table row shape at grid cell (cellX, cellY), raised
// by height, turned by the three angles of orientation (the facing first).
// None for shape 0.
Entity *PlaceShapeEntity(int shape, int cellX, int cellY, const float *orientation, float height,
                         float offsetX, float offsetY);
// Removes the entity with that id; a missing one is fatal ("0", "EntityManager").
void RemoveEntity(int id);
// The first entity whose modelId is modelId and type is type; none when none.
Entity *FindEntityOfType(int modelId, int type);
// Hidden entities are skipped by picking.
void HideEntity(Entity *entity);
void ShowEntity(Entity *entity);
bool EntityIsHidden(const Entity *entity);
// Entities in the list.
int EntityListCount();
