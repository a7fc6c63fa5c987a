// The trigger pass: which triggers are looked at now, whether their
// expressions hold, the delays before they act, how often they may act,
// and the lasting effects of their last firing.
#include "triggers/trigger_pass.h"

#include <cstdio>
#include <cstring>

#include "base/call_record.h"
#include "base/saturate.h"
#include "model/asset.h"
#include "model/computer.h"
#include "model/enterprise.h"
#include "model/pki.h"
#include "model/user.h"
#include "office/characters.h"
#include "office/office.h"
#include "office/office_actions.h"
#include "platform/game_rand.h"
#include "platform/plat_msgqueue.h"
#include "scenario/value_readers.h"
#include "screens/screens.h"
#include "base/event_log.h"
#include "base/game_flags.h"
#include "base/java_bridge.h"
#include "sim/attack_state.h"
#include "sim/economy.h"
#include "triggers/triggers.h"

// A modal Java wait is in progress (the bridge's wait flag); a window that
// lost its focus stops the clock but holds no trigger.
static bool JavaWaiting() { return javaDialogWait; }

// Kinds that an open Java dialog doesn't hold back in UpdateTrigger; during a modal wait they must
// also have RunsWhilePaused set.
static bool DialogSafe(int kind) { return kind == 7 || kind == 12 || kind == 19 || kind == 20 || kind == 76; }
static bool CertificateAction(int kind) { return kind == 57 || kind == 60 || kind == 61 || kind == 62; }

// Draws the wait between the expression turning true and the firing: real seconds for
// RunsWhilePaused triggers, game minutes for the rest, whose delays are given in days (1440
// minutes).
void ComputeTriggerDelay(int index)
{
    Trigger *t = TriggerGet(index);
    if (!t)
        return;
    float x = (t->TimesGoneOff > 0 && t->firstOnlyDelay) ? 0.0f : t->FixedDelay;
    // With nothing to draw, TicksTillGoOff keeps its old value, which is why TriggerIsDue tests
    // for a spent first-only delay itself.
    if (x == 0 && t->RandomDelay == 0)
        return;
    float scale = t->RunsWhilePaused ? 1.0f : 1440.0f;
    // After the first firing a first-only delay no longer counts.
    float fixed = x * scale;
    float random = (float)ovRand() / (float)OV_RAND_MAX * t->RandomDelay * scale;
    // Each part is saturated before the 64-bit sum, so huge delays clamp instead of overflowing.
    // FixedDelay 0.5 and RandomDelay 0.25 on the game clock give 720 plus up to 360 minutes.
    t->TicksTillGoOff = SaturateToInt32((int64_t)SaturateToInt32((double)fixed) + SaturateToInt32((double)random));
}

// Tells whether enough time, or a new attack, has come since the last firing; the expression is
// not looked at. With commit 0 the call changes nothing.
bool TriggerIsDue(int index, int commit)
{
    Trigger *t = TriggerGet(index);
    if (!t)
        return false;
    // A negative TicksTillValid waits for attacks instead of time. Committing uses up the rise in
    // AttackCount even if the expression then proves false.
    if (t->TicksTillValid < 0) {
        bool due = AttackCount > t->compromisesSeen;
        if (commit)
            t->compromisesSeen = AttackCount;
        return due;
    }
    // The wait between firings: a delay drawn for this firing is part of it;
    // a first-only delay that no longer applies is not, however long it was.
    int32_t drawn = (t->TimesGoneOff > 0 && t->firstOnlyDelay && t->RandomDelay == 0) ? 0 : t->TicksTillGoOff;
    if (t->TicksTillValid <= drawn)
        return true;
    // Only the part not covered by the drawn delay must pass here: 1440 minutes with 600 drawn
    // leaves a gap of 840.
    int64_t gap = (int64_t)t->TicksTillValid - drawn;
    if (t->TimesGoneOff > 0) {
        if (t->RunsWhilePaused) {
            // Once such a trigger has gone off, a frequency of 999 days or more bars it for as
            // long as a gap remains.
            if (t->FrequencyInDays >= 999)
                return false;
            if (TriggerRealSeconds() - t->lastFiredTime < gap)
                return false;
        } else if ((int64_t)(uint32_t)(GameClock.elapsedMinutes - t->GameMinutesLastWentOff) < gap) {
            return false;
        }
    }
    // These triggers also need the gap to have passed since the last attack, even before their
    // first firing. Dividing LastAttackTime by 60 brings it to game minutes.
    if (t->kind == 3 && t->Parameter[1] <= -3 && LastAttackKind >= 0 &&
        (int64_t)(uint32_t)(GameClock.elapsedMinutes - LastAttackTime / 60) < gap)
        return false;
    return true;
}

