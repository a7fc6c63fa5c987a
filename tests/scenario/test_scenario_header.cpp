// The sections about the scenario as a whole, the organisation, the
// setting keys, applications, workspaces and the camera.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/idset.h"
#include "model/config.h"
#include "model/device.h"
#include "model/hardware.h"
#include "model/user.h"
#include "model/domains.h"
#include "model/game_clock.h"
#include "model/network.h"
#include "model/os.h"
#include "model/policy.h"
#include "model/software.h"
#include "office/office.h"
#include "office/workspace_table.h"
#include "scenario/organization_options.h"
#include "scenario/scenario_options.h"
#include "scenario/scenario_state.h"
#include "scenario/setting_keys.h"
#include "scenario/software_names.h"
#include "scenario/text_reader.h"
#include "scenario/value_readers.h"
#include "scenario_support.h"
#include "sim/game_pause.h"
#include "sim/economy.h"
#include "triggers/triggers.h"

using scentest::ScenarioTest;

namespace {

// Versions are stored as two two-digit parts, so 1.1 is padded to 01.01, while 02.03 already has
// that form and comes through unchanged.
TEST_F(ScenarioTest, VersionTextsAndTheListedLongOne)
{
    Load("SDFVERSION: 1.1 :end\n");
    EXPECT_STREQ(ScenarioInfo.version, "01.01");
    Load("SDFVERSION: 02.03 :end\n");
    EXPECT_STREQ(ScenarioInfo.version, "02.03");
    // Too long for a version: listed and counted, the version stays.
    Load("SDFVERSION: 02.03 :end\nSDFVERSION: " + std::string(40, 'a') + " " + std::string(24, 'b') + " :end\n");
    // The refused text is 40 + 1 + 24 = 65 characters with a space inside. The valid 02.03 that
    // comes first in the same scenario has to survive it.
    EXPECT_STREQ(ScenarioInfo.version, "02.03");
    EXPECT_EQ(parseErrorCount, 1);
    // Just the first four letters of the quoted value are matched, so the test does not fix how
    // much of an overlong version the message repeats.
    EXPECT_NE(Errors().find("Header Loader: SDFVERSION: a version too long, the version stays as it was:[aaaa"),
              std::string::npos)
        << Errors();
}

// The 24-hour start hour on the 12-hour clock, with or without a minute
// key after it, and with the minute key first.
TEST_F(ScenarioTest, StartHourBecomesTheTwelveHourClock)
{
    // Hour 0 becomes 12 in the morning, 12 stays 12 but in the afternoon, and 13 becomes 13 - 12 =
    // 1. The last row puts the minute first, so the conversion of 23 to 11 may not depend on
    // StartHour being read before StartMinute.
    struct Case {
        const char *keys;
        int hour;
        bool am;
    } cases[] = {
        {"StartHour: 0 :end StartMinute: 5 :end", 12, true},
        {"StartHour: 9 :end StartMinute: 5 :end", 9, true},
        {"StartHour: 12 :end StartMinute: 5 :end", 12, false},
        {"StartHour: 13 :end StartMinute: 5 :end", 1, false},
        {"StartHour: 24 :end StartMinute: 5 :end", 12, false},
        {"StartHour: 13 :end", 1, false},
        {"StartMinute: 5 :end StartHour: 23 :end", 11, false},
    };
    for (const Case &c : cases) {
        // The :end added here closes the ORGANIZATION section; those inside the row's keys close
        // single values.
        Load(std::string("ORGANIZATION: WorkSpaceFile: workspacelist.txt :end ") + c.keys + " :end\n");
        EXPECT_EQ(GameClock.hour, c.hour) << c.keys;
        EXPECT_EQ(GameClock.isAM != 0, c.am) << c.keys;
    }
    EXPECT_EQ(parseErrorCount, 0);
}

TEST_F(ScenarioTest, OrganisationValuesSwitchesAndTheInternet)
{
    // Truth values are accepted in several letter cases, but not every key takes the same words:
    // "yes" switches Tutorial on, while needIDS stays false with it. The Colour key is unknown on
    // purpose and stands last, so the keys before it are read before the section goes out of step.
    Load("ORGANIZATION:\n"
         "  Name: Acme Widgets :end WorkSpaceFile: workspacelist.txt :end\n"
         "  StartMoney: 1234 :end Budget: 99 :end ProfitSharing: 25 :end Loan: 7 :end\n"
         "  ActualMinutesSinceStart: 90 :end StartMonth: 4 :end StartDay: 12 :end\n"
         "  EasyACLs: FALSE :end NoLoans: false :end CASA: True :end needIDS: yes :end\n"
         "  InternetName: Web :end InternetStatic: true :end Tutorial: yes :end\n"
         "  MainOfficeVersion: small :end OffsiteOfficeVersion: home :end OffsiteOfficeVersion2: none :end\n"
         "  Colour: red :end\n"
         ":end\n");
    EXPECT_STREQ(ScenarioInfo.orgName, "Acme Widgets");
    EXPECT_EQ(EconomyState.cash, 1234);
    EXPECT_EQ(EconomyState.budget, 99);
    // ProfitSharing is given in percent and kept as a fraction: 25 / 100 = 0.25.
    EXPECT_DOUBLE_EQ(EconomyState.productivityFactor, 0.25);
    EXPECT_EQ(EconomyState.Loan, 7);
    EXPECT_EQ(GameClock.elapsedMinutes, 90);
    // Both elapsed counters come from the one ActualMinutesSinceStart key: 90 minutes * 60 = 5400
    // seconds.
    EXPECT_EQ(GameClock.elapsedSeconds, 5400u);
    EXPECT_EQ(GameClock.month, 4);
    EXPECT_FALSE(EasyACLs);
    EXPECT_FALSE(EconomyState.loansAllowed);
    EXPECT_TRUE(CASA);
    EXPECT_FALSE(needIDS);
    EXPECT_TRUE(tutorialMode);
    // One office is enough: the first offsite version is "home" and the second is "none".
    EXPECT_TRUE(ScenarioHasOffsiteOffices());
    // A missing internet network has the id -1, so the test stops here before it uses the id to
    // fetch a row and read through the pointer.
    ASSERT_GE(internetNetworkId, 0);
    EXPECT_STREQ(NetworkGetById(internetNetworkId)->name, "Web");
    EXPECT_EQ(NetworkGetById(internetNetworkId)->isStatic, 1);
    // Only the unknown key is passed over: its value is read as keys in
    // turn, its ":end" closes the section and the section's own ":end" is
    // left over.
    std::vector<std::string> lines = ErrorLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Enterprise Loader: Unmatched Token :[Colour:]");
    EXPECT_EQ(lines[1], "Enterprise Loader: Unmatched Token :[red]");
    EXPECT_EQ(lines[2], "Main Loader: Unmatched _kfm Token:[:end]");
    EXPECT_EQ(parseErrorCount, 3);

    // This text leaves out EasyACLs and NoLoans, which the load above had turned to false. Both
    // must be back at true, so a load may not inherit switches from the scenario before it.
    Load("ORGANIZATION: WorkSpaceFile: workspacelist.txt :end Internet: FALSE :end :end\n");
    EXPECT_EQ(internetNetworkId, -1);
    EXPECT_EQ(IDSetSize(Enterprise.networkIds), 0);
    EXPECT_TRUE(EasyACLs);
    EXPECT_TRUE(EconomyState.loansAllowed);
}

TEST_F(ScenarioTest, OptionsCodesKeyLivesAndSite)
{
    beenUnpaused = true;   // the game played before this load
    // An empty section shows the defaults: public access and NetworksEverywhere are on, HideUsers
    // is off. Loading also has to clear beenUnpaused, which was set by hand above.
    Load("OPTIONS: :end\n");
    EXPECT_FALSE(beenUnpaused);
    EXPECT_TRUE(NonServerDefaultPublicAccess);
    EXPECT_TRUE(NetworksEverywhere);
    EXPECT_FALSE(HideUsers);

    // The OPTIONS section here passes over an unknown key without an error, unlike the strict
    // sections in the next test. KEYLIFE gets five durations although four are checked below; the
    // fifth must not count as an error either.
    Load("OPTIONS: NetworksEverywhere: No :end HideUsers: yes :end custom: x :end Unknown: 3 :end\n"
         "  HideNight: False :end UseScenarioCatalogItems: Yes :end :end\n"
         "CONDITIONCODES: code: true :end code: no :end code: TRUE :end :end\n"
         "KEYLIFE: Duration: 1 :end Duration: 2 :end Duration: 3 :end Duration: 4 :end Duration: 5 :end :end\n"
         "SITE: name: example.org :end :end\n"
         "ATTACKERDOMAIN: shadow.net :end\n"
         "TIMECOMPRESSION: 8 :end\n");
    EXPECT_EQ(parseErrorCount, 0) << Errors();
    EXPECT_FALSE(NetworksEverywhere);
    EXPECT_TRUE(HideUsers);
    EXPECT_TRUE(Custom);
    EXPECT_FALSE(HideNight);
    EXPECT_TRUE(UseScenarioCatalogItems);
    EXPECT_EQ(ConfigGetCount(), 0);
    // The codes fill the flags in the order they are written, so the second one, "no", has to land
    // as 0 at index 1 and not be skipped.
    EXPECT_EQ(customConditionFlags[0], 1);
    EXPECT_EQ(customConditionFlags[1], 0);
    EXPECT_EQ(customConditionFlags[2], 1);
    // Durations go to the key slots in order of appearance, counted from 0: slot 0 holds 1 and
    // slot 3 holds 4.
    for (int key = 0; key < 4; key++)
        EXPECT_EQ(KeyLifeGet(key), key + 1);
    EXPECT_STREQ(ScenarioInfo.siteName, "example.org");
    // Naming the site also registers the name as a domain, so one key has two effects to keep in
    // step.
    EXPECT_NE(DomainFind("example.org"), INVALID_ID);
    EXPECT_TRUE(DomainIsAttacker(DomainFind("shadow.net")));
    // TIMECOMPRESSION reaches two places, the clock and the economy's base speed, and both must
    // show the same 8.
    EXPECT_EQ(GameClock.timeCompression, 8);
    EXPECT_EQ(EconomyState.baseSpeed, 8);
}

// Unknown keys of the sections whose typos used to end the program are
// listed and counted, and the rest of the section is read.
TEST_F(ScenarioTest, StrictSectionsListTheirUnknownKeys)
{
    // Each of the three sections has one unknown key with a value and its own :end, followed by or
    // preceded by valid keys. The reader must drop the key together with its value, or the value's
    // :end would close the section early.
    Load("KEYLIFE: Duration: 10 :end Lifetime: 3 :end Duration: 20 :end :end\n"
         "ATTACKMASKS: Mask: 1 :end Bits: 2 :end :end\n"
         "HWNAMES: Renamed: x :end Rename: OldName: Bit Flipper :end NewName: Flipper :end :end :end\n");
    EXPECT_EQ(parseErrorCount, 3);
    EXPECT_EQ(KeyLifeGet(0), 10);
    // The unknown Lifetime stands between the two durations and takes up no slot, so 20 is in slot
    // 1 and not in slot 2.
    EXPECT_EQ(KeyLifeGet(1), 20);
    // The row is still found by its old name after the rename; the new name goes to displayName.
    EXPECT_STREQ(_hardware[HardwareFind("Bit Flipper")].displayName, "Flipper");
    std::vector<std::string> lines = ErrorLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "KeyLife Loader: Unmatched Token:[Lifetime:]");
    EXPECT_EQ(lines[1], "AttackMasks Loader: Unmatched Token:[Bits:]");
    EXPECT_EQ(lines[2], "HWNames Loader: Unmatched Token:[Renamed:]");
}

