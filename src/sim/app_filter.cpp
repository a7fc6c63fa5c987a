// The application filter dialog of a filter device.
#include "sim/app_filter.h"

#include "model/device.h"
#include "base/screen_calls.h"
#include "shell/exchange_common.h"
#include "shell/exchange_files.h"
#include "shell/java_dialogs.h"

namespace {
enum { FILTER_SCREEN = 13 };
}

void ShowAppFilterDialog(int deviceId)
{
    Device *device = ExchangeDevice(deviceId);
    if (!device)
        return;
    int savedScreen = currentScreen;
    currentScreen = FILTER_SCREEN;
    if (WriteFilterData(deviceId)) {
        JavaShowFilter();
        // An answer that could not be read changed nothing and counts no
        // change.
        bool refused = false;
        for (;;) {
            int answer = JavaWaitDialogResponse("AppFilter");
            if (answer == 0) {
                if (ReadFilterData(deviceId))
                    DeviceLogMessage(device, "Filter settings updated.\n");
                else
                    refused = true;
                break;
            }
            if (answer == 1)
                break;
        }
        if (!refused)
            DialogChangeCommit();
    }
    currentScreen = savedScreen;
}
