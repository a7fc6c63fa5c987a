// Least bodies of the screens that are not built out yet: their openers and
// closers record the call; the tab screens log their tab word as their
// openers will, so that the navigation bar can be followed in the log.
#include "screens/other_screens.h"

#include <cstdio>

#include "base/call_record.h"
#include "screens/buy_screen.h"
#include "screens/screen_builders.h"
#include "screens/screen_services.h"
#include "screens/screens.h"

void OpenPolicyScreen(int zoneMode, int)
{
    RecordCall("OpenPolicyScreen");
    ScreenLogEvent(43, 0, zoneMode ? "zone" : "component");
}
void ClosePolicyScreen() {}
void PolicyForgetScenarioList() {}
void OpenAclEditorForAsset(int mode, Rights *, int computerId, int assetId)
{
    char call[64];
    snprintf(call, sizeof call, "OpenAclEditorForAsset(%d,%d,%d)", mode, computerId, assetId);
    RecordCall(call);
}

void ResetPolicyScreen() {}

