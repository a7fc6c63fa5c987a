// The settings table: lookups, predicates, protection sums and purchases.
#include <gtest/gtest.h>

#include <string>

#include "base/idset.h"
#include "model/computer.h"
#include "model/device.h"
#include "model/hardware.h"
#include "model/network.h"
#include "model/policy.h"
#include "model/software.h"
#include "model/user.h"
#include "model/zones.h"
#include "model_support.h"
#include "base/event_log.h"
#include "sim/economy.h"
#include "sim/it_workload.h"

using modeltest::ModelTest;

namespace {

class PolicyTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        HardwareInit();
        // Strength 50 against a workload of 100 makes an IT ratio of 50, on which the factors in
        // the scaling tests rest.
        ITStaffStrength = 50;
        ITWorkload = 100;
    }
    void TearDown() override
    {
        // Both are globals that outlive the fixture, so a later test would otherwise compute with
        // the ratio left here.
        ITStaffStrength = 0;
        ITWorkload = 1;
        ModelTest::TearDown();
    }
    static Computer *NewComputer()
    {
        static const float angles[3] = {0, 0, 0};
        return ComputerCreate(0, 0, 0, 0, 0, 0, 0, angles);
    }
    // Uses EXPECT because googletest allows its fatal assertions only in functions that return
    // nothing. An unknown keyword is thus reported by name, and the test runs on with the -1.
    static int Id(const char *keyword)
    {
        int id = PolicyFind(keyword);
        EXPECT_GE(id, 0) << keyword;
        return id;
    }
    // The totals that the component's settings alone add.
    static void SettingsOnly(Computer *computer)
    {
        // ComputerAddPolicyProtection adds to whatever the array holds. Without the zeros,
        // repeated calls such as those of the training loop would pile up.
        for (int &v : computer->protection)
            v = 0;
        ComputerAddPolicyProtection(computer);
    }
};

}  // namespace

TEST_F(PolicyTest, Lookups)
{
    // Case does not matter, but the whole keyword does: "PasswordLength:" without its value finds
    // nothing, while "PasswordLength:None" is row 77. Null and empty text give -1 like any unknown
    // keyword.
    EXPECT_EQ(PolicyFind("cm:strong"), 75);
    EXPECT_EQ(PolicyFind("PasswordLength:"), -1);
    // The row "END" is found like the others and does not close the table: PolicyGetById still
    // accepts ids up to 82. The first id refused is 83, and it is refused by an assertion and not
    // by a null result.
    EXPECT_EQ(PolicyFind("END"), 78);
    EXPECT_EQ(PolicyFind(nullptr), -1);
    EXPECT_EQ(PolicyFind(""), -1);
    EXPECT_EQ(PolicyFind("Receptionist:"), 0);
    EXPECT_EQ(PolicyFind("PasswordLength:None"), 77);
    EXPECT_STREQ(PolicyGetById(82)->displayName, nullptr);
    std::string crash = modeltest::CrashText([] { PolicyGetById(83); });
    EXPECT_NE(crash.find("id < sizeof(_policyEffect)/sizeof(_policyEffect[0])"), std::string::npos);
    EXPECT_NE(crash.find("game\\policy"), std::string::npos);
}

// A keyword read again from the same buffer after the buffer changed: each
// look-up answers for what the buffer holds now, whatever was found there
// before.
TEST_F(PolicyTest, LookupsFromOneBufferFollowItsText)
{
    // All texts go through this one address, so an answer remembered by address alone would be
    // stale. After two look-ups of "LocalAuthentication:", for example, the third has to give the
    // row of "RemoteAuthentication:".
    char buffer[64];
    const char *texts[] = {"LocalAuthentication:", "LocalAuthentication:", "RemoteAuthentication:",
                           "localauthentication:", "PasswordLength:", "cm:strong", "LocalAuthentication:",
                           "", "END", "PasswordLength:None"};
    for (const char *text : texts) {
        snprintf(buffer, sizeof buffer, "%s", text);
        EXPECT_EQ(PolicyFind(buffer), PolicyFind(text)) << text;   // the literal: another address
    }
    snprintf(buffer, sizeof buffer, "%s", "cm:strong");
    // The loop only compares two answers of the same function. The fixed ids here, and the last
    // check that two keywords differ, catch a function that is wrong in the same way for both
    // addresses.
    EXPECT_EQ(PolicyFind(buffer), 75);
    snprintf(buffer, sizeof buffer, "%s", "PasswordLength:None");
    EXPECT_EQ(PolicyFind(buffer), 77);
    EXPECT_NE(PolicyFind("LocalAuthentication:"), PolicyFind("RemoteAuthentication:"));
}

