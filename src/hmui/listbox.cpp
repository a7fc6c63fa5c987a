// The list box.
#include "hmui/listbox.h"

#include <cstring>
#include <strings.h>

#include "base/check.h"
#include "hmui/catalog.h"
#include "hmui/hui_format.h"

// Holds a list of text items and shows a window of them in a fixed grid of text boxes. Each item
// is one string whose columns are split by '|'; showRow cuts it up and fills one grid row.
// Scrolling moves firstVisible and refills the same cells from the list, so an item's row is its
// index minus firstVisible. The selection is an item index too, which is why highlights are
// removed before the window moves and set again afterwards. Events on cells come back through
// listBoxCellCallback to onCellEvent, which turns the cell into an item index for the callback.
static const char *LISTBOX_SOURCE = "listbox";

// A selection of -1 matches no item, and null ticks make syncTick do nothing until setTickColumn
// has run.
HMUIListBox::HMUIListBox(const HuiListBoxRecord &record)
    : clickedColumn(0), scrollNeeded(0), numLines(0), numColumns(0), items(nullptr), headerEditColour(0),
      cellColour(0), selection(-1), firstVisible(0), header(nullptr), cells(nullptr), background(nullptr),
      callback(nullptr), headingColour(HMUI_LISTBOX_HEADING_COLOUR), value1(0), value2(0), tickColumn(-1),
      ticks(nullptr)
{
    controlType = HMUI_CONTROL_LISTBOX_TYPE;
    init(record);
}

// Builds the box from its record. The font comes before the grid because its line height sets the
// row positions and the number of rows: with 10 lines in the rectangle and a header, 9 rows
// remain, and at a line height of 16 row 2 starts at 16 + 2 * 16 = 48.
void HMUIListBox::init(const HuiListBoxRecord &r)
{
    x = r.x;
    y = r.y;
    id = r.id;
    numColumns = r.columns;
    // onCellEvent divides by the column count, so it must not be zero.
    OV_CHECK(numColumns > 0 && numColumns < HMUI_MAX_LISTBOX_COLUMNS,
             "(numColumns > 0) && (numColumns < HMUI_MAX_LISTBOX_COLUMNS)", LISTBOX_SOURCE, 122);
    width = r.rect.right - r.rect.left;
    height = r.rect.bottom - r.rect.top;
    headerEditColour = r.headerEditColour;
    cellColour = r.cellColour;
    value1 = r.value1;
    value2 = r.value2;
    items = DSListCreate(uiAlloc, uiFree);
    // An empty name or "none" in either case means no background, and the pointer stays null.
    if (r.texture[0] && strcasecmp(r.texture, "none") != 0) {
        background = new HMUIImage();
        background->initFromFile(r.texture, width, height, r.background.left, r.background.top, r.background.right,
                                 r.background.bottom, x, y);
        image = background;
    }
    HMUIFont *font = uiGetFont(r.font, r.size, r.bold, r.underline, r.italic);
    OV_CHECK(font != nullptr, "font != NULL", LISTBOX_SOURCE, 138);
    int32_t lineHeight = font->getHeight();
    int32_t headerHeight = 0;
    if (r.hasHeader) {
        // Allocated only for a box with a header; elsewhere a null pointer is the sign that there
        // is none.
        header = (HMUITextBox **)uiAlloc(sizeof(HMUITextBox *) * (size_t)numColumns);
        int32_t at = 0;
        for (int32_t c = 0; c < numColumns; c++) {
            HMUITextBox *cell = new HMUITextBox(at, 0, font, r.widths[c], HMUI_ALIGN_LEFT_INDENT, 1);
            cell->editColour = headerEditColour;
            cell->setColour(cellColour);
            cell->setEditable(0);
            cell->setUserData(this);
            addChild(cell);
            header[c] = cell;
            at += r.widths[c];
        }
        headerHeight = lineHeight;
    }
    numLines = font->linesInRect(0, 0, width, height) - (r.hasHeader ? 1 : 0);
    OV_CHECK(numLines > 0, "numLines > 0", LISTBOX_SOURCE, 173);
    // Stored row after row: the cell at a row and column is row * numColumns + column.
    cells = (HMUITextBox **)uiAlloc(sizeof(HMUITextBox *) * (size_t)(numLines * numColumns));
    for (int32_t row = 0; row < numLines; row++) {
        int32_t at = 0;
        for (int32_t c = 0; c < numColumns; c++) {
            HMUITextBox *cell = new HMUITextBox(at, headerHeight + row * lineHeight, font, r.widths[c],
                                                HMUI_ALIGN_LEFT_INDENT, 1);
            cell->editColour = HMUI_TEXTBOX_EDIT_COLOUR;
            cell->setColour(cellColour);
            cell->setColour4(cellColour);
            // listBoxCellCallback casts its user pointer back to the list box, so this must be the
            // box itself.
            cell->setUserData(this);
            cell->setEventHandler(listBoxCellCallback);
            addChild(cell);
            cells[row * numColumns + c] = cell;
            at += r.widths[c];
        }
    }
}

