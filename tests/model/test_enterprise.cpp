// The model record: the table pattern, the checked lookups and the
// creation and freeing of all tables.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "base/idset.h"
#include "base/mem.h"
#include "model/asset.h"
#include "model/computer.h"
#include "model/config.h"
#include "model/device.h"
#include "model/group.h"
#include "model/hardware.h"
#include "model/network.h"
#include "model/user.h"
#include "model/zones.h"
#include "model_support.h"
#include "sim/economy.h"

using modeltest::ModelTest;

namespace {

// Adapts one model table to a common set of calls so the same test can drive assets, devices,
// networks and users. total is the number of slots and count the number in use.
struct TableCase {
    const char *table;
    std::function<int(const char *)> create;   // returns the new id
    std::function<void(int)> remove;
    std::function<int()> total;
    std::function<int()> count;
    // The address of the Enterprise field rather than the set itself, so each check reads
    // whichever set the model holds at that moment.
    IDSet **liveIds;
};

// The lambdas for total and count read Enterprise when called, not when the list is built; the
// fill loop depends on seeing the values change.
std::vector<TableCase> Tables()
{
    return {
        {"assets",
         [](const char *name) {
             Asset *a = AssetCreate();
             snprintf(a->name, sizeof a->name, "%s", name);
             return AssetGetId(a);
         },
         AssetDelete, [] { return Enterprise.totalAssets; }, [] { return Enterprise.numAssets; },
         &Enterprise.assetIds},
        {"devices",
         [](const char *name) {
             Device *d = DeviceNewRecord();
             snprintf(d->name, sizeof d->name, "%s", name);
             return DeviceGetId(d);
         },
         DeviceDelete, [] { return Enterprise.totalDevices; }, [] { return Enterprise.numDevices; },
         &Enterprise.deviceIds},
        {"networks",
         [](const char *name) {
             Network *n = NetworkCreate();
             snprintf(n->name, sizeof n->name, "%s", name);
             return NetworkGetId(n);
         },
         NetworkDelete, [] { return Enterprise.totalNetworks; }, [] { return Enterprise.numNetworks; },
         &Enterprise.networkIds},
        {"users",
         [](const char *name) {
             User *u = UserCreate(USERJOB_ENGINEER, USER_FEMALE, 1, 1, 0, 0, 0, 0, 0, INVALID_ID);
             snprintf(u->Name, sizeof u->Name, "%s", name);
             return UserGetId(u);
         },
         UserDelete, [] { return Enterprise.totalUsers; }, [] { return Enterprise.numUsers; },
         &Enterprise.userIds},
    };
}

}  // namespace

TEST_F(ModelTest, TablesReuseDeletedIdsAndGrowByOne)
{
    for (const TableCase &t : Tables()) {
        SCOPED_TRACE(t.table);
        // Fill the table to its capacity.
        char name[32];
        int n = 0;
        while (t.count() < t.total()) {
            snprintf(name, sizeof name, "item%d", n++);
            t.create(name);
        }
        int capacity = t.total();
        ASSERT_GE(capacity, 1);
        // A deleted id is the next one created.
        int victim = capacity / 2;
        // Half the capacity falls on slot 0 in a table of one and on slot 10 in a table of twenty.
        // The freed slot must be reused before the table grows.
        t.remove(victim);
        EXPECT_EQ(t.count(), capacity - 1);
        EXPECT_FALSE(IDSetIsMember(*t.liveIds, victim));
        EXPECT_EQ(t.create("again"), victim);
        EXPECT_TRUE(IDSetIsMember(*t.liveIds, victim));
        // A full table grows by exactly one record.
        EXPECT_EQ(t.create("grown"), capacity);
        EXPECT_EQ(t.total(), capacity + 1);
        EXPECT_EQ(t.count(), capacity + 1);
        EXPECT_EQ(IDSetSize(*t.liveIds), capacity + 1);
    }
    // The asset table starts with one slot, so grown was added as id 1. The lookup ignores case,
    // and a missing name gives -1.
    EXPECT_EQ(AssetFind("GROWN"), 1);
    EXPECT_EQ(AssetFind("nothing"), -1);
    EXPECT_EQ(AssetGetById(0)->computerId, INVALID_ID);
    EXPECT_EQ(AssetGetById(0)->attackTable[0][21], -1);
}

