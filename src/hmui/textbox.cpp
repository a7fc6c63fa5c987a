// The text box and the toolkit's one keyboard buffer.
#include "hmui/textbox.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "base/check.h"
#include "base/debug.h"
#include "hmui/cursor.h"
#include "hmui/hui_format.h"

// Shows a string inside a rectangle and lets the user type a replacement for it. setText copies
// the string and lays it out into desc, refresh renders desc into the text image, and drawFace
// puts that image over the background. Typing goes through one key buffer shared by all boxes:
// beginEdit empties it and takes the focus, editKey fills it, and commitEdit copies it to the
// caller's buffer and gives the focus back. Scrolling moves the first shown line in desc and
// renders again.
static const char *TEXTBOX_SOURCE = "textbox";

// keyBuffer[keyLength] is kept as the terminator, so at most 1023 of the 1024 bytes hold
// characters.
static char keyBuffer[HMUI_KEYBOARD_BUFFER];
static int32_t keyLength = 0;

static void KeyBufferClear()
{
    keyLength = 0;
    keyBuffer[0] = 0;
}

const char *uiKeyboardBuffer() { return keyBuffer; }

// Enter pops here and commitEdit then pops again, and on a press uiDispatchEvent has popped before
// the commit runs. The test for the top entry keeps such a second call from removing the entry
// beneath.
void uiPopFocusOf(HMUIWidget *widget)
{
    if (widget && uiGetFocusedWidget() == widget)
        uiPopFocus();
}

// The n + 1 bytes include the terminator. The caller owns the copy and gives it back with uiFree.
char *uiStrDup(const char *text)
{
    if (!text)
        return nullptr;
    size_t n = strlen(text);
    char *copy = (char *)uiAlloc(n + 1);
    memcpy(copy, text, n + 1);
    return copy;
}

// A press elsewhere ends editing with a commit (the dispatcher's hook).
static void CommitHook(HMUIWidget *box)
{
    // controlType is the tag that makes the static_cast valid.
    if (box && box->controlType == HMUI_CONTROL_TEXTBOX_TYPE)
        static_cast<HMUITextBox *>(box)->commitEdit(1);
}

static void ShowPointer()
{
    if (uiManager.cursor)
        uiManager.cursor->clearTextEntry();
}

void HMUITextBox::setDefaults()
{
    controlType = HMUI_CONTROL_TEXTBOX_TYPE;
    // With a limit of 0 editKey accepts no character, so typing needs a setEditBuffer call first.
    charLimit = 0;
    editBuffer = nullptr;
    editColour = HMUI_TEXTBOX_EDIT_COLOUR;
    textColour = HMUI_TEXTBOX_TEXT_COLOUR;
    editable = 0;
    overflow = 0;
    uiSetRect(0, 0, 0, 0, &displayRect);
    font = nullptr;
    text = nullptr;
    textImage = nullptr;
    alignment = HMUI_ALIGN_LEFT_INDENT;
    memset(&desc, 0, sizeof desc);
    background = background2 = nullptr;
    commitCallback = nullptr;
    // Each box installs the same hook; before the first one exists the dispatcher finds null and
    // skips the commit.
    uiCommitEditHook = CommitHook;
}

HMUITextBox::HMUITextBox(int32_t px, int32_t py, HMUIFont *existingFont, int32_t w, int32_t align, int32_t lines)
{
    setDefaults();
    OV_CHECK(existingFont != nullptr, "existingFont != NULL", TEXTBOX_SOURCE, 72);
    OV_CHECK(lines > 0, "lines > 0", TEXTBOX_SOURCE, 75);
    OV_CHECK(lines <= 25, "lines <= 25", TEXTBOX_SOURCE, 76);
    font = existingFont;
    desc.font = font;
    alignment = align;
    desc.alignment = align;
    x = px;
    y = py;
    width = w;
    height = lines * font->getHeight();
    uiSetRect(0, 0, width, height, &displayRect);
    desc.backgroundColour = colourTo4444(textColour);
    id = -1;
}

HMUITextBox::HMUITextBox(const HuiTextBoxRecord &record)
{
    setDefaults();
    init(record);
}

