// The shape cache, the model loader, the alternate textures and the render
// nodes of object models.
#include "office/object_shape.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "base/debug.h"
#include "base/resource.h"
#include "engine/gfx.h"
#include "engine/gfx_camera.h"
#include "engine/gfx_model.h"
#include "office/shape_table.h"
#include "base/fatal.h"
#include "platform/plat_file.h"

// Caches object models by file name and builds their render nodes. GetObjectShape takes a table
// row's file name and, on a miss with a device present, reads the file, parses it with HtbParse,
// scales it, puts in an alternate texture and builds one HMLNode per mesh. The parsed model stays
// in the record, so RestoreShapeDeviceObjects can free and rebuild nodes without reading files.
// Alternate textures are applied during loading only, so they have to be set before their shape is
// first asked for.
int ShapeLoadCount = 0;

namespace {

const uint32_t COLOUR_KEY = 0xFFFE00F5;

// A singly linked list with a tail pointer for appending. FindShape walks by length, so length
// must change with every link added or removed.
struct ShapeCacheRec {
    ShapeRecord *head, *last;
    unsigned length;
};
ShapeCacheRec cache;
// Records of earlier caches: entities of the old scenario may still point
// at them until the entity list is reset, so they are kept.
std::vector<ShapeRecord *> retired;

AlternateTexture alternates[ALTERNATE_TEXTURES];
// Entries below this count are in use, with no shape id twice, because SetAlternateTexture
// overwrites an existing entry.
int alternateCount = 0;

[[noreturn]] void BadModel(const char *name, const char *reason)
{
    static char text[512];
    snprintf(text, sizeof text, "Office: bad model file: [%s] (%s)", name, reason);
    FatalError(text, "LoadHTB", 0);
}

// The file's bytes: the loose file in the working folder first, then the
// archive entry.
bool ReadModelFile(const char *name, std::vector<uint8_t> *out)
{
    // A loose file hides the archive entry even when it is empty; HtbParse then refuses it as too
    // short.
    if (FILE *f = PlatFileOpen(name, "rb")) {
        uint8_t buffer[4096];
        size_t n;
        out->clear();
        while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
            out->insert(out->end(), buffer, buffer + n);
        fclose(f);
        return true;
    }
    void *data = nullptr;
    uint32_t size = 0;
    if (!resLoad(&data, &size, name))
        return false;
    // The bytes are copied out first because the loaded buffer is released here.
    out->assign((const uint8_t *)data, (const uint8_t *)data + size);
    resFree(data);
    return true;
}

ShapeRecord *NewRecord(const char *name, int id)
{
    ShapeRecord *r = new ShapeRecord();
    snprintf(r->name, sizeof r->name, "%s", name);
    r->tableId = id;
    // Ids 18 to 20 count as buildings. LoadAllObjectShapes passes 18 for two extra offices, so
    // they do as well.
    r->isBuilding = id >= 18 && id <= 20 ? 1 : 0;
    r->next = nullptr;
    r->boundingRadius = 0;
    r->isCharacter = 0;
    r->frameCount = 0;
    return r;
}

void Append(ShapeRecord *r)
{
    // The record's own next is not touched, so it must be null on entry; otherwise the chain would
    // run on past last.
    if (cache.last)
        cache.last->next = r;
    else
        cache.head = r;
    cache.last = r;
    cache.length++;
}

// Node links from the mesh links; parents too (the tree walks use them).
void LinkNodes(ShapeRecord *r)
{
    if (r->nodes.empty())
        return;
    // Nodes and meshes run in parallel, so a mesh index from the file is also a node index.
    for (size_t i = 0; i < r->model.meshes.size(); i++) {
        const HtbMesh &m = r->model.meshes[i];
        HMLNode *n = r->nodes[i];
        n->sibling = m.sibling >= 0 ? r->nodes[(size_t)m.sibling] : nullptr;
        n->child = m.child >= 0 ? r->nodes[(size_t)m.child] : nullptr;
        n->parent = nullptr;
    }
    // A second pass, because the sibling chains must be complete before they are walked. Parents
    // come from these chains, not from the file's parent field: if mesh 0 has child 1 and mesh 1
    // has sibling 2, both 1 and 2 get node 0. Mesh 0 and its siblings keep a null parent.
    for (HMLNode *n : r->nodes) {
        for (HMLNode *c = n->child; c; c = c->sibling)
            c->parent = n;
    }
}

void BuildNodes(ShapeRecord *r)
{
    // This drops the pointers without freeing the nodes, so earlier nodes must already be
    // released. The radius restarts at 0 because BuildObjectNode can only raise it.
    r->nodes.clear();
    r->boundingRadius = 0;
    // A mesh with an empty texture mask passes no names, which makes BuildObjectNode skip the
    // texture step.
    for (const HtbMesh &m : r->model.meshes)
        r->nodes.push_back(BuildObjectNode(m.textureMask ? &r->model.textures : nullptr, r->model, m, r));
    LinkNodes(r);
}

// The ".hab" frames of the guard house (archive only; optional).
void LoadGuardhouseFrames(ShapeRecord *r)
{
    void *data = nullptr;
    uint32_t size = 0;
    if (!resLoad(&data, &size, "guardhouse.hab"))
        return;
    const uint8_t *p = (const uint8_t *)data;
    size_t meshes = r->model.meshes.size();
    int32_t frames = size >= 4 ? (int32_t)(p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24) : 0;
    // Each matrix comes from six 4-byte floats, 24 bytes, after a 4-byte frame count: 2 frames of
    // 5 meshes need 244 bytes. The 64-bit product is checked before the resize, so a wild count
    // allocates nothing.
    if (frames > 0 && (uint64_t)frames * meshes * 24 + 4 <= size) {
        r->frameCount = frames;
        r->frameMatrices.resize((size_t)frames * meshes);
        const uint8_t *q = p + 4;
        for (gfxMatrix &m : r->frameMatrices) {
            float f[6];
            // Copied out because the buffer position need not be aligned for floats.
            memcpy(f, q, sizeof f);
            q += sizeof f;
            // Positions get the same 0.1 as the mesh origins; angles are used as they are.
            matFromPositionAngles(&m, f[0] * 0.1f, f[1] * 0.1f, f[2] * 0.1f, f[3], f[4], f[5]);
        }
    } else {
        debugPrint("LoadHTB: guardhouse.hab does not match its model, no frames\n");
    }
    resFree(data);
}

ShapeRecord *LoadShapeFile(const char *name, int id)
{
    if (!strstr(name, ".htb"))
        FatalError("0", "shape", 264);
    ShapeRecord *r = NewRecord(name, id);
    // Loaded before it is appended, so the cache does not show a half-built record. A failed load
    // ends in FatalError and does not come back here.
    LoadHTBObject(name, r, id);
    Append(r);
    return r;
}

}  // namespace

