// The list box (source "listbox", control type 3): an optional header row
// and a grid of one-line text boxes showing text items in columns ("|"
// separates them, a leading "!" makes a heading), scrolled by whole items,
// with one highlighted selection and one callback for mouse events on the
// cells with the item under them.  One column may show tick boxes: its
// "[ ]" and "[x]" cells draw as the catalogue's unticked and ticked images
// in place of the text (the items keep their text).
#pragma once
#include <cstdint>

#include "base/dslist.h"
#include "hmui/textbox.h"

struct HuiListBoxRecord;
struct HMUIListBox;

typedef uint8_t (*HMUIListCallback)(HMUIListBox *list, HMUIEvent *event, int32_t item, void *userData);

enum { HMUI_MAX_LISTBOX_COLUMNS = 20, HMUI_LISTBOX_ITEM_MAX = 2047 };
enum : uint32_t { HMUI_LISTBOX_HEADING_COLOUR = 0xFF000000 };

struct HMUIListBox : HMUIWidget {
    int32_t clickedColumn;
    uint8_t scrollNeeded;
    int32_t numLines;
    int32_t numColumns;
    DSList *items;
    uint32_t headerEditColour;
    uint32_t cellColour;
    int32_t selection;
    int32_t firstVisible;
    HMUITextBox **header;
    HMUITextBox **cells;
    HMUIImage *background;
    HMUIListCallback callback;
    uint32_t headingColour;
    int32_t value1, value2;
    int32_t tickColumn;        // -1: none
    HMUIWidget **ticks;        // two a row: unticked, ticked

    explicit HMUIListBox(const HuiListBoxRecord &record);
    ~HMUIListBox() override;

    void init(const HuiListBoxRecord &record);
    void addItem(const char *text);
    const char *getItem(int32_t index);
    int32_t getItemCount() const { return items ? DSListCount(items) : 0; }
    int32_t getFirstVisible() const { return firstVisible; }
    uint8_t needsScroll() const { return scrollNeeded; }
    int32_t getSelection() const { return selection; }
    int32_t getClickedColumn() const { return clickedColumn; }
    int32_t getRows() const { return numLines; }
    void setItem(int32_t index, const char *text);
    // setItem without the old length's cut: the item becomes the whole text
    // (up to the longest item); for rows rewritten with a longer text.
    void replaceItem(int32_t index, const char *text);
    HMUITextBox *getCell(int32_t column, int32_t row);
    HMUITextBox *getHeaderCell(int32_t column);
    void setColumnColour(int32_t column, uint32_t colour);
    void setCallback(HMUIListCallback fn) { callback = fn; }
    void setSelection(int32_t index);
    void highlightSelection();
    void unhighlightSelection();
    void clear();
    void scrollDown();
    void scrollUp();
    void scrollTo(int32_t index);
    void showRow(int32_t row, const char *text);
    // The column's "[ ]" / "[x]" cells shown as the two catalogue images;
    // false when either is not in the catalogue (nothing changes).
    bool setTickColumn(int32_t column, const char *unticked, const char *ticked);
    // 0 unticked, 1 ticked, -1 no tick box shown in the row.
    int32_t tickShown(int32_t row) const;

    void restore() override;
    uint8_t fireCallback(HMUIEvent *event, int32_t item, void *user);
    uint8_t onCellEvent(HMUITextBox *cell, HMUIEvent *event);

private:
    void rowHighlight(int32_t item, bool on);
    void showVisible();
    void emptyCells();
    void syncTick(int32_t row);
};

uint8_t listBoxCellCallback(HMUIWidget *cell, HMUIEvent *event, void *listBox);
