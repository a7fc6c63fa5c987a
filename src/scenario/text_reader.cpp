// The text reader: lines, keyword tokens, XML-style labels and elements.
#include "scenario/text_reader.h"
#include "scenario/section_helpers.h"

#include <cstring>

#include "base/fatal.h"

char sdfToken[TEXT_TOKEN_SIZE];

// Bytes 0x80-0xFF count as blanks too: char may be unsigned, so compare the
// signed value.
static inline bool IsBlank(char c)
{
    return (signed char)c < 33;
}

// The bytes that end a token's plain run of letters: the end of the line,
// a slash (a comment may start), a double quote, and outside quotes a blank.
struct RunStops {
    bool plain[256];
    bool quoted[256];
};

static constexpr RunStops MakeRunStops()
{
    RunStops s{};
    for (int c = 0; c < 256; c++) {
        bool always = c == 0 || c == '/' || c == '"';
        s.quoted[c] = always;
        s.plain[c] = always || (signed char)c < 33;
    }
    return s;
}

static constexpr RunStops kRunStops = MakeRunStops();

// End of the usable text: size, or the first NUL before it.
static int32_t TextEnd(const TextReader *r, int32_t from)
{
    if (!r->data || from >= r->size)
        return r->size;
    const void *nul = memchr(r->data + from, '\0', (size_t)(r->size - from));
    return nul ? (int32_t)((const char *)nul - r->data) : r->size;
}

void TextReaderClear(TextReader *r)
{
    r->lineStart = 0;
    r->pos = 0;
    r->linePos = 0;
    r->lineCount = 0;
    r->line[0] = '\0';
    r->endTag[0] = '\0';
    r->quoteMode = false;
    r->selfClosing = false;
}

static void PointAt(TextReader *r, const char *text, int32_t size)
{
    TextReaderClear(r);
    r->data = text;
    r->size = (text && size > 0) ? size : 0;
}

TextReader *TextReaderInit(TextReader *r, const char *text, int32_t size)
{
    PointAt(r, text, size);
    ReadLine(r);
    return r;
}

TextReader *TextReaderInitEx(TextReader *r, const char *text, int32_t size,
                             bool readFirstLine, bool quoteMode)
{
    PointAt(r, text, size);
    r->quoteMode = quoteMode;
    if (readFirstLine)
        ReadLine(r);
    return r;
}

int TextReaderOpen(TextReader *r, const char *text, int32_t size)
{
    PointAt(r, text, size);
    return ReadLine(r);
}

int ReadLine(TextReader *r)
{
    r->lineStart = r->pos;
    r->linePos = 0;
    if (!r->data || r->pos >= r->size || r->data[r->pos] == '\0') {
        r->line[0] = '\0';
        return -1;
    }
    // The line ends at its first line feed, carriage return or NUL, or where
    // the text or the line's room ends: three searches of the whole bytes
    // (each narrowing the next) and one copy, not a test of every byte.
    const char *start = r->data + r->pos;
    int32_t left = r->size - r->pos;
    size_t n = (size_t)(left < TEXT_LINE_SIZE - 1 ? left : TEXT_LINE_SIZE - 1);
    if (const void *end = memchr(start, '\n', n))
        n = (size_t)((const char *)end - start);
    if (const void *end = memchr(start, '\r', n))
        n = (size_t)((const char *)end - start);
    if (const void *end = memchr(start, '\0', n))
        n = (size_t)((const char *)end - start);
    memcpy(r->line, start, n);
    r->pos += (int32_t)n;
    r->lineCount++;
    r->line[n] = '\0';
    while (r->pos < r->size && (r->data[r->pos] == '\r' || r->data[r->pos] == '\n')) {
        r->pos++;
        r->lineCount++;
    }
    return r->pos;
}

static void SkipBlanks(TextReader *r)
{
    const char *line = r->line;
    int32_t at = r->linePos;
    while (line[at] != '\0' && IsBlank(line[at]))
        at++;
    r->linePos = at;
}