bool ShapeCacheLoadsModels() { return gfxDevice != nullptr; }

bool LoadHTBObjectFromImage(const char *name, const uint8_t *data, size_t size, ShapeRecord *record, int id,
                            char *error, size_t errorSize)
{
    HtbModel &m = record->model;
    // On failure the record's model may already be partly overwritten.
    if (!HtbParse(data, size, &m, error, errorSize))
        return false;
    const ShapeDef *row = ShapeTableRow(id);
    // The row's scale applies to vertices only, while origins get the plain 0.1: with a row scale
    // of 2, a vertex coordinate of 10 becomes 2 and an origin of 10 becomes 1. An id without a row
    // counts as scale 1.
    float scale = 0.1f * (row ? row->scale : 1.0f);
    bool mirror = HtbMirrorsX(name);
    for (HtbMesh &h : m.meshes)
        for (float &o : h.origin)
            o *= 0.1f;
    for (HtbVertex &v : m.vertices) {
        // Slots 0 to 2 are the position in both formats; normals and texture coordinates keep the
        // file's values.
        for (int i = 0; i < 3; i++)
            v.f[i] *= scale;
        if (mirror)
            v.f[0] = -v.f[0];
    }
    // The alternate texture of the id replaces texture name 0; with no
    // texture names there is nothing to replace.
    if (!m.textures.empty()) {
        for (int i = alternateCount - 1; i >= 0; i--) {
            if (alternates[i].shapeId != id)
                continue;
            // The name is changed in the record's own model, so nodes rebuilt later use the
            // alternate too.
            std::vector<char> &t = m.textures[0];
            memset(t.data(), 0, t.size());
            snprintf(t.data(), t.size(), "%s", alternates[i].name);
        }
    }
    // Clears what an earlier load may have left in the record. Without a device no nodes are built
    // and the radius stays 0.
    record->boundingRadius = 0;
    record->frameCount = 0;
    record->frameMatrices.clear();
    if (ShapeCacheLoadsModels())
        BuildNodes(record);
    if (strstr(name, "guardhouse"))
        LoadGuardhouseFrames(record);
    return true;
}

