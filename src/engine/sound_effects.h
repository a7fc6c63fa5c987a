// The eight sound effects of the office and the screens, and the music.
#pragma once

#include "engine/sound.h"

extern soundEffectId _sfxRicco;     // "HMS_ricco.wav"
extern soundEffectId _sfxBoom2;     // "HMS_boom2.wav"
extern soundEffectId _sfxBoom1;     // "HMS_boom1.wav"
extern soundEffectId _sfxKaching;   // "HMS_kaching.wav": money received or spent
extern soundEffectId _sfxPoing;     // "HMS_poing.wav": disconnected
extern soundEffectId _sfxBwing;     // "HMS_bwing.wav": tab and category changes
extern soundEffectId _sfxClink;     // "HMS_clink.wav": a refused action
extern soundEffectId _sfxThump;     // "HMS_thump.wav": an accepted change

// Loads the eight effects once a run, and starts "stream.wav" looping when
// music streaming is on.  With sound off (or not started) nothing loads and
// a later call tries again.
void LoadSoundEffects();
// Whether LoadSoundEffects has loaded them (tests: false lets it run again,
// the ids back to -1).
bool SoundEffectsLoaded();
void SoundEffectsForget();