int NextToken(TextReader *r, char *out, int outSize)
{
    int n = 0;
    out[0] = '\0';
    for (;;) {
        SkipBlanks(r);
        if (r->line[r->linePos] != '\0')
            break;
        if (ReadLine(r) < 0)
            return -1;
    }

    bool inQuote = false;
    const bool quoteMode = r->quoteMode;
    for (;;) {
        // The plain letters of a word in locals (the word's bytes written
        // through a char pointer could otherwise be the reader's fields).
        {
            const char *line = r->line;
            int32_t at = r->linePos;
            const int room = outSize - 1;
            const bool *stops = inQuote ? kRunStops.quoted : kRunStops.plain;
            for (char c = line[at]; !stops[(unsigned char)c]; c = line[++at])
                if (n < room)
                    out[n++] = c;
            r->linePos = at;
        }
        char c = r->line[r->linePos];
        if (c == '\0')
            break;
        if (c == '/' && r->line[r->linePos + 1] == '/') {
            // A comment: drop the rest of the line; the token goes on with
            // the first word of the next line.
            if (ReadLine(r) < 0) {
                if (n == 0)
                    return -1;
                break;
            }
            SkipBlanks(r);
            if (n == 0 && r->line[r->linePos] == '\0') {
                // Nothing taken yet: look for a token on the lines after.
                for (;;) {
                    if (ReadLine(r) < 0) {
                        out[0] = '\0';
                        return -1;
                    }
                    SkipBlanks(r);
                    if (r->line[r->linePos] != '\0')
                        break;
                }
            }
            continue;
        }
        if (quoteMode && c == '"') {
            r->linePos++;
            if (inQuote)
                break;
            inQuote = true;
            continue;
        }
        if (!inQuote && IsBlank(c))
            break;
        if (n < outSize - 1)
            out[n++] = c;
        r->linePos++;
    }
    out[n] = '\0';
    SkipBlanks(r);
    return r->linePos;
}

int NextLabel(TextReader *r, char *out)
{
    out[0] = '\0';
    for (;;) {
        while (r->line[r->linePos] != '\0' && r->line[r->linePos] != '<')
            r->linePos++;
        if (r->line[r->linePos] == '\0') {
            if (ReadLine(r) < 0)
                return -1;
            continue;
        }
        r->linePos++;
        int n = 0;
        bool dropped = false;
        for (;;) {
            char c = r->line[r->linePos];
            if (c == '\0' || c == '>')
                break;
            if (c == '/' && r->line[r->linePos + 1] == '/') {
                // A comment drops the label read so far and the rest of the line.
                r->linePos += (int32_t)strlen(r->line + r->linePos);
                dropped = true;
                break;
            }
            if (n >= TEXT_LABEL_MAX)
                ScenarioFatal("Text Reader: a label in brackets", "", "bracked label too long ", "", 0);
            out[n++] = c;
            r->linePos++;
        }
        if (!dropped && r->line[r->linePos] == '>') {
            r->linePos++;
            out[n] = '\0';
            return r->linePos;
        }
        // Not closed on its line: dropped; the search goes on.
        out[0] = '\0';
    }
}

bool FindElement(TextReader *r, const char *name)
{
    char label[TEXT_LABEL_MAX + 1];
    size_t nameLen = strlen(name);
    r->endTag[0] = '/';
    size_t keep = nameLen < (size_t)TEXT_TAG_SIZE - 2 ? nameLen : (size_t)TEXT_TAG_SIZE - 2;
    memcpy(r->endTag + 1, name, keep);
    r->endTag[keep + 1] = '\0';
    r->selfClosing = false;
    while (NextLabel(r, label) >= 0) {
        if (strcmp(label, name) == 0)
            return true;
        if (strncmp(label, name, nameLen) == 0 && label[nameLen] == '/' && label[nameLen + 1] == '\0') {
            r->selfClosing = true;
            return true;
        }
    }
    return false;
}

// Index of needle in the text from index from on, or -1.
static int32_t SearchText(const TextReader *r, int32_t from, const char *needle)
{
    int32_t end = TextEnd(r, from);
    size_t len = strlen(needle);
    if (from < 0 || from >= end || (size_t)(end - from) < len)
        return -1;
    const char *base = r->data + from;
    size_t span = (size_t)(end - from);
    const void *hit = memmem(base, span, needle, len);
    return hit ? (int32_t)((const char *)hit - r->data) : -1;
}

bool NextElement(TextReader *r, char *label, char *text)
{
    text[0] = '\0';
    if (r->selfClosing) {
        // "<name/>" has no children.
        label[0] = '\0';
        return false;
    }
    if (NextLabel(r, label) < 0)
        return false;
    if (strcmp(label, r->endTag) == 0)
        return false;

    char closing[TEXT_LABEL_MAX + 4];
    size_t labelLen = strlen(label);
    closing[0] = '<';
    closing[1] = '/';
    memcpy(closing + 2, label, labelLen);
    closing[labelLen + 2] = '>';
    closing[labelLen + 3] = '\0';

    // The element text starts right after the start tag's '>'.
    int32_t from = r->lineStart + r->linePos;
    int32_t at = SearchText(r, from, closing);
    if (at < 0) {
        // No closing tag anywhere after it: nothing to return; the reader
        // stays just after the start tag.
        return false;
    }
    bool result = false;
    int32_t length = at - from;
    if (length < TEXT_ELEMENT_SIZE) {
        memcpy(text, r->data + from, (size_t)length);
        text[length] = '\0';
        result = true;
    }
    r->pos = at;
    ReadLine(r);
    char closed[TEXT_LABEL_MAX + 1];
    NextLabel(r, closed);
    return result;
}

bool TextReaderAtEnd(const TextReader *r)
{
    static TextReader probe;
    probe = *r;
    char token[TEXT_TOKEN_SIZE];
    return NextToken(&probe, token) < 0;
}
