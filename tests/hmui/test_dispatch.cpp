// Events from messages, routing by the focus mode, and the focus stack.
#include <string>
#include <vector>

#include "hmui_support.h"

using uitest::Toolkit;

namespace {

// Turns window messages into events, dispatches them to three plain widgets and compares who
// received what. Record, the handler they share, appends the widget's name and the event type to
// this global log, so a route reads as a list such as "inside:6", "inside:5". Send places the
// pointer before it makes the event, because an event takes its position from the toolkit's cursor
// and not from the message. The focus tests steer the same path with the focus mode and the focus
// stack, and Commit notes which text box was told to finish editing.
std::vector<std::string> log;

// The user data is the name given by Named. In the log, types 1 and 2 are the left press and
// release, 5 a move, 6 the arrival of the pointer, 7 its leaving and 10 a character. The returned
// 1 is what Send expects back when a widget got the event.
uint8_t Record(HMUIWidget *, HMUIEvent *e, void *user)
{
    log.push_back(std::string((const char *)user) + ":" + std::to_string(e->type));
    return 1;
}

HMUIWidget *committed = nullptr;
void Commit(HMUIWidget *w) { committed = w; }

class Dispatch : public Toolkit {
protected:
    // Child positions count from the parent: inside at (10, 10) in a window at (100, 100) covers
    // 110 to 159 on the screen both ways. That is why (120, 120) hits it, while (650, 450) lies in
    // outside.
    HMUIWidget *window, *inside, *outside;
    void SetUp() override
    {
        Toolkit::SetUp();
        log.clear();
        committed = nullptr;
        uiCommitEditHook = Commit;
        window = Named(Plain(100, 100, 200, 200), "window");
        inside = Named(Plain(10, 10, 50, 50, window), "inside");
        outside = Named(Plain(600, 400, 100, 100), "outside");
    }
    void TearDown() override
    {
        // The hook is a global that would outlive this fixture, so it is cleared before the
        // shutdown and before other tests run.
        uiCommitEditHook = nullptr;
        Toolkit::TearDown();
    }
    // Just the pointer is stored, so the name has to live as long as the widget; string literals
    // do.
    HMUIWidget *Named(HMUIWidget *w, const char *name)
    {
        w->setUserData((void *)name);
        w->setEventHandler(Record);
        return w;
    }
    uint8_t Send(uint32_t message, int x, int y)
    {
        Pointer(x, y);
        HMUIEvent e;
        e.fromMessage(message, 0, 0);
        return uiDispatchEvent(&e);
    }
};

}  // namespace

TEST_F(Dispatch, MessagesBecomeEvents)
{
    struct Case {
        uint32_t message;
        PlatWParam w;
        PlatLParam l;
        uint32_t type, category;
        uint8_t dbl;
        int held;   // left button held afterwards, -1 unchanged
    } cases[] = {
        {WM_KEYDOWN, 'A', 0x10003, 8, 1, 0, -1},   {WM_KEYUP, VK_ESCAPE, 1, 9, 1, 0, -1},
        {WM_CHAR, 0x161, 2, 10, 1, 0, -1},         {WM_MOUSEMOVE, 0, 0, 5, 2, 0, -1},
        {WM_LBUTTONDOWN, 0, 0, 1, 2, 0, 1},        {WM_LBUTTONUP, 0, 0, 2, 2, 0, 0},
        {WM_LBUTTONDBLCLK, 0, 0, 1, 2, 1, 1},      {WM_RBUTTONDOWN, 0, 0, 3, 2, 0, -1},
        {WM_RBUTTONUP, 0, 0, 4, 2, 0, -1},         {WM_RBUTTONDBLCLK, 0, 0, 3, 2, 1, -1},
        {WM_TIMER, 0, 0, 0, 0, 0, -1},
    };
    for (const Case &c : cases) {
        // Read anew for each row, since the rows run in order and a press leaves the button held
        // for the rows after it.
        int before = uiManager.leftButtonHeld;
        HMUIEvent e;
        e.fromMessage(c.message, c.w, c.l);
        EXPECT_EQ(e.type, c.type) << std::hex << c.message;
        EXPECT_EQ(e.category, c.category) << std::hex << c.message;
        EXPECT_EQ(e.doubleClick, c.dbl) << std::hex << c.message;
        EXPECT_EQ(uiManager.leftButtonHeld, c.held < 0 ? before : c.held) << std::hex << c.message;
        // The repeat count is the low 16 bits of the message's last parameter: 0x10003 gives 3,
        // and the bit above them must not leak into it.
        if (c.message == WM_KEYDOWN) {
            EXPECT_EQ(e.keyCode, (uint32_t)'A');
            EXPECT_EQ(e.repeat, 3u);
        }
        // The character is cut to one byte, 0x161 to 0x61.
        if (c.message == WM_CHAR) {
            EXPECT_EQ(e.character, 0x61);
        }
    }
    // the position is the pointer sampled at the last frame, clamped
    struct Clamp { int x, y, ex, ey; } clamps[] = {{2000, 300, 1023, 300}, {50, -5, 50, 0}, {-1, 900, 0, 767}};
    for (const Clamp &c : clamps) {
        Pointer(c.x, c.y);
        HMUIEvent e;
        // The message claims (1, 1), yet the expected values come from Pointer, limited to 0..1023
        // and 0..767.
        e.fromMessage(WM_MOUSEMOVE, 0, PlatMakeLParam(1, 1));
        EXPECT_EQ(e.x, c.ex);
        EXPECT_EQ(e.y, c.ey);
    }
}

