// The shell's way into the toolkit: tool tips and dialog boxes.  While the
// toolkit does not run (tests of the model and the shell, batch runs
// without a window) a call is only noted, and pressing OK calls the OK
// callback directly.
#include "hmui/hmui.h"

#include <cstdio>
#include <cstring>

#include "base/call_record.h"
#include "engine/gfx.h"
#include "hmui/catalog.h"
#include "hmui/dialog.h"
#include "hmui/tooltip.h"
#include "hmui/ui_manager.h"
#include "hmui/widget.h"

namespace {

struct CallNote {
    char text[512];
    int x, y, anchorX, anchorY, width;
    HMUICallback ok, cancel;
};

HMUIWidget toolTipStandIn;
HMUIWidget dialogStandIn;
CallNote toolTip;
CallNote dialogBox;

bool ToolkitRuns() { return uiIsActive() && !uiIsDisabled() && catalogLoaded(); }

}  // namespace

HMUIWidget *HMUIToolTip(const char *text, int, int x, int y, int anchorX, int anchorY, int width)
{
    int side = 0;
    return HMUIToolTip(text, 0, x, y, anchorX, anchorY, width, &side);
}

HMUIWidget *HMUIToolTip(const char *text, int, int x, int y, int anchorX, int anchorY, int width, int *side)
{
    RecordCall("HMUIToolTip");
    snprintf(toolTip.text, sizeof toolTip.text, "%s", text ? text : "");
    toolTip.x = x;
    toolTip.y = y;
    toolTip.anchorX = anchorX;
    toolTip.anchorY = anchorY;
    toolTip.width = width;
    if (!ToolkitRuns())
        return &toolTipStandIn;
    return new struct HMUIToolTip(text, 0, x, y, anchorX, anchorY, width, side);
}

HMUIWidget *HMUIDialogBox(const char *text, HMUICallback ok, int flags, HMUICallback cancel)
{
    RecordCall("HMUIDialogBox");
    snprintf(dialogBox.text, sizeof dialogBox.text, "%s", text ? text : "");
    dialogBox.ok = ok;
    dialogBox.cancel = cancel;
    if (!ToolkitRuns())
        return &dialogStandIn;
    return new struct HMUIDialogBox(text, ok, flags, cancel);
}

bool uiIsDragging() { return false; }

// The world's fill: lines (wireframe) or solid faces, on the device.
void SetWireframe(bool on)
{
    RecordCall(on ? "SetWireframe(1)" : "SetWireframe(0)");
    if (gfxDevice)
        gfxDevice->SetRenderState(D3DRS_FILLMODE, on ? D3DFILL_WIREFRAME : D3DFILL_SOLID);
}

const char *uiLastToolTipCall()
{
    static char call[600];
    snprintf(call, sizeof call, "HMUIToolTip(%s,0,%d,%d,%d,%d,%d)", toolTip.text, toolTip.x, toolTip.y,
             toolTip.anchorX, toolTip.anchorY, toolTip.width);
    return call;
}

void uiPressDialogOk()
{
    if (ToolkitRuns()) {
        if (struct HMUIDialogBox *open = uiOpenDialog())
            open->choose(true);
        return;
    }
    HMUICallback ok = dialogBox.ok;
    dialogBox.ok = nullptr;   // one press per box
    if (ok)
        ok();
}
