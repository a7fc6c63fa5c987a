// Door devices, the door check with the guard's words, zone strength and
// guard posting.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "access_support.h"
#include "base/idset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/hardware.h"
#include "model/physical_access.h"
#include "model/policy.h"
#include "model/user.h"
#include "model/zones.h"
#include "model_support.h"
#include "office/characters.h"
#include "office/entity.h"
#include "office/office_layout.h"
#include "office/workspace_table.h"
#include "scenario/organization_options.h"
#include "scenario/parse_errors.h"
#include "shell/paths.h"

using namespace accesstest;
using modeltest::ModelTest;

namespace {

// Zone "Lab" (cells 0..20) with its door at (10, 0), a checkpoint
// workspace at the door with an ID device, a door guard, the zone's
// pseudo-user with one entry-log goal and one visitor-log goal, a permitted
// worker and a visitor who visits him.
class DoorTest : public ModelTest {
public:
    int zone = -1, device = -1, guard = -1, pseudo = -1, worker = -1, visitor = -1;
    int entryGoal = -1, visitorGoal = -1;
    // The entity lives in the fixture and the reader computer points at it, so a test changes the
    // kind of door device by writing subtype here.
    Entity deviceEntity = {};

    // Order matters: the zone must exist before Z() is used, and the pseudo-user before NewGoal,
    // which attaches each goal to him.
    void SetUp() override
    {
        ModelTest::SetUp();
        HardwareInit();
        WorkspaceTableReset();
        OfficeGridClear();
        ZoneAccessEquip = true;
        zone = NewZone("Lab", 1, 0, 20, 20, 0);
        ZoneSetMainId(zone);
        // The guard's position is the door cell, (10, 0). The checkpoint workspace goes one cell
        // inside at (10, 1), and the guard's character is created on the door cell itself.
        Z()->DoorGuardPosX = 10;
        Z()->DoorGuardPosY = 0;
        Hold("CardReader:");

        static const float angles[3] = {0, 0, 0};
        Computer *reader = ComputerCreate(0, 0, 0, 0, 0, 0, 0, angles);
        snprintf(reader->name, sizeof reader->name, "Door Reader");
        device = ComputerGetId(reader);
        deviceEntity.type = ENTTYPE_ID_DEVICE;
        deviceEntity.subtype = ID_DEVICE_CARD;
        reader->entity = &deviceEntity;
        int workspace = AddWorkspace(0.0f, 10, 1);
        WorkspaceAt(workspace)->idDevices[0] = device;

        pseudo = CreateZoneUser(Z());
        entryGoal = NewGoal("entries", false);
        visitorGoal = NewGoal("visitors", true);

        User *g = UserCreate(USERJOB_SECURITY, USER_MALE, 10, 0, 0, 0, 0, 0, GUARD_MODE_DOOR, INVALID_ID);
        snprintf(g->Name, sizeof g->Name, "Guard");
        guard = UserGetId(g);
        // The posting is written straight into the zone, without MakeGuard. Flag and id are
        // separate fields, and tests clear the flag alone to take the guard away.
        Z()->doorGuardPosted = 1;
        Z()->doorGuard = guard;

        worker = NewUser("Walt");
        ZoneAddUser(Z(), worker);
        visitor = NewUser("Vera", USERJOB_VISITOR);
        // The visit is recorded by name, so this text has to match the worker's Name, "Walt". Vera
        // herself is given no permission in the zone.
        snprintf(UserGetById(visitor)->Visiting, USER_NAME_SIZE, "Walt");
    }
    void TearDown() override
    {
        // The computer must let go of the fixture's own entity before the base class takes the
        // model down.
        ComputerGetById(device)->entity = nullptr;
        ZoneAccessEquip = false;
        WorkspaceTableReset();
        OfficeGridClear();
        ModelTest::TearDown();
    }
    Zone *Z() { return ZoneGetById(zone); }
    // Policies add up in the zone's set, so a test that wants an exact combination clears the set
    // first.
    void Hold(const char *keyword) { IDSetAdd(Z()->policySet, PolicyFind(keyword)); }
    // Both kinds of goal are activity logs; Visitor tells the visitor log from the entry log. The
    // usage record ties the goal to the pseudo-user, whose failedGoals set later marks it as
    // failed.
    int NewGoal(const char *name, bool visitorLog)
    {
        AssetGoal *goal = AssetGoalCreate();
        snprintf(goal->name, sizeof goal->name, "%s", name);
        goal->ActivityLog = 1;
        goal->Visitor = visitorLog;
        int id = AssetGoalGetId(goal);
        UserAddAssetUsage(UserGetById(pseudo), id, 10, 0, 0);
        return id;
    }
    void Fail(int goalId) { IDSetAdd(UserGetById(pseudo)->failedGoals, goalId); }
    Character *GuardCharacter() { return UserGetById(guard)->character; }
};

TEST_F(DoorTest, DoorKindsAndDeviceMatching)
{
    EXPECT_EQ(ZoneGetDoorIDDevice(Z()), device);
    EXPECT_EQ(ZoneOfDoorIDDevice(device), zone);
    EXPECT_EQ(ZoneFindByDoorRoom(0), zone);
    // The rows keep two questions apart. A device matches when it can make the checks the policies
    // ask for, and is required when the policies ask for what it offers. A hand-and-card device
    // under a card policy matches but is not required; a DNA device under card and DNA policies is
    // required but cannot read the card.
    struct Row {
        int kind;
        const char *settings[2];
        bool matches, required;
    } rows[] = {
        {ID_DEVICE_HAND_CARD, {"CardReader:", nullptr}, true, false},     // the hand scanner is not asked for
        {ID_DEVICE_HAND, {"CardReader:", nullptr}, false, false},
        {ID_DEVICE_CARD, {"CardReader:", nullptr}, true, true},
        {ID_DEVICE_IRIS_CARD, {"CardReader:", "ModerateIrisScanner:"}, true, true},
        {ID_DEVICE_DNA, {"CardReader:", "DNAScanner:"}, false, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.kind);
        // Without this the settings of earlier rows would pile up and change both answers.
        IDSetClear(Z()->policySet);
        for (const char *s : r.settings)
            if (s)
                Hold(s);
        deviceEntity.subtype = r.kind;
        EXPECT_EQ(ZoneGetDoorIDDeviceKind(Z()), r.kind);
        EXPECT_EQ(ZoneDoorDeviceMatches(Z()), r.matches);
        EXPECT_EQ(ZoneRequiresDoorDevice(Z()), r.required);
    }
    // Without a device: 0 with a door guard, -1 without.
    deviceEntity.subtype = 0;
    EXPECT_EQ(ZoneGetDoorIDDeviceKind(Z()), DOOR_KIND_GUARD_ONLY);
    // The subtype is still 0 here, so the posted flag alone moves the answer from guard-only to
    // none.
    Z()->doorGuardPosted = 0;
    EXPECT_EQ(ZoneGetDoorIDDeviceKind(Z()), DOOR_KIND_NONE);

    // The door device a character is checked by, and where it stops.
    Z()->doorGuardPosted = 1;
    deviceEntity.subtype = ID_DEVICE_IRIS_CARD;
    IDSetClear(Z()->policySet);
    Hold("CardReader:");
    Hold("ModerateIrisScanner:");
    // Start values that differ from the expected results, so a match shows that the call wrote all
    // four outputs.
    int x = -1, y = -1, id = -1, check = -1;
    EXPECT_TRUE(ZoneFindDoorIDDevice(Z(), &x, &y, &id, &check));
    EXPECT_EQ(id, device);
    EXPECT_EQ(check, ID_DEVICE_IRIS_CARD);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 2);   // the seat in front of the checkpoint
    // The device is still in place. With zone equipment switched off the search fails all the
    // same, and it overwrites the id found before with INVALID_ID.
    ZoneAccessEquip = false;
    EXPECT_FALSE(ZoneFindDoorIDDevice(Z(), &x, &y, &id, &check));
    EXPECT_EQ(id, INVALID_ID);
}

