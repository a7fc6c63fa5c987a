// The pop-up menu.
#include "hmui/menu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "base/check.h"
#include "base/debug.h"
#include "hmui/cursor.h"
#include "hmui/font.h"
#include "hmui/hui_format.h"
#include "hmui/textbox.h"

// Turns a text of entries into a pop-up menu: the text becomes a list, and the list becomes a
// column of text boxes over one stretched frame. Setting up loads pictures and font first, because
// parsing ends in a layout that measures labels and sizes the frame. A state change lays the menu
// out again with new rows. Mouse input is matched to a row by position, and the row's user data
// leads to its entry, through which the callback reports hovering or closes the menu and reports
// the choice.
static const char *MENU_SOURCE = "menu";

// Gives null for an empty or inverted rectangle, so callers have to test for it; otherwise they
// own the new image.
static HMUIImage *RectImage(const char *texture, const HuiRect &r, int32_t px, int32_t py)
{
    if (r.right <= r.left || r.bottom <= r.top)
        return nullptr;
    HMUIImage *im = new HMUIImage();
    im->init(texture, r.left, r.top, r.right, r.bottom, px, py);
    return im;
}

// rows and rowCount have to be null and zero before init runs, since the layout it leads to begins
// its rebuild by destroying the old rows.
HMUIMenu::HMUIMenu(const HuiMenuRecord &record)
    : frameImage(nullptr), separatorImage(nullptr), thirdImage(nullptr), fourthImage(nullptr), labelWidth(0),
      value1(0), value2(0), rowCount(0), font(nullptr), rows(nullptr), leftMargin(0), rightMargin(0), stored(0),
      rowAlignment(0), entries(nullptr), chosenCallback(nullptr), hoverCallback(nullptr), openCallback(nullptr),
      closeCallback(nullptr), unhoverCallback(nullptr)
{
    controlType = HMUI_CONTROL_MENU_TYPE;
    texture[0] = 0;
    uiSetRect(0, 0, 0, 0, &separatorRect);
    init(record);
}

void HMUIMenu::init(const HuiMenuRecord &r)
{
    hidden = 1;
    x = r.x;
    y = r.y;
    id = r.id;
    leftMargin = r.leftMargin;
    rightMargin = r.rightMargin;
    rowAlignment = r.alignment;
    stored = r.stored;
    value1 = r.value1;
    value2 = r.value2;
    if (!r.texture[0] || strcasecmp(r.texture, "none") == 0) {
        debugPrint("HMUI: No texture specified for menu\n");
        FatalError("0", MENU_SOURCE, 600);
    }
    // A copy is kept because layout loads the texture again for separator rows; longer names are
    // cut to 63 characters.
    snprintf(texture, sizeof texture, "%s", r.texture);
    frameImage = new HMUIImage();
    frameImage->init(r.texture, r.frame.left, r.frame.top, r.frame.right, r.frame.bottom, x, y);
    image = frameImage;
    uiSetRect(r.separator.left, r.separator.top, r.separator.right, r.separator.bottom, &separatorRect);
    separatorImage = RectImage(r.texture, r.separator, x, y);
    thirdImage = RectImage(r.texture, r.third, x, y);
    fourthImage = RectImage(r.texture, r.fourth, x, y);
    font = uiGetFont(r.font, r.size, r.bold, r.underline, r.italic);
    OV_CHECK(font != nullptr, "menuFont != NULL", MENU_SOURCE, 610);
    // Font and list must both be ready before parseEntries, which appends to the one and then
    // measures with the other.
    entries = DSListCreate(uiAlloc, uiFree);
    parseEntries(r.entries);
}

// Gives up the focus first, while the menu is still whole. Labels are separate allocations, so
// they are freed before the list that leads to them.
HMUIMenu::~HMUIMenu()
{
    if (uiGetFocusedWidget() == this)
        uiPopFocus();
    for (HMUIImage **im : {&separatorImage, &thirdImage, &fourthImage}) {
        if (*im) {
            (*im)->release();
            delete *im;
            *im = nullptr;
        }
    }
    if (entries) {
        for (HMUIMenuEntry *e = (HMUIMenuEntry *)DSListFirst(entries); e; e = (HMUIMenuEntry *)DSListNext(e))
            uiFree(e->label);
        DSListDestroy(entries);
        entries = nullptr;
    }
    uiFree(rows);
    rows = nullptr;   // the rows are children: the base destroys them; the frame is the widget image
}

