// The dialog box (source "dialog"): a message with an OK and an optional
// Cancel button, modal on request, that deletes itself after a choice.
#pragma once
#include <cstdint>

#include "hmui/widget.h"

struct HMUIButton;
struct HMUITextBox;
typedef void (*HMUIDialogCallback)();

enum HMUIDialogFlags : int32_t {
    HMUI_DIALOG_FLAG_CENTRED = 1,
    HMUI_DIALOG_FLAG_CANCEL = 2,
    HMUI_DIALOG_FLAG_MODAL = 4,
};

struct HMUIDialogBox : HMUIWidget {
    HMUIDialogCallback okCallback;
    HMUIDialogCallback cancelCallback;
    int32_t flags;
    HMUITextBox *textBox;
    HMUIButton *okButton;
    HMUIButton *cancelButton;
    uint8_t closed;

    HMUIDialogBox(const char *text, HMUIDialogCallback ok, int32_t flags, HMUIDialogCallback cancel);
    ~HMUIDialogBox() override;

    // What a click on OK or Cancel does: the callback, the dialog's own
    // focus entry popped, detached at once and deleted 100 ticks later.
    void choose(bool ok);
};

// The dialog box opened last and not yet chosen, or null.
struct HMUIDialogBox *uiOpenDialog();
