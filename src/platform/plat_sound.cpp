// DirectSound-shaped audio over SDL2.
#include "platform/plat_sound.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// One playing sound. wave is borrowed, so the PlatWave and its samples have to outlive the
// playback; null marks a free voice. position is a byte offset into the converted samples.
struct Voice {
    const PlatWave *wave;
    uint32_t position;
    int volume;
};

// The single ring that Mix plays in a loop. position is the offset of the next byte to play and is
// below size between callbacks. The ring is allocated and freed here, while wake is only signalled
// and may be null.
struct StreamBuffer {
    uint8_t *ring;
    uint32_t size;
    uint32_t segmentBytes;
    uint32_t position;
    bool playing;
    PlatEvent wake;
};

SDL_AudioDeviceID device = 0;
bool audioInited = false;
char audioError[256];
// Shared with Mix, which SDL runs on its audio thread with the device lock held. While the device
// is open, other code takes that lock through PlatAudioLock before it changes voices or stream.
Voice voices[PLAT_AUDIO_VOICES];
StreamBuffer stream;

void Fail(char *error, size_t size, const char *format, ...) __attribute__((format(printf, 3, 4)));
void Fail(char *error, size_t size, const char *format, ...)
{
    // A caller that wants no text passes null or size 0. Longer text is cut to fit and stays
    // terminated.
    if (!error || size == 0)
        return;
    va_list args;
    va_start(args, format);
    vsnprintf(error, size, format, args);
    va_end(args);
}

// Only the top byte needs the cast: shifted by 24 as an int, a value of 128 or more would reach
// the sign bit. The bytes 0x10 0x27 0 0 give 10000.
uint32_t Le32(const uint8_t *p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24); }
uint16_t Le16(const uint8_t *p) { return (uint16_t)(p[0] | (p[1] << 8)); }

struct RiffInfo {
    int formatTag, channels, rate, blockAlign, bits;
    uint32_t dataBytes;
};

// The structure of the file, checked before SDL reads it.
bool CheckRiff(const uint8_t *b, size_t size, RiffInfo *info, char *error, size_t errorSize)
{
    if (size < 12) {
        Fail(error, errorSize, "shorter than a RIFF header");
        return false;
    }
    if (memcmp(b, "RIFF", 4) != 0 || memcmp(b + 8, "WAVE", 4) != 0) {
        Fail(error, errorSize, "not a RIFF WAVE file");
        return false;
    }
    // The RIFF size leaves out its own 8 header bytes. The sum is 64-bit so that a size near 4 GB
    // cannot wrap and pass the check. Bytes after riffEnd are ignored.
    uint64_t riffEnd = (uint64_t)Le32(b + 4) + 8;
    if (riffEnd > size) {
        Fail(error, errorSize, "RIFF size %u runs past the end of the file (%zu bytes)", Le32(b + 4), size);
        return false;
    }
    bool haveFormat = false, haveData = false;
    uint64_t at = 12;
    while (at < riffEnd) {
        if (at + 8 > riffEnd) {
            Fail(error, errorSize, "truncated chunk header at byte %llu", (unsigned long long)at);
            return false;
        }
        const uint8_t *chunk = b + at;
        uint32_t chunkSize = Le32(chunk + 4);
        // at is 64-bit, so this sum cannot wrap either; once it passes, the whole chunk body is
        // readable.
        if (at + 8 + chunkSize > riffEnd) {
            Fail(error, errorSize, "chunk '%.4s' of %u bytes runs past the end", (const char *)chunk, chunkSize);
            return false;
        }
        if (memcmp(chunk, "fmt ", 4) == 0) {
            if (haveFormat) {
                Fail(error, errorSize, "two format chunks");
                return false;
            }
            if (chunkSize < 16) {
                Fail(error, errorSize, "format chunk of %u bytes", chunkSize);
                return false;
            }
            info->formatTag = Le16(chunk + 8);
            info->channels = Le16(chunk + 10);
            info->rate = (int)Le32(chunk + 12);
            info->blockAlign = Le16(chunk + 20);
            info->bits = Le16(chunk + 22);
            if (info->formatTag != 1) {
                Fail(error, errorSize, "unknown sample format %d (PCM only)", info->formatTag);
                return false;
            }
            if (info->channels < 1 || info->channels > 2 || (info->bits != 8 && info->bits != 16)) {
                Fail(error, errorSize, "%d channels of %d bits (1 or 2 of 8 or 16 only)", info->channels,
                     info->bits);
                return false;
            }
            // A rate too large for int has turned negative in the cast above and fails the lower
            // bound.
            if (info->rate < 1000 || info->rate > 192000) {
                Fail(error, errorSize, "sample rate %d", info->rate);
                return false;
            }
            // A frame is one sample for each channel: 2 channels of 16 bits need a block align of
            // 2 * 16 / 8 = 4.
            if (info->blockAlign != info->channels * info->bits / 8) {
                Fail(error, errorSize, "block align %d for %d channels of %d bits", info->blockAlign,
                     info->channels, info->bits);
                return false;
            }
            haveFormat = true;
        } else if (memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                Fail(error, errorSize, "data chunk before the format chunk");
                return false;
            }
            if (haveData) {
                Fail(error, errorSize, "two data chunks");
                return false;
            }
            info->dataBytes = chunkSize;
            haveData = true;
        }
        // Chunks start at even offsets, so an odd size is followed by one pad byte: a chunk of 5
        // bytes advances by 8 + 5 + 1 = 14. If the pad of the last chunk is absent, at ends one
        // past riffEnd and the loop simply stops. Chunks other than format and data are skipped
        // this way.
        at += 8 + (uint64_t)chunkSize + (chunkSize & 1);
    }
    if (!haveFormat) {
        Fail(error, errorSize, "no format chunk");
        return false;
    }
    if (!haveData || info->dataBytes == 0) {
        Fail(error, errorSize, "no sound data");
        return false;
    }
    if (info->dataBytes % (uint32_t)info->blockAlign != 0) {
        Fail(error, errorSize, "data of %u bytes is not whole frames of %d", info->dataBytes, info->blockAlign);
        return false;
    }
    return true;
}

