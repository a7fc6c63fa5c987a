// Decoding of the game's BMP and TGA images in two steps: a pure parse of
// the file's bytes into a checked CPU image (this module), then the texture
// bank makes the texture from it.  Every size is checked against the data;
// nothing here reads outside the bytes it is given.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A decoded image: ARGB pixels (0xAARRGGBB), top row first.
struct gfxCpuImage {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
};

// BMP: "BM", 40-byte info header, 8 or 24 bits, no compression, rows bottom
// up and padded to 4.  TGA: type 2 at 24 or 32 bits or type 1 at 8 bits with
// a map of 24- or 32-bit entries and at least 256 of them, always read
// bottom row first.  The colour key's low 24 bits name the colour that gets
// alpha 0; every other pixel gets alpha 255, except 32-bit TGA pixels,
// which keep their own.  Width and height must be above 0 and at most
// maxSize.  False with the reason in why (when given) on any refusal.
bool imgParseBMP(const uint8_t *data, size_t size, uint32_t colourKey, uint32_t maxSize, gfxCpuImage &out,
                 std::string *why = nullptr);
bool imgParseTGA(const uint8_t *data, size_t size, uint32_t colourKey, uint32_t maxSize, gfxCpuImage &out,
                 std::string *why = nullptr);

// The animation data of a TGA 2.0 file (colour-map type 0, 24 bits or
// more, a footer whose developer directory's first tag is 13): frame height,
// frame width, frame count, period in ticks, random extra ticks, frames per
// row.  False when the data has none or its offsets fall outside it.
bool tgaFindAnimTag(const uint8_t *data, size_t size, int32_t out[6]);
