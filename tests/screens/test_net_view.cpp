// The network view: the zone grid, the cable search's step cost and its
// points, the list order, a layout without the list refused, and the view
// and the link encryptor popup in the running game on netview.sdf (dumps,
// callback trace, event log, transcript and the drawn frame).
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "hmui/controls_support.h"
#include "screens/net_view.h"
#include "screens/screen_services.h"
#include "expected_file.h"
#include "test_support.h"

using namespace ovtest;

namespace {

TEST(NetGrid, ZoneSizesForOneToEightMembersAndTheirPlaces)
{
    const struct {
        int n, rows, columns;
    // the rule grows a row first, then columns (two members stand one above
    // the other)
    } cases[] = {{1, 1, 1}, {2, 2, 1}, {3, 2, 2}, {4, 2, 2}, {5, 2, 3}, {6, 2, 3}, {7, 2, 4}, {8, 2, 4}};
    for (const auto &c : cases) {
        int rows = 0, columns = 0;
        NetViewGridSize(c.n, &rows, &columns);
        EXPECT_EQ(rows, c.rows) << c.n;
        EXPECT_EQ(columns, c.columns) << c.n;
    }
    // the first zone at 25, then previous + 129 c + 129
    EXPECT_EQ(NetViewNextZoneX(25, 1), 283);
    EXPECT_EQ(NetViewNextZoneX(283, 3), 283 + 3 * 129 + 129);
}

// Two zones of one row (one icon, then two icons) with their gap columns:
// columns 0 | gap 1 | 2 3 | gap 4.
struct TwoZones {
    int32_t flags[5 * 1], icon[5 * 1];
    NetGrid grid;
    TwoZones()
    {
        const int32_t icons[5] = {0, -1, 1, 2, -1};
        for (int c = 0; c < 5; c++) {
            flags[c] = NET_CELL_OPEN;
            icon[c] = icons[c];
        }
        grid = {5, 1, flags, icon};
        NetGridPrepare(&grid);
    }
};

TEST(NetGrid, PreparedCellsAndStepCosts)
{
    TwoZones z;
    // row 0 never opens upwards; the first column not to the left; the last
    // not to the right; the gap keeps no icon bit
    EXPECT_EQ(z.flags[0], NET_OPEN_RIGHT | NET_HAS_ICON);
    EXPECT_EQ(z.flags[1] & NET_HAS_ICON, 0);
    EXPECT_EQ(z.flags[4] & NET_OPEN_RIGHT, 0);
    const struct {
        int tc, tr, fc, fr;
        float cost;
    } steps[] = {
        {1, 0, 0, 0, 1},       // right: the target opens left, the source right
        {0, 0, 1, 0, 1},       // and back
        {5, 0, 4, 0, 1000},    // outside the grid
        {1, 1, 0, 0, 1000},    // outside, and diagonal
        {2, 0, 2, 0, 1000},    // no move at all is no step
    };
    for (const auto &s : steps)
        EXPECT_EQ(NetViewStepCost(&z.grid, s.tc, s.tr, s.fc, s.fr), s.cost) << s.tc << "," << s.fc;
}

TEST(NetGrid, SearchRunsFromGoalToStartAndTheCablePointsFollowTheLane)
{
    TwoZones z;
    NetPath path;
    ASSERT_EQ(NetGridSearch(&z.grid, 0, 0, 3, 0, &path), 1);
    ASSERT_EQ(path.count, 4);
    EXPECT_EQ(path.column[0], 3);   // the goal first
    EXPECT_EQ(path.column[3], 0);   // the start last
    int32_t xs[16], ys[16];
    int n = NetCablePoints(&path, 2, xs, ys, 16);
    // out of the first icon in lane 2: (4k + 16, 99), down 3k + 13; left
    // 68, 129 for each of the two middle cells, 61 into the last; up to the
    // icon again
    ASSERT_EQ(n, 7);
    EXPECT_EQ(xs[0], 24);
    EXPECT_EQ(ys[0], 99);
    EXPECT_EQ(ys[1], 99 + 19);
    EXPECT_EQ(xs[2], 24 - 68);
    EXPECT_EQ(xs[3], 24 - 68 - 129);
    EXPECT_EQ(xs[4], 24 - 68 - 258);
    EXPECT_EQ(xs[5], 24 - 68 - 258 - 61);
    EXPECT_EQ(ys[5], 99 + 19);
    EXPECT_EQ(ys[6], 99);
    EXPECT_EQ(NetGridSearch(&z.grid, 0, 0, 7, 0, &path), -1);
}

TEST(NetSort, EachColumnsOrder)
{
    const NetListRow pc = {2, 0, 3, 1, "beta", "Blato", "LAN1"};
    const NetListRow pc2 = {2, 1, -2, 0, "Alpha", "Targo", "NONE"};
    const NetListRow dev = {12, 0, 4, 3, "alpha2", "Bit Flipper", "Office"};
    const struct {
        int column;
        const NetListRow *a, *b;   // a goes first
    } cases[] = {
        {0, &pc2, &pc},    // names without case
        {0, &pc2, &dev},
        {1, &pc, &dev},    // computers before devices
        {1, &pc, &pc2},    // then by type
        {2, &pc2, &dev},   // NONE first
        {2, &pc, &dev},    // then by network name
        {3, &dev, &pc},    // the most networks first
        {3, &pc, &pc2},
    };
    for (const auto &c : cases) {
        EXPECT_LT(NetListCompare(c.column, c.a, c.b), 0) << c.column << " " << c.a->name << " " << c.b->name;
        EXPECT_GT(NetListCompare(c.column, c.b, c.a), 0) << c.column << " " << c.a->name << " " << c.b->name;
    }
    EXPECT_EQ(NetListCompare(-1, &pc, &dev), 0);   // unsorted keeps the order
}

class NetViewLayout : public ctltest::Controls {};

TEST_F(NetViewLayout, ALayoutWithoutTheListIsRefused)
{
    std::string hui = std::string(OV_BINARY_DIR) + "/tools/huic --catalog Icons.hui";
    RunResult made = RunCommand(dir, "sed '/^listbox 631 /d' '" OV_SOURCE_DIR "/content/ui/netview.hui.txt' > nv.txt && " +
                                         hui + " nv.txt -o netview.hui");
    ASSERT_EQ(made.exitCode, 0) << made.out;
    screensBuilt = true;
    EXPECT_EXIT(BuildNetView(), ::testing::ExitedWithCode(255),
                "HMUI: Bad hui file: \\[netview.hui\\] \\(no control 631 of type 3\\)");
    ScreensForget();
}

// ---- the running game ----

struct GameRun {
    int exitCode = -1;
    std::string out, log, trace, transcript, dir;
    std::string ui;   // the whole dump file
    std::map<std::string, std::string> dumps;
};

std::string Line(const std::string &dump, const std::string &start)
{
    size_t at = dump.find("\n" + start);
    if (at == std::string::npos)
        return "";
    size_t end = dump.find('\n', at + 1);
    return dump.substr(at + 1, end - at - 1);
}

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

int Count(const std::string &text, const std::string &part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

// The lines in this order in the text (others between them).
bool InOrder(const std::string &text, const std::vector<std::string> &lines)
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

GameRun RunNetView(const char *tag, const char *script, const char *scenario)
{
    GameRun r;
    r.dir = MakeTempDir(tag);
    RunCommand(r.dir, "cp -r '" OV_GAME_DIR "'/. . && cp '" OV_SOURCE_DIR "/tests/screens/" +
                          std::string(scenario) + "' . && mkdir -p out");
    std::string env = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OV_MSGBOX=stderr OV_CLOCK_STEP_MS=10 OV_SEED=1 "
                      "OV_NETVIEW_FAST=1 OV_JAVA_MODE=script OV_JAVA_TRANSCRIPT=out/tr.txt OV_SOUND_TRACE=out/snd.txt "
                      "OV_UI_DUMP=out/ui.txt OV_UI_TRACE=out/cb.txt OV_INSTANCE_NAME=netview-" +
                      std::string(tag) + " OV_INPUT_SCRIPT='" OV_SOURCE_DIR "/tests/screens/" + script + "' ";
    RunResult run = RunCommand(r.dir, env + "timeout 300 ./ostravelle -Yjava -Zdata -Lout/run -F" + std::string(scenario));
    r.exitCode = run.exitCode;
    r.out = run.out;
    r.log = ReadFile(r.dir + "/out/run-001.log");
    r.trace = ReadFile(r.dir + "/out/cb.txt");
    r.transcript = ReadFile(r.dir + "/out/tr.txt");
    std::string dump = r.ui = ReadFile(r.dir + "/out/ui.txt");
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

// The run's dumps of the tags its test reads (the whole file is large) and
// its whole callback trace against their expected files.
void ExpectFiles(const GameRun &r, const char *stem, const std::vector<std::string> &tags)
{
    ExpectRunFiles(r.ui, r.trace, "tests/screens/expected", stem, tags);
}

// pixelprobe over a shot: every point of the list in the colour.
bool Probe(const GameRun &r, const char *shot, const std::vector<std::pair<int, int>> &points, const char *colour)
{
    std::string args;
    for (const auto &p : points)
        args.append(" ").append(std::to_string(p.first)).append(",").append(std::to_string(p.second)).append("=").append(colour);
    return RunCommand(r.dir, std::string(OV_BINARY_DIR) + "/tools/pixelprobe out/" + shot + args).exitCode == 0;
}

} // namespace

TEST(NetViewGame, DiagramPlugsCostCablesPortsAndRenames)
{
    GameRun r = RunNetView("diagram", "netview.script", "netview.sdf");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::string &open = r.dumps["open"];
    ASSERT_TRUE(Has(open, "currentScreen=3")) << open.substr(0, 200);
    // eleven networks: ten plugs, the last network (Server LAN) has none
    EXPECT_TRUE(Has(Line(open, "netview "), "plugs=10")) << Line(open, "netview ");
    EXPECT_EQ(Count(open, "\nnetplug "), 10);
    EXPECT_TRUE(Has(open, "\nnetplug 10 LAN7 "));
    EXPECT_FALSE(Has(open, "Server LAN hidden"));
    // the lone member of the first network: a red frame round its icon,
    // from the icon's origin (432, 270) + 2 to + 64 on every side
    EXPECT_TRUE(Has(open, "\nneticon Solo PC kind=2 cell=3,1 "));
    EXPECT_TRUE(Has(open, "\nnetcable c7-0-c7"));
    EXPECT_TRUE(Probe(r, "frame.tga", {{465, 272}, {496, 303}, {465, 334}, {434, 303}}, "FFFF0000~16"));
    EXPECT_FALSE(Probe(r, "frame.tga", {{465, 303}}, "FFFF0000~16"));   // not inside

    // the main office's 250 for LAN1 asked once, in a modal box; OK pays
    const std::string &asked = r.dumps["asked"];
    EXPECT_TRUE(Has(asked, "focusMode=4 focusDepth=1")) << asked.substr(0, 200);
    EXPECT_TRUE(Has(asked, "\ndialog text=\"To connect the first component to the LAN1 network in the Main Office "
                           "zone, it will cost you $250.00 dollars. Are you sure you want to do this?\""));
    EXPECT_TRUE(Has(Line(r.dumps["paid"], "InfoPanel.hui:201 "), "Money: $59750"));
    EXPECT_FALSE(Has(r.dumps["paid"], "\ndialog "));
    // the selected workstation described in the info panel beside the
    // diagram (the panel's base window hidden), its Menu button live
    EXPECT_TRUE(Has(Line(r.dumps["paid"], "InfoPanel.hui:14 "), " shown=0 ")) << Line(r.dumps["paid"], "InfoPanel.hui:14 ");
    EXPECT_TRUE(Has(Line(r.dumps["paid"], "InfoPanel.hui:29 "), " shown=1 ")) << Line(r.dumps["paid"], "InfoPanel.hui:29 ");
    EXPECT_TRUE(Has(Line(r.dumps["paid"], "InfoPanel.hui:29 "), "text=\"Alice Workstation\\n"));
    EXPECT_EQ(Count(r.transcript, "OVmenus.showMenu1(\"Computer: Alice Workstation\""), 1);
    // the second computer of the zone pays nothing and is not asked
    EXPECT_EQ(Count(r.trace, "netview cost asked"), 1);
    EXPECT_EQ(Count(r.trace, "netview cost paid 250.00"), 1);
    EXPECT_TRUE(Has(Line(r.dumps["second"], "InfoPanel.hui:201 "), "Money: $59750"));
    EXPECT_EQ(Count(r.log, "<networkConnect>LAN1</networkConnect>"), 2);

    // a cable between the zones: red along the lane below the anchor
    // (Auth Server, origin y 120: lane y 120 + 99 + 13) across the gap
    EXPECT_TRUE(Has(r.dumps["lane"], "\nnetcable c7-0-c5"));
    EXPECT_TRUE(Probe(r, "lane.tga", {{330, 232}, {360, 232}, {390, 232}}, "FFFF0000~16"));

    // the IDS already on a network has one port
    EXPECT_TRUE(Has(r.transcript, "This IDS has only one network port."));

    // renames: empty, taken and with path characters change nothing and
    // log nothing; a new name is taken once
    EXPECT_TRUE(InOrder(r.trace, {"netview rename refused \"Alice Workstation\"", "netview rename refused \"../x\"",
                                  "netview rename \"Solo PC\" \"Solo Box\""}));
    EXPECT_TRUE(Has(r.dumps["refused"], "\nneticon Solo PC "));
    EXPECT_EQ(Count(r.log, "<newName>"), 1);
    EXPECT_TRUE(Has(r.log, "<name>Solo PC</name>\n\t<newName>Solo Box</newName>"));
    EXPECT_TRUE(Has(r.dumps["renamed"], "\nneticon Solo Box "));
    EXPECT_TRUE(Has(r.dumps["back"], "atRest=1")) << r.dumps["back"].substr(0, 200);
    ExpectFiles(r, "netview", {"open", "asked", "paid", "second", "lane", "refused", "renamed", "back"});
}

TEST(NetViewGame, LinkEncryptorKeyAndSwapFromTheList)
{
    GameRun r = RunNetView("linkenc", "linkenc.script", "screens.sdf");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(Has(Line(r.dumps["list"], "netview.hui:631 "), "\"Crypt A|Paint It Black|LAN6|2|no|-|-\""));
    // a link encryptor on two networks opens its popup in place of a plug
    const std::string &popup = r.dumps["popup"];
    EXPECT_TRUE(Has(popup, "currentScreen=16 busy=1 focusMode=4 focusDepth=1")) << popup.substr(0, 200);
    EXPECT_TRUE(Has(Line(popup, "LePopBackHold.hui:690 "), "text=\"LAN6\""));
    EXPECT_TRUE(Has(Line(popup, "LePopBackHold.hui:700 "), "text=\"LAN5\""));
    EXPECT_TRUE(Has(Line(popup, "LePopBackHold.hui:699 "), "text=\"Key Set\""));
    EXPECT_TRUE(Has(Line(popup, "LePopBackHold.hui:696 "), "text=\"B\""));
    // key B: key index 1, type 41 code 39, "KEY B" in the device's text
    EXPECT_TRUE(Has(Line(r.dumps["keyb"], "LePopBackHold.hui:695 "), "state=1"));
    EXPECT_TRUE(Has(Line(r.dumps["keyb"], "InfoPanel.hui:29 "), "LAN5  UNENC\\n  LAN6  KEY B"));
    EXPECT_TRUE(Has(r.log, "<name>Crypt A</name>\n\t<key>1</key>"));
    // the swap: the names change sides, the encrypted link is logged
    EXPECT_TRUE(Has(Line(r.dumps["swapped"], "LePopBackHold.hui:690 "), "text=\"LAN5\""));
    EXPECT_TRUE(Has(Line(r.dumps["swapped"], "InfoPanel.hui:29 "), "LAN5  KEY B\\n  LAN6  UNENC"));
    EXPECT_TRUE(Has(r.log, "<name>Crypt A</name>\n\t<encryptLink>LAN5</encryptLink>"));
    // close gives the network screen back, the focus stack empty
    EXPECT_TRUE(Has(r.dumps["closed"], "currentScreen=3 busy=0 focusMode=1 focusDepth=0"));
    EXPECT_TRUE(InOrder(r.trace, {"link encryptor show Crypt A", "link encryptor key 1", "link encryptor swap",
                                  "link encryptor close"}));
    EXPECT_TRUE(Has(r.dumps["back"], "atRest=1"));
    ExpectFiles(r, "linkenc", {"list", "popup", "keyb", "swapped", "closed", "back"});
}

// ---- on a loaded model, without the game's frame: what no input script
// reaches yet (the scrap and the disconnection come through the component
// menus) ----

#include "base/idset.h"
#include "base/resource.h"
#include "engine/sound.h"
#include "engine/sound_effects.h"
#include "model/computer.h"
#include "model/enterprise.h"
#include "sim/economy.h"
#include "model/network.h"
#include "platform/game_rand.h"
#include "scenario/scenario_loader.h"
#include "screens/screen_builders.h"
#include "screens/screens.h"
#include "base/event_log.h"
#include "triggers/triggers.h"

namespace {

class NetViewModel : public ctltest::Controls {
protected:
    void SetUp() override
    {
        ctltest::Controls::SetUp();
        RunCommand(dir, "cp -r '" OV_GAME_DIR "'/. . && cp '" OV_SOURCE_DIR "/tests/screens/netview.sdf' .");
        if (EnterpriseExists())
            EnterpriseFree();
        EnterpriseInit();
        TriggerSystemInit("", dir.c_str(), 1, "", 0);
        ovSrand(1);
        // the models are in the archive
        resShutdown();
        resInit("demo.HRF", HM_RES_HRF_DIRECTORY);
        LoadScenarioFile((dir + "/netview.sdf").c_str());
        PostProcessScenario();
        OpenGameLog((dir + "/net.log").c_str());
        ScreensForget();
        screensBuilt = true;
        BuildInfoPanel();
        BuildNetView();
        currentScreen = SCREEN_NETWORK;
        OpenNetView(-1);
    }
    void TearDown() override
    {
        CloseGameLog();
        ScreensForget();
        ctltest::Controls::TearDown();
    }
    HMUIButton *Icon(const char *name) { return (HMUIButton *)NetViewNamedWidget("neticon", name); }
    HMUIButton *Plug(int k)
    {
        return (HMUIButton *)NetViewNamedWidget("netplug", std::to_string(k).c_str());
    }
};

} // namespace

TEST_F(NetViewModel, DisconnectFromAllTakesEveryNetworkWithOneRecordEach)
{
    HMUIButton *alice = Icon("Alice_Workstation");
    ASSERT_NE(alice, nullptr);
    SelectComputerIcon(alice);
    ConnectToNetwork(Plug(6));   // LAN3, no cost in the zone
    Computer *c = ComputerGetById(ComputerFind("Alice Workstation"));
    ASSERT_EQ(IDSetSize(c->networks), 2);
    // the poing of the disconnection, written to the sound trace
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(soundInit(nullptr, 10, 10, 10), 0);
    _sfxPoing = soundLoadEffect(OV_GAME_DIR "/HMS_poing.wav");
    setenv("OV_SOUND_TRACE", (dir + "/sounds.txt").c_str(), 1);
    DisconnectSelectedFromAll();
    unsetenv("OV_SOUND_TRACE");
    soundShutdown();
    _sfxPoing = -1;
    EXPECT_EQ(IDSetSize(c->networks), 0);
    EXPECT_TRUE(ReadFile(dir + "/sounds.txt").find("HMS_poing.wav 45") != std::string::npos)
        << ReadFile(dir + "/sounds.txt");
    CloseGameLog();
    std::string log = ReadFile(dir + "/net.log");
    EXPECT_EQ(Count(log, "<networkDisconnect>"), 2) << log;
    // with nothing selected nothing changes
    Computer *bob = ComputerGetById(ComputerFind("Bob Workstation"));
    int bobNetworks = IDSetSize(bob->networks);
    ResetNetView();
    DisconnectSelectedFromAll();
    EXPECT_EQ(IDSetSize(bob->networks), bobNetworks);
}

TEST_F(NetViewModel, ScrapFromTheViewRefundsTheResaleValue)
{
    Computer *c = ComputerGetById(ComputerFind("Alice Workstation"));
    ASSERT_NE(c, nullptr);
    c->resale = 400;
    double before = EconomyState.cash;
    SelectComputerIcon(Icon("Alice_Workstation"));
    ScrapSelectedComponent();
    EXPECT_EQ(EconomyState.cash, before + 400);
    EXPECT_LT(ComputerFind("Alice Workstation"), 0);
    EXPECT_EQ(Icon("Alice_Workstation"), nullptr);
}

TEST_F(NetViewModel, AMemberWithoutAnIconIsLeftOutOfTheCables)
{
    // an ID device on a network has no icon (nor has a component of an
    // office not shown): the diagram is built without it
    int reader = ComputerFind("Lobby Card Reader");
    int lan = NetworkFind("Office LAN");
    ASSERT_GE(reader, 0);
    ASSERT_GE(lan, 0);
    IDSetAdd(NetworkGetById(lan)->computers, reader);
    IDSetAdd(ComputerGetById(reader)->networks, lan);
    FreeNetworkDiagram();
    BuildNetworkDiagram();
    EXPECT_EQ(Icon("Lobby_Card_Reader"), nullptr);
    EXPECT_NE(Icon("Alice_Workstation"), nullptr);
    EXPECT_TRUE(IsNetViewOpen());
}

// The same view on the screens' scenario, with its eleven networks: the
// Internet (the first network, red) is a line up to a cloud; LAN1's cost
// of the main office is asked once and paid; its lone member is framed in
// LAN1's green; a server of the other zone joins on the lane between them.
namespace {
// The cash of a log's last record that writes one.
std::string LastCash(const std::string &log)
{
    size_t at = log.rfind("<cash>");
    if (at == std::string::npos)
        return "";
    size_t end = log.find("</cash>", at);
    return log.substr(at + 6, end - at - 6);
}
} // namespace

// The zone's network cost is paid once the connection is made, written on
// its connect record, and a replay of that log pays it again: the same
// cash at the end.
TEST(NetViewGame, ANetworkCostIsLoggedAndReplaysToTheSameCash)
{
    GameRun r = RunNetView("netcost", "netcost.script", "netview.sdf");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(Has(Line(r.dumps["paid"], "InfoPanel.hui:201 "), "Money: $59750"));
    const std::string paid = "<name>Alice Workstation</name>\n\t<networkConnect>LAN1</networkConnect>\n"
                             "\t<cost>250</cost><cash>59750</cash>";
    EXPECT_EQ(Count(r.log, paid), 1) << r.log;
    EXPECT_EQ(LastCash(r.log), "59750");
    RunResult replay = RunCommand(r.dir, "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OV_MSGBOX=stderr "
                                         "OV_CLOCK_STEP_MS=10 OV_SEED=1 OV_INSTANCE_NAME=netview-netcost-replay "
                                         "timeout 300 ./ostravelle -B -S -Fnetview.sdf -Xout/run-001.log::-1 -Lout/rep");
    ASSERT_EQ(replay.exitCode, 0) << replay.out;
    std::string replayed = ReadFile(r.dir + "/out/rep-001.log");
    EXPECT_EQ(Count(replayed, paid), 1) << replayed;
    EXPECT_EQ(LastCash(replayed), "59750");
}

TEST(NetViewGame, ScreensScenarioPlugsCostFrameAndLane)
{
    GameRun r = RunNetView("screens", "netview_screens.script", "screens.sdf");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::string &open = r.dumps["open"];
    ASSERT_TRUE(Has(open, "currentScreen=3")) << open.substr(0, 200);
    EXPECT_EQ(Count(open, "\nnetplug "), 10);
    EXPECT_TRUE(Has(open, "\nnetplug 1 Internet "));
    EXPECT_TRUE(Has(open, "\nnetplug 2 LAN1 "));
    EXPECT_TRUE(Has(open, "\nneticon Office Router kind=12 cell=2,1 x=303 y=272 state=2 fixed=0 cloud=1"));
    EXPECT_TRUE(Probe(r, "lane.tga", {{332, 400}, {332, 440}}, "FFFF0000~16")) << "the Internet's line";

    EXPECT_TRUE(Has(r.dumps["asked"], "focusMode=4 focusDepth=1"));
    EXPECT_TRUE(Has(r.dumps["asked"], "\ndialog text=\"To connect the first component to the LAN1 network in the "
                                      "Main Office zone, it will cost you $250.00 dollars. Are you sure you want to "
                                      "do this?\""));
    EXPECT_TRUE(Has(Line(r.dumps["paid"], "InfoPanel.hui:201 "), "Money: $59750"));
    EXPECT_TRUE(Has(r.dumps["paid"], "\nnetcable c0-1-c0"));
    // Alice alone on LAN1: a green frame round her icon (origin 303, 122)
    EXPECT_TRUE(Probe(r, "lone.tga", {{336, 124}, {367, 155}, {336, 186}, {305, 155}}, "FF00FF00~16"));
    EXPECT_FALSE(Probe(r, "lone.tga", {{336, 155}}, "FF00FF00~16"));
    // Bob joins free; one question, one payment
    EXPECT_TRUE(Has(Line(r.dumps["second"], "InfoPanel.hui:201 "), "Money: $59750"));
    EXPECT_EQ(Count(r.trace, "netview cost asked"), 1);
    EXPECT_EQ(Count(r.trace, "netview cost paid 250.00"), 1);
    // the Mail Server of the server room: LAN1's green on the lane (anchor
    // origin y 122 + 99 + 13) across the gap between the zones
    EXPECT_TRUE(Has(r.dumps["lane"], "\nnetcable c3-1-c0"));
    EXPECT_FALSE(Probe(r, "lone.tga", {{230, 235}}, "FF00FF00~16"));
    EXPECT_TRUE(Probe(r, "lane.tga", {{200, 235}, {230, 235}, {260, 235}}, "FF00FF00~16"));
    EXPECT_EQ(Count(r.log, "<networkConnect>LAN1</networkConnect>"), 3);
    EXPECT_TRUE(Has(r.dumps["back"], "atRest=1")) << r.dumps["back"].substr(0, 200);
    ExpectFiles(r, "netview_screens", {"open", "asked", "paid", "second", "lane", "back"});
}

// Renames that must change nothing, on the screens' scenario: an emptied
// label ends the edit with the old name, a taken name and one with a path
// in it are refused, and so is a name of blanks; no rename
// reaches the event log and every icon keeps its name.
TEST(NetViewGame, RenamesToNothingATakenNameOrAPathChangeNothing)
{
    GameRun r = RunNetView("renames", "netrename.script", "screens.sdf");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(Has(r.dumps["emptied"], "focusDepth=1")) << "the label is being edited";
    EXPECT_TRUE(Has(r.dumps["empty"], "currentScreen=3 busy=1 focusMode=1 focusDepth=0"));
    EXPECT_TRUE(InOrder(r.trace, {"script dump empty", "netview rename refused \"Bob Workstation\"",
                                  "netview rename refused \"../x\"", "netview rename refused \"   \""}));
    EXPECT_FALSE(Has(r.trace, "netview rename \"")) << r.trace;
    EXPECT_EQ(Count(r.log, "<newName>"), 0);
    for (const char *tag : {"empty", "taken", "path", "blank"}) {
        EXPECT_TRUE(Has(r.dumps[tag], "\nneticon Alice Workstation kind=2 ")) << tag;
        EXPECT_EQ(Count(r.dumps[tag], "\nneticon Bob Workstation "), 1) << tag;
    }
    EXPECT_TRUE(Has(Line(r.dumps["blank"], "netview.hui:631 "), "\"Alice Workstation|Blato Desktop Select|LAN2|"));
    EXPECT_TRUE(Has(r.dumps["back"], "atRest=1"));
}
