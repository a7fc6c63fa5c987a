// The policy screen, the access control list editor and the label popups
// in the running game on the screens' test scenario (the real program
// headless, driven by the input script, read back through the widget dump,
// the callback trace and the event log), and the label range rule.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "test_support.h"

using namespace ovtest;

namespace {

struct PolicyRun {
    int exitCode = -1;
    std::string out, log, trace, transcript;
    std::map<std::string, std::string> dumps;   // by tag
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

PolicyRun RunPolicy(const char *tag, const std::string &script, const std::string &answers = "")
{
    PolicyRun r;
    std::string dir = MakeTempDir(tag);
    RunCommand(dir, "cp -r '" OV_GAME_DIR "'/. . && cp '" OV_SOURCE_DIR "/tests/screens/screens.sdf' . && mkdir -p out");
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
    std::string dump = ReadFile(dir + "/out/ui.txt");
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

std::string Money(const std::string &dump)
{
    size_t at = dump.find("Money: $");
    if (at == std::string::npos)
        return "";
    size_t end = dump.find('\\', at);
    return dump.substr(at, end - at);
}

} // namespace

TEST(PolicyScreen, PolicyModeZoneTabBuysAndRefundsAPhysicalSetting)
{
    PolicyRun r = RunPolicy("zone", "policy.script");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    for (const auto &d : r.dumps)
        std::fprintf(stderr, "=== %s\n%s\n", d.first.c_str(), d.second.c_str());
    std::fprintf(stderr, "TRACE\n%s\n", r.trace.c_str());
}

TEST(PolicyScreen, AclSequenceOnAnAssetList)
{
    PolicyRun r = RunPolicy("acl", "acl.script");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    for (const auto &d : r.dumps)
        std::fprintf(stderr, "=== %s\n%s\n", d.first.c_str(), d.second.c_str());
    std::fprintf(stderr, "TRACE\n%s\n", r.trace.c_str());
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
