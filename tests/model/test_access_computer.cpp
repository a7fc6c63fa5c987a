// Logins, the label check of a route, ID devices and their databases, the
// malware scan and the diagnosis of a component.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "access_support.h"
#include "base/call_record.h"
#include "base/idset.h"
#include "base/vector.h"
#include "hmui/hmui.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/hardware.h"
#include "model/network.h"
#include "model/policy.h"
#include "model/rights.h"
#include "model/software.h"
#include "model/zones.h"
#include "model_support.h"
#include "office/entity.h"
#include "office/entity_list.h"
#include "scenario/organization_options.h"
#include "screens/screens.h"
#include "shell/java_check_list.h"
#include "sim/it_workload.h"

using namespace accesstest;
using modeltest::ModelTest;

namespace {

// Checks who may use a component and what is found out about it: logins, label checks on a
// network, ID devices with their databases, the malware scan and the diagnosis texts. Many tests
// run a table of rows against one component or a new one per row, setting its state directly and
// then calling the function under test. The fixtures supply components, and entities where ID
// devices or hint texts need them; the database fixture adds a door zone whose pseudo-user carries
// the goals. Accounts, clearances and zones come from the shared helpers, and logged actions are
// checked in the captured text.
enum {
    OS_POPULOS = 0,
    OS_TRUSTED_POPULOS = 1,   // labels, macStrength 150
    OS_SECURE_SHADE = 6,      // labels, macStrength 950
    OS_SERVER = 5,
    HW_DESKTOP = 0,
    HW_SERVER = 6,
};

// Owns the entities that its components point to, so TearDown must cut those links before the base
// class frees the model. Globals such as currentScreen and ZoneAccessEquip are set on the way in
// and again on the way out, since they outlast the model.
class ComputerAccessTest : public ModelTest {
protected:
    // NewDevice takes the next free element without a bounds check, so one test can make at most
    // eight devices.
    Entity entities[8] = {};
    int usedEntities = 0;

    void SetUp() override
    {
        ModelTest::SetUp();
        HardwareInit();
        currentScreen = 2;
        ZoneAccessEquip = false;
        JavaCheckListSetAnswer(0);
    }
    void TearDown() override
    {
        // The entities belong to the test, not to the entity list.
        for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++)
            ComputerGetById(IDSetGet(Enterprise.computerIds, i))->entity = nullptr;
        // The hint texts are released for all eight elements; those not handed out are still
        // zeroed from their initialiser.
        for (Entity &e : entities)
            EntityFreeHintText(&e);
        ZoneAccessEquip = false;
        currentScreen = 1;
        ModelTest::TearDown();
    }
    // The access state is reset after creation, so a test starts from a component to which nobody
    // has been given an account by the test.
    int NewComputer(int os = OS_POPULOS, int hardware = HW_DESKTOP, const char *name = "PC")
    {
        static const float angles[3] = {0, 0, 0};
        Computer *computer = ComputerCreate(os, hardware, 0, 0, 0, 0, 0, angles);
        snprintf(computer->name, sizeof computer->name, "%s", name);
        ComputerAccessReset(computer);
        return ComputerGetId(computer);
    }
    // A component with an entity of the given ID-device kind (0: a plain one).
    int NewDevice(int kind, const char *name = "Reader")
    {
        int id = NewComputer(OS_POPULOS, HW_DESKTOP, name);
        // The link goes both ways: the entity carries the component's id in modelId, and the
        // component points to the entity. The kind goes into subtype, which is what distinguishes
        // a card reader from an iris scanner.
        Entity *entity = &entities[usedEntities++];
        entity->type = ENTTYPE_ID_DEVICE;
        entity->subtype = kind;
        entity->modelId = id;
        ComputerGetById(id)->entity = entity;
        return id;
    }
    static Computer *C(int id) { return ComputerGetById(id); }
    // Puts the policy straight into the component's settings without rebuilding its access
    // entries; a test that needs them rebuilt calls ComputerApplyAuthentication itself. The
    // keyword includes its colon.
    static void Hold(int computer, const char *keyword) { IDSetAdd(C(computer)->settings, PolicyFind(keyword)); }
};

