// The buy, staff, user, asset and clearances screens in the running game
// on the screens' test scenario: the real program headless, driven by
// the input script's widget events, read back through the widget dump,
// the callback trace, the sound trace and the event log.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "expected_file.h"
#include "test_support.h"

using namespace ovtest;

namespace {

struct GameRun {
    int exitCode = -1;
    std::string out, log, trace, sounds, transcript;
    std::string ui;                             // the whole dump file
    std::map<std::string, std::string> dumps;   // by tag
    std::string dir;                            // the game copy it ran in
};

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

std::string Widget(const std::string &dump, const std::string &name)
{
    size_t at = dump.find("\n" + name + " ");
    if (at == std::string::npos)
        return "";
    size_t end = dump.find('\n', at + 1);
    return dump.substr(at + 1, end - at - 1);
}

// prep: a shell command run in the game copy before the start (for a
// scenario changed from the screens' own).
GameRun RunScreens(const char *tag, const std::string &script, const std::string &answers = "",
                   const std::string &prep = "")
{
    GameRun r;
    std::string dir = r.dir = MakeTempDir(tag);
    RunCommand(dir, "cp -r '" OV_GAME_DIR "'/. . && cp '" OV_SOURCE_DIR "/tests/screens/screens.sdf' . && mkdir -p out");
    if (!prep.empty())
        RunCommand(dir, prep);
    std::string env = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OV_MSGBOX=stderr OV_CLOCK_STEP_MS=10 OV_SEED=1 "
                      "OV_JAVA_MODE=script OV_JAVA_TRANSCRIPT=out/tr.txt OV_SOUND_TRACE=out/snd.txt "
                      "OV_UI_DUMP=out/ui.txt OV_UI_TRACE=out/cb.txt OV_INSTANCE_NAME=screens2-" +
                      std::string(tag) + " OV_INPUT_SCRIPT='" OV_SOURCE_DIR "/tests/screens/" + script + "' ";
    if (!answers.empty())
        env += "OV_JAVA_ANSWERS='" OV_SOURCE_DIR "/tests/screens/" + answers + "' ";
    RunResult run = RunCommand(dir, env + "timeout 300 ./ostravelle -Yjava -Zdata -Lout/run -Fscreens.sdf");
    r.exitCode = run.exitCode;
    r.out = run.out;
    r.log = ReadFile(dir + "/out/run-001.log");
    r.trace = ReadFile(dir + "/out/cb.txt");
    r.sounds = ReadFile(dir + "/out/snd.txt");
    r.transcript = ReadFile(dir + "/out/tr.txt");
    std::string dump = r.ui = ReadFile(dir + "/out/ui.txt");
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

// The number of times part occurs in text.
size_t Count(const std::string &text, const std::string &part)
{
    size_t n = 0;
    for (size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size())
        n++;
    return n;
}

// The money of the status line in a dump ("Money: $N").
std::string Money(const std::string &dump)
{
    size_t at = dump.find("Money: $");
    if (at == std::string::npos)
        return "";
    size_t end = dump.find('\\', at);
    return dump.substr(at, end - at);
}

// The run's dumps (all, or those of the tags given, where the whole file
// is large) and its callback trace, whole, against its expected files.
void ExpectFiles(const GameRun &r, const char *stem, const std::vector<std::string> &tags = {})
{
    ExpectRunFiles(r.ui, r.trace, "tests/screens/expected", stem, tags);
}

} // namespace

TEST(ScreensSecond, BuyAWorkstationEntersPlacement)
{
    GameRun r = RunScreens("buy", "buy.script");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(Has(r.dumps["buy-open"], "currentScreen=9 busy=1 focusMode=4 focusDepth=1"));
    const std::string &ws = r.dumps["workstations"];
    EXPECT_TRUE(Has(Widget(ws, "buyscreen.hui:44"), "text=\"Analyst Desktop\\nA desktop for a new hire.\""));
    EXPECT_TRUE(Has(Widget(ws, "buyscreen.hui:280"), "text=\"Cost: $1800\\nOS: Populos V9 Desktop\\n\""));
    // six workstations: the strip scrolls
    EXPECT_TRUE(Has(Widget(ws, "buyscreen.hui:41"), "hidden=0"));
    EXPECT_TRUE(Has(r.trace, "buy category 1 items 6"));
    const std::string &placing = r.dumps["placing"];
    EXPECT_TRUE(Has(placing, "currentScreen=2 busy=1 focusMode=1 focusDepth=0"));
    EXPECT_TRUE(Has(Widget(placing, "buyscreen.hui:32"), "shown=0"));
    EXPECT_TRUE(Has(Widget(placing, "InfoPanel.hui:723"), "hidden=0")) << "the cancel button of a placement";
    EXPECT_TRUE(Has(r.trace, "buy made 0 kind 1 price 1800"));
    ExpectFiles(r, "buy");
}

TEST(ScreensSecond, ARefusedLoanBuysNothingAndKeepsTheCash)
{
    GameRun r = RunScreens("buyloan", "buyloan.script", "buyloan.answers");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(Has(Widget(r.dumps["research"], "buyscreen.hui:44"), "Research Workstation"));
    EXPECT_TRUE(Has(r.transcript, "suggests a loan of 140000"));
    EXPECT_TRUE(Has(r.trace, "buy refused"));
    EXPECT_FALSE(Has(r.trace, "buy made"));
    EXPECT_EQ(Money(r.dumps["refused"]), "Money: $60000");
    EXPECT_TRUE(Has(r.dumps["refused"], "busy=0")) << "a refusal gives the office back";
    ExpectFiles(r, "buyloan");
}

TEST(ScreensSecond, HireStaffStarsTheHiredCandidateOnce)
{
    GameRun r = RunScreens("staff", "staff.script");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(Has(Widget(r.dumps["staff-open"], "IT_ManageScreen.hui:51"),
                    "selection=2 first=0 items=[\"\",\"!IT Support\\n\",\"  it1\",\"  it2\",\"  *Dan Dietz\","
                    "\"!Security\\n\",\"  g1\",\"  *Gus Grant\"]"));
    EXPECT_TRUE(Has(r.dumps["staff-open"], "currentScreen=11"));
    EXPECT_TRUE(Has(Widget(r.dumps["hired"], "IT_ManageScreen.hui:51"), "\"  *it1\""));
    EXPECT_TRUE(Has(Widget(r.dumps["hired"], "IT_ManageScreen.hui:55"), "Availability : Hired"));
    EXPECT_TRUE(Has(Widget(r.dumps["not-yet"], "IT_ManageScreen.hui:55"), "Availability: In 3 days"));
    // one hire for the two clicks, with its cost
    size_t hire = r.log.find("<hire>");
    ASSERT_NE(hire, std::string::npos);
    EXPECT_EQ(r.log.find("<hire>", hire + 1), std::string::npos);
    EXPECT_TRUE(Has(r.log, "<name>it1</name>"));
    EXPECT_TRUE(Has(r.log, "<cost>4000</cost>"));
    EXPECT_TRUE(Has(r.dumps["staff-open"], "Costs: $8/hr"));
    EXPECT_TRUE(Has(r.dumps["hired"], "Costs: $13/hr"));
    EXPECT_TRUE(Has(r.dumps["closed"], "atRest=1"));
    ExpectFiles(r, "staff", {"staff-open", "hired", "not-yet", "closed"});
}

TEST(ScreensSecond, UserTrainingAndAVisitorsDoubleClick)
{
    GameRun r = RunScreens("user", "user.script");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::string &alice = r.dumps["alice"];
    EXPECT_TRUE(Has(alice, "currentScreen=6"));
    EXPECT_TRUE(Has(Widget(alice, "userscreen.hui:179"),
                    "items=[\"Alice Archer\",\"Bob Baker\",\"Carol Chen\",\"Vic Visitor (VISITOR)\"]"));
    EXPECT_TRUE(Has(Widget(alice, "userscreen.hui:188"),
                    "items=[\"! Lead engineer of the office.\\n\",\"!\",\"!Clearances:\",\"  Secret\",\"! \","
                    "\"!Groups: \",\"  Staff\",\"  Engineers\"]"));
    EXPECT_TRUE(Has(Widget(r.dumps["trained"], "userscreen.hui:223"), "\"!Training:|80%\""));
    EXPECT_TRUE(Has(r.log, "<train>"));
    EXPECT_TRUE(Has(r.log, "<cost>1250</cost><cash>58750</cash>"));
    EXPECT_TRUE(Has(r.sounds, "HMS_kaching.wav 255"));
    EXPECT_TRUE(Has(r.dumps["trained"], "busy=1")) << "the tab keeps the clock stopped";
    // a clearance row opens the clearances screen on it
    EXPECT_TRUE(Has(r.dumps["clearance"], "currentScreen=15"));
    EXPECT_TRUE(Has(Widget(r.dumps["clearance"], "MACBACKScreen.hui:404"), "selection=0 first=0 items=[\"Secret\"]"));
    // the visitor's double click: the office, following it
    EXPECT_TRUE(Has(r.trace, "user follow 6"));
    EXPECT_TRUE(Has(r.dumps["followed"], "currentScreen=2"));
    EXPECT_TRUE(Has(r.dumps["followed"], "atRest=1"));
    ExpectFiles(r, "user", {"alice", "trained", "clearance", "followed"});
}

TEST(ScreensSecond, AssetsOnTwoComputersAndUnplaced)
{
    GameRun r = RunScreens("asset", "asset.script");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(Has(r.dumps["asset-open"], "currentScreen=7"));
    EXPECT_TRUE(Has(Widget(r.dumps["asset-open"], "AssetScreen.hui:236"),
                    "items=[\"Client Records\",\"Weekly Memo\",\"Draft Notes\"]"))
        << "the internal key asset is not listed";
    const std::string &records = r.dumps["records"];
    EXPECT_TRUE(Has(Widget(records, "AssetScreen.hui:240"), "\"!Located On:\",\"!  Mail Server\",\"!  Vault Server\""));
    EXPECT_TRUE(Has(Widget(records, "AssetScreen.hui:295"),
                    "items=[\"!Security Labels:\",\"  Secret\",\"! \",\"!Discretionary User/Group |Mode\","
                    "\"!================== |====\",\"  Staff|Read\",\"  Bob Baker|Modify\"]"));
    EXPECT_TRUE(Has(Widget(records, "AssetScreen.hui:721"), "hidden=0")) << "a labelled asset shows the label button";
    EXPECT_TRUE(Has(Widget(r.dumps["notes"], "AssetScreen.hui:240"), "\"!Asset not on any computer:\""));
    EXPECT_TRUE(Has(Widget(r.dumps["notes"], "AssetScreen.hui:721"), "hidden=1"));
    EXPECT_TRUE(Has(r.dumps["closed"], "atRest=1"));
    ExpectFiles(r, "asset", {"asset-open", "records", "notes", "closed"});
}

TEST(ScreensSecond, ClearanceBackgroundChecksCostByHolder)
{
    GameRun r = RunScreens("clearances", "clearances.script");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::string &open = r.dumps["clearances"];
    EXPECT_TRUE(Has(open, "currentScreen=15"));
    EXPECT_TRUE(Has(Widget(open, "MACBACKScreen.hui:440"), "text=\" $30000\""));
    EXPECT_TRUE(Has(Widget(open, "MACBACKScreen.hui:410"),
                    "\"!Users With This Clearance:\",\"!    Alice Archer\",\"!    Bob Baker\",\"!    Carol Chen\""));
    EXPECT_EQ(Money(r.dumps["medium"]), "Money: $30000");
    EXPECT_EQ(Money(r.dumps["high"]), "Money: $-30000");
    EXPECT_EQ(Money(r.dumps["low"]), "Money: $-30000") << "going down costs and refunds nothing";
    size_t medium = r.log.find("<newCheck>MEDIUM</newCheck>"), high = r.log.find("<newCheck>HIGH</newCheck>");
    ASSERT_NE(medium, std::string::npos);
    ASSERT_NE(high, std::string::npos);
    EXPECT_LT(medium, high);
    EXPECT_TRUE(Has(r.log, "<cost>60000</cost>"));
    EXPECT_TRUE(Has(r.sounds, "HMS_kaching.wav 128"));
    EXPECT_TRUE(Has(Widget(r.dumps["groups"], "MACBACKScreen.hui:404"), "items=[\"Staff\",\"Engineers\"]"))
        << "no Public";
    EXPECT_TRUE(Has(r.dumps["closed"], "currentScreen=8"));
    ExpectFiles(r, "clearances", {"clearances", "medium", "high", "low", "groups", "closed"});
}

// The component menu's Applications entry on Alice's workstation, with no
// cash: a free product reads "Free", is bought for nothing, moves to the
// Remove tab, and its removal is logged; a built-in row past 44 is offered.
TEST(ScreensSecond, TheComponentMenuBuysFreeSoftwareAtNoCashAndRemovesIt)
{
    GameRun r = RunScreens("buysoftware", "buysoftware.script", "buysoftware.answers",
                           "sed -i 's/StartMoney: 60000/StartMoney: 0/' screens.sdf");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(Has(r.transcript, "getMenuSelection() = \"Applications|Add/Remove Software|\""));
    const std::string &open = r.dumps["buy-tab"];
    EXPECT_TRUE(Has(open, "currentScreen=10 busy=1 focusMode=4 focusDepth=1"));
    std::string list = Widget(open, "BuySoftware.hui:147");
    EXPECT_TRUE(Has(list, "\"Populos SPF 30\"")) << list;
    EXPECT_TRUE(Has(list, "\"Palm Client\"")) << "a built-in row past 44";
    EXPECT_FALSE(Has(list, "\"WordSmyth\"")) << "installed already";
    EXPECT_TRUE(Has(Widget(r.dumps["picked"], "BuySoftware.hui:143"), "text=\"Free\""));
    EXPECT_EQ(Money(r.dumps["picked"]), "Money: $0");
    EXPECT_TRUE(Has(r.log, "<softwareAdd>Populos SPF 30</softwareAdd>\n\t<cost>0</cost><cash>0</cash>")) << r.log;
    EXPECT_FALSE(Has(Widget(r.dumps["bought"], "BuySoftware.hui:147"), "\"Populos SPF 30\"")) << "off the Buy list";
    EXPECT_TRUE(Has(Widget(r.dumps["remove-tab"], "BuySoftware.hui:147"), "items=[\"WordSmyth\",\"Populos SPF 30\"]"));
    EXPECT_TRUE(Has(Widget(r.dumps["remove-tab"], "BuySoftware.hui:143"), "hidden=1")) << "no price to remove";
    EXPECT_TRUE(Has(r.log, "<softwareRemove>Populos SPF 30</softwareRemove>\n\t<cost>0</cost><cash>0</cash>"));
    EXPECT_TRUE(Has(Widget(r.dumps["removed"], "BuySoftware.hui:147"), "items=[\"WordSmyth\"]"));
    EXPECT_TRUE(Has(r.dumps["closed"], "atRest=1"));
    ExpectFiles(r, "buysoftware", {"buy-tab", "picked", "bought", "remove-tab", "removed", "closed"});
}

// The component menu's "Move asset to this computer": the unplaced notes
// are put on Alice's workstation; the records on the static vault, and the
// notes onto the static vault, are refused; an e-mail on no computer (on
// its way) is put like any unplaced asset.  The popup keeps the office's
// screen, holds the focus while up, and is gone after every press.
TEST(ScreensSecond, TheComponentMenuAssignsAnAssetOrRefusesAndCloses)
{
    GameRun r = RunScreens("assign", "assign.script", "assign.answers");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::string &open = r.dumps["assign-open"];
    EXPECT_TRUE(Has(open, "currentScreen=2 busy=0 focusMode=4 focusDepth=1"));
    EXPECT_TRUE(Has(Widget(open, "AssignAssetScreen.hui:505"), "text=\"Alice Workstation\""));
    EXPECT_TRUE(Has(Widget(open, "AssignAssetScreen.hui:488"),
                    "selection=0 first=0 items=[\"Client Records\",\"Weekly Memo\",\"Draft Notes\""));
    EXPECT_TRUE(Has(Widget(open, "AssignAssetScreen.hui:504"),
                    "text=\"Asset 'Client Records' is currently on component:  Vault Server\\n\\n"
                    "Security labels for this asset:\\n  Secret\\n\""));
    EXPECT_TRUE(Has(Widget(r.dumps["notes"], "AssignAssetScreen.hui:504"),
                    "text=\"Asset is not currently assigned to a component.\\n\\n\""));
    EXPECT_TRUE(Has(r.log, "<name>Draft Notes</name>\n\t<moveType>Add : PLAYER</moveType>\n"
                           "\t<computerName>Alice Workstation</computerName>"))
        << r.log;
    EXPECT_TRUE(Has(r.log, "<name>Weekly Memo</name>\n\t<moveType>Add : PLAYER</moveType>\n"
                           "\t<computerName>Alice Workstation</computerName>"));
    EXPECT_EQ(Count(r.log, "<moveType>Add : PLAYER</moveType>"), 2u) << "the refusals move nothing";
    EXPECT_TRUE(Has(r.transcript, "showMessage(\"You cannot move assets from that computer.\""));
    EXPECT_TRUE(Has(Widget(r.dumps["onto-static"], "AssignAssetScreen.hui:505"), "text=\"Vault Server\""));
    EXPECT_TRUE(Has(r.transcript, "showMessage(\"You cannot place assets on that computer.\""));
    for (const char *tag : {"assigned", "from-static", "email", "onto-static"}) {
        EXPECT_TRUE(Has(Widget(r.dumps[tag], "AssignAssetScreen.hui:481"), "shown=0")) << tag;
        EXPECT_TRUE(Has(r.dumps[tag], "atRest=1")) << tag;
    }
    EXPECT_EQ(Count(r.sounds, "HMS_thump.wav 128"), 4u) << r.sounds;
    ExpectFiles(r, "assign", {"assign-open", "notes", "assigned", "from-static", "email", "onto-static"});
}

// The component menu's Scrap: the question names the resale value, yes
// sells at it with the cash register's sound, and the panel had shown the
// workstation's own operating system and software.  Then a tab pressed
// while a bought workstation hangs under the mouse is refused with a
// clink: the office stays and the placement goes on.
TEST(ScreensSecond, TheComponentMenuScrapsAtTheResaleValueAndATabWaitsForAPlacement)
{
    GameRun r = RunScreens("scrap", "scrap.script", "scrap.answers");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::string panel = Widget(r.dumps["selected"], "InfoPanel.hui:29");
    EXPECT_TRUE(Has(panel, "text=\"Alice Workstation\\nAssigned To: Alice Archer\\nOS: Populos V9 Desktop\\n"
                           "HW: Blato Desktop Select\\n"))
        << panel;
    EXPECT_TRUE(Has(panel, "\\nSoftware:\\n  WordSmyth\\n")) << panel;
    EXPECT_TRUE(Has(r.transcript, "\"Are you sure you want to scrap Alice Workstation and receive $400 for it?\", "
                                  "\"Scrap It!\", \"Cancel\""));
    EXPECT_EQ(Money(r.dumps["selected"]), "Money: $60000");
    EXPECT_EQ(Money(r.dumps["scrapped"]), "Money: $60400");
    size_t kaching = r.sounds.find("HMS_kaching.wav 255"), thump = r.sounds.find("HMS_thump.wav 128");
    ASSERT_NE(kaching, std::string::npos) << r.sounds;
    EXPECT_LT(kaching, thump);
    EXPECT_TRUE(Has(r.dumps["placing"], "currentScreen=2 busy=1"));
    const std::string &refused = r.dumps["tab-refused"];
    EXPECT_TRUE(Has(r.trace, "tab 5"));
    EXPECT_TRUE(Has(r.sounds.substr(thump), "HMS_clink.wav 200"));
    EXPECT_TRUE(Has(refused, "currentScreen=2"));
    EXPECT_TRUE(Has(Widget(refused, "navbar.hui:5"), "state=2")) << "the tab stays up";
    EXPECT_TRUE(Has(Widget(refused, "InfoPanel.hui:723"), "hidden=0")) << "still placing";
    ExpectFiles(r, "scrap");
}

// The floor menu's Buy Workstation opens the buy screen on the
// workstations; Buy hangs the first one under the mouse and a free desk
// takes it: the purchase at its price is logged, the cash falls by it, the
// purchase dialog tells it, and the screens are at rest again.
TEST(ScreensSecond, TheFloorMenuBuysAWorkstationAndAFreeDeskTakesIt)
{
    GameRun r = RunScreens("floorbuy", "floorbuy.script", "floorbuy.answers");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(Has(r.transcript, "OVmenus.showMenu1(\"Menu\", [20: \"Buy Stuff\""));
    EXPECT_TRUE(Has(r.transcript, "getMenuSelection() = \"Buy Stuff|Buy Workstation|\""));
    EXPECT_TRUE(Has(r.dumps["menu"], "currentScreen=9 busy=1 focusMode=4 focusDepth=1"));
    EXPECT_TRUE(Has(r.trace, "buy category 1 items 6"));
    EXPECT_TRUE(Has(r.dumps["placing"], "currentScreen=2 busy=1 focusMode=1 focusDepth=0"));
    EXPECT_TRUE(Has(Widget(r.dumps["placing"], "InfoPanel.hui:723"), "hidden=0"));
    EXPECT_EQ(Money(r.dumps["placing"]), "Money: $60000") << "paid on the drop";
    const std::string &dropped = r.dumps["dropped"];
    EXPECT_TRUE(Has(r.log, "\t<buy>\n\t\t<catalogName>Analyst Desktop</catalogName>\n\t\t<position>8</position>\n"
                           "\t</buy>\n\t<cost>1800</cost><cash>58200</cash>"))
        << r.log;
    EXPECT_EQ(Money(dropped), "Money: $58200");
    EXPECT_TRUE(Has(dropped, "dialog text=\"You just spent $1800 on an Analyst Desktop."));
    EXPECT_TRUE(Has(dropped, "\nfloatlabel text=\"-$1800\"\n")) << "the price floats up from the desk";
    EXPECT_TRUE(Has(Widget(dropped, "InfoPanel.hui:723"), "hidden=1")) << "the placement is over";
    EXPECT_TRUE(Has(dropped, "atRest=1"));
    ExpectFiles(r, "floorbuy");
}

// An e-mail put on a workstation cannot then be moved to another: the
// refusal tells why, the popup is gone and the office at rest, and the
// memo stays where it was put.
TEST(ScreensSecond, MovingAnEmailIsRefusedAndThePopupCloses)
{
    GameRun r = RunScreens("assignemail", "assignemail.script", "assign.answers");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(Has(r.log, "<name>Weekly Memo</name>\n\t<moveType>Add : PLAYER</moveType>\n"
                           "\t<computerName>Alice Workstation</computerName>"));
    const std::string &memo = r.dumps["memo"];
    EXPECT_TRUE(Has(memo, "focusMode=4 focusDepth=1"));
    EXPECT_TRUE(Has(Widget(memo, "AssignAssetScreen.hui:505"), "text=\"Bob Workstation\""));
    EXPECT_TRUE(Has(Widget(memo, "AssignAssetScreen.hui:504"),
                    "text=\"Asset 'Weekly Memo' is currently on component:  Alice Workstation\\n\\n\""));
    EXPECT_TRUE(Has(r.transcript, "showMessage(\"You cannot move email assets.  The users will be able to see "
                                  "email addressed to them if you've configured things properly.\""));
    const std::string &refused = r.dumps["refused"];
    EXPECT_TRUE(Has(Widget(refused, "AssignAssetScreen.hui:481"), "shown=0"));
    EXPECT_TRUE(Has(refused, "currentScreen=2 busy=0 focusMode=1 focusDepth=0 atRest=1"));
    EXPECT_EQ(Count(r.log, "<moveType>Add : PLAYER</moveType>"), 1u) << "the refusal moves nothing";
}

// A workstation of LAN2 in a home office the scenario hides at the start:
// the network tab opens with the two zones of the main office, no icon and
// no cable for it, LAN2's cables anchored at the next member; the list
// still names it.
TEST(ScreensSecond, TheNetworkTabSkipsAMemberOfAHiddenOffice)
{
    GameRun r = RunScreens("netoffsite", "netoffsite.script", "",
                           "sh '" OV_SOURCE_DIR "/tests/screens/offsite_variant.sh'");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::string &open = r.dumps["open"];
    ASSERT_TRUE(Has(open, "currentScreen=3")) << open.substr(0, 200);
    EXPECT_TRUE(Has(open, "\nnetview grid=7x2 zones=2 icons=9 "));
    EXPECT_FALSE(Has(open, "\nneticon Home PC "));
    EXPECT_TRUE(Has(open, "\nneticon Alice Workstation "));
    EXPECT_TRUE(Has(Widget(open, "netview.hui:631"), "\"Home PC|Blato Desktop Select|LAN2|1|"))
        << "the member is on LAN2";
    EXPECT_TRUE(Has(open, "\nnetcable c2-2-c1\n")) << "Bob to Alice, the first member shown";
    EXPECT_FALSE(Has(open, "\nnetcable c0-"));
    EXPECT_FALSE(Has(open, "-c0\n"));
    EXPECT_TRUE(Has(r.dumps["back"], "atRest=1"));
}

// Escape over each popup the modal opener shows closes it as its own
// close button does (drawn, focus and screen together): the game tab's
// Save then opens the save popup, modal, with nothing else on the focus
// stack; a tab pressed under it changes nothing, and the next Escape after
// the save popup's goes back to the office.
TEST(ScreensSecond, EscapeClosesEachPopupAndTheGameTabSaveStillOpens)
{
    GameRun r = RunScreens("escape", "escape.script", "escape.answers");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const struct {
        const char *name, *layout;
    } popups[] = {{"staff", "IT_ManageScreen.hui"},     {"acl", "ACLHolder.hui"},
                  {"clearances", "MACBACKScreen.hui"},  {"single", "SLMacScreen.hui"},
                  {"multi", "MACMLScreen.hui"},         {"auth", "AuthServerScreen.hui"},
                  {"buysoftware", "BuySoftware.hui"},   {"assign", "AssignAssetScreen.hui"},
                  {"linkenc", "LePopBackHold.hui"},     {"load", "FileOPenPU.hui"}};
    for (const auto &p : popups) {
        std::string window = std::string("window ") + p.layout + " hidden=";
        const std::string &open = r.dumps[std::string("open-") + p.name];
        ASSERT_TRUE(Has(open, window + "0")) << p.name << " did not open\n" << open.substr(0, 300);
        EXPECT_TRUE(Has(open, "focusMode=4 focusDepth=1")) << p.name << "\n" << open.substr(0, 200);
        const std::string &esc = r.dumps[std::string("esc-") + p.name];
        EXPECT_FALSE(Has(esc, window + "0")) << p.name << " stayed drawn";
        EXPECT_TRUE(Has(esc, "focusMode=1 focusDepth=0")) << p.name << "\n" << esc.substr(0, 200);
        const std::string &save = r.dumps[std::string("save-") + p.name];
        EXPECT_TRUE(Has(save, "currentScreen=8 ")) << p.name << "\n" << save.substr(0, 200);
        EXPECT_TRUE(Has(save, "focusMode=4 focusDepth=1")) << p.name << "\n" << save.substr(0, 200);
        EXPECT_TRUE(Has(save, "window FileOPenPU.hui hidden=0")) << p.name;
        EXPECT_TRUE(Has(Widget(save, "FileOPenPU.hui:607"), "Save File")) << p.name;
    }
    const std::string &under = r.dumps["tab-under-save"];
    EXPECT_TRUE(Has(under, "currentScreen=8 ")) << under.substr(0, 200);
    EXPECT_TRUE(Has(under, "focusMode=4 focusDepth=1")) << under.substr(0, 200);
    EXPECT_TRUE(Has(under, "window FileOPenPU.hui hidden=0"));
    EXPECT_TRUE(Has(under, "window gameview.hui hidden=0"));
    EXPECT_TRUE(Has(r.dumps["esc-save"], "currentScreen=8 "));
    EXPECT_TRUE(Has(r.dumps["esc-save"], "focusMode=1 focusDepth=0"));
    EXPECT_TRUE(Has(r.dumps["office"], "currentScreen=2 "));
    EXPECT_TRUE(Has(r.dumps["office"], "window gameview.hui hidden=1"));
}

// A file that would load as an empty or partial game is refused by the
// load popup, which stays up and says why; the running game goes on (no
// second event log was begun).
TEST(ScreensSecond, TheLoadPopupRefusesAnEmptyAndACutFileAndKeepsTheGame)
{
    GameRun r = RunScreens("damaged", "damaged.script", "",
                           ": > aaa_empty.sdf && head -c 7000 screens.sdf > aaa_cut.sdf");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::string list = Widget(r.dumps["list"], "FileOPenPU.hui:596");
    ASSERT_TRUE(Has(list, ",\"aaa_cut.sdf\",\"aaa_empty.sdf\",")) << list;
    EXPECT_TRUE(Has(r.trace, "file row 6 \"aaa_empty.sdf\"")) << r.trace;
    EXPECT_TRUE(Has(r.trace, "file row 5 \"aaa_cut.sdf\"")) << r.trace;
    for (const char *tag : {"empty", "cut"}) {
        const std::string &d = r.dumps[tag];
        EXPECT_TRUE(Has(d, "window FileOPenPU.hui hidden=0")) << tag;
        EXPECT_TRUE(Has(d, "window Brief_Screen.hui hidden=1")) << tag << ": a new game's briefing";
    }
    EXPECT_TRUE(Has(r.transcript, "aaa_empty.sdf cannot be loaded: it holds no section")) << r.transcript;
    EXPECT_TRUE(Has(r.transcript, "aaa_cut.sdf cannot be loaded: it ends inside a section")) << r.transcript;
    EXPECT_FALSE(FileExists(r.dir + "/out/run-002.log") || FileExists(r.dir + "/out/run-002.logtmp"));
    EXPECT_TRUE(Has(r.log, "</OstravelleeventLog>"));
}
