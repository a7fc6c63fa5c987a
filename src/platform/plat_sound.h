// DirectSound-shaped audio over SDL2: one output device (signed 16-bit,
// 44100 Hz, stereo), wave files converted to that format when loaded, 128
// voices mixed in the audio callback, and one looping stream buffer of
// segments refilled from outside, whose segment boundaries set an event.
// SDL_AUDIODRIVER picks the driver (dummy headless, disk in tests).
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/plat_event.h"

constexpr int PLAT_AUDIO_RATE = 44100;
constexpr int PLAT_AUDIO_CHANNELS = 2;
constexpr int PLAT_AUDIO_FRAME_BYTES = 4;     // one stereo frame of 16-bit samples
constexpr int PLAT_AUDIO_VOICES = 128;
constexpr int PLAT_AUDIO_FULL_VOLUME = 128;    // SDL's mixing volume

// A wave in the device format.  The source format is kept for the callers
// that size things by it.
struct PlatWave {
    uint8_t *data;
    uint32_t bytes;
    int sourceRate;
    int sourceChannels;
    int sourceBits;
    int sourceBlockAlign;
    uint32_t sourceBytes;
};

// Reads a RIFF WAVE file of PCM samples (8 or 16 bits, 1 or 2 channels)
// through SDL's reader and converts it to the device format.  Our own
// checks come first: every chunk within the file, a "fmt " chunk of PCM,
// a non-empty "data" chunk of whole frames.  false with a reason otherwise.
bool PlatWaveLoad(const char *path, PlatWave *wave, char *error, size_t errorSize);
bool PlatWaveLoadMemory(const void *bytes, size_t size, PlatWave *wave, char *error, size_t errorSize);
void PlatWaveFree(PlatWave *wave);

// Opens the default device of SDL's audio driver and starts the callback;
// false (the reason in PlatAudioError) when none opens.
bool PlatAudioOpen();
// Stops the callback, closes the device and SDL's audio.  Voices and the
// stream are forgotten.
void PlatAudioClose();
bool PlatAudioIsOpen();
const char *PlatAudioError();
// Holds the callback off while shared state changes.
void PlatAudioLock();
void PlatAudioUnlock();

// Starts the wave on the voice from its beginning (a voice still playing is
// rewound) at an SDL mixing volume 0..128; the wave must outlive the play.
void PlatVoicePlay(int voice, const PlatWave *wave, int volume);
void PlatVoiceStop(int voice);
bool PlatVoiceIsPlaying(int voice);

// The stream buffer: segments x segmentBytes bytes played in a loop at full
// volume while playing; wake is set each time the play position passes a
// segment boundary.  One at a time; creating it again replaces it.
bool PlatStreamCreate(uint32_t segmentBytes, int segments, PlatEvent wake);
void PlatStreamDestroy();
bool PlatStreamExists();
uint32_t PlatStreamSize();
// Copies bytes into the buffer at offset (within the buffer), under the
// audio lock.
void PlatStreamWrite(uint32_t offset, const uint8_t *bytes, uint32_t count);
void PlatStreamFillSilence(uint32_t offset, uint32_t count);
void PlatStreamPlay(bool playing);
void PlatStreamSetPosition(uint32_t position);
uint32_t PlatStreamPlayPosition();