HMUIListBox::~HMUIListBox()
{
    // The cells are children: the base destroys them once.
    uiFree(header);
    uiFree(cells);
    uiFree(ticks);   // the tick widgets are children too
    header = cells = nullptr;
    ticks = nullptr;
    if (items)
        DSListDestroy(items);
    items = nullptr;
}

// A copy cut to the longest item.
static char *ItemCopy(DSList *list, const char *text)
{
    // A null text becomes an empty item, and the node has one byte more than the text for the
    // terminator.
    size_t n = text ? strnlen(text, HMUI_LISTBOX_ITEM_MAX) : 0;
    char *node = (char *)DSListNewNode(list, n + 1);
    if (n)
        memcpy(node, text, n);
    node[n] = 0;
    return node;
}

// Appends the item and fills a row only if it falls inside the window. With 5 rows and
// firstVisible 0, the fifth item goes to row 4, while the sixth makes the count 6 and only sets
// scrollNeeded.
void HMUIListBox::addItem(const char *text)
{
    char *node = ItemCopy(items, text);
    DSListAppend(items, node);
    int32_t count = getItemCount();
    if (count - firstVisible > numLines) {
        scrollNeeded = 1;
        return;
    }
    scrollNeeded = 0;
    showRow(count - 1 - firstVisible, node);
    // The selection may have been set before this item existed, so its highlight is applied now.
    if (selection == count - 1)
        rowHighlight(selection, true);
}

// Returns the list's own text, not a copy: the pointer goes stale once replaceItem swaps the node
// or clear empties the list.
const char *HMUIListBox::getItem(int32_t index)
{
    if (index < 0 || index >= getItemCount())
        return nullptr;
    return (const char *)DSListNth(items, index + 1);   // the list counts from 1
}

// Overwrites the item in its node, which cannot grow, so the stored text is cut to the item's
// present length. Once "abcdef" has become "xy", storing "hello" keeps "he"; replaceItem takes
// longer texts.
void HMUIListBox::setItem(int32_t index, const char *text)
{
    char *item = (char *)getItem(index);
    if (!item || !text)
        return;
    size_t old = strlen(item);
    size_t n = strnlen(text, old);
    memcpy(item, text, n);
    item[n] = 0;
    if (index >= firstVisible && index < firstVisible + numLines)
        showRow(index - firstVisible, text);
}

void HMUIListBox::replaceItem(int32_t index, const char *text)
{
    char *item = (char *)getItem(index);
    if (!item || !text)
        return;
    // Compares the length after cutting to the longest item, since that is what would be stored.
    if (strnlen(text, HMUI_LISTBOX_ITEM_MAX) <= strlen(item)) {
        setItem(index, text);
        return;
    }
    char *node = ItemCopy(items, text);
    // The new node takes the old one's place before the old one is freed, so the other items keep
    // their indexes.
    DSListReplace(items, item, node);
    DSListFreeNode(items, item);
    if (index >= firstVisible && index < firstVisible + numLines)
        showRow(index - firstVisible, node);
}

// The row counts from the top of the window, not from the start of the list.
HMUITextBox *HMUIListBox::getCell(int32_t column, int32_t row)
{
    OV_CHECK(column < numColumns, "column < numColumns", LISTBOX_SOURCE, 683);
    OV_CHECK(row < numLines, "item < this->numLines", LISTBOX_SOURCE, 684);
    OV_CHECK(column >= 0 && row >= 0, "item >= 0", LISTBOX_SOURCE, 685);
    return cells[row * numColumns + column];
}

HMUITextBox *HMUIListBox::getHeaderCell(int32_t column)
{
    if (!header || column < 0 || column >= numColumns)
        return nullptr;
    return header[column];
}

// Colours the grid cells of the column; the header cell keeps its own colour.
void HMUIListBox::setColumnColour(int32_t column, uint32_t colour)
{
    OV_CHECK(column < numColumns && column >= 0, "column < numColumns", LISTBOX_SOURCE, 708);
    for (int32_t row = 0; row < numLines; row++)
        cells[row * numColumns + column]->setColour(colour);
}

// Takes an item index and ignores items outside the window or past the end, so callers may pass a
// selection of -1 or one scrolled out of view.
void HMUIListBox::rowHighlight(int32_t item, bool on)
{
    if (item < firstVisible || item >= firstVisible + numLines || item >= getItemCount())
        return;
    int32_t row = item - firstVisible;
    for (int32_t c = 0; c < numColumns; c++) {
        if (on)
            cells[row * numColumns + c]->highlight();
        else
            cells[row * numColumns + c]->unhighlight();
    }
}

