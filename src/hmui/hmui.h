// The widget toolkit as the shell reaches it.
#pragma once
#include "platform/plat_types.h"

struct HMUIWidget;
typedef void (*HMUICallback)();

enum { HMUI_DIALOG_OK_CENTRED = 1, HMUI_DIALOG_CANCEL = 2, HMUI_DIALOG_MODAL = 4 };

// A tool tip at (x, y) pointing at the anchor, attached to the root; with
// side, the side kept from before in and the side chosen out.
HMUIWidget *HMUIToolTip(const char *text, int style, int x, int y, int anchorX, int anchorY, int width);
HMUIWidget *HMUIToolTip(const char *text, int style, int x, int y, int anchorX, int anchorY, int width, int *side);
// A dialog box (flags: 1 OK centred, 2 with Cancel, 4 modal) that deletes
// itself after a choice.
HMUIWidget *HMUIDialogBox(const char *text, HMUICallback ok, int flags, HMUICallback cancel);
void uiRemoveAllToolTips();
// The screens' window procedure (src/screens): offers a mouse or keyboard
// message to the toolkit; true when consumed.
bool IsMouseOverUi(uint32_t message, PlatWParam wParam, PlatLParam lParam);
// A toolkit drag is under way: a thumb holds the mouse or a window moves
// with it while the left button is held.
bool uiIsDragging();
void uiGetClientOrigin(PlatPoint *point);
void SetWireframe(bool on);

// What the last tooltip was made with, as a call text (diagnostics, tests).
const char *uiLastToolTipCall();
// Presses OK on the open dialog box.
void uiPressDialogOk();
// Tests: the screens swallow every message.
extern bool uiConsumeInput;
