// Zones: order and position lookups, the permitted users, access-list
// events and offsite offices.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "access_support.h"
#include "base/idset.h"
#include "model/clearance.h"
#include "model/group.h"
#include "model/user.h"
#include "model/zones.h"
#include "model_support.h"
#include "office/office_layout.h"
#include "scenario/organization_options.h"

using namespace accesstest;
using modeltest::ModelTest;

namespace {

// Builds a small set of zones in each test and checks which zone a cell belongs to, whom a zone
// admits and which office it counts under. A zone is given as a name, an Order and two cell
// corners, the first with the smaller x and the larger y. Tests hold ids and fetch the record
// through ZoneGetById at each use. List changes go through the ZoneAdd and ZoneRemove calls, and
// Permitted then reads the result. The office type and the ZoneAccessEquip switch are globals, so
// the fixture resets them before and after each test.
class ZoneTest : public ModelTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first here and torn down last below, so both resets run
        // within its lifetime.
        ModelTest::SetUp();
        OfficeTypeReset();
        ZoneAccessEquip = false;
    }
    void TearDown() override
    {
        // Tests here change the office type and the switch, so they are put back even when the
        // next test uses another fixture.
        OfficeTypeReset();
        ZoneAccessEquip = false;
        ModelTest::TearDown();
    }
    static int At(int cellX, int cellY)
    {
        // Three position units make one cell, so At(12, 12) asks for 36 and 36. A null zone
        // becomes -1, which no zone id equals.
        Zone *zone = ZoneAtPosition(cellX * 3.0f, 0.0f, cellY * 3.0f);
        return zone ? ZoneGetId(zone) : -1;
    }
};

TEST_F(ZoneTest, ZoneAtPositionByOrder)
{
    int main = NewZone("Main", 5, 0, 60, 70, 0);
    int lab = NewZone("Lab", 3, 10, 20, 20, 10);
    int annex = NewZone("Annex", 1, 15, 25, 30, 15);   // overlaps Lab
    // EqualA and EqualB share both Order and rectangle and differ only in id, so a lookup inside
    // them shows how a tie is settled.
    int equalA = NewZone("EqualA", 2, 40, 30, 45, 25);
    int equalB = NewZone("EqualB", 2, 40, 30, 45, 25);
    // The choice is made once all zones exist. With inclusive corners Main has 71 by 61 cells,
    // 4331, against 176 for Annex, the next largest.
    ZonesChooseMain();
    ASSERT_EQ(ZoneGetMainId(), main);

    // The order array: descending Order, equal Orders by id.
    ASSERT_EQ(ZoneOrderCount(), 5);
    // Position lookups agree with the last match in this order. At (42, 27) main, equalA and
    // equalB all match and equalB is the answer; at (17, 17) main, lab and annex match and annex
    // is.
    int expected[] = {main, lab, equalA, equalB, annex};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(ZoneGetId(ZoneGetByIndex(i)), expected[i]) << i;

    struct Row {
        const char *what;
        int x, y, zone;
    } rows[] = {
        {"only the main zone", 5, 5, main},
        {"a smaller zone inside the main zone", 12, 12, lab},
        {"two zones overlap: the lower Order", 17, 17, annex},
        {"annex alone", 28, 24, annex},
        {"equal Orders: the same zone every time", 42, 27, equalB},
        {"the rectangle's edges are inside", 20, 10, lab},
        {"nothing", 75, 5, -1},
    };
    for (const Row &r : rows)
        EXPECT_EQ(At(r.x, r.y), r.zone) << r.what;

    // The patch of the first office layout belongs to the main zone.
    EXPECT_EQ(At(37, 24), main);
    // PatchRoom spans x 36 to 38 and y 23 to 26 with Order 0, so by rectangles alone it beats Main
    // at (37, 24).
    int patchOwner = NewZone("PatchRoom", 0, 36, 26, 38, 23);
    EXPECT_EQ(At(37, 24), patchOwner);
    // With this main office the patch overrides the Orders: the same cell goes back to Main
    // although PatchRoom still covers it.
    OfficeType.mainOffice = MAIN_OFFICE_MS3A;
    EXPECT_TRUE(TileIsMainZonePatch(37, 24));
    EXPECT_EQ(At(37, 24), main);
    EXPECT_EQ(At(39, 24), main);   // outside the patch the rectangles decide
    // This cell is a corner of PatchRoom, which would win it by rectangle, so the answer shows
    // that the patch reaches this far.
    EXPECT_EQ(At(38, 23), main);
}

