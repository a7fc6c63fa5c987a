// Readers of the security-setting keys of component and zone sections: a
// boolean setting is its keyword followed by "true", a setting with a choice
// is its group keyword followed by the choice ("PasswordLength: long :end").
// Both look at the current key in sdfToken and mark the chosen settings in
// the caller's vector (one byte per row of the settings table).
#pragma once
#include <cstdint>

struct TextReader;

enum {
    SETTING_CONSUMED = 0,     // the key was theirs; the token after its value is current
    SETTING_NOT_THEIRS = 1,   // nothing read
    SETTING_FAILED = -1,      // the text ended or the value could not be read
};

// Procedural keys (what users are told to do).  A value outside a key's
// list is listed and counted here, and the value is consumed.
int ReadProceduralSetting(TextReader *r, uint8_t *settings);
// Technical keys (how a component is configured); the same rules.
int ReadTechnicalSetting(TextReader *r, uint8_t *settings);
