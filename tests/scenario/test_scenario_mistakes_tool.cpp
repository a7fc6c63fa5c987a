// Scenario mistakes that once ended the program: the scenario tool lists
// and counts them (exit code 1), loads the rest of the file, and a fatal
// mistake names its section and key in the list before the program stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

// After the heading, each row starts with a post's two coordinates, and PosIndex counts the rows
// from 0, so PosIndex 2 is the post at 20 12. The zones in the tests are laid out around these
// numbers; moving a post can put it in another zone.
const char *kWorkspaces =
    "WORKSPACELIST\n"
    "12 12 N x\n"
    "16 12 N x\n"
    "20 12 N x\n"
    "24 12 N x\n";

const char *kOrganization =
    "ORGANIZATION: Name: T :end WorkSpaceFile: workspacelist.txt :end StartMoney: 1000 :end :end\n";
// Spans 5 to 35 across and 30 down to 5, so all four posts, at 12 to 24 across and height 12, lie
// inside it. Also a single line, for the same count.
const char *kOffice = "ZONE: Name: Office :end ULC: 5 30 :end LRC: 35 5 :end :end\n";
// Holds no zone. A component is made only after a zone has been read, so scenarios put a zone in
// front of this text unless the missing zone is the mistake being tested. Ann comes before the
// component whose User: key names her.
const char *kDesk =
    "NETWORK: name: LAN :end :end\n"
    "USER: Name: Ann :end PosIndex: 0 :end :end\n"
    "COMPONENT: name: Desk PC :end HW: Blato Desktop Select :end OS: Populos V9 Desktop :end"
    " posindex: 0 :end User: Ann :end :end\n";

// RunTool fills this by position, so the order of the fields must match its return statement.
struct ToolRun {
    int exitCode;
    // The tool's output, then the contents of ParseErrors.txt and crash.txt. The tests take an
    // empty crash text as the sign that no mistake stopped the program.
    std::string out, errors, crash;
};

// Builds a folder with the workspace file and the scenario, runs the tool inside it and collects
// the results. It checks nothing itself; the exit code and texts are for the caller to judge.
ToolRun RunTool(const std::string &scenario, const std::string &file = "test.sdf", bool writeFile = true)
{
    std::string dir = ovtest::MakeTempDir("sdf-mistakes");
    ovtest::WriteFile(dir + "/workspacelist.txt", kWorkspaces);
    if (writeFile)
        ovtest::WriteFile(dir + "/" + file, scenario);
    // The tool runs in the new folder, so -L . puts its lists there, where the next line reads
    // them. The quotes keep a path or file name with spaces in one piece.
    ovtest::RunResult r = ovtest::RunCommand(dir, "'" OV_BINARY_DIR "/tools/sdfdump' -L . '" + file + "'");
    return {r.exitCode, r.out, ovtest::ReadFile(dir + "/ParseErrors.txt"), ovtest::ReadFile(dir + "/crash.txt")};
}

