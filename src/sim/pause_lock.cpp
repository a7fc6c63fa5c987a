// The pause lock.
#include "sim/pause_lock.h"

#include <string>

#include "base/java_bridge.h"

namespace {

enum { LOCK_MESSAGE_SECONDS = 3 };

bool pauseDisabled = false;
std::string pauseDisabledMessage;   // a copy: the trigger may go away

} // namespace

void SetPauseDisabled(const char *message, bool disabled)
{
    // Null becomes empty text. The message is stored even when disabled is false, so text alone
    // doesn't prove the lock holds.
    pauseDisabledMessage = message ? message : "";
    pauseDisabled = disabled;
}

bool PauseIsDisabled()
{
    if (!pauseDisabled)
        return false;
    // Each call while locked shows the message again.
    if (!pauseDisabledMessage.empty())
        JavaShowMessage(pauseDisabledMessage.c_str(), LOCK_MESSAGE_SECONDS);
    return true;
}

const char *PauseLockMessage()
{
    // Points into the stored string; the next SetPauseDisabled or PauseLockReset may invalidate
    // it.
    return pauseDisabledMessage.c_str();
}

void PauseLockReset()
{
    pauseDisabledMessage.clear();
    pauseDisabled = false;
}
