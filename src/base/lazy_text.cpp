// Texts of a fixed room in buffers made at their first text.
#include "base/lazy_text.h"

#include <cstdio>

const char *LazyTextGet(const char *buffer)
{
    return buffer ? buffer : "";
}

void LazyTextSet(char **buffer, size_t room, const char *text)
{
    if (!text)
        text = "";
    if (!*buffer) {
        if (!text[0])
            return;
        *buffer = new char[room];
    }
    snprintf(*buffer, room, "%s", text);
}

void LazyTextFree(char **buffer)
{
    delete[] *buffer;
    *buffer = nullptr;
}
