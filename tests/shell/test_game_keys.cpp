// Keyboard and mouse commands of the game window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/call_record.h"
#include "base/mem.h"
#include "hmui/hmui.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "office/office.h"
#include "screens/screens.h"
#include "base/game_flags.h"
#include "shell/game_main.h"
#include "shell/game_window.h"
#include "base/java_bridge.h"
#include "sim/economy.h"
#include "test_support.h"

namespace {

// Sends window messages straight to GameWndProc, with no real window, and checks the global flags
// and recorded calls they leave behind. The memory and enterprise model are built once for the
// suite, while SetUp resets the flags before each test.
class GameKeys : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The memory pool has to exist before the enterprise is built, and the teardown releases
        // them in the opposite order.
        memInit(10);
        EnterpriseInit();
    }
    static void TearDownTestSuite()
    {
        EnterpriseFree();
        memShutdown();
        // These globals outlive the suite, so they are set back for other tests that run in the
        // same process.
        interactiveMode = true;
        currentScreen = 1;
        gamePaused = true;
        beenUnpaused = false;
        GameClock.timeCompression = 1;
        authorMode = false;
        uiConsumeInput = false;
    }
    void SetUp() override
    {
        interactiveMode = false;
        // Screen 2 is the office view, where the full set of keys acts. Tests about other views
        // change it themselves.
        currentScreen = 2;
        javaDialogOpen = false;
        modalDialogOpen = false;
        triggerPassesStopped = false;
        authorMode = false;
        uiConsumeInput = false;
        GameClock.timeCompression = 1;
        RecordedCallsClear();
    }
    static void Char(int ch) { GameWndProc(nullptr, WM_CHAR, (PlatWParam)ch, 0); }
};

} // namespace

TEST_F(GameKeys, SpeedKeys)
{
    // From 1 the key doubles the speed up to 16, and a further press leaves it there.
    const int doubled[] = {2, 4, 8, 16, 16};
    for (int expected : doubled) {
        Char('c');
        EXPECT_EQ(GameClock.timeCompression, expected);
    }
    // With Ctrl held, C arrives as character code 3 and doubling goes on past 16, up to 128. The
    // flag is cleared again below because SetUp does not reset it.
    controlDown = true;
    const int fast[] = {32, 64, 128, 128};
    for (int expected : fast) {
        Char(3);
        EXPECT_EQ(GameClock.timeCompression, expected);
    }
    controlDown = false;
    // An odd speed shows the rounding: half of 3 becomes 1. The next press must leave 1 alone,
    // since a speed of 0 would stop the clock.
    GameClock.timeCompression = 3;
    Char('v');
    EXPECT_EQ(GameClock.timeCompression, 1);
    Char('v');
    EXPECT_EQ(GameClock.timeCompression, 1);
}

TEST_F(GameKeys, OffTheOfficeViewOnlyAFewKeysAct)
{
    currentScreen = 9;
    Char('c');
    EXPECT_EQ(GameClock.timeCompression, 1);
    // The character is noted even though the speed did not change. Under a Java dialog the newline
    // is not noted, so 'c' is still there afterwards.
    EXPECT_EQ(lastTypedChar, 'c');
    javaDialogOpen = true;
    Char('\n');
    EXPECT_EQ(lastTypedChar, 'c');
}

TEST_F(GameKeys, EscapeWithTheQuitDialogResumesTriggerPasses)
{
    triggerPassesStopped = true;
    Char(27);
    EXPECT_FALSE(triggerPassesStopped);
    EXPECT_EQ(RecordedCallCount("CloseQuitDialog"), 1);
    // The first Escape cleared triggerPassesStopped, so this one finds nothing to close and the
    // count stays at 1.
    Char(27);
    EXPECT_EQ(RecordedCallCount("CloseQuitDialog"), 1);
    currentScreen = 1;
    Char(27);
    EXPECT_EQ(RecordedCallCount("CloseBriefing"), 1);
}

TEST_F(GameKeys, PauseKeyTogglesThePauseAndCancelsAReplayResume)
{
    // The pause state is read rather than assumed, so the test holds whichever state it starts in:
    // 'p' flips it and the space bar flips it back.
    bool before = GameIsPaused();
    uint64_t counter = Enterprise.changeCounter;
    Char('p');
    EXPECT_NE(GameIsPaused(), before);
    EXPECT_EQ(Enterprise.changeCounter, counter + 1);
    EXPECT_EQ(RecordedCallCount("ReplayCancelAutoResume"), 1);
    Char(' ');
    EXPECT_EQ(GameIsPaused(), before);
}