// The users differ in one respect each: Dana holds a clearance of level 2, Eve one of level 1, and
// Fred belongs to the group. A row's outcome can therefore be put down to the rule it names.
TEST_F(ComputerAccessTest, LoginRules)
{
    int pc = NewComputer();
    int server = NewComputer(OS_SERVER, HW_SERVER, "Server");
    int cardReader = NewDevice(8);
    int irisReader = NewDevice(3);
    int secret = NewLabel(0, 2, "Secret");
    int lowLabel = NewLabel(0, 1, "Low");
    int dana = NewUser("Dana");      // holds Secret only
    int eve = NewUser("Eve");        // holds Low only
    int fred = NewUser("Fred");      // member of the profile group
    int group = NewGroup("Ops");
    AddMember(group, fred);
    ClearanceAssignUser(ClearanceGetById(secret), dana);
    ClearanceAssignUser(ClearanceGetById(lowLabel), eve);

    struct Row {
        const char *what;
        // The steps are stored as a function because they must run after the common reset in the
        // loop; run while the table was being built, they would all pile up on the same component.
        std::function<void()> setUp;
        int user, access;
        bool login;
    } rows[] = {
        {"no local authentication: anyone on entry 0", [] {}, eve, ACCESS_LOCAL, true},
        {"no local authentication: entry 1 needs more", [] {}, eve, ACCESS_REMOTE, false},
        {"local authentication without rights", [&] { Hold(pc, "LocalAuthentication:"); }, eve, ACCESS_LOCAL, false},
        {"an account on the entry",
         [&] {
             Hold(pc, "LocalAuthentication:");
             ComputerSetUserAccess(C(pc), eve, ACCESS_LOCAL, RIGHTS_MASK_ALL);
         },
         eve, ACCESS_LOCAL, true},
        {"the authentication server knows the user",
         [&] {
             Hold(pc, "LocalAuthentication:");
             ComputerAddAuthServer(C(pc), server);
             // The flag is set by hand, as this test builds no network over which the server could
             // be reached. The next row has the same account on the server but sets it to 0, and
             // Eve is refused.
             C(pc)->authServerReachable = 1;
             ComputerSetUserAccess(C(server), eve, ACCESS_LOCAL, RIGHTS_MASK_ALL);
         },
         eve, ACCESS_LOCAL, true},
        {"the server is out of reach",
         [&] {
             Hold(pc, "LocalAuthentication:");
             ComputerAddAuthServer(C(pc), server);
             C(pc)->authServerReachable = 0;
             ComputerSetUserAccess(C(server), eve, ACCESS_LOCAL, RIGHTS_MASK_ALL);
         },
         eve, ACCESS_LOCAL, false},
        {"a group profile with a card reader",
         [&] {
             Hold(pc, "LocalAuthentication:");
             IDSetAdd(C(pc)->groupProfile, group);
             // On the local entry a group profile works together with a device that reads cards.
             // Kind 8 does and kind 3, used in the next row, does not, although the group and the
             // setting are the same.
             C(pc)->attachedIdDevice = cardReader;
         },
         fred, ACCESS_LOCAL, true},
        {"a group profile with an iris scanner only",
         [&] {
             Hold(pc, "LocalAuthentication:");
             IDSetAdd(C(pc)->groupProfile, group);
             C(pc)->attachedIdDevice = irisReader;
         },
         fred, ACCESS_LOCAL, false},
        {"a group profile on the remote entry needs no reader",
         [&] { IDSetAdd(C(pc)->groupProfile, group); }, fred, ACCESS_REMOTE, true},
        {"a secrecy-only profile admits an equal clearance",
         [&] { IDSetAdd(C(pc)->clearanceProfile, secret); }, dana, ACCESS_REMOTE, true},
        {"a secrecy-only profile refuses a lower clearance",
         [&] { IDSetAdd(C(pc)->clearanceProfile, secret); }, eve, ACCESS_REMOTE, false},
        {"the server's profile stands in for a component without one",
         [&] {
             ComputerAddAuthServer(C(pc), server);
             // The component's own profile is empty here, so the server's is used, and Dana's
             // level 2 equals the label asked for.
             IDSetAdd(C(server)->clearanceProfile, secret);
         },
         dana, ACCESS_REMOTE, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        // Rows change the server as well as the component, so both are cleaned. Without this the
        // account that one row gives Eve would still let her in where a later row expects a
        // refusal.
        for (int id : {pc, server}) {
            IDSetClear(C(id)->settings);
            RightsClear(ComputerGetAccessEntry(C(id), ACCESS_LOCAL));
            RightsClear(ComputerGetAccessEntry(C(id), ACCESS_REMOTE));
            IDSetClear(C(id)->localUsers);
            ComputerAccessReset(C(id));
            C(id)->authServer = INVALID_ID;
            C(id)->attachedIdDevice = INVALID_ID;
        }
        r.setUp();
        EXPECT_EQ(ComputerUserMayLogIn(C(pc), r.user, r.access), r.login);
    }

    // The server must be a server model, and not the component itself.
    C(pc)->authServer = INVALID_ID;
    // Neither call has an effect: the first names the component itself, the second a desktop
    // model. The field keeps INVALID_ID, and no error is raised.
    ComputerAddAuthServer(C(pc), pc);
    ComputerAddAuthServer(C(pc), cardReader);
    EXPECT_EQ(C(pc)->authServer, INVALID_ID);
}

// One dominance rule for a zone's permitted users, a zone's admission of a
// clearance and a login profile: the label equal to the user's clearance or
// below it, never above it, never with categories the user lacks.
TEST_F(ComputerAccessTest, DominanceIsTheSameForZonesAndLoginProfiles)
{
    // A row gives the label the user holds, then the label that the zone and the profile ask for.
    // For example, level 3 with A against level 1 with A and B is refused: the level is high
    // enough, but B is lacking.
    struct Row {
        const char *what;
        int userType, userLevel;
        const char *userCategories;
        int labelType, labelLevel;
        const char *labelCategories;
        bool admitted;
    } rows[] = {
        {"equal", 0, 2, "A", 0, 2, "A", true},
        {"the label below", 0, 3, "AB", 0, 1, "A", true},
        {"the label below, no categories", 1, 2, "", 1, 1, "", true},
        {"the label above", 0, 1, "A", 0, 3, "A", false},
        {"disjoint categories, the label above", 0, 1, "B", 0, 3, "A", false},
        {"disjoint categories, the label below", 0, 3, "B", 0, 1, "A", false},
        {"the label has a category the user lacks", 0, 3, "A", 0, 1, "AB", false},
        {"different types", 1, 3, "", 0, 1, "", false},
    };
    int n = 0;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        // The rows share one model and their objects stay in it, so the number keeps the names
        // distinct.
        std::string suffix = std::to_string(n++);
        int held = NewLabel(r.userType, r.userLevel, ("Held" + suffix).c_str());
        int label = NewLabel(r.labelType, r.labelLevel, ("Label" + suffix).c_str());
        for (const char *c = r.userCategories; *c; c++)
            IDSetAdd(ClearanceGetById(held)->categories, *c);
        for (const char *c = r.labelCategories; *c; c++)
            IDSetAdd(ClearanceGetById(label)->categories, *c);
        int user = NewUser(("User" + suffix).c_str());
        ClearanceAssignUser(ClearanceGetById(held), user);

        int zone = NewZone(("Zone" + suffix).c_str(), 1, 0, 10, 10, 0);
        // The label goes directly into the set, which does not update the users, so the permitted
        // users are worked out by the call that follows.
        IDSetAdd(ZoneGetById(zone)->clearanceSet, label);
        ZoneUpdatePermittedUsers(ZoneGetById(zone));
        int pc = NewComputer(OS_POPULOS, HW_DESKTOP, ("PC" + suffix).c_str());
        IDSetAdd(C(pc)->clearanceProfile, label);

        // Permitted asks both sides, the zone's list of users and the user's list of zones, so a
        // one-sided update fails here too.
        EXPECT_EQ(Permitted(zone, user), r.admitted) << "zone's permitted users";
        EXPECT_EQ(ZoneAdmitsClearance(ZoneGetById(zone), held), r.admitted) << "zone admits the clearance";
        EXPECT_EQ(ComputerProfileAdmitsUser(C(pc), user), r.admitted) << "login profile";
    }
}

