// Protection totals after re-evaluations: every pass starts from the base
// sums, so the totals depend on the model and not on how many passes ran.
#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

#include "base/idset.h"
#include "model/computer.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/network.h"
#include "model/policy.h"
#include "scenario/scenario_loader.h"
#include "scenario_support.h"

using scentest::ScenarioTest;

namespace {

// Every live component's and network's eight totals, one line each.
std::string Totals()
{
    std::string text;
    for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
        const Computer *computer = ComputerGetById(IDSetGet(Enterprise.computerIds, i));
        if (!computer)
            continue;
        text += std::string("component ") + computer->name + ":";
        for (int p = 0; p < PROTECTION_COUNT; p++)
            text.append(" ").append(std::to_string(computer->protection[p]));
        text += "\n";
    }
    for (int i = 0; i < IDSetSize(Enterprise.networkIds); i++) {
        const Network *network = NetworkGetById(IDSetGet(Enterprise.networkIds, i));
        if (!network)
            continue;
        text += "network " + std::to_string(IDSetGet(Enterprise.networkIds, i)) + ":";
        for (int p = 0; p < PROTECTION_COUNT; p++)
            text.append(" ").append(std::to_string(network->protection[p]));
        text += "\n";
    }
    return text;
}

// The demo scenario (loaded in a child working in the game folder, where
// its layout is): the totals after 100 forced passes are those after one.
TEST_F(ScenarioTest, ForcedPassesOfTheDemoLeaveTheTotalsOfTheFirst)
{
    std::string first = dir + "/first.txt", last = dir + "/last.txt";
    EXPECT_EXIT(
        {
            if (chdir(OV_GAME_DIR) != 0)
                _exit(3);
            SetWorkspaceDir("");
            LoadPath("mini.sdf");
            EnterpriseUpdate(1, 0, 0, 0, 0);
            ovtest::WriteFile(first, Totals());
            for (int pass = 0; pass < 99; pass++)
                EnterpriseUpdate(1, 0, 0, 0, 0);
            ovtest::WriteFile(last, Totals());
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::string expected = ovtest::ReadFile(first);
    ASSERT_NE(expected.find("component Alice Workstation:"), std::string::npos) << expected;
    EXPECT_EQ(ovtest::ReadFile(last), expected);
}

// A weakening setting lowers the base once, however many passes run.
TEST_F(ScenarioTest, AWeakeningSettingLowersTheBaseTotalOnce)
{
    LoadWithOffice("NETWORK: name: LAN :end :end\n"
                   "COMPONENT: name: Desk PC :end HW: Blato Desktop Select :end OS: Populos V9 Desktop :end"
                   " posindex: 0 :end ComponentProceduralSettings: WriteDownPasswords: true :end :end :end\n");
    Computer *computer = ComputerGetById(ComputerFind("Desk PC"));
    ASSERT_NE(computer, nullptr);
    ASSERT_TRUE(IDSetIsMember(computer->settings, PolicyFind("WriteDownPasswords:")));
    ComputerSumProtection(computer);
    int base = computer->protection[1];
    for (int pass = 1; pass <= 5; pass++) {
        EnterpriseUpdate(1, 0, 0, 0, 0);
        computer = ComputerGetById(ComputerFind("Desk PC"));
        EXPECT_EQ(computer->protection[1], base - 70) << "pass " << pass;
    }
}

}  // namespace
