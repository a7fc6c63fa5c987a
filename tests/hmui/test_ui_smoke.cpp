// The widget scenes of tools/ui_smoke run in a headless window: the clip
// scene's shot and the events scene's callback log.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "test_support.h"

namespace {

std::string Tool() { return std::string(OV_BINARY_DIR) + "/tools/ui_smoke"; }

struct Shot {
    std::string bytes;
    // Reads a pixel as 0xAARRGGBB from bytes stored blue, green, red, alpha after an 18-byte
    // header. Rows are 1024 pixels wide, top row first: at(1, 0) starts at byte 22, at(0, 1) at
    // 4114. Nothing checks the range, so the caller checks the size first.
    uint32_t at(int x, int y) const
    {
        size_t i = 18 + ((size_t)y * 1024 + x) * 4;
        const unsigned char *p = (const unsigned char *)bytes.data() + i;
        return (uint32_t)p[3] << 24 | (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
    }
};

// The tool runs inside dir, so the script, the shot and the log have plain names. A failing exit
// is reported without stopping, and the log is still returned for the caller's messages.
std::string RunScene(const std::string &dir, const std::string &args, const std::string &script)
{
    ovtest::WriteFile(dir + "/script.txt", script);
    std::string command = "cd " + dir + " && SDL_VIDEODRIVER=offscreen OV_CLOCK_STEP_MS=10 " + Tool() + " " + args +
                          " --script script.txt > log.txt";
    EXPECT_EQ(system(command.c_str()), 0) << command;
    return ovtest::ReadFile(dir + "/log.txt");
}

}  // namespace

TEST(UiSmoke, ClipSceneCutsAtTheWindowEdgeAndPlacesThePointer)
{
    std::string dir = ovtest::MakeTempDir("uismoke");
    RunScene(dir, "--scene clip --shot c.tga", "pass 1 move 600 500\npass 3 close\n");
    Shot shot{ovtest::ReadFile(dir + "/c.tga")};
    // Has to stop the test on a short or missing shot, as the reads below would run past its end.
    ASSERT_EQ(shot.bytes.size(), 18u + 1024 * 768 * 4);
    // Red grows by 4 per column over full blue: 0 at x = 270, 116 at x = 299, which gives
    // 0xFF7400FF.
    for (int x = 270; x < 300; x++)
        EXPECT_EQ(shot.at(x, 130), 0xFF0000FFu | (uint32_t)((x - 270) * 4) << 16) << x;
    EXPECT_EQ(shot.at(300, 130), 0xFF202020u) << "the strip ends at the window's edge";
    EXPECT_EQ(shot.at(299, 160), 0xFF404850u) << "the window below the strip";
    EXPECT_EQ(shot.at(600, 500), 0xFFFF0000u) << "the pointer's hot point under the mouse";
    EXPECT_EQ(shot.at(596, 497), 0xFFFFFFFFu) << "its top-left at the mouse less (4, 3)";
    // One pixel left of the pointer's corner, so the background shows.
    EXPECT_EQ(shot.at(595, 497), 0xFF202020u);
}

TEST(UiSmoke, EventsSceneLogsCallbacksAndModalFocus)
{
    std::string dir = ovtest::MakeTempDir("uismoke");
    // Passes 1 and 3 click the same point. The first opens the modal window, the second must leave
    // no trace in the log.
    std::string log = RunScene(dir, "--scene events",
                          "pass 1 lclick 130 130\npass 2 char m\npass 3 lclick 130 130\npass 4 lclick 530 330\n"
                          "pass 5 close\n");
    EXPECT_NE(log.find("first.button ldown 130,130\n"), std::string::npos) << log;
    EXPECT_NE(log.find("modal on\n"), std::string::npos) << log;
    // Searching from here on leaves out the first button's legitimate press, which was logged
    // before the modal window opened.
    size_t modal = log.find("modal on\n");
    EXPECT_EQ(log.find("first.button ldown", modal), std::string::npos) << "no click outside the modal window";
    EXPECT_NE(log.find("second.button ldown 530,330\n", modal), std::string::npos) << log;
}

TEST(UiSmoke, OfficeUiSceneDrawsItsWidgetsAndLabels)
{
    std::string dir = ovtest::MakeTempDir("uismoke");
    std::string log = RunScene(dir, "--scene office-ui --frames 3", "pass 2 close\n");
    // 150 images, 40 text images, 10 labels and the pointer: one draw each
    EXPECT_NE(log.find("office-ui: 201 draw calls"), std::string::npos) << log;
}
