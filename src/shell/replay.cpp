/*
 * Plays a recorded event log back into the game and hands out the player answers recorded in it.
 * ReplayOpen loads the whole file, collects the answers in a first pass and stops a second pass
 * behind the start entry; ReplayStep, called with a clock, then applies the entries that have come
 * due and reads on. All of this works on the one state R, so one replay is active at a time;
 * ReplayApplyDialogFile swaps R out to run a second file inside another replay. ReplayOpen must
 * succeed before ReplayStep, which otherwise ends in FatalError.
 */
#include "shell/replay.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/call_record.h"
#include "model/enterprise.h"
#include "platform/plat_file.h"
#include "scenario/text_reader.h"
#include "base/event_log.h"
#include "base/fatal.h"
#include "shell/event_types.h"
#include "shell/paths.h"
#include "base/game_flags.h"
#include "shell/game_main.h"
#include "base/java_bridge.h"
#include "sim/economy.h"
#include "sim/game_pause.h"
#include "model/computer.h"
#include "model/asset.h"

namespace {

// The row array is allocated once at this full size and never grows, so row pointers from FindRow
// stay valid until ClearAnswers. The limit is on distinct trigger names, not on answers.
const int kMaxAnswerRows = 512;

// The recorded answers to one trigger, in log order. They lie end to end in text without
// separators: yes followed by no is stored as yesno with starts 0 and 3 and length 5.
struct ReplayAnswer {
    char trigger[REPLAY_SHORT_FIELD_SIZE];
    char marker;
    char *text;           // every recorded answer, joined; malloc'd
    int length;
    int capacity;
    int *starts;          // where each recorded answer begins in text
    int answers;
    int answerCapacity;
    int cursor;           // the answer handed out next
    char current[TEXT_ELEMENT_SIZE > 4096 ? 4096 : TEXT_ELEMENT_SIZE];
};

// Everything one open replay holds.  The component dialog applies its
// result file as a replay of its own while a recorded game may be
// replaying: it sets this aside and puts it back afterwards.
struct ReplayStateRec {
    ReplayAnswer *answerRows;
    int answerRowCount;
    TextReader reader;
    char *fileBuffer;
    char replayPath[FILE_NAME_SIZE];
    char currentLabel[TEXT_LABEL_MAX + 1];
    char *currentText;   // TEXT_ELEMENT_SIZE bytes
    bool replayOpen;
    bool replayEnded;
    bool replayStartedPaused;
    bool replayAnswersOff;
    // Resume entries met while the game was running; ReplayStep spends one when it starts and
    // finds the game paused.
    int replayPendingResumes;
    int replayEntryIndex;
    // Game time in seconds of the last entry that raised the change counter, or of the start entry
    // before that; the next field is the clock's elapsed minutes at such a change.
    int64_t replayLastChangeTime;
    int replayLastChangeMinutes;
    int replayQuitWaitMinutes;
    bool replayQuitWaitMeasured;
    // Game time of the start entry, in minutes since 1970; -1 when unknown.
    int64_t replayStartMinutes;
    // The component dialog's result file: entries are not checked and
    // nothing is reported.
    bool dialogFile;
    // How the replay ended (REPLAY_END_*).
    int endKind;
};

ReplayStateRec FreshState()
{
    ReplayStateRec state{};
    state.replayEntryIndex = -1;
    state.replayStartMinutes = -1;
    return state;
}

ReplayStateRec R = FreshState();

void ClearAnswers()
{
    for (int i = 0; i < R.answerRowCount; i++) {
        free(R.answerRows[i].text);
        free(R.answerRows[i].starts);
    }
    free(R.answerRows);
    R.answerRows = nullptr;
    R.answerRowCount = 0;
}

ReplayAnswer *FindRow(const char *trigger)
{
    for (int i = 0; i < R.answerRowCount; i++)
        if (strcmp(R.answerRows[i].trigger, trigger) == 0)
            return &R.answerRows[i];
    return nullptr;
}

// Adds one answer at the end of the row's text and notes its start. Both blocks double when full:
// with 60 characters held and 10 to add, 71 bytes are needed and the capacity goes from 64 to 128.
void RowAppend(ReplayAnswer *row, const char *text)
{
    int add = (int)strlen(text);
    if (row->answers == row->answerCapacity) {
        row->answerCapacity = row->answerCapacity ? row->answerCapacity * 2 : 8;
        row->starts = (int *)realloc(row->starts, sizeof(int) * row->answerCapacity);
        if (!row->starts)
            FatalError("Answer list too long for ", row->trigger, 0);
    }
    if (row->length + add + 1 > row->capacity) {
        int capacity = row->capacity ? row->capacity : 64;
        while (capacity < row->length + add + 1)
            capacity *= 2;
        row->text = (char *)realloc(row->text, capacity);
        if (!row->text)
            FatalError("Answer list too long for ", row->trigger, 0);
        row->capacity = capacity;
    }
    row->starts[row->answers++] = row->length;
    memcpy(row->text + row->length, text, add + 1);
    row->length += add;
}

// An answer written "#n" is the character n.
void DecodeAnswer(char *text)
{
    if (text[0] == '#' && text[1] >= '0' && text[1] <= '9') {
        int value = atoi(text + 1);
        text[0] = (char)value;
        text[1] = '\0';
    }
}

// Files the answer of one player response under its trigger name, with the previous-answer field
// standing in when there is no answer field; a response with neither is dropped. Without a trigger
// name the row is named by an empty string.
void AddAnswer(const char *entry)
{
    char multi[TEXT_ELEMENT_SIZE > 1024 ? 1024 : TEXT_ELEMENT_SIZE];
    char answer[REPLAY_SHORT_FIELD_SIZE];
    bool isMulti = ReplayGetField(entry, LogElementName(EL_ANSWER_MULT), multi, sizeof multi);
    const char *holder = isMulti ? multi : entry;
    if (!ReplayGetShortField(holder, LogElementName(EL_ANSWER), answer) &&
        !ReplayGetShortField(holder, LogElementName(EL_PREVIOUS_ANSWER), answer))
        return;
    // A multi-part answer is left undecoded because its first character is the marker, not part of
    // the answer.
    if (!isMulti)
        DecodeAnswer(answer);
    char trigger[REPLAY_SHORT_FIELD_SIZE];
    if (!ReplayGetShortField(entry, LogElementName(EL_TRIGGER_NAME), trigger))
        trigger[0] = '\0';
    ReplayAnswer *row = FindRow(trigger);
    if (!row) {
        if (R.answerRowCount == kMaxAnswerRows)
            FatalError("Answer list too long for ", trigger, 0);
        if (!R.answerRows)
            R.answerRows = (ReplayAnswer *)calloc(kMaxAnswerRows, sizeof(ReplayAnswer));
        row = &R.answerRows[R.answerRowCount++];
        snprintf(row->trigger, sizeof row->trigger, "%s", trigger);
        // Taken from the trigger's first answer only. For a multi-part b3 the marker is b and the
        // stored answer 3.
        row->marker = isMulti ? answer[0] : 0;
    }
    // A multi-part answer's first character is the marker; the rest is its answer.
    RowAppend(row, isMulti && answer[0] ? answer + 1 : answer);
}

// Reads one element into the current label and text. Both are emptied first, so after a failed
// read the label can only come from that read; ReadNextEntry tells the kinds of ending apart by
// it.
bool NextEntry()
{
    R.currentLabel[0] = '\0';
    R.currentText[0] = '\0';
    return NextElement(&R.reader, R.currentLabel, R.currentText);
}

// Every entry the event log writes.
const LogElement kEntryLabels[] = {
    EL_COMPONENT_EVENT, EL_ZONE_EVENT,      EL_USER_EVENT,  EL_GAME_EVENT,       EL_ASSET_EVENT,
    EL_SUMMARY_EVENT,   EL_WARNING,         EL_UI_EVENT,    EL_ASSET_ATTACKED,   EL_GOAL_FAILURE,
    EL_PLAYER_RESPONSE, EL_TRIGGER,         EL_TRIGGER_ERASE,
};

bool KnownEntryLabel(const char *label)
{
    for (LogElement known : kEntryLabels)
        if (strcmp(label, LogElementName(known)) == 0)
            return true;
    return false;
}

// Ends the replay at the current entry and says why on stderr and in the
// crash report of the log folder.
void StopReplay(int kind, const char *why)
{
    R.replayEnded = true;
    R.endKind = kind;
    if (R.dialogFile)
        return;
    char text[512];
    snprintf(text, sizeof text, "replay of %s stops at entry %d: %s", R.replayPath, R.replayEntryIndex + 1, why);
    fprintf(stderr, "ostravelle: %s\n", text);
    char crashPath[300];
    if (!OutputFilePath(crashPath, sizeof crashPath, "crash.txt"))
        snprintf(crashPath, sizeof crashPath, "crash.txt");
    errno = 0;
    WriteCrashReport(R.replayPath, 0, text, crashPath);
}

// Reads the next entry into the current one and counts it.  At the end of
// the log, at a cut and at an entry of no type the log writes, the replay
// ends there.
void ReadNextEntry()
{
    if (NextEntry()) {
        R.replayEntryIndex++;
        if (!R.dialogFile && !KnownEntryLabel(R.currentLabel)) {
            char why[TEXT_LABEL_MAX + 64];
            snprintf(why, sizeof why, "<%s> is no entry of an event log", R.currentLabel);
            StopReplay(REPLAY_END_BAD_ENTRY, why);
        }
        return;
    }
    // After a failed read the label tells the cause: a slash and the log's name for the closing
    // tag, empty at the bare end of the data, or the name of an element that never closed. It is
    // copied because the current entry is emptied next.
    char label[TEXT_LABEL_MAX + 1];
    snprintf(label, sizeof label, "%s", R.currentLabel);
    R.currentLabel[0] = '\0';
    R.currentText[0] = '\0';
    R.replayEntryIndex++;
    if ((label[0] == '/' && strcmp(label + 1, LogElementName(EL_EVENT_LOG)) == 0) || R.dialogFile) {
        R.replayEnded = true;
        R.endKind = REPLAY_END_LOG;
    } else if (!label[0]) {
        StopReplay(REPLAY_END_LOG, "the log is cut off here (no </OstravelleeventLog>)");
    } else {
        char why[TEXT_LABEL_MAX + 96];
        snprintf(why, sizeof why, "the log is cut off inside <%s> (no closing tag, or too long)", label);
        StopReplay(REPLAY_END_LOG, why);
    }
}

// Counts calendar minutes since 1970 with timegm, so the machine's time zone and daylight saving
// do not shift the comparison of entry and clock.
int64_t MinutesOf(int year, int month, int day, int hour, int minute)
{
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    return (int64_t)timegm(&t) / 60;
}

struct EntryTime {
    int year, month, day, hour, minute, second;
};

// Splits a stamp such as 20030514093000 into 2003, 5, 14, 9, 30 and 0. A missing field or a value
// out of range gives false instead of the FatalError that ReplayEntryTime raises on a malformed
// stamp.
bool ReadEntryTime(const char *text, EntryTime *out)
{
    char stamp[REPLAY_SHORT_FIELD_SIZE];
    if (!ReplayGetField(text, LogElementName(EL_DTIME_GAME), stamp, sizeof stamp))
        return false;
    char y[5] = {};
    if (sscanf(stamp, "%c%c%c%c%02d%02d%02d%02d%02d", &y[0], &y[1], &y[2], &y[3], &out->month, &out->day, &out->hour,
               &out->minute, &out->second) != 9)
        return false;
    out->year = atoi(y);
    // A time outside the calendar never comes due.
    return out->month >= 1 && out->month <= 12 && out->day >= 1 && out->day <= 31 && out->hour >= 0 &&
           out->hour <= 23 && out->minute >= 0 && out->minute <= 59 && out->second >= 0 && out->second <= 60;
}

// The clock's 12-hour time as a 24-hour hour.
int ClockHour24(const GameClockRecord *clock)
{
    int hour = clock->hour;
    // 12 PM stays 12 and 1 PM becomes 13, while 12 AM becomes 0.
    if (!clock->isAM)
        return hour == 12 ? 12 : hour + 12;
    return hour == 12 ? 0 : hour;
}

// The quit entry: true when it is to stay current (its wait has not passed).
bool ApplyGameEnd(const char *value, const GameClockRecord *clock, bool *counted)
{
    *counted = false;
    // Only a replay started paused obeys quit. Otherwise the entry is passed over and, with
    // counted false, raises no change count.
    if (strcmp(value, "quit") != 0 || !R.replayStartedPaused)
        return false;
    // While the game stands paused its clock does not run: the wait would
    // never pass, and a game paused at its end has ended.
    if (GameIsPaused()) {
        RequestQuit();
        *counted = true;
        return false;
    }
    int64_t entryTime = R.replayLastChangeTime;
    ReplayEntryTime(R.currentText, &entryTime);
    // The wait is the recorded gap between the last change and quit, measured once. A change at
    // 12:00 and quit at 12:30 give 30, so the replay quits when 31 game minutes have passed since
    // the change.
    if (!R.replayQuitWaitMeasured) {
        R.replayQuitWaitMinutes = (int)((entryTime - R.replayLastChangeTime) / 60);
        R.replayQuitWaitMeasured = true;
    }
    // The entry stays current until its wait has passed.
    if (clock->elapsedMinutes - R.replayLastChangeMinutes > R.replayQuitWaitMinutes) {
        RequestQuit();
        *counted = true;
        return false;
    }
    return true;
}

// Applies the current entry; true when it stays current for a later step.
bool ApplyCurrent(const GameClockRecord *clock)
{
    char field[TEXT_ELEMENT_SIZE > 256 ? 256 : TEXT_ELEMENT_SIZE];
    if (strcmp(R.currentLabel, LogElementName(EL_COMPONENT_EVENT)) == 0) {
        ReplayApplyComponent(R.currentText);
    } else if (strcmp(R.currentLabel, LogElementName(EL_ZONE_EVENT)) == 0) {
        ReplayApplyZone(R.currentText);
    } else if (strcmp(R.currentLabel, LogElementName(EL_USER_EVENT)) == 0) {
        ReplayApplyUser(R.currentText);
    } else if (strcmp(R.currentLabel, LogElementName(EL_GAME_EVENT)) == 0) {
        bool counted = true;
        if (ReplayGetField(R.currentText, LogElementName(EL_PAUSE), field, sizeof field)) {
            GamePause(true);
            ReplayRelog(R.currentLabel, R.currentText);
        } else if (ReplayGetField(R.currentText, LogElementName(EL_RESUME), field, sizeof field)) {
            // A resume can be replayed while the game is running; it is then kept in
            // replayPendingResumes, and ReplayStep lifts a later pause with it.
            if (GameIsPaused())
                replayResumeRequest = true;
            else
                R.replayPendingResumes++;
            ReplayRelog(R.currentLabel, R.currentText);
        } else if (ReplayGetField(R.currentText, LogElementName(EL_END), field, sizeof field)) {
            if (ApplyGameEnd(field, clock, &counted))
                return true;
            counted = counted || strcmp(field, "quit") != 0;
        }
        if (counted)
            ReplayCountChange(false);
    } else if (strcmp(R.currentLabel, LogElementName(EL_SUMMARY_EVENT)) == 0) {
        if (ReplayGetField(R.currentText, LogElementName(EL_LOAN), field, sizeof field)) {
            int loan = 0;
            sscanf(field, "%d", &loan);
            // The loan joins the balance as it did when it was taken.
            EconomyState.cash += loan;
            EconomyState.TotalLoans += loan;
            ReplayRelog(R.currentLabel, R.currentText);
        }
        ReplayCountChange(false);
    } else if (strcmp(R.currentLabel, LogElementName(EL_UI_EVENT)) == 0) {
        ReplayGetField(R.currentText, LogElementName(EL_TAB), field, sizeof field);
    } else if (strcmp(R.currentLabel, LogElementName(EL_ASSET_EVENT)) == 0) {
        char moveType[REPLAY_SHORT_FIELD_SIZE] = "";
        ReplayGetField(R.currentText, LogElementName(EL_MOVE_TYPE), moveType, sizeof moveType);
        // Moves without PLAYER in their type are left out; Add puts the asset on the computer and
        // any other type takes it off.
        if (strstr(moveType, "PLAYER")) {
            char asset[256], computer[256];
            ReplayGetField(R.currentText, LogElementName(EL_NAME), asset, sizeof asset);
            ReplayGetField(R.currentText, LogElementName(EL_COMPUTER_NAME), computer, sizeof computer);
            int computerId = ComputerFind(computer);
            Computer *target = computerId >= 0 ? ComputerGetById(computerId) : nullptr;
            int assetId = AssetFind(asset);
            if (target && assetId >= 0) {
                if (strstr(moveType, "Add"))
                    ComputerPutAsset(target, assetId, "PLAYER");
                else
                    ComputerRemoveAsset(target, assetId, "PLAYER");
            }
        }
    }
    return false;
}

} // namespace