// Each row plants a mistake in a scenario and asks for two things: the mistake is in the list, and
// the objects around it are still in the dump. Order matters to the loader: with the zone after
// the components, Desk PC is not made, yet Ann and the zone are.
TEST(ScenarioMistakes, AreListedAndCountedAndTheRestLoads)
{
    // The skip has to stand in the test body, since GTEST_SKIP returns only from the function it
    // is written in.
    if (!ovtest::FileExists(OV_BINARY_DIR "/tools/sdfdump"))
        GTEST_SKIP() << "sdfdump is not built";
    struct Row {
        const char *what;
        // In the dropped-zone row, Office ends at 17 across and Room covers 18 to 22, so the post
        // at 20 12 belongs to Room alone. Room is lost to its bad Order:, and Far PC must then
        // turn up in Office.
        std::string scenario;
        // Only the presence of these lines is checked; further errors in the list do not fail a
        // row. In the 32-bit row, 2147483648 is one past the largest int and is listed as held to
        // the limit.
        std::vector<std::string> lines;   // in ParseErrors.txt
        // The corners of the 32-bit row lie 4000000000 apart in height, more than an int can hold,
        // and the zone must still load as the main one.
        std::vector<std::string> loaded;  // in the dump
    } rows[] = {
        {"a negative key number of a zone",
         std::string(kOrganization) +
             "ZONE: Name: Office :end ULC: 5 30 :end LRC: 35 5 :end KeySet: -3 :end KeySet: 7 :end :end\n" + kDesk,
         {"Zone Loader: KeySet: a key number below 0, dropped:[-3]"},
         {"keys [7]", "Computer 0: \"Desk PC\""}},
        {"a component whose zone was dropped goes to the main zone",
         std::string(kOrganization) +
             "ZONE: Name: Office :end ULC: 5 30 :end LRC: 17 5 :end :end\n"
             "ZONE: Name: Room :end Order: x :end ULC: 18 14 :end LRC: 22 10 :end :end\n"
             "NETWORK: name: LAN :end :end\n"
             "COMPONENT: name: Far PC :end HW: Blato Desktop Select :end OS: Populos V9 Desktop :end"
             " posindex: 2 :end :end\n",
         {"Scenario Loader: One INT expected found at:[Order:]"},
         {"\"Far PC\" (Blato Desktop Select), hw Blato Desktop Select, os Populos V9 Desktop, zone Office"}},
        {"a scenario without a zone",
         std::string(kOrganization) + kDesk,
         {"Component Loader: no zone read before the component, component not made:[Desk PC]"},
         {"\"Ann\""}},
        {"zones after the components",
         std::string(kOrganization) + kDesk + kOffice,
         {"Component Loader: no zone read before the component, component not made:[Desk PC]"},
         {"Zone 0: \"Office\" (main)", "\"Ann\""}},
        {"a zone corner past the main office",
         std::string(kOrganization) + kOffice + "ZONE: Name: Far :end ULC: 400 30 :end LRC: 430 20 :end :end\n" +
             kDesk,
         {"Zone Loader: LRC: past the main office and in no selected offsite office, zone not made:"
          "[Far ULC 400 30 LRC 430 20]"},
         {"Computer 0: \"Desk PC\""}},
        {"numbers at and past the 32-bit limit",
         std::string(kOrganization) +
             "ZONE: Name: Office :end ULC: -2000000000 2000000000 :end LRC: 80 -2000000000 :end :end\n"
             "DACGROUPS: Group: Staff :end InitialBackGroundCheck: High :end :end\n"
             "NETWORK: name: LAN :end :end\n"
             "ASSET: Name: Plans :end :end\n"
             "ASSETGOAL: Name: Read :end asset: Name: Plans :end AccessMode: YN :end :end :end\n"
             "USER: Name: Ann :end PosIndex: 0 :end Trustworthiness: 2147483648 :end DACGroups: Staff :end :end"
             " AssetGoal: AssetGoalName: Read :end TargetUsage: 2147483647 :end Happiness: 1 :end"
             " Productivity: 1 :end :end :end\n"
             "COMPONENT: name: Desk PC :end HW: Blato Desktop Select :end OS: Populos V9 Desktop :end"
             " posindex: 0 :end User: Ann :end :end\n",
         {"Scenario Loader: number out of range, held to the 32-bit limit at:[Trustworthiness:]"},
         {"Zone 0: \"Office\" (main)", "Computer 0: \"Desk PC\""}},
        {"a label range name that matches no label",
         std::string(kOrganization) +
             "SECRECY: Name: Secret :end Level: 1 :end :end\n"
             "ZONE: Name: Office :end ULC: 5 30 :end LRC: 35 5 :end MinSecrecyLabel: Secert :end"
             " MaxSecrecyLabel: Secret :end :end\n" +
             kDesk,
         {"Zone Loader: MinSecrecyLabel: no such label in zone Office:[Secert]"},
         {"Computer 0: \"Desk PC\""}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        ToolRun run = RunTool(row.scenario);
        EXPECT_EQ(run.exitCode, 1) << run.out;
        EXPECT_EQ(run.crash, "");
        // The added newline makes the match reach the end of a line, so a message with more text
        // after it does not pass.
        for (const std::string &line : row.lines)
            EXPECT_NE(run.errors.find(line + "\n"), std::string::npos) << line << "\n" << run.errors;
        for (const std::string &part : row.loaded)
            EXPECT_NE(run.out.find(part), std::string::npos) << part << "\n" << run.out;
    }
}

// Mistakes that once ended the program drop their item; the one fatal
// case left, a file that cannot be read at all, names itself in the list.
TEST(ScenarioMistakes, OnceFatalMistakesDropTheirItem)
{
    if (!ovtest::FileExists(OV_BINARY_DIR "/tools/sdfdump"))
        GTEST_SKIP() << "sdfdump is not built";
    // The first goal misspells its asset as Plnas and is dropped; the second names Plans and
    // stays. Ann uses both, so the dropped goal brings a second error under her name, while she
    // and Write still load.
    const std::string kGoal =
        "ASSET: Name: Plans :end :end\n"
        "ASSETGOAL: Name: Read :end asset: Name: Plnas :end AccessMode: YN :end :end :end\n"
        "ASSETGOAL: Name: Write :end asset: Name: Plans :end AccessMode: YY :end :end :end\n";
    struct Row {
        const char *what;
        std::string scenario;
        std::vector<std::string> lines;   // in ParseErrors.txt
        std::vector<std::string> loaded;  // in the dump
        // Shows that the item was really left out, not just listed. Computers are numbered from 0,
        // so "Computer 1:" would mean that the second Desk PC was made. The quotes in "Read" limit
        // the match to the whole name.
        std::vector<std::string> absent;  // not in the dump
    } rows[] = {
        {"two computers of one name",
         std::string(kOrganization) + kOffice + kDesk +
             "COMPONENT: name: Desk PC :end HW: Blato Desktop Select :end OS: Populos V9 Desktop :end"
             " posindex: 1 :end :end\n",
         {"Component Loader: name: a second computer of this name, component not made:[Desk PC]"},
         {"Computer 0: \"Desk PC\""},
         {"Computer 1:"}},
        {"a user without a readable post",
         std::string(kOrganization) + kOffice + "USER: Name: Bob :end PosIndex: x :end :end\n" + kDesk,
         {"Scenario Loader: One INT expected found at:[PosIndex:]",
          "User Loader: PosIndex: a user needs a post, user not made:[Bob]"},
         {"\"Ann\""},
         {"\"Bob\""}},
        {"the name of the internal asset",
         std::string(kOrganization) + kOffice + "ASSET: Name: Internal Key Asset :end :end\n" + kDesk,
         {"Asset Loader: name: the name of the game's own asset, asset not made:[Internal Key Asset]"},
         {"Computer 0: \"Desk PC\""},
         {}},
        {"an asset goal naming a missing asset",
         std::string(kOrganization) + kOffice + kGoal +
             "NETWORK: name: LAN :end :end\n"
             "USER: Name: Ann :end PosIndex: 0 :end"
             " AssetGoal: AssetGoalName: Read :end TargetUsage: 5 :end Happiness: 1 :end Productivity: 1 :end :end"
             " AssetGoal: AssetGoalName: Write :end TargetUsage: 5 :end Happiness: 1 :end Productivity: 1 :end"
             " :end :end\n"
             "COMPONENT: name: Desk PC :end HW: Blato Desktop Select :end OS: Populos V9 Desktop :end"
             " posindex: 0 :end User: Ann :end :end\n",
         {"Asset Goal Loader: asset: Name: no such asset in goal Read, goal dropped:[Plnas]",
          "UserLoader- invalid asset goal: for user: :[Ann]"},
         {"\"Write\"", "\"Ann\""},
         {"\"Read\""}},
    };
    // The same checks as in the test above, plus the names that must be missing from the dump.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        ToolRun run = RunTool(row.scenario);
        EXPECT_EQ(run.exitCode, 1) << run.out;
        EXPECT_EQ(run.crash, "");
        for (const std::string &line : row.lines)
            EXPECT_NE(run.errors.find(line + "\n"), std::string::npos) << line << "\n" << run.errors;
        for (const std::string &part : row.loaded)
            EXPECT_NE(run.out.find(part), std::string::npos) << part << "\n" << run.out;
        for (const std::string &part : row.absent)
            EXPECT_EQ(run.out.find(part), std::string::npos) << part << "\n" << run.out;
    }
    // A list an earlier run left in the output folder is not this load's.
    std::string stale = ovtest::MakeTempDir("sdf-stale");
    // Set up by hand, because the old list must be in the folder before the tool starts, and
    // RunTool makes its own folder.
    ovtest::WriteFile(stale + "/workspacelist.txt", kWorkspaces);
    // This scenario has no mistake, so an error counted or shown can only come from the old list.
    ovtest::WriteFile(stale + "/test.sdf", std::string(kOrganization) + kOffice + kDesk);
    ovtest::WriteFile(stale + "/ParseErrors.txt", "Parse Errors found\nan old mistake\n");
    ovtest::RunResult clean = ovtest::RunCommand(stale, "'" OV_BINARY_DIR "/tools/sdfdump' -L . -e test.sdf");
    EXPECT_EQ(clean.exitCode, 0) << clean.out;
    EXPECT_EQ(clean.out.find("an old mistake"), std::string::npos) << clean.out;
    // A folder where the scenario file should be.
    std::string dir = ovtest::MakeTempDir("sdf-folder");
    // On Linux, opening a folder for reading with fopen can succeed and only the read fails, so
    // this case differs from a missing file.
    ovtest::RunCommand(dir, "mkdir folder.sdf");
    ovtest::RunResult r = ovtest::RunCommand(dir, "'" OV_BINARY_DIR "/tools/sdfdump' -L . folder.sdf");
    // A fatal stop gives 255, which sets it apart from the 1 of a load that went on past its
    // mistakes.
    EXPECT_EQ(r.exitCode, 255) << r.out;
    EXPECT_NE(ovtest::ReadFile(dir + "/crash.txt").find("Could not find SDF file"), std::string::npos);
    // The list must be written before the program stops, with the file's name in it.
    EXPECT_NE(ovtest::ReadFile(dir + "/ParseErrors.txt").find("a missing file or a folder):[folder.sdf]"),
              std::string::npos);
}

}  // namespace

