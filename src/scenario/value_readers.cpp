// Value readers of keyword files.
#include "scenario/value_readers.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "base/debug.h"
#include "scenario/parse_errors.h"
#include "scenario/section_helpers.h"
#include "scenario/text_reader.h"

static inline char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
}

bool TextEqualsNoCase(const char *a, const char *b)
{
    // Most letters compared are alike already: lower case is made only
    // where two differ.
    for (; *a && *b; a++, b++)
        if (*a != *b && LowerAscii(*a) != LowerAscii(*b))
            return false;
    return *a == *b;
}

bool TokenIsEnd(const char *token)
{
    // Asked of every token of a value: most differ at the colon.
    return token[0] == ':' && TextEqualsNoCase(token + 1, "end");
}

static inline bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The decimal number at the start of text, as "%d" reads it: 1 when read,
// 0 when the text starts with something else, -1 for an empty text.  Values
// beyond the 32-bit range are clamped.
static int ScanInt(const char *text, int32_t *value, bool *clamped = nullptr)
{
    if (clamped)
        *clamped = false;
    while (IsSpace(*text))
        text++;
    if (*text == '\0')
        return -1;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    if (*text < '0' || *text > '9')
        return 0;
    int64_t v = 0;
    for (; *text >= '0' && *text <= '9'; text++) {
        if (v <= (int64_t)INT32_MAX + 1)
            v = v * 10 + (*text - '0');
    }
    if (negative)
        v = -v;
    bool outside = v > INT32_MAX || v < INT32_MIN;
    if (v > INT32_MAX)
        v = INT32_MAX;
    if (v < INT32_MIN)
        v = INT32_MIN;
    if (clamped)
        *clamped = outside;
    *value = (int32_t)v;
    return 1;
}

// The number at the start of text, as "%f" reads it, in the C locale.
static int ScanFloat(const char *text, float *value)
{
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    while (IsSpace(*text))
        text++;
    if (*text == '\0')
        return -1;
    char *end = nullptr;
    double v = cLocale ? strtod_l(text, &end, cLocale) : strtod(text, &end);
    if (end == text)
        return 0;
    *value = (float)v;
    return 1;
}

enum JoinResult { JOIN_OK, JOIN_ENDED, JOIN_TOO_LONG };

// Skips to the value's ":end" after a value that did not fit; false when the
// text ends first.
static bool SkipToEnd(TextReader *r, char *token)
{
    while (!TokenIsEnd(token))
        if (NextToken(r, token) < 0)
            return false;
    return true;
}

// Reads the value's tokens up to ":end" into text (at most cap characters).
// On success token holds ":end".  A value that does not fit is listed and
// counted; the reader then stands on the value's ":end" (JOIN_TOO_LONG) or
// the text has ended (JOIN_ENDED).
static JoinResult JoinValue(TextReader *r, char *token, bool readFirst, char *text, int cap, bool quiet = false)
{
    int n = 0;
    text[0] = '\0';
    if (readFirst && NextToken(r, token) < 0)
        return JOIN_ENDED;
    while (!TokenIsEnd(token)) {
        int len = (int)strlen(token);
        int need = len + (n > 0 ? 1 : 0);
        if (n + need > cap) {
            debugPrint("Scenario Loader: String Too Long %s...%s\n", text, token);
            if (!quiet) {
                ReportParseError("Scenario Loader: String Too Long", token);
                parseErrorCount++;
            }
            return SkipToEnd(r, token) ? JOIN_TOO_LONG : JOIN_ENDED;
        }
        if (n > 0)
            text[n++] = ' ';
        memcpy(text + n, token, (size_t)len);
        n += len;
        text[n] = '\0';
        if (NextToken(r, token) < 0)
            return JOIN_ENDED;
    }
    return JOIN_OK;
}

// Joins the value after the key and reads the token after ":end".  Returns
// false when the value could not be read; *ended tells whether the text
// ended right after a complete value.
static bool ReadValueText(TextReader *r, char *token, char *text, bool *ended)
{
    *ended = false;
    JoinResult j = JoinValue(r, token, true, text, VALUE_TEXT_SIZE - 1);
    if (j != JOIN_OK) {
        if (j == JOIN_TOO_LONG)
            NextToken(r, token);
        return false;
    }
    *ended = NextToken(r, token) < 0;
    return true;
}

