// The trigger actions in the office on the mini office: burns and smoke
// with their undo, objects shown and hidden, speech, thoughts, the camera,
// walks, status icons and the guards on indices that come from files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>

#include "base/idset.h"
#include "model/computer.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/user.h"
#include "model/user_thoughts.h"
#include "office/camera_state.h"
#include "office/characters.h"
#include "office/entity.h"
#include "office/entity_list.h"
#include "office/fire_effects.h"
#include "office/object_shape.h"
#include "office/office.h"
#include "office/office_actions.h"
#include "office/office_layout.h"
#include "office/workspace_table.h"
#include "scenario/scenario_support.h"
#include "scenario/scenario_state.h"
#include "screens/screens.h"
#include "base/event_log.h"
#include "shell/game_window.h"
#include "shell/paths.h"
#include "sim/game_pause.h"
#include "test_support.h"
#include "triggers/trigger_pass.h"
#include "triggers/trigger_tables.h"
#include "triggers/triggers.h"

namespace {

// Every test hands Load a string of trigger blocks and then fires them by position, so
// FireTrigger(2) runs the third block in that string. A block added in the middle shifts the
// number of each one after it. The office, camera, clock and pause state these actions change is
// global, which is why Load sets a known start and TearDown cleans up.
class OfficeActions : public ::testing::Test {
protected:
    std::string dir, startDir;

