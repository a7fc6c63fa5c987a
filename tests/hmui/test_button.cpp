// The button: the three styles' firing, auto-repeat on the timer queue and
// its end with the button, the pixel hit mask.
#include <cstring>
#include <string>

#include "controls_support.h"
#include "hmui/button.h"
#include "hmui/catalog.h"

namespace {

// Moves, presses and releases a simulated pointer over real buttons and counts what they report
// back. Make builds a button from two catalogue pictures, hangs it under the root and gives it two
// callbacks, one counting fires in clicks, the other counting events in callbacks. Both counters
// are globals cleared before a test starts, and a test that runs several buttons in turn clears
// clicks itself. Auto-repeat also needs Advance, because the virtual clock stands still until it
// is moved.
int clicks = 0;
int callbacks = 0;
void Clicked(HMUIButton *, void *) { clicks++; }
uint8_t Reported(HMUIWidget *, HMUIEvent *, void *)
{
    callbacks++;
    return 1;
}

class Button : public ctltest::Controls {
protected:
    void SetUp() override
    {
        ctltest::Controls::SetUp();
        clicks = callbacks = 0;
    }
    // extra widens the button's own rectangle to the right and downwards while both pictures keep
    // their size, leaving a strip with no picture under it. The root holds the returned button, so
    // it must be removed there before a delete.
    HMUIButton *Make(int style, int x, int y, const char *up = "button_up.tga", const char *down = "button_down.tga",
                     int repeat = 0, int extra = 0)
    {
        PlatRect u, d;
        char tex[64];
        EXPECT_TRUE(catalogGetEntry(up, &u, tex));
        EXPECT_TRUE(catalogGetEntry(down, &d, nullptr));
        HMUIButton *b = new HMUIButton(style, x, y, u.left, u.top, u.right + extra, u.bottom + extra, tex, u.left,
                                       u.top, u.right, u.bottom, d.left, d.top, d.right, d.bottom, 5, 0, 0, repeat);
        b->setClickCallback(Clicked);
        b->setEventHandler(Reported);
        uiManager.root->addChild(b);
        return b;
    }
};

TEST_F(Button, EachStyleFiresWhereItShould)
{
    struct Case {
        int style;
        const char *steps;   // d press, u release, l leave (pointer moved away), e enter
        int fires;
        int state;
    } cases[] = {
        {1, "d", 1, HMUI_BUTTON_DOWN},      // toggle fires on the press
        {1, "du", 1, HMUI_BUTTON_DOWN},
        {1, "dudu", 2, HMUI_BUTTON_UP},
        {2, "e", 0, HMUI_BUTTON_DOWN},      // roll-over: on the release and on leaving
        {2, "du", 1, HMUI_BUTTON_DOWN},
        {2, "el", 1, HMUI_BUTTON_DOWN},
        {3, "d", 0, HMUI_BUTTON_DOWN},      // push: on the release over it
        {3, "du", 1, HMUI_BUTTON_UP},
        {3, "dl", 1, HMUI_BUTTON_UP},       // and on leaving while held
    };
    for (const Case &c : cases) {
        clicks = 0;
        HMUIButton *b = Make(c.style, 100, 100);
        // With the pointer parked far away, the first step of a row is also its arrival over the
        // button, and no hover is left from the row before.
        Mouse(HMUI_EVENT_MOVE, 500, 500);
        for (const char *s = c.steps; *s; s++) {
            if (*s == 'd')
                Mouse(HMUI_EVENT_LEFT_DOWN, 110, 110);
            else if (*s == 'u')
                Mouse(HMUI_EVENT_LEFT_UP, 110, 110);
            else if (*s == 'e')
                Mouse(HMUI_EVENT_MOVE, 110, 110);
            else if (*s == 'l')
                Mouse(HMUI_EVENT_MOVE, 500, 500);
        }
        EXPECT_EQ(clicks, c.fires) << "style " << c.style << " " << c.steps;
        EXPECT_EQ(b->getState(), c.state) << "style " << c.style << " " << c.steps;
        // This leave may fire again: after row "e" of style 2 it repeats "el", which counts 1. The
        // checks are done by then and clicks is cleared for the next row. Hover and focus must let
        // go of the button before it is deleted.
        Mouse(HMUI_EVENT_MOVE, 500, 500);
        if (uiGetFocusedWidget() == b)
            uiPopFocus();
        uiManager.root->removeChild(b);
        delete b;
    }
    EXPECT_EQ(uiFocusDepth(), 0);
}

TEST_F(Button, ADisabledPushButtonIgnoresLeftPressesButReportsRightOnes)
{
    HMUIButton *b = Make(3, 100, 100);
    b->setState(HMUI_BUTTON_DISABLED);
    Mouse(HMUI_EVENT_MOVE, 110, 110);
    // Taken after the pointer has arrived, so the arrival's own report is not counted. The exact
    // enters + 1 below then also shows that the left press and release reported nothing.
    int enters = callbacks;
    Mouse(HMUI_EVENT_LEFT_DOWN, 110, 110);
    Mouse(HMUI_EVENT_LEFT_UP, 110, 110);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(uiFocusDepth(), 0);
    Mouse(HMUI_EVENT_RIGHT_DOWN, 110, 110);
    EXPECT_EQ(callbacks, enters + 1);
    b->setState(HMUI_BUTTON_UP);
    EXPECT_EQ(b->getImage(), b->upImage);
    EXPECT_EQ(b->upImage->highlight, 0);
}

TEST_F(Button, AHeldPushButtonRepeatsOnTheTimerAndStopsWithItsEnd)
{
    HMUIButton *b = Make(3, 100, 100, "button_up.tga", "button_down.tga", 10);
    Mouse(HMUI_EVENT_MOVE, 110, 110);
    Mouse(HMUI_EVENT_LEFT_DOWN, 110, 110);
    // 55 ticks hold five whole intervals of 10 and half of a sixth, so the count of 5 does not
    // hang on one tick more or less.
    for (int i = 0; i < 55; i++)
        Advance(10);   // 55 ticks of 10 ms; the interval is 10 ticks
    EXPECT_EQ(clicks, 5);
    Mouse(HMUI_EVENT_LEFT_UP, 110, 110);
    EXPECT_EQ(clicks, 5) << "no fire on the release";
    Advance(200);
    EXPECT_EQ(clicks, 5);
    // held again, then destroyed while held: nothing fires afterwards
    Mouse(HMUI_EVENT_LEFT_DOWN, 110, 110);
    // Ten ticks are one interval: clicks goes from 5 to 6, which shows the repeat running at the
    // moment the button is deleted.
    for (int i = 0; i < 10; i++)
        Advance(10);
    EXPECT_EQ(clicks, 6);
    uiManager.root->removeChild(b);
    delete b;
    for (int i = 0; i < 50; i++)
        Advance(10);
    EXPECT_EQ(clicks, 6);
}

TEST_F(Button, ATransparentCornerPassesTheClickToTheWidgetBehind)
{
    HMUIWidget *behind = Plain(90, 90, 60, 60);
    int pressed = 0;
    behind->setUserData(&pressed);
    behind->setEventHandler([](HMUIWidget *, HMUIEvent *e, void *u) -> uint8_t {
        if (e->type == HMUI_EVENT_LEFT_DOWN)
            ++*(int *)u;
        return 1;
    });
    HMUIButton *round = Make(1, 100, 100, "roundbutton_up.tga", "roundbutton_down.tga");
    round->setDepth(5);
    Click(101, 101);   // the corner outside the disc
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(clicks, 0);
    Click(116, 116);   // the middle
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Button, ARectangleLargerThanItsPictureIsNoHitOutsideIt)
{
    HMUIButton *b = Make(1, 100, 100, "button_up.tga", "button_down.tga", 0, 20);
    EXPECT_EQ(b->getWidth(), b->upImage->getWidth() + 20);
    // The point lies 18 pixels past the picture's right edge but 2 inside the button's rectangle,
    // so the rectangle alone would call it a hit.
    EXPECT_FALSE(b->hitTest(100 + b->getWidth() - 2, 110));
    EXPECT_TRUE(b->hitTest(110, 110));
}

}  // namespace