// Finds the first opening tag of the label anywhere in the text, nested or not, and takes what
// lies before the next closing tag. False with an empty out means that either tag is missing; a
// value longer than out is cut and still gives true.
bool ReplayGetField(const char *text, const char *label, char *out, size_t outSize)
{
    if (outSize)
        out[0] = '\0';
    if (!text || !label)
        return false;
    char open[TEXT_LABEL_MAX + 3];
    char close[TEXT_LABEL_MAX + 4];
    snprintf(open, sizeof open, "<%s>", label);
    snprintf(close, sizeof close, "</%s>", label);
    const char *start = strstr(text, open);
    if (!start)
        return false;
    start += strlen(open);
    const char *end = strstr(start, close);
    if (!end)
        return false;
    size_t o = 0;
    // Decodes in a single pass and never looks at its own output again, so an escaped ampersand
    // followed by lt; stays those four characters and does not become a less-than sign.
    for (const char *p = start; p < end && o + 1 < outSize;) {
        if (strncmp(p, "&amp;", 5) == 0) {
            out[o++] = '&';
            p += 5;
        } else if (strncmp(p, "&lt;", 4) == 0) {
            out[o++] = '<';
            p += 4;
        } else if (strncmp(p, "&gt;", 4) == 0) {
            out[o++] = '>';
            p += 4;
        } else {
            out[o++] = *p++;
        }
    }
    if (outSize)
        out[o] = '\0';
    return true;
}

