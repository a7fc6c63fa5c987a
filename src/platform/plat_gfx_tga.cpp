// Frames written as uncompressed 32-bit TGA files for a person to look at.
#include <cstdio>
#include <vector>

#include "platform/plat_gfx.h"

// The pixels are read as 0xAARRGGBB, top row first with no gap between rows. A false result after
// the file was opened can leave a partial file behind.
bool Gl9WriteTga(const char *path, const uint32_t *argb, int width, int height)
{
    // The header stores each size in 16 bits, hence the limit of 65535.
    if (!path || !argb || width <= 0 || height <= 0 || width > 65535 || height > 65535)
        return false;
    FILE *f = fopen(path, "wb");
    if (!f)
        return false;
    uint8_t header[18] = {0};
    header[2] = 2;   // uncompressed true colour
    // Low byte first: 640 is 0x0280 and is stored as 80 02.
    header[12] = (uint8_t)(width & 0xFF);
    header[13] = (uint8_t)(width >> 8);
    header[14] = (uint8_t)(height & 0xFF);
    header[15] = (uint8_t)(height >> 8);
    header[16] = 32;
    header[17] = 0x28;   // 8 alpha bits, first row at the top
    bool ok = fwrite(header, 1, sizeof header, f) == sizeof header;
    std::vector<uint8_t> row((size_t)width * 4);
    for (int y = 0; ok && y < height; y++) {
        const uint32_t *p = argb + (size_t)y * width;
        for (int x = 0; x < width; x++) {
            // TGA wants blue first: 0xFF336699 becomes 99 66 33 FF.
            row[x * 4 + 0] = (uint8_t)(p[x] & 0xFF);
            row[x * 4 + 1] = (uint8_t)((p[x] >> 8) & 0xFF);
            row[x * 4 + 2] = (uint8_t)((p[x] >> 16) & 0xFF);
            row[x * 4 + 3] = (uint8_t)(p[x] >> 24);
        }
        ok = fwrite(row.data(), 1, row.size(), f) == row.size();
    }
    // Closing flushes buffered data, so its result counts too.
    return fclose(f) == 0 && ok;
}
