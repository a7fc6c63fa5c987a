// The office world's entity list: every object of the 3D office by value,
// keyed by its small id (reused when freed); creating entities from shapes,
// placing them on the walk grid, finding, hiding and removing them, and
// their render instances across a device restore.
#pragma once
#include <cstdint>

#include "base/office_calls.h"

struct Entity;

bool ResetEntityList();
bool InitEntityList(int keep);
int NewEntityId();
// A copy of the record under a new id; the stored entity (which takes the
// hint's buffer, if the record had one).
Entity *AddEntity(const Entity &entity);
// The record itself under a new id; the list owns it from now on.
Entity *AddEntityRecord(Entity *record);
// The hover hint's text, "" when none was set.
const char *EntityHintText(const Entity *entity);
// Sets the hint's text, cut to ENTITY_HINT_TEXT_SIZE - 1 bytes; the buffer
// is made at the first text that is not empty.
void EntitySetHintText(Entity *entity, const char *text);
// Lets the hint's buffer go (the record's owner, when the record goes).
void EntityFreeHintText(Entity *entity);
// An entity of shape-table row shape at world (x, y, z) turned by (a, b, c).
Entity *CreateEntity(int shape, float x, float y, float z, float a, float b, float c);
Entity *FindEntity(int id);

// The first entity whose modelId is modelId and type is type; none when none.
Entity *FindEntityOfType(int modelId, int type);
// Hidden entities are neither drawn nor picked.
void HideEntity(Entity *entity);
void ShowEntity(Entity *entity);
bool EntityIsHidden(const Entity *entity);
// The computer (types 1, 9), user (2) or device (7, 8) behind the entity.
void *EntityModelObject(const Entity *entity, int type);
// Entities in the list, and a walk in id order (null at the end).
int EntityListCount();
Entity *EntityListFirst();
Entity *EntityListNext(const Entity *entity);
// The instance's world matrix again from the entity's position and rotation.
void UpdateEntityInstance(Entity *entity);
bool ReleaseEntityDeviceObjects();
bool RestoreEntityDeviceObjects();
// The doors and the per-frame updates of every entity.
void RunEntityUpdates();