// Reads a field that must fit in REPLAY_SHORT_FIELD_SIZE bytes, which out has to hold. The value
// goes through a full-size buffer first so that one too long ends in FatalError instead of being
// cut unseen.
bool ReplayGetShortField(const char *text, const char *label, char *out)
{
    static char longText[TEXT_ELEMENT_SIZE];
    if (!ReplayGetField(text, label, longText, sizeof longText)) {
        out[0] = '\0';
        return false;
    }
    if (strlen(longText) >= REPLAY_SHORT_FIELD_SIZE)
        FatalError("short block too long ", longText, 0);
    memcpy(out, longText, strlen(longText) + 1);
    return true;
}

// Gives the entry's time in seconds since 1970. Without a time field calendarTime keeps its
// earlier value, which callers rely on; a stamp that is not 14 characters of a valid time is
// fatal.
void ReplayEntryTime(const char *text, int64_t *calendarTime)
{
    char stamp[REPLAY_SHORT_FIELD_SIZE];
    if (!ReplayGetField(text, LogElementName(EL_DTIME_GAME), stamp, sizeof stamp))
        return;
    char formatted[32];
    snprintf(formatted, sizeof formatted, "%.4s-%.2s-%.2s %.2s:%.2s:%.2s", stamp, stamp + 4, stamp + 6, stamp + 8,
             stamp + 10, stamp + 12);
    struct tm t = {};
    const char *end = strlen(stamp) == 14 ? strptime(formatted, "%Y-%m-%d %H:%M:%S", &t) : nullptr;
    if (!end || *end)
        FatalError("bad time", stamp, 0);
    *calendarTime = (int64_t)timegm(&t);
}

