// The game writes the frame OV_SCREENSHOT names: until the office world
// lands, every pixel is the background colour.  A malformed setting is
// ignored with one line on stderr.
#include <gtest/gtest.h>

#include "test_support.h"

using namespace ovtest;

namespace {
const std::string kShotGame = std::string(OV_GAME_DIR) + "/ostravelle";
const std::string kProbe = std::string(OV_BINARY_DIR) + "/tools/pixelprobe";

std::string ShotFolder(const char *tag)
{
    std::string dir = MakeTempDir(tag);
    RunCommand(dir, "cp '" OV_GAME_DIR "'/*.HRF '" OV_GAME_DIR "'/*.sdf '" OV_GAME_DIR "'/*.txt '" OV_GAME_DIR "'/*.anb . 2>/dev/null; true");
    WriteFile(dir + "/close.txt", "pass 20 close\n");
    return dir;
}

std::string ShotEnv(const char *instance, const std::string &shot)
{
    return "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OV_MSGBOX=stderr OV_CLOCK_STEP_MS=10 "
           "OV_INPUT_SCRIPT=close.txt OV_INSTANCE_NAME=" + std::string(instance) + "-$$ OV_SCREENSHOT='" + shot + "' ";
}
} // namespace

// Without a Java machine the game shows its start-up box over the office:
// the spots below the strip and beyond the office's far side are the
// background, the box's frame is drawn.
TEST(GameScreenshot, TheThirdFrameShowsTheBackgroundAndTheStartUpBox)
{
    std::string dir = ShotFolder("shot");
    auto r = RunCommand(dir, ShotEnv("e2e-shot", "out/g.tga:3") + kShotGame + " -B -S -Lout/run");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    ASSERT_TRUE(FileExists(dir + "/out/g.tga")) << r.out;
    EXPECT_EQ(ReadFile(dir + "/out/g.tga").size(), 18u + 1024u * 768u * 4u);
    auto probe = RunCommand(dir, kProbe + " out/g.tga 0,100=FF353523 700,100=FF353523"
                                      " 512,384=FF96AABE~12");
    EXPECT_EQ(probe.exitCode, 0) << probe.out;
}

TEST(GameScreenshot, AMalformedSettingIsIgnoredWithOneLine)
{
    for (const char *bad : {"out/g.tga", "out/g.tga:", "out/g.tga:x", ":3", "out/g.tga:0", "out/g.tga:-2"}) {
        std::string dir = ShotFolder("badshot");
        auto r = RunCommand(dir, ShotEnv("e2e-badshot", bad) + kShotGame + " -B -S -Lout/run");
        EXPECT_EQ(r.exitCode, 0) << bad << r.out;
        size_t first = r.out.find("OV_SCREENSHOT ignored");
        EXPECT_NE(first, std::string::npos) << bad << r.out;
        EXPECT_EQ(r.out.find("OV_SCREENSHOT ignored", first + 1), std::string::npos) << bad;
        EXPECT_FALSE(FileExists(dir + "/out/g.tga")) << bad;
    }
}

// The graphics device lost in the running game and given back: the first
// frame after the loss is the frame before it, pixel for pixel (the world's
// lights, textures and sprites, the widgets' pictures and texts).  Two
// frames before the loss are equal too, so the picture stands still.
TEST(GameScreenshot, AFrameAfterALostDeviceIsTheFrameBeforeIt)
{
    std::string dir = MakeTempDir("lost");
    RunCommand(dir, "cp -r '" OV_GAME_DIR "'/. . && mkdir -p out");
    // nothing crawls on the ticker of the briefing
    std::string scenario = ReadFile(dir + "/mini.sdf");
    size_t at = scenario.find("TriggerClass: TickerTrigger :end");
    ASSERT_NE(at, std::string::npos);
    scenario.replace(at, 32, "TriggerClass: LogTrigger :end");
    WriteFile(dir + "/still.sdf", scenario);
    WriteFile(dir + "/lose.txt", "pass 40 shot out/first.tga\n"
                                 "pass 41 shot out/before.tga\n"
                                 "pass 42 losedevice\n"
                                 "pass 43 shot out/after.tga\n"
                                 "pass 60 close\n");
    auto r = RunCommand(dir, "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OV_MSGBOX=stderr OV_CLOCK_STEP_MS=10 "
                             "OV_JAVA_MODE=script OV_INPUT_SCRIPT=lose.txt OV_INSTANCE_NAME=e2e-lost-$$ "
                             "timeout 600 ./ostravelle -S -Fstill.sdf -Yjava -Zdata -Lout/run");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    for (const char *shot : {"first", "before", "after"})
        ASSERT_TRUE(FileExists(dir + "/out/" + shot + ".tga")) << shot << "\n" << r.out;
    std::string first = ReadFile(dir + "/out/first.tga"), before = ReadFile(dir + "/out/before.tga"),
                after = ReadFile(dir + "/out/after.tga");
    EXPECT_EQ(before.size(), 18u + 1024u * 768u * 4u);
    EXPECT_TRUE(first == before) << "the picture moves by itself: no comparison possible";
    EXPECT_TRUE(after == before) << "the frame after the loss differs from the one before it";
    // the briefing's box is there, not the bare background
    auto probe = RunCommand(dir, kProbe + " out/after.tga 512,384=FF353523");
    EXPECT_NE(probe.exitCode, 0) << probe.out;
}
