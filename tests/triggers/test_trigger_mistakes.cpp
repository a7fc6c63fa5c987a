// Mistakes in the story sections (conditions, objectives, triggers) of a
// scenario: each drops its item with a listed and counted line naming the
// section, the key and the item; the rest of the file loads and the program
// goes on.  The scenario tool runs on the demo scenario with one bad item
// added.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

// What one run of the tool leaves behind. RunTool fills the fields by position, so their order
// here must match its return statement.
struct ToolRun {
    int exitCode;
    // The text of the tool's output, of ParseErrors.txt and of crash.txt; the tests expect the
    // last to be empty even when the scenario holds a mistake.
    std::string out, errors, crash;
};

// Read again on each call, so a row edits its own copy and its bad item cannot reach the next row.
std::string Demo()
{
    return ovtest::ReadFile(OV_SOURCE_DIR "/content/game/mini.sdf");
}

// The demo with text put on the line after the first match of `after`.
std::string Insert(std::string scenario, const std::string &after, const std::string &text)
{
    // The first match counts, so the anchor must be long enough to be unique up to the place
    // meant.
    size_t at = scenario.find(after);
    // Without a match the scenario comes back unchanged; the caller notices later, when the line
    // or record it looks for is not in the results.
    if (at == std::string::npos)
        return scenario;
    // The search starts on the last character of the match, so an anchor that itself ends in a
    // newline uses that one and does not skip a line. With "TRIGGERS:" found at 100 it starts at
    // 108, the colon. The anchor's line must end in a newline.
    at = scenario.find('\n', at + after.size() - 1) + 1;
    return scenario.insert(at, text);
}

// Runs in a temporary directory: the tool is started there and its two report files are read from
// there.
ToolRun RunTool(const std::string &scenario, const std::string &tag)
{
    std::string dir = ovtest::MakeTempDir(tag.c_str());
    // The star stands outside the quotes so that the shell expands it, while the quotes keep a
    // path with spaces in one piece.
    ovtest::RunCommand(dir, "cp '" OV_GAME_DIR "'/*.txt .");
    ovtest::WriteFile(dir + "/test.sdf", scenario);
    ovtest::RunResult r = ovtest::RunCommand(dir, "'" OV_BINARY_DIR "/tools/sdfdump' -L . test.sdf");
    // Both files are read after the command has returned, when the tool has finished writing them.
    return {r.exitCode, r.out, ovtest::ReadFile(dir + "/ParseErrors.txt"), ovtest::ReadFile(dir + "/crash.txt")};
}

// The keys go in just before the item's closing :end and must bring their own indentation and
// newlines. The class is fixed to TickerTrigger; rows that need another class write the whole item
// out.
std::string Trigger(const std::string &name, const std::string &keys)
{
    return "     Trigger:\n          TriggerName: " + name + " :end\n          TriggerClass: TickerTrigger :end\n" +
           "          TriggerText: hello :end\n" + keys + "     :end\n";
}

// Sets no class: the caller gives ConditionClass among the keys, in whatever place it wants it.
std::string Condition(const std::string &name, const std::string &keys)
{
    return "     Condition:\n          Tagname: " + name + " :end\n" + keys + "     :end\n";
}

// Used to step over a limit: one OneTime followed by 25 times " and OneTime" makes 26 conditions
// where 25 are allowed, and 900 times "word " makes a value of 4500 characters. A count of 0 gives
// an empty string.
std::string Repeat(const std::string &text, int n)
{
    std::string out;
    for (int i = 0; i < n; i++)
        out += text;
    return out;
}

