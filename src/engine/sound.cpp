// Least body until sound playback lands: nothing is played.
#include "engine/sound.h"

bool soundSimulateInitFailure = false;

int soundInit(PlatHwnd, int, int, int) { return soundSimulateInitFailure ? 1 : 0; }
int soundPlayEffect(int index, int volume)
{
    if (index < 0 || index > 127)
        return 1;
    return volume == 0 ? 0 : 1;
}
void soundShutdown() {}