TEST_F(GameKeys, AuthorModeWritesTheViewpointBlock)
{
    std::string dir = ovtest::MakeTempDir("viewpoint");
    std::string path = dir + "/viewpoints.txt";
    Char('[');   // not in author mode: nothing, and no file needed
    authorMode = true;
    Char('[');   // no viewpoint file could be opened: nothing
    viewpointFile = fopen(path.c_str(), "w");
    // 1.25 lies exactly halfway between two one-decimal values and is expected as 1.2. Numbers
    // shorter than four characters are padded on the left, hence the two blanks before it.
    CameraState.eye[0] = 1.25f;
    CameraState.eye[1] = 30;
    CameraState.eye[2] = -4;
    CameraState.target[0] = 10;
    CameraState.target[1] = 0;
    CameraState.target[2] = 2.5f;
    CameraState.magicHeight = 12;
    CameraState.zoomLevel = 2;
    Char('[');
    // Closing flushes the buffered text, so it must come before the file is read. Clearing the
    // pointer keeps a later '[' from writing to a closed file.
    fclose(viewpointFile);
    viewpointFile = nullptr;
    EXPECT_EQ(ovtest::ReadFile(path),
              "VIEWPOINT:\n\tFromX:  1.2 :end\n\tFromY: 30.0 :end\n\tFromZ: -4.0 :end\n\tToX: 10.0 :end\n"
              "\tToY:  0.0 :end\n\tToZ:  2.5 :end\n\tMagicHeight: 12.0 :end\n\tZoomLevel: 2 :end\n"
              ":end // viewpoint block \n");
}

TEST_F(GameKeys, ClicksTheToolkitTakesSetNoOfficeFlags)
{
    leftClicked = leftButtonDown = false;
    uiConsumeInput = true;
    GameWndProc(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, PlatMakeLParam(10, 10));
    EXPECT_FALSE(leftClicked);
    GameWndProc(nullptr, WM_RBUTTONDOWN, MK_RBUTTON, PlatMakeLParam(10, 10));
    EXPECT_FALSE(rightClicked);
    // The same press is repeated with the toolkit no longer taking input, which shows that this
    // flag alone held the click back.
    uiConsumeInput = false;
    GameWndProc(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, PlatMakeLParam(10, 10));
    EXPECT_TRUE(leftClicked);
    EXPECT_TRUE(leftButtonDown);
    GameWndProc(nullptr, WM_LBUTTONUP, 0, PlatMakeLParam(10, 10));
    EXPECT_FALSE(leftButtonDown);
    EXPECT_TRUE(leftReleased);
}


// A press on the office lets the clock run again, but never under a Java
// dialog, and never off the office view.
TEST_F(GameKeys, AnOfficePressKeepsTheHoldOfAJavaDialog)
{
    const struct {
        const char *what;
        int screen;
        bool javaDialog, modalAfter;
    } cases[] = {
        {"office, no dialog: released", 2, false, false},
        {"office under a Java dialog: held", 2, true, true},
        {"another screen: held", 4, false, true},
    };
    for (const auto &c : cases) {
        currentScreen = c.screen;
        javaDialogOpen = c.javaDialog;
        // Set before every press, so each case starts from a held clock and modalAfter tells
        // whether the press let it go.
        modalDialogOpen = true;
        leftButtonDown = false;
        GameWndProc(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, PlatMakeLParam(10, 10));
        GameWndProc(nullptr, WM_LBUTTONUP, 0, PlatMakeLParam(10, 10));
        EXPECT_EQ(modalDialogOpen, c.modalAfter) << c.what;
    }
    // The suite teardown does not touch these two, so they are cleared here.
    javaDialogOpen = modalDialogOpen = false;
}
TEST_F(GameKeys, ContextHelpFollowsTheSituation)
{
    GameWndProc(nullptr, WM_KEYDOWN, VK_F1, 0);
    // The recorded name includes the argument, so the count covers the page number as well as the
    // call.
    EXPECT_EQ(RecordedCallCount("ShowHelpPage(0)"), 1);
    Char('k');
    EXPECT_EQ(RecordedCallCount("ShowHelpPage(9)"), 1);
    currentScreen = 1;
    Char('e');
    EXPECT_EQ(RecordedCallCount("ShowHelpPage(0)"), 2);
}

TEST(CommandLineJoin, OptionValuesWithBlanksAreQuotedBehindTheLetter)
{
    char out[256];
    // The first entry is the program name and is left out of the result. For an option the quotes
    // open after the dash and letter, giving -F"my file.sdf", while a plain argument is quoted
    // whole.
    const char *plain[] = {"ostravelle", "-B", "-Fmy file.sdf", "two words"};
    ASSERT_TRUE(JoinCommandLine(4, const_cast<char **>(plain), out, sizeof out));
    EXPECT_STREQ(out, "-B -F\"my file.sdf\" \"two words\"");
    // An argument that already contains a quote is refused, as is one that does not fit the
    // buffer: the last case offers just 10 bytes.
    const char *quoted[] = {"ostravelle", "-F\"x"};
    EXPECT_FALSE(JoinCommandLine(2, const_cast<char **>(quoted), out, sizeof out));
    const char *longArgs[] = {"ostravelle", "-Faaaaaaaaaaaaaaaaaaaa"};
    EXPECT_FALSE(JoinCommandLine(2, const_cast<char **>(longArgs), out, 10));
}