TEST_F(ZoneTest, MainZoneIsTheLargestAndTheFirstOfEqualAreas)
{
    int first = NewZone("First", 0, 0, 10, 10, 0);
    // Each call weighs one zone against the current main zone. First and Twin both have 121 cells,
    // and an equal area does not displace the holder.
    ZoneConsiderMain(first);
    int twin = NewZone("Twin", 0, 20, 10, 30, 0);
    ZoneConsiderMain(twin);
    EXPECT_EQ(ZoneGetMainId(), first);
    // One more row of cells is enough: 11 by 12 is 132 against 121.
    int bigger = NewZone("Bigger", 0, 40, 11, 50, 0);
    ZoneConsiderMain(bigger);
    EXPECT_EQ(ZoneGetMainId(), bigger);
    // An inverted rectangle has a negative area and holds no cell.
    int inverted = NewZone("Inverted", 9, 60, 0, 70, 10);
    ZoneConsiderMain(inverted);
    EXPECT_EQ(ZoneGetMainId(), bigger);
    EXPECT_LT(ZoneArea(ZoneGetById(inverted)), 0);
    // Corners are inclusive: one row of eleven cells is a zone of area 11.
    int row = NewZone("Row", 0, 80, 5, 90, 5);
    ZoneConsiderMain(row);
    EXPECT_EQ(ZoneArea(ZoneGetById(row)), 11);
    EXPECT_EQ(ZoneArea(ZoneGetById(bigger)), 11 * 12);
    EXPECT_EQ(ZoneGetMainId(), bigger);
    EXPECT_EQ(At(85, 5), row);
    // No y can be at most 0 and at least 10 at once, so the inverted zone can never be the answer.
    EXPECT_NE(At(65, 5), inverted);
    // Names match without regard to case, and a name nobody has gives -1.
    EXPECT_EQ(ZoneFind("twin"), twin);
    EXPECT_EQ(ZoneFind("nowhere"), -1);
    EXPECT_EQ(ZoneGetByName("BIGGER"), ZoneGetById(bigger));
}

TEST_F(ZoneTest, PermittedUsersByUserGroupAndLabels)
{
    // The first argument is the label's type, 0 for secrecy and 1 for integrity, and the second
    // its level. Clerk's level 1 therefore falls short of a zone labelled at level 2.
    int secret = NewLabel(0, 2, "Secret");
    int confidential = NewLabel(0, 1, "Confidential");
    int trusted = NewLabel(1, 2, "Trusted");
    int zoneA = NewZone("Labelled", 1, 0, 10, 10, 0);     // secrecy and integrity labels
    int zoneB = NewZone("SecretOnly", 1, 20, 10, 30, 0);  // secrecy label only
    int zoneC = NewZone("Listed", 1, 40, 10, 50, 0);

    int spy = NewUser("Spy");              // Secret only
    int clerk = NewUser("Clerk");          // Confidential only
    int auditor = NewUser("Auditor");      // Trusted only
    int boss = NewUser("Boss");            // Secret and Trusted
    ClearanceAssignUser(ClearanceGetById(secret), spy);
    ClearanceAssignUser(ClearanceGetById(confidential), clerk);
    ClearanceAssignUser(ClearanceGetById(trusted), auditor);
    ClearanceAssignUser(ClearanceGetById(secret), boss);
    ClearanceAssignUser(ClearanceGetById(trusted), boss);

    // A user must satisfy each type of label the zone carries. Zone A asks for both, so Spy with
    // Secret alone and Auditor with Trusted alone stay out and only Boss gets in.
    ZoneAddClearance(ZoneGetById(zoneA), secret);
    ZoneAddClearance(ZoneGetById(zoneA), trusted);
    ZoneAddClearance(ZoneGetById(zoneB), secret);

    struct Row {
        const char *what;
        int zone, user;
        bool permitted;
    } rows[] = {
        {"secrecy dominated, integrity label not dominated", zoneA, spy, false},
        {"both dominated", zoneA, boss, true},
        {"integrity alone where the zone has a secrecy label", zoneA, auditor, false},
        {"secrecy dominated, no integrity label", zoneB, spy, true},
        {"secrecy below the label", zoneB, clerk, false},
        {"integrity only against a secrecy-only zone", zoneB, auditor, false},
        {"no label of the zone", zoneC, spy, false},
    };
    for (const Row &r : rows)
        EXPECT_EQ(Permitted(r.zone, r.user), r.permitted) << r.what;

    // Groups and users of the list.
    int team = NewGroup("Team");
    // Clerk can enter the listed zone only through Team and Auditor only through a personal entry,
    // so each check below proves one route.
    AddMember(team, clerk);
    ZoneAddGroup(ZoneGetById(zoneC), team);
    ZoneAddUser(ZoneGetById(zoneC), auditor);
    EXPECT_TRUE(Permitted(zoneC, clerk));
    EXPECT_TRUE(Permitted(zoneC, auditor));
    // Adding a group writes both sides: the zone lists the group and the group's own zone set
    // names the zone. Removal has to undo both.
    EXPECT_TRUE(IDSetIsMember(GroupGetById(team)->zones, zoneC));
    EXPECT_TRUE(ZoneHasGroup(ZoneGetById(zoneC), team));
    EXPECT_FALSE(ZoneAdmitsPublic(ZoneGetById(zoneC)));
    // "*.*" on a zone's list is the group Public, which every user joins.
    EXPECT_FALSE(Permitted(zoneC, spy));
    ZoneAddGroup(ZoneGetById(zoneC), GroupFind("Public"));
    EXPECT_TRUE(ZoneAdmitsPublic(ZoneGetById(zoneC)));
    EXPECT_TRUE(Permitted(zoneC, spy));
    // Leaving the group's list takes its members out again.
    ZoneRemoveGroup(ZoneGetById(zoneC), team);
    EXPECT_FALSE(IDSetIsMember(GroupGetById(team)->zones, zoneC));
    EXPECT_TRUE(Permitted(zoneC, clerk));   // still through Public

    // This asks about a clearance, not a user: level 2 secrecy meets the zone's label, level 1
    // does not, and an integrity clearance cannot stand in for secrecy.
    EXPECT_TRUE(ZoneAdmitsClearance(ZoneGetById(zoneB), secret));
    EXPECT_FALSE(ZoneAdmitsClearance(ZoneGetById(zoneB), confidential));
    EXPECT_FALSE(ZoneAdmitsClearance(ZoneGetById(zoneB), trusted));
    // The user record keeps its own set of zones, which has to agree with the zone's permitted
    // users.
    EXPECT_TRUE(ZoneInSet(ZoneGetById(zoneC), UserGetById(clerk)->zoneSet));
}