// Fills one buffer for SDL: silence, then the stream, then the active voices. The stream has to
// come before the voices because it is copied over the buffer, while the voices are added to what
// is already there.
void Mix(void *, Uint8 *out, int len)
{
    memset(out, 0, (size_t)len);
    if (stream.ring && stream.playing && stream.size > 0) {
        int done = 0;
        while (done < len) {
            // Copies up to the end of the ring or of the buffer, whichever is nearer, so a buffer
            // that spans the wrap takes more than one pass.
            uint32_t run = stream.size - stream.position;
            if (run > (uint32_t)(len - done))
                run = (uint32_t)(len - done);
            memcpy(out + done, stream.ring + stream.position, run);
            uint32_t before = stream.position;
            stream.position += run;
            done += (int)run;
            // a boundary passed: the segment just played can be refilled
            uint32_t crossed = stream.position / stream.segmentBytes - before / stream.segmentBytes;
            // The wrap comes after the count so that reaching the end of the ring counts as a
            // boundary too. With segments of 4096 in a ring of 16384, a run from 15000 to 16384
            // gives 4 - 3 = 1. A run over several boundaries sets the event just once, so the
            // waiting side should look at the play position to see how much to refill.
            if (stream.position >= stream.size)
                stream.position = 0;
            if (crossed > 0 && stream.wake)
                PlatEventSet(stream.wake);
        }
    }
    for (Voice &v : voices) {
        if (!v.wave)
            continue;
        uint32_t left = v.wave->bytes - v.position;
        uint32_t run = left < (uint32_t)len ? left : (uint32_t)len;
        // SDL_MixAudioFormat adds the samples scaled by the volume and clamps the sum, so loud
        // voices together saturate instead of wrapping round.
        if (run > 0)
            SDL_MixAudioFormat(out, v.wave->data + v.position, AUDIO_S16SYS, run, v.volume);
        v.position += run;
        // Clearing wave frees the voice and is how PlatVoiceIsPlaying learns that the sound has
        // ended.
        if (v.position >= v.wave->bytes)
            v.wave = nullptr;
    }
}

}  // namespace

