// The XML file opener and the element-text lookups, over the text reader.
#include "shell/shell_utils_xml.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/mem.h"
#include "platform/plat_file.h"
#include "scenario/text_reader.h"
#include "base/fatal.h"

// The buffers LoadXmlFile keeps alive for its readers, one per reader.
enum { XML_READER_SLOTS = 16 };
struct XmlReaderBuffer {
    TextReader *reader;
    char *buffer;
};
// Static storage starts zeroed, so a null reader marks a free slot, and FindSlot(nullptr) is the
// way to get one.
static XmlReaderBuffer readerBuffers[XML_READER_SLOTS];

static XmlReaderBuffer *FindSlot(TextReader *reader)
{
    for (XmlReaderBuffer &slot : readerBuffers)
        if (slot.reader == reader)
            return &slot;
    return nullptr;
}

void XmlFileRelease(TextReader *reader)
{
    XmlReaderBuffer *slot = FindSlot(reader);
    // A null reader would match a free slot, so the reader is tested as well as the slot.
    if (!slot || !reader)
        return;
    // The pool is only given the buffer while it is marked as initialised; the slot is freed for
    // reuse either way.
    if (slot->buffer && _hmMemInited)
        memFree(slot->buffer);
    slot->reader = nullptr;
    slot->buffer = nullptr;
}

// Remembers buffer as the reader's, freeing the one it replaces.
static void KeepBuffer(TextReader *reader, char *buffer)
{
    XmlReaderBuffer *slot = FindSlot(reader);
    if (slot) {
        // Comparing the pointers keeps the buffer now being stored from being freed.
        if (slot->buffer && slot->buffer != buffer && _hmMemInited)
            memFree(slot->buffer);
        slot->buffer = buffer;
        return;
    }
    slot = FindSlot(nullptr);
    if (slot) {
        slot->reader = reader;
        slot->buffer = buffer;
    }
    // With every slot taken the buffer simply stays allocated.
}

bool LoadXmlFile(const char *path, const char *rootName, TextReader *reader)
{
    FILE *file = PlatFileOpen(path ? path : "", "r");
    if (!file)
        FatalError("error opening xml file: ", path ? path : "", errno);
    long size = 0;
    // If seeking or telling fails, the size ends up 0 and the reader is opened on an empty text.
    if (fseek(file, 0, SEEK_END) == 0)
        size = ftell(file);
    if (size < 0)
        size = 0;
    rewind(file);
    char *buffer = static_cast<char *>(memDefaultAlloc((size_t)size + 1));
    size_t got = fread(buffer, 1, (size_t)size, file);
    // fread may deliver fewer bytes than size, so the terminator and the reader's length both go
    // by got. The extra byte allocated above is for this terminator.
    buffer[got] = '\0';
    memset(reader, 0, sizeof *reader);
    TextReaderOpen(reader, buffer, (int32_t)got);
    fclose(file);
    // The old buffer is freed only now, when the reader has been cleared and opened on the new one
    // and no longer needs it.
    KeepBuffer(reader, buffer);
    return FindElement(reader, rootName ? rootName : "");
}

bool FindNthElementText(const char *text, const char *name, char *out, size_t outSize, int *index)
{
    if (out && outSize > 0)
        out[0] = '\0';
    int wanted = index ? *index : 0;
    if (!text || !name) {
        if (index)
            *index = 1;
        return false;
    }
    // The reader and both work buffers are shared by all calls, and their content is overwritten
    // by the next one; the caller keeps only the copy in out.
    static TextReader reader;
    static char label[TEXT_LABEL_MAX + 1];
    static char elementText[TEXT_ELEMENT_SIZE];
    memset(&reader, 0, sizeof reader);
    TextReaderInit(&reader, text, (int32_t)strlen(text));
    int count = 0;
    while (NextElement(&reader, label, elementText)) {
        // The count covers elements of every name, not just the wanted one. If the walk yields a,
        // b, a and "a" is sought from 0, the first call matches at 0 and sets the index to 1, the
        // second matches at 2 and sets 3, and the third fails and sets 4.
        if (strcmp(label, name) == 0 && count >= wanted) {
            if (out && outSize > 0)
                snprintf(out, outSize, "%s", elementText);
            if (index)
                *index = count + 1;
            return true;
        }
        count++;
    }
    if (index)
        *index = count + 1;
    return false;
}

bool FindElementText(const char *text, const char *name, char *out, size_t outSize)
{
    int index = 0;
    return FindNthElementText(text, name, out, outSize, &index);
}