// The index is stored unchecked. If its item is not on screen, the highlight appears later, when
// showVisible or addItem brings it into view.
void HMUIListBox::setSelection(int32_t index)
{
    if (selection != index)
        rowHighlight(selection, false);
    selection = index;
    rowHighlight(selection, true);
}

void HMUIListBox::highlightSelection() { rowHighlight(selection, true); }
void HMUIListBox::unhighlightSelection() { rowHighlight(selection, false); }

void HMUIListBox::emptyCells()
{
    for (int32_t i = 0; i < numLines * numColumns; i++)
        cells[i]->setText(nullptr);
    // The boxes follow the cell texts, so they are hidden again once the texts are gone.
    for (int32_t row = 0; ticks && row < numLines; row++)
        syncTick(row);
}

// 0 for "[ ]", 1 for "[x]", else -1.
static int32_t TickOf(const char *text)
{
    // The tests run left to right and stop at the terminator, so a shorter text is not read past
    // its end. "[-]" passes here but still gives -1 below.
    if (!text || text[0] != '[' || !text[1] || text[2] != ']' || text[3])
        return -1;
    return text[1] == ' ' ? 0 : text[1] == 'x' || text[1] == 'X' ? 1 : -1;
}

// A tick cell draws nothing of its text while its row shows a box.
static void TickCellDraw(HMUIWidget *widget, HMUIDrawContext context, void *)
{
    HMUITextBox *cell = static_cast<HMUITextBox *>(widget);
    if (TickOf(cell->getText()) < 0)
        cell->drawFace(context);
}

// Works once per list box. Both catalog entries are looked up before anything changes, so a false
// result leaves the box as it was.
bool HMUIListBox::setTickColumn(int32_t column, const char *unticked, const char *ticked)
{
    if (ticks || column < 0 || column >= numColumns)
        return false;
    PlatRect rect[2];
    char texture[2][HMUI_CATALOG_NAME];
    if (!catalogGetEntry(unticked, &rect[0], texture[0]) || !catalogGetEntry(ticked, &rect[1], texture[1]))
        return false;
    tickColumn = column;
    // Two widgets per row: the unticked box at 2 * row and the ticked one right after it.
    ticks = (HMUIWidget **)uiAlloc(sizeof(HMUIWidget *) * (size_t)(2 * numLines));
    for (int32_t row = 0; row < numLines; row++) {
        HMUITextBox *cell = cells[row * numColumns + column];
        cell->setDrawCallback(TickCellDraw);
        for (int32_t k = 0; k < 2; k++) {
            const PlatRect &r = rect[k];
            int32_t w = r.right - r.left, h = r.bottom - r.top;
            // Centres the box on the cell: 12 wide on a cell at x 100 that is 20 wide gives 100 +
            // 8 / 2 = 104.
            int32_t tx = cell->x + (cell->getWidth() - w) / 2, ty = cell->y + (cell->getHeight() - h) / 2;
            HMUIWidget *box = new HMUIWidget(tx, ty, h, w, texture[k], r.left, r.top, r.right, r.bottom, 0);
            box->setEnabled(0);   // presses go through to the cell under it
            box->setHidden(1);
            addChild(box);
            ticks[2 * row + k] = box;
        }
        // Cells may already hold items, so the right box is shown at once.
        syncTick(row);
    }
    return true;
}

// Shows at most one of the row's two boxes, chosen by the text of the tick cell. It has to run
// after that text changes, as showRow and emptyCells do.
void HMUIListBox::syncTick(int32_t row)
{
    if (!ticks || row < 0 || row >= numLines)
        return;
    int32_t shown = TickOf(cells[row * numColumns + tickColumn]->getText());
    ticks[2 * row]->setHidden(shown == 0 ? 0 : 1);
    ticks[2 * row + 1]->setHidden(shown == 1 ? 0 : 1);
}

// Reads the answer from the hidden flags syncTick left: 0 for unticked, 1 for ticked, -1 for no
// box.
int32_t HMUIListBox::tickShown(int32_t row) const
{
    if (!ticks || row < 0 || row >= numLines)
        return -1;
    return !ticks[2 * row]->isHidden() ? 0 : !ticks[2 * row + 1]->isHidden() ? 1 : -1;
}

void HMUIListBox::clear()
{
    // This must come before the list is emptied, because rowHighlight skips items past the count
    // and the cells would stay highlighted. The selection index itself is kept, so addItem
    // highlights that item when it is filled again.
    unhighlightSelection();
    emptyCells();
    firstVisible = 0;
    DSListRemoveAll(items);
    scrollNeeded = 0;
}

