// A small office for the goal-check tests: one zone, users with desks,
// assets placed on components and goals over them.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "base/idset.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/game_clock.h"
#include "model/network.h"
#include "model/objects_support.h"
#include "model/user.h"
#include "screens/screens.h"
#include "base/game_flags.h"
#include "sim/economy.h"
#include "sim/user_goals.h"

namespace goaltest {

class GoalsTest : public objtest::ObjectsTest {
protected:
    int zone = -1;
    int lan = -1;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        currentScreen = 2;
        objectScreenOpen = false;
        gameOver = false;
        gamePaused = true;
        beenUnpaused = true;
        startupRefresh = 0;
        zone = NewZone("Main", 0, 0, 20, 20);
        lan = -1;
        Enterprise.changeCounter = 5;
    }
    void TearDown() override
    {
        beenUnpaused = false;
        currentScreen = 1;
        ObjectsTest::TearDown();
    }
    // A worker with base happiness and productivity 100.
    int Worker(const char *name)
    {
        int id = NewUser(name);
        User *user = U(id);
        user->baseHappiness = user->baseProductivity = 100;
        user->Happiness = user->Productivity = 100;
        user->postZone = zone;
        return id;
    }
    // A component in the zone with a disk; the user may log in to it.
    int Desk(const char *name, int userId, bool assigned)
    {
        int id = NewComputer(name);
        Computer *c = C(id);
        c->zone = zone;
        c->hasDisk = 1;
        c->availability = c->maxAvailability = 100;
        ComputerAddSoftware(c, 0);
        if (lan < 0)
            lan = NewNetwork("LAN");
        NetworkAddComputer(N(lan), id);
        if (userId >= 0) {
            IDSetAdd(U(userId)->loginComputers, id);
            IDSetAdd(U(userId)->reachableComputers, id);
            if (assigned) {
                c->assignedUser = userId;
                U(userId)->computer = id;
            }
        }
        return id;
    }
    // Takes a component off the office LAN: no network route leads to or
    // from it, so only a user at its own keyboard reaches what it holds.
    void Unwire(int computerId)
    {
        NetworkRemoveComputer(N(lan), computerId);
        ASSERT_TRUE(IDSetIsEmpty(C(computerId)->networks));
    }
    int PlacedAsset(const char *name, int computerId)
    {
        int id = NewAsset(name);
        if (computerId >= 0)
            ComputerPutAsset(C(computerId), id, "SCENARIO_FILE");
        return id;
    }
    // A goal over the assets (read access), worked on by the users.
    int Goal(const char *name, std::initializer_list<int> assets, std::initializer_list<int> users,
             float happiness = 0.5f, float productivity = 0.25f, int penalty = 100)
    {
        int id = NewGoal(name);
        AssetGoal *goal = AssetGoalGetById(id);
        goal->AvailabilityCostPenalty = penalty;
        for (int a : assets) {
            AssetGoalAddAsset(goal, a);
            AssetGoalSetAccessMode(goal, a, 1, false);
        }
        for (int u : users)
            UserAddAssetUsage(U(u), id, 50, happiness, productivity);
        return id;
    }
    static AssetGoal *G(int id) { return AssetGoalGetById(id); }
    static bool Failed(int user, int goal) { return IDSetIsMember(U(user)->failedGoals, goal); }
    static bool HasBubbleOfCategory(int user, int category)
    {
        for (int i = 0; i < USER_BUBBLE_COUNT; i++)
            if (U(user)->bubbleText[i] && U(user)->bubbleCategory[i] == category)
                return true;
        return false;
    }
    // Both passes, as the re-evaluation runs them.
    static bool Check(float hours = 1.0f, int report = 0)
    {
        bool changed = CheckUserGoals(hours, 1, report, 0);
        CheckUserGoals(hours, 1, report, 1);
        return changed;
    }
};

}  // namespace goaltest
