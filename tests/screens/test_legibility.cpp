// The legibility of the screens in the running game: every shown text box
// and list of a screen, dumped and shot in the same frame, has a contrast
// of at least 4.5:1 between its text colour and the mean colour of the
// frame under its rectangle, the text's own pixels left out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../../tools/tga_io.h"
#include "test_support.h"

using namespace ovtest;

namespace {

double Channel(uint32_t c, int shift)
{
    double v = ((c >> shift) & 0xFF) / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double Luminance(uint32_t c) { return 0.2126 * Channel(c, 16) + 0.7152 * Channel(c, 8) + 0.0722 * Channel(c, 0); }

double Contrast(uint32_t a, uint32_t b)
{
    double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

int Distance(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int s : {16, 8, 0})
        d += std::abs((int)((a >> s) & 0xFF) - (int)((b >> s) & 0xFF));
    return d;
}

// The mean colour of the rectangle's pixels that are nearer the frame's
// most common colour there than the text colour.
uint32_t Background(const tga::Image &im, int x, int y, int w, int h, uint32_t text)
{
    std::map<uint32_t, int> counts;
    for (int j = std::max(0, y); j < std::min(im.h, y + h); j++)
        for (int i = std::max(0, x); i < std::min(im.w, x + w); i++)
            counts[im.px[(size_t)j * im.w + i] & 0xFFFFFF]++;
    uint32_t mode = 0;
    int best = -1;
    for (const auto &c : counts)
        if (c.second > best) {
            best = c.second;
            mode = c.first;
        }
    double sum[3] = {0, 0, 0};
    long n = 0;
    for (const auto &c : counts) {
        if (Distance(c.first, mode) >= Distance(c.first, text))
            continue;
        for (int k = 0; k < 3; k++)
            sum[k] += (double)((c.first >> (16 - 8 * k)) & 0xFF) * c.second;
        n += c.second;
    }
    if (!n)
        return mode;
    return (uint32_t)(sum[0] / n) << 16 | (uint32_t)(sum[1] / n) << 8 | (uint32_t)(sum[2] / n);
}

int Field(const std::string &line, const char *key)
{
    size_t at = line.find(std::string(" ") + key + "=");
    return at == std::string::npos ? -1 : (int)strtol(line.c_str() + at + strlen(key) + 2, nullptr, 0);
}

// A layout's header rectangle: x, y, w, h.
std::vector<int> Header(const std::string &layout)
{
    std::string text = ReadFile(std::string(OV_SOURCE_DIR) + "/content/ui/" + layout + ".hui.txt");
    std::string line = text.substr(0, text.find('\n'));
    return {std::max(0, Field(line, "x")), std::max(0, Field(line, "y")), Field(line, "w"), Field(line, "h")};
}

// A list's text colour, from its layout's source line.
uint32_t ListColour(const std::string &layout, const std::string &id)
{
    std::istringstream in(ReadFile(std::string(OV_SOURCE_DIR) + "/content/ui/" + layout + ".txt"));
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("listbox " + id + " ", 0) == 0 || line.rfind("scrolllist " + id + " ", 0) == 0) {
            size_t at = line.find("colour=");
            return at == std::string::npos ? 0xFF000000u : (uint32_t)strtoul(line.c_str() + at + 7, nullptr, 0);
        }
    return 0xFF000000u;
}

// The shown windows of a dump: layout name to depth.
std::map<std::string, int> ShownWindows(const std::string &dump)
{
    std::map<std::string, int> shown;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("window ", 0) == 0 && line.find(" hidden=0 ") != std::string::npos)
            shown[line.substr(7, line.find(' ', 7) - 7)] = Field(line, "depth");
    return shown;
}

