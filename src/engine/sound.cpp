// Sound effects and streamed music over the platform's audio device.
#include "engine/sound.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "base/debug.h"
#include "platform/plat_event.h"
#include "platform/plat_process.h"
#include "platform/plat_window.h"
#include "base/game_flags.h"

bool soundSimulateInitFailure = false;
SoundEffectTable soundEffectTable;

namespace {

// The current music as the refill uses it.
struct StreamingSound {
    PlatWave wave;
    uint32_t readPosition;       // next byte of the wave to copy
    uint32_t bufferSize;         // 16 segments
    uint32_t segmentSize;
    // Byte offset in the ring buffer of the segment to overwrite at the next wake-up.
    uint32_t nextWriteOffset;
    uint32_t lastPlayPosition;
    // Total since the start, not reduced when the buffer wraps, so it can be compared with the
    // wave's length.
    uint64_t bytesPlayed;
    bool fillWithSilence;
    bool repeat;
};

StreamingSound *currentStream = nullptr;
// Replacing the music and refilling it exclude each other.
std::mutex streamMutex;
// Made once and never destroyed: a process that ends without soundShutdown
// leaves the waiting thread behind instead of aborting in its destructor.
std::thread *streamThread = nullptr;
bool streamQuit = false;
bool soundStarted = false;
PlatEvent ownWakeEvent = nullptr;   // when the shell made none (tests)

// The stream, the waiting thread and soundShutdown must all use the same event, so soundWakeEvent
// must not change while sound is running.
PlatEvent WakeEvent() { return soundWakeEvent ? soundWakeEvent : ownWakeEvent; }

void FreeStream(StreamingSound *s)
{
    if (!s)
        return;
    PlatWaveFree(&s->wave);
    delete s;
}

// Copies count bytes of the wave into the buffer at offset, looping the
// wave when repeat is on, else padding with silence (and marking it).
void FillFromWave(StreamingSound *s, uint32_t offset, uint32_t count)
{
    while (count > 0) {
        if (s->readPosition >= s->wave.bytes) {
            // An empty wave takes the silence path even with repeat on; otherwise this loop would
            // never end.
            if (s->repeat && s->wave.bytes > 0) {
                s->readPosition = 0;
            } else {
                PlatStreamFillSilence(offset, count);
                s->fillWithSilence = true;
                return;
            }
        }
        uint32_t run = s->wave.bytes - s->readPosition;
        if (run > count)
            run = count;
        // With 2000 bytes left of a repeating 10000-byte wave and 5000 to fill, the first pass
        // copies 2000 and the second 3000 from the start.
        PlatStreamWrite(offset, s->wave.data + s->readPosition, run);
        s->readPosition += run;
        offset += run;
        count -= run;
    }
}

// One wake-up: the segment at the next write offset has been played.
void RefillSegment(StreamingSound *s)
{
    if (!PlatStreamExists())
        return;
    if (s->fillWithSilence)
        PlatStreamFillSilence(s->nextWriteOffset, s->segmentSize);
    else
        FillFromWave(s, s->nextWriteOffset, s->segmentSize);
    uint32_t position = PlatStreamPlayPosition();
    // A smaller position means the buffer wrapped: from 15500 to 300 in 16000 bytes is 500 + 300 =
    // 800 played. This holds only if less than a whole buffer passes between wake-ups.
    if (position >= s->lastPlayPosition)
        s->bytesPlayed += position - s->lastPlayPosition;
    else
        s->bytesPlayed += s->bufferSize - s->lastPlayPosition + position;
    s->lastPlayPosition = position;
    // Writing silence is not enough reason to stop, because the end of the wave may still wait in
    // the buffer to be heard.
    if (s->fillWithSilence && s->bytesPlayed >= s->wave.bytes)
        PlatStreamPlay(false);
    s->nextWriteOffset = (s->nextWriteOffset + s->segmentSize) % s->bufferSize;
}

void TraceEffect(const char *name, int volume)
{
    const char *path = getenv("OV_SOUND_TRACE");
    if (!path || !path[0])
        return;
    FILE *f = fopen(path, "a");
    if (!f)
        return;
    const char *base = name;
    for (const char *p = name; *p; p++)
        if (*p == '/' || *p == '\\')
            base = p + 1;
    fprintf(f, "%s %d\n", base, volume);
    fclose(f);
}

}  // namespace

int soundVolumeToCentibels(int volume)
{
    if (volume <= 0)
        return -10000;
    if (volume > 255)
        volume = 255;
    // Cuts to whole decibels toward zero: 128 gives 10 * log10(128 / 255) = -2.99, then -2, then
    // -200. Volume 1 gives -2400, far above the -10000 of volume 0.
    return 100 * (int)std::trunc(10.0 * std::log10(volume / 255.0));
}

double soundCentibelsToGain(int centibels) { return std::pow(10.0, centibels / 2000.0); }

// Volume 128 becomes -200 and so about 0.794 of full volume. Zero is handled apart, since -10000
// would still give a small gain.
int soundMixVolume(int volume)
{
    if (volume <= 0)
        return 0;
    return (int)std::lround(soundCentibelsToGain(soundVolumeToCentibels(volume)) * (double)PLAT_AUDIO_FULL_VOLUME);
}

