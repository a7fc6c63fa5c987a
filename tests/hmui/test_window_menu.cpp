// Windows (dragging, the default button), dialog boxes (modality, one
// answer, deferred deletion), tool tips (the pointer's side) and menus
// (parsing, layout, choosing, closing).
#include <cstring>
#include <string>
#include <vector>

#include "controls_support.h"
#include "hmui/button.h"
#include "hmui/catalog.h"
#include "hmui/dialog.h"
#include "hmui/hmui.h"
#include "hmui/hui_format.h"
#include "hmui/menu.h"
#include "hmui/textbox.h"
#include "hmui/tooltip.h"
#include "hmui/widget_access.h"
#include "hmui/window.h"
#include "base/game_flags.h"
#include "shell/game_window.h"

namespace {

int fired = 0;
void Fire(HMUIButton *, void *) { fired++; }
// The user data must point to an int. It claims whatever event it gets, so nothing climbs past it
// to the root.
uint8_t CountPress(HMUIWidget *, HMUIEvent *e, void *u)
{
    if (e->type == HMUI_EVENT_LEFT_DOWN)
        ++*(int *)u;
    return 1;
}

class Window : public ctltest::Controls {
protected:
    // The catalog gives the rectangles of both pictures and the texture name. The name is asked
    // for once, as the constructor takes a single texture for the up and down pictures.
    HMUIButton *Button(HMUIWidget *parent, int x, int y)
    {
        PlatRect u, d;
        char tex[64];
        catalogGetEntry("button_up.tga", &u, tex);
        catalogGetEntry("button_down.tga", &d, nullptr);
        HMUIButton *b = new HMUIButton(3, x, y, u.left, u.top, u.right, u.bottom, tex, u.left, u.top, u.right,
                                       u.bottom, d.left, d.top, d.right, d.bottom, 1, 0, 0, 0);
        b->setClickCallback(Fire);
        parent->addChild(b);
        return b;
    }
};

// The press at (200, 120) is on the window but clear of the button. The moves add up to (30, 10),
// taking the window from (100, 100) to (130, 110). The last move comes after the release and must
// change nothing.
TEST_F(Window, ADraggedWindowMovesWithItsChildrenAndEnterFiresTheDefault)
{
    fired = 0;
    HMUIWindow *w = new HMUIWindow(3, 100, 100, 300, 200, "window.tga", 0, 0, 64, 64, 1, "Title");
    uiAttachToRoot(w);
    HMUIButton *b = Button(w, 20, 150);
    PlatPoint before;
    b->getAbsolutePosition(&before);
    Mouse(HMUI_EVENT_MOVE, 200, 120);
    Mouse(HMUI_EVENT_LEFT_DOWN, 200, 120);
    Mouse(HMUI_EVENT_MOVE, 215, 125);
    Mouse(HMUI_EVENT_MOVE, 230, 130);
    Mouse(HMUI_EVENT_LEFT_UP, 230, 130);
    Mouse(HMUI_EVENT_MOVE, 260, 160);
    PlatPoint after;
    b->getAbsolutePosition(&after);
    EXPECT_EQ(w->x, 130);
    EXPECT_EQ(w->y, 110);
    EXPECT_EQ(after.x - before.x, 30);
    EXPECT_EQ(after.y - before.y, 10);
    // The picture holds screen coordinates of its own, which have to be updated along with the
    // widget's position.
    EXPECT_EQ(b->upImage->x, after.x) << "the pictures follow";
    EXPECT_STREQ(w->getTitle(), "Title");
    // Focus brings the key to the window. Without a default button Enter returns 0 and stays free
    // for others; with one it acts as a click on it.
    uiPushFocus(w);
    EXPECT_EQ(Key(HMUI_EVENT_KEY_UP, 13), 0) << "no default button: not handled";
    w->setDefaultButton(b);
    EXPECT_EQ(Key(HMUI_EVENT_KEY_UP, 13), 1);
    EXPECT_EQ(fired, 1);
    uiPopFocus();
}

// The window procedure's left release: a toolkit drag ends in the toolkit
// and reaches the shell as a release too; a click on a window that does not
// move is the toolkit's alone.
TEST_F(Window, TheReleaseOfAToolkitDragReachesTheShell)
{
    // The 1 before the title lets a window be dragged, the 0 further down pins the other in place.
    HMUIWindow *w = new HMUIWindow(3, 100, 100, 300, 200, "window.tga", 0, 0, 64, 64, 1, "Title");
    uiAttachToRoot(w);
    HMUIWindow *fixed = new HMUIWindow(3, 500, 100, 200, 200, "window.tga", 0, 0, 64, 64, 0, "Fixed");
    uiAttachToRoot(fixed);
    // A global switch that other tests share, so it is put back at the end. The checks in between
    // do not abort the test, so the restoring line is reached.
    bool wasEnabled = uiEnabled;
    uiEnabled = true;
    // Moves the pointer before sending the message, so that code asking for the pointer and code
    // reading the message see the same point. The button flag goes with the press alone.
    auto send = [&](uint32_t message, int x, int y) {
        Pointer(x, y);
        GameWndProc(nullptr, message, message == WM_LBUTTONDOWN ? (PlatWParam)MK_LBUTTON : 0, PlatMakeLParam(x, y));
    };
    // The expected result of a press, a 30 pixel move and a release: whether a toolkit drag runs,
    // whether the shell sees the release, and how far the window has gone.
    struct Case {
        const char *what;
        int x, y;
        bool dragging, released;
        int movedX;
    } cases[] = {
        {"a dragged window", 200, 120, true, true, 30},
        {"a window that does not move", 600, 120, false, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HMUIWindow *target = c.dragging ? w : fixed;
        int x0 = target->x;
        // Cleared for each case, or the release seen in the first would count for the second as
        // well.
        leftReleased = false;
        EXPECT_FALSE(uiIsDragging());
        send(WM_MOUSEMOVE, c.x, c.y);
        send(WM_LBUTTONDOWN, c.x, c.y);
        send(WM_MOUSEMOVE, c.x + 15, c.y + 5);
        send(WM_MOUSEMOVE, c.x + 30, c.y + 10);
        EXPECT_EQ(uiIsDragging(), c.dragging);
        send(WM_LBUTTONUP, c.x + 30, c.y + 10);
        EXPECT_EQ(leftReleased, c.released);
        EXPECT_FALSE(uiIsDragging());
        EXPECT_EQ(target->dragging, 0) << "the toolkit saw the release";
        // Moves on without the button. The dragged window must stay at its 30 pixels and not go to
        // 60.
        send(WM_MOUSEMOVE, c.x + 60, c.y + 40);
        EXPECT_EQ(target->x - x0, c.movedX) << "moves with the pointer only while held";
    }
    leftReleased = false;
    uiEnabled = wasEnabled;
}

int okCalls = 0;
// The dialog's callback takes no argument, so the count has to be a global.
void Ok() { okCalls++; }

TEST_F(Window, AModalDialogKeepsClicksFromBehindAnswersOnceAndGoes)
{
    okCalls = 0;
    int pressed = 0;
    HMUIWidget *behind = Plain(20, 20, 100, 100);
    behind->setUserData(&pressed);
    behind->setEventHandler(CountPress);
    // Fetched before the count is taken, so that whatever the font keeps in the pool is not
    // mistaken for something the dialog left behind.
    uiGetFont("Arial", 9, 0, 0, 0);
    int32_t blocks = PoolBlocks();
    HMUIWidget *made = HMUIDialogBox("Something happened.", Ok, HMUI_DIALOG_OK_CENTRED | HMUI_DIALOG_MODAL, nullptr);
    // The word struct is needed here: a function of the same name hides the type.
    struct HMUIDialogBox *dialog = static_cast<struct HMUIDialogBox *>(made);
    ASSERT_EQ(dialog->getParent(), uiManager.root);
    EXPECT_EQ(dialog->getWidth(), 250);
    EXPECT_EQ(dialog->okButton->x, 95);
    EXPECT_EQ(dialog->cancelButton, nullptr);
    EXPECT_EQ(uiGetFocusMode(), HMUI_FOCUS_MODAL);
    // Inside the widget behind, which spans 20 to 120 both ways. The same click counts once the
    // dialog is gone.
    Click(50, 50);
    EXPECT_EQ(pressed, 0) << "nothing behind a modal dialog";
    PlatPoint ok;
    // Copied out while the dialog lives, so the later clicks need nothing from it.
    dialog->okButton->getAbsolutePosition(&ok);
    Click(ok.x + 28, ok.y + 12);
    EXPECT_EQ(okCalls, 1);
    EXPECT_EQ(dialog->getParent(), nullptr) << "detached at once";
    EXPECT_EQ(uiFocusDepth(), 0);
    EXPECT_EQ(uiGetFocusMode(), HMUI_FOCUS_NORMAL);
    // The dialog is detached but not yet freed, so a second click on the same spot must find no
    // button and give no second answer.
    Click(ok.x + 28, ok.y + 12);
    EXPECT_EQ(okCalls, 1);
    Click(50, 50);
    EXPECT_EQ(pressed, 1);
    // 120 ticks, a little more than the 100 that a deferred deletion waits.
    for (int i = 0; i < 120; i++)
        Advance(10);
    EXPECT_LE(PoolBlocks(), blocks) << "the dialog's blocks are freed 100 ticks later";
}

TEST_F(Window, ADialogWithCancelPlacesItsButtonsAndAnswersCancel)
{
    okCalls = 0;
    // The lambda has to turn into a plain function pointer and so cannot capture; a static is what
    // it can still reach. It is reset by hand because the initial zero is given just once, even if
    // the test runs repeatedly.
    static int cancels;
    cancels = 0;
    HMUIWidget *made = HMUIDialogBox("Sure?", Ok, HMUI_DIALOG_CANCEL, [] { cancels++; });
    struct HMUIDialogBox *dialog = static_cast<struct HMUIDialogBox *>(made);
    // With two buttons OK moves left from the centred 95 to 32, and Cancel stands 125 further
    // right at 157.
    EXPECT_EQ(dialog->okButton->x, 32);
    ASSERT_NE(dialog->cancelButton, nullptr);
    EXPECT_EQ(dialog->cancelButton->x, 157);
    EXPECT_EQ(uiFocusDepth(), 0) << "not modal";
    PlatPoint c;
    dialog->cancelButton->getAbsolutePosition(&c);
    Click(c.x + 28, c.y + 12);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(okCalls, 0);
}

// The side tells where the anchor lies as seen from the tip. An anchor at x = 700 is right of a
// tip that spans 300 to 600, and one at (450, 210) is inside it, where no side applies.
TEST_F(Window, AToolTipPointsToItsAnchorFromTheNearestSide)
{
    struct Case {
        int ax, ay, side;
    } cases[] = {
        {700, 220, HMUI_TIP_RIGHT}, {100, 220, HMUI_TIP_LEFT}, {450, 50, HMUI_TIP_ABOVE},
        {450, 500, HMUI_TIP_BELOW}, {450, 210, HMUI_TIP_NONE},
    };
    for (const Case &c : cases) {
        // Read as well as written: it brings in the side used before. Zero stands for a new tip,
        // so the cases do not influence each other.
        int side = 0;
        HMUIWidget *tip = HMUIToolTip("A helpful text", 0, 300, 200, c.ax, c.ay, 300, &side);
        EXPECT_EQ(side, c.side) << c.ax << "," << c.ay;
        struct HMUIToolTip *t = static_cast<struct HMUIToolTip *>(tip);
        EXPECT_STREQ(t->window->getTitle(), "GORP");
        // With the anchor inside the tip there is no triangle to show, and its three corners fall
        // on one point.
        bool degenerate = t->points[0].x == t->points[1].x && t->points[1].x == t->points[2].x &&
                          t->points[0].y == t->points[1].y && t->points[1].y == t->points[2].y;
        EXPECT_EQ(degenerate, c.side == HMUI_TIP_NONE);
        if (c.side != HMUI_TIP_NONE) {
            PlatPoint tipAt;
            tip->getAbsolutePosition(&tipAt);
            // The corner that touches the anchor is number 1 for a sideways triangle and number 2
            // for an upright one. The corners are relative to the tool tip, so its absolute
            // position is added before comparing.
            const PlatPoint &a = c.side == HMUI_TIP_RIGHT || c.side == HMUI_TIP_LEFT ? t->points[1] : t->points[2];
            EXPECT_EQ(a.x + tipAt.x, c.ax) << "the triangle's tip is the anchor";
            EXPECT_EQ(a.y + tipAt.y, c.ay);
        }
        EXPECT_EQ(uiFindToolTip("A helpful text"), tip);
        EXPECT_FALSE(tip->findWidgetAt(c.ax, c.ay)) << "never hit";
        // Clears the list, so the next case's search by the same text finds its own tip.
        uiRemoveAllToolTips();
    }
    // just below the diagonal off the bottom-right corner: below when new,
    // right when the tip pointed right before
    int side = 0;
    // Made just to measure: the height follows from the font and the text, and the anchors below
    // need it to sit close to the corner.
    HMUIWidget *probe = HMUIToolTip("probe", 0, 300, 200, 300, 200, 300, &side);
    int H = static_cast<struct HMUIToolTip *>(probe)->window->getHeight();
    uiRemoveAllToolTips();
    side = 0;
    // The tip's bottom-right corner is (600, 200 + H). This anchor is 10 to the right and 11 down,
    // so a new tip sees it below.
    HMUIToolTip("kept", 0, 300, 200, 600 + 10, 200 + H + 11, 300, &side);
    EXPECT_EQ(side, HMUI_TIP_BELOW);
    // The same anchor with a remembered side of right keeps right. Without this the triangle would
    // flip to and fro as the anchor crosses the diagonal.
    side = HMUI_TIP_RIGHT;
    HMUIToolTip("kept", 0, 300, 200, 600 + 10, 200 + H + 11, 300, &side);
    EXPECT_EQ(side, HMUI_TIP_RIGHT);
    // The mirrored case: 11 right and 10 down is nearer to right, yet the remembered below is
    // kept.
    side = HMUI_TIP_BELOW;
    HMUIToolTip("kept", 0, 300, 200, 600 + 11, 200 + H + 10, 300, &side);
    EXPECT_EQ(side, HMUI_TIP_BELOW);
}

// A tip asked for near the screen's bottom or right edge stays on the
// 1024 x 768 screen, above its anchor when it would run off the bottom,
// and still points at the anchor.
TEST_F(Window, AToolTipNearTheEdgesStaysOnTheScreen)
{
    // The tip is 300 wide, so from x = 900 it would reach 1200 and must move left. The other cases
    // try the bottom edge, both edges at once, and a place with room enough where nothing needs to
    // move.
    const struct {
        int x, y;
    } cases[] = {{400, 760}, {900, 300}, {950, 740}, {400, 300}};
    for (const auto &c : cases) {
        int side = 0;
        HMUIWidget *tip = HMUIToolTip("A helpful text that takes two lines or so of the tip", 0, c.x, c.y, c.x, c.y,
                                      300, &side);
        struct HMUIToolTip *t = static_cast<struct HMUIToolTip *>(tip);
        PlatPoint at;
        t->window->getAbsolutePosition(&at);
        EXPECT_GE(at.x, 0) << c.x << "," << c.y;
        EXPECT_GE(at.y, 0) << c.x << "," << c.y;
        EXPECT_LE(at.x + t->window->getWidth(), 1024) << c.x << "," << c.y;
        EXPECT_LE(at.y + t->window->getHeight(), 768) << c.x << "," << c.y;
        // Near the bottom the tip jumps above the pointer, which makes the anchor lie below it, so
        // the reported side is below.
        if (c.y > 700) {
            EXPECT_LT(at.y + t->window->getHeight(), c.y) << "above the pointer";
            EXPECT_EQ(side, HMUI_TIP_BELOW);
        }
        uiRemoveAllToolTips();
    }
}

TEST_F(Window, DestroyingAToolTipTwiceOrAfterAPressIsSafe)
{
    HMUIWidget *tip = HMUIToolTip("once", 0, 100, 100, 50, 50, 300);
    ASSERT_EQ(uiToolTipCount(), 1);
    // Leaves the list and the tree at once, while the memory waits for the deferred deletion. That
    // is why the pointer can still be read on the next lines.
    uiDestroyToolTip(tip);
    EXPECT_EQ(uiToolTipCount(), 0);
    EXPECT_EQ(tip->getParent(), nullptr);
    uiDestroyToolTip(tip);   // already on its way out: nothing
    HMUIWidget *other = HMUIToolTip("twice", 0, 100, 100, 50, 50, 300);
    // The press is far from the tip: tool tips go on a press wherever it lands.
    Click(700, 700);         // a press removes every tool tip
    EXPECT_EQ(uiToolTipCount(), 0);
    uiDestroyToolTip(other);
    // Lets the deferred deletion run, so the pointer used afterwards is stale.
    for (int i = 0; i < 120; i++)
        Advance(10);
    uiDestroyToolTip(other);   // long gone: only compared, never touched
}

// The window, the dialog and the tool tip share one texture for their frames. Freeing two of them
// must give back their holds without destroying the texture the third still draws with.
TEST_F(Window, AWindowFrameStaysDrawnAfterADialogAndAToolTipSharingItsArtGo)
{
    okCalls = 0;
    HMUIWindow *w = new HMUIWindow(3, 600, 40, 200, 100, "window.tga", 0, 0, 64, 64, 0, "Kept");
    uiAttachToRoot(w);
    Draw([] { uiDraw(); });
    // (700, 90) is in the middle of the window's frame. It must differ from black first, or an
    // undrawn frame could pass the comparison at the end.
    uint32_t frameColour = Pixel(700, 90);
    ASSERT_NE(frameColour, 0xFF000000u);
    int32_t texture = w->image->textureId;
    HMUIWidget *made = HMUIDialogBox("Going soon.", Ok, HMUI_DIALOG_OK_CENTRED, nullptr);
    struct HMUIDialogBox *dialog = static_cast<struct HMUIDialogBox *>(made);
    HMUIWidget *tip = HMUIToolTip("Going too", 0, 100, 100, 50, 50, 300);
    ASSERT_EQ(static_cast<struct HMUIToolTip *>(tip)->window->image->textureId, texture)
        << "one texture for the three frames";
    PlatPoint ok;
    dialog->okButton->getAbsolutePosition(&ok);
    Click(ok.x + 20, ok.y + 12);   // answers the dialog; the press removes the tool tip
    ASSERT_EQ(okCalls, 1);
    ASSERT_EQ(uiToolTipCount(), 0);
    // Both deletions fall due within these ticks; before that the texture would be live in any
    // case.
    for (int i = 0; i < 120; i++)
        Advance(10);
    EXPECT_TRUE(texIsLive(texture)) << "the window still holds its frame";
    Draw([] { uiDraw(); });
    EXPECT_EQ(Pixel(700, 90), frameColour);
}

TEST_F(Window, ShutdownGivesTheDeviceItsBuffersTexturesAndStateBlockBack)
{
    okCalls = 0;
    // Taken before the first widget is made, so that the count after shutdown can be compared with
    // it exactly.
    int live = texLiveCount;
    HMUIWindow *w = new HMUIWindow(3, 600, 40, 200, 100, "window.tga", 0, 0, 64, 64, 0, "Kept");
    uiAttachToRoot(w);
    HMUIDialogBox("Open at the end.", Ok, HMUI_DIALOG_OK_CENTRED | HMUI_DIALOG_CANCEL, nullptr);
    HMUIToolTip("A tip", 0, 100, 100, 50, 50, 300);
    // a dialog answered and waiting for its deletion timer
    HMUIWidget *answered = HMUIDialogBox("Answered.", Ok, HMUI_DIALOG_OK_CENTRED, nullptr);
    PlatPoint ok;
    static_cast<struct HMUIDialogBox *>(answered)->okButton->getAbsolutePosition(&ok);
    Click(ok.x + 20, ok.y + 12);
    ASSERT_EQ(okCalls, 1);
    Draw([] { uiDraw(); });
    EXPECT_GT(texLiveCount, live);
    IDirect3DVertexBuffer9 *frameBuffer = w->image->vertexBuffer;
    IDirect3DVertexBuffer9 *okBuffer = static_cast<struct HMUIDialogBox *>(answered)->okButton->upImage->vertexBuffer;
    ASSERT_NE(frameBuffer, nullptr);
    ASSERT_NE(okBuffer, nullptr);
    // The extra reference keeps the buffer valid through the shutdown. Release returns the count
    // that is left, so 0 below means that the toolkit had dropped its own.
    frameBuffer->AddRef();
    okBuffer->AddRef();
    // Must exist now, or finding it null after the shutdown would prove nothing.
    ASSERT_NE(uiStateBlock(), nullptr);
    uiShutdown();
    EXPECT_EQ(texLiveCount, live) << "every texture of the toolkit given back";
    EXPECT_EQ(frameBuffer->Release(), 0u) << "the frame's buffer was given back";
    EXPECT_EQ(okBuffer->Release(), 0u) << "so was the waiting dialog's";
    EXPECT_EQ(uiStateBlock(), nullptr);
    // the answered dialog's timer finds nothing to delete any more
    uiInit(nullptr, HMUI_DISPLAY_1024X768);
    // Goes past the moment at which the answered dialog would have been deleted. The shutdown has
    // already freed it, so a leftover timer must not touch it again.
    for (int i = 0; i < 120; i++)
        Advance(10);
    EXPECT_EQ(okCalls, 1);
}

// ---- menu ----

HuiMenuRecord MenuRecord(const char *entries)
{
    // Zeroed first, so the fields not set below hold no stray values.
    HuiMenuRecord r;
    memset(&r, 0, sizeof r);
    PlatRect frame, sep;
    char tex[64];
    catalogGetEntry("menu_frame.tga", &frame, tex);
    catalogGetEntry("menu_sep.tga", &sep, nullptr);
    strcpy(r.texture, tex);
    r.frame = {frame.left, frame.top, frame.right, frame.bottom};
    r.separator = {sep.left, sep.top, sep.right, sep.bottom};
    strcpy(r.font, "Arial");
    r.size = 9;
    r.alignment = 2;
    r.leftMargin = 6;
    r.rightMargin = 6;
    // The tests that aim at rows add this 200 to the row rectangles, which are relative to the
    // menu.
    r.x = 200;
    r.y = 200;
    // Cuts a text that is too long for the field instead of writing past it.
    snprintf(r.entries, sizeof r.entries, "%s", entries);
    return r;
}

// One list for the three callbacks, so that their order can be checked too.
std::vector<std::string> menuLog;
void Chosen(HMUIMenu *, int32_t id, void *) { menuLog.push_back("chosen " + std::to_string(id)); }
void Hovered(HMUIMenu *, int32_t id, void *) { menuLog.push_back("hover " + std::to_string(id)); }
void Closed(HMUIMenu *, void *) { menuLog.push_back("close"); }

class Menu : public ctltest::Controls {
protected:
    // Callbacks are set before the menu is shown, and its focus entry is pushed by hand. Closing
    // pops that entry again, which the tests see as a depth of 0.
    HMUIMenu *Open(const char *entries)
    {
        menuLog.clear();
        HMUIMenu *menu = new HMUIMenu(MenuRecord(entries));
        menu->setCallback(Chosen);
        menu->setHoverCallback(Hovered);
        menu->setCloseCallback(Closed);
        uiManager.root->addChild(menu);
        menu->setHidden(0);
        uiPushFocus(menu);
        return menu;
    }
};

// One entry per line as id|state|label, with --- for a separator. State 0 is normal, 1 grey, and 2
// gives no row, so these four lines make three rows.
const char *kEntries = "10|0|Open\n---\n11|1|Delete\n12|2|Hidden";

TEST_F(Menu, EntriesGiveRowsSeparatorsAndTheSize)
{
    HMUIMenu *menu = Open(kEntries);
    int lh = menu->font->getHeight();
    int sep = menu->separatorRect.bottom - menu->separatorRect.top;
    ASSERT_EQ(menu->getRowCount(), 3);
    EXPECT_STREQ(menu->getRow(0)->getText(), "Open");
    EXPECT_EQ(menu->getRow(1)->getText(), nullptr);
    EXPECT_NE(menu->getRow(1)->getImage(), nullptr);
    EXPECT_STREQ(menu->getRow(2)->getText(), "Delete");
    EXPECT_EQ(menu->getRow(2)->textColour, HMUI_MENU_GREY_COLOUR);
    // Two text rows and a separator, plus one line height of extra room for the menu itself: three
    // line heights and sep in total.
    EXPECT_EQ(menu->getHeight(), lh + 2 * lh + sep);
    PlatPoint open, del;
    menu->font->measureText("Open", &open);
    menu->font->measureText("Delete", &del);
    // The left margin of 6, the widest label, 4 more pixels, and the right margin of 6.
    EXPECT_EQ(menu->getWidth(), 6 + (open.x > del.x ? open.x : del.x) + 4 + 6);
    // Going from hidden to normal adds a row, so the layout is made anew and the height grows by
    // one line.
    menu->setEntryState(12, 0);
    EXPECT_EQ(menu->getRowCount(), 4);
    EXPECT_EQ(menu->getHeight(), lh + 3 * lh + sep);
}

TEST_F(Menu, BadEntriesAreRefused)
{
    // In turn: an empty label, no bars, a missing label, an id that is not a number, and one field
    // too many.
    for (const char *bad : {"10|0|", "no bars here", "10|0", "x|0|Label", "10|0|a|b"})
        EXPECT_EXIT(new HMUIMenu(MenuRecord(bad)), ::testing::ExitedWithCode(255), "") << bad;
    // Handed straight to parseEntries, because MenuRecord would cut it to the size of the record's
    // field.
    std::string longText(1100, 'a');
    EXPECT_EXIT(
        {
            HMUIMenu *m = new HMUIMenu(MenuRecord("1|0|A"));
            m->parseEntries(longText.c_str());
        },
        ::testing::ExitedWithCode(255), "");
    // No entry has the id 99, and asking for it is refused in the same way as bad text.
    EXPECT_EXIT(Open(kEntries)->setEntryState(99, 0), ::testing::ExitedWithCode(255), "");
}

TEST_F(Menu, HoverChooseAndEscape)
{
    HMUIMenu *menu = Open(kEntries);
    PlatRect open, grey;
    menu->getRow(0)->getRect(&open);
    menu->getRow(2)->getRect(&grey);
    // A few pixels into each row, in screen coordinates: the menu's 200 plus the row's own place.
    int ox = 200 + open.left + 5, oy = 200 + open.top + 3;
    int gx = 200 + grey.left + 5, gy = 200 + grey.top + 3;
    Mouse(HMUI_EVENT_MOVE, ox, oy);
    EXPECT_EQ(menu->getRow(0)->desc.backgroundOn, 1);
    // Going to the grey row takes the highlight off the first one.
    Mouse(HMUI_EVENT_MOVE, gx, gy);
    EXPECT_EQ(menu->getRow(0)->desc.backgroundOn, 0);
    Mouse(HMUI_EVENT_LEFT_DOWN, gx, gy);
    Mouse(HMUI_EVENT_LEFT_UP, gx, gy);
    EXPECT_FALSE(menu->isHidden()) << "a grey entry does nothing";
    Mouse(HMUI_EVENT_MOVE, ox, oy);
    Mouse(HMUI_EVENT_LEFT_DOWN, ox, oy);
    Mouse(HMUI_EVENT_LEFT_UP, ox, oy);
    EXPECT_TRUE(menu->isHidden());
    // The lines below index from the end, so the list must be long enough first.
    ASSERT_GE(menuLog.size(), 3u);
    EXPECT_EQ(menuLog[0], "hover 10");
    // The menu reports its closing before the choice, so the handler of the choice already finds
    // it hidden and its focus entry gone.
    EXPECT_EQ(menuLog[menuLog.size() - 2], "close");
    EXPECT_EQ(menuLog.back(), "chosen 10");
    EXPECT_EQ(uiFocusDepth(), 0);
    // Closing merely hides the menu; the same object can be shown again, with a new focus entry.
    menu->setHidden(0);
    uiPushFocus(menu);
    menuLog.clear();
    // Escape works on the key's press here. It closes the menu without a choice, so the log holds
    // the closing alone.
    Key(HMUI_EVENT_KEY_DOWN, 27);
    EXPECT_TRUE(menu->isHidden());
    EXPECT_EQ(menuLog, (std::vector<std::string>{"close"}));
    EXPECT_EQ(uiFocusDepth(), 0);
}

TEST_F(Menu, APressOnTheMarginKeepsItOpenAPressOutsideClosesIt)
{
    HMUIMenu *menu = Open(kEntries);
    HMUIEvent e;
    e.clear();
    e.type = HMUI_EVENT_LEFT_DOWN;
    e.category = HMUI_CATEGORY_MOUSE;
    // The test moves the pointer and leaves the event's point unset, so inside or outside is
    // judged by the pointer. (202, 201) is within the 6 pixel margin of a menu at (200, 200), on
    // no row.
    Pointer(202, 201);   // the margin, inside the menu
    menu->handleEvent(&e);
    EXPECT_FALSE(menu->isHidden());
    // Left of and above the menu's corner, so the press closes it and pops its focus entry.
    Pointer(190, 190);
    menu->handleEvent(&e);
    EXPECT_TRUE(menu->isHidden());
    EXPECT_EQ(uiFocusDepth(), 0);
}

// The menu is closed without having been pushed. It has to check that the top entry is its own
// before popping, or the popup would lose its focus and its modal mode.
TEST_F(Menu, CloseLeavesAnEntryItDidNotPush)
{
    HMUIWidget *popup = Plain(0, 0, 100, 100);
    uiPushFocus(popup);
    uiSetFocusMode(HMUI_FOCUS_MODAL);
    HMUIMenu *menu = new HMUIMenu(MenuRecord(kEntries));
    uiManager.root->addChild(menu);
    menu->close();
    EXPECT_EQ(uiGetFocusedWidget(), popup);
    EXPECT_EQ(uiGetFocusMode(), HMUI_FOCUS_MODAL);
}

}  // namespace
