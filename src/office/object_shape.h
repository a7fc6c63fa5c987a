// The office world's shape cache: each model file loaded once, on first
// use, into a ShapeRecord shared by every entity of its shapes; the model
// loader, the alternate textures the trigger engine sets, the render nodes
// made from the meshes and their rebuild when the device comes back.
#pragma once
#include <cstdint>
#include <vector>

#include "base/office_calls.h"
#include "engine/gfx_math.h"
#include "office/htb_format.h"

struct HMLNode;
struct gfxCamera;

struct ShapeRecord {
    char name[HTB_NAME_BYTES];     // the cache key: the file name asked for
    HtbModel model;                // as read, vertices scaled, origins x 0.1
    float boundingRadius;
    int32_t tableId;               // the shape-table row it was loaded for
    int32_t isBuilding;            // 1 for rows 18..20 (animated doors)
    int32_t isCharacter;
    int32_t frameCount;            // ".hab" frames, 0 for every other model
    std::vector<gfxMatrix> frameMatrices;
    std::vector<HMLNode *> nodes;  // one per mesh, none without a device; 0 the root
    ShapeRecord *next;
};

// Models are read and given nodes only with a graphics device; without one
// a shape is its table row (an empty record).
bool ShapeCacheLoadsModels();
// Files read by the cache since the program started (tests count loads).
extern int ShapeLoadCount;

ShapeRecord *FindShape(const char *name);
// Puts a record loaded elsewhere (a character model) at the cache's tail.
void AppendShape(ShapeRecord *record);
// Every model of the office (the 73 files of the table and the run-time
// names of rows 18 and 64) into the cache; the first missing or refused
// one ends the program.  Nothing without a device.
void LoadAllObjectShapes();
// The records cached, in load order.
int ShapeCacheCount();
ShapeRecord *ShapeCacheFirst();
// Forgets the cache (a scenario load).
void ReleaseAllShapes();
bool ReleaseShapeDeviceObjects();
bool RestoreShapeDeviceObjects();

// The model reader: file name (loose in the working folder first, then the
// archive) into the record, for table row id.  A missing or refused file is
// fatal: "Office: bad model file: [name] (reason)".
void LoadHTBObject(const char *name, ShapeRecord *record, int id);
// The same from a file image already in memory; false with the reason.
bool LoadHTBObjectFromImage(const char *name, const uint8_t *data, size_t size, ShapeRecord *record, int id,
                            char *error, size_t errorSize);

// Alternate first textures by shape id (at most 5 ids in a run).
enum { ALTERNATE_TEXTURES = 5, ALTERNATE_TEXTURE_NAME = 260 };
struct AlternateTexture {
    int32_t shapeId;
    char name[ALTERNATE_TEXTURE_NAME];
};
bool SetAlternateTexture(int shapeId, const char *name);
const AlternateTexture *FindAlternateTexture(int shapeId);
int AlternateTextureCount();

// Render nodes of a mesh.  names are the model's texture names, or null
// for a mesh without textures.
HMLNode *BuildObjectNode(const std::vector<std::vector<char>> *names, const HtbModel &model, const HtbMesh &mesh,
                         ShapeRecord *record);
// Coordinate sets of a mesh by slot (0 and 3 used); an empty vector is none.
struct MeshUVSets {
    std::vector<float> set[4];
};
bool SetNodeTextures(HMLNode *node, const HtbMesh &mesh, const std::vector<std::vector<char>> &names,
                     const MeshUVSets *sets);
// Every node of an object model again from its kept data, links and parents restored.
void RebuildShapeNodes(ShapeRecord *record);
// The camera's heading: atan2(target x - eye x, target z - eye z).
void CameraHeading(const gfxCamera *camera, float *angle);