bool PlatWaveLoadMemory(const void *bytes, size_t size, PlatWave *wave, char *error, size_t errorSize)
{
    // Cleared first, so after a failure the wave is empty and PlatWaveFree may still be called on
    // it.
    memset(wave, 0, sizeof *wave);
    RiffInfo info{};
    if (!bytes || !CheckRiff((const uint8_t *)bytes, size, &info, error, errorSize))
        return false;
    SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "verystrict");
    SDL_SetHint(SDL_HINT_WAVE_RIFF_CHUNK_SIZE, "force");
    SDL_RWops *rw = SDL_RWFromConstMem(bytes, (int)size);
    if (!rw) {
        Fail(error, errorSize, "%s", SDL_GetError());
        return false;
    }
    SDL_AudioSpec spec;
    Uint8 *samples = nullptr;
    Uint32 sampleBytes = 0;
    // The 1 hands rw over to SDL, which closes it on failure as well, so no path here frees it.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &samples, &sampleBytes)) {
        Fail(error, errorSize, "%s", SDL_GetError());
        return false;
    }
    if (sampleBytes == 0) {
        SDL_FreeWAV(samples);
        Fail(error, errorSize, "no sound data");
        return false;
    }
    SDL_AudioStream *conv = SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                                               PLAT_AUDIO_CHANNELS, PLAT_AUDIO_RATE);
    if (!conv) {
        SDL_FreeWAV(samples);
        Fail(error, errorSize, "%s", SDL_GetError());
        return false;
    }
    // The resampler holds back the last frames even when flushed: silence
    // after the samples pushes them out, and the result is cut to length.
    int frameBytes = spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8);
    uint32_t frames = sampleBytes / (uint32_t)frameBytes;
    // The length the result should have, rounded to the nearest frame by adding half the source
    // rate. With an output rate twice the source rate, 1000 frames become 2000.
    size_t expect = (size_t)(((uint64_t)frames * PLAT_AUDIO_RATE + (uint64_t)spec.freq / 2) / (uint64_t)spec.freq) *
                    PLAT_AUDIO_FRAME_BYTES;
    // A tenth of a second plus 1024 frames of padding: at 22050 Hz that is 2205 + 1024 = 3229
    // frames.
    size_t padBytes = (size_t)(spec.freq / 10 + 1024) * (size_t)frameBytes;
    uint8_t *pad = (uint8_t *)malloc(padBytes);
    // Unsigned 8-bit samples have their zero level at 0x80; for them, zero bytes would be a full
    // negative swing rather than silence.
    memset(pad, spec.format == AUDIO_U8 ? 0x80 : 0, padBytes);
    bool ok = SDL_AudioStreamPut(conv, samples, (int)sampleBytes) == 0 &&
              SDL_AudioStreamPut(conv, pad, (int)padBytes) == 0 && SDL_AudioStreamFlush(conv) == 0;
    free(pad);
    SDL_FreeWAV(samples);
    // the converted frames, taken until the stream runs dry
    size_t room = 0, have = 0;
    uint8_t *out = nullptr;
    while (ok) {
        // The amount available is only a hint for the buffer size. At 0 the loop still asks for
        // 4096 bytes, and the end is known only when SDL_AudioStreamGet returns 0.
        size_t want = (size_t)SDL_AudioStreamAvailable(conv);
        if (want == 0)
            want = 4096;
        if (have + want > room) {
            room = (have + want) * 2;
            out = (uint8_t *)realloc(out, room);
        }
        int got = SDL_AudioStreamGet(conv, out + have, (int)want);
        if (got < 0)
            ok = false;
        if (got <= 0)
            break;
        have += (size_t)got;
    }
    SDL_FreeAudioStream(conv);
    // Cuts off the converted padding, then any partial frame, so that a voice ends with its last
    // real sample.
    if (have > expect)
        have = expect;
    have -= have % PLAT_AUDIO_FRAME_BYTES;
    if (!ok || have == 0) {
        free(out);
        Fail(error, errorSize, "cannot convert the samples");
        return false;
    }
    // The buffer passes to the caller, who releases it with PlatWaveFree. The source fields
    // describe the file as it was before conversion; data and bytes are in the output format.
    wave->data = out;
    wave->bytes = (uint32_t)have;
    wave->sourceRate = info.rate;
    wave->sourceChannels = info.channels;
    wave->sourceBits = info.bits;
    wave->sourceBlockAlign = info.blockAlign;
    wave->sourceBytes = info.dataBytes;
    return true;
}

