// The widget tree: order, hits, clipping, event climbing, deferred delete.
#include <string>
#include <vector>

#include "hmui_support.h"

using uitest::Toolkit;

namespace {

// Tags in the order drawn, each followed by a space, so "B A " means that A was painted over B.
std::string drawLog;
std::vector<std::string> eventLog;

// Notes its tag before the normal drawing. Hidden widgets still get the draw call but leave no
// tag. The first constructor makes a widget without a picture, the second one with a picture, a
// difference the draw order depends on.
struct Recorder : HMUIWidget {
    std::string tag;
    explicit Recorder(const char *t) : tag(t) {}
    Recorder(const char *t, const char *image, int w, int h) : HMUIWidget(0, 0, h, w, image, 0, 0, w, h, 1), tag(t) {}
    void draw(HMUIDrawContext context) override
    {
        if (!hidden)
            drawLog += tag + " ";
        HMUIWidget::draw(context);
    }
};

// The user data must be a C string, the widget's name in the log. Returning 0 leaves the event
// unhandled, so it goes on to the next widget.
uint8_t LogEvent(HMUIWidget *w, HMUIEvent *e, void *user)
{
    eventLog.push_back(std::string((const char *)user) + ":" + std::to_string(e->type) + "@" + std::to_string(e->x) +
                       "," + std::to_string(e->y));
    return 0;
}

// Logs like LogEvent, but the 1 stops the event here.
uint8_t Handle(HMUIWidget *w, HMUIEvent *e, void *user)
{
    LogEvent(w, e, user);
    return 1;
}

class WidgetTree : public Toolkit {
protected:
    void SetUp() override
    {
        Toolkit::SetUp();
        drawLog.clear();
        eventLog.clear();
        // Written before a test body runs, because the recorders with a picture load it by name.
        uitest::WriteTga("grey.tga", 16, 16, 32, [](int, int) { return 0xFF808080u; });
    }
    // The depth is set before the widget joins the tree; children of the root keep the depth they
    // bring.
    Recorder *Add(Recorder *r, int x, int y, int w, int h, int depth, HMUIWidget *parent = nullptr)
    {
        r->setSize(w, h);
        r->setDepth(depth);
        (parent ? parent : uiManager.root)->addChild(r);
        r->setPosition(x, y);
        return r;
    }
};

}  // namespace

// The hit goes to whichever widget is drawn last, so the two expectations of a case mirror each
// other. Depth decides first; at equal depth a widget with a picture is drawn before one without,
// and then the order of creation or adding counts.
TEST_F(WidgetTree, DrawOrderAndHitOrder)
{
    struct Case {
        const char *what;
        int depthA, depthB;
        bool imageA, imageB;
        const char *draws;   // both overlap at (10, 10)
        const char *hit;
    } cases[] = {
        {"equal depth, B has the image", 1, 1, false, true, "B A ", "A"},
        {"equal depth, A has the image", 1, 1, true, false, "A B ", "B"},
        {"equal depth, both images: by creation", 1, 1, true, true, "A B ", "B"},
        {"A deeper", 2, 1, false, false, "B A ", "A"},
        {"B deeper", 1, 2, true, false, "A B ", "B"},
        {"equal depth, no images: as added", 1, 1, false, false, "A B ", "B"},
    };
    for (const Case &c : cases) {
        Recorder *a = c.imageA ? new Recorder("A", "grey.tga", 16, 16) : new Recorder("A");
        Recorder *b = c.imageB ? new Recorder("B", "grey.tga", 16, 16) : new Recorder("B");
        Add(a, 0, 0, 20, 20, c.depthA);
        Add(b, 0, 0, 20, 20, c.depthB);
        drawLog.clear();
        uiDraw();
        EXPECT_EQ(drawLog, c.draws) << c.what;
        HMUIWidget *hit = uiManager.root->findWidgetAt(10, 10);
        EXPECT_EQ(hit, std::string(c.hit) == "A" ? (HMUIWidget *)a : (HMUIWidget *)b) << c.what;
        // Both widgets leave the tree before they are destroyed, so the next case starts with an
        // empty root and no pointer to a freed child.
        uiManager.root->removeChild(a);
        uiManager.root->removeChild(b);
        HMUIWidget::destroyChild(a);
        HMUIWidget::destroyChild(b);
    }
}

