// The queue fed from real SDL events: Win32 order of keys and characters,
// accelerators, mouse messages, posted messages, paint and timers, signals.
#include <csignal>
#include <sys/wait.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include "plat_test_support.h"

using namespace plattest;

namespace {

// Pushes hand-built SDL events and checks the Win32-style messages that polling makes of them. The
// fixture gets the test window and resets the state, the Push helpers queue key, text and button
// events, RunLoop polls, translates and dispatches, and ExpectSeen compares the result in order.
// Tests that care about single polls call PlatPeekMessage themselves. The signal tests that could
// end the process run in forked children.
void PushKey(bool down, SDL_Keycode sym, SDL_Scancode sc, Uint16 mod)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = sc;
    e.key.keysym.mod = mod;
    e.key.windowID = SDL_GetWindowID((SDL_Window *)PlatGetSdlWindow(TestWindow()));
    SDL_PushEvent(&e);
}

// SDL reports typed text apart from the key press, so tests push it right after the key it belongs
// to. snprintf cuts longer text to SDL's fixed buffer and terminates it.
void PushText(const char *text)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_TEXTINPUT;
    snprintf(e.text.text, sizeof e.text.text, "%s", text);
    SDL_PushEvent(&e);
}

// No motion event is pushed with the button; the position in the button event is enough for the
// queue to produce a WM_MOUSEMOVE of its own.
void PushButton(bool down, Uint8 button, int x, int y)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

// Holds the two values compared for a message; tests that care about lParam look at it separately.
struct Expect {
    uint32_t message;
    PlatWParam wParam;
};

// ASSERT returns from the function it stands in, so a wrong count ends this helper before the loop
// can index too far, but the calling test goes on.
void ExpectSeen(const std::vector<Expect> &want)
{
    std::vector<Seen> got = Dispatched();
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        EXPECT_EQ(got[i].message, want[i].message) << "message " << i;
        EXPECT_EQ(got[i].wParam, want[i].wParam) << "message " << i;
    }
}

class PlatMsgQueue : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the bodies can rely on having a
    // window.
    void SetUp() override
    {
        ASSERT_NE(TestWindow(), nullptr) << PlatLastError();
        Fresh(10);
    }
};

} // namespace

