// The user-by-computer matrix of a small office placed in code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access_support.h"
#include "base/call_record.h"
#include "base/idset.h"
#include "model/access_matrix.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/hardware.h"
#include "model/policy.h"
#include "model/user.h"
#include "model/zones.h"
#include "model_support.h"
#include "office/characters.h"
#include "office/office_layout.h"
#include "scenario/organization_options.h"

using namespace accesstest;
using modeltest::ModelTest;

namespace {

// The main zone (cells 0..60), a lab inside it (10..20), an offsite branch
// (x 90..100, office 0); one computer in each: the lab's asks for local
// authentication.
class MatrixTest : public ModelTest {
protected:
    int mainZone = -1, lab = -1, branch = -1;
    int pcMain = -1, pcLab = -1, pcBranch = -1;

    // The ids are made in dependency order: zones first, then the computers put in them. Office
    // band 1 starts at x 90, where the branch begins, so main zone and lab lie outside it.
    void SetUp() override
    {
        ModelTest::SetUp();
        HardwareInit();
        OfficeTypeReset();
        OfficeType.offsiteCount = 1;
        OfficeType.bandTop[1] = 90;
        OfficeType.bandBottom[1] = 0;
        OfficeType.active[1] = 1;
        ZoneAccessEquip = false;
        mainZone = NewZone("Main", 0, 0, 60, 60, 0);
        lab = NewZone("Lab", 1, 10, 20, 20, 10);
        branch = NewZone("Branch", 1, 90, 20, 100, 10);
        ZoneSetMainId(mainZone);
        pcMain = NewComputer(mainZone, "Main PC");
        pcLab = NewComputer(lab, "Lab PC");
        pcBranch = NewComputer(branch, "Branch PC");
        // The lab computer alone gets this setting. That is what lets the tests tell permission to
        // enter the lab from the right to log in there.
        IDSetAdd(ComputerGetById(pcLab)->settings, PolicyFind("LocalAuthentication:"));
        AccessMatrixAlloc();
    }
    void TearDown() override
    {
        // OfficeType and ZoneAccessEquip are globals, so they are put back here; otherwise the
        // offsite band would leak into the next test.
        OfficeTypeReset();
        ZoneAccessEquip = false;
        ModelTest::TearDown();
    }
    // Returns the id and not the pointer. Tests look the record up again by id when they need it,
    // also after more computers have been made.
    int NewComputer(int zone, const char *name)
    {
        static const float angles[3] = {0, 0, 0};
        Computer *computer = ComputerCreate(0, 0, 0, 0, 0, 0, 0, angles);
        snprintf(computer->name, sizeof computer->name, "%s", name);
        int id = ComputerGetId(computer);
        ZoneAddComputer(ZoneGetById(zone), id);
        return id;
    }
    // A user whose character stands at the cell, posted to postZone,
    // permitted in the zones given.
    int Place(const char *name, int job, int cellX, int cellY, int postZone, std::vector<int> zones)
    {
        User *user = UserCreate(job, USER_MALE, cellX, cellY, 0, 0, 0, 0, 0, INVALID_ID);
        snprintf(user->Name, sizeof user->Name, "%s", name);
        int id = UserGetId(user);
        // The post and the standing cell are set independently: Walt below stands at (5, 5) in the
        // main zone but is posted to the lab.
        user->postZone = postZone;
        for (int z : zones)
            ZoneAddUser(ZoneGetById(z), id);
        return id;
    }
    // Joins the names in the order the set holds them, so the expected texts check order as well
    // as membership. An empty set gives an empty string.
    static std::string Logins(int userId)
    {
        std::string names;
        IDSet *set = UserGetById(userId)->loginComputers;
        for (int i = 0; i < IDSetSize(set); i++) {
            if (!names.empty())
                names += ", ";
            names += ComputerGetById(IDSetGet(set, i))->name;
        }
        return names;
    }
};

TEST_F(MatrixTest, EachUsersLoginComputers)
{
    // Alice and Bob are permitted in the same two zones. The account given to Alice on the lab
    // computer is what earns her "Lab PC"; Bob, without one, keeps the main computer alone.
    int alice = Place("Alice", USERJOB_ENGINEER, 15, 15, mainZone, {mainZone, lab});
    ComputerSetUserAccess(ComputerGetById(pcLab), alice, ACCESS_LOCAL, RIGHTS_MASK_ALL);
    int bob = Place("Bob", USERJOB_ADMIN, 5, 5, mainZone, {mainZone, lab});
    // Dave stands in the lab and may enter it, but the lab lies inside the main zone, where he is
    // not permitted, so he ends with nothing.
    int dave = Place("Dave", USERJOB_ENGINEER, 15, 15, lab, {lab});
    // Carol is permitted in the main zone too, which shows that her offsite post, not a missing
    // permission, keeps "Main PC" off her list.
    int carol = Place("Carol", USERJOB_MARKETING, 95, 15, branch, {mainZone, branch});
    int vic = Place("Vic", USERJOB_VISITOR, 95, 15, branch, {});
    int walt = Place("Walt", USERJOB_VISITOR, 5, 5, lab, {});
    // Cell (70, 70) is past the main zone's edge at 60 and short of the branch at 90, so
    // permission in the main zone does not help.
    int outside = Place("Outside", USERJOB_ENGINEER, 70, 70, mainZone, {mainZone});
    int guard = Place("Guard", USERJOB_SECURITY, 5, 5, mainZone, {mainZone});
    // The branch alone admits escorted visitors. Vic and Walt are both visitors without
    // permissions, and this policy makes the difference between them.
    IDSetAdd(ZoneGetById(branch)->policySet, PolicyFind("PermitEscortedVisitors:"));

    // Stale entries go: every rebuild starts empty.
    IDSetAdd(UserGetById(bob)->loginComputers, pcBranch);
    AccessMatrixBuild();

    struct Row {
        const char *what;
        int user;
        const char *logins;
    } rows[] = {
        {"an account on the lab computer", alice, "Main PC, Lab PC"},
        {"no account where local authentication is asked", bob, "Main PC"},
        {"a lab user who may not enter the main zone", dave, ""},
        {"an offsite post reaches only its own office", carol, "Branch PC"},
        {"a guest let into an escorting zone", vic, "Branch PC"},
        {"a guest posted in the main office where nobody escorts", walt, ""},
        {"standing in no zone", outside, ""},
        {"not a worker", guard, ""},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(Logins(r.user), r.logins) << r.what;
        // Containment is tested both ways, which makes the two sets equal: after a build,
        // reachableComputers must hold the same ids as loginComputers.
        EXPECT_TRUE(IDSetContainsAll(UserGetById(r.user)->reachableComputers, UserGetById(r.user)->loginComputers) &&
                    IDSetContainsAll(UserGetById(r.user)->loginComputers, UserGetById(r.user)->reachableComputers))
            << r.what;
    }
}

// Within one zone each computer is decided on its own: a zone whose
// computers differ keeps the ones the user may log in to, between those of
// the zones read before it and after it.
TEST_F(MatrixTest, AZonesComputersAreDecidedOneByOne)
{
    // The lab now holds three computers: Lab PC asks for local authentication and gives Alice no
    // account, the kiosk asks for nothing, and the vault asks and has her account.
    int kiosk = NewComputer(lab, "Lab Kiosk");
    int locked = NewComputer(lab, "Lab Vault");
    IDSetAdd(ComputerGetById(locked)->settings, PolicyFind("LocalAuthentication:"));
    int alice = Place("Alice", USERJOB_ENGINEER, 15, 15, mainZone, {mainZone, lab});
    ComputerSetUserAccess(ComputerGetById(locked), alice, ACCESS_LOCAL, RIGHTS_MASK_ALL);
    int bob = Place("Bob", USERJOB_ADMIN, 5, 5, mainZone, {mainZone, lab});
    AccessMatrixBuild();
    EXPECT_EQ(Logins(alice), "Main PC, Lab Kiosk, Lab Vault");
    // Bob stands outside the lab at (5, 5) but may enter it, so the kiosk counts for him; the
    // vault and Lab PC drop out for want of an account.
    EXPECT_EQ(Logins(bob), "Main PC, Lab Kiosk");
    EXPECT_TRUE(IDSetIsMember(UserGetById(bob)->reachableComputers, kiosk));
    EXPECT_FALSE(IDSetIsMember(UserGetById(bob)->reachableComputers, locked));
    EXPECT_EQ(IDSetSize(UserGetById(bob)->reachableComputers), 2);
}

TEST_F(MatrixTest, TheLoginProfileAndTheServerReach)
{
    int erin = Place("Erin", USERJOB_ENGINEER, 15, 15, mainZone, {mainZone, lab});
    int group = NewGroup("Lab Staff");
    AddMember(group, erin);
    Computer *labPc = ComputerGetById(pcLab);
    ComputerAccessReset(labPc);
    // Erin has no account of her own. Her group in the computer's login profile is enough to meet
    // the local authentication setting.
    IDSetAdd(labPc->groupProfile, group);
    AccessMatrixBuild();
    EXPECT_EQ(Logins(erin), "Main PC, Lab PC");

    // The rebuild asks the route engine whether each client reaches its
    // authentication server.
    static const float angles[3] = {0, 0, 0};
    Computer *server = ComputerCreate(5, 6, 0, 0, 0, 0, 0, angles);
    int serverId = ComputerGetId(server);
    labPc = ComputerGetById(pcLab);
    ComputerAddAuthServer(labPc, serverId);
    // Preset to 1 so that the 0 expected below can come from nothing but the rebuild.
    labPc->authServerReachable = 1;
    // Cleared after the set-up, so the count of one belongs to the second build: a single computer
    // here has an authentication server.
    RecordedCallsClear();
    AccessMatrixBuild();
    EXPECT_EQ(RecordedCallCount("AttackRouteBetween"), 1);
    EXPECT_EQ(ComputerGetById(pcLab)->authServerReachable, 0);
}

TEST_F(MatrixTest, ZonePseudoUsersStandOutsideEveryZone)
{
    ZoneAccessEquip = true;
    int pseudo = CreateZoneUser(ZoneGetById(lab));
    ZoneUpdatePermittedUsers(ZoneGetById(lab));
    AccessMatrixBuild();
    EXPECT_EQ(Logins(pseudo), "");
    // The maps are as large as the tables and nothing sets them.
    ASSERT_NE(Enterprise.accessMaps[0], nullptr);
    // ASSERT_NE above ends the test on a null map, so the dump runs with the first map allocated.
    // Its output is not compared with anything.
    UserAccessMatrixDump();
}

}  // namespace
