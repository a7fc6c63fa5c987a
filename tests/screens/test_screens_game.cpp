// The screens in the running game: the real program headless on our
// content, driven by the input script's widget events and read back
// through the widget dump, the callback trace and the event log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "expected_file.h"
#include "test_support.h"

using namespace ovtest;

namespace {

struct GameRun {
    int exitCode = -1;
    std::string out, log, trace;
    std::map<std::string, std::string> dumps;   // by tag, the header line and the widgets
    std::string dir;
};

// One dump's line of a widget ("navbar.hui:653 ..."), empty when absent.
std::string Widget(const std::string &dump, const std::string &name)
{
    size_t at = dump.find("\n" + name + " ");
    if (at == std::string::npos)
        return "";
    size_t end = dump.find('\n', at + 1);
    return dump.substr(at + 1, end - at - 1);
}

GameRun RunGame(const char *tag, const std::string &script, const std::string &setup = "",
                const std::string &args = "")
{
    GameRun r;
    r.dir = MakeTempDir(tag);
    RunCommand(r.dir, "cp -r '" OV_GAME_DIR "'/. . && mkdir -p out" + (setup.empty() ? "" : " && " + setup));
    std::string env = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OV_MSGBOX=stderr OV_CLOCK_STEP_MS=10 OV_SEED=1 "
                      "OV_JAVA_MODE=script OV_JAVA_TRANSCRIPT=out/tr.txt OV_SOUND_TRACE=out/snd.txt "
                      "OV_UI_DUMP=out/ui.txt OV_UI_TRACE=out/cb.txt OV_INSTANCE_NAME=screens-" +
                      std::string(tag) + " OV_INPUT_SCRIPT='" + std::string(OV_SOURCE_DIR) + "/tests/screens/" +
                      script + "' ";
    RunResult run = RunCommand(r.dir, env + "timeout 300 ./ostravelle -Yjava -Zdata -Lout/run" + args);
    r.exitCode = run.exitCode;
    r.out = run.out;
    r.log = ReadFile(r.dir + "/out/run-001.log");
    r.trace = ReadFile(r.dir + "/out/cb.txt");
    std::string dump = ReadFile(r.dir + "/out/ui.txt");
    size_t at = 0;
    while ((at = dump.find("dump ", at)) != std::string::npos) {
        size_t end = dump.find("\nend ", at);
        std::string one = dump.substr(at, end == std::string::npos ? std::string::npos : end - at);
        size_t sp1 = one.find(' ', 5), sp2 = one.find(' ', sp1 + 1);
        r.dumps[one.substr(sp1 + 1, sp2 - sp1 - 1)] = one;
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return r;
}

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

} // namespace

TEST(ScreensGame, EveryTabAndBackAndThePauseButton)
{
    GameRun r = RunGame("navbar", "navbar.script");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_FALSE(Has(r.out, "HMUI Warning")) << r.out;
    const struct {
        const char *tag, *screen, *window, *word;
    } tabs[] = {{"game", "currentScreen=8", "window gameview.hui hidden=0", "<tab>game</tab>"},
                {"component", "currentScreen=4", nullptr, "<tab>component</tab>"},
                {"zone", "currentScreen=5", nullptr, "<tab>zone</tab>"},
                {"objectives", "currentScreen=12", "window Objective.hui hidden=0", "<tab>objective</tab>"},
                {"network", "currentScreen=3", nullptr, "<tab>network</tab>"},
                {"user", "currentScreen=6", nullptr, "<tab>user</tab>"},
                {"asset", "currentScreen=7", nullptr, "<tab>asset</tab>"}};
    for (const auto &t : tabs) {
        const std::string &d = r.dumps[t.tag];
        EXPECT_TRUE(Has(d, t.screen)) << t.tag << "\n" << d.substr(0, 200);
        EXPECT_TRUE(Has(d, "busy=1")) << t.tag;
        if (t.window) {
            EXPECT_TRUE(Has(d, t.window)) << t.tag;
        }
        // the office controls are hidden under a tab
        EXPECT_TRUE(Has(Widget(d, "navbar.hui:724"), "hidden=1")) << t.tag;
        EXPECT_TRUE(Has(r.log, t.word)) << t.word;
    }
    for (const char *back : {"office", "back-game", "back", "playing", "paused"})
        EXPECT_TRUE(Has(r.dumps[back], "atRest=1")) << back << "\n" << r.dumps[back].substr(0, 200);
    EXPECT_TRUE(Has(Widget(r.dumps["back"], "navbar.hui:653"), "colour=0xFFFF0000 first=0 lines=1 text=\"PAUSED\""));
    EXPECT_TRUE(Has(Widget(r.dumps["playing"], "navbar.hui:653"), "text=\"\""));
    EXPECT_TRUE(Has(Widget(r.dumps["playing"], "navbar.hui:652"), "state=1"));
    EXPECT_TRUE(Has(Widget(r.dumps["paused"], "navbar.hui:652"), "state=2"));
    size_t resume = r.log.find("<resume>"), pause = r.log.find("<pause>");
    ASSERT_NE(resume, std::string::npos);
    ASSERT_NE(pause, std::string::npos);
    EXPECT_LT(resume, pause);
    EXPECT_TRUE(FileExists(r.dir + "/out/paused.tga"));
}

TEST(ScreensGame, TheBriefingShowsTheShortBriefingAndEnterClosesIt)
{
    GameRun r = RunGame("briefing", "briefing.script");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::string &open = r.dumps["briefing"];
    EXPECT_TRUE(Has(open, "currentScreen=1")) << open.substr(0, 200);
    EXPECT_TRUE(Has(open, "focusMode=4 focusDepth=1"));
    std::string box = Widget(open, "Brief_Screen.hui:67");
    EXPECT_TRUE(Has(box, "Keep the bridge plans and the client records safe")) << box;
    EXPECT_FALSE(Has(box, "0xFFFF0000")) << box;
    EXPECT_TRUE(Has(r.dumps["closed"], "atRest=1")) << r.dumps["closed"].substr(0, 200);
}

TEST(ScreensGame, AParseErrorShowsTheErrorListInRed)
{
    GameRun r = RunGame("parse-error", "briefing.script",
                        "sed 's/^     Budget: 25000 :end/&\\n     Bogus: nonsense :end/' mini.sdf > bad.sdf", " -Fbad.sdf");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::string box = Widget(r.dumps["briefing"], "Brief_Screen.hui:67");
    EXPECT_TRUE(Has(box, "colour=0xFFFF0000")) << box;
    EXPECT_TRUE(Has(box, "text=\"Parse Errors found")) << box;
    EXPECT_TRUE(Has(box, "Unmatched Token :[Bogus:]")) << box;
    EXPECT_TRUE(Has(r.dumps["closed"], "atRest=1")) << r.dumps["closed"].substr(0, 200);
}

// A build file cut short stops the game at the set-up with the fatal
// message naming it: exit 255, crash.txt, and the event log closed.  The
// archive is packed again with its entries stored (imploding them all
// again is what the test would spend its time on).
TEST(ScreensGame, ALayoutCutShortStopsNamingTheFile)
{
    GameRun r = RunGame("cut-layout", "briefing.script",
                        "mkdir x && '" OV_GAME_DIR "/../tools/hrfcat' -a demo.HRF x > /dev/null && "
                        "head -c 3000 x/POLICYSCREEN.HUI > t && mv t x/POLICYSCREEN.HUI && '" OV_GAME_DIR
                        "/../tools/hrfpack' -o demo.HRF -m stored -r x > /dev/null && rm -rf x");
    EXPECT_EQ(r.exitCode, 255) << r.out;
    std::string crash = ReadFile(r.dir + "/out/crash.txt");
    EXPECT_TRUE(Has(crash, "HMUI: Bad hui file: [policyscreen.hui] (records past the end of the file)")) << crash;
    EXPECT_TRUE(r.dumps.empty());
    ASSERT_FALSE(r.log.empty());
    EXPECT_EQ(r.log.substr(r.log.find_last_not_of("\r\n") - 20, 21), "</OstravelleeventLog>") << r.log.substr(0, 200);
}

// Junk around two empty sections, an organization among them (a file with
// none is refused by the popup): the load lists its errors.
TEST(ScreensGame, AGarbageScenarioLoadedByThePopupListsItsErrorsAndTheGameRunsOn)
{
    GameRun r = RunGame("garbage", "garbage.script",
                        "printf 'this is no scenario\\n\\001\\002\\377 junk :end\\nORGANIZATION: :end\\nCOMPUTERS: :end\\n' > a-garbage.sdf");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(Has(r.trace, "file row 5 \"a-garbage.sdf\"")) << r.trace;
    const std::string &loaded = r.dumps["loaded"];
    EXPECT_TRUE(Has(loaded, "currentScreen=1 busy=0 focusMode=4 focusDepth=1")) << loaded.substr(0, 300);
    std::string box = Widget(loaded, "Brief_Screen.hui:67");
    EXPECT_TRUE(Has(box, "shown=1")) << box;
    EXPECT_TRUE(Has(box, "colour=0xFFFF0000")) << box;
    EXPECT_TRUE(Has(box, "Unmatched _kfm Token:[junk]")) << box;
    for (const char *tag : {"rest", "later"})
        EXPECT_TRUE(Has(r.dumps[tag], "atRest=1")) << tag << ": " << r.dumps[tag].substr(0, 200);
    EXPECT_FALSE(FileExists(r.dir + "/out/crash.txt"));
}

TEST(ScreensGame, RefusedSaveNamesClinkAndWriteNothing)
{
    GameRun r = RunGame("save-names", "savenames.script");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const struct {
        const char *tag, *text;
    } refused[] = {{"dotdot", "../x"}, {"slash", "a/b"}, {"absolute", "/tmp/ov-screens-absolute"}, {"empty", "   "}};
    for (const auto &c : refused) {
        const std::string &d = r.dumps[c.tag];
        EXPECT_TRUE(Has(Widget(d, "FileOPenPU.hui:602"), "text=\"" + std::string(c.text) + "\"")) << c.tag;
        // the popup is still up, the one modal entry
        EXPECT_TRUE(Has(d, "focusMode=4 focusDepth=1")) << c.tag << ": " << d.substr(0, 200);
        EXPECT_TRUE(Has(d, "window FileOPenPU.hui hidden=0")) << c.tag;
    }
    std::string sounds = ReadFile(r.dir + "/out/snd.txt");
    size_t clinks = 0;
    for (size_t at = 0; (at = sounds.find("HMS_clink.wav 200", at)) != std::string::npos; at++)
        clinks++;
    EXPECT_EQ(clinks, 4u) << sounds;
    // no scenario but the game's own anywhere in the folder
    RunResult files = RunCommand(r.dir, "find . -iname '*.sdf' ! -name 'mini.sdf' ! -name 'mini-*.sdf' ! -name 'office_day.sdf'");
    EXPECT_EQ(files.out, "") << files.out;
    EXPECT_FALSE(FileExists("/tmp/ov-screens-absolute"));
    EXPECT_FALSE(FileExists("/tmp/ov-screens-absolute.sdf"));
    EXPECT_TRUE(Has(r.dumps["keys"], "currentScreen=8 busy=1 focusMode=4 focusDepth=1")) << r.dumps["keys"].substr(0, 200);
    EXPECT_FALSE(FileExists(r.dir + "/out/run-002.log"));
    EXPECT_FALSE(FileExists(r.dir + "/out/run-002.logtmp"));
    EXPECT_TRUE(Has(r.dumps["rest"], "atRest=1")) << r.dumps["rest"].substr(0, 200);
}

// With the user interface off no screen window is built: the dump lists
// none, and a click where the navigation bar would be is not the toolkit's.
TEST(ScreensGame, WithTheInterfaceOffNoScreenIsBuilt)
{
    GameRun r = RunGame("no-interface", "nointerface.script", "", " -K");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    ASSERT_TRUE(r.dumps.count("off")) << r.out;
    EXPECT_FALSE(Has(r.dumps["off"], "\nwindow ")) << r.dumps["off"];
}

TEST(ScreensGame, AnUnknownWidgetStopsTheScriptByLine)
{
    GameRun r = RunGame("badwidget", "bad_widget.script");
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_TRUE(Has(r.out, "input script line 2: no widget navbar:999")) << r.out;
    // the run stopped mid-game with its event log closed, not left as the
    // working file
    EXPECT_TRUE(Has(r.log, "</OstravelleeventLog>")) << r.log.substr(0, 300);
    EXPECT_FALSE(FileExists(r.dir + "/out/run-001.logtmp"));
}

TEST(ScreensGame, SaveThroughThePopupAndLoadItBack)
{
    GameRun r = RunGame("filepopup", "filepopup.script");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(Has(r.dumps["save-open"], "focusMode=4 focusDepth=1")) << r.dumps["save-open"].substr(0, 300);
    EXPECT_TRUE(Has(Widget(r.dumps["save-open"], "FileOPenPU.hui:607"), "Save File"));
    EXPECT_TRUE(FileExists(r.dir + "/game.sdf")) << r.trace;
    EXPECT_TRUE(Has(r.dumps["saved"], "focusDepth=0")) << r.dumps["saved"].substr(0, 300);
    std::string list = Widget(r.dumps["list"], "FileOPenPU.hui:596");
    EXPECT_TRUE(Has(list, "\"game.sdf\"")) << list;
    EXPECT_TRUE(Has(list, "\"mini.sdf\"")) << list;
    // the press on row 5 chose the item that row shows
    EXPECT_TRUE(Has(r.trace, "file row 5 \"game.sdf\"")) << r.trace;
    // loaded back: the popup is off the focus stack, the new game's briefing
    // is the one modal entry, and a second log was begun
    const std::string &loaded = r.dumps["loaded"];
    EXPECT_TRUE(Has(loaded, "currentScreen=1 busy=0 focusMode=4 focusDepth=1")) << loaded.substr(0, 300);
    EXPECT_TRUE(Has(loaded, "window Brief_Screen.hui hidden=0"));
    EXPECT_TRUE(Has(loaded, "window FileOPenPU.hui hidden=1"));
    EXPECT_TRUE(FileExists(r.dir + "/out/run-002.log") || FileExists(r.dir + "/out/run-002.logtmp"));
}

// A save never replaces a file the player did not mean to: the shipped
// scenario is refused with a box and stays byte-equal; a saved game is
// replaced only after a yes; the save's own folder is not listed.
TEST(ScreensGame, ASaveOverAnExistingFileAsksAndNeverReplacesTheScenario)
{
    GameRun r = RunGame("overwrite", "overwrite.script");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(ReadFile(r.dir + "/mini.sdf"), ReadFile(std::string(OV_GAME_DIR) + "/mini.sdf"));
    EXPECT_TRUE(Has(r.dumps["refused"], "dialog text=\"mini.sdf is not a saved game and cannot be replaced."))
        << r.dumps["refused"].substr(0, 300);
    EXPECT_TRUE(Has(r.dumps["after-refused"], "focusMode=4 focusDepth=1"));
    EXPECT_TRUE(Has(r.dumps["after-refused"], "window FileOPenPU.hui hidden=0"));
    EXPECT_TRUE(Has(r.dumps["asked"], "dialog text=\"game.sdf already exists. Do you want to replace it?\""))
        << r.dumps["asked"].substr(0, 300);
    // the no keeps the popup up and writes nothing; the yes writes and closes
    EXPECT_TRUE(Has(r.dumps["declined"], "window FileOPenPU.hui hidden=0"));
    EXPECT_TRUE(Has(r.dumps["replaced"], "focusMode=1 focusDepth=0")) << r.dumps["replaced"].substr(0, 300);
    EXPECT_TRUE(Has(r.dumps["replaced"], "window FileOPenPU.hui hidden=1"));
    size_t saves = 0;
    for (size_t at = 0; (at = r.log.find("<saveFile>", at)) != std::string::npos; at++)
        saves++;
    EXPECT_EQ(saves, 2u) << r.log;
    size_t no = r.trace.find("file overwrite \"game.sdf\" no"), yes = r.trace.find("file overwrite \"game.sdf\" yes");
    EXPECT_NE(no, std::string::npos) << r.trace;
    EXPECT_NE(yes, std::string::npos) << r.trace;
    EXPECT_LT(no, yes);
    ASSERT_TRUE(FileExists(r.dir + "/game/packetLogs") || FileExists(r.dir + "/game"));
    std::string list = Widget(r.dumps["list"], "FileOPenPU.hui:596");
    EXPECT_TRUE(Has(list, "items=[\"..\",\"data\",\"encylo\",\"java\",\"out\",\"game.sdf\",")) << list;
}

// The lines in this order in the text (others between them).
static bool InOrder(const std::string &text, const std::vector<std::string> &lines)
{
    size_t at = 0;
    for (const std::string &l : lines) {
        at = text.find(l, at);
        if (at == std::string::npos)
            return false;
        at += l.size();
    }
    return true;
}

// A saved game without its real-time line (the wall clock of the save).
static std::string WithoutRealTime(const std::string &saved)
{
    size_t at = saved.find("\n// Real Time: ");
    if (at == std::string::npos)
        return saved;
    size_t end = saved.find('\n', at + 1);
    return saved.substr(0, at) + saved.substr(end);
}

// Save, load, save, load, save: the three files are the same bytes (but
// for the wall-clock line), with a guard walking to his post and an IT
// worker away from his desk in the first; once more with the camera
// following a worker through the saves.
TEST(ScreensGame, SaveLoadSaveLoadSaveWritesTheSameFile)
{
    const struct {
        const char *tag, *script;
    } runs[] = {{"saveloadsave", "saveloadsave.script"}, {"saveloadsave-follow", "saveloadsave_follow.script"}};
    for (const auto &run : runs) {
        SCOPED_TRACE(run.script);
        GameRun r = RunGame(run.tag, run.script, "cp '" OV_SOURCE_DIR "/tests/screens/screens.sdf' .", " -Fscreens.sdf");
        ASSERT_EQ(r.exitCode, 0) << r.out;
        ASSERT_TRUE(InOrder(r.trace, {"file save \"a.sdf\"", "file row 5 \"a.sdf\"", "file load", "file save \"b.sdf\"",
                                      "file row 6 \"b.sdf\"", "file load", "file save \"c.sdf\""}))
            << r.trace;
        std::string a = ReadFile(r.dir + "/a.sdf"), b = ReadFile(r.dir + "/b.sdf"), c = ReadFile(r.dir + "/c.sdf");
        ASSERT_FALSE(a.empty());
        EXPECT_TRUE(Has(a, "ViewAmountAngle: "));
        EXPECT_EQ(WithoutRealTime(b), WithoutRealTime(a));
        EXPECT_EQ(WithoutRealTime(c), WithoutRealTime(b));
    }
}

namespace {
// The x of a widget in a dump line.
int WidgetX(const std::string &line)
{
    size_t at = line.find(" x=");
    return at == std::string::npos ? -99999 : atoi(line.c_str() + at + 3);
}
} // namespace

TEST(ScreensGame, TheTickerMovesInTheOfficeAndStandsUnderATab)
{
    GameRun r = RunGame("ticker", "ticker.script");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    auto x = [&](const char *tag) { return WidgetX(Widget(r.dumps[tag], "EventTicker.hui:766")); };
    EXPECT_TRUE(Has(Widget(r.dumps["office-a"], "EventTicker.hui:766"), "Welcome to Ostravelle Consulting."));
    EXPECT_LT(x("office-b"), x("office-a"));
    EXPECT_EQ(x("tab-b"), x("tab-a"));
    EXPECT_LT(x("end"), x("tab-b"));
}

TEST(ScreensGame, OneTooltipAfterTheMouseRestsAndNoneAfterItLeaves)
{
    GameRun r = RunGame("tooltip", "tooltip.script");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(Has(r.dumps["tip"], "tooltips 1 pending=\"Zoom in. <z>\"")) << r.dumps["tip"].substr(0, 300);
    EXPECT_TRUE(Has(r.dumps["left"], "tooltips 0 pending=\"\"")) << r.dumps["left"].substr(0, 300);
    EXPECT_TRUE(Has(r.dumps["popup"], "window IT_ManageScreen.hui hidden=0")) << r.dumps["popup"].substr(0, 300);
    EXPECT_TRUE(Has(r.dumps["popup"], "tooltips 0 pending=\"\"")) << r.dumps["popup"].substr(0, 300);
}

// The parse-error list is longer than the briefing box: the keys and the
// wheel scroll it (the box shows 17 lines of it).
TEST(ScreensGame, TheParseErrorListScrolls)
{
    std::string bad;
    for (int i = 0; i < 60; i++)
        bad += "NOSUCHSECTION" + std::to_string(i) + ": :end\n";
    GameRun r = RunGame("parse-scroll", "parse_scroll.script",
                        "python3 -c \"import sys; t=open('mini.sdf').read(); "
                        "open('bad.sdf','w').write(t.replace(':EndOfFile', sys.argv[1] + ':EndOfFile'))\" '" + bad + "'",
                        " -Fbad.sdf");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    auto first = [&](const char *tag) {
        const std::string &d = r.dumps[tag];
        size_t at = d.find("Brief_Screen.hui:67 ");
        if (at == std::string::npos)
            return std::string();
        size_t f = d.find(" first=", at);
        return d.substr(f + 7, d.find(' ', f + 7) - f - 7);
    };
    EXPECT_TRUE(Has(r.dumps["top"], "currentScreen=1")) << r.dumps["top"].substr(0, 200);
    EXPECT_EQ(first("top"), "0");
    EXPECT_EQ(first("paged"), "17");
    EXPECT_EQ(first("wheeled"), "20");
    EXPECT_EQ(first("home"), "0");
}

TEST(ScreensGame, DemoScreensAWholeGameFromBriefingToQuit)
{
    GameRun r;
    r.dir = MakeTempDir("demo-screens");
    RunCommand(r.dir, "cp -r '" OV_GAME_DIR "'/. . && mkdir -p out");
    RunResult run = RunCommand(
        r.dir, "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OV_MSGBOX=stderr OV_CLOCK_STEP_MS=500 OV_SEED=1 "
               "OV_NETVIEW_FAST=1 OV_JAVA_MODE=script OV_JAVA_TRANSCRIPT=out/tr.txt OV_UI_DUMP=out/ui.txt OV_UI_TRACE=out/cb.txt "
               "OV_INSTANCE_NAME=screens-demo-$$ OV_INPUT_SCRIPT='" OV_SOURCE_DIR "/tests/e2e/demo_screens.script' "
               "timeout 600 ./ostravelle -Yjava -Zdata -Lout/run");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    std::string dump = ReadFile(r.dir + "/out/ui.txt");
    auto header = [&](const char *tag) {
        size_t at = dump.find(std::string(" ") + tag + " currentScreen=");
        return at == std::string::npos ? std::string() : dump.substr(at, dump.find('\n', at) - at);
    };
    EXPECT_TRUE(Has(header("briefing"), "currentScreen=1")) << header("briefing");
    for (const char *rest :
         {"rest-briefing", "rest-objectives", "rest-loaded", "rest-trained", "rest-network", "rest-policy", "bought"})
        EXPECT_TRUE(Has(header(rest), "atRest=1")) << rest << ": " << header(rest);
    EXPECT_TRUE(Has(header("objectives"), "currentScreen=12"));
    EXPECT_TRUE(FileExists(r.dir + "/demo.sdf"));
    EXPECT_TRUE(Has(header("loaded"), "currentScreen=1 busy=0 focusMode=4 focusDepth=1")) << header("loaded");
    // the loaded game waits paused, and looks it, until play is pressed
    auto section = [&](const char *tag) {
        size_t at = dump.find(std::string(" ") + tag + " currentScreen=");
        return at == std::string::npos ? std::string() : dump.substr(at, dump.find("\nend ", at) - at);
    };
    EXPECT_TRUE(Has(section("rest-loaded"), "\\nPaused\\n")) << section("rest-loaded").substr(0, 300);
    EXPECT_TRUE(Has(section("rest-loaded"), "text=\"PAUSED\""));
    EXPECT_TRUE(Has(section("playing"), "\\nTime Normal\\n"));
    EXPECT_FALSE(Has(section("playing"), "text=\"PAUSED\""));

    EXPECT_TRUE(Has(header("over"), "currentScreen=1")) << header("over");
    // the quit box is up with the scenario's win text
    size_t over = dump.find(" over currentScreen=");
    ASSERT_NE(over, std::string::npos);
    std::string overDump = dump.substr(over, dump.find("\nend ", over) - over);
    EXPECT_TRUE(Has(overDump, "window Debrief_Screen.hui hidden=0")) << overDump.substr(0, 300);
    EXPECT_TRUE(Has(overDump, "text=\"You won!  The plans were delivered and nobody saw them.\"")) << overDump.substr(0, 300);
    EXPECT_TRUE(Has(header("panel"), "currentScreen=8")) << header("panel");
    size_t panel = dump.find(" panel currentScreen=");
    ASSERT_NE(panel, std::string::npos);
    EXPECT_TRUE(Has(dump.substr(panel), "gameview.hui:579 type=2 hidden=0 shown=1")) << dump.substr(panel, 400);
    EXPECT_TRUE(Has(dump.substr(panel), "text=\"GAME OVER.  Press"));
    // the last log: the loaded game's, won, then quit
    std::string log = ReadFile(r.dir + "/out/run-002.log");
    size_t win = log.find("<end>win</end>"), quit = log.find("<end>quit</end>");
    ASSERT_NE(win, std::string::npos) << log.substr(log.size() > 600 ? log.size() - 600 : 0);
    ASSERT_NE(quit, std::string::npos);
    EXPECT_LT(win, quit);
    // the first game's log: the workstation bought and placed
    EXPECT_TRUE(Has(ReadFile(r.dir + "/out/run-001.log"),
                    "\t<buy>\n\t\t<catalogName>Analyst Workstation</catalogName>\n\t\t<position>5</position>"));
    // on the way: Alice trained, Bob's workstation unplugged and plugged
    // in again on the network tab, both before the win
    size_t train = log.find("<train>");
    ASSERT_NE(train, std::string::npos);
    EXPECT_TRUE(Has(log.substr(train, 300), "<cost>1250</cost>")) << log.substr(train, 300);
    size_t off = log.find("<name>Bob Workstation</name>\n\t<networkDisconnect>Office LAN</networkDisconnect>");
    size_t on = log.find("<name>Bob Workstation</name>\n\t<networkConnect>Office LAN</networkConnect>", train);
    ASSERT_NE(off, std::string::npos);
    ASSERT_NE(on, std::string::npos);
    EXPECT_LT(train, off);
    EXPECT_LT(off, on);
    EXPECT_LT(on, win);
    // then a zone setting and a component setting bought, each at its cost
    EXPECT_TRUE(Has(header("zone-bought"), "currentScreen=5")) << header("zone-bought");
    EXPECT_TRUE(Has(header("component-bought"), "currentScreen=4")) << header("component-bought");
    size_t zone = log.find("<field>Receptionist:</field>\n\t\t<value>true</value>", on);
    size_t component = log.find("<field>MinimalLogging:</field>\n\t\t<value>true</value>", on);
    ASSERT_NE(zone, std::string::npos) << log.substr(on, 1200);
    ASSERT_NE(component, std::string::npos) << log.substr(on, 1200);
    EXPECT_TRUE(Has(log.substr(zone, 200), "<cost>100</cost>")) << log.substr(zone, 200);
    EXPECT_LT(zone, component);
    EXPECT_LT(component, win);
    // the pool's IT candidate, not there at the start, hired once the days
    // have brought it, before the win
    EXPECT_TRUE(Has(section("staff-available"), "text=\"Tom Tan\\nIT Support\\nAvailability : Now!"))
        << section("staff-available").substr(0, 300);
    EXPECT_TRUE(Has(section("hired"), "\"  *Tom Tan\"")) << section("hired").substr(0, 300);
    EXPECT_TRUE(Has(header("rest-hired"), "atRest=1")) << header("rest-hired");
    size_t hire = log.find("<hire>");
    ASSERT_NE(hire, std::string::npos);
    EXPECT_TRUE(Has(log.substr(hire, 300), "<name>Tom Tan</name>")) << log.substr(hire, 300);
    EXPECT_LT(component, hire);
    EXPECT_LT(hire, win);
    // the whole callback trace, the game folder's path (a fresh folder on
    // every run, shown by the file popup) replaced by a fixed token
    EXPECT_TRUE(SameAsExpected(ReadFile(r.dir + "/out/cb.txt"), "tests/e2e/demo_screens.expected",
                               {{r.dir, "<game folder>"}}));
}