TEST_F(ModelTest, DeletedSlotsLookUpAsNone)
{
    Asset *asset = AssetCreate();
    int id = AssetGetId(asset);
    AssetDelete(id);
    EXPECT_EQ(AssetGetById(id), nullptr);
    // The user table answers the slot itself, free or not.
    User *user = UserCreate(USERJOB_ADMIN, USER_MALE, 1, 1, 0, 0, 0, 0, 0, INVALID_ID);
    snprintf(user->Name, sizeof user->Name, "Temp");
    int userId = UserGetId(user);
    UserDelete(userId);
    // Unlike AssetGetById, which gives null for a deleted id, this returns the cleared record, so
    // a caller can't use null to detect a deleted user.
    EXPECT_EQ(UserGetById(userId)->Name[0], '\0');
    EXPECT_EQ(UserFind("Temp"), -1);
    // A hidden user keeps its slot and is still found.
    user = UserCreate(USERJOB_VISITOR, USER_FEMALE, 1, 1, 0, 0, 0, 0, 0, INVALID_ID);
    snprintf(user->Name, sizeof user->Name, "Guest");
    user->exists = 0;
    int guest = UserGetId(user);
    EXPECT_EQ(UserFind("guest"), guest);
    User *next = UserCreate(USERJOB_ADMIN, USER_MALE, 1, 1, 0, 0, 0, 0, 0, INVALID_ID);
    // Clearing exists must not make the slot look free; otherwise the next user would overwrite
    // the hidden one.
    EXPECT_NE(UserGetId(next), guest);
}

TEST_F(ModelTest, ComputersStayAtFifty)
{
    HardwareInit();
    // Static, so the lambdas below can use it without a capture.
    static const float angles[3] = {0, 0, 0};
    for (int i = 0; i < 50; i++) {
        Computer *c = ComputerCreate(5, 6, 0, 0, 0, 0, 0, angles);
        EXPECT_EQ(ComputerGetId(c), i);
    }
    EXPECT_TRUE(ComputerTableFull());
    EXPECT_EQ(Enterprise.totalComputers, 50);
    std::string crash = modeltest::CrashText([] { ComputerCreate(5, 6, 0, 0, 0, 0, 0, angles); });
    EXPECT_NE(crash.find("Error: false"), std::string::npos);
    EXPECT_EQ(Enterprise.totalComputers, 50);
    // The table is still full, yet the error names the operating system check, so that check comes
    // before the one for space.
    crash = modeltest::CrashText([] { ComputerCreate(7, 2, 0, 0, 0, 0, 0, angles); });
    EXPECT_NE(crash.find("IDSetIsMember(hardware->availOSSet, osType)"), std::string::npos);
}

TEST_F(ModelTest, LookupsBeyondTheTablesAreFatal)
{
    std::string crash = modeltest::CrashText([] { ComputerGetById(50); });
    EXPECT_NE(crash.find("id < Enterprise.totalComputers"), std::string::npos);
    EXPECT_NE(crash.find("game\\computer"), std::string::npos);

    // Zones are bounded by the live count, not the capacity.
    ZoneCreate();
    ZoneCreate();
    ZoneDelete(1);
    ASSERT_EQ(Enterprise.numZones, 1);
    ASSERT_EQ(Enterprise.totalZones, 2);
    // Id 1 still lies inside the two slots but equals the live count after the delete, so the
    // lookup refuses it.
    crash = modeltest::CrashText([] { ZoneGetById(Enterprise.numZones); });
    EXPECT_NE(crash.find("id < Enterprise.numZones"), std::string::npos);
    EXPECT_NE(crash.find("game\\zone"), std::string::npos);

    crash = modeltest::CrashText([] { UserGetById(-1); });
    // The negative id and the one past the end stop at two separate checks, told apart here by the
    // line number in the message. Moving those checks in the source changes these numbers.
    EXPECT_NE(crash.find("Line: 1308"), std::string::npos);
    crash = modeltest::CrashText([] { UserGetById(Enterprise.totalUsers); });
    EXPECT_NE(crash.find("Line: 1309"), std::string::npos);
    crash = modeltest::CrashText([] { AssetDelete(0); });   // nothing to delete
    EXPECT_NE(crash.find("Enterprise.numAssets"), std::string::npos);
}