TEST_F(Dispatch, MouseGoesToTheWidgetUnderThePointer)
{
    EXPECT_EQ(Send(WM_MOUSEMOVE, 120, 120), 1);
    EXPECT_EQ(Send(WM_LBUTTONDOWN, 650, 450), 1);
    // A press over a new widget moves the hover even without a move message: the old widget's
    // leave comes first, then the new one's arrival, then the press.
    std::vector<std::string> expect = {"inside:6", "inside:5", "inside:7", "outside:6", "outside:1"};
    EXPECT_EQ(log, expect);
    EXPECT_EQ(uiManager.hover, outside);
}

TEST_F(Dispatch, CaptureKeepsEveryMouseEvent)
{
    Send(WM_LBUTTONDOWN, 120, 120);
    inside->capture = 1;
    log.clear();
    Send(WM_MOUSEMOVE, 650, 450);
    Send(WM_LBUTTONUP, 900, 700);
    // (650, 450) is over outside and (900, 700) over none of the three widgets. Neither an arrival
    // nor a leave is logged, so the hover stands still as well while a widget has the capture.
    std::vector<std::string> expect = {"inside:5", "inside:2"};
    EXPECT_EQ(log, expect);
}

TEST_F(Dispatch, ModalFocusWithholdsOutsideClicksButMovesHover)
{
    Send(WM_MOUSEMOVE, 120, 120);
    uiSetFocusMode(HMUI_FOCUS_MODAL);
    uiPushFocus(window);
    log.clear();
    EXPECT_EQ(Send(WM_LBUTTONDOWN, 650, 450), 0) << "an outside click reaches nobody";
    EXPECT_EQ(uiManager.hover, outside) << "yet the widget under the pointer is the hover widget";
    EXPECT_EQ(log, std::vector<std::string>{"inside:7"}) << "and the old hover got its leave";
    log.clear();
    EXPECT_EQ(Send(WM_LBUTTONDOWN, 120, 120), 1);
    // The pointer's return to inside is logged ahead of the press, so just the last entry is
    // compared.
    EXPECT_EQ(log.back(), "inside:1");
}

TEST_F(Dispatch, APressRemovesToolTipsAndCommitsTheEditedTextBox)
{
    HMUIWidget *tip = Plain(300, 300, 40, 20);
    uiAddToolTip(tip, "help text", 300, 300);
    EXPECT_EQ(uiFindToolTip("help text"), tip);
    HMUIWidget *box = Plain(20, 20, 100, 20, window);
    // Setting the type by hand makes the focus code treat a plain widget as a text box, without
    // building a real one.
    box->controlType = HMUI_CONTROL_TEXTBOX_TYPE;
    uiPushFocus(box);
    uiSetFocusMode(HMUI_FOCUS_POP_ON_PRESS);
    Send(WM_RBUTTONDOWN, 650, 450);
    EXPECT_EQ(uiToolTipCount(), 0);
    EXPECT_EQ(tip->getParent(), nullptr) << "detached at once, freed later";
    EXPECT_EQ(committed, box);
    EXPECT_EQ(uiGetFocusedWidget(), nullptr);
    Advance(1000);
}

TEST_F(Dispatch, KeyboardGoesToTheFocusedWidget)
{
    uiPushFocus(outside);
    HMUIEvent e;
    // No pointer is placed here: a key event is routed by focus alone.
    e.fromMessage(WM_CHAR, 'x', 1);
    EXPECT_EQ(uiDispatchEvent(&e), 1);
    EXPECT_EQ(log, std::vector<std::string>{"outside:10"});
}

TEST_F(Dispatch, NothingBeforeTheToolkitIsActive)
{
    uiManager.active = 0;
    EXPECT_EQ(Send(WM_LBUTTONDOWN, 120, 120), 0);
    EXPECT_TRUE(log.empty());
    // Switched on again so that TearDown shuts down a toolkit in its usual state.
    uiManager.active = 1;
}