    void SetUp() override
    {
        scentest::EnsureBase();
        dir = ovtest::MakeTempDir("office-actions");
        char cwd[4096];
        // Load changes the working folder and returns here at its end, so the starting folder is
        // taken before any test body runs.
        startDir = getcwd(cwd, sizeof cwd) ? cwd : ".";
    }
    void TearDown() override
    {
        // The modal speech and the reset tests pause the game, and a failed ASSERT can leave a
        // test before it resumes.
        if (GameIsPaused())
            GamePause(false);
        // Emitters keep a pointer to the entity or character that owns them, so they are dropped
        // before the enterprise is freed.
        ClearFireEmitters();
        CloseParseErrorList();
        // The enterprise exists only once Load has got as far as creating it.
        if (EnterpriseExists())
            EnterpriseFree();
        SetOutputDir("");
        SetWorkspaceDir("");
    }
    // The mini office with these triggers first in its table, each under the
    // condition that always holds.
    void Load(const std::string &triggers)
    {
        std::string sdf = ovtest::ReadFile(OV_SOURCE_DIR "/content/game/mini.sdf");
        // 12 is the length of "CONDITIONS:\n" with its newline; a changed heading needs a changed
        // count. If the heading is not found, replace throws instead of quietly loading the
        // scenario without the condition.
        sdf.replace(sdf.find("CONDITIONS:\n"), 12,
                    "CONDITIONS:\n Condition: Tagname: Always :end ConditionClass: Custom :end Parameter: 0 :end :end\n");
        // 10 is the length of "TRIGGERS:\n". The new blocks go straight after the heading, ahead
        // of the scenario's own triggers, and that gives the first block index 0.
        sdf.replace(sdf.find("TRIGGERS:\n"), 10, "TRIGGERS:\n" + triggers);
        std::string path = dir + "/actions.sdf";
        ovtest::WriteFile(path, sdf);
        ASSERT_EQ(chdir(OV_GAME_DIR), 0);   // the office layout files
        SetWorkspaceDir(OV_GAME_DIR);
        SetOutputDir(dir.c_str());
        CloseParseErrorList();
        // A scenario still loaded is freed first, so the new one starts from an empty enterprise.
        if (EnterpriseExists())
            EnterpriseFree();
        EnterpriseInit();
        TriggerSystemInit("", dir.c_str(), 1, "", 0);
        // A fixed seed makes random draws during loading the same on every run.
        ovSrand(1);
        LoadScenarioFile(path.c_str());
        PostProcessScenario();
        ASSERT_EQ(chdir(startDir.c_str()), 0);
        // A misspelt field in a trigger block shows up here as a parse error, rather than later as
        // an action that seems to do nothing.
        ASSERT_EQ(parseErrorCount, 0);
        currentScreen = 2;
        // The camera tests check whether a trigger starts a follow, so none may be running
        // beforehand.
        CameraFollowOff();
    }
    // Builds one trigger block in the scenario's text format. Of the two closing ends, the first
    // closes the condition list and the second the trigger. The suffix starts with a space, so
    // fields may come with or without one at their end.
    static std::string Trigger(const std::string &name, const std::string &kind, const std::string &fields)
    {
        return " Trigger: TriggerName: " + name + " :end TriggerClass: " + kind + " :end " + fields +
               " ConditionList: Always :end :end\n";
    }
    // Parameters are told apart by position alone: {10, 2} becomes "Parameter: 10 :end Parameter:
    // 2 :end ", read as P1 = 10 and P2 = 2. One left out in the middle would move all that follow.
    static std::string Params(std::initializer_list<int> ps)
    {
        std::string s;
        for (int p : ps)
            s += "Parameter: " + std::to_string(p) + " :end ";
        return s;
    }
    // The tests use the result without a null check, so the name must be that of a user in the
    // mini scenario.
    static User *Named(const char *name) { return UserGetById(UserFind(name)); }
    // The lookup needs the type as well as the id, since a computer's id is not an entity id.
    static Entity *ComputerEntityOf(const char *user) { return FindEntityOfType(Named(user)->computer, 1); }
};

// P1 of -1 asks for an effect with no time limit, which lasts until its trigger turns false. The
// next test covers the other values: 30 burns for that many seconds and 0 puts the fire out.
TEST_F(OfficeActions, TriggerUndoOfALastingBurnAndSmoke)
{
    Load(Trigger("Burn", "BurnComputerUser", "TriggerText: Alice Archer :end " + Params({-1})) +
         Trigger("Smoke", "SmokeUser", "TriggerText: Bob Baker :end " + Params({-1})));
    Entity *pc = ComputerEntityOf("Alice Archer");
    ASSERT_NE(pc, nullptr);
    ASSERT_EQ(Named("Alice Archer")->computer, 0);   // the id 0 still counts as an effect
    FireTrigger(0);
    // Firing again while the effect is set must not stack a second fire on the same computer, so
    // the count stays at 1.
    FireTrigger(0);
    ASSERT_EQ(FireEmitterCount(), 1);
    EXPECT_EQ(FirstFireEmitter()->owner, pc);
    EXPECT_FLOAT_EQ(FirstFireEmitter()->position[1], pc->position[1] + 1.0f);
    EXPECT_TRUE(TriggerGet(0)->effectSet);

    Character *bob = Named("Bob Baker")->character;
    FireTrigger(1);
    ASSERT_EQ(FireEmitterCount(), 2);
    // The newest emitter heads the list, so this is Bob's smoke and no longer Alice's fire.
    EXPECT_EQ(FirstFireEmitter()->owner, bob);
    EXPECT_TRUE(FirstFireEmitter()->overCharacter);

    // The older of the two effects is undone first: the undo has to find the fire that belongs to
    // the trigger, not just take the head of the list.
    TriggerTurnedFalse(0);
    EXPECT_EQ(FireEmitterCount(), 1);
    EXPECT_FALSE(TriggerGet(0)->effectSet);
    TriggerTurnedFalse(1);
    EXPECT_EQ(FireEmitterCount(), 0);
    FireTrigger(0);   // undone, it may burn again
    EXPECT_EQ(FireEmitterCount(), 1);
}

// "Timed" and "Out" name the same asset, and "Here" and "HereOut" the same place, so one trigger
// puts out what another lit. For BurnHere the last parameter decides: 1 lights, 0 removes.
TEST_F(OfficeActions, TimedAndPlainBurnsAndBurnHere)
{
    Load(Trigger("Timed", "BurnComputerAsset", "TriggerText: Design Plans :end " + Params({30})) +
         Trigger("Out", "BurnComputerAsset", "TriggerText: Design Plans :end " + Params({0})) +
         Trigger("Here", "BurnHere", Params({10, 2, 20, 1})) + Trigger("HereOut", "BurnHere", Params({10, 2, 20, 0})));
    // With the clock held at 500 the start time stamped on the burning object can be checked
    // exactly.
    TriggerSetFakeRealSeconds(500);
    FireTrigger(0);
    ASSERT_EQ(FireEmitterCount(), 1);
    // The owner is kept because the emitter is gone after the next trigger, while the object's
    // timer still has to be read.
    Entity *server = FirstFireEmitter()->owner;
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->effectSeconds, 30);
    EXPECT_EQ(server->effectStart, 500);
    EXPECT_FALSE(TriggerGet(0)->effectSet);   // a timed fire is no lasting effect
    FireTrigger(1);
    EXPECT_EQ(FireEmitterCount(), 0);
    // The timer is cleared along with the fire, so no leftover expiry can act on a later fire of
    // the same object.
    EXPECT_EQ(server->effectSeconds, 0);
    FireTrigger(2);
    ASSERT_EQ(FireEmitterCount(), 1);
    EXPECT_EQ(FirstFireEmitter()->owner, nullptr);
    // BurnHere takes cells, and a cell is 3 world units wide: 10 becomes 30 and 20 becomes 60.
    EXPECT_FLOAT_EQ(FirstFireEmitter()->position[0], 30.0f);
    EXPECT_FLOAT_EQ(FirstFireEmitter()->position[2], 60.0f);
    FireTrigger(3);
    EXPECT_EQ(FireEmitterCount(), 0);
    TriggerSetFakeRealSeconds(-1);
}