TEST_F(ScenarioTest, BriefingsAndTheTooLongShortBriefing)
{
    Load("SHORTBRIEFING: Hold on (PARAGRAPH) tight :end\n"
         "BRIEFING: one (PARAGRAPH) two :end\n"
         "DEBRIEFWIN: well done :end DEBRIEFLOSE: too bad :end\n");
    EXPECT_EQ(parseErrorCount, 0);
    // The (PARAGRAPH) mark becomes two line breaks and the spaces around it go. The long briefing
    // is also given a blank line at its end, which the short one does not get.
    EXPECT_STREQ(ScenarioInfo.shortBriefing, "Hold on\n\ntight");
    EXPECT_STREQ(ScenarioInfo.briefing, "one\n\ntwo\n\n");

    // 1000 times the five characters of "word " makes 5000 characters, more than the short
    // briefing takes.
    std::string words;
    for (int i = 0; i < 1000; i++)
        words += "word ";
    Load("SHORTBRIEFING: first :end\nSHORTBRIEFING: " + words + ":end\nSDFID: after :end\n");
    EXPECT_STREQ(ScenarioInfo.shortBriefing, "first");
    EXPECT_EQ(parseErrorCount, 1);
    // The section after the overlong text is read normally, which shows that the reader went on to
    // the right :end after refusing the text.
    EXPECT_STREQ(ScenarioInfo.sdfId, "after");
}