TEST_F(DoorTest, EntryCheckTable)
{
    struct Row {
        const char *what;
        // Changes the common starting state that the loop below restores: card reader required and
        // fitted, zone open, logs working, and Vera visiting Walt without a permission of her own.
        std::function<void(DoorTest *)> setUp;
        bool visitorEnters;
        int result;
        const char *guardSays;   // null: nothing said
    } rows[] = {
        {"permitted, the device matches", [](DoorTest *) {}, false, ENTRY_ADMITTED, nullptr},
        {"a hand scanner where cards are read", [](DoorTest *t) { t->deviceEntity.subtype = ID_DEVICE_HAND; },
         false, ENTRY_DEVICE_MISMATCH, nullptr},
        {"blocked for everyone", [](DoorTest *t) { t->Z()->zoneBlocked = ZONE_BLOCKED_ALL; }, false,
         ENTRY_BLOCKED_ALL, nullptr},
        {"blocked for listed users, listed",
         [](DoorTest *t) {
             // Blocking for listed users takes two parts, the zone's mode and the user's own
             // BlockedZone set. The next row sets the mode alone and the worker gets in.
             t->Z()->zoneBlocked = ZONE_BLOCKED_LISTED;
             IDSetAdd(UserGetById(t->worker)->BlockedZone, t->zone);
         },
         false, ENTRY_BLOCKED_USER, nullptr},
        {"blocked for listed users, not listed", [](DoorTest *t) { t->Z()->zoneBlocked = ZONE_BLOCKED_LISTED; },
         false, ENTRY_ADMITTED, nullptr},
        {"an escorted visitor", [](DoorTest *t) { t->Hold("PermitEscortedVisitors:"); }, true, ENTRY_ADMITTED,
         "OK, Walt will escort you.  Don't stray!"},
        {"a visitor where visitors are not escorted", [](DoorTest *) {}, true, ENTRY_NO_VISITORS,
         "No visitors allowed!"},
        {"a visitor who visits nobody",
         [](DoorTest *t) {
             t->Hold("PermitEscortedVisitors:");
             // The escort policy still holds, so the empty name is what turns Vera away.
             UserGetById(t->visitor)->Visiting[0] = '\0';
         },
         true, ENTRY_NOT_ON_LIST, "You are not on the Zone Access List."},
        {"a permitted visitor, every visitor log failed",
         [](DoorTest *t) {
             // Permission gets Vera past the access list, which leaves the failed visitor log as
             // the reason for refusal. The entry log still works but does not stand in for it.
             ZoneAddUser(t->Z(), t->visitor);
             t->Fail(t->visitorGoal);
         },
         true, ENTRY_NO_VISITOR_LOG, nullptr},
        {"every log failed",
         [](DoorTest *t) {
             // Both logs have to fail before the worker is refused; the next row fails the entry
             // log alone and he is admitted.
             t->Fail(t->visitorGoal);
             t->Fail(t->entryGoal);
         },
         false, ENTRY_NO_ENTRY_LOG, "I don't think this equipment is hooked up to anything.  I'm just following orders."},
        {"one log still works", [](DoorTest *t) { t->Fail(t->entryGoal); }, false, ENTRY_ADMITTED, nullptr},
        {"equipment the policy does not require, no visitor log",
         [](DoorTest *t) {
             // A hand-and-card device satisfies the card policy without being required by it. The
             // refusal is the same as with the plain card reader, but now the guard explains it.
             t->deviceEntity.subtype = ID_DEVICE_HAND_CARD;
             ZoneAddUser(t->Z(), t->visitor);
             t->Fail(t->visitorGoal);
         },
         true, ENTRY_NO_VISITOR_LOG,
         "Can't validate your credentials.  We have this equipment but the policy does not require that we use it."},
        {"entries are logged but no log can be written",
         [](DoorTest *t) {
             // With a required card reader, losing both logs refused the worker. Here the device
             // is not required, so he is admitted and the guard merely remarks on it, even though
             // the zone asks for all entries to be logged.
             t->deviceEntity.subtype = ID_DEVICE_HAND_CARD;
             t->Hold("LogAllEntry:");
             t->Fail(t->visitorGoal);
             t->Fail(t->entryGoal);
         },
         false, ENTRY_ADMITTED,
         "I can't track entry to the zone with this ID Device if the zone policy does not require use of the device."},
        {"an unused device", [](DoorTest *t) { t->deviceEntity.subtype = ID_DEVICE_HAND_CARD; }, false,
         ENTRY_ADMITTED, "I wonder what this ID Device is for.  It is a good paper weight for my zone access list."},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        // Rows share one zone and one set of people, so whatever an earlier row may have changed
        // is put back before this row's own set-up runs.
        Z()->zoneBlocked = ZONE_OPEN;
        IDSetClear(Z()->policySet);
        Hold("CardReader:");
        deviceEntity.subtype = ID_DEVICE_CARD;
        IDSetClear(UserGetById(pseudo)->failedGoals);
        IDSetClear(UserGetById(worker)->BlockedZone);
        snprintf(UserGetById(visitor)->Visiting, USER_NAME_SIZE, "Walt");
        // Two rows give Vera a permission. It is withdrawn here, and the membership test skips the
        // removal when there is nothing to withdraw.
        if (IDSetIsMember(UserGetById(visitor)->zoneSet, zone))
            ZoneRemoveUser(Z(), visitor);
        GuardCharacter()->animState = CHARACTER_STATE_AT_DOOR;
        // Cleared so that words left from the previous row cannot pass for this row's, and so that
        // an expected silence is really tested.
        CharacterSetSpeech(GuardCharacter(), "");
        r.setUp(this);

        User *user = UserGetById(r.visitorEnters ? visitor : worker);
        // The check takes just the user; the zone he is trying to enter is handed over in this
        // field.
        user->ZoneEntering = zone;
        // The counter runs on from row to row, so each row compares against its own starting
        // value.
        int count = user->CheckPointFailCount;
        LogCapture log;
        log.Start();
        bool admitted = ZoneEntryCheck(user);
        std::string text = log.Stop();
        // Looked up again after the check instead of relying on the pointer taken before it.
        user = UserGetById(r.visitorEnters ? visitor : worker);
        EXPECT_EQ(admitted, r.result == ENTRY_ADMITTED);
        EXPECT_EQ(user->CheckPointFail, r.result);
        // Despite its name the counter goes up on admission too, and CheckPointFail then holds
        // ENTRY_ADMITTED.
        EXPECT_EQ(user->CheckPointFailCount, count + 1);
        char result[64];
        snprintf(result, sizeof result, "<result>%d</result>", r.result);
        EXPECT_NE(text.find(result), std::string::npos) << text;
        EXPECT_NE(text.find("<zoneName>Lab</zoneName>"), std::string::npos);
        // Rows with a null text expect the empty speech set before the check.
        EXPECT_STREQ(CharacterSpeech(GuardCharacter()), r.guardSays ? r.guardSays : "");
    }
}