// P1 is an index into the table of placeable shapes and P2 and P3 are the cell. Indices 6 and -1
// lie just beyond the two ends of the table and must place nothing.
TEST_F(OfficeActions, ShowObjectPlacesOnceHidesAndIgnoresShapesPastTheTable)
{
    Load(Trigger("Crate", "ShowObject", Params({0, 20, 20, 1, 0, 0, 0})) +
         Trigger("Crate", "ShowObject", Params({0, -1, 0, 0})) +
         Trigger("Far", "ShowObject", Params({6, 22, 22, 0})) +
         Trigger("Neg", "ShowObject", Params({-1, 22, 22, 0})));
    // The mini office has entities of its own, so only the change in the count matters.
    int before = EntityListCount();
    FireTrigger(0);
    FireTrigger(0);
    ASSERT_EQ(EntityListCount(), before + 1);
    Entity *e = FindEntity(showObjectSlots[0]);
    ASSERT_NE(e, nullptr);
    // Index 0 stands for shape 67, just as index 1 stands for shape 68 in the ObjectTexture
    // trigger further down.
    EXPECT_EQ(e->shape, 67);
    // The trigger's name becomes the object's hint text, and two triggers that share a name act on
    // the same object.
    EXPECT_STREQ(EntityHintText(e), "Crate");
    EXPECT_EQ(WorldToCell(e->position[0]), 20);
    EXPECT_FALSE(EntityIsHidden(e));
    FireTrigger(1);   // the same name with P2 below 0 hides it
    EXPECT_TRUE(EntityIsHidden(e));
    FireTrigger(0);
    EXPECT_FALSE(EntityIsHidden(e));
    FireTrigger(2);
    FireTrigger(3);
    // The count covers the crate as well: showing it again after hiding reused the entity instead
    // of placing another.
    EXPECT_EQ(EntityListCount(), before + 1);
}