// Rows: an operation and the state after it.  The focus mode of each entry
// is the one in force when it was pushed; popping restores it.
TEST_F(Dispatch, FocusStackTable)
{
    HMUIWidget *textBox = inside;
    // A pop returns 1 while an entry remains and 0 once the stack is empty. Taking off the last
    // entry also sets mode 1, although the window was pushed under mode 4, whereas a pop on a
    // stack already empty leaves the mode at 4.
    struct Row {
        const char *op;
        HMUIWidget *widget;
        int mode;          // for "mode"
        int result;        // for "pop"
        HMUIWidget *top;
        int depth, modeAfter;
    } rows[] = {
        {"pop", nullptr, 0, 0, nullptr, 0, 1},            // empty: 0, mode unchanged
        {"mode", nullptr, 4, 0, nullptr, 0, 4},
        {"pop", nullptr, 0, 0, nullptr, 0, 4},            // still unchanged
        {"push", window, 0, 0, window, 1, 4},
        {"push", window, 0, 0, window, 1, 4},             // twice: one entry
        {"push", textBox, 0, 0, textBox, 2, 4},
        {"mode", nullptr, 3, 0, textBox, 2, 3},
        {"pop", nullptr, 0, 1, window, 1, 4},             // the window is modal again
        {"pop", nullptr, 0, 0, nullptr, 0, 1},            // empty: normal
    };
    uiSetFocusMode(1);
    for (const Row &r : rows) {
        std::string op = r.op;
        if (op == "push")
            uiPushFocus(r.widget);
        else if (op == "mode")
            uiSetFocusMode(r.mode);
        else
            EXPECT_EQ(uiPopFocus(), r.result) << op;
        EXPECT_EQ(uiGetFocusedWidget(), r.top) << op;
        EXPECT_EQ(uiFocusDepth(), r.depth) << op;
        EXPECT_EQ(uiGetFocusMode(), r.modeAfter) << op;
    }
}

TEST_F(Dispatch, EditingInsideAModalWindowKeepsItModal)
{
    uiSetFocusMode(HMUI_FOCUS_MODAL);
    uiPushFocus(window);
    inside->controlType = HMUI_CONTROL_TEXTBOX_TYPE;
    uiPushFocus(inside);
    // Set after the push, so the entry for inside remembers the modal mode. The press outside pops
    // that entry first, which brings the modal mode back, and the same press is then held against
    // it and withheld.
    uiSetFocusMode(HMUI_FOCUS_POP_ON_PRESS);
    log.clear();
    EXPECT_EQ(Send(WM_LBUTTONDOWN, 650, 450), 0) << "the pop restores the modal test";
    EXPECT_EQ(uiGetFocusedWidget(), window);
    EXPECT_EQ(uiGetFocusMode(), HMUI_FOCUS_MODAL);
    EXPECT_EQ(committed, inside);
    EXPECT_EQ(Send(WM_LBUTTONDOWN, 150, 150), 1) << "inside the window still works";
    // it never entered the event-widget set as a text box: its own type
    // again for the shutdown that destroys it
    inside->controlType = HMUI_CONTROL_WIDGET_TYPE;
}

TEST_F(Dispatch, AfterShutdownNothingIsFocusedOrHit)
{
    uiPushFocus(window);
    uiShutdown();
    EXPECT_TRUE(uiIsDisabled());
    EXPECT_EQ(uiGetFocusedWidget(), nullptr);
    uiPushFocus(window);
    HMUIEvent e;
    e.fromMessage(WM_KEYDOWN, 'A', 1);
    EXPECT_EQ(uiDispatchEvent(&e), 0);
    uiInit(nullptr, HMUI_DISPLAY_1024X768);   // for the fixture's own shutdown
}

TEST(DispatchHelpers, RectanglesAndColours)
{
    // The left and top edges belong to the rectangle, the right and bottom ones do not: x = 0 is
    // inside, x = 10 is outside.
    EXPECT_TRUE(pointInRect(0, 0, 0, 0, 10, 10));
    EXPECT_FALSE(pointInRect(10, 5, 0, 0, 10, 10));
    PlatRect a = {0, 0, 10, 10}, b = {5, 5, 20, 20}, out;
    rectIntersect(&a, &b, &out);
    EXPECT_EQ(out.left, 5);
    EXPECT_EQ(out.right, 10);
    // Channels are scaled by 15/255 and rounded down, not cut to their top four bits: 0x80 is 128
    // * 15 / 255 = 7.5, giving 7 where a shift would give 8. Likewise 0x10, 0x20 and 0x30 become
    // 0, 1 and 2.
    struct { uint32_t argb; uint16_t c; } colours[] = {
        {0xFFFFFFFF, 0xFFFF}, {0x80FF0000, 0x7F00}, {0x00000000, 0}, {0xFF102030, 0xF012}};
    for (auto &c : colours)
        EXPECT_EQ(colourTo4444(c.argb), c.c) << std::hex << c.argb;
}

TEST(DispatchFatal, InvalidDisplayMode)
{
    // A plain TEST has no fixture to make the pools, so they are made here.
    basetest::EnsurePools();
    basetest::ExpectFatal([] { uiInit(nullptr, 7); }, "0", "hmui", 79);
}
