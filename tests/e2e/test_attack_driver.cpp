// The attack driver on the demo scenario's attack variant: one kind with a
// fixed seed, what it booked, and the same bookings for the same seed.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

using ovtest::MakeTempDir;
using ovtest::RunCommand;

namespace {

const std::string kDriver = std::string(OV_BINARY_DIR) + "/tools/attackrun";

// Each search resumes one character after the last hit, so overlapping matches would count too.
int CountOf(const std::string &text, const std::string &what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

// The fixed seed makes two runs comparable. A run stopped by the timeout ends with a code other
// than 0, which the callers' exit checks catch.
ovtest::RunResult Drive(const std::string &dir, const std::string &arguments)
{
    return RunCommand(dir, "OV_SEED=1 timeout 600 '" + kDriver + "' -L . " + arguments);
}

class AttackDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without the tool the tests are skipped rather than failed, and no folder is made.
        if (!ovtest::FileExists(kDriver))
            GTEST_SKIP() << "attackrun is not built";
        dir = MakeTempDir("attackrun");
        // Works on a copy in a fresh folder. The closing true hides a pattern that matches no
        // file.
        RunCommand(dir, "cp '" OV_GAME_DIR "'/*.sdf '" OV_GAME_DIR "'/*.txt . 2>/dev/null; true");
    }
    std::string dir;
};

TEST_F(AttackDriver, TheInsiderBooksTheServerRoomAssetsTheSameWayTwice)
{
    ovtest::RunResult first = Drive(dir, "mini-attack.sdf 17 200");
    ASSERT_EQ(first.exitCode, 0) << first.out;
    EXPECT_NE(first.out.find("attack 17 ATTACK_INSIDER_HACKING strength 200 seed 1"), std::string::npos)
        << first.out;
    EXPECT_EQ(CountOf(first.out, "<assetAttacked>"), 3) << first.out;
    EXPECT_NE(first.out.find("<name>Design Plans</name>"), std::string::npos);
    EXPECT_NE(first.out.find("successes 3"), std::string::npos);
    // From her workstation through the office router to the file server.
    EXPECT_NE(first.out.find("{Office Router}"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("[Carol Workstation]"), std::string::npos);
    ovtest::RunResult second = Drive(dir, "mini-attack.sdf 17 200");
    // The whole output is compared, so anything that varies between runs, such as a clock time,
    // would break this.
    EXPECT_EQ(second.out, first.out);
}

TEST_F(AttackDriver, IncidentsPrintTheirEventsTheSameWayTwice)
{
    for (const char *kind : {"13", "7"}) {
        SCOPED_TRACE(kind);
        ovtest::RunResult first = Drive(dir, std::string("mini-attack.sdf ") + kind + " 90");
        ASSERT_EQ(first.exitCode, 0) << first.out;
        // The number of warnings is left open; at least one must appear.
        EXPECT_GE(CountOf(first.out, "<warning>"), 1) << first.out;
        EXPECT_EQ(Drive(dir, std::string("mini-attack.sdf ") + kind + " 90").out, first.out);
    }
}

TEST_F(AttackDriver, AKindWithoutARoutineBooksNothingAndABadCommandLineIsRefused)
{
    // The strength is left out here, which the driver accepts. A run that books nothing is still a
    // success with code 0 and leaves the cash untouched.
    ovtest::RunResult r = Drive(dir, "mini-attack.sdf 6");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("successes 0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("cash 60000 -> 60000"), std::string::npos);
    // Code 2 marks a refused command line, here for a missing kind and then for one that is not a
    // number.
    EXPECT_EQ(Drive(dir, "mini-attack.sdf").exitCode, 2);
    EXPECT_EQ(Drive(dir, "mini-attack.sdf seventeen").exitCode, 2);
}

}  // namespace