// P1 picks the kind of speech: -3 is modal and pauses the game, -1 is plain and does not, and a
// positive value such as 5 is the time limit in seconds. P2 is the viewpoint to show, with -1 for
// none.
TEST_F(OfficeActions, SpeechModalAndTimedWithTheViewpointChecked)
{
    Load(Trigger("Modal", "SpeakTrigger", "TriggerText: Alice Archer :end SecondTriggerText: Hello there :end " +
                                              Params({-3, -1})) +
         Trigger("Plain", "SpeakTrigger", "TriggerText: Bob Baker :end SecondTriggerText: Over here :end " +
                                              Params({-1, -1})) +
         Trigger("Far", "SpeakTrigger", "TriggerText: Bob Baker :end SecondTriggerText: Look :end " +
                                            Params({5, 40})) +
         Trigger("View", "SpeakTrigger", "TriggerText: Bob Baker :end SecondTriggerText: See :end " + Params({5, 0})));
    FireTrigger(0);
    Character *alice = Named("Alice Archer")->character;
    EXPECT_STREQ(CharacterSpeech(alice), "Hello there");
    EXPECT_EQ(alice->speechSeconds, 0);   // modal: no time limit, the game paused
    EXPECT_TRUE(GameIsPaused());
    // The trigger's handle equals the speech count right after firing, so each later speech gets a
    // different one.
    EXPECT_EQ(TriggerGet(0)->effectHandle, UserSpeechCount());
    // The modal pause is lifted by hand, so that the next check speaks for the plain speech alone.
    GamePause(false);
    FireTrigger(1);
    EXPECT_FALSE(GameIsPaused());
    EXPECT_EQ(TriggerGet(1)->effectHandle, UserSpeechCount());

    ASSERT_GE(ViewPointCount, 1);
    CameraState.currentViewPoint = 0;
    CameraState.cameraViewPointSel = false;
    FireTrigger(2);   // viewpoint 40 names none: the camera stays
    EXPECT_FALSE(CameraState.cameraViewPointSel);
    // The bad viewpoint costs only the camera move; the speech itself still starts with its five
    // seconds.
    EXPECT_EQ(Named("Bob Baker")->character->speechSeconds, 5);
    FireTrigger(3);
    EXPECT_TRUE(CameraState.cameraViewPointSel);
    EXPECT_EQ(CameraState.currentViewPoint, 0);
}

// P2 says whether the thought is withdrawn when the trigger turns false: 1 removes it, 0 lets it
// stay. P1 has no part in that choice here.
TEST_F(OfficeActions, TriggerUndoOfAThoughtSparesOtherAndComputerThoughts)
{
    Load(Trigger("Think", "SetUserThought", "TriggerText: Alice Archer :end SecondTriggerText: Too hot in here :end " +
                                                Params({50, 1})) +
         Trigger("Keep", "SetUserThought", "TriggerText: Alice Archer :end SecondTriggerText: Lunch soon :end " +
                                               Params({40, 0})));
    User *alice = Named("Alice Archer");
    auto has = [&](const char *text) {
        // Empty bubble slots hold null, so each is tested before the compare.
        for (int i = 0; i < USER_BUBBLE_COUNT; i++)
            if (alice->bubbleText[i] && strcmp(alice->bubbleText[i], text) == 0)
                return true;
        return false;
    };
    // a computer thought whose computer id is the trigger's index
    UserSay(alice, "My screen flickers", 30, 2, 0);
    FireTrigger(0);
    FireTrigger(1);
    ASSERT_TRUE(has("Too hot in here"));
    // The number 0 now fits both this trigger and the computer thought, so the undo must match on
    // the kind of thought as well as on its number.
    TriggerTurnedFalse(0);
    EXPECT_FALSE(TriggerGet(0)->effectSet);
    EXPECT_FALSE(has("Too hot in here"));
    EXPECT_TRUE(has("My screen flickers"));
    EXPECT_TRUE(has("Lunch soon"));
    TriggerTurnedFalse(1);   // P2 0: the thought stays, and so does the effect
    EXPECT_TRUE(TriggerGet(1)->effectSet);
    EXPECT_TRUE(has("Lunch soon"));
}

TEST_F(OfficeActions, ResetUserKeepsThePauseItFound)
{
    Load(Trigger("Back", "ResetUser", "TriggerText: Alice Archer :end"));
    User *alice = Named("Alice Archer");
    // Cell 60 is away from where the reset puts her, so a reset that failed to move her would be
    // seen.
    alice->character->position[0] = CellToWorld(60);
    // The camera is set to follow the very user being reset; the reset must let go of her and turn
    // the automatic turning back on.
    CameraState.cameraUserSel = true;
    CameraState.currentSelCameraUser = UserFind("Alice Archer");
    CameraState.autoTurn = false;
    // The reset pauses and resumes the game itself, so it must remember a pause that was already
    // there and not lift it.
    GamePause(true);
    FireTrigger(0);
    EXPECT_TRUE(GameIsPaused());
    EXPECT_FALSE(CameraState.cameraUserSel);
    EXPECT_TRUE(CameraState.autoTurn);
    EXPECT_NE(WorldToCell(alice->character->position[0]), 60);
    GamePause(false);
    FireTrigger(0);
    EXPECT_FALSE(GameIsPaused());
}