// Follows accounts through three places: the log, the component's lists of local users and groups,
// and the access entries that are rebuilt from them.
TEST_F(ComputerAccessTest, AccountsAreLoggedAndApplied)
{
    int pc = NewComputer(OS_POPULOS, HW_DESKTOP, "Desk");
    int gina = NewUser("Gina");
    int group = NewGroup("Sales");
    LogCapture log;
    log.Start();
    ComputerSetUserAccess(C(pc), gina, ACCESS_LOCAL, RIGHTS_MASK_ALL);
    ComputerSetUserAccess(C(pc), gina, ACCESS_REMOTE, RIGHTS_READ);   // logs nothing
    ComputerSetGroupAccess(C(pc), group, ACCESS_LOCAL, RIGHTS_READ);
    // The group was given the local entry, not the remote one. The removal is logged all the same,
    // and the group stays a local group of the component.
    ComputerRemoveGroupAccess(C(pc), group, ACCESS_REMOTE);
    std::string text = log.Stop();
    EXPECT_EQ(Count(text, "<accountAdd>"), 2);
    EXPECT_NE(text.find("\t\t<user>Gina</user>"), std::string::npos);
    EXPECT_NE(text.find("\t\t<group>Sales</group>"), std::string::npos);
    EXPECT_EQ(Count(text, "<accountRemove>"), 1);
    EXPECT_TRUE(IDSetIsMember(C(pc)->localUsers, gina));
    EXPECT_TRUE(ComputerHasLocalGroup(C(pc), group));

    // Rebuilding the entries: without the settings Public may log in.
    ComputerApplyAuthentication(C(pc));
    int publicId = GroupFind("Public");
    EXPECT_EQ(RightsGetGroupMask(ComputerGetAccessEntry(C(pc), ACCESS_LOCAL), publicId), RIGHTS_MASK_ALL);
    EXPECT_EQ(RightsGetGroupMask(ComputerGetAccessEntry(C(pc), ACCESS_REMOTE), publicId), RIGHTS_MASK_ALL);
    // With the setting held, the rebuild takes Public off the local entry and puts back Gina's
    // account there. The remote entry is not affected, as the last check on it shows.
    Hold(pc, "LocalAuthentication:");
    ComputerApplyAuthentication(C(pc));
    EXPECT_EQ(RightsGetGroupMask(ComputerGetAccessEntry(C(pc), ACCESS_LOCAL), publicId), 0);
    EXPECT_EQ(RightsGetUserMask(ComputerGetAccessEntry(C(pc), ACCESS_LOCAL), gina), RIGHTS_MASK_ALL);

    // Removing the only network entry of three leaves LOCAL and REMOTE in order;
    // removing an entry that is not there changes nothing.
    int net = NetworkGetId(NetworkCreate());
    ComputerAddNetworkAccess(C(pc), net);
    // The three entries are local, remote and the new network.
    ASSERT_EQ(C(pc)->maxAccesses, 3);
    ComputerRemoveNetworkAccess(C(pc), net + 7);
    EXPECT_EQ(C(pc)->maxAccesses, 3);
    ComputerRemoveNetworkAccess(C(pc), net);
    EXPECT_EQ(C(pc)->maxAccesses, 2);
    EXPECT_EQ(RightsGetUserMask(ComputerGetAccessEntry(C(pc), ACCESS_LOCAL), gina), RIGHTS_MASK_ALL);
    EXPECT_EQ(RightsGetGroupMask(ComputerGetAccessEntry(C(pc), ACCESS_REMOTE), publicId), RIGHTS_MASK_ALL);

    // After the removal two entries remain, with the indexes 0 and 1, so 2 is the first one out of
    // range.
    std::string crash = modeltest::CrashText([pc, gina] { ComputerSetUserAccess(C(pc), gina, 2, 1); });
    EXPECT_NE(crash.find("(access >= 0) && (access < computer->maxAccesses)"), std::string::npos);
    EXPECT_NE(crash.find("game\\computer"), std::string::npos);
}

