// The text box (source "textbox", control type 2): a text in a rectangle
// with a font, alignment, colours, optional backgrounds, line scrolling and
// highlighting; an editable box edits into the one keyboard buffer of the
// toolkit, commits on Enter and restores on Escape.
#pragma once
#include <cstdint>

#include "hmui/font.h"
#include "hmui/widget.h"

struct HuiTextBoxRecord;
struct HMUITextBox;

typedef void (*HMUICommitCallback)(HMUITextBox *box, const char *oldText, const char *newText);

enum : uint32_t { HMUI_TEXTBOX_EDIT_COLOUR = 0xFFDCE7ED, HMUI_TEXTBOX_TEXT_COLOUR = 0xFF0D3146 };
enum { HMUI_KEYBOARD_BUFFER = 1024 };

struct HMUITextBox : HMUIWidget {
    int32_t charLimit;
    char *editBuffer;
    uint32_t editColour;
    uint32_t textColour;
    uint8_t editable;
    uint8_t overflow;
    PlatRect displayRect;
    HMUIFont *font;
    char *text;
    HMUIImage *textImage;
    int32_t alignment;
    HMUITextDesc desc;
    HMUIImage *background;
    HMUIImage *background2;
    HMUICommitCallback commitCallback;

    // 1 <= lines <= 25; the size is width x lines of the font.
    HMUITextBox(int32_t x, int32_t y, HMUIFont *font, int32_t width, int32_t alignment, int32_t lines);
    explicit HMUITextBox(const HuiTextBoxRecord &record);
    ~HMUITextBox() override;

    void init(const HuiTextBoxRecord &record);
    void setText(const char *newText);
    void refresh();
    const char *getText() const { return text; }
    HMUIImage *getTextImage() const { return textImage; }
    uint8_t overflows() const { return overflow; }
    int32_t getVisibleLines() const { return desc.shownLines; }
    int32_t getFirstLine() const { return desc.firstShownLine; }
    int32_t getLineCount() const;
    void setFont(HMUIFont *newFont);
    void setAlignment(int32_t a);
    void setColour(uint32_t c);
    void setColour4(uint32_t c);
    void setLength(int32_t length);
    void setLengthFlag(uint8_t on);
    void highlight();
    void unhighlight();
    void scrollUp();
    void scrollDown();
    void scrollToPercent(int32_t percent);
    void setEditable(uint8_t on);
    void setEditBuffer(char *buffer, int32_t limit);
    void setCommitCallback(HMUICommitCallback fn) { commitCallback = fn; }
    static uint32_t getDefaultEditColour() { return HMUI_TEXTBOX_EDIT_COLOUR; }
    void commitEdit(uint8_t commit);

    void updatePosition() override;
    void draw(HMUIDrawContext context) override;
    // The box's own drawing (its picture, then its text), without the draw
    // callback: what draw does when none is set.
    void drawFace(HMUIDrawContext context);
    uint8_t handleEvent(HMUIEvent *event) override;
    void restore() override;

private:
    void setDefaults();
    void recolour(uint32_t c);
    void beginEdit();
    uint8_t editKey(HMUIEvent *event);
};

// What the shared keyboard buffer holds (tests, diagnostics).
const char *uiKeyboardBuffer();
// Pops the focus stack when the widget is its top entry; the mode becomes
// the one the stack restores.  Controls pop only their own entry.
void uiPopFocusOf(HMUIWidget *widget);
// A copy of a text in the "UI" pool (null for none).
char *uiStrDup(const char *text);