void LoadHTBObject(const char *name, ShapeRecord *record, int id)
{
    // Counts attempts: it goes up before the file is looked for.
    ShapeLoadCount++;
    std::vector<uint8_t> bytes;
    if (!ReadModelFile(name, &bytes))
        BadModel(name, "not found");
    char error[160];
    if (!LoadHTBObjectFromImage(name, bytes.data(), bytes.size(), record, id, error, sizeof error))
        BadModel(name, error);
}

void AppendShape(ShapeRecord *record) { Append(record); }

ShapeRecord *FindShape(const char *name)
{
    ShapeRecord *r = cache.head;
    // Running out of records before length is reached means the list and its count disagree, which
    // is fatal rather than a miss.
    for (unsigned i = 0; i < cache.length; i++) {
        if (!r)
            FatalError("shape!=NULL", "shape", 129);
        // The first letter tells most of the cache apart without a call.
        if (r->name[0] == name[0] && strcmp(r->name, name) == 0)
            return r;
        r = r->next;
    }
    return nullptr;
}

ShapeRecord *GetObjectShape(int row)
{
    const ShapeDef *d = ShapeTableRow(row);
    if (!d)
        FatalError("0", "shape", 264);
    // The row's file name, cut to the buffer as "%s" would (a shape is
    // asked for by every object the office places).
    char name[SHAPE_FILE_SIZE];
    size_t n = strnlen(d->modelFile, sizeof name - 1);
    memcpy(name, d->modelFile, n);
    name[n] = '\0';
    // The lookup is by file name, not by row. Two rows naming the same file share one record, with
    // the scale, alternate texture and tableId of the row asked for first.
    if (ShapeRecord *r = FindShape(name))
        return r;
    // Such a record has a name and id but no meshes, which is how RestoreShapeDeviceObjects knows
    // to pass over it.
    if (!ShapeCacheLoadsModels()) {
        // without a device the row is the shape
        ShapeRecord *r = NewRecord(name, row);
        Append(r);
        return r;
    }
    return LoadShapeFile(name, row);
}

void LoadAllObjectShapes()
{
    if (!ShapeCacheLoadsModels())
        return;
    // Row 0 is not loaded. Rows that share a file cost one load between them.
    for (int id = 1; id < SHAPE_TABLE_SIZE; id++)
        GetObjectShape(id);
    static const struct {
        const char *name;
        int id;
    } extra[] = {{"smalloffice.htb", 18}, {"office3b.htb", 18}, {"homeoffice.htb", 64},
                 {"homeoffice2.htb", 64}, {"homeoffice3.htb", 64}};
    // These files are loaded by name with a borrowed row id, which supplies their scale and
    // alternate texture. The lookup keeps a second call from loading them again.
    for (const auto &e : extra)
        if (!FindShape(e.name))
            LoadShapeFile(e.name, e.id);
}

int ShapeCacheCount() { return (int)cache.length; }
ShapeRecord *ShapeCacheFirst() { return cache.head; }

void ReleaseAllShapes()
{
    // The records keep their models and nodes; only the cache lets go of them, so the next request
    // for a name loads it afresh.
    for (ShapeRecord *r = cache.head; r; r = r->next)
        retired.push_back(r);
    cache = ShapeCacheRec{};
}

bool ReleaseShapeDeviceObjects()
{
    // character records leave the cache: their loader makes them again
    ShapeRecord **link = &cache.head;
    // The tail is rebuilt during the walk and ends at the last record kept, since the old tail may
    // be one that leaves.
    cache.last = nullptr;
    while (*link) {
        ShapeRecord *r = *link;
        // link points at the pointer leading to this record, either head or the previous record's
        // next, so unlinking needs no special case for the first one. It does not advance here, as
        // it already leads to the following record.
        if (r->isCharacter) {
            *link = r->next;
            cache.length--;
            retired.push_back(r);
            continue;
        }
        if (!r->nodes.empty()) {
            // Both calls are given node 0, the root from which the parser walked the mesh tree.
            if (!HML_DropModelHandles(r->nodes[0]) || !HML_FreeModel(r->nodes[0]))
                return false;
            // Cleared so that no freed node can be reached and a later release skips this record.
            r->nodes.clear();
        }
        cache.last = r;
        link = &r->next;
    }
    return true;
}

bool RestoreShapeDeviceObjects()
{
    // The old nodes have to go first, because BuildNodes forgets its pointers without freeing
    // them.
    if (!ReleaseShapeDeviceObjects())
        return false;
    for (ShapeRecord *r = cache.head; r; r = r->next)
        if (!r->model.meshes.empty())
            RebuildShapeNodes(r);
    return true;
}

