// The event log writer: the log file and its numbered working copy, the
// time stamps of each entry, the escaped copies of the record's texts, and
// the lose rule of a scenario that ends on the first compromise.
#include "base/event_log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>


#include "base/check.h"
#include "model/asset.h"
#include "model/game_clock.h"
#include "platform/plat_file.h"
#include "scenario/scenario_options.h"
#include "screens/quit_box.h"
#include "shell/event_names.h"
#include "shell/event_types.h"
#include "base/fatal.h"
#include "base/game_flags.h"
#include "shell/paths.h"
#include "shell/shell_utils_text.h"
#include "sim/economy.h"

namespace fs = std::filesystem;

enum {
    LOG_PATH_SIZE = LOG_NAME_MAX + 16,   // the name, "-NNN.logtmp" and the terminator
    FINAL_NAME_SIZE = LOG_NAME_MAX + 9,  // the name, "-NNN.log" and the terminator
    WORKING_NAME_SIZE = FINAL_NAME_SIZE + 3,   // and "tmp"
    STAMP_LINE_SIZE = 64,
};

bool gameLogEnabled = true;

static FILE *logFile = nullptr;
static char workingName[WORKING_NAME_SIZE];   // "" when the log is written under its final name
static char finalName[FINAL_NAME_SIZE];
static char dtimeGameLine[STAMP_LINE_SIZE];
static char dtimeRealLine[STAMP_LINE_SIZE];
static char gameTimeText[32];
static int64_t lastEntryTime = 0;

// The texts of the last entry as the caller gave them, and their escaped
// copies, at which the caller's record is left pointing.
static char rawTexts[LOG_EVENT_TEXT_COUNT][LOG_TEXT_SIZE];
static char escapedTexts[LOG_EVENT_TEXT_COUNT][LOG_TEXT_SIZE];
static char scratch[LOG_EVENT_TEXT_COUNT][LOG_TEXT_SIZE];

void ClearLogEvent(LogEvent *record)
{
    if (!record)
        return;
    int32_t type = record->type, code = record->code;
    memset(record, 0, sizeof *record);
    record->type = type;
    record->code = code;
}

bool GameLogIsOpen() { return logFile != nullptr; }

const char *GameLogFileName() { return finalName; }

void CloseAuxLog() {}

// The first failed write of the log is reported on stderr and in the crash
// report; a batch game then ends (its exit code says the log is lost).
static bool writeFailed = false;

bool GameLogWriteFailed() { return writeFailed; }

static void WriteFailure(const char *file, int cause)
{
    if (writeFailed)
        return;
    writeFailed = true;
    fprintf(stderr, "ostravelle: the event log %s cannot be written: %s\n", file, strerror(cause));
    ReportNonFatal("Event log write error: ", file, cause);
    if (!interactiveMode)
        quitRequested = true;
}

// Records written since the file was last committed to disk.
static bool uncommitted = false;

// Hands the buffer to the system; a failed write or flush (any error the
// stream has seen since) is reported once. What is handed over outlives a
// crash or a kill of the game, though not one of the machine.
static bool FlushToSystem()
{
    // A failed write leaves its errno; a failed flush gives its own.
    int cause = 0, lastError = errno;
    errno = 0;
    if (fflush(logFile) != 0)
        cause = errno ? errno : EIO;
    else if (ferror(logFile))
        cause = lastError ? lastError : EIO;
    if (cause)
        WriteFailure(workingName[0] ? workingName : finalName, cause);
    return cause == 0;
}

// Flushes the buffer and commits the file to disk; a failure is reported
// once.
static void CommitToDisk()
{
    uncommitted = false;
    if (!FlushToSystem())
        return;
    // A log on a pipe or a character device cannot be committed: not an error.
    int cause = PlatFileSync(logFile);
    if (cause && cause != EINVAL && cause != EROFS)
        WriteFailure(workingName[0] ? workingName : finalName, cause);
}

void CommitGameLog()
{
    if (logFile && uncommitted)
        CommitToDisk();
}