// The reset's pause and resume leave the game at the speed it ran at: a
// batch game goes on at 128, a player's fast game stays fast.
TEST_F(OfficeActions, ResetUserKeepsTheSpeedTheGameRanAt)
{
    Load(Trigger("Back", "ResetUser", "TriggerText: Alice Archer :end"));
    for (int speed : {128, 4, 1}) {
        if (GameIsPaused())
            GamePause(false);
        ASSERT_FALSE(GameIsPaused());
        // Set only after the game is known to run, so nothing but the reset comes between this
        // value and the check.
        GameClock.timeCompression = speed;
        FireTrigger(0);
        EXPECT_FALSE(GameIsPaused());
        EXPECT_EQ(GameClock.timeCompression, speed);
    }
}

// What the reset clears: the door the user was passing, its visit, the
// device clip it owed (the checkpoint animation code) and the walk it was
// on, down to the goal a retry would lead back to.
TEST_F(OfficeActions, ResetUserClearsTheDoorStateAndTheWalk)
{
    Load(Trigger("Back", "ResetUser", "TriggerText: Alice Archer :end"));
    User *alice = Named("Alice Archer");
    // A reference into the character, so the checks after the reset read its live state.
    AnimState &s = alice->character->anim;
    // Each field gets a value unlike its cleared one, so a field the reset missed would fail its
    // check.
    alice->ZoneEntering = 1;
    alice->Good2Go = 1;
    alice->AIdest = 50;
    snprintf(alice->Visiting, sizeof alice->Visiting, "%s", "Bob Baker");
    s.pathLeft = 3;
    s.path.count = 3;
    s.nextMode = ANIM_MODE_START_WALK;
    s.goalX = 60;
    s.goalY = 30;
    s.retryTimer = 500;
    alice->character->velocity[0] = 0.2f;
    FireTrigger(0);
    // Ids start at 0, so a cleared id is INVALID_ID and not 0.
    EXPECT_EQ(alice->ZoneEntering, INVALID_ID);
    EXPECT_EQ(alice->Good2Go, INVALID_ID);
    EXPECT_EQ(alice->AIdest, 0);
    EXPECT_STREQ(alice->Visiting, "");
    EXPECT_EQ(s.pathLeft, 0);
    EXPECT_EQ(s.path.count, 0);
    // Cell 0 is a valid coordinate, so "no goal" is -1 on both axes.
    EXPECT_EQ(s.goalX, -1);
    EXPECT_EQ(s.goalY, -1);
    EXPECT_EQ(s.retryTimer, 0.0f);
    EXPECT_EQ(alice->character->velocity[0], 0.0f);
}