// One table for the two setting readers: the key and value, which reader,
// the settings marked and whether the key was theirs.
TEST(SettingKeys, KeysMarkTheirSettings)
{
    // Every text meant to be consumed ends in the marker X:, which shows where the reader stopped.
    // Some rows are recognised but mark nothing, such as UseSmartCard with "yes" or VPNClient.
    // Others store another spelling than the one given: CM "Strict" marks CM:Strong, and "LONG"
    // marks Long. UpdateAntivirus is accepted by both readers, but CM is refused by the procedural
    // one.
    struct Case {
        const char *text;
        bool technical;
        int result;
        const char *marked;   // null: nothing
    } cases[] = {
        {"UseSmartCard: true :end X:", true, SETTING_CONSUMED, "UseSmartcard:"},
        {"UseSmartCard: yes :end X:", true, SETTING_CONSUMED, nullptr},
        {"PasswordLength: LONG :end X:", false, SETTING_CONSUMED, "PasswordLength:Long"},
        {"PasswordChangeFrequency: two :end X:", false, SETTING_CONSUMED, "PasswordChangeFrequency:two"},
        {"CM: Strict :end X:", true, SETTING_CONSUMED, "CM:Strong"},
        {"CM: moderate :end X:", true, SETTING_CONSUMED, "CM:Moderate"},
        {"BrowserSettings: strict :end X:", true, SETTING_CONSUMED, "BrowserSettings:Strict"},
        {"UpdatePatches: asreleased :end X:", true, SETTING_CONSUMED, "UpdatePatches:AsReleased"},
        {"UpdateAntivirus: true :end X:", false, SETTING_CONSUMED, "UpdateAntivirus:Regular"},
        {"UpdateAntivirus: automatic :end X:", true, SETTING_CONSUMED, "UpdateAntivirus:Automatic"},
        {"ProtectWithACL: true :end X:", false, SETTING_CONSUMED, "ProtectWithACL:"},
        {"LeaveMachinesOn: true :end X:", false, SETTING_CONSUMED, nullptr},
        {"VPNClient: true :end X:", true, SETTING_CONSUMED, nullptr},
        {"PasswordComplexity: true :end X:", true, SETTING_NOT_THEIRS, nullptr},
        {"Name: x :end", false, SETTING_NOT_THEIRS, nullptr},
        {"Name: x :end", true, SETTING_NOT_THEIRS, nullptr},
        {"CM: strong :end X:", false, SETTING_NOT_THEIRS, nullptr},
    };
    for (const Case &c : cases) {
        // A new zeroed array for each row keeps the marks of one case out of the count of the
        // next.
        uint8_t settings[POLICY_COUNT] = {};
        TextReader r;
        TextReaderInit(&r, c.text, (int32_t)strlen(c.text));
        // The setting readers look at the key already in sdfToken, so the first token has to be
        // read before either is called.
        ASSERT_GE(NextToken(&r, sdfToken), 0);
        int result = c.technical ? ReadTechnicalSetting(&r, settings) : ReadProceduralSetting(&r, settings);
        EXPECT_EQ(result, c.result) << c.text;
        // The sum catches marks in unexpected places. Together with the check of the named entry
        // below, a total of 1 means that this entry and no other is set.
        int marks = 0;
        for (int i = 0; i < POLICY_COUNT; i++)
            marks += settings[i];
        EXPECT_EQ(marks, c.marked ? 1 : 0) << c.text;
        if (c.marked) {
            EXPECT_EQ(settings[PolicyFind(c.marked)], 1) << c.text;
        }
        // A consumed key leaves the token after its :end in sdfToken, ready for the caller's next
        // turn. For keys that are not theirs the token is not checked.
        if (result == SETTING_CONSUMED) {
            EXPECT_STREQ(sdfToken, "X:") << c.text;
        }
    }
}