TEST_F(PolicyTest, Predicates)
{
    for (int id = 0; id < POLICY_COUNT; id++) {
        // The two predicates overlap without matching. Ids 25 to 34 are both, 22 to 24 and 35 to
        // 42 are user level only, and 14, 15, 16, 47, 50 and 77 are authentication only.
        bool authentication = (id >= 25 && id <= 34) || id == 14 || id == 15 || id == 16 || id == 47 ||
                              id == 50 || id == 77;
        EXPECT_EQ(PolicyIsAuthentication(id), authentication) << id;
        EXPECT_EQ(PolicyIsUserLevel(id), id >= 22 && id <= 42) << id;
    }
    // PolicyFind returns -1 for an unknown keyword, so its result can be handed on to this
    // predicate unchecked.
    EXPECT_FALSE(PolicyIsAuthentication(-1));
}

TEST_F(PolicyTest, ComputerHasSettingFollowsTheAuthenticationServer)
{
    Computer *server = NewComputer();
    int serverId = ComputerGetId(server);
    IDSetAdd(server->settings, Id("PasswordLength:Long"));
    IDSetAdd(server->settings, Id("CM:Strong"));
    Computer *client = NewComputer();
    client->authServer = serverId;
    // The client has no settings of its own at this point. The password length is an
    // authentication setting and is looked up at the server; "CM:Strong" is not one, so the
    // server's copy does not count for the client.
    EXPECT_TRUE(ComputerHasSetting(client, "passwordlength:long"));
    EXPECT_FALSE(ComputerHasSetting(client, "CM:Strong"));
    EXPECT_FALSE(ComputerHasSetting(client, "No Such Setting:"));

    // These two answers come from something missing: they hold as long as the client has no
    // setting for patches or antivirus, and turn false once "ApplyPatches:" and
    // "ManagedAntivirus:" are added.
    EXPECT_TRUE(ComputerHasSetting(client, "updatepatches:none"));
    EXPECT_TRUE(ComputerHasSetting(client, "UpdateAntivirus:None"));
    IDSetAdd(client->settings, Id("ApplyPatches:"));
    IDSetAdd(client->settings, Id("ManagedAntivirus:"));
    EXPECT_FALSE(ComputerHasSetting(client, "UpdatePatches:None"));
    EXPECT_FALSE(ComputerHasSetting(client, "UpdateAntivirus:None"));

    EXPECT_FALSE(ComputerProtectsWithACL(client));
    IDSetAdd(client->settings, Id("ProtectWithACL:"));
    EXPECT_TRUE(ComputerProtectsWithACL(client));   // OS 0 enforces access lists

    // A null keyword is a caller's error and ends in an assertion, whereas an unknown keyword
    // above merely answers false.
    std::string crash = modeltest::CrashText([] { ComputerHasSetting(NewComputer(), nullptr); });
    EXPECT_NE(crash.find("policy != NULL"), std::string::npos);
    EXPECT_NE(crash.find("game\\computer"), std::string::npos);
}