namespace {

bool IsXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The name of a tag starting at text[at]: up to a blank, '/' or '>'.
size_t TagNameLength(const char *text, size_t size, size_t at)
{
    // A '<' ends the name too, so a tag that was cut off does not swallow the next one. For "br/>"
    // the length is 2.
    size_t n = 0;
    while (at + n < size && !IsXmlBlank(text[at + n]) && text[at + n] != '/' && text[at + n] != '>' &&
           text[at + n] != '<')
        n++;
    return n;
}

// Index just after the first needle at or after from, or 0 when none.
size_t After(const char *text, size_t size, size_t from, const char *needle)
{
    size_t len = strlen(needle);
    // Testing from against size first keeps the unsigned subtraction from wrapping.
    if (from > size || size - from < len)
        return 0;
    // The search is bounded by size and not by a terminator. A hit ends at least one needle length
    // into the text, which leaves 0 free to mean "not found".
    const void *hit = memmem(text + from, size - from, needle, len);
    return hit ? (size_t)((const char *)hit - text) + len : 0;
}

int LineAt(const char *text, size_t at)
{
    // Lines count from 1. The scan starts at the top of the text each time, but the checker calls
    // it only when it is about to fail.
    int line = 1;
    for (size_t i = 0; i < at; i++)
        line += text[i] == '\n';
    return line;
}

}  // namespace

