// The office's sound effects: loaded once from the loose wave files, and
// the music started after them.
#include "engine/sound_effects.h"

#include "base/game_flags.h"
#include "shell/ini_file.h"

// Keeps the slot ids of a fixed set of effects. An id stays -1 until its file loads, and
// effectsLoaded turns further load calls into no-ops until SoundEffectsForget resets it together
// with the ids.
soundEffectId _sfxRicco = -1;
soundEffectId _sfxBoom2 = -1;
soundEffectId _sfxBoom1 = -1;
soundEffectId _sfxKaching = -1;
soundEffectId _sfxPoing = -1;
soundEffectId _sfxBwing = -1;
soundEffectId _sfxClink = -1;
soundEffectId _sfxThump = -1;

static bool effectsLoaded = false;

void LoadSoundEffects()
{
    if (!soundEnabled || !soundRunning() || effectsLoaded)
        return;
    _sfxRicco = soundLoadEffect("HMS_ricco.wav");
    _sfxBoom2 = soundLoadEffect("HMS_boom2.wav");
    _sfxBoom1 = soundLoadEffect("HMS_boom1.wav");
    _sfxKaching = soundLoadEffect("HMS_kaching.wav");
    _sfxPoing = soundLoadEffect("HMS_poing.wav");
    _sfxBwing = soundLoadEffect("HMS_bwing.wav");
    _sfxClink = soundLoadEffect("HMS_clink.wav");
    _sfxThump = soundLoadEffect("HMS_thump.wav");
    if (musicStreamingEnabled)
        soundPlayMusic(10, "stream.wav", true);
    // Set whatever the loads returned: an effect whose file failed keeps -1, for which
    // soundPlayEffect returns 1, and is not tried again.
    effectsLoaded = true;
}

bool SoundEffectsLoaded() { return effectsLoaded; }

void SoundEffectsForget()
{
    effectsLoaded = false;
    // Clears the ids alone; soundShutdown empties the table's slots.
    _sfxRicco = _sfxBoom2 = _sfxBoom1 = _sfxKaching = _sfxPoing = _sfxBwing = _sfxClink = _sfxThump = -1;
}
