// Least body of the screens' message hook until the screens land: every
// mouse and keyboard message becomes a toolkit event, dispatched while the
// toolkit runs.
#include "hmui/cursor.h"
#include "hmui/hmui.h"
#include "hmui/ui_manager.h"

bool uiConsumeInput = false;

bool IsMouseOverUi(uint32_t message, PlatWParam wParam, PlatLParam lParam)
{
    if (uiConsumeInput)
        return true;
    if (!uiIsActive() || uiIsDisabled())
        return false;
    HMUIEvent event;
    event.fromMessage(message, wParam, lParam);
    if (event.category == HMUI_CATEGORY_NONE)
        return false;
    if (event.category == HMUI_CATEGORY_MOUSE && uiManager.cursor) {
        uiManager.cursor->update();   // the pointer as this message found it
        event.fromMessage(message, wParam, lParam);
    }
    return uiDispatchEvent(&event) != 0;
}