void HMUITextBox::init(const HuiTextBoxRecord &r)
{
    font = uiGetFont(r.font, r.size, r.bold, r.underline, r.italic);
    OV_CHECK(font != nullptr, "font != NULL", TEXTBOX_SOURCE, 173);
    desc.font = font;
    x = r.x;
    y = r.y;
    // An empty name or "none", in upper or lower case, leaves the box without a picture. The
    // second background shares this texture and needs a rectangle of positive size.
    if (r.texture[0] && strcasecmp(r.texture, "none") != 0) {
        background = new HMUIImage();
        background->init(r.texture, r.background.left, r.background.top, r.background.right, r.background.bottom,
                         x, y);
        image = background;
        if (r.background2.right > r.background2.left && r.background2.bottom > r.background2.top) {
            background2 = new HMUIImage();
            background2->init(r.texture, r.background2.left, r.background2.top, r.background2.right,
                              r.background2.bottom, x, y);
        }
    }
    OV_CHECK(r.display.right > r.display.left, "displayRect.right > displayRect.left", TEXTBOX_SOURCE, 184);
    OV_CHECK(r.display.bottom > r.display.top, "displayRect.bottom > displayRect.top", TEXTBOX_SOURCE, 185);
    // The record's display rectangle gives the size and its corner is dropped: 10, 20, 210, 60
    // becomes a 200 by 40 box with displayRect 0, 0, 200, 40.
    width = r.display.right - r.display.left;
    height = r.display.bottom - r.display.top;
    uiSetRect(0, 0, width, height, &displayRect);
    // A colour of 0 in the record selects the default.
    editColour = r.editColour ? r.editColour : HMUI_TEXTBOX_EDIT_COLOUR;
    textColour = r.textColour ? r.textColour : HMUI_TEXTBOX_TEXT_COLOUR;
    desc.backgroundColour = colourTo4444(textColour);
    editable = r.editable;
    alignment = r.alignment;
    desc.alignment = r.alignment;
    id = r.id;
}

HMUITextBox::~HMUITextBox()
{
    // The focus stack holds plain pointers, so the box's entry on top has to go before the box
    // does.
    if (uiGetFocusedWidget() == this)
        uiPopFocus();
    if (textImage) {
        textImage->release();
        delete textImage;
        textImage = nullptr;
    }
    if (background2) {
        background2->release();
        delete background2;
        background2 = nullptr;
    }
    // If image was replaced after init, the base releases the replacement and the first background
    // has to be released here.
    if (background && image != background) {
        background->release();
        delete background;
    }
    background = nullptr;   // the base releases the widget image
    desc.text = nullptr;
    uiFree(text);
    text = nullptr;
    textDescFreeLines(&desc);
}

// Copies the text and has the font lay it out from the first line, which undoes any scrolling.
// newText must not point into the box's own text, as that is freed before the copy is made. Null
// and an empty string both leave text null and the line fields zero.
void HMUITextBox::setText(const char *newText)
{
    desc.text = nullptr;
    uiFree(text);
    text = nullptr;
    if (!newText || !newText[0]) {
        desc.firstShown = nullptr;
        desc.firstShownLine = 0;
        desc.shownLines = 0;
        desc.lineCount = 0;
        overflow = 0;
        if (textImage)
            refresh();
        return;
    }
    text = uiStrDup(newText);
    desc.firstShown = text;
    desc.firstShownLine = 0;
    overflow = font->layout(text, alignment, displayRect.left, displayRect.top, displayRect.right,
                            displayRect.bottom, &desc)
                   ? 1
                   : 0;
    refresh();
}

// Makes the text image on first use, at the box's absolute position, and later renders into the
// same image. The colour is chosen here because highlight may have run before there was an image
// to colour.
void HMUITextBox::refresh()
{
    if (!textImage) {
        PlatPoint p;
        getAbsolutePosition(&p);
        textImage = new HMUIImage();
        textImage->setColour(desc.backgroundOn ? editColour : textColour);
        textImage->initText(&desc, displayRect.left, displayRect.top, displayRect.right, displayRect.bottom, p.x,
                            p.y);
        return;
    }
    if (desc.font)
        textImage->renderText(&desc);
}

// Gives the larger of the laid out lines and the lines that fit: with height 60, font height 14
// and 2 lines of text the answer is 4.
int32_t HMUITextBox::getLineCount() const
{
    int32_t fit = font && height > 0 && height >= font->getHeight() ? height / font->getHeight() : 0;
    return desc.lineCount > fit ? desc.lineCount : fit;
}

void HMUITextBox::setFont(HMUIFont *newFont)
{
    font = newFont;
    desc.font = newFont;
    if (text)
        refresh();
}

// Stores the value without redrawing; the next setText lays the text out with it.
void HMUITextBox::setAlignment(int32_t a)
{
    alignment = a;
    desc.alignment = a;
}

