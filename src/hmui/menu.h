// The pop-up menu (source "menu", control type 5): entries given as text
// lines "id|state|label" (state 0 enabled, 1 grey, 2 hidden) and "---"
// separators, sized to the widest label, reporting the entry chosen and
// the entry hovered, closed by a choice or by Escape.
#pragma once
#include <cstdint>

#include "base/dslist.h"
#include "hmui/widget.h"

// Declares a menu that keeps two views of its content: the list of entries, which holds the
// lasting state, and the array of rows, which layout rebuilds from it. Changes therefore go
// through the entries, by setEntryState, and not through the rows. Callbacks are plain function
// pointers that may stay null, and those for choosing and hovering share one signature that
// carries the entry's id.
struct HuiMenuRecord;
struct HMUIMenu;
struct HMUIFont;
struct HMUITextBox;

typedef void (*HMUIMenuChosenCallback)(HMUIMenu *menu, int32_t id, void *userData);
typedef void (*HMUIMenuCallback)(HMUIMenu *menu, void *userData);
typedef void (*HMUIMenuOpenCallback)();

enum HMUIMenuEntryState : int32_t {
    HMUI_MENU_ENABLED = 0,
    HMUI_MENU_GREY = 1,
    HMUI_MENU_HIDDEN = 2,
    HMUI_MENU_SEPARATOR = 3,
};
enum { HMUI_MENU_TEXT_MAX = 1023 };
enum : uint32_t { HMUI_MENU_GREY_COLOUR = 0xFF808080 };

// Held in a node of the menu's list, with a label allocated on its own. The menu pointer lets a
// row's callback, which is handed just the entry, reach the menu.
struct HMUIMenuEntry {
    int32_t id;
    int32_t state;
    char *label;
    int32_t unused;
    HMUIMenu *menu;
};

struct HMUIMenu : HMUIWidget {
    HMUIImage *frameImage;
    HMUIImage *separatorImage;
    HMUIImage *thirdImage, *fourthImage;
    int32_t labelWidth;
    int32_t value1, value2;
    // Counts separators but not hidden entries, so a row's index can differ from its entry's place
    // in the list.
    int32_t rowCount;
    HMUIFont *font;
    // An index into the child widgets, good until the next layout.
    HMUITextBox **rows;
    int32_t leftMargin, rightMargin;
    uint8_t stored;
    int32_t rowAlignment;
    DSList *entries;
    char texture[64];
    PlatRect separatorRect;
    HMUIMenuChosenCallback chosenCallback;
    HMUIMenuChosenCallback hoverCallback;
    HMUIMenuOpenCallback openCallback;
    HMUIMenuCallback closeCallback;
    HMUIMenuCallback unhoverCallback;

    explicit HMUIMenu(const HuiMenuRecord &record);
    ~HMUIMenu() override;

    void init(const HuiMenuRecord &record);
    void parseEntries(const char *text);
    void layout();
    void setEntryState(int32_t id, int32_t state);
    HMUIMenuEntry *findEntry(int32_t id);
    void setHoverCallback(HMUIMenuChosenCallback fn) { hoverCallback = fn; }
    void setOpenCallback(HMUIMenuOpenCallback fn) { openCallback = fn; }
    void setCloseCallback(HMUIMenuCallback fn) { closeCallback = fn; }
    void setCallback(HMUIMenuChosenCallback fn) { chosenCallback = fn; }
    void close();
    int32_t getRowCount() const { return rowCount; }
    HMUITextBox *getRow(int32_t i) const { return i >= 0 && i < rowCount ? rows[i] : nullptr; }

    void updatePosition() override;
    uint8_t handleEvent(HMUIEvent *event) override;
    void restore() override;
    uint8_t fireChosen(int32_t id);
    uint8_t fireHoverOf(int32_t id);
    void fireUnhover() override;

private:
    void destroyRows();
    HMUITextBox *rowAt(int32_t localX, int32_t localY);
};

uint8_t menuEntryCallback(HMUIWidget *row, HMUIEvent *event, void *entry);
