// The input script: lines injected at their idle pass or time, every event
// kind through the same Win32 ordering as real input, bad lines rejected.
#include <gtest/gtest.h>

#include "plat_test_support.h"

using namespace plattest;

namespace {

// Feeds text scripts to the input injector and compares the messages that come out. A test calls
// Fresh to reset the state, StartScript to load the lines and RunLoop to poll a given number of
// times, then reads Dispatched or Messages for what the window received. Fresh(10) makes an empty
// poll add 10 ms to the clock, so the pass and time of an event can be worked out exactly. Scripts
// with bad lines are checked through their stderr text and must leave nothing to inject.
struct Expect {
    uint32_t message;
    PlatWParam wParam;
};

// Turns the received messages into text for a failure report, because a bare count mismatch would
// not show which message is extra or missing.
std::string Describe(const std::vector<Seen> &got)
{
    std::string s;
    char buf[64];
    for (const Seen &g : got) {
        snprintf(buf, sizeof buf, "(0x%x, 0x%lx) ", g.message, (unsigned long)g.wParam);
        s += buf;
    }
    return s;
}

} // namespace

TEST(PlatInputScript, LinesArriveAtTheirPassOrTime)
{
    Fresh(10);
    ASSERT_TRUE(StartScript("# a comment line\n"
                            "\n"
                            "pass 0 key F1\n"
                            "pass 3 char x     # trailing comment\n"
                            "at 100 close\n"));
    // Polls that return a message count too: five messages and the ten empty passes up to 100 ms
    // fit well within 30.
    RunLoop(30);
    std::vector<Seen> got = Dispatched();
    // F1 gives one message because it makes no character, the char line gives three, and close
    // gives one.
    ASSERT_EQ(got.size(), 5u) << Describe(got);
    EXPECT_EQ(got[0].message, (uint32_t)WM_KEYDOWN);
    EXPECT_EQ(got[0].wParam, (PlatWParam)VK_F1);
    EXPECT_EQ(got[0].pass, 0u);
    EXPECT_EQ(got[1].message, (uint32_t)WM_KEYDOWN);
    // A char line names no physical key, so its character travels between a VK_PACKET key down and
    // key up.
    EXPECT_EQ(got[1].wParam, (PlatWParam)VK_PACKET);
    EXPECT_EQ(got[1].pass, 3u);
    EXPECT_EQ(got[2].message, (uint32_t)WM_CHAR);
    EXPECT_EQ(got[2].wParam, (PlatWParam)'x');
    EXPECT_EQ(got[2].pass, 3u);
    EXPECT_EQ(got[3].message, (uint32_t)WM_KEYUP);
    EXPECT_EQ(got[4].message, (uint32_t)WM_CLOSE);
    EXPECT_EQ(got[4].pass, 10u);   // 10 empty polls of 10 ms reach 100 ms
    EXPECT_EQ(got[4].time, 100u);
}

TEST(PlatInputScript, ALineWaitsForTheLinesBeforeIt)
{
    Fresh(10);
    // The script is not sorted by pass. The second line's pass 2 is long gone when the first line
    // is released at pass 5, so B follows in that same pass.
    ASSERT_TRUE(StartScript("pass 5 key A\npass 2 key B\n"));
    RunLoop(20);
    std::vector<Seen> got = Dispatched();
    ASSERT_EQ(got.size(), 4u) << Describe(got);
    EXPECT_EQ(got[0].wParam, (PlatWParam)'A');
    EXPECT_EQ(got[0].pass, 5u);
    // A key line gives a key down and its character, so the second letter starts at index 2.
    EXPECT_EQ(got[2].wParam, (PlatWParam)'B');
    EXPECT_EQ(got[2].pass, 5u);
}