bool SetAlternateTexture(int shapeId, const char *name)
{
    for (int i = 0; i < alternateCount; i++) {
        // An id already listed is overwritten in place, which also works when the table is full.
        // Shapes already loaded keep the texture they have.
        if (alternates[i].shapeId == shapeId) {
            if (strlen(name) > 256)
                FatalError("alternate texture name too long ", name, 0);
            snprintf(alternates[i].name, sizeof alternates[i].name, "%s", name);
            return true;
        }
    }
    if (alternateCount >= ALTERNATE_TEXTURES)
        FatalError("Too many alternate textures. ", name, 0);
    if (strlen(name) > 256)
        FatalError("alternate texture name too long ", name, 0);
    alternates[alternateCount].shapeId = shapeId;
    snprintf(alternates[alternateCount].name, sizeof alternates[alternateCount].name, "%s", name);
    alternateCount++;
    return true;
}

const AlternateTexture *FindAlternateTexture(int shapeId)
{
    // Since ids are not repeated, the direction of the search does not change the result.
    for (int i = alternateCount - 1; i >= 0; i--)
        if (alternates[i].shapeId == shapeId)
            return &alternates[i];
    return nullptr;
}

int AlternateTextureCount() { return alternateCount; }

// --- render nodes ------------------------------------------------------------

static bool EndsWith9(const char *name, const char *suffix)
{
    // Both suffixes used here are nine characters long. The length must exceed nine, so a name
    // that is nothing but the suffix does not match; letter case is ignored.
    size_t n = strlen(name);
    return n > 9 && strcasecmp(name + n - 9, suffix) == 0;
}

bool SetNodeTextures(HMLNode *node, const HtbMesh &mesh, const std::vector<std::vector<char>> &names,
                     const MeshUVSets *sets)
{
    int count = mesh.vertexCount;
    // The mask has 16 bits, so the upper half of this loop finds nothing set.
    for (int i = 0; i < 32; i++) {
        // mask bits past the file's texture names name nothing
        if (!(mesh.textureMask & (1u << i)) || i >= (int)names.size())
            continue;
        const char *name = names[(size_t)i].data();
        // An empty set means the vertex format does not supply it: set 3 is filled for the
        // two-coordinate format only. A lightmap name without it falls through and is treated as a
        // plain texture.
        bool has0 = sets && !sets->set[0].empty(), has3 = sets && !sets->set[3].empty();
        if (EndsWith9(name, "_lightmap") && has3) {
            if (!HML_AddTextureToModel(node, name, COLOUR_KEY, 3) ||
                !HML_SetBlockUVs(&node->block, sets->set[3].data(), 3, count))
                return false;
            continue;
        }
        if (EndsWith9(name, "_animated") && has0) {
            if (!HML_AddTextureToModel(node, name, COLOUR_KEY, 2) ||
                !HML_SetBlockUVs(&node->block, sets->set[0].data(), 0, count))
                return false;
            continue;
        }
        // "_specular" asks for a coordinate set no format has: plain
        if (node->numTextures == 0 || !node->texID) {
            // The first plain texture also uploads coordinate set 0.
            if (!HML_AddTextureToModel(node, name, COLOUR_KEY, 0))
                return false;
            if (has0 && !HML_SetBlockUVs(&node->block, sets->set[0].data(), 0, count))
                return false;
        } else {
            // A further plain texture goes into the slot not current, 1 when currentSlot is 0 and
            // otherwise 0, and uploads no coordinates of its own.
            HML_SetModelTexture(node, name, node->currentSlot == 0 ? 1 : 0, COLOUR_KEY);
        }
    }
    return true;
}