bool ReplayEntryDue(const char *text, const GameClockRecord *clock)
{
    EntryTime e;
    if (!ReadEntryTime(text, &e))
        return false;
    // Month 99 marks the made-up clock of ReplayApplyDialogFile, for which every readable time is
    // due.
    if (clock->month == 99)
        return true;
    int hour = ClockHour24(clock);
    // Days are weighted by 32, more than the longest month has, so the numbers sort as the dates
    // do: 5 March 10:30 gives ((3 * 32 + 5) * 24 + 10) * 60 + 30 = 146070.
    if (R.replayStartMinutes < 0) {
        // No start time known: month, day, hour and minute in that order.
        long entry = ((e.month * 32L + e.day) * 24 + e.hour) * 60 + e.minute;
        long now = ((clock->month * 32L + clock->day) * 24 + hour) * 60 + clock->minute;
        return entry <= now;
    }
    // The clock knows no year: take the year that puts its time nearest the
    // start time plus the elapsed game minutes.
    int64_t approx = R.replayStartMinutes + clock->elapsedMinutes;
    time_t approxSeconds = (time_t)(approx * 60);
    struct tm at;
    gmtime_r(&approxSeconds, &at);
    int64_t best = 0;
    bool found = false;
    // Trying the years on both sides covers a turn of the year. With a start on 31 December 1999
    // at 23:00 and 120 minutes elapsed, a clock at 1 January 01:00 matches 2000 exactly, while
    // 1999 and 2001 lie a year off.
    for (int year = at.tm_year + 1900 - 1; year <= at.tm_year + 1900 + 1; year++) {
        int64_t candidate = MinutesOf(year, clock->month, clock->day, hour, clock->minute);
        if (!found || llabs(candidate - approx) < llabs(best - approx)) {
            best = candidate;
            found = true;
        }
    }
    return MinutesOf(e.year, e.month, e.day, e.hour, e.minute) <= best;
}