// "false" keeps an earlier antivirus mark; another choice replaces it.
TEST(SettingKeys, AntivirusFalseKeepsTheEarlierMark)
{
    uint8_t settings[POLICY_COUNT] = {};
    const char *text = "UpdateAntivirus: regular :end UpdateAntivirus: false :end UpdateAntivirus: bogus :end X:";
    TextReader r;
    TextReaderInit(&r, text, (int32_t)strlen(text));
    NextToken(&r, sdfToken);
    // This test runs without the scenario fixture, so it must provide its own directory for the
    // error list and clear the shared error count before reading.
    std::string dir = ovtest::MakeTempDir("settings");
    SetOutputDir(dir.c_str());
    parseErrorCount = 0;
    // One NextToken call above is enough for three keys, since each call leaves the next key in
    // sdfToken.
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(ReadProceduralSetting(&r, settings), SETTING_CONSUMED);
    EXPECT_EQ(settings[PolicyFind("UpdateAntivirus:Regular")], 1);
    // Only "bogus" counts as an error; "false" is a valid value that changes nothing. The regular
    // mark outlasts both.
    EXPECT_EQ(parseErrorCount, 1);
    // The list and the output directory are shared by the whole test program, so they are put back
    // here. The checks above are EXPECT and not ASSERT, so a failed one still reaches this
    // cleanup.
    CloseParseErrorList();
    SetOutputDir("");
}

