// Level names, in-place replacement, XML escaping, reason-bit lists and the
// game clock text.
#include "shell/shell_utils_text.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "model/game_clock.h"

// The position in the table is the level number, so the order must match the AUTH_LEVEL values.
static const char *const authLevelNames[AUTH_LEVEL_COUNT] = {
    "Any",
    "Authenticated User",
    "Authorized User, OS and Drivers",
};

static const char *const checkLevelNames[] = { "None", "Low", "Medium", "High" };

int AuthLevelFromName(const char *text)
{
    if (!text)
        return AUTH_LEVEL_ANY;
    for (int level = 0; level < AUTH_LEVEL_COUNT; level++)
        if (strcasecmp(text, authLevelNames[level]) == 0)
            return level;
    return AUTH_LEVEL_ANY;
}

const char *AuthLevelToName(int level)
{
    if (level < 0 || level >= AUTH_LEVEL_COUNT)
        return nullptr;
    return authLevelNames[level];
}

int CheckLevelFromName(const char *text)
{
    if (!text)
        return -2;
    // The 4 is the number of entries in checkLevelNames and must change with it. The -2 for
    // unknown text stays apart from "None", which is 0.
    for (int level = 0; level < 4; level++)
        if (strcasecmp(text, checkLevelNames[level]) == 0)
            return level;
    return -2;
}

// Puts replacement in place of the patternLength characters at at; the tail
// of the text (with its terminator) moves.  The caller has checked the room.
static char *ReplaceAt(char *at, size_t patternLength, const char *replacement, size_t replacementLength)
{
    size_t tailLength = strlen(at + patternLength);
    // Old and new place of the tail can overlap, hence memmove, and the tail must move before the
    // replacement is written over it. For "a&b" with "&" becoming "&amp;", two bytes ("b" and the
    // terminator) move four places on, and the returned pointer stands at "b".
    memmove(at + replacementLength, at + patternLength, tailLength + 1);
    memcpy(at, replacement, replacementLength);
    return at + replacementLength;
}

char *StringReplaceFirst(char *text, const char *pattern, const char *replacement, size_t cap)
{
    if (!text || !pattern || !pattern[0])
        return nullptr;
    if (!replacement)
        replacement = "";
    char *at = strstr(text, pattern);
    if (!at)
        return nullptr;
    size_t length = strlen(text), patternLength = strlen(pattern), replacementLength = strlen(replacement);
    // The pattern was found, so length is at least patternLength and the unsigned subtraction
    // cannot wrap. Reaching cap is already too long because the terminator needs a byte: "a<b"
    // escaped to "a&lt;b" has 6 characters and needs a cap of 7.
    if (length - patternLength + replacementLength >= cap)
        return nullptr;
    return ReplaceAt(at, patternLength, replacement, replacementLength);
}

bool StringReplaceAll(char *text, const char *pattern, const char *replacement, size_t cap)
{
    if (!text)
        return false;
    // strstr finds an empty pattern at every position, so the loop below would keep inserting, or
    // never end with an empty replacement.
    if (!pattern || !pattern[0])
        return true;
    if (!replacement)
        replacement = "";
    size_t patternLength = strlen(pattern), replacementLength = strlen(replacement);
    size_t length = strlen(text);
    char *from = text;
    for (;;) {
        char *at = strstr(from, pattern);
        if (!at)
            return true;
        if (length - patternLength + replacementLength >= cap)
            return false;
        from = ReplaceAt(at, patternLength, replacement, replacementLength);
        // The length is carried along by arithmetic, so the room check of the next round needs no
        // new strlen over the whole text.
        length = length - patternLength + replacementLength;
    }
}

int XmlEscape(char *text, size_t cap)
{
    if (!text || !text[0])
        return 0;
    // The ampersand has to go first. Done last, it would also hit the ones just inserted and turn
    // "&lt;" into "&amp;lt;".
    StringReplaceAll(text, "&", "&amp;", cap);
    StringReplaceAll(text, "<", "&lt;", cap);
    StringReplaceAll(text, ">", "&gt;", cap);
    return (int)strlen(text);
}

void FormatReasonBits(uint32_t low, uint32_t high, char *text, size_t size)
{
    if (!text || size == 0)
        return;
    // The high word supplies bits 32 and up, so bit 0 of high is written as "[32]".
    uint64_t mask = ((uint64_t)high << 32) | low;
    // The scan stops at size - 1, which leaves a place for the terminator even if the buffer holds
    // none.
    size_t used = strnlen(text, size - 1);
    text[used] = '\0';
    for (int bit = 0; bit <= 54; bit++) {
        if (!(mask & ((uint64_t)1 << bit)))
            continue;
        // "[bit]", the bit below 100.
        char item[8];
        int n = 0;
        item[n++] = '[';
        if (bit >= 10)
            item[n++] = (char)('0' + bit / 10);
        item[n++] = (char)('0' + bit % 10);
        item[n++] = ']';
        item[n] = '\0';
        // Only whole items are written, and the list ends at the first that does not fit. With 3
        // bytes used, "[12]" brings it to 7, which fits a size of 8 but not of 7.
        if (used + (size_t)n >= size)
            return;
        memcpy(text + used, item, (size_t)n + 1);
        used += (size_t)n;
    }
}

int GameClockHour24()
{
    int hour = GameClock.hour;
    if (GameClock.isAM)
        return hour == 12 ? 0 : hour;
    return hour == 12 ? 12 : hour + 12;
}

int FormatGameClock(char *buffer, size_t size)
{
    if (!buffer || size == 0)
        return 0;
    const int parts[4] = {(int)GameClock.month, (int)GameClock.day, GameClockHour24(), (int)GameClock.minute};
    // Four two-digit numbers and three colons make 11 characters, 12 bytes with the terminator.
    // The range checks ensure that two digits are enough for each part.
    if (size >= 12 && parts[0] >= 0 && parts[0] < 100 && parts[1] >= 0 && parts[1] < 100 && parts[2] >= 0 &&
        parts[2] < 100 && parts[3] >= 0 && parts[3] < 100) {
        // Two digits each, as "%02d:%02d:%02d:%02d" writes them.
        for (int i = 0; i < 4; i++) {
            buffer[i * 3] = (char)('0' + parts[i] / 10);
            buffer[i * 3 + 1] = (char)('0' + parts[i] % 10);
            buffer[i * 3 + 2] = i < 3 ? ':' : '\0';
        }
        return 11;
    }
    // Small buffers and parts outside 0..99 come here. snprintf returns the uncut length, so a
    // size of 6 yields 5 characters and the return value is corrected to 5.
    int n = snprintf(buffer, size, "%02d:%02d:%02d:%02d", parts[0], parts[1], parts[2], parts[3]);
    if (n < 0) {
        buffer[0] = '\0';
        return 0;
    }
    return (size_t)n < size ? n : (int)size - 1;
}