void HMUITextBox::recolour(uint32_t c)
{
    if (!textImage)
        return;
    textImage->setColour(c);
    refresh();
    textImage->setPosition(textImage->x, textImage->y);
}

// 0 selects the default. On a highlighted box the edit colour stays on the image, and the new
// colour shows after unhighlight.
void HMUITextBox::setColour(uint32_t c)
{
    textColour = c ? c : HMUI_TEXTBOX_TEXT_COLOUR;
    if (textImage)
        recolour(desc.backgroundOn ? editColour : textColour);
}

void HMUITextBox::setColour4(uint32_t c) { desc.backgroundColour = colourTo4444(c); }

void HMUITextBox::setLength(int32_t length)
{
    OV_CHECK(length >= 0, "length >= 0", TEXTBOX_SOURCE, 364);
    desc.tabLength = length;
}

void HMUITextBox::setLengthFlag(uint8_t on) { desc.hangingIndent = on; }

// The flag is set before recolour because that renders from desc.
void HMUITextBox::highlight()
{
    desc.backgroundOn = 1;
    if (textImage)
        recolour(editColour);
}

void HMUITextBox::unhighlight()
{
    desc.backgroundOn = 0;
    if (textImage)
        recolour(textColour);
}

void HMUITextBox::scrollUp()
{
    if (!text || desc.firstShownLine <= 0 || !desc.lineLengths)
        return;
    desc.firstShownLine--;
    desc.firstShown -= desc.lineLengths[desc.firstShownLine];
    if (desc.firstShown < text)
        desc.firstShown = text;
    refresh();
}

void HMUITextBox::scrollDown()
{
    if (!text || !desc.lineLengths || desc.firstShownLine >= desc.lineCount - desc.shownLines)
        return;
    desc.firstShown += desc.lineLengths[desc.firstShownLine];
    desc.firstShownLine++;
    refresh();
}

void HMUITextBox::scrollToPercent(int32_t percent)
{
    OV_CHECK(percent >= 0, "percent >= 0", TEXTBOX_SOURCE, 487);
    OV_CHECK(percent <= 100, "percent <= 100", TEXTBOX_SOURCE, 488);
    if (!text || !desc.lineLengths)
        return;
    int32_t line = (desc.lineCount - desc.shownLines) * percent / 100;
    if (line < 0)
        line = 0;
    desc.firstShownLine = line;
    desc.firstShown = text;
    for (int32_t l = 0; l < line; l++)
        desc.firstShown += desc.lineLengths[l];
    refresh();
}

void HMUITextBox::setEditable(uint8_t on)
{
    editable = on;
    if (!on)
        editBuffer = nullptr;
}

// The buffer stays the caller's and needs room for limit characters and a terminator. A limit
// above the key buffer is merely reported here; editKey and commitEdit cap it at 1023. The
// buffer's present text is not shown until the caller passes it to setText.
void HMUITextBox::setEditBuffer(char *buffer, int32_t limit)
{
    KeyBufferClear();
    if (limit > HMUI_KEYBOARD_BUFFER)
        debugPrint("Textbox keyboard buffer %d smaller than passed in charLimit: %d\n", HMUI_KEYBOARD_BUFFER, limit);
    editBuffer = buffer;
    charLimit = limit;
}

// Ends an edit, storing the typed text if commit is set. An empty key buffer counts as no change,
// so the old contents stay and no callback runs.
void HMUITextBox::commitEdit(uint8_t commit)
{
    desc.backgroundOn = 0;
    if (textImage)
        recolour(textColour);
    if (commit && keyLength > 0) {
        // Called before the copy, so that editBuffer still holds the old text; it is null if no
        // buffer was set.
        if (commitCallback)
            commitCallback(this, editBuffer, keyBuffer);
        if (editBuffer) {
            int32_t most = charLimit < HMUI_KEYBOARD_BUFFER - 1 ? charLimit : HMUI_KEYBOARD_BUFFER - 1;
            int32_t n = keyLength < most ? keyLength : most;
            memcpy(editBuffer, keyBuffer, (size_t)(n > 0 ? n : 0));
            editBuffer[n > 0 ? n : 0] = 0;
        }
    }
    // Shows the new text after a commit and the former one after a cancel.
    if (editBuffer)
        setText(editBuffer);
    refresh();
    uiPopFocusOf(this);
    KeyBufferClear();
    ShowPointer();
}