TEST_F(ZoneTest, AccessListChangesLogWhatTheyChanged)
{
    int zone = NewZone("Office", 1, 0, 10, 10, 0);
    int listed = NewUser("Listed");
    int stranger = NewUser("Stranger");
    int group = NewGroup("Absent");
    int label = NewLabel(0, 1, "Restricted");
    // The entries are made before the capture starts, so the text holds removals only.
    ZoneAddUser(ZoneGetById(zone), listed);
    ZoneAddClearance(ZoneGetById(zone), label);

    LogCapture log;
    log.Start();
    ZoneRemoveUser(ZoneGetById(zone), stranger);      // not permitted: nothing
    ZoneRemoveUser(ZoneGetById(zone), listed);
    ZoneRemoveGroup(ZoneGetById(zone), group);        // logged although never listed
    ZoneRemoveClearance(ZoneGetById(zone), label);
    std::string text = log.Stop();

    // The three events are the listed user, the group and the clearance. The stranger's removal
    // leaves no trace, not even the name.
    EXPECT_EQ(Count(text, "<accessRemove>"), 3);
    EXPECT_EQ(Count(text, "Stranger"), 0);
    EXPECT_NE(text.find("<name>Office</name>"), std::string::npos);
    EXPECT_NE(text.find("\t\t<user>Listed</user>"), std::string::npos);
    EXPECT_NE(text.find("\t\t<group>Absent</group>"), std::string::npos);
    EXPECT_NE(text.find("\t\t<clearance>Restricted</clearance>"), std::string::npos);
    EXPECT_FALSE(Permitted(zone, listed));
    EXPECT_FALSE(IDSetIsMember(ZoneGetById(zone)->PermittedUsers, listed));
}

TEST_F(ZoneTest, ZonePseudoUsersAreAdmittedToTheirOwnZoneOnly)
{
    int a = NewZone("Alpha", 1, 0, 10, 10, 0);
    int b = NewZone("Beta", 1, 20, 10, 30, 0);
    ZoneAddGroup(ZoneGetById(b), GroupFind("Public"));

    // Off: no pseudo-user is created by the loader, none is admitted.
    ZoneUpdatePermittedUsers(ZoneGetById(a));
    // Alpha has no list entries either, so with the switch off nothing can fill the set.
    EXPECT_TRUE(IDSetIsEmpty(ZoneGetById(a)->allowedUsers));

    ZoneAccessEquip = true;
    // The new user takes the zone's name and has the zone as its post, and the zone records the
    // user's id in zoneUser, so the link can be followed both ways.
    int pa = CreateZoneUser(ZoneGetById(a));
    int pb = CreateZoneUser(ZoneGetById(b));
    User *pseudo = UserGetById(pa);
    EXPECT_STREQ(pseudo->Name, "Alpha");
    EXPECT_EQ(pseudo->jobDesc, USERJOB_ZONE);
    EXPECT_EQ(pseudo->postZone, a);
    EXPECT_EQ(pseudo->InitialTraining, 100);
    EXPECT_EQ(pseudo->computer, INVALID_ID);
    EXPECT_EQ(ZoneGetById(a)->zoneUser, pa);

    // The pseudo-users came after the zones, so the permitted sets are recomputed before they are
    // read.
    ZoneUpdatePermittedUsers(ZoneGetById(a));
    ZoneUpdatePermittedUsers(ZoneGetById(b));
    EXPECT_TRUE(Permitted(a, pa));
    EXPECT_FALSE(Permitted(a, pb));
    EXPECT_TRUE(Permitted(b, pb));
    // The zone pseudo-users are members of Public like every user, so Beta
    // admits Alpha's through the group, not through the pseudo-user rule.
    EXPECT_TRUE(Permitted(b, pa));
    // Without the group each pseudo-user is left with its own zone: Alpha's loses Beta while
    // Beta's stays.
    ZoneRemoveGroup(ZoneGetById(b), GroupFind("Public"));
    EXPECT_FALSE(Permitted(b, pa));
    EXPECT_TRUE(Permitted(b, pb));
}