bool ReplayOpen(const char *path, bool paused)
{
    R.currentLabel[0] = '\0';
    if (!R.currentText)
        R.currentText = (char *)calloc(TEXT_ELEMENT_SIZE, 1);
    R.currentText[0] = '\0';
    R.replayPath[0] = '\0';
    R.replayStartedPaused = paused;
    R.replayOpen = false;
    R.replayEnded = false;
    R.replayEntryIndex = -1;
    R.replayStartMinutes = -1;
    R.replayQuitWaitMinutes = 0;
    R.replayQuitWaitMeasured = false;
    R.endKind = REPLAY_END_NONE;
    ClearAnswers();
    free(R.fileBuffer);
    R.fileBuffer = nullptr;

    FILE *f = path ? PlatFileOpen(path, "rb") : nullptr;
    if (!f)
        return false;
    size_t capacity = 1 << 16, size = 0;
    R.fileBuffer = (char *)malloc(capacity);
    for (;;) {
        // Keeps at least 4096 bytes and the terminator free before each read, doubling from 65536.
        // Sizes from INT32_MAX on are refused, since TextReaderInit is given a 32-bit length.
        if (R.fileBuffer && size + 4096 + 1 > capacity) {
            capacity *= 2;
            char *grown = capacity < (size_t)INT32_MAX ? (char *)realloc(R.fileBuffer, capacity) : nullptr;
            if (!grown) {
                free(R.fileBuffer);
                R.fileBuffer = nullptr;
            }
            R.fileBuffer = grown;
        }
        if (!R.fileBuffer) {
            // Too large to hold: the replay stays closed.
            fclose(f);
            return false;
        }
        size_t n = fread(R.fileBuffer + size, 1, capacity - size - 1, f);
        size += n;
        if (n == 0)
            break;
    }
    fclose(f);
    R.fileBuffer[size] = '\0';
    snprintf(R.replayPath, sizeof R.replayPath, "%s", path);
    R.replayOpen = true;

    TextReaderInit(&R.reader, R.fileBuffer, (int32_t)size);
    // First pass: answers are gathered from the whole log up front, so ReplayAnswerFor can serve
    // them before the replay reaches their entries.
    if (FindElement(&R.reader, LogElementName(EL_EVENT_LOG))) {
        while (NextEntry())
            if (strcmp(R.currentLabel, LogElementName(EL_PLAYER_RESPONSE)) == 0)
                AddAnswer(R.currentText);
    }

    // Second pass, from the top again: skips to the start entry, and ReplayStep goes on behind it.
    TextReaderInit(&R.reader, R.fileBuffer, (int32_t)size);
    bool rooted = FindElement(&R.reader, LogElementName(EL_EVENT_LOG));
    char field[8];
    bool started = false;
    while (rooted && NextEntry()) {
        R.replayEntryIndex++;
        if (strcmp(R.currentLabel, LogElementName(EL_GAME_EVENT)) == 0 &&
            ReplayGetField(R.currentText, LogElementName(EL_START), field, sizeof field)) {
            started = true;
            EntryTime e;
            if (ReadEntryTime(R.currentText, &e))
                R.replayStartMinutes = MinutesOf(e.year, e.month, e.day, e.hour, e.minute);
            ReplayEntryTime(R.currentText, &R.replayLastChangeTime);
            break;
        }
    }
    // The start entry itself is not applied.
    R.currentLabel[0] = '\0';
    R.currentText[0] = '\0';
    // A log without a start entry still counts as opened, but ReplayStep returns -1 at once.
    if (!started) {
        R.replayEnded = true;
        R.endKind = REPLAY_END_LOG;
    }
    return true;
}

