// The dialog box.
#include "hmui/dialog.h"

#include <cstring>

#include "base/check.h"
#include "hmui/button.h"
#include "hmui/catalog.h"
#include "hmui/font.h"
#include "hmui/textbox.h"
#include "hmui/window.h"

// Builds a message box from a text, buttons and a frame, and carries out the choice made in it.
// The click handlers find the box as the button's parent and call choose, which runs the callback,
// detaches the box and queues its deletion. openDialog refers to the newest box without owning it.
static const char *DIALOG_SOURCE = "dialog";
static struct HMUIDialogBox *openDialog = nullptr;

struct HMUIDialogBox *uiOpenDialog() { return openDialog; }

// Both entries must lie in the same texture, because the button is given just the up entry's
// texture name.
static HMUIButton *DialogButton(const char *upName, const char *downName, int upLine, int downLine, int32_t px,
                                int32_t py)
{
    PlatRect up, down;
    char texture[HMUI_CATALOG_NAME], downTexture[HMUI_CATALOG_NAME];
    if (!catalogGetEntry(upName, &up, texture))
        FatalError("0", DIALOG_SOURCE, upLine);
    if (!catalogGetEntry(downName, &down, downTexture))
        FatalError("0", DIALOG_SOURCE, downLine);
    return new HMUIButton(HMUI_BUTTON_PUSH, px, py, up.left, up.top, up.right, up.bottom, texture, up.left, up.top,
                          up.right, up.bottom, down.left, down.top, down.right, down.bottom, -1, 0, 0, 0);
}

static void OkClicked(HMUIButton *button, void *)
{
    static_cast<struct HMUIDialogBox *>(button->getParent())->choose(true);
}

static void CancelClicked(HMUIButton *button, void *)
{
    static_cast<struct HMUIDialogBox *>(button->getParent())->choose(false);
}

HMUIDialogBox::HMUIDialogBox(const char *text, HMUIDialogCallback ok, int32_t f, HMUIDialogCallback cancel)
    : okCallback(ok), cancelCallback(cancel), flags(f), textBox(nullptr), okButton(nullptr), cancelButton(nullptr),
      closed(0)
{
    HMUIFont *font = uiGetFont("Arial", 9, 0, 0, 0);
    int32_t lines = font->countLines(text ? text : "", 230);
    // A box shows 1 to 25 lines: a longer message is cut, never fatal.
    lines = lines < 1 ? 1 : lines > 25 ? 25 : lines;
    textBox = new HMUITextBox(10, 15, font, 230, HMUI_ALIGN_LEFT_INDENT, lines);
    textBox->setText(text);
    int32_t textHeight = textBox->getHeight();
    okButton = DialogButton("okbutton_up.tga", "okbutton_down.tga", 70, 72, (f & HMUI_DIALOG_FLAG_CENTRED) ? 95 : 32,
                            textHeight + 45);
    okButton->setClickCallback(OkClicked);
    if (f & HMUI_DIALOG_FLAG_CANCEL) {
        cancelButton = DialogButton("cancelbutton_up.tga", "cancelbutton_down.tga", 93, 95, 157, textHeight + 45);
        cancelButton->setClickCallback(CancelClicked);
    }
    width = textBox->getWidth() + 20;
    height = textHeight + 96;
    x = 265;
    // Keeps the box centred on y 395 whatever its height: a textHeight of 104 gives height 200 and
    // y 295.
    y = 395 - height / 2;
    PlatRect frame;
    char texture[HMUI_CATALOG_NAME];
    if (!catalogGetEntry("window.tga", &frame, texture))
        FatalError("0", DIALOG_SOURCE, 118);
    image = new HMUIImage();
    image->initFromFile(texture, width, height, frame.left, frame.top, frame.right, frame.bottom, x, y);
    addChild(textBox);
    addChild(okButton);
    if (cancelButton)
        addChild(cancelButton);
    uiAttachToRoot(this);
    setDepth(uiGetMaxDepth() + 1);
    if (f & HMUI_DIALOG_FLAG_MODAL) {
        uiPushFocus(this);
        uiSetFocusMode(HMUI_FOCUS_MODAL);
    }
    openDialog = this;
}

HMUIDialogBox::~HMUIDialogBox()
{
    // Covers a box deleted without a choice; a newer box's pointer is left alone.
    if (openDialog == this)
        openDialog = nullptr;
    if (uiGetFocusedWidget() == this)
        uiPopFocus();
}

void HMUIDialogBox::choose(bool ok)
{
    if (closed)
        return;   // one choice: a second click before the deletion does nothing
    // Set before the callback, so a callback that leads back here returns at once.
    closed = 1;
    // Cleared before the callback, which may open another box and set openDialog itself.
    if (openDialog == this)
        openDialog = nullptr;
    HMUIDialogCallback fn = ok ? okCallback : cancelCallback;
    if (fn)
        fn();
    // The callback may have pushed a new focus on top, so this box's own entry is removed rather
    // than the top one.
    uiPopFocusOf(this);
    if (parent)
        parent->removeChild(this);
    // Deletion waits because this runs inside the click of a child button, whose leftMouseUp still
    // uses the button afterwards.
    uiDeleteLater(this);
}