// A value outside a key's list is listed by the reader, which consumes it:
// the key after it keeps its own value.
TEST_F(ScenarioTest, ABadSettingValueDoesNotSwallowTheNextKey)
{
    Load(std::string(scentest::kPrologue) + scentest::kOfficeZone +
         "COMPONENT: Name: PC :end CM: Tight :end OS: Populos V9 Desktop :end HW: Blato Desktop Select :end\n"
         "  posindex: 0 :end :end\n");
    EXPECT_EQ(parseErrorCount, 1) << Errors();
    std::vector<std::string> lines = ErrorLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Setting Loader: Unknown Value for CM:[Tight]");
    // The bad CM value costs just that setting: the component itself is still built from the keys
    // that follow.
    EXPECT_EQ(IDSetSize(Enterprise.computerIds), 1);
}

TEST_F(ScenarioTest, ApplicationsAddTheirRowsAndTheSecureTwinOfServers)
{
    // The two expected errors are the unknown system Nonesuch and the unknown type Gizmo. They
    // have different effects: Pad keeps its row without that system, while Thing gets no row at
    // all.
    Load("APPLICATIONS:\n"
         "  Application: name: Mail Hub :end SoftwareType: eMail Server :end OS: Populos V9 Server :end\n"
         "     OS: Populos V8 Server :end Cost: 900 :end Assurance: 3 :end Patches: Few :end Crypto: true :end :end\n"
         "  Application: name: Pad :end SoftwareType: Word Processor :end OS: Populos V9 Desktop :end\n"
         "     OS: Nonesuch :end Cost: 50 :end :end\n"
         "  Application: name: Thing :end SoftwareType: Gizmo :end :end\n"
         ":end\n"
         "SWNAMES: Rename: OldName: Pad :end NewName: Notepad :end :end :end\n");
    EXPECT_EQ(parseErrorCount, 2) << Errors();
    ASSERT_GE(softwareCount, 3);
    // Ids follow the order of the rows. The server takes 0, its secure twin comes straight after
    // it as 1, and so Pad is 2 although it is the second application in the text.
    SoftwareRow *hub = SoftwareGetById(0), *twin = SoftwareGetById(1), *pad = SoftwareGetById(2);
    EXPECT_STREQ(hub->name, "Mail Hub");
    EXPECT_EQ(hub->SoftwareType, 2);
    // The mask has one bit for each operating system, at the position of its id, and repeated OS
    // keys add their bits together.
    EXPECT_EQ(hub->osMask, (1u << OSFind("Populos V9 Server")) | (1u << OSFind("Populos V8 Server")));
    EXPECT_EQ(hub->Cost, 900);
    EXPECT_EQ(hub->Patches, PATCHES_FEW);
    EXPECT_STREQ(twin->name, "Mail Hub-SSL");
    EXPECT_EQ(twin->SoftwareType, 3);
    // The twin's type is the one after the server's, 2 + 1 = 3, and it costs nothing, so the 900
    // is charged on the plain server's row alone.
    EXPECT_EQ(twin->Cost, 0);
    EXPECT_STREQ(pad->name, "Pad");
    EXPECT_EQ(pad->osMask, 1u << OSFind("Populos V9 Desktop"));
    EXPECT_EQ(SoftwareFind("Thing"), INVALID_ID);
    // A rename changes what is displayed; the row's own name is still "Pad", as checked above, so
    // lookups by the old name keep working.
    EXPECT_STREQ(SoftwareDisplayName(2), "Notepad");
    // The scenario's products, then only the malware built-ins.
    EXPECT_EQ(softwareCount, 3 + 12);
    // The text has no SDFVERSION, and this is the version a scenario then gets.
    EXPECT_STREQ(ScenarioInfo.version, "00.01");
}