TEST_F(DoorTest, WhoMayEnter)
{
    EXPECT_TRUE(ZoneUserMayEnter(Z(), worker));
    EXPECT_FALSE(ZoneUserMayEnter(Z(), NewUser("Stranger")));
    // A null zone is an accepted argument and answers no.
    EXPECT_FALSE(ZoneUserMayEnter(nullptr, worker));
    // A visitor belongs to no domain of the organisation: escorted visitors
    // may come in.
    EXPECT_FALSE(ZoneUserMayEnter(Z(), visitor));
    // The one change between the two answers for Vera: she still has no permission in the zone.
    Hold("PermitEscortedVisitors:");
    EXPECT_TRUE(ZoneUserMayEnter(Z(), visitor));
}

class StrengthTest : public ModelTest {
public:
    int zone = -1;
    void SetUp() override
    {
        ModelTest::SetUp();
        ZoneAccessEquip = false;
        zone = NewZone("Yard", 1, 0, 20, 20, 0);
    }
    void TearDown() override
    {
        ZoneAccessEquip = false;
        ModelTest::TearDown();
    }
    Zone *Z() { return ZoneGetById(zone); }
    void Hold(const char *keyword) { IDSetAdd(Z()->policySet, PolicyFind(keyword)); }
    // Reads the setting's value from the loaded policy, so the expected strengths follow the
    // policy data instead of repeating its numbers.
    static int S(const char *keyword) { return PolicyGetById(PolicyFind(keyword))->protection[0]; }
    // A staff member is both posted to the zone and permitted in it, and happiness is the figure
    // the rows vary.
    int Staff(const char *name, int happiness)
    {
        int id = NewUser(name);
        UserGetById(id)->Happiness = happiness;
        UserGetById(id)->postZone = zone;
        ZoneAddUser(Z(), id);
        return id;
    }
};

