// Drawing the office's characters: the bones of the slot posed for the
// character's frame, the slot's tree drawn skinned at the entity, and the
// armed guard's laser sight.
#pragma once
#include "engine/gfx_math.h"

struct Character;
struct HMLNode;

// Draws in the first pass only; true when nothing failed.
bool DrawCharacter(Character *character, int pass);
// The beam of a security user on the armed guard's slot.
void DrawLaserBeam(Character *character);
// The node's bound bones: the last one's matrix of the current pose into
// out; the count of bound bones.
int BoneMatrixOfNode(const HMLNode *node, gfxMatrix *out);
// The nearest hit of the ray with the pick boxes of buildings and
// computers; 1,000,000 when none.
float FindLaserHit(const gfxVector *start, const gfxVector *direction);
// The beam of the last DrawLaserBeam: its world ends (tests).
void LastLaserBeam(gfxVector *start, gfxVector *end);
// The bone matrices of the character drawn last.
const gfxMatrix *CurrentPose(int *count);