int soundInit(PlatHwnd, int, int, int)
{
    if (soundSimulateInitFailure)
        return 1;
    if (soundStarted)
        soundShutdown();
    // Effect ids start again from 0 here, so effects must be loaded after this call.
    memset(&soundEffectTable, 0, sizeof soundEffectTable);
    // Headless runs (no display: batch runs, tests, CI) play into SDL's
    // dummy driver unless SDL_AUDIODRIVER names another.
    const char *driver = getenv("SDL_AUDIODRIVER");
    if ((!driver || !driver[0]) && PlatIsHeadless())
        PlatSetEnv("SDL_AUDIODRIVER", "dummy");
    if (!PlatAudioOpen()) {
        debugPrint("Sound: no audio device: %s\n", PlatAudioError());
        return 1;
    }
    if (!soundWakeEvent && !ownWakeEvent)
        ownWakeEvent = PlatEventCreate(false);
    // Cleared before the thread starts, or the value left by an earlier soundShutdown would end it
    // at its first wake-up.
    streamQuit = false;
    soundStarted = true;
    streamThread = new std::thread(soundStreamThread);
    return 0;
}

soundEffectId soundLoadEffect(const char *fileName)
{
    if (soundEffectTable.count >= SOUND_MAX_EFFECTS)
        return -1;
    SoundEffect &slot = soundEffectTable.slots[soundEffectTable.count];
    char error[256];
    if (!fileName || !PlatWaveLoad(fileName, &slot.wave, error, sizeof error)) {
        debugPrint("Sound: %s does not load: %s\n", fileName ? fileName : "(none)", fileName ? error : "");
        return -1;
    }
    slot.loaded = true;
    snprintf(slot.name, sizeof slot.name, "%s", fileName);
    // Only a successful load advances the count, so a failed one leaves its slot to the next call.
    return soundEffectTable.count++;
}

int soundPlayEffect(int index, int volume)
{
    if (index < 0 || index > SOUND_MAX_EFFECTS - 1)
        return 1;
    SoundEffect &slot = soundEffectTable.slots[index];
    if (!slot.loaded)
        return 1;
    if (volume > 255)
        volume = 255;
    // A silent effect counts as success but is neither played nor traced.
    if (volume <= 0)
        return 0;
    PlatVoicePlay(index, &slot.wave, soundMixVolume(volume));
    TraceEffect(slot.name, volume);
    return 0;
}

int soundPlayMusic(int, const char *fileName, bool repeat)
{
    StreamingSound *s = new StreamingSound{};
    char error[256];
    // Loading happens before the lock and before the old stream is touched, so a file that fails
    // leaves the current music playing.
    if (!fileName || !PlatWaveLoad(fileName, &s->wave, error, sizeof error)) {
        debugPrint("Sound: music %s does not load: %s\n", fileName ? fileName : "(none)", fileName ? error : "");
        delete s;
        return -1;
    }
    // 3/16 of a second in the device's format, whole frames.
    uint32_t segment = (uint32_t)PLAT_AUDIO_FRAME_BYTES * PLAT_AUDIO_RATE * 3 / 16;
    segment -= segment % PLAT_AUDIO_FRAME_BYTES;
    s->segmentSize = segment;
    s->bufferSize = segment * SOUND_STREAM_SEGMENTS;
    {
        std::lock_guard<std::mutex> lock(streamMutex);
        PlatStreamDestroy();
        FreeStream(currentStream);
        currentStream = nullptr;
        if (!PlatStreamCreate(segment, SOUND_STREAM_SEGMENTS, WakeEvent())) {
            FreeStream(s);
            return -1;
        }
        currentStream = s;
    }
    // Called after the lock is released, since it takes the same mutex and a std::mutex cannot be
    // locked twice by one thread.
    soundStartStream(repeat);
    return 0;
}

int soundStartStream(bool repeat)
{
    std::lock_guard<std::mutex> lock(streamMutex);
    StreamingSound *s = currentStream;
    if (!s || !PlatStreamExists())
        return SOUND_GENERIC_FAILURE;
    PlatStreamPlay(false);
    s->repeat = repeat;
    s->readPosition = 0;
    // Cleared before the fill below, which sets it again when a wave without repeat is shorter
    // than the buffer.
    s->fillWithSilence = false;
    s->nextWriteOffset = 0;
    s->lastPlayPosition = 0;
    s->bytesPlayed = 0;
    FillFromWave(s, 0, s->bufferSize);
    PlatStreamSetPosition(0);
    PlatStreamPlay(true);
    return 0;
}

void soundStreamThread()
{
    for (;;) {
        // Waits without holding the lock, so music can be replaced meanwhile; currentStream is
        // read anew after each wake-up.
        PlatEventWait(WakeEvent(), -1);
        std::lock_guard<std::mutex> lock(streamMutex);
        if (streamQuit)
            return;
        if (currentStream)
            RefillSegment(currentStream);
    }
}

bool soundRunning() { return soundStarted; }

void soundShutdown()
{
    if (!soundStarted)
        return;
    {
        std::lock_guard<std::mutex> lock(streamMutex);
        streamQuit = true;
    }
    // The flag is set first and the lock released, so the woken thread can take the mutex, see the
    // flag and return. Only after the join can the stream be freed without the lock.
    PlatEventSet(WakeEvent());
    if (streamThread && streamThread->joinable())
        streamThread->join();
    delete streamThread;
    streamThread = nullptr;
    // Closed before the waves are freed, since the voices were given pointers to them.
    PlatAudioClose();
    FreeStream(currentStream);
    currentStream = nullptr;
    for (SoundEffect &slot : soundEffectTable.slots)
        PlatWaveFree(&slot.wave);
    memset(&soundEffectTable, 0, sizeof soundEffectTable);
    soundStarted = false;
}