// A High asset is to be read over a connection labelled Low, which an OS that enforces labels
// should refuse. The refusal holds while the OS is stronger than the attack: 950 withstands 900
// but not 1000.
TEST_F(ComputerAccessTest, LabelCheckOfARoute)
{
    int high = NewLabel(0, 2, "High");
    int low = NewLabel(0, 1, "Low");
    int net = NetworkGetId(NetworkCreate());
    struct Row {
        const char *what;
        int os, attackLevel;
        bool pass;
        // The expected flags join a low and a high part in one value. Both beaten systems get the
        // same high flag, while the low flag tells the strong one from the weak one.
        uint64_t flags;
    } rows[] = {
        {"a strong OS holds", OS_SECURE_SHADE, 900, false, 0},
        {"950 against 1000", OS_SECURE_SHADE, 1000, true,
         ProblemLow(PROBLEM_LOW_OS_SUBVERTED) | ProblemHigh(PROBLEM_HIGH_LABEL_CHECK)},
        {"150 against 1000", OS_TRUSTED_POPULOS, 1000, true,
         ProblemLow(PROBLEM_LOW_WEAK_LABEL_CHECK) | ProblemHigh(PROBLEM_HIGH_LABEL_CHECK)},
        {"no labels enforced", OS_POPULOS, 0, true, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        int pc = NewComputer(r.os);
        // The network is entered twice, as one the component is on and as an access entry; the
        // entry is what carries the connection type and label.
        IDSetAdd(C(pc)->networks, net);
        ComputerAddNetworkAccess(C(pc), net);
        Rights *entry = ComputerFindNetworkAccess(C(pc), net);
        entry->connectType = CONNECT_SINGLE_LABEL;
        entry->secrecyLabel = low;
        Asset *asset = AssetCreate();
        int assetId = AssetGetId(asset);
        AssetSetClearance(asset, high);
        IDSetAdd(C(pc)->assets, assetId);
        // No case expects -9, so an outcome that was not written would be noticed.
        int outcome = -9;
        EXPECT_EQ(ComputerCheckLabelAccess(C(pc), net, assetId, RIGHTS_READ, &outcome, r.attackLevel), r.pass);
        // The outcome tells whether labels were enforced, not who won: it is 1 for a check that
        // held and for one that was beaten, and 0 where the OS has no labels.
        EXPECT_EQ(outcome, r.os == OS_POPULOS ? 0 : 1);
        EXPECT_EQ(C(pc)->problemFlags, r.flags);
        // No check for an empty rights mask or another network.
        EXPECT_FALSE(ComputerCheckLabelAccess(C(pc), net, assetId, 0, &outcome, 0));
        EXPECT_EQ(outcome, -1);
        // The component has no entry for the network net + 1. The function returns false here as
        // it does for a refusal, so a caller has to look at the outcome, where -1 means that no
        // check took place.
        EXPECT_FALSE(ComputerCheckLabelAccess(C(pc), net + 1, assetId, RIGHTS_READ, &outcome, 0));
        EXPECT_EQ(outcome, -1);
        ComputerRemove(pc, false);
    }
}

// Both settings are held, so the component wants a biometric device and a card reader. The result
// is 0 when the device covers both, 1 when it reads cards but biometrics are lacking, and 2 when
// it cannot read cards. With no device at all both are lacking, and 2 is reported.
TEST_F(ComputerAccessTest, IdDevicesMissingAndCardReaders)
{
    int pc = NewComputer();
    Hold(pc, "UseBiometrics:");
    Hold(pc, "UseSmartCard:");
    struct Row {
        int kind;   // 0: no device attached
        int missing;
        bool cards;
    } rows[] = {{6, 0, true}, {8, 1, true}, {0, 2, false}, {3, 2, false}, {10, 0, true}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.kind);
        // A new device is made for each kind and takes the place of the last one; kind 0 detaches
        // it.
        C(pc)->attachedIdDevice = r.kind ? NewDevice(r.kind) : INVALID_ID;
        EXPECT_EQ(ComputerIdDeviceMissing(C(pc)), r.missing);
        EXPECT_EQ(ComputerIdDeviceReadsCards(C(pc)), r.cards);
    }
    int reader = NewDevice(7);
    C(pc)->attachedIdDevice = reader;
    EXPECT_EQ(ComputerGetCardIdDevice(C(pc)), reader);
    EXPECT_TRUE(IdDeviceIsAttached(reader));
    // The link is stored on the workstation, in attachedIdDevice, and this call finds the way back
    // from the reader to the component that uses it.
    EXPECT_EQ(IdDeviceGetWorkstation(reader), pc);
    EXPECT_TRUE(ComputerIsIdDevice(C(reader)));
    EXPECT_FALSE(ComputerIsIdDevice(C(pc)));   // no entity: not an ID device, no crash
    IDSet *set = IDSetCreate(1);
    IDSetAdd(set, pc);
    IDSetAdd(set, reader);
    EXPECT_EQ(ComputersCountWithoutIdDevice(set), 1);
    IDSetDestroy(set);
}

