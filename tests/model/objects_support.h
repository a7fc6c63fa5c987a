// Shared set-up of the tests of the model's objects: a small model built in
// code (computers, devices, networks, users, groups, assets, zones) and a
// capture of the event log.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/idset.h"
#include "base/textstr.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/game_clock.h"
#include "model/device.h"
#include "model/group.h"
#include "model/hardware.h"
#include "model/network.h"
#include "model/software.h"
#include "model/user.h"
#include "model/zones.h"
#include "model_support.h"
#include "office/workspace_table.h"
#include "platform/game_rand.h"
#include "scenario/organization_options.h"
#include "scenario/scenario_loader.h"
#include "base/event_log.h"
#include "sim/attack_state.h"
#include "test_support.h"

namespace objtest {

// Builds small models in code and holds the fixture that gives a test a known starting state.
// SetUp puts a new model, the catalogues and the global switches in place, and the static helpers
// then create named objects in that model. They hand back ids, which C, D, N, U and A turn into
// pointers at the moment of use. StartLog and StopLog bracket the actions whose log text a test
// wants to examine, and Count tells how often a piece of text occurs in it.
enum {
    HW_DESKTOP = 0,        // "Blato Desktop Select", OS 0
    HW_SERVER = 6,         // "Blato Server", OS 5
    HW_ROUTER = 12,        // "Bit Flipper", filter-capable
    HW_VPN = 13,
    HW_HUB = 21,           // "Wire Stuff", not filter-capable
    HW_ENCRYPTOR = 23,     // "Paint It Black"
    OS_DESKTOP = 0,
    OS_SERVER = 5,
};

// A fresh model with the hardware and software catalogues, before the
// scenario counts as read.
class ObjectsTest : public modeltest::ModelTest {
protected:
    // The base call comes first because it frees any old model and makes the new one that the
    // later steps rely on. The plain assignments below reset globals that live outside the model,
    // so a test that changed one does not influence the next.
    void SetUp() override
    {
        ModelTest::SetUp();
        // The text strings last for the whole process, unlike the model, so they are set up once
        // and the later tests skip this.
        if (!_hmTextStrInited)
            textStrInit();
        HardwareInit();
        WorkspaceTableReset();
        GameClockReset();
        // The table is emptied before the built-in entries go in, so entries of an earlier test do
        // not remain beside them.
        SoftwareReset();
        SoftwareAddBuiltins();
        scenarioLoaded = false;
        internetNetworkId = -1;
        InternetWorking = true;
        HideAssetsWithoutUtil = false;
        attackInProgress = false;
        AttackTickers = true;
        // A fixed seed makes the random draws of a test the same on each run, whatever ran before
        // it.
        ovSrand(12345);
    }
    // A failed ASSERT can leave a test before its StopLog, so a log that is still open is closed
    // here. The model goes last.
    void TearDown() override
    {
        if (GameLogIsOpen())
            CloseGameLog();
        scenarioLoaded = false;
        internetNetworkId = -1;
        InternetWorking = true;
        ModelTest::TearDown();
    }

    // The event log from here on.
    void StartLog()
    {
        std::string dir = ovtest::MakeTempDir("objects-log");
        logPath_ = dir + "/events.log";
        gameLogEnabled = true;
        OpenGameLog(logPath_.c_str());
    }
    std::string StopLog()
    {
        // The log is closed before the file is read, so the text returned is complete.
        CloseGameLog();
        return ovtest::ReadFile(logPath_);
    }

    // Passes 0 as the last number before the angles, where PlacedComputer passes 1.0f; this
    // component is for tests that need no entity.
    static int NewComputer(const char *name, int hardwareId = HW_DESKTOP, int osId = OS_DESKTOP)
    {
        static const float angles[3] = {0, 0, 0};
        Computer *c = ComputerCreate(osId, hardwareId, 0, 0, 0, 0, 0, angles);
        snprintf(c->name, sizeof c->name, "%s", name);
        return ComputerGetId(c);
    }
    // A component with an entity at the cell.
    static int PlacedComputer(const char *name, int cellX, int cellY, int hardwareId = HW_DESKTOP,
                              int osId = OS_DESKTOP)
    {
        static const float angles[3] = {0, 0, 0};
        Computer *c = ComputerCreate(osId, hardwareId, cellX, cellY, 0, 0, 1.0f, angles);
        snprintf(c->name, sizeof c->name, "%s", name);
        return ComputerGetId(c);
    }
    static int NewDevice(const char *name, int hardwareId, int cellX = 10, int cellY = 10)
    {
        static const float angles[3] = {0, 0, 0};
        Device *d = DeviceCreate(hardwareId, cellX, cellY, 0, 0, 1.0f, angles);
        snprintf(d->name, sizeof d->name, "%s", name);
        return DeviceGetId(d);
    }
    static int NewNetwork(const char *name)
    {
        Network *n = NetworkCreate();
        snprintf(n->name, sizeof n->name, "%s", name);
        return NetworkGetId(n);
    }
    static int NewUser(const char *name, int job = USERJOB_ENGINEER)
    {
        User *u = UserCreate(job, USER_MALE, 1, 1, 0, 0, 0, 0, 0, INVALID_ID);
        snprintf(u->Name, sizeof u->Name, "%s", name);
        return UserGetId(u);
    }
    static int NewGroup(const char *name)
    {
        Group *g = GroupCreate();
        snprintf(g->name, sizeof g->name, "%s", name);
        return GroupGetId(g);
    }
    static int NewAsset(const char *name)
    {
        Asset *a = AssetCreate();
        snprintf(a->name, sizeof a->name, "%s", name);
        return AssetGetId(a);
    }
    static int NewGoal(const char *name)
    {
        AssetGoal *g = AssetGoalCreate();
        snprintf(g->name, sizeof g->name, "%s", name);
        return AssetGoalGetId(g);
    }
    // A zone over the cell rectangle (ulc above lrc in y).
    static int NewZone(const char *name, int ulcX, int ulcY, int lrcX, int lrcY, int order = 0)
    {
        Zone *z = ZoneCreate(order);
        snprintf(z->Name, sizeof z->Name, "%s", name);
        z->ULC.x = ulcX;
        z->ULC.y = ulcY;
        z->LRC.x = lrcX;
        z->LRC.y = lrcY;
        // The id is taken before the rebuild, so the result does not depend on z still being valid
        // after it.
        int id = ZoneGetId(z);
        ZoneOrderRebuild();
        return id;
    }
    static Computer *C(int id) { return ComputerGetById(id); }
    static Device *D(int id) { return DeviceGetById(id); }
    static Network *N(int id) { return NetworkGetById(id); }
    static User *U(int id) { return UserGetById(id); }
    static Asset *A(int id) { return AssetGetById(id); }

private:
    std::string logPath_;
};

// The search resumes one character after the last hit, so overlapping hits count: "aa" occurs
// twice in "aaa". An empty part matches at each position and at the end, giving 3 for "ab".
inline int Count(const std::string &text, const std::string &part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

}  // namespace objtest
