// The help texts of the screens' widgets: stamped when the mouse enters
// (the main loop shows them after 550 ms), shown at once on a right press,
// removed on the release and when the mouse leaves.
#include <cstdio>

#include "hmui/hmui.h"
#include "hmui/tooltip.h"
#include "hmui/ui_manager.h"
#include "hmui/widget.h"
#include "platform/plat_timer.h"
#include "screens/screen_services.h"
#include "screens/screens.h"

static void StampHelpTime() { PlatGetTime(&pendingToolTipSeconds, &pendingToolTipMs); }

uint8_t TooltipCallback(HMUIWidget *, HMUIEvent *event, void *helpText)
{
    const char *help = (const char *)helpText;
    int x, y;
    switch (event->type) {
    case HMUI_EVENT_ENTER:
        if (help && help[0]) {
            StampHelpTime();
            snprintf(pendingToolTipText, sizeof pendingToolTipText, "%s", help);
        }
        return 1;
    case HMUI_EVENT_RIGHT_DOWN:
        if (pendingToolTipText[0] && help && help[0]) {
            GetMousePosition(&x, &y);
            if (x > 700)
                x -= 300;
            pendingToolTipWidget = HMUIToolTip(help, 0, x, y, x, y, 300);
            ScreenTrace("tooltip \"%s\" at %d %d", help, x, y);
        }
        return 1;
    case HMUI_EVENT_RIGHT_UP:
        if (pendingToolTipText[0]) {
            pendingToolTipText[0] = '\0';
            pendingToolTipWidget = nullptr;
            uiRemoveAllToolTips();
        }
        return 1;
    case HMUI_EVENT_LEAVE:
        if (pendingToolTipText[0] && pendingToolTipWidget) {
            // the tip shown for this widget, wherever the mouse went; one
            // already removed by another screen may be gone, and is not read
            if (uiToolTipListed(pendingToolTipWidget)) {
                struct HMUIToolTip *tip = (struct HMUIToolTip *)pendingToolTipWidget;
                uiRemoveToolTipAt(tip->anchorX, tip->anchorY);
            }
            pendingToolTipWidget = nullptr;
            ScreenTrace("tooltip gone");
        }
        pendingToolTipText[0] = '\0';
        StampHelpTime();
        return 1;
    default:
        return 0;
    }
}

void ScreenSetHelp(HMUIWidget *widget, const char *helpText)
{
    widget->setUserData((void *)helpText);
    widget->setEventHandler(TooltipCallback);
}