TEST_F(ScenarioTest, WorkspaceSectionsSetTheKindOfTheirWorkspace)
{
    Load(std::string(scentest::kPrologue) +
         "WORKSPACE: PosIndex: 7 :end Type: checkpoint :end :end\n"
         "WORKSPACE: PosIndex: 4 :end Type: SERVER :end Random1: 3 :end Random2: 4 :end :end\n"
         "WORKSPACE: PosIndex: 2 :end :end\n"
         "WORKSPACE: PosIndex: 9 :end Type: SERVER :end :end\n"
         "WORKSPACE: PosIndex: -1 :end :end\n");
    // With nine workspaces the indexes run from 0 to 8. The sections for 9 and -1 lie just outside
    // at either end and account for the two errors.
    EXPECT_EQ(parseErrorCount, 2);
    ASSERT_EQ(WorkspaceCount(), 9);
    EXPECT_EQ(WorkspaceAt(7)->type, WORKSPACE_TYPE_CHECKPOINT);
    EXPECT_EQ(WorkspaceAt(7)->deviceSlots, 0u);
    EXPECT_EQ(WorkspaceAt(4)->type, WORKSPACE_TYPE_SERVER);
    EXPECT_EQ(WorkspaceAt(4)->computerSlots, 9u);
    EXPECT_EQ(WorkspaceAt(4)->random1, 3);
    // A section without a Type makes a desk. It also gives no Random1, so the value is chosen by
    // the loader and can only be checked against its upper bound.
    EXPECT_EQ(WorkspaceAt(2)->type, WORKSPACE_TYPE_DESK);
    EXPECT_TRUE(WorkspaceAt(2)->inScenario);
    EXPECT_LT(WorkspaceAt(2)->random1, 10);
    // None of the sections above names index 8, so it keeps no type. This also shows that the
    // refused index 9 did not end up in the last workspace.
    EXPECT_EQ(WorkspaceAt(8)->type, WORKSPACE_TYPE_NONE);
    std::vector<std::string> lines = ErrorLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Workspace Loader: Unmatched Token:[:end]");
}

