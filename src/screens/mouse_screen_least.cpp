// Least bodies of the screen entries the office's mouse and menus call:
// each records the call and its first argument.
#include "screens/mouse_screen_least.h"

#include "base/call_record.h"

int lastScreenCallArgument = 0;

static void Record(const char *name, int value)
{
    lastScreenCallArgument = value;
    RecordCall(name);
}

void OpenZonePolicy(int zoneId) { Record("OpenZonePolicy", zoneId); }
void OpenComponentPolicy(int computerId) { Record("OpenComponentPolicy", computerId); }
void OpenSingleLevelLabelPopup(int computerId, int) { Record("OpenSingleLevelLabelPopup", computerId); }
void OpenMultilevelLabelPopup(int computerId, int, const char *) { Record("OpenMultilevelLabelPopup", computerId); }
void ShowNetworkViewHint(const char *) { Record("ShowNetworkViewHint", 0); }