// A door zone with its pseudo-user and three database goals: the log of
// entries (two assets), the visitor log (one asset), and one that is not
// a database (no filtered list).
class DatabaseTest : public ComputerAccessTest {
protected:
    // The ids stay at -1 until SetUp fills them in.
    int zone = -1, pseudo = -1, device = -1;
    int logA = -1, logB = -1, visitors = -1, plain = -1;
    int entryGoal = -1, visitorGoal = -1, plainGoal = -1;

    int NewAssetNamed(const char *name, const char *description)
    {
        Asset *asset = AssetCreate();
        snprintf(asset->name, sizeof asset->name, "%s", name);
        asset->Description = description;
        return AssetGetId(asset);
    }
    // An asset counts as a database for the ID device when its goal has a filtered entry for it,
    // so the database flag decides whether that entry is added. The goal is then tied to the
    // pseudo-user, who must therefore exist before the first goal is made.
    int NewGoal(const char *name, std::initializer_list<int> assets, bool activityLog, bool database)
    {
        AssetGoal *goal = AssetGoalCreate();
        int id = AssetGoalGetId(goal);
        snprintf(goal->name, sizeof goal->name, "%s", name);
        for (int a : assets) {
            // The goal is looked up again by id for each call instead of keeping the pointer from
            // its creation.
            AssetGoalAddAsset(AssetGoalGetById(id), a);
            if (database)
                AssetGoalAddFiltered(AssetGoalGetById(id), a, 8);
        }
        AssetGoalGetById(id)->ActivityLog = activityLog;
        UserAddAssetUsage(UserGetById(pseudo), id, 10, 0, 0);
        return id;
    }
    void SetUp() override
    {
        ComputerAccessTest::SetUp();
        // This has to follow the base SetUp, which sets the switch to false.
        ZoneAccessEquip = true;
        zone = NewZone("Vault", 1, 0, 10, 10, 0);
        // The order matters from here on: the pseudo-user is made from the zone, the device is put
        // into the zone, and the goals need the pseudo-user's id.
        pseudo = CreateZoneUser(ZoneGetById(zone));
        device = NewDevice(5, "Door Reader");
        ZoneAddComputer(ZoneGetById(zone), device);
        logA = NewAssetNamed("EntryLog", "who came in");
        logB = NewAssetNamed("BadgeDB", "badges");
        visitors = NewAssetNamed("VisitorLog", "who visited");
        plain = NewAssetNamed("Plans", "floor plans");
        // The order of these goals and of their assets is the order of the selection and of the
        // check list: EntryLog, BadgeDB, VisitorLog.
        entryGoal = NewGoal("entries", {logA, logB}, true, true);
        visitorGoal = NewGoal("visitors", {visitors}, false, true);
        plainGoal = NewGoal("plans", {plain}, false, false);
    }
};