// Null text leaves the menu without a layout, while an empty text is laid out as a frame with no
// rows. Layout runs once, after the last line.
void HMUIMenu::parseEntries(const char *text)
{
    if (!text)
        return;
    // Looking one character past the limit is enough to tell a full text from one too long. The
    // same limit sizes the line buffer below.
    size_t total = strnlen(text, HMUI_MENU_TEXT_MAX + 1);
    if (total > HMUI_MENU_TEXT_MAX) {
        debugPrint("HMUI: Menu entries longer than %d characters\n", HMUI_MENU_TEXT_MAX);
        FatalError("textLength <= 1023", MENU_SOURCE, 550);
    }
    const char *p = text;
    while (*p) {
        const char *end = strchr(p, '\n');
        size_t n = end ? (size_t)(end - p) : strlen(p);
        char line[HMUI_MENU_TEXT_MAX + 1];
        memcpy(line, p, n);
        line[n] = 0;
        if (n && line[n - 1] == '\r')
            line[--n] = 0;
        p += n + (end ? 1 : 0);
        HMUIMenuEntry *e = (HMUIMenuEntry *)DSListNewNode(entries, sizeof(HMUIMenuEntry));
        e->unused = 0;
        e->menu = this;
        // A separator's label is not drawn, but it is a copy like the others so that the
        // destructor can free them all alike.
        if (strcmp(line, "---") == 0) {
            e->id = -1;
            e->state = HMUI_MENU_SEPARATOR;
            e->label = uiStrDup("none");
        } else {
            char *bar1 = strchr(line, '|');
            char *bar2 = bar1 ? strchr(bar1 + 1, '|') : nullptr;
            OV_CHECK(bar1 && bar2, "endPtr != NULL", MENU_SOURCE, 555);
            char *stop = nullptr;
            // A number must fill its field: "12|0|Open" gives id 12, state 0 and label "Open",
            // while "12x|0|Open" stops strtol at the x and "|0|Open" has no digits, so both fail
            // the check.
            long idValue = strtol(line, &stop, 10);
            OV_CHECK(stop == bar1 && stop != line, "endPtr != NULL", MENU_SOURCE, 555);
            long stateValue = strtol(bar1 + 1, &stop, 10);
            OV_CHECK(stop == bar2 && stop != bar1 + 1, "endPtr != NULL", MENU_SOURCE, 555);
            const char *label = bar2 + 1;
            OV_CHECK(strlen(label) > 0, "textLength > 0", MENU_SOURCE, 557);
            OV_CHECK(strchr(label, '|') == nullptr, "strchr(label, '|') == NULL", MENU_SOURCE, 558);
            e->id = (int32_t)idValue;
            e->state = (int32_t)stateValue;
            e->label = uiStrDup(label);
        }
        DSListAppend(entries, e);
    }
    layout();
}

// A row leaves the child list before it is destroyed, so that the list keeps no pointer to it.
void HMUIMenu::destroyRows()
{
    for (int32_t i = 0; i < rowCount; i++) {
        removeChild(rows[i]);
        HMUIWidget::destroyChild(rows[i]);
    }
    uiFree(rows);
    rows = nullptr;
    rowCount = 0;
}

