// Fuzz target: the decoder over arbitrary streams, into output buffers of
// exactly the allowed size, so any write past the bound is caught.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/explode.h"

static void DecodeInto(const uint8_t *data, size_t size, uint32_t capacity)
{
    uint8_t *out = static_cast<uint8_t *>(malloc(capacity ? capacity : 1));
    uint32_t produced = 0;
    int result = explodeBuffer(data, (uint32_t)size, out, capacity, &produced);
    if (produced > capacity || result < EXPLODE_OK || result > EXPLODE_OUTPUT_REFUSED)
        abort();
    free(out);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DecodeInto(data, size, 1u << 16);
    // A small bound as well: the decoder must stop at it.
    DecodeInto(data, size, size ? data[size - 1] : 0);
    return 0;
}
