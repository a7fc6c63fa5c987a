// The 16 character slots: each kind's model (from the archive), animation
// set (a loose ".anb"), skin and base pose; the character models' loader
// and skinned nodes; the first poses of the scenario's users; the free cell
// next to a blocked one; the run counter "sysinfo.txt".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gfx_math.h"
#include "office/anb_format.h"
#include "office/character_pose.h"
#include "office/object_shape.h"

struct HMLNode;
struct HMLInstance;
struct HtbMesh;
struct HtbVertex;

enum { CHARACTER_SLOTS = 16, CHARACTER_POSES = 256, CHARACTER_BUFFER_NONE = -25 };

struct CharacterSlot {
    ShapeRecord *model;          // none until loaded (or without a device)
    HMLInstance *base;           // the tree characters of this slot are drawn from
    AnbFile file;                // the animation set as read
    CharacterAnimSet anim;       // the same in the game's units
    gfxMatrix poses[CHARACTER_POSES];
    bool loaded;
};
extern CharacterSlot CharacterSlots[CHARACTER_SLOTS + 1];

const char *SlotModelFile(int slot);
const char *SlotAnimationFile(int slot);
// The skin of a slot in the office being built (MS3B, small and smallb
// offices dress some slots differently).
const char *SlotSkin(int slot, int mainOffice);

// The grid cross and every slot (models, skins, animation sets): with a
// graphics device only.  A missing or refused animation set or model ends
// the program.
void InitWorldGrid(int flag);
// After the device went with its banks: the slots' own texture (the laser
// scope) and first poses are forgotten, nothing released.
void ForgetCharacterSlotHandles();
void LoadCharacterModel(int slot, int characterBuffer, int shadowBuffer);
void LoadCharacterAnimations(int slot);
// Reads a set from a file; false with the reason (missing, short, refused).
bool ReadAnimationFile(const char *name, AnbFile *out, char *error, size_t errorSize);
void InitCharacterNodes(HMLNode *root, int slot);
ShapeRecord *GetCharacterShape(const char *name, int slot, int characterBuffer, int shadowBuffer);
void LoadHTBCharacter(const char *name, ShapeRecord *record, const std::vector<AnbMesh> &meshes,
                      int characterBuffer, int shadowBuffer);
// The checks of a character model against its slot's set: the same mesh
// count, each mesh's triangles, and three vertices a triangle; false with
// the reason.
bool CharacterModelMatches(const HtbModel &model, const std::vector<AnbMesh> &meshes, char *error, size_t errorSize);
int CountDistinctVertices(const std::vector<HtbVertex> &vertices, const HtbMesh &mesh, const AnbMesh *entry);
HMLNode *BuildCharacterNode(const std::vector<std::vector<char>> *names, const HtbModel &model, int vertexBase,
                            const HtbMesh &mesh, ShapeRecord *record, const AnbMesh *entry, int characterBuffer,
                            int shadowBuffer);
// Frames of the slot's loaded set, 0 when none is loaded.
int CharacterAnimFrameCount(int slot);
// Forgets every slot (tests, a new office).
void ResetCharacterSlots();

// First clips of every user's character, and of one user.
void PlaceInitialPoses();
void SetInitialPose(int userId);
// Moves the user's character to the nearest cell without an object; false
// when there is none within the grid.
bool FindFreeCellNear(int x, int y, int userId);

// Adds one run to "sysinfo.txt" in the output folder (or the working
// folder); a missing or unreadable file starts anew.
void UpdateSysInfo();
// The path of "sysinfo.txt".
std::string SysInfoPath();