TEST_F(WidgetTree, DisabledAndHiddenWidgets)
{
    Recorder *under = Add(new Recorder("under"), 0, 0, 50, 50, 1);
    Recorder *over = Add(new Recorder("over"), 0, 0, 50, 50, 2);
    // The upper widget covers the lower one completely, so a hit on the lower proves that the
    // search passes over the disabled one instead of stopping there.
    over->setEnabled(0);
    EXPECT_EQ(uiManager.root->findWidgetAt(5, 5), under) << "a disabled widget is never hit";
    over->setEnabled(1);
    over->setHidden(1);
    EXPECT_EQ(uiManager.root->findWidgetAt(5, 5), under) << "a hidden widget is not hit";
    drawLog.clear();
    uiDraw();
    EXPECT_EQ(drawLog, "under ");
    EXPECT_EQ(uiManager.root->findWidgetAt(60, 60), uiManager.root) << "nothing else: the root";
    // A 50 wide widget at 0 covers x from 0 to 49; 50 already belongs to its neighbour.
    EXPECT_EQ(under->findWidgetAt(50, 5), nullptr) << "the rectangle is half open";
}

TEST_F(WidgetTree, DepthOfChildrenAndRemoval)
{
    HMUIWidget *window = new HMUIWidget();
    window->setDepth(5);
    HMUIWidget *early = new HMUIWidget();
    early->setDepth(2);
    // The window has no parent at this point, and so does not pass a depth on.
    window->addChild(early);
    EXPECT_EQ(early->getDepth(), 2) << "a parentless widget's child keeps its depth";
    uiManager.root->addChild(window);
    EXPECT_EQ(window->getDepth(), 5) << "children of the root keep theirs";
    HMUIWidget *late = new HMUIWidget();
    // Now the window hangs under the root at depth 5, so a new child is put one above it, at 6.
    // Children added earlier are not renumbered.
    window->addChild(late);
    EXPECT_EQ(late->getDepth(), 6);
    EXPECT_EQ(early->getDepth(), 2) << "until setDepth";
    // Setting the depth renumbers the children as well: the early child leaves its 2 and follows
    // the window.
    window->setDepth(uiGetMaxDepth());
    EXPECT_EQ(early->getDepth(), window->getDepth() + 1);
    EXPECT_GE(uiGetMaxDepth(), window->getDepth() + 1);

    HMUIWidget *stranger = new HMUIWidget();
    HMUIWidget *other = new HMUIWidget();
    other->addChild(stranger);
    // The caller is not the stranger's parent. Its own two children, early and late, must stay as
    // they are.
    window->removeChild(stranger);
    EXPECT_EQ(stranger->getParent(), nullptr) << "not a child: reported, and the parent is cleared";
    EXPECT_EQ(window->getChildren()->count, 2);
}

TEST_F(WidgetTree, PositionsRectsAndOffsets)
{
    HMUIWidget *window = Plain(100, 50, 300, 200);
    HMUIWidget *child = Plain(10, 20, 40, 30, window);
    // The offset shifts the window and what it contains: the child's absolute top is 50 - 15 + 20
    // = 55.
    window->setOffsetY(-15);
    PlatPoint p;
    child->getAbsolutePosition(&p);
    EXPECT_EQ(p.x, 110);
    EXPECT_EQ(p.y, 55);
    PlatRect r;
    // A rectangle is given in the parent's coordinates. The child's is untouched by the window's
    // offset, while the window's own top takes it in: 50 - 15 = 35.
    child->getRect(&r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 50);
    EXPECT_EQ(r.bottom, 50);
    window->getRect(&r);
    EXPECT_EQ(r.top, 35);
    EXPECT_TRUE(window->contains(child));
    EXPECT_FALSE(child->contains(window));
}