const char *FormatGameTime()
{
    // The year's two digits from the wall clock, read again only when its
    // second moved (a load stamps every computer within a few).
    time_t now = time(nullptr);
    static time_t yearAt = (time_t)-1;
    static char year[8];
    if (now != yearAt || !year[0]) {
        struct tm local;
        memset(&local, 0, sizeof local);
        localtime_r(&now, &local);
        snprintf(year, sizeof year, "%02d", (local.tm_year + 1900) % 100);
        yearAt = now;
    }
    int second = (int)GameClock.second;
    if (second < 0)
        second = 0;
    if (second > 59)
        second = 59;
    int fields[5] = {(int)GameClock.month, (int)GameClock.day, GameClockHour24(), (int)GameClock.minute, second};
    bool twoDigits = true;
    for (int v : fields)
        twoDigits = twoDigits && v >= 0 && v <= 99;
    static_assert(sizeof gameTimeText >= 15, "the stamp's fourteen characters fit");
    if (!twoDigits) {
        snprintf(gameTimeText, sizeof gameTimeText, "20%c%c%02d%02d%02d%02d%02d", year[0], year[1], fields[0],
                 fields[1], fields[2], fields[3], fields[4]);
        return gameTimeText;
    }
    // Every field in two digits: the text "%02d" would give, put by hand.
    char *out = gameTimeText;
    *out++ = '2';
    *out++ = '0';
    *out++ = year[0];
    *out++ = year[1];
    for (int v : fields) {
        *out++ = (char)('0' + v / 10);
        *out++ = (char)('0' + v % 10);
    }
    *out = '\0';
    return gameTimeText;
}

// The two time-stamp lines of the entry being written: made again only
// when the second or the game clock moved since the last entry (a pass
// writes many entries within one second).
static void SetTimeStamps()
{
    time_t now = time(nullptr);
    static time_t stampedAt = (time_t)-1;
    static int stampedClock[5] = {-1, -1, -1, -1, -1};
    int clock[5] = {(int)GameClock.month, (int)GameClock.day, GameClockHour24(), (int)GameClock.minute,
                    (int)GameClock.second};
    if (now == stampedAt && memcmp(clock, stampedClock, sizeof clock) == 0 && dtimeRealLine[0]) {
        lastEntryTime = (int64_t)now;
        return;
    }
    stampedAt = now;
    memcpy(stampedClock, clock, sizeof clock);
    struct tm local;
    memset(&local, 0, sizeof local);
    localtime_r(&now, &local);
    const char *real = LogElementName(EL_DTIME_REAL), *game = LogElementName(EL_DTIME_GAME);
    snprintf(dtimeRealLine, sizeof dtimeRealLine, "\t<%s>20%02d%02d%02d%02d%02d%02d</%s>\n", real,
             (local.tm_year + 1900) % 100, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
             local.tm_sec, real);
    snprintf(dtimeGameLine, sizeof dtimeGameLine, "\t<%s>%s</%s>", game, FormatGameTime(), game);
    lastEntryTime = (int64_t)now;
}

static bool FileExists(const char *path)
{
    std::error_code ec;
    return fs::exists(fs::path(path), ec);
}

