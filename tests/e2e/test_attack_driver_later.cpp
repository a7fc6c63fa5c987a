// The attack driver on the later kinds: identity store, spoofing, malware,
// e-mail spoofing, denial of service and its flood, and the bribed
// insider run on the demo scenario's attack variant, end cleanly and give
// the same output for the same seed.
#include <gtest/gtest.h>

#include <cctype>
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

// A folder of its own holding the game folder's scenarios and lists.
std::string GameFolderCopy(const char *name)
{
    std::string dir = MakeTempDir(name);
    RunCommand(dir, "cp '" OV_GAME_DIR "'/*.sdf '" OV_GAME_DIR "'/*.txt . 2>/dev/null; true");
    return dir;
}

TEST(AttackDriverLaterKinds, EveryKindEndsCleanlyAndTheSameWayTwice)
{
    if (!ovtest::FileExists(kDriver))
        GTEST_SKIP() << "attackrun is not built";
    std::string dir = GameFolderCopy("attackrun-later");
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
    std::string dir = GameFolderCopy("attackrun-router");
    ovtest::RunResult r = Drive(dir, "mini-attack.sdf 8 200");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out.find("successes 0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("<assetAttacked>"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("{Office Router}"), std::string::npos) << r.out;
}

// The outsider stands in no zone, so no zone lets him in: on the demo's
// attack variant the break-in books nothing. A leased line (the office LAN
// reaching a home office too) is the way in that asks for no zone: with it
// the outsider reads the file server's records from the attacker's computer.
TEST(AttackDriverLaterKinds, TheOutsiderBreaksInOnlyOverALeasedLine)
{
    if (!ovtest::FileExists(kDriver))
        GTEST_SKIP() << "attackrun is not built";
    std::string dir = GameFolderCopy("attackrun-outsider");
    ovtest::RunResult closed = Drive(dir, "-n 5 mini-attack.sdf 18 400");
    ASSERT_EQ(closed.exitCode, 0) << closed.out;
    EXPECT_NE(closed.out.find("successes 0"), std::string::npos) << closed.out;

    std::string list = ovtest::ReadFile(dir + "/workspacelist.txt");
    int seat = 0;
    for (size_t at = list.find('\n'); at != std::string::npos; at = list.find('\n', at + 1))
        if (at + 1 < list.size() && isdigit((unsigned char)list[at + 1]))
            seat++;
    ovtest::WriteFile(dir + "/homelist.txt", list + "95 20 N D\n");
    std::string sdf = ovtest::ReadFile(dir + "/mini-attack.sdf");
    auto replace = [&sdf](const std::string &from, const std::string &to) {
        size_t at = sdf.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        sdf.replace(at, from.size(), to);
    };
    const std::string index = std::to_string(seat);
    replace("OffsiteOfficeVersion: none", "OffsiteOfficeVersion: home");
    replace("WorkSpaceFile: workspacelist.txt", "WorkSpaceFile: homelist.txt");
    replace("\nWORKSPACE:\n", "\nZONE:\n     Name: Home Office :end\n     Art: nothing.tga :end\n     Order: 2 :end\n"
                               "     ULC: 90 27 :end\n     LRC: 108 13 :end\n     PermittedUsers: *.* :end\n:end\n\n"
                               "WORKSPACE:\n     PosIndex: " + index + " :end\n     Random1: 0 :end\n"
                               "     Random2: 0 :end\n:end\n\nWORKSPACE:\n");
    replace("\nCOMPONENT:\n", "\nCOMPONENT:\n     Name: Home PC :end\n     HW: Blato Desktop Select :end\n"
                               "     OS: Populos V9 Desktop :end\n     posindex: " + index + " :end\n"
                               "     Network:\n          Name: Office LAN :end\n     :end\n:end\n\nCOMPONENT:\n");
    ovtest::WriteFile(dir + "/leased.sdf", sdf);
    ovtest::RunResult leased = Drive(dir, "-n 5 leased.sdf 18 400");
    ASSERT_EQ(leased.exitCode, 0) << leased.out;
    EXPECT_EQ(leased.out.find("successes 0"), std::string::npos) << leased.out;
    EXPECT_NE(leased.out.find("<attackType>ATTACK_OUTSIDER_BREAKIN</attackType>"), std::string::npos) << leased.out;
    EXPECT_NE(leased.out.find("read Client Records using Attacker's computer."), std::string::npos) << leased.out;
}

}  // namespace
