// The four tables as text, one line per record with every field that a
// saved game keeps, for sdfdump and the round-trip tests.
#include <cstdio>
#include <cstring>

#include "triggers/trigger_pass.h"

// Line breaks shown as "\n" so that one record stays one line.
static void PutText(FILE *out, const char *text)
{
    fputc('"', out);
    for (const char *p = text; *p; p++) {
        if (*p == '\n')
            fputs("\\n", out);
        else
            fputc(*p, out);
    }
    fputc('"', out);
}

static void PutParameters(FILE *out, const int32_t *p)
{
    fputs(" parameters", out);
    for (int i = 0; i < MAX_PARAMETERS; i++)
        fprintf(out, " %d", p[i]);
}

void DumpTriggerTables(FILE *out)
{
    fprintf(out, "Trigger tables: %d phases, %d objectives, %d conditions, %d triggers, current phase %d\n",
            NumGamePhasesInSystem, NumObjectivesInSystem, NumConditionsInSystem, NumTriggersInSystem, currentPhase);
    for (int i = 0; i < NumGamePhasesInSystem; i++) {
        const GamePhase &p = phaseTable[i];
        fprintf(out, "Phase %d: ", i);
        PutText(out, p.TagName);
        fputs(" shown ", out);
        PutText(out, p.DisplayName);
        fputs(" completed-text ", out);
        PutText(out, p.CompletedText);
        fputs(" uncompleted-text ", out);
        PutText(out, p.UncompletedText);
        fprintf(out, " completed %d\n", p.completed);
    }
    for (int i = 0; i < NumObjectivesInSystem; i++) {
        const GameObjective &o = objectiveTable[i];
        fprintf(out, "Objective %d: ", i);
        PutText(out, o.TagName);
        fputs(" shown ", out);
        PutText(out, o.DisplayName);
        fputs(" completed-text ", out);
        PutText(out, o.CompletedText);
        fputs(" uncompleted-text ", out);
        PutText(out, o.UncompletedText);
        fprintf(out, " phases %d..%d completed %d\n", o.Phase, o.LastPhase, o.completed);
    }
    for (int i = 0; i < NumConditionsInSystem; i++) {
        const Condition &c = conditionTable[i];
        fprintf(out, "Condition %d: ", i);
        PutText(out, c.Tagname);
        fprintf(out, " kind %d %s (%s)", c.kind, ConditionKindKeyword(c.kind), c.configuration ? "C" : "S");
        fputs(" texts ", out);
        PutText(out, c.ConditionText);
        fputc(' ', out);
        PutText(out, c.SecondConditionText);
        fputc(' ', out);
        PutText(out, c.ThirdConditionText);
        PutParameters(out, c.Parameter);
        fprintf(out, " turned-true %lld counter %d broken %d\n", (long long)c.MostRecentlyTurnedTrue, c.MscCounter,
                c.broken);
    }
    for (int i = 0; i < NumTriggersInSystem; i++) {
        const Trigger &t = triggerTable[i];
        fprintf(out, "Trigger %d: ", i);
        PutText(out, t.TriggerName);
        fprintf(out, " kind %d %s texts ", t.kind, TriggerKindKeyword(t.kind));
        PutText(out, t.TriggerText);
        fputc(' ', out);
        PutText(out, t.SecondTriggerText);
        fputc(' ', out);
        PutText(out, t.ThirdTriggerText);
        PutParameters(out, t.Parameter);
        char mask[600];
        FormatMaskBits(t.Profile, mask, sizeof mask);
        fprintf(out, " profile {%s}", mask);
        fprintf(out, " frequency %.6f valid-ticks %d fixed %.6f first-only %d random %.6f go-off %d", t.FrequencyInDays,
                t.TicksTillValid, t.FixedDelay, t.firstOnlyDelay, t.RandomDelay, t.TicksTillGoOff);
        fprintf(out, " paused %d fired %d became-true %d last %d pending %d slaved-to ", t.RunsWhilePaused,
                t.TimesGoneOff, t.GameMinutesWhenExpressionBecameTrue, t.GameMinutesLastWentOff, t.pending);
        PutText(out, t.SlavedTo);
        fprintf(out, " master %d slaves", t.masterIndex);
        for (int s = 0; s < t.slaveCount; s++) {
            fputc(' ', out);
            PutText(out, t.slaves[s]);
        }
        fputc('\n', out);
        for (int s = 0; s < t.NumConditions; s++) {
            const ConditionSlot &slot = t.conditions[s];
            FormatMaskBits(slot.ConditionProfile, mask, sizeof mask);
            const Condition *c = ConditionGet(slot.index);
            fprintf(out, "  slot %d: condition %d ", s, slot.index);
            PutText(out, c ? c->Tagname : "");
            fprintf(out, " connective %d depth %d count %d parameter %d profile {%s} delay %d\n", slot.connective,
                    slot.depth, slot.Count, slot.ConditionParameter, mask, slot.IntrinsicDelay);
        }
    }
}
