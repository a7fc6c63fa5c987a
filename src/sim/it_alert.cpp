// The IT alert: a toolkit box that pauses the game until the player closes
// it. One alert at a time; none in batch mode, while a Java dialog has the
// focus, or with the InfoPopUps option off.
#include "sim/it_alert.h"

#include <cstdio>

#include "base/call_record.h"
#include "hmui/hmui.h"
#include "base/game_flags.h"
#include "shell/ini_file.h"
#include "base/java_bridge.h"
#include "sim/game_pause.h"

namespace {

bool alertShown = false;
bool pausedBefore = false;
// The box's own copy: the caller's text is never rewritten.
char alertText[4096 + 16];

void AlertClosed()
{
    GamePause(pausedBefore);
    alertShown = false;
}

}  // namespace

bool ITAlertIsShown() { return alertShown; }

void ShowITAlert(const char *text)
{
    RecordCall("ShowITAlert");
    if (alertShown || javaDialogOpen || !infoPopUpsEnabled)
        return;
    // Nobody closes the box in batch mode: the game would stay paused.
    if (!interactiveMode || !uiEnabled)
        return;
    alertShown = true;
    snprintf(alertText, sizeof alertText, "IT Alert:\n\n%s", text ? text : "");
    pausedBefore = gamePaused;
    GamePause(true);
    HMUIDialogBox(alertText, AlertClosed, HMUI_DIALOG_OK_CENTRED, nullptr);
}