void HMUITextBox::beginEdit()
{
    KeyBufferClear();
    desc.backgroundOn = 1;
    if (textImage)
        recolour(editColour);
    if (uiManager.cursor)
        uiManager.cursor->setTextEntry();
    // uiPushFocus saves the current mode for the later pop, so the new mode must be set after it;
    // the other way round the pop would restore HMUI_FOCUS_POP_ON_PRESS.
    uiPushFocus(this);
    uiSetFocusMode(HMUI_FOCUS_POP_ON_PRESS);
}

uint8_t HMUITextBox::editKey(HMUIEvent *e)
{
    // The highlight goes with the first key event, before anything has been typed.
    if (keyLength == 0) {
        desc.backgroundOn = 0;
        if (textImage)
            recolour(textColour);
    }
    if (e->type == HMUI_EVENT_CHAR) {
        int32_t most = charLimit < HMUI_KEYBOARD_BUFFER - 1 ? charLimit : HMUI_KEYBOARD_BUFFER - 1;
        // isprint also drops the control characters that WM_CHAR delivers for Backspace, Enter and
        // Escape; those keys are handled below by key code.
        if (keyLength < most && isprint((unsigned char)e->character)) {
            keyBuffer[keyLength++] = (char)e->character;
            keyBuffer[keyLength] = 0;
            setText(keyBuffer);
            return 1;
        }
        return 0;
    }
    if (e->type != HMUI_EVENT_KEY_UP)
        return 0;
    // These act on release, so a held key works once. Backspace (8) and Delete (46) both remove
    // the last character, as there is no caret.
    switch (e->keyCode) {
    case 8:
    case 46:
        if (keyLength > 0) {
            keyBuffer[--keyLength] = 0;
            setText(keyBuffer);
        }
        return 1;
    case 13:
        uiPopFocusOf(this);
        commitEdit(1);
        KeyBufferClear();
        return 1;
    case 27:
        // Escape drops the typed text and returns 0, so the caller sees the key as not handled.
        commitEdit(0);
        if (editBuffer)
            setText(editBuffer);
        KeyBufferClear();
        return 0;
    default:
        return 0;
    }
}

// The images keep absolute positions of their own and have to be moved along with the box.
void HMUITextBox::updatePosition()
{
    PlatPoint p;
    getAbsolutePosition(&p);
    if (background)
        background->setPosition(p.x, p.y);
    if (background2)
        background2->setPosition(p.x, p.y);
    if (textImage)
        textImage->setPosition(p.x, p.y);
    if (image && image != background)
        image->setPosition(p.x, p.y);
}

void HMUITextBox::draw(HMUIDrawContext context)
{
    if (hidden)
        return;
    if (drawCallback) {
        drawCallback(this, context, userData);
        return;
    }
    drawFace(context);
}

void HMUITextBox::drawFace(HMUIDrawContext context)
{
    HMUIDrawContext mine;
    mine.init();
    if (!clipContext(context, &mine))
        return;
    if (image)
        image->draw(mine);
    if (text && textImage)
        textImage->draw(mine);
}

// An editable box answers by itself and reaches neither eventCallback nor the parent; other boxes
// offer the event to the callback first and then to a visible parent.
uint8_t HMUITextBox::handleEvent(HMUIEvent *e)
{
    if (hidden)
        return 0;
    if (editable) {
        switch (e->type) {
        case HMUI_EVENT_LEFT_DOWN: beginEdit(); return 1;
        case HMUI_EVENT_LEFT_UP:
        case HMUI_EVENT_RIGHT_DOWN:
        case HMUI_EVENT_RIGHT_UP:
        case HMUI_EVENT_ENTER: return 1;
        // Moving the mouse brings the normal pointer back while the edit goes on.
        case HMUI_EVENT_MOVE:
        case HMUI_EVENT_LEAVE: ShowPointer(); return 1;
        case HMUI_EVENT_KEY_DOWN:
        case HMUI_EVENT_KEY_UP:
        case HMUI_EVENT_CHAR: return editKey(e);
        default: return 0;
        }
    }
    if (eventCallback && eventCallback(this, e, userData))
        return 1;
    if (parent && !parent->isHidden()) {
        e->toLocal(this);
        return parent->handleEvent(e);
    }
    return 0;
}

// Expects the fonts to be rebuilt already, as uiRestore does, because refresh renders the text
// with them.
void HMUITextBox::restore()
{
    if (background)
        background->restore();
    if (background2)
        background2->restore();
    if (textImage) {
        textImage->restoreText();
        textImage->setColour(desc.backgroundOn ? editColour : textColour);
        if (text)
            refresh();
        textImage->setPosition(textImage->x, textImage->y);
    }
}