// Closes without freeing: the file buffer and the answers stay until the next ReplayOpen or
// ReleaseState, and ReplayAnswerFor can still serve them.
void ReplayClose()
{
    R.replayOpen = false;
    R.replayEnded = false;
    R.replayPendingResumes = 0;
    R.replayPath[0] = '\0';
    R.currentLabel[0] = '\0';
    if (R.currentText)
        R.currentText[0] = '\0';
    R.replayEntryIndex = -1;
}

int ReplayEndKind()
{
    return R.replayEnded ? R.endKind : REPLAY_END_NONE;
}

const char *ReplayFileName()
{
    return R.replayOpen ? R.replayPath : nullptr;
}

// Hands out a trigger's answers one by one and repeats the last when they run out: yes, no, no for
// a row holding yes and no. The result lies in the row and is overwritten by the next call for the
// same trigger.
const char *ReplayAnswerFor(const char *triggerName)
{
    if (R.replayAnswersOff || !triggerName)
        return nullptr;
    ReplayAnswer *row = FindRow(triggerName);
    if (!row || row->answers == 0)
        return nullptr;
    int index = row->cursor < row->answers ? row->cursor : row->answers - 1;
    int end = index + 1 < row->answers ? row->starts[index + 1] : row->length;
    snprintf(row->current, sizeof row->current, "%.*s", end - row->starts[index], row->text + row->starts[index]);
    if (row->cursor < row->answers)
        row->cursor++;
    return row->current;
}

