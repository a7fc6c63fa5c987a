// LEAST BODY of the drawing the built-in font and the widget toolkit use:
// textures and buffers in memory, draws rasterised in software.  It stands
// in for the texture bank, the geometry bank, the render states and the
// device until those are wired in behind draw_device.h.
#include "engine/draw_device.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "base/resource.h"
#include "platform/plat_file.h"

namespace {

// Rasterises triangles on the CPU into one ARGB frame, from textures and vertex buffers held in
// memory. Ids are indices into two vectors whose released slots are used again, and Tex and Buf
// turn an id into an entry or null. A draw runs from ddDraw through Triangle, which finds the
// covered pixels, to Texel for the colour and Shade for the blend into the frame. State blocks are
// only tracked, not read by the draw. The noDevice flag makes creation, loading, locking, state
// changes and drawing fail while the stored data stays as it is.
struct Texture {
    bool live;
    char name[64];
    int width, height, kind;
    std::vector<uint8_t> pixels;
};

struct Buffer {
    bool live;
    std::vector<uint8_t> bytes;
};

// Entries are not erased, so ids stay stable. Growing this vector moves its entries, so a pointer
// from Tex must not be kept across NewTexture.
std::vector<Texture> textures;
std::vector<Buffer> buffers;
bool noDevice = false;
bool recorded[3];
// 0 is no DDState value and means that no block is current.
DDState current = (DDState)0;
int applies = 0;
int drawCalls = 0, triangles = 0;
int textureLocks = 0;
std::vector<uint32_t> frame(DD_FRAME_WIDTH * DD_FRAME_HEIGHT, 0);

int StateIndex(DDState s) { return s == DD_STATE_TEXT ? 0 : s == DD_STATE_TEXT_DEPTH ? 1 : 2; }

// Negative ids such as -1 and DD_TEXTURE_INVALID_ID give null here, which the drawing code takes
// as untextured.
Texture *Tex(int id)
{
    if (id < 0 || id >= (int)textures.size() || !textures[id].live)
        return nullptr;
    return &textures[id];
}

Buffer *Buf(int id)
{
    if (id < 0 || id >= (int)buffers.size() || !buffers[id].live)
        return nullptr;
    return &buffers[id];
}

int NewTexture(const char *name, int width, int height, int kind)
{
    // The lowest free slot is used: after textures 0 to 2 are made and 1 is released, the next one
    // gets id 1 again. An id kept after its release can therefore name another texture.
    int id = 0;
    while (id < (int)textures.size() && textures[id].live)
        id++;
    if (id == (int)textures.size())
        textures.emplace_back();
    Texture &t = textures[id];
    t.live = true;
    snprintf(t.name, sizeof t.name, "%s", name ? name : "");
    t.width = width;
    t.height = height;
    t.kind = kind;
    // The size_t cast comes first so that the product is formed in that type. A 64 x 32 texture of
    // 16-bit pixels gets 4096 bytes, zeroed to transparent black.
    t.pixels.assign((size_t)width * height * (kind == DD_TEXTURE_KIND_A4R4G4B4 ? 2 : 4), 0);
    return id;
}

// Uncompressed or run-length TGA of 24 or 32 bits into A8R8G8B8.
bool DecodeTga(const uint8_t *b, size_t size, uint32_t key, int *w, int *h, std::vector<uint8_t> &out)
{
    // 18 bytes is the fixed TGA header; the fields below are read from it without further tests.
    if (size < 18)
        return false;
    int idLength = b[0], mapType = b[1], type = b[2], bits = b[16], desc = b[17];
    *w = b[12] | (b[13] << 8);
    *h = b[14] | (b[15] << 8);
    if (mapType != 0 || (type != 2 && type != 10) || (bits != 24 && bits != 32) || *w <= 0 || *h <= 0)
        return false;
    // The pixels start behind the header and the optional id field, whose length is the first
    // header byte.
    size_t at = 18 + (size_t)idLength, n = (size_t)*w * *h, bpp = (size_t)bits / 8;
    std::vector<uint32_t> px(n);
    size_t i = 0;
    // Reads one pixel and moves on, failing before it would pass the end of the data. 24-bit
    // pixels have no alpha and become opaque.
    auto read = [&](uint32_t *v) {
        if (at + bpp > size)
            return false;
        uint32_t a = bpp == 4 ? b[at + 3] : 0xFF;
        *v = (a << 24) | (b[at + 2] << 16) | (b[at + 1] << 8) | b[at];
        at += bpp;
        return true;
    };
    while (i < n) {
        if (type == 2) {
            if (!read(&px[i++]))
                return false;
            continue;
        }
        if (at >= size)
            return false;
        // The low seven bits hold the pixel count less one and the top bit marks a run: 0x83
        // repeats one pixel four times, 0x03 is followed by four separate pixels. The i < n tests
        // below cut a packet that goes past the image.
        int head = b[at++], count = (head & 0x7F) + 1;
        if (head & 0x80) {
            uint32_t v;
            if (!read(&v))
                return false;
            for (int k = 0; k < count && i < n; k++)
                px[i++] = v;
        } else {
            for (int k = 0; k < count && i < n; k++)
                if (!read(&px[i++]))
                    return false;
        }
    }
    out.assign(n * 4, 0);
    bool topDown = desc & 0x20;
    for (int y = 0; y < *h; y++)
        for (int x = 0; x < *w; x++) {
            uint32_t v = px[(size_t)y * *w + x];
            // Alpha takes no part in the comparison, but a matching pixel loses its alpha too, so
            // the alpha test in Shade later drops it.
            if ((v & 0xFFFFFF) == (key & 0xFFFFFF))
                v = 0;
            // TGA rows run bottom up unless bit 0x20 is set: in an image 4 high, stored row 0
            // becomes row 3.
            int row = topDown ? y : *h - 1 - y;
            memcpy(&out[((size_t)row * *w + x) * 4], &v, 4);
        }
    return true;
}

uint32_t Texel(const Texture *t, float u, float v)
{
    // White with full alpha leaves the diffuse colour unchanged when Shade multiplies the two.
    if (!t)
        return 0xFFFFFFFF;
    int x = (int)std::floor(u * t->width), y = (int)std::floor(v * t->height);
    // Coordinates outside the texture take the edge pixel: u = 1.0 on a width of 64 gives 64,
    // clamped to 63.
    x = std::clamp(x, 0, t->width - 1);
    y = std::clamp(y, 0, t->height - 1);
    size_t i = (size_t)y * t->width + x;
    if (t->kind == DD_TEXTURE_KIND_A4R4G4B4) {
        uint16_t p;
        memcpy(&p, &t->pixels[i * 2], 2);
        uint32_t a = (p >> 12) & 15, r = (p >> 8) & 15, g = (p >> 4) & 15, b = p & 15;
        // Times 17 spreads 4 bits over the full 8-bit range: 15 becomes 255 and 8 becomes 136.
        return (a * 17 << 24) | (r * 17 << 16) | (g * 17 << 8) | b * 17;
    }
    uint32_t p;
    memcpy(&p, &t->pixels[i * 4], 4);
    return p;
}

uint32_t Channel(uint32_t c, int shift) { return (c >> shift) & 0xFF; }

void Shade(int px, int py, uint32_t tex, uint32_t diffuse, bool highlight)
{
    // A highlight takes its alpha from the diffuse colour alone, so it also covers transparent
    // texels; the colour below is still the product of both.
    uint32_t a = highlight ? Channel(diffuse, 24) : Channel(tex, 24) * Channel(diffuse, 24) / 255;
    if (a < 8)
        return;   // alpha test
    uint32_t &dst = frame[(size_t)py * DD_FRAME_WIDTH + px];
    uint32_t out = 0xFF000000;
    for (int shift = 0; shift <= 16; shift += 8) {
        uint32_t s = Channel(tex, shift) * Channel(diffuse, shift) / 255;
        uint32_t d = Channel(dst, shift);
        // Adding 127 rounds to nearest: source 100 over 0 at alpha 130 gives 13127 / 255 = 51,
        // where plain division would give 50. The alpha written to the frame is always 255.
        out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
    }
    dst = out;
}

// The cross product of a->b and a->point, which is twice the signed area of the triangle they
// form. Its sign tells the side of the edge: (0,0)->(10,0) with the point (0,10) gives +100.
float Edge(const DDVertex &a, const DDVertex &b, float x, float y)
{
    return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

// Direct3D's top-left rule: a pixel centre on an edge belongs to the
// triangle when the edge is a top or a left edge.
bool TopLeft(const DDVertex &a, const DDVertex &b, bool clockwise)
{
    float dx = b.x - a.x, dy = b.y - a.y;
    // Reversing the edges of a counterclockwise triangle lets one test serve both windings.
    if (!clockwise) {
        dx = -dx;
        dy = -dy;
    }
    // Going clockwise with y down, a top edge runs level to the right and a left edge runs
    // upwards.
    return (dy == 0 && dx > 0) || dy < 0;
}

void Triangle(const DDVertex &v0, const DDVertex &v1, const DDVertex &v2, const Texture *t, bool highlight)
{
    float area = Edge(v0, v1, v2.x, v2.y);
    // A triangle without area covers nothing, and the weights below would divide by zero.
    if (area == 0)
        return;
    bool cw = area > 0;   // screen y runs down: positive area is clockwise on screen
    // The box around the triangle is clipped to the frame, which keeps the index in Shade within
    // bounds.
    int minX = std::max(0, (int)std::floor(std::min({v0.x, v1.x, v2.x})));
    int maxX = std::min(DD_FRAME_WIDTH - 1, (int)std::ceil(std::max({v0.x, v1.x, v2.x})));
    int minY = std::max(0, (int)std::floor(std::min({v0.y, v1.y, v2.y})));
    int maxY = std::min(DD_FRAME_HEIGHT - 1, (int)std::ceil(std::max({v0.y, v1.y, v2.y})));
    bool tl0 = TopLeft(v1, v2, cw), tl1 = TopLeft(v2, v0, cw), tl2 = TopLeft(v0, v1, cw);
    for (int y = minY; y <= maxY; y++)
        for (int x = minX; x <= maxX; x++) {
            // Each weight belongs to the vertex opposite its edge. Dividing by the signed area
            // makes the weights of inside points positive for either winding, so nothing is
            // culled. Pixel centres lie at whole coordinates.
            float w0 = Edge(v1, v2, (float)x, (float)y) / area;
            float w1 = Edge(v2, v0, (float)x, (float)y) / area;
            float w2 = Edge(v0, v1, (float)x, (float)y) / area;
            if (w0 < 0 || w1 < 0 || w2 < 0)
                continue;
            // A weight of 0 means that the centre is exactly on that edge. Two triangles that
            // share the edge then draw the pixel once; drawn twice, a translucent quad would show
            // a seam.
            if ((w0 == 0 && !tl0) || (w1 == 0 && !tl1) || (w2 == 0 && !tl2))
                continue;
            // Plain screen-space interpolation: z and rhw are not used, so there is neither depth
            // test nor perspective correction.
            float u = w0 * v0.u + w1 * v1.u + w2 * v2.u;
            float v = w0 * v0.v + w1 * v1.v + w2 * v2.v;
            uint32_t diffuse = 0;
            for (int shift = 0; shift <= 24; shift += 8) {
                float c = w0 * Channel(v0.diffuse, shift) + w1 * Channel(v1.diffuse, shift) +
                          w2 * Channel(v2.diffuse, shift);
                diffuse |= (uint32_t)std::clamp((int)std::lround(c), 0, 255) << shift;
            }
            Shade(x, y, Texel(t, u, v), diffuse, highlight);
        }
}

}  // namespace

bool ddDeviceReady() { return !noDevice; }
int ddMaxTextureWidth() { return noDevice ? 0 : 4096; }
bool ddSquareTexturesOnly() { return false; }

int ddTextureCreate(const char *name, int width, int height, int kind)
{
    if (noDevice || width <= 0 || height <= 0 || width > 4096 || height > 4096 ||
        (kind != DD_TEXTURE_KIND_A8R8G8B8 && kind != DD_TEXTURE_KIND_A4R4G4B4))
        return DD_TEXTURE_INVALID_ID;
    return NewTexture(name, width, height, kind);
}

bool ddTextureLoad(const char *name, uint32_t colourKey, int *outId)
{
    *outId = DD_TEXTURE_INVALID_ID;
    if (noDevice || !name || !name[0])
        return false;
    // A live texture of this name, in any letter case, is returned as it is; colourKey is not
    // applied to it again.
    for (size_t i = 0; i < textures.size(); i++)
        if (textures[i].live && strcasecmp(textures[i].name, name) == 0) {
            *outId = (int)i;
            return true;
        }
    std::vector<uint8_t> bytes;
    void *data = nullptr;
    uint32_t size = 0;
    // The archive's block is copied so that it can be freed here. When the archive is not loaded
    // or lacks the name, the file is tried.
    if (_hmDirectoryLoaded && resLoad(&data, &size, name) == 1) {
        bytes.assign((uint8_t *)data, (uint8_t *)data + size);
        resFree(data);
    } else {
        FILE *f = PlatFileOpen(name, "rb");
        if (!f)
            return false;
        // An int, so that a byte of 0xFF differs from EOF.
        int c;
        while ((c = fgetc(f)) != EOF)
            bytes.push_back((uint8_t)c);
        fclose(f);
    }
    int w, h;
    std::vector<uint8_t> px;
    if (!DecodeTga(bytes.data(), bytes.size(), colourKey, &w, &h, px)) {
        *outId = -1;
        return false;
    }
    int id = NewTexture(name, w, h, DD_TEXTURE_KIND_A8R8G8B8);
    // Replaces the zeroed pixels with the decoded ones, which have the same size: width x height x
    // 4 bytes.
    textures[id].pixels = px;
    *outId = id;
    return true;
}

bool ddTextureGetSize(int id, int *width, int *height)
{
    Texture *t = Tex(id);
    if (!t)
        return false;
    *width = t->width;
    *height = t->height;
    return true;
}

int ddTextureKind(int id)
{
    Texture *t = Tex(id);
    return t ? t->kind : -1;
}

// Gives the stored pixels themselves, so writes count at once and ddTextureUnlock only checks the
// id. The pointer is valid until the texture is released.
void *ddTextureLock(int id)
{
    Texture *t = noDevice ? nullptr : Tex(id);
    if (t)
        textureLocks++;
    return t ? t->pixels.data() : nullptr;
}

bool ddTextureUnlock(int id) { return Tex(id) != nullptr; }

bool ddTextureRelease(int id)
{
    Texture *t = Tex(id);
    if (!t)
        return false;
    // Clearing live is what frees the id; the entry stays in the vector for NewTexture to fill
    // again.
    t->live = false;
    t->pixels.clear();
    t->pixels.shrink_to_fit();
    return true;
}

int ddTextureLockCount() { return textureLocks; }

int ddTextureCount()
{
    int n = 0;
    for (const Texture &t : textures)
        n += t.live;
    return n;
}

int ddVertexBufferCreate(const char *, int bytes)
{
    if (noDevice || bytes <= 0)
        return -1;
    int id = 0;
    while (id < (int)buffers.size() && buffers[id].live)
        id++;
    if (id == (int)buffers.size())
        buffers.emplace_back();
    buffers[id].live = true;
    buffers[id].bytes.assign((size_t)bytes, 0);
    return id;
}

void *ddVertexBufferLock(int id)
{
    Buffer *b = noDevice ? nullptr : Buf(id);
    return b ? b->bytes.data() : nullptr;
}

bool ddVertexBufferUnlock(int id) { return Buf(id) != nullptr; }

bool ddVertexBufferRelease(int id)
{
    Buffer *b = Buf(id);
    if (!b)
        return false;
    b->live = false;
    b->bytes.clear();
    return true;
}

int ddVertexBufferBytes(int id)
{
    Buffer *b = Buf(id);
    return b ? (int)b->bytes.size() : 0;
}

bool ddRecordState(DDState state)
{
    if (noDevice)
        return false;
    recorded[StateIndex(state)] = true;
    // A block recorded anew is no longer current, so the next ddApplyState counts as a real
    // change.
    if (current == state)
        current = (DDState)0;
    return true;
}

bool ddStateRecorded(DDState state) { return !noDevice && recorded[StateIndex(state)]; }

void ddForgetStates()
{
    memset(recorded, 0, sizeof recorded);
    current = (DDState)0;
}

bool ddApplyState(DDState state)
{
    if (!ddStateRecorded(state))
        return false;
    if (current != state) {
        current = state;
        applies++;
    }
    return true;
}

DDState ddCurrentState() { return current; }
void ddInvalidateCurrentState() { current = (DDState)0; }
int ddStateApplyCount() { return applies; }

bool ddDraw(int vertexBuffer, int texture, int count, unsigned flags)
{
    Buffer *b = noDevice ? nullptr : Buf(vertexBuffer);
    if (!b || count < 0)
        return false;
    // Two triangles need 4 vertices (112 bytes) as a strip but 6 (168 bytes) as a list. The test
    // below keeps the loop within the buffer.
    size_t vertices = (flags & DD_DRAW_STRIP) ? (size_t)count + 2 : (size_t)count * 3;
    if (count > 0 && vertices * DD_VERTEX_BYTES > b->bytes.size())
        return false;
    const Texture *t = Tex(texture);
    const DDVertex *v = (const DDVertex *)b->bytes.data();
    bool highlight = flags & DD_DRAW_HIGHLIGHT;
    for (int i = 0; i < count; i++) {
        // Neighbouring triangles of a strip have opposite windings, which Triangle accepts as they
        // are.
        if (flags & DD_DRAW_STRIP)
            Triangle(v[i], v[i + 1], v[i + 2], t, highlight);
        else
            Triangle(v[3 * i], v[3 * i + 1], v[3 * i + 2], t, highlight);
    }
    drawCalls++;
    triangles += count;
    return true;
}

int ddDrawCalls() { return drawCalls; }
int ddTrianglesDrawn() { return triangles; }
void ddResetCounters() { drawCalls = triangles = 0; }

void ddClearFrame(uint32_t argb) { std::fill(frame.begin(), frame.end(), argb); }
const uint32_t *ddFramePixels() { return frame.data(); }

uint32_t ddFramePixel(int x, int y)
{
    if (x < 0 || y < 0 || x >= DD_FRAME_WIDTH || y >= DD_FRAME_HEIGHT)
        return 0;
    return frame[(size_t)y * DD_FRAME_WIDTH + x];
}

bool ddWriteFrameTga(const char *path)
{
    FILE *f = fopen(path, "wb");
    if (!f)
        return false;
    // Type 2 is uncompressed colour. 0x28 states 8 alpha bits and top row first, so the frame can
    // be written in its own order.
    uint8_t head[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                        DD_FRAME_WIDTH & 0xFF, DD_FRAME_WIDTH >> 8, DD_FRAME_HEIGHT & 0xFF, DD_FRAME_HEIGHT >> 8,
                        32, 0x28};
    fwrite(head, 1, sizeof head, f);
    for (uint32_t p : frame) {
        uint8_t bgra[4] = {(uint8_t)p, (uint8_t)(p >> 8), (uint8_t)(p >> 16), (uint8_t)(p >> 24)};
        fwrite(bgra, 1, 4, f);
    }
    // Closing flushes what is still buffered, so a failure there counts as a failed write.
    return fclose(f) == 0;
}

void ddSimulateNoDevice(bool missing) { noDevice = missing; }