TEST_F(ModelTest, FreeThenInitLeavesTheStartState)
{
    int blocksBefore;
    {
        // Everything of this test's first model goes at the free below.
        EnterpriseFree();
        // Counted with the model freed, because the later comparison is made in the same state.
        // Counting after EnterpriseInit would include its own blocks.
        blocksBefore = memGetPool(_hmMemDefaultPool)->blocks;
        EnterpriseInit();
    }
    // Scenario A.
    Asset *asset = AssetCreate();
    snprintf(asset->name, sizeof asset->name, "Plans");
    Group *group = GroupCreate();
    snprintf(group->name, sizeof group->name, "Engineers");
    // Seventy users on top of the two servers outgrow the 64 starting slots, so the later check of
    // totalUsers shows that the table returns to its starting size.
    for (int i = 0; i < 70; i++) {
        User *u = UserCreate(USERJOB_ENGINEER, USER_MALE, 1, 1, 0, 0, 0, 0, 0, INVALID_ID);
        snprintf(u->Name, sizeof u->Name, "user%d", i);
    }
    NetworkCreate();
    ZoneCreate();
    EconomyState.cash = 12345;
    // This block is left to EnterpriseFree: freeing the model also drops the game pool it came
    // from. The pool id is kept because it is needed after that.
    GameAlloc(100);
    int gamePool = gamePoolId;

    EnterpriseFree();
    EXPECT_EQ(memGetPool(_hmMemDefaultPool)->blocks, blocksBefore);
    EXPECT_FALSE(_hmMemPools[gamePool].created);
    EXPECT_EQ(_IDSetPoolId, HM_MEM_INVALID_POOL_ID);
    EXPECT_EQ(Enterprise.assets, nullptr);

    EnterpriseInit();
    EXPECT_EQ(Enterprise.numGroups, 1);
    EXPECT_EQ(GroupFind("public"), 0);
    EXPECT_EQ(GroupFind("Engineers"), -1);
    // A fresh model is not empty: the two servers take user ids 0 and 1 and belong to group 0,
    // public.
    EXPECT_EQ(Enterprise.numUsers, 2);
    EXPECT_EQ(Enterprise.totalUsers, 64);
    EXPECT_STREQ(UserGetById(0)->Name, "Email Server");
    EXPECT_STREQ(UserGetById(1)->Name, "Web Server");
    for (int id = 0; id < 2; id++) {
        const User *u = UserGetById(id);
        EXPECT_EQ(u->jobDesc, USERJOB_SERVER);
        EXPECT_EQ(u->computer, INVALID_ID);
        EXPECT_EQ(u->postZone, INVALID_ID);
        EXPECT_TRUE(IDSetIsMember(GroupGetById(0)->members, id));
    }
    EXPECT_EQ(UserFind("user0"), -1);
    EXPECT_EQ(AssetFind("Plans"), -1);
    EXPECT_EQ(Enterprise.numAssets, 0);
    EXPECT_EQ(Enterprise.totalAssets, 1);
    EXPECT_EQ(Enterprise.numNetworks, 0);
    EXPECT_EQ(Enterprise.totalNetworks, 1);
    EXPECT_EQ(Enterprise.numZones, 0);
    EXPECT_EQ(Enterprise.totalDevices, 20);
    EXPECT_EQ(Enterprise.totalComputers, 50);
    EXPECT_EQ(Enterprise.totalAssetGoals, 20);
    EXPECT_EQ(Enterprise.totalClearances, 1);
    EXPECT_EQ(IDSetSize(Enterprise.policyIds), 83);
    EXPECT_EQ(ConfigGetCount(), 10);
    EXPECT_DOUBLE_EQ(EconomyState.cash, 0);
    EXPECT_TRUE(EconomyState.loansAllowed);
    EXPECT_EQ(EconomyState.baseSpeed, 1);
}

TEST_F(ModelTest, GameMemoryIsFilled)
{
    // New game memory holds 0xAC in each byte, not zero, so code that takes a block must set its
    // fields before reading them.
    unsigned char *p = (unsigned char *)GameAlloc(16);
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(p[i], 0xAC);
    // The result replaces p because resizing may move the block. Byte 15 is the last of the old
    // sixteen.
    p = (unsigned char *)GameRealloc(p, 64);
    EXPECT_EQ(p[15], 0xAC);
}