TEST_F(ZoneTest, OffsiteOffices)
{
    OfficeType.offsiteCount = 2;
    // The band arrays are indexed by office number plus one and hold positions, three to a cell:
    // 300 is cell 100 and 30 is cell 10.
    OfficeType.bandTop[1] = 300;     // office 0: cells y 10..100
    OfficeType.bandBottom[1] = 30;
    OfficeType.bandTop[2] = 900;     // office 1: cells y 200..300
    OfficeType.bandBottom[2] = 600;
    OfficeType.active[1] = 1;
    OfficeType.active[2] = 0;

    // Edge lies within office 0's y band but ends at x 80, so a matching y alone does not make a
    // zone offsite. Home begins one cell further, at 81.
    int mainOffice = NewZone("Edge", 1, 70, 50, 80, 40);
    int home = NewZone("Home", 1, 81, 90, 90, 20);
    int branch = NewZone("Branch", 1, 85, 290, 95, 210);
    // Stray lies between the bands, cells 120 to 150, with an offsite x but no office to belong
    // to. Asking for its office is fatal.
    int stray = NewZone("Stray", 1, 85, 150, 95, 120);

    EXPECT_FALSE(ZoneIsOffsite(ZoneGetById(mainOffice)));
    EXPECT_TRUE(ZoneIsOffsite(ZoneGetById(home)));
    EXPECT_EQ(ZoneGetOffsiteOffice(mainOffice), INVALID_ID);
    // INVALID_ID is accepted and handed back, so a caller need not test for it first.
    EXPECT_EQ(ZoneGetOffsiteOffice(INVALID_ID), INVALID_ID);
    EXPECT_EQ(ZoneGetOffsiteOffice(home), 0);
    EXPECT_EQ(ZoneGetOffsiteOffice(branch), 1);
    // A zone of the main office counts as active whatever the active array says about the offsite
    // ones.
    EXPECT_TRUE(ZoneOfficeIsActive(ZoneGetById(mainOffice)));
    EXPECT_TRUE(ZoneOfficeIsActive(ZoneGetById(home)));
    EXPECT_FALSE(ZoneOfficeIsActive(ZoneGetById(branch)));

    // The value is compared with the bands: 100 lies in 30 to 300, 700 in 600 to 900, and 400 in
    // the gap between them.
    EXPECT_EQ(OffsiteOfficeAtX(100.0f), 0);
    EXPECT_EQ(OffsiteOfficeAtX(700.0f), 1);
    EXPECT_EQ(OffsiteOfficeAtX(400.0f), INVALID_ID);
    EXPECT_EQ(OffsiteZoneOfOffice(0), ZoneGetById(home));
    EXPECT_EQ(OffsiteZoneOfOffice(1), ZoneGetById(branch));

    std::string crash = modeltest::CrashText([stray] { ZoneGetOffsiteOffice(stray); });
    EXPECT_NE(crash.find("More offsite zones defined than selected in Scenario Office Types."), std::string::npos);
}

TEST_F(ZoneTest, LookupsAreBoundedByTheZoneCount)
{
    NewZone("Only", 1, 0, 1, 1, 0);
    // With one zone the only valid id is 0, so 1 is the first that must be refused.
    std::string crash = modeltest::CrashText([] { ZoneGetById(1); });
    EXPECT_NE(crash.find("id < Enterprise.numZones"), std::string::npos);
    // The zone itself is valid here; it is the unknown setting name that ends the game.
    crash = modeltest::CrashText([] { ZoneHasSetting(ZoneGetById(0), "NoSuchSetting:"); });
    EXPECT_NE(crash.find("policy != NULL"), std::string::npos);
    EXPECT_NE(crash.find("game\\zone"), std::string::npos);
}

}  // namespace