// Whether a shown window above the widget's own covers the widget's centre
// (the text is not on screen then).
bool Covered(const std::map<std::string, int> &windows, const std::string &layout, int cx, int cy)
{
    auto own = windows.find(layout);
    if (own == windows.end())
        return false;
    for (const auto &w : windows) {
        if (w.second <= own->second || w.first == layout)
            continue;
        std::vector<int> r = Header(w.first.substr(0, w.first.find('.')));
        if (cx >= r[0] && cx < r[0] + r[2] && cy >= r[1] && cy < r[1] + r[3])
            return true;
    }
    return false;
}

// The widgets of a dump that fail: "layout:id ratio" lines.
std::string Unreadable(const std::string &dump, const tga::Image &im)
{
    std::string failures;
    std::map<std::string, int> windows = ShownWindows(dump);
    std::istringstream in(dump);
    std::string line;
    while (std::getline(in, line)) {
        size_t colon = line.find(".hui:");
        if (colon == std::string::npos || line.find(" shown=1") == std::string::npos)
            continue;
        bool text = line.find(" type=2 ") != std::string::npos && line.find(" text=\"\"") == std::string::npos &&
                    line.find(" text=\"") != std::string::npos && line.find(" text=\" \"") == std::string::npos;
        bool list = line.find(" type=3 ") != std::string::npos && line.find(" items=[]") == std::string::npos &&
                    line.find(" items=[") != std::string::npos;
        if (!text && !list)
            continue;
        std::string name = line.substr(0, line.find(' '));
        uint32_t colour;
        if (text) {
            size_t at = line.find(" colour=");
            if (at == std::string::npos)
                continue;
            colour = (uint32_t)strtoul(line.c_str() + at + 8, nullptr, 0);
        } else {
            colour = ListColour(name.substr(0, name.find(':')), name.substr(name.find(':') + 1));
        }
        int x = Field(line, "x"), y = Field(line, "y"), w = Field(line, "w"), h = Field(line, "h");
        // what of the box stands inside its window
        std::string layout = name.substr(0, name.find(':'));
        std::vector<int> frame = Header(layout.substr(0, layout.find('.')));
        int right = std::min(x + w, frame[0] + frame[2]), bottom = std::min(y + h, frame[1] + frame[3]);
        x = std::max(x, frame[0]);
        y = std::max(y, frame[1]);
        w = right - x;
        h = bottom - y;
        if (w <= 0 || h <= 0 || Covered(windows, layout, x + w / 2, y + h / 2))
            continue;
        uint32_t back = Background(im, x, y, w, h, colour & 0xFFFFFF);
        double ratio = Contrast(colour, back);
        if (ratio < 4.5) {
            char row[200];
            snprintf(row, sizeof row, "%s %.2f:1 (text %06X on %06X)\n", name.c_str(), ratio, colour & 0xFFFFFF,
                     back);
            failures += row;
        }
    }
    return failures;
}


// The shown texts of a dump that their boxes cut: a text box laid out to
// more lines than it shows (but for the boxes that scroll), a list cell
// whose text does not fit its column.
std::string CutTexts(const std::string &dump)
{
    std::map<std::string, int> windows = ShownWindows(dump);
    static const char *const kScrolls[] = {"gameview.hui:13", "Brief_Screen.hui:3", "policyscreen.hui:109",
                                           "policyscreen.hui:120"};
    std::string cuts;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        if (line.find(" shown=1") == std::string::npos)
            continue;
        std::string name = line.substr(0, line.find(' '));
        if (Covered(windows, name.substr(0, name.find(':')), Field(line, "x") + Field(line, "w") / 2,
                    Field(line, "y") + Field(line, "h") / 2))
            continue;
        bool scrolls = false;
        for (const char *s : kScrolls)
            scrolls |= name == s;
        size_t at = line.find(" cut=");
        if (at == std::string::npos || (scrolls && line.find(" cut=1") != std::string::npos))
            continue;
        cuts += name + line.substr(at) + "\n";
    }
    return cuts;
}

} // namespace