TEST_F(PlatMsgQueue, KeyDownIsFollowedByItsCharBeforeLaterInput)
{
    // Two keys typed between two polls: each char still comes right after
    // its own key down, because the translated char is posted.
    PushKey(true, SDLK_a, SDL_SCANCODE_A, 0);
    PushText("a");
    PushKey(true, SDLK_b, SDL_SCANCODE_B, 0);
    PushText("b");
    PushKey(false, SDLK_a, SDL_SCANCODE_A, 0);
    PushKey(false, SDLK_b, SDL_SCANCODE_B, 0);
    RunLoop(10);
    ExpectSeen({{WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'}, {WM_KEYDOWN, 'B'}, {WM_CHAR, 'b'}, {WM_KEYUP, 'A'}, {WM_KEYUP, 'B'}});
    std::vector<Seen> got = Dispatched();
    // Index 4 is the first key up. Bits 30 and 31 of lParam are the top two bits of its high word,
    // hence the mask 0xC000.
    EXPECT_EQ(PlatHiWord(got[4].lParam) & 0xC000, 0xC000) << "key up: previous state and transition bits";
}

TEST_F(PlatMsgQueue, CharOnlyWhenTranslatedAndOnlyOnce)
{
    PushKey(true, SDLK_x, SDL_SCANCODE_X, KMOD_LSHIFT);
    PushText("X");
    PlatMsg m;
    ASSERT_TRUE(PlatPeekMessage(&m, true));
    ASSERT_EQ(m.message, (uint32_t)WM_KEYDOWN);
    EXPECT_TRUE(PlatTranslateMessage(&m));
    EXPECT_FALSE(PlatTranslateMessage(&m));   // a second translate adds nothing
    ASSERT_TRUE(PlatPeekMessage(&m, true));
    EXPECT_EQ(m.message, (uint32_t)WM_CHAR);
    EXPECT_EQ(m.wParam, (PlatWParam)'X');
    // The pushed text was used up by the translation and does not come back as a second character.
    EXPECT_FALSE(PlatPeekMessage(&m, true));

    // Not translated: no char at all.
    Fresh(10);
    PushKey(true, SDLK_x, SDL_SCANCODE_X, 0);
    PushText("x");
    // With false the loop leaves out the translation. The pushed text must then vanish and not
    // surface as a character by itself.
    RunLoop(5, false);
    ExpectSeen({{WM_KEYDOWN, 'X'}});
}

TEST_F(PlatMsgQueue, ControlLettersAndEditingKeysMakeTheirOwnChars)
{
    PushKey(true, SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL);
    PushKey(true, SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL);
    PushText("c");   // even if a text event came, Ctrl+C stays char 3 alone
    PushKey(false, SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL);
    PushKey(false, SDLK_LCTRL, SDL_SCANCODE_LCTRL, 0);
    // No text is pushed for these four keys; their characters 27, 9, 13 and 8 are made from the
    // keys themselves.
    PushKey(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0);
    PushKey(true, SDLK_TAB, SDL_SCANCODE_TAB, 0);
    PushKey(true, SDLK_RETURN, SDL_SCANCODE_RETURN, 0);
    PushKey(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0);
    RunLoop(20);
    ExpectSeen({{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, 'C'}, {WM_CHAR, 3}, {WM_KEYUP, 'C'}, {WM_KEYUP, VK_CONTROL},
                {WM_KEYDOWN, VK_ESCAPE}, {WM_CHAR, 27}, {WM_KEYDOWN, VK_TAB}, {WM_CHAR, 9},
                {WM_KEYDOWN, VK_RETURN}, {WM_CHAR, 13}, {WM_KEYDOWN, VK_BACK}, {WM_CHAR, 8}});
}

TEST_F(PlatMsgQueue, AltSlashAndAltQuestionMarkAreTheAcceleratorAndLeaveNoChar)
{
    PushKey(true, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT);
    PushKey(true, SDLK_SLASH, SDL_SCANCODE_SLASH, KMOD_LALT);
    PushText("/");
    PushKey(false, SDLK_SLASH, SDL_SCANCODE_SLASH, KMOD_LALT);
    PushKey(true, SDLK_SLASH, SDL_SCANCODE_SLASH, KMOD_LALT | KMOD_LSHIFT);   // Alt+?
    PushKey(false, SDLK_SLASH, SDL_SCANCODE_SLASH, KMOD_LALT | KMOD_LSHIFT);
    PushKey(false, SDLK_LALT, SDL_SCANCODE_LALT, 0);
    PushKey(true, SDLK_SLASH, SDL_SCANCODE_SLASH, 0);   // "/" alone is no accelerator
    PushText("/");
    RunLoop(20);
    const PlatWParam cmd = (1u << 16) | 104;
    // A matching accelerator replaces the slash key's down, and the pushed text goes with it, so
    // no character follows. The key up is not swallowed. Once Alt is up, the same key gives an
    // ordinary key down and character.
    ExpectSeen({{WM_SYSKEYDOWN, VK_MENU}, {WM_COMMAND, cmd}, {WM_SYSKEYUP, VK_OEM_2}, {WM_COMMAND, cmd},
                {WM_SYSKEYUP, VK_OEM_2}, {WM_SYSKEYUP, VK_MENU}, {WM_KEYDOWN, VK_OEM_2}, {WM_CHAR, '/'}});
}

TEST_F(PlatMsgQueue, SystemKeyWithoutAcceleratorGivesSysChar)
{
    PushKey(true, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT);
    // No text is pushed here either: the WM_SYSCHAR comes from the key, in lower case because
    // Shift is up.
    PushKey(true, SDLK_x, SDL_SCANCODE_X, KMOD_LALT);
    RunLoop(5);
    ExpectSeen({{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, 'X'}, {WM_SYSCHAR, 'x'}});
    // Alt was pressed and not released, so its state must outlast the messages.
    EXPECT_TRUE(PlatIsKeyDown(VK_MENU));
}

TEST_F(PlatMsgQueue, SecondPressWithinTheDoubleClickTimeIsADoubleClick)
{
    PushButton(true, SDL_BUTTON_LEFT, 100, 50);
    PushButton(false, SDL_BUTTON_LEFT, 100, 50);
    // This press is 2 and 3 pixels away from the first, close enough for a double click.
    PushButton(true, SDL_BUTTON_LEFT, 102, 53);
    PushButton(false, SDL_BUTTON_LEFT, 102, 53);
    PushButton(true, SDL_BUTTON_LEFT, 102, 53);   // the third press is a press
    // The last press was on the left button, so this one starts a count of its own for the right
    // button.
    PushButton(true, SDL_BUTTON_RIGHT, 102, 53);
    PushButton(true, SDL_BUTTON_RIGHT, 102, 53);
    RunLoop(20);
    std::vector<Seen> got = Dispatched();
    // The second move is there because the pointer went from 100,50 to 102,53. Later events stay
    // at that spot and bring no more moves.
    std::vector<uint32_t> want = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE, WM_LBUTTONDBLCLK,
                                  WM_LBUTTONUP, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_RBUTTONDBLCLK};
    EXPECT_EQ(Messages(), want);
    ASSERT_EQ(got.size(), want.size());
    EXPECT_EQ(PlatLoWord(got[4].lParam), 102);
    EXPECT_EQ(PlatHiWord(got[4].lParam), 53);
    EXPECT_EQ(got[4].wParam, (PlatWParam)MK_LBUTTON);
    EXPECT_EQ(got[5].wParam, (PlatWParam)0);
    // The third left press has no release, so the left bit is still set beside the right one.
    EXPECT_EQ(got[8].wParam, (PlatWParam)(MK_LBUTTON | MK_RBUTTON));
}

TEST_F(PlatMsgQueue, SetCursorIsSentBeforeEveryMouseMessage)
{
    PushButton(true, SDL_BUTTON_LEFT, 10, 20);
    RunLoop(5);
    // Passing true includes the WM_SETCURSOR messages, which the plain call leaves out.
    std::vector<Seen> all = Dispatched(true);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].message, (uint32_t)WM_SETCURSOR);
    // The low word 1 is the Win32 hit code for the client area; the high word names the mouse
    // message about to follow.
    EXPECT_EQ(PlatLoWord(all[0].lParam), 1);
    EXPECT_EQ(PlatHiWord(all[0].lParam), (int32_t)WM_MOUSEMOVE);
    EXPECT_EQ(all[1].message, (uint32_t)WM_MOUSEMOVE);
    EXPECT_EQ(all[2].message, (uint32_t)WM_SETCURSOR);
    EXPECT_EQ(PlatHiWord(all[2].lParam), (int32_t)WM_LBUTTONDOWN);
    EXPECT_EQ(all[3].message, (uint32_t)WM_LBUTTONDOWN);
    int x, y;
    PlatGetMousePosition(&x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
}

TEST_F(PlatMsgQueue, WheelAndWindowEvents)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -2;
    SDL_PushEvent(&e);
    // The same event variable is used three times, so it is cleared to keep fields of one kind out
    // of the next.
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = SDL_GetWindowID((SDL_Window *)PlatGetSdlWindow(TestWindow()));
    SDL_PushEvent(&e);
    SDL_zero(e);
    // Closing the window and quitting SDL both become WM_CLOSE, and the two are not merged into
    // one.
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    RunLoop(5);
    std::vector<Seen> got = Dispatched();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].message, (uint32_t)WM_MOUSEWHEEL);
    EXPECT_EQ((int16_t)(got[0].wParam >> 16), -240);
    EXPECT_EQ(got[1].message, (uint32_t)WM_CLOSE);
    EXPECT_EQ(got[2].message, (uint32_t)WM_CLOSE);
}