TEST_F(ScenarioTest, CameraViewpointsAndTheEleventhViewpoint)
{
    Load("CAMERA: ViewCenterX: 50 :end ViewCenterY: 44 :end ViewAmountZoom: 3 :end ViewAmountAngle: 90 :end :end\n"
         "VIEWPOINT: FromX: 1 :end ToX: 30 :end ToZ: 60 :end SkipTab: yes :end Site: main :end :end\n");
    EXPECT_EQ(parseErrorCount, 0);
    // The angle is written in degrees and kept in radians: 90 degrees is pi / 2, compared with a
    // small tolerance for rounding.
    EXPECT_NEAR(CameraState.targetYaw, 3.14159265f / 2, 1e-5);
    EXPECT_EQ(ViewPointCount, 1);
    // The height of 5 and the zoom level of 2 are defaults, as the viewpoint gives neither key.
    EXPECT_FLOAT_EQ(ViewPoints[0].MagicHeight, 5.0f);
    EXPECT_EQ(ViewPoints[0].ZoomLevel, 2);
    EXPECT_EQ(ViewPoints[0].SkipTab, 1);
    EXPECT_STREQ(ViewPoints[0].Site, "main");
    // The start view comes from the viewpoint's target.
    EXPECT_EQ(CameraStartView.centreX, 10);
    // The target is divided by 3 to get the centre: ToX 30 gives 10 and ToZ 60 gives 20. The 50
    // and 44 from the CAMERA section are overridden, even though that section was read without
    // error.
    EXPECT_EQ(CameraStartView.centreY, 20);
    EXPECT_TRUE(CameraState.cameraViewPointSel);

    // The eleventh is dropped with a line naming it and why.
    std::string many;
    // The sites are named s0 to s10, so the eleventh viewpoint, counted from 1 in the message, is
    // the one called s10.
    for (int i = 0; i < 11; i++)
        many += "VIEWPOINT: ToX: 3 :end Site: s" + std::to_string(i) + " :end :end\n";
    Load(many);
    // The count is exactly 10 although the earlier load had already stored a viewpoint, so each
    // load has to start from an empty list.
    EXPECT_EQ(ViewPointCount, 10);
    EXPECT_EQ(parseErrorCount, 1);
    EXPECT_NE(Errors().find("Viewpoint Loader: VIEWPOINT: more than 10 viewpoints, viewpoint 11 dropped:[s10]"),
              std::string::npos)
        << Errors();
}

// A viewpoint far outside the office world (1e30 left the camera nowhere)
// is listed with its key and line and clamped to the world's reach.
TEST_F(ScenarioTest, AViewpointBeyondTheWorldIsListedByLineAndClamped)
{
    Load("VIEWPOINT:\n FromX: 1e30 :end\n FromY: 20 :end\n ToX: -5000 :end\n ToZ: 60 :end\n:end\n");
    ASSERT_EQ(ViewPointCount, 1);
    EXPECT_EQ(parseErrorCount, 2);
    EXPECT_FLOAT_EQ(ViewPoints[0].FromX, 1000.0f);
    // A value within the range passes through untouched and adds no error, although its neighbours
    // on both sides are clamped.
    EXPECT_FLOAT_EQ(ViewPoints[0].FromY, 20.0f);
    EXPECT_FLOAT_EQ(ViewPoints[0].ToX, -1000.0f);
    EXPECT_NE(Errors().find("Viewpoint Loader: a coordinate outside -1000..1000, clamped:[FromX: line 2]"),
              std::string::npos)
        << Errors();
    EXPECT_NE(Errors().find("[ToX: line 4]"), std::string::npos) << Errors();
}

