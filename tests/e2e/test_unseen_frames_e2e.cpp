// Frames nobody sees are not drawn: a headless game that writes no frame
// leaves the drawing out and plays the same game, byte for byte, as one
// that draws every frame (OV_DRAW_UNSEEN=1); a game that writes a frame
// (OV_SCREENSHOT, a script shot) draws them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "test_support.h"

using ovtest::FileExists;
using ovtest::MakeTempDir;
using ovtest::ReadFile;
using ovtest::RunCommand;
using ovtest::SplitLines;
using ovtest::WriteFile;

namespace {

const std::string kGame = std::string(OV_GAME_DIR) + "/ostravelle";
const char *kNotDrawn = "GFX:frames unseen: not drawn";

std::string GameCopy(const char *tag)
{
    std::string dir = MakeTempDir(tag);
    RunCommand(dir, "cp '" OV_GAME_DIR "'/*.HRF '" OV_GAME_DIR "'/*.sdf '" OV_GAME_DIR "'/*.txt '" OV_GAME_DIR
                    "'/*.anb . 2>/dev/null; true");
    return dir;
}

std::string Env(const std::string &tag)
{
    return "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OV_MSGBOX=stderr OV_SEED=1 OV_DEBUG_OUT=stderr "
           "OV_INSTANCE_NAME=e2e-unseen-" + tag + "-" + std::to_string(getpid()) + " ";
}

// The log without its real-time stamps.
std::string WithoutRealTime(const std::string &log)
{
    std::string out;
    for (std::string line : SplitLines(log)) {
        size_t at = line.find("<dtimeReal>");
        if (at != std::string::npos)
            line.erase(at, line.find("</dtimeReal>") + 12 - at);
        out += line + "\n";
    }
    return out;
}

// How many different pixels a 32-bit TGA holds (0 when it is not one).
size_t Colours(const std::string &tga)
{
    if (tga.size() < 18 || tga[2] != 2 || (unsigned char)tga[16] != 32)
        return 0;
    std::set<uint32_t> seen;
    for (size_t at = 18 + (unsigned char)tga[0]; at + 4 <= tga.size() && seen.size() < 1000; at += 4 * 97)
        seen.insert((uint32_t)(unsigned char)tga[at] | (uint32_t)(unsigned char)tga[at + 1] << 8 |
                    (uint32_t)(unsigned char)tga[at + 2] << 16);
    return seen.size();
}

struct Played {
    int exitCode;
    std::string out, log, dump;
};

Played Play(const std::string &dir, const std::string &env, const std::string &scenario, const std::string &name)
{
    ovtest::RunResult r = RunCommand(dir, env + "OV_UI_DUMP=out/" + name + ".ui.txt timeout 600 " + kGame +
                                              " -B -S -F" + scenario + " -Lout/" + name);
    return {r.exitCode, r.out, ReadFile(dir + "/out/" + name + "-001.log"), ReadFile(dir + "/out/" + name + ".ui.txt")};
}

// The demo office by day for some game hours (its fires, walks and camera
// moves among them), drawn and not: the same log and the same widget dump.
TEST(UnseenFrames, TheOfficeDayPlaysTheSameWhetherItsFramesAreDrawnOrNot)
{
    std::string dir = GameCopy("unseen-day");
    WriteFile(dir + "/script.txt", "pass 20 dump\npass 40 close\n");
    std::string env = "OV_CLOCK_STEP_MS=20 OV_INPUT_SCRIPT=script.txt ";
    Played unseen = Play(dir, Env("day") + env, "office_day.sdf", "unseen");
    Played drawn = Play(dir, Env("day-drawn") + env + "OV_DRAW_UNSEEN=1 ", "office_day.sdf", "drawn");
    ASSERT_EQ(unseen.exitCode, 0) << unseen.out;
    ASSERT_EQ(drawn.exitCode, 0) << drawn.out;
    EXPECT_NE(unseen.out.find(kNotDrawn), std::string::npos) << unseen.out;
    EXPECT_EQ(drawn.out.find(kNotDrawn), std::string::npos) << drawn.out;
    EXPECT_NE(unseen.log.find("<triggerType>BURN_COMPUTER_USER</triggerType>"), std::string::npos) << unseen.log;
    EXPECT_EQ(WithoutRealTime(unseen.log), WithoutRealTime(drawn.log));
    EXPECT_NE(unseen.dump.find("currentScreen"), std::string::npos) << unseen.dump;
    EXPECT_EQ(unseen.dump, drawn.dump);
}

// Where a frame is written, every frame is drawn: the frame named by
// OV_SCREENSHOT and a script's shot are pictures of the office, not an
// empty buffer.
TEST(UnseenFrames, AGameThatWritesAFrameDrawsIt)
{
    std::string dir = GameCopy("unseen-shot");
    WriteFile(dir + "/close.txt", "pass 8 close\n");
    WriteFile(dir + "/shot.txt", "pass 6 shot out/script.tga\npass 8 close\n");
    struct Row {
        const char *what, *env, *shot;
    } rows[] = {
        {"OV_SCREENSHOT", "OV_SCREENSHOT=out/env.tga:6 OV_INPUT_SCRIPT=close.txt ", "out/env.tga"},
        {"a script shot", "OV_INPUT_SCRIPT=shot.txt ", "out/script.tga"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        Played r = Play(dir, Env("shot") + "OV_CLOCK_STEP_MS=20 " + row.env, "mini.sdf", "shot");
        ASSERT_EQ(r.exitCode, 0) << r.out;
        EXPECT_EQ(r.out.find(kNotDrawn), std::string::npos) << r.out;
        ASSERT_TRUE(FileExists(dir + "/" + row.shot)) << r.out;
        EXPECT_GT(Colours(ReadFile(dir + "/" + row.shot)), 20u);
    }
}

}  // namespace
