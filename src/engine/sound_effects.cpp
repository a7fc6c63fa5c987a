// Least body until the sound effects are loaded: no effect id is known.
#include "engine/sound_effects.h"

int _sfxKaching = -1;