// Null for an empty or unknown name as well as for a user without a character.
static Character *UserCharacter(const char *name)
{
    int id = name && name[0] ? UserFind(name) : -1;
    User *u = id >= 0 ? UserGetById(id) : nullptr;
    return u ? u->character : nullptr;
}

static void ClearEffect(Trigger *t)
{
    t->effectHandle = 0;
    t->effectSet = 0;
}

// Ends a lasting effect whose expression no longer holds. True means the conditions were evaluated
// just now, so UpdateTrigger needn't do it again in the same call.
bool RecheckTriggerEffect(int index)
{
    Trigger *t = TriggerGet(index);
    if (!t || !t->effectSet)
        return false;
    // A ticker line that has crawled off ends the effect whether or not the
    // model changed meanwhile: its leaving is no model change.
    if (t->kind == 4 && !TickerMessageWaiting(t->effectHandle))
        ClearEffect(t);
    // Without a model change since the last recheck the conditions are not evaluated again.
    if (!t->effectSet || t->recheckChange == Enterprise.changeCounter)
        return false;
    if (t->kind == 28) {
        Character *c = UserCharacter(t->TriggerText);
        if (!c || !c->hintActive)
            ClearEffect(t);
    }
    for (int i = 0; i < t->NumConditions; i++)
        EvalCondition(t->conditions[i].index, 1);
    if (!EvalTriggerExpression(index, 1))
        TriggerTurnedFalse(index);
    // Stored after the undo, so counter changes made during the evaluation or the undo itself
    // don't cause another recheck.
    t->recheckChange = Enterprise.changeCounter;
    return true;
}

// Undoes the last firing's effect according to kind. If a case leaves effectSet on, nothing is
// logged and the next model change tries again.
void TriggerTurnedFalse(int index)
{
    Trigger *t = TriggerGet(index);
    if (!t)
        return;
    switch (t->kind) {
    case 4:
        // Other ticker lines stay until they have crawled off, when RecheckTriggerEffect clears
        // them.
        if (t->effectSet && t->Parameter[1] > 0) {
            TickerCancel(t->effectHandle, true);
            ClearEffect(t);
        }
        break;
    case 14:
    case 28: {
        int id = UserFind(t->TriggerText);
        User *u = id >= 0 ? UserGetById(id) : nullptr;
        Character *c = u ? u->character : nullptr;
        // The hint is withdrawn only while the speech count still equals the one kept in
        // effectHandle; after a later speech it is left alone.
        if (c && c->hintActive && t->effectHandle == UserSpeechCount() && (t->kind == 14 || t->Parameter[2] >= 1)) {
            c->hintActive = 0;
            ClearEffect(t);
        }
        break;
    }
    case 25:
        if (t->Parameter[1] >= 1) {
            OfficeTriggerTurnedFalse(index);
            ClearEffect(t);
        }
        break;
    case 33:
        // For this kind effectHandle holds the maxAvailability to put back, so it must be read
        // before ClearEffect zeroes it.
        if (strlen(t->TriggerText) > 1) {
            int id = ComputerFind(t->TriggerText);
            Computer *c = id >= 0 ? ComputerGetById(id) : nullptr;
            if (c)
                c->maxAvailability = t->effectHandle;
        }
        ClearEffect(t);
        break;
    case 50:
    case 51:
        OfficeTriggerTurnedFalse(index);
        ClearEffect(t);
        break;
    case 64:
        if (t->Parameter[0] < 0) {
            OfficeTriggerTurnedFalse(index);
            ClearEffect(t);
        }
        break;
    default:
        ClearEffect(t);
        break;
    }
    if (t->effectSet)
        return;
    static char list[MAX_CONDITION_SLOTS * 300];
    FormatConditionList(t, list, sizeof list);
    LogEvent e;
    e.type = 14;
    e.code = 0;
    ClearLogEvent(&e);
    e.values[0] = t->TimesGoneOff;
    e.values[1] = t->kind;
    e.texts[0] = t->TriggerName;
    e.texts[1] = list;
    LogGameEvent(&e);
}

// Stamps both clocks, since TriggerIsDue measures in real seconds or game minutes depending on
// RunsWhilePaused.
static void Fire(int index, Trigger *t)
{
    FireTrigger(index);
    t->lastFiredTime = TriggerRealSeconds();
    t->GameMinutesLastWentOff = GameClock.elapsedMinutes;
}

