// The behaviour of workers, IT staff and guards on a small model of their
// own: the door-check codes and what a door check leads to, the clip mode
// sequences at the end of a walk with one log record per mode change,
// door guards and their refusal clips, and the zone recheck; nobody stays
// stuck: a worker with no exit spot left at night, IT staff at a guarded
// door, a worker at a door's queue, a wander to the spot it stands on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/idset.h"
#include "model/game_clock.h"
#include "model/model_support.h"
#include "model/physical_access.h"
#include "model/policy.h"
#include "model/user.h"
#include "model/zones.h"
#include "office/character_walk.h"
#include "office/characters.h"
#include "office/clips.h"
#include "office/entity_list.h"
#include "office/guard_zone_checks.h"
#include "office/office_frame.h"
#include "office/office_layout.h"
#include "office/path_search.h"
#include "office/worker_behaviour.h"
#include "office/workspace_slots.h"
#include "office/workspace_table.h"
#include "platform/game_rand.h"
#include "scenario/organization_options.h"
#include "base/event_log.h"
#include "sim/game_pause.h"
#include "test_support.h"

namespace {

// An empty floor with two zones side by side: "Hall" (the main zone, cells
// 10..40 x 10..40) and "Lab" (41..60 x 10..40), whose door guard stands at
// (41, 20).
class Behaviour : public modeltest::ModelTest {
protected:
    void SetUp() override
    {
        modeltest::ModelTest::SetUp();
        ResetEntityList();
        ResetCharacterCounters();
        OfficeGridClear();
        OfficeTypeReset();
        WorkspaceTableReset();
        PathSetBudgetOverride(PATH_BUDGET_UNLIMITED);
        hall = MakeZone("Hall", 10, 40, 40, 10);
        lab = MakeZone("Lab", 41, 40, 60, 10);
        ZoneSetMainId(hall);
        gamePaused = false;
        animTick = 1;
        savedEquip = ZoneAccessEquip;
        ZoneAccessEquip = true;
        GameClock.dayFraction = 0.5f;
    }
    void TearDown() override
    {
        ZoneAccessEquip = savedEquip;
        animTick = 0;
        ResetEntityList();
        modeltest::ModelTest::TearDown();
    }
    int MakeZone(const char *name, int ulcX, int ulcY, int lrcX, int lrcY)
    {
        Zone *z = ZoneCreate();
        snprintf(z->Name, sizeof z->Name, "%s", name);
        z->ULC = {ulcX, ulcY};
        z->LRC = {lrcX, lrcY};
        z->DoorGuardPosX = z->DoorGuardPosY = -1;
        z->UserQueuePosX = z->UserQueuePosY = -1;
        return ZoneGetId(z);
    }
    int MakeUser(int job, int sex, int x, int y)
    {
        User *u = UserCreate(job, sex, x, y, 0, 0, 0, 0, job == USERJOB_SECURITY ? GUARD_MODE_DOOR : 0, INVALID_ID);
        snprintf(u->Name, sizeof u->Name, "user%d", UserGetId(u));
        u->DaysTillAvailable = -1;
        IDSetAdd(u->zoneSet, hall);
        u->character->anim.finished = 1;
        return UserGetId(u);
    }
    AnimState *Anim(int id) { return &UserGetById(id)->character->anim; }
    // One animation tick of a character: its walker, then its behaviour.
    void Tick(int id)
    {
        Character *c = UserGetById(id)->character;
        if (UserGetById(id)->jobDesc == USERJOB_SECURITY || UserGetById(id)->jobDesc == USERJOB_TECH)
            UpdateGuardCharacter(c);
        else
            UpdateWorkerCharacter(c);
        c->behaviour(id);
    }
    void Finish(AnimState *s)
    {
        s->frame = s->endFrame;
        s->finished = 1;
    }
    const char *ClipName(const AnimState *s) { return s->clip >= 0 ? g_animClips[s->clip].name : ""; }
    int hall = -1, lab = -1;
    bool savedEquip = false;
};

TEST_F(Behaviour, DoorCheckCodesByDeviceKindListingAndScanning)
{
    int worker = MakeUser(USERJOB_ENGINEER, USER_MALE, 20, 20);
    int listedVisitor = MakeUser(USERJOB_VISITOR, USER_MALE, 21, 20);
    int visitor = MakeUser(USERJOB_VISITOR, USER_MALE, 22, 20);
    IDSetAdd(UserGetById(listedVisitor)->zoneSet, lab);
    for (int id : {worker, listedVisitor, visitor})
        UserGetById(id)->ZoneEntering = lab;
    struct Case {
        int kind, listed, unlistedPlain, unlistedScanned;
    };
    const Case cases[] = {{3, 60, 0, 60}, {4, 58, 0, 58}, {5, 50, 0, 0},  {6, 61, 0, 60},
                          {7, 59, 0, 58}, {8, 50, 0, 0},  {9, 62, 0, 62}, {10, 63, 0, 62}};
    for (const Case &c : cases) {
        EXPECT_EQ(DoorCheckClipCode(c.kind, worker), c.listed) << c.kind;
        EXPECT_EQ(DoorCheckClipCode(c.kind, listedVisitor), c.listed) << c.kind;
        EXPECT_EQ(DoorCheckClipCode(c.kind, visitor), c.unlistedPlain) << c.kind;
    }
    ZoneAddPolicy(ZoneGetById(lab), PolicyFind("ScanVisitors:"));
    for (const Case &c : cases)
        EXPECT_EQ(DoorCheckClipCode(c.kind, visitor), c.unlistedScanned) << c.kind;
}

TEST_F(Behaviour, DoorCheckACardPassedClearsTheZoneARefusalWalksBackToTheStartDesk)
{
    Zone *z = ZoneGetById(lab);
    z->DoorGuardPosX = 41;
    z->DoorGuardPosY = 20;
    z->doorGuardPosted = 1;
    // the hall's own door is close by: a refused worker goes back
    ZoneGetById(hall)->DoorGuardPosX = 39;
    ZoneGetById(hall)->DoorGuardPosY = 22;
    int start = AddWorkspace(0, 15, 15);
    ASSERT_GE(start, 0);
    for (bool listed : {true, false}) {
        int id = MakeUser(USERJOB_ENGINEER, USER_MALE, 39, 20);
        User *u = UserGetById(id);
        u->StartIndex = start;
        if (listed)
            IDSetAdd(u->zoneSet, lab);
        u->ZoneEntering = lab;
        u->AIHI_MODE = ACTIVITY_ENTERING_ZONE;
        u->AIdest = 50;
        AnimState *s = Anim(id);
        // at the reader the card clip plays, and the code is spent
        s->mode = ANIM_MODE_SPECIAL_IDLE;
        Finish(s);
        ChooseClipMale(id);
        EXPECT_STREQ(ClipName(s), "card guy");
        EXPECT_EQ(u->AIdest, 0);
        Finish(s);
        StepCharacterBehaviour(id);
        if (listed) {
            EXPECT_EQ(u->Good2Go, lab);
        } else {
            EXPECT_EQ(u->Good2Go, INVALID_ID);
            EXPECT_EQ(u->AIHI_MODE, ACTIVITY_TO_FIXED_CELL);
            Workspace seat;
            ASSERT_TRUE(GetWorkspaceSeat(start, &seat));
            EXPECT_EQ(s->goalX, seat.cellX);
            EXPECT_EQ(s->goalY, seat.cellY);
            // on the next tick it walks there
            Finish(s);
            StepCharacterBehaviour(id);
            EXPECT_EQ(s->mode, ANIM_MODE_START_WALK);
            ASSERT_GT(s->path.count, 0);
            EXPECT_EQ(WorldToCell(s->path.x[0]), seat.cellX);
            EXPECT_EQ(WorldToCell(s->path.z[0]), seat.cellY);
        }
    }
}

TEST_F(Behaviour, DoorCheckAVisitorOffTheListWithoutScanningPlaysNoDeviceClip)
{
    Zone *z = ZoneGetById(lab);
    z->DoorGuardPosX = 41;
    z->DoorGuardPosY = 20;
    z->doorGuardPosted = 1;
    int id = MakeUser(USERJOB_VISITOR, USER_FEMALE, 39, 20);
    User *u = UserGetById(id);
    u->ZoneEntering = lab;
    u->AIHI_MODE = ACTIVITY_ENTERING_ZONE;
    u->AIdest = 7;
    AnimState *s = Anim(id);
    s->mode = ANIM_MODE_END_WALK;
    Finish(s);
    StepCharacterBehaviour(id);
    EXPECT_EQ(u->AIdest, 0);
    EXPECT_EQ(s->mode, ANIM_MODE_IDLE);
}

TEST_F(Behaviour, ModeTraceAWomanEndsHerWalkAtOnceAManFinishesHisStep)
{
    int woman = MakeUser(USERJOB_ENGINEER, USER_FEMALE, 20, 20);
    int man = MakeUser(USERJOB_ENGINEER, USER_MALE, 22, 20);
    for (int id : {woman, man}) {
        AnimState *s = Anim(id);
        StartClip(id == woman ? "walking girl 1" : "walking guy 1", s);
        s->mode = ANIM_MODE_WALKING_1;
        s->pathLeft = 0;
    }
    ChooseClipFemale(woman);
    EXPECT_EQ(Anim(woman)->mode, ANIM_MODE_END_WALK);
    EXPECT_STREQ(ClipName(Anim(woman)), "end walk girl 1");
    ChooseClipMale(man);
    EXPECT_EQ(Anim(man)->mode, ANIM_MODE_WALKING_1);
    Finish(Anim(man));
    ChooseClipMale(man);
    EXPECT_EQ(Anim(man)->mode, ANIM_MODE_END_WALK);
    EXPECT_STREQ(ClipName(Anim(man)), "end walk guy 1");
}

TEST_F(Behaviour, ModeTraceOneLogRecordPerModeChangeOfAWalkToACopier)
{
    std::string dir = ovtest::MakeTempDir("behaviour-log");
    std::string name = dir + "/modes";
    OpenGameLog(name.c_str());
    int id = MakeUser(USERJOB_ENGINEER, USER_MALE, 20, 20);
    int ws = AddWorkspace(0, 30, 25);
    ASSERT_GE(ws, 0);
    UserGetById(id)->PosIndex = ws;
    UserGetById(id)->AIHI_MODE = ACTIVITY_FREE;
    // it stood up to wander: the floor's one seat is next to a copier
    OfficeGridSetObject(26, 22, GRID_USE_NORTH);
    OfficeGridSetObject(26, 21, 10);
    AnimState *s = Anim(id);
    s->mode = ANIM_MODE_STANDING_UP;
    int changes = 0;
    auto count = [&](int from, int to) {
        if (from != to && to != ANIM_MODE_WALKING_1 && !(from == ANIM_MODE_WALKING_1 && to == ANIM_MODE_WALKING_2))
            changes++;
    };
    bool arrived = false;
    for (int t = 0; t < 3000 && !arrived; t++) {
        UpdateWorkerCharacter(UserGetById(id)->character);
        int a = s->mode;
        StepCharacterBehaviour(id);
        int b = s->mode;
        count(a, b);
        ChooseClipMale(id);
        count(b, s->mode);
        arrived = WorldToCell(UserGetById(id)->character->position[0]) == 26 &&
                  WorldToCell(UserGetById(id)->character->position[2]) == 22 && s->mode == ANIM_MODE_IDLE;
    }
    EXPECT_TRUE(arrived);
    EXPECT_STREQ(ClipName(s), "copier guy");
    CloseGameLog();
    std::string text = ovtest::ReadFile(dir + "/modes-001.log");
    int records = 0;
    for (size_t at = 0; (at = text.find("<newMode>", at)) != std::string::npos; at++)
        records++;
    EXPECT_GT(changes, 3);
    EXPECT_EQ(records, changes);
    EXPECT_NE(text.find("<animMode>6</animMode>"), std::string::npos);
}

TEST_F(Behaviour, GuardAtTheDoorStaysInThePostsRowOrColumnElseWalksBack)
{
    Zone *z = ZoneGetById(lab);
    z->DoorGuardPosX = 41;
    z->DoorGuardPosY = 20;
    struct Case {
        int x, y;
        bool walks;
    };
    const Case cases[] = {{41, 30, false}, {50, 20, false}, {45, 25, true}};
    for (const Case &c : cases) {
        int id = MakeUser(USERJOB_SECURITY, USER_MALE, c.x, c.y);
        User *u = UserGetById(id);
        u->postZone = lab;
        u->AIHI_MODE = ACTIVITY_FREE;
        AnimState *s = Anim(id);
        s->mode = ANIM_MODE_IDLE;
        s->pathLeft = 0;
        Finish(s);
        GuardAtDoorBehaviour(id);
        EXPECT_EQ(s->pathLeft > 0, c.walks) << c.x << "," << c.y;
        if (c.walks) {
            EXPECT_EQ(WorldToCell(s->path.x[0]), 41);
            EXPECT_EQ(WorldToCell(s->path.z[0]), 20);
            EXPECT_NE(s->mode, ANIM_MODE_IDLE);
        }
    }
}

TEST_F(Behaviour, GuardARefusalPlaysDenyThenThreatenThenIdles)
{
    int id = MakeUser(USERJOB_SECURITY, USER_MALE, 41, 20);
    UserGetById(id)->postZone = lab;
    UserGetById(id)->AIHI_MODE = ACTIVITY_FREE;
    // someone at the door holds the guard's eye: its idle is the plain one
    int waiting = MakeUser(USERJOB_ENGINEER, USER_MALE, 42, 21);
    UserGetById(waiting)->ZoneEntering = lab;
    AnimState *s = Anim(id);
    s->mode = ANIM_MODE_DENY;
    s->pathLeft = 0;
    Finish(s);
    std::vector<std::string> clips;
    for (int i = 0; i < 3; i++) {
        GuardAtDoorBehaviour(id);
        clips.push_back(ClipName(s));
        Finish(s);
    }
    EXPECT_EQ(clips, (std::vector<std::string>{"guard deny", "guard threaten", "idle guard 1"}));
    EXPECT_EQ(s->mode, ANIM_MODE_IDLE);
}

// A guard's walk plays the night clips after dark and the day clips by day.
TEST_F(Behaviour, GuardWalksOnTheNightClipsAfterDark)
{
    struct Case {
        float dayFraction;
        std::vector<std::string> clips;
    };
    const Case cases[] = {
        {0.5f, {"start walk guard", "walking guard 1", "walking guard 2", "end walk guard 2"}},
        {0.95f,
         {"start walk nite guard", "walking nite guard 1", "walking nite guard 2", "end walk nite guard 2"}},
    };
    for (const Case &c : cases) {
        GameClock.dayFraction = c.dayFraction;
        int id = MakeUser(USERJOB_SECURITY, USER_MALE, 20, 20);
        AnimState *s = Anim(id);
        s->mode = ANIM_MODE_START_WALK;
        s->pathLeft = 3;
        Finish(s);
        std::vector<std::string> clips;
        for (int i = 0; i < 3; i++) {
            ChooseClipGuard(id);
            clips.push_back(ClipName(s));
            Finish(s);
        }
        // the last step: the walk ends with the clip of the foot it is on
        s->pathLeft = 0;
        ChooseClipGuard(id);
        clips.push_back(ClipName(s));
        Finish(s);
        EXPECT_EQ(clips, c.clips) << c.dayFraction;
    }
}

TEST_F(Behaviour, GuardTheEntryCheckRefusalMakesTheIdleDoorGuardDeny)
{
    Zone *z = ZoneGetById(lab);
    z->DoorGuardPosX = 41;
    z->DoorGuardPosY = 20;
    int guard = MakeUser(USERJOB_SECURITY, USER_MALE, 41, 20);
    z = ZoneGetById(lab);
    z->doorGuardPosted = 1;
    z->doorGuard = guard;
    UserGetById(guard)->postZone = lab;
    Anim(guard)->mode = ANIM_MODE_IDLE;
    int id = MakeUser(USERJOB_ENGINEER, USER_MALE, 39, 20);
    UserGetById(id)->ZoneEntering = lab;
    EXPECT_FALSE(ZoneEntryCheck(UserGetById(id)));
    EXPECT_EQ(Anim(guard)->mode, ANIM_MODE_DENY);
}

TEST_F(Behaviour, ZoneRecheckStopsAnUnclearedWalkerAndClearsTheEntryOnArrival)
{
    int inner = MakeZone("Vault", 61, 40, 70, 10);
    int id = MakeUser(USERJOB_ENGINEER, USER_MALE, 45, 20);   // in the lab
    User *u = UserGetById(id);
    u->ZoneEntering = inner;
    u->AIHI_MODE = ACTIVITY_FREE;
    AnimState *s = Anim(id);
    s->mode = ANIM_MODE_WALKING_1;
    s->pathLeft = 3;
    s->finished = 0;
    RecheckUserZoneAccess();
    EXPECT_EQ(u->AIHI_MODE, ACTIVITY_ARRIVED);
    EXPECT_EQ(s->mode, ANIM_MODE_IDLE);
    EXPECT_EQ(s->pathLeft, 0);
    EXPECT_EQ(s->finished, 1);
    EXPECT_EQ(u->ZoneEntering, inner);
    // cleared for it, it walks on
    u->Good2Go = inner;
    s->mode = ANIM_MODE_WALKING_1;
    s->pathLeft = 3;
    RecheckUserZoneAccess();
    EXPECT_EQ(s->mode, ANIM_MODE_WALKING_1);
    // in the zone it was entering, the entry is over
    int count = u->CheckPointFailCount;
    u->character->position[0] = CellToWorld(65);
    RecheckUserZoneAccess();
    EXPECT_EQ(u->ZoneEntering, INVALID_ID);
    EXPECT_EQ(u->Good2Go, INVALID_ID);
    EXPECT_EQ(u->CheckPointFailCount, count + 1);
}

TEST_F(Behaviour, DayCycleSpotSearchesAtTheGridsEdgeReadNothingBeyondIt)
{
    int id = MakeUser(USERJOB_ENGINEER, USER_MALE, 20, 20);
    int x = -1, y = -1, code = -1;
    EXPECT_FALSE(FindSpotNear(299, 299, id, &x, &y, &code));
    OfficeGridSetObject(298, 299, GRID_USE_EAST);
    OfficeGridSetObject(297, 299, 16);
    // a worker may go only where a zone is: the spot off every zone is passed over
    UserGetById(id)->jobDesc = USERJOB_SECURITY;
    ASSERT_TRUE(FindSpotNear(299, 299, id, &x, &y, &code));
    EXPECT_EQ(x, 298);
    EXPECT_EQ(y, 299);
    EXPECT_EQ(code, 16);
}

TEST_F(Behaviour, DayCycleAWorkerAwayOffEverySpotComesBackInTheMorning)
{
    GameClock.dayFraction = 8.0f / 24.0f;
    int ws = AddWorkspace(0, 30, 25);
    int id = MakeUser(USERJOB_ENGINEER, USER_MALE, 20, 20);
    User *u = UserGetById(id);
    u->PosIndex = ws;
    u->AIHI_MODE = ACTIVITY_AWAY;
    AnimState *s = Anim(id);
    s->mode = ANIM_MODE_HIDDEN;
    // it walked nowhere: its path's first point is no exit spot
    s->path.count = 1;
    s->path.x[0] = CellToWorld(3);
    s->path.z[0] = CellToWorld(4);
    OfficeGridSetObject(26, 22, GRID_USE_NORTH);
    for (int t = 0; t < 2000 && u->AIHI_MODE == ACTIVITY_AWAY; t++)
        Tick(id);
    EXPECT_NE(u->AIHI_MODE, ACTIVITY_AWAY);
}

TEST_F(Behaviour, DayCycleARefusedWalkToAnExitSpotLeavesTheSpotFree)
{
    OfficeType.mainOffice = MAIN_OFFICE_LARGE;
    int x, y;
    ExitSpotCell(0, &x, &y);
    // from the grid's far corner the way is longer than a path may be
    int id = MakeUser(USERJOB_ENGINEER, USER_MALE, 299, 299);
    GoToExitSpot(id);
    EXPECT_FALSE(ExitSpotTaken(x, y));
    EXPECT_EQ(UserGetById(id)->AIHI_MODE, ACTIVITY_LEAVING);
}

TEST_F(Behaviour, DayCycleNineExitSpotsAtNightTheTenthStaysAndAllAreBackInTheMorning)
{
    OfficeType.mainOffice = MAIN_OFFICE_LARGE;
    std::vector<int> ids;
    for (int i = 0; i < 10; i++) {
        int ws = AddWorkspace(0, 22 + 2 * i, 34);
        ASSERT_GE(ws, 0);
        WorkspaceAt(ws)->furnished = 1;
        WorkspaceAt(ws)->computers[0] = i;
        Workspace seat;
        ASSERT_TRUE(GetWorkspaceSeat(ws, &seat));
        int id = MakeUser(USERJOB_ENGINEER, i % 2 ? USER_FEMALE : USER_MALE, seat.cellX, seat.cellY);
        User *u = UserGetById(id);
        u->PosIndex = ws;
        u->baseHappiness = 100;
        u->AIHI_MODE = ACTIVITY_AT_DESK;
        Anim(id)->mode = ANIM_MODE_TYPING;
        ids.push_back(id);
    }
    auto settled = [&](bool night) {
        int away = 0, atDesk = 0;
        for (int id : ids) {
            User *u = UserGetById(id);
            int mode = Anim(id)->mode;
            if (u->AIHI_MODE == ACTIVITY_AWAY && mode == ANIM_MODE_HIDDEN)
                away++;
            else if (u->AIHI_MODE == ACTIVITY_AT_DESK && mode == ANIM_MODE_TYPING)
                atDesk++;
        }
        return night ? away == 9 && atDesk == 1 : atDesk == 10;
    };
    GameClock.dayFraction = 23.0f / 24.0f;
    for (int t = 0; t < 6000 && !settled(true); t++)
        for (int id : ids)
            Tick(id);
    ASSERT_TRUE(settled(true));
    // every one away took its own exit spot and went there
    std::vector<int> spots;
    for (int id : ids) {
        if (UserGetById(id)->AIHI_MODE != ACTIVITY_AWAY)
            continue;
        Character *c = UserGetById(id)->character;
        int spot = UserExitSpotIndex(id), x, y;
        ASSERT_GE(spot, 0);
        ExitSpotCell(spot, &x, &y);
        EXPECT_TRUE(ExitSpotTaken(x, y));
        EXPECT_LE(std::abs(WorldToCell(c->position[0]) - x) + std::abs(WorldToCell(c->position[2]) - y), 2) << id;
        EXPECT_EQ(std::count(spots.begin(), spots.end(), spot), 0);
        spots.push_back(spot);
        EXPECT_TRUE(c->hidden);
    }
    GameClock.dayFraction = 8.0f / 24.0f;
    for (int t = 0; t < 6000 && !settled(false); t++)
        for (int id : ids)
            Tick(id);
    EXPECT_TRUE(settled(false));
    for (int i = 0; i < ExitSpotCount(); i++) {
        int x, y;
        ExitSpotCell(i, &x, &y);
        EXPECT_FALSE(ExitSpotTaken(x, y)) << i;
    }
}

// A worker on its feet at 23:00 that draws the way home while every exit
// spot is taken goes back to its desk (or idles on and tries again): by
// 08:00 it is at home or seated at its desk, never standing where it drew.
TEST_F(Behaviour, DayCycleAStandingWorkerWithNoExitSpotLeftIsHomeOrAtItsDeskByMorning)
{
    OfficeType.mainOffice = MAIN_OFFICE_LARGE;
    int ws = AddWorkspace(0, 30, 25);
    ASSERT_GE(ws, 0);
    WorkspaceAt(ws)->furnished = 1;
    WorkspaceAt(ws)->computers[0] = 0;
    // every exit spot taken by others already on their way home
    for (int i = 0; i < ExitSpotCount(); i++) {
        int x, y;
        ExitSpotCell(i, &x, &y);
        GoToExitSpot(MakeUser(USERJOB_ENGINEER, USER_MALE, x + 1, y));
        ASSERT_TRUE(ExitSpotTaken(x, y)) << i;
    }
    for (int sex : {USER_MALE, USER_FEMALE}) {
        int id = MakeUser(USERJOB_ENGINEER, sex, 20, 30);
        User *u = UserGetById(id);
        u->PosIndex = ws;
        u->baseHappiness = 100;
        u->AIHI_MODE = ACTIVITY_FREE;
        AnimState *s = Anim(id);
        s->mode = ANIM_MODE_IDLE;
        Finish(s);
        // nine game hours at 40 ticks a game minute
        for (int t = 0; t < 9 * 60 * 40; t++) {
            GameClock.dayFraction = fmodf(23.0f / 24.0f + (float)t / (24 * 60 * 40), 1.0f);
            Tick(id);
        }
        bool home = u->AIHI_MODE == ACTIVITY_AWAY;
        bool seated = u->AIHI_MODE == ACTIVITY_AT_DESK &&
                      (s->mode == ANIM_MODE_SITTING || s->mode == ANIM_MODE_TYPING || s->mode == ANIM_MODE_FRUSTRATED);
        EXPECT_TRUE(home || seated) << "sex " << sex << ": activity " << u->AIHI_MODE << " mode " << s->mode;
        // it left the cell it drew the way home on
        EXPECT_FALSE(WorldToCell(u->character->position[0]) == 20 && WorldToCell(u->character->position[2]) == 30);
        ResetEntityList();
    }
}

// A free worker idling on its feet in the day does not stand there for
// hours on a run of unlucky draws: by its fourth idle clip in a row it is
// on its way to its desk or to another spot, whatever the draws say.
TEST_F(Behaviour, DayCycleAnIdleWorkerMovesOnWithinFourIdleClips)
{
    int ws = AddWorkspace(0, 30, 25);
    ASSERT_GE(ws, 0);
    WorkspaceAt(ws)->furnished = 1;
    WorkspaceAt(ws)->computers[0] = 0;
    // the floor's one spot, by a copier, away from where the worker stands
    OfficeGridSetObject(32, 22, GRID_USE_NORTH);
    OfficeGridSetObject(32, 21, 10);
    for (uint32_t seed = 1; seed <= 24; seed++) {
        int id = MakeUser(USERJOB_ENGINEER, USER_MALE, 20, 30);
        User *u = UserGetById(id);
        u->PosIndex = ws;
        u->AIHI_MODE = ACTIVITY_FREE;
        AnimState *s = Anim(id);
        s->mode = ANIM_MODE_IDLE;
        ovSrand(seed);
        int clips = 0;
        while (clips < 4 && u->AIHI_MODE == ACTIVITY_FREE && s->mode == ANIM_MODE_IDLE) {
            Finish(s);
            u->character->behaviour(id);
            clips++;
        }
        EXPECT_FALSE(u->AIHI_MODE == ACTIVITY_FREE && s->mode == ANIM_MODE_IDLE) << "seed " << seed;
        ResetEntityList();
    }
}

// IT staff sent into a zone whose door guard stands on the door cell: the
// guard does not hold the door against its own zone's entrants, so within
// a game hour (300 animation ticks) the listed one is inside and the
// unlisted one has given up, and neither waits on.
TEST_F(Behaviour, GuardAnITStaffMemberSentThroughAGuardedDoorGetsInOrGivesUpWithinAnHour)
{
    Zone *z = ZoneGetById(lab);
    z->DoorGuardPosX = 41;
    z->DoorGuardPosY = 20;
    z->doorGuardPosted = 1;
    for (bool listed : {true, false}) {
        ResetEntityList();
        int guard = MakeUser(USERJOB_SECURITY, USER_MALE, 41, 20);
        z = ZoneGetById(lab);
        z->doorGuard = guard;
        UserGetById(guard)->postZone = lab;
        UserGetById(guard)->AIHI_MODE = ACTIVITY_FREE;
        Anim(guard)->mode = ANIM_MODE_IDLE;
        ASSERT_EQ(UserGetById(guard)->character->behaviour, GuardAtDoorBehaviour);
        int id = MakeUser(USERJOB_TECH, USER_MALE, 36, 20);
        User *u = UserGetById(id);
        if (listed)
            IDSetAdd(u->zoneSet, lab);
        u->Stay = 0;
        ASSERT_TRUE(WalkToWithEntryCheck(50, 25, id, true) || Anim(id)->mode == ANIM_MODE_WAITING);
        ASSERT_EQ(u->ZoneEntering, lab);
        bool in = false, gaveUp = false;
        for (int t = 0; t < 300 && !in && !gaveUp; t++) {
            Tick(guard);
            Tick(id);
            in = ZoneAtPosition(u->character->position[0], 0, u->character->position[2]) == ZoneGetById(lab) &&
                 u->Good2Go == lab;
            gaveUp = u->ZoneEntering == INVALID_ID && Anim(id)->mode != ANIM_MODE_WAITING;
        }
        if (listed)
            EXPECT_TRUE(in) << "mode " << Anim(id)->mode << " activity " << u->AIHI_MODE;
        else
            EXPECT_TRUE(gaveUp) << "mode " << Anim(id)->mode << " activity " << u->AIHI_MODE;
    }
}

// A worker standing on a zone's queue cell while another's walk holds the
// door: it waits there rather than walking to the cell it stands on, the
// door goes to the one waiting at the queue before anyone else, and with
// the door still held (its desk lies behind it) it gives up within a game
// hour and stands free, where today it walked to its own cell for as long
// as the door stayed held.
TEST_F(Behaviour, DoorQueueTheOneOnTheQueueWaitsHoldsTheQueueAndGivesUpWhileTheDoorStaysHeld)
{
    Zone *z = ZoneGetById(lab);
    z->DoorGuardPosX = 41;
    z->DoorGuardPosY = 20;
    z->doorGuardPosted = 1;
    z->UserQueuePosX = 38;
    z->UserQueuePosY = 20;
    // the door's own workspace by the post, and a desk further in
    ASSERT_GE(AddWorkspace(0, 42, 20), 0);
    int ws = AddWorkspace(0, 55, 30);
    ASSERT_GE(ws, 0);
    WorkspaceAt(ws)->furnished = 1;
    WorkspaceAt(ws)->computers[0] = 0;
    int doorX, doorY, device, kind;
    ASSERT_TRUE(ZoneFindDoorIDDevice(ZoneGetById(lab), &doorX, &doorY, &device, &kind));
    ASSERT_FALSE(doorX == 38 && doorY == 20);
    int walker = MakeUser(USERJOB_ENGINEER, USER_MALE, 15, 35);
    int next = MakeUser(USERJOB_ENGINEER, USER_MALE, 30, 25);
    int id = MakeUser(USERJOB_ENGINEER, USER_MALE, 38, 20);
    User *u = UserGetById(id);
    u->PosIndex = ws;
    AnimState *s = Anim(id);
    // on its long way to the door cell, and held there by the test
    ASSERT_TRUE(WalkCharacterTo(walker, doorX, doorY));
    ASSERT_TRUE(GoToOwnDesk(id));
    EXPECT_EQ(u->AIHI_MODE, ACTIVITY_ENTERING_ZONE);
    EXPECT_EQ(s->mode, ANIM_MODE_WAITING);

    // the door free, one more arriving defers to the one at the queue
    Anim(walker)->path.count = 0;
    Anim(walker)->pathLeft = 0;
    EXPECT_FALSE(WalkToWithEntryCheck(55, 30, next, true));
    EXPECT_EQ(Anim(next)->mode, ANIM_MODE_WAITING);
    Anim(next)->mode = ANIM_MODE_IDLE;
    UserGetById(next)->exists = 0;

    // the door held again for good
    ASSERT_TRUE(WalkCharacterTo(walker, doorX, doorY));
    bool gaveUp = false, walkedOnTheSpot = false;
    for (int t = 0; t < 300 && !gaveUp; t++) {
        Tick(id);
        gaveUp = u->AIHI_MODE == ACTIVITY_FREE;
        walkedOnTheSpot = walkedOnTheSpot || (u->AIHI_MODE == ACTIVITY_TO_FIXED_CELL && s->goalX == 38 && s->goalY == 20);
    }
    EXPECT_TRUE(gaveUp) << "activity " << u->AIHI_MODE << " mode " << s->mode;
    EXPECT_FALSE(walkedOnTheSpot);
}

// A wander never ends where it began: with the one spot of the floor the
// cell the worker stands on, it finds nowhere to go rather than walking to
// its own cell and idling on there.
TEST_F(Behaviour, DayCycleAWanderNeverPicksTheSpotItStandsOn)
{
    OfficeGridSetObject(30, 25, GRID_USE_NORTH);
    OfficeGridSetObject(30, 24, 10);
    int id = MakeUser(USERJOB_ENGINEER, USER_MALE, 30, 25);
    for (uint32_t seed = 1; seed <= 8; seed++) {
        ovSrand(seed);
        Anim(id)->mode = ANIM_MODE_IDLE;
        EXPECT_FALSE(WanderInOffice(id)) << "seed " << seed;
        EXPECT_EQ(Anim(id)->mode, ANIM_MODE_IDLE) << "seed " << seed;
    }
}

}  // namespace
