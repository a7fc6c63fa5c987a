// The parse-error list.
#include "scenario/parse_errors.h"

#include <cstdio>
#include <ctime>

#include "base/debug.h"
#include "platform/plat_file.h"
#include "shell/paths.h"

// Collects error lines in a file that the first error opens and that stays open for later ones
// until CloseParseErrorList. A flag records whether the load listed anything, so that closing can
// tell a fresh list from a leftover one. A load therefore runs between ParseErrorListBegin and
// CloseParseErrorList. The error count is only read here, for the summary.
int32_t parseErrorCount = 0;

static FILE *errorList = nullptr;
static bool *listOpened = nullptr;
static void (*errorHook)(const char *, const char *) = nullptr;
// The list was opened since the current load began.
static bool listedThisLoad = false;

void ParseErrorListWatch(bool *opened)
{
    listOpened = opened;
}

void ParseErrorListHook(void (*fn)(const char *message, const char *token))
{
    errorHook = fn;
}

static bool OpenErrorList()
{
    char path[512];
    if (!OutputFilePath(path, sizeof path, "ParseErrors.txt"))
        return false;
    errorList = PlatFileOpen(path, "w");
    if (!errorList)
        return false;
    listedThisLoad = true;
    fprintf(errorList, "Parse Errors found (this list saved in %s)\n", path);
    if (listOpened)
        *listOpened = true;
    return true;
}

void ReportParseError(const char *message, const char *token)
{
    if (!message)
        message = "";
    // When the file cannot be opened, the message goes to the debug output alone and the hook is
    // not called. errorList stays null, so the next error tries again.
    if (!errorList && !OpenErrorList()) {
        debugPrint("Cannot open ParseErrors.txt for write\n");
        debugPrint("%s\n", message);
        return;
    }
    if (token) {
        debugPrint("%s:[%s]\n", message, token);
        fprintf(errorList, "%s:[%s]\n", message, token);
    } else {
        debugPrint("%s\n", message);
        fprintf(errorList, "%s\n", message);
    }
    // Flushed line by line, so the list is on disk even if the program ends before it is closed.
    fflush(errorList);
    if (errorHook)
        errorHook(message, token);
}

// Weekday, month, day, time of day and year: 24 characters, the same in
// every locale.
static void FormatRealTime(char *out, size_t size)
{
    static const char *const days[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char *const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    time_t now = time(nullptr);
    struct tm t;
    if (!localtime_r(&now, &t)) {
        snprintf(out, size, "%s", "");
        return;
    }
    snprintf(out, size, "%s %s %2d %02d:%02d:%02d %4d", days[t.tm_wday % 7], months[t.tm_mon % 12],
             t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900);
}

void ReportParseSummary(const char *path)
{
    if (parseErrorCount == 0)
        return;
    char when[64];
    FormatRealTime(when, sizeof when);
    char line[1024];
    snprintf(line, sizeof line, "Scenario File %s Read with %d ERROR(s)\nReal Time: %s\n\n",
             path ? path : "", (int)parseErrorCount, when);
    // With no token the text is written as it stands, and it reaches the hook like an error.
    ReportParseError(line);
}

void ParseErrorListBegin()
{
    // A list still open from before counts as listed, so closing will not delete it.
    listedThisLoad = errorList != nullptr;
}

void CloseParseErrorList()
{
    if (errorList)
        fclose(errorList);
    errorList = nullptr;
    char path[512], found[1024];
    if (!listedThisLoad && OutputFilePath(path, sizeof path, "ParseErrors.txt") &&
        PlatFileResolve(found, sizeof found, path))
        remove(found);
    listedThisLoad = false;
}

bool ParseErrorListOpen()
{
    return errorList != nullptr;
}
