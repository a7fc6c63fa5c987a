// A small office for the attack tests: one main zone that holds the users
// and the components, workers with a motive of their own for the assets,
// and the state of the attack engine reset around each test.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "base/call_record.h"
#include "base/idset.h"
#include "model/asset.h"
#include "model/asset_rights.h"
#include "model/computer.h"
#include "model/group.h"
#include "model/policy.h"
#include "model/rights.h"
#include "model/user.h"
#include "model/zones.h"
#include "scenario/scenario_options.h"
#include "base/game_flags.h"
#include "shell/ini_file.h"
#include "sim/attack.h"
#include "sim/attack_engine.h"
#include "sim/attack_state.h"
#include "sim/economy.h"
#include "sim/goals_support.h"
#include "sim/it_workload.h"
#include "sim/malware_caches.h"

namespace attacktest {

class AttackTest : public goaltest::GoalsTest {
protected:
    void SetUp() override
    {
        GoalsTest::SetUp();
        // The floor from cell (0, 0) to (40, 40) is the main zone.
        Zone *z = ZoneGetById(zone);
        z->ULC = {0, 40};
        z->LRC = {40, 0};
        ZoneSetMainId(zone);
        attacker = CreateAttackerUser();
        AttackEngineReset();
        AttackCount = 0;
        LastAttackKind = -1;
        endOnCompromise = false;
        infoPopUpsEnabled = false;
        interactiveMode = false;
        uiEnabled = false;
        ITStaffStrength = 1;
        ITWorkload = 1;
        EconomyState.cash = 10000;
        EconomyState.TotalLosses = 0;
        LanPWHash = false;
        MotivePickSetDraw(-1);
    }
    void TearDown() override
    {
        gameOver = false;
        triggerPassesStopped = false;
        endOnCompromise = false;
        LanPWHash = false;
        MotivePickSetDraw(-1);
        AttackEngineReset();
        GoalsTest::TearDown();
    }
    // A worker who stands in the main zone and may enter it.
    int Insider(const char *name)
    {
        int id = Worker(name);
        IDSetAdd(U(id)->zoneSet, zone);
        U(id)->InitialTraining = 100;
        return id;
    }
    // A component of the main zone.
    int Machine(const char *name, int userId = -1)
    {
        int id = Desk(name, userId, userId >= 0);
        ZoneAddComputer(ZoneGetById(zone), id);
        return id;
    }
    // An asset on the component that the user values at motive for the
    // mode (a user's own cost entry) and that "Public" may read and modify
    // there.
    int Target(const char *name, int computerId, int userId, int mode, int cost, int motive)
    {
        int id = PlacedAsset(name, computerId);
        Asset *a = A(id);
        AssetAddCostEntry(a, U(userId)->Name, COST_ENTRY_USER, mode, cost, motive);
        AssetResolveCostEntries(a);
        AssetSetActualGroupRights(a, GroupFind("Public"), RIGHTS_READ | RIGHTS_WRITE);
        return id;
    }
    static void Set(int computerId, const char *keyword, bool on = true)
    {
        int id = PolicyFind(keyword);
        ASSERT_GE(id, 0) << keyword;
        if (on)
            ComputerAddPolicy(C(computerId), id);
        else
            ComputerRemovePolicy(C(computerId), id);
    }
    static int Bookings(int assetId, int kind) { return A(assetId)->attackTable[ATTACK_ROW_COUNT][kind]; }

    int attacker = -1;
};

}  // namespace attacktest
