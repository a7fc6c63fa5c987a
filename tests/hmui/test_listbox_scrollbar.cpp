// The list box (items, markup, scrolling, selection, cell events) and the
// scroll bar (values, thumb length, dragging, paging).
#include <cstring>
#include <string>
#include <vector>

#include "controls_support.h"
#include "hmui/catalog.h"
#include "hmui/hui_format.h"
#include "hmui/listbox.h"
#include "hmui/scrollbar.h"

namespace {

// Builds a list box 300 pixels wide at (100, 100) whose height follows from the number of rows
// wanted. It asks for the font, so the toolkit must be up before the call.
HuiListBoxRecord ListRecord(int columns, int rows, bool header)
{
    HuiListBoxRecord r;
    memset(&r, 0, sizeof r);
    r.x = 100;
    r.y = 100;
    strcpy(r.font, "Arial");
    r.size = 9;
    int lh = uiGetFont("Arial", 9, 0, 0, 0)->getHeight();
    // The header takes one more line, and half a line is added as slack. With a line height of 12,
    // five rows and a header make 12 * 6 + 6 = 78 pixels, still six whole lines.
    r.rect = {0, 0, 300, lh * (rows + (header ? 1 : 0)) + lh / 2};
    r.cellColour = 0xFF102030;
    r.headerEditColour = 0xFFFFFFFF;
    r.hasHeader = header;
    r.columns = columns;
    // Writes at most 20 widths whatever the count says, and the inner test avoids a division by
    // zero. Three columns get 100 pixels each.
    for (int c = 0; c < columns && c < 20; c++)
        r.widths[c] = 300 / (columns > 0 ? columns : 1);
    strcpy(r.texture, "none");
    return r;
}

class ListBox : public ctltest::Controls {};

TEST_F(ListBox, ItemsBeyondTheRowsNeedScrollingByWholeItems)
{
    HMUIListBox *list = new HMUIListBox(ListRecord(1, 5, false));
    uiManager.root->addChild(list);
    ASSERT_EQ(list->getRows(), 5);
    for (int i = 0; i < 7; i++) {
        list->addItem(("item" + std::to_string(i)).c_str());
        // The sixth item, i = 5, is the first that does not fit in five rows.
        EXPECT_EQ(list->needsScroll(), i >= 5) << i;
    }
    EXPECT_EQ(list->getCell(0, 4)->getText(), std::string("item4"));
    // Seven items in five rows leave two steps of scrolling; the third call below must not move
    // past item 2.
    list->scrollDown();
    list->scrollDown();
    EXPECT_EQ(list->getFirstVisible(), 2);
    EXPECT_STREQ(list->getCell(0, 0)->getText(), "item2");
    EXPECT_STREQ(list->getCell(0, 4)->getText(), "item6");
    list->scrollDown();
    EXPECT_EQ(list->getFirstVisible(), 2);
    // scrollTo is not held to that limit: items 5 and 6 fill the first two rows, and the rows
    // after them have a null text.
    list->scrollTo(5);
    EXPECT_STREQ(list->getCell(0, 1)->getText(), "item6");
    EXPECT_EQ(list->getCell(0, 2)->getText(), nullptr);
    list->clear();
    EXPECT_EQ(list->getItemCount(), 0);
    EXPECT_EQ(list->getFirstVisible(), 0);
}

TEST_F(ListBox, MarkupSplitsColumnsAndHeadingsTakeTheHeadingColour)
{
    HMUIListBox *list = new HMUIListBox(ListRecord(2, 4, true));
    uiManager.root->addChild(list);
    // The record makes room for the header on top of the rows, so the header must not use up one
    // of the four.
    EXPECT_EQ(list->getRows(), 4);
    ASSERT_NE(list->getHeaderCell(1), nullptr);
    // The leading ! marks a heading and is not shown; the bar separates the columns.
    list->addItem("!Title|Count");
    // Two bars in a row count as one separator, so b lands in column 1 and no empty cell is left
    // between.
    list->addItem("a||b");
    list->addItem("x|y|z");
    EXPECT_STREQ(list->getCell(0, 0)->getText(), "Title");
    EXPECT_STREQ(list->getCell(1, 0)->getText(), "Count");
    EXPECT_EQ(list->getCell(0, 0)->textColour, HMUI_LISTBOX_HEADING_COLOUR);
    EXPECT_STREQ(list->getCell(0, 1)->getText(), "a");
    EXPECT_STREQ(list->getCell(1, 1)->getText(), "b");
    EXPECT_STREQ(list->getCell(1, 2)->getText(), "y") << "columns past the box's are ignored";
    // The heading colour belongs to its own item only: the next row has the record's cell colour
    // again.
    EXPECT_EQ(list->getCell(0, 1)->textColour, 0xFF102030u);
}

// A row rewritten with a longer text (a setting's row gaining its refund)
// keeps the whole text, in its place, through scrolling.
TEST_F(ListBox, ReplaceItemKeepsALongerTextWholeInItsPlace)
{
    HMUIListBox *list = new HMUIListBox(ListRecord(1, 2, false));
    uiManager.root->addChild(list);
    for (const char *item : {"first", "ab", "last"})
        list->addItem(item);
    // The item grows from 2 to 15 characters between two neighbours, so both of them are checked
    // for damage afterwards.
    list->replaceItem(1, "ab and a refund");
    list->replaceItem(0, "f");
    // An index past the last item changes nothing and adds no item.
    list->replaceItem(9, "nothing");
    EXPECT_EQ(list->getItemCount(), 3);
    EXPECT_STREQ(list->getItem(0), "f");
    EXPECT_STREQ(list->getItem(1), "ab and a refund");
    EXPECT_STREQ(list->getItem(2), "last");
    // Three items in two rows allow one step. Scrolling refills the cells, which shows that the
    // longer text is in the stored item and not just in a cell.
    list->scrollDown();
    EXPECT_STREQ(list->getCell(0, 0)->getText(), "ab and a refund");
    list->scrollUp();
    EXPECT_STREQ(list->getCell(0, 1)->getText(), "ab and a refund");
    // The last item has no neighbour after it, so growing it is a case of its own.
    list->replaceItem(2, "the last one");
    EXPECT_STREQ(list->getItem(2), "the last one");
    EXPECT_STREQ(list->getItem(1), "ab and a refund");
}

TEST_F(ListBox, SetItemKeepsTheOldLengthAndLongItemsAreCut)
{
    HMUIListBox *list = new HMUIListBox(ListRecord(1, 2, false));
    uiManager.root->addChild(list);
    list->addItem("abc");
    list->addItem("two");
    list->addItem("three");
    // Unlike replaceItem, setItem never makes an item longer: six characters written over three
    // keep the first three. A shorter text, as in the next call, is taken whole.
    list->setItem(0, "abcdef");
    EXPECT_STREQ(list->getItem(0), "abc");
    list->setItem(1, "t");
    EXPECT_STREQ(list->getItem(1), "t");
    list->setItem(9, "nothing");
    // Down and back up refills the cell from the stored item.
    list->scrollDown();
    list->scrollUp();
    EXPECT_STREQ(list->getCell(0, 0)->getText(), "abc");
    // An item holds at most 2047 characters, which with the end byte is 2048; the rest of the 5000
    // is dropped without an error.
    std::string huge(5000, 'q');
    list->addItem(huge.c_str());
    EXPECT_EQ(strlen(list->getItem(3)), 2047u);
    list->scrollTo(3);
    EXPECT_EQ(strlen(list->getCell(0, 0)->getText()), 2047u);
}

TEST_F(ListBox, ASelectionOutOfViewIsHighlightedOnlyOnceItScrollsIn)
{
    HMUIListBox *list = new HMUIListBox(ListRecord(2, 3, false));
    uiManager.root->addChild(list);
    for (int i = 0; i < 6; i++)
        list->addItem(std::string("r").append(std::to_string(i)).append("|c").c_str());
    // Only items 0 to 2 are shown, so no cell may light up yet although item 4 is selected.
    list->setSelection(4);
    for (int row = 0; row < 3; row++)
        EXPECT_EQ(list->getCell(0, row)->desc.backgroundOn, 0) << row;
    // With item 3 in the first row the selected item 4 is in row 1, and the highlight covers both
    // of its columns.
    list->scrollTo(3);
    EXPECT_EQ(list->getCell(0, 1)->desc.backgroundOn, 1);
    EXPECT_EQ(list->getCell(1, 1)->desc.backgroundOn, 1);
    EXPECT_EQ(list->getCell(0, 1)->desc.backgroundColour, colourTo4444(0xFF102030));
    // The selection moves while both rows are in view, so the old row must lose its highlight in
    // the same call.
    list->setSelection(3);
    EXPECT_EQ(list->getCell(0, 1)->desc.backgroundOn, 0);
    EXPECT_EQ(list->getCell(0, 0)->desc.backgroundOn, 1);
}

// What the callback saw for one event. The column is asked of the list during the call, since the
// list keeps only the latest one.
struct CellEvent {
    uint32_t type;
    int item, column;
};
// Shared by all tests that use OnCell, so each clears it before the events it wants to examine.
std::vector<CellEvent> cellEvents;
uint8_t OnCell(HMUIListBox *list, HMUIEvent *e, int32_t item, void *)
{
    cellEvents.push_back({e->type, item, list->getClickedColumn()});
    return 1;
}

TEST_F(ListBox, MouseEventsOnCellsReachTheCallbackWithTheItem)
{
    cellEvents.clear();
    HMUIListBox *list = new HMUIListBox(ListRecord(2, 3, false));
    uiManager.root->addChild(list);
    list->setCallback(OnCell);
    list->addItem("a|b");
    list->addItem("c|d");
    list->scrollDown();   // nothing to scroll: two items in three rows
    int lh = uiGetFont("Arial", 9, 0, 0, 0)->getHeight();
    // x 260 is 160 pixels into the list, and columns are 150 wide, so this is column 1; one line
    // height plus 2 down is the second row, item 1.
    Mouse(HMUI_EVENT_MOVE, 260, 100 + lh + 2);
    Mouse(HMUI_EVENT_LEFT_DOWN, 260, 100 + lh + 2);
    Mouse(HMUI_EVENT_MOVE, 110, 100 + 2 * lh + 2);   // the empty third row
    // Guards the indexing below: with fewer events cellEvents[0] might not exist.
    ASSERT_GE(cellEvents.size(), 2u);
    EXPECT_EQ(cellEvents[0].type, (uint32_t)HMUI_EVENT_ENTER);
    EXPECT_EQ(cellEvents[0].item, 1);
    EXPECT_EQ(cellEvents[0].column, 1);
    // The press is searched for, not expected at a fixed index, because other events may lie
    // between the enter and the press.
    bool press = false;
    for (const CellEvent &c : cellEvents)
        press |= c.type == HMUI_EVENT_LEFT_DOWN && c.item == 1;
    EXPECT_TRUE(press);
    EXPECT_EQ(cellEvents.back().type, (uint32_t)HMUI_EVENT_LEAVE) << "the empty row reports nothing";
}

// A press on the middle of each shown row, in a list with a header and a
// background picture inside a window, after scrolling: every row answers
// with its own item, the item first shown plus the row.
TEST_F(ListBox, APressOnARowReportsThatRowsItem)
{
    // The window is away from the screen's corner, so a hit test that forgot a parent's offset
    // would pick the wrong row or none.
    HMUIWidget *frame = new HMUIWidget();
    frame->setPosition(40, 30);
    frame->setSize(400, 300);
    uiManager.root->addChild(frame);
    HuiListBoxRecord r = ListRecord(2, 6, true);
    strcpy(r.texture, "listbg.tga");
    r.background = {0, 0, 16, 16};
    HMUIListBox *list = new HMUIListBox(r);
    frame->addChild(list);
    list->setCallback(OnCell);
    for (int i = 0; i < 9; i++)
        list->addItem(std::string("i").append(std::to_string(i)).append("|c").c_str());
    // Nine items in six rows can scroll by up to three, so both starting items keep every row
    // filled.
    for (int first : {0, 2}) {
        list->scrollTo(first);
        for (int row = 0; row < list->getRows(); row++) {
            HMUITextBox *cell = list->getCell(1, row);
            PlatPoint p;
            // Asked of the cell itself, since the window, the list, the header and the row all add
            // to the position.
            cell->getAbsolutePosition(&p);
            cellEvents.clear();
            Click(p.x + cell->getWidth() / 2, p.y + cell->getHeight() / 2);
            // Stays -1 if no press is reported, which fails the comparison below because first +
            // row is never negative.
            int pressed = -1;
            for (const CellEvent &c : cellEvents)
                if (c.type == HMUI_EVENT_LEFT_DOWN)
                    pressed = c.item;
            EXPECT_EQ(pressed, first + row) << "first " << first << " row " << row;
            const char *item = list->getItem(pressed);
            ASSERT_NE(item, nullptr);
            // Each item was added as its first column plus |c, so the shown text with that ending
            // must give the stored item back.
            EXPECT_EQ(std::string(item), std::string(list->getCell(0, row)->getText()) + "|c")
                << "the reported item is the one the row shows";
            EXPECT_EQ(list->getClickedColumn(), 1);
        }
    }
    // the header row reports nothing
    PlatPoint h;
    list->getHeaderCell(0)->getAbsolutePosition(&h);
    cellEvents.clear();
    Click(h.x + 5, h.y + 3);
    // Other events are allowed here; only a press would be wrong. The loop also passes when
    // nothing was recorded.
    for (const CellEvent &c : cellEvents)
        EXPECT_NE(c.type, (uint32_t)HMUI_EVENT_LEFT_DOWN) << c.item;
}

// A tick column: its "[ ]" and "[x]" cells show the atlas's two boxes (the
// cell keeps its text), other texts show none, the boxes follow the rows
// through a change, a scroll and a clear, and a press on a box is the
// row's press.
TEST_F(ListBox, ATickColumnShowsTheBoxesOfItsRowsAndPassesPressesToThem)
{
    cellEvents.clear();
    HMUIListBox *list = new HMUIListBox(ListRecord(3, 3, false));
    uiManager.root->addChild(list);
    list->setCallback(OnCell);
    // One picture is missing, so the call fails and must leave the column free: the next call for
    // the same column succeeds.
    EXPECT_FALSE(list->setTickColumn(0, "tick_off.tga", "no_such.tga"));
    EXPECT_EQ(list->tickShown(0), -1);
    ASSERT_TRUE(list->setTickColumn(0, "tick_off.tga", "tick_on.tga"));
    EXPECT_FALSE(list->setTickColumn(1, "tick_off.tga", "tick_on.tga")) << "one tick column";
    // The last item has a space between its bars to keep the middle column, as two bars together
    // would count as one.
    for (const char *item : {"[ ]|Guard|$50", "[x]|Receptionist refund|$30", "!Heading", "[ ]| |Badge"})
        list->addItem(item);
    // tickShown takes a row, not an item: 0 is the empty box, 1 the ticked one and -1 none.
    EXPECT_EQ(list->tickShown(0), 0);
    EXPECT_EQ(list->tickShown(1), 1);
    EXPECT_EQ(list->tickShown(2), -1) << "a heading has no box";
    EXPECT_STREQ(list->getCell(0, 1)->getText(), "[x]");
    // The new text is as long as the old one, so setItem cuts nothing.
    list->setItem(0, "[x]|Guard|$50");
    EXPECT_EQ(list->tickShown(0), 1);
    // Four items in three rows move by one: the rows now show items 1, 2 and 3, hence ticked, none
    // and empty.
    list->scrollDown();
    EXPECT_EQ(list->tickShown(0), 1);
    EXPECT_EQ(list->tickShown(1), -1);
    EXPECT_EQ(list->tickShown(2), 0);
    // a press in the middle of the last row's box reaches the row's item
    HMUITextBox *cell = list->getCell(0, 2);
    PlatPoint p;
    cell->getAbsolutePosition(&p);
    Click(p.x + cell->getWidth() / 2, p.y + cell->getHeight() / 2);
    int pressed = -1;
    for (const CellEvent &c : cellEvents)
        if (c.type == HMUI_EVENT_LEFT_DOWN)
            pressed = c.item;
    // Row 2 with item 1 shown first is item 3, so the box over the cell does not swallow the
    // press.
    EXPECT_EQ(pressed, 3);
    EXPECT_EQ(list->getClickedColumn(), 0);
    list->clear();
    for (int row = 0; row < 3; row++)
        EXPECT_EQ(list->tickShown(row), -1) << row;
}

TEST_F(ListBox, TwentyColumnsAreRefused)
{
    // Runs in a child process, as the refusal ends the program with status 255. The record is
    // filled for 19 columns and only its count is raised, so the count is what gets refused.
    EXPECT_EXIT(
        {
            HuiListBoxRecord r = ListRecord(19, 3, false);
            r.columns = 20;
            new HMUIListBox(r);
        },
        ::testing::ExitedWithCode(255), "");
}

// ---- scroll bar ----

HuiScrollBarRecord BarRecord(int orientation, int length, int lo, int hi)
{
    HuiScrollBarRecord r;
    memset(&r, 0, sizeof r);
    PlatRect track, thumb;
    char tex[64];
    // The record has room for one texture name, taken from the track's entry; the thumb's look-up
    // passes null for the name and supplies only its rectangle.
    catalogGetEntry("scroll_track.tga", &track, tex);
    catalogGetEntry("scroll_thumb.tga", &thumb, nullptr);
    strcpy(r.texture, tex);
    r.orientation = orientation;
    r.x = 100;
    r.y = 100;
    // A nonzero orientation lays the bar along x, zero along y. It is 16 pixels thick either way.
    r.rect = orientation ? HuiRect{0, 0, length, 16} : HuiRect{0, 0, 16, length};
    r.track = {track.left, track.top, track.right, track.bottom};
    r.thumb = {thumb.left, thumb.top, thumb.right, thumb.bottom};
    r.minimum = lo;
    r.maximum = hi;
    return r;
}

// Holds the values reported by the bars in order; the fixture empties it before each test.
std::vector<int> moved;
void Moved(HMUIScrollBar *, int32_t v, void *) { moved.push_back(v); }

class ScrollBar : public ctltest::Controls {
protected:
    void SetUp() override
    {
        ctltest::Controls::SetUp();
        moved.clear();
    }
    // The callback is set before the test gets the bar, so every change the test causes can be
    // recorded.
    HMUIScrollBar *Make(int orientation, int length, int lo, int hi)
    {
        HMUIScrollBar *bar = new HMUIScrollBar(BarRecord(orientation, length, lo, hi));
        bar->setMovedCallback(Moved);
        uiManager.root->addChild(bar);
        return bar;
    }
};

TEST_F(ScrollBar, ValuesClampAndTheThumbKeepsItsBounds)
{
    HMUIScrollBar *bar = Make(1, 200, 0, 100);
    // The callback gets the value after clamping: 100 is recorded here, not 150.
    bar->setValue(150, 1);
    EXPECT_EQ(bar->getValue(), 100);
    bar->setValue(-5, 1);
    EXPECT_EQ(bar->getValue(), 0);
    bar->setValue(0, 1);
    EXPECT_EQ(moved, (std::vector<int>{100, 0})) << "the same value again fires nothing";
    // A hundredth of 200 is 2 pixels, which is raised to the smallest thumb, 7; the travel is what
    // remains, 200 - 7 = 193.
    bar->setThumbFraction(0.01f);
    EXPECT_EQ(bar->getThumbLength(), 7);
    EXPECT_EQ(bar->getTravel(), 193);
    // A fraction above 1 is cut to the full length of the bar, which leaves no travel.
    bar->setThumbFraction(2);
    EXPECT_EQ(bar->getThumbLength(), 200);
    EXPECT_EQ(bar->getTravel(), 0);
    // With no travel the thumb stays at offset 0 whatever the value is.
    bar->setValue(50, 0);
    EXPECT_EQ(bar->thumbOffset, 0);
}

TEST_F(ScrollBar, ADragBeyondBothEndsReportsMaximumThenMinimumAndEndsItsFocus)
{
    HMUIScrollBar *bar = Make(1, 200, -10, 90);
    bar->setThumbFraction(0.1f);   // a 20-pixel thumb at the left end
    // The mouse moves onto the thumb before the press, so the press lands 5 pixels inside it.
    Mouse(HMUI_EVENT_MOVE, 105, 108);
    Mouse(HMUI_EVENT_LEFT_DOWN, 105, 108);
    // The press makes the thumb the modal focus, which is how it still gets the moves made far
    // outside the bar.
    EXPECT_EQ(uiGetFocusedWidget(), bar->thumb);
    EXPECT_EQ(uiGetFocusMode(), HMUI_FOCUS_MODAL);
    // Set by hand before the moves that stand for the drag.
    uiManager.leftButtonHeld = 1;
    Mouse(HMUI_EVENT_MOVE, 600, 300);   // far past the right end, off the bar
    EXPECT_EQ(bar->getValue(), 90);
    Mouse(HMUI_EVENT_MOVE, 10, 108);
    EXPECT_EQ(bar->getValue(), -10);
    // Guards the index size() - 2 below, which would wrap round with fewer than two entries.
    ASSERT_GE(moved.size(), 2u);
    EXPECT_EQ(moved[moved.size() - 2], 90);
    EXPECT_EQ(moved.back(), -10);
    // The button is released off the bar and must still undo everything the press set up: focus
    // entry, modal mode and capture. Otherwise the thumb would keep the mouse.
    Mouse(HMUI_EVENT_LEFT_UP, 10, 108);
    EXPECT_EQ(uiFocusDepth(), 0);
    EXPECT_EQ(uiGetFocusMode(), HMUI_FOCUS_NORMAL);
    EXPECT_EQ(bar->thumb->capture, 0);
}

TEST_F(ScrollBar, AThumbAsLongAsTheBarDragsToTheMinimum)
{
    HMUIScrollBar *bar = Make(0, 100, 3, 30);
    // The thumb fills all 100 pixels, so the travel is 0 and a thumb position cannot be turned
    // into a value by dividing by it; the drag must give the minimum, 3.
    bar->setThumbFraction(1);
    Mouse(HMUI_EVENT_MOVE, 108, 150);
    Mouse(HMUI_EVENT_LEFT_DOWN, 108, 150);
    Mouse(HMUI_EVENT_MOVE, 108, 170);
    EXPECT_EQ(bar->getValue(), 3);
    // Ends the drag that the press began.
    Mouse(HMUI_EVENT_LEFT_UP, 108, 170);
}

TEST_F(ScrollBar, TrackClicksPageByAFifthAndKeepAModalPopupsEntry)
{
    // Covers the whole screen and holds the modal focus, so the bars have to be inside it to be
    // clicked.
    HMUIWidget *popup = Plain(0, 0, 1024, 768);
    uiPushFocus(popup);
    uiSetFocusMode(HMUI_FOCUS_MODAL);
    // Built without Make, which would put it under the root; this bar has no moved callback
    // either.
    HMUIScrollBar *bar = new HMUIScrollBar(BarRecord(1, 200, 0, 100));
    popup->addChild(bar);
    bar->setValue(50, 0);
    Click(290, 108);   // beyond the thumb
    // A page is a fifth of the maximum, 100 / 5 = 20, so 50 becomes 70, and a click before the
    // thumb takes the 20 off again.
    EXPECT_EQ(bar->getValue(), 70);
    Click(101, 108);
    EXPECT_EQ(bar->getValue(), 50);
    // Clicks on the track must leave the focus as they found it. If they removed an entry of the
    // popup's, the popup would stop being modal while still open.
    EXPECT_EQ(uiGetFocusedWidget(), popup);
    EXPECT_EQ(uiGetFocusMode(), HMUI_FOCUS_MODAL);
    HMUIScrollBar *small = Make(1, 200, 0, 4);
    small->setPosition(100, 300);
    popup->addChild(small);
    Click(290, 308);
    // In whole numbers 4 / 5 is 0, so the click leaves the value where it was.
    EXPECT_EQ(small->getValue(), 0) << "a maximum below 5 pages by 0";
}

}  // namespace
