// The office's model files (".htb"): a little-endian mesh hierarchy of a
// 100-byte header, 96-byte mesh records, 40-byte vertices, triangles of
// three global vertex indices, one material byte per triangle and 256-byte
// texture names.  One reader and one writer, shared by the game and the
// content tool; the reader refuses any file whose numbers do not hold.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

enum {
    HTB_HEADER_BYTES = 100,
    HTB_MESH_BYTES = 96,
    HTB_VERTEX_BYTES = 40,
    HTB_TEXNAME_BYTES = 256,
    HTB_NAME_BYTES = 32,
    HTB_MAX_MESHES = 256,
    HTB_FORMAT_NORMAL = 0,     // position, normal, one coordinate set
    HTB_FORMAT_TWO_UV = 99,    // position, two coordinate sets
    // The texture bank's names hold 31 characters: a stem and ".tga".
    HTB_MAX_STEM = 27,
    // Deepest node chain the drawing traversal's matrix stack carries.
    HTB_MAX_TREE_DEPTH = 240,
};

struct HtbMesh {
    char name[HTB_NAME_BYTES];
    float origin[3];
    float angles[3];            // yaw, pitch, roll
    int32_t sibling, parent, child;   // mesh indices, -1 none
    int32_t triangleCount, firstTriangle;
    int32_t vertexCount, firstVertex;
    uint16_t textureMask;       // bit i: texture name i
};

// Format 0: position 0..2, normal 4..6, u v 8..9.  Format 99: position
// 0..2, u1 v1 4..5, u2 v2 6..7.  Slots 3 and the rest are unused.
struct HtbVertex {
    float f[10];
};

struct HtbModel {
    int32_t format = 0;
    int32_t spare[4] = {0, 0, 0, 0};
    char name1[HTB_NAME_BYTES] = {};
    char name2[HTB_NAME_BYTES] = {};
    std::vector<HtbMesh> meshes;
    std::vector<HtbVertex> vertices;
    std::vector<int32_t> indices;         // 3 per triangle
    std::vector<uint8_t> materials;       // 1 per triangle
    std::vector<std::vector<char>> textures;   // NUL-ended names
};

// Reads a whole file image; false with the reason in error when any field
// is out of its bounds (counts, mesh ranges, indices, links, names, tree
// shape, the old format of all-zero links).
bool HtbParse(const uint8_t *data, size_t size, HtbModel *out, char *error, size_t errorSize);
// The file image of a model (the writer does not check it).
void HtbWrite(const HtbModel &model, std::vector<uint8_t> *out);
// Models of these files are mirrored in x when loaded.
bool HtbMirrorsX(const char *fileName);
