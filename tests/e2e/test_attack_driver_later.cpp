// The attack driver on the later kinds: identity store, spoofing, malware,
// e-mail spoofing, denial of service and its flood, and the bribed
// insider run on the demo scenario's attack variant, end cleanly and give
// the same output for the same seed.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

using ovtest::MakeTempDir;
using ovtest::RunCommand;

namespace {

const std::string kDriver = std::string(OV_BINARY_DIR) + "/tools/attackrun";

ovtest::RunResult Drive(const std::string &dir, const std::string &arguments)
{
    return RunCommand(dir, "OV_SEED=1 timeout 600 '" + kDriver + "' -L . " + arguments);
}

TEST(AttackDriverLaterKinds, EveryKindEndsCleanlyAndTheSameWayTwice)
{
    if (!ovtest::FileExists(kDriver))
        GTEST_SKIP() << "attackrun is not built";
    std::string dir = MakeTempDir("attackrun-later");
    RunCommand(dir, "cp '" OV_GAME_DIR "'/*.sdf '" OV_GAME_DIR "'/*.txt . 2>/dev/null; true");
    for (const char *kind : {"1", "2", "8", "10", "15", "16", "21"}) {
        SCOPED_TRACE(kind);
        std::string arguments = std::string("mini-attack.sdf ") + kind + " 200";
        ovtest::RunResult first = Drive(dir, arguments);
        ASSERT_EQ(first.exitCode, 0) << first.out;
        EXPECT_NE(first.out.find(std::string("attack ") + kind + " "), std::string::npos) << first.out;
        EXPECT_NE(first.out.find("successes "), std::string::npos) << first.out;
        EXPECT_EQ(first.out.find("crashed"), std::string::npos) << first.out;
        EXPECT_EQ(Drive(dir, arguments).out, first.out);
    }
}

// Routes cross the office router of the loaded scenario: the malware relay
// books the file server's assets by a route through it.
TEST(AttackDriverLaterKinds, TheRelayBooksThroughTheRouter)
{
    if (!ovtest::FileExists(kDriver))
        GTEST_SKIP() << "attackrun is not built";
    std::string dir = MakeTempDir("attackrun-router");
    RunCommand(dir, "cp '" OV_GAME_DIR "'/*.sdf '" OV_GAME_DIR "'/*.txt . 2>/dev/null; true");
    ovtest::RunResult r = Drive(dir, "mini-attack.sdf 8 200");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out.find("successes 0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("<assetAttacked>"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("{Office Router}"), std::string::npos) << r.out;
}

}  // namespace