void OpenGameLog(const char *name)
{
    if (!gameLogEnabled)
        return;
    OV_CHECK(logFile == nullptr, "!GameLogOpen", "GameLog", 96);
    if (!name)
        name = "";
    size_t length = strlen(name);
    if (length > LOG_NAME_MAX)
        FatalError("file name too long", name, 0);
    char native[LOG_NAME_MAX + 1];
    if (!PathToNative(native, sizeof native, name))
        FatalError("file name too long", name, 0);

    workingName[0] = '\0';
    if (length >= 4 && native[length - 4] == '.') {
        // A three-letter extension: the name as given.
        snprintf(finalName, sizeof finalName, "%s", native);
    } else {
        bool numbered = false;
        for (unsigned number = 1; number <= 999 && !numbered; number++) {
            snprintf(finalName, sizeof finalName, "%s-%03u.log", native, number);
            snprintf(workingName, sizeof workingName, "%stmp", finalName);
            numbered = !FileExists(finalName) && !FileExists(workingName);
        }
        if (!numbered) {
            snprintf(finalName, sizeof finalName, "%s", native);
            workingName[0] = '\0';
        }
    }

    logFile = fopen(workingName[0] ? workingName : finalName, "w");
    if (!logFile) {
        int cause = errno;
        fprintf(stderr, "ostravelle: the event log %s cannot be opened: %s\n",
                workingName[0] ? workingName : finalName, strerror(cause));
        workingName[0] = '\0';
        // The log's folder may be what is missing: the report goes to the
        // working folder.
        SetOutputDir("");
        FatalErrorCause(cause);
        FatalError("FALSE", "GameLog", 107);
    }
    fputs("<?xml version=\"1.0\"?>\n", logFile);
    fprintf(logFile, "<!DOCTYPE %s SYSTEM \"..\\..\\eventlog.dtd\">\n", LogElementName(EL_EVENT_LOG));
    fprintf(logFile, "<%s>\n", LogElementName(EL_EVENT_LOG));
    CommitToDisk();
}

void CloseGameLog()
{
    if (!logFile)
        return;
    fprintf(logFile, "</%s>", LogElementName(EL_EVENT_LOG));
    CommitToDisk();
    errno = 0;
    if (fclose(logFile) != 0)
        WriteFailure(workingName[0] ? workingName : finalName, errno ? errno : EIO);
    logFile = nullptr;
    if (!workingName[0])
        return;
    char working[WORKING_NAME_SIZE];
    memcpy(working, workingName, sizeof working);
    workingName[0] = '\0';
    std::error_code ec;
    fs::copy_file(fs::path(working), fs::path(finalName), fs::copy_options::overwrite_existing, ec);
    if (ec) {
        // The working copy stays; a final copy cut short would pass for a
        // whole log, so it goes.
        std::error_code ignored;
        if (!fs::is_directory(fs::path(finalName), ignored))
            fs::remove(fs::path(finalName), ignored);
        fprintf(stderr, "ostravelle: the event log cannot be copied to %s: %s (it stays in %s)\n", finalName,
                ec.message().c_str(), working);
        if (writeFailed) {
            // The log was already lost to a failed write: the game ends as
            // that failure says, not as a crash.
            ReportNonFatal("Log copy error, failed to copy to: ", finalName, ec.value());
            return;
        }
        FatalErrorCause(ec.value());
        FatalError("Log copy error, failed to copy to: ", finalName, 0);
    }
    fs::remove(fs::path(working), ec);
}

// Which of the last entry's texts a pointer is (-1: none of them).
static int EscapedTextIndex(const char *text)
{
    for (int i = 0; i < LOG_EVENT_TEXT_COUNT; i++)
        if (text == escapedTexts[i])
            return i;
    return -1;
}

// The text with '&', '<' and '>' escaped, cut before the first character
// whose escaped form would not fit: a long text never leaves a character
// unescaped or an entity cut in two, so the log stays well-formed XML.
static void EscapeCut(char out[LOG_TEXT_SIZE], const char *text)
{
    size_t used = 0;
    // The plain stretches go in one copy each, as far as they fit.
    while (*text) {
        size_t plain = strcspn(text, "&<>");
        if (plain > 0) {
            size_t room = LOG_TEXT_SIZE - 1 - used;
            size_t n = plain < room ? plain : room;
            memcpy(out + used, text, n);
            used += n;
            text += n;
            if (n < plain)
                break;
            continue;
        }
        const char *entity = *text == '&' ? "&amp;" : *text == '<' ? "&lt;" : *text == '>' ? "&gt;" : nullptr;
        size_t n = entity ? strlen(entity) : 1;
        if (used + n >= LOG_TEXT_SIZE)
            break;
        if (entity)
            memcpy(out + used, entity, n);
        else
            out[used] = *text;
        used += n;
        text++;
    }
    out[used] = '\0';
}