// What the tool tells an author beyond the list: each error with the line
// of the file it was found in, the catalogue of valid names for a name it
// lacks, and a warning where a text runs on into a key (a missing :end,
// which is no parse error at all).  The list itself keeps its texts.
TEST(ScenarioMistakes, TheToolGivesLinesCataloguesAndRunOnTexts)
{
    if (!ovtest::FileExists(OV_BINARY_DIR "/tools/sdfdump"))
        GTEST_SKIP() << "sdfdump is not built";
    std::string scenario = std::string(kOrganization) +                              // line 1
                           kOffice +                                                 // line 2
                           "ZONE: Name: Lab :end ULC: 5 30 :end LRC: 35 5 :end\n"    // line 3
                           "     KeySet: -3 :end :end\n" +                           // line 4
                           "NETWORK: name: LAN :end :end\n"                          // line 5
                           "USER: Name: Ann :end PosIndex: 0 :end :end\n"            // line 6
                           "COMPONENT: name: Desk PC :end HW: Blato Desktop Selekt :end\n"  // line 7
                           "     OS: Populos V9 Desktop :end posindex: 0 :end User: Ann :end :end\n"
                           "CONDITIONS:\n"
                           "     Condition: Tagname: Soon :end ConditionClass: TimeCondition :end\n"
                           "          Parameter: 1 :end Parameter: 0 :end Parameter: 0 :end :end\n"
                           ":end\n"
                           "TRIGGERS:\n"
                           "     Trigger: TriggerName: Broke :end TriggerClass: MessageTrigger :end\n"
                           "          TriggerText: The money ran out.\n"                 // line 15
                           "          ConditionList: Soon :end\n"                        // line 16
                           "          FrequencyInDays: 999 :end :end\n"
                           ":end\n";
    ToolRun run = RunTool(scenario);
    EXPECT_NE(run.out.find("line 4: Zone Loader: KeySet: a key number below 0, dropped:[-3]\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.errors.find("\nZone Loader: KeySet: a key number below 0, dropped:[-3]\n"), std::string::npos)
        << run.errors;
    size_t hw = run.out.find("hardware for computer:[Desk PC]\n");
    // Stops the test here if the message is missing, as the next checks use its position.
    ASSERT_NE(hw, std::string::npos) << run.out;
    // found where the component's block ends
    EXPECT_EQ(run.out.compare(run.out.rfind('\n', hw) + 1, 8, "line 8: "), 0) << run.out;
    // Searching from the hardware error onwards keeps a hint printed before it from passing.
    EXPECT_NE(run.out.find("(the valid names are listed in " OV_SOURCE_DIR "/content/data/catalogue/hardware.tsv)",
                           hw),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("warning: line 15: the text of TriggerText: runs on into the key ConditionList: "
                           "(line 16): a missing :end?\n"),
              std::string::npos)
        << run.out;
    // The warning belongs to the tool's output only; ParseErrors.txt must not hold it.
    EXPECT_EQ(run.errors.find("warning"), std::string::npos) << run.errors;
}
