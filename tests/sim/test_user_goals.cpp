// The goal check: what each level and availability costs, failed goals and
// their penalties, shared goals, missing assets and the settling of the
// re-evaluation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/call_record.h"
#include "base/idset.h"
#include "goals_support.h"
#include "model/game_clock.h"
#include "model/rights.h"
#include "model/software.h"
#include "model/group.h"
#include "model/policy.h"
#include "model/user_thoughts.h"
#include "office/characters.h"
#include "office/clips.h"
#include "office/worker_behaviour.h"
#include "base/event_log.h"
#include "sim/goal_workstations.h"
#include "sim/user_goals.h"

using goaltest::GoalsTest;
using objtest::Count;

namespace {

int PublicMask(int assetId, bool actual)
{
    Asset *asset = AssetGetById(assetId);
    Rights *rights = actual ? asset->ActualAccessList : asset->rights;
    return rights ? RightsGetGroupMask(rights, GroupFind("Public")) : -1;
}

}  // namespace

// Each row: where the goal's asset lies and how available the workstation
// is, and what that leaves of happiness (weight 0.5) and productivity
// (weight 0.25).
TEST_F(GoalsTest, LevelAndAvailabilityTable)
{
    struct Case {
        const char *what;
        bool ownDesk;       // the workstation is the user's own (level 0), else a desk of his zone (level 2)
        bool foreignZone;   // ... or a desk outside his post zone (level 3)
        int availability;
        int happiness, productivity, level;
        bool slowThought;
    } cases[] = {
        {"own desk, fully available, costs nothing", true, false, 100, 100, 100, 0, false},
        {"level 3 costs 60 % of each weight", false, true, 100, 70, 85, 3, false},
        {"level 2 costs 20 %", false, false, 100, 90, 95, 2, false},
        {"availability 75 costs a quarter and a slow thought", true, false, 75, 87, 93, 0, true},
        {"availability 0 costs everything", true, false, 0, 50, 75, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        int ann = Worker("Ann");
        int desk = Desk("Desk", ann, c.ownDesk);
        if (c.foreignZone)
            U(ann)->postZone = INVALID_ID;
        C(desk)->availability = c.availability;
        int doc = PlacedAsset("Doc", desk);
        int goal = Goal("Write", {doc}, {ann});
        Check();
        EXPECT_FALSE(Failed(ann, goal));
        EXPECT_EQ(U(ann)->Happiness, c.happiness);
        EXPECT_EQ(U(ann)->Productivity, c.productivity);
        EXPECT_EQ(UserGetGoalAccess(U(ann), goal), c.level);
        EXPECT_EQ(U(ann)->goalReachPercent, 100);
        EXPECT_EQ(HasBubbleOfCategory(ann, 2), c.slowThought);
        EXPECT_EQ(EconomyState.goalPenalty, 0.0);
    }
}

// Availability is a running minimum over the user's goals: a slow desk of
// the first goal lowers the quality of the second too.
TEST_F(GoalsTest, AvailabilityIsARunningMinimumAcrossGoals)
{
    int ann = Worker("Ann");
    int slow = Desk("Slow", ann, true);
    int fast = Desk("Fast", ann, false);
    Unwire(fast);   // B is reached only at Fast's keyboard (level 2)
    C(slow)->availability = 75;
    int a = PlacedAsset("A", slow);
    int b = PlacedAsset("B", fast);
    int first = Goal("First", {a}, {ann}, 0.5f, 0.25f);
    int second = Goal("Second", {b}, {ann}, 0.5f, 0.25f);
    Check();
    EXPECT_FALSE(Failed(ann, first));
    EXPECT_FALSE(Failed(ann, second));
    // First: q = 1 - 0.25; second (level 2): q = 0.8 - 0.25.
    // Each step is truncated: 100 - 12.5 = 87, 87 - 22.5 = 64.
    EXPECT_EQ(U(ann)->Happiness, 64);
    EXPECT_EQ(U(ann)->Productivity, 81);
    EXPECT_TRUE(HasBubbleOfCategory(ann, 2));
}

// A goal whose asset no workstation of the user reaches fails: the full
// weights, the penalty and one report per change of the model.
TEST_F(GoalsTest, BlockedGoalReportsOncePerChange)
{
    StartLog();
    int ann = Worker("Ann");
    Desk("Desk", ann, true);
    int server = Desk("Server", -1, false);
    Unwire(server);   // no route from the desk
    int plans = PlacedAsset("Plans", server);
    int goal = Goal("Edit Plans", {plans}, {ann}, 0.5f, 0.25f, 120);
    Check();
    EXPECT_TRUE(Failed(ann, goal));
    EXPECT_EQ(EconomyState.goalPenalty, -120.0);
    EXPECT_EQ(U(ann)->Happiness, 50);
    EXPECT_EQ(U(ann)->Productivity, 75);
    EXPECT_EQ(UserGetGoalAccess(U(ann), goal), 4);
    EXPECT_EQ(U(ann)->goalReachPercent, 0);
    int searches = GoalRouteSearchCount();
    Check();   // nothing changed: no second report
    // One search per pass 0: the desk to the server's asset.
    EXPECT_EQ(GoalRouteSearchCount(), searches + 1);
    Enterprise.changeCounter++;
    Check();
    std::string log = StopLog();
    EXPECT_EQ(Count(log, "<goalFailure>"), 2) << log;
    // The route search's complaint is the reason.
    EXPECT_EQ(Count(log, "<reason>I failed Edit Plans."), 2) << log;
    // The penalty is set afresh by every first pass, not added up.
    EXPECT_EQ(EconomyState.goalPenalty, -120.0);
}

// The hourly penalty of a goal gives its own reason, not the user's
// complaint about another of his goals.
TEST_F(GoalsTest, APenaltysReasonIsAboutItsOwnGoal)
{
    StartLog();
    int ann = Worker("Ann");
    Desk("Desk", ann, true);
    int server = Desk("Server", -1, false);
    Unwire(server);   // no route from the desk
    int first = Goal("First", {PlacedAsset("Plans", server)}, {ann});
    int second = Goal("Second", {PlacedAsset("Notes", server)}, {ann});
    int program = INVALID_ID;
    for (int id = 1; id < softwareCount && program == INVALID_ID; id++)
        if (!SoftwareTypeFlag2(SoftwareGetById(id)->SoftwareType))
            program = id;
    IDSetAdd(G(second)->Software, program);
    Check(1.0f, 1);
    ASSERT_TRUE(Failed(ann, first));
    ASSERT_TRUE(Failed(ann, second));
    std::string log = StopLog();
    // the check's own report, then the penalty's
    std::vector<std::string> reasons;
    for (size_t at = log.find("<name>First</name>"); at != std::string::npos;
         at = log.find("<name>First</name>", at + 1)) {
        size_t r = log.find("<reason>", at);
        reasons.push_back(log.substr(r, log.find("</reason>", r) - r));
    }
    ASSERT_EQ(reasons.size(), 2u) << log;
    EXPECT_EQ(reasons[0], "<reason>I failed First.  ");
    EXPECT_EQ(reasons[1], "<reason>Ann: no route to Plans.");
}

// A shared goal failed by two users: one penalty entry, the ticker line
// lists both names, the event joins them with "," alone.
TEST_F(GoalsTest, SharedGoalFailedByTwoUsers)
{
    StartLog();
    int ann = Worker("Ann");
    int bob = Worker("Bob");
    Desk("DeskA", ann, true);
    Desk("DeskB", bob, true);
    int server = Desk("Server", -1, false);
    Unwire(server);   // neither desk has a route to it
    int plans = PlacedAsset("Plans", server);
    int goal = Goal("Plan", {plans}, {ann, bob}, 0.5f, 0.25f, 60);
    G(goal)->Shared = 1;
    Check(1.0f, 1);
    EXPECT_TRUE(Failed(ann, goal));
    EXPECT_TRUE(Failed(bob, goal));
    EXPECT_EQ(EconomyState.goalPenalty, -120.0);
    std::string log = StopLog();
    EXPECT_NE(log.find("<userList>Ann,Bob</userList>"), std::string::npos) << log;

    struct Case {
        std::vector<int> users;
        bool shared;
        double amount;
        const char *text;
    } cases[] = {
        {{ann, bob}, true, 120, "Penalty -$120 per month:  Ann Bob cannot collectively access Plan"},
        {{ann}, true, 60, "Penalty -$ 60 per month:  Ann cannot Plan"},
        {{ann, bob}, false, 120.7, "Penalty -$120 per month:  Ann Bob cannot Plan"},
        {{ann}, false, 1234.9, "Penalty -$1234 per month:  Ann cannot Plan"},
        {{ann}, false, -5.5, "Penalty -$ -5 per month:  Ann cannot Plan"},
        {{ann}, false, -0.5, "Penalty -$  0 per month:  Ann cannot Plan"},
    };
    for (const Case &c : cases) {
        G(goal)->Shared = c.shared ? 1 : 0;
        GoalPenaltyEntry entry{goal, c.users, c.amount};
        std::string names;
        EXPECT_EQ(PenaltyTickerText(entry, &names), c.text);
        EXPECT_EQ(names, c.users.size() > 1 ? "Ann,Bob" : "Ann");
    }
}

// A goal shared with a user who fails it costs the others their weights.
TEST_F(GoalsTest, SharedGoalSpoiledByOneUser)
{
    int ann = Worker("Ann");
    int bob = Worker("Bob");
    int deskA = Desk("DeskA", ann, true);
    int deskB = Desk("DeskB", bob, true);
    Unwire(deskB);
    int plans = PlacedAsset("Plans", deskA);   // Bob has no route to it
    int goal = Goal("Plan", {plans}, {ann, bob}, 0.5f, 0.25f, 10);
    G(goal)->Shared = 1;
    Check();
    EXPECT_TRUE(Failed(bob, goal));
    EXPECT_TRUE(Failed(ann, goal));
    EXPECT_STREQ(U(ann)->complaint, "Bob failed Plan, making my job impossible!");
    EXPECT_STREQ(U(bob)->complaint, "Shared Asset Goal Plan failed because user Bob cannot fulfill asset goal");
    // Ann loses her weights for the spoiled goal and again with the penalty.
    EXPECT_EQ(U(ann)->Happiness, 0);
    EXPECT_EQ(U(ann)->Productivity, 50);
    EXPECT_EQ(U(bob)->Happiness, 50);
    EXPECT_EQ(EconomyState.goalPenalty, -20.0);
}

// A missing asset that cannot be made: noted only while the game has not
// been resumed, then forgiven once (and the check asks for another pass),
// then penalised, with its complaint once per change.
TEST_F(GoalsTest, MissingAssetNotedThenForgivenThenPenalised)
{
    StartLog();
    int ann = Worker("Ann");
    int desk = Desk("Desk", ann, true);
    C(desk)->hasDisk = 0;   // nowhere to create it
    int report = PlacedAsset("Report", -1);
    int goal = Goal("Write Report", {report}, {ann}, 0.5f, 0.25f, 40);

    beenUnpaused = false;
    EXPECT_FALSE(Check(0.0f));
    EXPECT_EQ(U(ann)->failedWhilePaused, 1);
    EXPECT_FALSE(Failed(ann, goal));
    EXPECT_EQ(EconomyState.goalPenalty, 0.0);

    beenUnpaused = true;
    EXPECT_TRUE(Check());
    EXPECT_EQ(U(ann)->failedWhilePaused, 0);
    EXPECT_TRUE(IDSetIsMember(U(ann)->goalWork, goal));
    EXPECT_EQ(EconomyState.goalPenalty, 0.0);
    EXPECT_STREQ(U(ann)->complaint, "Asset Goal Write Report failed for Ann because asset Report doesn't exist");

    EXPECT_FALSE(Check());
    EXPECT_TRUE(Failed(ann, goal));
    EXPECT_EQ(EconomyState.goalPenalty, -40.0);
    EXPECT_FALSE(AssetIsPlaced(report));
    std::string log = StopLog();
    EXPECT_EQ(Count(log, "because asset Report doesn&apos;t exist") + Count(log, "because asset Report doesn't exist"),
              1)
        << log;
}

// An asset that can be made goes to the creator's own computer (score 2
// against 1 elsewhere) and is logged with his name.
TEST_F(GoalsTest, MissingAssetCreatedOnTheCreatorsOwnComputer)
{
    StartLog();
    int ann = Worker("Ann");
    int other = Desk("Other", ann, false);
    int own = Desk("Own", ann, true);
    int report = PlacedAsset("Report", -1);
    int goal = Goal("Write Report", {report}, {ann});
    Check();   // the first failure is forgiven; the asset is created
    EXPECT_TRUE(AssetIsPlaced(report));
    EXPECT_EQ(A(report)->computerId, own);
    EXPECT_NE(A(report)->computerId, other);
    Check();
    EXPECT_FALSE(Failed(ann, goal));
    std::string log = StopLog();
    EXPECT_NE(log.find("<moveType>Add : Ann</moveType>"), std::string::npos) << log;
    EXPECT_NE(log.find("<computerName>Own</computerName>"), std::string::npos) << log;
}

// While the game has not run (hours 0) only "CreateWhilePaused:" assets
// are made.
TEST_F(GoalsTest, PausedCreationOnlyForCreateWhilePaused)
{
    int ann = Worker("Ann");
    Desk("Own", ann, true);
    int memo = PlacedAsset("Memo", -1);
    int urgent = PlacedAsset("Urgent", -1);
    A(urgent)->CreateWhilePaused = 1;
    Goal("Memo", {memo}, {ann});
    Goal("Urgent", {urgent}, {ann});
    Check(0.0f);
    EXPECT_FALSE(AssetIsPlaced(memo));
    EXPECT_TRUE(AssetIsPlaced(urgent));
}

// Two re-evaluations in a row on an unchanged model: the second runs no
// goal check, and a trial placement that failed left no trace.
TEST_F(GoalsTest, UnchangedModelSettles)
{
    ClockSetFakeWallClock(1000);
    gamePaused = false;
    int ann = Worker("Ann");
    int desk = Desk("Desk", ann, true);
    int server = Desk("Server", -1, false);
    int shared = PlacedAsset("Shared", server);
    int report = PlacedAsset("Report", -1);
    int goal = Goal("Write Report", {report}, {ann});
    // The goal wants other hardware: trial placements on the desk fail.
    IDSetAdd(G(goal)->HwBase, objtest::HW_SERVER);
    (void)desk;
    EnterpriseUpdate(1, 0, 1, 0, 1);
    uint64_t counter = Enterprise.changeCounter;
    int runs = GoalCheckRunCount();
    int sharedActual = PublicMask(shared, true), sharedRights = PublicMask(shared, false);
    EnterpriseUpdate(1, 0, 1, 0, 1);
    EXPECT_EQ(Enterprise.changeCounter, counter);
    EXPECT_EQ(GoalCheckRunCount(), runs);
    EXPECT_FALSE(AssetIsPlaced(report));
    EXPECT_EQ(A(report)->computerId, INVALID_ID);
    EXPECT_EQ(PublicMask(shared, true), sharedActual);
    EXPECT_EQ(PublicMask(shared, false), sharedRights);
    ClockSetFakeWallClock(-1);
}

TEST_F(GoalsTest, ComplaintsInTheFirstPerson)
{
    struct Case {
        const char *complaint, *expected;
    } cases[] = {
        {"Asset Goal G failed for Ann because no one machine with suitable software could access all the assets "
         "required in the asset goal.",
         "Asset Goal G failed for me because no one machine with suitable software could access all the assets "
         "required in the asset goal."},
        {"Ann lacks a key and Ann lacks a card", "I lack a key and Ann lacks a card"},
        {"Ann needs to check a certificate", "I need to check a certificate"},
        {"Asset Goal G failed for Ann because Ann cannot log in to Desk",
         "Asset Goal G failed for me because I cannot log in to Desk"},
        {"nothing about her", "nothing about her"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ComplaintFirstPerson(c.complaint, "Ann"), c.expected) << c.complaint;
}

// A failed goal's complaint said by the user without a computer: his name
// turned into "me" or "I" at the first place of each phrase, and a
// complaint that grows by it is said whole.
TEST_F(GoalsTest, AFailureSaysTheComplaintInTheFirstPerson)
{
    int ann = Worker("Ann");
    int goal = Goal("G", {}, {ann});
    std::string full(USER_COMPLAINT_SIZE - 1 - 28, 'x');
    full += "rolling back success for Ann";
    struct Case {
        std::string complaint, said;
    } cases[] = {
        {"Asset Goal G failed for Ann because Ann cannot log in to Desk",
         "Asset Goal G failed for me because I cannot log in to Desk"},
        {"the filter is rolling back success for Ann", "the filter is preventing me from achieving the goal."},
        {"Ann needs a card and Ann needs a key", "I need a card and me needs a key"},
        {"failed for Ann because of the filter", "failed for me because of the filter"},
        {"no card for Ann", "no card for Ann"},
        {"Anne cannot log in for Ann", "Anne cannot log in for Ann"},
        {full, full.substr(0, full.size() - 28) + "preventing me from achieving the goal."},
        {"nothing about her", "nothing about her"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.complaint);
        ASSERT_LT(c.complaint.size(), sizeof U(ann)->complaint);
        snprintf(U(ann)->complaint, sizeof U(ann)->complaint, "%s", c.complaint.c_str());
        UserClearThought(U(ann), 6);   // the speech of the last case
        GoalFailureRecord(nullptr, U(ann), G(goal), 0.0);
        ASSERT_GT(U(ann)->bubbleCount, 0);
        EXPECT_EQ(std::string(U(ann)->bubbleText[USER_BUBBLE_COUNT - U(ann)->bubbleCount]), c.said);
    }
}

// A user without goals keeps his base values less the settings burden: the
// three heaviest burdens of his computer count, none with full support.
TEST_F(GoalsTest, SettingsBurden)
{
    int ann = Worker("Ann");
    int desk = Desk("Desk", ann, true);
    int burdened = 0;
    std::vector<int> picked;
    for (int id = 0; id < POLICY_COUNT && picked.size() < 4; id++) {
        const PolicyEffect *row = PolicyGetById(id);
        if (row && row->keyword && row->happiness < 0 && row->settingClass != 8) {
            picked.push_back(row->happiness);
            IDSetAdd(C(desk)->settings, id);
        }
    }
    ASSERT_EQ(picked.size(), 4u);
    std::sort(picked.begin(), picked.end());
    burdened = picked[0] + picked[1] + picked[2];
    Check();
    EXPECT_EQ(U(ann)->Happiness, 100 + burdened);
    EXPECT_EQ(U(ann)->goalReachPercent, 100);
    U(ann)->HISupportSkill = 100;
    Check();
    EXPECT_EQ(U(ann)->Happiness, 100);
}

// A goal done re-checks the worker's visit: a walker whose visit target is
// gone plans again; one who still visits someone, or who sits at work,
// keeps what he does.
TEST_F(GoalsTest, AGoalDoneRechecksTheWalkersVisit)
{
    struct Case {
        const char *what;
        int activity, mode;
        const char *visiting;
        int after;
    } cases[] = {
        {"walking with nothing to visit: re-plans", ACTIVITY_FREE, ANIM_MODE_WALKING_1, "", ACTIVITY_REPLAN},
        {"standing up with nothing to visit: re-plans", ACTIVITY_FREE, ANIM_MODE_STANDING_UP, "", ACTIVITY_REPLAN},
        {"walking to a colleague: goes on", ACTIVITY_FREE, ANIM_MODE_WALKING_1, "Bob", ACTIVITY_FREE},
        {"idle: stays", ACTIVITY_FREE, ANIM_MODE_IDLE, "", ACTIVITY_FREE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        int ann = Worker("Ann");
        Worker("Bob");
        int desk = Desk("Desk", ann, true);
        int goal = Goal("Write", {PlacedAsset("Doc", desk)}, {ann});
        ASSERT_NE(U(ann)->character, nullptr);
        U(ann)->AIHI_MODE = c.activity;
        U(ann)->character->anim.mode = c.mode;
        snprintf(U(ann)->Visiting, sizeof U(ann)->Visiting, "%s", c.visiting);
        Check();
        EXPECT_FALSE(Failed(ann, goal));
        EXPECT_EQ(U(ann)->AIHI_MODE, c.after);
    }
}