bool PlatWaveLoad(const char *path, PlatWave *wave, char *error, size_t errorSize)
{
    memset(wave, 0, sizeof *wave);
    FILE *f = path ? fopen(path, "rb") : nullptr;
    if (!f) {
        Fail(error, errorSize, "cannot open %s", path ? path : "(none)");
        return false;
    }
    uint8_t *bytes = nullptr;
    size_t size = 0, room = 0, got;
    do {
        // The buffer doubles from 64 KB and may reach exactly 256 MB. A file that fills it would
        // need another doubling and is refused, so the size also fits the int that
        // PlatWaveLoadMemory passes to SDL.
        if (size == room) {
            room = room ? room * 2 : 65536;
            if (room > (size_t)256 << 20) {
                free(bytes);
                fclose(f);
                Fail(error, errorSize, "%s is too large", path);
                return false;
            }
            bytes = (uint8_t *)realloc(bytes, room);
        }
        got = fread(bytes + size, 1, room - size, f);
        size += got;
    } while (got > 0);
    fclose(f);
    bool ok = PlatWaveLoadMemory(bytes, size, wave, error, errorSize);
    free(bytes);
    return ok;
}

// No voice may still be playing this wave, since Mix would go on reading the freed samples; stop
// it with PlatVoiceStop first.
void PlatWaveFree(PlatWave *wave)
{
    if (!wave)
        return;
    free(wave->data);
    memset(wave, 0, sizeof *wave);
}

bool PlatAudioOpen()
{
    if (device)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        snprintf(audioError, sizeof audioError, "%s", SDL_GetError());
        return false;
    }
    audioInited = true;
    SDL_AudioSpec want{}, have{};
    want.freq = PLAT_AUDIO_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = PLAT_AUDIO_CHANNELS;
    want.samples = 1024;
    want.callback = Mix;
    // Cleared while no device exists, so the first callback finds all voices free.
    memset(voices, 0, sizeof voices);
    // With no changes allowed (the last 0), SDL converts for the hardware itself, and Mix can rely
    // on getting 16-bit samples at the requested rate and channel count.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device) {
        snprintf(audioError, sizeof audioError, "%s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioInited = false;
        return false;
    }
    // SDL opens a device paused; Mix is not called until this.
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void PlatAudioClose()
{
    // The device goes first: once it is closed Mix no longer runs, and the ring can be freed
    // without the lock.
    if (device) {
        SDL_CloseAudioDevice(device);
        device = 0;
    }
    memset(voices, 0, sizeof voices);
    free(stream.ring);
    memset(&stream, 0, sizeof stream);
    if (audioInited) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioInited = false;
    }
}

bool PlatAudioIsOpen() { return device != 0; }
const char *PlatAudioError() { return audioError; }
// With no device there is no callback to keep out, so lock and unlock do nothing and the voice and
// stream calls still work.
void PlatAudioLock() { if (device) SDL_LockAudioDevice(device); }
void PlatAudioUnlock() { if (device) SDL_UnlockAudioDevice(device); }

void PlatVoicePlay(int voice, const PlatWave *wave, int volume)
{
    if (voice < 0 || voice >= PLAT_AUDIO_VOICES || !wave || !wave->data)
        return;
    // The three fields change under one lock, so Mix cannot pair the new wave with the old
    // position. A sound already on this voice is replaced and the new one starts from its
    // beginning.
    PlatAudioLock();
    voices[voice].wave = wave;
    voices[voice].position = 0;
    // Clamped to SDL's range of 0 to 128: -5 becomes 0 and 200 becomes 128.
    voices[voice].volume = volume < 0 ? 0 : volume > SDL_MIX_MAXVOLUME ? SDL_MIX_MAXVOLUME : volume;
    PlatAudioUnlock();
}

