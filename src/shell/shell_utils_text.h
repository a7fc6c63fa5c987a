// Small text helpers shared across the game: level names, in-place
// replacement and XML escaping, the bit list of a 64-bit mask and the game
// clock as text.
#pragma once
#include <cstddef>
#include <cstdint>

// Authentication levels of components, e-mail, SSL and VPN settings.
enum { AUTH_LEVEL_ANY = 0, AUTH_LEVEL_AUTHENTICATED = 1, AUTH_LEVEL_AUTHORIZED = 2, AUTH_LEVEL_COUNT = 3 };

// "Any" 0, "Authenticated User" 1, "Authorized User, OS and Drivers" 2,
// without regard to case; every other text (and null) 0.
int AuthLevelFromName(const char *text);
// The level's name; null for a level outside 0..2.
const char *AuthLevelToName(int level);
// Background-check levels: "None" 0, "Low" 1, "Medium" 2, "High" 3, without
// regard to case; every other text (and null) -2.
int CheckLevelFromName(const char *text);

// Replaces the first occurrence of pattern in text, in place; the rest of
// the text moves.  cap is the size of text's buffer: when the result would
// not fit (its length would reach cap) nothing changes.  Returns the
// position just after the inserted replacement, or null when the pattern
// does not occur or does not fit.
char *StringReplaceFirst(char *text, const char *pattern, const char *replacement, size_t cap);
// Replaces every occurrence from left to right, going on just after each
// inserted replacement (so a replacement holding the pattern is not replaced
// again).  Stops with false when the next replacement would bring the length
// to cap or beyond (replacements already made stay); true when no occurrence
// is left.
bool StringReplaceAll(char *text, const char *pattern, const char *replacement, size_t cap);
// "&" -> "&amp;", then "<" -> "&lt;", then ">" -> "&gt;", each with the same
// cap; quotes stay.  Returns the new length (0 for an empty or null text).
int XmlEscape(char *text, size_t cap);

// Appends "[n]" for every set bit n from 0 to 54 of the 64-bit mask whose
// low word comes first; bits 55 to 63 are never written.  text is a
// terminated text in a buffer of size bytes; what does not fit is cut.
void FormatReasonBits(uint32_t low, uint32_t high, char *text, size_t size);

// "MM:DD:HH:MM" of the game clock (month, day, 24-hour hour, minute).
// Returns the number of characters written (cut to fit size).
int FormatGameClock(char *buffer, size_t size);
// The game clock's hour on the 24-hour scale: in the morning 12 becomes 0,
// in the afternoon every hour but 12 gets 12 added.
int GameClockHour24();