TEST(TriggerMistakes, DropTheirItemAndTheRestLoads)
{
    // The tool is a program of its own, so a build without it skips the test instead of failing
    // it.
    if (!ovtest::FileExists(OV_BINARY_DIR "/tools/sdfdump"))
        GTEST_SKIP() << "sdfdump is not built";
    // The ending shared by the trigger rows; the condition and objective rows spell out theirs,
    // since the item's kind is part of the line.
    const std::string kDropped = ", trigger dropped:[Bad]";
    // The section is the anchor given to Insert, and the line is the full text expected up to its
    // end, without the newline.
    struct Row {
        const char *what;
        std::string section;  // the line the item goes after
        std::string item;
        std::string line;     // in ParseErrors.txt
    } rows[] = {
        {"a condition name of no condition", "TRIGGERS:", Trigger("Bad", "          ConditionList: OneTime and NoSuch :end\n"),
         "Trigger Loader: ConditionList: no condition of this name at NoSuch" + kDropped},
        {"parentheses without a name", "TRIGGERS:", Trigger("Bad", "          ConditionList: () :end\n"),
         "Trigger Loader: ConditionList: parentheses without a condition name at ()" + kDropped},
        {"an opening parenthesis not closed", "TRIGGERS:",
         Trigger("Bad", "          ConditionList: (OneTime and ThreeDays :end\n"),
         "Trigger Loader: ConditionList: an opening parenthesis without its closing one" + kDropped},
        {"a closing parenthesis not opened", "TRIGGERS:", Trigger("Bad", "          ConditionList: OneTime) :end\n"),
         "Trigger Loader: ConditionList: a closing parenthesis without its opening one at OneTime)" + kDropped},
        {"nesting of 8", "TRIGGERS:", Trigger("Bad", "          ConditionList: ((((((((OneTime and ThreeDays)))))))) :end\n"),
         "Trigger Loader: ConditionList: parentheses nested deeper than 7 at ((((((((OneTime" + kDropped},
        {"26 conditions", "TRIGGERS:",
         Trigger("Bad", "          ConditionList: OneTime" + Repeat(" and OneTime", 25) + " :end\n"),
         "Trigger Loader: ConditionList: more than 25 conditions at OneTime" + kDropped},
        {"not after a condition", "TRIGGERS:", Trigger("Bad", "          ConditionList: OneTime and not ThreeDays :end\n"),
         "Trigger Loader: ConditionList: \"not\" after the first condition at not" + kDropped},
        {"an intrinsic delay without its brace", "TRIGGERS:",
         Trigger("Bad", "          ConditionList: [Welcome{30] :end\n"),
         "Trigger Loader: ConditionList: an intrinsic delay without its closing brace at [Welcome{30]" + kDropped},
        {"nine parameters", "TRIGGERS:",
         Trigger("Bad", "          ConditionList: OneTime :end\n" + Repeat("          Parameter: 1 :end\n", 9)),
         "Trigger Loader: Parameter: more than 8 parameters" + kDropped},
        {"a count index that is no number", "TRIGGERS:",
         Trigger("Bad", "          ConditionList: OneTime :end\n          ConditionCounts: Index: x :end Count: 1 :end"
                        " :end\n"),
         "Trigger Loader: ConditionCounts: an Index: that is no number" + kDropped},
        {"a count index without its count", "TRIGGERS:",
         Trigger("Bad", "          ConditionList: OneTime :end\n          ConditionCounts: Index: 0 :end Cnt: 1 :end"
                        " :end\n"),
         "Trigger Loader: ConditionCounts: an Index: not followed by Count:" + kDropped},
        {"a delay that is no number", "TRIGGERS:",
         Trigger("Bad", "          ConditionList: OneTime :end\n          IntrinsicDelays: Index: 0 :end"
                        " IntrinsicDelay: soon :end :end\n"),
         "Trigger Loader: IntrinsicDelays: an IntrinsicDelay: that is no number" + kDropped},
        {"a profile that is no mask", "TRIGGERS:",
         Trigger("Bad", "          ConditionList: OneTime :end\n          Profile: [x] :end\n"),
         "Trigger Loader: Profile: not an attack mask" + kDropped},
        {"a slot profile that is no mask", "TRIGGERS:",
         Trigger("Bad", "          ConditionList: OneTime :end\n          ConditionProfile1: [y] :end\n"),
         "Trigger Loader: ConditionProfile1: not an attack mask" + kDropped},
        {"a value too long to read", "TRIGGERS:",
         Trigger("Bad", "          ConditionList: OneTime :end\n          SlavedTo: " + Repeat("word ", 900) +
                            ":end\n"),
         "Trigger Loader: SlavedTo: value cannot be read" + kDropped},
        {"SetObjectiveStatus of no objective", "TRIGGERS:",
         "     Trigger:\n          TriggerName: Bad :end\n          TriggerClass: SetObjectiveStatus :end\n"
         "          TriggerText: NoSuchObjective :end\n          ConditionList: OneTime :end\n     :end\n",
         "Trigger Loader: TriggerText: names no objective of the OBJECTIVES section" + kDropped},
        {"an action on a condition of no name", "TRIGGERS:",
         "     Trigger:\n          TriggerName: Bad :end\n          TriggerClass: ResetAssetAttacked :end\n"
         "          TriggerText: Stolen :end\n          ConditionList: OneTime :end\n     :end\n",
         "Trigger Loader: TriggerText: names no condition (no condition of this name)" + kDropped},
        {"a condition with nine parameters", "CONDITIONS:",
         Condition("Bad", "          ConditionClass: MinCashOnHand :end\n" +
                              Repeat("          Parameter: 1 :end\n", 9)),
         "Condition Loader: Parameter: more than 8 parameters, condition dropped:[Bad]"},
        {"an objective text too long", "OBJECTIVES:",
         "     Objective:\n          TagName: Bad :end\n          DisplayName: " + Repeat("word ", 900) +
             ":end\n     :end\n",
         "Objective Loader: DisplayName: value cannot be read, objective dropped:[Bad]"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // The bad item goes in front of the section's own items, so the loader has to get past it
        // before it can read them.
        ToolRun run = RunTool(Insert(Demo(), row.section, row.item), "trigger-mistake");
        // A listed mistake makes the tool exit with 1 although it still dumps the scenario. The
        // output is cut to 2000 characters to keep a failure readable.
        EXPECT_EQ(run.exitCode, 1) << run.out.substr(0, 2000);
        EXPECT_EQ(run.crash, "");
        // The added newline makes the match reach the end of the line, so text following the
        // item's name would fail the row.
        EXPECT_NE(run.errors.find(row.line + "\n"), std::string::npos) << row.line << "\n" << run.errors;
        // The item is gone, every item of the demo is there.
        EXPECT_EQ(run.out.find(": \"Bad\""), std::string::npos);
        // The numbers matter as well as the names: a bad objective that kept its place would push
        // ProtectPlans from 0 to 1.
        for (const char *item : {"Trigger 4: \"LosePlans\"", "Condition 4: \"PlansStolen\"",
                                 "Objective 0: \"ProtectPlans\"", "Phase 1: \"HoldTheLine\""})
            EXPECT_NE(run.out.find(item), std::string::npos) << item;
    }
}

// An EventSequence compares two events: one naming itself, or two naming
// each other, would evaluate each other for ever.  They are listed at load
// and never evaluated.
TEST(TriggerMistakes, AnEventSequenceOfNoEventsIsListed)
{
    if (!ovtest::FileExists(OV_BINARY_DIR "/tools/sdfdump"))
        GTEST_SKIP() << "sdfdump is not built";
    // Here a mistake does not drop the condition, so a row lists both the error lines and the
    // conditions that must still be dumped, marked broken.
    struct Row {
        const char *what;
        std::string conditions;
        std::vector<std::string> lines;
        // How the dump record of a broken condition begins. The first entry also supplies the name
        // that the added trigger uses.
        std::vector<std::string> broken;
    } rows[] = {
        {"naming itself",
         Condition("Loop", "          ConditionText: Loop :end\n          SecondConditionText: PlansStolen :end\n"
                           "          ConditionClass: EventSequence :end\n"),
         {"Condition Loader: EventSequence Condition names itself, not an event:[Loop: Loop]"},
         {"\"Loop\" kind 71"}},
        {"two naming each other",
         Condition("Ping", "          ConditionText: PlansStolen :end\n          SecondConditionText: Pong :end\n"
                           "          ConditionClass: EventSequence :end\n") +
             Condition("Pong", "          ConditionText: Ping :end\n          SecondConditionText: PlansStolen :end\n"
                               "          ConditionClass: EventSequence :end\n"),
         {"Condition Loader: EventSequence Condition not an event:[Ping: Pong]",
          "Condition Loader: EventSequence Condition not an event:[Pong: Ping]"},
         {"\"Ping\" kind 71", "\"Pong\" kind 71"}},
        {"a condition of another kind", Condition("Cash", "          ConditionText: OutOfCash :end\n"
                                                          "          SecondConditionText: PlansStolen :end\n"
                                                          "          ConditionClass: EventSequence :end\n"),
         {"Condition Loader: EventSequence Condition not an event:[Cash: OutOfCash]"},
         {"\"Cash\" kind 71"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // The anchor spans two lines, the last parameter of a condition and its closing :end, so
        // the new conditions land after a complete one. Its spacing must match the demo exactly.
        std::string scenario = Insert(Demo(), "          Parameter: 100 :end\n     :end", row.conditions);
        // A trigger names the sequence, so that the bad condition is in use and not merely
        // declared. Its name is cut from between the quotes of the first broken entry: in "Loop"
        // kind 71 the second quote is at 5, so 4 characters from 1 give Loop.
        scenario = Insert(scenario, "TRIGGERS:",
                          "     Trigger:\n          TriggerName: Seq :end\n          TriggerClass: TickerTrigger :end\n"
                          "          TriggerText: in order :end\n          ConditionList: " +
                              row.broken[0].substr(1, row.broken[0].find('"', 1) - 1) + " :end\n     :end\n");
        ToolRun run = RunTool(scenario, "event-sequence");
        // The listed lines alone bring the exit code to 1, even though no item is dropped.
        EXPECT_EQ(run.exitCode, 1) << run.out.substr(0, 2000);
        EXPECT_EQ(run.crash, "");
        for (const std::string &line : row.lines)
            EXPECT_NE(run.errors.find(line + "\n"), std::string::npos) << line << "\n" << run.errors;
        for (const std::string &name : row.broken) {
            size_t at = run.out.find(name);
            // Stops the test here, because substr throws when it is given the position of a failed
            // search.
            ASSERT_NE(at, std::string::npos) << name;
            // Cut at the end of the line, so that the mark of another condition further down
            // cannot satisfy the check.
            std::string record = run.out.substr(at, run.out.find('\n', at) - at);
            EXPECT_NE(record.find("broken 1"), std::string::npos) << record;
        }
    }
    // A sequence of two events stays whole.
    std::string good = Insert(Demo(), "          Parameter: 100 :end\n     :end",
                              Condition("InOrder", "          ConditionText: PlansStolen :end\n"
                                                   "          SecondConditionText: [Welcome] :end\n"
                                                   "          ConditionClass: EventSequence :end\n"));
    // The counterpart to the rows above: both names are events, one of them written in brackets,
    // and an exit code of 0 shows that the demo with a valid sequence added lists no mistake.
    ToolRun run = RunTool(good, "event-sequence");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    size_t at = run.out.find("\"InOrder\" kind 71");
    ASSERT_NE(at, std::string::npos);
    // Looks within this record's line alone, as the rows above do, since other conditions may
    // print the same mark.
    EXPECT_NE(run.out.substr(at, run.out.find('\n', at) - at).find("broken 0"), std::string::npos);
}

}  // namespace