TEST_F(PolicyTest, ScalingByITRatioAndTraining)
{
    // No user, no zone, IT ratio 50: procedural x1.28, technical x0.65.
    Computer *computer = NewComputer();
    IDSetAdd(computer->settings, Id("LockorLogoff:"));         // 0 50 50 50 30 0 0 10, procedural
    SettingsOnly(computer);
    // Results are cut to whole numbers, not rounded: 30 x 1.28 = 38.4 gives 38 and 10 x 1.28 =
    // 12.8 gives 12.
    const int procedural[8] = {0, 64, 64, 64, 38, 0, 0, 12};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(computer->protection[i], procedural[i]) << i;

    IDSetClear(computer->settings);
    IDSetAdd(computer->settings, Id("AutomaticLockLogout:"));   // 0 50 20 20 20 0 0 0, technical
    SettingsOnly(computer);
    // The same cut applies here: 50 x 0.65 = 32.5 gives 32, and 20 x 0.65 gives 13.
    EXPECT_EQ(computer->protection[1], 32);
    EXPECT_EQ(computer->protection[2], 13);

    IDSetClear(computer->settings);
    IDSetAdd(computer->settings, Id("WriteDownPasswords:"));    // negatives are never scaled
    SettingsOnly(computer);
    EXPECT_EQ(computer->protection[1], -70);
    EXPECT_EQ(computer->protection[2], -50);
    EXPECT_EQ(computer->protection[3], -50);

    // The assigned user's training drives the procedural factor.
    struct Case {
        int training, value;
    };
    // All values start from the 50 at index 1. Training 35 gives 50 x 0.35 = 17.5, cut to 17. One
    // point more jumps to 28, so a step lies between 35 and 36. Training 150 gives the same 128 as
    // 100, which shows the cap.
    const Case cases[] = {{35, 17}, {36, 28}, {50, 64}, {100, 128}, {150, 128}, {0, 0}};
    IDSetClear(computer->settings);
    IDSetAdd(computer->settings, Id("LockorLogoff:"));
    int computerId = ComputerGetId(computer);
    User *user = UserCreate(USERJOB_ENGINEER, USER_MALE, 1, 1, 0, 0, 0, 0, 0, INVALID_ID);
    snprintf(user->Name, USER_NAME_SIZE, "Trainee");
    int userId = UserGetId(user);
    computer = ComputerGetById(computerId);
    computer->assignedUser = userId;
    for (const Case &c : cases) {
        UserGetById(userId)->InitialTraining = c.training;
        SettingsOnly(computer);
        EXPECT_EQ(computer->protection[1], c.value) << "training " << c.training;
    }

    // IT ratio: capped at 100, a zero workload counts as 1.
    IDSetClear(computer->settings);
    IDSetAdd(computer->settings, Id("AutomaticLockLogout:"));
    // 300 against a workload of 100 would be a ratio of 300 and is held at 100. The product is
    // 84.5, again cut to 84.
    ITStaffStrength = 300;
    SettingsOnly(computer);
    EXPECT_EQ(computer->protection[1], 84);   // 50 x 1.3 x 1.3
    // With a workload of 0 the ratio would otherwise be a division by zero. Counted as 1 it is 0 /
    // 1, so the factor and the total become 0.
    ITWorkload = 0;
    ITStaffStrength = 0;
    SettingsOnly(computer);
    EXPECT_EQ(computer->protection[1], 0);
}

TEST_F(PolicyTest, ZoneUsersGiveTheAverageTraining)
{
    Zone *zone = ZoneCreate();
    int zoneId = ZoneGetId(zone);
    // A slot is taken once it has a name.
    int a = UserGetId(UserCreate(USERJOB_ADMIN, USER_FEMALE, 1, 1, 0, 0, 0, 0, 0, INVALID_ID));
    snprintf(UserGetById(a)->Name, USER_NAME_SIZE, "Ada");
    int b = UserGetId(UserCreate(USERJOB_ADMIN, USER_MALE, 1, 1, 0, 0, 0, 0, 0, INVALID_ID));
    snprintf(UserGetById(b)->Name, USER_NAME_SIZE, "Bob");
    // The average of 20 and 80 is 50, which must give the same 64 as a single assigned user with
    // training 50. Neither user's own value would lead there.
    UserGetById(a)->InitialTraining = 20;
    UserGetById(b)->InitialTraining = 80;
    zone = ZoneGetById(zoneId);
    IDSetAdd(zone->allowedUsers, a);
    IDSetAdd(zone->allowedUsers, b);
    Computer *computer = NewComputer();
    computer->zone = zoneId;
    ITStaffStrength = 0;   // would give factor 0 if it were used
    // The computer has no assigned user, so the training has to come from the users allowed in its
    // zone.
    IDSetAdd(computer->settings, Id("LockorLogoff:"));
    SettingsOnly(computer);
    EXPECT_EQ(computer->protection[1], 64);
}