TEST_F(StrengthTest, StrengthTable)
{
    struct Row {
        const char *what;
        std::function<void(StrengthTest *)> setUp;
        int strength, guardNeeded;
    } rows[] = {
        {"nothing", [](StrengthTest *) {}, 0, 0},
        {"a door guard wanted and none posted", [](StrengthTest *t) { t->Hold("GuardAtDoor:"); }, -20, 1},
        {"a door guard posted", [](StrengthTest *t) {
             // Half of the setting's value is expected: the result follows the guard's
             // trustworthiness of 50, not his skill of 80. With nobody posted, the row above gives
             // -20 instead.
             t->Hold("GuardAtDoor:");
             int g = NewUser("Gus", USERJOB_SECURITY);
             UserGetById(g)->Trustworthiness = 50;
             UserGetById(g)->Skill = 80;
             t->Z()->doorGuardPosted = 1;
             t->Z()->doorGuard = g;
         },
         S("GuardAtDoor:") / 2, 1},
        {"three posted staff at happiness 100",
         [](StrengthTest *t) {
             // Each further person adds less: 20, then 20 / 2 = 10, then 20 / 3 cut to 6, which
             // makes 36. The next row shows the share of happiness: 80 gives 16, as 100 gives 20.
             t->Staff("A", 100);
             t->Staff("B", 100);
             t->Staff("C", 100);
         },
         20 + 10 + 6, 0},
        {"staff below 100 count too", [](StrengthTest *t) { t->Staff("D", 80); }, 16, 0},
        {"a card reader without zone equipment counts in full", [](StrengthTest *t) { t->Hold("CardReader:"); },
         S("CardReader:"), 0},
        {"a card reader with zone equipment but no device",
         [](StrengthTest *t) {
             // The same policy earned its full value in the row before. Once zone equipment is in
             // use, the setting counts for nothing until a device stands at the door.
             ZoneAccessEquip = true;
             t->Hold("CardReader:");
         },
         0, 0},
        {"plain physical settings", [](StrengthTest *t) { t->Hold("SmartLockOnDoor:"); }, 0, 0},
        {"a static zone that cannot be selected",
         [](StrengthTest *t) {
             t->Hold("GuardAtDoor:");
             // The fixed 1000 replaces the -20 that an unposted door guard would otherwise bring,
             // while guardNeeded is still set.
             t->Z()->Static = 1;
         },
         1000, 1},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        // One row switches zone equipment on, so it is switched off again before each set-up.
        ZoneAccessEquip = false;
        // A new zone for each row, so policies, guards and staff do not carry over. It is stored
        // in the member before setUp runs, because Z(), Hold and Staff all work on that member.
        zone = NewZone(r.what, 1, 0, 20, 20, 0);
        r.setUp(this);
        ZoneUpdateStrength(Z());
        EXPECT_EQ(Z()->strength, r.strength);
        EXPECT_EQ(Z()->guardNeeded, r.guardNeeded);
    }
}