// The three database assets are the default selection; Plans is left out because its goal has no
// filtered entry. The dialog then replaces that selection and logs the difference.
TEST_F(DatabaseTest, DefaultsAndTheCheckList)
{
    EXPECT_TRUE(IdDeviceHasDatabaseGoal(device));
    IdDeviceSelectDefaultDatabases(device);
    Vector *selected = C(device)->selectedDatabases;
    ASSERT_EQ(VectorSize(selected), 3);
    EXPECT_EQ(VectorGet(selected, 0), logA);
    EXPECT_EQ(VectorGet(selected, 2), visitors);

    // The list shows the database goals' assets, marked as selected; the
    // answer (rows 1 and 2: BadgeDB and VisitorLog) replaces the selection.
    JavaCheckListSetAnswer(0x6);
    LogCapture log;
    log.Start();
    IdDeviceSelectDatabasesDialog(device);
    std::string text = log.Stop();
    ASSERT_EQ(JavaCheckListShownRows(), 3);
    // Index 0 is the heading, so the asset of answer bit 0 is shown at index 1. That is why three
    // rows reach up to index 3.
    EXPECT_STREQ(JavaCheckListShownRow(0), "Select databases this ID Device is to access.");
    EXPECT_STREQ(JavaCheckListShownRow(1), "EntryLog : who came in");
    EXPECT_STREQ(JavaCheckListShownRow(3), "VisitorLog : who visited");
    // The mode has one bit per row, and 0x7 marks all three as selected, which matches the
    // defaults chosen before.
    EXPECT_EQ(JavaCheckListShownMode(), 0x7);
    selected = C(device)->selectedDatabases;
    ASSERT_EQ(VectorSize(selected), 2);
    EXPECT_EQ(VectorGet(selected, 0), logB);
    EXPECT_EQ(VectorGet(selected, 1), visitors);
    EXPECT_EQ(Count(text, "<removeDB>"), 1);
    EXPECT_NE(text.find("<removeDB>EntryLog</removeDB>"), std::string::npos);
    // BadgeDB and VisitorLog were already selected, so keeping them is not logged as an addition.
    EXPECT_EQ(Count(text, "<addDB>"), 0);
}