void HMUIListBox::showVisible()
{
    // Rows after the last item are not written by the loop, so old text is removed from the whole
    // grid first.
    emptyCells();
    for (int32_t row = 0; row < numLines; row++) {
        const char *item = getItem(firstVisible + row);
        if (!item)
            break;
        showRow(row, item);
    }
    highlightSelection();
}

// Stops when the last item is in the window: with 10 items and 4 rows, firstVisible goes no higher
// than 6.
void HMUIListBox::scrollDown()
{
    if (firstVisible + numLines >= getItemCount())
        return;
    // Done while firstVisible still has its old value: item 3 is on row 3 now but on row 2 after
    // the step, and the highlight on row 3 would be left behind.
    unhighlightSelection();
    firstVisible++;
    showVisible();
}

void HMUIListBox::scrollUp()
{
    if (firstVisible <= 0)
        return;
    unhighlightSelection();
    firstVisible--;
    showVisible();
}

// A negative index goes to the top; one at or past the item count shows an empty grid.
void HMUIListBox::scrollTo(int32_t index)
{
    unhighlightSelection();
    firstVisible = index < 0 ? 0 : index;
    showVisible();
}

// Splits the text over the cells of one row, in a local copy so that terminators can be written
// into it. With three columns, "!Name|Size" gives "Name", "Size" and an empty cell in the heading
// colour. Rows outside the grid are ignored, which addItem relies on when the window starts past
// the new item.
void HMUIListBox::showRow(int32_t row, const char *text)
{
    OV_CHECK(text != nullptr, "string != NULL", LISTBOX_SOURCE, 545);
    if (row < 0 || row >= numLines)
        return;
    char buffer[HMUI_LISTBOX_ITEM_MAX + 1];
    size_t n = strnlen(text, HMUI_LISTBOX_ITEM_MAX);
    memcpy(buffer, text, n);
    buffer[n] = 0;
    char *p = buffer;
    if (*p == '!') {
        p++;
        for (int32_t c = 0; c < numColumns; c++)
            cells[row * numColumns + c]->setColour(headingColour);
    }
    for (int32_t c = 0; c < numColumns; c++) {
        // A run of separators counts as one, so "a||b" fills the first two columns and leaves no
        // gap between them.
        while (*p == '|')
            p++;
        char *start = p;
        while (*p && *p != '|')
            p++;
        // The separator is put back after the cell is set so that the next pass can step over it.
        // At the end of the text this is the terminator, so p stays there and the remaining
        // columns become empty.
        char keep = *p;
        *p = 0;
        cells[row * numColumns + c]->setText(start);
        *p = keep;
    }
    syncTick(row);
}

void HMUIListBox::restore()
{
    // The pointer tests in the loop conditions skip a header or tick boxes the list box does not
    // have.
    for (int32_t c = 0; header && c < numColumns; c++)
        header[c]->restore();
    for (int32_t i = 0; cells && i < numLines * numColumns; i++)
        cells[i]->restore();
    for (int32_t i = 0; ticks && i < 2 * numLines; i++)
        ticks[i]->restore();
    if (background) {
        background->restore();
        image = background;
    }
}

// Without a callback the result is 0, the same as for events onCellEvent does not pass on.
uint8_t HMUIListBox::fireCallback(HMUIEvent *event, int32_t item, void *user)
{
    return callback ? callback(this, event, item, user) : 0;
}

// Finds the cell in the grid and works out its item. With 3 columns, cell 7 is row 2, column 1,
// and with firstVisible at 10 that is item 12. Keyboard events are left alone.
uint8_t HMUIListBox::onCellEvent(HMUITextBox *cell, HMUIEvent *event)
{
    if (event->category == HMUI_CATEGORY_KEYBOARD)
        return 0;
    int32_t found = -1;
    for (int32_t i = 0; i < numLines * numColumns; i++)
        if (cells[i] == cell) {
            found = i;
            break;
        }
    OV_CHECK(found != -1, "newLine != -1", LISTBOX_SOURCE, 261);
    int32_t row = found / numColumns;
    // Set before the callback runs, so the callback can read which column was hit.
    clickedColumn = found % numColumns;
    int32_t item = firstVisible + row;
    // Rows below the last item are blank, and events on them do not reach the callback.
    if (item >= getItemCount())
        return 0;
    return fireCallback(event, item, userData);
}

// The casts are unchecked: install this only on text boxes whose user data is the list box, as
// init does.
uint8_t listBoxCellCallback(HMUIWidget *cell, HMUIEvent *event, void *listBox)
{
    return static_cast<HMUIListBox *>(listBox)->onCellEvent(static_cast<HMUITextBox *>(cell), event);
}
