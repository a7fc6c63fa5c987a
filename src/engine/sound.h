// Sound effects and streamed music.  Effects are loaded once from loose
// wave files into 128 slots and played by index at a volume 0..255; one
// music file loops through a buffer of 16 segments that the streaming
// thread refills each time the shell's wake-up event is set.
#pragma once
#include <cstdint>

#include "platform/plat_sound.h"
#include "platform/plat_types.h"

constexpr int SOUND_MAX_EFFECTS = 128;
constexpr int SOUND_STREAM_SEGMENTS = 16;
constexpr int SOUND_GENERIC_FAILURE = (int)0x80004005;
constexpr int SOUND_NAME_SIZE = 260;

typedef int soundEffectId;   // a slot 0..127, -1 for none

struct SoundEffect {
    bool loaded;
    PlatWave wave;
    char name[SOUND_NAME_SIZE];
};

struct SoundEffectTable {
    SoundEffect slots[SOUND_MAX_EFFECTS];
    int count;
};
extern SoundEffectTable soundEffectTable;

// 0 on success, 1 when no audio device opens; the further arguments are
// not used.  Starts the streaming thread.
int soundInit(PlatHwnd window, int a, int b, int c);
// The slot of the loaded effect; -1 when the table is full or the file
// does not load.
soundEffectId soundLoadEffect(const char *fileName);
// 0 when played (or silent: volume 0), 1 for an index outside 0..127 or an
// empty slot.  Volumes above 255 play at 255.  An effect still playing
// starts again from its beginning.  OV_SOUND_TRACE=<file> appends every
// effect played as its file name (without its folder) and volume.
int soundPlayEffect(int index, int volume);
// Replaces the music with the wave file and starts it; 0, or -1 when the
// file does not load.  The first argument is not used.
int soundPlayMusic(int first, const char *fileName, bool repeat);
// Rewinds the current music, fills the whole buffer from its start and
// plays it looping; SOUND_GENERIC_FAILURE without music.
int soundStartStream(bool repeat);
// The streaming thread's body: refills one segment per wake-up until
// soundShutdown.
void soundStreamThread();
// Stops the streaming thread, the music and the device and empties the
// effect table (safe to call without soundInit, and twice).
void soundShutdown();
// Whether soundInit opened the device (and soundShutdown has not run).
bool soundRunning();

// Gain of an effect's volume: hundredths of a decibel
// 100 x trunc(10 x log10(volume / 255)), as a factor 10^(cB / 2000).
int soundVolumeToCentibels(int volume);
double soundCentibelsToGain(int centibels);
// The SDL mixing volume (0..128) of a volume 0..255.
int soundMixVolume(int volume);

// A failure to simulate (tests of the start-up's error paths).
extern bool soundSimulateInitFailure;