// Takes one trigger through its gates, evaluation, delay and firing. The effect is rechecked ahead
// of the gates, so it can end even when the trigger itself may not act now.
void UpdateTrigger(int index)
{
    Trigger *t = TriggerGet(index);
    if (!t || t->NumConditions == 0)
        return;
    bool rechecked = RecheckTriggerEffect(index);
    bool minute = GameClock.minutePassed != 0;
    if (!t->RunsWhilePaused && !(minute && !GameIsPaused()))
        return;
    if (t->RunsWhilePaused) {
        if (!realSecondFlag && !minute)
            return;
        if (javaDialogOpen && !DialogSafe(t->kind))
            return;
    }
    if (JavaWaiting() && !(DialogSafe(t->kind) && t->RunsWhilePaused))
        return;
    if (currentScreen != SCREEN_OFFICE) {
        if (t->kind == 39 && currentScreen != SCREEN_MESSAGE)
            return;
        switch (t->kind) {
        case 36: case 37: case 47: case 48: case 50: case 51: case 52: case 55: case 64: return;
        default: break;
        }
    }
    // Certificate kinds wait until the change count differs from the one stored in lastCertChange.
    if (CertificateAction(t->kind) && CertChangeCount() == t->lastCertChange)
        return;
    if (!t->RunsWhilePaused) {
        // Game-clock triggers are looked at once in five minutes: after minute 100, next at 105.
        // Kind 76 may come sooner if the model changed since its last evaluation.
        if ((uint32_t)(GameClock.elapsedMinutes - t->lastEvalMinute) < 5u) {
            if (t->kind != 76 || Enterprise.changeCounter <= t->evalChange)
                return;
        }
        t->lastEvalMinute = GameClock.elapsedMinutes;
    }
    if (!TriggerIsDue(index, 1))
        return;
    // Counts are copied here and put back after a firing or a false result; the returns for a
    // starting or running delay skip that.
    for (int i = 0; i < t->NumConditions; i++)
        countScratch[i] = t->conditions[i].Count;
    if (!rechecked)
        for (int i = 0; i < t->NumConditions; i++)
            EvalCondition(t->conditions[i].index, 1);
    bool e = EvalTriggerExpression(index, 0);
    if (e) {
        t->evalChange = Enterprise.changeCounter;
        float x = (t->TimesGoneOff > 0 && t->firstOnlyDelay) ? 0.0f : t->FixedDelay;
        if (t->RandomDelay == 0 && x == 0) {
            Fire(index, t);
        } else if (!t->pending) {
            // The delay starts now, but its length was drawn beforehand, by the last
            // ComputeTriggerDelay call.
            t->pending = 1;
            if (t->RunsWhilePaused)
                t->becameTrueTime = TriggerRealSeconds();
            else
                t->GameMinutesWhenExpressionBecameTrue = GameClock.elapsedMinutes;
            return;
        } else {
            // True at minute 1000 with 90 ticks drawn, the trigger fires at the first evaluation
            // from minute 1090 on.
            bool waiting = t->RunsWhilePaused
                               ? TriggerRealSeconds() - t->becameTrueTime < (int64_t)t->TicksTillGoOff
                               : (uint32_t)(GameClock.elapsedMinutes - t->GameMinutesWhenExpressionBecameTrue) <
                                     (uint32_t)t->TicksTillGoOff;
            if (waiting)
                return;
            Fire(index, t);
            // Drawn after the firing, so that the first-only test sees TimesGoneOff as the firing
            // left it.
            ComputeTriggerDelay(index);
        }
    } else {
        // One false evaluation drops the running wait and draws a new one; the delay starts over
        // when the expression next holds.
        ComputeTriggerDelay(index);
        t->pending = 0;
        t->evalChange = Enterprise.changeCounter;
    }
    // A firing may have reloaded or cleared the tables.
    if (TriggerGet(index) == t)
        for (int i = 0; i < t->NumConditions; i++)
            t->conditions[i].Count = countScratch[i];
}

// A depth, not a flag: a pass started inside another leaves firstPassDone to the outermost one.
static int passDepth = 0;

// Forcing skips the clock and dialog tests here, but not those in UpdateTrigger, nor the hold
// while an entity is being placed.
void UpdateTriggers(int force)
{
    RecordCall(force ? "UpdateTriggers(1)" : "UpdateTriggers(0)");
    if (PlacingEntityId() != -1)
        return;
    if (!force) {
        if (!GameClock.minutePassed && !realSecondFlag)
            return;
        if (javaDialogOpen)
            return;
    }
    passDepth++;
    // If the game was already over at the start, the pass still runs through; only an end reached
    // during it stops the loop.
    bool overBefore = gameOver;
    // The count is read anew at each step, so a firing that reloads or clears the table also
    // changes where the loop ends.
    for (int i = 0; i < NumTriggersInSystem; i++) {
        // The first end of the game ends the pass; a close asked for by a
        // signal is taken before the rest of a long pass.
        if ((gameOver && !overBefore) || PlatCloseSignalPending())
            break;
        UpdateTrigger(i);
    }
    passDepth--;
    if (passDepth == 0)
        firstPassDone = true;
}