void PlatVoiceStop(int voice)
{
    if (voice < 0 || voice >= PLAT_AUDIO_VOICES)
        return;
    PlatAudioLock();
    voices[voice].wave = nullptr;
    PlatAudioUnlock();
}

bool PlatVoiceIsPlaying(int voice)
{
    if (voice < 0 || voice >= PLAT_AUDIO_VOICES)
        return false;
    PlatAudioLock();
    bool playing = voices[voice].wave != nullptr;
    PlatAudioUnlock();
    return playing;
}

bool PlatStreamCreate(uint32_t segmentBytes, int segments, PlatEvent wake)
{
    // Segments must hold whole frames, so that the ring also wraps between frames and the channels
    // stay in step.
    if (segmentBytes == 0 || segments <= 0 || segmentBytes % PLAT_AUDIO_FRAME_BYTES != 0)
        return false;
    // Allocated before the lock is taken, so the audio thread is not held up and a failure leaves
    // the current stream as it was. The zeroed ring is silent until it is written.
    uint8_t *ring = (uint8_t *)calloc((size_t)segments, segmentBytes);
    if (!ring)
        return false;
    PlatAudioLock();
    free(stream.ring);
    stream.ring = ring;
    stream.size = segmentBytes * (uint32_t)segments;
    stream.segmentBytes = segmentBytes;
    stream.position = 0;
    // A new stream starts stopped, which leaves time to fill it before PlatStreamPlay(true).
    stream.playing = false;
    stream.wake = wake;
    PlatAudioUnlock();
    return true;
}

void PlatStreamDestroy()
{
    // The lock keeps Mix from copying out of the ring while it is freed.
    PlatAudioLock();
    free(stream.ring);
    memset(&stream, 0, sizeof stream);
    PlatAudioUnlock();
}

bool PlatStreamExists() { return stream.ring != nullptr; }
uint32_t PlatStreamSize() { return stream.size; }

void PlatStreamWrite(uint32_t offset, const uint8_t *bytes, uint32_t count)
{
    PlatAudioLock();
    if (stream.ring && offset < stream.size) {
        // A write is cut at the end of the ring and does not wrap: in a ring of 16384, 1000 bytes
        // at 16000 store only 384. The caller splits a write that crosses the end.
        if (count > stream.size - offset)
            count = stream.size - offset;
        memcpy(stream.ring + offset, bytes, count);
    }
    PlatAudioUnlock();
}

void PlatStreamFillSilence(uint32_t offset, uint32_t count)
{
    PlatAudioLock();
    if (stream.ring && offset < stream.size) {
        if (count > stream.size - offset)
            count = stream.size - offset;
        // Zero is silence for the signed 16-bit samples of the ring. The range is cut at the end
        // in the same way as in PlatStreamWrite.
        memset(stream.ring + offset, 0, count);
    }
    PlatAudioUnlock();
}

void PlatStreamPlay(bool playing)
{
    PlatAudioLock();
    // Stopping keeps the position, so playing again resumes there. Without a ring the flag stays
    // false.
    stream.playing = playing && stream.ring;
    PlatAudioUnlock();
}

void PlatStreamSetPosition(uint32_t position)
{
    PlatAudioLock();
    // Positions past the end wrap, so 20000 in a ring of 16384 becomes 3616; with no stream the
    // result is 0. The next step rounds down to a frame start.
    stream.position = stream.size ? position % stream.size : 0;
    stream.position -= stream.position % PLAT_AUDIO_FRAME_BYTES;
    PlatAudioUnlock();
}

uint32_t PlatStreamPlayPosition()
{
    PlatAudioLock();
    // This is where Mix will read next, which runs ahead of what is heard by the audio already
    // handed to SDL.
    uint32_t p = stream.position;
    PlatAudioUnlock();
    return p;
}
