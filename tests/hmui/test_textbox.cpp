// The text box: editing into the keyboard buffer, commit and restore,
// focus entries under a modal popup, scrolling an overflowing text.
#include <cstring>
#include <string>
#include <vector>

#include "controls_support.h"
#include "hmui/hui_format.h"
#include "hmui/textbox.h"

namespace {

// Filled by the commit callback as "old->new". The callback gets no user pointer, so the list has
// to live outside the fixture, and SetUp empties it for the next test.
std::vector<std::string> commits;
// A null old text is written as "(none)", which is how a test sees that the box had no buffer. The
// new text is appended unchecked and must not be null.
void Commit(HMUITextBox *, const char *oldText, const char *newText)
{
    commits.push_back(std::string(oldText ? oldText : "(none)") + "->" + newText);
}

class TextBox : public ctltest::Controls {
protected:
    void SetUp() override
    {
        ctltest::Controls::SetUp();
        commits.clear();
    }
    // The box keeps working on the caller's buffer, which therefore has to outlive the editing.
    // Without a parent the box goes under the root; with one, x and y count from the parent's
    // corner.
    HMUITextBox *Editable(int x, int y, char *buffer, int limit, HMUIWidget *parent = nullptr)
    {
        HMUITextBox *box = new HMUITextBox(x, y, uiGetFont("Arial", 9, 0, 0, 0), 200, 2, 1);
        box->setEditable(1);
        box->setEditBuffer(buffer, limit);
        box->setCommitCallback(Commit);
        box->setText(buffer);
        (parent ? parent : uiManager.root)->addChild(box);
        return box;
    }
};

// Typing replaces the old text instead of adding to it. With a limit of 5, "hello!" loses its "!",
// Backspace leaves "hell", and Enter reports "old->hell". The buffer has 16 bytes, so it is the
// limit that cuts, not the array.
TEST_F(TextBox, TypingIsCutToTheLimitBackspaceRemovesEnterCommits)
{
    char buffer[16] = "old";
    HMUITextBox *box = Editable(100, 100, buffer, 5);
    Click(110, 105);
    EXPECT_EQ(uiGetFocusedWidget(), box);
    EXPECT_EQ(uiGetFocusMode(), HMUI_FOCUS_POP_ON_PRESS);
    EXPECT_EQ(uiManager.cursor->hidden, 1) << "the pointer hides while typing";
    Type("hello!");
    EXPECT_STREQ(box->getText(), "hello");
    Key(HMUI_EVENT_KEY_UP, 8);
    EXPECT_STREQ(box->getText(), "hell");
    // Enter does four things checked below: it calls back, copies the text into the buffer, shows
    // the pointer again and pops the focus entry that the click had pushed.
    Key(HMUI_EVENT_KEY_UP, 13);
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0], "old->hell");
    EXPECT_STREQ(buffer, "hell");
    EXPECT_EQ(uiManager.cursor->hidden, 0);
    EXPECT_EQ(uiFocusDepth(), 0);
    EXPECT_EQ(uiGetFocusMode(), HMUI_FOCUS_NORMAL);
}

// Escape drops "new" and brings "keep" back, yet returns 0, so the key can still serve another
// widget.
TEST_F(TextBox, EscapeRestoresAndAnEmptyEntryCallsNothing)
{
    char buffer[16] = "keep";
    HMUITextBox *box = Editable(100, 100, buffer, 10);
    Click(110, 105);
    Type("new");
    EXPECT_EQ(Key(HMUI_EVENT_KEY_UP, 27), 0) << "Escape is left to others";
    EXPECT_STREQ(buffer, "keep");
    EXPECT_STREQ(box->getText(), "keep");
    EXPECT_EQ(uiFocusDepth(), 0);
    Click(110, 105);
    // The second click starts a fresh, empty entry. Enter on an empty entry counts as no change:
    // no callback, and the old text is shown again.
    Key(HMUI_EVENT_KEY_UP, 8);   // nothing to remove
    Key(HMUI_EVENT_KEY_UP, 13);
    EXPECT_TRUE(commits.empty());
    EXPECT_STREQ(box->getText(), "keep");
}

TEST_F(TextBox, APressElsewhereCommitsAndABoxWithoutBufferSkipsTheCopy)
{
    char buffer[16] = "a";
    HMUITextBox *box = Editable(100, 100, buffer, 10);
    Click(110, 105);
    Type("bc");
    // (600, 600) lies outside the box, and the press there commits just as Enter would.
    Click(600, 600);
    EXPECT_STREQ(buffer, "bc");
    ASSERT_EQ(commits.size(), 1u);
    // Turning editing off and on leaves the box editable but without a buffer. The next commit
    // then has no old text to report and nowhere to copy the new one, so the array still holds
    // "bc".
    box->setEditable(0);   // forgets the buffer
    box->setEditable(1);
    Click(110, 105);
    Type("xy");
    Key(HMUI_EVENT_KEY_UP, 13);
    ASSERT_EQ(commits.size(), 2u);
    EXPECT_EQ(commits[1], "(none)->xy");
    EXPECT_STREQ(buffer, "bc");
    EXPECT_STREQ(box->getText(), "xy");
}

