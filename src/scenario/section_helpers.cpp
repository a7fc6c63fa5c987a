// Helpers of the section handlers.
#include "scenario/section_helpers.h"

#include <cstdio>
#include <cstring>

#include "scenario/parse_errors.h"
#include "scenario/text_reader.h"
#include "scenario/value_readers.h"
#include "base/fatal.h"

// Moves the section readers through the text and reports their mistakes, all by way of the shared
// token sdfToken and the shared parseErrorCount. NextKey and SkipValue leave the token they
// reached in sdfToken, so a caller tests the returned bool before it looks at the token. The
// Report functions add one to the count and return, while ScenarioFatal counts its line and then
// ends the program.
bool NextKey(TextReader *r)
{
    return NextToken(r, sdfToken) >= 0;
}

bool SkipValue(TextReader *r)
{
    for (;;) {
        if (NextToken(r, sdfToken) < 0)
            return false;
        if (TokenIsEnd(sdfToken))
            return NextToken(r, sdfToken) >= 0;
    }
}

void ReportCounted(const char *message, const char *token)
{
    ReportParseError(message, token);
    parseErrorCount++;
}

bool scenarioFatalNamed = false;

void ScenarioFatal(const char *where, const char *value, const char *text, const char *file, int line)
{
    char message[256];
    snprintf(message, sizeof message, "%s: this mistake ends the load", where);
    ReportCounted(message, value ? value : "");
    scenarioFatalNamed = true;
    FatalError(text, file, line);
}

void ReportListed(const char *message, const char *token)
{
    ReportCounted(message, token);
}

bool IsTrueText(const char *text)
{
    return TextEqualsNoCase(text, "true");
}

bool IsFalseOrNoText(const char *text)
{
    return TextEqualsNoCase(text, "False") || TextEqualsNoCase(text, "No");
}

void CopyText(char *out, unsigned size, const char *text)
{
    if (size == 0)
        return;
    // What snprintf "%s" would leave, without its formatting machinery: the
    // loader copies a text for nearly every key it reads.
    if (!text)
        text = "";
    // At most size - 1 bytes are looked at: with size 8 and ten letters n is 7, and out[7] takes
    // the terminator.
    size_t n = strnlen(text, size - 1);
    memmove(out, text, n);
    out[n] = '\0';
}
