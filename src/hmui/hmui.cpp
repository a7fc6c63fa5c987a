// Least body until the widget toolkit lands: widgets are records that
// nobody draws; nothing consumes input.
#include "hmui/hmui.h"

#include <cstdio>
#include <cstring>

#include "base/call_record.h"
#include "platform/plat_window.h"

struct HMUIWidget {
    char text[512];
    int x, y, anchorX, anchorY, width;
    HMUICallback ok, cancel;
};

static HMUIWidget toolTip;
static HMUIWidget dialogBox;
bool uiConsumeInput = false;   // tests: make the toolkit swallow everything

HMUIWidget *HMUIToolTip(const char *text, int, int x, int y, int anchorX, int anchorY, int width)
{
    RecordCall("HMUIToolTip");
    snprintf(toolTip.text, sizeof toolTip.text, "%s", text ? text : "");
    toolTip.x = x;
    toolTip.y = y;
    toolTip.anchorX = anchorX;
    toolTip.anchorY = anchorY;
    toolTip.width = width;
    return &toolTip;
}

HMUIWidget *HMUIDialogBox(const char *text, HMUICallback ok, int, HMUICallback cancel)
{
    RecordCall("HMUIDialogBox");
    snprintf(dialogBox.text, sizeof dialogBox.text, "%s", text ? text : "");
    dialogBox.ok = ok;
    dialogBox.cancel = cancel;
    return &dialogBox;
}

void uiRemoveAllToolTips() { RecordCall("uiRemoveAllToolTips"); }
bool IsMouseOverUi(uint32_t, PlatWParam, PlatLParam) { return uiConsumeInput; }
bool uiIsDragging() { return false; }

void uiGetClientOrigin(PlatPoint *point)
{
    int x = 0, y = 0;
    if (PlatGetGameWindow())
        PlatGetWindowPosition(PlatGetGameWindow(), &x, &y);
    point->x = x;
    point->y = y;
}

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
