// The texture bank and the decoders' texture side.
#include "engine/gfx_texture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "base/debug.h"
#include "base/idstack.h"
#include "base/resource.h"
#include "engine/gfx.h"
#include "engine/gfx_image.h"
#include "platform/plat_file.h"
#include "base/fatal.h"

// Keeps a bank of reference-counted textures, reached by id or by upper-cased name, and fills it
// from image files and resources. An id is an index into records; unused ids wait on a stack, and
// texAllocated bounds the valid range. A load passes from texAcquire through a file or resource
// loader to Decode, which parses a CPU image and copies it into a texture made by texCreate.
// texRelease gives the id back when the last reference goes. texBankInit has to run before the
// first texture is made, because it creates the id stack.
int texLiveCount = 0;
int texAllocated = 0;
int texFreedCount = 0;
double texBytesFreed = 0;
int texBankGeneration = 0;

namespace {

std::vector<texRecord> records;
IDStack *freeIds = nullptr;
// upper-cased name -> id
std::unordered_map<std::string, int> byName;
// -1 marks a free slot.
int paletteSlots[256];

std::string Upper(const char *name)
{
    std::string s = name ? name : "";
    // Only a to z are folded, so the keys do not depend on the locale.
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
    return s;
}

void ResetRecord(texRecord &r)
{
    r.textureId = TEXTURE_INVALID_ID;
    r.paletted = false;
    r.paletteSlot = -3;
    r.name.clear();
    r.references = r.uses = r.sizeBytes = r.width = r.height = 0;
    r.texture = nullptr;
    memset(r.anim, 0, sizeof r.anim);
}

int NewRecord()
{
    // With no id free, the bank grows by a third and by at least one: 101 records become 134. The
    // resize may move the records, so a texRecord pointer or reference must not be kept across a
    // call that can create a texture.
    if (freeIds->count == 0) {
        int old = texAllocated;
        int grow = old / 3 > 0 ? old / 3 : 1;
        IDStackGrow(freeIds, grow);
        // The highest id is pushed first, so the lowest new one is popped first: 101, then 102.
        for (int id = old + grow - 1; id >= old; id--)
            IDStackPush(freeIds, id);
        records.resize(old + grow);
        for (int i = old; i < old + grow; i++)
            ResetRecord(records[i]);
        // Raised before the texGet below, which treats an id at or above texAllocated as fatal.
        texAllocated = old + grow;
    }
    int id = IDStackPop(freeIds);
    texRecord &r = *texGet(id);
    ResetRecord(r);
    r.textureId = id;
    return id;
}

int Register(const char *name, IDirect3DTexture9 *texture)
{
    int id = NewRecord();
    texRecord &r = records[id];
    r.name = name ? name : "";
    // The name now leads to this id even if it led to another before. FreeRecord requires the
    // entry to match the record it frees, so names in use must be unique.
    byName[Upper(name)] = id;
    r.references = 1;
    r.texture = texture;
    // Opacity is unknown again (-1): ResetRecord leaves these two fields alone, and a reused
    // record could still hold the answers for its former texture.
    r.opaque = -1;
    r.opaqueRects.clear();
    if (texture) {
        D3DSURFACE_DESC desc;
        if (!D3D_SUCCEEDED(texture->GetLevelDesc(0, &desc)))
            FatalError("0", "vostTEX", 270);
        r.width = (int)desc.Width;
        r.height = (int)desc.Height;
        r.sizeBytes = (int)gfxBytesPerPixel(desc.Format, desc.Width, desc.Height);
    }
    return id;
}

// The line argument just labels the fatal error, which tells the two callers apart.
void FreeRecord(texRecord &r, int line)
{
    auto it = byName.find(Upper(r.name.c_str()));
    if (it == byName.end() || it->second != r.textureId)
        FatalError("0", "vostTEX", line);
    byName.erase(it);
    texBytesFreed += r.sizeBytes;
    texFreedCount++;
    if (r.texture)
        r.texture->Release();
    // A stage still showing this texture is unbound and forgotten. The id will be handed out
    // again, and texBind skips the device when the id matches, so the next texture with this id
    // would otherwise not be set.
    for (int s = 0; s < 2; s++)
        if (gfxCurrentTexture[s] == r.textureId) {
            if (gfxDevice)
                gfxDevice->SetTexture(s, nullptr);
            gfxCurrentTexture[s] = -1;
        }
    // The id goes back on the stack before ResetRecord overwrites it.
    IDStackPush(freeIds, r.textureId);
    ResetRecord(r);
    texLiveCount--;
}

bool FindExisting(const char *name, int *outId)
{
    auto it = byName.find(Upper(name));
    if (it == byName.end())
        return false;
    // A hit counts as a new reference, which the caller gives back with texRelease.
    records[it->second].references++;
    *outId = it->second;
    return true;
}

// The smaller of the device's width and height limits, as one bound for both sides, or 2048 when
// the device gives no answer.
uint32_t MaxTextureSize()
{
    D3DCAPS9 caps{};
    if (gfxDevice && D3D_SUCCEEDED(gfxDevice->GetDeviceCaps(&caps)) && caps.MaxTextureWidth)
        return caps.MaxTextureWidth < caps.MaxTextureHeight ? caps.MaxTextureWidth : caps.MaxTextureHeight;
    return 2048;
}

// A parsed image into a new kind-0 texture.
bool MakeTexture(const char *name, const gfxCpuImage &img, int *outId)
{
    if (!texCreate(img.width, img.height, 0, name, -1, outId))
        return false;
    uint8_t *bits = (uint8_t *)texLock(*outId, 0);
    // A texture that cannot be locked is released again, so a failed load leaves neither a record
    // nor a name behind.
    if (!bits) {
        texRelease(*outId);
        *outId = TEXTURE_INVALID_ID;
        return false;
    }
    memcpy(bits, img.argb.data(), img.argb.size() * 4);
    texUnlock(*outId, 0);
    return true;
}

typedef bool (*ParseFn)(const uint8_t *, size_t, uint32_t, uint32_t, gfxCpuImage &, std::string *);

// Shared by the BMP and TGA decoders, which differ in the parser they pass. The palette comes back
// as -1 even on success, since the parsed image is stored as 32-bit colour.
bool Decode(ParseFn parse, const char *name, const uint8_t *data, size_t size, uint32_t key, int *outId,
            int *outPalette)
{
    if (!data || !outId || !outPalette)
        return false;
    *outPalette = -1;
    gfxCpuImage img;
    std::string why;
    if (!parse(data, size, key, MaxTextureSize(), img, &why)) {
        debugPrint("Image %s refused: %s\n", name ? name : "", why.c_str());
        return false;
    }
    return MakeTexture(name, img, outId);
}

bool ReadWholeFile(const char *path, std::vector<uint8_t> &out)
{
    FILE *f = PlatFileOpen(path, "rb");
    if (!f)
        return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out.insert(out.end(), buf, buf + n);
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart. After
    // an error, out may hold the part already read.
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

} // namespace

bool texBankInit()
{
    texBankGeneration++;
    records.assign(101, texRecord{});
    for (texRecord &r : records)
        ResetRecord(r);
    texAllocated = 101;
    if (freeIds)
        IDStackDestroy(freeIds);
    freeIds = IDStackCreate(101, "texture free stack");
    // Pushed from 100 down, so that id 0 is the first handed out.
    for (int id = 100; id >= 0; id--)
        IDStackPush(freeIds, id);
    byName.clear();
    for (int &s : paletteSlots)
        s = -1;
    texLiveCount = texFreedCount = 0;
    texBytesFreed = 0;
    return true;
}

bool texBankFree()
{
    // The textures go first, since FreeRecord still needs the id stack, the name index and the
    // records.
    bool ok = texFreeAll();
    if (freeIds)
        IDStackDestroy(freeIds);
    freeIds = nullptr;
    byName.clear();
    records.clear();
    texAllocated = 0;
    return ok;
}

// Checks the range of the id and not whether the record is in use: a freed record is returned with
// no references and no texture.
texRecord *texGet(int id)
{
    if (id < 0)
        FatalError("id >= 0", "vostTEX", 120);
    if (id >= texAllocated)
        FatalError("id < _textureBank.allocatedTextures", "vostTEX", 121);
    return &records[id];
}

bool texLookup(int id, texRecord **out)
{
    *out = texGet(id);
    return true;
}

// Adds no reference, unlike FindExisting, so the record lasts only as long as someone else holds
// it.
bool texFindByName(const char *name, texRecord **out)
{
    auto it = byName.find(Upper(name));
    if (it == byName.end())
        return false;
    *out = &records[it->second];
    return true;
}

// Makes and registers a texture with one reference: kind 0 has 32-bit texels, kind 1 16-bit ones
// and kind 3 needs a palette. A zero width or height registers the name without a texture. A
// refused kind or a failed creation goes to FatalError instead of a false return.
bool texCreate(int width, int height, int kind, const char *name, int palette, int *outId)
{
    *outId = TEXTURE_INVALID_ID;
    IDirect3DTexture9 *tex = nullptr;
    if (width != 0 && height != 0) {
        D3DFORMAT format;
        if (kind == 0) {
            format = D3DFMT_A8R8G8B8;
        } else if (kind == 1) {
            format = D3DFMT_A4R4G4B4;
        } else if (kind == 3) {
            if (palette == -1)
                FatalError("0", "vostTEX", 247);
            if (!(gfxCapsFlags & 0x400))
                FatalError("0", "vostTEX", 252);
            format = D3DFMT_P8;
        } else {
            debugPrint("Texture %s has unsupported format\n", name ? name : "");
            FatalError("0", "vostTEX", 256);
        }
        if (!D3D_SUCCEEDED(gfxCreateTexture(width, height, 1, 0, format, D3DPOOL_MANAGED, &tex)) || !tex) {
            debugPrint("Texture creation for %s has failed. Width = %d, height = %d\n", name ? name : "", width,
                       height);
            FatalError("0", "vostTEX", 262);
        }
    }
    int id = Register(name, tex);
    if (kind == 3 && palette != -1) {
        records[id].paletted = true;
        records[id].paletteSlot = palette;
    }
    texLiveCount++;
    *outId = id;
    return true;
}

// A name already in the bank gains a reference, and the colour key given is then ignored.
// Otherwise the file is tried before the resource, so a file on disk takes the place of a resource
// of the same name.
bool texAcquire(int *outId, const char *name, uint32_t colourKey)
{
    if (FindExisting(name, outId))
        return true;
    return texLoadFile(name, colourKey, outId) || texLoadResource(name, colourKey, outId);
}

bool texLoadFile(const char *path, uint32_t colourKey, int *outId)
{
    *outId = TEXTURE_INVALID_ID;
    if (FindExisting(path, outId))
        return true;
    int palette;
    // The match is case-sensitive and may fall anywhere in the path, so ".BMP" finds no loader
    // here even though lookups by name ignore case.
    if (strstr(path, ".bmp"))
        return texLoadBMPFile(path, colourKey, outId, &palette);
    if (strstr(path, ".tga"))
        return texLoadTGAFile(path, colourKey, outId, &palette);
    // other image kinds have no loader here
    *outId = -1;
    return false;
}

bool texLoadResource(const char *name, uint32_t colourKey, int *outId)
{
    *outId = TEXTURE_INVALID_ID;
    if (FindExisting(name, outId))
        return true;
    void *buffer = nullptr;
    uint32_t size = 0;
    if (!resLoad(&buffer, &size, name))
        return false;
    const uint8_t *data = (const uint8_t *)buffer;
    int palette;
    bool ok;
    if (strstr(name, ".bmp")) {
        ok = texDecodeBMP(name, data, size, colourKey, outId, &palette);
    } else if (strstr(name, ".tga")) {
        ok = texDecodeTGA(name, data, size, colourKey, outId, &palette);
        // The animation numbers are read from the raw resource bytes, so this must come before
        // resFree. Textures loaded by texLoadTGAFile do not get them.
        int32_t anim[6];
        if (ok && tgaFindAnimTag(data, size, anim))
            memcpy(records[*outId].anim, anim, sizeof anim);
    } else {
        ok = false;
    }
    if (!ok)
        *outId = -1;
    resFree(buffer);
    return ok;
}

bool texAddRef(int id)
{
    texGet(id)->references++;
    return true;
}

// True means that the texture was freed, not just that a reference was dropped: with two
// references the first call returns false and the second true.
bool texRelease(int id)
{
    if (id == TEXTURE_INVALID_ID)
        return false;
    texRecord &r = *texGet(id);
    if (r.references <= 0)
        return false;   // already free: nothing to release
    if (--r.references > 0)
        return false;
    FreeRecord(r, 500);
    return true;
}

bool texFreeAll()
{
    // Named records are freed whatever their reference count. FreeRecord resets a record in place
    // and leaves the vector's size alone, so the index loop stays valid.
    for (int i = 0; i < texAllocated; i++) {
        texRecord &r = records[i];
        if (r.references > 0 && !r.name.empty())
            FreeRecord(r, 737);
    }
    return true;
}

bool texBind(int id, int stage)
{
    if (stage < 0 || stage > 1)
        return false;
    if (id == TEXTURE_INVALID_ID) {
        if (gfxDevice)
            gfxDevice->SetTexture(stage, nullptr);
        gfxCurrentTexture[stage] = -1;
        gfxFrameStats.textureSets++;
        return true;
    }
    texRecord &r = *texGet(id);
    // Counts each request to bind this texture, whereas textureSets below counts the changes of a
    // stage.
    r.uses++;
    if (gfxCurrentTexture[stage] == id)
        return true;
    if (gfxDevice)
        gfxDevice->SetTexture(stage, r.texture);
    gfxCurrentTexture[stage] = id;
    gfxFrameStats.textureSets++;
    gfxFrameStats.textureBytes += (float)r.sizeBytes;
    return true;
}

IDirect3DTexture9 *texGetD3DTexture(int id) { return texGet(id)->texture; }

void *texLock(int id, int level)
{
    texRecord &r = *texGet(id);
    if (!r.texture)
        return nullptr;
    D3DLOCKED_RECT lr;
    if (!D3D_SUCCEEDED(r.texture->LockRect(level, &lr, nullptr, 0)))
        return nullptr;
    r.uses++;
    // The caller may write through the pointer, so the cached opacity answers are dropped;
    // texIsOpaque and texRegionIsOpaque will read the texels again.
    r.opaque = -1;
    r.opaqueRects.clear();
    gfxFrameStats.textureLocks++;
    return lr.pBits;
}

bool texUnlock(int id, int level)
{
    texRecord &r = *texGet(id);
    return r.texture && D3D_SUCCEEDED(r.texture->UnlockRect(level));
}

bool texIsOpaque(int id)
{
    if (id < 0 || id >= texAllocated)
        return false;
    texRecord &r = *texGet(id);
    // opaque is -1 while unknown, then 0 or 1, so the texels are scanned once per change of the
    // texture.
    if (r.opaque >= 0 || !r.texture || r.references <= 0)
        return r.opaque == 1;
    // Set before the checks, so that an early return below is remembered as not opaque and is not
    // tried again until the next texLock.
    r.opaque = 0;
    D3DSURFACE_DESC desc;
    if (r.paletted || !D3D_SUCCEEDED(r.texture->GetLevelDesc(0, &desc)) || desc.Format != D3DFMT_A8R8G8B8)
        return false;
    D3DLOCKED_RECT lr;
    if (!D3D_SUCCEEDED(r.texture->LockRect(0, &lr, nullptr, D3DLOCK_READONLY)))
        return false;
    bool full = true;
    for (uint32_t y = 0; full && y < desc.Height; y++) {
        // Pitch is in bytes and can exceed four times the width, so rows are stepped on a byte
        // pointer.
        const uint32_t *row = (const uint32_t *)((const uint8_t *)lr.pBits + (size_t)y * lr.Pitch);
        for (uint32_t x = 0; x < desc.Width; x++)
            if ((row[x] >> 24) != 0xFF) {
                full = false;
                break;
            }
    }
    r.texture->UnlockRect(0);
    r.opaque = full ? 1 : 0;
    return full;
}

bool texRegionIsOpaque(int id, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (id < 0 || id >= texAllocated)
        return false;
    texRecord &r = *texGet(id);
    if (!r.texture || r.references <= 0 || r.paletted)
        return false;
    // The part is clipped to the texture, with right and bottom exclusive: columns -5 to 70 of a
    // texture 64 wide are tested as 0 to 64. An empty part is not opaque.
    left = std::max(left, 0), top = std::max(top, 0);
    right = std::min(right, r.width), bottom = std::min(bottom, r.height);
    if (right <= left || bottom <= top)
        return false;
    // A whole texture known to be opaque settles any part of it. A 0 does not, since a part may be
    // opaque where the whole is not.
    if (r.opaque == 1)
        return true;
    // Answers are kept per clipped rectangle and reused on an exact match; a part inside a known
    // one is scanned anew.
    for (const auto &e : r.opaqueRects)
        if (e[0] == left && e[1] == top && e[2] == right && e[3] == bottom)
            return e[4] != 0;
    D3DSURFACE_DESC desc;
    bool full = D3D_SUCCEEDED(r.texture->GetLevelDesc(0, &desc)) && desc.Format == D3DFMT_A8R8G8B8;
    D3DLOCKED_RECT lr;
    if (full && D3D_SUCCEEDED(r.texture->LockRect(0, &lr, nullptr, D3DLOCK_READONLY))) {
        for (int32_t y = top; full && y < bottom; y++) {
            const uint32_t *row = (const uint32_t *)((const uint8_t *)lr.pBits + (size_t)y * lr.Pitch);
            for (int32_t x = left; x < right; x++)
                if ((row[x] >> 24) != 0xFF) {
                    full = false;
                    break;
                }
        }
        r.texture->UnlockRect(0);
    } else {
        full = false;
    }
    // a few parts of each texture are drawn; a part clipped anew each
    // frame (a scrolled list) takes the place of the oldest
    if (r.opaqueRects.size() >= 64)
        r.opaqueRects.erase(r.opaqueRects.begin());
    r.opaqueRects.push_back({left, top, right, bottom, full ? 1 : 0});
    return full;
}

bool texGetSize(int id, int *outWidth, int *outHeight)
{
    texRecord &r = *texGet(id);
    *outWidth = r.width;
    *outHeight = r.height;
    return true;
}

// Frames are numbered along rows, with anim[1] as frame width, anim[0] as height and anim[5] as
// frames per row. In a 128 by 64 texture with 32 by 32 frames, 4 to a row, frame 5 is column 1 of
// row 1: u runs from 0.25 to 0.5 and v from 0.5 to 1.
void texFrameUVs(const texRecord *r, int frame, float out[4])
{
    int perRow = r->anim[5] >= 1 ? r->anim[5] : 1;
    // A record without a texture has zero sizes; 1 stands in to avoid dividing by zero.
    float w = r->width ? (float)r->width : 1.0f, h = r->height ? (float)r->height : 1.0f;
    int col = frame % perRow, row = frame / perRow;
    out[0] = (float)(col * r->anim[1]) / w;
    out[1] = (float)((col + 1) * r->anim[1]) / w;
    out[2] = (float)(row * r->anim[0]) / h;
    out[3] = (float)((row + 1) * r->anim[0]) / h;
}

// Finds a free slot without claiming it, so calling twice gives the same slot.
int texFreePaletteSlot()
{
    for (int i = 0; i < 256; i++)
        if (paletteSlots[i] == -1)
            return i;
    FatalError("0", "vostTEX", 921);
}

// The device has no paletted textures: palettes are refused.
bool texAddPalette(const void *, int *outSlot)
{
    if (outSlot)
        *outSlot = -1;
    return false;
}

bool texSetPalette(int) { return false; }

bool texDecodeBMP(const char *name, const uint8_t *data, size_t size, uint32_t colourKey, int *outId,
                  int *outPalette)
{
    return Decode(imgParseBMP, name, data, size, colourKey, outId, outPalette);
}

bool texDecodeTGA(const char *name, const uint8_t *data, size_t size, uint32_t colourKey, int *outId,
                  int *outPalette)
{
    return Decode(imgParseTGA, name, data, size, colourKey, outId, outPalette);
}

bool texLoadBMPFile(const char *path, uint32_t colourKey, int *outId, int *outPalette)
{
    std::vector<uint8_t> data;
    if (!outId || !outPalette || !ReadWholeFile(path, data))
        return false;
    // The path also serves as the texture's name, so a later load of the same path finds it in the
    // bank.
    return texDecodeBMP(path, data.data(), data.size(), colourKey, outId, outPalette);
}

bool texLoadTGAFile(const char *path, uint32_t colourKey, int *outId, int *outPalette)
{
    std::vector<uint8_t> data;
    if (!outId || !outPalette || !ReadWholeFile(path, data))
        return false;
    return texDecodeTGA(path, data.data(), data.size(), colourKey, outId, outPalette);
}