TEST_F(PlatMsgQueue, PostedMessagesComeFirstAndInOrderThenPaintThenTimer)
{
    PlatHwnd w = TestWindow();
    ASSERT_TRUE(PlatSetTimer(w, 7, 10));
    PlatInvalidateWindow(w);
    // The key is pushed before the messages are posted, yet the posted ones must come out first.
    PushKey(true, SDLK_F1, SDL_SCANCODE_F1, 0);
    for (int i = 0; i < 5; i++)
        ASSERT_TRUE(PlatPostMessage(w, WM_USER + i, i, -i));
    // Moves the clock on by 10 ms, the timer's whole period, without a poll. The timer then comes
    // last because of its rank and not because it was late.
    PlatClockIdleStep();   // the timer is due from the start
    RunLoop(9);
    std::vector<uint32_t> want = {WM_USER, WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_USER + 4, WM_KEYDOWN, WM_PAINT, WM_TIMER};
    EXPECT_EQ(Messages(), want);
    EXPECT_EQ(Dispatched()[3].lParam, -3);
    EXPECT_EQ(Dispatched()[7].wParam, (PlatWParam)7);
    EXPECT_EQ(PlatIdlePollCount(), 1u);   // the ninth poll found nothing
    // After KillTimer nothing more comes.
    PlatKillTimer(w, 7);
    // Five empty polls add 50 ms, time for five more timer messages if the timer were still alive.
    RunLoop(5);
    EXPECT_EQ(Messages().size(), want.size());
}

