// libFuzzer target: the BMP and TGA parsers and the TGA animation tag on
// arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "engine/gfx_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    gfxCpuImage img;
    imgParseBMP(data, size, 0xFF00E7, 2048, img);
    imgParseTGA(data, size, 0xFF00E7, 2048, img);
    int32_t six[6];
    tgaFindAnimTag(data, size, six);
    return 0;
}
