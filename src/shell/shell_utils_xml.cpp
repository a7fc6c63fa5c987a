// The XML file opener and the element-text lookups, over the text reader.
#include "shell/shell_utils_xml.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/mem.h"
#include "platform/plat_file.h"
#include "scenario/text_reader.h"
#include "shell/fatal.h"

// The buffers LoadXmlFile keeps alive for its readers, one per reader.
enum { XML_READER_SLOTS = 16 };
struct XmlReaderBuffer {
    TextReader *reader;
    char *buffer;
};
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
    if (!slot || !reader)
        return;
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
    if (fseek(file, 0, SEEK_END) == 0)
        size = ftell(file);
    if (size < 0)
        size = 0;
    rewind(file);
    char *buffer = static_cast<char *>(memDefaultAlloc((size_t)size + 1));
    size_t got = fread(buffer, 1, (size_t)size, file);
    buffer[got] = '\0';
    memset(reader, 0, sizeof *reader);
    TextReaderOpen(reader, buffer, (int32_t)got);
    fclose(file);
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
    static TextReader reader;
    static char label[TEXT_LABEL_MAX + 1];
    static char elementText[TEXT_ELEMENT_SIZE];
    memset(&reader, 0, sizeof reader);
    TextReaderInit(&reader, text, (int32_t)strlen(text));
    int count = 0;
    while (NextElement(&reader, label, elementText)) {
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
