// A character's skeleton posed for one frame: pure arithmetic on the
// animation set of its slot, shared by the drawing, the content tool's
// check and the tests.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/gfx_math.h"
#include "office/anb_format.h"

// An animation set in the game's units: angles in radians, translations
// divided by 30.77, bone origins the base-pose translations divided by
// 30.48 (the root's x and z taken as 0).
struct CharacterAnimSet {
    int32_t boneCount = 0;
    int32_t frameCount = 0;
    std::vector<float> origin;          // 3 per bone
    std::vector<int32_t> firstChild;    // per bone, -1 none
    std::vector<int32_t> nextSibling;
    std::vector<float> frames;          // 6 per (bone, frame), bone-major
    std::vector<AnbMesh> meshes;
};

void AnimSetFromFile(const AnbFile &file, CharacterAnimSet *out);
// The base pose of bone i as the slot keeps it: the translation / 30.48,
// no rotation.
void AnimSetBasePose(const AnbFile &file, int bone, gfxMatrix *out);

// Height added to the root of each of the 16 character slots.
float SlotHeightOffset(int slot);
// The women's slots stand 0.42 lower unless seated (modes 1, 2, 3, 14).
float SlotLowering(int slot, int mode);

// The world matrices of every bone for frame (0 taken as 1) at position,
// turned by facing and raised by height (offset and lowering).  out holds
// boneCount matrices.  False for a frame at or past the set's frame count.
bool PoseCharacter(const CharacterAnimSet &set, int frame, const float position[3], float facing, float height,
                   gfxMatrix *out);

// The lowest and highest y of a posed model: every corner of its meshes
// (positions in model space, 3 floats a vertex, one run per mesh) blended
// by the corners' weights over the mesh's bones.
void PosedExtent(const CharacterAnimSet &set, const gfxMatrix *pose, const std::vector<std::vector<float>> &meshVertices,
                 float *minY, float *maxY);
// One model-space point of mesh m (corner index c) under the pose.
gfxVector PosedCorner(const CharacterAnimSet &set, const gfxMatrix *pose, int mesh, int corner, const float p[3]);
