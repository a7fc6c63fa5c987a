// The screens' message hook: every mouse and keyboard message becomes a
// toolkit event, dispatched while the toolkit runs.  While a modal popup
// holds the focus every mouse message is the popup's, so nothing reaches
// the office behind it.
#include "hmui/cursor.h"
#include "hmui/hmui.h"
#include "hmui/ui_manager.h"
#include "screens/screen_services.h"
#include "base/game_flags.h"

bool uiConsumeInput = false;

bool IsMouseOverUi(uint32_t message, PlatWParam wParam, PlatLParam lParam)
{
    if (uiConsumeInput)
        return true;
    if (!uiIsActive() || uiIsDisabled() || !uiEnabled)
        return false;
    HMUIEvent event;
    event.fromMessage(message, wParam, lParam);
    if (event.category == HMUI_CATEGORY_NONE)
        return false;
    if (event.category == HMUI_CATEGORY_MOUSE && uiManager.cursor) {
        uiManager.cursor->update();   // the pointer as this message found it
        event.fromMessage(message, wParam, lParam);
    }
    bool handled = uiDispatchEvent(&event) != 0;
    if (event.category == HMUI_CATEGORY_MOUSE && uiGetFocusMode() == HMUI_FOCUS_MODAL && uiFocusDepth() > 0)
        return true;
    return handled;
}
