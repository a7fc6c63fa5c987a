// libFuzzer target: the model file reader, and the character checks that
// run on what it accepts.  The first byte chooses: even, an object model;
// odd, a character model checked against an animation set made from the
// model itself (its bytes give the weights).
//
// Whatever the reader accepts has its meshes inside the file's vertices and
// triangles, every index inside its mesh, every link a mesh or none, and
// names ended.  A character model agrees with the set made from it, and
// with no set of another mesh count or triangle count; its meshes weld to
// at least one vertex and never to more than they hold.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "office/anb_format.h"
#include "office/character_slots.h"
#include "office/htb_format.h"

namespace {

void CheckModel(const HtbModel &m)
{
    int meshes = (int)m.meshes.size();
    if (meshes < 1 || meshes > HTB_MAX_MESHES)
        __builtin_trap();
    for (const HtbMesh &h : m.meshes) {
        if (!memchr(h.name, 0, sizeof h.name))
            __builtin_trap();
        if ((size_t)h.firstVertex + (size_t)h.vertexCount > m.vertices.size() ||
            (size_t)h.firstTriangle + (size_t)h.triangleCount > m.materials.size())
            __builtin_trap();
        for (int32_t link : {h.sibling, h.child, h.parent})
            if (link < -1 || link >= meshes)
                __builtin_trap();
        for (int k = h.firstTriangle * 3; k < (h.firstTriangle + h.triangleCount) * 3; k++)
            if (m.indices[(size_t)k] - h.firstVertex < 0 || m.indices[(size_t)k] - h.firstVertex >= h.vertexCount)
                __builtin_trap();
    }
    for (const std::vector<char> &t : m.textures)
        if (strnlen(t.data(), t.size()) > HTB_MAX_STEM)
            __builtin_trap();
}

void CheckCharacter(const HtbModel &m, const uint8_t *data, size_t size)
{
    // the set the model asks for: each mesh's triangles, bound to bones 0
    // and 1 with weights from the file's bytes
    std::vector<AnbMesh> set(m.meshes.size());
    size_t at = 0;
    for (size_t i = 0; i < m.meshes.size(); i++) {
        set[i].triangles = m.meshes[i].triangleCount;
        set[i].bones[0] = 0;
        set[i].bones[1] = 1;
        set[i].corners.resize((size_t)set[i].triangles * 9);
        for (float &w : set[i].corners)
            w = size ? (float)data[at++ % size] / 255.0f : 0.0f;
    }
    char error[160];
    error[0] = 0;
    if (!CharacterModelMatches(m, set, error, sizeof error)) {
        if (!error[0])
            __builtin_trap();
        return;
    }
    for (size_t i = 0; i < m.meshes.size(); i++) {
        int n = CountDistinctVertices(m.vertices, m.meshes[i], &set[i]);
        if (n > m.meshes[i].vertexCount || (m.meshes[i].vertexCount > 0 && n < 1))
            __builtin_trap();
    }
    // a set that does not fit is refused, with its reason
    std::vector<AnbMesh> fewer(set.begin(), set.end() - 1);
    error[0] = 0;
    if (CharacterModelMatches(m, fewer, error, sizeof error) || !error[0])
        __builtin_trap();
    std::vector<AnbMesh> more = set;
    more[0].triangles++;
    error[0] = 0;
    if (CharacterModelMatches(m, more, error, sizeof error) || !error[0])
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    bool character = data[0] & 1;
    data++, size--;
    HtbModel m;
    char error[160];
    error[0] = 0;
    if (!HtbParse(data, size, &m, error, sizeof error)) {
        if (!error[0])
            __builtin_trap();
        return 0;
    }
    CheckModel(m);
    if (character)
        CheckCharacter(m, data, size);
    return 0;
}
