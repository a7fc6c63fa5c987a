// Small writers of BMP and TGA bytes for the decoder and bank tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace imgfix {

inline void W16(std::string &o, uint32_t v) { o += (char)(v & 0xFF); o += (char)((v >> 8) & 0xFF); }
inline void W32(std::string &o, uint32_t v) { W16(o, v & 0xFFFF); W16(o, v >> 16); }

// px: ARGB, top row first.  bpp 24 writes the RGB, bpp 8 an index into
// a 256-entry palette given as RGB values.
inline std::string Bmp(int w, int h, int bpp, const std::vector<uint32_t> &px,
                       const std::vector<uint32_t> &palette = {}, uint32_t compression = 0)
{
    int bytes = bpp / 8;
    uint32_t stride = ((uint32_t)w * bytes + 3) & ~3u;
    uint32_t offset = 54 + (bpp == 8 ? 1024 : 0);
    std::string o = "BM";
    W32(o, offset + stride * h);
    W32(o, 0);
    W32(o, offset);
    W32(o, 40);
    W32(o, (uint32_t)w);
    W32(o, (uint32_t)h);
    W16(o, 1);
    W16(o, (uint32_t)bpp);
    W32(o, compression);
    for (int i = 0; i < 5; i++)
        W32(o, 0);
    if (bpp == 8)
        for (int i = 0; i < 256; i++)
            W32(o, i < (int)palette.size() ? palette[i] : 0);
    for (int y = h - 1; y >= 0; y--) {
        size_t start = o.size();
        for (int x = 0; x < w; x++) {
            uint32_t p = px[(size_t)y * w + x];
            if (bpp == 8) {
                o += (char)p;
            } else {
                o += (char)(p & 0xFF);
                o += (char)((p >> 8) & 0xFF);
                o += (char)((p >> 16) & 0xFF);
            }
        }
        while ((o.size() - start) % 4)
            o += (char)0;
    }
    return o;
}

// type 2 at 24 or 32 bits, or type 1 at 8 bits with mapLength 24-bit
// entries; rows written bottom row first, whatever the descriptor says.
inline std::string Tga(int type, int w, int h, int bpp, const std::vector<uint32_t> &px,
                       const std::vector<uint32_t> &map = {}, int mapLength = 256, uint8_t descriptor = 0)
{
    std::string o;
    o += (char)0;
    o += (char)(type == 1 ? 1 : 0);
    o += (char)type;
    W16(o, 0);
    W16(o, type == 1 ? (uint32_t)mapLength : 0);
    o += (char)(type == 1 ? 24 : 0);
    W16(o, 0);
    W16(o, 0);
    W16(o, (uint32_t)w);
    W16(o, (uint32_t)h);
    o += (char)bpp;
    o += (char)descriptor;
    if (type == 1)
        for (int i = 0; i < mapLength; i++) {
            uint32_t c = i < (int)map.size() ? map[i] : 0;
            o += (char)(c & 0xFF);
            o += (char)((c >> 8) & 0xFF);
            o += (char)((c >> 16) & 0xFF);
        }
    for (int y = h - 1; y >= 0; y--)
        for (int x = 0; x < w; x++) {
            uint32_t p = px[(size_t)y * w + x];
            if (bpp == 8) {
                o += (char)p;
                continue;
            }
            o += (char)(p & 0xFF);
            o += (char)((p >> 8) & 0xFF);
            o += (char)((p >> 16) & 0xFF);
            if (bpp == 32)
                o += (char)(p >> 24);
        }
    return o;
}

// The developer directory with one tag and the TGA 2.0 footer after a TGA.
inline std::string WithAnimTag(std::string tga, uint16_t tag, const int32_t six[6])
{
    uint32_t data = (uint32_t)tga.size();
    for (int i = 0; i < 6; i++)
        W32(tga, (uint32_t)six[i]);
    uint32_t dir = (uint32_t)tga.size();
    W16(tga, 1);
    W16(tga, tag);
    W32(tga, data);
    W32(tga, 24);
    W32(tga, 0);
    W32(tga, dir);
    tga += "TRUEVISION-XFILE.";
    tga += (char)0;
    return tga;
}

inline const uint8_t *Bytes(const std::string &s) { return (const uint8_t *)s.data(); }

} // namespace imgfix
