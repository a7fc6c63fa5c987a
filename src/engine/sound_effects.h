// The ids of the loaded sound effects.
#pragma once

extern int _sfxKaching;   // "HMS_kaching.wav": money received or spent