char ReplayAnswerMarker(const char *triggerName)
{
    ReplayAnswer *row = triggerName ? FindRow(triggerName) : nullptr;
    return row ? row->marker : 0;
}

const char *ReplayAnswerRowText(const char *triggerName)
{
    ReplayAnswer *row = triggerName ? FindRow(triggerName) : nullptr;
    return row && row->text ? row->text : nullptr;
}

void ReplayCancelAutoResume()
{
    RecordCall("ReplayCancelAutoResume");
    R.replayPendingResumes = 0;
}

// Logs a replayed entry anew. The copied body starts at the closing real-time tag, so what stood
// before it, the recorded real time included, is not copied; text without that tag goes to the log
// whole.
void ReplayRelog(const char *label, const char *text)
{
    // The copy keeps its body's layout whatever the time lines were
    // followed by, so that a log replayed again writes the same lines.
    char closing[32];
    snprintf(closing, sizeof closing, "</%s>", LogElementName(EL_DTIME_REAL));
    const char *end = text ? strstr(text, closing) : nullptr;
    if (!end) {
        LogRawElement(text, label);
        return;
    }
    const char *rest = end + strlen(closing);
    while (*rest == ' ' || *rest == '\t' || *rest == '\r' || *rest == '\n')
        rest++;
    char lead[40];
    snprintf(lead, sizeof lead, "%s\n\t", closing);
    size_t length = strlen(lead) + strlen(rest) + 1;
    char *body = (char *)malloc(length);
    if (!body)
        return;
    snprintf(body, length, "%s%s", lead, rest);
    LogRawElement(body, label);
    free(body);
}

