// libFuzzer target: the model file reader.  Whatever it accepts has its
// meshes inside the file's vertices and triangles, every index inside its
// mesh, every link a mesh or none, and names ended.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "office/htb_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    HtbModel m;
    char error[160];
    error[0] = 0;
    if (!HtbParse(data, size, &m, error, sizeof error)) {
        if (!error[0])
            __builtin_trap();
        return 0;
    }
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
    return 0;
}
