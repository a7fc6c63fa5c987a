// How an office character walks: the path handed over from the path
// finder, the per-frame walker with its pace, turns and detours around
// other walkers, and the per-tick behaviour callbacks.
#pragma once
#include <cstdint>

#include "office/clips.h"

struct Character;
struct Entity;

// The animation state of a character.
AnimState *CharacterAnimState(Character *character);

struct HMLNode;
struct PathResult;

// Asks the path finder for a walk of the user's character to the cell and
// stores it on the character: true when walking can start. A suspended
// search leaves the character waiting for it, a busy finder leaves it to
// retry; callers set nextMode and the goal then.
bool WalkCharacterTo(int userId, int goalX, int goalY);
// Puts a found path on the character as its walk points (the turning
// points only when the path has more cells than a walk holds); the number
// of points, 0 when even those do not fit.
int StorePath(const PathResult *result, AnimState *state);
// The rest of the walk: to the current target point, then along the legs
// down to the goal.
float PathLength(const Character *character, const AnimState *state);
// A new pace: ticks for the rest of the walk and the distance a tick.
void ComputeWalkPace(const Character *character, AnimState *state);
// Starts the walk's first clip on a character whose path was stored.
void StartCharacterWalk(int userId);

// A walk point (x, z) put in front of the current target so that the
// character steps aside; false when refused (six already, not clear, the
// path full).
bool InsertDetour(int userId, float x, float z);
// Steps aside for every nearby walker it is about to meet.
void AvoidOtherWalkers(int userId);

// The per-frame walkers, the entity update callbacks of characters.
void UpdateWorkerCharacter(Entity *entity);
void UpdateGuardCharacter(Entity *entity);
void UpdateTypistCharacter(Entity *entity);
// The behaviour of one character for one animation tick: while it walks,
// avoidance and the walking clips.
void CharacterBehaviourTick(int userId);

// Where a character is drawn: seated characters sit 1.1 units forward.
void CharacterDrawPosition(const Character *character, float out[3]);

// The first node of the tree (node, its children's subtrees, then its
// later siblings) with the name, compared without regard to case.
HMLNode *FindNodeByName(HMLNode *node, const char *name);

// Snaps a dragged object onto the cells of its footprint (odd sizes on a
// cell's middle, even ones on its edge); a footprint that collides there
// takes the fallback position. The footprint is marked either way; true
// when the snapped position was free.
bool SnapEntityToGrid(Entity *entity, const float fallback[3]);
