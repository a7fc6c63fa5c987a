// The workstation of a goal: the choice among the reachable candidates,
// the software the servers do not provide, and the hardware filter.
#include <gtest/gtest.h>

#include <vector>

#include "base/idset.h"
#include "goals_support.h"
#include "model/software.h"
#include "sim/goal_workstations.h"

using goaltest::GoalsTest;

// Of {3 = the user's own and a server, 5, 7} the swap puts 3 last, and the
// last that is no server is 5; the user's own desk wins when it is none.
TEST_F(GoalsTest, ChooseWorkstation)
{
    int ann = Worker("Ann");
    int ids[8];
    for (int i = 0; i < 8; i++)
        ids[i] = NewComputer("PC");
    ASSERT_EQ(ids[3], 3);
    C(3)->hardwareId = objtest::HW_SERVER;
    U(ann)->computer = 3;
    IDSet *reachable = IDSetCreate(3);
    for (int id : {3, 5, 7})
        IDSetAdd(reachable, id);
    EXPECT_EQ(GoalChooseWorkstation(nullptr, U(ann), reachable), 5);
    C(3)->hardwareId = objtest::HW_DESKTOP;
    EXPECT_EQ(GoalChooseWorkstation(nullptr, U(ann), reachable), 3);
    U(ann)->computer = INVALID_ID;
    EXPECT_EQ(GoalChooseWorkstation(nullptr, U(ann), reachable), 7);
    IDSetClear(reachable);
    EXPECT_EQ(GoalChooseWorkstation(nullptr, U(ann), reachable), INVALID_ID);
    IDSetDestroy(reachable);
}

// The programs the asset's server provides need not run on the
// workstation; the last listed program decides; thin clients always stay.
TEST_F(GoalsTest, SoftwareFilter)
{
    int ann = Worker("Ann");
    int server = Desk("Server", ann, false);
    int desk = Desk("Desk", ann, true);
    int thin = Desk("Thin", ann, false);
    C(thin)->hardwareId = 4;
    int doc = PlacedAsset("Doc", server);
    int goal = Goal("Edit", {doc}, {ann});
    // Two plain programs: the lower not on the server, the higher on it (the
    // goal's list is ordered by id).
    std::vector<int> plain;
    for (int id = 1; id < softwareCount && plain.size() < 2; id++)
        if (!SoftwareTypeFlag2(SoftwareGetById(id)->SoftwareType))
            plain.push_back(id);
    ASSERT_EQ(plain.size(), 2u);
    int elsewhere = plain[0], onServer = plain[1];
    IDSetAdd(C(server)->software, onServer);
    struct Case {
        const char *what;
        std::vector<int> software;
        bool deskStays;
    } cases[] = {
        {"the server runs it", {onServer}, true},
        {"the last listed is on the server", {elsewhere, onServer}, true},
        {"not on the server: the workstation must run it", {elsewhere}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        IDSetClear(G(goal)->Software);
        for (int s : c.software)
            IDSetAdd(G(goal)->Software, s);
        IDSet *candidates = IDSetClone(U(ann)->loginComputers);
        candidates = GoalSoftwareFilter(U(ann), G(goal), candidates);
        EXPECT_EQ(IDSetIsMember(candidates, desk), c.deskStays);
        EXPECT_TRUE(IDSetIsMember(candidates, thin));
        IDSetDestroy(candidates);
    }
}

TEST_F(GoalsTest, HardwareFilter)
{
    int ann = Worker("Ann");
    int desk = Desk("Desk", ann, true);
    int server = Desk("Server", ann, false);
    C(server)->hardwareId = objtest::HW_SERVER;
    int doc = PlacedAsset("Doc", desk);
    int goal = Goal("Edit", {doc}, {ann});
    IDSet *candidates = IDSetClone(U(ann)->loginComputers);
    GoalHardwareFilter(G(goal), candidates, U(ann), zone);
    EXPECT_EQ(IDSetSize(candidates), 2);   // no HwBase: nothing filtered
    IDSetAdd(G(goal)->HwBase, objtest::HW_SERVER);
    GoalHardwareFilter(G(goal), candidates, U(ann), zone);
    EXPECT_FALSE(IDSetIsMember(candidates, desk));
    EXPECT_TRUE(IDSetIsMember(candidates, server));
    IDSetDestroy(candidates);
}