// One pass over the bytes with a stack of open elements: a start tag pushes its name, an end tag
// must match the top and pops it. Each markup branch sets end to the index just after itself, and
// the loop goes on from there. The first problem writes its phrase into why and ends the check.
bool XmlDocumentCheck(const char *text, size_t size, const char *root, char *why, size_t whySize)
{
    // With no buffer from the caller the messages go to this one and are cut, so the code below
    // can write to why without testing it.
    char scratch[8];
    if (!why || !whySize) {
        why = scratch;
        whySize = sizeof scratch;
    }
    why[0] = '\0';
    if (!text)
        size = 0;
    if (!root)
        root = "";
    size_t at = 0;
    // A UTF-8 byte order mark is stepped over, as it would otherwise count as text outside the
    // root element.
    if (size >= 3 && memcmp(text, "\xEF\xBB\xBF", 3) == 0)
        at = 3;
    size_t start = at;
    while (start < size && IsXmlBlank(text[start]))
        start++;
    if (start == size) {
        snprintf(why, whySize, "is empty");
        return false;
    }
    // The open elements: where each name starts and its length.
    enum { MAX_DEPTH = 256 };
    // The stack holds offsets into text, not copies of the names, so text must stay unchanged
    // during the check.
    size_t openAt[MAX_DEPTH], openLength[MAX_DEPTH];
    int depth = 0;
    bool rootSeen = false, rootClosed = false;
    while (at < size) {
        char c = text[at];
        if (c == '\0') {
            snprintf(why, whySize, "holds a NUL byte (line %d)", LineAt(text, at));
            return false;
        }
        if (c != '<') {
            // Outside the root only blanks may stand between markup. Inside an element any
            // character but '<' and NUL is accepted, a bare '&' included.
            if (depth == 0 && !IsXmlBlank(c)) {
                snprintf(why, whySize, "has text outside the <%s> element (line %d)", root, LineAt(text, at));
                return false;
            }
            at++;
            continue;
        }
        size_t tag = at;
        size_t end = 0;
        // The order of the tests matters: comments and CDATA sections also start with "<!", so
        // they must be recognised before the declaration branch. The size tests keep the
        // comparisons inside the text.
        if (size - at >= 2 && text[at + 1] == '?') {
            end = After(text, size, at + 2, "?>");
        } else if (size - at >= 4 && memcmp(text + at, "<!--", 4) == 0) {
            end = After(text, size, at + 4, "-->");
        } else if (size - at >= 9 && memcmp(text + at, "<![CDATA[", 9) == 0) {
            // A CDATA section is character data, so like plain text it needs an open element
            // around it.
            if (depth == 0) {
                snprintf(why, whySize, "has text outside the <%s> element (line %d)", root, LineAt(text, at));
                return false;
            }
            end = After(text, size, at + 9, "]]>");
        } else if (size - at >= 2 && text[at + 1] == '!') {
            if (rootSeen) {
                snprintf(why, whySize, "has a declaration inside the document (line %d)", LineAt(text, at));
                return false;
            }
            // A DOCTYPE line, with an internal subset in brackets.
            int brackets = 0;
            // A '>' within brackets does not end the declaration: in "<!DOCTYPE a [<!ELEMENT a
            // ANY>]>" the first one is met with brackets at 1 and passed over, the last with
            // brackets at 0.
            for (size_t i = at + 2; i < size; i++) {
                if (text[i] == '[')
                    brackets++;
                else if (text[i] == ']')
                    brackets--;
                else if (text[i] == '>' && brackets <= 0) {
                    end = i + 1;
                    break;
                }
            }
        } else if (size - at >= 2 && text[at + 1] == '/') {
            size_t nameAt = at + 2;
            size_t length = TagNameLength(text, size, nameAt);
            size_t close = nameAt + length;
            // Blanks may follow the name, so "</a >" passes; anything else before the '>' is an
            // error.
            while (close < size && IsXmlBlank(text[close]))
                close++;
            if (close >= size || text[close] != '>') {
                snprintf(why, whySize, "is cut off or broken in an end tag (line %d)", LineAt(text, tag));
                return false;
            }
            if (depth == 0) {
                snprintf(why, whySize, "has an end tag </%.*s> with no element open (line %d)", (int)length,
                         text + nameAt, LineAt(text, tag));
                return false;
            }
            size_t wantAt = openAt[depth - 1], wantLength = openLength[depth - 1];
            // Equal lengths are required first, so that "</ab>" cannot close "<a>" on a shared
            // beginning. Letter case counts.
            if (length != wantLength || memcmp(text + nameAt, text + wantAt, length) != 0) {
                snprintf(why, whySize, "has the end tag </%.*s> where </%.*s> was due (line %d)", (int)length,
                         text + nameAt, (int)wantLength, text + wantAt, LineAt(text, tag));
                return false;
            }
            if (--depth == 0)
                rootClosed = true;
            end = close + 1;
        } else {
            size_t nameAt = at + 1;
            size_t length = TagNameLength(text, size, nameAt);
            if (length == 0) {
                snprintf(why, whySize, "has a '<' that starts no tag (line %d)", LineAt(text, tag));
                return false;
            }
            // Attributes up to the '>', quoted values may hold '>'.
            char quote = 0;
            size_t i = nameAt + length;
            // Only the quote character that opened a value closes it, so in <a b="x>y"> the inner
            // '>' is skipped. The attributes themselves are not checked.
            for (; i < size; i++) {
                char d = text[i];
                if (quote) {
                    if (d == quote)
                        quote = 0;
                } else if (d == '"' || d == '\'') {
                    quote = d;
                } else if (d == '<' || d == '>') {
                    break;
                }
            }
            if (i >= size || text[i] != '>') {
                snprintf(why, whySize, "is cut off or broken in the tag <%.*s> (line %d)", (int)length, text + nameAt,
                         LineAt(text, tag));
                return false;
            }
            // The slash must lie right before the '>' and after the name. For "<a/>" at index 0
            // the name starts at 1 with length 1 and i is 3, so the slash at 2 just meets the
            // limit of 2.
            bool empty = text[i - 1] == '/' && i - 1 >= nameAt + length;
            if (depth == 0) {
                // rootSeen stays set once the root has started, so a further element at depth 0 is
                // a second root.
                if (rootClosed || rootSeen) {
                    snprintf(why, whySize, "has a second element <%.*s> after the <%s> element (line %d)",
                             (int)length, text + nameAt, root, LineAt(text, tag));
                    return false;
                }
                if (length != strlen(root) || memcmp(text + nameAt, root, length) != 0) {
                    snprintf(why, whySize, "has the root element <%.*s> where <%s> was due", (int)length,
                             text + nameAt, root);
                    return false;
                }
                rootSeen = true;
            }
            // An empty element is never pushed. As the root it opens and closes the document in
            // one tag.
            if (empty) {
                if (depth == 0)
                    rootClosed = true;
            } else {
                // Tested before the push, so 256 open elements fit and the 257th is refused.
                if (depth == MAX_DEPTH) {
                    snprintf(why, whySize, "nests elements deeper than %d (line %d)", MAX_DEPTH, LineAt(text, tag));
                    return false;
                }
                openAt[depth] = nameAt;
                openLength[depth] = length;
                depth++;
            }
            end = i + 1;
        }
        // Markup takes at least two characters, so 0 can only mean that its end was not found.
        // This also ensures that at moves forward in each round.
        if (end == 0) {
            snprintf(why, whySize, "is cut off inside markup (line %d)", LineAt(text, tag));
            return false;
        }
        at = end;
    }
    // The innermost open element is the one named, being the one in which the text ran out.
    if (depth > 0) {
        snprintf(why, whySize, "is cut off inside the <%.*s> element", (int)openLength[depth - 1],
                 text + openAt[depth - 1]);
        return false;
    }
    // Reached by a text that has only comments, declarations or processing instructions.
    if (!rootSeen) {
        snprintf(why, whySize, "holds no <%s> element", root);
        return false;
    }
    return true;
}