// Works in two passes: the first measures for the frame's size, the second builds the rows. Hidden
// entries count in neither.
void HMUIMenu::layout()
{
    int32_t lineHeight = font->getHeight();
    int32_t sepHeight = separatorRect.bottom - separatorRect.top;
    // The height starts at one line, shared as half a line above the rows and half below. With
    // lines of 16 and a separator of 4 between two entries it comes to 16 + 16 + 4 + 16 = 52, with
    // rows at 8, 24 and 28 that end at 44.
    int32_t h = lineHeight, widest = 0, count = 0;
    for (HMUIMenuEntry *e = (HMUIMenuEntry *)DSListFirst(entries); e; e = (HMUIMenuEntry *)DSListNext(e)) {
        switch (e->state) {
        case HMUI_MENU_ENABLED:
        case HMUI_MENU_GREY: {
            PlatPoint size = {0, 0};
            font->measureText(e->label, &size);
            if (size.x > widest)
                widest = size.x;
            h += lineHeight;
            count++;
            break;
        }
        case HMUI_MENU_HIDDEN: break;
        case HMUI_MENU_SEPARATOR:
            h += sepHeight;
            count++;
            break;
        default: FatalError("0", MENU_SOURCE, 524);
        }
    }
    // a few pixels beyond the widest label, so that no row wraps its label
    labelWidth = widest + 4;
    width = leftMargin + labelWidth + rightMargin;
    height = h;
    frameImage->setWidth(width);
    frameImage->setHeight(height);
    image = frameImage;
    if (separatorImage)
        separatorImage->setWidth(labelWidth);
    // Has to come before the allocation, since it frees rows; it also resets rowCount, the fill
    // index of the loop below.
    destroyRows();
    rows = (HMUITextBox **)uiAlloc(sizeof(HMUITextBox *) * (size_t)(count > 0 ? count : 1));
    int32_t rowY = lineHeight / 2;
    for (HMUIMenuEntry *e = (HMUIMenuEntry *)DSListFirst(entries); e; e = (HMUIMenuEntry *)DSListNext(e)) {
        if (e->state == HMUI_MENU_HIDDEN)
            continue;
        HMUITextBox *row = new HMUITextBox(leftMargin, rowY, font, labelWidth, rowAlignment, 1);
        row->setUserData(e);
        if (e->state == HMUI_MENU_ENABLED) {
            row->setText(e->label);
            row->setEventHandler(menuEntryCallback);
            rowY += lineHeight;
        } else if (e->state == HMUI_MENU_GREY) {
            row->setColour(HMUI_MENU_GREY_COLOUR);
            row->setText(e->label);
            rowY += lineHeight;
        } else {
            // each separator row shows a picture of its own, cut from the separator's rectangle
            row->setSize(labelWidth, sepHeight);
            if (sepHeight > 0) {
                HMUIImage *im = new HMUIImage();
                im->initFromFile(texture, labelWidth, sepHeight, separatorRect.left, separatorRect.top,
                                 separatorRect.right, separatorRect.bottom, 0, 0);
                row->setImage(im);
            }
            rowY += sepHeight;
        }
        addChild(row);
        rows[rowCount++] = row;
    }
    updatePosition();
}

// Hidden entries are found too, so that they can be shown again. Separators are passed over, as
// their id of -1 may also belong to an entry. Of duplicate ids the first wins.
HMUIMenuEntry *HMUIMenu::findEntry(int32_t entryId)
{
    for (HMUIMenuEntry *e = (HMUIMenuEntry *)DSListFirst(entries); e; e = (HMUIMenuEntry *)DSListNext(e))
        if (e->id == entryId && e->state != HMUI_MENU_SEPARATOR)
            return e;
    return nullptr;
}

// An unknown id is fatal. The layout replaces the rows, so a row pointer the caller held is no
// longer valid afterwards.
void HMUIMenu::setEntryState(int32_t entryId, int32_t state)
{
    HMUIMenuEntry *e = findEntry(entryId);
    if (!e) {
        debugPrint("HMUI: Couldn't find menu entry to set state\n");
        FatalError("0", MENU_SOURCE, 292);
    }
    e->state = state;
    layout();
}

// The callback runs before the menu gives up its focus and is hidden, and must leave it alive, as
// the steps after it still use it.
void HMUIMenu::close()
{
    if (closeCallback)
        closeCallback(this, userData);
    uiPopFocusOf(this);
    hidden = 1;
}

// The frame is a picture at absolute coordinates and is moved by hand; the rows are child widgets
// that update themselves.
void HMUIMenu::updatePosition()
{
    PlatPoint p;
    getAbsolutePosition(&p);
    if (frameImage)
        frameImage->setPosition(p.x, p.y);
    for (int32_t i = 0; children && i < children->count; i++)
        children->items[i]->updatePosition();
}