// Every window and popup of the game leaves the info panel's column free
// (a popup over it hid the first letters of its lines), and stays on the
// 1024 x 768 screen; the bars and the policy screen span the screen.
TEST(Legibility, EveryPopupStandsLeftOfTheInfoPanel)
{
    const int panelX = Header("InfoPanel")[0];
    EXPECT_EQ(panelX, 800);
    for (const char *layout : {"ACLHolder", "AssetScreen", "AssignAssetScreen", "AuthServerScreen", "Brief_Screen",
                               "BuySoftware", "Debrief_Screen", "FileOPenPU", "IT_ManageScreen", "LePopBackHold",
                               "MACBACKScreen", "MACMLScreen", "Objective", "SLMacScreen", "buyscreen", "gameview",
                               "netview", "userscreen"}) {
        std::vector<int> h = Header(layout);
        EXPECT_LE(h[0] + h[2], panelX) << layout;
        EXPECT_LE(h[1] + h[3], 768) << layout;
    }
}

TEST(Legibility, EveryShownTextOfTheScreensReadsAgainstItsBackground)
{
    std::string dir = MakeTempDir("legibility");
    RunCommand(dir, "cp -r '" OV_GAME_DIR "'/. . && cp '" OV_SOURCE_DIR "/tests/screens/screens.sdf' . && mkdir -p out");
    RunResult run = RunCommand(dir, "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OV_MSGBOX=stderr OV_CLOCK_STEP_MS=10 "
                                    "OV_SEED=1 OV_NETVIEW_FAST=1 OV_JAVA_MODE=script OV_UI_DUMP=out/ui.txt "
                                    "OV_JAVA_ANSWERS='" OV_SOURCE_DIR "/tests/screens/legibility.answers' "
                                    "OV_INSTANCE_NAME=legibility OV_INPUT_SCRIPT='" OV_SOURCE_DIR
                                    "/tests/screens/legibility.script' timeout 300 ./ostravelle -Yjava -Zdata -Lout/run "
                                    "-Fscreens.sdf");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    std::string all = ReadFile(dir + "/out/ui.txt");
    // Each screen and popup with the title its frame's strip shows (the
    // policy screen has no frame of its own).
    const std::pair<const char *, const char *> shots[] = {
        {"briefing", "Briefing"},       {"game", "Game"},
        {"save", "Files"},              {"load", "Files"},
        {"clearances", "Background Checks"}, {"objectives", "Objectives"},
        {"netdiagram", "Network"},      {"netlist", "Network"},
        {"linkenc", "Link Encryptor"},  {"zone", ""},
        {"acl", "Access Control"},      {"component", ""},
        {"single", "Security Label"},   {"multi", "Security Label Range"},
        {"auth", "Authentication"},     {"user", "Users"},
        {"asset", "Assets"},            {"staff", "IT Staff"},
        {"buy", "Buy"},                 {"buysoftware", "Software"},
        {"assign", "Assign Asset"}};
    for (const auto &[tag, title] : shots) {
        size_t at = all.find(std::string(" ") + tag + " currentScreen=");
        ASSERT_NE(at, std::string::npos) << tag;
        size_t end = all.find("\nend ", at);
        std::string dump = all.substr(at, end == std::string::npos ? std::string::npos : end - at);
        tga::Image im;
        std::string why;
        ASSERT_TRUE(tga::Read(dir + "/out/" + tag + ".tga", &im, &why)) << why;
        EXPECT_EQ(Unreadable(dump, im), "") << tag;
        EXPECT_EQ(CutTexts(dump), "") << tag;
        if (title[0]) {
            // the shown title strip (a window's own text box, bound to no id)
            bool shownTitle = false;
            std::istringstream lines(dump);
            for (std::string line; std::getline(lines, line);)
                shownTitle |= line.find(":-1 type=2 ") != std::string::npos && line.find(" shown=1 ") != std::string::npos &&
                              line.find(std::string(" text=\"") + title + "\"") != std::string::npos;
            EXPECT_TRUE(shownTitle) << tag << ": no title \"" << title << "\" shown";
        }
    }
}