TEST_F(TextBox, EditingInsideAModalPopupKeepsThePopupsEntry)
{
    HMUIWidget *behind = Plain(600, 100, 50, 50);
    int fired = 0;
    behind->setUserData(&fired);
    // Counts left presses alone, since a click also sends other mouse events.
    behind->setEventHandler([](HMUIWidget *, HMUIEvent *e, void *u) -> uint8_t {
        if (e->type == HMUI_EVENT_LEFT_DOWN)
            ++*(int *)u;
        return 1;
    });
    HMUIWidget *popup = Plain(50, 50, 400, 300);
    popup->controlType = HMUI_CONTROL_WINDOW_TYPE;
    // The popup's own entry is the first on the focus stack and carries the modal mode; editing
    // puts a second one on top, hence the depth of 2 below.
    uiPushFocus(popup);
    uiSetFocusMode(HMUI_FOCUS_MODAL);
    char buffer[16] = "name";
    // (50, 50) inside a popup at (50, 50) puts the box at (100, 100) on the screen, where the
    // clicks at (110, 105) reach it.
    Editable(50, 50, buffer, 10, popup);
    Click(110, 105);
    EXPECT_EQ(uiFocusDepth(), 2);
    Type("x");
    // This press ends the edit. It must pop the box's entry alone, put the popup's modal mode
    // back, and still not reach the widget behind.
    Click(620, 120);   // behind the popup while editing
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(uiGetFocusedWidget(), popup);
    EXPECT_EQ(uiGetFocusMode(), HMUI_FOCUS_MODAL);
    Click(110, 105);
    Type("y");
    Key(HMUI_EVENT_KEY_UP, 13);
    Click(620, 120);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(uiGetFocusedWidget(), popup);
    EXPECT_EQ(uiGetFocusMode(), HMUI_FOCUS_MODAL);
    uiPopFocus();
    EXPECT_EQ(uiFocusDepth(), 0);
    EXPECT_EQ(uiGetFocusMode(), HMUI_FOCUS_NORMAL);
}

TEST_F(TextBox, AnOverflowingTextScrollsLineByLineToItsEnd)
{
    HMUITextBox *box = new HMUITextBox(100, 100, uiGetFont("Arial", 9, 0, 0, 0), 120, 2, 2);
    uiManager.root->addChild(box);
    box->setText("one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen");
    ASSERT_TRUE(box->overflows());
    int lines = box->getLineCount();
    ASSERT_GT(lines, 3);
    EXPECT_EQ(box->getVisibleLines(), 2);
    for (int i = 0; i < 50; i++)
        box->scrollDown();
    EXPECT_EQ(box->getFirstLine(), lines - 2);
    box->scrollUp();
    EXPECT_EQ(box->getFirstLine(), lines - 3);
    box->scrollToPercent(0);
    EXPECT_EQ(box->getFirstLine(), 0);
    // Compares addresses, not characters: the first shown line points into the box's own text.
    EXPECT_EQ(box->desc.firstShown, box->getText());
    box->scrollToPercent(100);
    EXPECT_EQ(box->getFirstLine(), lines - 2);
    // The lengths of the lines scrolled past must add up to the offset of the first shown one, so
    // a line's length has to count each character it uses up, the break included.
    int offset = 0;
    for (int l = 0; l < lines - 2; l++)
        offset += box->desc.lineLengths[l];
    EXPECT_EQ(box->desc.firstShown, box->getText() + offset);
}

TEST_F(TextBox, ARecordGivesItsColoursFontAndBackground)
{
    HuiTextBoxRecord r;
    memset(&r, 0, sizeof r);
    r.x = 10;
    r.y = 20;
    r.display = {0, 0, 100, 30};
    strcpy(r.font, "Arial");
    r.size = 9;
    r.alignment = 1;
    r.id = 7;
    strcpy(r.texture, "editbg.tga");
    r.background = {0, 0, 32, 16};
    HMUITextBox *box = new HMUITextBox(r);
    // The record sets no colour, so both values are the constructor's own.
    EXPECT_EQ(box->editColour, 0xFFDCE7EDu);
    EXPECT_EQ(box->textColour, 0xFF0D3146u);
    EXPECT_EQ(box->getWidth(), 100);
    EXPECT_EQ(box->getHeight(), 30);
    EXPECT_EQ(box->id, 7);
    EXPECT_NE(box->getImage(), nullptr);
    // This box was never added to the tree, so the test deletes it itself.
    delete box;
}

}  // namespace