// Ten triggers, fired in the order they are listed, 0 to 9. The camera flags are put back by hand
// between steps where an earlier trigger could hide the result of a later one.
TEST_F(OfficeActions, CameraWalksIconsTexturesAndTabs)
{
    Load(Trigger("Cam", "CameraToUser", "TriggerText: Bob Baker :end " + Params({0, 30, 9})) +
         Trigger("Walk", "WalkToUser", "TriggerText: Alice Archer :end SecondTriggerText: Bob Baker :end") +
         Trigger("Icon", "HoverComputerUser", "TriggerText: Carol Chen :end SecondTriggerText: bug :end " +
                                                  Params({10})) +
         Trigger("IconOff", "HoverComputerUser", "TriggerText: Carol Chen :end " + Params({-1})) +
         Trigger("Tex", "ObjectTexture", "TriggerText: dyn2red :end " + Params({1})) +
         Trigger("Tab", "ViewpointTab", Params({0, 1})) + Trigger("TabFar", "ViewpointTab", Params({12, 1})) +
         Trigger("Index", "SetCameraToIndex", Params({12})) + Trigger("Stay", "UserStay",
                                                                       "TriggerText: Dan Dietz :end " + Params({1})) +
         Trigger("Near", "CameraToUser", "TriggerText: Bob Baker :end " + Params({0, 20, 3})));
    FireTrigger(0);
    EXPECT_TRUE(CameraState.cameraUserSel);
    EXPECT_EQ(CameraState.currentSelCameraUser, UserFind("Bob Baker"));
    EXPECT_EQ(CameraState.zoomLevel, 4);   // the follow's own zoom, after P3 was clamped
    EXPECT_FALSE(CameraState.autoTurn);

    FireTrigger(1);
    User *alice = Named("Alice Archer");
    EXPECT_STREQ(alice->Visiting, "Bob Baker");
    EXPECT_EQ(alice->AIHI_MODE, 5);

    FireTrigger(2);
    Entity *pc = ComputerEntityOf("Carol Chen");
    EXPECT_STREQ(pc->statusIcon, "bug");
    EXPECT_TRUE(pc->highlighted);
    EXPECT_EQ(pc->hintSeconds, 10);
    // P1 of -1 takes the icon and highlight off again, and needs no icon name for it.
    FireTrigger(3);
    EXPECT_STREQ(pc->statusIcon, "");
    EXPECT_FALSE(pc->highlighted);

    FireTrigger(4);
    // Replacement textures are looked up by shape: index 1 in the trigger gives shape 68.
    ASSERT_NE(FindAlternateTexture(68), nullptr);
    EXPECT_STREQ(FindAlternateTexture(68)->name, "dyn2red");

    ASSERT_GE(ViewPointCount, 1);
    FireTrigger(5);
    EXPECT_TRUE(ViewPoints[0].SkipTab);
    FireTrigger(6);   // past the viewpoints: nothing, nothing read or written
    // A known start, so that a move to the missing viewpoint 12 would show in either field.
    CameraState.cameraViewPointSel = false;
    CameraState.currentViewPoint = 0;
    FireTrigger(7);
    EXPECT_FALSE(CameraState.cameraViewPointSel);
    EXPECT_EQ(CameraState.currentViewPoint, 0);

    FireTrigger(8);
    EXPECT_TRUE(Named("Dan Dietz")->Stay);

    // a zoom level the trigger names holds through the follow and its frames
    FireTrigger(9);
    EXPECT_EQ(CameraState.zoomLevel, 3);
    // Twenty camera updates give the follow time to bring back its own zoom of 4, if it were going
    // to.
    for (int i = 0; i < 20; i++)
        UpdateCamera();
    EXPECT_EQ(CameraState.zoomLevel, 3);
    EXPECT_EQ(CameraState.currentSelCameraUser, UserFind("Bob Baker"));
}

// ShowObject ignores an index outside the table, but ObjectTexture treats it as fatal and stops
// the game with a crash report.
TEST_F(OfficeActions, BadShapeIndexOfAnObjectTextureEndsTheGame)
{
    Load(Trigger("Tex", "ObjectTexture", "TriggerText: dyn2red :end " + Params({7})));
    // Made before the exit check, so the child process that writes the report and the parent that
    // reads it share the path.
    std::string out = ovtest::MakeTempDir("office-actions-crash");
    // The statement runs in a child process: the exit and the changed output folder stay there,
    // and only the report on disk reaches this test.
    EXPECT_EXIT(
        {
            SetOutputDir(out.c_str());
            FireTrigger(0);
        },
        ::testing::ExitedWithCode(255), "");
    std::string crash = ovtest::ReadFile(out + "/crash.txt");
    EXPECT_NE(crash.find("bad shape index in trigger"), std::string::npos) << crash;
    // The report's File line carries the trigger's name, which leads back to the faulty block in
    // the scenario.
    EXPECT_NE(crash.find("File: Tex"), std::string::npos) << crash;
}

}  // namespace
