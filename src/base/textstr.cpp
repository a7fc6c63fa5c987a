#include "base/textstr.h"

#include <cctype>
#include <cstring>

#include "base/check.h"
#include "base/mem.h"

bool _hmTextStrInited = false;
int _hmTextStrPool = HM_MEM_INVALID_POOL_ID;

static const char *TEXTSTR = "textstr";

void textStrInit()
{
    _hmTextStrInited = true;
    _hmTextStrPool = memCreatePool("Resource Manager");
}

void textStrShutdown()
{
    _hmTextStrInited = false;
    _hmTextStrPool = HM_MEM_INVALID_POOL_ID;
}

char *textStrCopy(const char *text)
{
    OV_CHECK(_hmTextStrInited, "_hmTextStrInited", TEXTSTR, 109);
    if (!text || !*text)
        return nullptr;
    size_t length = strnlen(text, TEXTSTR_MAX_COPY);
    OV_CHECK(_hmTextStrInited, "_hmTextStrInited", TEXTSTR, 121);
    char *copy = static_cast<char *>(memAlloc(_hmTextStrPool, length + 1));
    memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

void textStrToUpper(char *text)
{
    for (; text && *text; text++)
        *text = (char)toupper((unsigned char)*text);
}

int textStrCompareNoCase(const char *a, const char *b)
{
    for (;; a++, b++) {
        unsigned char ca = (unsigned char)*a, cb = (unsigned char)*b;
        if (!ca || !cb)
            return (ca == cb) ? 0 : -1;
        // equal bytes need no case folding (the name look-ups' usual case)
        if (ca != cb && tolower(ca) != tolower(cb))
            return 1;
    }
}

bool textStrEqualsNoCaseInArray(const char *text, unsigned long capacity, const char *name,
                                unsigned long nameLength)
{
    if (nameLength >= capacity)
        return false;
    if (nameLength) {
        // A text that ends before that place differs (the name has no end
        // there), and a digit is no letter in any locale: another character
        // is never it but for case (numbered names mostly differ in their
        // last digit).
        unsigned char a = (unsigned char)text[nameLength - 1], b = (unsigned char)name[nameLength - 1];
        if (a != b && (!a || (a >= '0' && a <= '9') || tolower(a) != tolower(b)))
            return false;
    }
    return textStrEqualsNoCaseSized(text, name, nameLength);
}

bool textStrEqualsNoCaseSized(const char *text, const char *name, unsigned long nameLength)
{
    // Names equal but for case are of one length.
    if (strnlen(text, nameLength + 1) != nameLength)
        return false;
    if (nameLength) {
        unsigned char a = (unsigned char)text[nameLength - 1], b = (unsigned char)name[nameLength - 1];
        if (a != b && tolower(a) != tolower(b))
            return false;
    }
    return textStrCompareNoCase(text, name) == 0;
}
