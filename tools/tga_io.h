// Uncompressed true-colour TGA files (24 or 32 bits, either row order) as
// the content tools read and write them: pixels ARGB, top row first in memory.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tga {

struct Image {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
};

// false (with the reason) for a file that is not an uncompressed 24- or
// 32-bit TGA or is shorter than its pixels.
inline bool Read(const std::string &path, Image *out, std::string *why)
{
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) {
        *why = "cannot open " + path;
        return false;
    }
    std::string bytes;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, n);
    fclose(f);
    const unsigned char *b = (const unsigned char *)bytes.data();
    if (bytes.size() < 18 || b[1] != 0 || b[2] != 2 || (b[16] != 24 && b[16] != 32)) {
        *why = path + " is not an uncompressed 24- or 32-bit TGA";
        return false;
    }
    int w = b[12] | b[13] << 8, h = b[14] | b[15] << 8, bpp = b[16] / 8;
    size_t at = 18 + b[0];
    if (bytes.size() < at + (size_t)w * h * bpp) {
        *why = path + " is shorter than its pixels";
        return false;
    }
    bool topDown = (b[17] & 0x20) != 0;
    out->w = w;
    out->h = h;
    out->px.assign((size_t)w * h, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const unsigned char *p = b + at + ((size_t)y * w + x) * bpp;
            uint32_t a = bpp == 4 ? p[3] : 255;
            int row = topDown ? y : h - 1 - y;
            out->px[(size_t)row * w + x] = a << 24 | (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
        }
    return true;
}

inline bool Write(const std::string &path, const Image &im)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    uint8_t head[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, (uint8_t)im.w, (uint8_t)(im.w >> 8), (uint8_t)im.h,
                        (uint8_t)(im.h >> 8), 32, 0x08};
    fwrite(head, 1, 18, f);
    // Bottom row first: the game's decoder reads every TGA that way,
    // whatever its origin bit says.
    for (int y = im.h - 1; y >= 0; y--)
        for (int x = 0; x < im.w; x++) {
            uint32_t p = im.px[(size_t)y * im.w + x];
            uint8_t q[4] = {(uint8_t)p, (uint8_t)(p >> 8), (uint8_t)(p >> 16), (uint8_t)(p >> 24)};
            fwrite(q, 1, 4, f);
        }
    return fclose(f) == 0;
}

// The size alone, from the header.
inline bool Size(const std::string &path, int *w, int *h)
{
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    unsigned char b[18];
    bool ok = fread(b, 1, 18, f) == 18;
    fclose(f);
    if (!ok)
        return false;
    *w = b[12] | b[13] << 8;
    *h = b[14] | b[15] << 8;
    return true;
}

}  // namespace tga
