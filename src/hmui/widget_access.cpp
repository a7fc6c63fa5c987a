// What the shell asks of a widget.  Destroying a tool tip is a least body
// until the tool tips land: it is only noted.
#include "hmui/widget_access.h"

#include "base/call_record.h"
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

void uiDestroyToolTip(HMUIWidget *) { RecordCall("uiDestroyToolTip"); }