// With the three from SetUp there are twelve candidates. The answer 0x7f sets seven bits, one for
// each row that can be shown, and the selection ends up with the same number.
TEST_F(DatabaseTest, TheCheckListOffersAtMostSevenRows)
{
    // Nine more database assets: only seven rows can carry an answer.
    int goalAssets[9];
    for (int i = 0; i < 9; i++) {
        char name[16];
        snprintf(name, sizeof name, "DB%d", i);
        goalAssets[i] = NewAssetNamed(name, "");
    }
    AssetGoal *big = AssetGoalCreate();
    int bigId = AssetGoalGetId(big);
    for (int a : goalAssets) {
        AssetGoalAddAsset(AssetGoalGetById(bigId), a);
        AssetGoalAddFiltered(AssetGoalGetById(bigId), a, 8);
    }
    UserAddAssetUsage(UserGetById(pseudo), bigId, 10, 0, 0);
    JavaCheckListSetAnswer(0x7f);
    IdDeviceSelectDatabasesDialog(device);
    EXPECT_EQ(JavaCheckListShownRows(), ID_DEVICE_DATABASE_ROWS);
    EXPECT_EQ(VectorSize(C(device)->selectedDatabases), ID_DEVICE_DATABASE_ROWS);
}

// One component gets three programs: a legitimate one, malware that the scan finds, and malware
// that needs an IDS. The scan must take away the second and leave the other two.
TEST_F(ComputerAccessTest, MalwareScanRemovesMalwareAndLogsOnce)
{
    SoftwareReset();
    SoftwareAddBuiltins();
    int pc = NewComputer(OS_POPULOS, HW_DESKTOP, "Infected");
    int kept = -1, malware = -1, idsOnly = -1;
    // The programs are picked from the catalogue by their properties, the first match of each
    // sort, so the test does not depend on fixed ids. A type from SOFTWARE_TYPE_UNAUTHORIZED
    // upwards counts as malware, and Crypto marks the sort that needs an IDS. Empty rows are
    // passed over.
    for (int id = 0; id < SOFTWARE_TABLE_SIZE; id++) {
        SoftwareRow *row = SoftwareGetById(id);
        if (!row || !row->name || !row->name[0])
            continue;
        if (row->SoftwareType < SOFTWARE_TYPE_UNAUTHORIZED && kept < 0)
            kept = id;
        else if (row->SoftwareType >= SOFTWARE_TYPE_UNAUTHORIZED && row->Crypto && idsOnly < 0)
            idsOnly = id;
        else if (row->SoftwareType >= SOFTWARE_TYPE_UNAUTHORIZED && !row->Crypto && malware < 0)
            malware = id;
    }
    // A sort that the catalogue lacks would leave -1 here, so the test stops before an invalid id
    // gets into the software set.
    ASSERT_GE(kept, 0);
    ASSERT_GE(malware, 0);
    ASSERT_GE(idsOnly, 0);
    IDSetAdd(C(pc)->software, kept);
    IDSetAdd(C(pc)->software, malware);
    IDSetAdd(C(pc)->software, idsOnly);
    snprintf(C(pc)->malwareNote, sizeof C(pc)->malwareNote, "a trojan");
    needIDS = true;
    LogCapture log;
    log.Start();
    ComputerScanMalware(C(pc), 0);
    std::string text = log.Stop();
    // The switch is global and no TearDown in this file resets it, so it is put back right after
    // the scan.
    needIDS = false;
    EXPECT_TRUE(IDSetIsMember(C(pc)->software, kept));
    EXPECT_FALSE(IDSetIsMember(C(pc)->software, malware));
    EXPECT_TRUE(IDSetIsMember(C(pc)->software, idsOnly));   // only an IDS finds it
    // The note is emptied although one piece of malware is still installed.
    EXPECT_STREQ(C(pc)->malwareNote, "");
    EXPECT_EQ(Count(text, "<scan></scan>"), 1);
    EXPECT_NE(text.find("<name>Infected</name>"), std::string::npos);
}