void ReplayCountChange(bool config)
{
    Enterprise.changeCounter++;
    if (config)
        configChangeCount++;
}

// Applies entries until one is not due, one has to wait or JavaCheckNextReplay says stop, so one
// call can catch up several. Returns 1 when it applied any, 0 when none, and -1 once the replay
// has ended, even if entries were applied in the same call.
int ReplayStep(GameClockRecord clock)
{
    RecordCall("ReplayStep");
    if (!R.replayOpen)
        FatalError("replay log not open", "", 0);
    if (R.replayEnded)
        return -1;
    if (!R.currentLabel[0] && !R.currentText[0])
        ReadNextEntry();
    if (GameIsPaused() && R.replayPendingResumes > 0) {
        GamePause(false);
        R.replayPendingResumes--;
    }
    bool goOn = JavaCheckNextReplay(R.replayEntryIndex);
    R.replayAnswersOff = !goOn;
    JavaSetAutoDismiss(1);
    // A paused game's clock stands still, so later entries would not come due. With no resume on
    // its way they are applied whatever their time until one lifts the pause.
    bool forced = GameIsPaused() && R.replayPendingResumes == 0 && !replayResumeRequest;
    int result = 0;
    while (!R.replayEnded && goOn) {
        if (!forced && !ReplayEntryDue(R.currentText, &clock)) {
            EntryTime e;
            if (!R.dialogFile && !ReadEntryTime(R.currentText, &e))
                StopReplay(REPLAY_END_BAD_ENTRY,
                           "its game time (dtimeGame) is missing or not a time, so it can never come due");
            break;
        }
        uint64_t before = Enterprise.changeCounter;
        // The entry is not finished, so it stays current and the next step tries it again.
        if (ApplyCurrent(&clock))
            break;
        result = 1;
        if (Enterprise.changeCounter != before) {
            ReplayEntryTime(R.currentText, &R.replayLastChangeTime);
            R.replayLastChangeMinutes = clock.elapsedMinutes;
        }
        EnterpriseUpdate(1, 0, 1, 1, 1);
        ReadNextEntry();
        if (!R.replayEnded)
            goOn = JavaCheckNextReplay(R.replayEntryIndex);
        forced = GameIsPaused() && R.replayPendingResumes == 0 && !replayResumeRequest;
    }
    if ((!goOn || R.replayEnded) && !R.replayStartedPaused)
        JavaSetAutoDismiss(0);
    return R.replayEnded ? -1 : result;
}

namespace {

void ReleaseState()
{
    ClearAnswers();
    free(R.fileBuffer);
    free(R.currentText);
    R = FreshState();
}

} // namespace

bool ReplayApplyDialogFile(const char *path)
{
    // A recorded game being replayed keeps its place, its answers and its
    // file while the dialog's file is applied.
    ReplayStateRec saved = R;
    // ReplayStep changes the auto-dismiss setting, so the outer replay's value is put back at the
    // end.
    int autoDismiss = JavaGetAutoDismiss();
    // The copy in saved now owns the old blocks, so R is overwritten here without freeing them.
    R = FreshState();
    R.dialogFile = true;
    bool opened = ReplayOpen(path, false);
    if (opened) {
        GameClockRecord everything{};
        everything.month = everything.day = everything.hour = everything.second = 99;
        // Ends with the file, or when an entry can never be due (no time).
        while (ReplayStep(everything) == 1) {
        }
    }
    ReplayClose();
    // The dialog's blocks are freed before the old state comes back, or nothing would point to
    // them any more.
    ReleaseState();
    R = saved;
    JavaSetAutoDismiss(autoDismiss);
    return opened;
}