HMLNode *BuildObjectNode(const std::vector<std::vector<char>> *names, const HtbModel &model, const HtbMesh &mesh,
                         ShapeRecord *record)
{
    HMLNode *node = HML_CreateNode(mesh.name);
    if (!node)
        return nullptr;
    int n = mesh.vertexCount, t = mesh.triangleCount;
    bool two = model.format == HTB_FORMAT_TWO_UV;
    std::vector<float> positions((size_t)n * 3), normals;
    // The file's indices count through the whole vertex array, and firstVertex is subtracted to
    // fit them in 16 bits: with firstVertex 100, index 103 becomes 3. The parser's limit of 65536
    // vertices per mesh keeps the result in range.
    std::vector<uint16_t> indices((size_t)t * 3);
    MeshUVSets sets;
    // Sets are sized only when the format fills them, because SetNodeTextures takes an empty one
    // as absent.
    sets.set[0].resize((size_t)n * 2);
    if (two)
        sets.set[3].resize((size_t)n * 2);
    else
        normals.resize((size_t)n * 3);
    // The origin was already scaled by LoadHTBObjectFromImage, so it is used as it stands.
    matFromPositionAngles(&node->local, mesh.origin[0], mesh.origin[1], mesh.origin[2], mesh.angles[0],
                          mesh.angles[1], mesh.angles[2]);
    for (int i = 0; i < n; i++) {
        const HtbVertex &v = model.vertices[(size_t)(mesh.firstVertex + i)];
        for (int k = 0; k < 3; k++)
            positions[(size_t)i * 3 + k] = v.f[k];
        if (two) {
            sets.set[0][(size_t)i * 2] = v.f[4], sets.set[0][(size_t)i * 2 + 1] = v.f[5];
            sets.set[3][(size_t)i * 2] = v.f[6], sets.set[3][(size_t)i * 2 + 1] = v.f[7];
        } else {
            for (int k = 0; k < 3; k++)
                normals[(size_t)i * 3 + k] = v.f[4 + k];
            sets.set[0][(size_t)i * 2] = v.f[8], sets.set[0][(size_t)i * 2 + 1] = v.f[9];
        }
        // Distance from the mesh's own origin, with mesh.origin not added; a vertex at (3, 4, 0)
        // gives 5. The record keeps the largest over all its meshes.
        float d = sqrtf(v.f[0] * v.f[0] + v.f[1] * v.f[1] + v.f[2] * v.f[2]);
        if (d > record->boundingRadius)
            record->boundingRadius = d;
    }
    // indices were checked to lie inside their mesh
    for (int k = 0; k < t * 3; k++)
        indices[(size_t)k] = (uint16_t)(model.indices[(size_t)(mesh.firstTriangle * 3 + k)] - mesh.firstVertex);
    HMLBlock *b = &node->block;
    if (!HML_SetBlockKind(b, 1))
        FatalError("0", "objectLoad", 201);
    // A mesh without vertices still becomes a node, because LinkNodes matches nodes to meshes by
    // index and children may hang from it.
    if (n > 0) {
        if (!HML_SetBlockPositions(b, positions.data(), n))
            FatalError("0", "objectLoad", 212);
        // Takes the block's positions as an argument, so they have to be set first.
        if (t > 0 && !HML_SetBlockIndices(b, indices.data(), t * 3, b->positions))
            FatalError("0", "objectLoad", 219);
    }
    if (!HML_SetBlockMaterial(b, 1, 1, 1, 1))
        FatalError("0", "objectLoad", 226);
    // Render options are read from markers anywhere in the mesh name, matched with case. A name
    // holding both pass markers gets pass 1.
    const char *name = mesh.name;
    if (strstr(name, "_DS") || strstr(name, "windows") || strstr(name, "_ds"))
        node->twoSided = 1;
    if (strstr(name, "_BBOX") || strstr(name, "_EMIT"))
        node->hidden = 1;
    if (strstr(name, "PASS1") || strstr(name, "Pss_01") || strstr(name, "pss_01"))
        node->renderPass = 1;
    else if (strstr(name, "PASS2"))
        node->renderPass = 2;
    if (!two && n > 0 && !HML_SetBlockNormals(b, normals.data(), n))
        FatalError("0", "objectLoad", 263);
    if (names && n > 0 && !SetNodeTextures(node, mesh, *names, &sets))
        FatalError("0", "objectLoad", 270);
    // Unlike the markers above, this must be the whole name.
    bool outside = strcmp(name, "outside") == 0;
    if (!HML_ChooseNodeFormat(node, outside ? 13 : 0))
        FatalError("0", "objectLoad", outside ? 284 : 289);
    // a mesh without triangles draws nothing
    if (t == 0)
        node->hidden = 1;
    return node;
}

void RebuildShapeNodes(ShapeRecord *record)
{
    // The caller must have released the old nodes, as RestoreShapeDeviceObjects does.
    BuildNodes(record);
}

// The angle in radians from +z towards +x, with height ignored: looking along +z gives 0, along +x
// about 1.57. The sine and cosine of this angle are the x and z of the forward direction, which
// the mouse camera's panning depends on.
void CameraHeading(const gfxCamera *camera, float *angle)
{
    *angle = atan2f(camera->target.x - camera->eye.x, camera->target.z - camera->eye.z);
}