TEST_F(PlatMsgQueue, EachEmptyPollIsOneIdlePass)
{
    PlatMsg m;
    for (int i = 0; i < 4; i++)
        EXPECT_FALSE(PlatPeekMessage(&m, true));
    EXPECT_EQ(PlatIdlePollCount(), 4u);
    PlatPostMessage(TestWindow(), WM_USER, 0, 0);
    EXPECT_TRUE(PlatPeekMessage(&m, false));   // looking does not take it
    EXPECT_TRUE(PlatPeekMessage(&m, true));
    // A poll that finds a message is not an idle pass, whether it takes the message or just looks.
    EXPECT_EQ(PlatIdlePollCount(), 4u);
    PlatPostQuitMessage(3);
    ASSERT_TRUE(PlatPeekMessage(&m, true));
    EXPECT_EQ(m.message, (uint32_t)WM_QUIT);
    // The exit code passed to PlatPostQuitMessage travels in wParam.
    EXPECT_EQ(m.wParam, (PlatWParam)3);
    EXPECT_FALSE(PlatPeekMessage(&m, true));
    EXPECT_EQ(PlatIdlePollCount(), 5u);
}

TEST_F(PlatMsgQueue, SignalsBecomeClose)
{
    PlatInstallSignalHandlers();
    // raise returns after the handler has run, so the signal is already noted when the polling
    // starts.
    raise(SIGTERM);
    RunLoop(3);
    EXPECT_EQ(Messages(), std::vector<uint32_t>{WM_CLOSE});
    raise(SIGINT);   // taken already: the next signal is the next close
    RunLoop(3);
    EXPECT_EQ(Messages(), (std::vector<uint32_t>{WM_CLOSE, WM_CLOSE}));
}

TEST(PlatSignals, SignalsThatComeTogetherAskForOneClose)
{
    // The signals go to a child, because a default SIGTERM or SIGINT would end the whole test
    // program. Status 0 shows that the child outlived three signals in a row without polling.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        PlatInstallSignalHandlers();
        raise(SIGTERM);
        raise(SIGTERM);
        raise(SIGINT);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(PlatSignals, ASignalRepeatedAfterTheDelayEndsAProcessThatNoLongerPolls)
{
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        PlatSetSignalHardExitDelay(1);
        PlatInstallSignalHandlers();
        raise(SIGINT);
        // 2.1 seconds is more than the 1 second delay even when time is counted in whole seconds.
        usleep(2100 * 1000);
        raise(SIGINT);
        // Reached only if the second signal did not end the child, in which case the WIFSIGNALED
        // check fails.
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    // The child must end by the signal itself and not by an ordinary exit, so that its parent can
    // see the cause.
    EXPECT_EQ(WTERMSIG(status), SIGINT);
}

// A press and its release that come together (a quick click, a tap) are
// taken with a poll that finds nothing between them, so that the game's
// idle pass (its frame) sees the button down before it sees it up; other
// buttons and later input wait behind the release, in order.
TEST_F(PlatMsgQueue, AReleaseWaitsForAnIdlePollAfterItsPress)
{
    PushButton(true, SDL_BUTTON_LEFT, 40, 30);
    PushButton(false, SDL_BUTTON_LEFT, 40, 30);
    PushButton(true, SDL_BUTTON_RIGHT, 40, 30);
    PushButton(false, SDL_BUTTON_RIGHT, 40, 30);
    // The polling is done by hand because the empty polls themselves are part of the expected
    // order; they are recorded as 0.
    std::vector<uint32_t> got;
    PlatMsg m;
    for (int i = 0; i < 12; i++) {
        if (!PlatPeekMessage(&m, true)) {
            got.push_back(0);   // an idle poll
            continue;
        }
        if (m.message != WM_SETCURSOR)
            got.push_back(m.message);
    }
    // How many empty polls follow the last message depends on the loop count, so they are trimmed
    // before comparing.
    while (!got.empty() && got.back() == 0)
        got.pop_back();
    // There is one idle poll between a press and its release, and none between the left release
    // and the right press that waited behind it.
    std::vector<uint32_t> want = {WM_MOUSEMOVE, WM_LBUTTONDOWN, 0, WM_LBUTTONUP, WM_RBUTTONDOWN, 0, WM_RBUTTONUP};
    EXPECT_EQ(got, want);
}