int ReadTextValueQuiet(char *out, TextReader *r, char *token, int outSize)
{
    char text[VALUE_TEXT_SIZE];
    int cap = (outSize < VALUE_TEXT_SIZE ? outSize : VALUE_TEXT_SIZE) - 1;
    if (cap < 0)
        return -1;
    JoinResult j = JoinValue(r, token, true, text, cap, true);
    if (j == JOIN_ENDED)
        return -1;
    bool ended = NextToken(r, token) < 0;
    if (j == JOIN_TOO_LONG) {
        out[0] = '\0';
        return ended ? -2 : 0;
    }
    memcpy(out, text, strlen(text) + 1);
    return ended ? -3 : 1;
}

bool ReadTextValue(char *out, TextReader *r, char *token, int mode, int outSize)
{
    char text[VALUE_TEXT_SIZE];
    int cap = (outSize < VALUE_TEXT_SIZE ? outSize : VALUE_TEXT_SIZE) - 1;
    if (cap < 0)
        return false;
    JoinResult j = JoinValue(r, token, mode == 1, text, cap);
    bool advance = (mode & 4) == 0;
    if (j == JOIN_ENDED)
        return false;
    if (j == JOIN_TOO_LONG) {
        if (advance)
            NextToken(r, token);
        return false;
    }
    memcpy(out, text, strlen(text) + 1);
    if (advance && NextToken(r, token) < 0)
        return false;
    return true;
}

// A failed number conversion: the list line (unless quiet) and the debug line.
static void NumberError(const char *what, const char *listText, int converted, const char *key, bool quiet)
{
    if (quiet)
        return;
    debugPrint("Scenario Loader: One %s expected, %d found at %s\n", what, converted, key);
    ReportParseError(listText, key);
    parseErrorCount++;
}

static bool ReadNumber(int32_t *out, TextReader *r, char *token, bool quiet, const char *what,
                       const char *listText)
{
    char key[TEXT_TOKEN_SIZE];
    CopyText(key, sizeof key, token);
    char text[VALUE_TEXT_SIZE];
    bool ended;
    if (!ReadValueText(r, token, text, &ended))
        return false;
    int32_t v;
    bool clamped;
    int converted = ScanInt(text, &v, &clamped);
    if (converted != 1) {
        NumberError(what, listText, converted, key, quiet);
        return false;
    }
    // A number past the 32-bit range is held to its end, and the author told.
    if (clamped && !quiet) {
        ReportParseError("Scenario Loader: number out of range, held to the 32-bit limit at", key);
        parseErrorCount++;
    }
    *out = v;
    return !ended;
}

bool ReadLongValue(int32_t *out, TextReader *r, char *token, bool quiet)
{
    return ReadNumber(out, r, token, quiet, "long", "Scenario Loader: One long expected found at");
}

bool ReadUnsignedValue(int32_t *out, TextReader *r, char *token, bool quiet)
{
    return ReadNumber(out, r, token, quiet, "unsigned", "Scenario Loader: One unsigned expected found at");
}

bool ReadIntValueEx(int32_t *out, TextReader *r, char *token, bool quiet)
{
    return ReadNumber(out, r, token, quiet, "INT", "Scenario Loader: One INT expected found at");
}

bool ReadIntValue(int32_t *out, TextReader *r, char *token)
{
    return ReadIntValueEx(out, r, token, false);
}

bool ReadFloatValue(float *out, TextReader *r, char *token)
{
    char key[TEXT_TOKEN_SIZE];
    CopyText(key, sizeof key, token);
    char text[VALUE_TEXT_SIZE];
    bool ended;
    if (!ReadValueText(r, token, text, &ended))
        return false;
    float v;
    int converted = ScanFloat(text, &v);
    if (converted != 1) {
        NumberError("FLOAT", "Scenario Loader: One FLOAT expected", converted, key, false);
        return false;
    }
    *out = v;
    return !ended;
}

bool ReadStrValue(char *out, TextReader *r, char *token)
{
    char key[TEXT_TOKEN_SIZE];
    CopyText(key, sizeof key, token);
    char text[VALUE_TEXT_SIZE];
    bool ended;
    if (!ReadValueText(r, token, text, &ended))
        return false;
    const char *p = text;
    while (IsSpace(*p))
        p++;
    if (*p == '\0') {
        NumberError("STR", "Scenario Loader: One STR expected, found at ", -1, key, false);
        return false;
    }
    int n = 0;
    while (p[n] != '\0' && !IsSpace(p[n]) && n < VALUE_WORD_SIZE - 1) {
        out[n] = p[n];
        n++;
    }
    out[n] = '\0';
    return !ended;
}

