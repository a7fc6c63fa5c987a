// The pause lock.
#include "sim/pause_lock.h"

#include "shell/java_bridge.h"

namespace {

enum { LOCK_MESSAGE_SECONDS = 3 };

bool pauseDisabled = false;
const char *pauseDisabledMessage = nullptr;

} // namespace

void SetPauseDisabled(const char *message, bool disabled)
{
    pauseDisabledMessage = message;
    pauseDisabled = disabled;
}

bool PauseIsDisabled()
{
    if (!pauseDisabled)
        return false;
    if (pauseDisabledMessage && pauseDisabledMessage[0])
        JavaShowMessage(pauseDisabledMessage, LOCK_MESSAGE_SECONDS);
    return true;
}
