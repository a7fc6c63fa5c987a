// The ".anb" reader and writer.
#include "office/anb_format.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Reads and writes one animation set as a flat byte image. AnbParse pulls each value through a
// Reader, a cursor whose calls fail before running past the end, and fills a local AnbFile that
// reaches the caller only after the last check. AnbWrite emits the same fields in the same order
// through PutInt and PutFloat, so a layout change has to be made on both sides.
struct Reader {
    const uint8_t *p;
    size_t left;
    bool Int(int32_t *v)
    {
        if (left < 4)
            return false;
        *v = (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
        p += 4;
        left -= 4;
        return true;
    }
    bool Floats(float *out, size_t n)
    {
        // Dividing the bytes left avoids the overflow that n * 4 could have: with 10 bytes left
        // and n = 3, 10 / 4 = 2 refuses the read.
        if (left / 4 < n)
            return false;
        for (size_t i = 0; i < n; i++) {
            // Shifts give little-endian order on any host, and memcpy takes the bits over as a
            // float without breaking the aliasing rules.
            uint32_t u = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
            memcpy(&out[i], &u, 4);
            p += 4;
        }
        left -= n * 4;
        return true;
    }
};

bool Fail(char *error, size_t errorSize, const char *format, ...)
{
    if (error && errorSize) {
        va_list ap;
        va_start(ap, format);
        vsnprintf(error, errorSize, format, ap);
        va_end(ap);
    }
    return false;
}

void PutInt(std::vector<uint8_t> *out, int32_t v)
{
    uint32_t u = (uint32_t)v;
    for (int i = 0; i < 4; i++)
        out->push_back((uint8_t)(u >> (8 * i)));
}

void PutFloat(std::vector<uint8_t> *out, float f)
{
    uint32_t u;
    memcpy(&u, &f, 4);
    PutInt(out, (int32_t)u);
}

}  // namespace

bool AnbParse(const uint8_t *data, size_t size, AnbFile *out, char *error, size_t errorSize)
{
    Reader r{data, data ? size : 0};
    AnbFile f;
    if (!r.Int(&f.boneCount))
        return Fail(error, errorSize, "no bone count");
    if (f.boneCount < 1 || f.boneCount > ANB_MAX_BONES)
        return Fail(error, errorSize, "bone count %d (1..%d)", f.boneCount, ANB_MAX_BONES);
    size_t bones = (size_t)f.boneCount;
    f.boneMatrices.resize(bones * 16);
    if (!r.Floats(f.boneMatrices.data(), f.boneMatrices.size()))
        return Fail(error, errorSize, "bone matrices cut short");
    f.links.resize(bones * 2);
    for (int32_t &l : f.links)
        if (!r.Int(&l))
            return Fail(error, errorSize, "bone links cut short");
    // There are two links a bone, so i / 2 names the bone: entry 7 is the next sibling of bone 3.
    // The tree walk below indexes with these values and relies on their range.
    for (size_t i = 0; i < f.links.size(); i++)
        if (f.links[i] < -1 || f.links[i] >= f.boneCount)
            return Fail(error, errorSize, "bone %zu links to bone %d", i / 2, f.links[i]);
    if (!r.Int(&f.frameCount))
        return Fail(error, errorSize, "no frame count");
    if (f.frameCount < 1)
        return Fail(error, errorSize, "frame count %d", f.frameCount);
    // Checked in 64 bits before the resize, so a huge count cannot ask for memory the image does
    // not back: 10 frames of 20 bones need 10 * 20 * 6 * 4 = 4800 bytes. The Floats call below
    // relies on it and ignores its result.
    if ((uint64_t)f.frameCount * bones * ANB_FRAME_FLOATS * 4 > r.left)
        return Fail(error, errorSize, "frames cut short (%d frames of %d bones)", f.frameCount, f.boneCount);
    f.frames.resize((size_t)f.frameCount * bones * ANB_FRAME_FLOATS);
    r.Floats(f.frames.data(), f.frames.size());
    int32_t meshes;
    if (!r.Int(&meshes))
        return Fail(error, errorSize, "no mesh count");
    if (meshes < 0 || meshes > ANB_MAX_MESHES)
        return Fail(error, errorSize, "mesh count %d (0..%d)", meshes, ANB_MAX_MESHES);
    f.meshes.resize((size_t)meshes);
    for (int i = 0; i < meshes; i++) {
        AnbMesh &m = f.meshes[(size_t)i];
        if (!r.Int(&m.triangles))
            return Fail(error, errorSize, "mesh %d cut short", i);
        // 36 is nine floats. The four bone indices still come out of the same bytes, so the
        // corners keep their own check: 2 triangles with 80 bytes left pass here, but then 64
        // remain for 72.
        if (m.triangles < 0 || (uint64_t)m.triangles * 36 > r.left)
            return Fail(error, errorSize, "mesh %d: %d triangles beyond the file", i, m.triangles);
        for (int32_t &b : m.bones) {
            if (!r.Int(&b))
                return Fail(error, errorSize, "mesh %d cut short", i);
            if (b < -1 || b >= f.boneCount)
                return Fail(error, errorSize, "mesh %d binds bone %d of %d", i, b, f.boneCount);
        }
        m.corners.resize((size_t)m.triangles * 9);
        if (!r.Floats(m.corners.data(), m.corners.size()))
            return Fail(error, errorSize, "mesh %d: corners cut short", i);
    }
    if (r.left)
        return Fail(error, errorSize, "%zu bytes after the last mesh", r.left);
    // the renderer walks the tree from bone 0: every bone at most once
    std::vector<uint8_t> seen(bones, 0);
    // Holds first children still to be visited while the inner loop follows siblings; the seen
    // marks also end the walk on a cyclic link.
    std::vector<int32_t> stack{0};
    while (!stack.empty()) {
        int32_t b = stack.back();
        stack.pop_back();
        for (; b != -1; b = f.links[(size_t)b * 2 + 1]) {
            if (seen[(size_t)b])
                return Fail(error, errorSize, "bone %d is reached twice in the bone tree", b);
            seen[(size_t)b] = 1;
            if (f.links[(size_t)b * 2] != -1)
                stack.push_back(f.links[(size_t)b * 2]);
        }
    }
    if (out)
        *out = std::move(f);
    return true;
}

// The bone, frame and triangle counts come from their fields but the values from the vectors, so
// the two must agree or AnbParse refuses the image.
void AnbWrite(const AnbFile &f, std::vector<uint8_t> *out)
{
    out->clear();
    PutInt(out, f.boneCount);
    for (float v : f.boneMatrices)
        PutFloat(out, v);
    for (int32_t l : f.links)
        PutInt(out, l);
    PutInt(out, f.frameCount);
    for (float v : f.frames)
        PutFloat(out, v);
    PutInt(out, (int32_t)f.meshes.size());
    for (const AnbMesh &m : f.meshes) {
        PutInt(out, m.triangles);
        for (int32_t b : m.bones)
            PutInt(out, b);
        for (float v : m.corners)
            PutFloat(out, v);
    }
}
