// soundprobe: says whether the game would open a sound device here, the
// way it opens one at start-up (SDL's audio driver, SDL_AUDIODRIVER picking
// it).  Prints the driver that opened, or why none did.  Exit code 0 when a
// device opened, 1 when none did.  run.sh asks it before starting the game
// with sound.
#include <SDL.h>
#include <cstdio>

#include "platform/plat_sound.h"

int main()
{
    if (!PlatAudioOpen()) {
        printf("no sound device: %s\n", PlatAudioError());
        return 1;
    }
    const char *driver = SDL_GetCurrentAudioDriver();
    printf("sound device opened (driver %s)\n", driver ? driver : "unknown");
    PlatAudioClose();
    return 0;
}