class GuardPostTest : public ModelTest {
protected:
    std::string dir;
    void SetUp() override
    {
        ModelTest::SetUp();
        OfficeGridClear();
        WorkspaceTableReset();
        // Parse errors are written to a file, so each test gets a directory of its own to read it
        // back from.
        dir = ovtest::MakeTempDir("access-guard");
        SetOutputDir(dir.c_str());
    }
    void TearDown() override
    {
        // Closes the list a test may have opened, so the next test does not go on writing to it.
        CloseParseErrorList();
        OfficeGridClear();
        ModelTest::TearDown();
    }
};

TEST_F(GuardPostTest, DoorGuardFindsTheFirstDoorCellOfItsZone)
{
    int zone = NewZone("Hall", 1, 10, 30, 30, 10);
    IDSetAdd(ZoneGetById(zone)->policySet, PolicyFind("GuardAtDoor:"));
    OfficeGridSetObject(5, 15, FACING_SOUTH);     // outside the zone
    OfficeGridSetObject(12, 20, FACING_EAST);
    // A second door cell in the same zone. The guard must take (12, 20) and not (12, 22), and the
    // facing checked below is that of the first.
    OfficeGridSetObject(12, 22, FACING_NORTH);
    // The -1 means that no workspace is given, so the place has to come from the zone's door.
    User *guard = MakeGuard(-1, USER_FEMALE);
    EXPECT_EQ(guard->jobDesc, USERJOB_SECURITY);
    EXPECT_EQ(guard->sex, USER_FEMALE);
    EXPECT_EQ(guard->guardZone, zone);
    // The link is kept on both sides: the guard names his zone and the zone names its guard.
    EXPECT_EQ(ZoneGetById(zone)->doorGuard, UserGetId(guard));
    EXPECT_TRUE(ZoneGetById(zone)->doorGuardPosted);
    ASSERT_NE(guard->character, nullptr);
    EXPECT_FLOAT_EQ(guard->character->position[0], CellToWorld(12));
    // Cell y becomes the third world coordinate; the second is not checked.
    EXPECT_FLOAT_EQ(guard->character->position[2], CellToWorld(20));
    EXPECT_FLOAT_EQ(guard->character->facing, -3.14159265f / 2);
}

