// Least body until the widget toolkit lands: widgets have an empty
// rectangle and destroying one is only noted.
#include "hmui/widget_access.h"

#include "base/call_record.h"

void uiWidgetGetRect(HMUIWidget *, int *left, int *top, int *right, int *bottom)
{
    *left = *top = *right = *bottom = 0;
}

void uiDestroyToolTip(HMUIWidget *) { RecordCall("uiDestroyToolTip"); }
