// Fatal errors: the player is told, a report is appended to "crash.txt",
// the event log is closed so that it stays complete, and the process ends
// with -1.
#include "base/fatal.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/debug.h"
#include "engine/sound.h"
#include "platform/plat_debug.h"
#include "base/event_log.h"
#include "base/game_flags.h"
#include "base/java_bridge.h"
#include "shell/paths.h"

const char *supportContact = "the course instructor";

static bool inFatalError = false;
// The errno of the failing call, named by the caller (0: none).
static int fatalCause = 0;

void FatalErrorCause(int errorNumber) { fatalCause = errorNumber; }

static void CrashFilePath(char *out, size_t size)
{
    if (!OutputFilePath(out, (unsigned)size, "crash.txt"))
        snprintf(out, size, "crash.txt");
}

void WriteCrashReport(const char *file, int line, const char *text, const char *crashPath)
{
    if (!text)
        return;
    int savedErrno = fatalCause;
    fatalCause = 0;
    if (!file)
        file = "";
    FILE *f = fopen(crashPath, "a");
    if (f) {
        time_t now = time(nullptr);
        char stamp[64];
        const char *when = ctime_r(&now, stamp);
        fprintf(f, "\nDratchley Wardenfield Crash\n%s", when ? when : "\n");
        fprintf(f, "File: %s\n   Line: %d\n   Error: %s\n", file, line, text);
        if (savedErrno != 0)
            fprintf(f, "   Errno: %d %s\n", savedErrno, strerror(savedErrno));
        fputs("End Crash Report\n\n", f);
        fclose(f);
    }
    debugPrint("File: %s\n", file);
    debugPrint("   Line: %d\n", line);
    debugPrint("   Error: %s\n", text);
    if (debugBreakEnabled && PlatDebuggerAttached())
        raise(SIGTRAP);
}

void ReportNonFatal(const char *text, const char *detail, int errorNumber)
{
    char crashPath[300];
    CrashFilePath(crashPath, sizeof crashPath);
    FatalErrorCause(errorNumber);
    WriteCrashReport(detail ? detail : "", 0, text ? text : "", crashPath);
}

void (*fatalErrorHook)(const char *text, const char *file, int line) = nullptr;

void FatalError(const char *text, const char *file, int line)
{
    if (fatalErrorHook)
        fatalErrorHook(text, file, line);
    int savedCause = fatalCause;
    if (!text)
        text = "";
    if (!file)
        file = "";

    char crashPath[300];
    CrashFilePath(crashPath, sizeof crashPath);

    // A fatal error raised while the first one is being reported: skip the
    // player message, write the report and leave.
    if (inFatalError) {
        fatalCause = savedCause;
        WriteCrashReport(file, line, text, crashPath);
        // The log stays complete, unless copying it is what failed.
        if (!strstr(text, "Log copy error"))
            CloseGameLog();
        soundShutdown();
        _exit(-1 & 0xFF);
    }
    inFatalError = true;

    char message[512];
    if (strcmp(file, ".\\font") == 0)
        snprintf(message, sizeof message, "Ostravelle cannot run with 'large' fonts.  Use display / properties / settings /advanced to set 'normal' fonts.");
    else if (line == 0)
        snprintf(message, sizeof message, "Ostravelle crashed: %s %s", text, file);
    else
        snprintf(message, sizeof message, "Ostravelle has crashed.  Check saved games to see if you can restart.  Notify %s if crash is repeatable.", supportContact);

    // Without a Java dialog nobody would see the message: keep it on stderr.
    fprintf(stderr, "%s\n", message);
    if (javaRunning) {
        JavaClearException();
        JavaSetAutoDismiss(0);
        JavaShowMessage(message, 0);
    }

    fatalCause = savedCause;
    WriteCrashReport(file, line, text, crashPath);
    if (!strstr(text, "Log copy error"))
        CloseGameLog();
    soundShutdown();
    exit(-1);
}
