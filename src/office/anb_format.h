// A character kind's animation set (".anb"): little-endian, without magic.
// The bone count B, B bone matrices (row-major, translation in 12..14), B
// pairs (first child, next sibling; -1 none), the frame count F, for each
// bone and frame three angles in degrees and three translations, then the
// mesh count N and per mesh its triangle count C, four bone indices and
// 3 x C corners of three blend weights.  One reader and one writer, shared
// by the game and the content tool; the reader refuses any file whose
// numbers do not hold.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

enum {
    ANB_MAX_BONES = 256,
    ANB_MAX_MESHES = 256,
    ANB_MESH_BONES = 4,
    ANB_FRAME_FLOATS = 6,   // rotation x, y, z (degrees), translation x, y, z
};

struct AnbMesh {
    int32_t triangles = 0;
    int32_t bones[ANB_MESH_BONES] = {-1, -1, -1, -1};   // bone of each blend matrix, -1 unused
    std::vector<float> corners;                            // 9 per triangle: three weights a corner
};

struct AnbFile {
    int32_t boneCount = 0;
    std::vector<float> boneMatrices;     // 16 per bone, as read
    std::vector<int32_t> links;          // 2 per bone: first child, next sibling
    int32_t frameCount = 0;
    std::vector<float> frames;           // 6 per (bone, frame), bone-major, as read
    std::vector<AnbMesh> meshes;
};

// Reads a whole file image; false with the reason in error when a count is
// out of bounds, the image is shorter or longer than its counts say, a
// link or a mesh's bone names no bone, or the bone tree from bone 0 meets
// a bone twice.
bool AnbParse(const uint8_t *data, size_t size, AnbFile *out, char *error, size_t errorSize);
// The file image of a set (the writer does not check it).
void AnbWrite(const AnbFile &file, std::vector<uint8_t> *out);