// Out-of-range camera and skin values from a file are listed and clamped
// to what the office can show.
TEST_F(ScenarioTest, OutOfRangeZoomViewpointAndSkinAreParseErrors)
{
    Load(std::string(scentest::kPrologue) + scentest::kOfficeZone +
         "CAMERA: ViewAmountZoom: 9 :end :end\n"
         "USER: Name: Ann :end PosIndex: 0 :end AlternateTexture: 99 :end :end\n"
         "USER: Name: Bo :end PosIndex: 0 :end AlternateTexture: 15 :end :end\n"
         "CAMERASTATE: SVcurrentViewPoint: 40 :end :end\n");
    // Bo's skin 15 is the highest allowed and must not be counted, which leaves three errors: the
    // zoom, Ann's skin and the viewpoint.
    EXPECT_EQ(parseErrorCount, 3) << Errors();
    EXPECT_NE(Errors().find("zoom level 9 out of range 0..4"), std::string::npos) << Errors();
    EXPECT_NE(Errors().find("viewpoint 40 out of range 0..9"), std::string::npos) << Errors();
    EXPECT_NE(Errors().find("skin 99 out of range 0..15"), std::string::npos) << Errors();
    // The replacements differ. Zoom 9 goes to the nearest limit, 4, but viewpoint 40 falls back to
    // 0 and not to 9, and skin 99 becomes -2 and not 15.
    EXPECT_EQ(CameraState.zoomLevel, 4);
    EXPECT_EQ(CameraState.currentViewPoint, 0);
    EXPECT_EQ(UserGetById(UserFind("Ann"))->AlternateTexture, -2);
    EXPECT_EQ(UserGetById(UserFind("Bo"))->AlternateTexture, 15);
}

TEST_F(ScenarioTest, CameraStateNamesItsObjectsByIdOrByNameByVersion)
{
    // The same key is read in two ways depending on the version. Under 02.01 the value is a number
    // and is taken as the id, so 3 is stored as it stands.
    Load(std::string(scentest::kPrologue) + scentest::kOfficeZone +
         "USER: Name: Ann :end PosIndex: 0 :end :end\n"
         "SDFVERSION: 02.01 :end\n"
         "CAMERASTATE: SVcurrentSelCameraUser: 3 :end SVcameraUserSel: True :end SVzoomLevel: 4 :end :end\n");
    EXPECT_EQ(CameraState.currentSelCameraUser, 3);
    EXPECT_TRUE(CameraState.cameraUserSel);
    EXPECT_EQ(CameraState.zoomLevel, 4);
    Load(std::string(scentest::kPrologue) + scentest::kOfficeZone +
         "USER: Name: Ann :end PosIndex: 0 :end :end\n"
         "SDFVERSION: 02.03 :end\n"
         "CAMERASTATE: SVcurrentSelCameraUser: Ann :end :end\n");
    // Under 02.03 the value is a name, which has to be resolved to the user's current id.
    EXPECT_EQ(CameraState.currentSelCameraUser, UserFind("Ann"));
}

TEST_F(ScenarioTest, NetworksAndDepartments)
{
    Load("NETWORK: name: LAN One :end static: true :end netid: 4 :end :end\n"
         "NETWORK: name: Lease :end leased: TRUE :end :end\n"
         "DEPARTMENT: name: Research and Development :end other: x :end :end\n");
    // DEPARTMENT passes over its unknown "other" key without an error, so the count stays at zero.
    EXPECT_EQ(parseErrorCount, 0);
    // The second lookup uses "lease" for a network written as "Lease", so finding a network must
    // not depend on letter case.
    int lan = NetworkFind("LAN One"), lease = NetworkFind("lease");
    // Both ids are checked before use, since the rows are read straight through the returned
    // pointers below.
    ASSERT_GE(lan, 0);
    ASSERT_GE(lease, 0);
    EXPECT_EQ(NetworkGetById(lan)->isStatic, 1);
    EXPECT_EQ(NetworkGetById(lease)->leased, 1);
    EXPECT_EQ(ScenarioInfo.departmentCount, 1);
    // A department name may hold several words; everything up to :end belongs to it.
    EXPECT_STREQ(ScenarioInfo.departments[0], "Research and Development");
}

}  // namespace
