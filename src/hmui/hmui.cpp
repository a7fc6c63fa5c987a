// Least body until the tool tips and dialog boxes land: each is one
// widget record that nobody draws, noting what it was made with.
#include "hmui/hmui.h"

#include <cstdio>
#include <cstring>

#include "base/call_record.h"
#include "hmui/widget.h"

namespace {

struct LeastRecord {
    char text[512];
    int x, y, anchorX, anchorY, width;
    HMUICallback ok, cancel;
};

HMUIWidget toolTipWidget;
HMUIWidget dialogBoxWidget;
LeastRecord toolTip;
LeastRecord dialogBox;

}  // namespace

HMUIWidget *HMUIToolTip(const char *text, int, int x, int y, int anchorX, int anchorY, int width)
{
    RecordCall("HMUIToolTip");
    snprintf(toolTip.text, sizeof toolTip.text, "%s", text ? text : "");
    toolTip.x = x;
    toolTip.y = y;
    toolTip.anchorX = anchorX;
    toolTip.anchorY = anchorY;
    toolTip.width = width;
    return &toolTipWidget;
}

HMUIWidget *HMUIDialogBox(const char *text, HMUICallback ok, int, HMUICallback cancel)
{
    RecordCall("HMUIDialogBox");
    snprintf(dialogBox.text, sizeof dialogBox.text, "%s", text ? text : "");
    dialogBox.ok = ok;
    dialogBox.cancel = cancel;
    return &dialogBoxWidget;
}

bool uiIsDragging() { return false; }

void SetWireframe(bool on) { RecordCall(on ? "SetWireframe(1)" : "SetWireframe(0)"); }

const char *uiLastToolTipCall()
{
    static char call[600];
    snprintf(call, sizeof call, "HMUIToolTip(%s,0,%d,%d,%d,%d,%d)", toolTip.text, toolTip.x, toolTip.y,
             toolTip.anchorX, toolTip.anchorY, toolTip.width);
    return call;
}

void uiPressDialogOk()
{
    if (dialogBox.ok)
        dialogBox.ok();
}
