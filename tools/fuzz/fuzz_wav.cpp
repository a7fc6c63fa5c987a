// libFuzzer target: the wave reader (our checks, then SDL's reader and the
// conversion to the device format), without an audio device.
#include <cstddef>
#include <cstdint>

#include "platform/plat_sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    PlatWave wave;
    char error[256];
    if (PlatWaveLoadMemory(data, size, &wave, error, sizeof error)) {
        if (wave.bytes % PLAT_AUDIO_FRAME_BYTES != 0 || wave.data == nullptr)
            __builtin_trap();
        PlatWaveFree(&wave);
    }
    return 0;
}
