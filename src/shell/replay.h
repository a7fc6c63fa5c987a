// Replaying an event log on the game clock: the recorded player actions are
// applied again at their game times and copied into the new log, and the
// recorded answers are handed to the question actions.
#pragma once
#include <cstddef>
#include <cstdint>

#include "model/game_clock.h"

enum {
    REPLAY_SHORT_FIELD_SIZE = 64,   // ReplayGetShortField: 63 characters and the terminator
};

// Opens a log for replay; paused: the replay was started with the game
// paused (enables the timed quit).  A second opening drops the previous
// answer list and file.  False when the file cannot be read.
bool ReplayOpen(const char *path, bool paused);
void ReplayClose();
// The component dialog's result file, applied at once as a replay whose
// every entry is due; a replay already running is set aside meanwhile and
// goes on afterwards where it was.  False when the file cannot be read.
bool ReplayApplyDialogFile(const char *path);
// Applies the entries whose time has come: -1 when the log is exhausted, 1
// when an entry was applied in this call, else 0.
int ReplayStep(GameClockRecord clock);
// How a replay ended: not yet; at the end of its log (a log cut off after
// its last whole entry included); at an entry it cannot apply (one of no
// type the log writes, or one whose time never comes).  The last two are
// reported on stderr and in the crash report when they happen.
enum { REPLAY_END_NONE, REPLAY_END_LOG, REPLAY_END_BAD_ENTRY };
int ReplayEndKind();
// The open replay's path, none when closed.
const char *ReplayFileName();
// The recorded answer of the next asking of a question, none when the
// trigger has no recorded answers (or the replay control said stop).  Each
// call moves on to the trigger's next recorded answer; after the last one
// the last stays.
const char *ReplayAnswerFor(const char *triggerName);
// The marker character of the trigger's multi-part answers (0: none).
char ReplayAnswerMarker(const char *triggerName);
// Every answer text recorded for the trigger, joined in log order.
const char *ReplayAnswerRowText(const char *triggerName);
void ReplayCancelAutoResume();

// The text of the first child element of text labelled label (exact), with
// "&amp;", "&lt;" and "&gt;" decoded, cut to outSize - 1 characters.
bool ReplayGetField(const char *text, const char *label, char *out, size_t outSize);
// As ReplayGetField into REPLAY_SHORT_FIELD_SIZE bytes; a text of 64 or
// more characters is fatal ("short block too long ").
bool ReplayGetShortField(const char *text, const char *label, char *out);
// Whether the entry's game time has come on the clock.  A clock whose month
// is 99 makes every dated entry due.  An entry without a game time, or with
// one outside the calendar, is not due.
bool ReplayEntryDue(const char *text, const GameClockRecord *clock);
// The entry's game time as calendar seconds (UTC); an entry without one
// leaves *calendarTime unchanged.  A malformed time is fatal ("bad time").
void ReplayEntryTime(const char *text, int64_t *calendarTime);
// Writes the entry into the current event log with the current time lines.
void ReplayRelog(const char *label, const char *text);
// Raises the model change counter (and with config, configChangeCount).
void ReplayCountChange(bool config);

// The appliers of the recorded component, zone and user entries.
void ReplayApplyComponent(const char *text);
void ReplayApplyZone(const char *text);
void ReplayApplyUser(const char *text);
