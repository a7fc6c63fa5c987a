// What the shell asks of a widget.
#include "hmui/widget_access.h"

#include "base/call_record.h"
#include "hmui/ui_manager.h"
#include "hmui/widget.h"

void uiWidgetGetRect(HMUIWidget *widget, int *left, int *top, int *right, int *bottom)
{
    PlatRect r = {0, 0, 0, 0};
    if (widget)
        widget->getRect(&r);
    *left = r.left;
    *top = r.top;
    *right = r.right;
    *bottom = r.bottom;
}

// Only a tool tip the manager still lists is removed: one that a mouse
// press already removed (and that is now waiting for its deletion) or a
// stand-in made while the toolkit did not run is left alone.
void uiDestroyToolTip(HMUIWidget *widget)
{
    RecordCall("uiDestroyToolTip");
    if (!widget || !uiManager.toolTipList || uiManager.disabled)
        return;
    for (HMUIToolTipEntry *e = (HMUIToolTipEntry *)DSListFirst(uiManager.toolTipList); e;
         e = (HMUIToolTipEntry *)DSListNext(e))
        if (e->widget == widget) {
            DSListUnlink(uiManager.toolTipList, e);
            DSListFreeNode(uiManager.toolTipList, e);
            if (widget->getParent())
                widget->getParent()->removeChild(widget);
            uiDeleteLater(widget);
            return;
        }
}
