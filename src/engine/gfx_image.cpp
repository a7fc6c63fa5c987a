// BMP and TGA parsing into CPU images, and the TGA animation tag.
#include "engine/gfx_image.h"

namespace {

// Puts the value together low byte first, whatever the byte order of the host: the bytes 34 12
// (hex) give 0x1234.
uint16_t U16(const uint8_t *p) { return (uint16_t)(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t *p) { return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24); }

// The result is false in every case, so a parser can record its reason and leave in one statement.
bool Refuse(std::string *why, const char *text)
{
    if (why)
        *why = text;
    return false;
}

// The key's top byte is masked off before comparing. With the key 0xFFFF00FF, a pixel of red 255,
// green 0, blue 255 becomes 0x00FF00FF, while black becomes 0xFF000000.
uint32_t Keyed(uint8_t b, uint8_t g, uint8_t r, uint32_t key)
{
    uint32_t rgb = ((uint32_t)r << 16) | ((uint32_t)g << 8) | b;
    return rgb == (key & 0xFFFFFFu) ? rgb : (rgb | 0xFF000000u);
}

} // namespace

// All checks come before the first write to out, so a refusal leaves the caller's image as it was;
// imgParseTGA keeps the same order.
bool imgParseBMP(const uint8_t *data, size_t size, uint32_t colourKey, uint32_t maxSize, gfxCpuImage &out,
                 std::string *why)
{
    if (!data || size < 54)
        return Refuse(why, "shorter than its headers");
    if (data[0] != 'B' || data[1] != 'M')
        return Refuse(why, "no BM signature");
    uint32_t pixels = U32(data + 10);
    if (U32(data + 14) != 40)
        return Refuse(why, "info header size is not 40");
    int32_t width = (int32_t)U32(data + 18), height = (int32_t)U32(data + 22);
    uint16_t bpp = U16(data + 28);
    if (bpp != 8 && bpp != 24)
        return Refuse(why, "depth is not 8 or 24 bits");
    if (U32(data + 30) != 0)
        return Refuse(why, "compressed");
    if (width <= 0 || height <= 0)
        return Refuse(why, "width or height not above 0 (top-down images are refused)");
    if ((uint32_t)width > maxSize || (uint32_t)height > maxSize)
        return Refuse(why, "larger than the device's textures");
    // A pixel byte can name any of 256 entries of 4 bytes, so the whole 1024-byte palette is
    // demanded after the 54 header bytes and the lookup below needs no check.
    if (bpp == 8 && size < 54 + 1024)
        return Refuse(why, "palette cut short");
    // Rounds the row up to a multiple of 4: 5 pixels at 24 bits are 15 bytes, stored as 16. The
    // arithmetic is 64-bit so that the size check below cannot wrap.
    uint64_t stride = (((uint64_t)width * (bpp / 8)) + 3) & ~(uint64_t)3;
    if ((uint64_t)pixels + stride * (uint64_t)height > size)
        return Refuse(why, "pixel data cut short");
    out.width = width;
    out.height = height;
    out.argb.assign((size_t)width * height, 0);
    for (int32_t r = 0; r < height; r++) {
        const uint8_t *row = data + pixels + stride * r;
        // The file's first row is the bottom one: in an image of 4 rows, row 0 lands in row 3.
        uint32_t *dst = out.argb.data() + (size_t)(height - 1 - r) * width;
        for (int32_t x = 0; x < width; x++) {
            if (bpp == 24) {
                dst[x] = Keyed(row[3 * x], row[3 * x + 1], row[3 * x + 2], colourKey);
            } else {
                const uint8_t *e = data + 54 + 4 * row[x];
                dst[x] = Keyed(e[0], e[1], e[2], colourKey);
            }
        }
    }
    return true;
}

bool imgParseTGA(const uint8_t *data, size_t size, uint32_t colourKey, uint32_t maxSize, gfxCpuImage &out,
                 std::string *why)
{
    if (!data || size < 18)
        return Refuse(why, "shorter than its header");
    uint8_t idLength = data[0], type = data[2], entryBits = data[7], bpp = data[16];
    uint16_t mapLength = U16(data + 5), width = U16(data + 12), height = U16(data + 14);
    if (bpp != 8 && bpp != 24 && bpp != 32)
        return Refuse(why, "depth is not 8, 24 or 32 bits");
    if (type != 1 && type != 2)
        return Refuse(why, "image type is not 1 or 2");
    if (type == 1 && entryBits != 24 && entryBits != 32)
        return Refuse(why, "colour-map entries are not 24 or 32 bits");
    if (type == 2 && bpp == 8)
        return Refuse(why, "8-bit true-colour image");
    if (type == 1 && bpp != 8)
        return Refuse(why, "colour-mapped image not at 8 bits");
    // The loop looks entries up by an unchecked pixel byte, which can reach 255.
    if (type == 1 && mapLength < 256)
        return Refuse(why, "colour map under 256 entries");
    if (width == 0 || height == 0)
        return Refuse(why, "width or height is 0");
    if (width > maxSize || height > maxSize)
        return Refuse(why, "larger than the device's textures");
    // The id field follows the 18-byte header, then the colour map, then the pixels, whose rows
    // have no padding.
    uint64_t map = 18 + (uint64_t)idLength;
    uint64_t entryBytes = entryBits / 8;
    uint64_t mapBytes = type == 1 ? (uint64_t)mapLength * entryBytes : 0;
    uint64_t pixels = map + mapBytes;
    uint64_t bytes = bpp / 8;
    if (pixels + (uint64_t)width * height * bytes > size)
        return Refuse(why, "colour map or pixel data cut short");
    out.width = width;
    out.height = height;
    out.argb.assign((size_t)width * height, 0);
    for (uint32_t r = 0; r < height; r++) {
        const uint8_t *row = data + pixels + (uint64_t)r * width * bytes;
        uint32_t *dst = out.argb.data() + (size_t)(height - 1 - r) * width;
        for (uint32_t x = 0; x < width; x++) {
            const uint8_t *p = row + x * bytes;
            if (bpp == 8) {
                const uint8_t *e = data + map + entryBytes * p[0];
                dst[x] = Keyed(e[0], e[1], e[2], colourKey);
            } else if (bpp == 24) {
                dst[x] = Keyed(p[0], p[1], p[2], colourKey);
            } else {
                // The bytes lie as blue, green, red, alpha, so the little-endian read already
                // gives 0xAARRGGBB; the colour key plays no part.
                dst[x] = U32(p);
            }
        }
    }
    return true;
}

bool tgaFindAnimTag(const uint8_t *data, size_t size, int32_t out[6])
{
    if (!data || size < 18 + 26)
        return false;
    if (data[1] != 0 || data[16] < 24)
        return false;
    uint64_t pixelEnd = 18 + (uint64_t)data[0] + (uint64_t)U16(data + 12) * U16(data + 14) * (data[16] / 8);
    if (pixelEnd + 18 >= size)
        return false;
    // The footer is the last 26 bytes of the file, and its second 32-bit field, 22 bytes from the
    // end, holds the offset of the developer directory.
    uint64_t dir = U32(data + size - 22);
    if (dir + 10 > size || U16(data + dir) == 0 || U16(data + dir + 2) != 13)
        return false;
    // A directory is a 2-byte count followed by entries of tag (2 bytes), offset (4) and size (4),
    // which puts the first entry's offset at dir + 4. The six values take 24 bytes, checked before
    // out is written.
    uint64_t entry = U32(data + dir + 4);
    if (entry + 24 > size)
        return false;
    for (int i = 0; i < 6; i++)
        out[i] = (int32_t)U32(data + entry + 4 * i);
    return true;
}