// The rows fix the order in which causes are named when several flags are set, the effect of the
// masks and the text for a flag that has none of its own.
TEST_F(ComputerAccessTest, DiagnosisTexts)
{
    // NewDevice is used because it supplies an entity, which the hint text needs; the type is then
    // changed to that of an ordinary computer.
    int pc = NewDevice(0, "Box");
    C(pc)->entity->type = ENTTYPE_COMPUTER;
    ITWorkload = 50;
    struct Row {
        const char *what;
        // Two masks of 0 mean no restriction. Otherwise a flag must lie within a mask for anything
        // to be reported, but the text is still chosen from all the flags: with the sniffer and
        // the weekly flaw set and a mask for the flaw, the sniffer is named.
        uint32_t low, high, lowMask, highMask;
        bool found;
        const char *text;
    } rows[] = {
        {"nothing", 0, 0, 0, 0, false, nullptr},
        {"the sniffer wins over a denial of service", PROBLEM_LOW_SNIFFER, PROBLEM_HIGH_DENIAL_OF_SERVICE, 0, 0, true,
         "A password sniffer is hiding on this computer."},
        {"denial of service", 0, PROBLEM_HIGH_DENIAL_OF_SERVICE, 0, 0, true,
         "A denial of service attack has brought this computer to its knees."},
        {"a spoofed view before a subverted OS", PROBLEM_LOW_SPOOFED_VIEW | PROBLEM_LOW_OS_SUBVERTED, 0, 0, 0, true,
         "This component's view of some high integrity asset has been spoofed."},
        {"patching with the IT workload low", PROBLEM_LOW_PATCHING, 0, 0, 0, true,
         "An internet facing application has inadequate patch management"},
        {"a multilevel mismatch", 0, PROBLEM_HIGH_MULTILEVEL_MISMATCH, 0, 0, true,
         "A multilevel channel is connected to a computer that does not have a multilevel channel."},
        {"an unknown flag", 0x100, 0, 0, 0, true, "Something is not right, but I don't know what..."},
        {"flags outside the masks", PROBLEM_LOW_SNIFFER, 0, PROBLEM_LOW_PATCHING, 0, false, nullptr},
        {"the mask picks the flag", PROBLEM_LOW_SNIFFER | PROBLEM_LOW_FLAW_A_WEEK, 0, PROBLEM_LOW_FLAW_A_WEEK, 0,
         true, "A password sniffer is hiding on this computer."},
        {"malware adds the note", PROBLEM_LOW_MALWARE, 0, 0, 0, true, " worm in the mail"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        C(pc)->problemFlags = ProblemLow(r.low) | ProblemHigh(r.high);
        // Each row has the note, but it shows up in the malware row alone, where it follows a
        // space.
        snprintf(C(pc)->malwareNote, sizeof C(pc)->malwareNote, "worm in the mail");
        // The old hint is cleared so that the text of the row before cannot satisfy the check.
        EntitySetHintText(C(pc)->entity, "");
        // The counter runs on across the rows, so the checks compare with its value just before
        // the call. A message raises it by one and stores the new number in the component; a
        // diagnosis that finds nothing leaves it alone.
        int before = ComputerMessageCount();
        EXPECT_EQ(ComputerDiagnose(C(pc), r.lowMask, r.highMask), r.found);
        if (r.found) {
            EXPECT_STREQ(EntityHintText(C(pc)->entity), r.text);
            EXPECT_EQ(C(pc)->entity->hintSeconds, 10);
            EXPECT_EQ(ComputerMessageCount(), before + 1);
            EXPECT_EQ(C(pc)->lastMessage, before + 1);
        } else {
            EXPECT_EQ(ComputerMessageCount(), before);
        }
    }
    // The workload is global, and the fixture does not reset it.
    ITWorkload = 1;

    // In the network view a message is a tooltip and keeps its number.
    currentScreen = 3;
    C(pc)->problemFlags = ProblemLow(PROBLEM_LOW_SNIFFER);
    // Both calls return the same number, unlike the diagnoses above, and the last tooltip carries
    // the second text. TearDown sets the screen back.
    int first = ComputerShowMessage(C(pc), "one", 5);
    int second = ComputerShowMessage(C(pc), "two", 5);
    EXPECT_EQ(first, second);
    EXPECT_NE(std::string(uiLastToolTipCall()).find("two"), std::string::npos);
}

}  // namespace