TEST(PlatInputScript, EveryEventGoesThroughTheWin32Order)
{
    // As in Win32, a high word of 1 marks a command that came from an accelerator; the low word is
    // the command number.
    const PlatWParam cmd104 = (1u << 16) | 104;
    // A letter's key down carries the capital in either case, and the shift state shows in the
    // character: 'A' with SHIFT held, 'a' without. With alt ?, the command takes the place of the
    // slash key's down and character, but its key up still arrives. The row that leaves CONTROL
    // down is followed by rows without MK_CONTROL, so Fresh must also forget held keys.
    struct Row {
        // The number after press is a virtual key code, while the one after char is a character
        // code. The two UTF-8 bytes C3 A9 arrive as the one character 0xE9.
        const char *script;
        // Mouse rows start with a move unless the pointer is there already: after move 10 20, ldbl
        // 10 20 adds no second one. The button bits give the state after the event, so a press
        // carries its own bit and a release has lost it. One wheel notch is 120 in the high word.
        std::vector<Expect> want;
    } rows[] = {
        {"pass 0 key SHIFT\npass 0 key a\npass 0 keyup a\npass 0 keyup shift",
         {{WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, 'A'}, {WM_CHAR, 'A'}, {WM_KEYUP, 'A'}, {WM_KEYUP, VK_SHIFT}}},
        {"pass 0 press 0x41", {{WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'}, {WM_KEYUP, 'A'}}},
        {"pass 0 ctrl c", {{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, 'C'}, {WM_CHAR, 3}, {WM_KEYUP, 'C'}, {WM_KEYUP, VK_CONTROL}}},
        {"pass 0 char 0x03", {{WM_KEYDOWN, VK_PACKET}, {WM_CHAR, 3}, {WM_KEYUP, VK_PACKET}}},
        {"pass 0 char 27", {{WM_KEYDOWN, VK_PACKET}, {WM_CHAR, 27}, {WM_KEYUP, VK_PACKET}}},
        {"pass 0 char \xC3\xA9", {{WM_KEYDOWN, VK_PACKET}, {WM_CHAR, 0xE9}, {WM_KEYUP, VK_PACKET}}},
        {"pass 0 alt ?", {{WM_SYSKEYDOWN, VK_MENU}, {WM_COMMAND, cmd104}, {WM_SYSKEYUP, VK_OEM_2}, {WM_SYSKEYUP, VK_MENU}}},
        {"pass 0 alt x", {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, 'X'}, {WM_SYSCHAR, 'x'}, {WM_SYSKEYUP, 'X'}, {WM_SYSKEYUP, VK_MENU}}},
        {"pass 0 key ESC", {{WM_KEYDOWN, VK_ESCAPE}, {WM_CHAR, 27}}},
        {"pass 0 key vk_f10", {{WM_SYSKEYDOWN, VK_F10}}},
        {"pass 0 key 1", {{WM_KEYDOWN, '1'}, {WM_CHAR, '1'}}},
        {"pass 0 lclick 10 20", {{WM_MOUSEMOVE, 0}, {WM_LBUTTONDOWN, MK_LBUTTON}, {WM_LBUTTONUP, 0}}},
        {"pass 0 move 10 20\npass 0 ldbl 10 20",
         {{WM_MOUSEMOVE, 0}, {WM_LBUTTONDOWN, MK_LBUTTON}, {WM_LBUTTONUP, 0}, {WM_LBUTTONDBLCLK, MK_LBUTTON}, {WM_LBUTTONUP, 0}}},
        // a right click at a pixel, not a widget event
        {"pass 0 rclick 7 8", {{WM_MOUSEMOVE, 0}, {WM_RBUTTONDOWN, MK_RBUTTON}, {WM_RBUTTONUP, 0}}},
        {"pass 0 rdbl 5 5",
         {{WM_MOUSEMOVE, 0}, {WM_RBUTTONDOWN, MK_RBUTTON}, {WM_RBUTTONUP, 0}, {WM_RBUTTONDBLCLK, MK_RBUTTON}, {WM_RBUTTONUP, 0}}},
        {"pass 0 key CONTROL\npass 0 rdown 1 1\npass 0 rup 1 1",
         {{WM_KEYDOWN, VK_CONTROL}, {WM_MOUSEMOVE, MK_CONTROL}, {WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL}, {WM_RBUTTONUP, MK_CONTROL}}},
        {"pass 0 ldown 3 3\npass 0 move 9 9\npass 0 lup 9 9",
         {{WM_MOUSEMOVE, 0}, {WM_LBUTTONDOWN, MK_LBUTTON}, {WM_MOUSEMOVE, MK_LBUTTON}, {WM_LBUTTONUP, 0}}},
        {"pass 0 wheel 1", {{WM_MOUSEWHEEL, (PlatWParam)120 << 16}}},
        {"pass 0 close", {{WM_CLOSE, 0}}},
        {"pass 0 post WM_USER 5 -7", {{WM_USER, 5}}},
        {"pass 0 post 0x8001 0 0", {{WM_APP_RAISE, 0}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.script);
        Fresh(10);
        ASSERT_TRUE(StartScript(row.script));
        RunLoop(30);
        std::vector<Seen> got = Dispatched();
        // This must stop the test on a mismatch, or the loop below could index past the end of the
        // expected list.
        ASSERT_EQ(got.size(), row.want.size()) << Describe(got);
        for (size_t i = 0; i < got.size(); i++) {
            EXPECT_EQ(got[i].message, row.want[i].message) << i << ": " << Describe(got);
            EXPECT_EQ(got[i].wParam, row.want[i].wParam) << i << ": " << Describe(got);
        }
    }
}

TEST(PlatInputScript, PostAndMouseValues)
{
    Fresh(10);
    ASSERT_TRUE(StartScript("pass 0 post WM_USER 5 -7\npass 0 lclick 300 -2\npass 0 wheel -2\n"));
    RunLoop(10);
    std::vector<Seen> got = Dispatched();
    // One posted message, then move, press and release from the click, then the wheel.
    ASSERT_EQ(got.size(), 5u) << Describe(got);
    EXPECT_EQ(got[0].lParam, -7);
    EXPECT_EQ(PlatLoWord(got[2].lParam), 300);
    // Coordinates are signed 16-bit halves of lParam, so -2 has to come back as -2 and not as
    // 65534.
    EXPECT_EQ(PlatHiWord(got[2].lParam), -2);
    // Two notches towards the user are -2*120. The high word is taken from an unsigned value, so
    // the cast brings the sign back.
    EXPECT_EQ((int16_t)(got[4].wParam >> 16), -240);
    // The wheel line names no position; the message repeats the x of the click before it.
    EXPECT_EQ(PlatLoWord(got[4].lParam), 300);
}

TEST(PlatInputScript, DoubleClickNeedsTimeAndSpot)
{
    // Both limits are inclusive. The second click counts as a double up to 500 ms after the first
    // and up to 4 pixels away on either axis; 510 ms or 5 pixels makes it a plain press.
    struct Row {
        int secondPass, dx, dy;
        bool dbl;
    } rows[] = {
        {49, 0, 0, true}, {50, 0, 0, true}, {51, 0, 0, false},   // 490, 500, 510 ms
        {1, 4, 4, true}, {1, 5, 0, false}, {1, 0, -5, false},
    };
    for (const Row &row : rows) {
        char script[160];
        snprintf(script, sizeof script, "pass 0 lclick 100 100\npass %d lclick %d %d\n", row.secondPass, 100 + row.dx,
                 100 + row.dy);
        SCOPED_TRACE(script);
        Fresh(10);
        ASSERT_TRUE(StartScript(script));
        // Reaching pass 51 takes 51 empty polls besides those that return messages, hence the
        // larger count.
        RunLoop(120);
        std::vector<uint32_t> presses;
        // Moves and releases are left out because a shifted second click brings an extra move,
        // which would change the positions in the list.
        for (uint32_t m : Messages())
            if (m == WM_LBUTTONDOWN || m == WM_LBUTTONDBLCLK)
                presses.push_back(m);
        ASSERT_EQ(presses.size(), 2u);
        EXPECT_EQ(presses[0], (uint32_t)WM_LBUTTONDOWN);
        EXPECT_EQ(presses[1], row.dbl ? (uint32_t)WM_LBUTTONDBLCLK : (uint32_t)WM_LBUTTONDOWN);
    }
}

TEST(PlatInputScript, FocusOutAndInMoveTheFocus)
{
    PlatHwnd window = TestWindow();
    ASSERT_NE(window, nullptr) << PlatLastError();
    Fresh(10);
    EXPECT_EQ(PlatGetFocus(), window);   // headless: the game window has it
    ASSERT_TRUE(StartScript("pass 1 focus-out\npass 3 focus-in\n"));
    // Three polls are enough for the event at pass 1 and too few for a poll at pass 3, so the loss
    // of focus can be seen alone.
    RunLoop(3);
    EXPECT_EQ(Messages(), std::vector<uint32_t>{WM_KILLFOCUS});
    EXPECT_EQ(PlatGetFocus(), nullptr);
    RunLoop(5);
    // The record keeps growing over several RunLoop calls until the next Fresh, so the first
    // message is listed again.
    EXPECT_EQ(Messages(), (std::vector<uint32_t>{WM_KILLFOCUS, WM_SETFOCUS}));
    EXPECT_EQ(Dispatched()[1].pass, 3u);
    EXPECT_EQ(PlatGetFocus(), window);
}

TEST(PlatInputScript, BadLinesAreRejectedWithTheirNumber)
{
    struct Row {
        // The refused numbers would not fit their messages: 40000 is past the 32767 of a signed
        // 16-bit coordinate, and 300 notches would be 36000 in a signed 16-bit word.
        const char *script;
        const char *message;
    } rows[] = {
        {"pass x key F1\n", "input script line 1: bad number 'x'\n"},
        {"soon key F1\n", "input script line 1: expected \"pass N\" or \"at MS\", found 'soon'\n"},
        {"# c\n\npass 1 jump\n", "input script line 3: unknown event 'jump'\n"},
        {"pass 1 close\npass 1 key F99\n", "input script line 2: bad key 'F99'\n"},
        {"pass 1 key ?\n", "input script line 1: bad key '?'\n"},
        {"pass 1 char ab\n", "input script line 1: bad character 'ab'\n"},
        {"pass 1 char 300\n", "input script line 1: bad character '300'\n"},
        {"pass 1 ctrl 1\n", "input script line 1: ctrl needs a letter, found '1'\n"},
        {"pass 1 move 10\n", "input script line 1: move needs X and Y\n"},
        {"pass 1 move 10 20 30\n", "input script line 1: extra text after 'move'\n"},
        {"pass 1 lclick 40000 0\n", "input script line 1: bad coordinate '40000'\n"},
        {"pass 1\n", "input script line 1: missing event\n"},
        {"pass 1 post WM_BOGUS 0 0\n", "input script line 1: bad message 'WM_BOGUS'\n"},
        {"at -5 close\n", "input script line 1: bad number '-5'\n"},
        {"pass 1 close now\n", "input script line 1: extra text after 'close'\n"},
        {"pass 1 wheel 300\n", "input script line 1: bad wheel notches '300'\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.script);
        Fresh(10);
        // Starts as the wrong answer, so a refusal has to come from StartScript itself.
        bool ok = true;
        std::string err = CaptureStderr([&] { ok = StartScript(row.script); });
        EXPECT_FALSE(ok);
        // All of stderr is compared, so a rejected script must print this one line and nothing
        // more.
        EXPECT_EQ(err, row.message);
    }
}

TEST(PlatInputScript, ARejectedScriptInjectsNothing)
{
    Fresh(10);
    // This good script is loaded but not yet polled when the bad one is refused. The empty result
    // below shows that the refusal drops the waiting close as well as the good first line of the
    // bad script.
    ASSERT_TRUE(StartScript("pass 0 close\n"));
    std::string err = CaptureStderr([] { EXPECT_FALSE(StartScript("pass 0 close\npass 1 nonsense\n")); });
    RunLoop(5);
    EXPECT_TRUE(Messages().empty());

    setenv("OV_INPUT_SCRIPT", "/nonexistent/ovtest-script.txt", 1);
    err = CaptureStderr([] { EXPECT_FALSE(PlatInputScriptStart()); });
    // Unset after each start, so that the last call in this test really finds no script named.
    unsetenv("OV_INPUT_SCRIPT");
    // Only the start is compared, which leaves room for a system error text after the path.
    EXPECT_EQ(err.rfind("input script: cannot open /nonexistent/ovtest-script.txt", 0), 0u) << err;

    // a folder opens as a file would, and read as an empty script
    setenv("OV_INPUT_SCRIPT", "/", 1);
    err = CaptureStderr([] { EXPECT_FALSE(PlatInputScriptStart()); });
    unsetenv("OV_INPUT_SCRIPT");
    EXPECT_EQ(err, "input script: / is not a file\n");
    EXPECT_TRUE(PlatInputScriptStart());   // no script named: nothing to do
}
