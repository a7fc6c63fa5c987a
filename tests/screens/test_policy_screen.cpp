// The policy screen, the access control list editor and the label popups
// in the running game on the screens' test scenario (the real program
// headless, driven by the input script, read back through the widget dump,
// the callback trace and the event log), and the label range rule.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "expected_file.h"
#include "test_support.h"

using namespace ovtest;

namespace {

struct PolicyRun {
    int exitCode = -1;
    std::string dir;
    std::string out, log, trace, transcript;
    std::string ui;                             // the whole dump file
    std::map<std::string, std::string> dumps;   // by tag
};

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

size_t Count(const std::string &text, const std::string &part)
{
    size_t n = 0;
    for (size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size())
        n++;
    return n;
}

std::string Widget(const std::string &dump, const std::string &name)
{
    size_t at = dump.find("\n" + name + " ");
    if (at == std::string::npos)
        return "";
    size_t end = dump.find('\n', at + 1);
    return dump.substr(at + 1, end - at - 1);
}

// extraGroups: group records put into the scenario's group section
PolicyRun RunPolicy(const char *tag, const std::string &script, const std::string &answers = "",
                    const std::string &extraGroups = "")
{
    PolicyRun r;
    std::string dir = r.dir = MakeTempDir(tag);
    RunCommand(dir, "cp -r '" OV_GAME_DIR "'/. . && cp '" OV_SOURCE_DIR "/tests/screens/screens.sdf' . && mkdir -p out");
    if (!extraGroups.empty()) {
        std::string sdf = ReadFile(dir + "/screens.sdf");
        size_t at = sdf.find("     Group: Staff :end");
        if (at != std::string::npos)
            WriteFile(dir + "/screens.sdf", sdf.insert(at, extraGroups));
    }
    std::string env = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OV_MSGBOX=stderr OV_CLOCK_STEP_MS=10 OV_SEED=1 "
                      "OV_JAVA_MODE=script OV_JAVA_TRANSCRIPT=out/tr.txt "
                      "OV_UI_DUMP=out/ui.txt OV_UI_TRACE=out/cb.txt OV_INSTANCE_NAME=policy-" +
                      std::string(tag) + " OV_INPUT_SCRIPT='" OV_SOURCE_DIR "/tests/screens/" + script + "' ";
    if (!answers.empty())
        env += "OV_JAVA_ANSWERS='" OV_SOURCE_DIR "/tests/screens/" + answers + "' ";
    RunResult run = RunCommand(dir, env + "timeout 300 ./ostravelle -Yjava -Zdata -Lout/run -Fscreens.sdf");
    r.exitCode = run.exitCode;
    r.out = run.out;
    r.log = ReadFile(dir + "/out/run-001.log");
    r.trace = ReadFile(dir + "/out/cb.txt");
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

// The run's dumps (all, or those of the tags its test reads, where the
// whole file is large) and its callback trace, whole, against its expected
// files.
void ExpectFiles(const PolicyRun &r, const char *stem, const std::vector<std::string> &tags = {})
{
    ExpectRunFiles(r.ui, r.trace, "tests/screens/expected", stem, tags);
}

std::string Money(const std::string &dump)
{
    size_t at = dump.find("Money: $");
    if (at == std::string::npos)
        return "";
    size_t end = dump.find('\\', at);
    return dump.substr(at, end - at);
}

} // namespace

// The items of a list in a dump, as the dump writes them.
std::string Items(const std::string &dump, const std::string &name)
{
    std::string w = Widget(dump, name);
    size_t at = w.find("items=[");
    return at == std::string::npos ? "" : w.substr(at);
}

TEST(PolicyScreen, PolicyModeTablesRefundsAndTheCMFamily)
{
    PolicyRun r = RunPolicy("zone", "policy.script");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // zone mode
    const std::string &zone = r.dumps["zone"];
    EXPECT_TRUE(Has(zone, "currentScreen=5"));
    EXPECT_TRUE(Has(Widget(zone, "policyscreen.hui:126"), "text=\"Zone Access List\""));
    EXPECT_TRUE(Has(Widget(zone, "policyscreen.hui:325"), "text=\"Defaults Applied to New Components\""));
    EXPECT_TRUE(Has(Widget(zone, "policyscreen.hui:522"), "text=\"Default Configuration Settings\""));
    EXPECT_TRUE(Has(Widget(zone, "policyscreen.hui:521"), "text=\"Default Procedural Settings\""));
    for (const char *id : {"124", "125", "94"})
        EXPECT_TRUE(Has(Widget(zone, std::string("policyscreen.hui:") + id), "hidden=0")) << id;
    for (const char *id : {"129", "114", "312", "313", "681"})
        EXPECT_TRUE(Has(Widget(zone, std::string("policyscreen.hui:") + id), "hidden=1")) << id;
    EXPECT_TRUE(Has(Items(zone, "policyscreen.hui:84"), "items=[\"Server Room\",\"Main Office\"]"));
    EXPECT_TRUE(Has(Items(zone, "policyscreen.hui:217"),
                    "items=[\"!CASH: 60000\",\"Phy Security: 0\",\"Domain: screens.test\",\"!Description of Server "
                    "Room:\",\"!  Racks and cables.\\n\",\"!Computers In Zone:\",\"  Mail Server\",\"  Vault Server\""));
    EXPECT_TRUE(Has(Items(zone, "policyscreen.hui:99"), "items=[\"[ ]|Receptionist Present $100\",\"[ ]|Guard At Door $150\""));
    // bought in this visit: the refund shows; dropped: the money comes back
    EXPECT_EQ(Money(zone), "Money: $60000");
    EXPECT_EQ(Money(r.dumps["bought"]), "Money: $59900");
    EXPECT_TRUE(Has(Items(r.dumps["bought"], "policyscreen.hui:99"), "[\"[x]|Receptionist Present refund|$100\","));
    EXPECT_EQ(Money(r.dumps["refunded"]), "Money: $60000");
    EXPECT_TRUE(Has(Items(r.dumps["refunded"], "policyscreen.hui:99"), "[\"[ ]|Receptionist Present $100\","));
    // bought again, another zone and back: held before this visit, no cost shown, dropped without money
    EXPECT_TRUE(Has(Items(r.dumps["back"], "policyscreen.hui:99"), "[\"[x]|Receptionist Present\","));
    EXPECT_EQ(Money(r.dumps["back"]), "Money: $59900");
    EXPECT_EQ(Money(r.dumps["owned"]), "Money: $59900");
    EXPECT_TRUE(Has(Items(r.dumps["owned"], "policyscreen.hui:99"), "[\"[ ]|Receptionist Present\","));
    // one setting event per change: bought, refunded, bought, dropped
    size_t events = 0;
    for (size_t at = 0; (at = r.log.find("Receptionist:", at)) != std::string::npos; at++)
        events++;
    EXPECT_EQ(events, 4u) << r.log;
    // the short list's arrows leave the bar at the top
    EXPECT_TRUE(Has(Widget(r.dumps["arrows"], "policyscreen.hui:80"), "value=0"));
    EXPECT_TRUE(Has(Widget(r.dumps["arrows"], "policyscreen.hui:84"), "first=0"));
    // component mode: the other column of texts, the computers
    const std::string &component = r.dumps["component"];
    EXPECT_TRUE(Has(component, "currentScreen=4"));
    EXPECT_TRUE(Has(Widget(component, "policyscreen.hui:126"), "text=\"User and Group Identity\""));
    EXPECT_TRUE(Has(Widget(component, "policyscreen.hui:325"), "text=\"Component Settings\""));
    EXPECT_TRUE(Has(Widget(component, "policyscreen.hui:522"), "text=\"Configuration Settings\""));
    EXPECT_TRUE(Has(Widget(component, "policyscreen.hui:521"), "text=\"Procedural Settings\""));
    for (const char *id : {"129", "114", "312", "313"})
        EXPECT_TRUE(Has(Widget(component, std::string("policyscreen.hui:") + id), "hidden=0")) << id;
    for (const char *id : {"124", "94", "132", "134"})
        EXPECT_TRUE(Has(Widget(component, std::string("policyscreen.hui:") + id), "hidden=1")) << id;
    EXPECT_TRUE(Has(Items(component, "policyscreen.hui:84"),
                    "items=[\"Alice Workstation\",\"Bob Workstation\",\"Carol Workstation\",\"Mail Server\",\"Vault "
                    "Server\",\"Partner Terminal\"]"));
    EXPECT_TRUE(Has(Items(component, "policyscreen.hui:217"), "\"Not Being Used\",\"Availability: 100%\""));
    // Weak then Strong: only Strong is held, Weak's row unticked at its half price
    const std::string cm = Items(r.dumps["cm"], "policyscreen.hui:516");
    EXPECT_TRUE(Has(cm, "\"[ ]| Weak CM |$25\"")) << cm;
    EXPECT_TRUE(Has(cm, "\"[x]| Strong CM |$100\"")) << cm;
    EXPECT_TRUE(Has(r.trace, "policy setting CM:Weak on\nscript clickrow policyscreen:516 5\npolicy setting CM:Strong on"));
    EXPECT_TRUE(Has(r.dumps["closed"], "atRest=1"));
    ExpectFiles(r, "policy",
                {"zone", "bought", "refunded", "back", "owned", "arrows", "component", "cm", "closed"});
}

TEST(PolicyScreen, AclSequenceOnAnAssetList)
{
    PolicyRun r = RunPolicy("acl", "acl.script");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::string list = "ACLHolder.hui:164";
    // the zone access list, opened before any component's ACL: a name added
    // twice is added and logged once
    EXPECT_TRUE(Has(r.dumps["zone-acl"], "currentScreen=14"));
    EXPECT_TRUE(Has(r.trace, "acl open mode 2\n"));
    EXPECT_EQ(Count(r.trace, "zone access add Alice Archer"), 1u) << r.trace;
    EXPECT_EQ(Count(r.log, "<accessAdd>\n\t\t<user>Alice Archer</user>"), 1u) << r.log;
    EXPECT_TRUE(Has(Items(r.dumps["zone-closed"], "policyscreen.hui:109"), "[\"!Users/Groups:\",\"  Alice Archer\","));
    EXPECT_TRUE(Has(r.dumps["zone-closed"], "currentScreen=5"));
    // opening changes nothing and logs nothing; Remove without a row neither
    EXPECT_TRUE(Has(r.dumps["acl-open"], "currentScreen=14"));
    EXPECT_TRUE(Has(Widget(r.dumps["acl-open"], "ACLHolder.hui:155"), "text=\"ACL for Asset: Client Records\""));
    EXPECT_TRUE(Has(Widget(r.dumps["acl-open"], "ACLHolder.hui:307"), "text=\"Rights    R_W_C_E\""));
    EXPECT_TRUE(Has(Items(r.dumps["acl-open"], list),
                    "items=[\"Public|Y|Y|Y|Y\",\"Alice Archer|-|-|-|-\",\"Bob Baker|-|-|-|-\",\"Carol Chen|-|-|-|-\"]"));
    EXPECT_EQ(Items(r.dumps["remove-none"], list), Items(r.dumps["acl-open"], list));
    size_t opened = r.trace.find("acl open mode 4"), bob = r.trace.find("script clickrow ACLHolder:164 2");
    ASSERT_NE(opened, std::string::npos);
    ASSERT_NE(bob, std::string::npos);
    EXPECT_EQ(r.trace.substr(opened, bob - opened).find("acl event"), std::string::npos) << r.trace;
    // the sequence
    EXPECT_TRUE(Has(Items(r.dumps["bob"], list), "\"Bob Baker|N|N|N|N\""));
    EXPECT_TRUE(Has(Items(r.dumps["read"], list), "\"Bob Baker|Y|N|N|N\""));
    EXPECT_TRUE(Has(Items(r.dumps["deny"], list), "\"Bob Baker|Y|X|N|N\""));
    EXPECT_EQ(Items(r.dumps["again"], list), Items(r.dumps["deny"], list)) << "the pressed button does nothing";
    EXPECT_TRUE(Has(Items(r.dumps["removed"], list), "\"Bob Baker|-|-|-|-\""));
    EXPECT_TRUE(Has(r.trace, "script clickrow ACLHolder:164 2\nacl event 41 Bob Baker\n"));
    EXPECT_TRUE(Has(r.trace, "script click ACLHolder:329\nacl event 49 Bob Baker\nacl event 47 Bob Baker\n"
                             "acl event 42 Bob Baker\n"));
    EXPECT_TRUE(Has(r.trace, "script click ACLHolder:633\nacl event 43 Bob Baker\nacl event 48 Bob Baker\n"
                             "acl event 42 Bob Baker\n"));
    size_t again = r.trace.rfind("script click ACLHolder:570"), removed = r.trace.find("script click ACLHolder:633\nacl");
    ASSERT_NE(again, std::string::npos);
    EXPECT_EQ(r.trace.substr(again, removed - again).find("acl event"), std::string::npos) << "nothing logged";
    EXPECT_TRUE(Has(r.dumps["closed"], "atRest=1"));
    ExpectFiles(r, "acl", {"zone-acl", "zone-closed", "acl-open", "remove-none", "bob", "read", "deny", "again",
                          "removed", "closed"});
}

TEST(PolicyScreen, GuardAtDoorPostsTheFreeGuardOrOpensTheStaffScreen)
{
    PolicyRun r = RunPolicy("guard", "guard.script");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // the free guard takes the server room's door
    size_t posted = r.trace.find("guard Gus Grant posted to Server Room, state 1");
    EXPECT_NE(posted, std::string::npos) << r.trace;
    EXPECT_TRUE(Has(r.dumps["posted"], "currentScreen=5"));
    EXPECT_TRUE(Has(Items(r.dumps["posted"], "policyscreen.hui:99"), "\"[x]|Guard At Door refu"));
    // nobody is left for the main office: the staff screen, the setting bought
    EXPECT_EQ(r.trace.find("posted to Main Office"), std::string::npos) << r.trace;
    EXPECT_TRUE(Has(r.dumps["staff"], "currentScreen=11"));
    EXPECT_TRUE(Has(Items(r.dumps["staff"], "policyscreen.hui:99"), "\"[x]|Guard At Door refu"))
        << "the setting stays bought";
    EXPECT_TRUE(Has(r.dumps["back"], "currentScreen=5"));
    EXPECT_TRUE(Has(r.dumps["closed"], "atRest=1"));
    ExpectFiles(r, "guard");
}

// ---- the multilevel popup's range rule ----

#include "model/clearance.h"
#include "scenario/scenario_support.h"
#include "screens/label_popups.h"

namespace {

class LabelRange : public scentest::ScenarioTest {};

const char *kLevels = "SECRECY:\n  Name: L1 :end\n  Level: 1 :end\n:end\n"
                      "SECRECY:\n  Name: L2 :end\n  Level: 2 :end\n:end\n"
                      "SECRECY:\n  Name: L3 :end\n  Level: 3 :end\n:end\n"
                      "INTEGRITY:\n  Name: I1 :end\n  Level: 1 :end\n:end\n";

} // namespace

TEST_F(LabelRange, LabelClampKeepsEachEndOnItsSideOfTheOther)
{
    LoadWithOffice(kLevels);
    int l1 = ClearanceFind("L1"), l2 = ClearanceFind("L2"), l3 = ClearanceFind("L3"), i1 = ClearanceFind("I1");
    ASSERT_GE(l1, 0);
    ASSERT_GE(l3, 0);
    ASSERT_GE(i1, 0);
    const struct {
        const char *what;
        bool lowList;
        int chosen, otherEnd, stored;
    } cases[] = {
        {"low above the high end takes the high end", true, l3, l2, l2},
        {"low below the high end stays", true, l1, l2, l1},
        {"low equal to the high end stays", true, l2, l2, l2},
        {"high below the low end takes the low end", false, l1, l2, l2},
        {"high above the low end stays", false, l3, l2, l3},
        {"no other end: the chosen label", true, l3, -1, l3},
        {"another type is not comparable: the other end", true, l3, i1, i1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LabelRangeChoice(c.lowList, c.chosen, c.otherEnd), c.stored) << c.what;
}

TEST(PolicyScreen, AClickOnTheFloorPlanOpensTheZoneDrawnThere)
{
    PolicyRun r = RunPolicy("plan", "floorplan.script");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // the plan stands at 685,568: 935,580 is its pixel 250,12, in the
    // server room's band, unmarked on the main office's plan and marked on
    // its own; 760,690 is in the open office (its pixel 75,122)
    auto probe = [&](const char *shot, const char *points) {
        return RunCommand(r.dir, std::string(OV_BINARY_DIR) + "/tools/pixelprobe out/" + shot + " " + points)
                   .exitCode == 0;
    };
    EXPECT_TRUE(probe("plan.tga", "935,580=FF343C48~12 760,690=FF466096~12"));
    EXPECT_TRUE(probe("server.tga", "935,580=FF5AAA6E~12 760,690=FF343C48~12"));
    EXPECT_TRUE(Has(Items(r.dumps["main"], "policyscreen.hui:217"), "\"!Description of Main Office:\""));
    // 935,580 is world x 155.4, z 117.2: cell 52,39, inside the server room
    EXPECT_TRUE(Has(r.trace, "floor plan 935,580 -> 155.4,117.2 zone Server Room")) << r.trace;
    EXPECT_TRUE(Has(r.dumps["server"], "currentScreen=5"));
    EXPECT_TRUE(Has(Widget(r.dumps["server"], "policyscreen.hui:84"), "selection=0"));
    EXPECT_TRUE(Has(Items(r.dumps["server"], "policyscreen.hui:217"), "\"!Description of Server Room:\""));
    // 800,620 is world x 101.4, z 101.2: cell 33,33, the open office
    EXPECT_TRUE(Has(r.trace, "floor plan 800,620 -> 101.4,101.2 zone Main Office")) << r.trace;
    EXPECT_TRUE(Has(Items(r.dumps["main-again"], "policyscreen.hui:217"), "\"!Description of Main Office:\""));
    EXPECT_TRUE(Has(r.dumps["closed"], "atRest=1"));
    ExpectFiles(r, "floorplan");
}

// The drawn frame of the zone tab: the physical list's first column is
// the atlas's boxes, Receptionist's ticked (its green tick on the white
// box) and the next row's empty; the selected zone's row lies on the dark
// bar of the list's text colour, not on a light one its text would vanish
// in.  The rows keep their text.
TEST(PolicyScreen, TickListsDrawTheirBoxesAndTheSelectedRowReads)
{
    PolicyRun r = RunPolicy("ticks", "ticks.script");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::string items = Items(r.dumps["bought"], "policyscreen.hui:99");
    EXPECT_TRUE(Has(items, "\"[x]|Receptionist Present")) << items;
    EXPECT_TRUE(Has(items, "\"[ ]|Guard At Door")) << items;
    EXPECT_TRUE(Has(Widget(r.dumps["bought"], "policyscreen.hui:84"), "selection=1"));
    auto probe = [&](const char *points) {
        return RunCommand(r.dir, std::string(OV_BINARY_DIR) + "/tools/pixelprobe out/ticks.tga " + points).exitCode ==
               0;
    };
    // the list stands at 542,108: the boxes at 547..558 across, rows 15
    // apart from 109
    EXPECT_TRUE(probe("550,115=FF147828~24 547,113=FF3C4E60~24")) << "the ticked box";
    EXPECT_TRUE(probe("552,129=FFFAFAF6~12 547,128=FF3C4E60~24")) << "the unticked box";
    EXPECT_FALSE(probe("550,130=FF147828~40")) << "no tick in it";
    // the zone list at 16,160, the second row from 175
    EXPECT_TRUE(probe("200,183=FF001F3F~24 150,186=FF001F3F~24")) << "the selection's dark bar";
}

// ---- the authentication popups and the label popups ----

namespace {

// A widget of the shown window of a layout built more than once.
std::string ShownWidget(const std::string &dump, const std::string &layout, int id)
{
    size_t at = dump.find("\nwindow " + layout + " hidden=0");
    if (at == std::string::npos)
        return "";
    size_t end = dump.find("\nwindow ", at + 1);
    return Widget(dump.substr(at, end == std::string::npos ? std::string::npos : end - at),
                  layout + ":" + std::to_string(id));
}

std::string ShownItems(const std::string &dump, int id)
{
    std::string w = ShownWidget(dump, "AuthServerScreen.hui", id);
    size_t at = w.find("items=[");
    return at == std::string::npos ? "" : w.substr(at);
}

} // namespace

TEST(PolicyScreen, AuthenticationPopupsServerClientsAndProfile)
{
    PolicyRun r = RunPolicy("auth", "auth.script", "auth.answers");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::string question = "Assigning an authentication server will remove locally defined users and groups.";
    // the server assignment: the screen stays, the popup is modal
    EXPECT_TRUE(Has(r.dumps["server"], "currentScreen=4"));
    EXPECT_TRUE(Has(r.dumps["server"], "focusDepth=1"));
    EXPECT_TRUE(Has(ShownWidget(r.dumps["server"], "AuthServerScreen.hui", 677), "text=\"Authentication Server\""));
    EXPECT_TRUE(Has(ShownItems(r.dumps["server"], 666), "\"Mail Server\""));
    // Cancel keeps the local account and no server; Continue drops it
    EXPECT_EQ(Count(r.transcript, question), 2u) << r.transcript;
    EXPECT_EQ(ShownItems(r.dumps["cancelled"], 671), ShownItems(r.dumps["server"], 671));
    EXPECT_TRUE(Has(ShownItems(r.dumps["continued"], 671), "items=[\"Mail Server\"]"));
    EXPECT_EQ(Count(r.trace, "auth event 29 0 Alice Workstation Mail Server"), 1u) << r.trace;
    EXPECT_TRUE(Has(r.log, "Alice Workstation")) << r.log;
    EXPECT_TRUE(Has(Items(r.dumps["alice"], "policyscreen.hui:109"), "\"  Alice Archer\""));
    const std::string assigned = Items(r.dumps["assigned"], "policyscreen.hui:109");
    EXPECT_TRUE(Has(assigned, "\"Auth Server: Mail Server\"")) << assigned;
    EXPECT_FALSE(Has(assigned, "Alice Archer")) << assigned;
    EXPECT_TRUE(Has(r.dumps["assigned"], "focusDepth=0"));
    // the mail server's clients: Alice's workstation chosen, the partner's
    // terminal of another top-level domain not offered
    EXPECT_TRUE(Has(ShownWidget(r.dumps["clients"], "AuthServerScreen.hui", 677),
                    "text=\"Authentication Clients of Mail Server\""));
    EXPECT_TRUE(Has(ShownItems(r.dumps["clients"], 671), "items=[\"Alice Workstation\"]"));
    // (nor the server itself, the static vault or Carol's workstation that
    // cannot reach it)
    EXPECT_TRUE(Has(ShownItems(r.dumps["clients"], 666), "items=[\"Bob Workstation\"]"))
        << ShownItems(r.dumps["clients"], 666);
    EXPECT_TRUE(Has(r.dumps["clients"], "focusDepth=1"));
    // the clients' close and the profile's close go back to the users
    for (const char *tag : {"clients-closed", "profile-closed"}) {
        EXPECT_TRUE(Has(ShownWidget(r.dumps[tag], "AuthServerScreen.hui", 677),
                        "text=\"Authentication Server Users & Groups\"")) << tag;
        EXPECT_TRUE(Has(r.dumps[tag], "focusDepth=1")) << tag;
    }
    EXPECT_TRUE(Has(ShownWidget(r.dumps["profile"], "AuthServerScreen.hui", 677),
                    "text=\"Component Authorization Profile\""));
    // add all moves the rows shown, once each, and offers their removal
    const std::string before = ShownItems(r.dumps["profile-closed"], 666);
    EXPECT_TRUE(Has(before, "\"Alice Archer\"")) << before;
    EXPECT_TRUE(Has(ShownItems(r.dumps["all"], 666), "items=[]")) << ShownItems(r.dumps["all"], 666);
    EXPECT_TRUE(Has(ShownItems(r.dumps["all"], 671), "\"Alice Archer\""));
    EXPECT_TRUE(Has(ShownWidget(r.dumps["all"], "AuthServerScreen.hui", 733), "hidden=0"));
    EXPECT_TRUE(Has(ShownWidget(r.dumps["all"], "AuthServerScreen.hui", 732), "hidden=1"));
    EXPECT_EQ(Count(r.trace, "auth event 25 36 Mail Server Alice Archer"), 1u) << r.trace;
    EXPECT_TRUE(Has(Items(r.dumps["users-closed"], "policyscreen.hui:109"), "\"Auth Server Users & Groups:\""));
    EXPECT_TRUE(Has(r.dumps["closed"], "atRest=1"));
    ExpectFiles(r, "auth", {"alice", "server", "cancelled", "continued", "assigned", "clients", "clients-closed",
                           "profile", "profile-closed", "all", "users-closed", "closed"});
}

TEST(PolicyScreen, SingleLevelLabelAsksBeforeClosingHalfDefined)
{
    PolicyRun r = RunPolicy("labels", "labels.script", "labels.answers");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::string question = "Incomplete label definition .  Closing will clear selections";
    EXPECT_TRUE(Has(r.dumps["single"], "currentScreen=21"));
    // only the secrecy chosen: asked twice, kept open, then closed and cleared
    EXPECT_EQ(Count(r.transcript, question), 2u) << r.transcript;
    EXPECT_TRUE(Has(r.dumps["kept"], "currentScreen=21"));
    EXPECT_TRUE(Has(r.dumps["cleared"], "currentScreen=4"));
    const std::string labels = Items(r.dumps["cleared"], "policyscreen.hui:341");
    // no label rows for a connection without a label type; who may use it
    EXPECT_TRUE(Has(labels, "items=[\"!Discretionary:| R W C E\",\"Public| Y Y Y Y\",\"! \"]")) << labels;
    // the multilevel range (Public, L1, Secret, L2, L3 rising; ids 0, 2, 1,
    // 3, 4): high L2, then low L3 stays at L2, low L1 is kept; the range is
    // logged once the integrity range is chosen too
    EXPECT_TRUE(Has(r.dumps["multi"], "currentScreen=22"));
    EXPECT_TRUE(Has(r.trace, "script clickrow MACMLScreen:359 4\nmultilevel label 0 3..3\n")) << r.trace;
    EXPECT_TRUE(Has(Widget(r.dumps["clamped"], "MACMLScreen.hui:359"), "selection=3"));
    EXPECT_TRUE(Has(r.trace, "script clickrow MACMLScreen:359 1\nmultilevel label 0 2..3\n")) << r.trace;
    EXPECT_TRUE(Has(Widget(r.dumps["low"], "MACMLScreen.hui:359"), "selection=1"));
    EXPECT_EQ(Count(r.log, "<mlNetworkLabel>"), 2u) << r.log;
    EXPECT_EQ(r.log.find("<mlNetworkLabel>"), r.log.find("<mlNetworkLabel>\n\t<network>LAN3</network><min>Unverified"));
    EXPECT_TRUE(Has(r.dumps["multi-closed"], "currentScreen=4"));
    // the static vault refuses with its message and asks nothing at close
    EXPECT_TRUE(Has(r.dumps["static-open"], "currentScreen=22"));
    EXPECT_TRUE(Has(Widget(r.dumps["static-open"], "MACMLScreen.hui:448"), "Allocation of Labeled Assets"));
    EXPECT_TRUE(Has(Widget(r.dumps["static"], "MACMLScreen.hui:359"), "selection=-1"));
    EXPECT_EQ(Count(r.transcript, "showMessage(\"You cannot modifiy this computer.\""), 1u) << r.transcript;
    EXPECT_TRUE(Has(r.dumps["static-closed"], "currentScreen=4"));
    // the zone form keeps the zone tab; a second click on the chosen row
    // clears the range (both ends -1, logged)
    EXPECT_TRUE(Has(r.dumps["zone-label"], "currentScreen=5"));
    EXPECT_TRUE(Has(Widget(r.dumps["zone-label"], "MACMLScreen.hui:448"), "Allocation of Labeled Assets"));
    EXPECT_TRUE(Has(Widget(r.dumps["zone-set"], "MACMLScreen.hui:359"), "selection=0"));
    for (const char *id : {"MACMLScreen.hui:359", "MACMLScreen.hui:369"})
        EXPECT_TRUE(Has(Widget(r.dumps["zone-reset"], id), "selection=-1")) << id;
    EXPECT_TRUE(Has(r.log, "<name>Server Room</name>\n\t<alloc>\n\t\t<secrecyRange><min>Public</min><max>Public</max>"));
    EXPECT_TRUE(Has(r.log, "<name>Server Room</name>\n\t<alloc>\n\t\t<secrecyRange><min></min><max></max>")) << r.log;
    EXPECT_TRUE(Has(r.dumps["zone-closed"], "currentScreen=5"));
    EXPECT_TRUE(Has(r.dumps["closed"], "atRest=1"));
    ExpectFiles(r, "labels",
                {"single", "kept", "cleared", "multi", "clamped", "low", "multi-closed", "static-open", "static",
                 "static-closed", "zone-label", "zone-set", "zone-reset", "zone-closed", "closed"});
}

namespace {

size_t ItemCount(const std::string &items)
{
    return items == "items=[]" ? 0 : Count(items, "\",\"") + 1;
}

} // namespace

// With more accounts than the server users list shows, add all moves the
// rows shown and no more; the rest stays on offer.
TEST(PolicyScreen, AddAllPastTheRowsMovesTheShownRows)
{
    std::string groups;
    for (int i = 1; i <= 30; i++) {
        char line[96];
        snprintf(line, sizeof line, "     Group: Crew %02d :end\n     InitialBackGroundCheck: None :end\n", i);
        groups += line;
    }
    PolicyRun r = RunPolicy("authall", "auth.script", "auth.answers", groups);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::string before = ShownItems(r.dumps["profile-closed"], 666);
    const std::string left = ShownItems(r.dumps["all"], 666), right = ShownItems(r.dumps["all"], 671);
    size_t offered = ItemCount(before), rows = Count(r.trace, "auth event 25 36 Mail Server ") +
                                           Count(r.trace, "auth event 25 37 Mail Server ");
    ASSERT_GT(rows, 0u) << r.trace;
    EXPECT_LT(rows, offered) << before;
    EXPECT_TRUE(Has(r.trace, "auth popup 0 add all " + std::to_string(rows) + "\n")) << r.trace;
    EXPECT_EQ(ItemCount(left), offered - rows) << left;
    EXPECT_TRUE(Has(right, "\"Alice Archer\"")) << right;
    EXPECT_TRUE(Has(left, "\"Crew 30\"")) << left;
    EXPECT_TRUE(Has(r.dumps["closed"], "atRest=1"));
    ExpectFiles(r, "auth_all", {"profile-closed", "all", "closed"});
}

// The buttons of every choice group as a dump shows them: "id=state ...".
static std::string ChoiceStates(const std::string &dump)
{
    std::string out;
    for (int id : {247, 248, 249, 255, 256, 257, 263, 264, 265, 276, 523, 524, 525, 526, 527, 528}) {
        std::string w = Widget(dump, "policyscreen.hui:" + std::to_string(id));
        size_t at = w.find("state=");
        out += std::to_string(id) + "=" + (at == std::string::npos ? "?" : w.substr(at + 6, 1)) + " ";
    }
    return out;
}

static int MoneyValue(const std::string &dump)
{
    std::string m = Money(dump);
    return m.empty() ? -1 : atoi(m.c_str() + strlen("Money: $"));
}

TEST(PolicyScreen, ChoiceButtonsShowWhatTheObjectHoldsAndChargeOnlyTheNewSetting)
{
    PolicyRun r = RunPolicy("choices", "choices.script");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::string none = "247=2 248=2 249=2 255=2 256=2 257=2 263=2 264=2 265=2 276=2 523=2 524=2 525=2 "
                             "526=2 527=2 528=2 ";
    const std::string chosen = "247=2 248=1 249=2 255=2 256=1 257=2 263=2 264=1 265=2 276=2 523=2 524=1 525=2 "
                               "526=2 527=1 528=2 ";
    // nothing held, nothing pressed; the clicked ones pressed; the next
    // zone and computer hold none and show none
    EXPECT_EQ(ChoiceStates(r.dumps["zone"]), none);
    EXPECT_EQ(ChoiceStates(r.dumps["zone-chosen"]), chosen);
    EXPECT_EQ(ChoiceStates(r.dumps["other-zone"]), none);
    EXPECT_EQ(ChoiceStates(r.dumps["component"]), none);
    EXPECT_EQ(ChoiceStates(r.dumps["component-chosen"]), chosen);
    EXPECT_EQ(ChoiceStates(r.dumps["next-component"]), none);
    // the log holds ten purchases and no removal, and the cash fell by
    // exactly what they cost
    EXPECT_EQ(Count(r.log, "<value>false</value>"), 0u) << r.log;
    EXPECT_EQ(Count(r.log, "<value>true</value>"), 10u);
    for (const char *field : {"PasswordCharacterSet:Moderate", "PasswordLength:Medium", "PasswordChangeFrequency:six",
                              "BrowserSettings:Normal", "EmailSettings:Normal"})
        EXPECT_EQ(Count(r.log, std::string("<field>") + field + "</field>"), 2u) << field;
    int charged = 0;
    for (size_t at = 0; (at = r.log.find("</newProtection>", at)) != std::string::npos; at++) {
        size_t cost = r.log.find("<cost>", at);
        ASSERT_NE(cost, std::string::npos);
        charged += atoi(r.log.c_str() + cost + 6);
    }
    EXPECT_GT(charged, 0);
    EXPECT_EQ(MoneyValue(r.dumps["zone"]) - MoneyValue(r.dumps["next-component"]), charged);
}
