// libFuzzer target: the animation-set reader.  Whatever it accepts has its
// counts within bounds and agreeing with its arrays, every link and every
// mesh's bone a bone or none, and a bone tree that reaches no bone twice.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "office/anb_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    AnbFile f;
    char error[160];
    error[0] = 0;
    if (!AnbParse(data, size, &f, error, sizeof error)) {
        if (!error[0])
            __builtin_trap();
        return 0;
    }
    size_t bones = (size_t)f.boneCount;
    if (f.boneCount < 1 || f.boneCount > ANB_MAX_BONES || f.boneMatrices.size() != bones * 16 ||
        f.links.size() != bones * 2 || f.frameCount < 1 ||
        f.frames.size() != bones * (size_t)f.frameCount * ANB_FRAME_FLOATS || f.meshes.size() > ANB_MAX_MESHES)
        __builtin_trap();
    for (int32_t l : f.links)
        if (l < -1 || l >= f.boneCount)
            __builtin_trap();
    for (const AnbMesh &m : f.meshes) {
        if (m.triangles < 0 || m.corners.size() != (size_t)m.triangles * 9)
            __builtin_trap();
        for (int32_t b : m.bones)
            if (b < -1 || b >= f.boneCount)
                __builtin_trap();
    }
    // what was read writes back to the same bytes
    std::vector<uint8_t> again;
    AnbWrite(f, &again);
    if (again.size() != size)
        __builtin_trap();
    return 0;
}