TEST_F(PolicyTest, ComputerAndNetworkTotals)
{
    Computer *computer = NewComputer();   // hardware 0 and OS 0
    ComputerSumProtection(computer);
    const int base[8] = {10, -5, -10, 66, 55, -20, -20, 0};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(computer->protection[i], base[i]) << i;
    SoftwareReset();
    SoftwareAddBuiltins();
    IDSetAdd(computer->software, 0);   // WordSmyth: 0 -5 -10 0 0 -2 -12 0
    ComputerSumProtection(computer);
    // The software's -5 joins the -5 of the base and makes -10. A sum that did not start afresh on
    // the second call would reach -15 instead. At index 6 it is -20 - 12 = -32.
    EXPECT_EQ(computer->protection[1], -10);
    EXPECT_EQ(computer->protection[6], -32);
    int computerId = ComputerGetId(computer);

    Network *network = NetworkCreate();
    int networkId = NetworkGetId(network);
    IDSetAdd(network->computers, computerId);
    // Unlike the positive total of a component, the protection of each device is added to the
    // network.
    for (int v : {5, 7}) {
        Device *device = DeviceNewRecord();
        device->protection[0] = v;
        IDSetAdd(NetworkGetById(networkId)->devices, DeviceGetId(device));
    }
    network = NetworkGetById(networkId);
    IDSetAdd(network->policySet, Id("Receptionist:"));   // 65 at index 0
    // Both ways of computing the totals run one after the other, and the expected sums stay
    // simple: 5 + 7 + 65 = 77 at index 0. A recomputation that added to the old totals would show
    // here.
    NetworkUpdateProtection(network);
    ProtectionRecomputeAll();
    network = NetworkGetById(networkId);
    EXPECT_EQ(network->protection[0], 5 + 7 + 65);   // the component's 10 does not count
    EXPECT_EQ(network->protection[6], -32);          // a negative member total lowers it
    EXPECT_EQ(network->protection[7], 65);
}

namespace {

// Starts each purchase test with 1000 in cash and a log file of its own, so that the money and the
// written events can both be checked.
class PurchaseTest : public PolicyTest {
protected:
    std::string logPath;
    void SetUp() override
    {
        PolicyTest::SetUp();
        EconomyState.cash = 1000;
        EconomyState.loansAllowed = true;
        EconomyState.Loan = -1;
        std::string dir = ovtest::MakeTempDir("purchase");
        logPath = dir + "/events.log";
        gameLogEnabled = true;
        OpenGameLog(logPath.c_str());
    }
    void TearDown() override
    {
        // Log() may have closed the log already, hence the question before closing it.
        if (GameLogIsOpen())
            CloseGameLog();
        PolicyTest::TearDown();
    }
    std::string Log()
    {
        // Closing first makes sure that everything written has reached the file before it is read.
        // Call this after the purchases whose events are wanted.
        CloseGameLog();
        return ovtest::ReadFile(logPath);
    }
};

}  // namespace