bool ReadCharValue(char *out, TextReader *r, char *token)
{
    char key[TEXT_TOKEN_SIZE];
    CopyText(key, sizeof key, token);
    char text[VALUE_TEXT_SIZE];
    bool ended;
    if (!ReadValueText(r, token, text, &ended))
        return false;
    if (text[0] == '\0' || text[1] != '\0') {
        debugPrint("Scenario Loader: One Char expected, found  %s as a %s\n", text, key);
        ReportParseError("Scenario Loader: One Char expected, found ", text);
        parseErrorCount++;
        return false;
    }
    *out = text[0];
    return !ended;
}

// "[n]" items of text into mask; true also for a text without '[' (mask
// unchanged).  A bad item is listed (with the current token), not counted.
static bool ParseMask(const char *text, uint32_t mask[2], const char *token)
{
    const char *p = strchr(text, '[');
    if (!p)
        return true;
    uint32_t low = 0, high = 0;
    for (; p; p = strchr(p + 1, '[')) {
        int32_t n;
        if (ScanInt(p + 1, &n) != 1) {
            ReportParseError("Bad attack profile encoding ", token);
            parseErrorCount++;
            return false;
        }
        if (n >= 0 && n < 32)
            low |= 1u << n;
        else if (n >= 32 && n < 64)
            high |= 1u << (n - 32);
    }
    mask[0] = low;
    mask[1] = high;
    return true;
}

bool ReadAttackMask(uint32_t mask[2], TextReader *r, char *token)
{
    char text[VALUE_TEXT_SIZE];
    bool ended;
    if (!ReadValueText(r, token, text, &ended))
        return false;
    if (!ParseMask(text, mask, token))
        return false;
    return !ended;
}

bool ReadIntOrAttackMask(int32_t *outInt, uint32_t mask[2], TextReader *r, char *token)
{
    char key[TEXT_TOKEN_SIZE];
    CopyText(key, sizeof key, token);
    char text[VALUE_TEXT_SIZE];
    bool ended;
    if (!ReadValueText(r, token, text, &ended))
        return false;
    if (strchr(text, '[')) {
        if (!ParseMask(text, mask, token))
            return false;
        return !ended;
    }
    int32_t v;
    int converted = ScanInt(text, &v);
    if (converted == 1) {
        *outInt = v;
        return !ended;
    }
    if (text[0] != '\0') {
        *outInt = (unsigned char)text[0];
        return !ended;
    }
    NumberError("INT", "Scenario Loader: One INT expected found at", converted, key, false);
    return false;
}

bool ReadParagraphs(TextReader *r, char *output, const char *name, bool advance)
{
    static char text[PARAGRAPH_TEXT_SIZE];
    const int cap = PARAGRAPH_TEXT_SIZE - 1;
    int n = 0;
    bool afterBreak = false;
    text[0] = '\0';
    if (NextToken(r, sdfToken) < 0)
        return false;
    while (!TokenIsEnd(sdfToken)) {
        bool isBreak = strcmp(sdfToken, "(PARAGRAPH)") == 0;
        int len = isBreak ? 2 : (int)strlen(sdfToken);
        int need = len + ((!isBreak && n > 0 && !afterBreak) ? 1 : 0);
        if (n + need > cap) {
            ReportParseError(name ? name : "");
            ReportParseError(": String Too Long");
            parseErrorCount++;
            if (SkipToEnd(r, sdfToken) && advance)
                NextToken(r, sdfToken);
            return false;
        }
        if (isBreak) {
            text[n++] = '\n';
            text[n++] = '\n';
            afterBreak = true;
        } else {
            if (n > 0 && !afterBreak)
                text[n++] = ' ';
            memcpy(text + n, sdfToken, (size_t)len);
            n += len;
            afterBreak = false;
        }
        text[n] = '\0';
        if (NextToken(r, sdfToken) < 0)
            return false;
    }
    if (memchr(text, '\n', (size_t)n) && n + 2 <= cap) {
        text[n++] = '\n';
        text[n++] = '\n';
        text[n] = '\0';
    }
    memcpy(output, text, (size_t)n + 1);
    if (advance && NextToken(r, sdfToken) < 0)
        return false;
    return true;
}
