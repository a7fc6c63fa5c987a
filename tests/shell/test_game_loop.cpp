// Start-up and the main loop, driven pass by pass in a child process with
// the services that are not built yet recording their calls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/call_record.h"
#include "hmui/hmui.h"
#include "model/game_clock.h"
#include "office/context_menus.h"
#include "office/office.h"
#include "platform/plat_timer.h"
#include "screens/screens.h"
#include "base/game_flags.h"
#include "shell/game_main.h"
#include "shell/game_window.h"
#include "base/java_bridge.h"
#include "sim/economy.h"
#include "platform/plat_debug.h"
#include "test_support.h"

namespace {

// Every test starts the game in a folder of its own, so logs and other output of one child do not
// mix with those of another.
std::string GameCopy(const char *tag)
{
    std::string dir = ovtest::MakeTempDir(tag);
    ovtest::RunCommand(dir, "cp '" OV_GAME_DIR "'/*.HRF '" OV_GAME_DIR "'/*.sdf '" OV_GAME_DIR "'/*.txt '" OV_GAME_DIR "'/*.anb . 2>/dev/null; true");
    return dir;
}

// The demo ends by itself once its three days are over: a copy whose game
// must keep running has no end.
std::string EndlessGameCopy(const char *tag)
{
    // The end is removed from the copied scenario, not from the shared game folder.
    std::string dir = GameCopy(tag);
    ovtest::MakeScenarioEndless(dir + "/mini.sdf");
    return dir;
}

// In the child: start the game in a copy of the game folder.
void StartIn(const std::string &dir, const char *commandLine, const char *instance)
{
    // Exit codes 90 and 91 tell a failed folder change and a failed start-up apart from a failed
    // check, which ends with 1.
    if (chdir(dir.c_str()) != 0)
        _exit(90);
    setenv("OV_INSTANCE_NAME", (std::string(instance) + "-" + std::to_string(getpid())).c_str(), 1);
    // A fixed clock step makes the runs repeatable: each main loop pass counts as 10 ms, whatever
    // the real speed of the machine.
    setenv("OV_CLOCK_STEP_MS", "10", 1);
    PlatClockReset(10);
    // Cleared before the start-up and not after it, so calls made while starting are counted too.
    // The test without Java relies on this for its dialog box.
    RecordedCallsClear();
    if (GameStartup(commandLine, 1) != -1)
        _exit(91);
}

void Passes(int n)
{
    for (int i = 0; i < n; i++)
        GameMainLoopPass();
}

// A failed gtest assertion in the child would not be seen by the parent, so the check reports
// through the exit code. It prints the condition and the recorded calls first, because the child's
// state is gone once it ends. The do-while makes it act as one statement after an if.
#define CHILD_CHECK(cond)                                                  \
    do {                                                                   \
        if (!(cond)) {                                                     \
            fprintf(stderr, "failed: %s\ncalls: %s\n", #cond, RecordedCalls()); \
            _exit(1);                                                      \
        }                                                                  \
    } while (0)

} // namespace

TEST(MainLoop, BatchGameResumesExactlyOnceAndNeverOpensTheBriefing)
{
    std::string dir = GameCopy("batch");
    // GamePause(0) must be recorded exactly once over 300 passes: zero would leave the game
    // paused, and more would mean the resume is repeated pass after pass. The clock must also have
    // moved, so being unpaused on paper is not enough.
    EXPECT_EXIT(
        {
            StartIn(dir, "-B -S", "loop-batch");
            CHILD_CHECK(currentScreen == 2);
            Passes(300);
            CHILD_CHECK(RecordedCallCount("OpenBriefing") == 0);
            CHILD_CHECK(RecordedCallCount("GamePause(0)") == 1);
            CHILD_CHECK(!GameIsPaused());
            CHILD_CHECK(GameClock.timeCompression == 128);
            CHILD_CHECK(GameClock.elapsedSeconds > 0);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(MainLoop, InteractiveGameOpensTheBriefingOnTheFirstIdlePass)
{
    std::string dir = GameCopy("inter");
    // javaRunning is set before the start-up, which would otherwise fall back to a batch game.
    // With -Lout/run the first log is finished as run-001.log when the load opens run-002.logtmp,
    // the name a log has while it is being written. The closing tag is 21 characters long, hence
    // the substr. The load of nope.sdf must give neither a third log nor a third briefing.
    EXPECT_EXIT(
        {
            javaRunning = true;   // the Java dialogs would be there
            setenv("OV_DEBUG_OUT", (dir + "/debug.txt").c_str(), 1);
            PlatDebugReset();   // an earlier test of this program may have opened another target
            StartIn(dir, "-S -Lout/run", "loop-inter");
            CHILD_CHECK(interactiveMode);
            CHILD_CHECK(currentScreen == 1);
            CHILD_CHECK(RecordedCallCount("OpenBriefing") == 0);
            Passes(200);
            CHILD_CHECK(RecordedCallCount("OpenBriefing") == 1);
            CHILD_CHECK(GameIsPaused());
            CHILD_CHECK(RecordedCallCount("GamePause(0)") == 0);
            // A load opens it again on the next idle pass.
            LoadGameFile("mini.sdf");
            Passes(200);
            CHILD_CHECK(RecordedCallCount("OpenBriefing") == 2);
            // Every load writes a new log; the first one is closed and complete.
            std::string first = ovtest::ReadFile(dir + "/out/run-001.log");
            CHILD_CHECK(first.size() > 21 && first.substr(first.size() - 21) == "</OstravelleeventLog>");
            CHILD_CHECK(ovtest::FileExists(dir + "/out/run-002.logtmp"));
            CHILD_CHECK(ovtest::ReadFile(dir + "/out/run-002.logtmp").find("<start></start>") != std::string::npos);
            // A path that cannot be opened changes nothing.
            LoadGameFile("nope.sdf");
            Passes(50);
            CHILD_CHECK(RecordedCallCount("OpenBriefing") == 2);
            CHILD_CHECK(!ovtest::FileExists(dir + "/out/run-003.logtmp"));
            CHILD_CHECK(ovtest::ReadFile(dir + "/debug.txt").find("   Cannot load file: [nope.sdf]\n") != std::string::npos);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(MainLoop, WithoutJavaTheGameFallsBackToBatchAndEndsAtGameEnd)
{
    std::string dir = GameCopy("nojvm");
    // javaRunning is left alone here, so the start-up drops interactiveMode without any -B. The
    // dialog box is counted before the first pass, which places it within the start-up. From then
    // on the game behaves like a batch game: no briefing and a single resume.
    EXPECT_EXIT(
        {
            StartIn(dir, "-S", "loop-nojvm");
            CHILD_CHECK(!interactiveMode);
            CHILD_CHECK(RecordedCallCount("HMUIDialogBox") == 1);
            Passes(100);
            CHILD_CHECK(RecordedCallCount("OpenBriefing") == 0);
            CHILD_CHECK(RecordedCallCount("GamePause(0)") == 1);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(MainLoop, ReplayFromTheCommandLineSkipsTheBriefingAndSteps)
{
    std::string dir = GameCopy("replay");
    // A recorded log with nothing after its start: the replay ends at its first step.
    ovtest::WriteFile(dir + "/log", "<OstravelleeventLog>\n<gameEvent>\n\t<dtimeGame>20260101080000</dtimeGame>"
                                    "\t<dtimeReal>20260101080000</dtimeReal>\n\t<start></start>\n</gameEvent>\n"
                                    "</OstravelleeventLog>\n");
    // The replay is already running when the start-up returns, before any pass. The hundred passes
    // leave room for an unwanted briefing or a second step to show itself.
    EXPECT_EXIT(
        {
            javaRunning = true;
            StartIn(dir, "-S -Xlog::3", "loop-replay");
            CHILD_CHECK(replayRunning);
            CHILD_CHECK(firstPassCounter == 1);
            Passes(100);
            CHILD_CHECK(RecordedCallCount("OpenBriefing") == 0);
            CHILD_CHECK(RecordedCallCount("ReplayStep") == 1);
            CHILD_CHECK(!replayRunning);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(MainLoop, ReplayWithNegativeEntryKeepsABatchGamePaused)
{
    std::string dir = GameCopy("replayneg");
    // A recorded log with nothing after its start: the replay ends at its first step.
    ovtest::WriteFile(dir + "/log", "<OstravelleeventLog>\n<gameEvent>\n\t<dtimeGame>20260101080000</dtimeGame>"
                                    "\t<dtimeReal>20260101080000</dtimeReal>\n\t<start></start>\n</gameEvent>\n"
                                    "</OstravelleeventLog>\n");
    // The same -B -S start resumes once in the batch test above. Here the entry -1 sets
    // replayStartsPaused, so no resume may be recorded and the game must still be paused after the
    // replay is over.
    EXPECT_EXIT(
        {
            StartIn(dir, "-B -S -Xlog::-1", "loop-replayneg");
            CHILD_CHECK(replayStartsPaused);
            Passes(100);
            CHILD_CHECK(RecordedCallCount("GamePause(0)") == 0);
            CHILD_CHECK(GameIsPaused());
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Runs in the child and leaves through _exit. Its braced lists could not stand directly inside
// EXPECT_EXIT, because commas outside round brackets split the arguments of a macro.
static void MenuChild(const std::string &dir)
{
    StartIn(dir, "-B -S", "loop-menus");
    // the menus are closed at once: no Java menu dialog in this game
    menuAnswerHook = [](const MenuBuild *) { return ""; };
    struct Row {
        int kind;
        const char *menu;
    };
    // Kinds 3 and 99 have no menu. They must open nothing, yet their request has to be used up
    // like the others.
    const Row rows[] = {{1, "ShowUserMenu"}, {2, "ShowComputerMenu"}, {4, "ShowFloorMenu"},
                        {5, "ShowAssetMenu"}, {12, "ShowDeviceMenu"}, {3, nullptr}, {99, nullptr}};
    const char *all[] = {"ShowUserMenu", "ShowComputerMenu", "ShowFloorMenu", "ShowAssetMenu", "ShowDeviceMenu"};
    for (const Row &row : rows) {
        RecordedCallsClear();
        PendingMenu.kind = row.kind;
        PendingMenu.id = 7;
        GameMainLoopPass();
        // Adding up the calls of all five menus catches a wrong menu opening beside the right one,
        // which checking the expected name alone would miss.
        int opened = 0;
        for (const char *m : all)
            opened += RecordedCallCount(m);
        CHILD_CHECK(opened == (row.menu ? 1 : 0));
        if (row.menu)
            CHILD_CHECK(RecordedCallCount(row.menu) == 1);
        // The request is back to 0 after one pass; left standing, it would open the menu again on
        // the next.
        CHILD_CHECK(PendingMenu.kind == 0);
    }
    // A double click asks for the device's dialog instead of its menu.
    RecordedCallsClear();
    // Kind 12 opened ShowDeviceMenu in the table above, so the flag set next is what makes the
    // difference. The pass must clear it as well.
    PendingMenu.kind = 12;
    deviceDialogRequested = true;
    GameMainLoopPass();
    CHILD_CHECK(RecordedCallCount("ShowDeviceMenu") == 0);
    CHILD_CHECK(!deviceDialogRequested);
    _exit(0);
}

TEST(MainLoop, PendingContextMenusOpenTheMatchingMenuOnly)
{
    std::string dir = GameCopy("menus");
    EXPECT_EXIT(MenuChild(dir), ::testing::ExitedWithCode(0), "");
}

TEST(MainLoop, PendingTooltipNearTheRightEdgeMovesLeft)
{
    std::string dir = GameCopy("tooltip");
    // The script must be named before the start-up and puts the pointer at 701, 300. The tip is
    // stamped with the time from PlatGetTime, so its age grows with the virtual clock: after 50
    // passes, 500 ms, it is still held back, and after 60 passes, 600 ms, it has been shown once.
    // Its expected left edge is 701 - 300 = 401, while the height stays at 300.
    EXPECT_EXIT(
        {
            ovtest::WriteFile(dir + "/move.txt", "pass 1 move 701 300\n");
            setenv("OV_INPUT_SCRIPT", (dir + "/move.txt").c_str(), 1);
            StartIn(dir, "-B -S", "loop-tooltip");
            Passes(5);
            int64_t seconds;
            int ms;
            PlatGetTime(&seconds, &ms);
            snprintf(pendingToolTipText, sizeof pendingToolTipText, "Tip");
            pendingToolTipSeconds = seconds;
            pendingToolTipMs = ms;
            Passes(50);   // 500 ms of the virtual clock: not yet
            CHILD_CHECK(RecordedCallCount("HMUIToolTip") == 0);
            Passes(10);
            CHILD_CHECK(RecordedCallCount("HMUIToolTip") == 1);
            CHILD_CHECK(strcmp(uiLastToolTipCall(), "HMUIToolTip(Tip,0,401,300,401,300,300)") == 0);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(MainLoop, LosingTheFocusStopsTheClockOfARunningGame)
{
    // At speed 128 the three days of the normal demo could run out during the test, and a finished
    // game would also stop the clock.
    std::string dir = EndlessGameCopy("focus");
    // The passes are counted against the script. After 2 + 60 = 62 the focus has been lost at 50,
    // so the clock must be held. The next 100 lead to 162, still before the return at 200, and
    // neither the elapsed seconds nor the finer second value may move. Another 100 lead to 262,
    // past the return, so the hold must be gone and time must have gone on.
    EXPECT_EXIT(
        {
            ovtest::WriteFile(dir + "/focus.txt", "pass 50 focus-out\npass 200 focus-in\n");
            setenv("OV_INPUT_SCRIPT", (dir + "/focus.txt").c_str(), 1);
            javaRunning = true;
            StartIn(dir, "-S", "loop-focus");
            // Start play: the briefing closes, the game runs at speed 128.
            Passes(2);
            currentScreen = 2;
            GamePause(false);
            GameClock.timeCompression = 128;
            Passes(60);
            CHILD_CHECK(modalDialogOpen);
            uint32_t stopped = GameClock.elapsedSeconds;
            float second = GameClock.second;
            Passes(100);
            CHILD_CHECK(GameClock.elapsedSeconds == stopped && GameClock.second == second);
            Passes(100);
            CHILD_CHECK(!modalDialogOpen);
            CHILD_CHECK(GameClock.elapsedSeconds > stopped);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