TEST_F(PurchaseTest, ZoneSettings)
{
    Zone *zone = ZoneCreate();
    snprintf(zone->Name, sizeof zone->Name, "Lobby");
    int zoneId = ZoneGetId(zone);
    int guard = Id("GuardAtDoor:");   // 150
    struct Step {
        bool on, half, noCharge;
        double cash;
    };
    // The cash runs 1000 - 150 = 850, 850 - 75 = 775 and 775 + 150 = 925, then stays. The half
    // flag counts only when a setting is taken off: the first row sets it and still pays in full.
    // The no-charge flag means a free purchase on the way in but a full refund on the way out.
    const Step steps[] = {
        {true, true, false, 850},     // on: the full price
        {false, true, false, 775},    // off, half: half the price
        {false, false, true, 925},    // off, no charge: refunded
        {true, false, true, 925},     // on, no charge: free
        {false, false, false, 925},   // off, neither: nothing
    };
    for (const Step &s : steps) {
        EXPECT_TRUE(ZoneChangePolicy(guard, s.on, ZoneGetById(zoneId), s.half, s.noCharge));
        EXPECT_DOUBLE_EQ(EconomyState.cash, s.cash);
    }
    // This call takes no price flags and charges in full: 925 - 150 = 775.
    EXPECT_TRUE(ZoneBuyPolicy(guard, true, ZoneGetById(zoneId)));
    EXPECT_DOUBLE_EQ(EconomyState.cash, 775);
    // Id 83 lies just past the table. Buying it is refused with false, where PolicyGetById would
    // stop with an assertion.
    EXPECT_FALSE(ZoneBuyPolicy(83, true, ZoneGetById(zoneId)));
    std::string log = Log();
    EXPECT_NE(log.find("Lobby"), std::string::npos);
    EXPECT_NE(log.find("<field>GuardAtDoor:</field>"), std::string::npos);
}

TEST_F(PurchaseTest, RefusedLoanChangesNothing)
{
    Zone *zone = ZoneCreate();
    snprintf(zone->Name, sizeof zone->Name, "Vault");
    EconomyState.cash = 100;
    // A refusal must come before any change, so four traces are compared: the cash, the change
    // counter, the rebuild of the access matrix and the log.
    uint64_t counter = Enterprise.changeCounter;
    RecordedCallsClear();
    EXPECT_FALSE(ZoneBuyPolicy(Id("ExpensivePerimeterAlarms:"), true, zone));   // 100000
    EXPECT_DOUBLE_EQ(EconomyState.cash, 100);
    EXPECT_EQ(Enterprise.changeCounter, counter);
    EXPECT_EQ(RecordedCallCount("AccessMatrixBuild"), 0);
    EXPECT_EQ(Log().find("Vault"), std::string::npos);

    // Without loans there is no cash check: the cash goes negative.
    EconomyState.loansAllowed = false;
    EXPECT_TRUE(ZoneBuyPolicy(Id("ExpensivePerimeterAlarms:"), true, ZoneGetById(ZoneFind("Vault"))));
    EXPECT_DOUBLE_EQ(EconomyState.cash, 100 - 100000);
}

TEST_F(PurchaseTest, ComputerSettings)
{
    Computer *computer = NewComputer();
    snprintf(computer->name, sizeof computer->name, "Desk-1");
    int computerId = ComputerGetId(computer);
    struct Step {
        const char *keyword;
        bool on;
        double cash;
    };
    // Taking a setting off is charged as well, and nothing is refunded: 25 on and 50 off for the
    // first, 200 on and 100 off for the second, so 1000 ends at 625.
    const Step steps[] = {
        {"WriteDownPasswords:", true, 975}, {"WriteDownPasswords:", false, 925},
        {"CM:Strong", true, 725},           {"CM:Strong", false, 625},
    };
    for (const Step &s : steps) {
        // Cleared in each step, so that the count of 1 below stands for this change alone.
        RecordedCallsClear();
        ComputerBuyPolicy(Id(s.keyword), s.on, ComputerGetById(computerId));
        EXPECT_DOUBLE_EQ(EconomyState.cash, s.cash) << s.keyword;
        EXPECT_EQ(RecordedCallCount("AccessMatrixBuild"), 1);
    }
    EXPECT_EQ(ComputerGetById(computerId)->settingsChanged, 1);
    std::string log = Log();
    EXPECT_NE(log.find("Desk-1"), std::string::npos);
    EXPECT_NE(log.find("<field>CM:Strong</field>"), std::string::npos);
}
