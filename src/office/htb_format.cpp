// The model file reader and writer, field by field, little-endian.
#include "office/htb_format.h"

#include <cstdio>
#include <cstring>

namespace {

// Turns a file image into an HtbModel and back again. HtbParse pulls its fields through a Cursor
// whose ok flag stays false after the first short read, later reads giving zeros, so a run of
// fields can be read first and tested once. It checks the header and the total size, then reads
// the arrays, and last checks what they say: names, links, ranges, indices and tree shape. A
// refused file can leave the output model partly filled. HtbWrite emits the same field order
// through the Put helpers, so a change of layout has to be made on both sides.
struct Cursor {
    const uint8_t *p;
    size_t left;
    bool ok = true;
    // A read that does not fit consumes nothing: with 3 bytes left, Int gets four zero bytes,
    // returns 0 and left stays 3. Zeroing the output keeps callers from using uninitialised
    // memory.
    void Bytes(void *out, size_t n)
    {
        if (!ok || left < n) {
            ok = false;
            memset(out, 0, n);
            return;
        }
        memcpy(out, p, n);
        p += n;
        left -= n;
    }
    int32_t Int()
    {
        uint8_t b[4];
        Bytes(b, 4);
        // Each byte is widened to unsigned before the shift, since a byte of 128 or more shifted
        // by 24 would overflow a signed int. Bytes 2C 01 00 00 give 300.
        return (int32_t)((uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24);
    }
    uint16_t Short()
    {
        uint8_t b[2];
        Bytes(b, 2);
        return (uint16_t)(b[0] | b[1] << 8);
    }
    float Float()
    {
        int32_t i = Int();
        float f;
        // Copies the bits rather than converting the number; a pointer cast would break the
        // aliasing rules.
        memcpy(&f, &i, 4);
        return f;
    }
};

void PutInt(std::vector<uint8_t> *o, int32_t v)
{
    // Shifting the unsigned value gives two's complement bytes for negatives too: -1 becomes four
    // FF bytes.
    uint32_t u = (uint32_t)v;
    for (int i = 0; i < 4; i++)
        o->push_back((uint8_t)(u >> (8 * i)));
}

void PutFloat(std::vector<uint8_t> *o, float f)
{
    int32_t i;
    memcpy(&i, &f, 4);
    PutInt(o, i);
}

void PutBytes(std::vector<uint8_t> *o, const void *p, size_t n)
{
    const uint8_t *b = (const uint8_t *)p;
    o->insert(o->end(), b, b + n);
}

// The search is bounded because a name may fill its field with no terminator; it has to succeed
// before strlen may run on the field.
bool Ended(const char *s, size_t n) { return memchr(s, 0, n) != nullptr; }

// The result is false in every case, so a check can report and leave in one return. A negative
// number is left out of the text, as when no number is given.
bool Fail(char *error, size_t size, const char *text, long a = -1)
{
    if (a >= 0)
        snprintf(error, size, "%s %ld", text, a);
    else
        snprintf(error, size, "%s", text);
    return false;
}

}  // namespace

bool HtbParse(const uint8_t *data, size_t size, HtbModel *out, char *error, size_t errorSize)
{
    Cursor c{data, size};
    // Declarators are evaluated left to right, so this order is the file's order: vertices,
    // triangles, textures, meshes.
    int32_t v = c.Int(), t = c.Int(), x = c.Int(), m = c.Int();
    out->format = c.Int();
    for (int32_t &s : out->spare)
        s = c.Int();
    c.Bytes(out->name1, HTB_NAME_BYTES);
    c.Bytes(out->name2, HTB_NAME_BYTES);
    // One test covers the whole header: nine integers and two 32-byte names, 100 bytes. It comes
    // before the range checks, or a short file would be reported as having 0 meshes.
    if (!c.ok)
        return Fail(error, errorSize, "file shorter than its header");
    if (m < 1 || m > HTB_MAX_MESHES)
        return Fail(error, errorSize, "mesh count out of 1..256:", m);
    if (v < 0 || t < 0 || x < 0)
        return Fail(error, errorSize, "negative vertex, triangle or texture count");
    if (out->format != HTB_FORMAT_NORMAL && out->format != HTB_FORMAT_TWO_UV)
        return Fail(error, errorSize, "unknown vertex format", out->format);
    // the counts must fit in what the file holds before anything is allocated
    uint64_t need = (uint64_t)m * HTB_MESH_BYTES + (uint64_t)v * HTB_VERTEX_BYTES + (uint64_t)t * 13 +
                    (uint64_t)x * HTB_TEXNAME_BYTES;
    // The 13 bytes per triangle are three 4-byte indices and one material byte. One mesh, 3
    // vertices, 1 triangle and 1 texture need 96 + 120 + 13 + 256 = 485 bytes. The sum is 64-bit
    // so large counts cannot wrap below the limit; bytes beyond the need are accepted and ignored.
    if (need > c.left)
        return Fail(error, errorSize, "file shorter than its counts");

    out->meshes.assign((size_t)m, HtbMesh{});
    for (HtbMesh &h : out->meshes) {
        c.Bytes(h.name, HTB_NAME_BYTES);
        for (float &f : h.origin)
            f = c.Float();
        // Read and dropped, to keep the cursor on the 96-byte record layout; the same goes for the
        // integer after sibling and the last short.
        c.Float();
        for (float &f : h.angles)
            f = c.Float();
        h.sibling = c.Int();
        c.Int();
        h.parent = c.Int();
        h.child = c.Int();
        h.triangleCount = c.Int();
        h.firstTriangle = c.Int();
        h.vertexCount = c.Int();
        h.firstVertex = c.Int();
        h.textureMask = c.Short();
        c.Short();
    }
    out->vertices.assign((size_t)v, HtbVertex{});
    for (HtbVertex &vx : out->vertices)
        for (float &f : vx.f)
            f = c.Float();
    out->indices.assign((size_t)t * 3, 0);
    for (int32_t &i : out->indices)
        i = c.Int();
    out->materials.assign((size_t)t, 0);
    // With no triangles data() may be null, which must not reach memcpy.
    if (t > 0)
        c.Bytes(out->materials.data(), (size_t)t);
    out->textures.assign((size_t)x, std::vector<char>(HTB_TEXNAME_BYTES));
    for (std::vector<char> &name : out->textures)
        c.Bytes(name.data(), HTB_TEXNAME_BYTES);
    if (!c.ok)
        return Fail(error, errorSize, "file shorter than its counts");

    for (const std::vector<char> &name : out->textures) {
        if (!Ended(name.data(), HTB_TEXNAME_BYTES))
            return Fail(error, errorSize, "texture name not ended");
        if (strlen(name.data()) > HTB_MAX_STEM)
            return Fail(error, errorSize, "texture name longer than 27 characters");
    }
    // A file whose one mesh has no relatives must therefore store -1, not 0, in its links.
    bool allZeroLinks = true;
    for (const HtbMesh &h : out->meshes)
        if (h.sibling != 0 || h.child != 0)
            allZeroLinks = false;
    if (allZeroLinks)
        return Fail(error, errorSize, "old format (every sibling and child link 0)");
    for (int i = 0; i < m; i++) {
        const HtbMesh &h = out->meshes[(size_t)i];
        if (!Ended(h.name, HTB_NAME_BYTES))
            return Fail(error, errorSize, "mesh name not ended, mesh", i);
        // -1 ends a chain, and 0 is a real mesh index. The parent link gets this range check only;
        // the tree walk below follows sibling and child.
        for (int32_t link : {h.sibling, h.parent, h.child})
            if (link < -1 || link >= m || link == i)
                return Fail(error, errorSize, "mesh link out of range, mesh", i);
        // The sum is taken in 64 bits because two large positive values could overflow an int32_t
        // and pass. Once it holds, the plain int sum in the index check below cannot overflow.
        if (h.vertexCount < 0 || h.firstVertex < 0 || (int64_t)h.firstVertex + h.vertexCount > v)
            return Fail(error, errorSize, "mesh vertices outside the file, mesh", i);
        if (h.triangleCount < 0 || h.firstTriangle < 0 || (int64_t)h.firstTriangle + h.triangleCount > t)
            return Fail(error, errorSize, "mesh triangles outside the file, mesh", i);
        // BuildObjectNode stores indices relative to the mesh in 16 bits, so 65535 is the highest
        // it can hold.
        if (h.vertexCount > 65536)
            return Fail(error, errorSize, "more than 65536 vertices, mesh", i);
        // Triangles 2 to 4 (first 2, count 3) cover entries 6 to 14 of the index array. Entries in
        // no mesh's range are not checked.
        for (int64_t k = (int64_t)h.firstTriangle * 3; k < ((int64_t)h.firstTriangle + h.triangleCount) * 3; k++) {
            int32_t index = out->indices[(size_t)k];
            if (index < h.firstVertex || index >= h.firstVertex + h.vertexCount)
                return Fail(error, errorSize, "triangle index outside its mesh, mesh", i);
        }
    }
    // The tree from mesh 0: every mesh reached at most once, and no chain
    // deeper than the drawing's matrix stack.
    std::vector<int> depth((size_t)m, 0);
    // Braces give a stack holding mesh 0; parentheses would give an empty one. A depth of 0 means
    // not yet reached, and refusing a second visit also stops cycles. Siblings count as a level
    // like children, so a chain of 241 siblings from mesh 0 is refused. Meshes that the walk never
    // reaches are accepted.
    std::vector<int> stack{0};
    depth[0] = 1;
    while (!stack.empty()) {
        int i = stack.back();
        stack.pop_back();
        if (depth[(size_t)i] > HTB_MAX_TREE_DEPTH)
            return Fail(error, errorSize, "mesh tree too deep to draw, mesh", i);
        for (int32_t next : {out->meshes[(size_t)i].sibling, out->meshes[(size_t)i].child}) {
            if (next < 0)
                continue;
            if (depth[(size_t)next])
                return Fail(error, errorSize, "mesh reached twice in the tree, mesh", next);
            depth[(size_t)next] = depth[(size_t)i] + 1;
            stack.push_back(next);
        }
    }
    return true;
}

void HtbWrite(const HtbModel &model, std::vector<uint8_t> *out)
{
    out->clear();
    PutInt(out, (int32_t)model.vertices.size());
    // The triangle count is taken from materials, so indices must hold exactly three entries for
    // each material byte or the image will not parse back.
    PutInt(out, (int32_t)model.materials.size());
    PutInt(out, (int32_t)model.textures.size());
    PutInt(out, (int32_t)model.meshes.size());
    PutInt(out, model.format);
    for (int32_t s : model.spare)
        PutInt(out, s);
    PutBytes(out, model.name1, HTB_NAME_BYTES);
    PutBytes(out, model.name2, HTB_NAME_BYTES);
    for (const HtbMesh &h : model.meshes) {
        PutBytes(out, h.name, HTB_NAME_BYTES);
        for (float f : h.origin)
            PutFloat(out, f);
        // The slots that HtbParse drops are written as 0, whatever the file first held there.
        PutFloat(out, 0);
        for (float f : h.angles)
            PutFloat(out, f);
        PutInt(out, h.sibling);
        PutInt(out, 0);
        PutInt(out, h.parent);
        PutInt(out, h.child);
        PutInt(out, h.triangleCount);
        PutInt(out, h.firstTriangle);
        PutInt(out, h.vertexCount);
        PutInt(out, h.firstVertex);
        out->push_back((uint8_t)(h.textureMask & 0xff));
        out->push_back((uint8_t)(h.textureMask >> 8));
        out->push_back(0);
        out->push_back(0);
    }
    for (const HtbVertex &v : model.vertices)
        for (float f : v.f)
            PutFloat(out, f);
    for (int32_t i : model.indices)
        PutInt(out, i);
    PutBytes(out, model.materials.data(), model.materials.size());
    for (const std::vector<char> &name : model.textures) {
        char field[HTB_TEXNAME_BYTES] = {};
        // Shorter names are padded with zeros to 256 bytes and longer ones are cut there.
        memcpy(field, name.data(), name.size() < sizeof field ? name.size() : sizeof field);
        PutBytes(out, field, sizeof field);
    }
}

bool HtbMirrorsX(const char *fileName)
{
    // A case-sensitive match anywhere in the name, so a folder or a numbered variant such as
    // "worker2.htb" matches too.
    return strstr(fileName, "sguard") || strstr(fileName, "aguard") || strstr(fileName, "worker");
}