TEST_F(GuardPostTest, NoDoorIsAParseErrorAndTheGuardIsStillMade)
{
    int zone = NewZone("Closet", 1, 10, 30, 30, 10);
    IDSetAdd(ZoneGetById(zone)->policySet, PolicyFind("GuardAtDoor:"));
    // The grid was cleared in SetUp and no door is placed, so the search finds none. The guard is
    // still entered as the zone's door guard.
    User *guard = MakeGuard(-1, USER_MALE);
    EXPECT_EQ(ZoneGetById(zone)->doorGuard, UserGetId(guard));
    // Closed before reading, so that the file holds everything reported so far.
    CloseParseErrorList();
    std::string list = ovtest::ReadFile(dir + "/ParseErrors.txt");
    EXPECT_NE(list.find("Error: Guard has no door in zone"), std::string::npos) << list;
    EXPECT_NE(list.find("Closet"), std::string::npos);
}

TEST_F(GuardPostTest, APatrolThatFindsNoCellIsPostedAtItsWorkspace)
{
    int outer = NewZone("Outer", 0, 0, 40, 40, 0);
    int hidden = NewZone("Hidden", 5, 10, 20, 20, 10);   // covered by Outer's lower Order
    IDSetAdd(ZoneGetById(hidden)->policySet, PolicyFind("PatrollingGuard:"));
    (void)outer;
    // The place to fall back on. Every cell of Hidden belongs to Outer in a lookup by position, so
    // no patrol cell can be found there.
    int workspace = AddWorkspace(0.0f, 3, 4);
    User *guard = MakeGuard(workspace, USER_MALE);
    EXPECT_FALSE(ZoneGetById(hidden)->patrolGuardPosted);
    EXPECT_EQ(guard->PosIndex, workspace);
    // A guard who falls back to a workspace belongs to no zone, and the zone that wanted him stays
    // without a patrol.
    EXPECT_EQ(guard->guardZone, -1);

    int open = NewZone("Open", -1, 50, 60, 60, 50);
    IDSetAdd(ZoneGetById(open)->policySet, PolicyFind("PatrollingGuard:"));
    // Hidden no longer asks for a guard, which leaves Open as the one zone that does.
    IDSetClear(ZoneGetById(hidden)->policySet);
    guard = MakeGuard(workspace, USER_MALE);
    EXPECT_TRUE(ZoneGetById(open)->patrolGuardPosted);
    // The exact cell is left open: it is enough that a lookup by position gives the zone that
    // asked for the patrol. The workspace is passed again but is not needed this time.
    EXPECT_EQ(ZoneAtPosition(guard->character->position[0], 0, guard->character->position[2]), ZoneGetById(open));
}

TEST_F(GuardPostTest, ADoorCellWithTwoFacingsIsFatal)
{
    int zone = NewZone("Odd", 1, 10, 30, 30, 10);
    IDSetAdd(ZoneGetById(zone)->policySet, PolicyFind("GuardAtDoor:"));
    // Facings are bits, so one cell can carry two. A door guard needs a single direction to face,
    // and this combination has no answer.
    OfficeGridSetObject(11, 11, FACING_EAST | FACING_WEST);
    // CrashText hands back the text of the fatal error, so the test goes on and can check which
    // message was given.
    std::string crash = modeltest::CrashText([] { MakeGuard(-1, USER_MALE); });
    EXPECT_NE(crash.find("Error: 0"), std::string::npos);
    EXPECT_NE(crash.find("UserLoader"), std::string::npos);
}

}  // namespace