uint8_t HMUIMenu::fireChosen(int32_t entryId)
{
    if (!chosenCallback)
        return 0;
    chosenCallback(this, entryId, userData);
    return 1;
}

uint8_t HMUIMenu::fireHoverOf(int32_t entryId)
{
    if (!hoverCallback)
        return 0;
    hoverCallback(this, entryId, userData);
    return 1;
}

void HMUIMenu::fireUnhover()
{
    if (unhoverCallback)
        unhoverCallback(this, userData);
}

uint8_t menuEntryCallback(HMUIWidget *row, HMUIEvent *event, void *data)
{
    HMUIMenuEntry *entry = (HMUIMenuEntry *)data;
    if (!entry || entry->state != HMUI_MENU_ENABLED || event->category == HMUI_CATEGORY_KEYBOARD)
        return 0;
    HMUIMenu *menu = entry->menu;
    HMUITextBox *box = static_cast<HMUITextBox *>(row);
    switch (event->type) {
    case HMUI_EVENT_LEFT_UP: {
        // Closing comes before the report, so the chosen callback finds the menu already hidden
        // and off the focus. The close callback runs in between and must not destroy the menu.
        int32_t chosen = entry->id;
        menu->close();
        menu->fireChosen(chosen);
        return 1;
    }
    case HMUI_EVENT_ENTER:
        box->highlight();
        menu->fireHoverOf(entry->id);
        return 1;
    case HMUI_EVENT_LEAVE:
        box->unhighlight();
        menu->fireUnhover();
        return 1;
    default: return 0;
    }
}

HMUITextBox *HMUIMenu::rowAt(int32_t lx, int32_t ly)
{
    for (int32_t i = 0; i < rowCount; i++) {
        PlatRect r;
        rows[i]->getRect(&r);
        if (pointInRect(lx, ly, r.left, r.top, r.right, r.bottom))
            return rows[i];
    }
    return nullptr;
}

// Enabled rows only: a grey row or a separator takes no events.
static void RowEvents(HMUITextBox *row, HMUIEvent *event)
{
    HMUIMenuEntry *entry = (HMUIMenuEntry *)row->getUserData();
    if (!entry || entry->state != HMUI_MENU_ENABLED)
        return;
    // An enter event goes first, so the row is highlighted even if none reached it before. The
    // hover callback therefore runs for each event passed on here, and it must not cause a new
    // layout, because the row is used again for the event itself.
    HMUIEvent enter;
    enter.clear();
    enter.type = HMUI_EVENT_ENTER;
    enter.category = HMUI_CATEGORY_MOUSE;
    menuEntryCallback(row, &enter, entry);
    menuEntryCallback(row, event, entry);
}

uint8_t HMUIMenu::handleEvent(HMUIEvent *e)
{
    if (e->category == HMUI_CATEGORY_KEYBOARD) {
        if (e->type != HMUI_EVENT_KEY_DOWN)
            return 0;
        if (e->keyCode == 27)
            close();
        return 1;
    }
    // The pointer in the menu's own coordinates: events that climbed from
    // a row carry that row's coordinates, the pointer does not.
    PlatPoint pointer = {e->x, e->y}, origin;
    if (uiManager.cursor)
        uiManager.cursor->getPosition(&pointer);
    getAbsolutePosition(&origin);
    int32_t lx = pointer.x - origin.x, ly = pointer.y - origin.y;
    HMUITextBox *row = rowAt(lx, ly);
    // A press outside the frame closes the menu; one inside it but off the rows, as on a margin,
    // is used up without effect.
    if (e->type == HMUI_EVENT_LEFT_DOWN) {
        if (row)
            RowEvents(row, e);
        else if (!pointInRect(lx, ly, 0, 0, width, height))
            close();
        return 1;
    }
    if (!row)
        return 0;
    RowEvents(row, e);
    return 1;
}

void HMUIMenu::restore()
{
    for (HMUIImage *im : {frameImage, separatorImage, thirdImage, fourthImage})
        if (im)
            im->restore();
    for (int32_t i = 0; i < rowCount; i++)
        rows[i]->restore();
}