// The button has no handler, the panel declines and the window accepts, so the log holds two
// entries and the call returns 1.
TEST_F(WidgetTree, UnhandledEventsClimbInLocalCoordinates)
{
    HMUIWidget *window = Plain(100, 100, 400, 300);
    HMUIWidget *panel = Plain(20, 30, 200, 200, window);
    HMUIWidget *button = Plain(5, 7, 50, 20, panel);
    window->setEventHandler(Handle);
    window->setUserData((void *)"window");
    panel->setEventHandler(LogEvent);
    panel->setUserData((void *)"panel");
    HMUIEvent e;
    e.clear();
    e.type = HMUI_EVENT_LEFT_DOWN;
    e.category = HMUI_CATEGORY_MOUSE;
    e.x = 130;
    e.y = 140;
    // The button stands at (125, 137), so (130, 140) becomes (5, 3), which the panel logs. The
    // panel at (120, 130) then takes its own position off that already reduced point, giving
    // (-115, -127) for the window.
    EXPECT_EQ(button->handleEvent(&e), 1);
    // from the button up: the point loses each widget's absolute position
    std::vector<std::string> expect = {"panel:1@5,3", "window:1@-115,-127"};
    EXPECT_EQ(eventLog, expect);
    panel->setHidden(1);
    eventLog.clear();
    EXPECT_EQ(panel->handleEvent(&e), 0) << "a hidden widget ignores events";
    EXPECT_TRUE(eventLog.empty());
}

TEST_F(WidgetTree, DeleteLaterFreesAfter100Ticks)
{
    Recorder *tip = Add(new Recorder("tip"), 0, 0, 30, 30, 3);
    // The widget cannot be looked at once it is freed, so the pool's block count shows when it
    // goes.
    MemPool *pool = memGetPool(uiManager.pool);
    int blocks = pool->blocks;
    uiManager.hover = tip;
    uiDeleteLater(tip);
    // Runs 99 ticks of 10 ms. The widget stays in the tree and is drawn throughout, as
    // uiDeleteLater starts the wait but does not detach.
    for (int tick = 1; tick < 100; tick++) {
        Advance(10);
        drawLog.clear();
        uiDraw();
        ASSERT_EQ(drawLog, "tip ") << "still drawn at tick " << tick;
    }
    EXPECT_EQ(pool->blocks, blocks);
    // Must happen before the hundredth tick, or the root would keep a pointer to freed memory.
    uiManager.root->removeChild(tip);   // its owner detaches it before it goes
    Advance(10);
    EXPECT_LT(pool->blocks, blocks) << "freed at tick 100";
    EXPECT_EQ(uiManager.hover, nullptr) << "the hover widget is cleared";
}

TEST_F(WidgetTree, EventWidgetsTakeKeysFromTheTopDown)
{
    HMUIWidget *low = new HMUIWidget();
    HMUIWidget *high = new HMUIWidget();
    HMUIWidget *plain = new HMUIWidget();
    // The control type is set before the handler is, since the set takes in widgets by their type.
    // The plain one keeps its default type and stays out.
    low->controlType = HMUI_CONTROL_WINDOW_TYPE;
    high->controlType = HMUI_CONTROL_TEXTBOX_TYPE;
    uiManager.root->addChild(low);
    uiManager.root->addChild(high);
    uiManager.root->addChild(plain);
    low->setDepth(1);
    high->setDepth(4);
    low->setUserData((void *)"low");
    high->setUserData((void *)"high");
    plain->setUserData((void *)"plain");
    low->setEventHandler(Handle);
    high->setEventHandler(LogEvent);
    plain->setEventHandler(Handle);   // a plain widget is not in the set
    high->setEventHandler(LogEvent);  // once only
    EXPECT_EQ(uiEventWidgets()->count, 2);
    HMUIEvent e;
    e.fromMessage(WM_KEYDOWN, VK_RETURN, 1);
    // The highest depth is asked first. It logs and returns 0, so the key goes down to the low
    // one, which handles it. The order of adding, low before high, plays no part.
    EXPECT_EQ(uiDispatchEvent(&e), 1);
    std::vector<std::string> expect = {"high:8@0,0", "low:8@0,0"};
    EXPECT_EQ(eventLog, expect);
    high->setHidden(1);
    eventLog.clear();
    // The hidden widget stays in the set but is passed over.
    uiDispatchEvent(&e);
    EXPECT_EQ(eventLog, std::vector<std::string>{"low:8@0,0"});
    uiManager.root->removeChild(high);
    HMUIWidget::destroyChild(high);
    EXPECT_EQ(uiEventWidgets()->count, 1) << "a destroyed widget leaves the set";
}
