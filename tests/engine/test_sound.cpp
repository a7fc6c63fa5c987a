// Sound effects and music, heard through SDL's disk driver (raw signed
// 16-bit stereo at 44100 Hz, written in real time), and the wave reader.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "engine/sound.h"
#include "engine/sound_effects.h"
#include "base/game_flags.h"
#include "shell/ini_file.h"
#include "platform/plat_sound.h"

namespace {

// Low byte first, as RIFF files require: 22050 = 0x5622 is stored as 22 56. Bits above the low 16
// are dropped.
void Put16(std::vector<uint8_t> &b, unsigned v) { b.push_back(v & 0xFF); b.push_back((v >> 8) & 0xFF); }
void Put32(std::vector<uint8_t> &b, uint32_t v) { Put16(b, v & 0xFFFF); Put16(b, v >> 16); }
// Writes exactly four characters and no terminator, so a shorter tag needs padding, as in "fmt ".
void Tag(std::vector<uint8_t> &b, const char *t) { for (int i = 0; i < 4; i++) b.push_back((uint8_t)t[i]); }

// The defaults describe a valid mono 16-bit PCM file, so a test changes just the fields it is
// about. The deltas alter declared sizes and leave the bytes that are written as they are.
struct WavSpec {
    // A negative blockAlign means that it is derived from channels and bits; 0 and above is
    // written as given.
    int formatTag = 1, channels = 1, rate = 22050, bits = 16, blockAlign = -1;
    uint32_t frames = 100;
    int32_t riffSizeDelta = 0;     // added to the true RIFF size
    int32_t dataSizeDelta = 0;     // added to the declared data size
    int32_t fmtSizeDelta = 0;
    bool format = true, data = true, dataFirst = false;
    uint32_t cutBytes = 0;         // bytes taken off the end of the file
    const char *waveTag = "WAVE";
};

// Builds the format and data chunks separately and then joins them, so that either can be left out
// or their order swapped. With the defaults the body is 4 + 24 + 208 = 236 bytes and the file 244.
std::vector<uint8_t> MakeWav(const WavSpec &s, const std::vector<int16_t> *samples = nullptr)
{
    int align = s.blockAlign >= 0 ? s.blockAlign : s.channels * s.bits / 8;
    std::vector<uint8_t> fmt, data;
    Tag(fmt, "fmt ");
    Put32(fmt, (uint32_t)(16 + s.fmtSizeDelta));
    Put16(fmt, (unsigned)s.formatTag);
    Put16(fmt, (unsigned)s.channels);
    Put32(fmt, (uint32_t)s.rate);
    Put32(fmt, (uint32_t)(s.rate * align));
    Put16(fmt, (unsigned)align);
    Put16(fmt, (unsigned)s.bits);
    // Uses the real frame size, not an overridden block align, so a case with a wrong align still
    // carries the normal amount of data.
    uint32_t dataBytes = s.frames * (uint32_t)(s.channels * s.bits / 8);
    Tag(data, "data");
    Put32(data, dataBytes + (uint32_t)s.dataSizeDelta);
    for (uint32_t i = 0; i < dataBytes; i++) {
        if (samples && s.bits == 16) {
            // Two bytes make one sample, low byte first, and the list starts over when it is
            // shorter than the data. It must not be empty, because its size is the divisor. For
            // stereo it holds left and right in turn.
            int16_t v = (*samples)[i / 2 % samples->size()];
            data.push_back(i % 2 == 0 ? (uint8_t)(v & 0xFF) : (uint8_t)((v >> 8) & 0xFF));
        } else {
            // A repeatable filler; 37 is odd, so the pattern runs through all 256 byte values
            // before it repeats.
            data.push_back((uint8_t)(i * 37));
        }
    }
    std::vector<uint8_t> body;
    Tag(body, s.waveTag);
    if (s.dataFirst && s.data)
        body.insert(body.end(), data.begin(), data.end());
    if (s.format)
        body.insert(body.end(), fmt.begin(), fmt.end());
    if (!s.dataFirst && s.data)
        body.insert(body.end(), data.begin(), data.end());
    std::vector<uint8_t> file;
    Tag(file, "RIFF");
    // The RIFF size counts what follows the first 8 bytes, which is the body alone.
    Put32(file, (uint32_t)((int32_t)body.size() + s.riffSizeDelta));
    file.insert(file.end(), body.begin(), body.end());
    // Limiting the cut to the file size gives an empty file for an oversized cut instead of an
    // unsigned wrap-around.
    file.resize(file.size() - std::min<size_t>(s.cutBytes, file.size()));
    return file;
}

std::string WriteFile(const std::string &name, const std::vector<uint8_t> &bytes)
{
    FILE *f = fopen(name.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return name;
}

// A file that can't be opened gives an empty list, so the caller's own checks report it.
std::vector<int16_t> ReadSamples(const std::string &path)
{
    std::vector<int16_t> out;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return out;
    int16_t buffer[4096];
    size_t n;
    // Counts in whole samples of 2 bytes, so an odd byte at the end is not returned.
    while ((n = fread(buffer, 2, 4096, f)) > 0)
        out.insert(out.end(), buffer, buffer + n);
    fclose(f);
    return out;
}

// A test that listens: the disk driver writes what is mixed to a file.
class SoundMix : public ::testing::Test {
protected:
    std::string output;
    void SetUp() override
    {
        // Each test records to a file named after itself, and a recording left by an earlier run
        // is removed before the device opens.
        output = std::string("sound_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".raw";
        remove(output.c_str());
        // Both variables have to be set before soundInit, because SDL reads them when it opens the
        // audio device.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        ASSERT_EQ(soundInit(nullptr, 10, 10, 10), 0) << PlatAudioError();
    }
    void TearDown() override
    {
        soundShutdown();
        // Later tests that open audio without this fixture then get the silent driver and write no
        // file.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // Closes the device before reading, so the recording is complete. This ends all playback, so a
    // test calls it after its last play.
    std::vector<int16_t> Heard()
    {
        soundShutdown();
        return ReadSamples(output);
    }
};

std::string GameFile(const char *name) { return std::string(OV_GAME_DIR) + "/" + name; }

// Positions count single samples, two to a stereo frame. The size of the list is returned when
// nothing but silence follows, so callers compare against it before they go on.
size_t FirstNonZero(const std::vector<int16_t> &s, size_t from)
{
    for (size_t i = from; i < s.size(); i++)
        if (s[i] != 0)
            return i;
    return s.size();
}

// The range excludes its end and is clipped to the list; an empty range gives 0. Widening to int
// first keeps the absolute value of -32768 from overflowing.
int Peak(const std::vector<int16_t> &s, size_t from, size_t to)
{
    int peak = 0;
    for (size_t i = from; i < to && i < s.size(); i++)
        peak = std::max(peak, std::abs((int)s[i]));
    return peak;
}

}  // namespace

TEST(WavRead, RefusesBrokenFiles)
{
    struct Case {
        const char *what;
        WavSpec spec;
    };
    std::vector<Case> cases;
    // Each case starts from a fresh valid spec and applies its own change, so no case inherits the
    // damage of the one before.
    auto add = [&](const char *what, auto change) {
        WavSpec s;
        change(s);
        cases.push_back({what, s});
    };
    // Without chunks the file is 12 bytes; cutting 2 leaves 10. The declared size is lowered by
    // the same 2.
    add("file cut inside the RIFF header", [](WavSpec &s) { s.format = s.data = false; s.cutBytes = 2; s.riffSizeDelta = -2; });
    add("RIFF size past the end", [](WavSpec &s) { s.riffSizeDelta = 10; });
    add("not a WAVE file", [](WavSpec &s) { s.waveTag = "AVI "; });
    // The file ends after the "data" tag, before its size field. The RIFF size is lowered by the
    // same 4 bytes, so it still agrees with the file and the chunk header is the thing at fault.
    add("truncated chunk header", [](WavSpec &s) { s.frames = 0; s.dataSizeDelta = 0; s.cutBytes = 4; s.riffSizeDelta = -4; });
    add("data size past the end", [](WavSpec &s) { s.dataSizeDelta = 2; });
    // The chunk declares 200 bytes but 150 remain, while the RIFF size matches the shortened file.
    add("data cut short", [](WavSpec &s) { s.cutBytes = 50; s.riffSizeDelta = -50; });
    add("format chunk too short", [](WavSpec &s) { s.fmtSizeDelta = -4; });
    // The chunk declares 56 bytes although just 16 follow, and no data chunk comes after to fill
    // the gap.
    add("format chunk past the end", [](WavSpec &s) { s.data = false; s.fmtSizeDelta = 40; });
    add("ADPCM", [](WavSpec &s) { s.formatTag = 2; });
    add("IEEE float", [](WavSpec &s) { s.formatTag = 3; s.bits = 32; });
    add("extensible", [](WavSpec &s) { s.formatTag = 0xFFFE; });
    add("24-bit samples", [](WavSpec &s) { s.bits = 24; });
    add("three channels", [](WavSpec &s) { s.channels = 3; });
    add("no channel", [](WavSpec &s) { s.channels = 0; });
    add("wrong block align", [](WavSpec &s) { s.blockAlign = 4; });
    add("rate 0", [](WavSpec &s) { s.rate = 0; });
    add("no format chunk", [](WavSpec &s) { s.format = false; });
    add("no data chunk", [](WavSpec &s) { s.data = false; });
    add("empty data", [](WavSpec &s) { s.frames = 0; });
    add("data before format", [](WavSpec &s) { s.dataFirst = true; });
    // 100 stereo frames take 400 bytes; declaring 398 leaves 99 and a half.
    add("half a frame", [](WavSpec &s) { s.channels = 2; s.dataSizeDelta = -2; s.riffSizeDelta = 0; s.cutBytes = 0; });
    for (const Case &c : cases) {
        std::vector<uint8_t> bytes = MakeWav(c.spec);
        PlatWave wave;
        char error[256] = "";
        // A refused file must also leave an error text and a null data pointer, so the caller has
        // something to report and nothing to free.
        EXPECT_FALSE(PlatWaveLoadMemory(bytes.data(), bytes.size(), &wave, error, sizeof error)) << c.what;
        EXPECT_NE(error[0], 0) << c.what;
        EXPECT_EQ(wave.data, nullptr) << c.what;
    }
    PlatWave wave;
    char error[256];
    EXPECT_FALSE(PlatWaveLoad("no-such-file.wav", &wave, error, sizeof error));
    EXPECT_FALSE(PlatWaveLoadMemory(nullptr, 0, &wave, error, sizeof error));
}

TEST(WavRead, ConvertsToTheDeviceFormat)
{
    // The expected count is the source count scaled to 44100 Hz: 2205 frames at 22050 Hz double to
    // 4410, and 1100 at 11025 Hz become 4400.
    struct Case {
        int channels, rate, bits;
        uint32_t frames, expectFrames;
    } cases[] = {
        {2, 44100, 16, 441, 441},
        {1, 44100, 16, 441, 441},
        {1, 22050, 16, 2205, 4410},
        {1, 11025, 8, 1100, 4400},
    };
    for (const Case &c : cases) {
        WavSpec s;
        s.channels = c.channels;
        s.rate = c.rate;
        s.bits = c.bits;
        s.frames = c.frames;
        std::vector<uint8_t> bytes = MakeWav(s);
        PlatWave wave;
        char error[256] = "";
        ASSERT_TRUE(PlatWaveLoadMemory(bytes.data(), bytes.size(), &wave, error, sizeof error)) << error;
        // A converted frame is two 16-bit samples, hence the 4. The margin of 2 % plus 2 frames
        // leaves room for what a resampler adds or drops at the ends.
        EXPECT_NEAR(wave.bytes / 4.0, (double)c.expectFrames, c.expectFrames * 0.02 + 2)
            << c.rate << " Hz " << c.bits << " bits";
        EXPECT_EQ(wave.bytes % PLAT_AUDIO_FRAME_BYTES, 0u);
        // The source fields keep the values from the file even though the data itself has been
        // converted.
        EXPECT_EQ(wave.sourceRate, c.rate);
        EXPECT_EQ(wave.sourceBlockAlign, c.channels * c.bits / 8);
        if (c.channels == 2 && c.rate == 44100) {
            // The samples start at byte 44, after 12 bytes of RIFF header, 24 of format chunk and
            // 8 of data chunk header.
            EXPECT_EQ(memcmp(wave.data, bytes.data() + 44, wave.bytes), 0) << "the device format is copied as it is";
        }
        PlatWaveFree(&wave);
    }
}

TEST(WavRead, EveryGeneratedFileLoads)
{
    const char *names[] = {"HMS_clink.wav", "HMS_thump.wav", "HMS_kaching.wav", "HMS_bwing.wav", "HMS_boom1.wav",
                           "HMS_boom2.wav", "HMS_poing.wav", "HMS_ricco.wav", "stream.wav"};
    for (const char *name : names) {
        PlatWave wave;
        char error[256] = "";
        ASSERT_TRUE(PlatWaveLoad(GameFile(name).c_str(), &wave, error, sizeof error)) << name << ": " << error;
        // The length comes from the source fields, not from the converted size: at 22050 Hz mono
        // 16-bit, 4410 bytes are 100 ms.
        double ms = wave.sourceBytes * 1000.0 / (wave.sourceRate * wave.sourceBlockAlign);
        EXPECT_EQ(wave.sourceBits, 16) << name;
        if (std::string(name) == "stream.wav") {
            EXPECT_NEAR(ms, 6000, 1) << name;
        } else {
            EXPECT_EQ(wave.sourceRate, 22050) << name;
            EXPECT_EQ(wave.sourceChannels, 1) << name;
            EXPECT_GE(ms, 50) << name;
            EXPECT_LE(ms, 400) << name;
        }
        PlatWaveFree(&wave);
    }
}

TEST(WavGen, SameBytesEveryRunAndASeamlessLoop)
{
    std::string tool = std::string(OV_BINARY_DIR) + "/tools/wavgen";
    std::string recipe = std::string(OV_SOURCE_DIR) + "/content/sound/stream.wav.txt";
    // The same recipe is run twice into two files, which must come out byte for byte equal.
    for (const char *out : {"wavgen_a.wav", "wavgen_b.wav"})
        ASSERT_EQ(system((tool + " " + recipe + " " + out).c_str()), 0);
    FILE *a = fopen("wavgen_a.wav", "rb"), *b = fopen("wavgen_b.wav", "rb");
    ASSERT_TRUE(a && b);
    std::vector<uint8_t> ba, bb;
    int c;
    while ((c = fgetc(a)) != EOF) ba.push_back((uint8_t)c);
    while ((c = fgetc(b)) != EOF) bb.push_back((uint8_t)c);
    fclose(a);
    fclose(b);
    EXPECT_EQ(ba, bb);
    // the last sample runs into the first as into its continuation: the
    // step across the seam is no larger than the steps beside it
    ASSERT_GT(ba.size(), 1000u);
    // Joins low and high byte and casts to 16 bits to get the sign back: FF FF gives -1. The first
    // 44 bytes are the header.
    auto sample = [&](size_t i) { return (int)(int16_t)(ba[44 + 2 * i] | (ba[45 + 2 * i] << 8)); };
    size_t n = (ba.size() - 44) / 2;
    int seam = std::abs(sample(0) - sample(n - 1));
    int nearby = 0;
    // Takes the largest of the 49 steps after the start and the 49 before the end, as a measure of
    // how much the sound moves near the seam.
    for (size_t i = 1; i < 50; i++)
        nearby = std::max({nearby, std::abs(sample(i) - sample(i - 1)), std::abs(sample(n - i) - sample(n - i - 1))});
    // Twice the nearby step is allowed, and the extra 2 covers rounding where the sound is almost
    // flat.
    EXPECT_LE(seam, nearby * 2 + 2);
    // a bad recipe is refused
    FILE *bad = fopen("wavgen_bad.wav.txt", "w");
    fputs("length 100\nwobble 3\n", bad);
    fclose(bad);
    // Just the exit status matters here; the expected error text is kept out of the test output.
    EXPECT_NE(system((tool + " wavgen_bad.wav.txt wavgen_bad.wav 2>/dev/null").c_str()), 0);
}

TEST(SoundMixGain, VolumeTable)
{
    // The gain is 10^(centibels / 2000): -200 gives 10^-0.1 = 0.794 and -2400 gives 10^-1.2 =
    // 0.063. Volumes above 255 count as full.
    struct Case { int volume, centibels; double gain; } cases[] = {
        {255, 0, 1.0}, {300, 0, 1.0}, {128, -200, 0.794}, {64, -600, 0.501}, {1, -2400, 0.063},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(soundVolumeToCentibels(c.volume), c.centibels) << c.volume;
        EXPECT_NEAR(soundCentibelsToGain(c.centibels), c.gain, 0.001) << c.volume;
    }
    // SDL's mixing scale ends at 128, so full volume 255 maps to 128.
    EXPECT_EQ(soundMixVolume(255), 128);
    EXPECT_EQ(soundMixVolume(0), 0);
}

TEST_F(SoundMix, HalfVolumeIsMinusTwoDecibels)
{
    int thump = soundLoadEffect(GameFile("HMS_thump.wav").c_str());
    ASSERT_EQ(thump, 0);
    EXPECT_EQ(soundPlayEffect(thump, 255), 0);
    // The disk driver writes in real time, so this pause puts silence between the two plays in the
    // recording.
    SDL_Delay(400);
    EXPECT_EQ(soundPlayEffect(thump, 128), 0);
    SDL_Delay(400);
    std::vector<int16_t> heard = Heard();
    PlatWave wave;
    char error[256];
    ASSERT_TRUE(PlatWaveLoad(GameFile("HMS_thump.wav").c_str(), &wave, error, sizeof error));
    // Counted in samples of the converted wave, the same unit as positions in the recording.
    size_t length = wave.bytes / 2;
    size_t first = FirstNonZero(heard, 0);
    ASSERT_LT(first, heard.size());
    // Searching from one full length after the first onset skips quiet spots inside the first
    // play, which could be mistaken for the gap.
    size_t second = FirstNonZero(heard, first + length);
    ASSERT_LT(second, heard.size()) << "the second play was not heard";
    int peak1 = Peak(heard, first, first + length), peak2 = Peak(heard, second, second + length);
    // A loud enough first peak keeps rounding from disturbing the ratio below.
    ASSERT_GT(peak1, 1000);
    EXPECT_NEAR((double)peak2 / peak1, 0.794, 0.02);
    EXPECT_EQ(Peak(heard, second + length, heard.size()), 0);
    PlatWaveFree(&wave);
}

TEST_F(SoundMix, SilentAndRefusedPlays)
{
    int thump = soundLoadEffect(GameFile("HMS_thump.wav").c_str());
    ASSERT_EQ(thump, 0);
    // Volume 0 is accepted but silent. Index 5 lies inside the table but nothing was loaded there,
    // while -1, 128 and 200 lie outside its 128 slots.
    struct Case { int index, volume, result; } cases[] = {
        {thump, 0, 0}, {200, 255, 1}, {-1, 255, 1}, {128, 255, 1}, {5, 255, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(soundPlayEffect(c.index, c.volume), c.result) << c.index << " at " << c.volume;
    SDL_Delay(200);
    std::vector<int16_t> heard = Heard();
    // Shows that the device did run, so the silence checked next was recorded and isn't just an
    // empty file.
    EXPECT_GT(heard.size(), 1000u);
    EXPECT_EQ(Peak(heard, 0, heard.size()), 0);
}

TEST_F(SoundMix, ReplayRestartsTheEffect)
{
    // two seconds of noise-like samples: any 64 of them appear once only,
    // and a replay 300 ms in is surely mid-play
    const int frames = 88200;
    std::vector<int16_t> samples;
    uint32_t x = 12345;
    for (int i = 0; i < frames; i++) {
        // A fixed start value gives the same samples on each run.
        x = x * 214013u + 2531011u;
        int16_t v = (int16_t)(((x >> 16) & 0x7FFF) - 16384 + (i == 0 ? 0 : 1));
        // Zero is replaced by 1, so the first non-zero sample heard is the exact onset. Both
        // channels get the same value.
        samples.push_back(v ? v : 1);
        samples.push_back(v ? v : 1);
    }
    WavSpec spec;
    spec.channels = 2;
    spec.rate = 44100;
    spec.frames = (uint32_t)frames;
    WriteFile("replay.wav", MakeWav(spec, &samples));
    // The file is already in the device format and is played at full volume, so the recording can
    // be compared with it sample by sample.
    int effect = soundLoadEffect("replay.wav");
    ASSERT_EQ(effect, 0);
    const std::vector<int16_t> &expect = samples;
    EXPECT_EQ(soundPlayEffect(effect, 255), 0);
    SDL_Delay(300);
    EXPECT_EQ(soundPlayEffect(effect, 255), 0);
    SDL_Delay(300);
    std::vector<int16_t> heard = Heard();
    size_t first = FirstNonZero(heard, 0);
    ASSERT_LT(first + 64, heard.size());
    // the onset comes again before the first play ended, and from there
    // on the sound is heard once, not twice on top of itself
    size_t second = heard.size();
    // Starts 64 samples after the first onset so as not to find that one again, then looks for the
    // opening of the sound.
    for (size_t at = first + 64; at + 64 <= heard.size(); at++)
        if (std::equal(expect.begin(), expect.begin() + 64, heard.begin() + at)) {
            second = at;
            break;
        }
    ASSERT_LT(second, first + expect.size()) << "no second onset inside the first play";
    EXPECT_TRUE(std::equal(heard.begin() + first, heard.begin() + second, expect.begin()));
    // The recording stops long before the second play is over, so just the part that was heard is
    // compared. Had the first play gone on underneath, the sums would differ from the source.
    size_t rest = std::min(heard.size() - second, expect.size());
    EXPECT_GT(rest, 1000u);
    EXPECT_TRUE(std::equal(expect.begin(), expect.begin() + rest, heard.begin() + second));
}

TEST_F(SoundMix, TheTableHolds128Effects)
{
    // Loading one file again and again takes a new slot each time; slots aren't shared by name and
    // are handed out in order.
    for (int i = 0; i < SOUND_MAX_EFFECTS; i++)
        ASSERT_EQ(soundLoadEffect(GameFile("HMS_clink.wav").c_str()), i);
    // A full table refuses the load and keeps its count.
    EXPECT_EQ(soundLoadEffect(GameFile("HMS_clink.wav").c_str()), -1);
    EXPECT_EQ(soundEffectTable.count, SOUND_MAX_EFFECTS);
    EXPECT_EQ(soundPlayEffect(127, 255), 0);
}

TEST_F(SoundMix, AMissingFileLoadsNothing)
{
    EXPECT_EQ(soundLoadEffect("no-such-sound.wav"), -1);
    // The failed load must not use up a slot.
    EXPECT_EQ(soundEffectTable.count, 0);
    EXPECT_EQ(soundPlayMusic(0, "no-such-music.wav", true), -1);
    // No music could be loaded, so there is no stream to start.
    EXPECT_EQ(soundStartStream(true), SOUND_GENERIC_FAILURE);
}

TEST_F(SoundMix, ShortMusicLoopsWithoutGapOrSeam)
{
    // 1.3 s of a 100 Hz sine: whole periods, so the loop is continuous
    const int rate = 44100, frames = rate * 13 / 10;
    std::vector<int16_t> samples;
    for (int i = 0; i < frames; i++) {
        // One period is 441 samples, and 1.3 s hold exactly 130 of them, so the last sample leads
        // straight into the first.
        int16_t v = (int16_t)std::lround(12000 * std::sin(2 * M_PI * 100.0 * i / rate));
        samples.push_back(v);
        samples.push_back(v);
    }
    WavSpec spec;
    spec.channels = 2;
    spec.rate = rate;
    spec.frames = (uint32_t)frames;
    WriteFile("music_short.wav", MakeWav(spec, &samples));
    ASSERT_EQ(soundPlayMusic(0, "music_short.wav", true), 0);
    SDL_Delay(4000);
    std::vector<int16_t> heard = Heard();
    size_t start = FirstNonZero(heard, 0);
    ASSERT_LT(start, heard.size());
    // Looks at no more than 3.5 s from the onset, a window that holds the loop points at 1.3 s and
    // 2.6 s.
    size_t end = std::min(heard.size(), start + (size_t)2 * rate * 35 / 10);
    ASSERT_GT(end - start, (size_t)2 * rate * 3) << "less than 3 s heard";
    size_t zeros = 0, longest = 0;
    int largestStep = 0;
    for (size_t i = start; i < end; i++) {
        zeros = heard[i] == 0 ? zeros + 1 : 0;
        longest = std::max(longest, zeros);
        // Two positions back is the previous sample of the same channel, since left and right
        // alternate.
        if (i >= start + 2)
            largestStep = std::max(largestStep, std::abs(heard[i] - heard[i - 2]));
    }
    // 5 ms are 441 samples over both channels. The sine itself crosses zero too quickly to come
    // near such a run.
    EXPECT_LT(longest, (size_t)2 * rate * 5 / 1000) << "a run of 5 ms of silence";
    // a 100 Hz sine of 12000 moves at most 172 a sample; a seam would jump
    EXPECT_LE(largestStep, 200);
}

TEST_F(SoundMix, ReplacingTheMusicWhilePlaying)
{
    // Replaces the music 200 times without a pause, alternating between two files and mixing
    // looped and single plays. The last round, 199, passes true, so sound is still due after the
    // delay.
    for (int i = 0; i < 200; i++)
        ASSERT_EQ(soundPlayMusic(0, GameFile(i % 2 ? "HMS_thump.wav" : "HMS_boom1.wav").c_str(), i % 3 != 0), 0);
    SDL_Delay(300);
    std::vector<int16_t> heard = Heard();
    EXPECT_GT(Peak(heard, 0, heard.size()), 0);
}

TEST_F(SoundMix, TraceNamesEveryEffectPlayed)
{
    remove("sound_trace.txt");
    setenv("OV_SOUND_TRACE", "sound_trace.txt", 1);
    int clink = soundLoadEffect("HMS_clink.wav");   // not in this folder
    int thump = soundLoadEffect(GameFile("HMS_thump.wav").c_str());
    EXPECT_EQ(clink, -1);
    soundPlayEffect(thump, 128);
    soundPlayEffect(thump, 0);
    soundPlayEffect(thump, 999);
    soundPlayEffect(clink, 200);
    // Cleared before the checks, so later tests don't write to the trace.
    unsetenv("OV_SOUND_TRACE");
    FILE *f = fopen("sound_trace.txt", "r");
    ASSERT_NE(f, nullptr);
    char text[512] = "";
    // One byte is kept back for the terminator set below.
    size_t n = fread(text, 1, sizeof text - 1, f);
    fclose(f);
    text[n] = 0;
    // The name is traced without its folder and the volume after limiting, so 999 appears as 255.
    // The play at volume 0 and the one with the refused index leave no line.
    EXPECT_EQ(std::string(text), "HMS_thump.wav 128\nHMS_thump.wav 255\n");
}

TEST_F(SoundMix, TheOfficeLoadsItsEightEffectsOnceAndStartsTheMusic)
{
    // The loaded mark outlives a single test, so it is cleared here and again at the end, when the
    // table it stood for is gone.
    SoundEffectsForget();
    // Both switches are global; their values are put back at the end for the tests that follow.
    bool keepSound = soundEnabled, keepMusic = musicStreamingEnabled;
    soundEnabled = false;
    LoadSoundEffects();
    EXPECT_FALSE(SoundEffectsLoaded()) << "sound off: nothing, and it may run again";
    EXPECT_EQ(soundEffectTable.count, 0);
    soundEnabled = true;
    musicStreamingEnabled = true;
    char here[1024];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    // The effects are opened by bare file name, so the working directory has to be the game folder
    // during loading. It is restored right after, because the recording's path is relative too.
    ASSERT_EQ(chdir(OV_GAME_DIR), 0);
    LoadSoundEffects();
    // The second call must find the effects loaded and do nothing; otherwise the count would be
    // 16.
    LoadSoundEffects();
    ASSERT_EQ(chdir(here), 0);
    EXPECT_TRUE(SoundEffectsLoaded());
    ASSERT_EQ(soundEffectTable.count, 8) << "loaded once";
    // Listed in loading order: each id must equal the slot its sound was loaded into, so a change
    // of that order breaks this check.
    const soundEffectId ids[8] = {_sfxRicco, _sfxBoom2, _sfxBoom1, _sfxKaching, _sfxPoing, _sfxBwing, _sfxClink, _sfxThump};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(ids[i], i);
    EXPECT_STREQ(soundEffectTable.slots[_sfxKaching].name, "HMS_kaching.wav");
    EXPECT_EQ(soundPlayEffect(_sfxBwing, 10), 0);
    SDL_Delay(300);
    std::vector<int16_t> heard = Heard();
    EXPECT_GT(Peak(heard, 0, heard.size()), 0) << "the music plays";
    SoundEffectsForget();
    soundEnabled = keepSound;
    musicStreamingEnabled = keepMusic;
}