// Copies every text of the record, escapes the copies and points the record
// at them.  A text that is one of the escaped copies of the last entry (a
// record reused for a further event) stands for its unescaped original.
static void EscapeTexts(LogEvent *record)
{
    for (int i = 0; i < LOG_EVENT_TEXT_COUNT; i++) {
        const char *text = record->texts[i];
        if (!text)
            continue;
        int previous = EscapedTextIndex(text);
        if (previous >= 0)
            text = rawTexts[previous];
        // A longer text is cut.
        size_t n = strnlen(text, LOG_TEXT_SIZE - 1);
        memcpy(scratch[i], text, n);
        scratch[i][n] = '\0';
    }
    for (int i = 0; i < LOG_EVENT_TEXT_COUNT; i++) {
        if (!record->texts[i])
            continue;
        // The text and its terminator: nothing reads past it.
        memcpy(rawTexts[i], scratch[i], strlen(scratch[i]) + 1);
        EscapeCut(escapedTexts[i], scratch[i]);
        record->texts[i] = escapedTexts[i];
    }
}

// Formats the element in memory first, so that a fatal check inside a
// printer never leaves half an element in the file.  The memory stream is
// opened once and rewound for each element: opening one costs more than
// most elements' formatting.
static FILE *elementStream = nullptr;
static char *elementText = nullptr;
static size_t elementSize = 0;

static void WriteElement(const LogEvent *record)
{
    // The two stamp lines joined (each shorter than its buffer: both fit).
    char timeLine[2 * STAMP_LINE_SIZE];
    size_t gameLength = strnlen(dtimeGameLine, STAMP_LINE_SIZE - 1);
    size_t realLength = strnlen(dtimeRealLine, STAMP_LINE_SIZE - 1);
    memcpy(timeLine, dtimeGameLine, gameLength);
    memcpy(timeLine + gameLength, dtimeRealLine, realLength);
    timeLine[gameLength + realLength] = '\0';
    const char *originals[LOG_EVENT_TEXT_COUNT];
    for (int i = 0; i < LOG_EVENT_TEXT_COUNT; i++)
        originals[i] = record->texts[i] ? rawTexts[i] : nullptr;
    LogElementContext context{ timeLine, EconomyState.cash, originals };

    if (!elementStream)
        elementStream = open_memstream(&elementText, &elementSize);
    if (!elementStream)
        return;
    rewind(elementStream);
    WriteLogElement(elementStream, record, &context);
    // The flush sets the size to the position: what this element wrote.
    if (fflush(elementStream) == 0 && elementSize)
        fwrite(elementText, 1, elementSize, logFile);
}

// A scenario that ends on the first compromise: the game is lost.
static void LoseOnCompromise(const LogEvent *record)
{
    const char *asset = record->texts[0] ? rawTexts[0] : "";
    snprintf(_quitText, sizeof _quitText,
             "You have lost the game by allowing the asset %.*s to be successfuly attacked via attack type %.64s.",
             (int)ASSET_NAME_SIZE, asset, AttackKindName(record->values[1]));
    ShowQuitDialog();
    gameOver = true;
    triggerPassesStopped = true;
}

void LogGameEvent(LogEvent *record)
{
    if (!record)
        return;
    SetTimeStamps();
    EscapeTexts(record);
    if (logFile) {
        if (record->type < 0 || record->type >= LOG_EVENT_TYPE_COUNT)
            FatalError("0", "GameLog", 2044);
        WriteElement(record);
        uncommitted = true;
        FlushToSystem();
    }
    // The lose rule holds whether the log is written or not.
    if (record->type == 0 && endOnCompromise)
        LoseOnCompromise(record);
}

void LogRawElement(const char *body, const char *elementName)
{
    if (!logFile)
        return;
    if (!body)
        body = "";
    if (!elementName)
        elementName = "";
    SetTimeStamps();
    char closing[32];
    snprintf(closing, sizeof closing, "</%s>", LogElementName(EL_DTIME_REAL));
    const char *rest = strstr(body, closing);
    rest = rest ? rest + strlen(closing) : body;
    fprintf(logFile, "<%s>\n%s %s\t%s</%s>\n", elementName, dtimeGameLine, dtimeRealLine, rest, elementName);
    uncommitted = true;
    FlushToSystem();
}
