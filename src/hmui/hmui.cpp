// The shell's way into the toolkit: tool tips and dialog boxes.  While the
// toolkit does not run (tests of the model and the shell, batch runs
// without a window) a call is only noted, and pressing OK calls the OK
// callback directly.
#include "hmui/hmui.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "base/call_record.h"
#include "base/dslist.h"
#include "engine/gfx.h"
#include "hmui/catalog.h"
#include "hmui/dialog.h"
#include "hmui/tooltip.h"
#include "hmui/ui_manager.h"
#include "hmui/window.h"
#include "hmui/widget.h"

namespace {

struct CallNote {
    char text[512];
    int x, y, anchorX, anchorY, width;
    HMUICallback ok, cancel;
};

// The widgets handed out while the toolkit does not run.  They live in
// static storage and are never destroyed: no destructor of theirs runs at
// the process's end, whatever the order of static destruction.
HMUIWidget &StandIn(int which)
{
    alignas(HMUIWidget) static unsigned char storage[2][sizeof(HMUIWidget)];
    static HMUIWidget *made[2] = {::new (storage[0]) HMUIWidget(), ::new (storage[1]) HMUIWidget()};
    return *made[which];
}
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
        return &StandIn(0);
    return new struct HMUIToolTip(text, 0, x, y, anchorX, anchorY, width, side);
}

HMUIWidget *HMUIDialogBox(const char *text, HMUICallback ok, int flags, HMUICallback cancel)
{
    RecordCall("HMUIDialogBox");
    snprintf(dialogBox.text, sizeof dialogBox.text, "%s", text ? text : "");
    dialogBox.ok = ok;
    dialogBox.cancel = cancel;
    if (!ToolkitRuns())
        return &StandIn(1);
    return new struct HMUIDialogBox(text, ok, flags, cancel);
}

bool uiIsDragging()
{
    if (!uiIsActive() || uiIsDisabled() || !uiManager.leftButtonHeld)
        return false;
    // a scroll-bar thumb that holds the mouse, or a window moved by it
    if (uiManager.hover && uiManager.hover->hasMouseCapture())
        return true;
    if (uiManager.windowList)
        for (HMUIWidget **node = (HMUIWidget **)DSListFirst(uiManager.windowList); node;
             node = (HMUIWidget **)DSListNext(node)) {
            HMUIWindow *w = (HMUIWindow *)*node;
            if (w->dragging && w->draggable && !w->hidden)
                return true;
        }
    return false;
}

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
